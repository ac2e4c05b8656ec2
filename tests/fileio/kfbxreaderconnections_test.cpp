// Connections and relations of the FBX readers: object and property lines
// resolved through the names registered in the file object, the redirection of
// version 6 files to a node's attribute, duplicate lines, refused cycles and
// the relation blocks kept on their objects.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::ReaderTest;

namespace {
// Every test opens its text first, then registers the names the lines refer to, and only then
// reads the block.
class KFbxReaderConnectionsTest : public ReaderTest
{
protected:
    // Registers pObject under pName in the file objects of both readers.
    void Name(const char* pName, KFbxObject* pObject)
    {
        // Both readers get the same names, because a test may read with either one; the file
        // object stores the objects' internal counterparts.
        mReader6->File().RegisterObject(pName, pObject->GetInternal());
        mReader->File().RegisterObject(pName, pObject->GetInternal());
    }

    // A body of "Connect" lines, each given as its quoted values.
    static std::string Connections(const std::vector<std::string>& pLines)
    {
        // For example, the single line "OO", "A", "B" gives the body Connections:  {, then a tab,
        // Connect: "OO", "A", "B" and a closing brace, each on its own line.
        std::string lBody = "Connections:  {\n";
        for (const std::string& lLine : pLines)
        {
            lBody += "\tConnect: " + lLine + "\n";
        }
        return lBody + "}\n";
    }

    // With no attribute the node stays bare, which is what the tests about deformers and textures
    // on plain nodes rely on.
    KFbxNode* MakeNode(const char* pName, KFbxNodeAttribute* pAttribute = nullptr)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, pName);
        if (pAttribute)
        {
            lNode->SetNodeAttribute(pAttribute);
        }
        return lNode;
    }
};

// With the version 6 reader, a deformer line aimed at a model lands on the node's mesh, and a
// texture lands on the node's light. The older reader connects both to the node itself.
TEST_F(KFbxReaderConnectionsTest, Version6MovesDeformersAndALightsTexturesToTheAttribute)
{
    // Each pass builds new objects and opens the text again, so neither reader sees connections
    // made by the other.
    for (bool lVersion6 : {true, false})
    {
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "Arm");
        KFbxNode* lArm = MakeNode("Arm", lMesh);
        KFbxLight* lLight = KFbxLight::Create(mManager, "Lamp");
        KFbxNode* lLamp = MakeNode("Lamp", lLight);
        KFbxNode* lBox = MakeNode("Box");
        KFbxSkin* lSkin = KFbxSkin::Create(mManager, "Skin");
        KFbxTexture* lGobo = KFbxTexture::Create(mManager, "Gobo");
        KFbxTexture* lWood = KFbxTexture::Create(mManager, "Wood");
        ASSERT_TRUE(
            Open(Connections({R"("OO", "Deformer::Skin", "Model::Arm")", R"("OO", "Texture::Gobo", "Model::Lamp")",
                              R"("OO", "Texture::Wood", "Model::Box")"})));
        Name("Model::Arm", lArm);
        Name("Model::Lamp", lLamp);
        Name("Model::Box", lBox);
        Name("Deformer::Skin", lSkin);
        Name("Texture::Gobo", lGobo);
        Name("Texture::Wood", lWood);
        if (lVersion6)
        {
            EXPECT_TRUE(mReader6->ReadConnections(mScene));
        }
        else
        {
            EXPECT_TRUE(mReader->ReadConnections());
        }
        // Comparing with lVersion6 checks both outcomes: the attribute gets the connection in one
        // pass and the node gets it in the other.
        EXPECT_EQ(lMesh->IsConnectedSrcObject(lSkin), lVersion6);
        EXPECT_EQ(lArm->IsConnectedSrcObject(lSkin), !lVersion6);
        EXPECT_EQ(lLight->IsConnectedSrcObject(lGobo), lVersion6);
        EXPECT_EQ(lLamp->IsConnectedSrcObject(lGobo), !lVersion6);
        // Without a light the texture stays on the node.
        EXPECT_TRUE(lBox->IsConnectedSrcObject(lWood));
    }
}

