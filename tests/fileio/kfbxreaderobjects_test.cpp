// Object definitions and object dispatch of the two FBX readers: which objects
// a file's "Definitions" let through, the classes they are made of, the names
// they are registered under, and the classes registered for unknown kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/object/kconnectionlist.h"
#include "fbxfilesdk/scene/kfbxgenericnode.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/fileio/fbxreadertesting.h"
#include "tests/fileio/unknownkinds.h"

using fbxtest::ReaderTest;
using SnippetReaderOf6 = fbxtest::SnippetReader<KFbxReaderFbx6>;

namespace {
class KFbxReaderObjectsTest : public ReaderTest
{
protected:
    // The public object a reader's file object registered under pName.
    template <class Reader>
    KFbxObject* Found(Reader* pReader, const char* pName)
    {
        IKObject* lObject = pReader->File().FindObject(pName);
        KPlug* lPlug = lObject ? static_cast<KPlug*>(lObject->GetInterface(kInterfaceKPlug, 0)) : nullptr;
        return lPlug ? static_cast<KFbxObject*>(KFbxGetPublicPlug(lPlug)) : nullptr;
    }

    // The path of a file in the test's folder holding one object of each
    // unknown type.
    std::string WriteUnknownKinds(const std::string& pName, const std::vector<std::string>& pTypes)
    {
        const std::string lPath = mFolder.Path() + "/" + pName;
        fbxtest::WriteBytes(lPath, unknownkinds::FileText(pTypes));
        return lPath;
    }
};

const char* const kDefinitionsAndObjects = R"(
Definitions:  {
	Version: 100
	ObjectType: "Model" {
		Count: 2
	}
	ObjectType: "Geometry" {
	}
	ObjectType: "Model" {
	}
	ObjectType: "Material" {
	}
	ObjectType: "Texture" {
	}
	ObjectType: "Deformer" {
	}
	ObjectType: "Pose" {
	}
	ObjectType: "GenericNode" {
	}
}
Objects:  {
	Model: "Model::Arm", "Mesh" {
	}
	Geometry: "Geometry::Arm", "Mesh" {
	}
	Material: "Material::Red", "" {
	}
	Texture: "Texture::Wood", "" {
	}
	Deformer: "Deformer::Skin", "Skin" {
	}
	Deformer: "Deformer::Cache", "VertexCacheDeformer" {
	}
	Pose: "Pose::Bind", "BindPose" {
	}
	Pose: "Pose::Odd", "OddPose" {
	}
	GenericNode: "GenericNode::Gen", "" {
		Version: 100
		Properties60:  {
			Property: "Speed", "double", "U", 2.5, 0, 10
		}
	}
	Video: "Video::Clip", "" {
	}
	Model: "Model::Leg", "Mesh"
}
)";

TEST_F(KFbxReaderObjectsTest, DefinitionsListEachTypeOnceInOrderOfFirstAppearance)
{
    ASSERT_TRUE(Open(kDefinitionsAndObjects));
    KFbxObjectTypeList lTypes;
    EXPECT_TRUE(mReader6->ReadDefinitions(mScene, lTypes));
    const KFbxObjectTypeList lExpected = {"Model",    "Geometry", "Material",   "Texture",
                                          "Deformer", "Pose",     "GenericNode"};
    EXPECT_EQ(lTypes, lExpected);

    // Files of the old layout have no definitions.
    KFbxObjectTypeList lOld;
    mReader->File().SetOldLayoutFlag(true);
    EXPECT_TRUE(mReader->ReadDefinitions(mScene, lOld));
    EXPECT_TRUE(lOld.empty());
    mReader->File().SetOldLayoutFlag(false);
    EXPECT_TRUE(mReader->ReadDefinitions(mScene, lOld));
    EXPECT_EQ(lOld, lExpected);
}

