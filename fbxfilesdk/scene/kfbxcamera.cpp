// KFbxCamera: the camera's private part with its property table, the names of
// its enumerations, construction, reset, copy, clone and the plain accessors.
// The optics and format setters are in kfbxcameraprojection.cpp, the animated
// channels in kfbxcamerachannels.cpp.
#include "fbxfilesdk/scene/kfbxcamera.h"

#include <atomic>
#include <cstring>
#include <new>

#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/foundation/kstringlist.h"

namespace {

// The table size N is deduced from the array, so a name appended to any table below widens the
// accepted range with no other change.
template <int N>
const char* NameOf(const char* const (&pNames)[N], int pValue)
{
    // Negative and too-large values give null rather than reading outside the table; a null entry
    // inside the table also gives null, so a caller cannot tell the two apart.
    return pValue >= 0 && pValue < N ? pNames[pValue] : nullptr;
}

// Position i of each table answers value i passed to the matching KFbxCamera::Get...Name below, so
// the order of the entries is the order of the values.
const char* const kAspectRatioModeNames[] = {"Window Size", "Fixed Ratio", "Fixed Resolution", "Fixed Width Resolution",
                                             "Fixed Height Resolution"};
const char* const kApertureModeNames[] = {"Horizontal & Vertical", "Horizontal", "Vertical"};
// The first two modes share a name.
const char* const kGateFitNames[] = {"Horizontal Fit", "Vertical Fit", "Horizontal Fit",
                                     "Fill Fit",       "Overscan Fit", "Stretch Fit"};
// Format 9 has no name: files call it "128x128", which maps to no known format.
const char* const kFormatNames[] = {"Custom",  "D1 NTSC", "NTSC",    "PAL",   "D1 PAL",     "HD",
                                    "640x480", "320x200", "320x240", nullptr, "Full Screen"};
const char* const kApertureFormatNames[] = {"Custom",
                                            "16mm Theatrical",
                                            "Super 16mm",
                                            "35mm Academy",
                                            "35mm TV Projection",
                                            "35mm Full Aperture",
                                            "35mm 1.85 Projection",
                                            "35mm Anamorphic",
                                            "70mm Projection",
                                            "VistaVision",
                                            "Dynavision",
                                            "Imax"};
const char* const kBackgroundDisplayModeNames[] = {"Disabled", "Always", "When Media"};
const char* const kBackgroundDistanceModeNames[] = {"Relative to Interest", "Relative to Camera"};
const char* const kBackgroundDrawingModeNames[] = {"Background", "Foreground", "Background & Forground"};
const char* const kSafeAreaStyleNames[] = {"Round Safe Area", "Square Safe Area"};
const char* const kProjectionTypeNames[] = {"Perspective", "Orthographic"};
const char* const kFocusDistanceSourceNames[] = {"Camera Interest", "Specific Distance"};

// The enum properties' user tags.
#define KFBXCAMERA_ENUM_TEXT(pType, pMember, pName, pNames)                                                            \
    const char* pMember##Text(KPlug*, int pIndex)                                                                      \
    {                                                                                                                  \
        return KFbxCamera::pNames(pIndex);                                                                             \
    }
// These do-nothing macros fill the X-macro's other argument slots, so that each expansion of
// KFBXCAMERA_PROPERTIES produces code for one kind of entry only. They stay defined until after
// MakePromisedProperty, for the later expansions.
#define KFBXCAMERA_NOTHING_T(pType, pMember, pName)
#define KFBXCAMERA_NOTHING_C(pMember, pName)
#define KFBXCAMERA_NOTHING_A(pName, pDataType)
// Only the enum entries expand here. Each gives a free function <member>Text that returns the
// camera's name for an index, and KFBXCAMERA_MAKER_E later installs it as the property's user tag.
KFBXCAMERA_PROPERTIES(KFBXCAMERA_NOTHING_T, KFBXCAMERA_ENUM_TEXT, KFBXCAMERA_NOTHING_C, KFBXCAMERA_NOTHING_A)
#undef KFBXCAMERA_ENUM_TEXT

const double kDefaultBackgroundGrey = 0.63;
// The RGB of the frame colour ResetWhole writes, with an alpha of 1.0.
const double kDefaultFrameGrey = 0.3;
// ResetWhole writes this through the SafeAreaAspectRatio property object rather than through its
// setter.
const double kDefaultSafeAreaAspectRatio = 1.33333333333333;

// The property of that name. Every camera's private part lists its
// properties in the same order, so the index one camera answered is tried
// first on the next (checked by name, the list searched if it has moved):
// a reset then finds its dozen properties without a search each.
KProperty* FindNamed(KFbxCamera_internal* pInternal, const char* pName, std::atomic<int>& pHint)
{
    // A null private part finds nothing. The part is null when the constructor refused it or
    // DestroyDependents dropped it.
    if (!pInternal)
    {
        return nullptr;
    }
    // Relaxed order is enough: the hint is only a guess that is checked by name before use, so a
    // stale value or a race between threads costs at most the search below.
    const int lHint = pHint.load(std::memory_order_relaxed);
    // The hint may come from a camera with a longer list, so it is bounds-checked against this
    // one.
    if (lHint >= 0 && lHint < pInternal->GetPropertyCount())
    {
        KProperty* lProperty = pInternal->GetMadeProperty(lHint);
        // A slot that is still promised has no made property yet and gives null here, which falls
        // through to the search.
        const char* lName = lProperty ? lProperty->GetName() : nullptr;
        if (lName && std::strcmp(lName, pName) == 0)
        {
            return lProperty;
        }
    }
    // Example: the first camera's reset finds "FieldOfView" by this search and stores its index.
    // The next camera tests the made property at that index, finds the same name and returns at
    // the check above.
    KProperty* lProperty = pInternal->FindProperty(pName);
    if (!lProperty)
    {
        return nullptr;
    }
    // The index is stored only when it leads to the very property found, so the hint never names a
    // slot whose made property differs from the one returned.
    const int lIndex = pInternal->FindPropertyIndexByName(pName);
    if (lIndex >= 0 && pInternal->GetMadeProperty(lIndex) == lProperty)
    {
        // Every camera shares this, through the static hint at each call site.
        pHint.store(lIndex, std::memory_order_relaxed);
    }
    return lProperty;
}

// Sets the double property of that name, found as above. False when the
// property could not be made: it stays promised, with the class's value.
bool SetNamedDouble(KFbxCamera_internal* pInternal, const char* pName, std::atomic<int>& pHint, double pValue)
{
    KProperty* lProperty = FindNamed(pInternal, pName, pHint);
    if (lProperty)
    {
        lProperty->SetDouble(pValue);
    }
    // The pointer converts to the bool: it is false exactly when no property was found to set.
    return lProperty;
}

// Sets the background colour to the default grey, found as above; false as
// above.
bool SetDefaultBackground(KFbxCamera_internal* pInternal, std::atomic<int>& pHint)
{
    KProperty* lBackground = FindNamed(pInternal, "BackgroundColor", pHint);
    if (lBackground)
    {
        // Three grey channels and an opaque alpha, written as one value of four doubles.
        const double lGrey[4] = {kDefaultBackgroundGrey, kDefaultBackgroundGrey, kDefaultBackgroundGrey, 1.0};
        lBackground->SetDoubles(lGrey);
    }
    return lBackground;
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

#define KFBXCAMERA_DEFINE_T(pType, pMember, pName)                                                                     \
    void KFbxCamera_internal::Set##pMember(pType pValue)                                                               \
    {                                                                                                                  \
        m##pMember##Value = pValue;                                                                                    \
    }                                                                                                                  \
    pType KFbxCamera_internal::Get##pMember()                                                                          \
    {                                                                                                                  \
        return m##pMember##Value;                                                                                      \
    }
// The enum getters and setters take the camera's enum type; otherwise they store like the typed
// ones.
#define KFBXCAMERA_DEFINE_E(pType, pMember, pName, pNames) KFBXCAMERA_DEFINE_T(KFbxCamera::pType, pMember, pName)
// A colour keeps its fourth component beside the RGB value. The getter answers only the RGB, so
// callers read the alpha from m<Member>Alpha directly, as GetFrameColor does.
#define KFBXCAMERA_DEFINE_C(pMember, pName)                                                                            \
    void KFbxCamera_internal::Set##pMember(KgeRGBVector pValue, double pFourth)                                        \
    {                                                                                                                  \
        m##pMember##Value = pValue;                                                                                    \
        m##pMember##Alpha = pFourth;                                                                                   \
    }                                                                                                                  \
    KgeRGBVector KFbxCamera_internal::Get##pMember()                                                                   \
    {                                                                                                                  \
        return m##pMember##Value;                                                                                      \
    }
// Animatable entries expand to nothing: they have no member to store in.
KFBXCAMERA_PROPERTIES(KFBXCAMERA_DEFINE_T, KFBXCAMERA_DEFINE_E, KFBXCAMERA_DEFINE_C, KFBXCAMERA_NOTHING_A)
#undef KFBXCAMERA_DEFINE_T
#undef KFBXCAMERA_DEFINE_E
#undef KFBXCAMERA_DEFINE_C

namespace {

// The camera's list as promised: the attribute's colour first, which the base
// makes, then the camera's own in the order of KFBXCAMERA_PROPERTIES.
#define KFBXCAMERA_PROMISE_T(pType, pMember, pName) {pName, false},
// T, E and C entries carry false; the animatable entries and the base's colour carry true. The
// table goes whole to the base's constructor.
#define KFBXCAMERA_PROMISE_E(pType, pMember, pName, pNames) {pName, false},
#define KFBXCAMERA_PROMISE_C(pMember, pName) {pName, false},
#define KFBXCAMERA_PROMISE_A(pName, pDataType) {pName, true},
// Built at compile time, so the names are string literals at fixed addresses. Every property made
// from a slot receives that very pointer, which HoldsOwnList compares first.
constexpr KPromisedProperty kPromised[] = {
    {"Color", true},
    KFBXCAMERA_PROPERTIES(KFBXCAMERA_PROMISE_T, KFBXCAMERA_PROMISE_E, KFBXCAMERA_PROMISE_C, KFBXCAMERA_PROMISE_A)};
#undef KFBXCAMERA_PROMISE_T
#undef KFBXCAMERA_PROMISE_E
#undef KFBXCAMERA_PROMISE_C
#undef KFBXCAMERA_PROMISE_A
// The count includes the colour slot at 0, so the camera's own entries occupy slots 1 ..
// kPromisedCount - 1.
constexpr int kPromisedCount = int(sizeof(kPromised) / sizeof(kPromised[0]));
// The base class makes this slot, and MakePromisedProperty hands it back there.
const int kColorSlot = 0;

// A compile-time linear search by name. An unknown name gives -1, which the static_assert on
// kMadeAtOnce turns into a build error.
constexpr int SlotOf(const char* pName)
{
    for (int lSlot = 0; lSlot < kPromisedCount; ++lSlot)
    {
        if (KFbxCameraSameName(kPromised[lSlot].mName, pName))
        {
            return lSlot;
        }
    }
    return -1;
}

// What makes each of the camera's own slots (the colour's excluded): a typed
// member bound to its Set/Get pair and listed, or, with no binder, an
// animatable property of the data type named. Either is named by the table's
// own text, so that a list still as the class made it is told at once.
struct SlotMaker
{
    // Set for member-bound entries: it builds the member's property under the table's name and
    // adds it to the list.
    void (*mBind)(KFbxCamera_internal& pIn, const char* pName);
    // Used only when mBind is null: the name of the data type an animatable property is made with.
    const char* mDataTypeName;
};

// A capture-free lambda, so it converts to the plain function pointer mBind. The name passed is
// kPromised's own text, not a copy, which keeps the pointer test in HoldsOwnList quick.
#define KFBXCAMERA_MAKER_T(pType, pMember, pName)                                                                      \
    {[](KFbxCamera_internal& pIn, const char* pTableName) {                                                            \
         auto& lProperty = KFbxCameraBuildProperty(pIn.pMember);                                                       \
         lProperty.InitCallbackProperty<&KFbxCamera_internal::Set##pMember, &KFbxCamera_internal::Get##pMember>(       \
             pTableName, &pIn);                                                                                        \
         pIn.AddProperty(&lProperty);                                                                                  \
     },                                                                                                                \
     nullptr},
// Works as the typed maker, then sets the property's user tag to the <member>Text function
// generated earlier, once the property is on the list.
#define KFBXCAMERA_MAKER_E(pType, pMember, pName, pNames)                                                              \
    {[](KFbxCamera_internal& pIn, const char* pTableName) {                                                            \
         auto& lProperty = KFbxCameraBuildProperty(pIn.pMember);                                                       \
         lProperty.InitCallbackProperty<&KFbxCamera_internal::Set##pMember, &KFbxCamera_internal::Get##pMember>(       \
             pTableName, &pIn);                                                                                        \
         pIn.AddProperty(&lProperty);                                                                                  \
         lProperty.GetInfo().SetUserTag(&pMember##Text);                                                               \
     },                                                                                                                \
     nullptr},
// Colour members are built as typed ones of type KgeRGBVector.
#define KFBXCAMERA_MAKER_C(pMember, pName) KFBXCAMERA_MAKER_T(KgeRGBVector, pMember, pName)
// An animatable slot: no binder, only its data type's name.
#define KFBXCAMERA_MAKER_A(pName, pDataType) {nullptr, pDataType},
// Entry i here serves slot i + 1 of kPromised. Both tables come from the same expansion of
// KFBXCAMERA_PROPERTIES, and the colour entry is prepended only to kPromised.
const SlotMaker kSlotMakers[] = {
    KFBXCAMERA_PROPERTIES(KFBXCAMERA_MAKER_T, KFBXCAMERA_MAKER_E, KFBXCAMERA_MAKER_C, KFBXCAMERA_MAKER_A)};
#undef KFBXCAMERA_MAKER_T
#undef KFBXCAMERA_MAKER_E
#undef KFBXCAMERA_MAKER_C
#undef KFBXCAMERA_MAKER_A
// Keeps that off-by-one pairing true: a macro kind added to one table and not the other breaks the
// build.
static_assert(sizeof(kSlotMakers) / sizeof(kSlotMakers[0]) == kPromisedCount - 1, "one maker per camera slot");

// The properties the camera's own code sets through the property object
// rather than its Set/Get pair (so that listeners hear it): they are made
// with the camera.
constexpr int kMadeAtOnce[] = {SlotOf("FrameColor"), SlotOf("FilmAspectRatio"), SlotOf("SafeAreaAspectRatio")};

// Counts the slots, colour excluded, whose names KFbxCameraSetThroughProperty accepts. It then
// requires each entry of kMadeAtOnce to be a real camera slot (above 0) with such a name, and the
// two counts to match. A new property set through its property object but not listed in
// kMadeAtOnce therefore fails to compile.
constexpr bool MadeAtOnceAreThoseSetThroughTheProperty()
{
    int lCount = 0;
    for (int lSlot = 1; lSlot < kPromisedCount; ++lSlot)
    {
        lCount += KFbxCameraSetThroughProperty(kPromised[lSlot].mName) ? 1 : 0;
    }
    for (const int lSlot : kMadeAtOnce)
    {
        if (lSlot <= 0 || !KFbxCameraSetThroughProperty(kPromised[lSlot].mName))
        {
            return false;
        }
    }
    return lCount == int(sizeof(kMadeAtOnce) / sizeof(kMadeAtOnce[0]));
}
static_assert(MadeAtOnceAreThoseSetThroughTheProperty(), "the properties made at once are the members built at once");

// The data type of an animatable slot, found by its name as the registry
// stands, and the kind of property it gives. Every camera asks the same few
// names: the answers are kept per thread with the registry changes they were
// found under.
const KDataType* SlotDataType(int pSlot, const char* pName, KPropertyValueType& pKind)
{
    // One cached answer per slot.
    struct Kept
    {
        // False until the first look-up on this thread, since the thread_local array starts
        // zero-initialised.
        bool mFound;
        // The registry generation the answer was found under; a different current generation
        // forces a new look-up.
        unsigned mGeneration;
        const KDataType* mDataType;
        KPropertyValueType mKind;
    };
    // Kept per thread, so no lock or atomic guards the cache, and each thread looks up each name
    // once per registry generation.
    thread_local Kept tKept[kPromisedCount] = {};
    Kept& lKept = tKept[pSlot];
    // A null data type is also kept with mFound true, so a name the registry lacks is not searched
    // again until the registry changes.
    if (!lKept.mFound || lKept.mGeneration != KDataTypeRegistryGeneration())
    {
        const KDataType* lDataType = KDataTypeFindByName(pName);
        // Read after the look-up, which registers the library's types the first time.
        lKept = {true, KDataTypeRegistryGeneration(), lDataType,
                 lDataType ? KPropertyValueTypeFromDataType(lDataType) : eKPropertyUnknown};
    }
    pKind = lKept.mKind;
    return lKept.mDataType;
}

} // namespace

// The promised table goes to the base, which holds the slot list. The frame colour starts opaque,
// and every member below is value-initialised, so numbers start at zero and flags at false until
// ResetWhole runs.
KFbxCamera_internal::KFbxCamera_internal(KFbxCamera* pOwner)
    : KFbxNodeAttribute_internal(pOwner, kPromised, kPromisedCount),
      mFrameColorAlpha(1.0)
#define KFBXCAMERA_INIT_T(pType, pMember, pName) , m##pMember##Value()
#define KFBXCAMERA_INIT_E(pType, pMember, pName, pNames) , m##pMember##Value()
#define KFBXCAMERA_INIT_C(pMember, pName) , m##pMember##Value()
          KFBXCAMERA_PROPERTIES(KFBXCAMERA_INIT_T, KFBXCAMERA_INIT_E, KFBXCAMERA_INIT_C, KFBXCAMERA_NOTHING_A)
#undef KFBXCAMERA_INIT_T
#undef KFBXCAMERA_INIT_E
#undef KFBXCAMERA_INIT_C
{
    // The three slots of kMadeAtOnce are made now rather than when first asked for.
    for (const int lSlot : kMadeAtOnce)
    {
        MakePromisedSlot(lSlot);
    }
    // Without room for the list's slots no property is made: these are still
    // bound to their pairs, so that setting them reaches the camera, as one
    // the list refused always was.
    if (!FrameColor.GetParent())
    {
        // A null parent is how the constructor tells that the slot maker did not build this
        // member.
        FrameColor.InitCallbackProperty<&KFbxCamera_internal::SetFrameColor, &KFbxCamera_internal::GetFrameColor>(
            "FrameColor", this);
    }
    if (!FilmAspectRatio.GetParent())
    {
        FilmAspectRatio
            .InitCallbackProperty<&KFbxCamera_internal::SetFilmAspectRatio, &KFbxCamera_internal::GetFilmAspectRatio>(
                "FilmAspectRatio", this);
    }
    if (!SafeAreaAspectRatio.GetParent())
    {
        SafeAreaAspectRatio.InitCallbackProperty<&KFbxCamera_internal::SetSafeAreaAspectRatio,
                                                 &KFbxCamera_internal::GetSafeAreaAspectRatio>("SafeAreaAspectRatio",
                                                                                               this);
    }
}

// Counts the colour slot too, so it equals the size of the list HoldsOwnList expects.
int KFbxCamera_internal::GetOwnListCount()
{
    return kPromisedCount;
}

// Out-of-range indexes give null rather than reading past kPromised.
const char* KFbxCamera_internal::GetOwnListName(int pIndex)
{
    return pIndex >= 0 && pIndex < kPromisedCount ? kPromised[pIndex].mName : nullptr;
}

bool KFbxCamera_internal::HoldsOwnList() const
{
    // An extra or missing property means the list is no longer the class's.
    if (GetPropertyCount() != kPromisedCount)
    {
        return false;
    }
    for (int i = 0; i < kPromisedCount; ++i)
    {
        // Made from the table, a property reads the table's own text.
        const char* lName = GetPropertyNameAt(i);
        // Pointer equality settles the common case without a string compare. A different pointer
        // with the same text still matches, and a null name against the table's non-null text
        // fails. A list made entirely from the table passes every test by pointer.
        if (lName != kPromised[i].mName && (!lName || std::strcmp(lName, kPromised[i].mName) != 0))
        {
            return false;
        }
    }
    return true;
}

void KFbxCamera_internal::MakePromisedProperty(int pSlot)
{
    // The colour slot is tested before the range and passed to the base, which made it.
    if (pSlot == kColorSlot)
    {
        KFbxNodeAttribute_internal::MakePromisedProperty(pSlot);
        return;
    }
    // Any slot outside the table is ignored, and nothing is made.
    if (pSlot < 0 || pSlot >= kPromisedCount)
    {
        return;
    }
    // Minus one, because kSlotMakers has no entry for the colour slot.
    const SlotMaker& lMaker = kSlotMakers[pSlot - 1];
    if (lMaker.mBind)
    {
        // The maker binds and adds the member property; nothing further is set on it.
        lMaker.mBind(*this, kPromised[pSlot].mName);
        return;
    }
    // As an animatable property is created by name, without the search for a
    // free name: the slot has its name already.
    KPropertyValueType lKind = eKPropertyUnknown;
    // Cached per thread; the kind comes with the data type.
    const KDataType* lDataType = SlotDataType(pSlot, lMaker.mDataTypeName, lKind);
    if (!lDataType)
    {
        // With no such data type registered, the slot is left without a property.
        return;
    }
    // The slot's own name is used as it stands.
    KProperty* lProperty = MakeNamedProperty(kPromised[pSlot].mName, lKind, lDataType, true, false, nullptr);
    if (lProperty)
    {
        lProperty->SetFlag(eKFbxPropertyFlag8, true);
    }
}

#undef KFBXCAMERA_NOTHING_T
#undef KFBXCAMERA_NOTHING_C
#undef KFBXCAMERA_NOTHING_A

KFbxCamera_internal::~KFbxCamera_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxCamera_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxCamera_internal;
}

