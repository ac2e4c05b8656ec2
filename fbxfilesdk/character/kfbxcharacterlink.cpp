// KFbxCharacterLink: reset values and copies of a character's link record.
#include "fbxfilesdk/character/kfbxcharacterlink.h"

KFbxCharacterLink::KFbxCharacterLink()
{
    // Every field gets a defined value, including linkProperty, which starts invalid.
    Reset();
}

KFbxCharacterLink::KFbxCharacterLink(const KFbxCharacterLink& pOther) : KMemoryCounted()
{
    // Resetting before assigning gives linkProperty its invalid default, since operator= leaves
    // that field alone.
    Reset();
    *this = pOther;
}

KFbxCharacterLink& KFbxCharacterLink::operator=(const KFbxCharacterLink& pOther)
{
    if (&pOther == this)
    {
        return *this;
    }
    node = pOther.node;
    name = pOther.name;
    tOffset = pOther.tOffset;
    rOffset = pOther.rOffset;
    sOffset = pOther.sOffset;
    parentROffset = pOther.parentROffset;
    rotationSpace = pOther.rotationSpace;
    rotationLimits = pOther.rotationLimits;
    preRotation = pOther.preRotation;
    postRotation = pOther.postRotation;
    rotationOrder = pOther.rotationOrder;
    axisLength = pOther.axisLength;
    return *this;
}

void KFbxCharacterLink::Reset()
{
    // The w component is 1 here, so the offsets and pre/post rotations reset to (0, 0, 0, 1). The
    // limits use (0, 0, 0, 0) and the scale is all ones.
    const KVector4 lZero(0.0, 0.0, 0.0, 1.0);
    node = nullptr;
    name.Clear();
    tOffset = lZero;
    rOffset = lZero;
    sOffset = KVector4(1.0, 1.0, 1.0, 1.0);
    parentROffset = lZero;
    rotationSpace = false;
    rotationLimits.SetLimitMinActive(false, false, false);
    rotationLimits.SetLimitMaxActive(false, false, false);
    rotationLimits.SetLimitMin(KVector4(0.0, 0.0, 0.0, 0.0));
    rotationLimits.SetLimitMax(KVector4(0.0, 0.0, 0.0, 0.0));
    preRotation = lZero;
    postRotation = lZero;
    rotationOrder = 0;
    axisLength = 1.0;
    linkProperty = KFbxProperty();
}