TEST_F(KFbxReaderObjectsTest, TheFbx6DispatchCreatesRegistersAndConnectsByKind)
{
    ASSERT_TRUE(Open(kDefinitionsAndObjects));
    KFbxObjectTypeList lTypes;
    mReader6->ReadDefinitions(mScene, lTypes);
    mReader6->ReadObjects(mScene, lTypes);

    KFbxObject* lArm = Found(mReader6, "Model::Arm");
    ASSERT_NE(lArm, nullptr);
    EXPECT_TRUE(lArm->Is(KFbxNode::ClassId));
    EXPECT_STREQ(lArm->GetName(), "Arm");
    EXPECT_EQ(mReader6->NodeTable().Find("Arm"), lArm);
    EXPECT_TRUE(mScene->IsConnectedSrcObject(lArm));
    // A model field without a block is not read.
    EXPECT_EQ(Found(mReader6, "Model::Leg"), nullptr);

    KFbxObject* lMesh = Found(mReader6, "Geometry::Arm");
    ASSERT_NE(lMesh, nullptr);
    EXPECT_TRUE(lMesh->Is(KFbxMesh::ClassId));
    KFbxObject* lSkin = Found(mReader6, "Deformer::Skin");
    ASSERT_NE(lSkin, nullptr);
    EXPECT_TRUE(lSkin->Is(KFbxSkin::ClassId));
    EXPECT_TRUE(mScene->IsConnectedSrcObject(lSkin));
    EXPECT_NE(Found(mReader6, "Deformer::Cache"), nullptr);
    EXPECT_TRUE(Found(mReader6, "Texture::Wood")->Is(KFbxTexture::ClassId));
    // "Video" is not among the definitions.
    EXPECT_EQ(Found(mReader6, "Video::Clip"), nullptr);

    // Poses are connected, not registered; a pose of another kind is not made.
    EXPECT_EQ(Found(mReader6, "Pose::Bind"), nullptr);
    ASSERT_EQ(mScene->GetSrcObjectCount(KFbxPose::ClassId), 1);
    KFbxPose* lPose = static_cast<KFbxPose*>(mScene->GetSrcObject(KFbxPose::ClassId, 0));
    EXPECT_STREQ(lPose->GetName(), "Bind");
    EXPECT_TRUE(lPose->IsBindPose());

    KFbxObject* lGeneric = Found(mReader6, "GenericNode::Gen");
    ASSERT_NE(lGeneric, nullptr);
    EXPECT_TRUE(lGeneric->Is(KFbxGenericNode::ClassId));
    KFbxProperty lSpeed = lGeneric->FindProperty("Speed");
    ASSERT_TRUE(lSpeed.IsValid());
    EXPECT_EQ(KFbxTypedProperty<double>(lSpeed).Get(), 2.5);
    EXPECT_EQ(lSpeed.GetMaxLimit(), 10.0);
}

TEST_F(KFbxReaderObjectsTest, TheEarlierDispatchKnowsFewerKindsAndMakesEveryMaterialPhong)
{
    ASSERT_TRUE(Open(kDefinitionsAndObjects, 5800));
    KFbxObjectTypeList lTypes;
    mReader->ReadDefinitions(mScene, lTypes);
    mReader->ReadObjectsSection(mScene, lTypes);

    KFbxObject* lArm = Found(mReader, "Model::Arm");
    ASSERT_NE(lArm, nullptr);
    EXPECT_TRUE(mScene->IsConnectedSrcObject(lArm));
    KFbxObject* lRed = Found(mReader, "Material::Red");
    ASSERT_NE(lRed, nullptr);
    EXPECT_TRUE(lRed->Is(KFbxSurfacePhong::ClassId));
    EXPECT_NE(Found(mReader, "Deformer::Skin"), nullptr);
    // No geometry and no vertex-cache deformer in files before version 6.
    EXPECT_EQ(Found(mReader, "Geometry::Arm"), nullptr);
    EXPECT_EQ(Found(mReader, "Deformer::Cache"), nullptr);
    EXPECT_EQ(mScene->GetSrcObjectCount(KFbxPose::ClassId), 1);
    KFbxObject* lGeneric = Found(mReader, "GenericNode::Gen");
    ASSERT_NE(lGeneric, nullptr);
    EXPECT_TRUE(lGeneric->FindProperty("Speed").IsValid());
}

