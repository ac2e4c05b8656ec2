// Limit handles over the limit records of an active-pivot record, and the
// clamp that the transform evaluation applies with them.
#include "fbxfilesdk/scene/kfbxlimits.h"

#include <initializer_list>

#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
// One flag bit per axis, indexed 0 for X, 1 for Y and 2 for Z. Used by SetBits, GetBits and Apply.
const uint32_t kMinBits[3] = {KFbxLimitRecord::eMinX, KFbxLimitRecord::eMinY, KFbxLimitRecord::eMinZ};
const uint32_t kMaxBits[3] = {KFbxLimitRecord::eMaxX, KFbxLimitRecord::eMaxY, KFbxLimitRecord::eMaxZ};

// Each axis bit is set or cleared on its own. Example: flags 0 with (true, false, true) on
// kMinBits gives eMinX | eMinZ.
void SetBits(uint32_t& pFlags, const uint32_t* pBits, bool pX, bool pY, bool pZ)
{
    const bool lOn[3] = {pX, pY, pZ};
    for (int i = 0; i < 3; ++i)
    {
        pFlags = lOn[i] ? (pFlags | pBits[i]) : (pFlags & ~pBits[i]);
    }
}

void GetBits(uint32_t pFlags, const uint32_t* pBits, bool& pX, bool& pY, bool& pZ)
{
    pX = (pFlags & pBits[0]) != 0;
    pY = (pFlags & pBits[1]) != 0;
    pZ = (pFlags & pBits[2]) != 0;
}

// Only x, y and z are copied; the fourth component of pTo stays as it was.
void CopyXYZ(KVector4& pTo, const KVector4& pFrom)
{
    for (int i = 0; i < 3; ++i)
    {
        pTo[i] = pFrom[i];
    }
}

// Copies the upper-left 3x3, taking row r, column c at index r + 4 * c. The rest of pTo is left
// alone.
void Copy3x3(KTransformMatrix& pTo, const KTransformMatrix& pFrom)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            pTo.mData[r + 4 * c] = pFrom.mData[r + 4 * c];
        }
    }
}

// Copies the flags and the x, y and z of min and max; the fourth components stay.
void CopyRecord(KFbxLimitRecord& pTo, const KFbxLimitRecord& pFrom)
{
    pTo.mFlags = pFrom.mFlags;
    CopyXYZ(pTo.mMin, pFrom.mMin);
    CopyXYZ(pTo.mMax, pFrom.mMax);
}

// All four components are compared, so a difference only in the fourth still counts as a change. A
// NaN never compares equal.
bool SameRecord(const KFbxLimitRecord& pA, const KFbxLimitRecord& pB)
{
    for (int i = 0; i < 4; ++i)
    {
        if (!(pA.mMin[i] == pB.mMin[i]) || !(pA.mMax[i] == pB.mMax[i]))
        {
            return false;
        }
    }
    return pA.mFlags == pB.mFlags;
}

// The contents of an owned block not made yet.
const KFbxNodeActivePivots& InitialBlock()
{
    // Built once. Reads from a handle that has no block yet see these values.
    static const KFbxNodeActivePivots kInitial;
    return kInitial;
}

// The record of that kind in a block, const or not.
template <class Block>
auto RecordOf(Block& pBlock, int pKind) -> decltype(&pBlock.mTranslationLimits)
{
    // An unknown kind gives null, and every caller treats null as having no record.
    switch (pKind)
    {
    case KFbxLimits::eTranslation: return &pBlock.mTranslationLimits;
    case KFbxLimits::eRotation: return &pBlock.mRotation.mLimits;
    case KFbxLimits::eScaling: return &pBlock.mScalingLimits;
    default: return nullptr;
    }
}
} // namespace

// A null block means the handle owns one, made on the first write and deleted with the handle. A
// given block is only borrowed and never deleted. The kind starts as translation.
KFbxLimits::KFbxLimits(KFbxNodeActivePivots* pBlock)
    : mOwnsBlock(pBlock == nullptr), mBlock(pBlock), mKind(eTranslation), mNode(nullptr)
{
}

