// The SDK manager: library start and end, the registration of the public
// classes, object creation by class id, the object list and its lookups, the
// layer-element pools, the user notification, and the destroy rule that
// decides which sources go with a destroyed object.
#include "fbxfilesdk/object/kfbxsdkmanager.h"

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
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsformats.h"
#include "fbxfilesdk/foundation/kmemory.h"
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
#include "fbxfilesdk/object/kfbxdatatype.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxusernotification.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/object/kworld.h"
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

namespace {
int gSdkManagerCount = 0;
int gLibraryInitCount = 0;
// Set by the first manager; the data types stay registered for the process.
int gDataTypesRegistered = 0;

const char* const gSdkManagerMessages[] = {"Object not found", ""};

// The records of the classes registered after the public ones (the readers'
// run-time classes). They are freed when the library stops, once no object
// of theirs can be left; a manager that lives to the process's end keeps
// them reachable to the end.
KPointerArray& RuntimeClassRecords()
{
    static KPointerArray* sRecords = new KPointerArray;
    return *sRecords;
}

void FreeRuntimeClassRecords()
{
    while (void* lRecord = RuntimeClassRecords().RemoveLast())
    {
        delete static_cast<KFbxClassIdInfo*>(lRecord);
    }
    RuntimeClassRecords().Clear();
}

struct KFbxClassEntry
{
    KFbxClassId* mClassId;
    const char* mName;
    const KFbxClassId* mParent;
    kFbxPlugConstructor mCreate;
};

// Registration order: each class comes after its parent.
const KFbxClassEntry gPublicClasses[] = {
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

KFbxObject* FirstOf(const KFbxSdkManager* pManager, const KFbxClassId& pClassId)
{
    return pManager->GetSrcObject(pClassId, 0);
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
} // namespace

void KFbxLibraryInit()
{
    if (gLibraryInitCount++ == 0)
    {
        KPlugSystemInit();
        KMemoryReusePool::Initialize();
        KWorldSetCurrent(KWorld::Create());
    }
}

void KFbxLibraryRelease()
{
    if (gLibraryInitCount > 0 && --gLibraryInitCount == 0)
    {
        KWorldDestroy(KWorldGetCurrent());
        KWorldSetCurrent(nullptr);
        KMemoryReusePool::Shutdown();
        FreeRuntimeClassRecords();
        KPlugSystemRelease();
    }
}

KFbxSdkManager* KFbxSdkManager::Create()
{
    KFbxSdkManager* lManager = new (std::nothrow) KFbxSdkManager;
    if (lManager && (!lManager->mObjectList || !lManager->mRegistry))
    {
        lManager->Destroy();
        return nullptr;
    }
    return lManager;
}

KFbxSdkManager::KFbxSdkManager()
    : mUserNotification(nullptr), mObjectList(nullptr), mError(gSdkManagerMessages, 2), mRegistry(nullptr)
{
    if (gSdkManagerCount == 0)
    {
        KFbxLibraryInit();
    }
    ++gSdkManagerCount;
    mRegistry = new (std::nothrow) KFbxClassRegistry;
    mObjectList = new (std::nothrow) KObjectList;
    if (mObjectList)
    {
        mObjectList->Construct(KWorldGetCurrent());
    }
    KFbxFormatRegistry::Acquire();
    RegisterClasses();
    if (gDataTypesRegistered == 0)
    {
        KFbxRegisterDataTypes(this);
        gDataTypesRegistered = 1;
    }
}

KFbxSdkManager::~KFbxSdkManager()
{
    // Objects first: a geometry's layers may still point at pooled elements.
    DestroyAllObjects();
    DeleteLayerElements();
    if (mObjectList)
    {
        mObjectList->Destruct();
        mObjectList->Destroy(0);
        mObjectList = nullptr;
    }
    if (mRegistry)
    {
        mRegistry->Clear();
        delete mRegistry;
        mRegistry = nullptr;
    }
    if (--gSdkManagerCount == 0)
    {
        KFbxLibraryRelease();
    }
    KFbxFormatRegistry::Release();
}

void KFbxSdkManager::Destroy()
{
    delete this;
}

void KFbxSdkManager::DeleteLayerElements()
{
    DeletePoolAs<KFbxLayerElement>(mLayerElementPools[eLayerElementBase]);
    DeletePoolAs<KFbxLayerElementNormal>(mLayerElementPools[eLayerElementNormal]);
    DeletePoolAs<KFbxLayerElementMaterial>(mLayerElementPools[eLayerElementMaterial]);
    DeletePoolAs<KFbxLayerElementPolygonGroup>(mLayerElementPools[eLayerElementPolygonGroup]);
    DeletePoolAs<KFbxLayerElementUV>(mLayerElementPools[eLayerElementUV]);
    DeletePoolAs<KFbxLayerElementVertexColor>(mLayerElementPools[eLayerElementVertexColor]);
    DeletePoolAs<KFbxLayerElementSmoothing>(mLayerElementPools[eLayerElementSmoothing]);
    DeletePoolAs<KFbxLayerElementUserData>(mLayerElementPools[eLayerElementUserData]);
    DeletePoolAs<KFbxLayerElementVisibility>(mLayerElementPools[eLayerElementVisibility]);
    DeletePoolAs<KFbxLayerElementTexture>(mLayerElementPools[eLayerElementTexture]);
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

int KFbxSdkManager::GetLayerElementCount(int pPool) const
{
    return pPool >= 0 && pPool < eLayerElementPoolCount ? mLayerElementPools[pPool].GetCount() : 0;
}

KFbxUserNotification* KFbxSdkManager::CreateUserNotification(const KString& pLogFileName,
                                                             const KString& pSessionDescription)
{
    if (mUserNotification)
    {
        return nullptr;
    }
    mUserNotification = new (std::nothrow) KFbxUserNotification(pLogFileName, pSessionDescription);
    return mUserNotification;
}

bool KFbxSdkManager::DestroyUserNotification()
{
    if (mUserNotification)
    {
        mUserNotification->Flush();
        delete mUserNotification;
        mUserNotification = nullptr;
    }
    return true;
}

KFbxPlug* KFbxSdkManager::CreateObject(const KFbxClassId& pClassId, const char* pName)
{
    KFbxPlug* lObject = pClassId.Create(this, pName);
    if (lObject)
    {
        lObject->SetRuntimeClassId(pClassId);
        AddObject(lObject);
    }
    return lObject;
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

bool KFbxSdkManager::AddObject(KFbxPlug* pObject)
{
    if (!pObject || !pObject->Is(KFbxObject::ClassId) || !mObjectList)
    {
        return false;
    }
    KObject* lInternal = pObject->GetInternalObject();
    // Listed twice, an object would leave a dangling entry behind when it
    // removes itself on destruction.
    if (!lInternal || mObjectList->IsConnectedSrc(lInternal))
    {
        return false;
    }
    // An object on its way out has left the list for good: listed again, it
    // would be found by a shut-down that cannot destroy it a second time.
    const KFbxObject_internal* lOwn = KFbxObjectInternalCast(lInternal);
    if (lOwn && lOwn->GetFbxObject() && lOwn->GetFbxObject()->IsBeingDestroyed())
    {
        return false;
    }
    return mObjectList->ConnectSrc(lInternal);
}

bool KFbxSdkManager::RemoveObject(KFbxPlug* pObject)
{
    if (!pObject || !pObject->Is(KFbxObject::ClassId))
    {
        return false;
    }
    KObject* lInternal = pObject->GetInternalObject();
    if (!lInternal || !mObjectList || !mObjectList->DisconnectSrc(lInternal))
    {
        mError.SetLastErrorId(eKFbxSdkManagerObjectNotFound);
        return false;
    }
    return true;
}

int KFbxSdkManager::GetSrcObjectCount(const KFbxClassId& pClassId) const
{
    return KFbxPlug::GetSrcCount(mObjectList, KFbxPlug::GetClassFilter(pClassId));
}

KFbxObject* KFbxSdkManager::GetSrcObject(const KFbxClassId& pClassId, int pIndex) const
{
    return KFbxPlug::GetSrc(mObjectList, KFbxPlug::GetClassFilter(pClassId), pIndex);
}

KFbxObject* KFbxSdkManager::FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart) const
{
    return KFbxPlug::FindSrc(mObjectList, KFbxPlug::GetClassFilter(pClassId), pName, pStart);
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

bool KFbxSdkManager::DestroyObject(KFbxPlug* pObject)
{
    return DestroyObjectRecursive(pObject, false);
}

bool KFbxSdkManager::DestroyObjectRecursive(KFbxPlug* pObject, bool pRecursive)
{
    if (pObject)
    {
        pObject->Destroy(pRecursive, false);
    }
    return true;
}

void KFbxSdkManager::DestroyAllObjects()
{
    while (KFbxObject* lScene = FirstOf(this, KFbxScene::ClassId))
    {
        lScene->Destroy(true, false);
    }
    while (KFbxObject* lNode = FirstOf(this, KFbxNode::ClassId))
    {
        lNode->Destroy(true, false);
    }
    // The rest by the list itself, not by a class view: an object whose
    // run-time class was registered outside the object classes is in no view
    // of them but is listed all the same.
    while (mObjectList && mObjectList->GetSrcCount() > 0)
    {
        if (KFbxPlug* lObject = KFbxGetPublicPlug(mObjectList->GetSrc(0)))
        {
            lObject->Destroy(false, false);
        }
        else
        {
            mObjectList->DisconnectSrcAt(0);
        }
    }
    DestroyUserNotification();
}

KFbxClassId KFbxSdkManager::RegisterClass(const char* pName, const KFbxClassId& pParent, kFbxPlugConstructor pCreate,
                                          const char* pTypeName, const char* pSubTypeName)
{
    KFbxClassId lClassId(pName, pParent, pCreate);
    if (!lClassId.IsValid())
    {
        return lClassId;
    }
    if (RuntimeClassRecords().Add(lClassId.GetClassIdInfo()) < 0)
    {
        delete lClassId.GetClassIdInfo();
        return KFbxClassId();
    }
    if (!mRegistry)
    {
        return lClassId;
    }
    mRegistry->AddByName(lClassId);
    if (pTypeName && pSubTypeName)
    {
        lClassId.SetObjectTypeName(pTypeName);
        lClassId.SetObjectSubTypeName(pSubTypeName);
        mRegistry->AddByTypeNames(lClassId);
    }
    return lClassId;
}

bool KFbxSdkManager::AddRegisteredClass(const KFbxClassId& pClassId)
{
    if (!pClassId.IsValid() || !mRegistry)
    {
        return false;
    }
    mRegistry->AddByName(pClassId);
    return true;
}

bool KFbxSdkManager::RegisterClasses()
{
    // The public classes are registered once per process and their records
    // live as long as their class-id globals; a later manager registers
    // nothing again but can name every class that is registered.
    if (!KFbxPlug::ClassId.IsValid())
    {
        KFbxPlug::ClassId = KFbxClassId("KFbxPlug", KFbxClassId(), nullptr);
    }
    AddRegisteredClass(KFbxPlug::ClassId);
    for (const KFbxClassEntry& lEntry : gPublicClasses)
    {
        if (!lEntry.mClassId->IsValid())
        {
            *lEntry.mClassId = KFbxClassId(lEntry.mName, *lEntry.mParent, lEntry.mCreate);
        }
        AddRegisteredClass(*lEntry.mClassId);
    }
    const KPointerArray& lRuntimeClasses = RuntimeClassRecords();
    for (int i = 0; i < lRuntimeClasses.GetCount(); ++i)
    {
        AddRegisteredClass(KFbxClassId(static_cast<KFbxClassIdInfo*>(lRuntimeClasses[i])));
    }
    return true;
}

KFbxClassId KFbxSdkManager::FindClassIdByTypeNames(const char* pTypeName, const char* pSubTypeName) const
{
    return mRegistry ? mRegistry->FindByTypeNames(pTypeName, pSubTypeName) : KFbxClassId();
}

KFbxClassId KFbxSdkManager::FindClassIdByName(const char* pName) const
{
    return mRegistry ? mRegistry->FindByName(pName) : KFbxClassId();
}

bool KFbxShouldDestroySource(KFbxObject* pOwner, KFbxObject* pSource, bool pRecursive, bool)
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
