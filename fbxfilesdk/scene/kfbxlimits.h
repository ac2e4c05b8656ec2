// Limits of a node: KFbxLimits, a handle on one limit record (translation,
// rotation or scaling) of an active-pivot record; KFbxNodeLimits, a node's
// three handles on its own record; and KFbxNodeLimitsAccessor, the adapter
// through which the older files' "Limits" section becomes limits, pre- and
// post-rotation and rotation order of the node.
#ifndef FBXFILESDK_SCENE_KFBXLIMITS_H
#define FBXFILESDK_SCENE_KFBXLIMITS_H

#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/scene/kfbxnodeactivepivots.h"

class KFbxNode;

class KFbxLimits
{
public:
    // Which record of the block a handle works on.
    enum ELimitKind
    {
        eTranslation = 0,
        eRotation = 1,
        eScaling = 2
    };

    // With a block the handle uses it; with null it owns a block of its own
    // (at the record's initial values), made on the first write that changes
    // it or when it is asked for. The kind starts as translation: for an
    // owned block any kind gives the same results, and a node sets its own.
    explicit KFbxLimits(KFbxNodeActivePivots* pBlock = nullptr);
    virtual ~KFbxLimits();
    KFbxLimits(const KFbxLimits&) = delete;
    // Copies the whole contents of the other block into this one, whatever
    // the two kinds; this handle keeps its block and kind.
    KFbxLimits& operator=(const KFbxLimits& pOther);

    void SetKind(int pKind) { mKind = pKind; }
    int GetKind() const { return mKind; }
    KFbxNodeActivePivots* GetBlock() const;

    // With a kind other than 0, 1, 2 the setters change nothing, the flag
    // getters give false and the vector getters (0, 0, 0, 0).
    // Set or clear the minimum (maximum) bits of X, Y, Z; the active bit stays.
    void SetLimitMinActive(bool pX, bool pY, bool pZ);
    void SetLimitMaxActive(bool pX, bool pY, bool pZ);
    void GetLimitMinActive(bool& pX, bool& pY, bool& pZ) const;
    void GetLimitMaxActive(bool& pX, bool& pY, bool& pZ) const;
    // True when a minimum or maximum bit is set; the active bit does not count.
    bool GetLimitSomethingActive() const;
    // x, y, z are stored; the stored w stays.
    void SetLimitMin(const KVector4& pMin);
    void SetLimitMax(const KVector4& pMax);
    // x, y, z with w 0.
    KVector4 GetLimitMin() const;
    KVector4 GetLimitMax() const;

    // The record's active bit (1).
    void SetLimitActive(bool pActive);
    bool GetLimitActive() const;

    // pOut = pIn clamped per axis by the record's minimum and then maximum
    // bits; the active bit is not consulted. pOut may be pIn.
    static void Apply(const KFbxLimitRecord& pRecord, KVector4& pOut, const KVector4& pIn);

private:
    friend class KFbxNodeLimits;

    // The record of the kind, read from the initial block while an owned one
    // is not made yet; null for another kind.
    const KFbxLimitRecord* GetRecord() const;
    // Applies pChange to the record of the kind; an owned block is made only
    // when the change alters the record.
    template <class Change>
    void ChangeRecord(Change pChange);
    // Tells the node whose record changed, when the handle is a node's, so
    // that its cached transforms are computed again.
    void Changed();

    bool mOwnsBlock;
    mutable KFbxNodeActivePivots* mBlock;
    int mKind;
    KFbxNode* mNode;
};

class KFbxNodeLimits
{
public:
    // Handles on the node's own active-pivot record, with every limit bit of
    // the three records cleared. The node must not be null.
    KFbxNodeLimits(KFbxNode* pLimitedNode, KFbxNodeActivePivots& pActivePivots);
    KFbxNodeLimits(const KFbxNodeLimits&) = delete;
    KFbxNodeLimits& operator=(const KFbxNodeLimits&) = delete;

    KFbxNode* GetLimitedNode() const { return mLimitedNode; }

    void SetTranslationLimitActive(bool pActive) { mTranslationLimits.SetLimitActive(pActive); }
    bool GetTranslationLimitActive() const { return mTranslationLimits.GetLimitActive(); }
    void SetRotationLimitActive(bool pActive) { mRotationLimits.SetLimitActive(pActive); }
    bool GetRotationLimitActive() const { return mRotationLimits.GetLimitActive(); }
    void SetScalingLimitActive(bool pActive) { mScalingLimits.SetLimitActive(pActive); }
    bool GetScalingLimitActive() const { return mScalingLimits.GetLimitActive(); }

    KFbxLimits mTranslationLimits;
    KFbxLimits mRotationLimits;
    KFbxLimits mScalingLimits;

private:
    KFbxNode* mLimitedNode;
};

// The reader's adapter over a node's limits. The index of its operations is 0
// for translation, 1 for rotation, 2 for scaling; any other does nothing
// (getters give false or a zero vector). Pre- and post-rotation and rotation
// order go to pivot set 0 of the node through the node's pivot-set
// operations, which Node provides (the scene node in the library).
template <class Node>
class KFbxNodeLimitsAccessorTemplate
{
public:
    explicit KFbxNodeLimitsAccessorTemplate(KFbxNodeLimits* pLimits)
        : KFbxNodeLimitsAccessorTemplate(pLimits, pLimits ? pLimits->GetLimitedNode() : nullptr)
    {
    }
    KFbxNodeLimitsAccessorTemplate(KFbxNodeLimits* pLimits, Node* pNode)
        : mLimits(pLimits), mAxisLength(1.0), mNode(pNode)
    {
    }

