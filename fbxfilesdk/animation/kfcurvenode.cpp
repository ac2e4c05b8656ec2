// KFCurveNode structure: the shared record, children, search, curves and time warps,
// the layer chain, copies and clones, key counts and intervals, key appending and
// span replacement. Evaluation and layer combination are in kfcurvenodeevaluate.cpp.
#include "fbxfilesdk/animation/kfcurvenode.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvebackup.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/foundation/krotationorder.h"
#include "fbxfilesdk/object/kdatatype.h"

namespace {

// The one place that reads data types. A search by data type asks for that very
// instance; the kinds that channels are recognised by are matched by name.
bool SameDataType(const KDataType* pA, const KDataType* pB)
{
    // Data types are compared by identity, not by name.
    return pA == pB;
}

bool DataTypeNamed(const KDataType* pDataType, const char* pName)
{
    // A null data type matches no name.
    return pDataType && std::strcmp(pDataType->GetName(), pName) == 0;
}

const KDataType* NumberDataType()
{
    return gDataTypeNumber;
}

} // namespace

// The count starts at one for the node that creates the record, which stores it directly without
// SetInfo; each further node that shares it adds one through SetInfo.
KFCurveNodeInfo::KFCurveNodeInfo(const char* pName, const char* pUserName, const KDataType* pDataType)
    : mName(pName), mUserName(pUserName), mDataType(pDataType), mReferenceCount(1)
{
}

// ---------------------------------------------------------------------------
// Creation and destruction

KFCurveNode::KFCurveNode(const char* pName, const char* pUserName, const KDataType* pDataType, int pLayerType,
                         int pLayerID)
    : mQuaternionInterpolation(0),
      mInfo(new (std::nothrow) KFCurveNodeInfo(pName ? pName : "", pUserName ? pUserName : "", pDataType)),
      mFlags(0x60), mReferenceCount(0), mCurve(nullptr), mTimeWarp(nullptr), mNextLayer(nullptr), mLayerRoot(this),
      mParent(nullptr), mLayerType(KFCL_NOLAYER), mLayerID(pLayerID), mRotationOrder(0), mCacheState(kCacheInvalid),
      mCacheValues(), mCacheTime(KTIME_INFINITE)
{
    // A new node has no children yet, so SetLayerType only records the type and adds or removes no
    // channel.
    SetLayerType(pLayerType);
}

KFCurveNode::KFCurveNode(const KFCurveNode& pSource)
    : mQuaternionInterpolation(pSource.mQuaternionInterpolation), mInfo(nullptr), mFlags(0x60), mReferenceCount(0),
      mCurve(nullptr), mTimeWarp(nullptr), mNextLayer(nullptr), mLayerRoot(this), mParent(nullptr),
      mLayerType(KFCL_NOLAYER), mLayerID(0), mRotationOrder(pSource.mRotationOrder), mCacheState(pSource.mCacheState),
      mCacheValues(), mCacheTime(pSource.mCacheTime)
{
    // The copy shares the source's record, adding one reference to it. Children, curves, layers
    // and the time warp are not copied, and the layer id stays 0.
    SetInfo(pSource.mInfo);
    SetLayerType(pSource.mLayerType);
    for (int i = 0; i < kCacheSize; ++i)
    {
        mCacheValues[i] = pSource.mCacheValues[i];
    }
}

KFCurveNode::~KFCurveNode()
{
    // Clear first releases children, curve, layers and time warp. The node then leaves its
    // parent's child array and drops its hold on the record, which is deleted with its last hold.
    Clear();
    DetachFromParent();
    SetInfo(nullptr);
}

KFCurveNode* KFCurveNode::Create(const char* pName, const KDataType* pDataType, int pLayerType, int pLayerID)
{
    // A time-warp node is given an empty user name.
    const char* lUserName = DataTypeNamed(pDataType, "TimeWarp") ? "" : pName;
    return MakeNode(pName, lUserName, pDataType, pLayerType, pLayerID);
}

KFCurveNode* KFCurveNode::CreateCopy(const KFCurveNode* pSource)
{
    // A null source gives null.
    return pSource ? new (std::nothrow) KFCurveNode(*pSource) : nullptr;
}

KFCurveNode* KFCurveNode::MakeNode(const char* pName, const char* pUserName, const KDataType* pDataType, int pLayerType,
                                   int pLayerID)
{
    KFCurveNode* lNode = new (std::nothrow) KFCurveNode(pName, pUserName, pDataType, pLayerType, pLayerID);
    // A node whose record could not be made is deleted, so every node returned from here has a
    // record.
    if (lNode && !lNode->mInfo)
    {
        delete lNode;
        return nullptr;
    }
    return lNode;
}

// Takes charge of pChild in every case: an added child is kept, and a refused or null one is
// deleted. After false, the caller must not use pChild.
bool KFCurveNode::AddOrDelete(KFCurveNode* pChild)
{
    if (pChild && Add(pChild) >= 0)
    {
        return true;
    }
    delete pChild;
    return false;
}

void KFCurveNode::DetachFromParent()
{
    if (!mParent)
    {
        return;
    }
    KFCurveNode* lParent = mParent;
    // The link is cleared before the search; if the node is not in the parent's array, the array
    // is left as it is.
    mParent = nullptr;
    int lIndex = lParent->FindIndex(this);
    if (lIndex >= 0)
    {
        lParent->mChildren.RemoveAt(lIndex);
    }
}

// ---------------------------------------------------------------------------
// Children

void KFCurveNode::Clear()
{
    // Goes from the last child down, so each removal leaves the indices still to visit in place.
    // Borrowed children are only taken out; owned ones are deleted.
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        if (HasBorrowedChildren())
        {
            Remove(i);
        }
        else
        {
            Delete(i);
        }
    }
    mChildren.Clear();
    KFCurve::Destroy(mCurve);
    mCurve = nullptr;
    if (mNextLayer)
    {
        KFCurveNode* lNext = mNextLayer;
        mNextLayer = nullptr;
        // Layers and the time warp are reference counted: the hold is dropped, and the node is
        // deleted once its count is at or below zero.
        if (--lNext->mReferenceCount <= 0)
        {
            delete lNext;
        }
    }
    // With the chain gone, the node is its own layer root again.
    mLayerRoot = this;
    if (mTimeWarp)
    {
        KFCurveNode* lWarp = mTimeWarp;
        mTimeWarp = nullptr;
        if (--lWarp->mReferenceCount <= 0)
        {
            delete lWarp;
        }
    }
}

