// The class registry of the scene library, above every subsystem: what must
// know every public class by name (the public class table in its order, the
// typed finders, the destroy rule, the layer-element kinds, CreateConstraint,
// the scene, the take-node container, the stream value), handed to the object
// layer as the hooks it calls, and the scene's and the geometry's calls up
// the layers.
//
// It is built through fbxsdk_registry() of fbxfilesdk/layers.cmake, which
// gives a KFBXREGISTRY_<LAYER> for each layer it is built with: every one for
// the library, and for a layer's test program that layer and the ones under
// it. The registry then knows only their classes, in the same order, and
// answers for a layer left out as if it had no objects (nothing found, made or
// destroyed with an owner), so that the program links only what it tests.
#include "fbxfilesdk/object/kfbxregistryhooks.h"

#include <new>
#include <typeinfo>

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

#ifndef KFBXREGISTRY_LAYERS_GIVEN
#error "build the registry through fbxsdk_registry() of fbxfilesdk/layers.cmake, which gives its layers"
#endif

#if KFBXREGISTRY_ANIMATION
#include "fbxfilesdk/animation/kfbxkfcurvefilters.h"
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#define KFBX_ANIMATION_CLASS(pClass, pParent) KFBX_CLASS(pClass, pParent)
#define KFBX_IF_ANIMATION(pKept, pLeftOut) pKept
#else
#define KFBX_ANIMATION_CLASS(pClass, pParent)
#define KFBX_IF_ANIMATION(pKept, pLeftOut) pLeftOut
#endif
#if KFBXREGISTRY_SCENE
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxgenericnode.h"
#include "fbxfilesdk/scene/kfbxglobalsettings.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxopticalreference.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxsceneupwardcalls.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxthumbnail.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#define KFBX_SCENE_CLASS(pClass, pParent) KFBX_CLASS(pClass, pParent)
#define KFBX_IF_SCENE(pKept, pLeftOut) pKept
#else
#define KFBX_SCENE_CLASS(pClass, pParent)
#define KFBX_IF_SCENE(pKept, pLeftOut) pLeftOut
#endif
#if KFBXREGISTRY_GEOMETRY
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxdeformer.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxgeometrybase.h"
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"
#include "fbxfilesdk/geometry/kfbxgeometryupwardcalls.h"
#include "fbxfilesdk/geometry/kfbxgeometryweightedmap.h"
#include "fbxfilesdk/geometry/kfbxlayercontainer.h"
#include "fbxfilesdk/geometry/kfbxlayerelement.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxsubdeformer.h"
#include "fbxfilesdk/geometry/kfbxtrimnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#define KFBX_GEOMETRY_CLASS(pClass, pParent) KFBX_CLASS(pClass, pParent)
#define KFBX_IF_GEOMETRY(pKept, pLeftOut) pKept
#else
#define KFBX_GEOMETRY_CLASS(pClass, pParent)
#define KFBX_IF_GEOMETRY(pKept, pLeftOut) pLeftOut
#endif
#if KFBXREGISTRY_CHARACTER
#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpose.h"
#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/character/kfbxconstraintaim.h"
#include "fbxfilesdk/character/kfbxconstraintparent.h"
#include "fbxfilesdk/character/kfbxconstraintposition.h"
#include "fbxfilesdk/character/kfbxconstraintrotation.h"
#include "fbxfilesdk/character/kfbxconstraintscale.h"
#include "fbxfilesdk/character/kfbxconstraintsinglechainik.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#define KFBX_CHARACTER_CLASS(pClass, pParent) KFBX_CLASS(pClass, pParent)
#define KFBX_IF_CHARACTER(pKept, pLeftOut) pKept
#else
#define KFBX_CHARACTER_CLASS(pClass, pParent)
#define KFBX_IF_CHARACTER(pKept, pLeftOut) pLeftOut
#endif
#if KFBXREGISTRY_AWCACHE
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#define KFBX_AWCACHE_CLASS(pClass, pParent) KFBX_CLASS(pClass, pParent)
#define KFBX_IF_AWCACHE(pKept, pLeftOut) pKept
#else
#define KFBX_AWCACHE_CLASS(pClass, pParent)
#define KFBX_IF_AWCACHE(pKept, pLeftOut) pLeftOut
#endif
#if KFBXREGISTRY_FILEIO
#include "fbxfilesdk/fileio/kfbxexporter.h"
#include "fbxfilesdk/fileio/kfbxformatregistry.h"
#include "fbxfilesdk/fileio/kfbximageconverter.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxio.h"
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsformats.h"
#define KFBX_FILEIO_CLASS(pClass, pParent) KFBX_CLASS(pClass, pParent)
#define KFBX_IF_FILEIO(pKept, pLeftOut) pKept
#else
#define KFBX_FILEIO_CLASS(pClass, pParent)
#define KFBX_IF_FILEIO(pKept, pLeftOut) pLeftOut
#endif

