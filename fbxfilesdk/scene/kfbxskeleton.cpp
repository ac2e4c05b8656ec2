// KFbxSkeleton: the bone's private part with its size and limb length, the
// type rules that decide which values a type may hold, copies and clones.
#include "fbxfilesdk/scene/kfbxskeleton.h"

#include <new>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {

// The fallback display size: Reset writes it into the private part, and GetSize returns it when
// there is no private part.
const double kDefaultSize = 100.0;
const double kDefaultLimbLength = 1.0;
const double kDefaultLimbGrey = 0.8;
// The property flag with which the file readers pass a property over.
const uint32_t kSkippedByReaders = 16;

// True only for types 1 and 2 (limb and limb node). It decides whether SetLimbNodeColor accepts a
// colour, whether Assign copies one, and whether UpdateColorFlag marks the colour for the readers
// to skip.
bool HasColor(int pType)
{
    return pType == KFbxSkeleton::eLIMB || pType == KFbxSkeleton::eLIMB_NODE;
}

// Roots and effectors read as roots: they are the places a chain hangs from.
bool IsRootLike(int pType)
{
    return pType == KFbxSkeleton::eROOT || pType == KFbxSkeleton::eEFFECTOR;
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxSkeleton_internal::KFbxSkeleton_internal(KFbxSkeleton* pOwner)
    : KFbxNodeAttribute_internal(pOwner), mSizeValue(kDefaultSize), mLimbLengthValue(kDefaultLimbLength)
{
    // A callback property: reading or writing "Size" goes through GetSize and SetSize of this
    // part, so the value itself lives in mSizeValue.
    Size.InitCallbackProperty<&KFbxSkeleton_internal::SetSize, &KFbxSkeleton_internal::GetSize>("Size", this);
    AddProperty(&Size);
    LimbLength.InitCallbackProperty<&KFbxSkeleton_internal::SetLimbLength, &KFbxSkeleton_internal::GetLimbLength>(
        "LimbLength", this);
    AddProperty(&LimbLength);
}

KFbxSkeleton_internal::~KFbxSkeleton_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxSkeleton_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxSkeleton_internal;
}

void KFbxSkeleton_internal::SetSize(double pValue)
{
    mSizeValue = pValue;
}

double KFbxSkeleton_internal::GetSize()
{
    return mSizeValue;
}

void KFbxSkeleton_internal::SetLimbLength(double pValue)
{
    mLimbLengthValue = pValue;
}

double KFbxSkeleton_internal::GetLimbLength()
{
    return mLimbLengthValue;
}

// ---------------------------------------------------------------------------
// KFbxSkeleton

KFBXOBJECT_IMPLEMENT(KFbxSkeleton)

