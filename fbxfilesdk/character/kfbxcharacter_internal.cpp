// KFbxCharacter_Internal: the character's solver properties. Each is bound to
// a Set/Get pair; most mirror an entry of the character's property-value
// store, which they read once at construction and (unless animatable) write
// back when set. Also the names of the solver enumerations.
#include "fbxfilesdk/character/kfbxcharacter_internal.h"

#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

// Property flags the character marks and never reads itself.
const uint32_t kSyncModeFlag = 1;
// Set on HipsTOffset, ChestTOffset and every property bound as GetterOnly, the properties whose
// setter is null; kSyncModeFlag is set on SyncMode alone.
const uint32_t kGetterOnlyFlag = 32;

// Weight's starting value, given in the constructor before ReadPropertyValues runs, so a store
// entry for Weight, if the property lists give it one, replaces it.
const double kDefaultWeight = 100.0;
// Bounds of every ClampCount setter: -2 is kept as 0 and 45 as 30, and the clamped value, not the
// argument, is the one written to the store.
const double kPullIterationMinimum = 0.0;
const double kPullIterationMaximum = 30.0;
// Bounds of every ClampDistance setter: 0.001 is kept as 0.01 and 5000 as 1000.
const double kDistanceMinimum = 0.01;
const double kDistanceMaximum = 1000.0;
// The limit value every object list keeps; it is never enforced.
const int kObjectListLimit = 1;

// Entries of the two offset vectors: x, y and z follow each other.
const int kHipsTOffsetEntry = 38;
// The hips offset reads store entries 38, 39 and 40, and the chest offset 41, 42 and 43, because
// ReadPropertyValues adds the axis to these bases; the two bases must stay at least three apart or
// the vectors would share entries.
const int kChestTOffsetEntry = 41;

// Limits an argument; a NaN passes unchanged.
double Clamp(double pValue, double pMinimum, double pMaximum)
{
    // The minimum is tested first, so if a caller passed bounds in the wrong order a low value
    // would come back as pMinimum.
    if (pValue < pMinimum)
    {
        return pMinimum;
    }
    if (pValue > pMaximum)
    {
        return pMaximum;
    }
    return pValue;
}

// Property values to and from the store.
template <class E>
double StoreValueOf(E pValue)
{
    // An enumerator goes to the store as its integer value through int; for example,
    // eCharacterHoof is written as 3.0.
    return double(static_cast<int>(pValue));
}
// A plain overload, so a bool argument picks it over the template below; true is mode 1 and false
// is mode 0.
unsigned int StoreModeOf(bool pValue)
{
    return pValue ? 1u : 0u;
}
template <class E>
unsigned int StoreModeOf(E pValue)
{
    // An enumerator's mode is its integer value; for example, eCharacterAbsoluteRollExtraction is
    // mode 1.
    return static_cast<unsigned int>(static_cast<int>(pValue));
}

void AssignValue(double& pTo, double pValue)
{
    pTo = pValue;
}
// Any non-zero stored value reads as true; for example, 0.5 gives true and only exactly 0.0 gives
// false.
void AssignValue(bool& pTo, double pValue)
{
    pTo = pValue != 0.0;
}
template <class E>
void AssignValue(E& pTo, double pValue)
{
    // The stored double goes through KPropertyTruncateToInt before the cast to the enumeration.
    pTo = E(KPropertyTruncateToInt(pValue));
}
// A bool mode is true for any non-zero mode, not just 1.
void AssignMode(bool& pTo, unsigned int pMode)
{
    pTo = pMode != 0;
}
template <class E>
void AssignMode(E& pTo, unsigned int pMode)
{
    pTo = E(static_cast<int>(pMode));
}

// A name function under the signature of an enum-name callback.
template <const char* (*pNames)(int)>
const char* EnumText(KPlug*, int pIndex)
{
    // Adapts a name function such as GetPostureName to the callback form that takes a plug and an
    // index; the plug is ignored, so the text depends only on the value.
    return pNames(pIndex);
}