#if KFBXREGISTRY_FILEIO
// A property's stream value is made in place in room for one pointer.
static_assert(sizeof(KFbxMemoryBlock) == sizeof(void*) && alignof(KFbxMemoryBlock) <= alignof(void*),
              "a stream value is one block handle");
#endif

namespace {
// One row of the table: a class, its name, its parent and its create function.
#define KFBX_CLASS(pClass, pParent) {&pClass::ClassId, #pClass, &pParent::ClassId, &pClass::Allocate},

// Registration order: each class comes after its parent.
// clang-format off
constexpr KFbxPublicClass gPublicClasses[] = {
    {&KFbxProperty::ClassId, "KFbxProperty", &KFbxPlug::ClassId, KFbxPropertyCreateCallback},
    {&KFbxObject::ClassId, "KFbxObject", &KFbxPlug::ClassId, KFbxObjectCreateCallback},
    KFBX_SCENE_CLASS(KFbxThumbnail, KFbxObject)
    KFBX_SCENE_CLASS(KFbxSceneInfo, KFbxObject)
    KFBX_GEOMETRY_CLASS(KFbxGeometryConverter, KFbxObject)
    KFBX_FILEIO_CLASS(KFbxImageConverter, KFbxObject)
    KFBX_SCENE_CLASS(KFbxScene, KFbxObject)
    KFBX_GEOMETRY_CLASS(KFbxGeometryWeightedMap, KFbxObject)
    KFBX_SCENE_CLASS(KFbxPose, KFbxObject)
    KFBX_CHARACTER_CLASS(KFbxControlSetPlug, KFbxObject)
    KFBX_CHARACTER_CLASS(KFbxCharacterPose, KFbxObject)
    KFBX_AWCACHE_CLASS(KFbxCache, KFbxObject)
    KFBX_SCENE_CLASS(KFbxGlobalSettings, KFbxObject)
    KFBX_FILEIO_CLASS(KFbxIO, KFbxObject)
    KFBX_ANIMATION_CLASS(KFbxTakeNodeContainer, KFbxObject)
    KFBX_SCENE_CLASS(KFbxNodeAttribute, KFbxObject)
    KFBX_FILEIO_CLASS(KFbxStreamOptions, KFbxObject)
    KFBX_ANIMATION_CLASS(KFbxKFCurveFilters, KFbxObject)
    KFBX_ANIMATION_CLASS(KFbxKFCurveFilterConstantKeyReducer, KFbxKFCurveFilters)
    KFBX_ANIMATION_CLASS(KFbxKFCurveFilterMatrixConverter, KFbxKFCurveFilters)
    KFBX_ANIMATION_CLASS(KFbxKFCurveFilterResample, KFbxKFCurveFilters)
    KFBX_ANIMATION_CLASS(KFbxKFCurveFilterUnroll, KFbxKFCurveFilters)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsFbxReader, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsFbxWriter, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsMotionReader, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsMotionWriter, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptions3dsReader, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptions3dsWriter, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsDxfReader, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsDxfWriter, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsObjReader, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsObjWriter, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsColladaReader, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxStreamOptionsColladaWriter, KFbxStreamOptions)
    KFBX_FILEIO_CLASS(KFbxImporter, KFbxIO)
    KFBX_FILEIO_CLASS(KFbxExporter, KFbxIO)
    KFBX_SCENE_CLASS(KFbxNode, KFbxTakeNodeContainer)
    KFBX_SCENE_CLASS(KFbxGenericNode, KFbxTakeNodeContainer)
    KFBX_SCENE_CLASS(KFbxSurfaceMaterial, KFbxTakeNodeContainer)
    KFBX_SCENE_CLASS(KFbxTexture, KFbxTakeNodeContainer)
    KFBX_SCENE_CLASS(KFbxVideo, KFbxTakeNodeContainer)
    KFBX_GEOMETRY_CLASS(KFbxDeformer, KFbxTakeNodeContainer)
    KFBX_GEOMETRY_CLASS(KFbxSubDeformer, KFbxTakeNodeContainer)
    KFBX_CHARACTER_CLASS(KFbxConstraint, KFbxTakeNodeContainer)
    KFBX_GEOMETRY_CLASS(KFbxSkin, KFbxDeformer)
    KFBX_GEOMETRY_CLASS(KFbxVertexCacheDeformer, KFbxDeformer)
    KFBX_GEOMETRY_CLASS(KFbxCluster, KFbxSubDeformer)
    KFBX_CHARACTER_CLASS(KFbxConstraintAim, KFbxConstraint)
    KFBX_CHARACTER_CLASS(KFbxConstraintParent, KFbxConstraint)
    KFBX_CHARACTER_CLASS(KFbxConstraintPosition, KFbxConstraint)
    KFBX_CHARACTER_CLASS(KFbxConstraintRotation, KFbxConstraint)
    KFBX_CHARACTER_CLASS(KFbxConstraintScale, KFbxConstraint)
    KFBX_CHARACTER_CLASS(KFbxCharacter, KFbxConstraint)
    KFBX_CHARACTER_CLASS(KFbxConstraintSingleChainIK, KFbxConstraint)
    KFBX_SCENE_CLASS(KFbxNull, KFbxNodeAttribute)
    KFBX_SCENE_CLASS(KFbxMarker, KFbxNodeAttribute)
    KFBX_SCENE_CLASS(KFbxCamera, KFbxNodeAttribute)
    KFBX_SCENE_CLASS(KFbxCameraSwitcher, KFbxNodeAttribute)
    KFBX_SCENE_CLASS(KFbxLight, KFbxNodeAttribute)
    KFBX_SCENE_CLASS(KFbxSkeleton, KFbxNodeAttribute)
    KFBX_SCENE_CLASS(KFbxOpticalReference, KFbxNodeAttribute)
    KFBX_GEOMETRY_CLASS(KFbxLayerContainer, KFbxNodeAttribute)
    KFBX_GEOMETRY_CLASS(KFbxGeometryBase, KFbxLayerContainer)
    KFBX_GEOMETRY_CLASS(KFbxShape, KFbxGeometryBase)
    KFBX_GEOMETRY_CLASS(KFbxGeometry, KFbxGeometryBase)
    KFBX_GEOMETRY_CLASS(KFbxMesh, KFbxGeometry)
    KFBX_GEOMETRY_CLASS(KFbxPatch, KFbxGeometry)
    KFBX_GEOMETRY_CLASS(KFbxNurb, KFbxGeometry)
    KFBX_GEOMETRY_CLASS(KFbxNurbsSurface, KFbxGeometry)
    KFBX_GEOMETRY_CLASS(KFbxNurbsCurve, KFbxGeometry)
    KFBX_GEOMETRY_CLASS(KFbxTrimNurbsSurface, KFbxGeometry)
    KFBX_GEOMETRY_CLASS(KFbxBoundary, KFbxGeometry)
    KFBX_SCENE_CLASS(KFbxSurfaceLambert, KFbxSurfaceMaterial)
    KFBX_SCENE_CLASS(KFbxSurfacePhong, KFbxSurfaceMaterial)
};
// clang-format on