// When a node has no attribute, the version 6 redirection has no target. The skin then ends up
// with no destination at all, not even the node.
TEST_F(KFbxReaderConnectionsTest, ADeformerOnANodeWithoutAttributeConnectsNothing)
{
    KFbxNode* lArm = MakeNode("Arm");
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "Skin");
    ASSERT_TRUE(Open(Connections({R"("OO", "Deformer::Skin", "Model::Arm")"})));
    Name("Model::Arm", lArm);
    Name("Deformer::Skin", lSkin);
    mReader6->ReadConnections(mScene);
    EXPECT_EQ(lSkin->GetDstObjectCount(), 0);
}

// Each repeated OO, OP or PO line adds nothing the second time. An OP line naming a missing
// property, the PP line, the lower-case "oo" kind and a line naming an unregistered object each
// connect nothing.
TEST_F(KFbxReaderConnectionsTest, ObjectAndPropertyLinesConnectOnceAndOtherKindsNothing)
{
    KFbxNode* lCube = MakeNode("Cube");
    KFbxObject* lOwner = KFbxObject::Create(mManager, "Owner");
    KFbxProperty lTarget = KFbxProperty::Create(lOwner, "Target", DTObject);
    KFbxProperty lSize = KFbxProperty::Create(lOwner, "Size", DTNumber);
    KFbxObject* lOther = KFbxObject::Create(mManager, "Other");
    ASSERT_TRUE(Open(Connections({
        R"("OO", "Model::Cube", "Model::Scene")",
        R"("OO", "Model::Cube", "Model::Scene")",
        R"("OP", "Model::Cube", "Object::Owner", "Target")",
        R"("OP", "Model::Cube", "Object::Owner", "Target")",
        R"("OP", "Model::Cube", "Object::Owner", "Missing")",
        R"("PO", "Object::Owner", "Size", "Object::Other")",
        R"("PO", "Object::Owner", "Size", "Object::Other")",
        R"("PP", "Object::Owner", "Size", "Object::Owner", "Target")",
        R"("oo", "Object::Other", "Model::Cube")",
        R"("OO", "Object::Nobody", "Model::Cube")",
    })));
    Name("Model::Scene", mScene->GetRootNode());
    Name("Model::Cube", lCube);
    Name("Object::Owner", lOwner);
    Name("Object::Other", lOther);
    mReader6->ReadConnections(mScene);

    // Two identical OO lines still leave the root with a single child.
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
    EXPECT_EQ(mScene->GetRootNode()->GetChild(0), lCube);
    EXPECT_EQ(lTarget.GetSrcObjectCount(), 1);
    EXPECT_TRUE(lTarget.IsConnectedSrcObject(lCube));
    EXPECT_TRUE(lSize.IsConnectedDstObject(lOther));
    // The PO line gives Other exactly one source, Owner's Size property, despite being repeated.
    EXPECT_EQ(lOther->GetInternalPlug()->GetSrcCount(), 1);
    // Neither the "oo" line nor the line from an unknown name attached anything to the cube.
    EXPECT_EQ(lCube->GetSrcObjectCount(), 0);
    // The PP line left Owner's own plug without sources.
    EXPECT_EQ(lOwner->GetInternalPlug()->GetSrcCount(), 0);
}

