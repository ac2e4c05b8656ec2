// KFbxControlSetPlug: a control set in the object model's connection form, as
// FBX 6 files carry it. One "object" property per named character node id and
// one per effector; the linked nodes are their sources (an effector's own node
// first, then its auxiliary nodes). A character fills its control set from a
// plug connected to it.
#ifndef FBXFILESDK_CHARACTER_KFBXCONTROLSETPLUG_H
#define FBXFILESDK_CHARACTER_KFBXCONTROLSETPLUG_H

#include <vector>

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kproperty.h"

class KFbxControlSetPlug_internal;

class KFbxControlSetPlug : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxControlSetPlug, KFbxTakeNodeContainer)

public:
    // The private part with the plug's properties; null once destroyed.
    KFbxControlSetPlug_internal* GetPlugInternal() const { return mInternal; }

    KErrorState& GetErrorState() { return mError; }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }

    // KFbxObject. Only clone kind 2 is served: a new plug with the take nodes,
    // error, type and use-axis flag of this one, but none of its connections.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;

private:
    KErrorState mError;
    KFbxControlSetPlug_internal* mInternal;
};

// The private part: "UseAxis" and "ControlSetType", each bound to a Set/Get
// pair, and the handles of the link and effector properties of the public plug.
class KFbxControlSetPlug_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxControlSetPlug_internal(KFbxControlSetPlug* pOwner);
    ~KFbxControlSetPlug_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual KFbxControlSet::EType SetControlSetType(KFbxControlSet::EType pType);
    virtual KFbxControlSet::EType GetControlSetType();
    virtual bool SetUseAxis(bool pUseAxis);
    virtual bool GetUseAxis();

    // Creates the link and effector properties on the public plug.
    void CreatePlugProperties();
    std::vector<KFbxProperty>& GetLinkProperties() { return mLinkProperties; }
    std::vector<KFbxProperty>& GetEffectorProperties() { return mEffectorProperties; }

    KPropertyTemplate<KFbxControlSet::EType> ControlSetType;
    KPropertyTemplate<bool> UseAxis;

private:
    KFbxControlSetPlug* mPlug;
    KFbxControlSet::EType mControlSetTypeValue;
    bool mUseAxisValue;
    std::vector<KFbxProperty> mLinkProperties;
    std::vector<KFbxProperty> mEffectorProperties;
};

#endif