int KFCurveNode::Add(KFCurveNode* pChild)
{
    if (!pChild)
    {
        return -1;
    }
    // A negative index from the array means the child was not added, and its parent link is left
    // alone.
    int lIndex = mChildren.Add(pChild);
    if (lIndex >= 0 && !HasBorrowedChildren())
    {
        pChild->mParent = this;
    }
    return lIndex;
}

int KFCurveNode::AddSortedByName(KFCurveNode* pChild)
{
    if (!pChild)
    {
        return -1;
    }
    int lIndex = 0;
    int lCount = GetCount();
    // Inserts before the first child whose name is not below pChild's, compared without case, so
    // among equal names the new child comes first. Example: with children X and Z, adding y gives
    // index 1.
    while (lIndex < lCount && KStrCaseCmp(Get(lIndex)->GetName(), pChild->GetName()) < 0)
    {
        lIndex++;
    }
    lIndex = mChildren.InsertAt(lIndex, pChild);
    // Like Add: an owned child knows its parent, so that it leaves the array when deleted.
    if (lIndex >= 0 && !HasBorrowedChildren())
    {
        pChild->mParent = this;
    }
    return lIndex;
}

void KFCurveNode::Remove(int pIndex)
{
    KFCurveNode* lChild = Get(pIndex);
    if (!lChild)
    {
        return;
    }
    // The child is only taken out of the array, never deleted; an owned child also loses its
    // parent link.
    mChildren.RemoveAt(pIndex);
    if (!HasBorrowedChildren())
    {
        lChild->mParent = nullptr;
    }
}

void KFCurveNode::Delete(int pIndex)
{
    KFCurveNode* lChild = Get(pIndex);
    if (!lChild)
    {
        return;
    }
    // Remove clears the parent link of an owned child, so its destructor does not look for it in
    // this array again.
    Remove(pIndex);
    delete lChild;
}

void KFCurveNode::DeleteChild(KFCurveNode* pChild)
{
    if (!pChild)
    {
        return;
    }
    int lIndex = FindIndex(pChild);
    if (lIndex >= 0)
    {
        Remove(lIndex);
    }
    // A node that is not ours keeps its parent, and its destructor takes it out there.
    delete pChild;
}

int KFCurveNode::GetCount() const
{
    return mChildren.GetCount();
}

KFCurveNode* KFCurveNode::Get(int pIndex) const
{
    // The child array holds untyped pointers, and each is cast back to a node.
    return static_cast<KFCurveNode*>(mChildren.GetAt(pIndex));
}

bool KFCurveNode::IsChild(const KFCurveNode* pNode, bool pRecursive) const
{
    // Compares by pointer; with pRecursive the search goes depth first through every descendant.
    for (int i = 0; i < GetCount(); ++i)
    {
        KFCurveNode* lChild = Get(i);
        if (lChild == pNode || (pRecursive && lChild->IsChild(pNode, true)))
        {
            return true;
        }
    }
    return false;
}

void KFCurveNode::SetParent(KFCurveNode* pParent)
{
    // Sets the link only and leaves the child array untouched, so the caller must keep the two in
    // step.
    mParent = pParent;
}

KFCurveNode* KFCurveNode::GetParent() const
{
    return mParent;
}

// ---------------------------------------------------------------------------
// Search

int KFCurveNode::FindIndex(const KFCurveNode* pNode) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (Get(i) == pNode)
        {
            return i;
        }
    }
    // -1 when pNode is not a direct child.
    return -1;
}

int KFCurveNode::FindIndexByName(const char* pName) const
{
    if (!pName)
    {
        return -1;
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        // The first child whose name equals pName without regard to case.
        if (KStrCaseCmp(Get(i)->GetName(), pName) == 0)
        {
            return i;
        }
    }
    return -1;
}

KFCurveNode* KFCurveNode::FindByDataType(const KDataType* pDataType) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        // Direct children only; the first match in child order is returned.
        if (SameDataType(Get(i)->GetDataType(), pDataType))
        {
            return Get(i);
        }
    }
    return nullptr;
}

KFCurveNode* KFCurveNode::FindByDataTypeRecursive(const KDataType* pDataType) const
{
    // Depth first: each child is tested, then everything below it, before its next sibling.
    for (int i = 0; i < GetCount(); ++i)
    {
        KFCurveNode* lChild = Get(i);
        if (SameDataType(lChild->GetDataType(), pDataType))
        {
            return lChild;
        }
        if (KFCurveNode* lFound = lChild->FindByDataTypeRecursive(pDataType))
        {
            return lFound;
        }
    }
    return nullptr;
}

namespace {

// One component of a path, as a piece of the path's text: the path is never
// copied, however many nodes a search compares it with.
struct PathComponent
{
    // Start of the component inside the path; the text is not terminated at the component's end.
    const char* mText;
    // Bytes in the component, not counting the slash.
    size_t mLength;

