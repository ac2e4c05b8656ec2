// Helpers shared by the KFCurveNode tests: leaf channels that own a curve with a
// default value, and three-leaf vector channels of a given layer type.
#ifndef TESTS_ANIMATION_KFCURVENODETESTING_H
#define TESTS_ANIMATION_KFCURVENODETESTING_H

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"

inline KFCurveNode* Leaf(const char* pName, float pDefault = 0.0f)
{
    KFCurveNode* lLeaf = KFCurveNode::Create(pName, nullptr);
    lLeaf->FCurveSet(KFCurve::Create());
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

#endif
