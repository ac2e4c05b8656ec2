// KFbxSdkManager: the factory and registry of the scene library. The first
// manager starts the library and registers the public classes; every manager
// creates objects by class id, keeps them in its object list, finds them by
// class and name, and destroys what is left when it goes.
#ifndef FBXFILESDK_OBJECT_KFBXSDKMANAGER_H
#define FBXFILESDK_OBJECT_KFBXSDKMANAGER_H

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/object/kfbxclassid.h"

class KFbxConstraint;
class KFbxGenericNode;
class KFbxNode;
class KFbxObject;
class KFbxPlug;
class KFbxPose;
class KFbxSurfaceMaterial;
class KFbxTexture;
class KFbxVideo;
class KObject;

// Codes of the manager's error state.
enum
{
    eKFbxSdkManagerObjectNotFound = 0
};

class KFbxSdkManager
{
public:
    // A new manager; null when it cannot be allocated.
    static KFbxSdkManager* Create();
    // The one way to delete a manager.
    virtual void Destroy();

    // A new object of the class (made by its create function, else by the
    // nearest ancestor's) with the class as its run-time class, listed here.
    // Null when nothing could make it.
    KFbxPlug* CreateObject(const KFbxClassId& pClassId, const char* pName);
    // Type codes 1 position, 2 rotation, 3 scale, 4 parent, 5 single-chain IK, 6 aim.
    KFbxConstraint* CreateConstraint(const char* pName, int pType);
    bool AddObject(KFbxPlug* pObject);
    // Records "Object not found" when the object is not listed here.
    bool RemoveObject(KFbxPlug* pObject);
    // The listed objects whose run-time class derives from the class; a null
    // class id means every object.
    int GetSrcObjectCount(const KFbxClassId& pClassId = KFbxClassId()) const;
    KFbxObject* GetSrcObject(const KFbxClassId& pClassId, int pIndex) const;
    // The first from pStart whose current name is pName, byte for byte.
    KFbxObject* FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart = 0) const;
    virtual KFbxNode* FindNode(const char* pName, int pStart = 0) const;
    virtual KFbxSurfaceMaterial* FindSurfaceMaterial(const char* pName, int pStart = 0) const;
    virtual KFbxTexture* FindTexture(const char* pName, int pStart = 0) const;
    virtual KFbxVideo* FindVideo(const char* pName, int pStart = 0) const;
    virtual KFbxPose* FindPose(const char* pName, int pStart = 0) const;
    virtual KFbxGenericNode* FindGenericNode(const char* pName, int pStart = 0) const;
    virtual bool DestroyObject(KFbxPlug* pObject);
    virtual bool DestroyObjectRecursive(KFbxPlug* pObject, bool pRecursive);
    // Scenes with their sources, then nodes with theirs, then everything else.
    virtual void DestroyAllObjects();

    // A new class under pParent; also in the type-name map when both type
    // names are given.
    KFbxClassId RegisterClass(const char* pName, const KFbxClassId& pParent, kFbxPlugConstructor pCreate,
                              const char* pTypeName, const char* pSubTypeName);
    bool AddRegisteredClass(const KFbxClassId& pClassId);
    // Registers the public classes; only the first manager of the process does.
    bool RegisterClasses();
    KFbxClassId FindClassIdByTypeNames(const char* pTypeName, const char* pSubTypeName) const;

    KErrorState& GetError()
    {
        return mError;
    }

protected:
    KFbxSdkManager();
    virtual ~KFbxSdkManager();
    KFbxSdkManager(const KFbxSdkManager&) = delete;
    KFbxSdkManager& operator=(const KFbxSdkManager&) = delete;

private:
    KObject* mObjectList;
    KErrorState mError;
    KFbxClassRegistry* mRegistry;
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
