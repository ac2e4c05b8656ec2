// KFbxNull: the null's private part, its look names, reset, copies and clones.
#include "fbxfilesdk/scene/kfbxnull.h"

#include <new>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {

// Size that Reset restores and that GetSize answers when there is no private part; the private
// part also starts at this value.
const double kDefaultSize = 100.0;
// Indexed by ELook, so eNONE is 0 and eCROSS is 1; GetLookName allows only these two indices.
const char* const kLookNames[] = {"None", "Cross"};

// Text callback for the Look property: the plug is ignored and the index goes through GetLookName,
// so 1 gives "Cross" and 5 gives null.
const char* LookText(KPlug*, int pIndex)
{
    return KFbxNull::GetLookName(pIndex);
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

namespace {

// The attribute's colour first, which the base makes.
const KPromisedProperty kPromised[] = {{"Color", true}, {"Size", false}, {"Look", false}};
// Slots index kPromised, so 0 is Color and 1 is Size; MakePromisedProperty treats any other slot
// as Look.
const int kColorSlot = 0;
const int kSizeSlot = 1;

} // namespace

// The base gets the promise table with its count of 3. The stored values start at the Reset
// defaults, so reading size or look before either property exists gives 100 and cross.
KFbxNull_internal::KFbxNull_internal(KFbxNull* pOwner)
    : KFbxNodeAttribute_internal(pOwner, kPromised, int(sizeof(kPromised) / sizeof(kPromised[0]))),
      mSizeValue(kDefaultSize), mLookValue(KFbxNull::eCROSS)
{
}

// Builds the property for a slot the first time it is reached. A second call finds the pointer set
// and does nothing. A failed allocation leaves the pointer null, so a later call tries again.
void KFbxNull_internal::MakePromisedProperty(int pSlot)
{
    if (pSlot == kColorSlot)
    {
        KFbxNodeAttribute_internal::MakePromisedProperty(pSlot);
    }
    else if (pSlot == kSizeSlot)
    {
        if (!mSize)
        {
            mSize.reset(new (std::nothrow) KPropertyTemplate<double>());
            if (mSize)
            {
                // Binds the property to this object's Set/Get pair, so reads and writes of "Size"
                // go to mSizeValue.
                mSize->InitCallbackProperty<&KFbxNull_internal::SetSize, &KFbxNull_internal::GetSize>("Size", this);
                // Added only after it is bound and named; the list holds it, while mSize keeps
                // ownership.
                AddProperty(mSize.get());
            }
        }
    }
    else if (!mLook)
    {
        mLook.reset(new (std::nothrow) KPropertyTemplate<KFbxNull::ELook>());
        if (mLook)
        {
            mLook->InitCallbackProperty<&KFbxNull_internal::SetLook, &KFbxNull_internal::GetLook>("Look", this);
            AddProperty(mLook.get());
            // Lets the look be shown as text through LookText.
            mLook->GetInfo().SetUserTag(&LookText);
        }
    }
}

KFbxNull_internal::~KFbxNull_internal()
{
    KPlugDestructOnce(*this);
    // Size, then Look: the list that holds them sees each one go.
    mSize.reset();
    mLook.reset();
}

KPlugClassInfo* KFbxNull_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxNull_internal;
}

void KFbxNull_internal::SetSize(double pValue)
{
    mSizeValue = pValue;
}

double KFbxNull_internal::GetSize()
{
    return mSizeValue;
}

void KFbxNull_internal::SetLook(KFbxNull::ELook pValue)
{
    mLookValue = pValue;
}

KFbxNull::ELook KFbxNull_internal::GetLook()
{
    return mLookValue;
}

// ---------------------------------------------------------------------------
// KFbxNull

KFBXOBJECT_IMPLEMENT(KFbxNull)

KFbxNull::KFbxNull(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mSizeSet(false), mInternal(nullptr)
{
    // If the nothrow allocation fails, mInternal stays null: the setters then do nothing, GetLook
    // gives cross and GetSize gives 100.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxNull_internal(this));
    // The private part starts at the size and look Reset gives.
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    MirrorInternalProperties();
}

KFbxNull::~KFbxNull() = default;

const char* KFbxNull::GetLookName(int pLook)
{
    // For example, 1 gives "Cross", while 2 or -1 gives null.
    return pLook >= 0 && pLook < 2 ? kLookNames[pLook] : nullptr;
}

void KFbxNull::SetLook(ELook pLook)
{
    if (mInternal)
    {
        mInternal->SetLook(pLook);
    }
}

KFbxNull::ELook KFbxNull::GetLook() const
{
    return mInternal ? mInternal->GetLook() : eCROSS;
}

void KFbxNull::SetSize(double pSize)
{
    if (mInternal)
    {
        mInternal->SetSize(pSize);
    }
    // The flag is set even when no private part took the value, so SetSize(100) still makes
    // IsSizeSet true.
    mSizeSet = true;
}

double KFbxNull::GetSize() const
{
    return mInternal ? mInternal->GetSize() : kDefaultSize;
}

void KFbxNull::Reset()
{
    if (mInternal)
    {
        mInternal->SetSize(kDefaultSize);
        mInternal->SetLook(eCROSS);
    }
    mSizeSet = false;
}

KFbxNull* KFbxNull::CopyFrom(const KFbxNull& pOther)
{
    // A self-copy would Reset itself before reading its own look and size, losing both, so it
    // returns at once.
    if (&pOther == this)
    {
        return this;
    }
    Reset();
    SetLook(pOther.GetLook());
    // SetSize always marks the size as given, so the next line restores the source's flag. Copying
    // a null whose size was never set gives size 100 with the flag still false.
    SetSize(pOther.GetSize());
    mSizeSet = pOther.mSizeSet;
    return this;
}

void KFbxNull::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxNodeAttribute::DestroyDependents(pRecursive, pDependents);
    // Cleared after the base has destroyed the dependents, so later calls take the default
    // branches.
    mInternal = nullptr;
}

KFbxObject* KFbxNull::Clone(int pCloneType) const
{
    // Only clone type 2 is handled; any other type gives null.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // The copy gets the same manager and name, then CopyFrom brings over the look, size and flag.
    // If Create fails, null is returned.
    KFbxNull* lCopy = KFbxNull::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

KFbxObject_internal* KFbxNull::GetInternal() const
{
    return mInternal;
}

KString KFbxNull::GetTypeName() const
{
    return KString("Null");
}

void KFbxNull::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("Null", 0);
}

KFbxNodeAttribute::EAttributeType KFbxNull::GetAttributeType() const
{
    return eNULL;
}
