// KFbxTakeNodeContainer: the base of every animatable object. It keeps one take node
// per take ("Default" first), the current take, and the links through which the
// default take's curves drive the object's property values. The game reads each
// drawn object's current take node every frame; the readers fill the take nodes.
#ifndef FBXFILESDK_ANIMATION_KFBXTAKENODECONTAINER_H
#define FBXFILESDK_ANIMATION_KFBXTAKENODECONTAINER_H

#include <cstdint>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/object/kfbxobject.h"

class KDataType;
class KErrorState;
class KFbxProperty;
class KFbxTakeNode;
class KFbxTakeNodeContainer;
class KFCurve;
class KFCurveNode;
class KProperty;
struct KFCurveEvent;

// One curve driving one component of a property: 0 for a scalar, 0-2 for vectors
// and colours, 0-15 for a matrix in row-major order. The record is the object of
// the curve's callback, and is freed when the link is removed.
struct KFbxPropertyCurveLink
{
    KProperty* mProperty;
    int32_t mComponent;
    KFCurve* mCurve;
    KFbxTakeNodeContainer* mOwner;
};

// The private part of a take-node container.
class KFbxTakeNodeContainer_internal : public KFbxObject_internal
{
public:
    explicit KFbxTakeNodeContainer_internal(KFbxTakeNodeContainer* pObject);
    ~KFbxTakeNodeContainer_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxTakeNodeContainer : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxTakeNodeContainer, KFbxObject)

public:
    // Take nodes. Failures are recorded in the error state given at construction,
    // when there is one.
    KFbxTakeNode* AddDefaultTakeNode();
    // A copy of take 0 under the new name when there is a take 0, else a fresh take
    // node filled by AddChannels. Null when the name is taken.
    KFbxTakeNode* AddTakeNode(const char* pName);
    // Take 0 cannot be removed.
    bool RemoveTakeNode(int pIndex);
    // The count and the names answer for a promised take 0 without making
    // it: listing a scene's takes asks every object, and most have no other.
    int GetTakeNodeCount() const { return mDefaultTakeDeferred ? 1 : mTakeNodes.GetCount(); }
    KFbxTakeNode* GetTakeNode(int pIndex) const;
    const char* GetTakeNodeName(int pIndex) const;
    KFbxTakeNode* GetDefaultTakeNode() const;
    KFbxTakeNode* GetCurrentTakeNode() const;
    int GetCurrentTakeNodeIndex() const { return mCurrentTakeNode; }
    // Without a match, take 0 becomes current and the answer is false. Like
    // the count and the names, neither selection makes a promised take 0.
    virtual bool SetCurrentTakeNode(const char* pName);
    virtual bool SetCurrentTakeNodeByIndex(int pIndex);
    // Widens the caller's pair by the key times of the current take; false, with the
    // pair unchanged, when it has no key.
    virtual bool GetAnimationInterval(KTime& pStart, KTime& pStop);
    // Keys in any take but the default one.
    bool IsChannelAnimatedInAnyTake(const char* pFirst, const char* pSecond = nullptr,
                                    const char* pThird = nullptr) const;
    bool IsDataTypeChannelAnimatedInAnyTake(const char* pFirst, const char* pSecond, const KDataType* pDataType) const;
    // Names, then deep copies of the other's take nodes and its current index; links
    // are neither copied nor created.
    KFbxTakeNodeContainer* CopyFrom(const KFbxTakeNodeContainer* pOther);

    // Property channels.
    void CreatePropertyChannels(KFbxProperty* pProperty, const char* pTakeName = nullptr);
    void CreatePropertyChannel(KProperty* pProperty, KFbxTakeNode* pTakeNode);
    void LinkPropertyToChannel(KFbxProperty* pProperty, KFbxTakeNode* pTakeNode);
    // LinkPropertyToChannel for each property of an object's list (KFbxProperty
    // pointers), in order, finding the channels by one index of the take
    // node's tree rather than a walk of the whole tree per property.
    void LinkPropertyListToChannels(const KPointerArray& pProperties, KFbxTakeNode* pTakeNode);
    // The same for an object whose handles are only promised, done on the
    // private properties of pInternal in their order, as their handles would
    // do it, without making the handles; a property whose name finds no
    // channel is left unmade. False when a property cannot be read as its
    // handle would read it (or is refused its memory): the caller then links
    // the handles, which writes every default again.
    bool LinkPrivatePropertiesToChannels(KFbxObject_internal* pInternal, KFbxTakeNode* pTakeNode);
    // Property value into the channel's curve defaults, creating missing curves and
    // components; never announced to the curves' callbacks.
    void SetChannelDefaultsFromProperty(KFbxProperty* pProperty, KFCurveNode* pChannel);
    // The same for a low-level property, into the curves that exist.
    void SetPropertyDefaultToCurves(KProperty* pProperty, KFCurveNode* pChannel);
    void AddPropertyCurveLink(KProperty* pProperty, int pComponent, KFCurve* pCurve);
    // Clears the caller's pointer once the link is gone; a link of another
    // container is left alone.
    void RemovePropertyCurveLink(KFbxPropertyCurveLink** pLink);
    void RemoveAllPropertyCurveLinks();
    int GetPropertyCurveLinkCount() const
    {
        MakeDeferredTakeNode();
        return mLinks.GetCount();
    }
    KFbxPropertyCurveLink* GetPropertyCurveLink(int pIndex) const;
    // The curve callback of every link: a new default value goes into the linked
    // property component; a destroyed curve ends its link.
    static void OnLinkedCurveChanged(KFCurve* pCurve, KFCurveEvent* pEvent, void* pLink);
    // What that callback writes into component pComponent of a linked
    // property when its curve's default becomes pValue.
    static void WriteLinkedValue(KProperty* pProperty, int pComponent, double pValue);
    // The value LinkPrivatePropertiesToChannels writes from pMirror into its
    // channel: one double for a scalar, three for a vector or a colour. False
    // when it writes none that way (a matrix, or a value only a handle holds).
    static bool ReadPrivateDefault(KProperty* pMirror, double* pValues);

    // KFbxObject.
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    void CreateCurveNodeForProperty(KFbxProperty& pProperty) override;
    KFbxObject_internal* GetInternal() const override;
    KFbxObject* GetTakeNodeContainer() override;
    void PropertyAdded(KFbxProperty& pProperty) override;
    void PropertyRemoved(KFbxProperty& pProperty) override;

    // True while take 0 is promised but not yet made.
    bool IsDefaultTakeNodeDeferred() const { return mDefaultTakeDeferred; }
    // PropertyAdded and CreateCurveNodeForProperty for a handle of the private
    // property pMirror that is not made: the work such a handle would do,
    // done without one while take 0 stays promised. False, having changed
    // nothing, when only a handle can do it.
    bool PrivatePropertyAdded(KProperty* pMirror);
    bool CreateCurveNodeForPrivate(KProperty* pMirror);