    // True for a one-letter component that is exactly pLetter, with case counted.
    bool Is(char pLetter) const { return mLength == 1 && mText[0] == pLetter; }
};

unsigned char FoldAscii(unsigned char pLetter)
{
    // Lower-cases A to Z only, whatever the locale.
    return pLetter >= 'A' && pLetter <= 'Z' ? static_cast<unsigned char>(pLetter - 'A' + 'a') : pLetter;
}

// Whether two names cannot be equal without regard to case because their first
// bytes, both ASCII, differ once folded: true for most of the children a search
// meets, and known without a call. Any locale folds ASCII letters to ASCII
// letters or outside ASCII, never onto another ASCII letter, so the full
// comparison would say the same.
bool FirstLettersDiffer(const char* pName, const char* pText)
{
    // Read as unsigned, so bytes of 0x80 and above are told apart from ASCII by their value.
    const unsigned char lName = static_cast<unsigned char>(pName[0]);
    const unsigned char lText = static_cast<unsigned char>(pText[0]);
    return lName < 0x80 && lText < 0x80 && FoldAscii(lName) != FoldAscii(lText);
}

bool MatchesComponent(const KFCurveNode* pNode, const PathComponent& pComponent)
{
    // Names match when the first mLength bytes compare equal without case and the name ends right
    // there. Example: component Tr against the name Trans compares equal over two bytes, but Trans
    // goes on, so it does not match.
    const char* lName = pNode->GetName();
    if (!FirstLettersDiffer(lName, pComponent.mText) &&
        KStrNCaseCmp(lName, pComponent.mText, pComponent.mLength) == 0 && lName[pComponent.mLength] == '\0')
    {
        return true;
    }
    // A lone T, R or S also matches a node by its data type's name, whatever the node is called.
    if (pComponent.Is('T'))
    {
        return DataTypeNamed(pNode->GetDataType(), "Lcl Translation");
    }
    if (pComponent.Is('R'))
    {
        return DataTypeNamed(pNode->GetDataType(), "Lcl Rotation");
    }
    if (pComponent.Is('S'))
    {
        return DataTypeNamed(pNode->GetDataType(), "Lcl Scaling");
    }
    return false;
}

// A child that matches, or else anything below it that matches, in child order.
KFCurveNode* FindComponent(const KFCurveNode* pNode, const PathComponent& pComponent)
{
    // The match can lie at any depth; the first one in depth-first order wins.
    for (int i = 0; i < pNode->GetCount(); ++i)
    {
        KFCurveNode* lChild = pNode->Get(i);
        if (MatchesComponent(lChild, pComponent))
        {
            return lChild;
        }
        if (KFCurveNode* lFound = FindComponent(lChild, pComponent))
        {
            return lFound;
        }
    }
    return nullptr;
}

} // namespace

// Each component is searched for below the node found for the one before it, starting from this
// node; for example, a//b/ is searched as a, then b below it. A path with no component gives null,
// not this node.
KFCurveNode* KFCurveNode::FindByPath(const char* pPath) const
{
    if (!pPath)
    {
        return nullptr;
    }
    const KFCurveNode* lNode = this;
    bool lAny = false;
    const char* lCursor = pPath;
    while (*lCursor)
    {
        const char* lEnd = strchr(lCursor, '/');
        // Up to the next slash, or to the end of the string.
        size_t lLength = lEnd ? size_t(lEnd - lCursor) : strlen(lCursor);
        // Empty components (doubled or outer slashes) are skipped.
        if (lLength > 0)
        {
            lNode = FindComponent(lNode, PathComponent{lCursor, lLength});
            if (!lNode)
            {
                // A component with no match ends the search with null.
                return nullptr;
            }
            lAny = true;
        }
        lCursor += lLength;
        if (*lCursor == '/')
        {
            lCursor++;
        }
    }
    return lAny ? const_cast<KFCurveNode*>(lNode) : nullptr;
}

KFCurveNode* KFCurveNode::FindOrCreate(const char* pName, bool pWithCurve)
{
    // An unknown name gives index -1. When Get returns no child for it, a new child is made that
    // carries pName as both name and user name, with no data type and layer id 0.
    KFCurveNode* lChild = Get(FindIndexByName(pName));
    if (!lChild)
    {
        lChild = MakeNode(pName, pName, nullptr, KFCL_NOLAYER, 0);
        if (!AddOrDelete(lChild))
        {
            return nullptr;
        }
    }
    if (pWithCurve && !lChild->mCurve)
    {
        // If Create fails, the child is left without a curve, and FindOrCreateCurve then gives
        // null.
        lChild->mCurve = KFCurve::Create();
        lChild->InvalidateCaches();
    }
    return lChild;
}

KFCurve* KFCurveNode::FindOrCreateCurve(const char* pName)
{
    KFCurveNode* lChild = FindOrCreate(pName, true);
    return lChild ? lChild->mCurve : nullptr;
}

// ---------------------------------------------------------------------------
// Names and record

const char* KFCurveNode::GetName() const
{
    // A node without a record reads as an empty name.
    return mInfo ? mInfo->mName.Buffer() : "";
}

const char* KFCurveNode::GetUserName() const
{
    return mInfo ? mInfo->mUserName.Buffer() : "";
}

const KDataType* KFCurveNode::GetDataType() const
{
    return mInfo ? mInfo->mDataType : nullptr;
}

void KFCurveNode::SetInfo(KFCurveNodeInfo* pInfo)
{
    // Passing the record already held changes nothing, since dropping it and taking it back could
    // delete a record still in use.
    if (pInfo == mInfo)
    {
        return;
    }
    // The old record is released before the new one is taken, and its last holder deletes it.
    if (mInfo && --mInfo->mReferenceCount <= 0)
    {
        delete mInfo;
    }
    mInfo = pInfo;
    if (mInfo)
    {
        mInfo->mReferenceCount++;
    }
}

// ---------------------------------------------------------------------------
// Curve and time warp

KFCurve* KFCurveNode::FCurveSet(KFCurve* pCurve, bool pDeleteOld)
{
    // Setting the current curve again changes nothing and gives null.
    if (pCurve == mCurve)
    {
        return nullptr;
    }
    KFCurve* lOld = mCurve;
    mCurve = pCurve;
    InvalidateCaches();
    // With pDeleteOld the old curve is destroyed and null comes back; otherwise the old curve is
    // handed to the caller.
    if (pDeleteOld)
    {
        KFCurve::Destroy(lOld);
        return nullptr;
    }
    return lOld;
}

void KFCurveNode::FCurveReplace(KFCurve* pCurve)
{
    FCurveSet(pCurve, true);
}

