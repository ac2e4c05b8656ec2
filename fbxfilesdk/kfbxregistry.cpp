// The class registry of the scene library, above every subsystem: what must
// know every public class by name (the public class table in its order, the
// typed finders, the destroy rule, the layer-element kinds, CreateConstraint,
// the scene, the take-node container, the stream value), handed to the object
// layer as the hooks it calls.
#include "fbxfilesdk/object/kfbxregistryhooks.h"

#include <new>

#include "fbxfilesdk/animation/kfbxkfcurvefilters.h"
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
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
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/fileio/kfbxexporter.h"
#include "fbxfilesdk/fileio/kfbxformatregistry.h"
#include "fbxfilesdk/fileio/kfbximageconverter.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxio.h"
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsformats.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxdeformer.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxgeometrybase.h"
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"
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
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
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
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxthumbnail.h"
#include "fbxfilesdk/scene/kfbxvideo.h"

// A property's stream value is made in place in room for one pointer.
static_assert(sizeof(KFbxMemoryBlock) == sizeof(void*) && alignof(KFbxMemoryBlock) <= alignof(void*),
              "a stream value is one block handle");

namespace {
// Registration order: each class comes after its parent.
constexpr KFbxPublicClass gPublicClasses[] = {
    {&KFbxProperty::ClassId, "KFbxProperty", &KFbxPlug::ClassId, KFbxPropertyCreateCallback},
    {&KFbxObject::ClassId, "KFbxObject", &KFbxPlug::ClassId, KFbxObjectCreateCallback},
    {&KFbxThumbnail::ClassId, "KFbxThumbnail", &KFbxObject::ClassId, &KFbxThumbnail::Allocate},
    {&KFbxSceneInfo::ClassId, "KFbxSceneInfo", &KFbxObject::ClassId, &KFbxSceneInfo::Allocate},
    {&KFbxGeometryConverter::ClassId, "KFbxGeometryConverter", &KFbxObject::ClassId, &KFbxGeometryConverter::Allocate},
    {&KFbxImageConverter::ClassId, "KFbxImageConverter", &KFbxObject::ClassId, &KFbxImageConverter::Allocate},
    {&KFbxScene::ClassId, "KFbxScene", &KFbxObject::ClassId, &KFbxScene::Allocate},
    {&KFbxGeometryWeightedMap::ClassId, "KFbxGeometryWeightedMap", &KFbxObject::ClassId,
     &KFbxGeometryWeightedMap::Allocate},
    {&KFbxPose::ClassId, "KFbxPose", &KFbxObject::ClassId, &KFbxPose::Allocate},
    {&KFbxControlSetPlug::ClassId, "KFbxControlSetPlug", &KFbxObject::ClassId, &KFbxControlSetPlug::Allocate},
    {&KFbxCharacterPose::ClassId, "KFbxCharacterPose", &KFbxObject::ClassId, &KFbxCharacterPose::Allocate},
    {&KFbxCache::ClassId, "KFbxCache", &KFbxObject::ClassId, &KFbxCache::Allocate},
    {&KFbxGlobalSettings::ClassId, "KFbxGlobalSettings", &KFbxObject::ClassId, &KFbxGlobalSettings::Allocate},
    {&KFbxIO::ClassId, "KFbxIO", &KFbxObject::ClassId, &KFbxIO::Allocate},
    {&KFbxTakeNodeContainer::ClassId, "KFbxTakeNodeContainer", &KFbxObject::ClassId, &KFbxTakeNodeContainer::Allocate},
    {&KFbxNodeAttribute::ClassId, "KFbxNodeAttribute", &KFbxObject::ClassId, &KFbxNodeAttribute::Allocate},
    {&KFbxStreamOptions::ClassId, "KFbxStreamOptions", &KFbxObject::ClassId, &KFbxStreamOptions::Allocate},
    {&KFbxKFCurveFilters::ClassId, "KFbxKFCurveFilters", &KFbxObject::ClassId, &KFbxKFCurveFilters::Allocate},
    {&KFbxKFCurveFilterConstantKeyReducer::ClassId, "KFbxKFCurveFilterConstantKeyReducer", &KFbxKFCurveFilters::ClassId,
     &KFbxKFCurveFilterConstantKeyReducer::Allocate},
    {&KFbxKFCurveFilterMatrixConverter::ClassId, "KFbxKFCurveFilterMatrixConverter", &KFbxKFCurveFilters::ClassId,
     &KFbxKFCurveFilterMatrixConverter::Allocate},
    {&KFbxKFCurveFilterResample::ClassId, "KFbxKFCurveFilterResample", &KFbxKFCurveFilters::ClassId,
     &KFbxKFCurveFilterResample::Allocate},
    {&KFbxKFCurveFilterUnroll::ClassId, "KFbxKFCurveFilterUnroll", &KFbxKFCurveFilters::ClassId,
     &KFbxKFCurveFilterUnroll::Allocate},
    {&KFbxStreamOptionsFbxReader::ClassId, "KFbxStreamOptionsFbxReader", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsFbxReader::Allocate},
    {&KFbxStreamOptionsFbxWriter::ClassId, "KFbxStreamOptionsFbxWriter", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsFbxWriter::Allocate},
    {&KFbxStreamOptionsMotionReader::ClassId, "KFbxStreamOptionsMotionReader", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsMotionReader::Allocate},
    {&KFbxStreamOptionsMotionWriter::ClassId, "KFbxStreamOptionsMotionWriter", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsMotionWriter::Allocate},
    {&KFbxStreamOptions3dsReader::ClassId, "KFbxStreamOptions3dsReader", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptions3dsReader::Allocate},
    {&KFbxStreamOptions3dsWriter::ClassId, "KFbxStreamOptions3dsWriter", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptions3dsWriter::Allocate},
    {&KFbxStreamOptionsDxfReader::ClassId, "KFbxStreamOptionsDxfReader", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsDxfReader::Allocate},
    {&KFbxStreamOptionsDxfWriter::ClassId, "KFbxStreamOptionsDxfWriter", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsDxfWriter::Allocate},
    {&KFbxStreamOptionsObjReader::ClassId, "KFbxStreamOptionsObjReader", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsObjReader::Allocate},
    {&KFbxStreamOptionsObjWriter::ClassId, "KFbxStreamOptionsObjWriter", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsObjWriter::Allocate},
    {&KFbxStreamOptionsColladaReader::ClassId, "KFbxStreamOptionsColladaReader", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsColladaReader::Allocate},
    {&KFbxStreamOptionsColladaWriter::ClassId, "KFbxStreamOptionsColladaWriter", &KFbxStreamOptions::ClassId,
     &KFbxStreamOptionsColladaWriter::Allocate},
    {&KFbxImporter::ClassId, "KFbxImporter", &KFbxIO::ClassId, &KFbxImporter::Allocate},
    {&KFbxExporter::ClassId, "KFbxExporter", &KFbxIO::ClassId, &KFbxExporter::Allocate},
    {&KFbxNode::ClassId, "KFbxNode", &KFbxTakeNodeContainer::ClassId, &KFbxNode::Allocate},
    {&KFbxGenericNode::ClassId, "KFbxGenericNode", &KFbxTakeNodeContainer::ClassId, &KFbxGenericNode::Allocate},
    {&KFbxSurfaceMaterial::ClassId, "KFbxSurfaceMaterial", &KFbxTakeNodeContainer::ClassId,
     &KFbxSurfaceMaterial::Allocate},
    {&KFbxTexture::ClassId, "KFbxTexture", &KFbxTakeNodeContainer::ClassId, &KFbxTexture::Allocate},
    {&KFbxVideo::ClassId, "KFbxVideo", &KFbxTakeNodeContainer::ClassId, &KFbxVideo::Allocate},
    {&KFbxDeformer::ClassId, "KFbxDeformer", &KFbxTakeNodeContainer::ClassId, &KFbxDeformer::Allocate},
    {&KFbxSubDeformer::ClassId, "KFbxSubDeformer", &KFbxTakeNodeContainer::ClassId, &KFbxSubDeformer::Allocate},
    {&KFbxConstraint::ClassId, "KFbxConstraint", &KFbxTakeNodeContainer::ClassId, &KFbxConstraint::Allocate},
    {&KFbxSkin::ClassId, "KFbxSkin", &KFbxDeformer::ClassId, &KFbxSkin::Allocate},
    {&KFbxVertexCacheDeformer::ClassId, "KFbxVertexCacheDeformer", &KFbxDeformer::ClassId,
     &KFbxVertexCacheDeformer::Allocate},
    {&KFbxCluster::ClassId, "KFbxCluster", &KFbxSubDeformer::ClassId, &KFbxCluster::Allocate},
    {&KFbxConstraintAim::ClassId, "KFbxConstraintAim", &KFbxConstraint::ClassId, &KFbxConstraintAim::Allocate},
    {&KFbxConstraintParent::ClassId, "KFbxConstraintParent", &KFbxConstraint::ClassId, &KFbxConstraintParent::Allocate},
    {&KFbxConstraintPosition::ClassId, "KFbxConstraintPosition", &KFbxConstraint::ClassId,
     &KFbxConstraintPosition::Allocate},
    {&KFbxConstraintRotation::ClassId, "KFbxConstraintRotation", &KFbxConstraint::ClassId,
     &KFbxConstraintRotation::Allocate},
    {&KFbxConstraintScale::ClassId, "KFbxConstraintScale", &KFbxConstraint::ClassId, &KFbxConstraintScale::Allocate},
    {&KFbxCharacter::ClassId, "KFbxCharacter", &KFbxConstraint::ClassId, &KFbxCharacter::Allocate},
    {&KFbxConstraintSingleChainIK::ClassId, "KFbxConstraintSingleChainIK", &KFbxConstraint::ClassId,
     &KFbxConstraintSingleChainIK::Allocate},
    {&KFbxNull::ClassId, "KFbxNull", &KFbxNodeAttribute::ClassId, &KFbxNull::Allocate},
    {&KFbxMarker::ClassId, "KFbxMarker", &KFbxNodeAttribute::ClassId, &KFbxMarker::Allocate},
    {&KFbxCamera::ClassId, "KFbxCamera", &KFbxNodeAttribute::ClassId, &KFbxCamera::Allocate},
    {&KFbxCameraSwitcher::ClassId, "KFbxCameraSwitcher", &KFbxNodeAttribute::ClassId, &KFbxCameraSwitcher::Allocate},
    {&KFbxLight::ClassId, "KFbxLight", &KFbxNodeAttribute::ClassId, &KFbxLight::Allocate},
    {&KFbxSkeleton::ClassId, "KFbxSkeleton", &KFbxNodeAttribute::ClassId, &KFbxSkeleton::Allocate},
    {&KFbxOpticalReference::ClassId, "KFbxOpticalReference", &KFbxNodeAttribute::ClassId,
     &KFbxOpticalReference::Allocate},
    {&KFbxLayerContainer::ClassId, "KFbxLayerContainer", &KFbxNodeAttribute::ClassId, &KFbxLayerContainer::Allocate},
    {&KFbxGeometryBase::ClassId, "KFbxGeometryBase", &KFbxLayerContainer::ClassId, &KFbxGeometryBase::Allocate},
    {&KFbxShape::ClassId, "KFbxShape", &KFbxGeometryBase::ClassId, &KFbxShape::Allocate},
    {&KFbxGeometry::ClassId, "KFbxGeometry", &KFbxGeometryBase::ClassId, &KFbxGeometry::Allocate},
    {&KFbxMesh::ClassId, "KFbxMesh", &KFbxGeometry::ClassId, &KFbxMesh::Allocate},
    {&KFbxPatch::ClassId, "KFbxPatch", &KFbxGeometry::ClassId, &KFbxPatch::Allocate},
    {&KFbxNurb::ClassId, "KFbxNurb", &KFbxGeometry::ClassId, &KFbxNurb::Allocate},
    {&KFbxNurbsSurface::ClassId, "KFbxNurbsSurface", &KFbxGeometry::ClassId, &KFbxNurbsSurface::Allocate},
    {&KFbxNurbsCurve::ClassId, "KFbxNurbsCurve", &KFbxGeometry::ClassId, &KFbxNurbsCurve::Allocate},
    {&KFbxTrimNurbsSurface::ClassId, "KFbxTrimNurbsSurface", &KFbxGeometry::ClassId, &KFbxTrimNurbsSurface::Allocate},
    {&KFbxBoundary::ClassId, "KFbxBoundary", &KFbxGeometry::ClassId, &KFbxBoundary::Allocate},
    {&KFbxSurfaceLambert::ClassId, "KFbxSurfaceLambert", &KFbxSurfaceMaterial::ClassId, &KFbxSurfaceLambert::Allocate},
    {&KFbxSurfacePhong::ClassId, "KFbxSurfacePhong", &KFbxSurfaceMaterial::ClassId, &KFbxSurfacePhong::Allocate},
};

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

KFbxNode* FindNode(const KFbxSdkManager* pManager, const char* pName, int pStart)
{
    return FindTyped<KFbxNode>(pManager, pName, pStart);
}

KFbxSurfaceMaterial* FindSurfaceMaterial(const KFbxSdkManager* pManager, const char* pName, int pStart)
{
    return FindTyped<KFbxSurfaceMaterial>(pManager, pName, pStart);
}

KFbxTexture* FindTexture(const KFbxSdkManager* pManager, const char* pName, int pStart)
{
    return FindTyped<KFbxTexture>(pManager, pName, pStart);
}

KFbxVideo* FindVideo(const KFbxSdkManager* pManager, const char* pName, int pStart)
{
    return FindTyped<KFbxVideo>(pManager, pName, pStart);
}

KFbxPose* FindPose(const KFbxSdkManager* pManager, const char* pName, int pStart)
{
    return FindTyped<KFbxPose>(pManager, pName, pStart);
}

KFbxGenericNode* FindGenericNode(const KFbxSdkManager* pManager, const char* pName, int pStart)
{
    return FindTyped<KFbxGenericNode>(pManager, pName, pStart);
}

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
    Kind<KFbxLayerElement>(),           Kind<KFbxLayerElementNormal>(),    Kind<KFbxLayerElementMaterial>(),
    Kind<KFbxLayerElementPolygonGroup>(), Kind<KFbxLayerElementUV>(),      Kind<KFbxLayerElementVertexColor>(),
    Kind<KFbxLayerElementSmoothing>(),  Kind<KFbxLayerElementUserData>(),  Kind<KFbxLayerElementVisibility>(),
    Kind<KFbxLayerElementTexture>()};
