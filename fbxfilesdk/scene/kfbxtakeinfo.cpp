// Take descriptions and the array helper that deletes them.
#include "fbxfilesdk/scene/kfbxtakeinfo.h"

#include "fbxfilesdk/foundation/kdynamicarray.h"

KFbxTakeInfo::KFbxTakeInfo() : mSelect(true), mImportOffsetType(eRELATIVE), mTakeThumbnail(nullptr) {}

void ClearTakeInfoArray(KPointerArray& pTakeInfos)
{
    for (int i = pTakeInfos.GetCount() - 1; i >= 0; --i)
    {
        delete static_cast<KFbxTakeInfo*>(pTakeInfos.GetAt(i));
    }
    pTakeInfos.Clear();
}
