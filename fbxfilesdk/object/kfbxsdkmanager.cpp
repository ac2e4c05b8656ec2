// The SDK manager: library start and end, the registration of the public
// classes, object creation by class id, the object list and its lookups, and
// the destroy rule that decides which sources go with a destroyed object.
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

namespace
{
int gSdkManagerCount = 0;
int gLibraryInitCount = 0;
// Set by the first manager; the data types stay registered for the process.
int gDataTypesRegistered = 0;

const char* const gSdkManagerMessages[] = {"Object not found", ""};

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

KFbxObject* FirstOf(const KFbxSdkManager* pManager, const KFbxClassId& pClassId)
{
    return pManager->GetSrcObject(pClassId, 0);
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
        KPlugSystemRelease();
    }
}

KFbxSdkManager* KFbxSdkManager::Create()
{
    return new (std::nothrow) KFbxSdkManager;
}

KFbxSdkManager::KFbxSdkManager() : mObjectList(nullptr), mError(gSdkManagerMessages, 2), mRegistry(nullptr)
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
    DestroyAllObjects();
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
    case 1:
        return KFbxConstraintPosition::Create(this, pName);
    case 2:
        return KFbxConstraintRotation::Create(this, pName);
    case 3:
        return KFbxConstraintScale::Create(this, pName);
    case 4:
        return KFbxConstraintParent::Create(this, pName);
    case 5:
        return KFbxConstraintSingleChainIK::Create(this, pName);
    case 6:
        return KFbxConstraintAim::Create(this, pName);
    default:
        return nullptr;
    }
}

bool KFbxSdkManager::AddObject(KFbxPlug* pObject)
{
    if (!pObject || !pObject->Is(KFbxObject::ClassId) || !mObjectList)
    {
        return false;
    }
    KObject* lInternal = pObject->GetInternalObject();
    if (!lInternal)
    {
        return false;
    }
    mObjectList->ConnectSrc(lInternal);
    return true;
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
    return static_cast<KFbxNode*>(FindSrcObject(KFbxNode::ClassId, pName, pStart));
}

KFbxSurfaceMaterial* KFbxSdkManager::FindSurfaceMaterial(const char* pName, int pStart) const
{
    return static_cast<KFbxSurfaceMaterial*>(FindSrcObject(KFbxSurfaceMaterial::ClassId, pName, pStart));
}

KFbxTexture* KFbxSdkManager::FindTexture(const char* pName, int pStart) const
{
    return static_cast<KFbxTexture*>(FindSrcObject(KFbxTexture::ClassId, pName, pStart));
}

KFbxVideo* KFbxSdkManager::FindVideo(const char* pName, int pStart) const
{
    return static_cast<KFbxVideo*>(FindSrcObject(KFbxVideo::ClassId, pName, pStart));
}

KFbxPose* KFbxSdkManager::FindPose(const char* pName, int pStart) const
{
    return static_cast<KFbxPose*>(FindSrcObject(KFbxPose::ClassId, pName, pStart));
}

KFbxGenericNode* KFbxSdkManager::FindGenericNode(const char* pName, int pStart) const
{
    return static_cast<KFbxGenericNode*>(FindSrcObject(KFbxGenericNode::ClassId, pName, pStart));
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
    while (KFbxObject* lObject = FirstOf(this, KFbxObject::ClassId))
    {
        lObject->Destroy(false, false);
    }
}

KFbxClassId KFbxSdkManager::RegisterClass(const char* pName, const KFbxClassId& pParent, kFbxPlugConstructor pCreate,
                                          const char* pTypeName, const char* pSubTypeName)
{
    KFbxClassId lClassId(pName, pParent, pCreate);
    if (!lClassId.IsValid() || !mRegistry)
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
    if (KFbxPlug::ClassId.IsValid())
    {
        return true;
    }
    KFbxPlug::ClassId = RegisterClass("KFbxPlug", KFbxClassId(), nullptr, nullptr, nullptr);
    for (const KFbxClassEntry& lEntry : gPublicClasses)
    {
        if (lEntry.mClassId->IsValid())
        {
            AddRegisteredClass(*lEntry.mClassId);
        }
        else
        {
            *lEntry.mClassId = RegisterClass(lEntry.mName, *lEntry.mParent, lEntry.mCreate, nullptr, nullptr);
        }
    }
    return true;
}

KFbxClassId KFbxSdkManager::FindClassIdByTypeNames(const char* pTypeName, const char* pSubTypeName) const
{
    return mRegistry ? mRegistry->FindByTypeNames(pTypeName, pSubTypeName) : KFbxClassId();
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