protected:
    // pError is the subclass's own error record, or null; it is not owned.
    KFbxTakeNodeContainer(KFbxSdkManager* pManager, const char* pName, KErrorState* pError);
    // A record shared by the objects of a kind, asked for at each report: it
    // is the reporting thread's (see KGetTakeNodeErrorState).
    KFbxTakeNodeContainer(KFbxSdkManager* pManager, const char* pName, KErrorState& (*pSharedError)());
    // Adds a channel to the take node for every animatable property of the
    // private part: the AddChannels of classes whose channels are just those.
    void AddInternalPropertyChannels(KFbxTakeNode* pTakeNode);
    // Take 0 is promised but made only when something first asks for a take,
    // a link or a channel that it would hold: what it holds is then what it
    // would have held had it been made here.
    void DeferDefaultTakeNode();
    // True while the promised take 0 is being made, for AddChannels.
    bool IsMakingDeferredTakeNode() const { return mMakingDeferredTakeNode; }
    // While take 0 is only promised, a property's value is about to go into
    // the curves of its channel (pCreatesChannel: or a channel is to be made
    // for it). True when the subclass keeps that value for the promised take,
    // or knows the take would hold no channel for it; false makes the take now.
    virtual bool KeepDeferredTakeNode(KFbxProperty& pProperty, bool pCreatesChannel);
    // The same answer for a handle of pMirror, read from the private property;
    // false (the take is made, by the handle) for a class that cannot tell.
    virtual bool KeepDeferredTakeNodeOfPrivate(KProperty* pMirror, bool pCreatesChannel);
    // True when a property of that name would find one of the named channels
    // of a new take 0 (a channel, a group or a component), or names a path.
    static bool FindsStartingChannel(const KString& pName, const char* const* pChannels, size_t pCount);
    static bool FindsStartingChannel(const char* pName, const char* const* pChannels, size_t pCount);

private:
    void MakeDeferredTakeNode() const;
    void SetError(const char* pMessage) const;
    bool HasTakeNode(int pIndex) const { return pIndex >= 0 && pIndex < mTakeNodes.GetCount(); }
    void DestroyTakeNodes();
    void RemoveLinksOfProperty(const KProperty* pProperty);
    // SetChannelDefaultsFromProperty for a handle of pMirror; false, having
    // written nothing, when such a handle keeps a value of its own.
    bool SetChannelDefaultsFromPrivate(KProperty* pMirror, KFCurveNode* pChannel);
    // The values a handle of pMirror would give its channel's curves: 1 for
    // a scalar, 3 for a vector or a colour, 16 for a matrix, into pValues
    // (room for 16); 0 when only a handle holds the value.
    static int ReadPrivateValues(KProperty* pMirror, double* pValues);

    KFbxTakeNodeContainer_internal* mInternal;
    KPointerArray mTakeNodes;
    KPointerArray mLinks;
    int32_t mCurrentTakeNode;
    KErrorState* mError;
    KErrorState& (*mSharedError)();
    mutable bool mDefaultTakeDeferred;
    bool mMakingDeferredTakeNode;
};

KFbxPlug* KFbxTakeNodeContainerCreateCallback(KFbxSdkManager* pManager, const char* pName);

#endif
