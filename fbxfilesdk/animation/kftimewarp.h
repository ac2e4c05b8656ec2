// The current time-warp set, one per thread: while a take is read, channels name
// their time warp by an integer id and find the warp node through this set. The
// reader owns the set; this layer only holds a pointer to the current one.
#ifndef FBXFILESDK_ANIMATION_KFTIMEWARP_H
#define FBXFILESDK_ANIMATION_KFTIMEWARP_H

#include "fbxfilesdk/foundation/ktime.h"

class KFCurveNode;
class KPointerMap;

// Makes pSet this thread's current set; null clears it.
void SetTimeWarpSet(KPointerMap* pSet);
// The warp kept under pId in this thread's current set, or null.
KFCurveNode* GetTimeWarpById(int pId);

// A set's values are the warp nodes themselves. A set filled and emptied through
// these two holds a reference on each warp, so a warp stays alive while it is in
// the set even when every channel lets go of it. Clearing releases those
// references: a warp that no channel refers to is deleted then. A warp that
// cannot be added is released at once; the answer is then false.
bool AddTimeWarpToSet(KPointerMap& pSet, int pId, KFCurveNode* pWarp);
void ClearTimeWarpSet(KPointerMap& pSet);

// The sampling step of layer merging and time-warp flattening: 1/30 s.
KTime GetMergeSamplingPeriod();

#endif
