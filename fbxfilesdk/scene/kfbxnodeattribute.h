// KFbxNodeAttribute, the base of what a node carries (mesh, skeleton, camera,
// light...): its attribute type code, the node that carries it, and the
// animated channels it adds to that node's take nodes while attached. Also
// KFbxColor, the clamped colour of lights, markers and cameras.
#ifndef FBXFILESDK_SCENE_KFBXNODEATTRIBUTE_H
#define FBXFILESDK_SCENE_KFBXNODEATTRIBUTE_H

#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class KFCurve;
class KFbxNode;
class KFbxNodeAttribute;

// The value held between the minimum and the maximum; a NaN passes unchanged.
double ClampDouble(double pValue, double pMin, double pMax);

// Four doubles, each kept in 0 .. 1.
class KFbxColor
{
public:
    KFbxColor();
    KFbxColor(double pRed, double pGreen, double pBlue, double pAlpha = 1.0);
    KFbxColor(const KFbxColor& pOther);
    KFbxColor& operator=(const KFbxColor& pOther);

    void Set(double pRed, double pGreen, double pBlue, double pAlpha = 1.0);

    double mRed;
    double mGreen;
    double mBlue;
    double mAlpha;
};

class KFbxNodeAttribute_internal : public KFbxObject_internal
{
public:
    explicit KFbxNodeAttribute_internal(KFbxNodeAttribute* pOwner);
    ~KFbxNodeAttribute_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    // The fourth component the property passes beside the three is not kept.
    virtual void SetColor(KgeRGBVector pValue, double pFourth);
    virtual KgeRGBVector GetColor();
    // The same colour as a KFbxColor: its alpha is not kept and reads back as 1.
    void SetColorFromKFbxColor(const KFbxColor& pColor);
    KFbxColor GetKFbxColor();

    // The "Color" property, bound to the pair above. Nearly every attribute
    // keeps its colour and is never asked for the property as an object: it
    // is promised first in the list and made when first reached. Null when
    // memory for it was refused.
    KPropertyTemplate<KgeRGBVector>* GetColorProperty();
    // A property about to be renamed would no longer be found by the name
    // the promised channels link it by: they are made first.
    void PropertyDescriptionChanging(KProperty* pProperty) override;

protected:
    // For a subclass that promises properties of its own: its table, which
    // outlives the object, starts with {"Color", true}, whose slot this class
    // makes.
    KFbxNodeAttribute_internal(KFbxNodeAttribute* pOwner, const KPromisedProperty* pTable, int pCount);
    void MakePromisedProperty(int pSlot) override;

    // Creates an animatable property of that data type (looked up by name),
    // with property flag 8; null when the type is unknown.
    KProperty* AddAnimatableProperty(const char* pName, const char* pDataTypeName);

private:
    KgeRGBVector mColorValue;
    // Once made: the attribute owns it, the list only holds it.
    KMemoryOwner<KPropertyTemplate<KgeRGBVector>> mColor;
};

class KFbxNodeAttribute : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxNodeAttribute, KFbxObject)

public:
    enum EAttributeType
    {
        eUNIDENTIFIED = 0,
        eNULL = 1,
        eMARKER = 2,
        eSKELETON = 3,
        eMESH = 4,
        eNURB = 5,
        ePATCH = 6,
        eCAMERA = 7,
        eCAMERA_SWITCHER = 8,
        eLIGHT = 9,
        eOPTICAL_REFERENCE = 10,
        eNURBS_CURVE = 13,
        eTRIM_NURBS_SURFACE = 14,
        eBOUNDARY = 15,
        eNURBS_SURFACE = 16
    };

    virtual EAttributeType GetAttributeType() const;
    // Attaches to the node and adds this attribute's channels to each of its take nodes.
    virtual void SetNode(KFbxNode* pNode);
    // Removes the channels from the owning node's take nodes and detaches.
    virtual void ClearNode();
    virtual void RemoveChannels(KFbxTakeNode* pTakeNode);

    // The node that carries the attribute, or null.
    KFbxNode* GetNode() const { return mNode; }

    bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
    int GetNameSpaceType() const override;
    KFbxObject* GetTakeNodeContainer() override;
    void LinkPropertiesToChannels(KFbxTakeNode* pTakeNode) override;
    KString GetTypeName() const override;
    KFbxObject_internal* GetInternal() const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

protected:
    // That channel's curve in the default take of the node carrying the
    // attribute; null while detached or when the take lacks the curve.
    KFCurve* GetDefaultCurve(KFCurve* (KFbxTakeNode::*pChannel)()) const;
    // False when AddChannels would add no channel to a take node now; the
    // types that never have channels of their own say so here.
    virtual bool AddsOwnChannels() const;
    // Joining pNode, whose take 0 is promised: true when the attribute keeps,
    // from now on, what its channels in that take would hold, having done to
    // itself what adding them would have done, so that the take stays
    // promised. False (the default), having done nothing, to add them now.
    virtual bool PromiseChannels(KFbxNode& pNode);

public:
    // The promised take 0 of the node is being made: adds the channels this
    // attribute promised to it, holding what the attribute kept for them.
    // A channel refused its memory is left out, as one refused at an attach
    // is, and the attribute's defaults then read from its properties.
    virtual void AddPromisedChannels(KFbxTakeNode* pTakeNode);
    // True when a property of that name would reach a channel this attribute
    // promised (the default answers true for every name).
    virtual bool NamesPromisedChannel(const char* pName) const;

    // Makes the node's take 0 when it holds this attribute's channels only
    // as a promise, so that they are linked to the properties as they are now.
    void MakePromisedChannels();

protected:
    // True while the node carrying the attribute holds its channels only as
    // a promise.
    bool AreChannelsPromised() const;

private:
    // Detaching from one of several nodes that share the attribute touches only
    // that node's channels; the attribute then belongs to the next node holding it.
    void DetachFrom(KFbxNode* pNode);
    void RemoveChannelsFromTakes(KFbxNode* pNode);
    // True when the node's take 0 is only promised and this attribute would
    // add no channel to it nor find one of its channels by name.
    bool StaysOutOfDeferredTakeNode(KFbxNode& pNode);

    KFbxNode* mNode;
    KFbxNodeAttribute_internal* mInternal;
};

#endif