static_assert(sizeof(gLayerElementKinds) / sizeof(gLayerElementKinds[0]) == KFbxSdkManager::eLayerElementPoolCount,
              "one kind per pool");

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

bool ShouldDestroySource(KFbxObject* pOwner, KFbxObject* pSource, bool pRecursive)
{
    if (!pOwner || !pSource)
    {
        return false;
    }
    if (pOwner->Is(KFbxNode::ClassId))
    {
        return (pRecursive && pSource->Is(KFbxNode::ClassId)) || pSource->Is(KFbxNodeAttribute::ClassId) ||
               pSource->Is(KFbxConstraint::ClassId) || pSource->Is(KFbxDeformer::ClassId);
    }
    if (pOwner->Is(KFbxNodeAttribute::ClassId))
    {
        return pOwner->Is(KFbxGeometry::ClassId) &&
               (pSource->Is(KFbxDeformer::ClassId) || pSource->Is(KFbxGeometryWeightedMap::ClassId));
    }
    if (pOwner->Is(KFbxDeformer::ClassId))
    {
        return pOwner->Is(KFbxSkin::ClassId) && pSource->Is(KFbxCluster::ClassId);
    }
    return pOwner->Is(KFbxScene::ClassId);
}

KFbxScene* AsScene(KFbxObject* pObject)
{
    return pObject && pObject->Is(KFbxScene::ClassId) ? static_cast<KFbxScene*>(pObject) : nullptr;
}

