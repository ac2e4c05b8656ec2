// KFbxSdkManager: the factory and registry of the scene library. The first
// manager starts the library and registers the public classes; every manager
// creates objects by class id, keeps them in its object list, finds them by
// class and name, keeps the layer elements and the user notification it made,
// and destroys what is left when it goes.
#ifndef FBXFILESDK_OBJECT_KFBXSDKMANAGER_H
#define FBXFILESDK_OBJECT_KFBXSDKMANAGER_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/object/kfbxclassid.h"

template <typename T>
class KTypedArray;
class KFbxConstraint;
class KFbxDataType;
class KFbxGenericNode;
class KFbxLayerElementMaterial;
class KFbxLayerElementNormal;
class KFbxLayerElementPolygonGroup;
class KFbxLayerElementSmoothing;
class KFbxLayerElementTexture;
class KFbxLayerElementUV;
class KFbxLayerElementUserData;
class KFbxLayerElementVertexColor;
class KFbxLayerElementVisibility;
class KFbxNode;
class KFbxObject;
class KFbxPlug;
class KFbxPose;
class KFbxSurfaceMaterial;
class KFbxTexture;
class KFbxUserNotification;
class KFbxVideo;
class KObject;
class KString;
class KStringPointerArray;

// Codes of the manager's error state.
enum
{
    eKFbxSdkManagerObjectNotFound = 0
};

class KFbxSdkManager
{
public:
    // A new manager; null when it or its object list and class maps cannot
    // be allocated.
    static KFbxSdkManager* Create();
    // The one way to delete a manager: its objects go first, then the layer
    // elements they may still point at, then the rest.
    virtual void Destroy();

    // Keeps a new notification made from copies of the two texts; null (and
    // the kept one unchanged) when one exists already.
    virtual KFbxUserNotification* CreateUserNotification(const KString& pLogFileName,
                                                         const KString& pSessionDescription);
    KFbxUserNotification* GetUserNotification() const { return mUserNotification; }
    virtual bool DestroyObjectRecursive(KFbxPlug* pObject, bool pRecursive);
    virtual bool DestroyObject(KFbxPlug* pObject);
    // Flushes and deletes the notification when there is one; always true.
    virtual bool DestroyUserNotification();

    // The first from pStart of the class whose current name is pName, byte
    // for byte.
    virtual KFbxNode* FindNode(const char* pName, int pStart = 0) const;
    virtual KFbxSurfaceMaterial* FindSurfaceMaterial(const char* pName, int pStart = 0) const;
    virtual KFbxTexture* FindTexture(const char* pName, int pStart = 0) const;
    virtual KFbxVideo* FindVideo(const char* pName, int pStart = 0) const;
    virtual KFbxPose* FindPose(const char* pName, int pStart = 0) const;
    virtual KFbxGenericNode* FindGenericNode(const char* pName, int pStart = 0) const;

    // Scenes with their sources, then nodes with theirs, then everything
    // else, then the user notification.
    virtual void DestroyAllObjects();