void KFCurveNode::CreateMissingFCurves()
{
    // Only leaves get curves; a node with children gets none of its own, however deep the tree
    // goes.
    if (GetCount() == 0)
    {
        if (!mCurve)
        {
            FCurveSet(KFCurve::Create());
        }
        return;
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        Get(i)->CreateMissingFCurves();
    }
}

void KFCurveNode::SetTimeWarp(KFCurveNode* pTimeWarp)
{
    if (pTimeWarp == mTimeWarp)
    {
        return;
    }
    KFCurveNode* lOld = mTimeWarp;
    mTimeWarp = pTimeWarp;
    // The new warp is held before the old one is released, and an old warp left with no hold is
    // deleted.
    if (mTimeWarp)
    {
        mTimeWarp->mReferenceCount++;
    }
    if (lOld && --lOld->mReferenceCount < 1)
    {
        delete lOld;
    }
}

// Values cached by this node, its ancestors and the base nodes of its layers all
// depend on its curves.
void KFCurveNode::InvalidateCaches()
{
    // Walks up through the parents. For each node whose layer root is another node, that root is
    // cleared as well, and through it that root's own parents.
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mParent)
    {
        lNode->mCacheState = kCacheInvalid;
        lNode->mCacheTime = KTIME_INFINITE;
        if (lNode->mLayerRoot && lNode->mLayerRoot != lNode)
        {
            lNode->mLayerRoot->InvalidateCaches();
        }
    }
}

// ---------------------------------------------------------------------------
// Layers

int KFCurveNode::GetEffectiveLayerId(int pLayerID) const
{
    // A node that cannot be layered always works with layer 0.
    return IsLayerable() ? pLayerID : 0;
}

void KFCurveNode::SetNextLayer(KFCurveNode* pNode, bool pDeleteOld)
{
    // Only the link changes, and no reference count is taken or dropped. A deleted old layer also
    // takes along the later layers whose counts its destructor drops to zero.
    if (pNode == mNextLayer)
    {
        return;
    }
    KFCurveNode* lOld = mNextLayer;
    mNextLayer = pNode;
    if (pDeleteOld)
    {
        delete lOld;
    }
    // The chain's base drops its cached values, since they combine every layer.
    mLayerRoot->InvalidateCaches();
}

KFCurveNode* KFCurveNode::GetLayerNode(int pLayerID)
{
    // The chain is kept in ascending id order, so the walk stops at the first id above pLayerID.
    // Example: chain 0, 2, 5 asked for 3 stops at 5 and gives null.
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mNextLayer)
    {
        if (lNode->mLayerID == pLayerID)
        {
            return lNode;
        }
        if (lNode->mLayerID > pLayerID)
        {
            return nullptr;
        }
    }
    return nullptr;
}

KFCurveNode* KFCurveNode::InsertLayerAfter(int pLayerID)
{
    KFCurveNode* lFormer = mNextLayer;
    // The rest of the chain is detached so that InsertLayerNode, called with pDeleteOld false,
    // links the new layer here without deleting anything; the new layer then takes the rest.
    // Example: inserting 3 after 0 in the chain 0, 5 gives 0, 3, 5. On failure the rest is put
    // back.
    mNextLayer = nullptr;
    KFCurveNode* lLayer = InsertLayerNode(pLayerID, false);
    if (!lLayer)
    {
        mNextLayer = lFormer;
        return nullptr;
    }
    lLayer->mNextLayer = lFormer;
    return lLayer;
}

void KFCurveNode::AddLayer(int pLayerID)
{
    // A node that cannot be layered, or an id equal to this node's own, is ignored.
    if (!IsLayerable() || pLayerID == mLayerID)
    {
        return;
    }
    if (!mNextLayer)
    {
        // With no chain yet, id 0 adds nothing, since that is the base's own id.
        if (pLayerID != 0)
        {
            InsertLayerNode(pLayerID, true);
        }
        return;
    }
    KFCurveNode* lNode = this;
    if (mLayerID < pLayerID)
    {
        // Walks to the last layer whose next layer still has an id below pLayerID, so that the new
        // layer keeps the ids ascending. Example: adding 3 to the chain 0, 2, 5 stops at 2 and
        // inserts between 2 and 5.
        while (lNode->mNextLayer && lNode->mNextLayer->mLayerID < pLayerID)
        {
            lNode = lNode->mNextLayer;
        }
    }
    if (lNode->mNextLayer)
    {
        // The next id is not below pLayerID here, so an equal id means the layer exists already.
        if (lNode->mNextLayer->mLayerID <= pLayerID)
        {
            return;
        }
        lNode->InsertLayerAfter(pLayerID);
    }
    else
    {
        lNode->InsertLayerNode(pLayerID, true);
    }
}

KFCurveNode* KFCurveNode::InsertLayerNode(int pLayerID, bool pDeleteOld)
{
    if (!IsLayerable())
    {
        return nullptr;
    }
    // A new layer starts neutral: adding or multiplying it changes nothing.
    int lCount = GetCount();
    KMemoryVector<double> lNeutral;
    // At least kCacheSize values, more when the node has more children, so GetNeutralValues has
    // room; a failure here changes nothing.
    if (!KMemoryTry([&] { lNeutral.assign(size_t(lCount > kCacheSize ? lCount : kCacheSize), 0.0); }))
    {
        return nullptr;
    }
    // The layer is a copy of the node's tree with new empty curves and the new id.
    KFCurveNode* lLayer = CloneTree(false, false, true, pLayerID);
    if (!lLayer)
    {
        return nullptr;
    }
    // With pDeleteOld, a layer already after this node is deleted; InsertLayerAfter passes false
    // after detaching the rest of the chain.
    SetNextLayer(lLayer, pDeleteOld);
    GetNeutralValues(lNeutral.data());
    if (mCurve && lLayer->mCurve)
    {
        // The node's own curve takes neutral slot 0, child i's curve takes slot i, and each takes
        // its base curve's color.
        lLayer->mCurve->SetValue(static_cast<float>(lNeutral[0]));
        lLayer->mCurve->SetColor(mCurve->GetColor());
    }
    for (int i = 0; i < lLayer->GetCount() && i < lCount; ++i)
    {
        KFCurve* lBase = Get(i)->mCurve;
        KFCurve* lCurve = lLayer->Get(i)->mCurve;
        if (lBase && lCurve)
        {
            lCurve->SetValue(static_cast<float>(lNeutral[size_t(i)]));
            lCurve->SetColor(lBase->GetColor());
        }
    }
    return lLayer;
}

