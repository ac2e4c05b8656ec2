// KFbxTakeInfo: the description of one take of a file (names, comments, time
// spans, thumbnail) that the file summary and the take readers fill and the
// importer hands on to the scene.
#ifndef FBXFILESDK_SCENE_KFBXTAKEINFO_H
#define FBXFILESDK_SCENE_KFBXTAKEINFO_H

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFbxThumbnail;
class KPointerArray;

class KFbxTakeInfo
{
public:
    KFbxTakeInfo();
    KFbxTakeInfo(const KFbxTakeInfo& pOther) = default;
    KFbxTakeInfo& operator=(const KFbxTakeInfo& pOther) = default;

    // The thumbnail is not owned.
    void SetTakeThumbnail(KFbxThumbnail* pThumbnail) { mTakeThumbnail = pThumbnail; }
    KFbxThumbnail* GetTakeThumbnail() const { return mTakeThumbnail; }

    KString mName;
    KString mImportName;
    KString mDescription;
    KTime mLocalTimeSpanStart;
    KTime mLocalTimeSpanStop;
    KTime mReferenceTimeSpanStart;
    KTime mReferenceTimeSpanStop;
    int mSelect;
    int mTimeOffsetKind;
    KTime mImportOffset;

private:
    KFbxThumbnail* mTakeThumbnail;
};

// Deletes every take info of the array, from the last to the first, and
// empties it.
void ClearTakeInfoArray(KPointerArray& pTakeInfos);

#endif