    // A new object of the class (made by its create function, else by the
    // nearest ancestor's) with the class as its run-time class, listed here.
    // Null when nothing could make it.
    KFbxPlug* CreateObject(const KFbxClassId& pClassId, const char* pName);
    // Type codes 1 position, 2 rotation, 3 scale, 4 parent, 5 single-chain IK, 6 aim.
    KFbxConstraint* CreateConstraint(const char* pName, int pType);
    // Whether the object was listed by this call: false for a null or
    // non-object plug and for one that cannot be connected (listed already).
    bool AddObject(KFbxPlug* pObject);
    // Records "Object not found" when the object is not listed here.
    bool RemoveObject(KFbxPlug* pObject);
    // The listed objects whose run-time class derives from the class; a null
    // class id means every object.
    int GetSrcObjectCount(const KFbxClassId& pClassId = KFbxClassId()) const;
    KFbxObject* GetSrcObject(const KFbxClassId& pClassId, int pIndex) const;
    // The first from pStart whose current name is pName, byte for byte.
    KFbxObject* FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart = 0) const;

    // New layer elements, named and kept in this manager's pool of their kind
    // until it is destroyed; null when memory runs out.
    KFbxLayerElementNormal* CreateLayerElementNormal(const char* pName);
    KFbxLayerElementMaterial* CreateLayerElementMaterial(const char* pName);
    KFbxLayerElementPolygonGroup* CreateLayerElementPolygonGroup(const char* pName);
    KFbxLayerElementUV* CreateLayerElementUV(const char* pName);
    KFbxLayerElementVertexColor* CreateLayerElementVertexColor(const char* pName);
    KFbxLayerElementSmoothing* CreateLayerElementSmoothing(const char* pName);
    KFbxLayerElementVisibility* CreateLayerElementVisibility(const char* pName);
    KFbxLayerElementTexture* CreateLayerElementTexture(const char* pName);
    // One column per data type, named by the string at the same index (a
    // missing name counts as ""), each with its data array.
    KFbxLayerElementUserData* CreateLayerElementUserData(const char* pName, int pId,
                                                         const KTypedArray<KFbxDataType>& pDataTypes,
                                                         const KStringPointerArray& pNames);
    // A copy of pOther (columns, data and index array) under pName; null for
    // a null pOther.
    KFbxLayerElementUserData* CopyLayerElementUserData(const char* pName, const KFbxLayerElementUserData* pOther);

    // The number of layer elements kept in a pool.
    int GetLayerElementCount(int pPool) const;

    // A new class under pParent; also in the type-name map when both type
    // names are given. The class is this manager's: no other manager knows
    // it, and its record is freed when this manager goes, after its objects.
    KFbxClassId RegisterClass(const char* pName, const KFbxClassId& pParent, kFbxPlugConstructor pCreate,
                              const char* pTypeName, const char* pSubTypeName);
    bool AddRegisteredClass(const KFbxClassId& pClassId);
    // Registers the public classes once per process; every manager adds them,
    // then its own classes, to its by-name map.
    bool RegisterClasses();
    KFbxClassId FindClassIdByTypeNames(const char* pTypeName, const char* pSubTypeName) const;
    KFbxClassId FindClassIdByName(const char* pName) const;
    // The classes registered on this manager under type names: the FBX
    // reader's classes for kinds no class knows count against its cap here.
    int GetTypeNamedClassCount() const;

    KErrorState& GetError() { return mError; }

    // The layer-element pools, in the order they are emptied. No operation
    // fills the first: it holds bare element heads.
    enum ELayerElementPool
    {
        eLayerElementBase,
        eLayerElementNormal,
        eLayerElementMaterial,
        eLayerElementPolygonGroup,
        eLayerElementUV,
        eLayerElementVertexColor,
        eLayerElementSmoothing,
        eLayerElementUserData,
        eLayerElementVisibility,
        eLayerElementTexture,
        eLayerElementPoolCount
    };

protected:
    KFbxSdkManager();
    virtual ~KFbxSdkManager();
    KFbxSdkManager(const KFbxSdkManager&) = delete;
    KFbxSdkManager& operator=(const KFbxSdkManager&) = delete;

private:
    template <class T>
    T* KeepLayerElement(T* pElement, const char* pName, ELayerElementPool pPool);
    template <class T>
    T* CreateLayerElement(const char* pName, ELayerElementPool pPool);
    // Deletes every kept element through its own kind, last first.
    void DeleteLayerElements();
    // Frees the records of the classes registered on this manager.
    void DeleteClassRecords();

    KPointerArray mLayerElementPools[eLayerElementPoolCount];
    KFbxUserNotification* mUserNotification;
    KObject* mObjectList;
    KErrorState mError;
    KFbxClassRegistry* mRegistry;
    KPointerArray mClassRecords;
};

// Whether a source goes with an owner being destroyed: a node takes its
// attributes, constraints and deformers (and child nodes when recursive), a
// geometry its deformers and weighted maps, a skin its clusters, a scene
// everything; nothing else takes anything.
bool KFbxShouldDestroySource(KFbxObject* pOwner, KFbxObject* pSource, bool pRecursive, bool pDependents);

// The library's use count: the first init starts the plug system, the memory
// pools and a current world; the last release ends them.
void KFbxLibraryInit();
void KFbxLibraryRelease();

#endif
