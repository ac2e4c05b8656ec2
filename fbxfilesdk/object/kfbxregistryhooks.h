// KFbxRegistryHooks: what the object layer needs from the classes above it
// (the public class table, the destroy rule, the layer-element kinds, the
// scene, the take-node container, the stream value). The one instance is
// defined in fbxfilesdk/kfbxregistry.cpp, the file above every subsystem,
// which also fills the scene's and the geometry's own tables of upward calls
// (scene/kfbxsceneupwardcalls.h, geometry/kfbxgeometryupwardcalls.h).
#ifndef FBXFILESDK_OBJECT_KFBXREGISTRYHOOKS_H
#define FBXFILESDK_OBJECT_KFBXREGISTRYHOOKS_H

#include <cstddef>

#include "fbxfilesdk/object/kfbxclassid.h"

class KPointerArray;
template <typename T>
class KTypedArray;
class KFbxConstraint;
class KFbxDataType;
class KFbxGenericNode;
class KFbxLayerElementUserData;
class KFbxNode;
class KFbxObject;
class KFbxPose;
class KFbxProperty;
class KFbxScene;
class KFbxSdkManager;
class KFbxSurfaceMaterial;
class KFbxTakeNode;
class KFbxTexture;
class KFbxVideo;
class KStringPointerArray;

// One public class: its class-id global, name, parent and create function.
struct KFbxPublicClass
{
    KFbxClassId* mClassId;
    const char* mName;
    const KFbxClassId* mParent;
    kFbxPlugConstructor mCreate;
};

// One kind of layer element, handled through untyped pointers that each
// point at an element of that very kind.
struct KFbxLayerElementKind
{
    void* (*mNew)(); // null when memory runs out
    void (*mName)(void* pElement, const char* pName);
    void (*mDelete)(void* pElement);
};

struct KFbxRegistryHooks
{
    // The public classes in registration order: each after its parent.
    const KFbxPublicClass* mPublicClasses;
    size_t mPublicClassCount;
    // The classes a manager tears down first, with their sources: scenes,
    // then nodes.
    const KFbxClassId* mSceneClassId;
    const KFbxClassId* mNodeClassId;
    // Whether a source goes with an owner being destroyed.
    bool (*mShouldDestroySource)(KFbxObject* pOwner, KFbxObject* pSource, bool pRecursive);
    // The manager's typed finders.
    KFbxNode* (*mFindNode)(const KFbxSdkManager* pManager, const char* pName, int pStart);
    KFbxSurfaceMaterial* (*mFindSurfaceMaterial)(const KFbxSdkManager* pManager, const char* pName, int pStart);
    KFbxTexture* (*mFindTexture)(const KFbxSdkManager* pManager, const char* pName, int pStart);
    KFbxVideo* (*mFindVideo)(const KFbxSdkManager* pManager, const char* pName, int pStart);
    KFbxPose* (*mFindPose)(const KFbxSdkManager* pManager, const char* pName, int pStart);
    KFbxGenericNode* (*mFindGenericNode)(const KFbxSdkManager* pManager, const char* pName, int pStart);
    // One kind per layer-element pool of the manager, in the pools' order.
    const KFbxLayerElementKind* mLayerElementKinds;
    // New user-data elements, not yet kept; null when memory runs out.
    KFbxLayerElementUserData* (*mNewUserData)(int pId, const KTypedArray<KFbxDataType>& pDataTypes,
                                              const KStringPointerArray& pNames);
    KFbxLayerElementUserData* (*mCopyUserData)(const KFbxLayerElementUserData* pOther);
    // The manager's constraint of a type code.
    KFbxConstraint* (*mCreateConstraint)(KFbxSdkManager* pManager, const char* pName, int pType);
    // The file-format registry's use count, held by each manager.
    void (*mAcquireFormats)();
    void (*mReleaseFormats)();
    // The scene as an object and back; null for null or a non-scene.
    KFbxScene* (*mAsScene)(KFbxObject* pObject);
    KFbxObject* (*mSceneAsObject)(KFbxScene* pScene);
    // Whether the scene is of the scene class itself, not of a derived class
    // that may read the connection asks it is told.
    bool (*mIsOwnSceneClass)(const KFbxScene* pScene);
    // Links each property of a list (KFbxProperty pointers, in order) to its
    // channel in the take node when pContainer is a take-node container;
    // false (nothing done) when it is not.
    bool (*mLinkPropertiesToChannels)(KFbxObject* pContainer, const KPointerArray& pProperties, KFbxTakeNode* pTakeNode);
    // A stream property's value: a memory block made, copied and ended in
    // place.
    void (*mConstructStream)(void* pValue);
    bool (*mAssignStream)(void* pValue, const void* pSource);
    void (*mDestructStream)(void* pValue);
};

// The hooks, constant from before the first manager to the process's end.
const KFbxRegistryHooks& KFbxGetRegistryHooks();

#endif
