// KFbxCharacterLink: what ties one character node id to a scene node, with
// the offsets, rotation space and limits the solver applies to it, and the
// handle of the character's link property of that slot.
#ifndef FBXFILESDK_CHARACTER_KFBXCHARACTERLINK_H
#define FBXFILESDK_CHARACTER_KFBXCHARACTERLINK_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/scene/kfbxlimits.h"

class KFbxNode;

// A character keeps each slot's record on the heap through the library's
// entry points, so that a refused record is a counted failure (an import
// reports it) rather than a link silently lost.
class KFbxCharacterLink : public KMemoryCounted
{
public:
    KFbxCharacterLink();
    KFbxCharacterLink(const KFbxCharacterLink& pOther);
    ~KFbxCharacterLink() = default;
    // Copies every field but linkProperty, which stays this slot's own.
    KFbxCharacterLink& operator=(const KFbxCharacterLink& pOther);

    // Every field to its initial value; linkProperty becomes invalid.
    void Reset();

    KFbxNode* node;
    KString name;
    KVector4 tOffset;
    KVector4 rOffset;
    KVector4 sOffset;
    KVector4 parentROffset;
    bool rotationSpace;
    KFbxLimits rotationLimits;
    KVector4 preRotation;
    KVector4 postRotation;
    int rotationOrder;
    double axisLength;
    KFbxProperty linkProperty;
};

#endif
