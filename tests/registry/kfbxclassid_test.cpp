// Class ids: ancestry along the public class tree, the registration of the
// public classes by the first manager, create-function fallback and the
// type-name map.
#include <gtest/gtest.h>

#include "tests/object/kfbxsdkmanagertesting.h"

#include <set>
#include <string>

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
#include "fbxfilesdk/fileio/kfbximageconverter.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxio.h"
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsformats.h"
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

namespace {
using KFbxClassIdTest = objtest::ManagerTest;

// Is holds for a class itself and for every ancestor listed. It is false for siblings, for
// unrelated branches, and whenever either side is a null id, including null against null.
TEST_F(KFbxClassIdTest, IsFollowsTheClassTree)
{
    // A label naming the expectation, the class asked about, the class it is compared to, and the
    // expected answer.
    struct Row
    {
        const char* mLabel;
        KFbxClassId mClass;
        KFbxClassId mOther;
        bool mIs;
    };
    const Row kRows[] = {
        {"mesh is geometry", KFbxMesh::ClassId, KFbxGeometry::ClassId, true},
        {"mesh is geometry base", KFbxMesh::ClassId, KFbxGeometryBase::ClassId, true},
        {"mesh is layer container", KFbxMesh::ClassId, KFbxLayerContainer::ClassId, true},
        {"mesh is node attribute", KFbxMesh::ClassId, KFbxNodeAttribute::ClassId, true},
        {"mesh is object", KFbxMesh::ClassId, KFbxObject::ClassId, true},
        {"mesh is plug", KFbxMesh::ClassId, KFbxPlug::ClassId, true},
        {"mesh is no take-node container", KFbxMesh::ClassId, KFbxTakeNodeContainer::ClassId, false},
        {"shape is no geometry", KFbxShape::ClassId, KFbxGeometry::ClassId, false},
        {"character is constraint", KFbxCharacter::ClassId, KFbxConstraint::ClassId, true},
        {"character is take-node container", KFbxCharacter::ClassId, KFbxTakeNodeContainer::ClassId, true},
        {"phong is surface material", KFbxSurfacePhong::ClassId, KFbxSurfaceMaterial::ClassId, true},
        {"phong is no lambert", KFbxSurfacePhong::ClassId, KFbxSurfaceLambert::ClassId, false},
        {"cluster is sub-deformer", KFbxCluster::ClassId, KFbxSubDeformer::ClassId, true},
        {"cluster is no deformer", KFbxCluster::ClassId, KFbxDeformer::ClassId, false},
        {"property is no object", KFbxProperty::ClassId, KFbxObject::ClassId, false},
        {"object is no node", KFbxObject::ClassId, KFbxNode::ClassId, false},
        {"a class is itself", KFbxNode::ClassId, KFbxNode::ClassId, true},
        {"null is nothing", KFbxClassId(), KFbxObject::ClassId, false},
        {"nothing is null", KFbxObject::ClassId, KFbxClassId(), false},
        {"null is not null", KFbxClassId(), KFbxClassId(), false},
    };
    for (const Row& lRow : kRows)
    {
        // The label is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ(lRow.mClass.Is(lRow.mOther), lRow.mIs) << lRow.mLabel;
    }
}

// Every public class must already hold a valid id descending from KFbxPlug, with a distinct name.
// A second manager's registration must leave the ids untouched.
TEST_F(KFbxClassIdTest, TheFirstManagerRegistersEveryPublicClassOnce)
{
    const KFbxClassId kAll[] = {KFbxPlug::ClassId,
                                KFbxProperty::ClassId,
                                KFbxObject::ClassId,
                                KFbxThumbnail::ClassId,
                                KFbxSceneInfo::ClassId,
                                KFbxGeometryConverter::ClassId,
                                KFbxImageConverter::ClassId,
                                KFbxScene::ClassId,
                                KFbxGeometryWeightedMap::ClassId,
                                KFbxPose::ClassId,
                                KFbxControlSetPlug::ClassId,
                                KFbxCharacterPose::ClassId,
                                KFbxCache::ClassId,
                                KFbxGlobalSettings::ClassId,
                                KFbxIO::ClassId,
                                KFbxTakeNodeContainer::ClassId,
                                KFbxNodeAttribute::ClassId,
                                KFbxStreamOptions::ClassId,
                                KFbxKFCurveFilters::ClassId,
                                KFbxKFCurveFilterConstantKeyReducer::ClassId,
                                KFbxKFCurveFilterMatrixConverter::ClassId,
                                KFbxKFCurveFilterResample::ClassId,
                                KFbxKFCurveFilterUnroll::ClassId,
                                KFbxStreamOptionsFbxReader::ClassId,
                                KFbxStreamOptionsFbxWriter::ClassId,
                                KFbxStreamOptionsMotionReader::ClassId,
                                KFbxStreamOptionsMotionWriter::ClassId,
                                KFbxStreamOptions3dsReader::ClassId,
                                KFbxStreamOptions3dsWriter::ClassId,
                                KFbxStreamOptionsDxfReader::ClassId,
                                KFbxStreamOptionsDxfWriter::ClassId,
                                KFbxStreamOptionsObjReader::ClassId,
                                KFbxStreamOptionsObjWriter::ClassId,
                                KFbxStreamOptionsColladaReader::ClassId,
                                KFbxStreamOptionsColladaWriter::ClassId,
                                KFbxImporter::ClassId,
                                KFbxExporter::ClassId,
                                KFbxNode::ClassId,
                                KFbxGenericNode::ClassId,
                                KFbxSurfaceMaterial::ClassId,
                                KFbxTexture::ClassId,
                                KFbxVideo::ClassId,
                                KFbxDeformer::ClassId,
                                KFbxSubDeformer::ClassId,
                                KFbxConstraint::ClassId,
                                KFbxSkin::ClassId,
                                KFbxVertexCacheDeformer::ClassId,
                                KFbxCluster::ClassId,
                                KFbxConstraintAim::ClassId,
                                KFbxConstraintParent::ClassId,
                                KFbxConstraintPosition::ClassId,
                                KFbxConstraintRotation::ClassId,
                                KFbxConstraintScale::ClassId,
                                KFbxCharacter::ClassId,
                                KFbxConstraintSingleChainIK::ClassId,
                                KFbxNull::ClassId,
                                KFbxMarker::ClassId,
                                KFbxCamera::ClassId,
                                KFbxCameraSwitcher::ClassId,
                                KFbxLight::ClassId,
                                KFbxSkeleton::ClassId,
                                KFbxOpticalReference::ClassId,
                                KFbxLayerContainer::ClassId,
                                KFbxGeometryBase::ClassId,
                                KFbxShape::ClassId,
                                KFbxGeometry::ClassId,
                                KFbxMesh::ClassId,
                                KFbxPatch::ClassId,
                                KFbxNurb::ClassId,
                                KFbxNurbsSurface::ClassId,
                                KFbxNurbsCurve::ClassId,
                                KFbxTrimNurbsSurface::ClassId,
                                KFbxBoundary::ClassId,
                                KFbxSurfaceLambert::ClassId,
                                KFbxSurfacePhong::ClassId};
    // The names go into a set, so two classes sharing a name would shrink it below the array
    // length.
    std::set<std::string> lNames;
    for (const KFbxClassId& lClassId : kAll)
    {
        ASSERT_TRUE(lClassId.IsValid());
        EXPECT_TRUE(lClassId.Is(KFbxPlug::ClassId)) << lClassId.GetName();
        lNames.insert(lClassId.GetName());
    }
    EXPECT_EQ(lNames.size(), sizeof(kAll) / sizeof(kAll[0]));
    EXPECT_STREQ(KFbxNode::ClassId.GetName(), "KFbxNode");

    // The static id is compared before and after a later manager registers and is destroyed. It
    // stays the first manager's record throughout.
    const KFbxClassId lNodeBefore = KFbxNode::ClassId;
    KFbxSdkManager* lSecond = KFbxSdkManager::Create();
    EXPECT_TRUE(lSecond->RegisterClasses());
    EXPECT_EQ(KFbxNode::ClassId, lNodeBefore);
    lSecond->Destroy();
    EXPECT_EQ(KFbxNode::ClassId, lNodeBefore);
}

// A class registered without a create function is built by its ancestor's (here the node's). The
// object still carries the new class as its run-time class, so it counts under that class in the
// manager and is found as a node by name.
TEST_F(KFbxClassIdTest, AClassWithoutCreateFunctionUsesTheNearestAncestors)
{
    const KFbxClassId lNodeKind = mManager->RegisterClass("TestNodeKind", KFbxNode::ClassId, nullptr, nullptr, nullptr);
    KFbxPlug* lObject = mManager->CreateObject(lNodeKind, "n");
    ASSERT_NE(lObject, nullptr);
    EXPECT_TRUE(lObject->Is(KFbxNode::ClassId));
    EXPECT_EQ(lObject->GetRuntimeClassId(), lNodeKind);
    EXPECT_TRUE(lObject->IsRuntime(KFbxNode::ClassId));
    EXPECT_EQ(mManager->GetSrcObjectCount(lNodeKind), 1);
    EXPECT_EQ(mManager->FindNode("n"), lObject);
    lObject->Destroy();

    // No create function on the chain, and a class from another file format.
    // A record made outside the manager is the caller's to free.
    const KFbxClassId lRootless("Rootless", KFbxClassId(), nullptr);
    EXPECT_EQ(lRootless.Create(mManager, "x"), nullptr);
    delete lRootless.GetClassIdInfo();
    // The plug class, a stream-options class and a null id all yield nothing. The count of zero
    // shows no partial object was left in the manager.
    EXPECT_EQ(mManager->CreateObject(KFbxPlug::ClassId, "x"), nullptr);
    EXPECT_EQ(mManager->CreateObject(KFbxStreamOptionsObjReader::ClassId, "x"), nullptr);
    EXPECT_EQ(mManager->CreateObject(KFbxClassId(), "x"), nullptr);
    EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
}

// The type-name map only takes classes with both a type and a subtype name. A class given only a
// type name is still found by its own name. Registering the same pair again replaces the earlier
// class in lookups.
TEST_F(KFbxClassIdTest, TheTypeNameMapNeedsBothNamesAndKeepsTheLaterClass)
{
    const KFbxClassId lTypeOnly = mManager->RegisterClass("TypeOnly", KFbxObject::ClassId, nullptr, "Only", nullptr);
    EXPECT_EQ(mManager->FindClassIdByName("TypeOnly"), lTypeOnly);
    // Neither an empty nor a null subtype matches a class registered without one.
    EXPECT_FALSE(mManager->FindClassIdByTypeNames("Only", "").IsValid());
    EXPECT_FALSE(mManager->FindClassIdByTypeNames("Only", nullptr).IsValid());

    const KFbxClassId lFirst = mManager->RegisterClass("First", KFbxObject::ClassId, nullptr, "Kind", "Sub");
    EXPECT_EQ(mManager->FindClassIdByTypeNames("Kind", "Sub"), lFirst);
    const KFbxClassId lSecondKind = mManager->RegisterClass("Second", KFbxObject::ClassId, nullptr, "Kind", "Sub");
    EXPECT_EQ(mManager->FindClassIdByTypeNames("Kind", "Sub"), lSecondKind);
    // Both names must match; a known type with another subtype finds nothing.
    EXPECT_FALSE(mManager->FindClassIdByTypeNames("Kind", "Other").IsValid());
    EXPECT_STREQ(lSecondKind.GetObjectSubTypeName(), "Sub");

    // A later manager registers nothing in its own maps.
    KFbxSdkManager* lSecond = KFbxSdkManager::Create();
    // The pair registered on mManager is not visible through another manager.
    EXPECT_FALSE(lSecond->FindClassIdByTypeNames("Kind", "Sub").IsValid());
    lSecond->Destroy();
}

// A registry reads its own names first and a shared map beneath them. AddByName reports true only
// for a name found in neither.
TEST_F(KFbxClassIdTest, SharedNamesReadBeneathARegistrysOwn)
{
    const KFbxClassId lMesh = KFbxMesh::ClassId;
    const KFbxClassId lNode = KFbxNode::ClassId;
    // The shared map is passed by address; declared first, it outlives lRegistry.
    const KFbxClassRegistry::NameMap lShared = {{"KFbxMesh", lMesh}, {"KFbxNode", lNode}};
    KFbxClassRegistry lRegistry;
    EXPECT_TRUE(lRegistry.AddByName(KFbxMesh::ClassId));
    lRegistry.ShareNames(&lShared);
    EXPECT_EQ(lRegistry.FindByName("KFbxNode"), lNode);
    EXPECT_EQ(lRegistry.FindByName("KFbxMesh"), lMesh);
    EXPECT_FALSE(lRegistry.FindByName("KFbxLight").IsValid());
    EXPECT_FALSE(lRegistry.FindByName(nullptr).IsValid());

    // A class of a shared name is no new name, and masks the shared one
    // until the names are shared again.
    const KFbxClassId lPretender("KFbxNode", KFbxObject::ClassId, nullptr);
    EXPECT_FALSE(lRegistry.AddByName(lPretender));
    EXPECT_EQ(lRegistry.FindByName("KFbxNode"), lPretender);
    EXPECT_FALSE(lRegistry.AddByName(lPretender));
    lRegistry.ShareNames(&lShared);
    EXPECT_EQ(lRegistry.FindByName("KFbxNode"), lNode);
    EXPECT_TRUE(lRegistry.AddByName(KFbxLight::ClassId));
    EXPECT_EQ(lRegistry.FindByName("KFbxLight"), KFbxLight::ClassId);

    // Clear drops both the registry's own names and the shared map, so the pretender then adds as
    // a new name.
    lRegistry.Clear();
    for (const char* lName : {"KFbxNode", "KFbxMesh", "KFbxLight"})
    {
        EXPECT_FALSE(lRegistry.FindByName(lName).IsValid()) << lName;
    }
    EXPECT_TRUE(lRegistry.AddByName(lPretender));
    // The pretender was built outside any manager, so its record is the test's to free.
    delete lPretender.GetClassIdInfo();
}

TEST_F(KFbxClassIdTest, AClassOfAPublicNameHidesItInItsOwnManagerOnly)
{
    // A manager already alive keeps the public classes; one only added to a
    // manager stays in that manager, and one registered on it stays its own.
    KFbxSdkManager* lEarlier = KFbxSdkManager::Create();
    // lEarlier exists before these changes. "KFbxMesh" is registered on mManager, while "KFbxNode"
    // is only added to it.
    const KFbxClassId lMeshKind = mManager->RegisterClass("KFbxMesh", KFbxObject::ClassId, nullptr, nullptr, nullptr);
    const KFbxClassId lNodeKind("KFbxNode", KFbxObject::ClassId, nullptr);
    EXPECT_TRUE(mManager->AddRegisteredClass(lNodeKind));
    EXPECT_EQ(mManager->FindClassIdByName("KFbxNode"), lNodeKind);
    EXPECT_EQ(lEarlier->FindClassIdByName("KFbxMesh"), KFbxMesh::ClassId);
    EXPECT_EQ(lEarlier->FindClassIdByName("KFbxNode"), KFbxNode::ClassId);
    KFbxSdkManager* lSecond = KFbxSdkManager::Create();
    for (KFbxSdkManager* lManager : {mManager, lSecond})
    {
        // Only mManager sees its own mesh class; the second manager sees the public one.
        const KFbxClassId lMesh = lManager == mManager ? lMeshKind : KFbxMesh::ClassId;
        EXPECT_EQ(lManager->FindClassIdByName("KFbxMesh"), lMesh);
        // Registering again leaves the registered mesh class in place but puts the public node
        // class back over the added one.
        EXPECT_TRUE(lManager->RegisterClasses());
        EXPECT_EQ(lManager->FindClassIdByName("KFbxMesh"), lMesh);
        EXPECT_EQ(lManager->FindClassIdByName("KFbxNode"), KFbxNode::ClassId);
    }
    lSecond->Destroy();
    lEarlier->Destroy();
    // lNodeKind was built outside any manager, so its record is the test's to free.
    delete lNodeKind.GetClassIdInfo();
}

// A default-constructed id answers empty names and no filter. It refuses both name setters, and
// Create gives null even with no manager.
TEST(KFbxClassIdNull, AnswersEmptyAndRefuses)
{
    KFbxClassId lNull;
    EXPECT_FALSE(lNull.IsValid());
    EXPECT_STREQ(lNull.GetName(), "");
    EXPECT_STREQ(lNull.GetObjectTypeName(), "");
    EXPECT_STREQ(lNull.GetObjectSubTypeName(), "");
    EXPECT_FALSE(lNull.SetObjectTypeName("a"));
    EXPECT_FALSE(lNull.SetObjectSubTypeName("b"));
    EXPECT_EQ(lNull.GetFilter(), nullptr);
    EXPECT_EQ(lNull.Create(nullptr, "x"), nullptr);
}
} // namespace