void KFCurveNode::SetLayerType(int pLayerType, KFCurveNode* pLayerRoot)
{
    if (pLayerType == mLayerType)
    {
        return;
    }
    int lCount = GetCount();
    // Euler layers need three channels and quaternion layers four; other types accept the current
    // count.
    int lExpected = pLayerType == KFCL_EULER_XYZ ? 3 : pLayerType == KFCL_QUAT ? 4 : lCount;
    if (lExpected != lCount)
    {
        // Making a three-channel node quaternion adds a W channel with a new curve and this node's
        // layer id; when pLayerRoot is given, W takes it as its layer root.
        if (lCount == 3 && pLayerType == KFCL_QUAT)
        {
            KFCurveNode* lW = Create("W", NumberDataType(), KFCL_NOLAYER, mLayerID);
            Add(lW);
            lW->FCurveSet(KFCurve::Create());
            if (pLayerRoot)
            {
                lW->mLayerRoot = pLayerRoot;
            }
        }
        else if (lCount == 4 && pLayerType == KFCL_EULER_XYZ && mLayerType == KFCL_QUAT)
        {
            // A quaternion node made Euler loses its fourth channel. Any other mismatch is left as
            // it is, and only the type is recorded.
            Delete(3);
        }
    }
    mLayerType = pLayerType;
}

void KFCurveNode::SetRotationOrder(int pOrder)
{
    // Starts at this node and goes along the chain; layers before it are not changed.
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mNextLayer)
    {
        lNode->mRotationOrder = pOrder;
    }
}

void KFCurveNode::SetFlagOnAllLayers(int pFlag)
{
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mNextLayer)
    {
        lNode->mQuaternionInterpolation = static_cast<uint8_t>(pFlag);
    }
    // The chain's root then clears its own cache and every layer's cache.
    mLayerRoot->ClearCache(0, true);
}

bool KFCurveNode::ClearCache(int pLayerID, bool pWithLayers)
{
    // Clears only the layer with the effective id: either this node with its children, or else the
    // request moves down the chain while the next id is not above it. Example: asked on base 0
    // with id 2 and chain 0, 2, the request passes on to layer 2. It answers true in every case.
    int lID = GetEffectiveLayerId(pLayerID);
    if (mLayerID == lID)
    {
        if (mCurve)
        {
            mCurve->ResetEvaluationCache();
        }
        mCacheTime = KTIME_INFINITE;
        mCacheState = kCacheInvalid;
        for (int i = 0; i < GetCount(); ++i)
        {
            Get(i)->ClearCache(lID, pWithLayers);
        }
        if (pWithLayers)
        {
            ClearLayerCaches();
        }
    }
    else if (mNextLayer && mNextLayer->mLayerID <= lID)
    {
        mNextLayer->ClearCache(lID, pWithLayers);
    }
    return true;
}

void KFCurveNode::ClearLayerCaches()
{
    // Clearing only resets state, so the layers go in chain order, with no
    // list of them to allocate.
    for (KFCurveNode* lNode = mNextLayer; lNode; lNode = lNode->mNextLayer)
    {
        // Each layer clears itself and its children with pWithLayers false, because this loop
        // already reaches the layers after it.
        lNode->ClearCache(lNode->mLayerID, false);
    }
}

// ---------------------------------------------------------------------------
// Copying

void KFCurveNode::CopyFromWithoutLayers(KFCurveNode* pSource, bool pMoveCurves)
{
    if (!pSource || pSource == this)
    {
        return;
    }
    // The cached values travel with the curves they were computed from.
    mCacheState = pSource->mCacheState;
    mCacheTime = pSource->mCacheTime;
    for (int i = 0; i < kCacheSize; ++i)
    {
        mCacheValues[i] = pSource->mCacheValues[i];
    }
    if (pSource->mCurve)
    {
        // Moving takes the source's curve and leaves the source without one. Copying clones when
        // this node has no curve and overwrites it otherwise. A source without a curve leaves this
        // node's curve as it is.
        if (pMoveCurves)
        {
            KFCurve::Destroy(mCurve);
            mCurve = pSource->mCurve;
            pSource->mCurve = nullptr;
            pSource->InvalidateCaches();
        }
        else if (!mCurve)
        {
            mCurve = pSource->mCurve->Clone(KTIME_MINUS_INFINITE, KTIME_INFINITE);
        }
        else
        {
            mCurve->CopyFrom(*pSource->mCurve, true);
        }
    }
    SetLayerType(pSource->mLayerType);
    // Children are paired by index up to the smaller count, and each is copied together with its
    // layers.
    for (int i = 0; i < GetCount() && i < pSource->GetCount(); ++i)
    {
        Get(i)->CopyFrom(pSource->Get(i), pMoveCurves);
    }
    // This node took the source's cache with its curves; what lies above it did not.
    if (mParent)
    {
        mParent->InvalidateCaches();
    }
}

void KFCurveNode::CopyLayersFrom(KFCurveNode* pSource, bool pMoveCurves)
{
    if (!pSource || pSource == this)
    {
        return;
    }
    // Only the source's first layer after its base is matched here; copying it with CopyFrom
    // carries the rest of the source chain down in the same way.
    KFCurveNode* lSource = pSource->mNextLayer;
    if (!lSource)
    {
        // A source with no layers deletes this node's chain.
        SetNextLayer(nullptr, true);
        return;
    }
    int lID = lSource->mLayerID;
    // Makes this node's next layer carry id lID: one is inserted when the chain ends or the next
    // id is above lID, and the next layer is dropped when its id is below. Example: chain 0, 1, 4
    // against source 0, 2 drops 1, then inserts 2 before 4; copying layer 2 then deletes 4, since
    // the source has nothing after 2.
    while (!mNextLayer || mNextLayer->mLayerID != lID)
    {
        if (!mNextLayer)
        {
            if (!InsertLayerNode(lID, true))
            {
                return;
            }
        }
        else if (mNextLayer->mLayerID > lID)
        {
            // A failed insertion stops the copy with the chain only partly matched.
            if (!InsertLayerAfter(lID))
            {
                return;
            }
        }
        else
        {
            KFCurveNode* lDropped = mNextLayer;
            mNextLayer = lDropped->mNextLayer;
            // Unlinked first, so that deleting it does not release the rest of the chain.
            lDropped->mNextLayer = nullptr;
            delete lDropped;
        }
    }
    mNextLayer->CopyFrom(lSource, pMoveCurves);
}