// The answers for a layer left out: no object of its classes exists, so
// nothing is found or made, and a value it would hold is never there.
template <class T, class... Args>
T* Nothing(Args...)
{
    return nullptr;
}

template <class... Args>
void Ignore(Args...)
{
}

template <class... Args>
bool Refuse(Args...)
{
    return false;
}

// Stands for the scene's and the node's class without the scene layer. It is
// an invalid id, which a class filter reads as the object's class: there the
// manager's shutdown takes every object, recursively, in its scene step.
// Without the scene layer no destroy rule holds, so that takes no source
// along and the objects go in list order, as its last step would take them.
constexpr KFbxClassId gNoClass;

// The objects found by run-time class are cast to the class only when they
// are of it: a run-time class id may be set to any class.
template <class T>
T* FindTyped(const KFbxSdkManager* pManager, const char* pName, int pStart)
{
    if (!pName)
    {
        return nullptr;
    }
    for (int i = pStart < 0 ? 0 : pStart; i < pManager->GetSrcObjectCount(T::ClassId); ++i)
    {
        KFbxObject* lObject = pManager->GetSrcObject(T::ClassId, i);
        if (lObject && lObject->Is(T::ClassId) && lObject->GetNameAsString() == pName)
        {
            return static_cast<T*>(lObject);
        }
    }
    return nullptr;
}