// ---------------------------------------------------------------------------
// Names

const char* KFbxCamera::GetAspectRatioModeName(int pValue)
{
    // Each name getter passes its value straight to NameOf, so a value outside its table answers
    // null, and so does format 9 with its null entry.
    return NameOf(kAspectRatioModeNames, pValue);
}

const char* KFbxCamera::GetApertureModeName(int pValue)
{
    return NameOf(kApertureModeNames, pValue);
}

const char* KFbxCamera::GetGateFitName(int pValue)
{
    return NameOf(kGateFitNames, pValue);
}

const char* KFbxCamera::GetFormatName(int pValue)
{
    return NameOf(kFormatNames, pValue);
}

const char* KFbxCamera::GetApertureFormatName(int pValue)
{
    return NameOf(kApertureFormatNames, pValue);
}

const char* KFbxCamera::GetBackgroundDisplayModeName(int pValue)
{
    return NameOf(kBackgroundDisplayModeNames, pValue);
}

const char* KFbxCamera::GetBackgroundDistanceModeName(int pValue)
{
    return NameOf(kBackgroundDistanceModeNames, pValue);
}

const char* KFbxCamera::GetBackgroundDrawingModeName(int pValue)
{
    return NameOf(kBackgroundDrawingModeNames, pValue);
}