void KFCurveNode::CopyFrom(KFCurveNode* pSource, bool pMoveCurves)
{
    CopyFromWithoutLayers(pSource, pMoveCurves);
    CopyLayersFrom(pSource, pMoveCurves);
}

KFCurveNode* KFCurveNode::CloneTree(bool pShareInfo, bool pCopyCurves, bool pNewEmptyCurves, int pLayerID)
{
    // -1 keeps this node's layer id.
    int lID = pLayerID == -1 ? mLayerID : pLayerID;
    KFCurveNode* lClone =
        pShareInfo ? CreateCopy(this) : MakeNode(GetName(), GetUserName(), GetDataType(), mLayerType, lID);
    if (!lClone)
    {
        return nullptr;
    }
    if (!pShareInfo)
    {
        lClone->SetFlagOnAllLayers(mQuaternionInterpolation);
        lClone->SetRotationOrder(mRotationOrder);
        if (lID != 0)
        {
            // A clone with a non-zero id points at this node's layer root.
            lClone->mLayerRoot = mLayerRoot;
        }
    }
    if (mCurve)
    {
        if (pCopyCurves)
        {
            lClone->mCurve = mCurve->Clone(KTIME_MINUS_INFINITE, KTIME_INFINITE);
        }
        else if (pNewEmptyCurves)
        {
            lClone->mCurve = KFCurve::Create();
        }
        // Nor may a copy lack a curve that was asked for.
        if ((pCopyCurves || pNewEmptyCurves) && !lClone->mCurve)
        {
            delete lClone;
            return nullptr;
        }
    }
    // Children are cloned with the same options and id; one failed child deletes the partial copy,
    // and null comes back.
    for (int i = 0; i < GetCount(); ++i)
    {
        // A copy that lacks a child would pass for a whole one.
        if (!lClone->AddOrDelete(Get(i)->CloneTree(pShareInfo, pCopyCurves, pNewEmptyCurves, lID)))
        {
            delete lClone;
            return nullptr;
        }
    }
    return lClone;
}

KFCurveNode* KFCurveNode::Clone(bool pShareInfo)
{
    // A full clone with copied curves and this node's own layer id.
    return CloneTree(pShareInfo, true, false, -1);
}

// ---------------------------------------------------------------------------
// Queries over the tree

int KFCurveNode::KeyGetCount(bool pWithLayers) const
{
    // Counts the keys of this node's curve and all its descendants; with pWithLayers, each later
    // layer adds its own tree.
    int lCount = mCurve ? mCurve->KeyGetCount() : 0;
    for (int i = 0; i < GetCount(); ++i)
    {
        // Children are counted without their layers.
        lCount += Get(i)->KeyGetCount(false);
    }
    if (pWithLayers && mNextLayer)
    {
        lCount += mNextLayer->KeyGetCount(true);
    }
    return lCount;
}

namespace {

void WidenInterval(const KFCurveNode* pNode, KTime& pStart, KTime& pStop, bool& pFound)
{
    const KFCurve* lCurve = pNode->FCurveGet();
    if (lCurve && lCurve->KeyGetCount() > 0)
    {
        KTime lFirst = lCurve->KeyGetTime(0);
        KTime lLast = lCurve->KeyGetTime(lCurve->KeyGetCount() - 1);
        // The first curve found sets both ends, and later curves only widen them. Key 0 is read as
        // the earliest key and the last key as the latest.
        if (!pFound || lFirst < pStart)
        {
            pStart = lFirst;
        }
        if (!pFound || lLast > pStop)
        {
            pStop = lLast;
        }
        pFound = true;
    }
    for (int i = 0; i < pNode->GetCount(); ++i)
    {
        WidenInterval(pNode->Get(i), pStart, pStop, pFound);
    }
    if (pNode->GetNextLayer())
    {
        // Children and the layers after this node are included.
        WidenInterval(pNode->GetNextLayer(), pStart, pStop, pFound);
    }
}

} // namespace

bool KFCurveNode::GetAnimationInterval(KTime& pStart, KTime& pStop) const
{
    KTime lStart = KTIME_INFINITE;
    KTime lStop = KTIME_MINUS_INFINITE;
    bool lFound = false;
    WidenInterval(this, lStart, lStop, lFound);
    if (!lFound)
    {
        return false;
    }
    // Only widens the caller's interval; for example, [0, 100] with keys over [10, 200] becomes
    // [0, 200]. With no key anywhere, the interval stays as given and false comes back.
    if (lStart < pStart)
    {
        pStart = lStart;
    }
    if (lStop > pStop)
    {
        pStop = lStop;
    }
    return true;
}

// A null mask stands for every channel of the tree, however many there are.
void KFCurveNode::CollectPreviousKeyTime(KTime pTime, const bool* pMask, KTime& pBest, bool& pFound) const
{
    if (mCurve && (!pMask || pMask[0]))
    {
        // Lowering the fractional index by a hair before the floor gives the key strictly before
        // pTime, even when pTime falls on a key. Example: 3.0 gives key 2, and 2.4 also gives key
        // 2.
        double lIndex = std::floor(mCurve->KeyFind(pTime) - 0.000001);
        if (lIndex >= 0.0 && lIndex < mCurve->KeyGetCount())
        {
            KTime lKeyTime = mCurve->KeyGetTime(static_cast<int>(lIndex));
            if (lKeyTime < pTime && (!pFound || lKeyTime > pBest))
            {
                pBest = lKeyTime;
                pFound = true;
            }
        }
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        if (!pMask || pMask[i])
        {
            // Child i's own curve is gated by pMask[i], and that child's children by the entries
            // after it.
            Get(i)->CollectPreviousKeyTime(pTime, pMask ? pMask + i : nullptr, pBest, pFound);
        }
    }
}