// The getter of a property that has no setter.
template <class T, T (KFbxCharacter_Internal::*pGet)()>
T CallGetter(KPlug* pOwner)
{
    // The owner plug is cast to KFbxCharacter_Internal, which holds because the constructor passes
    // this when it binds each GetterOnly property.
    return (static_cast<KFbxCharacter_Internal*>(pOwner)->*pGet)();
}

KgeTVector AsTriple(const KVector4& pVector)
{
    // Keeps x, y and z and drops the fourth component.
    return KgeTVector(pVector[0], pVector[1], pVector[2]);
}

// Getter callbacks of the two offset vectors; the properties have no setter, so their value
// changes only through ReadPropertyValues.
KgeTVector HipsTOffsetGetter(KPlug* pOwner)
{
    return AsTriple(static_cast<KFbxCharacter_Internal*>(pOwner)->GetHipsTOffset());
}

KgeTVector ChestTOffsetGetter(KPlug* pOwner)
{
    return AsTriple(static_cast<KFbxCharacter_Internal*>(pOwner)->GetChestTOffset());
}

KVector4 AsVector(const KPropertyVector& pStored)
{
    // The fourth component is always 1.0; only the three stored components come from the property.
    return KVector4(pStored.mData[0], pStored.mData[1], pStored.mData[2], 1.0);
}

// A value of a table of names, null outside it.
template <int N>
const char* NameAt(const char* const (&pNames)[N], int pValue)
{
    // N is the table's own length; for example, GetFootContactTypeName(3) gives "Hoof", while 4 or
    // -1 gives null.
    return pValue >= 0 && pValue < N ? pNames[pValue] : nullptr;
}

// Each table is indexed by enumerator value, so its order must follow the matching enumeration in
// the header; the hand tables have as many entries as kCharacterFloorPivot and
// kCharacterFloorContactType.
const char* const kPostureNames[] = {"Biped", "Quadruped"};
const char* const kOffAutoUserNames[] = {"Off", "Auto", "User"};
const char* const kAutoUserNames[] = {"Auto", "User"};
const char* const kRollExtractionModeNames[] = {"Relative", "Absolute"};
const char* const kFootFloorPivotNames[] = {"Auto", "Ankle", "Toes"};
const char* const kHandFloorPivotNames[] = {"Auto", "Wrist", "Fingers"};
const char* const kFootContactTypeNames[] = {"Normal", "Ankle", "ToeBase", "Hoof"};
const char* const kHandContactTypeNames[] = {"Normal", "Wrist", "FingerBase", "Hoof"};
const char* const kFingerContactModeNames[] = {"Sticky", "Spread", "Sticky & Spread"};
const char* const kHipsTranslationModeNames[] = {"World Rigid", "Body Rigid"};
const char* const kContactBehaviourNames[] = {"Never Sync", "Sync On Key", "Always Sync"};

} // namespace

// ---------------------------------------------------------------------------
// Names of the enumerations

const char* KFbxCharacter::GetPostureName(int pValue)
{
    // Each Get...Name function is a bounds-checked lookup in its table, used both by callers and,
    // through EnumText, as a property's name callback.
    return NameAt(kPostureNames, pValue);
}

const char* KFbxCharacter::GetOffAutoUserName(int pValue)
{
    return NameAt(kOffAutoUserNames, pValue);
}

const char* KFbxCharacter::GetAutoUserName(int pValue)
{
    return NameAt(kAutoUserNames, pValue);
}

const char* KFbxCharacter::GetRollExtractionModeName(int pValue)
{
    return NameAt(kRollExtractionModeNames, pValue);
}

const char* KFbxCharacter::GetFootFloorPivotName(int pValue)
{
    return NameAt(kFootFloorPivotNames, pValue);
}

const char* KFbxCharacter::GetHandFloorPivotName(int pValue)
{
    return NameAt(kHandFloorPivotNames, pValue);
}

const char* KFbxCharacter::GetFootContactTypeName(int pValue)
{
    return NameAt(kFootContactTypeNames, pValue);
}

const char* KFbxCharacter::GetHandContactTypeName(int pValue)
{
    return NameAt(kHandContactTypeNames, pValue);
}

const char* KFbxCharacter::GetFingerContactModeName(int pValue)
{
    return NameAt(kFingerContactModeNames, pValue);
}