const char* KFbxCamera::GetSafeAreaStyleName(int pValue)
{
    return NameOf(kSafeAreaStyleNames, pValue);
}

const char* KFbxCamera::GetProjectionTypeName(int pValue)
{
    return NameOf(kProjectionTypeNames, pValue);
}

const char* KFbxCamera::GetFocusDistanceSourceName(int pValue)
{
    return NameOf(kFocusDistanceSourceNames, pValue);
}

// ---------------------------------------------------------------------------
// Life

KFBXOBJECT_IMPLEMENT(KFbxCamera)

KFbxCamera::KFbxCamera(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mInternal(nullptr), mUpVector(0.0, 0.0, 0.0, 0.0),
      mInterestPosition(0.0, 0.0, 0.0, 0.0), mOrthoZoom(1.0), mShowInfoOnMoving(true), mDisplaySafeAreaOnRender(false),
      mShowAudio(false), mAudioColor(1.0, 1.0, 1.0, 1.0), mAntialiasingMethod(0), mFrameSamplingType(1)
{
    // The nothrow new leaves mInternal null when memory runs out. The camera is still built, and
    // every accessor takes its null branch.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxCamera_internal(this));
    if (mInternal)
    {
        // Construct runs only for a part that exists, with whatever world is current at this
        // moment.
        mInternal->Construct(KWorldGetCurrent());
    }
    // A value the reset could not set would read as the class's: a camera
    // that could not be made as reset is refused whole.
    if (!ResetWhole() && mInternal)
    {
        // mInternal is cleared before the release, so the camera never holds the pointer of a part
        // being released. From here the camera behaves like one whose part could not be allocated.
        KFbxCamera_internal* lPart = mInternal;
        mInternal = nullptr;
        ReleaseInternalSlot(lPart);
    }
    // Runs in every case, after mInternal has its final value.
    MirrorInternalProperties();
}

KFbxCamera::~KFbxCamera() = default;

void KFbxCamera::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxNodeAttribute::DestroyDependents(pRecursive, pDependents);
    // After the base has run, mInternal is dropped, so later calls on this camera take the null
    // branch of every accessor instead of using the part.
    mInternal = nullptr;
}