// A finder of the manager: the class's own, or nothing without the scene layer.
#define KFBX_FINDER(pClass)                                                                                            \
    KFBX_IF_SCENE(&FindTyped<pClass>, (&Nothing<pClass, const KFbxSdkManager*, const char*, int>))

// An object as the class, when it is of it.
template <class T>
T* AsClass(KFbxObject* pObject)
{
    return pObject && pObject->Is(T::ClassId) ? static_cast<T*>(pObject) : nullptr;
}

template <class T>
KFbxObject* AsObject(T* pObject)
{
    return pObject;
}

#if KFBXREGISTRY_GEOMETRY
template <class T>
void* NewElement()
{
    return new (std::nothrow) T;
}

template <class T>
void NameElement(void* pElement, const char* pName)
{
    static_cast<T*>(pElement)->SetName(pName);
}

template <class T>
void DeleteElement(void* pElement)
{
    delete static_cast<T*>(pElement);
}

template <class T>
constexpr KFbxLayerElementKind Kind()
{
    return {&NewElement<T>, &NameElement<T>, &DeleteElement<T>};
}

// In the order of the manager's pools.
constexpr KFbxLayerElementKind gLayerElementKinds[] = {
    Kind<KFbxLayerElement>(),           Kind<KFbxLayerElementNormal>(),
    Kind<KFbxLayerElementMaterial>(),   Kind<KFbxLayerElementPolygonGroup>(),
    Kind<KFbxLayerElementUV>(),         Kind<KFbxLayerElementVertexColor>(),
    Kind<KFbxLayerElementSmoothing>(),  Kind<KFbxLayerElementUserData>(),
    Kind<KFbxLayerElementVisibility>(), Kind<KFbxLayerElementTexture>()};

KFbxLayerElementUserData* NewUserData(int pId, const KTypedArray<KFbxDataType>& pDataTypes,
                                      const KStringPointerArray& pNames)
{
    const int lCount = pDataTypes.GetCount();
    const char** lNames = new (std::nothrow) const char*[size_t(lCount > 0 ? lCount : 1)];
    if (!lNames)
    {
        return nullptr;
    }
    for (int i = 0; i < lCount; ++i)
    {
        const KString* lName = pNames.GetAt(i);
        lNames[i] = lName ? lName->Buffer() : "";
    }
    KFbxLayerElementUserData* lElement = new (std::nothrow)
        KFbxLayerElementUserData(pId, lCount, static_cast<const KFbxDataType*>(pDataTypes.GetData()), lNames);
    delete[] lNames;
    // The element drops every column when memory runs out on the way.
    if (lElement && lElement->GetColumnCount() != lCount)
    {
        delete lElement;
        return nullptr;
    }
    return lElement;
}

KFbxLayerElementUserData* CopyUserData(const KFbxLayerElementUserData* pOther)
{
    if (!pOther)
    {
        return nullptr;
    }
    KFbxLayerElementUserData* lElement = new (std::nothrow) KFbxLayerElementUserData;
    if (!lElement)
    {
        return nullptr;
    }
    *lElement = *pOther;
    // A copy that ran out of memory is left cleared.
    if (lElement->GetColumnCount() != pOther->GetColumnCount())
    {
        delete lElement;
        return nullptr;
    }
    return lElement;
}
#else
// Without the geometry layer a pool never holds an element.
constexpr KFbxLayerElementKind gNoKind = {&Nothing<void>, &Ignore<void*, const char*>, &Ignore<void*>};
constexpr KFbxLayerElementKind gLayerElementKinds[] = {gNoKind, gNoKind, gNoKind, gNoKind, gNoKind,
                                                       gNoKind, gNoKind, gNoKind, gNoKind, gNoKind};
#endif
static_assert(sizeof(gLayerElementKinds) / sizeof(gLayerElementKinds[0]) == KFbxSdkManager::eLayerElementPoolCount,
              "one kind per pool");

