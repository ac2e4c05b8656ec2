// Key cursors that walk the key times of every layer's channels, and the settings
// of key-aware layer merging. The accumulation, stepped merge and extraction
// routines that serve the layer merge are static members of KFCurveNode, defined
// in kfcurvelayer.cpp.
#ifndef FBXFILESDK_ANIMATION_KFCURVELAYER_H
#define FBXFILESDK_ANIMATION_KFCURVELAYER_H

#include <cstddef>
#include <cstdint>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFCurve;
class KFCurveNode;

// Room for every value a layer of pNode's tree can write, and never less than the
// four that rotation and quaternion maths read.
size_t LayerValueCapacity(const KFCurveNode* pNode);

// The layer id at pPosition of a list of int32_t layer ids.
int LayerIdAt(const KDynamicArray* pLayerIds, int pPosition);

// One channel curve of one layer and the index of the key reached in it.
class KFCurveCursor
{
public:
    KFCurveCursor() : mCurve(nullptr), mKeyIndex(0) {}

    KFCurve* mCurve;
    int32_t mKeyIndex;
};

// Cursors come four to a layer: pCursors[layer][0..3]. Sets pOut to the earliest
// key time after pTime that the cursors reach (each advancing at most one key) and
// lists in pChannels (int32_t items) the channel indices that have a key there.
KTime& NextKeyTimeOfCursors(KTime& pOut, KTime pTime, KFCurveCursor** pCursors, int pLayerCount,
                            KDynamicArray& pChannels);

// Settings of key-aware layer merging; without them, or with keyAware false, the
// merge samples at a fixed step.
struct KMergeLayersOptions
{
    KMergeLayersOptions()
        : keyAware(false), fitTangents(false), tangentTolerance(0.0), keyMargin(0), refine(false), refineTolerance(0.0),
          refineFitTangents(false), refineSubdivisions(2), keepDenseResult(false)
    {
    }

    bool keyAware;
    bool fitTangents;
    double tangentTolerance;
    KTime keyMargin;
    bool refine;
    double refineTolerance;
    bool refineFitTangents;
    int32_t refineSubdivisions;
    bool keepDenseResult;
};

#endif