KFbxObject_internal* KFbxCamera::GetInternal() const
{
    return mInternal;
}

KString KFbxCamera::GetTypeName() const
{
    return KString("Camera");
}

void KFbxCamera::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("Camera", 0);
}

KFbxNodeAttribute::EAttributeType KFbxCamera::GetAttributeType() const
{
    return eCAMERA;
}

KFbxObject* KFbxCamera::Clone(int pCloneType) const
{
    // Only clone type 2 is served; any other type answers null without making a camera.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // The copy is made through Create, so its constructor has already reset it; CopyFrom then
    // overwrites the values it copies.
    KFbxCamera* lCopy = KFbxCamera::Create(GetFbxSdkManager(), "");
    if (lCopy)
    {
        // If either camera lacks its private part, CopyFrom returns at once and the copy keeps its
        // reset values.
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

// One hint per property the reset sets by name; false when it was not set.
#define KFBXCAMERA_SET_NAMED(pName, pValue)                                                                            \
    ([this] {                                                                                                          \
        static std::atomic<int> sHint(-1);                                                                             \
        return SetNamedDouble(mInternal, pName, sHint, pValue);                                                        \
    }())

bool KFbxCamera::ResetChannelStarts()
{
    // The answer is false when any named property could not be set; SetRoll and SetTurnTable do
    // not count toward it.
    SetRoll(0.0);
    // Each expansion of KFBXCAMERA_SET_NAMED has its own static hint, so every name keeps one hint
    // shared by all cameras.
    bool lWhole = KFBXCAMERA_SET_NAMED("FieldOfView", 40.0);
    // The set comes before && lWhole, so it still runs after an earlier failure; written the other
    // way round, one failure would skip every later set.
    lWhole = KFBXCAMERA_SET_NAMED("FieldOfViewX", 1.0) && lWhole;
    lWhole = KFBXCAMERA_SET_NAMED("FieldOfViewY", 1.0) && lWhole;
    lWhole = KFBXCAMERA_SET_NAMED("OpticalCenterX", 0.0) && lWhole;
    lWhole = KFBXCAMERA_SET_NAMED("OpticalCenterY", 0.0) && lWhole;
    {
        // The background gets a hint of its own, outside the macro, because it is set as four
        // doubles rather than one.
        static std::atomic<int> sBackgroundHint(-1);
        lWhole = SetDefaultBackground(mInternal, sBackgroundHint) && lWhole;
    }
    SetTurnTable(0.0);
    return lWhole;
}

void KFbxCamera::Reset()
{
    // Only the constructor uses the whole-or-partial answer; here it is dropped.
    ResetWhole();
}

bool KFbxCamera::ResetWhole()
{
    // Stored as the node's default translation; a camera attached to no node keeps no position.
    SetPosition(KVector4(0.0, 0.0, -50.0, 1.0));
    mUpVector.Set(0.0, 1.0, 0.0, 1.0);
    mInterestPosition.Set(0.0, 0.0, 0.0, 1.0);
    SetProjectionType(ePERSPECTIVE);
    // lWhole starts from the channel starts and is and-ed with each named set below. The member
    // setters on mInternal never affect it.
    bool lWhole = ResetChannelStarts();
    if (mInternal)
    {
        mInternal->SetDisplayTurnTableIcon(true);
    }
    lWhole = KFBXCAMERA_SET_NAMED("Motion Blur Intensity", 1.0) && lWhole;
    if (mInternal)
    {
        KFbxCamera_internal& lIn = *mInternal;
        lIn.SetUseMotionBlur(false);
        lIn.SetUseRealTimeMotionBlur(true);
        lIn.SetCameraFormat(eCUSTOM_FORMAT);
        lIn.SetResolutionMode(eWINDOW_SIZE);
        lIn.SetAspectW(320.0);
        lIn.SetAspectH(200.0);
        lIn.SetPixelAspectRatio(1.0);
        lIn.SetLockMode(false);
    }
    SetApertureFormat(e35MM_TV_PROJECTION);
    if (mInternal)
    {
        KFbxCamera_internal& lIn = *mInternal;
        lIn.SetApertureMode(eVERTICAL);
        lIn.SetGateFit(eGATE_FIT_NONE);
        lIn.SetNearPlane(10.0);
        lIn.SetFarPlane(4000.0);
    }
    // The focal length follows the field of view through the aperture just
    // set, so that a new camera's optics agree with each other.
    lWhole = KFBXCAMERA_SET_NAMED("FocalLength", ComputeFocalLength(40.0)) && lWhole;
    mBackgroundMediaName.Clear();
    mBackgroundFileName.Clear();
    if (mInternal)
    {
        KFbxCamera_internal& lIn = *mInternal;
        lIn.SetViewFrustumBackPlaneMode(eWHEN_MEDIA);
        lIn.SetBackgroundMode(eBACKGROUND);
        lIn.SetForegroundTransparent(true);
        lIn.SetBackgroundAlphaTreshold(0.5);
        lIn.SetFitImage(false);
        lIn.SetCenter(true);
        lIn.SetKeepRatio(true);
        lIn.SetCrop(false);
        lIn.SetBackPlaneDistance(100.0);
        lIn.SetBackPlaneDistanceMode(eRELATIVE_TO_INTEREST);
        lIn.SetViewFrustum(true);
        lIn.SetViewFrustumNearFarPlane(false);
        lIn.SetViewCameraToLookAt(true);
        lIn.SetShowGrid(true);
        lIn.SetShowAzimut(true);
        lIn.SetShowName(true);
        lIn.SetShowTimeCode(false);
        lIn.SetShowOpticalCenter(false);
        lIn.SetDisplaySafeArea(false);
        lIn.SetSafeAreaDisplayStyle(eSQUARE);
        // Set through the property object, as the frame colour is below. Both are in kMadeAtOnce:
        // their slot makes them, or the constructor binds them, so each always has a property to
        // take the value.
        lIn.SafeAreaAspectRatio.SetDouble(kDefaultSafeAreaAspectRatio);
    }
    mShowInfoOnMoving = true;
    mDisplaySafeAreaOnRender = false;
    mShowAudio = false;
    // Replaces the white the constructor started with.
    mAudioColor.Set(0.0, 1.0, 0.0, 1.0);
    if (mInternal)
    {
        KFbxCamera_internal& lIn = *mInternal;
        lIn.SetUseFrameColor(false);
        const double lFrame[4] = {kDefaultFrameGrey, kDefaultFrameGrey, kDefaultFrameGrey, 1.0};
        // The grey goes with an alpha of 1.0, and the frame colour is set through its property
        // object, as kMadeAtOnce requires.
        lIn.FrameColor.SetDoubles(lFrame);
    }
    mOrthoZoom = 1.0;
    if (mInternal)
    {
        KFbxCamera_internal& lIn = *mInternal;
        lIn.SetUseRealTimeDOFAndAA(false);
        lIn.SetUseAntialiasing(false);
        lIn.SetAntialiasingIntensity(0.77777);
        lIn.SetFrameSamplingCount(7);
        lIn.SetUseAccumulationBuffer(false);
        lIn.SetUseDepthOfField(false);
        lIn.SetFocusSource(eSOURCE_CAMERA_INTEREST);
        lIn.SetFocusDistance(200.0);
        lIn.SetFocusAngle(3.5);
        lIn.SetUse2DMagnifierZoom(false);
    }
    // The same values as the constructor's initialisers, restored on a later Reset.
    mAntialiasingMethod = 0;
    mFrameSamplingType = 1;
    lWhole = KFBXCAMERA_SET_NAMED("2D Magnifier Zoom", 100.0) && lWhole;
    lWhole = KFBXCAMERA_SET_NAMED("2D Magnifier X", 50.0) && lWhole;
    lWhole = KFBXCAMERA_SET_NAMED("2D Magnifier Y", 50.0) && lWhole;
    // Example: if "2D Magnifier X" cannot be made, this is false, and a camera still in its
    // constructor releases its private part.
    return lWhole;
}

// The channel properties' part of Reset, in its order; the aperture the
// focal length follows is untouched by the join.
void KFbxCamera::ResetJoinedChannels()
{
    // Its answer is ignored here: a joined reset keeps whatever part the camera has.
    ResetChannelStarts();
    (void)KFBXCAMERA_SET_NAMED("FocalLength", ComputeFocalLength(40.0));
}
#undef KFBXCAMERA_SET_NAMED

KFbxCamera* KFbxCamera::CopyFrom(const KFbxCamera& pOther)
{
    // A self-copy, or either camera without its private part, leaves this camera as it was.
    if (&pOther == this || !mInternal || !pOther.mInternal)
    {
        return this;
    }
    mUpVector = pOther.mUpVector;
    mInterestPosition = pOther.mInterestPosition;
    // Goes through the nodes: with no node on the source it reads zeros, and with none on this
    // camera nothing is stored.
    SetPosition(pOther.GetPosition());
    SetRoll(pOther.GetDefaultRoll());
    SetTurnTable(pOther.GetDefaultTurnTable());

    KFbxCamera_internal& lIn = *mInternal;
    KFbxCamera_internal& lFrom = *pOther.mInternal;
    // From here, values move member by member through the Set/Get pairs of the two private parts.
    lIn.SetCameraProjectionType(lFrom.GetCameraProjectionType());
    lIn.SetCameraFormat(lFrom.GetCameraFormat());
    lIn.SetResolutionMode(lFrom.GetResolutionMode());
    lIn.SetAspectW(lFrom.GetAspectW());
    lIn.SetAspectH(lFrom.GetAspectH());
    lIn.SetPixelAspectRatio(lFrom.GetPixelAspectRatio());
    lIn.SetNearPlane(lFrom.GetNearPlane());
    lIn.SetFarPlane(lFrom.GetFarPlane());
    lIn.SetLockMode(lFrom.GetLockMode());
    lIn.SetFilmFormatIndex(lFrom.GetFilmFormatIndex());
    lIn.SetApertureMode(lFrom.GetApertureMode());
    lIn.SetFilmWidth(lFrom.GetFilmWidth());
    lIn.SetFilmHeight(lFrom.GetFilmHeight());
    lIn.SetFilmSqueezeRatio(lFrom.GetFilmSqueezeRatio());
    // The film's ratio goes with its size, else the copy would contradict itself.
    lIn.SetFilmAspectRatio(lFrom.GetFilmAspectRatio());
    lIn.SetGateFit(lFrom.GetGateFit());
    // The strings are copied whole; an empty name still reads as null through the getters below.
    mBackgroundMediaName = pOther.mBackgroundMediaName;
    mBackgroundFileName = pOther.mBackgroundFileName;
    lIn.SetViewFrustumBackPlaneMode(lFrom.GetViewFrustumBackPlaneMode());
    lIn.SetBackgroundMode(lFrom.GetBackgroundMode());
    lIn.SetForegroundTransparent(lFrom.GetForegroundTransparent());
    lIn.SetBackgroundAlphaTreshold(lFrom.GetBackgroundAlphaTreshold());
    lIn.SetFitImage(lFrom.GetFitImage());
    lIn.SetCenter(lFrom.GetCenter());
    lIn.SetKeepRatio(lFrom.GetKeepRatio());
    lIn.SetCrop(lFrom.GetCrop());
    lIn.SetBackPlaneDistance(lFrom.GetBackPlaneDistance());
    lIn.SetBackPlaneDistanceMode(lFrom.GetBackPlaneDistanceMode());
    lIn.SetViewFrustum(lFrom.GetViewFrustum());
    lIn.SetViewFrustumNearFarPlane(lFrom.GetViewFrustumNearFarPlane());
    lIn.SetShowGrid(lFrom.GetShowGrid());
    lIn.SetShowAzimut(lFrom.GetShowAzimut());
    lIn.SetShowName(lFrom.GetShowName());
    mShowInfoOnMoving = pOther.mShowInfoOnMoving;
    lIn.SetShowTimeCode(lFrom.GetShowTimeCode());
    lIn.SetDisplaySafeArea(lFrom.GetDisplaySafeArea());
    lIn.SetSafeAreaDisplayStyle(lFrom.GetSafeAreaDisplayStyle());
    mDisplaySafeAreaOnRender = pOther.mDisplaySafeAreaOnRender;
    mShowAudio = pOther.mShowAudio;
    SetDefaultBackgroundColor(pOther.GetDefaultBackgroundColor());
    mAudioColor = pOther.mAudioColor;
    lIn.SetUseFrameColor(lFrom.GetUseFrameColor());
    lIn.SetFrameColor(lFrom.GetFrameColor(), lIn.mFrameColorAlpha);
    mOrthoZoom = pOther.mOrthoZoom;
    lIn.SetUseRealTimeDOFAndAA(lFrom.GetUseRealTimeDOFAndAA());
    lIn.SetUseAntialiasing(lFrom.GetUseAntialiasing());
    lIn.SetAntialiasingIntensity(lFrom.GetAntialiasingIntensity());
    // Members of the camera itself, not of its private part, are copied directly.
    mAntialiasingMethod = pOther.mAntialiasingMethod;
    lIn.SetFrameSamplingCount(lFrom.GetFrameSamplingCount());
    mFrameSamplingType = pOther.mFrameSamplingType;
    lIn.SetUseAccumulationBuffer(lFrom.GetUseAccumulationBuffer());
    lIn.SetUseDepthOfField(lFrom.GetUseDepthOfField());
    lIn.SetFocusSource(lFrom.GetFocusSource());
    lIn.SetFocusDistance(lFrom.GetFocusDistance());
    lIn.SetFocusAngle(lFrom.GetFocusAngle());
    return this;
}

// ---------------------------------------------------------------------------
// Plain members

void KFbxCamera::SetPosition(const KVector4& pPosition)
{
    // Without a node the call does nothing.
    if (KFbxNode* lNode = GetNode())
    {
        lNode->SetDefaultTranslation(pPosition);
    }
}

KVector4 KFbxCamera::GetPosition() const
{
    KVector4 lPosition(0.0, 0.0, 0.0, 0.0);
    if (KFbxNode* lNode = GetNode())
    {
        lNode->GetDefaultTranslation(lPosition);
        // The fourth component is zeroed, whatever the node stored.
        lPosition[3] = 0.0;
    }
    return lPosition;
}

const char* KFbxCamera::GetBackgroundFileName() const
{
    // An empty name answers null, never an empty string.
    return mBackgroundFileName.IsEmpty() ? nullptr : mBackgroundFileName.Buffer();
}

const char* KFbxCamera::GetBackgroundMediaName() const
{
    return mBackgroundMediaName.IsEmpty() ? nullptr : mBackgroundMediaName.Buffer();
}

double KFbxCamera::GetPropertyDouble(const char* pName) const
{
    // Zero answers both a missing property and one holding 0.0.
    KProperty* lProperty = mInternal ? mInternal->FindProperty(pName) : nullptr;
    return lProperty ? lProperty->GetDouble() : 0.0;
}

void KFbxCamera::SetPropertyDouble(const char* pName, double pValue)
{
    // A missing property or part makes the call do nothing.
    if (KProperty* lProperty = mInternal ? mInternal->FindProperty(pName) : nullptr)
    {
        lProperty->SetDouble(pValue);
    }
}

// ---------------------------------------------------------------------------
// Property accessors

void KFbxCamera::SetBackgroundPlacementOptions(int pOptions)
{
    if (!mInternal)
    {
        return;
    }
    // Bits 1, 2, 4 and 8 select fit, centre, keep ratio and crop, and higher bits are ignored.
    // Example: 6 sets centre and keep ratio and clears the other two.
    mInternal->SetFitImage((pOptions & 1) != 0);
    mInternal->SetCenter((pOptions & 2) != 0);
    mInternal->SetKeepRatio((pOptions & 4) != 0);
    mInternal->SetCrop((pOptions & 8) != 0);
}

int KFbxCamera::GetBackgroundPlacementOptions() const
{
    if (!mInternal)
    {
        return 0;
    }
    // The inverse packing; after ResetWhole it answers 2 | 4 = 6.
    return (mInternal->GetFitImage() ? 1 : 0) | (mInternal->GetCenter() ? 2 : 0) | (mInternal->GetKeepRatio() ? 4 : 0) |
           (mInternal->GetCrop() ? 8 : 0);
}

void KFbxCamera::SetUseRealTimeDOFAndAA(int pMode)
{
    // Only 0 and 1 are accepted, and 0 stores true. Any other mode, or a missing part, changes
    // nothing.
    if (mInternal && (pMode == 0 || pMode == 1))
    {
        mInternal->SetUseRealTimeDOFAndAA(pMode == 0);
    }
}

int KFbxCamera::GetUseRealTimeDOFAndAA() const
{
    // Answers 0 when the stored flag is true, and 1 when it is false or there is no private part.
    // After ResetWhole, which stores false, it answers 1.
    return mInternal && mInternal->GetUseRealTimeDOFAndAA() ? 0 : 1;
}

void KFbxCamera::SetFrameColor(const KFbxColor& pColor)
{
    if (mInternal)
    {
        // The alpha goes to the colour setter's second argument, kept apart from the RGB.
        mInternal->SetFrameColor(KgeRGBVector(pColor.mRed, pColor.mGreen, pColor.mBlue), pColor.mAlpha);
    }
}

KFbxColor KFbxCamera::GetFrameColor() const
{
    // Without a private part, the colour keeps KFbxColor's default.
    KFbxColor lColor;
    if (mInternal)
    {
        const KgeRGBVector lValue = mInternal->GetFrameColor();
        lColor.mRed = lValue.mData[0];
        lColor.mGreen = lValue.mData[1];
        lColor.mBlue = lValue.mData[2];
        // Read from the member, since the RGB getter answers no alpha.
        lColor.mAlpha = mInternal->mFrameColorAlpha;
    }
    return lColor;
}

// The plain pairs: the setter stores, the getter answers; both do nothing on a
// camera whose private part is gone.
#define KFBXCAMERA_PLAIN(pType, pAccessor, pMember)                                                                    \
    void KFbxCamera::Set##pAccessor(pType pValue)                                                                      \
    {                                                                                                                  \
        if (mInternal)                                                                                                 \
        {                                                                                                              \
            mInternal->Set##pMember(pValue);                                                                           \
        }                                                                                                              \
    }                                                                                                                  \
    auto KFbxCamera::Get##pAccessor() const->pType                                                                     \
    {                                                                                                                  \
        return mInternal ? mInternal->Get##pMember() : pType();                                                        \
    }
// Each line makes a Set/Get pair, and the getter's fallback pType() is false, 0, 0.0 or the enum's
// zero value. ProjectionType is the one accessor whose member has another name:
// CameraProjectionType.
KFBXCAMERA_PLAIN(ECameraApertureMode, ApertureMode, ApertureMode)
KFBXCAMERA_PLAIN(bool, UseFrameColor, UseFrameColor)
KFBXCAMERA_PLAIN(bool, ShowName, ShowName)
KFBXCAMERA_PLAIN(bool, ShowGrid, ShowGrid)
KFBXCAMERA_PLAIN(bool, ShowAzimut, ShowAzimut)
KFBXCAMERA_PLAIN(bool, ShowTimeCode, ShowTimeCode)
KFBXCAMERA_PLAIN(bool, ViewFrustumNearFarPlane, ViewFrustumNearFarPlane)
KFBXCAMERA_PLAIN(ECameraBackgroundDisplayMode, ViewFrustumBackPlaneMode, ViewFrustumBackPlaneMode)
KFBXCAMERA_PLAIN(double, BackPlaneDistance, BackPlaneDistance)
KFBXCAMERA_PLAIN(ECameraBackgroundDistanceMode, BackPlaneDistanceMode, BackPlaneDistanceMode)
KFBXCAMERA_PLAIN(bool, ViewCameraToLookAt, ViewCameraToLookAt)
KFBXCAMERA_PLAIN(bool, LockMode, LockMode)
KFBXCAMERA_PLAIN(ECameraBackgroundDrawingMode, BackgroundMode, BackgroundMode)
KFBXCAMERA_PLAIN(double, BackgroundAlphaTreshold, BackgroundAlphaTreshold)
KFBXCAMERA_PLAIN(bool, ForegroundTransparent, ForegroundTransparent)
KFBXCAMERA_PLAIN(bool, DisplaySafeArea, DisplaySafeArea)
KFBXCAMERA_PLAIN(ECameraSafeAreaStyle, SafeAreaDisplayStyle, SafeAreaDisplayStyle)
KFBXCAMERA_PLAIN(ECameraProjectionType, ProjectionType, CameraProjectionType)
KFBXCAMERA_PLAIN(bool, UseDepthOfField, UseDepthOfField)
KFBXCAMERA_PLAIN(ECameraFocusDistanceSource, FocusSource, FocusSource)
KFBXCAMERA_PLAIN(double, FocusAngle, FocusAngle)
KFBXCAMERA_PLAIN(double, FocusDistance, FocusDistance)
KFBXCAMERA_PLAIN(bool, UseAntialiasing, UseAntialiasing)
KFBXCAMERA_PLAIN(double, AntialiasingIntensity, AntialiasingIntensity)
KFBXCAMERA_PLAIN(bool, UseAccumulationBuffer, UseAccumulationBuffer)
KFBXCAMERA_PLAIN(int, FrameSamplingCount, FrameSamplingCount)
#undef KFBXCAMERA_PLAIN