const char* KFbxCharacter::GetHipsTranslationModeName(int pValue)
{
    return NameAt(kHipsTranslationModeNames, pValue);
}

const char* KFbxCharacter::GetContactBehaviourName(int pValue)
{
    return NameAt(kContactBehaviourNames, pValue);
}

// The enum-name callbacks by the names' token in the property lists.
#define KFBXCHARACTER_TEXT_NoNames nullptr
// Every names token used in the property lists needs a macro here; NoNames expands to nullptr, so
// the register step skips SetUserTag for it.
#define KFBXCHARACTER_TEXT_Posture &EnumText<&KFbxCharacter::GetPostureName>
#define KFBXCHARACTER_TEXT_OffAutoUser &EnumText<&KFbxCharacter::GetOffAutoUserName>
#define KFBXCHARACTER_TEXT_AutoUser &EnumText<&KFbxCharacter::GetAutoUserName>
#define KFBXCHARACTER_TEXT_RollExtractionMode &EnumText<&KFbxCharacter::GetRollExtractionModeName>
#define KFBXCHARACTER_TEXT_FootFloorPivot &EnumText<&KFbxCharacter::GetFootFloorPivotName>
#define KFBXCHARACTER_TEXT_HandFloorPivot &EnumText<&KFbxCharacter::GetHandFloorPivotName>
#define KFBXCHARACTER_TEXT_FootContactType &EnumText<&KFbxCharacter::GetFootContactTypeName>
#define KFBXCHARACTER_TEXT_HandContactType &EnumText<&KFbxCharacter::GetHandContactTypeName>
#define KFBXCHARACTER_TEXT_FingerContactMode &EnumText<&KFbxCharacter::GetFingerContactModeName>
#define KFBXCHARACTER_TEXT_HipsTranslationMode &EnumText<&KFbxCharacter::GetHipsTranslationModeName>
#define KFBXCHARACTER_TEXT_ContactBehaviour &EnumText<&KFbxCharacter::GetContactBehaviourName>

// ---------------------------------------------------------------------------
// Construction