TEST_F(KFbxReaderObjectsTest, OnlyTypesListedInDefinitionsAreRead)
{
    ASSERT_TRUE(Open(R"(
Definitions:  {
	ObjectType: "Geometry" {
	}
}
Objects:  {
	Model: "Model::Cube", "Mesh" {
	}
}
)"));
    KFbxObjectTypeList lTypes;
    mReader6->ReadDefinitions(mScene, lTypes);
    mReader6->ReadObjects(mScene, lTypes);
    EXPECT_EQ(Found(mReader6, "Model::Cube"), nullptr);
    EXPECT_EQ(mReader6->NodeTable().GetCount(), 0);
    EXPECT_EQ(mManager->FindNode("Cube"), nullptr);
}

TEST_F(KFbxReaderObjectsTest, AModelWithoutSubtypeIsACameraSwitcherByItsExactName)
{
    ASSERT_TRUE(Open(""));
    const struct
    {
        const char* mName;
        const char* mSubType;
    } kCases[] = {{"Camera Switcher", "CameraSwitcher"}, {"Camera Switcher 1", "Mesh"}, {"camera switcher", "Mesh"}};
    for (const auto& lCase : kCases)
    {
        KString lType("Model");
        KString lSubType;
        KString lName(lCase.mName);
        KString lFullName = KString("Model::") + lCase.mName;
        mReader6->ReadObject(mScene, lType, lSubType, lName, lFullName);
        EXPECT_STREQ(lSubType.Buffer(), lCase.mSubType) << lCase.mName;
    }
}

const char* const kConstraints = R"(
Definitions:  {
	ObjectType: "Constraint" {
	}
}
Objects:  {
	Constraint: "Constraint::Look", "Aim" {
	}
	Constraint: "Constraint::Odd", "aim" {
	}
}
)";

// Constraints are made by their kind word while the read's options ask for
// them; an unknown kind word is a class of its own in version 6 files only.
TEST_F(KFbxReaderObjectsTest, ConstraintsFollowTheirKindWordAndTheConstraintOption)
{
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    for (const bool lOn : {true, false})
    {
        ASSERT_TRUE(lOptions->SetOptionValue("CONSTRAINT", lOn));
        ASSERT_TRUE(Open(kConstraints));
        mReader6->UseOptions(lOptions);
        mReader->UseOptions(lOptions);
        KFbxObjectTypeList lTypes = {"Constraint"};
        mReader6->ReadObjects(mScene, lTypes);
        KFbxObject* lLook = Found(mReader6, "Constraint::Look");
        EXPECT_EQ(lLook != nullptr, lOn);
        if (lLook)
        {
            EXPECT_TRUE(lLook->Is(KFbxConstraint::ClassId));
            EXPECT_TRUE(mScene->IsConnectedSrcObject(lLook));
        }
        KFbxObject* lOdd = Found(mReader6, "Constraint::Odd");
        ASSERT_NE(lOdd, nullptr);
        EXPECT_STREQ(lOdd->GetRuntimeClassId().GetName(), "Constraint_aim");

        mReader->ReadObjectsSection(mScene, lTypes);
        EXPECT_EQ(Found(mReader, "Constraint::Look") != nullptr, lOn);
        EXPECT_EQ(Found(mReader, "Constraint::Odd"), nullptr);
    }
    mReader6->UseOptions(nullptr);
    mReader->UseOptions(nullptr);
    lOptions->Destroy();
}

const char* const kPlugins = R"(
Definitions:  {
	ObjectType: "Plugin" {
	}
}
Objects:  {
	Plugin: "Plugin::First", "Thing" {
		Version: 3
		Creator: "Some tool"
		FileId: "abc"
		Properties60:  {
			Property: "Strength", "double", "", 4.5
		}
		Settings:  {
			Mode: "fast", 2
			CreationTime: "today"
		}
	}
	Plugin: "Plugin::Second", "Thing" {
	}
}
)";