KFbxNodeActivePivots* KFbxLimits::GetBlock() const
{
    // Although the method is const, it makes the owned block on first use, so mBlock must be
    // writable from const code.
    if (!mBlock)
    {
        mBlock = new KFbxNodeActivePivots;
    }
    return mBlock;
}

KFbxLimits::~KFbxLimits()
{
    if (mOwnsBlock)
    {
        delete mBlock;
    }
}

KFbxLimits& KFbxLimits::operator=(const KFbxLimits& pOther)
{
    // Two owned blocks not made yet hold the same; an initial source copies
    // nothing new into an initial target.
    if (mBlock == pOther.mBlock || (!mBlock && !pOther.mBlock))
    {
        return *this;
    }
    // The contents are copied, not the pointer, so each side keeps its own ownership.
    KFbxNodeActivePivots& lTo = *GetBlock();
    // A source with no block copies the initial values.
    const KFbxNodeActivePivots& lFrom = pOther.mBlock ? *pOther.mBlock : InitialBlock();
    lTo.mFlags = lFrom.mFlags;
    lTo.mInheritType = lFrom.mInheritType;
    CopyXYZ(lTo.mRotationOffset, lFrom.mRotationOffset);
    CopyXYZ(lTo.mRotationPivot, lFrom.mRotationPivot);
    CopyXYZ(lTo.mScalingOffset, lFrom.mScalingOffset);
    CopyXYZ(lTo.mScalingPivot, lFrom.mScalingPivot);
    lTo.mRotationSpaceForLimitOnly = lFrom.mRotationSpaceForLimitOnly;
    lTo.mRotation.mFlags = lFrom.mRotation.mFlags;
    Copy3x3(lTo.mRotation.mPreRotation, lFrom.mRotation.mPreRotation);
    Copy3x3(lTo.mRotation.mPostRotation, lFrom.mRotation.mPostRotation);
    lTo.mRotation.mRotationOrder = lFrom.mRotation.mRotationOrder;
    CopyRecord(lTo.mRotation.mLimits, lFrom.mRotation.mLimits);
    CopyRecord(lTo.mTranslationLimits, lFrom.mTranslationLimits);
    CopyRecord(lTo.mScalingLimits, lFrom.mScalingLimits);
    // Runs after every field is copied, so the node rebuilds its transforms from the final state.
    Changed();
    return *this;
}

void KFbxLimits::Changed()
{
    if (mNode)
    {
        // A handle with no node set just changes its block.
        mNode->InvalidateTransformCaches();
    }
}

const KFbxLimitRecord* KFbxLimits::GetRecord() const
{
    // Falls back to the initial block, so reads never create one.
    return RecordOf(mBlock ? *mBlock : InitialBlock(), mKind);
}

template <class Change>
void KFbxLimits::ChangeRecord(Change pChange)
{
    const KFbxLimitRecord* lRecord = GetRecord();
    if (!lRecord)
    {
        return;
    }
    // The change is tried on a copy. A handle with no block only makes one when the record really
    // differs, while a handle with a block always writes and always notifies.
    KFbxLimitRecord lChanged = *lRecord;
    pChange(lChanged);
    if (!mBlock && SameRecord(lChanged, *lRecord))
    {
        return;
    }
    *RecordOf(*GetBlock(), mKind) = lChanged;
    Changed();
}

void KFbxLimits::SetLimitMinActive(bool pX, bool pY, bool pZ)
{
    ChangeRecord([&](KFbxLimitRecord& pRecord) { SetBits(pRecord.mFlags, kMinBits, pX, pY, pZ); });
}

void KFbxLimits::SetLimitMaxActive(bool pX, bool pY, bool pZ)
{
    ChangeRecord([&](KFbxLimitRecord& pRecord) { SetBits(pRecord.mFlags, kMaxBits, pX, pY, pZ); });
}

void KFbxLimits::GetLimitMinActive(bool& pX, bool& pY, bool& pZ) const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    GetBits(lRecord ? lRecord->mFlags : 0, kMinBits, pX, pY, pZ);
}