// The field name is matched in any letter case, and values that continue on the next line are read
// as one line. Connect fields nested inside another field's block, and fields with other names,
// are skipped. Top gets Right and then Left, in the order of their lines.
TEST_F(KFbxReaderConnectionsTest, LinesOfAnyLetterCaseConnectInOrderAmongOtherFields)
{
    KFbxNode* lTop = MakeNode("Top");
    KFbxNode* lLeft = MakeNode("Left");
    KFbxNode* lRight = MakeNode("Right");
    KFbxNode* lLow = MakeNode("Low");
    // Other fields, a nested block and values over two lines sit between the
    // lines; a line's children come in the order of the lines.
    ASSERT_TRUE(Open(R"(Connections:  {
	Connect: "OO", "Model::Right", "Model::Top"
	Note: "OO", "Model::Left", "Model::Right"
	CONNECT: "OO", "Model::Left", "Model::Top" {
		Connect: "OO", "Model::Top", "Model::Left"
	}
	Comment: "x" {
		Connect: "OO", "Model::Right", "Model::Left"
	}
	connect: "OO",
		"Model::Low", "Model::Left"
}
)"));
    Name("Model::Top", lTop);
    Name("Model::Left", lLeft);
    Name("Model::Right", lRight);
    Name("Model::Low", lLow);
    EXPECT_TRUE(mReader6->ReadConnections(mScene));

    ASSERT_EQ(lTop->GetChildCount(), 2);
    EXPECT_EQ(lTop->GetChild(0), lRight);
    EXPECT_EQ(lTop->GetChild(1), lLeft);
    ASSERT_EQ(lLeft->GetChildCount(), 1);
    EXPECT_EQ(lLeft->GetChild(0), lLow);
    EXPECT_EQ(lRight->GetChildCount(), 0);
}

TEST_F(KFbxReaderConnectionsTest, ABlockThatCannotBeReadConnectsNothing)
{
    // A name no record could carry stops the block after lines that read
    // well, before it or past its middle: none of them is connected.
    const std::string lLongName(kFbxMaxNameLength + 1, 'N');
    // The over-long field comes in the middle in the first body and last in the second; either
    // way, the valid lines read before it are not connected.
    const std::string kBodies[] = {
        "Connections:  {\n\tConnect: \"OO\", \"Model::Leaf\", \"Model::Top\"\n\t" + lLongName +
            ": 1\n\tConnect: \"OP\", \"Model::Leaf\", \"Model::Top\", \"Target\"\n}\n",
        "Connections:  {\n\tConnect: \"OO\", \"Model::Leaf\", \"Model::Top\"\n\tConnect: \"OP\", "
        "\"Model::Leaf\", \"Model::Top\", \"Target\"\n\t" +
            lLongName + ": 1\n}\n",
    };
    for (const std::string& lBody : kBodies)
    {
        KFbxNode* lTop = MakeNode("Top");
        KFbxNode* lLeaf = MakeNode("Leaf");
        KFbxProperty lTarget = KFbxProperty::Create(lTop, "Target", DTObject);
        ASSERT_TRUE(Open(lBody));
        Name("Model::Top", lTop);
        Name("Model::Leaf", lLeaf);
        EXPECT_TRUE(mReader6->ReadConnections(mScene));
        EXPECT_EQ(lTop->GetChildCount(), 0);
        EXPECT_EQ(lTarget.GetSrcObjectCount(), 0);
        // ReadConnections still returns true, but the file object records a corrupted file and an
        // error string that names the "Connections" block.
        EXPECT_EQ(mReader6->File().GetLastErrorID(), KFbx::eFileCorrupted);
        EXPECT_NE(std::string(mReader6->File().GetLastErrorString()).find("\"Connections\""), std::string::npos)
            << mReader6->File().GetLastErrorString();
    }
}

