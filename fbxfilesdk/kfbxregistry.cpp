// The class registry of the scene library, above every subsystem: what must
// know every public class by name. The public class table in its order, the
// typed finders, the destroy rule, the layer-element pools, CreateConstraint,
// and the hooks through which the object layer reaches the classes above it.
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

template <class T>
void DeletePoolAs(KPointerArray& pPool)
{
    for (int i = pPool.GetCount() - 1; i >= 0; --i)
    {
        delete static_cast<T*>(pPool[i]);
        pPool[i] = nullptr;
    }
    pPool.Clear();
}

void DeleteLayerElements(KPointerArray* pPools)
{
    DeletePoolAs<KFbxLayerElement>(pPools[KFbxSdkManager::eLayerElementBase]);
    DeletePoolAs<KFbxLayerElementNormal>(pPools[KFbxSdkManager::eLayerElementNormal]);
    DeletePoolAs<KFbxLayerElementMaterial>(pPools[KFbxSdkManager::eLayerElementMaterial]);
    DeletePoolAs<KFbxLayerElementPolygonGroup>(pPools[KFbxSdkManager::eLayerElementPolygonGroup]);
    DeletePoolAs<KFbxLayerElementUV>(pPools[KFbxSdkManager::eLayerElementUV]);
    DeletePoolAs<KFbxLayerElementVertexColor>(pPools[KFbxSdkManager::eLayerElementVertexColor]);
    DeletePoolAs<KFbxLayerElementSmoothing>(pPools[KFbxSdkManager::eLayerElementSmoothing]);
    DeletePoolAs<KFbxLayerElementUserData>(pPools[KFbxSdkManager::eLayerElementUserData]);
    DeletePoolAs<KFbxLayerElementVisibility>(pPools[KFbxSdkManager::eLayerElementVisibility]);
    DeletePoolAs<KFbxLayerElementTexture>(pPools[KFbxSdkManager::eLayerElementTexture]);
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
                                      &DeleteLayerElements,
                                      &KFbxFormatRegistry::Acquire,
                                      &KFbxFormatRegistry::Release,
                                      &AsScene,
                                      &SceneAsObject,
                                      &LinkPropertyToChannel,
                                      &ConstructStream,
                                      &AssignStream,
                                      &DestructStream};
} // namespace

const KFbxRegistryHooks& KFbxGetRegistryHooks()
{
    return gHooks;
}

template <class T>
T* KFbxSdkManager::KeepLayerElement(T* pElement, const char* pName, ELayerElementPool pPool)
{
    if (!pElement)
    {
        return nullptr;
    }
    if (mLayerElementPools[pPool].Add(pElement) < 0)
    {
        delete pElement;
        return nullptr;
    }
    pElement->SetName(pName ? pName : "");
    return pElement;
}

KFbxLayerElementNormal* KFbxSdkManager::CreateLayerElementNormal(const char* pName)
{
    return KeepLayerElement(new (std::nothrow) KFbxLayerElementNormal, pName, eLayerElementNormal);
}

KFbxLayerElementMaterial* KFbxSdkManager::CreateLayerElementMaterial(const char* pName)
{
    return KeepLayerElement(new (std::nothrow) KFbxLayerElementMaterial, pName, eLayerElementMaterial);
}

KFbxLayerElementPolygonGroup* KFbxSdkManager::CreateLayerElementPolygonGroup(const char* pName)
{
    return KeepLayerElement(new (std::nothrow) KFbxLayerElementPolygonGroup, pName, eLayerElementPolygonGroup);
}

KFbxLayerElementUV* KFbxSdkManager::CreateLayerElementUV(const char* pName)
{
    return KeepLayerElement(new (std::nothrow) KFbxLayerElementUV, pName, eLayerElementUV);
}

KFbxLayerElementVertexColor* KFbxSdkManager::CreateLayerElementVertexColor(const char* pName)
{
    return KeepLayerElement(new (std::nothrow) KFbxLayerElementVertexColor, pName, eLayerElementVertexColor);
}

KFbxLayerElementSmoothing* KFbxSdkManager::CreateLayerElementSmoothing(const char* pName)
{
    return KeepLayerElement(new (std::nothrow) KFbxLayerElementSmoothing, pName, eLayerElementSmoothing);
}

KFbxLayerElementVisibility* KFbxSdkManager::CreateLayerElementVisibility(const char* pName)
{
    return KeepLayerElement(new (std::nothrow) KFbxLayerElementVisibility, pName, eLayerElementVisibility);
}

KFbxLayerElementTexture* KFbxSdkManager::CreateLayerElementTexture(const char* pName)
{
    return KeepLayerElement(new (std::nothrow) KFbxLayerElementTexture, pName, eLayerElementTexture);
}

KFbxLayerElementUserData* KFbxSdkManager::CreateLayerElementUserData(const char* pName, int pId,
                                                                     const KTypedArray<KFbxDataType>& pDataTypes,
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
    return KeepLayerElement(lElement, pName, eLayerElementUserData);
}

KFbxLayerElementUserData* KFbxSdkManager::CopyLayerElementUserData(const char* pName,
                                                                   const KFbxLayerElementUserData* pOther)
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
    return KeepLayerElement(lElement, pName, eLayerElementUserData);
}

KFbxConstraint* KFbxSdkManager::CreateConstraint(const char* pName, int pType)
{
    switch (pType)
    {
    case 1: return KFbxConstraintPosition::Create(this, pName);
    case 2: return KFbxConstraintRotation::Create(this, pName);
    case 3: return KFbxConstraintScale::Create(this, pName);
    case 4: return KFbxConstraintParent::Create(this, pName);
    case 5: return KFbxConstraintSingleChainIK::Create(this, pName);
    case 6: return KFbxConstraintAim::Create(this, pName);
    default: return nullptr;
    }
}

KFbxNode* KFbxSdkManager::FindNode(const char* pName, int pStart) const
{
    return FindTyped<KFbxNode>(this, pName, pStart);
}

KFbxSurfaceMaterial* KFbxSdkManager::FindSurfaceMaterial(const char* pName, int pStart) const
{
    return FindTyped<KFbxSurfaceMaterial>(this, pName, pStart);
}

KFbxTexture* KFbxSdkManager::FindTexture(const char* pName, int pStart) const
{
    return FindTyped<KFbxTexture>(this, pName, pStart);
}

KFbxVideo* KFbxSdkManager::FindVideo(const char* pName, int pStart) const
{
    return FindTyped<KFbxVideo>(this, pName, pStart);
}

KFbxPose* KFbxSdkManager::FindPose(const char* pName, int pStart) const
{
    return FindTyped<KFbxPose>(this, pName, pStart);
}

KFbxGenericNode* KFbxSdkManager::FindGenericNode(const char* pName, int pStart) const
{
    return FindTyped<KFbxGenericNode>(this, pName, pStart);
}