void KFCurveNode::CollectNextKeyTime(KTime pTime, const bool* pMask, bool pWithLayers, KTime& pBest, bool& pFound) const
{
    if (mCurve && (!pMask || pMask[0]))
    {
        // Raising the index by a hair before the ceiling gives the key strictly after pTime.
        // Example: 3.0 gives key 4, and 2.4 gives key 3.
        double lIndex = std::ceil(mCurve->KeyFind(pTime) + 0.000001);
        if (lIndex >= 0.0 && lIndex < mCurve->KeyGetCount())
        {
            KTime lKeyTime = mCurve->KeyGetTime(static_cast<int>(lIndex));
            if (lKeyTime > pTime && (!pFound || lKeyTime < pBest))
            {
                pBest = lKeyTime;
                pFound = true;
            }
        }
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        if (!pMask || pMask[i])
        {
            // Children are searched without layers; later layers are reached through this node's
            // chain instead.
            Get(i)->CollectNextKeyTime(pTime, pMask ? pMask + i : nullptr, false, pBest, pFound);
        }
    }
    if (pWithLayers && mNextLayer)
    {
        mNextLayer->CollectNextKeyTime(pTime, pMask, true, pBest, pFound);
    }
}

KTime KFCurveNode::GetPreviousKeyTime(KTime pTime, const bool* pChannelMask) const
{
    KTime lBest = pTime;
    bool lFound = false;
    CollectPreviousKeyTime(pTime, pChannelMask, lBest, lFound);
    // With no key found the answer is pTime itself, which callers compare against.
    return lFound ? lBest : pTime;
}

KTime KFCurveNode::GetNextKeyTime(KTime pTime, const bool* pChannelMask, bool pWithLayers) const
{
    KTime lBest = pTime;
    bool lFound = false;
    CollectNextKeyTime(pTime, pChannelMask, pWithLayers, lBest, lFound);
    return lFound ? lBest : pTime;
}

// ---------------------------------------------------------------------------
// Key writing over the tree

double* KFCurveNode::KeyAppendValues(KTime pTime, double* pValues, bool pUnroll)
{
    // Values are taken in tree order, this node's curve first and then each child's subtree, and
    // the pointer past the last value taken is returned.
    double* lCursor = pValues;
    double lUnrolled[3];
    bool lUseUnrolled = false;
    // A three-channel Euler node asked to unroll keys the angles nearest to its previous key
    // instead of the given ones.
    if (pUnroll && mLayerType == KFCL_EULER_XYZ && !mCurve && GetCount() == 3 && PlainValueCount() == 3)
    {
        UnrollAgainstPreviousKey(lUnrolled, pValues, pTime);
        lUseUnrolled = true;
    }
    if (mCurve)
    {
        // Narrowed to float, as the curve stores it, and appended with KeyAppendFast.
        mCurve->KeyAppendFast(pTime, static_cast<float>(*lCursor++));
        InvalidateCaches();
    }
    if (lUseUnrolled)
    {
        double* lLocal = lUnrolled;
        for (int i = 0; i < GetCount(); ++i)
        {
            lLocal = Get(i)->KeyAppendValues(pTime, lLocal, false);
        }
        // The three given values count as consumed.
        return pValues + 3;
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        lCursor = Get(i)->KeyAppendValues(pTime, lCursor, false);
    }
    return lCursor;
}

void KFCurveNode::UnrollAgainstPreviousKey(double* pOut, const double* pValues, KTime pTime)
{
    if (mLayerType != KFCL_EULER_XYZ || mCurve || GetCount() != 3 || PlainValueCount() != 3)
    {
        return;
    }
    KTime lPrevious = GetPreviousKeyTime(pTime);
    if (lPrevious == KTIME_MINUS_INFINITE)
    {
        // Nothing to be continuous with.
        for (int i = 0; i < 3; ++i)
        {
            pOut[i] = pValues[i];
        }
        return;
    }
    double lReference[3];
    // The node's plain angles at the previous key time are the reference that the new angles are
    // kept close to.
    EvaluatePlain(lReference, lPrevious);
    double lValues[3] = {pValues[0], pValues[1], pValues[2]};
    ClosestEuler(KRotationOrder(mRotationOrder), pOut, lValues, lReference);
}

void KFCurveNode::GetUnrollOffsets(double* pOffsets, bool& pFlip, const double* pA, const double* pB) const
{
    double lClosest[3];
    // pFlip records whether the other Euler solution is closer; if so, the base becomes that
    // solution, x + 180, 180 - y, z + 180.
    pFlip = ClosestEuler(KRotationOrder(mRotationOrder), lClosest, pA, pB);
    double lBase[3] = {pA[0], pA[1], pA[2]};
    if (pFlip)
    {
        lBase[0] = pA[0] + 180.0;
        lBase[1] = 180.0 - pA[1];
        lBase[2] = pA[2] + 180.0;
    }
    for (int i = 0; i < 3; ++i)
    {
        // Counts the whole turns from the base to pB, rounded to the nearest turn with exact
        // halves going toward zero. Example: 370 from 0 is 1.028 turns, which gives 360, while 180
        // is exactly half a turn and gives 0.
        double lTurns = (pB[i] - lBase[i]) / 360.0;
        double lWhole = std::trunc(lTurns);
        double lFraction = lTurns - lWhole;
        if (lFraction > 0.5000000000000002)
        {
            lWhole += 1.0;
        }
        else if (lFraction < -0.5000000000000002)
        {
            lWhole -= 1.0;
        }
        // A flip adds half a turn to every offset.
        pOffsets[i] = 360.0 * lWhole + (pFlip ? 180.0 : 0.0);
    }
}

