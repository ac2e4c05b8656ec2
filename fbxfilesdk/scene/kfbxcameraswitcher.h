// KFbxCameraSwitcher, the attribute of a scene's "Camera Switcher" node: an
// animated camera index saying which camera each take is viewed through, and
// the camera names that index refers to.
#ifndef FBXFILESDK_SCENE_KFBXCAMERASWITCHER_H
#define FBXFILESDK_SCENE_KFBXCAMERASWITCHER_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFCurve;
class KFbxCameraSwitcher_internal;

class KFbxCameraSwitcher : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxCameraSwitcher, KFbxNodeAttribute)

public:
    // A camera switcher with an empty name.
    static KFbxCameraSwitcher* CreateUnnamed(KFbxSdkManager* pManager);

    // The default take's "Camera Index" curve, truncated toward zero; 0 when
    // the switcher is not attached or the curve is missing.
    int GetDefaultCameraIndex() const;
    // Nothing when the switcher is not attached or the curve is missing.
    void SetDefaultCameraIndex(int pIndex);

    void AddCameraName(const char* pName);
    void ClearCameraNames();
    int GetCameraNameCount() const { return mCameraNames.GetCount(); }
    // Null for an index outside the list.
    const char* GetCameraName(int pIndex) const;
    // Appends the other switcher's names after those already here.
    KFbxCameraSwitcher* CopyFrom(const KFbxCameraSwitcher& pOther);

    // KFbxObject and KFbxNodeAttribute.
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KString GetTypeName() const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;
    EAttributeType GetAttributeType() const override;
    void RemoveChannels(KFbxTakeNode* pTakeNode) override;
    // The "Camera Index" property is not the channel's default: the channel
    // keeps its own value when the other properties are copied into theirs.
    void LinkPropertiesToChannels(KFbxTakeNode* pTakeNode) override;

private:
    KFCurve* GetDefaultIndexCurve() const;

    KFbxTypedProperty<int> mCameraIndex;
    KPointerArray mCameraNames;
    KFbxCameraSwitcher_internal* mInternal;
};

// The private part: the attribute's own "Color", nothing more.
class KFbxCameraSwitcher_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxCameraSwitcher_internal(KFbxCameraSwitcher* pOwner);
    ~KFbxCameraSwitcher_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

#endif
