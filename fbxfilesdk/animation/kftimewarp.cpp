// Each thread's current time-warp set and the lookup of warps by id. Each pair of a set maps
// an id to the warp node itself; a set filled through AddTimeWarpToSet also counts
// as a user of each of its warps.
#include "fbxfilesdk/animation/kftimewarp.h"

#include <cstdint>

#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kpointermap.h"

namespace {

// Per thread: a take is read on the importing thread, and two threads may
// read takes of their own files at once.
thread_local KPointerMap* tTimeWarpSet = nullptr;

void* KeyOf(int pId)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(pId));
}

} // namespace

void SetTimeWarpSet(KPointerMap* pSet)
{
    tTimeWarpSet = pSet;
}

KFCurveNode* GetTimeWarpById(int pId)
{
    if (!tTimeWarpSet || tTimeWarpSet->GetCount() < 1)
    {
        return nullptr;
    }
    for (int i = 0; i < tTimeWarpSet->GetCount(); i++)
    {
        void* lKey = nullptr;
        void* lWarp = tTimeWarpSet->GetAt(i, &lKey);
        if (lKey == KeyOf(pId))
        {
            return static_cast<KFCurveNode*>(lWarp);
        }
    }
    return nullptr;
}

bool AddTimeWarpToSet(KPointerMap& pSet, int pId, KFCurveNode* pWarp)
{
    if (!pWarp)
    {
        return false;
    }
    if (pSet.Add(KeyOf(pId), pWarp) < 0)
    {
        if (pWarp->mReferenceCount < 1)
        {
            delete pWarp;
        }
        return false;
    }
    pWarp->mReferenceCount++;
    return true;
}

void ClearTimeWarpSet(KPointerMap& pSet)
{
    for (int i = 0; i < pSet.GetCount(); i++)
    {
        KFCurveNode* lWarp = static_cast<KFCurveNode*>(pSet.GetAt(i));
        if (lWarp && --lWarp->mReferenceCount < 1)
        {
            delete lWarp;
        }
    }
    pSet.Clear();
}

KTime GetMergeSamplingPeriod()
{
    return KTime(1539538600);
}
