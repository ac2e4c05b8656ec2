// The current time-warp set and the lookup of warps by id. Each pair of a set maps
// an id to a small holder node whose own time warp is the warp, which is how the
// set keeps its reference on the warp.
#include "fbxfilesdk/animation/kftimewarp.h"

#include <cstdint>

#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kpointermap.h"

namespace {

KPointerMap* gTimeWarpSet = nullptr;

void* KeyOf(int pId)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(pId));
}

}  // namespace

void SetTimeWarpSet(KPointerMap* pSet)
{
    gTimeWarpSet = pSet;
}

KFCurveNode* GetTimeWarpById(int pId)
{
    if (!gTimeWarpSet || gTimeWarpSet->GetCount() < 1) {
        return nullptr;
    }
    for (int i = 0; i < gTimeWarpSet->GetCount(); i++) {
        void* lKey = nullptr;
        KFCurveNode* lHolder = static_cast<KFCurveNode*>(gTimeWarpSet->GetAt(i, &lKey));
        if (lKey == KeyOf(pId)) {
            return lHolder ? lHolder->GetTimeWarp() : nullptr;
        }
    }
    return nullptr;
}

bool AddTimeWarpToSet(KPointerMap& pSet, int pId, KFCurveNode* pWarp)
{
    if (!pWarp) {
        return false;
    }
    KFCurveNode* lHolder = new KFCurveNode("TimeWarpReference", "", nullptr);
    lHolder->SetTimeWarp(pWarp);
    if (pSet.Add(KeyOf(pId), lHolder) < 0) {
        delete lHolder;
        return false;
    }
    return true;
}

void ClearTimeWarpSet(KPointerMap& pSet)
{
    for (int i = 0; i < pSet.GetCount(); i++) {
        delete static_cast<KFCurveNode*>(pSet.GetAt(i));
    }
    pSet.Clear();
}

KTime GetMergeSamplingPeriod()
{
    return KTime(1539538600);
}
