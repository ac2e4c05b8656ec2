// Helpers shared by the KFCurveNode tests: keys added through a curve pointer,
// leaf channels that own a curve with a default value, three-leaf vector
// channels of a given layer type, and lists of layer ids.
#ifndef TESTS_ANIMATION_KFCURVENODETESTING_H
#define TESTS_ANIMATION_KFCURVENODETESTING_H

#include <cstdint>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "tests/animation/kfcurvetesting.h"

// A key at pTime with auto tangents; a constant key instead takes pConstantMode,
// since the auto-tangent bit would read as "take the next key's value".
inline void AddKey(KFCurve* pCurve, KTime pTime, float pValue, uint32_t pInterpolation = KFCURVE_INTERPOLATION_LINEAR,
                   uint32_t pConstantMode = KFCURVE_CONSTANT_STANDARD)
{
    uint32_t lMode = pInterpolation == KFCURVE_INTERPOLATION_CONSTANT ? pConstantMode : KFCURVE_TANGEANT_AUTO;
    pCurve->KeyAdd(pTime, MakeKeyAt(pTime, pValue, pInterpolation, lMode));
}

// A leaf of the given layer type whose curve holds the default value 0.
inline KFCurveNode* LayerLeaf(const char* pName, int pLayerType)
{
    KFCurveNode* lLeaf = KFCurveNode::Create(pName, nullptr, pLayerType);
    lLeaf->FCurveSet(KFCurve::Create());
    return lLeaf;
}

inline KFCurveNode* Leaf(const char* pName, float pDefault = 0.0f)
{
    KFCurveNode* lLeaf = LayerLeaf(pName, KFCL_NOLAYER);
    lLeaf->FCurveGet()->SetValue(pDefault);
    return lLeaf;
}

// A channel with constant leaves "X", "Y", "Z".
inline KFCurveNode* Vector(const char* pName, int pLayerType, double pX = 0.0, double pY = 0.0, double pZ = 0.0)
{
    KFCurveNode* lNode = KFCurveNode::Create(pName, nullptr);
    lNode->Add(Leaf("X", float(pX)));
    lNode->Add(Leaf("Y", float(pY)));
    lNode->Add(Leaf("Z", float(pZ)));
    lNode->SetLayerType(pLayerType);
    return lNode;
}

// A list of layer ids as the layer routines take it: int32_t items.
inline KDynamicArray IdList(const std::vector<int32_t>& pIds)
{
    KDynamicArray lList(16, int(sizeof(int32_t)));
    for (int32_t lId : pIds)
    {
        lList.AddPointer(&lId);
    }
    return lList;
}

#endif