void KFbxLimits::GetLimitMaxActive(bool& pX, bool& pY, bool& pZ) const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    GetBits(lRecord ? lRecord->mFlags : 0, kMaxBits, pX, pY, pZ);
}

bool KFbxLimits::GetLimitSomethingActive() const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    // Only the per-axis min and max bits count here; eActive does not.
    return lRecord && (lRecord->mFlags & KFbxLimitRecord::eMinMaxMask) != 0;
}

void KFbxLimits::SetLimitMin(const KVector4& pMin)
{
    ChangeRecord([&](KFbxLimitRecord& pRecord) { CopyXYZ(pRecord.mMin, pMin); });
}

void KFbxLimits::SetLimitMax(const KVector4& pMax)
{
    ChangeRecord([&](KFbxLimitRecord& pRecord) { CopyXYZ(pRecord.mMax, pMax); });
}

KVector4 KFbxLimits::GetLimitMin() const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    // The fourth component always comes back as 0.
    return lRecord ? KVector4(lRecord->mMin[0], lRecord->mMin[1], lRecord->mMin[2], 0.0) : KVector4();
}

KVector4 KFbxLimits::GetLimitMax() const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    return lRecord ? KVector4(lRecord->mMax[0], lRecord->mMax[1], lRecord->mMax[2], 0.0) : KVector4();
}

void KFbxLimits::SetLimitActive(bool pActive)
{
    ChangeRecord([&](KFbxLimitRecord& pRecord) {
        pRecord.mFlags = pActive ? (pRecord.mFlags | KFbxLimitRecord::eActive)
                                 : (pRecord.mFlags & ~uint32_t(KFbxLimitRecord::eActive));
    });
}

bool KFbxLimits::GetLimitActive() const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    return lRecord && (lRecord->mFlags & KFbxLimitRecord::eActive) != 0;
}

// Apply clamps with the min and max bits alone; eActive is not checked here. Example: min x 0 and
// max x 10 turn -3 into 0 and 12 into 10. With min 5 above max 2, x = 0 ends as 2, because the max
// check runs second.
void KFbxLimits::Apply(const KFbxLimitRecord& pRecord, KVector4& pOut, const KVector4& pIn)
{
    pOut = pIn;
    if ((pRecord.mFlags & KFbxLimitRecord::eMinMaxMask) == 0)
    {
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        if ((pRecord.mFlags & kMinBits[i]) && pOut[i] < pRecord.mMin[i])
        {
            pOut[i] = pRecord.mMin[i];
        }
        if ((pRecord.mFlags & kMaxBits[i]) && pOut[i] > pRecord.mMax[i])
        {
            pOut[i] = pRecord.mMax[i];
        }
    }
}

// All three handles borrow the same block with their own kinds, so none of them ever deletes it.
KFbxNodeLimits::KFbxNodeLimits(KFbxNode* pLimitedNode, KFbxNodeActivePivots& pActivePivots)
    : mTranslationLimits(&pActivePivots), mRotationLimits(&pActivePivots), mScalingLimits(&pActivePivots),
      mLimitedNode(pLimitedNode)
{
    mTranslationLimits.SetKind(KFbxLimits::eTranslation);
    mRotationLimits.SetKind(KFbxLimits::eRotation);
    mScalingLimits.SetKind(KFbxLimits::eScaling);
    for (KFbxLimits* lLimits : {&mTranslationLimits, &mRotationLimits, &mScalingLimits})
    {
        // A node's fresh block has every limit off already: nothing to write.
        const KFbxLimitRecord* lRecord = lLimits->GetRecord();
        // A null record would make the three setters no-ops anyway, since ChangeRecord returns
        // early.
        if (!lRecord || lRecord->mFlags != 0)
        {
            // Clears the active flag and every axis bit of this kind. mNode is still null here, so
            // the node is not notified.
            lLimits->SetLimitActive(false);
            lLimits->SetLimitMinActive(false, false, false);
            lLimits->SetLimitMaxActive(false, false, false);
        }
        // Told only from here on: the node is still being built above.
        lLimits->mNode = pLimitedNode;
    }
}