TEST_F(KFbxReaderObjectsTest, AnUnknownPairGetsOneClassWhoseObjectsKeepTheirBlock)
{
    ASSERT_TRUE(Open(kPlugins));
    KFbxObjectTypeList lTypes;
    mReader6->ReadDefinitions(mScene, lTypes);
    mReader6->ReadObjects(mScene, lTypes);

    const KFbxClassId lClassId = mManager->FindClassIdByTypeNames("Plugin", "Thing");
    ASSERT_TRUE(lClassId.IsValid());
    EXPECT_STREQ(lClassId.GetName(), "Plugin_Thing");
    EXPECT_TRUE(lClassId.Is(KFbxTakeNodeContainer::ClassId));
    KFbxObject* lFirst = Found(mReader6, "Plugin::First");
    KFbxObject* lSecond = Found(mReader6, "Plugin::Second");
    ASSERT_NE(lFirst, nullptr);
    ASSERT_NE(lSecond, nullptr);
    EXPECT_EQ(lFirst->GetRuntimeClassId(), lClassId);
    EXPECT_EQ(lSecond->GetRuntimeClassId(), lClassId);
    EXPECT_TRUE(mScene->IsConnectedSrcObject(lSecond));
    EXPECT_EQ(KFbxTypedProperty<double>(lFirst->FindProperty("Strength")).Get(), 4.5);

    // The rest of the block is kept, without the property block and the
    // fields that name the writer, at any depth.
    KFbx lStored;
    ASSERT_TRUE(fbxtest::OpenStoredBlock(mFolder, lFirst->FindProperty("MBVersion60"), lStored));
    // An ASCII file's values are kept as texts. The block's own writer
    // stamps it with its identity fields; the file's are not kept.
    EXPECT_STREQ(lStored.FieldReadNamedC("Version", ""), "3");
    EXPECT_FALSE(lStored.FieldReadBegin("Properties60"));
    EXPECT_STRNE(lStored.FieldReadNamedC("Creator", ""), "Some tool");
    ASSERT_TRUE(lStored.FieldReadBegin("Settings"));
    ASSERT_TRUE(lStored.FieldReadBlockBegin());
    ASSERT_TRUE(lStored.FieldReadBegin("Mode"));
    EXPECT_STREQ(lStored.FieldReadC(), "fast");
    EXPECT_STREQ(lStored.FieldReadC(), "2");
    EXPECT_FALSE(lStored.FieldReadBegin("CreationTime"));

    // The class is this manager's: one made beside it knows it by no name
    // and registers a class of its own.
    KFbxSdkManager* lLater = KFbxSdkManager::Create();
    EXPECT_FALSE(lLater->FindClassIdByName("Plugin_Thing").IsValid());
    EXPECT_FALSE(lLater->FindClassIdByTypeNames("Plugin", "Thing").IsValid());
    {
        SnippetReaderOf6 lReader(*lLater);
        const KFbxClassId lOwn = lReader.RegisterObjectClass("Plugin", "Thing");
        EXPECT_NE(lOwn, lClassId);
        EXPECT_EQ(lLater->FindClassIdByTypeNames("Plugin", "Thing"), lOwn);
    }
    lLater->Destroy();
}

TEST_F(KFbxReaderObjectsTest, ClassesFromFilesAreCappedAndAGenericClassServesPastTheCap)
{
    int lRegistered = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const KFbxClassId lClassId = mReader6->RegisterObjectClass("Capped", std::to_string(i).c_str());
        if (lClassId == KFbxTakeNodeContainer::ClassId)
        {
            break;
        }
        ++lRegistered;
    }
    EXPECT_GT(lRegistered, 0);
    EXPECT_LT(lRegistered, 1000);
    EXPECT_EQ(mManager->GetTypeNamedClassCount(), lRegistered);
}