// The lines build the chain Top, Middle, Leaf. Putting Top under Leaf or under itself would close
// a loop, and both are refused. Leaf already has a parent, so it is not moved under Side, while
// Side may still join Top.
TEST_F(KFbxReaderConnectionsTest, ANodeIsNeverConnectedBelowItself)
{
    KFbxNode* lTop = MakeNode("Top");
    KFbxNode* lMiddle = MakeNode("Middle");
    KFbxNode* lLeaf = MakeNode("Leaf");
    KFbxNode* lSide = MakeNode("Side");
    ASSERT_TRUE(Open(Connections({
        R"("OO", "Model::Middle", "Model::Top")",
        R"("OO", "Model::Leaf", "Model::Middle")",
        R"("OO", "Model::Top", "Model::Leaf")",
        R"("OO", "Model::Top", "Model::Top")",
        R"("OO", "Model::Leaf", "Model::Side")",
        R"("OO", "Model::Side", "Model::Top")",
    })));
    Name("Model::Top", lTop);
    Name("Model::Middle", lMiddle);
    Name("Model::Leaf", lLeaf);
    Name("Model::Side", lSide);
    mReader6->ReadConnections(mScene);

    EXPECT_TRUE(lTop->IsConnectedSrcObject(lMiddle));
    EXPECT_TRUE(lMiddle->IsConnectedSrcObject(lLeaf));
    EXPECT_FALSE(lLeaf->IsConnectedSrcObject(lTop));
    EXPECT_FALSE(lTop->IsConnectedSrcObject(lTop));
    // A node keeps its first parent; another node may still join the top.
    EXPECT_FALSE(lSide->IsConnectedSrcObject(lLeaf));
    EXPECT_EQ(lLeaf->GetParent(), lMiddle);
    EXPECT_TRUE(lTop->IsConnectedSrcObject(lSide));
    // Both lines that would put Top below a node were refused, so Top has no parent.
    EXPECT_EQ(lTop->GetParent(), nullptr);
}

// The relation block is stored on the object named in its line. The line naming an unregistered
// constraint is skipped, and the device is not attached to the scene.
TEST_F(KFbxReaderConnectionsTest, RelationsKeepTheirBlocksAndPutConstraintsLast)
{
    KFbxConstraint* lConstraint = mManager->CreateConstraint("Aim", 6);
    ASSERT_NE(lConstraint, nullptr);
    KFbxNode* lLater = MakeNode("Later");
    KFbxObject* lDevice = KFbxObject::Create(mManager, "Pad");
    // Later is connected after the constraint, so the constraint is not the scene's last source
    // before the read; finding it last afterwards shows that reading the relations moved it there.
    EXPECT_TRUE(mScene->ConnectSrcObject(lConstraint));
    EXPECT_TRUE(mScene->ConnectSrcObject(lLater));
    ASSERT_TRUE(Open(R"(
Relations:  {
	Constraint: "Constraint::Aim", "Aim" {
		Weight: 50
		Creator: "tool"
	}
	Constraint: "Constraint::Unknown", "Aim" {
		Weight: 10
	}
	Device: "Device::Pad", "Pad" {
		Port: 2
	}
}
)"));
    Name("Constraint::Aim", lConstraint);
    Name("Device::Pad", lDevice);
    EXPECT_TRUE(mReader6->ReadRelations(mScene));

    // The last source index is one less than the count, for example 1 when the scene has two
    // sources.
    const int lLast = mScene->GetSrcObjectCount() - 1;
    EXPECT_EQ(mScene->GetSrcObject(KFbxObject::ClassId, lLast), lConstraint);
    EXPECT_FALSE(mScene->IsConnectedSrcObject(lDevice));
    KFbx lStored;
    // The block kept in the MBVersion60Relation property is reopened as its own file, so its
    // fields can be read back by name.
    ASSERT_TRUE(fbxtest::OpenStoredBlock(mFolder, lConstraint->FindProperty("MBVersion60Relation"), lStored));
    EXPECT_STREQ(lStored.FieldReadNamedC("Weight", ""), "50");
    // The stored block carries Weight as read, but not the Creator value "tool".
    EXPECT_STRNE(lStored.FieldReadNamedC("Creator", ""), "tool");
    KFbx lStoredDevice;
    ASSERT_TRUE(fbxtest::OpenStoredBlock(mFolder, lDevice->FindProperty("MBVersion60Relation"), lStoredDevice));
    EXPECT_STREQ(lStoredDevice.FieldReadNamedC("Port", ""), "2");
}
} // namespace
