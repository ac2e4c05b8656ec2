// KFbxSceneInfo: the document information of a scene file (title, subject,
// author, keywords, revision, comment) and the scene's thumbnail, which it
// refers to without owning.
#ifndef FBXFILESDK_SCENE_KFBXSCENEINFO_H
#define FBXFILESDK_SCENE_KFBXSCENEINFO_H

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kfbxobject.h"

class KFbxThumbnail;

// The class members of KFBXOBJECT_DECLARE are written out here: the object
// is assignable, which the macro forbids.
class KFbxSceneInfo : public KFbxObject
{
public:
    static KFbxClassId ClassId;
    KFbxClassId GetClassId() const override { return ClassId; }
    static KFbxSceneInfo* Create(KFbxSdkManager* pManager, const char* pName);
    static KFbxPlug* Allocate(KFbxSdkManager* pManager, const char* pName);

    // The six texts and the thumbnail pointer; the thumbnail is shared.
    KFbxSceneInfo& operator=(const KFbxSceneInfo& pOther);
    // Empties the texts and forgets the thumbnail (which stays alive).
    void Clear();

    void SetSceneThumbnail(KFbxThumbnail* pThumbnail) { mSceneThumbnail = pThumbnail; }
    KFbxThumbnail* GetSceneThumbnail() const { return mSceneThumbnail; }

    KString mTitle;
    KString mSubject;
    KString mAuthor;
    KString mKeywords;
    KString mRevision;
    KString mComment;

protected:
    KFbxSceneInfo(KFbxSdkManager* pManager, const char* pName);
    ~KFbxSceneInfo() override;
    KFbxSceneInfo(const KFbxSceneInfo&) = delete;

private:
    KFbxThumbnail* mSceneThumbnail;
};

#endif
