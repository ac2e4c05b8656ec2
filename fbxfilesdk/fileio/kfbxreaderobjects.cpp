// Object definitions and object dispatch of the two FBX readers: the type
// names of "Definitions", then every object of a listed type in "Objects",
// created by the class its type and subtype name, registered under its full
// name for the connections, and joined to the scene where its kind says so.
// Object kinds that no class knows get a class of their own, registered from
// the file's type and subtype, whose objects keep their content in memory.

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxtrimnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxgenericnode.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"

namespace {
constexpr int kDefaultObjectVersion = 100;
// Classes a manager registers from the type and subtype names of the files it
// reads: files cannot make a manager grow a class per made-up pair. The
// classes are the manager's own, so a fresh manager reads a file the same
// whatever other managers read. Past the cap the generic take-node container
// class serves.
constexpr int kMaxFileClasses = 256;
// A model of this name without a subtype is the scene's camera switcher.
const char* const kCameraSwitcherName = "Camera Switcher";

constexpr int kCharacterConstraintType = 7;

// A constraint that the read's options leave out is not created at all:
// its block reader would refuse it and the dispatch would destroy it again.
// A scene information read from an object block replaces the scene's.
void AdoptSceneInfo(KFbxScene* pScene, KFbxSceneInfo* pSceneInfo)
{
    if (!pSceneInfo)
    {
        return;
    }
    if (KFbxSceneInfo* lOld = pScene->GetSceneInfo())
    {
        lOld->Destroy(false, false);
    }
    pScene->SetSceneInfo(pSceneInfo);
}

bool ReadsConstraints(const KFbxStreamOptionsFbxReader* pOptions)
{
    return KFbxStreamOptionsFbxReader::IsOptionOn(pOptions, "CONSTRAINT");
}

// "Definitions": each "ObjectType" name once, in the order of first appearance.
void ReadObjectTypes(IFbxObject& pFile, KFbxObjectTypeList& pObjectTypes)
{
    if (!pFile.FieldReadBegin("Definitions"))
    {
        return;
    }
    if (pFile.FieldReadBlockBegin())
    {
        const int lCount = pFile.FieldGetInstanceCount("ObjectType");
        for (int i = 0; i < lCount; ++i)
        {
            if (!pFile.FieldReadBeginAt("ObjectType", i))
            {
                continue;
            }
            const KString lType(pFile.FieldReadC());
            bool lKnown = false;
            for (const KString& lListed : pObjectTypes)
            {
                lKnown = lKnown || lListed == lType;
            }
            if (!lKnown)
            {
                pObjectTypes.push_back(lType);
            }
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}

// "Objects": grouped by type in the order of the list, in file order within
// a type; pDispatch runs inside each object's block.
template <class Dispatch>
void ReadObjectFields(IFbxObject& pFile, const KFbxObjectTypeList& pObjectTypes, Dispatch pDispatch)
{
    if (!pFile.FieldReadBegin("Objects"))
    {
        return;
    }
    if (pFile.FieldReadBlockBegin())
    {
        for (const KString& lListed : pObjectTypes)
        {
            KString lType(lListed);
            const int lCount = pFile.FieldGetInstanceCount(lType.Buffer());
            for (int i = 0; i < lCount; ++i)
            {
                if (!pFile.FieldReadBeginAt(lType.Buffer(), i))
                {
                    continue;
                }
                KString lFullName(pFile.FieldReadC());
                KString lSubType(pFile.FieldReadC());
                KString lName = KFbxObject::StripPrefixFromName(lFullName.Buffer());
                if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
                {
                    pDispatch(lType, lSubType, lName, lFullName);
                    pFile.FieldReadBlockEnd();
                }
                pFile.FieldReadEnd();
            }
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}

// An object of the file: joined to the scene and known to the connections by
// its full name. One the scene refuses (and does not hold already) is
// destroyed at once, so that failed reads leave nothing in the manager:
// false then.
bool Adopt(KFbxScene* pScene, IFbxObject* pFile, const KString& pFullName, KFbxObject* pObject)
{
    if (!pObject)
    {
        return false;
    }
    if (pScene && !pScene->ConnectSrcObject(pObject) && !pScene->IsConnectedSrcObject(pObject))
    {
        pObject->Destroy(true, true);
        return false;
    }
    if (pFile)
    {
        pFile->RegisterObject(pFullName.Buffer(), pObject->GetInternal());
    }
    return true;
}

[[nodiscard]] KFbxObject* CreateTextureOrVideo(KFbxSdkManager& pManager, const KString& pTypeName, const KString& pName)
{
    if (pTypeName == "Texture")
    {
        return KFbxTexture::Create(&pManager, pName.Buffer());
    }
    return KFbxVideo::Create(&pManager, pName.Buffer());
}

void ReadVideoOf(KFbxReaderFbx6& pReader, KFbxVideo* pVideo)
{
    pReader.ReadVideo(pVideo);
}

void ReadVideoOf(KFbxReaderFbx& pReader, KFbxVideo* pVideo)
{
    pReader.ReadVideoObject(pVideo);
}

// A texture or video read by the reader's block reader for its kind; the
// object stays whatever the video reader answers.
template <class Reader>
void ReadTextureOrVideo(Reader& pReader, KFbxObject* pObject)
{
    if (pObject && pObject->Is(KFbxTexture::ClassId))
    {
        pReader.ReadTexture(static_cast<KFbxTexture*>(pObject));
    }
    else if (pObject && pObject->Is(KFbxVideo::ClassId))
    {
        ReadVideoOf(pReader, static_cast<KFbxVideo*>(pObject));
    }
}

// The geometry class of a "Geometry" subtype; the null id for the others.
KFbxClassId GeometryClassOf(const KString& pSubType)
{
    const struct
    {
        const char* mSubType;
        const KFbxClassId* mClassId;
    } kGeometries[] = {{"Mesh", &KFbxMesh::ClassId},
                       {"Nurb", &KFbxNurb::ClassId},
                       {"NurbsSurface", &KFbxNurbsSurface::ClassId},
                       {"Patch", &KFbxPatch::ClassId},
                       {"NurbsCurve", &KFbxNurbsCurve::ClassId},
                       {"TrimNurbsSurface", &KFbxTrimNurbsSurface::ClassId},
                       {"Boundary", &KFbxBoundary::ClassId}};
    for (const auto& lGeometry : kGeometries)
    {
        if (pSubType == lGeometry.mSubType)
        {
            return *lGeometry.mClassId;
        }
    }
    return KFbxClassId();
}

// The deformer class of a "Deformer" subtype that a reader knows.
KFbxClassId DeformerClassOf(const KString& pSubType, bool pWithVertexCache)
{
    if (pSubType == "Skin")
    {
        return KFbxSkin::ClassId;
    }
    if (pSubType == "Cluster")
    {
        return KFbxCluster::ClassId;
    }
    if (pWithVertexCache && pSubType == "VertexCacheDeformer")
    {
        return KFbxVertexCacheDeformer::ClassId;
    }
    return KFbxClassId();
}

// The block reader of a deformer's class; the reader for older files reads
// no vertex-cache deformer, which its dispatch never creates.
template <class Reader>
void ReadDeformerOf(Reader& pReader, KFbxObject* pDeformer)
{
    if (!pDeformer)
    {
        return;
    }
    if (pDeformer->Is(KFbxSkin::ClassId))
    {
        pReader.ReadDeformer(static_cast<KFbxSkin*>(pDeformer));
    }
    else if (pDeformer->Is(KFbxCluster::ClassId))
    {
        pReader.ReadCluster(static_cast<KFbxCluster*>(pDeformer));
    }
}

void ReadDeformerOf(KFbxReaderFbx6& pReader, KFbxObject* pDeformer)
{
    if (pDeformer && pDeformer->Is(KFbxVertexCacheDeformer::ClassId))
    {
        pReader.ReadVertexCacheDeformer(static_cast<KFbxVertexCacheDeformer*>(pDeformer));
        return;
    }
    ReadDeformerOf<KFbxReaderFbx6>(pReader, pDeformer);
}

[[nodiscard]] KFbxObject* CreateOf(KFbxSdkManager& pManager, const KFbxClassId& pClassId, const KString& pName)
{
    KFbxPlug* lPlug = pManager.CreateObject(pClassId, pName.Buffer());
    return lPlug && lPlug->Is(KFbxObject::ClassId) ? static_cast<KFbxObject*>(lPlug) : nullptr;
}

// The block of a NURBS, patch, curve, trimmed-surface or boundary object.
void ReadSurfaceObject(KFbxReaderFbx6& pReader, KFbxObject* pObject)
{
    if (!pObject)
    {
        return;
    }
    // A surface's data error is in the error records already, and the read
    // goes on past a damaged surface as past any damaged block.
    if (pObject->Is(KFbxNurb::ClassId))
    {
        (void)pReader.ReadNurb(static_cast<KFbxNurb*>(pObject));
    }
    else if (pObject->Is(KFbxNurbsSurface::ClassId))
    {
        (void)pReader.ReadNurbsSurface(static_cast<KFbxNurbsSurface*>(pObject));
    }
    else if (pObject->Is(KFbxPatch::ClassId))
    {
        (void)pReader.ReadPatch(static_cast<KFbxPatch*>(pObject));
    }
    else if (pObject->Is(KFbxNurbsCurve::ClassId))
    {
        (void)pReader.ReadNurbsCurve(static_cast<KFbxNurbsCurve*>(pObject));
    }
    else if (pObject->Is(KFbxTrimNurbsSurface::ClassId))
    {
        pReader.ReadTrimNurbsSurface(static_cast<KFbxTrimNurbsSurface*>(pObject));
    }
    else if (pObject->Is(KFbxBoundary::ClassId))
    {
        pReader.ReadBoundary(static_cast<KFbxBoundary*>(pObject));
    }
}

// A bind or rest pose with its entries, connected to the scene.
void CreatePose(KFbxSdkManager& pManager, IFbxObject* pFile, KFbxScene* pScene, const KString& pSubType,
                const KString& pName)
{
    if (pFile)
    {
        KFbxReaderFbx6::ReadPoseBlock(pManager, *pFile, pScene, pName, pSubType == "BindPose");
    }
}
} // namespace

// ---------------------------------------------------------------------------
// FBX 6

bool KFbxReaderFbx6::ReadDefinitions(KFbxScene*, KFbxObjectTypeList& pObjectTypes)
{
    if (mFileObject)
    {
        ReadObjectTypes(*mFileObject, pObjectTypes);
    }
    return true;
}

bool KFbxReaderFbx6::ReadObjects(KFbxScene* pScene, KFbxObjectTypeList& pObjectTypes)
{
    if (mFileObject)
    {
        ReadObjectFields(*mFileObject, pObjectTypes,
                         [&](KString& pType, KString& pSubType, KString& pName, KString& pFullName) {
                             ReadObject(pScene, pType, pSubType, pName, pFullName);
                         });
    }
    return true;
}

// Over 100 lines: one branch for each type of object, a few lines each,
// kept together so that the types a file may hold are read in one place.
bool KFbxReaderFbx6::ReadObject(KFbxScene* pScene, KString& pTypeName, KString& pSubType, KString& pObjectName,
                                KString& pFullName)
{
    if (pTypeName == "Model")
    {
        if (pSubType.IsEmpty())
        {
            pSubType = pObjectName == kCameraSwitcherName ? "CameraSwitcher" : "Mesh";
        }
        KFbxNode* lNode = KFbxNode::Create(&mManager, pObjectName.Buffer());
        if (lNode)
        {
            ReadModel(lNode, pSubType);
        }
        if (Adopt(pScene, mFileObject, pFullName, lNode))
        {
            // A key refused its memory leaves the node out of the table, as a
            // copy refused would (the allocator counts it either way).
            const char* lKey =
                mNodeNames ? mNodeNames->Add(pObjectName.Buffer(), size_t(pObjectName.GetLen())) : pObjectName.Buffer();
            if (lKey)
            {
                mNodeTable.Add(lKey, lNode);
            }
        }
    }
    else if (pTypeName == "Geometry" && GeometryClassOf(pSubType).IsValid())
    {
        KFbxObject* lGeometry = CreateOf(mManager, GeometryClassOf(pSubType), pObjectName);
        if (lGeometry && lGeometry->Is(KFbxMesh::ClassId))
        {
            ReadGeometry(static_cast<KFbxMesh*>(lGeometry));
        }
        ReadSurfaceObject(*this, lGeometry);
        mContents.mGeometry = mContents.mGeometry || lGeometry != nullptr;
        Adopt(pScene, mFileObject, pFullName, lGeometry);
    }
    else if (pTypeName == "Material")
    {
        Adopt(pScene, mFileObject, pFullName, ReadMaterial(pObjectName.Buffer(), pSubType.Buffer()));
    }
    else if (pTypeName == "Texture" || pTypeName == "Video")
    {
        KFbxObject* lObject = CreateTextureOrVideo(mManager, pTypeName, pObjectName);
        ReadTextureOrVideo(*this, lObject);
        Adopt(pScene, mFileObject, pFullName, lObject);
    }
    else if (pTypeName == "Deformer" && DeformerClassOf(pSubType, true).IsValid())
    {
        KFbxObject* lDeformer = CreateOf(mManager, DeformerClassOf(pSubType, true), pObjectName);
        ReadDeformerOf(*this, lDeformer);
        Adopt(pScene, mFileObject, pFullName, lDeformer);
    }
    else if (pTypeName == "Pose")
    {
        if (pSubType == "BindPose" || pSubType == "RestPose")
        {
            CreatePose(mManager, mFileObject, pScene, pSubType, pObjectName);
        }
        else if (pSubType == "CharacterPose")
        {
            ReadCharacterPose(pScene, pObjectName);
        }
    }
    else if (pTypeName == "GenericNode")
    {
        if (KFbxGenericNode* lNode = KFbxGenericNode::Create(&mManager, pObjectName.Buffer()))
        {
            ReadObjectVersion(lNode);
            Adopt(pScene, mFileObject, pFullName, lNode);
        }
    }
    else if (pTypeName == "Constraint" && KFbxReaderFbx::ParseConstraintType(pSubType.Buffer()) != 0)
    {
        const int lType = KFbxReaderFbx::ParseConstraintType(pSubType.Buffer());
        if (lType == kCharacterConstraintType)
        {
            ReadCharacter(pScene, pObjectName, pFullName);
        }
        else if (ReadsConstraints(mReadOptions))
        {
            KFbxConstraint* lConstraint = mManager.CreateConstraint(pObjectName.Buffer(), lType);
            ReadConstraint(lConstraint);
            Adopt(pScene, mFileObject, pFullName, lConstraint);
        }
    }
    else if (pTypeName == "ControlSetPlug")
    {
        if (pSubType == "ControlSetPlug")
        {
            ReadControlSetPlug(pScene, pObjectName, pFullName);
        }
    }
    else if (pTypeName == "Cache")
    {
        KFbxCache* lCache = KFbxCache::Create(&mManager, pObjectName.Buffer());
        ReadCache(lCache);
        Adopt(pScene, mFileObject, pFullName, lCache);
    }
    else if (pTypeName == "SceneInfo")
    {
        AdoptSceneInfo(pScene, ReadSceneInfoMetaData(mManager, *mFileObject, pSubType));
    }
    else if (pTypeName == "GlobalSettings")
    {
        ReadGlobalSettingsObject(pScene->GetGlobalSettings());
    }
    else if (pTypeName != "Material")
    {
        // Geometry, deformer and constraint kinds that no row names, and
        // every other type: a class of the file's pair, its properties read
        // and the rest of its block kept whole.
        KFbxClassId lClassId = mManager.FindClassIdByTypeNames(pTypeName.Buffer(), pSubType.Buffer());
        if (!lClassId.IsValid())
        {
            lClassId = RegisterObjectClass(pTypeName.Buffer(), pSubType.Buffer());
        }
        KFbxObject* lObject = CreateOf(mManager, lClassId, pObjectName);
        if (!lObject)
        {
            return true;
        }
        mContents.mGeometry = mContents.mGeometry || lObject->Is(KFbxGeometry::ClassId);
        ReadProperties(lObject, mFileObject);
        if (Adopt(pScene, mFileObject, pFullName, lObject))
        {
            StoreBlockInMemory(lObject, mFileObject, "MBVersion60", "Properties60\0", nullptr);
        }
    }
    return true;
}

bool KFbxReaderFbx6::ReadObjectVersion(KFbxObject* pObject)
{
    if (!mFileObject || !pObject)
    {
        return true;
    }
    mFileObject->FieldReadNamedI("Version", kDefaultObjectVersion);
    ReadProperties(pObject, mFileObject);
    pObject->MirrorInternalProperties();
    return true;
}

KFbxClassId KFbxReaderFbx6::RegisterObjectClass(const char* pTypeName, const char* pSubType)
{
    KString lName(pTypeName);
    lName += "_";
    lName += pSubType;
    if (mManager.GetTypeNamedClassCount() >= kMaxFileClasses)
    {
        return KFbxTakeNodeContainer::ClassId;
    }
    const KFbxClassId lClassId = mManager.RegisterClass(lName.Buffer(), KFbxTakeNodeContainer::ClassId,
                                                        &KFbxTakeNodeContainer::Allocate, pTypeName, pSubType);
    return lClassId.IsValid() ? lClassId : KFbxTakeNodeContainer::ClassId;
}

// ---------------------------------------------------------------------------
// Files before version 6, new layout

bool KFbxReaderFbx::ReadDefinitions(KFbxScene*, KFbxObjectTypeList& pObjectTypes)
{
    if (mFileObject && !mFileObject->IsOldLayout())
    {
        ReadObjectTypes(*mFileObject, pObjectTypes);
    }
    return true;
}

bool KFbxReaderFbx::ReadObjectsSection(KFbxScene* pScene, KFbxObjectTypeList& pObjectTypes)
{
    if (mFileObject)
    {
        ReadObjectFields(*mFileObject, pObjectTypes,
                         [&](KString& pType, KString& pSubType, KString& pName, KString& pFullName) {
                             ReadObject(pScene, pType, pSubType, pName, pFullName);
                         });
    }
    return true;
}

bool KFbxReaderFbx::ReadObject(KFbxScene* pScene, KString& pTypeName, KString& pSubType, KString& pObjectName,
                               KString& pFullName)
{
    if (pTypeName == "Model")
    {
        KFbxNode* lNode = KFbxNode::Create(&mManager, pObjectName.Buffer());
        if (lNode)
        {
            ReadModelCommon(lNode);
        }
        if (Adopt(pScene, mFileObject, pFullName, lNode))
        {
            mNodeTable.Add(pObjectName.Buffer(), lNode);
        }
    }
    else if (pTypeName == "Material" || pTypeName == "Texture" || pTypeName == "Video")
    {
        // Files before version 6 hold Phong materials only.
        KFbxObject* lObject = pTypeName == "Material" ? KFbxSurfacePhong::Create(&mManager, pObjectName.Buffer())
                                                      : CreateTextureOrVideo(mManager, pTypeName, pObjectName);
        if (lObject && pTypeName == "Material")
        {
            ReadMaterial(static_cast<KFbxSurfaceMaterial*>(lObject));
        }
        ReadTextureOrVideo(*this, lObject);
        Adopt(pScene, mFileObject, pFullName, lObject);
    }
    else if (pTypeName == "Deformer" && DeformerClassOf(pSubType, false).IsValid())
    {
        KFbxObject* lDeformer = CreateOf(mManager, DeformerClassOf(pSubType, false), pObjectName);
        ReadDeformerOf(*this, lDeformer);
        Adopt(pScene, mFileObject, pFullName, lDeformer);
    }
    else if (pTypeName == "Pose")
    {
        if (pSubType == "BindPose" || pSubType == "RestPose")
        {
            CreatePose(mManager, mFileObject, pScene, pSubType, pObjectName);
        }
        else if (pSubType == "CharacterPose")
        {
            ReadCharacterPose(pScene, pObjectName);
        }
    }
    else if (pTypeName == "GenericNode")
    {
        if (KFbxGenericNode* lNode = KFbxGenericNode::Create(&mManager, pObjectName.Buffer()))
        {
            ReadObjectProperties(lNode);
            Adopt(pScene, mFileObject, pFullName, lNode);
        }
    }
    else if (pTypeName == "Constraint")
    {
        const int lType = KFbxReaderFbx::ParseConstraintType(pSubType.Buffer());
        if (lType == kCharacterConstraintType)
        {
            ReadCharacter(pScene, pObjectName, pFullName);
        }
        else if (lType != 0 && ReadsConstraints(mReadOptions))
        {
            KFbxConstraint* lConstraint = mManager.CreateConstraint(pObjectName.Buffer(), lType);
            ReadConstraint(lConstraint);
            Adopt(pScene, mFileObject, pFullName, lConstraint);
        }
    }
    else if (pTypeName == "ControlSetPlug" && pSubType == "ControlSetPlug")
    {
        ReadControlSetPlug(pScene, pObjectName, pFullName);
    }
    else if (pTypeName == "SceneInfo")
    {
        AdoptSceneInfo(pScene, KFbxReaderFbx6::ReadSceneInfoMetaData(mManager, *mFileObject, pSubType));
    }
    return true;
}