bool KFCurveNode::ReplaceKeysOverSpan(KFCurveNode* pSource, KTime pStart, KTime pStop, bool pExactSpan,
                                      bool pFillWhenEmpty, KTime pOffset)
{
    // One curve refused part-way would leave the channels out of step: the
    // tree's curves are kept aside and all put back then.
    const size_t lFailures = KMemoryGetFailureCount();
    KFCurveBackup lBackup;
    // False when there is no source or the tree's curves could not be backed up, before anything
    // changes.
    if (!pSource || !lBackup.AddTree(this))
    {
        return false;
    }
    lBackup.MarkKeptAside(true);
    const bool lReplaced = ReplaceKeysOverSpanInTree(pSource, pStart, pStop, pExactSpan, pFillWhenEmpty, pOffset);
    lBackup.MarkKeptAside(false);
    // Any allocation failure counted during the replacement, in any curve, puts every curve back
    // and answers false.
    if (KMemoryGetFailureCount() != lFailures)
    {
        // Every node whose curve changed has dropped its cached values already.
        lBackup.Restore();
        return false;
    }
    return lReplaced;
}

bool KFCurveNode::ReplaceKeysOverSpanInTree(KFCurveNode* pSource, KTime pStart, KTime pStop, bool pExactSpan,
                                            bool pFillWhenEmpty, KTime pOffset)
{
    if (!pSource)
    {
        return false;
    }
    // The span in this tree's time is the source span shifted by pOffset.
    KTime lStartHere = pStart + pOffset;
    KTime lStopHere = pStop + pOffset;
    if (mLayerType == KFCL_QUAT)
    {
        // A quaternion needs four channels with curves on both sides; otherwise nothing changes
        // and false comes back.
        if (GetCount() != pSource->GetCount() || GetCount() != 4)
        {
            return false;
        }
        for (int c = 0; c < 4; ++c)
        {
            if (!Get(c)->mCurve || !pSource->Get(c)->mCurve)
            {
                return false;
            }
        }
        double lA[4];
        double lB[4];
        for (int c = 0; c < 4; ++c)
        {
            lA[c] = Get(c)->mCurve->Evaluate(lStartHere);
            lB[c] = Get(c)->mCurve->Evaluate(lStopHere);
        }
        // The quaternion's length at each end of the span is passed to every channel's
        // replacement.
        double lScaleA = Length4d(lA);
        double lScaleB = Length4d(lB);
        for (int c = 0; c < 4; ++c)
        {
            Get(c)->mCurve->ReplaceKeysOverSpanQuaternion(*pSource->Get(c)->mCurve, pStart, pStop,
                                                          static_cast<float>(lScaleA), static_cast<float>(lScaleB),
                                                          pExactSpan, pFillWhenEmpty, pOffset);
            Get(c)->InvalidateCaches();
        }
        return true;
    }
    if (mLayerType == KFCL_EULER_XYZ)
    {
        if (!HasEulerCurves() || !pSource->HasEulerCurves())
        {
            return false;
        }
        // The largest KeyFind index of the three channels at the span's start; a value above 0
        // means the start lies past the first key of some channel.
        double lLargest = -1.0;
        for (int c = 0; c < 3; ++c)
        {
            double lIndex = Get(c)->mCurve->KeyFind(lStartHere);
            if (c == 0 || lIndex > lLargest)
            {
                lLargest = lIndex;
            }
        }
        double lA[3];
        double lB[3];
        double lC[3];
        double lD[3];
        EvaluateEulerCurves(lA, lStartHere, nullptr);
        EvaluateEulerCurves(lB, lStopHere, nullptr);
        pSource->EvaluateEulerCurves(lC, pStart, nullptr);
        pSource->EvaluateEulerCurves(lD, pStop, nullptr);
        double lOffsetA[3] = {0.0, 0.0, 0.0};
        bool lFlipA = false;
        // Only then is lOffsetA taken between the source and destination angles at the start, in
        // whole turns with a possible flip, and carried onto the source's stop angles, the middle
        // angle mirrored on a flip.
        if (lLargest > 0.0)
        {
            GetUnrollOffsets(lOffsetA, lFlipA, lC, lA);
            lD[0] += lOffsetA[0];
            lD[1] = lFlipA ? lOffsetA[1] - lD[1] : lD[1] + lOffsetA[1];
            lD[2] += lOffsetA[2];
        }
        double lOffsetB[3];
        bool lFlipB = false;
        // The stop offsets are taken between the destination's stop angles and the carried source
        // stop.
        GetUnrollOffsets(lOffsetB, lFlipB, lB, lD);
        for (int c = 0; c < 3; ++c)
        {
            // Only the middle angle changes sign when the other Euler solution is taken.
            bool lMirrorA = c == 1 && lFlipA;
            bool lMirrorB = c == 1 && lFlipB;
            Get(c)->mCurve->ReplaceKeysOverSpanEuler(*pSource->Get(c)->mCurve, pStart, pStop,
                                                     static_cast<float>(lOffsetA[c]), static_cast<float>(lOffsetB[c]),
                                                     lMirrorA, lMirrorB, pExactSpan, pFillWhenEmpty, pOffset);
            Get(c)->InvalidateCaches();
        }
        return true;
    }
    // Other nodes replace their own curve's keys, then recurse into the children only when both
    // trees have the same count; a count mismatch leaves the children as they are and still
    // answers true. A failing child makes the answer false, but its siblings are still replaced.
    bool lResult = true;
    if (mCurve && pSource->mCurve)
    {
        mCurve->ReplaceKeysOverSpan(*pSource->mCurve, pStart, pStop, pExactSpan, pFillWhenEmpty, pOffset);
        InvalidateCaches();
    }
    if (GetCount() == pSource->GetCount())
    {
        for (int i = 0; i < GetCount(); ++i)
        {
            if (!Get(i)->ReplaceKeysOverSpanInTree(pSource->Get(i), pStart, pStop, pExactSpan, pFillWhenEmpty, pOffset))
            {
                lResult = false;
            }
        }
    }
    return lResult;
}