KFbxSkeleton::KFbxSkeleton(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mInternal(nullptr), mSkeletonType(eROOT), mLimbLengthSet(false),
      mSizeSet(false), mLimbNodeColorSet(false), mSkeletonTypeSet(false)
{
    // The allocation may fail without throwing. mInternal then stays null, and every accessor
    // below returns its default or does nothing, while the set flags still change.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxSkeleton_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    // Writes the grey colour, size 100 and limb length 1 into the private part and clears every
    // set flag, so a new skeleton reports nothing as set even though its values are there.
    Reset();
    MirrorInternalProperties();
}

KFbxSkeleton::~KFbxSkeleton() = default;

void KFbxSkeleton::Reset()
{
    mSkeletonType = eROOT;
    if (mInternal)
    {
        mInternal->SetColor(KgeRGBVector(kDefaultLimbGrey, kDefaultLimbGrey, kDefaultLimbGrey), 1.0);
        mInternal->SetSize(kDefaultSize);
        mInternal->SetLimbLength(kDefaultLimbLength);
    }
    // Called after the type goes back to eROOT: a root has no colour, so the flag that makes the
    // readers skip the colour ends up on.
    UpdateColorFlag();
    mLimbLengthSet = false;
    mSizeSet = false;
    mLimbNodeColorSet = false;
    mSkeletonTypeSet = false;
}

void KFbxSkeleton::UpdateColorFlag()
{
    if (KProperty* lColor = mInternal ? mInternal->GetColorProperty() : nullptr)
    {
        // The flag is on when the type has no colour. For example, eROOT or eEFFECTOR sets flag
        // 16, while eLIMB_NODE clears it.
        lColor->SetFlag(kSkippedByReaders, !HasColor(mSkeletonType));
    }
}

void KFbxSkeleton::SetSkeletonType(ESkeletonType pType)
{
    mSkeletonType = pType;
    mSkeletonTypeSet = true;
    // Each type change re-evaluates the flag. Going from root to limb node clears it, so the
    // readers take the colour again.
    UpdateColorFlag();
}

void KFbxSkeleton::SetSize(double pSize)
{
    if (mInternal)
    {
        mInternal->SetSize(pSize);
    }
    // Marked as set even when there is no private part to hold the value.
    mSizeSet = true;
}

double KFbxSkeleton::GetSize() const
{
    return mInternal ? mInternal->GetSize() : kDefaultSize;
}

double KFbxSkeleton::GetSizeDefaultValue() const
{
    return kDefaultSize;
}

bool KFbxSkeleton::SetLimbLength(double pLength)
{
    // Checks the current type, so the type must be set before the length. With eLIMB_NODE this
    // returns false and neither the value nor the flag changes.
    if (mSkeletonType != eLIMB)
    {
        return false;
    }
    if (mInternal)
    {
        mInternal->SetLimbLength(pLength);
    }
    mLimbLengthSet = true;
    return true;
}

double KFbxSkeleton::GetLimbLength() const
{
    return mInternal ? mInternal->GetLimbLength() : kDefaultLimbLength;
}

double KFbxSkeleton::GetLimbLengthDefaultValue() const
{
    return kDefaultLimbLength;
}

bool KFbxSkeleton::SetLimbNodeColor(const KFbxColor& pColor)
{
    // The same order rule as the length: with eROOT or eEFFECTOR the colour is refused.
    if (!HasColor(mSkeletonType))
    {
        return false;
    }
    if (mInternal)
    {
        mInternal->SetColorFromKFbxColor(pColor);
    }
    mLimbNodeColorSet = true;
    return true;
}

KFbxColor KFbxSkeleton::GetLimbNodeColor() const
{
    return mInternal ? mInternal->GetKFbxColor() : GetLimbNodeColorDefaultValue();
}

KFbxColor KFbxSkeleton::GetLimbNodeColorDefaultValue()
{
    return KFbxColor(kDefaultLimbGrey, kDefaultLimbGrey, kDefaultLimbGrey, 1.0);
}

void KFbxSkeleton::Assign(const KFbxSkeleton& pOther)
{
    if (&pOther == this)
    {
        return;
    }
    // Reset first, so values the other lacks stay at their defaults. The type is set next so the
    // type checks in SetLimbLength and SetLimbNodeColor pass. The setters mark their values as
    // set, so the flags are copied last. For example, if the other's size was never set, SetSize
    // marks it set and the copy below clears it again.
    Reset();
    SetSkeletonType(pOther.GetSkeletonType());
    SetSize(pOther.GetSize());
    if (pOther.GetSkeletonType() == eLIMB)
    {
        SetLimbLength(pOther.GetLimbLength());
    }
    if (HasColor(pOther.GetSkeletonType()))
    {
        SetLimbNodeColor(pOther.GetLimbNodeColor());
    }
    mLimbLengthSet = pOther.mLimbLengthSet;
    mSizeSet = pOther.mSizeSet;
    mLimbNodeColorSet = pOther.mLimbNodeColorSet;
    mSkeletonTypeSet = pOther.mSkeletonTypeSet;
}

void KFbxSkeleton::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxNodeAttribute::DestroyDependents(pRecursive, pDependents);
    // Cleared after the base's work, so the accessors stop reaching the private part and fall back
    // to the defaults.
    mInternal = nullptr;
}

KFbxObject* KFbxSkeleton::Clone(int pCloneType) const
{
    // Only clone type 2 makes a copy; any other type gives null. The copy is created with an empty
    // name and filled through Assign.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxSkeleton* lCopy = KFbxSkeleton::Create(GetFbxSdkManager(), "");
    if (lCopy)
    {
        lCopy->Assign(*this);
    }
    return lCopy;
}

KFbxObject_internal* KFbxSkeleton::GetInternal() const
{
    return mInternal;
}

KString KFbxSkeleton::GetTypeName() const
{
    switch (mSkeletonType)
    {
    case eLIMB: return KString("Limb");
    case eLIMB_NODE: return KString("LimbNode");
    case eROOT:
    // An effector reports "Root", as a root does; a value outside the four types gives an empty
    // string.
    case eEFFECTOR: return KString("Root");
    default: return KString();
    }
}

void KFbxSkeleton::GetTypeFlags(KStringList& pFlags) const
{
    // Appends to pFlags without clearing it. Roots and effectors add three flags, limbs and limb
    // nodes add "Skeleton" only, and any other type adds nothing.
    if (IsRootLike(mSkeletonType))
    {
        pFlags.Add("Null", 0);
        pFlags.Add("Skeleton", 0);
        pFlags.Add("Root", 0);
    }
    else if (HasColor(mSkeletonType))
    {
        pFlags.Add("Skeleton", 0);
    }
}

KFbxNodeAttribute::EAttributeType KFbxSkeleton::GetAttributeType() const
{
    return eSKELETON;
}
