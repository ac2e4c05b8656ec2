// KFbxTakeNodeContainer: take nodes per take, the current take, property channels
// and the property-curve links. Defaults flow both ways: a property's value is
// written silently into its curves' defaults, and a linked default-take curve whose
// default changes writes that component back into the property.
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cctype>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxdatatype.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/object/kworld.h"

namespace {

// SetError passes these messages with code 0, to the shared error state when there is one, else to
// the one given at construction; with neither, the message is dropped.
const char* const kNoTakeNode = "Take node does not exist";
const char* const kOutOfRange = "Index out of range";
const char* const kUnknownName = "Unknown take node name";
const char* const kAlreadyExists = "Take node already exists";
const char* const kCannotRemoveDefault = "Cannot remove default take node";
// The name AddDefaultTakeNode gives take 0. It is also the only name SetCurrentTakeNode accepts
// while take 0 is still deferred, compared case-sensitively.
const char* const kDefaultTakeName = "Default";

// Child names of vector channels, by component index. ComponentName also uses index 3 for a
// four-component property, so a four-value color gets children X, Y, Z and toto.
const char* const kComponentNames[] = {"X", "Y", "Z", "toto"};
// Matrix component k lives in child kMatrixNames[k] and holds row k / 4, column k % 4. For
// example, component 6 is child "6", row 1, column 2. ComponentName also takes these names for
// indices 4 and up of any property.
const char* const kMatrixNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"};
// The component count of a matrix channel, the upper bound ComponentCount clamps to, and the size
// of every value buffer in this file.
const int kMatrixSize = 16;

// How a handle's property is laid out: one curve on the channel itself, or three or sixteen
// component children, each with its own curve.
enum ChannelShape
{
    eScalar,
    eVector,
    eMatrix
};

// Any property type other than the three listed falls back to a scalar channel.
ChannelShape ShapeOf(const KFbxProperty& pProperty)
{
    switch (KFbxGetPropertyTypeFromDataType(pProperty.GetPropertyDataType()))
    {
    case 3:
    case 5: return eVector;
    case 7: return eMatrix;
    default: return eScalar;
    }
}

// The local transform properties live in the short channels their objects build.
const char* ChannelName(const char* pPropertyName)
{
    // Only these three exact, case-sensitive names are renamed. Any other name comes back as the
    // very pointer passed in, which IsLocalTransform relies on.
    if (std::strcmp(pPropertyName, "Lcl Translation") == 0)
    {
        return "T";
    }
    if (std::strcmp(pPropertyName, "Lcl Rotation") == 0)
    {
        return "R";
    }
    if (std::strcmp(pPropertyName, "Lcl Scaling") == 0)
    {
        return "S";
    }
    return pPropertyName;
}

bool IsLocalTransform(const char* pPropertyName)
{
    // Compares pointers, not text: true exactly when ChannelName swapped the name for one of its
    // literals.
    return ChannelName(pPropertyName) != pPropertyName;
}

// The nodes below a take node's root by name, for linking a whole property
// list: a search of the tree per property costs properties times channels. A
// look-up answers what the root's FindByPath answers for the same plain name:
// the first node, in the search's order (each child, then what is below it),
// whose name matches without regard to case.
class ChannelNameIndex
{
public:
    // False when the index could not be built (refused memory): the caller
    // then searches the tree. The index only speeds that search up, so its
    // memory is held against a read's limit but a refusal is not a failure.
    bool Build(const KFCurveNode* pRoot)
    {
        // Every allocation happens inside the try, so a bad_alloc from either vector leaves the
        // index empty and Build returns false.
        try
        {
            // Build runs again when the tree grows, so old entries, which may name changed nodes,
            // are dropped first.
            mEntries.clear();
            // The tree comes from a file: its depth is walked with a stack
            // of our own.
            std::vector<std::pair<const KFCurveNode*, int>, KMemoryOptionalAllocator<std::pair<const KFCurveNode*, int>>>
                lStack;
            // A frame holds a node and the index of its next child to visit. The root gets a frame
            // but no entry, so only nodes below it are indexed.
            lStack.emplace_back(pRoot, 0);
            while (!lStack.empty())
            {
                const KFCurveNode* lNode = lStack.back().first;
                const int lNext = lStack.back().second;
                // A node whose children are all visited is popped, and its parent's frame resumes
                // from its own saved cursor.
                if (lNext >= lNode->GetCount())
                {
                    lStack.pop_back();
                    continue;
                }
                // The cursor moves before the child is pushed. After the push, back() is the
                // child's frame, so incrementing later would skip the child's first child.
                ++lStack.back().second;
                KFCurveNode* lChild = lNode->Get(lNext);
                // A null child is skipped and takes no order slot.
                if (!lChild)
                {
                    continue;
                }
                const char* lName = lChild->GetName();
                // mOrder is the position in the walk, each child followed by everything below it.
                // For a root with children A (which has a2) and B, the orders are A 0, a2 1, B 2.
                mEntries.push_back(Entry{lName, FoldedFirst(lName), int(mEntries.size()), lChild});
                lStack.emplace_back(lChild, 0);
            }
        }
        catch (const std::bad_alloc&)
        {
            mEntries.clear();
            return false;
        }
        // Case-blind name order, with equal names kept in walk order. Of "Color" and "color", the
        // one the walk met first sorts first, as FindByPath would find it.
        std::sort(mEntries.begin(), mEntries.end(), [](const Entry& pA, const Entry& pB) {
            const int lOrder = Compare(pA.mFirst, pA.mName, pB.mFirst, pB.mName);
            return lOrder != 0 ? lOrder < 0 : pA.mOrder < pB.mOrder;
        });
        return true;
    }

    KFCurveNode* Find(const char* pName) const
    {
        // The key's first letter is folded exactly as the entries' were, so key and entries order
        // alike.
        const int lFirst = FoldedFirst(pName);
        // lower_bound lands on the first entry not below the key. Equal names are ordered by walk
        // position, so that is the earliest match.
        auto lFound = std::lower_bound(mEntries.begin(), mEntries.end(), pName,
                                       [lFirst](const Entry& pEntry, const char* pKey) {
                                           return Compare(pEntry.mFirst, pEntry.mName, lFirst, pKey) < 0;
                                       });
        // The entry found must compare equal to the key; otherwise no channel has the name and
        // null is returned.
        return lFound != mEntries.end() && Compare(lFound->mFirst, lFound->mName, lFirst, pName) == 0 ? lFound->mNode
                                                                                                      : nullptr;
    }

