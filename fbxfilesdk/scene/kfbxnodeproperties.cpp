// The node's private part with its typed transform properties, and the node's
// pivot sets and active-pivot record. Setting a property through the property
// system changes only its value; the pivot sets and the record follow the
// properties only at the moments the node's operations name.
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/scene/kfbxlimits.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

// Absolute tolerance used by Differs: a property counts as moved away from a pivot or limit value
// only when some component differs by more than 1e-6, so a stored 5e-7 still reads as equal to 0.
const double kPropertyTolerance = 1e-6;

const char* const kRotationOrderNames[] = {"Euler XYZ", "Euler XZY", "Euler YZX",  "Euler YXZ",
                                           "Euler ZXY", "Euler ZYX", "Spheric XYZ"};

// Name callback that MakePromisedProperty installs as the RotationOrder property's user tag; the
// plug argument is ignored, and an out-of-range index yields null.
const char* RotationOrderText(KPlug*, int pIndex)
{
    return KFbxNode::GetRotationOrderName(pIndex);
}

// Same callback for the InheritType property; any value other than the three inherit types yields
// null.
const char* InheritTypeText(KPlug*, int pIndex)
{
    return KFbxNode::GetTransformInheritTypeName(pIndex);
}

// Property vectors carry three doubles, so the fourth component of the pivot vector is dropped.
KgeTVector ToProperty(const KVector4& pVector)
{
    return KgeTVector(pVector[0], pVector[1], pVector[2]);
}

// Back to a pivot-set vector with w fixed at 1.0, the same w that KFbxNodePivotSet::Reset writes.
KVector4 FromProperty(const KgeTVector& pVector)
{
    return KVector4(pVector.mData[0], pVector.mData[1], pVector.mData[2], 1.0);
}

// 1 when a component differs by more than the tolerance.
bool Differs(const KgeTVector& pValue, double pX, double pY, double pZ)
{
    // Absolute per-component test. A component that is NaN makes its comparison false, so NaN
    // alone never reports a difference.
    return std::fabs(pValue.mData[0] - pX) > kPropertyTolerance ||
           std::fabs(pValue.mData[1] - pY) > kPropertyTolerance || std::fabs(pValue.mData[2] - pZ) > kPropertyTolerance;
}

// Same test against a KVector4; its fourth component is ignored.
bool Differs(const KgeTVector& pValue, const KVector4& pVector)
{
    return Differs(pValue, pVector[0], pVector[1], pVector[2]);
}

