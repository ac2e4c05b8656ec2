// Limit handles over the limit records of an active-pivot record, and the
// clamp that the transform evaluation applies with them.
#include "fbxfilesdk/scene/kfbxlimits.h"

#include <initializer_list>

#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
const uint32_t kMinBits[3] = {KFbxLimitRecord::eMinX, KFbxLimitRecord::eMinY, KFbxLimitRecord::eMinZ};
const uint32_t kMaxBits[3] = {KFbxLimitRecord::eMaxX, KFbxLimitRecord::eMaxY, KFbxLimitRecord::eMaxZ};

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

void CopyXYZ(KVector4& pTo, const KVector4& pFrom)
{
    for (int i = 0; i < 3; ++i)
    {
        pTo[i] = pFrom[i];
    }
}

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

void CopyRecord(KFbxLimitRecord& pTo, const KFbxLimitRecord& pFrom)
{
    pTo.mFlags = pFrom.mFlags;
    CopyXYZ(pTo.mMin, pFrom.mMin);
    CopyXYZ(pTo.mMax, pFrom.mMax);
}
} // namespace

KFbxLimits::KFbxLimits(KFbxNodeActivePivots* pBlock)
    : mOwnsBlock(pBlock == nullptr), mBlock(pBlock ? pBlock : new KFbxNodeActivePivots), mKind(eTranslation),
      mNode(nullptr)
{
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
    if (mBlock == pOther.mBlock)
    {
        return *this;
    }
    KFbxNodeActivePivots& lTo = *mBlock;
    const KFbxNodeActivePivots& lFrom = *pOther.mBlock;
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
    Changed();
    return *this;
}

void KFbxLimits::Changed()
{
    if (mNode)
    {
        mNode->InvalidateTransformCaches();
    }
}

KFbxLimitRecord* KFbxLimits::GetRecord() const
{
    switch (mKind)
    {
    case eTranslation: return &mBlock->mTranslationLimits;
    case eRotation: return &mBlock->mRotation.mLimits;
    case eScaling: return &mBlock->mScalingLimits;
    default: return nullptr;
    }
}

void KFbxLimits::SetLimitMinActive(bool pX, bool pY, bool pZ)
{
    if (KFbxLimitRecord* lRecord = GetRecord())
    {
        SetBits(lRecord->mFlags, kMinBits, pX, pY, pZ);
        Changed();
    }
}

void KFbxLimits::SetLimitMaxActive(bool pX, bool pY, bool pZ)
{
    if (KFbxLimitRecord* lRecord = GetRecord())
    {
        SetBits(lRecord->mFlags, kMaxBits, pX, pY, pZ);
        Changed();
    }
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
    return lRecord && (lRecord->mFlags & KFbxLimitRecord::eMinMaxMask) != 0;
}

void KFbxLimits::SetLimitMin(const KVector4& pMin)
{
    if (KFbxLimitRecord* lRecord = GetRecord())
    {
        CopyXYZ(lRecord->mMin, pMin);
        Changed();
    }
}

void KFbxLimits::SetLimitMax(const KVector4& pMax)
{
    if (KFbxLimitRecord* lRecord = GetRecord())
    {
        CopyXYZ(lRecord->mMax, pMax);
        Changed();
    }
}

KVector4 KFbxLimits::GetLimitMin() const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    return lRecord ? KVector4(lRecord->mMin[0], lRecord->mMin[1], lRecord->mMin[2], 0.0) : KVector4();
}

KVector4 KFbxLimits::GetLimitMax() const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    return lRecord ? KVector4(lRecord->mMax[0], lRecord->mMax[1], lRecord->mMax[2], 0.0) : KVector4();
}

void KFbxLimits::SetLimitActive(bool pActive)
{
    if (KFbxLimitRecord* lRecord = GetRecord())
    {
        lRecord->mFlags = pActive ? (lRecord->mFlags | KFbxLimitRecord::eActive)
                                  : (lRecord->mFlags & ~uint32_t(KFbxLimitRecord::eActive));
        Changed();
    }
}

bool KFbxLimits::GetLimitActive() const
{
    const KFbxLimitRecord* lRecord = GetRecord();
    return lRecord && (lRecord->mFlags & KFbxLimitRecord::eActive) != 0;
}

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

KFbxNodeLimits::KFbxNodeLimits(KFbxNode* pLimitedNode, KFbxNodeActivePivots& pActivePivots)
    : mTranslationLimits(&pActivePivots), mRotationLimits(&pActivePivots), mScalingLimits(&pActivePivots),
      mLimitedNode(pLimitedNode)
{
    mTranslationLimits.SetKind(KFbxLimits::eTranslation);
    mRotationLimits.SetKind(KFbxLimits::eRotation);
    mScalingLimits.SetKind(KFbxLimits::eScaling);
    for (KFbxLimits* lLimits : {&mTranslationLimits, &mRotationLimits, &mScalingLimits})
    {
        lLimits->SetLimitActive(false);
        lLimits->SetLimitMinActive(false, false, false);
        lLimits->SetLimitMaxActive(false, false, false);
        // Told only from here on: the node is still being built above.
        lLimits->mNode = pLimitedNode;
    }
}