KFbxObject* SceneAsObject(KFbxScene* pScene)
{
    return pScene;
}

KFbxCache* AsCache(KFbxObject* pObject)
{
    return pObject && pObject->Is(KFbxCache::ClassId) ? static_cast<KFbxCache*>(pObject) : nullptr;
}

// The control-set plug is a container whose class id is not under the
// container's, hence the cast rather than a class-id test.
bool LinkPropertyToChannel(KFbxObject* pContainer, KFbxProperty* pProperty, KFbxTakeNode* pTakeNode)
{
    KFbxTakeNodeContainer* lContainer = dynamic_cast<KFbxTakeNodeContainer*>(pContainer);
    if (!lContainer)
    {
        return false;
    }
    lContainer->LinkPropertyToChannel(pProperty, pTakeNode);
    return true;
}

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

// Addresses only: the hooks are constant before any code runs, so no static
// of another file is read while they are made.
constexpr KFbxRegistryHooks gHooks = {gPublicClasses,
                                      sizeof(gPublicClasses) / sizeof(gPublicClasses[0]),
                                      &KFbxScene::ClassId,
                                      &KFbxNode::ClassId,
                                      &ShouldDestroySource,
                                      &FindNode,
                                      &FindSurfaceMaterial,
                                      &FindTexture,
                                      &FindVideo,
                                      &FindPose,
                                      &FindGenericNode,
                                      gLayerElementKinds,
                                      &NewUserData,
                                      &CopyUserData,
                                      &CreateConstraint,
                                      &KFbxFormatRegistry::Acquire,
                                      &KFbxFormatRegistry::Release,
                                      &AsScene,
                                      &SceneAsObject,
                                      &AsCache,
                                      &KFbxLayerContainer::ForgetObjectInAll,
                                      &LinkPropertyToChannel,
                                      &ConstructStream,
                                      &AssignStream,
                                      &DestructStream};
} // namespace

const KFbxRegistryHooks& KFbxGetRegistryHooks()
{
    return gHooks;
}