    // The names the index cannot answer for as the path search would: a path
    // of several parts (or none), and the letters that also find a local
    // transform channel by its data type.
    static bool IsPlainName(const char* pName)
    {
        // An empty name, or one with a slash, is a path FindByPath resolves level by level, which
        // a flat index can't reproduce.
        if (!*pName || std::strchr(pName, '/'))
        {
            return false;
        }
        // For example, "T" gives false and goes to FindByPath, while "TX" and lowercase "t" are
        // plain names the index answers.
        return !(pName[1] == '\0' && (pName[0] == 'T' || pName[0] == 'R' || pName[0] == 'S'));
    }

private:
    // The first letter as the case-blind comparison folds it: names that
    // differ there (most of them) are ordered without the call.
    static int FoldedFirst(const char* pName) { return std::tolower(static_cast<unsigned char>(pName[0])); }
    // Entries differing in folded first letter are ordered by that letter alone. "alpha" against
    // "Beta" gives 'a' - 'b' = -1 without a string compare.
    static int Compare(int pFirstA, const char* pA, int pFirstB, const char* pB)
    {
        return pFirstA != pFirstB ? pFirstA - pFirstB : KStrCaseCmp(pA, pB);
    }

    // mName borrows the node's own name and mNode the node. A changed tree therefore needs a new
    // Build, which the linkers do when a channel gains components.
    struct Entry
    {
        const char* mName;
        int mFirst;
        int mOrder;
        KFCurveNode* mNode;
    };
    // Sorted by Compare, then mOrder; empty after a failed Build.
    std::vector<Entry, KMemoryOptionalAllocator<Entry>> mEntries;
};

// A default written this way is never announced, so it cannot come back into the
// property through the link of the curve.
void SetDefaultSilently(KFCurve* pCurve, double pValue)
{
    // A curve refused its memory has no default to take.
    if (!pCurve)
    {
        return;
    }
    // The earlier callback state is restored, so a curve whose callbacks were already off stays
    // off.
    bool lWasEnabled = pCurve->IsCallbackEnabled();
    pCurve->CallbackEnable(false);
    // The curve stores a float, so a double default such as 0.1 is kept at float precision only.
    pCurve->SetValue(static_cast<float>(pValue));
    pCurve->ClearEvent();
    pCurve->CallbackEnable(lWasEnabled);
}

// Gives a node without a curve a new one, so a default can be set on any channel. The result is
// whatever the node then holds, and SetDefaultSilently accepts null.
KFCurve* CurveOf(KFCurveNode* pNode)
{
    if (!pNode)
    {
        return nullptr;
    }
    if (!pNode->FCurveGet())
    {
        pNode->FCurveSet(KFCurve::Create(), false);
    }
    return pNode->FCurveGet();
}

// A new take node built from pSource (a name or a take to copy), or null when
// its memory or its root channel's was refused.
template <class Source>
KFbxTakeNode* NewTakeNode(const Source& pSource)
{
    // nothrow new yields null on refused memory. A take node built without a root is deleted, so
    // callers never receive a rootless one. Source is either a name or a take node to deep-copy.
    KFbxTakeNode* lTakeNode = new (std::nothrow) KFbxTakeNode(pSource);
    if (lTakeNode && !lTakeNode->GetKFCurveNode())
    {
        delete lTakeNode;
        return nullptr;
    }
    return lTakeNode;
}

// Child pIndex of the channel, or a new child of that name with a curve
// appended; null when memory for it is refused.
KFCurveNode* ComponentOf(KFCurveNode* pChannel, int pIndex, const char* pName)
{
    // Children are found by position, not name: an existing child at pIndex is returned whatever
    // it is called. Callers ask in increasing order from 0, so an appended child lands at pIndex.
    if (pChannel->GetCount() > pIndex)
    {
        return pChannel->Get(pIndex);
    }
    KFCurveNode* lChild = KFCurveNode::Create(pName, nullptr);
    if (!lChild)
    {
        return nullptr;
    }
    lChild->FCurveSet(KFCurve::Create());
    // A negative result means the channel did not take the child, so it is still ours to delete.
    if (pChannel->Add(lChild) < 0)
    {
        delete lChild;
        return nullptr;
    }
    return lChild;
}

// For example, (2, 3) gives "Z", (3, 4) gives "toto", (3, 16) gives "3", and (5, 6) gives "5".
const char* ComponentName(int pIndex, int pCount)
{
    return pCount == kMatrixSize || pIndex >= 4 ? kMatrixNames[pIndex] : kComponentNames[pIndex];
}

// Components of a low-level property: from its data type when it has one, else from
// its kind of value.
int ComponentCount(KProperty* pProperty)
{
    // The data type's count is clamped into 1..16, so a count of 0 still gives one component and
    // 20 becomes 16. No kMatrixSize buffer is then overrun.
    if (const KDataType* lDataType = pProperty->GetInfo().mDataType)
    {
        int lCount = lDataType->GetComponentCount();
        return lCount < 1 ? 1 : (lCount > kMatrixSize ? kMatrixSize : lCount);
    }
    // Without a data type, the kind of value decides; any kind not listed is one component.
    switch (pProperty->GetValueType())
    {
    case eKPropertyVector3D:
    case eKPropertyColorRGB: return 3;
    case eKPropertyVector4D:
    case eKPropertyColorRGBA: return 4;
    case eKPropertyMatrix4x4: return kMatrixSize;
    default: return 1;
    }
}

// Exact and case-sensitive: "default" is not the default take.
bool IsDefaultTakeName(const char* pName)
{
    return std::strcmp(pName, kDefaultTakeName) == 0;
}

// The value kept in an int: truncated toward zero, held inside the range.
int TruncateToInt(double pValue)
{
    // NaN has no integer, so it becomes 0. Out-of-range values saturate: 3e9 gives INT_MAX, and
    // -7.9 truncates to -7.
    if (std::isnan(pValue))
    {
        return 0;
    }
    if (pValue >= static_cast<double>(INT_MAX))
    {
        return INT_MAX;
    }
    if (pValue <= static_cast<double>(INT_MIN))
    {
        return INT_MIN;
    }
    return static_cast<int>(pValue);
}

// Replaces one component of a property made of doubles.
void ReplaceComponent(KProperty* pProperty, int pComponent, double pValue)
{
    // The buffer fits any property up to a matrix. When GetDoubles fails, the property is left
    // untouched. pComponent below kMatrixSize is the caller's rule, which WriteLinkedValue checks.
    double lValues[kMatrixSize] = {};
    if (pProperty->GetDoubles(lValues))
    {
        lValues[pComponent] = pValue;
        pProperty->SetDoubles(lValues);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxTakeNodeContainer_internal::KFbxTakeNodeContainer_internal(KFbxTakeNodeContainer* pObject)
    : KFbxObject_internal(pObject)
{
}

KFbxTakeNodeContainer_internal::~KFbxTakeNodeContainer_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxTakeNodeContainer_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxTakeNodeContainer_internal;
}

// ---------------------------------------------------------------------------
// Construction and destruction

KFBXOBJECT_IMPLEMENT(KFbxTakeNodeContainer)

KFbxTakeNodeContainer::KFbxTakeNodeContainer(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, static_cast<KErrorState*>(nullptr))
{
}

// mCurrentTakeNode -1 means no current take until a default take is added or deferred. A null
// pError leaves SetError without a target unless a shared error is set.
KFbxTakeNodeContainer::KFbxTakeNodeContainer(KFbxSdkManager* pManager, const char* pName, KErrorState* pError)
    : KFbxObject(pManager, pName), mInternal(nullptr), mTakeNodes(16), mLinks(16), mCurrentTakeNode(-1), mError(pError),
      mSharedError(nullptr), mDefaultTakeDeferred(false), mMakingDeferredTakeNode(false)
{
}

// The function given is called on every SetError and takes precedence over mError.
KFbxTakeNodeContainer::KFbxTakeNodeContainer(KFbxSdkManager* pManager, const char* pName,
                                             KErrorState& (*pSharedError)())
    : KFbxTakeNodeContainer(pManager, pName, static_cast<KErrorState*>(nullptr))
{
    mSharedError = pSharedError;
}

// Destroy has emptied both arrays; an object deleted without it still frees what it owns.
KFbxTakeNodeContainer::~KFbxTakeNodeContainer()
{
    // The flag is cleared first. RemoveAllPropertyCurveLinks calls MakeDeferredTakeNode, which
    // would otherwise build take 0 only to leak it past the teardown.
    mDefaultTakeDeferred = false;
    DestroyTakeNodes();
    RemoveAllPropertyCurveLinks();
}

KFbxPlug* KFbxTakeNodeContainerCreateCallback(KFbxSdkManager* pManager, const char* pName)
{
    return KFbxTakeNodeContainer::Allocate(pManager, pName);
}

// The private part is made once. A refused allocation leaves mInternal null, and GetInternal's
// callers then find no private part.
void KFbxTakeNodeContainer::Construct()
{
    if (!GetInternal())
    {
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxTakeNodeContainer_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxObject::Construct();
}

void KFbxTakeNodeContainer::DestroyDependents(bool pRecursive, bool pDependents)
{
    // A take never made has no curve anyone could hear from.
    mDefaultTakeDeferred = false;
    // The curves announce their destruction, which ends their links.
    DestroyTakeNodes();
    // With no take nodes left, -1 makes GetCurrentTakeNode report an error rather than read a
    // freed slot.
    mCurrentTakeNode = -1;
    RemoveAllPropertyCurveLinks();
    KFbxObject::DestroyDependents(pRecursive, pDependents);
    // The base has destroyed the private part through GetInternal.
    ReleaseInternalSlot(mInternal);
}

// Removes from the end, so nothing shifts. Each take node is taken out of the array before its
// deletion, so nothing reached during the deletion finds it still listed. mCurrentTakeNode is left
// for the caller to reset.
void KFbxTakeNodeContainer::DestroyTakeNodes()
{
    for (int i = mTakeNodes.GetCount() - 1; i >= 0; --i)
    {
        KFbxTakeNode* lTakeNode = static_cast<KFbxTakeNode*>(mTakeNodes[i]);
        mTakeNodes.RemoveAt(i);
        delete lTakeNode;
    }
    mTakeNodes.Clear();
}

KFbxObject_internal* KFbxTakeNodeContainer::GetInternal() const
{
    return mInternal;
}

KFbxObject* KFbxTakeNodeContainer::GetTakeNodeContainer()
{
    return this;
}

// The message is always sent with code 0.
void KFbxTakeNodeContainer::SetError(const char* pMessage) const
{
    if (KErrorState* lError = mSharedError ? &mSharedError() : mError)
    {
        lError->SetLastError(0, pMessage);
    }
}

// ---------------------------------------------------------------------------
// Take nodes

void KFbxTakeNodeContainer::DeferDefaultTakeNode()
{
    // Take 0 is promised, not built: it is already current, and the first call that needs the take
    // node builds it through MakeDeferredTakeNode.
    mDefaultTakeDeferred = true;
    mCurrentTakeNode = 0;
}

// Const so that const getters can build the take. The flag is cleared before AddDefaultTakeNode,
// whose own MakeDeferredTakeNode call then returns at once instead of recursing.
// mMakingDeferredTakeNode is true only while the build runs.
void KFbxTakeNodeContainer::MakeDeferredTakeNode() const
{
    if (!mDefaultTakeDeferred)
    {
        return;
    }
    KFbxTakeNodeContainer* lThis = const_cast<KFbxTakeNodeContainer*>(this);
    lThis->mDefaultTakeDeferred = false;
    lThis->mMakingDeferredTakeNode = true;
    lThis->AddDefaultTakeNode();
    lThis->mMakingDeferredTakeNode = false;
}

// As defined here it answers false for every property, so callers that test it go on to build the
// deferred take.
bool KFbxTakeNodeContainer::KeepDeferredTakeNode(KFbxProperty&, bool)
{
    return false;
}

bool KFbxTakeNodeContainer::KeepDeferredTakeNodeOfPrivate(KProperty*, bool)
{
    return false;
}

// A name holding a slash counts as found; otherwise its text is checked case-blind against the
// list.
bool KFbxTakeNodeContainer::FindsStartingChannel(const KString& pName, const char* const* pChannels, size_t pCount)
{
    return pName.FindChar('/') >= 0 || FindsStartingChannel(pName.Buffer(), pChannels, pCount);
}

// For example, "t" matches a list holding "T", and "Rot/X" matches any list, even an empty one.
bool KFbxTakeNodeContainer::FindsStartingChannel(const char* pName, const char* const* pChannels, size_t pCount)
{
    if (std::strchr(pName, '/'))
    {
        return true;
    }
    // Names that differ in their first letter, whatever its case, are passed
    // without the full comparison.
    const int lFirst = std::tolower(static_cast<unsigned char>(pName[0]));
    for (size_t i = 0; i < pCount; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(pChannels[i][0])) == lFirst &&
            KStrCaseCmp(pName, pChannels[i]) == 0)
        {
            return true;
        }
    }
    return false;
}

// Take 0 becomes current even when AddTakeNode returns null, as it does for a duplicate name.
KFbxTakeNode* KFbxTakeNodeContainer::AddDefaultTakeNode()
{
    KFbxTakeNode* lTakeNode = AddTakeNode(kDefaultTakeName);
    mCurrentTakeNode = 0;
    return lTakeNode;
}

// Names are compared case-sensitively, and a duplicate is refused with an error. The first take is
// built fresh and given the object's channels by AddChannels; every later take deep-copies take
// 0's tree, curves and defaults included, then takes its own name.
KFbxTakeNode* KFbxTakeNodeContainer::AddTakeNode(const char* pName)
{
    if (!pName)
    {
        return nullptr;
    }
    // The promised take is built first, so the duplicate check and the copy both see take 0.
    // Called from MakeDeferredTakeNode, this returns at once because the flag is already clear.
    MakeDeferredTakeNode();
    for (int i = 0; i < mTakeNodes.GetCount(); ++i)
    {
        if (std::strcmp(GetTakeNode(i)->GetName(), pName) == 0)
        {
            SetError(kAlreadyExists);
            return nullptr;
        }
    }
    KFbxTakeNode* lDefault = GetDefaultTakeNode();
    KFbxTakeNode* lTakeNode = lDefault ? NewTakeNode(*lDefault) : NewTakeNode(pName);
    if (!lTakeNode)
    {
        return nullptr;
    }
    if (lDefault)
    {
        lTakeNode->SetName(pName);
    }
    else
    {
        AddChannels(lTakeNode);
    }
    // The array refused the take node, so it is still ours to delete.
    if (mTakeNodes.Add(lTakeNode) < 0)
    {
        delete lTakeNode;
        return nullptr;
    }
    return lTakeNode;
}

// Take 0 can never be removed here. For example, with takes 0..3 and 3 current, removing 2 makes
// current 2, still the same take node. Removing the current take itself (2 of 0..3) makes the take
// before it, 1, current.
bool KFbxTakeNodeContainer::RemoveTakeNode(int pIndex)
{
    MakeDeferredTakeNode();
    if (pIndex == 0)
    {
        SetError(kCannotRemoveDefault);
        return false;
    }
    if (!HasTakeNode(pIndex))
    {
        SetError(kOutOfRange);
        return false;
    }
    // The current take stays the same take node when one below it goes.
    if (mCurrentTakeNode >= pIndex)
    {
        mCurrentTakeNode--;
    }
    KFbxTakeNode* lTakeNode = GetTakeNode(pIndex);
    mTakeNodes.RemoveAt(pIndex);
    delete lTakeNode;
    return true;
}

KFbxTakeNode* KFbxTakeNodeContainer::GetTakeNode(int pIndex) const
{
    // Only take 0 itself is worth making: past it a promised take 0 is alone.
    if (pIndex == 0)
    {
        MakeDeferredTakeNode();
    }
    // While take 0 is still only promised, every other index fails with "Take node does not
    // exist".
    if (mDefaultTakeDeferred || !HasTakeNode(pIndex))
    {
        SetError(kNoTakeNode);
        return nullptr;
    }
    return static_cast<KFbxTakeNode*>(mTakeNodes[pIndex]);
}

const char* KFbxTakeNodeContainer::GetTakeNodeName(int pIndex) const
{
    // The promised take's name is answered without building it.
    if (mDefaultTakeDeferred && pIndex == 0)
    {
        return kDefaultTakeName;
    }
    KFbxTakeNode* lTakeNode = GetTakeNode(pIndex);
    return lTakeNode ? lTakeNode->GetName() : nullptr;
}

// Builds the deferred take, then returns take 0, or null when there are no takes. Unlike
// GetTakeNode, it sets no error.
KFbxTakeNode* KFbxTakeNodeContainer::GetDefaultTakeNode() const
{
    MakeDeferredTakeNode();
    return HasTakeNode(0) ? static_cast<KFbxTakeNode*>(mTakeNodes[0]) : nullptr;
}

// With a deferred take, mCurrentTakeNode is 0, so this builds it. Before any take exists it is -1
// and the lookup reports an error.
KFbxTakeNode* KFbxTakeNodeContainer::GetCurrentTakeNode() const
{
    return GetTakeNode(mCurrentTakeNode);
}

// The first take whose name matches exactly becomes current. A null or unknown name makes take 0
// current, reports "Unknown take node name" and returns false.
bool KFbxTakeNodeContainer::SetCurrentTakeNode(const char* pName)
{
    // A promised take 0 is the only take, and already current.
    if (mDefaultTakeDeferred)
    {
        if (pName && IsDefaultTakeName(pName))
        {
            return true;
        }
        SetError(kUnknownName);
        return false;
    }
    if (pName)
    {
        for (int i = 0; i < mTakeNodes.GetCount(); ++i)
        {
            if (std::strcmp(GetTakeNode(i)->GetName(), pName) == 0)
            {
                mCurrentTakeNode = i;
                return true;
            }
        }
    }
    mCurrentTakeNode = 0;
    SetError(kUnknownName);
    return false;
}

// As SetCurrentTakeNode: a bad index makes take 0 current and returns false. While take 0 is
// deferred, only index 0 succeeds, and current stays 0.
bool KFbxTakeNodeContainer::SetCurrentTakeNodeByIndex(int pIndex)
{
    if (mDefaultTakeDeferred)
    {
        if (pIndex != 0)
        {
            SetError(kOutOfRange);
        }
        return pIndex == 0;
    }
    if (HasTakeNode(pIndex))
    {
        mCurrentTakeNode = pIndex;
        return true;
    }
    mCurrentTakeNode = 0;
    SetError(kOutOfRange);
    return false;
}

bool KFbxTakeNodeContainer::GetAnimationInterval(KTime& pStart, KTime& pStop)
{
    MakeDeferredTakeNode();
    // Before any take exists, mCurrentTakeNode is -1 and the pair is left untouched.
    if (!HasTakeNode(mCurrentTakeNode))
    {
        return false;
    }
    return GetTakeNode(mCurrentTakeNode)->GetAnimationInterval(pStart, pStop);
}

bool KFbxTakeNodeContainer::IsChannelAnimatedInAnyTake(const char* pFirst, const char* pSecond,
                                                       const char* pThird) const
{
    MakeDeferredTakeNode();
    // Starts at take 1: keys in take 0, the default take, do not count as animation here.
    for (int i = 1; i < mTakeNodes.GetCount(); ++i)
    {
        if (GetTakeNode(i)->IsChannelAnimated(pFirst, pSecond, pThird))
        {
            return true;
        }
    }
    return false;
}

bool KFbxTakeNodeContainer::IsDataTypeChannelAnimatedInAnyTake(const char* pFirst, const char* pSecond,
                                                               const KDataType* pDataType) const
{
    MakeDeferredTakeNode();
    for (int i = 1; i < mTakeNodes.GetCount(); ++i)
    {
        if (GetTakeNode(i)->IsDataTypeChannelAnimated(pFirst, pSecond, pDataType))
        {
            return true;
        }
    }
    return false;
}

// A null source or a copy onto itself leaves this unchanged. Only the name and the take nodes are
// copied; mLinks is not touched. A take that can't be made or added is skipped.
KFbxTakeNodeContainer* KFbxTakeNodeContainer::CopyFrom(const KFbxTakeNodeContainer* pOther)
{
    if (!pOther || pOther == this)
    {
        return this;
    }
    MakeDeferredTakeNode();
    pOther->MakeDeferredTakeNode();
    CopyName(pOther);
    DestroyTakeNodes();
    for (int i = 0; i < pOther->GetTakeNodeCount(); ++i)
    {
        KFbxTakeNode* lCopy = NewTakeNode(*pOther->GetTakeNode(i));
        if (lCopy && mTakeNodes.Add(lCopy) < 0)
        {
            delete lCopy;
        }
    }
    mCurrentTakeNode = pOther->mCurrentTakeNode;
    return this;
}

// ---------------------------------------------------------------------------
// Property channels

void KFbxTakeNodeContainer::PropertyAdded(KFbxProperty& pProperty)
{
    // The base class handles the property first; its channels are then made in every take.
    KFbxObject::PropertyAdded(pProperty);
    CreatePropertyChannels(&pProperty, nullptr);
}

void KFbxTakeNodeContainer::PropertyRemoved(KFbxProperty& pProperty)
{
    // The deferred take is built so that take 0 loses the channel too.
    MakeDeferredTakeNode();
    // The links go first: the mirror they write into is destroyed below.
    RemoveLinksOfProperty(pProperty.GetKProperty());
    KString lName = pProperty.GetName();
    for (int i = 0; i < mTakeNodes.GetCount(); ++i)
    {
        // The channel found under the property's own name is detached from its parent before
        // deletion. A find that yields the parentless root is left alone.
        KFCurveNode* lChannel = GetTakeNode(i)->GetKFCurveNode()->FindByPath(lName.Buffer());
        KFCurveNode* lParent = lChannel ? lChannel->GetParent() : nullptr;
        if (lParent)
        {
            lParent->Remove(lParent->FindIndex(lChannel));
            delete lChannel;
        }
    }
    KFbxObject::PropertyRemoved(pProperty);
}

// Walks backwards because each removal shifts later entries down; from the end, unvisited links
// keep their indices.
void KFbxTakeNodeContainer::RemoveLinksOfProperty(const KProperty* pProperty)
{
    if (!pProperty)
    {
        return;
    }
    for (int i = mLinks.GetCount() - 1; i >= 0; --i)
    {
        KFbxPropertyCurveLink* lLink = static_cast<KFbxPropertyCurveLink*>(mLinks[i]);
        if (lLink && lLink->mProperty == pProperty)
        {
            RemovePropertyCurveLink(&lLink);
        }
    }
}

// Makes no channels. LinkPropertyToChannel writes the property's value into channels the current
// and default takes already have. When current is take 0, it is written twice.
void KFbxTakeNodeContainer::CreateCurveNodeForProperty(KFbxProperty& pProperty)
{
    if (!pProperty.IsValid() || !pProperty.GetFlag(eKFbxPropertyAnimatable))
    {
        return;
    }
    if (mDefaultTakeDeferred && KeepDeferredTakeNode(pProperty, false))
    {
        return;
    }
    MakeDeferredTakeNode();
    if (!HasTakeNode(mCurrentTakeNode))
    {
        return;
    }
    LinkPropertyToChannel(&pProperty, GetTakeNode(mCurrentTakeNode));
    LinkPropertyToChannel(&pProperty, GetDefaultTakeNode());
}

// True for a property that isn't animatable. The flag is set only when the deferred take is kept
// for this mirror; otherwise false comes back.
bool KFbxTakeNodeContainer::PrivatePropertyAdded(KProperty* pMirror)
{
    if (!pMirror->IsAnimatable())
    {
        return true;
    }
    if (!mDefaultTakeDeferred || !KeepDeferredTakeNodeOfPrivate(pMirror, true))
    {
        return false;
    }
    KFbxSetMirrorFlag(pMirror, eKFbxPropertyFlag8, true);
    return true;
}

// True for a mirror that isn't animatable, or when the deferred take is kept for it.
bool KFbxTakeNodeContainer::CreateCurveNodeForPrivate(KProperty* pMirror)
{
    return !pMirror->IsAnimatable() || (mDefaultTakeDeferred && KeepDeferredTakeNodeOfPrivate(pMirror, false));
}

// pTakeName limits the work to the take of that exact name; null means every take. Flag8 is set on
// every animatable property before any channel work.
void KFbxTakeNodeContainer::CreatePropertyChannels(KFbxProperty* pProperty, const char* pTakeName)
{
    if (!pProperty || !pProperty->IsValid() || !pProperty->GetFlag(eKFbxPropertyAnimatable))
    {
        return;
    }
    pProperty->ModifyFlag(eKFbxPropertyFlag8, true);
    // A promised take 0 is the only take: a filter naming another leaves it be.
    if (mDefaultTakeDeferred &&
        ((pTakeName && !IsDefaultTakeName(pTakeName)) || KeepDeferredTakeNode(*pProperty, true)))
    {
        return;
    }
    MakeDeferredTakeNode();
    const ChannelShape lShape = ShapeOf(*pProperty);
    const KString lName = pProperty->GetName();
    for (int i = 0; i < mTakeNodes.GetCount(); ++i)
    {
        KFbxTakeNode* lTakeNode = GetTakeNode(i);
        if (pTakeName && std::strcmp(pTakeName, lTakeNode->GetName()) != 0)
        {
            continue;
        }
        KFCurveNode* lRoot = lTakeNode->GetKFCurveNode();
        // The local transform channels are built by the object's own AddChannels.
        if (IsLocalTransform(lName.Buffer()))
        {
            // A local transform property only sets defaults of the channel AddChannels built. A
            // take lacking "T", "R" or "S" gets nothing.
            if (KFCurveNode* lChannel = lRoot->FindByPath(ChannelName(lName.Buffer())))
            {
                SetChannelDefaultsFromProperty(pProperty, lChannel);
            }
            continue;
        }
        if (KFCurveNode* lChannel = lRoot->FindByPath(lName.Buffer()))
        {
            SetChannelDefaultsFromProperty(pProperty, lChannel);
            continue;
        }
        // Vector and matrix channels are created without children here. ComponentOf below, or
        // SetChannelDefaultsFromProperty, adds them.
        KFCurveNode* lChannel = lRoot->FindOrCreate(lName.Buffer(), lShape == eScalar);
        if (!lChannel)
        {
            continue;
        }
        KProperty* lMirror = pProperty->GetKProperty();
        // Only take 0's curves are linked to the property. Changing a curve's default in any other
        // take never writes back.
        if (i == 0 && lMirror)
        {
            if (lShape == eScalar)
            {
                AddPropertyCurveLink(lMirror, 0, lChannel->FCurveGet());
            }
            else
            {
                // For example, a vector links components 0..2 to children X, Y and Z; a matrix
                // links 16 components to children "0" through "F".
                const int lCount = lShape == eVector ? 3 : kMatrixSize;
                for (int c = 0; c < lCount; ++c)
                {
                    KFCurveNode* lChild =
                        ComponentOf(lChannel, c, lShape == eVector ? kComponentNames[c] : kMatrixNames[c]);
                    AddPropertyCurveLink(lMirror, c, CurveOf(lChild));
                }
            }
        }
        // The property's value is written silently. In takes other than 0, this is where a new
        // vector or matrix channel gets its children.
        SetChannelDefaultsFromProperty(pProperty, lChannel);
    }
}

// Makes a channel in the one given take for each animatable private property; nothing happens
// without a private part.
void KFbxTakeNodeContainer::AddInternalPropertyChannels(KFbxTakeNode* pTakeNode)
{
    KFbxObject_internal* lInternal = GetInternal();
    if (!lInternal || !pTakeNode)
    {
        return;
    }
    for (int i = 0; i < lInternal->GetPropertyCount(); ++i)
    {
        KProperty* lProperty = lInternal->GetProperty(i);
        if (lProperty && lProperty->IsAnimatable())
        {
            CreatePropertyChannel(lProperty, pTakeNode);
        }
    }
}

void KFbxTakeNodeContainer::CreatePropertyChannel(KProperty* pProperty, KFbxTakeNode* pTakeNode)
{
    if (!pProperty || !pTakeNode)
    {
        return;
    }
    KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
    // A channel already at this exact path is left as it is, with no link and no new default. The
    // raw name is used, without ChannelName's renaming.
    if (lRoot->FindByPath(pProperty->GetName()))
    {
        return;
    }
    const int lCount = ComponentCount(pProperty);
    // The default take is recognised by its name here, not by its index.
    const bool lDefaultTake = IsDefaultTakeName(pTakeNode->GetName());
    KFCurveNode* lChannel;
    if (lCount == 1)
    {
        lChannel = lRoot->FindOrCreate(pProperty->GetName(), true);
        if (!lChannel)
        {
            return;
        }
        if (lDefaultTake)
        {
            AddPropertyCurveLink(pProperty, 0, lChannel->FCurveGet());
        }
    }
    else
    {
        lChannel = lRoot->FindOrCreate(pProperty->GetName(), false);
        if (!lChannel)
        {
            return;
        }
        // For example, a four-component property gets X, Y, Z and toto; six components get X, Y,
        // Z, toto, "4" and "5".
        for (int c = 0; c < lCount; ++c)
        {
            KFCurveNode* lChild = ComponentOf(lChannel, c, ComponentName(c, lCount));
            // A refused child gets no link, but later components are still tried.
            if (lDefaultTake && lChild)
            {
                AddPropertyCurveLink(pProperty, c, lChild->FCurveGet());
            }
        }
    }
    // Defaults are written only into the curves that exist; SetPropertyDefaultToCurves makes none.
    SetPropertyDefaultToCurves(pProperty, lChannel);
}

// Makes no link, only defaults. ChannelName lets the Lcl properties reach T, R and S.
void KFbxTakeNodeContainer::LinkPropertyToChannel(KFbxProperty* pProperty, KFbxTakeNode* pTakeNode)
{
    if (!pProperty || !pProperty->IsValid() || !pTakeNode)
    {
        return;
    }
    const KString lName = pProperty->GetName();
    if (KFCurveNode* lChannel = pTakeNode->GetKFCurveNode()->FindByPath(ChannelName(lName.Buffer())))
    {
        SetChannelDefaultsFromProperty(pProperty, lChannel);
    }
}

void KFbxTakeNodeContainer::LinkPropertyListToChannels(const KPointerArray& pProperties, KFbxTakeNode* pTakeNode)
{
    if (!pTakeNode)
    {
        return;
    }
    KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
    ChannelNameIndex lIndex;
    // Built once per list. If the build fails, every lookup falls back to FindByPath.
    bool lIndexed = lIndex.Build(lRoot);
    for (int i = 0; i < pProperties.GetCount(); ++i)
    {
        KFbxProperty* lProperty = static_cast<KFbxProperty*>(pProperties[i]);
        if (!lProperty || !lProperty->IsValid())
        {
            continue;
        }
        const KString lName = lProperty->GetName();
        const char* lPath = ChannelName(lName.Buffer());
        // Paths and the letters T, R and S always go to FindByPath.
        KFCurveNode* lChannel =
            lIndexed && ChannelNameIndex::IsPlainName(lPath) ? lIndex.Find(lPath) : lRoot->FindByPath(lPath);
        if (!lChannel)
        {
            continue;
        }
        // Writing the defaults may give the channel its missing components;
        // the index then learns the new tree.
        const int lComponents = lChannel->GetCount();
        SetChannelDefaultsFromProperty(lProperty, lChannel);
        // Rebuilt only when the channel gained children. A failed rebuild turns the index off for
        // the rest of the list.
        if (lIndexed && lChannel->GetCount() != lComponents)
        {
            lIndexed = lIndex.Build(lRoot);
        }
    }
}

// The result for missing inputs: both null gives true; a take node without a private part gives
// false; a private part without a take node gives true.
bool KFbxTakeNodeContainer::LinkPrivatePropertiesToChannels(KFbxObject_internal* pInternal, KFbxTakeNode* pTakeNode)
{
    if (!pInternal || !pTakeNode)
    {
        return !pTakeNode;
    }
    KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
    ChannelNameIndex lIndex;
    bool lIndexed = lIndex.Build(lRoot);
    // Made as the handles' making would have made them: silently.
    const bool lOuterQuiet = pInternal->SetMakingQuietly(true);
    bool lLinked = true;
    for (int i = 0; lLinked && i < pInternal->GetPropertyCount(); ++i)
    {
        const char* lName = pInternal->GetPropertyNameAt(i);
        if (!lName)
        {
            lLinked = false;
            break;
        }
        const char* lPath = ChannelName(lName);
        KFCurveNode* lChannel =
            lIndexed && ChannelNameIndex::IsPlainName(lPath) ? lIndex.Find(lPath) : lRoot->FindByPath(lPath);
        if (!lChannel)
        {
            continue;
        }
        // A refused property leaves the list and moves the others' indices:
        // the handles' walk knows how to go on from there.
        const int lCount = pInternal->GetPropertyCount();
        KProperty* lProperty = pInternal->GetProperty(i);
        if (!lProperty || pInternal->GetPropertyCount() != lCount)
        {
            lLinked = false;
            break;
        }
        const int lComponents = lChannel->GetCount();
        // False when the mirror holds no readable value, which also ends the loop.
        lLinked = SetChannelDefaultsFromPrivate(lProperty, lChannel);
        if (lIndexed && lChannel->GetCount() != lComponents)
        {
            lIndexed = lIndex.Build(lRoot);
        }
    }
    pInternal->SetMakingQuietly(lOuterQuiet);
    return lLinked;
}

// Lays values out as SetChannelDefaultsFromProperty does: 1 on the channel, 3 on X, Y, Z, 16 on
// "0".."F". When nothing could be read, nothing is written and false comes back.
bool KFbxTakeNodeContainer::SetChannelDefaultsFromPrivate(KProperty* pMirror, KFCurveNode* pChannel)
{
    double lValues[kMatrixSize];
    const int lCount = ReadPrivateValues(pMirror, lValues);
    if (lCount == 1)
    {
        SetDefaultSilently(CurveOf(pChannel), lValues[0]);
    }
    for (int k = 0; lCount > 1 && k < lCount; ++k)
    {
        const char* const lName = lCount == kMatrixSize ? kMatrixNames[k] : kComponentNames[k];
        SetDefaultSilently(CurveOf(ComponentOf(pChannel, k, lName)), lValues[k]);
    }
    return lCount > 0;
}

// Missing component children and curves are made along the way. Matrix element [r][c] goes to
// component 4r + c.
void KFbxTakeNodeContainer::SetChannelDefaultsFromProperty(KFbxProperty* pProperty, KFCurveNode* pChannel)
{
    if (!pProperty || !pProperty->IsValid() || !pChannel)
    {
        return;
    }
    switch (ShapeOf(*pProperty))
    {
    case eScalar:
    {
        double lValue = 0.0;
        // The value is asked for as a double and starts at 0.0.
        pProperty->Get(&lValue, eFbxDouble);
        SetDefaultSilently(CurveOf(pChannel), lValue);
        break;
    }
    case eMatrix:
    {
        fbxDouble44 lMatrix = {};
        pProperty->Get(&lMatrix, eFbxDouble44);
        for (int k = 0; k < kMatrixSize; ++k)
        {
            SetDefaultSilently(CurveOf(ComponentOf(pChannel, k, kMatrixNames[k])), lMatrix[k / 4][k % 4]);
        }
        break;
    }
    case eVector:
    {
        const fbxDouble3 lVector = KFbxPropertyGetDouble3(*pProperty);
        for (int c = 0; c < 3; ++c)
        {
            SetDefaultSilently(CurveOf(ComponentOf(pChannel, c, kComponentNames[c])), lVector[c]);
        }
        break;
    }
    }
}

// Creates nothing. Only existing children with curves get values, and no more than the channel
// has: a four-component property on a three-child channel writes three.
void KFbxTakeNodeContainer::SetPropertyDefaultToCurves(KProperty* pProperty, KFCurveNode* pChannel)
{
    if (!pProperty || !pChannel)
    {
        return;
    }
    // Room for a matrix whatever the kind: the value is copied as the property holds it.
    double lValues[kMatrixSize] = {};
    if (!pProperty->GetDoubles(lValues))
    {
        return;
    }
    const int lCount = ComponentCount(pProperty);
    if (lCount == 1)
    {
        if (KFCurve* lCurve = pChannel->FCurveGet())
        {
            SetDefaultSilently(lCurve, lValues[0]);
        }
        return;
    }
    for (int c = 0; c < lCount && c < pChannel->GetCount(); ++c)
    {
        if (KFCurve* lCurve = pChannel->Get(c)->FCurveGet())
        {
            SetDefaultSilently(lCurve, lValues[c]);
        }
    }
}

// ---------------------------------------------------------------------------
// Property-curve links

void KFbxTakeNodeContainer::AddPropertyCurveLink(KProperty* pProperty, int pComponent, KFCurve* pCurve)
{
    if (!pProperty || !pCurve)
    {
        return;
    }
    // The promised take's links come before any other.
    MakeDeferredTakeNode();
    // The link records the property, the component, the curve and this container, its owner.
    // mLinks holds it until RemovePropertyCurveLink deletes it.
    KFbxPropertyCurveLink* lLink = new (std::nothrow) KFbxPropertyCurveLink{pProperty, pComponent, pCurve, this};
    if (!lLink || mLinks.Add(lLink) < 0)
    {
        delete lLink;
        return;
    }
    // The curve's announcement of its destruction is what ends the link; a
    // link that would not hear it would outlive its curve.
    if (!pCurve->CallbackRegister(&KFbxTakeNodeContainer::OnLinkedCurveChanged, lLink))
    {
        // The link was the last one added, so it comes off the end.
        mLinks.RemoveAt(mLinks.GetCount() - 1);
        delete lLink;
    }
}

// Unregisters the callback before deleting, so the curve can no longer call with a freed link.
// *pLink is nulled only when the link was in mLinks; one not listed is neither removed nor
// deleted.
void KFbxTakeNodeContainer::RemovePropertyCurveLink(KFbxPropertyCurveLink** pLink)
{
    if (!pLink || !*pLink)
    {
        return;
    }
    MakeDeferredTakeNode();
    KFbxPropertyCurveLink* lLink = *pLink;
    for (int i = 0; i < mLinks.GetCount(); ++i)
    {
        if (mLinks[i] == lLink)
        {
            if (lLink->mCurve)
            {
                lLink->mCurve->CallbackUnregister(&KFbxTakeNodeContainer::OnLinkedCurveChanged, lLink);
            }
            mLinks.RemoveAt(i);
            delete lLink;
            *pLink = nullptr;
            return;
        }
    }
}

void KFbxTakeNodeContainer::RemoveAllPropertyCurveLinks()
{
    MakeDeferredTakeNode();
    // Always takes index 0, because each removal shifts the rest down. Null entries are dropped
    // directly, so every pass shrinks the array.
    while (mLinks.GetCount() > 0)
    {
        KFbxPropertyCurveLink* lLink = static_cast<KFbxPropertyCurveLink*>(mLinks[0]);
        if (lLink)
        {
            RemovePropertyCurveLink(&lLink);
        }
        else
        {
            mLinks.RemoveAt(0);
        }
    }
    mLinks.Clear();
}

KFbxPropertyCurveLink* KFbxTakeNodeContainer::GetPropertyCurveLink(int pIndex) const
{
    MakeDeferredTakeNode();
    return static_cast<KFbxPropertyCurveLink*>(mLinks.GetAt(pIndex));
}

// A negative component is ignored. With a data type, the value is written only when the type's
// size is within its limit (128 for a matrix base, 32 otherwise) and the type has that component.
void KFbxTakeNodeContainer::WriteLinkedValue(KProperty* pProperty, int pComponent, double pValue)
{
    if (!pProperty || pComponent < 0)
    {
        return;
    }
    if (const KDataType* lDataType = pProperty->GetInfo().mDataType)
    {
        const bool lMatrix = lDataType->GetBaseType() == gDataTypeMatrix;
        const int lLimit = lMatrix ? 128 : 32;
        if (lDataType->GetSize() <= lLimit && lDataType->GetComponentCount() > pComponent)
        {
            ReplaceComponent(pProperty, pComponent, pValue);
        }
        return;
    }
    switch (pProperty->GetValueType())
    {
    case eKPropertyInt:
    case eKPropertyBool:
    // For example, 0.9 stores 0 and 1.5 stores 1, with NaN and overflow handled by TruncateToInt.
    case eKPropertyEnum: pProperty->SetInt(TruncateToInt(pValue)); break;
    case eKPropertyFloat:
    // A float property is set through SetDouble, like a double one.
    case eKPropertyDouble: pProperty->SetDouble(pValue); break;
    case eKPropertyVector3D:
    case eKPropertyVector4D:
    case eKPropertyColorRGB:
    case eKPropertyColorRGBA:
        // These kinds accept components 0 to 3.
        if (pComponent < 4)
        {
            ReplaceComponent(pProperty, pComponent, pValue);
        }
        break;
    case eKPropertyMatrix4x4:
        if (pComponent < kMatrixSize)
        {
            ReplaceComponent(pProperty, pComponent, pValue);
        }
        break;
    default: break;
    }
}

// Returns how many values it wrote: 0 when the mirror holds no value, otherwise 1, 3 or 16.
// pValues must hold 16.
int KFbxTakeNodeContainer::ReadPrivateValues(KProperty* pMirror, double* pValues)
{
    const KFbxDataType lDataType = KFbxHandleDataTypeOf(pMirror);
    const EFbxType lType = lDataType.GetType();
    if (!KFbxMirrorHoldsValue(pMirror, lType))
    {
        return 0;
    }
    // What SetChannelDefaultsFromProperty reads from a handle, read from the
    // private property the handle would read it from.
    switch (KFbxGetPropertyTypeFromDataType(lDataType))
    {
    case 3:
    case 5:
    {
        fbxDouble3 lVector = {{0.0, 0.0, 0.0}};
        // A failed vector read gives three zeros.
        if (!KFbxGetMirrorAsHandle(pMirror, lType, &lVector, eFbxDouble3))
        {
            lVector = fbxDouble3{{0.0, 0.0, 0.0}};
        }
        for (int c = 0; c < 3; ++c)
        {
            pValues[c] = lVector[c];
        }
        return 3;
    }
    case 7:
    {
        fbxDouble44 lMatrix = {};
        KFbxGetMirrorAsHandle(pMirror, lType, &lMatrix, eFbxDouble44);
        for (int k = 0; k < kMatrixSize; ++k)
        {
            pValues[k] = lMatrix[k / 4][k % 4];
        }
        return kMatrixSize;
    }
    default:
    {
        double lValue = 0.0;
        KFbxGetMirrorAsHandle(pMirror, lType, &lValue, eFbxDouble);
        pValues[0] = lValue;
        return 1;
    }
    }
}

// False for no value and for a matrix. Otherwise the 1 or 3 values are copied, so pValues must
// hold 3.
bool KFbxTakeNodeContainer::ReadPrivateDefault(KProperty* pMirror, double* pValues)
{
    double lValues[kMatrixSize];
    const int lCount = ReadPrivateValues(pMirror, lValues);
    if (lCount == 0 || lCount == kMatrixSize)
    {
        return false;
    }
    std::copy(lValues, lValues + lCount, pValues);
    return true;
}

// Defaults written by SetDefaultSilently never arrive here. When one event carries both a value
// and a destruction, the value is written first and the link is then removed through its owner.
void KFbxTakeNodeContainer::OnLinkedCurveChanged(KFCurve* pCurve, KFCurveEvent* pEvent, void* pLink)
{
    KFbxPropertyCurveLink* lLink = static_cast<KFbxPropertyCurveLink*>(pLink);
    if (!pCurve || !pEvent || !lLink)
    {
        return;
    }
    if (pEvent->mType & KFCURVEEVENT_VALUE)
    {
        WriteLinkedValue(lLink->mProperty, lLink->mComponent, pCurve->GetValue());
    }
    if ((pEvent->mType & KFCURVEEVENT_DESTROY) && lLink->mOwner)
    {
        // RemovePropertyCurveLink deletes the link and nulls only the local copy; pLink is not
        // used afterwards.
        lLink->mOwner->RemovePropertyCurveLink(&lLink);
    }
}