    // The limit-active bit becomes !pAutomatic. A rotation limit that is not
    // automatic works in the rotation space.
    void SetAuto(int pIndex, bool pAutomatic)
    {
        KFbxLimits* lLimits = Handle(pIndex);
        if (!lLimits)
        {
            return;
        }
        lLimits->SetLimitActive(!pAutomatic);
        if (pIndex == KFbxLimits::eRotation && !pAutomatic && mNode)
        {
            mNode->SetRotationSpaceForLimitOnly(0, true);
        }
    }
    bool GetAuto(int pIndex) const
    {
        const KFbxLimits* lLimits = Handle(pIndex);
        return lLimits && !lLimits->GetLimitActive();
    }

    // Enabling a limit without minimum or maximum bits sets all six;
    // disabling clears all six.
    void SetEnable(int pIndex, bool pEnabled)
    {
        KFbxLimits* lLimits = Handle(pIndex);
        if (!lLimits || lLimits->GetLimitSomethingActive() == pEnabled)
        {
            return;
        }
        lLimits->SetLimitMinActive(pEnabled, pEnabled, pEnabled);
        lLimits->SetLimitMaxActive(pEnabled, pEnabled, pEnabled);
    }
    bool GetEnable(int pIndex) const
    {
        const KFbxLimits* lLimits = Handle(pIndex);
        return lLimits && lLimits->GetLimitSomethingActive();
    }

    // Translation and scaling: minimum and maximum; rotation: the
    // pre-rotation of pivot set 0.
    void SetDefault(int pIndex, const KVector4& pValue)
    {
        KFbxLimits* lLimits = Handle(pIndex);
        if (!lLimits)
        {
            return;
        }
        if (pIndex == KFbxLimits::eRotation)
        {
            if (mNode)
            {
                mNode->SetPreRotation(0, pValue);
            }
            return;
        }
        lLimits->SetLimitMin(pValue);
        lLimits->SetLimitMax(pValue);
    }
    KVector4 GetDefault(int pIndex) const
    {
        const KFbxLimits* lLimits = Handle(pIndex);
        if (!lLimits)
        {
            return KVector4();
        }
        if (pIndex == KFbxLimits::eRotation)
        {
            return mNode ? KVector4(mNode->GetPreRotation(0)) : KVector4();
        }
        return lLimits->GetLimitMin();
    }

    void SetMax(int pIndex, const KVector4& pValue)
    {
        if (KFbxLimits* lLimits = Handle(pIndex))
        {
            lLimits->SetLimitMax(pValue);
        }
    }
    KVector4 GetMin(int pIndex) const
    {
        const KFbxLimits* lLimits = Handle(pIndex);
        return lLimits ? lLimits->GetLimitMin() : KVector4();
    }
    KVector4 GetMax(int pIndex) const
    {
        const KFbxLimits* lLimits = Handle(pIndex);
        return lLimits ? lLimits->GetLimitMax() : KVector4();
    }

    // A non-zero type is Euler XYZ, zero spheric.
    void SetRotationType(int pType)
    {
        if (mNode)
        {
            mNode->SetRotationOrder(0, pType != 0 ? eEULER_XYZ : eSPHERIC_XYZ);
        }
    }
    bool IsRotationTypeEuler() const { return GetRotationOrder() != eSPHERIC_XYZ; }
    bool IsRotationTypeSpheric() const { return GetRotationOrder() == eSPHERIC_XYZ; }

    // The post-rotation of pivot set 0.
    void SetRotationAxis(const KVector4& pAxis)
    {
        if (mNode)
        {
            mNode->SetPostRotation(0, pAxis);
        }
    }
    KVector4 GetRotationAxis() const { return mNode ? KVector4(mNode->GetPostRotation(0)) : KVector4(); }

    // Kept by the accessor only, not by the node.
    void SetAxisLength(double pLength) { mAxisLength = pLength; }
    double GetAxisLength() const { return mAxisLength; }

private:
    KFbxLimits* Handle(int pIndex) const
    {
        if (!mLimits)
        {
            return nullptr;
        }
        switch (pIndex)
        {
        case KFbxLimits::eTranslation: return &mLimits->mTranslationLimits;
        case KFbxLimits::eRotation: return &mLimits->mRotationLimits;
        case KFbxLimits::eScaling: return &mLimits->mScalingLimits;
        default: return nullptr;
        }
    }
    ERotationOrder GetRotationOrder() const
    {
        ERotationOrder lOrder = eEULER_XYZ;
        if (mNode)
        {
            mNode->GetRotationOrder(0, lOrder);
        }
        return lOrder;
    }

    KFbxNodeLimits* mLimits;
    double mAxisLength;
    Node* mNode;
};

typedef KFbxNodeLimitsAccessorTemplate<KFbxNode> KFbxNodeLimitsAccessor;

#endif
