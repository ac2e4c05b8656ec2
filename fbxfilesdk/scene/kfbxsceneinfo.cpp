// KFbxSceneInfo: copying and clearing the document information.
#include "fbxfilesdk/scene/kfbxsceneinfo.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

// Copies and empties a scene's document information: assignment overwrites the six texts and
// shares the thumbnail, and Clear resets them.
KFBXOBJECT_IMPLEMENT(KFbxSceneInfo)

KFbxSceneInfo::KFbxSceneInfo(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mSceneThumbnail(nullptr)
{
}

KFbxSceneInfo::~KFbxSceneInfo() = default;

KFbxSceneInfo& KFbxSceneInfo::operator=(const KFbxSceneInfo& pOther)
{
    // Self-assignment returns at once, without copying any field.
    if (&pOther != this)
    {
        mTitle = pOther.mTitle;
        mSubject = pOther.mSubject;
        mAuthor = pOther.mAuthor;
        mKeywords = pOther.mKeywords;
        mRevision = pOther.mRevision;
        mComment = pOther.mComment;
        // Only these fields are copied; the object's base part, such as its name and connections,
        // stays as it was.
        mSceneThumbnail = pOther.mSceneThumbnail;
    }
    return *this;
}

void KFbxSceneInfo::Clear()
{
    mTitle.Clear();
    mSubject.Clear();
    mAuthor.Clear();
    mKeywords.Clear();
    mRevision.Clear();
    mComment.Clear();
    mSceneThumbnail = nullptr;
}
