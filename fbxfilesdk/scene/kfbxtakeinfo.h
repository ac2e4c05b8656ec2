// KFbxTakeInfo: the description of one take of a file (names, comments, time
// spans, import offset, thumbnail) that the file summary and the take readers
// fill, the importer carries and the scene keeps for every take it imported.
#ifndef FBXFILESDK_SCENE_KFBXTAKEINFO_H
#define FBXFILESDK_SCENE_KFBXTAKEINFO_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFbxThumbnail;
class KPointerArray;

// Allocated through the library's entry points, so that a take refused memory
// is a counted failure.
class KFbxTakeInfo : public KMemoryCounted
{
public:
    // How mImportOffset is read: as the shift itself, or (any other value) as
    // the start time the take's animation is moved to.
    enum EImportOffsetType
    {
        eABSOLUTE = 0,
        eRELATIVE = 1
    };

    KFbxTakeInfo();
    // Copies share the thumbnail.
    KFbxTakeInfo(const KFbxTakeInfo& pOther) = default;
    KFbxTakeInfo& operator=(const KFbxTakeInfo& pOther) = default;

    // The thumbnail is not owned.
    void SetTakeThumbnail(KFbxThumbnail* pThumbnail) { mTakeThumbnail = pThumbnail; }
    KFbxThumbnail* GetTakeThumbnail() const { return mTakeThumbnail; }

    KString mName;
    // The name under which the take is made current after import.
    KString mImportName;
    KString mDescription;
    // Only selected takes are read.
    bool mSelect;
    KTime mLocalTimeSpanStart;
    KTime mLocalTimeSpanStop;
    KTime mReferenceTimeSpanStart;
    KTime mReferenceTimeSpanStop;
    KTime mImportOffset;
    int mImportOffsetType;

private:
    KFbxThumbnail* mTakeThumbnail;
};

// Deletes every take info of the array, from the last to the first, and
// empties it.
void ClearTakeInfoArray(KPointerArray& pTakeInfos);

#endif