KFbxCharacter_Internal::KFbxCharacter_Internal(KFbxCharacter* pOwner) : KFbxConstraint_internal(pOwner), mOwner(pOwner)
{
// Binds the setter and getter by pasting the name, so each property X in the lists needs members
// SetX and GetX; the other four setter kinds bind the same way and differ only in the setters
// defined further down.
#define KFBXCHARACTER_BIND_Store(pType, pName)                                                                         \
    pName.InitCallbackProperty<&KFbxCharacter_Internal::Set##pName, &KFbxCharacter_Internal::Get##pName>(#pName, this);
#define KFBXCHARACTER_BIND_WriteValue KFBXCHARACTER_BIND_Store
#define KFBXCHARACTER_BIND_WriteMode KFBXCHARACTER_BIND_Store
#define KFBXCHARACTER_BIND_ClampCount KFBXCHARACTER_BIND_Store
#define KFBXCHARACTER_BIND_ClampDistance KFBXCHARACTER_BIND_Store
// A GetterOnly property gets CallGetter as its getter and a null setter, and is flagged as
// getter-only.
#define KFBXCHARACTER_BIND_GetterOnly(pType, pName)                                                                    \
    pName.KPropertyTemplate<pType>::InitCallbackProperty(                                                              \
        #pName, this, &CallGetter<pType, &KFbxCharacter_Internal::Get##pName>, nullptr);                               \
    pName.SetFlag(kGetterOnlyFlag, true);
// Binds by setter kind, adds the property to this object, then tags its info with the name
// callback when the property has one.
#define KFBXCHARACTER_REGISTER(pType, pName, pEntry, pSet, pAnimatable, pNames)                                        \
    KFBXCHARACTER_BIND_##pSet(pType, pName) AddProperty(&pName);                                                       \
    if (KFBXCHARACTER_TEXT_##pNames)                                                                                   \
    {                                                                                                                  \
        pName.GetInfo().SetUserTag(KFBXCHARACTER_TEXT_##pNames);                                                       \
    }
    // Registration order is the first list, then the two offsets, then the second list; the
    // animatable, channel and read passes below repeat this split, so each pass visits the
    // properties in the same order.
    KFBXCHARACTER_PROPERTIES_FIRST(KFBXCHARACTER_REGISTER)
    HipsTOffset.InitCallbackProperty("HipsTOffset", this, &HipsTOffsetGetter, nullptr);
    HipsTOffset.SetFlag(kGetterOnlyFlag, true);
    AddProperty(&HipsTOffset);
    ChestTOffset.InitCallbackProperty("ChestTOffset", this, &ChestTOffsetGetter, nullptr);
    ChestTOffset.SetFlag(kGetterOnlyFlag, true);
    AddProperty(&ChestTOffset);
    KFBXCHARACTER_PROPERTIES_SECOND(KFBXCHARACTER_REGISTER)
#undef KFBXCHARACTER_REGISTER
    SyncMode.SetFlag(kSyncModeFlag, true);

    // Active, Lock and Weight are set after every property is registered and before
    // ReadPropertyValues runs.
    const bool lActive = true;
    const bool lLock = false;
    const double lWeight = kDefaultWeight;
    Active.SetValue(&lActive);
    Lock.SetValue(&lLock);
    Weight.SetValue(&lWeight);

// A second pass marks the animatable properties; the two offsets are always animatable.
#define KFBXCHARACTER_ANIMATABLE(pType, pName, pEntry, pSet, pAnimatable, pNames)                                      \
    if (pAnimatable)                                                                                                   \
    {                                                                                                                  \
        pName.GetInfo().SetFlag(eKPropertyInfoAnimatable, true);                                                       \
    }
    KFBXCHARACTER_PROPERTIES_FIRST(KFBXCHARACTER_ANIMATABLE)
    HipsTOffset.GetInfo().SetFlag(eKPropertyInfoAnimatable, true);
    ChestTOffset.GetInfo().SetFlag(eKPropertyInfoAnimatable, true);
    KFBXCHARACTER_PROPERTIES_SECOND(KFBXCHARACTER_ANIMATABLE)
#undef KFBXCHARACTER_ANIMATABLE

    ReadPropertyValues();
    // The object lists come after all solver properties and after the store has been read.
    InitLists();
}

KFbxCharacter_Internal::~KFbxCharacter_Internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxCharacter_Internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxCharacter_Internal;
}

void KFbxCharacter_Internal::InitLists()
{
    struct List
    {
        // mHoldsSources picks which side of the list accepts connections; the other side is
        // switched off.
        KPropertyObjectList* mList;
        const char* mName;
        bool mHoldsSources;
        // The list shows the character's own sources or destinations instead
        // of keeping connections of its own.
        bool mViewsCharacter;
    };
    // These five lists are the ones NotifyConnectionEvent treats as the character's own; only
    // SourceObject and DestinationObject view the character's connections.
    const List lLists[] = {{&SourceObject, "SourceObject", true, true},
                           {&DestinationObject, "DestinationObject", false, true},
                           {&Actor, "Actor", true, false},
                           {&Character, "Character", true, false},
                           {&ControlSet, "ControlSet", true, false}};
    for (const List& lList : lLists)
    {
        KPropertyObjectList& lProperty = *lList.mList;
        lProperty.KProperty::InitCallbackProperty(lList.mName, this, nullptr, nullptr);
        AddProperty(&lProperty);
        // The view mode is passed only for the two viewing lists; the other three get 0.
        lProperty.SetConnectionFilter(KPlugClassGetFilter(-1), lList.mViewsCharacter ? eKPlugView : 0);
        lProperty.SetClassFilter(kObjectListLimit, -1);
        lProperty.SetValueType(eKPropertyObject);
        // A source list turns on sources and turns off destinations and the one-sided target;
        // DestinationObject does the reverse.
        lProperty.SetStateFlag(lList.mHoldsSources ? eKPlugAcceptsSources : eKPlugAcceptsDestinations, true);
        lProperty.SetStateFlag(
            (lList.mHoldsSources ? eKPlugAcceptsDestinations : eKPlugAcceptsSources) | eKPlugOneSidedTarget, false);
    }
}

// Without an owner nothing is made, and the promise stays unkept.
void KFbxCharacter_Internal::MakePromisedProperty(int pSlot)
{
    if (!mOwner)
    {
        return;
    }
    // Re-entered from inside CreateLinkProperties, each nested promise makes only its own slot;
    // without this flag each one would start another full pass.
    if (mMakingLinks)
    {
        mOwner->CreateLinkProperty(pSlot);
        return;
    }
    // The first request starts the full pass, which makes every slot except pSlot, then clears the
    // flag so that later requests start a pass of their own.
    mMakingLinks = true;
    mOwner->CreateLinkProperties(this, pSlot);
    mMakingLinks = false;
}

void KFbxCharacter_Internal::KeepStartingTake()
{
    // Takes effect only while the default take is deferred; once take 0 exists, this does nothing.
    if (mOwner && mOwner->IsDefaultTakeNodeDeferred())
    {
        // Asking for take 0 is what makes it.
        (void)mOwner->GetDefaultTakeNode();
    }
}

// Without an owner no channels are added.
void KFbxCharacter_Internal::AddStartingChannels(KFbxTakeNode* pTakeNode)
{
    if (!mOwner)
    {
        return;
    }
// Channels are made only for animatable properties, in registration order, with the two offsets
// always included.
#define KFBXCHARACTER_CHANNEL(pType, pName, pEntry, pSet, pAnimatable, pNames)                                         \
    if (pAnimatable)                                                                                                   \
    {                                                                                                                  \
        mOwner->CreatePropertyChannel(&pName, pTakeNode);                                                              \
    }
    KFBXCHARACTER_PROPERTIES_FIRST(KFBXCHARACTER_CHANNEL)
    mOwner->CreatePropertyChannel(&HipsTOffset, pTakeNode);
    mOwner->CreatePropertyChannel(&ChestTOffset, pTakeNode);
    KFBXCHARACTER_PROPERTIES_SECOND(KFBXCHARACTER_CHANNEL)
#undef KFBXCHARACTER_CHANNEL
}

void KFbxCharacter_Internal::ReadPropertyValues()
{
    // Take 0 is made before the store is read, as every setter and value change also does.
    KeepStartingTake();
    // With no owner or no store, every property keeps the value it had, such as Active true and
    // Weight 100.
    KFbxCharacterPropertyValues* lStore = mOwner ? mOwner->GetPropertyValues() : nullptr;
    if (!lStore)
    {
        return;
    }
// A value is read from the store at index 0, matching the 0 that WriteValue writes with;
// GetterOnly properties are read too, since this is their only source of a value.
#define KFBXCHARACTER_READ_Store(pName, pEntry) AssignValue(pName.StoredValue(), lStore->GetValue(pEntry, 0));
#define KFBXCHARACTER_READ_WriteValue KFBXCHARACTER_READ_Store
#define KFBXCHARACTER_READ_ClampCount KFBXCHARACTER_READ_Store
#define KFBXCHARACTER_READ_ClampDistance KFBXCHARACTER_READ_Store
#define KFBXCHARACTER_READ_GetterOnly KFBXCHARACTER_READ_Store
// WriteMode properties read the entry's mode, not its value.
#define KFBXCHARACTER_READ_WriteMode(pName, pEntry) AssignMode(pName.StoredValue(), lStore->GetMode(pEntry));
// A negative entry means the property has no store entry; it is skipped and keeps its starting
// value.
#define KFBXCHARACTER_READ(pType, pName, pEntry, pSet, pAnimatable, pNames)                                            \
    if (pEntry >= 0)                                                                                                   \
    {                                                                                                                  \
        KFBXCHARACTER_READ_##pSet(pName, pEntry)                                                                       \
    }
    KFBXCHARACTER_PROPERTIES_FIRST(KFBXCHARACTER_READ)
    KFbxCharacterProperty<KgeTVector>* const lVectors[] = {&HipsTOffset, &ChestTOffset};
    const int lVectorEntries[] = {kHipsTOffsetEntry, kChestTOffsetEntry};
    // For example, the hips offset takes x from entry 38, y from 39 and z from 40.
    for (int i = 0; i < 2; ++i)
    {
        KPropertyVector& lStored = lVectors[i]->StoredValue();
        for (int lAxis = 0; lAxis < 3; ++lAxis)
        {
            lStored.mData[lAxis] = lStore->GetValue(lVectorEntries[i] + lAxis, 0);
        }
    }
    KFBXCHARACTER_PROPERTIES_SECOND(KFBXCHARACTER_READ)
#undef KFBXCHARACTER_READ
}

// ---------------------------------------------------------------------------
// Accessors

void KFbxCharacter_Internal::WriteValue(int pEntry, double pValue)
{
    // With no owner or store, the setter has already updated the property, so the property then
    // holds a value the store lacks.
    if (KFbxCharacterPropertyValues* lStore = mOwner ? mOwner->GetPropertyValues() : nullptr)
    {
        lStore->SetValue(pEntry, pValue, 0);
    }
}

void KFbxCharacter_Internal::WriteMode(int pEntry, unsigned int pMode)
{
    if (KFbxCharacterPropertyValues* lStore = mOwner ? mOwner->GetPropertyValues() : nullptr)
    {
        lStore->SetMode(pEntry, pMode);
    }
}

#define KFBXCHARACTER_GETTER(pType, pName)                                                                             \
    pType KFbxCharacter_Internal::Get##pName()                                                                         \
    {                                                                                                                  \
        return pName.StoredValue();                                                                                    \
    }
// Store setters keep the value in the property only; the store entry keeps whatever it held.
#define KFBXCHARACTER_DEFINE_Store(pType, pName, pEntry)                                                               \
    void KFbxCharacter_Internal::Set##pName(pType pValue)                                                              \
    {                                                                                                                  \
        KeepStartingTake();                                                                                            \
        pName.StoredValue() = pValue;                                                                                  \
    }                                                                                                                  \
    KFBXCHARACTER_GETTER(pType, pName)
// The property keeps the value as given, while the store receives it through StoreValueOf.
#define KFBXCHARACTER_DEFINE_WriteValue(pType, pName, pEntry)                                                          \
    void KFbxCharacter_Internal::Set##pName(pType pValue)                                                              \
    {                                                                                                                  \
        KeepStartingTake();                                                                                            \
        pName.StoredValue() = pValue;                                                                                  \
        WriteValue(pEntry, StoreValueOf(pValue));                                                                      \
    }                                                                                                                  \
    KFBXCHARACTER_GETTER(pType, pName)
#define KFBXCHARACTER_DEFINE_WriteMode(pType, pName, pEntry)                                                           \
    void KFbxCharacter_Internal::Set##pName(pType pValue)                                                              \
    {                                                                                                                  \
        KeepStartingTake();                                                                                            \
        pName.StoredValue() = pValue;                                                                                  \
        WriteMode(pEntry, StoreModeOf(pValue));                                                                        \
    }                                                                                                                  \
    KFBXCHARACTER_GETTER(pType, pName)
// For example, a ClampCount setter given -3 keeps 0 and writes 0, and a NaN is kept and written
// unchanged.
#define KFBXCHARACTER_DEFINE_CLAMPED(pType, pName, pEntry, pMinimum, pMaximum)                                         \
    void KFbxCharacter_Internal::Set##pName(pType pValue)                                                              \
    {                                                                                                                  \
        KeepStartingTake();                                                                                            \
        pName.StoredValue() = Clamp(pValue, pMinimum, pMaximum);                                                       \
        WriteValue(pEntry, pName.StoredValue());                                                                       \
    }                                                                                                                  \
    KFBXCHARACTER_GETTER(pType, pName)
#define KFBXCHARACTER_DEFINE_ClampCount(pType, pName, pEntry)                                                          \
    KFBXCHARACTER_DEFINE_CLAMPED(pType, pName, pEntry, kPullIterationMinimum, kPullIterationMaximum)
#define KFBXCHARACTER_DEFINE_ClampDistance(pType, pName, pEntry)                                                       \
    KFBXCHARACTER_DEFINE_CLAMPED(pType, pName, pEntry, kDistanceMinimum, kDistanceMaximum)
// Only a getter is defined, matching the null setter bound in the constructor.
#define KFBXCHARACTER_DEFINE_GetterOnly(pType, pName, pEntry) KFBXCHARACTER_GETTER(pType, pName)
#define KFBXCHARACTER_DEFINE(pType, pName, pEntry, pSet, pAnimatable, pNames)                                          \
    KFBXCHARACTER_DEFINE_##pSet(pType, pName, pEntry)
// The two offsets' getters return KVector4 and are written out below.
KFBXCHARACTER_PROPERTIES_FIRST(KFBXCHARACTER_DEFINE)
KFBXCHARACTER_PROPERTIES_SECOND(KFBXCHARACTER_DEFINE)
#undef KFBXCHARACTER_DEFINE

KVector4 KFbxCharacter_Internal::GetHipsTOffset()
{
    return AsVector(HipsTOffset.StoredValue());
}

KVector4 KFbxCharacter_Internal::GetChestTOffset()
{
    return AsVector(ChestTOffset.StoredValue());
}

// ---------------------------------------------------------------------------
// Events

bool KFbxCharacter_Internal::NotifyValueEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                                              const void* pWord2, const void* pWord3)
{
    // Any value about to change first makes take 0, then the base class handles the event as
    // usual.
    if (pKind == eKPlugValueChanging)
    {
        KeepStartingTake();
    }
    return KFbxConstraint_internal::NotifyValueEvent(pRoute, pKind, pSender, pWord1, pWord2, pWord3);
}

bool KFbxCharacter_Internal::TakeUnheardConnectionEvent(int, int, KPlug*, uint8_t, bool&)
{
    // Tells the plug system that this object takes no unheard connection event.
    return false;
}

bool KFbxCharacter_Internal::NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex,
                                                   KPlug* pOther, uint8_t pFlags, KPlug* pExtra)
{
    // A source connected to the ControlSet list ends here with false, even when it is not a
    // control-set plug or the owner has no control set.
    if (pKind == eKPlugAfterSrcConnect && pSender == &ControlSet && mOwner)
    {
        // A plug connected as the input control set refills the control set.
        KFbxPlug* lPlug = KFbxGetPublicPlug(pOther);
        if (lPlug && lPlug->Is(KFbxControlSetPlug::ClassId) && mOwner->GetControlSet())
        {
            mOwner->GetControlSet()->FromPlug(static_cast<KFbxControlSetPlug*>(lPlug));
        }
        return false;
    }
    // Only a source connecting or a source about to disconnect can move a slot; events on the five
    // own lists go to the base class.
    const bool lLinkEvent = pKind == eKPlugAfterSrcConnect || pKind == eKPlugBeforeSrcDisconnect;
    const bool lOwnList = pSender == &SourceObject || pSender == &DestinationObject || pSender == &Actor ||
                          pSender == &Character || pSender == &ControlSet;
    if (lLinkEvent && !lOwnList && mOwner && pSender && pSender->GetClassInfo()->Is(gPlugClassIndex_KProperty))
    {
        // A link property, reached below the public handles: the slot follows
        // the node connected to it.
        const KFbxProperty* lHandle = mOwner->FindPropertyOfKProperty(static_cast<KProperty*>(pSender));
        const int lNodeId = lHandle ? KFbxCharacterNodeIdOfLinkTag(lHandle->GetUserTag()) : -1;
        KFbxPlug* lOther = KFbxGetPublicPlug(pOther);
        if (lNodeId >= 0 && lOther && lOther->Is(KFbxNode::ClassId))
        {
            // On connect the slot takes the node; before a disconnect it is set to null.
            // SetLinkNode leaves the property alone because the property's own connection is what
            // changed.
            mOwner->SetLinkNode(lNodeId, pKind == eKPlugAfterSrcConnect ? static_cast<KFbxNode*>(lOther) : nullptr);
            return false;
        }
    }
    // Every other event, including link events whose other end is not a node, goes to the base
    // class.
    return KFbxConstraint_internal::NotifyConnectionEvent(pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
}