// Folds any set number to 0 or 1: only 1 selects the second set, and every other value, including
// -1 or 2, selects the first. The node's setters rely on this when they test SetIndex(pSet) == 0.
int SetIndex(int pSet)
{
    return pSet == 1 ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Records

KFbxNodePivotSet::KFbxNodePivotSet()
{
    // A new set starts at the values Reset writes.
    Reset();
}

void KFbxNodePivotSet::Reset()
{
    // Offsets, pivots, pre/post rotation and geometric translation and rotation are zero with w 1.
    const KVector4 lZero(0.0, 0.0, 0.0, 1.0);
    mRotationOffset = lZero;
    mRotationPivot = lZero;
    mPreRotation = lZero;
    mPostRotation = lZero;
    mScalingOffset = lZero;
    mScalingPivot = lZero;
    mGeometricTranslation = lZero;
    mGeometricRotation = lZero;
    // Geometric scaling is the identity 1,1,1, not zero.
    mGeometricScaling = KVector4(1.0, 1.0, 1.0, 1.0);
    mRotationOrder = 0;
    mRotationSpaceForLimitOnly = false;
    mQuaternionInterpolate = false;
    // Starts at 1; UpdatePivotsAndLimitsFromProperties sets set 0's state to 0 when it copies the
    // properties in.
    mPivotState = 1;
}

// ---------------------------------------------------------------------------
// The private part

namespace {

// Values compare bit for bit: a negative zero or a NaN written is kept.
template <class T>
bool SameValue(const T& pA, const T& pB)
{
    // Plain equality for bool, int and enum values.
    return pA == pB;
}

bool SameValue(double pA, double pB)
{
    // Compared by bytes, so -0.0 differs from 0.0 and a NaN equals only the same NaN bits. The
    // setters use this to decide whether a write needs the node's own Values.
    return std::memcmp(&pA, &pB, sizeof(pA)) == 0;
}

bool SameValue(const KgeTVector& pA, const KgeTVector& pB)
{
    // All three components compared by bytes.
    return std::memcmp(pA.mData, pB.mData, sizeof(pA.mData)) == 0;
}

} // namespace

KFbxNode_internal::Values::Values()
{
    // The shared defaults; a node copies these the first time it writes a value that differs from
    // them.
    mAxisLen = 10.0;
    mGeometricScaling = KgeTVector(1.0, 1.0, 1.0);
    mInheritType = eINHERIT_RrSs;
    mRotationOrder = eEULER_XYZ;
    mShow = true;
    mNegativePercentShapeSupport = true;
}

const KFbxNode_internal::Values& KFbxNode_internal::DefaultValues()
{
    // One instance for all nodes, built on first use.
    static const Values sDefaults;
    return sDefaults;
}

KFbxNode_internal::Values* KFbxNode_internal::WritableValues()
{
    // Copy on first write: until then the node reads the shared defaults. The copy starts from the
    // defaults, and the setter then changes one field.
    if (!mValues)
    {
        // With nothrow, a failed allocation leaves mValues null and the setter drops its write.
        mValues.reset(new (std::nothrow) Values(DefaultValues()));
    }
    return mValues.get();
}

// Builds a setter and getter for each listed property. The setter skips allocation while the node
// still shares the defaults and the value matches its default bit for bit: writing true to a
// default-true field allocates nothing, while writing -0.0 over a 0.0 default does.
#define KFBXNODE_DEFINE_PAIR(pKind, pName)                                                                             \
    void KFbxNode_internal::Set##pName(KFBXNODE_SETTER_ARGS_##pKind)                                                   \
    {                                                                                                                  \
        if (!mValues && SameValue(KFbxNode##pKind##Value(pValue), DefaultValues().m##pName))                           \
        {                                                                                                              \
            return;                                                                                                    \
        }                                                                                                              \
        if (Values* lValues = WritableValues())                                                                        \
        {                                                                                                              \
            lValues->m##pName = pValue;                                                                                \
        }                                                                                                              \
    }                                                                                                                  \
    KFbxNode##pKind##Value KFbxNode_internal::Get##pName()                                                             \
    {                                                                                                                  \
        return ReadValues().m##pName;                                                                                  \
    }
// The same three lists, in the same order, build kPromised, kMakers, kLineTypes and kHolds, so a
// slot index means the same property in each table.
KFBXNODE_PROPERTIES_FIRST(KFBXNODE_DEFINE_PAIR)
KFBXNODE_PROPERTIES_MIDDLE(KFBXNODE_DEFINE_PAIR)
KFBXNODE_PROPERTIES_LAST_SHARED(KFBXNODE_DEFINE_PAIR)
#undef KFBXNODE_DEFINE_PAIR

void KFbxNode_internal::SetDefaultAttributeIndex(int pValue)
{
    // Kept outside Values, so this write never allocates them.
    mDefaultAttributeIndexValue = pValue;
}

int KFbxNode_internal::GetDefaultAttributeIndex()
{
    return mDefaultAttributeIndexValue;
}

namespace {

// The node's promised properties, in list order: the first bound one, the
// four animated ones (whose channels the node builds itself), the middle
// bound ones, the two target lists, and the last bound ones.
#define KFBXNODE_PROMISE(pKind, pName) {#pName, false},
// Slot table: a slot's index here is the index every other per-slot table uses, so any entry added
// must be added at the same place in kMakers, kLineTypes and kHolds. Bound properties are marked
// non-animatable.
constexpr KPromisedProperty kPromised[] = {
    KFBXNODE_PROPERTIES_FIRST(KFBXNODE_PROMISE)
    {"Visibility", true},
    {"Lcl Translation", true},
    {"Lcl Rotation", true},
    {"Lcl Scaling", true},
    KFBXNODE_PROPERTIES_MIDDLE(KFBXNODE_PROMISE)
    {"LookAtProperty", false},
    {"UpVectorProperty", false},
    KFBXNODE_PROPERTIES_LAST(KFBXNODE_PROMISE)
};
#undef KFBXNODE_PROMISE
// Number of slots; the per-slot std::arrays are sized by it.
constexpr int kPromisedCount = int(sizeof(kPromised) / sizeof(kPromised[0]));

#define KFBXNODE_COUNT(pKind, pName) +1
// Expands to 0 followed by one +1 per first-list property; with two such properties it is 2, so
// Visibility is slot 2 and Lcl Translation slot 3.
const int kAnimatedFrom = 0 KFBXNODE_PROPERTIES_FIRST(KFBXNODE_COUNT);
// Look-at list slot comes after the four animated slots and the middle list; with 2 first and 5
// middle properties it is 2 + 4 + 5 = 11.
const int kLookAtSlot = kAnimatedFrom + 4 KFBXNODE_PROPERTIES_MIDDLE(KFBXNODE_COUNT);
#undef KFBXNODE_COUNT
// The up-vector list immediately follows the look-at list.
const int kUpVectorSlot = kLookAtSlot + 1;
// The visibility's channel among those whose values are held.
const int kVisibilityHeld = 3;
// What a new node's channel properties hold, by held channel.
const double kNewChannelValues[][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {1.0, 0.0, 0.0}};
// Four held channels, namely translation, rotation, scaling and visibility; visibility uses only
// the first value of its row.
const int kHeldChannelCount = int(sizeof(kNewChannelValues) / sizeof(kNewChannelValues[0]));

// Compile-time scan for the highest animatable slot, or -1 if there is none.
constexpr int LastAnimatableSlot()
{
    int lLast = -1;
    for (int lSlot = 0; lSlot < kPromisedCount; ++lSlot)
    {
        // Keeps the latest match, so the loop ends on the highest animatable slot.
        lLast = kPromised[lSlot].mAnimatable ? lSlot : lLast;
    }
    return lLast;
}
// Bounds the search in NextAnimatablePromised.
constexpr int kLastAnimatableSlot = LastAnimatableSlot();

// Compile-time count of animatable slots, checked by the static_assert below.
constexpr int AnimatableSlotCount()
{
    int lCount = 0;
    for (int lSlot = 0; lSlot < kPromisedCount; ++lSlot)
    {
        lCount += kPromised[lSlot].mAnimatable ? 1 : 0;
    }
    return lCount;
}
// A node settles its promised handles knowing that its animated slots are
// the only animatable ones.
static_assert(AnimatableSlotCount() == 4 && kLastAnimatableSlot == kAnimatedFrom + 3,
              "the node promises animatable properties only for its channels");

} // namespace

// Only registers the promised list: no property exists yet, and each one is made on first need
// through MakePromisedProperty.
KFbxNode_internal::KFbxNode_internal(KFbxNode* pOwner) : KFbxTakeNodeContainer_internal(pOwner), mOwner(pOwner)
{
    DeferProperties(kPromised, kPromisedCount);
}

// Makes a property whose value is read and written through this node's getter and setter for the
// slot, so the value itself stays in Values.
template <class Value, auto pSet, auto pGet>
KProperty* KFbxNode_internal::MakeBoundProperty(int pSlot)
{
    KPropertyTemplate<Value>* lProperty = new (std::nothrow) KPropertyTemplate<Value>();
    if (!lProperty)
    {
        return nullptr;
    }
    // Ownership is recorded before registration: if recording fails the property is deleted and
    // never reaches AddProperty, and the destructor frees only what was recorded.
    if (mOwnedProperties.Add(lProperty) < 0)
    {
        delete lProperty;
        return nullptr;
    }
    // The name comes from the slot table, so the slot index passed in must match the getter and
    // setter pair given.
    lProperty->template InitCallbackProperty<pSet, pGet>(kPromised[pSlot].mName, this);
    AddProperty(lProperty);
    return lProperty;
}

// Makes one of the four animated channel properties. It is reached only through kMakers, which
// places it at slots kAnimatedFrom to kAnimatedFrom + 3.
KProperty* KFbxNode_internal::MakeAnimatedProperty(int pSlot)
{
    const KDataType* const lDataTypes[] = {KDataTypeVisibility, KDataTypeLclTranslation, KDataTypeLclRotation,
                                           KDataTypeLclScaling};
    // Offset 0 is Visibility and offsets 1 to 3 are translation, rotation and scaling, in the
    // order of the four kPromised entries.
    const KDataType* lDataType = lDataTypes[pSlot - kAnimatedFrom];
    // Made as CreatePropertyAnimatable makes them, without its search for a
    // free name: the slot has its name already.
    const KPropertyValueType lKind =
        KPropertyValueTypeFromDataType(lDataType) == eKPropertyVector3D ? eKPropertyVector3D : eKPropertyDouble;
    KProperty* lProperty = MakeNamedProperty(kPromised[pSlot].mName, lKind, lDataType, true, false, nullptr);
    if (!lProperty)
    {
        return nullptr;
    }
    // RestoreDefaultProperties treats eKFbxPropertyAnimatable with eKFbxPropertyFlag8 as the flags
    // a made animated property should carry.
    lProperty->SetFlag(eKFbxPropertyFlag8, true);
    // Scaling starts at ones and visibility at 1.0, the same values as kNewChannelValues.
    if (lDataType == KDataTypeLclScaling)
    {
        const double lOne[4] = {1.0, 1.0, 1.0, 1.0};
        lProperty->SetDoubles(lOne);
    }
    else if (lDataType == KDataTypeVisibility)
    {
        lProperty->SetDouble(1.0);
    }
    // The value held for it is written as the file's line would have been.
    const int lChannel = lDataType == KDataTypeVisibility ? kVisibilityHeld : pSlot - kAnimatedFrom - 1;
    // A value held before the property existed is written into the new property.
    if (const double* lHeld = HeldChannelValue(lChannel))
    {
        // Visibility holds one double and the other channels hold three.
        const EFbxType lType = lChannel == kVisibilityHeld ? eFbxDouble : eFbxDouble3;
        // False only for a property that holds no such value, and these do.
        (void)KFbxSetMirrorAsHandle(lProperty, KFbxHandleDataTypeOf(lProperty).GetType(), lHeld, lType);
        // Once the bit is cleared, HeldChannelValue returns null for this channel, so the value is
        // not applied twice.
        mHeldChannels = uint8_t(mHeldChannels & ~(1u << lChannel));
    }
    return lProperty;
}

// Stores a channel value while its property is still only promised. An out-of-range channel or a
// null value is ignored.
void KFbxNode_internal::HoldChannelValue(int pChannel, const double* pValue)
{
    if (pChannel < 0 || pChannel >= eHeldChannelCount || !pValue)
    {
        return;
    }
    // The buffer has a stride of three doubles per channel, so visibility's single value sits at
    // offset 9.
    const int lCount = pChannel == kVisibilityHeld ? 1 : 3;
    std::memcpy(mHeldChannelValues + 3 * pChannel, pValue, size_t(lCount) * sizeof(double));
    // Sets the bit that marks the channel as holding a value.
    mHeldChannels = uint8_t(mHeldChannels | (1u << pChannel));
}

const double* KFbxNode_internal::HeldChannelValue(int pChannel) const
{
    // Null for a bad channel and for a channel with nothing held.
    if (pChannel < 0 || pChannel >= eHeldChannelCount || !(mHeldChannels & (1u << pChannel)))
    {
        return nullptr;
    }
    // Points into the node's own buffer; a later HoldChannelValue for the same channel overwrites
    // what it shows.
    return mHeldChannelValues + 3 * pChannel;
}

// Maps a promised index to its held channel, or returns -1 for an unknown index or a slot outside
// the four animated ones.
int KFbxNode_internal::PromisedChannel(int pIndex) const
{
    const KPromisedProperty* lPromised = GetPromisedProperty(pIndex);
    // The slot is the entry's offset in kPromised, the array this node handed to DeferProperties.
    const int lSlot = lPromised ? int(lPromised - kPromised) : -1;
    if (lSlot < kAnimatedFrom || lSlot >= kAnimatedFrom + 4)
    {
        return -1;
    }
    // The visibility comes first among the animated slots, the channels last.
    return lSlot == kAnimatedFrom ? kVisibilityHeld : lSlot - kAnimatedFrom - 1;
}

// Returns the promised index of the first animatable slot at or after pIndex, or -1 if there is
// none.
int KFbxNode_internal::NextAnimatablePromised(int pIndex) const
{
    const KPromisedProperty* lPromised = GetPromisedProperty(pIndex);
    if (!lPromised)
    {
        return -1;
    }
    // No slot after the last animatable one is: the rest is passed at once.
    for (int lSlot = int(lPromised - kPromised); lSlot <= kLastAnimatableSlot; ++lSlot, ++pIndex)
    {
        if (kPromised[lSlot].mAnimatable)
        {
            return pIndex;
        }
    }
    return -1;
}

// Makes the look-at or up-vector list. It takes connections only as sources, filtered to this
// class, and is flagged animatable.
KProperty* KFbxNode_internal::MakeTargetList(int pSlot)
{
    KPropertyObjectList* lList = new (std::nothrow) KPropertyObjectList;
    if (!lList)
    {
        return nullptr;
    }
    // Ownership is recorded first, as in MakeBoundProperty; on failure the list is deleted before
    // it is registered.
    if (mOwnedProperties.Add(lList) < 0)
    {
        delete lList;
        return nullptr;
    }
    // No getter or setter callbacks: the list's content is its connections.
    lList->KProperty::InitCallbackProperty(kPromised[pSlot].mName, this, nullptr, nullptr);
    lList->SetValueType(eKPropertyObject);
    lList->SetClassFilter(-1, gPlugClassIndex_KFbxNode_internal);
    lList->SetStateFlag(eKPlugAcceptsSources, true);
    lList->SetStateFlag(eKPlugAcceptsDestinations | eKPlugOneSidedTarget, false);
    lList->SetFlag(eKFbxPropertyAnimatable, true);
    AddProperty(lList);
    (pSlot == kLookAtSlot ? mLookAtProperty : mUpVectorProperty) = lList;
    return lList;
}

// Makes the property for one promised slot when it is first needed.
void KFbxNode_internal::MakePromisedProperty(int pSlot)
{
    typedef KProperty* (KFbxNode_internal::*Maker)(int);
#define KFBXNODE_MAKER(pKind, pName)                                                                                   \
    &KFbxNode_internal::MakeBoundProperty<KFbxNode##pKind##Value, &KFbxNode_internal::Set##pName,                     \
                                          &KFbxNode_internal::Get##pName>,
    // A std::array: GCC's bounds check mis-sizes a plain array of member
    // function pointers.
    static const std::array<Maker, kPromisedCount> kMakers = {
        KFBXNODE_PROPERTIES_FIRST(KFBXNODE_MAKER) &KFbxNode_internal::MakeAnimatedProperty,
        &KFbxNode_internal::MakeAnimatedProperty,
        &KFbxNode_internal::MakeAnimatedProperty,
        &KFbxNode_internal::MakeAnimatedProperty,
        KFBXNODE_PROPERTIES_MIDDLE(KFBXNODE_MAKER) &KFbxNode_internal::MakeTargetList,
        &KFbxNode_internal::MakeTargetList,
        KFBXNODE_PROPERTIES_LAST(KFBXNODE_MAKER)};
#undef KFBXNODE_MAKER
    // An out-of-range slot makes nothing.
    if (pSlot < 0 || pSlot >= kPromisedCount)
    {
        return;
    }
    // The slot is passed on so that each maker reads its name and data type from the slot tables.
    KProperty* lProperty = (this->*kMakers[pSlot])(pSlot);
    // If making fails the slot stays unmade and gets no user tag.
    if (!lProperty)
    {
        return;
    }
    // The enum name callbacks are matched by name, so they do not depend on the property's
    // position in the lists.
    if (std::strcmp(kPromised[pSlot].mName, "RotationOrder") == 0)
    {
        lProperty->GetInfo().SetUserTag(&RotationOrderText);
    }
    else if (std::strcmp(kPromised[pSlot].mName, "InheritType") == 0)
    {
        lProperty->GetInfo().SetUserTag(&InheritTypeText);
    }
}

namespace {

// The type a file's line for a bound property of that value is read as: the
// type of the property's handle.
constexpr EFbxType LineTypeOf(const bool*)
{
    // The LineTypeOf overloads are chosen by a null pointer of the value type, which gives each
    // slot its type at compile time.
    return eFbxBool;
}
constexpr EFbxType LineTypeOf(const double*)
{
    return eFbxDouble;
}
constexpr EFbxType LineTypeOf(const int*)
{
    return eFbxInt;
}
constexpr EFbxType LineTypeOf(const ERotationOrder*)
{
    // Both enums are read as eFbxEnum and compared as int by SameAsLine.
    return eFbxEnum;
}
constexpr EFbxType LineTypeOf(const ETransformInheritType*)
{
    return eFbxEnum;
}
constexpr EFbxType LineTypeOf(const KgeTVector*)
{
    return eFbxDouble3;
}

// A line's value, as read for that type, against a property's; compared as
// the setters compare, bit for bit.
bool SameAsLine(bool pValue, const void* pLine)
{
    // A bool line is compared as a bool.
    return *static_cast<const bool*>(pLine) == pValue;
}
bool SameAsLine(double pValue, const void* pLine)
{
    // Compared by bytes, as SameValue does in the setters, so -0.0 does not match 0.0.
    return std::memcmp(&pValue, pLine, sizeof(pValue)) == 0;
}
bool SameAsLine(int pValue, const void* pLine)
{
    // Copying into a local avoids reading an int through a pointer that may not be aligned.
    int lLine = 0;
    std::memcpy(&lLine, pLine, sizeof(lLine));
    return lLine == pValue;
}
bool SameAsLine(ERotationOrder pValue, const void* pLine)
{
    // Enum values are compared through int.
    return SameAsLine(int(pValue), pLine);
}
bool SameAsLine(ETransformInheritType pValue, const void* pLine)
{
    return SameAsLine(int(pValue), pLine);
}
bool SameAsLine(const KgeTVector& pValue, const void* pLine)
{
    // All three components are compared by bytes.
    return std::memcmp(pValue.mData, pLine, sizeof(pValue.mData)) == 0;
}

// By slot, as kPromised: eFbxUndefined for the animated slots and the target lists.
#define KFBXNODE_LINE_TYPE(pKind, pName) LineTypeOf(static_cast<const KFbxNode##pKind##Value*>(nullptr)),
// Per-slot line types; the static_assert ties its length to kPromisedCount.
constexpr EFbxType kLineTypes[] = {
    KFBXNODE_PROPERTIES_FIRST(KFBXNODE_LINE_TYPE) eFbxUndefined,
    eFbxUndefined,
    eFbxUndefined,
    eFbxUndefined,
    KFBXNODE_PROPERTIES_MIDDLE(KFBXNODE_LINE_TYPE) eFbxUndefined,
    eFbxUndefined,
    KFBXNODE_PROPERTIES_LAST(KFBXNODE_LINE_TYPE)};
#undef KFBXNODE_LINE_TYPE
static_assert(sizeof(kLineTypes) / sizeof(kLineTypes[0]) == size_t(kPromisedCount),
              "a line type for every promised slot");

} // namespace

// Reads the current value through the slot's getter and compares it with the line's bytes.
template <class Value, auto pGet>
bool KFbxNode_internal::HoldsBoundValue(const void* pValue)
{
    return SameAsLine(Value((this->*pGet)()), pValue);
}

// Returns eFbxUndefined for the animated slots, the target lists and any unknown index.
EFbxType KFbxNode_internal::PromisedValueType(int pIndex) const
{
    const KPromisedProperty* lPromised = GetPromisedProperty(pIndex);
    const int lSlot = lPromised ? int(lPromised - kPromised) : -1;
    return lSlot >= 0 && lSlot < kPromisedCount ? kLineTypes[lSlot] : eFbxUndefined;
}

// Reports whether a line's value already equals the bound property's current value.
bool KFbxNode_internal::PromisedValueHolds(int pIndex, const void* pValue)
{
    typedef bool (KFbxNode_internal::*Holds)(const void*);
#define KFBXNODE_HOLDS(pKind, pName)                                                                                   \
    &KFbxNode_internal::HoldsBoundValue<KFbxNode##pKind##Value, &KFbxNode_internal::Get##pName>,
    // Laid out as kMakers, with no test for the slots that hold no bound value.
    static const std::array<Holds, kPromisedCount> kHolds = {
        KFBXNODE_PROPERTIES_FIRST(KFBXNODE_HOLDS) nullptr,
        nullptr,
        nullptr,
        nullptr,
        KFBXNODE_PROPERTIES_MIDDLE(KFBXNODE_HOLDS) nullptr,
        nullptr,
        KFBXNODE_PROPERTIES_LAST(KFBXNODE_HOLDS)};
#undef KFBXNODE_HOLDS
    // Undefined slots return false here, before kHolds is indexed; the null entries in kHolds sit
    // exactly at those slots.
    if (!pValue || PromisedValueType(pIndex) == eFbxUndefined)
    {
        return false;
    }
    // The same slot offset that PromisedValueType validated.
    const Holds lHolds = kHolds[size_t(GetPromisedProperty(pIndex) - kPromised)];
    return lHolds && (this->*lHolds)(pValue);
}

KPropertyObjectList* KFbxNode_internal::GetLookAtProperty()
{
    // Forces the list to be made; after a failed make, mLookAtProperty keeps whatever it held
    // before.
    MakePromisedSlot(kLookAtSlot);
    return mLookAtProperty;
}

KPropertyObjectList* KFbxNode_internal::GetUpVectorProperty()
{
    // The same for the up-vector list.
    MakePromisedSlot(kUpVectorSlot);
    return mUpVectorProperty;
}

KFbxNode_internal::~KFbxNode_internal()
{
    KPlugDestructOnce(*this);
    // Deletes what MakeBoundProperty and MakeTargetList recorded; the animated properties come
    // from MakeNamedProperty and are not in this list.
    for (int i = 0; i < mOwnedProperties.GetCount(); ++i)
    {
        delete static_cast<KProperty*>(mOwnedProperties[i]);
    }
}

KPlugClassInfo* KFbxNode_internal::GetClassInfo() const
{
    // The class info that MakeTargetList's filter also refers to.
    return &gPlugClassInfo_KFbxNode_internal;
}

// The record a node reads before it owns one: a default-constructed KFbxNodeActivePivots.
const KFbxNodeActivePivots& KFbxNode_internal::InitialActivePivots()
{
    static const KFbxNodeActivePivots sInitial;
    return sInitial;
}

namespace {

bool SameLimits(const KFbxLimitRecord& pA, const KFbxLimitRecord& pB)
{
    return pA.mFlags == pB.mFlags && std::memcmp(pA.mMin.mData, pB.mMin.mData, sizeof(pA.mMin.mData)) == 0 &&
           std::memcmp(pA.mMax.mData, pB.mMax.mData, sizeof(pA.mMax.mData)) == 0;
}

} // namespace

// The initial record with all three limit records cleared: flags 0, and min and max both
// (0,0,0,1).
const KFbxNodeActivePivots& KFbxNode_internal::SettledActivePivots()
{
    // Built once, on first use.
    static const KFbxNodeActivePivots sSettled = [] {
        KFbxNodeActivePivots lRecord;
        const KVector4 lZero(0.0, 0.0, 0.0, 1.0);
        for (KFbxLimitRecord* lLimits :
             {&lRecord.mTranslationLimits, &lRecord.mRotation.mLimits, &lRecord.mScalingLimits})
        {
            lLimits->mFlags = 0;
            lLimits->mMin = lZero;
            lLimits->mMax = lZero;
        }
        return lRecord;
    }();
    return sSettled;
}

// Copy on write: the first mutable access copies the record the node currently reads into its own
// record.
KFbxNodeActivePivots& KFbxNode_internal::ActivePivots()
{
    if (!mActivePivots)
    {
        mActivePivots.reset(new (std::nothrow) OwnActivePivots{{}, ReadActivePivots()});
    }
    // Allocation failed.
    if (!mActivePivots)
    {
        // Out of memory: the caller gets the record as it reads, and what it writes is lost.
        static thread_local KFbxNodeActivePivots sScratch;
        // Refreshed on every call, so a write from an earlier caller does not show in this one.
        sScratch = ReadActivePivots();
        return sScratch;
    }
    return mActivePivots->mRecord;
}

// Returns true once for a node that still shares the record, when the initial limits differ from
// the settled ones; the caller then invalidates caches. It returns false again until
// RestoreDefaults clears the flag.
bool KFbxNode_internal::SettleDefaultLimits()
{
    // Whether the initial record's limits differ, by the update's reading,
    // from those the default properties give (the settled record's).
    static const bool sInitialDiffers = [] {
        const KFbxNodeActivePivots& lInitial = InitialActivePivots();
        const KFbxNodeActivePivots& lSettled = SettledActivePivots();
        // Only the active and min/max bits, and the values within tolerance, take part in the
        // comparison.
        const uint32_t lRead = KFbxLimitRecord::eActive | KFbxLimitRecord::eMinMaxMask;
        for (const auto lRecord : {&KFbxNodeActivePivots::mTranslationLimits, &KFbxNodeActivePivots::mScalingLimits})
        {
            const KFbxLimitRecord& lA = lInitial.*lRecord;
            const KFbxLimitRecord& lB = lSettled.*lRecord;
            if ((lA.mFlags & lRead) != (lB.mFlags & lRead) || Differs(ToProperty(lB.mMin), lA.mMin) ||
                Differs(ToProperty(lB.mMax), lA.mMax))
            {
                return true;
            }
        }
        const KFbxLimitRecord& lA = lInitial.mRotation.mLimits;
        const KFbxLimitRecord& lB = lSettled.mRotation.mLimits;
        return (lA.mFlags & lRead) != (lB.mFlags & lRead) || Differs(ToProperty(lB.mMin), lA.mMin) ||
               Differs(ToProperty(lB.mMax), lA.mMax);
    }();
    // A node with its own record, an already settled node, or equal limits needs nothing.
    if (mActivePivots || mLimitsSettled || !sInitialDiffers)
    {
        return false;
    }
    // Marks the limits settled, so later calls return false.
    mLimitsSettled = true;
    return true;
}

void KFbxNode_internal::StoreActivePivots(const KFbxNodeActivePivots& pRecord)
{
    // Only the limits set a shared record apart from the initial one.
    const KFbxNodeActivePivots& lSettled = SettledActivePivots();
    // While shared, a record whose limits equal the settled ones bit for bit only marks the node
    // settled and allocates nothing; any other record is copied into the node's own record.
    if (!mActivePivots && SameLimits(pRecord.mTranslationLimits, lSettled.mTranslationLimits) &&
        SameLimits(pRecord.mRotation.mLimits, lSettled.mRotation.mLimits) &&
        SameLimits(pRecord.mScalingLimits, lSettled.mScalingLimits))
    {
        mLimitsSettled = true;
        return;
    }
    ActivePivots() = pRecord;
}

// Both sets are allocated together on the first write to either one.
KFbxNodePivotSet& KFbxNode_internal::PivotSet(int pSet)
{
    if (!mPivotSets)
    {
        // Allocated with nothrow, so a failure leaves mPivotSets null.
        mPivotSets.reset(new (std::nothrow) KFbxNodePivotSet[2]);
    }
    if (!mPivotSets)
    {
        // Out of memory: the caller gets the defaults, and what it writes is lost.
        static thread_local KFbxNodePivotSet sScratch;
        // Reset on every call, so writes into the scratch set never show through a later call.
        sScratch.Reset();
        return sScratch;
    }
    // SetIndex keeps the index at 0 or 1, inside the two-element array.
    return mPivotSets[SetIndex(pSet)];
}

const KFbxNodePivotSet& KFbxNode_internal::ReadPivotSet(int pSet) const
{
    // A node that has never written a set reads the defaults without allocating.
    static const KFbxNodePivotSet sDefaults;
    return mPivotSets ? mPivotSets[SetIndex(pSet)] : sDefaults;
}

void KFbxNode_internal::ResetPivotSet(int pSet)
{
    // Without sets there is nothing to reset: they already read as defaults.
    if (mPivotSets)
    {
        mPivotSets[SetIndex(pSet)].Reset();
    }
}

// Returns values, sets and the active record to their defaults while keeping their storage.
void KFbxNode_internal::RestoreDefaults()
{
    if (mValues)
    {
        *mValues = DefaultValues();
    }
    ResetPivotSet(0);
    ResetPivotSet(1);
    if (mActivePivots)
    {
        mActivePivots->mRecord = InitialActivePivots();
    }
    // Clearing the flag lets SettleDefaultLimits fire again for this node.
    mLimitsSettled = false;
}

// ---------------------------------------------------------------------------
// Pivot sets

void KFbxNode::SetRotationOffset(int pSet, const KVector4& pVector)
{
    mInternal->PivotSet(SetIndex(pSet)).mRotationOffset = pVector;
    // Set 0 is the active one, so its writes also reach the active record and drop cached
    // transforms. Set 1 stays stored until ActivatePivotSet(1).
    if (SetIndex(pSet) == 0)
    {
        mInternal->ActivePivots().SetRotationOffset(pVector);
        InvalidateTransformCaches();
    }
}

// A reference into the stored set, allocating it if needed; a write through it changes the set
// only, not the active record.
KVector4& KFbxNode::GetRotationOffset(int pSet)
{
    return mInternal->PivotSet(SetIndex(pSet)).mRotationOffset;
}

void KFbxNode::SetRotationPivot(int pSet, const KVector4& pVector)
{
    mInternal->PivotSet(SetIndex(pSet)).mRotationPivot = pVector;
    if (SetIndex(pSet) == 0)
    {
        mInternal->ActivePivots().SetRotationPivot(pVector);
        InvalidateTransformCaches();
    }
}

KVector4& KFbxNode::GetRotationPivot(int pSet)
{
    return mInternal->PivotSet(SetIndex(pSet)).mRotationPivot;
}

void KFbxNode::SetScalingOffset(int pSet, const KVector4& pVector)
{
    mInternal->PivotSet(SetIndex(pSet)).mScalingOffset = pVector;
    if (SetIndex(pSet) == 0)
    {
        mInternal->ActivePivots().SetScalingOffset(pVector);
        InvalidateTransformCaches();
    }
}

KVector4& KFbxNode::GetScalingOffset(int pSet)
{
    return mInternal->PivotSet(SetIndex(pSet)).mScalingOffset;
}

void KFbxNode::SetScalingPivot(int pSet, const KVector4& pVector)
{
    mInternal->PivotSet(SetIndex(pSet)).mScalingPivot = pVector;
    if (SetIndex(pSet) == 0)
    {
        mInternal->ActivePivots().SetScalingPivot(pVector);
        InvalidateTransformCaches();
    }
}

KVector4& KFbxNode::GetScalingPivot(int pSet)
{
    return mInternal->PivotSet(SetIndex(pSet)).mScalingPivot;
}

void KFbxNode::SetPreRotation(int pSet, const KVector4& pVector)
{
    mInternal->PivotSet(SetIndex(pSet)).mPreRotation = pVector;
    if (SetIndex(pSet) == 0)
    {
        // Pre-rotation reaches the active record through its setter, not as a plain field.
        mInternal->ActivePivots().mRotation.SetPreRotation(pVector);
        InvalidateTransformCaches();
    }
}

KVector4& KFbxNode::GetPreRotation(int pSet)
{
    return mInternal->PivotSet(SetIndex(pSet)).mPreRotation;
}

void KFbxNode::SetPostRotation(int pSet, const KVector4& pVector)
{
    mInternal->PivotSet(SetIndex(pSet)).mPostRotation = pVector;
    if (SetIndex(pSet) == 0)
    {
        mInternal->ActivePivots().mRotation.SetPostRotation(pVector);
        InvalidateTransformCaches();
    }
}

KVector4& KFbxNode::GetPostRotation(int pSet)
{
    return mInternal->PivotSet(SetIndex(pSet)).mPostRotation;
}

void KFbxNode::SetGeometricTranslation(int pSet, const KVector4& pVector)
{
    // Geometric values have no field in the active record, so no cache is invalidated.
    mInternal->PivotSet(SetIndex(pSet)).mGeometricTranslation = pVector;
}

KVector4 KFbxNode::GetGeometricTranslation(int pSet) const
{
    // Read without allocating.
    return mInternal->ReadPivotSet(SetIndex(pSet)).mGeometricTranslation;
}

void KFbxNode::SetGeometricRotation(int pSet, const KVector4& pVector)
{
    mInternal->PivotSet(SetIndex(pSet)).mGeometricRotation = pVector;
}

KVector4 KFbxNode::GetGeometricRotation(int pSet) const
{
    return mInternal->ReadPivotSet(SetIndex(pSet)).mGeometricRotation;
}

void KFbxNode::SetGeometricScaling(int pSet, const KVector4& pVector)
{
    mInternal->PivotSet(SetIndex(pSet)).mGeometricScaling = pVector;
}

KVector4 KFbxNode::GetGeometricScaling(int pSet) const
{
    return mInternal->ReadPivotSet(SetIndex(pSet)).mGeometricScaling;
}

void KFbxNode::SetRotationOrder(int pSet, ERotationOrder pOrder)
{
    mInternal->PivotSet(SetIndex(pSet)).mRotationOrder = pOrder;
    if (SetIndex(pSet) == 0)
    {
        // The active record holds the order doubled, so order 2 is stored as 4; ActivatePivotSet
        // stores it the same way.
        mInternal->ActivePivots().mRotation.mRotationOrder = 2 * int(pOrder);
        InvalidateTransformCaches();
    }
}

void KFbxNode::GetRotationOrder(int pSet, ERotationOrder& pOrder) const
{
    // Read from the stored set, not from the active record.
    pOrder = ERotationOrder(mInternal->ReadPivotSet(SetIndex(pSet)).mRotationOrder);
}

void KFbxNode::SetRotationSpaceForLimitOnly(int pSet, bool pOn)
{
    mInternal->PivotSet(SetIndex(pSet)).mRotationSpaceForLimitOnly = pOn;
    if (SetIndex(pSet) == 0)
    {
        mInternal->ActivePivots().mRotationSpaceForLimitOnly = pOn;
        InvalidateTransformCaches();
    }
}

bool KFbxNode::GetRotationSpaceForLimitOnly(int pSet) const
{
    return mInternal->ReadPivotSet(SetIndex(pSet)).mRotationSpaceForLimitOnly;
}

void KFbxNode::SetQuaternionInterpolate(int pSet, bool pOn)
{
    // Stored only; UpdatePivotsAndLimitsFromProperties reads the property value of the same name
    // when it flags rotation curves.
    mInternal->PivotSet(SetIndex(pSet)).mQuaternionInterpolate = pOn;
}

bool KFbxNode::GetQuaternionInterpolate(int pSet) const
{
    return mInternal->ReadPivotSet(SetIndex(pSet)).mQuaternionInterpolate;
}

void KFbxNode::SetPivotState(int pSet, int pState)
{
    // Stored only; UpdatePivotsAndLimitsFromProperties sets it to 0 on set 0.
    mInternal->PivotSet(SetIndex(pSet)).mPivotState = pState;
}

int KFbxNode::GetPivotState(int pSet) const
{
    return mInternal->ReadPivotSet(SetIndex(pSet)).mPivotState;
}

void KFbxNode::SetTransformationInheritType(ETransformInheritType pType)
{
    // Writes both the property value and the active record, whereas the pivot setters leave the
    // properties unchanged.
    mInternal->SetInheritType(pType);
    mInternal->ActivePivots().mInheritType = pType;
    InvalidateTransformCaches();
}

void KFbxNode::GetTransformationInheritType(ETransformInheritType& pType) const
{
    pType = ETransformInheritType(mInternal->GetInheritType());
}

void KFbxNode::SetRotationActive(bool pOn)
{
    // Updates the limits object, if any, and then the property value; SetRotationActiveValue
    // changes only the value.
    if (KFbxNodeLimits* lLimits = GetLimits())
    {
        lLimits->SetRotationLimitActive(pOn);
    }
    mInternal->SetRotationActive(pOn);
}

void KFbxNode::SetRotationActiveValue(bool pOn)
{
    mInternal->SetRotationActive(pOn);
}

bool KFbxNode::GetRotationActive() const
{
    return mInternal->GetRotationActive();
}

KFbxNodeActivePivots& KFbxNode::GetActivePivots()
{
    // The node's own record for writing, copied on first use.
    return mInternal->ActivePivots();
}

void KFbxNode::RestoreDefaultProperties()
{
    if (!mInternal)
    {
        return;
    }
    // The class's properties are its promised ones, from index 0 on: what it
    // does not make comes after them. From the back: a property that goes
    // leaves those before it in place.
    for (int i = mInternal->GetPropertyCount(); i-- > kPromisedCount;)
    {
        // The count is re-read because a destruction may remove more than one property.
        KProperty* lProperty = i < mInternal->GetPropertyCount() ? mInternal->GetProperty(i) : nullptr;
        if (const KFbxProperty* lListed = FindPropertyOfKProperty(lProperty))
        {
            // A copy: the listed handle may be the one the destruction frees.
            KFbxProperty lHandle(*lListed);
            // A property a handle lists is destroyed through that handle, so the handle's
            // bookkeeping follows.
            lHandle.Destroy();
        }
        else if (lProperty)
        {
            (void)mInternal->DestroyProperty(lProperty);
        }
    }
    // A file's line or a caller may have changed the flags of a made one;
    // those of a handle follow its private property's.
    for (int lSlot = 0; lSlot < kPromisedCount; ++lSlot)
    {
        KProperty* lProperty = mInternal->GetMadeProperty(lSlot);
        // Flags a made property should carry: animatable with Flag8 for the animated slots, none
        // for the others.
        const int lMade = kPromised[lSlot].mAnimatable ? eKFbxPropertyAnimatable | eKFbxPropertyFlag8 : 0;
        // XOR gives the bits to flip. For example, an animated slot that lost Flag8 has Flag8 set
        // in both lChanged and lMade, so it is turned back on.
        const int lChanged = lProperty ? KFbxMirrorFlags(lProperty) ^ lMade : 0;
        // Unmade slots and properties not found under their slot's name are left alone.
        if (lChanged == 0 || std::strcmp(lProperty->GetName(), kPromised[lSlot].mName) != 0)
        {
            continue;
        }
        if (const KFbxProperty* lListed = FindPropertyOfKProperty(lProperty))
        {
            KFbxProperty lHandle(*lListed);
            // Bits expected in lMade are turned on and all other changed bits are turned off.
            lHandle.ModifyFlag(lChanged & lMade, true);
            lHandle.ModifyFlag(lChanged & ~lMade, false);
        }
        else
        {
            KFbxSetMirrorFlag(lProperty, lChanged & lMade, true);
            KFbxSetMirrorFlag(lProperty, lChanged & ~lMade, false);
        }
    }
    // Resets values, sets and the active record before the channel pass below, which uses the
    // setters.
    mInternal->RestoreDefaults();
    // The channels' properties keep values of their own (the node holds them
    // while the properties are promised) and feed take 0: one that differs
    // from a new node's goes back through its setter, which keeps take 0 in
    // step. Read by slot: a look-up by name would index the node's names.
    for (int lChannel = 0; lChannel < kHeldChannelCount; ++lChannel)
    {
        const bool lVisibility = lChannel == kVisibilityHeld;
        const size_t lBytes = (lVisibility ? 1 : 3) * sizeof(double);
        // The new-node values for this channel, from kNewChannelValues.
        const double* lDefault = kNewChannelValues[lChannel];
        // Room for the fourth component a vector property hands out too.
        double lValue[4] = {lDefault[0], lDefault[1], lDefault[2], 0.0};
        // Slot from channel, the inverse of PromisedChannel.
        const int lSlot = lVisibility ? kAnimatedFrom : kAnimatedFrom + 1 + lChannel;
        bool lKnown = true;
        if (KProperty* lMade = mInternal->GetMadeProperty(lSlot))
        {
            // A promised property destroyed while another was refused its
            // memory moved those after it down: a property not found at its
            // slot is set whatever it holds.
            lKnown = std::strcmp(lMade->GetName(), kPromised[lSlot].mName) == 0 && lMade->GetDoubles(lValue);
        }
        else if (const double* lHeld = mInternal->HeldChannelValue(lChannel))
        {
            // Held values count as the channel's value while its property is unmade.
            std::memcpy(lValue, lHeld, lBytes);
        }
        // For example, scaling at 1,1,1 needs nothing.
        if (lKnown && std::memcmp(lValue, lDefault, lBytes) == 0)
        {
            continue;
        }
        // Default vector with w 1; visibility ignores it.
        const KVector4 lVector(lDefault[0], lDefault[1], lDefault[2], 1.0);
        switch (lChannel)
        {
        case eT: SetDefaultTranslation(lVector); break;
        case eR: SetDefaultRotation(lVector); break;
        case eS: SetDefaultScaling(lVector); break;
        // Visibility's default is on.
        default: SetVisibility(true); break;
        }
    }
    // Invalidated even when no setter ran, because the limits and pivots were reset above.
    InvalidateTransformCaches();
}

// Copies one stored set into the active record. Geometric values, quaternion interpolation and
// pivot state have no place there, and the limits are left as they are.
void KFbxNode::ActivatePivotSet(int pSet)
{
    const KFbxNodePivotSet& lSet = mInternal->ReadPivotSet(SetIndex(pSet));
    KFbxNodeActivePivots& lActive = mInternal->ActivePivots();
    // Doubled, as SetRotationOrder stores it.
    lActive.mRotation.mRotationOrder = 2 * lSet.mRotationOrder;
    lActive.mRotationSpaceForLimitOnly = lSet.mRotationSpaceForLimitOnly;
    lActive.SetRotationOffset(lSet.mRotationOffset);
    lActive.SetRotationPivot(lSet.mRotationPivot);
    lActive.mRotation.SetPreRotation(lSet.mPreRotation);
    lActive.mRotation.SetPostRotation(lSet.mPostRotation);
    lActive.SetScalingOffset(lSet.mScalingOffset);
    lActive.SetScalingPivot(lSet.mScalingPivot);
}

// Resets one set on this node and then on each node FindDescendant reaches; the lambda returns
// false for every node.
void KFbxNode::ResetPivotSetRecursive(int pSet)
{
    const auto lReset = [pSet](KFbxNode* pNode) {
        const KVector4 lZero(0.0, 0.0, 0.0, 0.0);
        // Goes through the public setters, so for set 0 the active record follows and caches are
        // invalidated.
        pNode->SetRotationOrder(pSet, eEULER_XYZ);
        pNode->SetPreRotation(pSet, lZero);
        pNode->SetPostRotation(pSet, lZero);
        pNode->SetRotationPivot(pSet, lZero);
        pNode->SetScalingPivot(pSet, lZero);
        pNode->SetRotationOffset(pSet, lZero);
        pNode->SetScalingOffset(pSet, lZero);
        pNode->SetGeometricTranslation(pSet, lZero);
        pNode->SetGeometricRotation(pSet, lZero);
        pNode->SetGeometricScaling(pSet, KVector4(1.0, 1.0, 1.0, 1.0));
        pNode->SetRotationSpaceForLimitOnly(pSet, false);
        pNode->SetQuaternionInterpolate(pSet, false);
        return false;
    };
    lReset(this);
    FindDescendant(lReset);
}

namespace {

// Member pointers for one limit kind. The axis entries run MinX to MaxZ, so axis i pairs with the
// flag eMinX << i.
struct LimitView
{
    bool (KFbxNode_internal::*mActive)();
    bool (KFbxNode_internal::*mAxes[6])();
    KgeTVector (KFbxNode_internal::*mMin)();
    KgeTVector (KFbxNode_internal::*mMax)();
    void (KFbxNode_internal::*mSetActive)(bool);
    void (KFbxNode_internal::*mSetAxes[6])(bool);
    void (KFbxNode_internal::*mSetMin)(KgeTVector, double);
    void (KFbxNode_internal::*mSetMax)(KgeTVector, double);
};

typedef KFbxNode_internal I;

// In the order translation, rotation, scaling, which matches LimitRecords' indices 0, 1 and 2.
const LimitView kLimitViews[3] = {{&I::GetTranslationActive,
                                   {&I::GetTranslationMinX, &I::GetTranslationMinY, &I::GetTranslationMinZ,
                                    &I::GetTranslationMaxX, &I::GetTranslationMaxY, &I::GetTranslationMaxZ},
                                   &I::GetTranslationMin,
                                   &I::GetTranslationMax,
                                   &I::SetTranslationActive,
                                   {&I::SetTranslationMinX, &I::SetTranslationMinY, &I::SetTranslationMinZ,
                                    &I::SetTranslationMaxX, &I::SetTranslationMaxY, &I::SetTranslationMaxZ},
                                   &I::SetTranslationMin,
                                   &I::SetTranslationMax},
                                  {&I::GetRotationActive,
                                   {&I::GetRotationMinX, &I::GetRotationMinY, &I::GetRotationMinZ, &I::GetRotationMaxX,
                                    &I::GetRotationMaxY, &I::GetRotationMaxZ},
                                   &I::GetRotationMin,
                                   &I::GetRotationMax,
                                   &I::SetRotationActive,
                                   {&I::SetRotationMinX, &I::SetRotationMinY, &I::SetRotationMinZ, &I::SetRotationMaxX,
                                    &I::SetRotationMaxY, &I::SetRotationMaxZ},
                                   &I::SetRotationMin,
                                   &I::SetRotationMax},
                                  {&I::GetScalingActive,
                                   {&I::GetScalingMinX, &I::GetScalingMinY, &I::GetScalingMinZ, &I::GetScalingMaxX,
                                    &I::GetScalingMaxY, &I::GetScalingMaxZ},
                                   &I::GetScalingMin,
                                   &I::GetScalingMax,
                                   &I::SetScalingActive,
                                   {&I::SetScalingMinX, &I::SetScalingMinY, &I::SetScalingMinZ, &I::SetScalingMaxX,
                                    &I::SetScalingMaxY, &I::SetScalingMaxZ},
                                   &I::SetScalingMin,
                                   &I::SetScalingMax}};

// Index 0 is translation and 1 is rotation; 2 and every other value give scaling.
KFbxLimitRecord* LimitRecords(KFbxNodeActivePivots& pActive, int pIndex)
{
    switch (pIndex)
    {
    case 0: return &pActive.mTranslationLimits;
    case 1: return &pActive.mRotation.mLimits;
    default: return &pActive.mScalingLimits;
    }
}

const KFbxLimitRecord* LimitRecords(const KFbxNodeActivePivots& pActive, int pIndex)
{
    // Only returns an address, which the const overload hands back as const.
    return LimitRecords(const_cast<KFbxNodeActivePivots&>(pActive), pIndex);
}

// Compares the active flag, the six axis flags, and then min and max within tolerance; other flag
// bits are not consulted.
bool LimitsDiffer(KFbxNode_internal& pInternal, const KFbxLimitRecord& pRecord, const LimitView& pView)
{
    if (((pRecord.mFlags & KFbxLimitRecord::eActive) != 0) != (pInternal.*pView.mActive)())
    {
        return true;
    }
    for (int i = 0; i < 6; ++i)
    {
        // For i = 0 the flag is 2 (eMinX); for i = 5 it is 64 (eMaxZ).
        if (((pRecord.mFlags & (uint32_t(KFbxLimitRecord::eMinX) << i)) != 0) != (pInternal.*pView.mAxes[i])())
        {
            return true;
        }
    }
    return Differs((pInternal.*pView.mMin)(), pRecord.mMin) || Differs((pInternal.*pView.mMax)(), pRecord.mMax);
}

} // namespace

// Brings set 0, the active record and the limits in line with the property values.
void KFbxNode::UpdatePivotsAndLimitsFromProperties()
{
    KFbxNode_internal& lIn = *mInternal;
    // Nearly every node keeps its typed values at their defaults and the
    // shared record: no pivot differs, no interpolation is asked for, and
    // the limits are those of the settled record.
    if (!lIn.HasOwnValues() && !lIn.HasOwnActivePivots())
    {
        // Only limits can need settling in this case.
        if (lIn.SettleDefaultLimits())
        {
            InvalidateTransformCaches();
        }
        return;
    }
    // True when any pivot property is off its default by more than the tolerance, the order is not
    // 0, or quaternion interpolation is on.
    const bool lPivotsChanged =
        Differs(lIn.GetRotationOffset(), 0, 0, 0) || Differs(lIn.GetRotationPivot(), 0, 0, 0) ||
        Differs(lIn.GetScalingOffset(), 0, 0, 0) || Differs(lIn.GetScalingPivot(), 0, 0, 0) ||
        Differs(lIn.GetPreRotation(), 0, 0, 0) || Differs(lIn.GetPostRotation(), 0, 0, 0) ||
        Differs(lIn.GetGeometricTranslation(), 0, 0, 0) || Differs(lIn.GetGeometricRotation(), 0, 0, 0) ||
        Differs(lIn.GetGeometricScaling(), 1, 1, 1) || lIn.GetRotationOrder() != 0 || lIn.GetQuaternionInterpolate();
    if (lPivotsChanged)
    {
        // Uses the public setters, so the active record follows; set 0's pivot state is set to 0
        // and set 1 is reset.
        SetRotationOrder(0, ERotationOrder(lIn.GetRotationOrder()));
        SetRotationOffset(0, FromProperty(lIn.GetRotationOffset()));
        SetRotationPivot(0, FromProperty(lIn.GetRotationPivot()));
        SetPreRotation(0, FromProperty(lIn.GetPreRotation()));
        SetPostRotation(0, FromProperty(lIn.GetPostRotation()));
        SetScalingOffset(0, FromProperty(lIn.GetScalingOffset()));
        SetScalingPivot(0, FromProperty(lIn.GetScalingPivot()));
        SetGeometricTranslation(0, FromProperty(lIn.GetGeometricTranslation()));
        SetGeometricRotation(0, FromProperty(lIn.GetGeometricRotation()));
        SetGeometricScaling(0, FromProperty(lIn.GetGeometricScaling()));
        SetRotationSpaceForLimitOnly(0, lIn.GetRotationSpaceForLimitOnly());
        SetQuaternionInterpolate(0, lIn.GetQuaternionInterpolate());
        SetPivotState(0, 0);
        lIn.ResetPivotSet(1);
    }

    bool lLimitsChanged = false;
    // Stops at the first kind that differs.
    for (int i = 0; i < 3 && !lLimitsChanged; ++i)
    {
        lLimitsChanged = LimitsDiffer(lIn, *LimitRecords(lIn.ReadActivePivots(), i), kLimitViews[i]);
    }
    if (lLimitsChanged)
    {
        // Edits a copy, rebuilds all three kinds, and stores the result once through
        // StoreActivePivots.
        KFbxNodeActivePivots lActive = lIn.ReadActivePivots();
        for (int i = 0; i < 3; ++i)
        {
            KFbxLimitRecord& lRecord = *LimitRecords(lActive, i);
            const LimitView& lView = kLimitViews[i];
            // Flags are rebuilt from zero, so any bits other than the active and axis bits are
            // dropped.
            lRecord.mFlags = (lIn.*lView.mActive)() ? uint32_t(KFbxLimitRecord::eActive) : 0u;
            for (int a = 0; a < 6; ++a)
            {
                if ((lIn.*lView.mAxes[a])())
                {
                    lRecord.mFlags |= uint32_t(KFbxLimitRecord::eMinX) << a;
                }
            }
            lRecord.mMin = FromProperty((lIn.*lView.mMin)());
            lRecord.mMax = FromProperty((lIn.*lView.mMax)());
        }
        lIn.StoreActivePivots(lActive);
        InvalidateTransformCaches();
    }

    // With quaternion interpolation on, flag 1 is set on all layers of each take's "R" curve node.
    if (lIn.GetQuaternionInterpolate())
    {
        // A promised take 0 is counted but may be refused memory as it is made.
        for (int i = 0; i < GetTakeNodeCount(); ++i)
        {
            // A take node, its root, or its "R" node may be missing; those takes are skipped.
            KFbxTakeNode* lTakeNode = GetTakeNode(i);
            KFCurveNode* lRoot = lTakeNode ? lTakeNode->GetKFCurveNode() : nullptr;
            KFCurveNode* lRotation = lRoot ? lRoot->FindByPath("R") : nullptr;
            if (lRotation)
            {
                lRotation->SetFlagOnAllLayers(1);
            }
        }
    }
}

// The reverse direction: writes set 0 and the active record's limits back into the property
// values. Set 1 is not read, and setters that match the defaults do not allocate.
void KFbxNode::UpdatePropertiesFromPivotsAndLimits()
{
    KFbxNode_internal& lIn = *mInternal;
    const KFbxNodePivotSet& lSet = lIn.ReadPivotSet(0);
    lIn.SetRotationOffset(ToProperty(lSet.mRotationOffset), 1.0);
    lIn.SetRotationPivot(ToProperty(lSet.mRotationPivot), 1.0);
    lIn.SetScalingOffset(ToProperty(lSet.mScalingOffset), 1.0);
    lIn.SetScalingPivot(ToProperty(lSet.mScalingPivot), 1.0);
    lIn.SetPreRotation(ToProperty(lSet.mPreRotation), 1.0);
    lIn.SetPostRotation(ToProperty(lSet.mPostRotation), 1.0);
    lIn.SetGeometricTranslation(ToProperty(lSet.mGeometricTranslation), 1.0);
    lIn.SetGeometricRotation(ToProperty(lSet.mGeometricRotation), 1.0);
    lIn.SetGeometricScaling(ToProperty(lSet.mGeometricScaling), 1.0);
    lIn.SetRotationOrder(ERotationOrder(lSet.mRotationOrder));
    lIn.SetRotationSpaceForLimitOnly(lSet.mRotationSpaceForLimitOnly);
    lIn.SetQuaternionInterpolate(lSet.mQuaternionInterpolate);
    // One pass per limit kind, in LimitRecords' order.
    for (int i = 0; i < 3; ++i)
    {
        const KFbxLimitRecord& lRecord = *LimitRecords(lIn.ReadActivePivots(), i);
        const LimitView& lView = kLimitViews[i];
        (lIn.*lView.mSetActive)((lRecord.mFlags & KFbxLimitRecord::eActive) != 0);
        // Axis a is written from flag bit eMinX << a.
        for (int a = 0; a < 6; ++a)
        {
            (lIn.*lView.mSetAxes[a])((lRecord.mFlags & (uint32_t(KFbxLimitRecord::eMinX) << a)) != 0);
        }
        (lIn.*lView.mSetMin)(ToProperty(lRecord.mMin), 1.0);
        (lIn.*lView.mSetMax)(ToProperty(lRecord.mMax), 1.0);
    }
}

const char* KFbxNode::GetRotationOrderName(int pOrder)
{
    // Bounded to the seven table entries; null otherwise.
    return pOrder >= 0 && pOrder <= eSPHERIC_XYZ ? kRotationOrderNames[pOrder] : nullptr;
}

const char* KFbxNode::GetTransformInheritTypeName(int pType)
{
    switch (pType)
    {
    // The three inherit types have names; any other value gives null.
    case eINHERIT_RrSs: return "RrSs";
    case eINHERIT_RSrs: return "RSrs";
    case eINHERIT_Rrs: return "Rrs";
    default: return nullptr;
    }
}