#if KFBXREGISTRY_CHARACTER
KFbxConstraint* CreateConstraint(KFbxSdkManager* pManager, const char* pName, int pType)
{
    switch (pType)
    {
    case 1: return KFbxConstraintPosition::Create(pManager, pName);
    case 2: return KFbxConstraintRotation::Create(pManager, pName);
    case 3: return KFbxConstraintScale::Create(pManager, pName);
    case 4: return KFbxConstraintParent::Create(pManager, pName);
    case 5: return KFbxConstraintSingleChainIK::Create(pManager, pName);
    case 6: return KFbxConstraintAim::Create(pManager, pName);
    default: return nullptr;
    }
}
#endif

// Whether a source goes with its owner: a row holds when the owner is of its
// owner class and the source of its source class (any source when null), the
// recursive rows only for a recursive destroy. The owner classes' trees do not
// meet, so at most one owner class holds for an object.
struct DestroyRule
{
    const KFbxClassId* mOwner;
    const KFbxClassId* mSource;
    bool mOnlyRecursive;
};

#define KFBX_DESTROY_RULE(pOwner, pSource, pOnlyRecursive) {&pOwner::ClassId, pSource, pOnlyRecursive},
#if KFBXREGISTRY_SCENE
#define KFBX_SCENE_RULE(pOwner, pSource, pOnlyRecursive) KFBX_DESTROY_RULE(pOwner, pSource, pOnlyRecursive)
#else
#define KFBX_SCENE_RULE(pOwner, pSource, pOnlyRecursive)
#endif
#if KFBXREGISTRY_GEOMETRY
#define KFBX_GEOMETRY_RULE(pOwner, pSource, pOnlyRecursive) KFBX_DESTROY_RULE(pOwner, pSource, pOnlyRecursive)
#else
#define KFBX_GEOMETRY_RULE(pOwner, pSource, pOnlyRecursive)
#endif
#if KFBXREGISTRY_CHARACTER
#define KFBX_CHARACTER_RULE(pOwner, pSource, pOnlyRecursive) KFBX_DESTROY_RULE(pOwner, pSource, pOnlyRecursive)
#else
#define KFBX_CHARACTER_RULE(pOwner, pSource, pOnlyRecursive)
#endif

// clang-format off
constexpr DestroyRule gDestroyRules[] = {
    // A node takes its child nodes on a recursive destroy, and always its
    // attributes, constraints and deformers.
    KFBX_SCENE_RULE(KFbxNode, &KFbxNode::ClassId, true)
    KFBX_SCENE_RULE(KFbxNode, &KFbxNodeAttribute::ClassId, false)
    KFBX_CHARACTER_RULE(KFbxNode, &KFbxConstraint::ClassId, false)
    KFBX_GEOMETRY_RULE(KFbxNode, &KFbxDeformer::ClassId, false)
    // A geometry takes its deformers and weighted maps; a skin its clusters.
    KFBX_GEOMETRY_RULE(KFbxGeometry, &KFbxDeformer::ClassId, false)
    KFBX_GEOMETRY_RULE(KFbxGeometry, &KFbxGeometryWeightedMap::ClassId, false)
    KFBX_GEOMETRY_RULE(KFbxSkin, &KFbxCluster::ClassId, false)
    // A scene takes every source.
    KFBX_SCENE_RULE(KFbxScene, nullptr, false)
    // Keeps the table whole when no layer above the object gives a row.
    {nullptr, nullptr, false}};
// clang-format on

#if KFBXREGISTRY_SCENE
bool IsOwnSceneClass(const KFbxScene* pScene)
{
    return pScene && typeid(*pScene) == typeid(KFbxScene);
}
#endif

bool ShouldDestroySource(KFbxObject* pOwner, KFbxObject* pSource, bool pRecursive)
{
    if (!pOwner || !pSource)
    {
        return false;
    }
    for (const DestroyRule& lRule : gDestroyRules)
    {
        if (lRule.mOwner && pOwner->Is(*lRule.mOwner) && (!lRule.mSource || pSource->Is(*lRule.mSource)) &&
            (pRecursive || !lRule.mOnlyRecursive))
        {
            return true;
        }
    }
    return false;
}

#if KFBXREGISTRY_ANIMATION
// The control-set plug is a container whose class id is not under the
// container's, hence the cast rather than a class-id test.
bool LinkPropertiesToChannels(KFbxObject* pContainer, const KPointerArray& pProperties, KFbxTakeNode* pTakeNode)
{
    KFbxTakeNodeContainer* lContainer = dynamic_cast<KFbxTakeNodeContainer*>(pContainer);
    if (!lContainer)
    {
        return false;
    }
    lContainer->LinkPropertyListToChannels(pProperties, pTakeNode);
    return true;
}
#endif

