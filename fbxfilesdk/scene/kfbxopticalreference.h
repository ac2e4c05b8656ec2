// KFbxOpticalReference, the node attribute of an optical reference: it marks
// a node and carries no data of its own.
#ifndef FBXFILESDK_SCENE_KFBXOPTICALREFERENCE_H
#define FBXFILESDK_SCENE_KFBXOPTICALREFERENCE_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxOpticalReference;

// The private part: only the base's "Color".
class KFbxOpticalReference_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxOpticalReference_internal(KFbxOpticalReference* pOwner);
    ~KFbxOpticalReference_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxOpticalReference : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxOpticalReference, KFbxNodeAttribute)

public:
    // KFbxObject and KFbxNodeAttribute.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    EAttributeType GetAttributeType() const override;

private:
    KFbxOpticalReference_internal* mInternal;
};

#endif