// The cap counts a manager's classes: a file with more unknown kinds than the
// cap takes nothing from a fresh manager's reads, while the manager that read
// it stays at the cap however often it reads it again.
TEST_F(KFbxReaderObjectsTest, TheCapOfOneManagerLeavesAFreshManagerItsTypeNames)
{
    const std::string lManyPath = WriteUnknownKinds("many.fbx", unknownkinds::Types("Plugin", 300));
    const std::string lOnePath = WriteUnknownKinds("one.fbx", {"Gadget"});
    ASSERT_TRUE(unknownkinds::Import(mManager, lManyPath));
    // Past the cap the generic class served: the first classes are named.
    EXPECT_TRUE(mManager->FindClassIdByTypeNames("Plugin0", "Thing").IsValid());
    EXPECT_FALSE(mManager->FindClassIdByTypeNames("Plugin299", "Thing").IsValid());

    KFbxSdkManager* lFresh = KFbxSdkManager::Create();
    ASSERT_TRUE(unknownkinds::Import(lFresh, lOnePath));
    const KFbxClassId lClassId = lFresh->FindClassIdByTypeNames("Gadget", "Thing");
    ASSERT_TRUE(lClassId.IsValid());
    EXPECT_STREQ(lClassId.GetName(), "Gadget_Thing");
    EXPECT_EQ(lFresh->GetSrcObjectCount(lClassId), 1);
    lFresh->Destroy();

    // Read again, the many add no class: the first ones are found again and
    // the generic class still serves the rest.
    const int lCapped = mManager->GetTypeNamedClassCount();
    ASSERT_TRUE(unknownkinds::Import(mManager, lManyPath));
    EXPECT_EQ(mManager->GetTypeNamedClassCount(), lCapped);
    EXPECT_FALSE(mManager->FindClassIdByTypeNames("Plugin299", "Thing").IsValid());
}

// Which kinds fall to the generic class past the cap depends on the manager
// alone: the same file reads the same in a fresh manager made while the one
// that read it first lives, the first kinds of the definitions getting
// classes of their own.
TEST_F(KFbxReaderObjectsTest, ManyUnknownKindsReadTheSameInTwoFreshManagers)
{
    const std::string lPath = WriteUnknownKinds("many.fbx", unknownkinds::Types("Plugin", 300));
    KFbxSdkManager* lFirst = KFbxSdkManager::Create();
    ASSERT_TRUE(unknownkinds::Import(lFirst, lPath));
    KFbxSdkManager* lSecond = KFbxSdkManager::Create();
    ASSERT_TRUE(unknownkinds::Import(lSecond, lPath));
    const std::vector<std::string> lOutcome = unknownkinds::Outcome(*lFirst);
    EXPECT_EQ(unknownkinds::Outcome(*lSecond), lOutcome);
    ASSERT_EQ(lOutcome.size(), 300u);
    EXPECT_EQ(lOutcome[0], "Plugin0 Plugin0_Thing Plugin0/Thing");
    EXPECT_EQ(lOutcome[255], "Plugin255 Plugin255_Thing Plugin255/Thing");
    for (size_t i = 256; i < lOutcome.size(); ++i)
    {
        EXPECT_EQ(lOutcome[i], "Plugin" + std::to_string(i) + " KFbxTakeNodeContainer /");
    }
    EXPECT_EQ(lSecond->GetTypeNamedClassCount(), 256);
    lSecond->Destroy();
    lFirst->Destroy();
}

// A manager's classes for unknown kinds go with it: a series of managers,
// each reading kinds of its own and destroyed, leaves no class record named.
TEST_F(KFbxReaderObjectsTest, ClassesMadeForUnknownKindsGoWithTheirManager)
{
    const uint32_t lNamedBefore = KPlugNamedPublicClassCount();
    for (int lRead = 0; lRead < 4; ++lRead)
    {
        const std::string lPrefix = "Kind" + std::to_string(lRead) + "_";
        const std::string lPath = WriteUnknownKinds(lPrefix + ".fbx", unknownkinds::Types(lPrefix, 20));
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        ASSERT_TRUE(unknownkinds::Import(lManager, lPath));
        EXPECT_EQ(lManager->GetTypeNamedClassCount(), 20);
        EXPECT_EQ(KPlugNamedPublicClassCount(), lNamedBefore + 20);
        lManager->Destroy();
        EXPECT_EQ(KPlugNamedPublicClassCount(), lNamedBefore) << "after read " << lRead;
    }
}
} // namespace
