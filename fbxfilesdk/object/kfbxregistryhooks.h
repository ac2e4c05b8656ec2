// KFbxRegistryHooks: what the object layer needs from the classes above it
// (the public class table, the destroy rule, the layer-element kinds, the
// scene, the take-node container, the stream value). The one instance is
// defined in fbxfilesdk/kfbxregistry.cpp, the file above every subsystem.
#ifndef FBXFILESDK_OBJECT_KFBXREGISTRYHOOKS_H
#define FBXFILESDK_OBJECT_KFBXREGISTRYHOOKS_H

#include <cstddef>

#include "fbxfilesdk/object/kfbxclassid.h"

class KFbxObject;
class KFbxProperty;
class KFbxScene;
class KFbxTakeNode;
class KPointerArray;

// One public class: its class-id global, name, parent and create function.
struct KFbxPublicClass
{
    KFbxClassId* mClassId;
    const char* mName;
    const KFbxClassId* mParent;
    kFbxPlugConstructor mCreate;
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
    // Deletes every element of a manager's pools through its own kind, last
    // first, and empties the pools (given in the manager's pool order).
    void (*mDeleteLayerElements)(KPointerArray* pPools);
    // The file-format registry's use count, held by each manager.
    void (*mAcquireFormats)();
    void (*mReleaseFormats)();
    // The scene as an object and back; null for null or a non-scene.
    KFbxScene* (*mAsScene)(KFbxObject* pObject);
    KFbxObject* (*mSceneAsObject)(KFbxScene* pScene);
    // Links a property to its channel in the take node when pContainer is a
    // take-node container; false (nothing done) when it is not.
    bool (*mLinkPropertyToChannel)(KFbxObject* pContainer, KFbxProperty* pProperty, KFbxTakeNode* pTakeNode);
    // A stream property's value: a memory block made, copied and ended in
    // place.
    void (*mConstructStream)(void* pValue);
    bool (*mAssignStream)(void* pValue, const void* pSource);
    void (*mDestructStream)(void* pValue);
};

// The hooks, constant from before the first manager to the process's end.
const KFbxRegistryHooks& KFbxGetRegistryHooks();

#endif
