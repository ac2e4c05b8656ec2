// KFbxSkeleton, the node attribute of a bone: root, limb, limb node or
// effector, with its display size, limb length and limb colour. The readers
// fill it from a model's fields; the game draws limb nodes as lines to their
// parents, and the scene's fix-ups after a read look for roots.
#ifndef FBXFILESDK_SCENE_KFBXSKELETON_H
#define FBXFILESDK_SCENE_KFBXSKELETON_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxSkeleton;

// The private part: "Size" and "LimbLength" beside the base's "Color".
class KFbxSkeleton_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxSkeleton_internal(KFbxSkeleton* pOwner);
    ~KFbxSkeleton_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual void SetSize(double pValue);
    virtual double GetSize();
    virtual void SetLimbLength(double pValue);
    virtual double GetLimbLength();

    KPropertyTemplate<double> Size;
    KPropertyTemplate<double> LimbLength;

private:
    double mSizeValue;
    double mLimbLengthValue;
};

class KFbxSkeleton : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxSkeleton, KFbxNodeAttribute)

public:
    enum ESkeletonType : int
    {
        eROOT = 0,
        eLIMB = 1,
        eLIMB_NODE = 2,
        eEFFECTOR = 3
    };

    // Type 0, grey colour, size 100, limb length 1, nothing marked as set.
    void Reset();

    void SetSkeletonType(ESkeletonType pType);
    ESkeletonType GetSkeletonType() const { return mSkeletonType; }
    bool IsSkeletonTypeSet() const { return mSkeletonTypeSet; }

    void SetSize(double pSize);
    double GetSize() const;
    bool IsSizeSet() const { return mSizeSet; }
    double GetSizeDefaultValue() const;

    // Only a limb has a length: false, and nothing stored, for the other types.
    bool SetLimbLength(double pLength);
    double GetLimbLength() const;
    bool IsLimbLengthSet() const { return mLimbLengthSet; }
    double GetLimbLengthDefaultValue() const;

    // Only limbs and limb nodes have a colour: false for the other types.
    bool SetLimbNodeColor(const KFbxColor& pColor);
    KFbxColor GetLimbNodeColor() const;
    bool IsLimbNodeColorSet() const { return mLimbNodeColorSet; }
    static KFbxColor GetLimbNodeColorDefaultValue();

    // The other's values through the setters, then its set flags as they stand.
    void Assign(const KFbxSkeleton& pOther);

    // KFbxObject and KFbxNodeAttribute.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    EAttributeType GetAttributeType() const override;

private:
    // The file readers skip the colour of the types that have none.
    void UpdateColorFlag();

    KFbxSkeleton_internal* mInternal;
    ESkeletonType mSkeletonType;
    bool mLimbLengthSet;
    bool mSizeSet;
    bool mLimbNodeColorSet;
    bool mSkeletonTypeSet;
};

#endif