#if KFBXREGISTRY_FILEIO
void ConstructStream(void* pValue)
{
    new (pValue) KFbxMemoryBlock;
}

bool AssignStream(void* pValue, const void* pSource)
{
    return static_cast<KFbxMemoryBlock*>(pValue)->Assign(*static_cast<const KFbxMemoryBlock*>(pSource));
}

void DestructStream(void* pValue)
{
    static_cast<KFbxMemoryBlock*>(pValue)->~KFbxMemoryBlock();
}
#endif

// Addresses only: the hooks are constant before any code runs, so no static
// of another file is read while they are made.
constexpr KFbxRegistryHooks gHooks = {
    gPublicClasses,
    sizeof(gPublicClasses) / sizeof(gPublicClasses[0]),
    KFBX_IF_SCENE(&KFbxScene::ClassId, &gNoClass),
    KFBX_IF_SCENE(&KFbxNode::ClassId, &gNoClass),
    &ShouldDestroySource,
    KFBX_FINDER(KFbxNode),
    KFBX_FINDER(KFbxSurfaceMaterial),
    KFBX_FINDER(KFbxTexture),
    KFBX_FINDER(KFbxVideo),
    KFBX_FINDER(KFbxPose),
    KFBX_FINDER(KFbxGenericNode),
    gLayerElementKinds,
    KFBX_IF_GEOMETRY(
        &NewUserData,
        (&Nothing<KFbxLayerElementUserData, int, const KTypedArray<KFbxDataType>&, const KStringPointerArray&>)),
    KFBX_IF_GEOMETRY(&CopyUserData, (&Nothing<KFbxLayerElementUserData, const KFbxLayerElementUserData*>)),
    KFBX_IF_CHARACTER(&CreateConstraint, (&Nothing<KFbxConstraint, KFbxSdkManager*, const char*, int>)),
    KFBX_IF_FILEIO(&KFbxFormatRegistry::Acquire, &Ignore<>),
    KFBX_IF_FILEIO(&KFbxFormatRegistry::Release, &Ignore<>),
    KFBX_IF_SCENE(&AsClass<KFbxScene>, (&Nothing<KFbxScene, KFbxObject*>)),
    KFBX_IF_SCENE(&AsObject<KFbxScene>, (&Nothing<KFbxObject, KFbxScene*>)),
    KFBX_IF_SCENE(&IsOwnSceneClass, (&Refuse<const KFbxScene*>)),
    KFBX_IF_ANIMATION(&LinkPropertiesToChannels, (&Refuse<KFbxObject*, const KPointerArray&, KFbxTakeNode*>)),
    KFBX_IF_FILEIO(&ConstructStream, &Ignore<void*>),
    KFBX_IF_FILEIO(&AssignStream, (&Refuse<void*, const void*>)),
    KFBX_IF_FILEIO(&DestructStream, &Ignore<void*>)};

#if KFBXREGISTRY_SCENE
// The scene's calls up the layers, filled from the geometry layer.
constexpr KFbxSceneUpwardCalls gSceneUpwardCalls = {
    KFBX_IF_GEOMETRY(&KFbxLayerContainer::ForgetObjectInAll, (&Ignore<KFbxSdkManager*, const KFbxObject*>))};
#endif

#if KFBXREGISTRY_GEOMETRY
// The geometry's calls up the layers, filled from the vertex-cache layer.
constexpr KFbxGeometryUpwardCalls gGeometryUpwardCalls = {
    KFBX_IF_AWCACHE(&AsClass<KFbxCache>, (&Nothing<KFbxCache, KFbxObject*>))};
#endif
} // namespace

const KFbxRegistryHooks& KFbxGetRegistryHooks()
{
    return gHooks;
}

#if KFBXREGISTRY_SCENE
const KFbxSceneUpwardCalls& KFbxGetSceneUpwardCalls()
{
    return gSceneUpwardCalls;
}
#endif

#if KFBXREGISTRY_GEOMETRY
const KFbxGeometryUpwardCalls& KFbxGetGeometryUpwardCalls()
{
    return gGeometryUpwardCalls;
}
#endif
