// KFbxPatch: spline kinds, counts, steps, closed and capped flags and copies
// of the patch surface attribute.
#include "fbxfilesdk/geometry/kfbxpatch.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// Display mode that Reset applies; CopyFrom then replaces it with the source patch's mode.
const int kDefaultDisplayMode = 4;
} // namespace

KFbxPatch_internal::KFbxPatch_internal(KFbxPatch* pOwner) : KFbxGeometry_internal(pOwner) {}

KFbxPatch_internal::~KFbxPatch_internal() = default;

KPlugClassInfo* KFbxPatch_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxPatch_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxPatch)

KFbxPatch::KFbxPatch(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
    // Gives every field a defined value before Construct runs, because the constructor's
    // initializer list sets none of them.
    Reset();
}

KFbxPatch::~KFbxPatch() = default;

void KFbxPatch::Construct()
{
    // When the private part cannot be placed, Construct returns before the geometry base
    // constructs.
    if (!MakeOwnPartInSharedSlot<KFbxPatch_internal>(mInternal, this))
    {
        return;
    }
    KFbxGeometry::Construct();
}

void KFbxPatch::DestroyDependents(bool pRecursive, bool pDependents)
{
    // The patch fields return to their defaults before the geometry base tears down the rest.
    Reset();
    KFbxGeometry::DestroyDependents(pRecursive, pDependents);
}

KFbxNodeAttribute::EAttributeType KFbxPatch::GetAttributeType() const
{
    return ePATCH;
}

KString KFbxPatch::GetTypeName() const
{
    return KString("Patch");
}

KFbxPatch::EType KFbxPatch::TypeFromName(const char* pName)
{
    // A word's index in this table is its enum value, so "Cardinal" gives 2 (eCARDINAL). The match
    // is case-sensitive: "bezier" finds no entry.
    static const char* const kNames[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline"};
    for (int i = 0; pName && i < 4; ++i)
    {
        if (strcmp(pName, kNames[i]) == 0)
        {
            return EType(i);
        }
    }
    // A null name skips the loop, so it lands here with unknown words and gives eLINEAR (4).
    return eLINEAR;
}

void KFbxPatch::InitControlPoints(int pUCount, EType pUType, int pVCount, EType pVType)
{
    mUCount = pUCount;
    mVCount = pVCount;
    mUType = pUType;
    mVType = pVType;
    // The grid is built from the counts just stored, so the getters and the point count agree
    // afterwards.
    InitControlPointGrid(*this, mUCount, mVCount);
}

void KFbxPatch::SetStep(int pUStep, int pVStep)
{
    mUStep = pUStep;
    mVStep = pVStep;
}

void KFbxPatch::SetClosed(bool pU, bool pV)
{
    mUClosed = pU;
    mVClosed = pV;
}

void KFbxPatch::SetUCapped(bool pBottom, bool pTop)
{
    mUCappedBottom = pBottom;
    mUCappedTop = pTop;
}

void KFbxPatch::SetVCapped(bool pBottom, bool pTop)
{
    mVCappedBottom = pBottom;
    mVCappedTop = pTop;
}

void KFbxPatch::Reset()
{
    mUType = eLINEAR;
    mVType = eLINEAR;
    mUCount = 0;
    mVCount = 0;
    mUStep = 0;
    mVStep = 0;
    mUClosed = false;
    mVClosed = false;
    mUCappedBottom = false;
    mUCappedTop = false;
    mVCappedBottom = false;
    mVCappedTop = false;
    mSurfaceDisplayMode = kDefaultDisplayMode;
}

bool KFbxPatch::CopyFrom(const KFbxPatch& pOther)
{
    // Without this early return, Reset would wipe this object's fields and the copy would then
    // read those defaults back from itself.
    if (this == &pOther)
    {
        return true;
    }
    // Reset runs first, so anything the setters below do not touch still starts from its default.
    Reset();
    mSurfaceDisplayMode = pOther.mSurfaceDisplayMode;
    SetStep(pOther.mUStep, pOther.mVStep);
    SetClosed(pOther.mUClosed, pOther.mVClosed);
    SetUCapped(pOther.mUCappedBottom, pOther.mUCappedTop);
    SetVCapped(pOther.mVCappedBottom, pOther.mVCappedTop);
    mUCount = pOther.mUCount;
    mVCount = pOther.mVCount;
    mUType = pOther.mUType;
    mVType = pOther.mVType;
    // The geometry copy brings the control points.
    return KFbxGeometry::CopyFrom(pOther);
}

KFbxObject* KFbxPatch::Clone(int pCloneType) const
{
    // Kind 2 is the only kind handled.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxPatch* lCopy = KFbxPatch::Create(GetFbxSdkManager(), GetName());
    // The copy is returned whatever CopyFrom reports.
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}
