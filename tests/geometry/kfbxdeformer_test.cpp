// Tests of the deformer and sub-deformer bases: kinds, name spaces, and the
// channels a new take gets from the animatable properties of the private part.
#include "fbxfilesdk/geometry/kfbxdeformer.h"

#include <gtest/gtest.h>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/geometry/kfbxsubdeformer.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using DeformerBaseTest = objtest::ManagerTest;

// Only the animatable property gets a channel in a fresh take.
void ExpectChannelsOfAnimatableProperties(KFbxTakeNodeContainer* pContainer)
{
    // Properties are created on the object's private part, not through the public object.
    KFbxObject_internal* lInternal = pContainer->GetInternal();
    ASSERT_NE(nullptr, lInternal);
    const KDataType* lNumber = KDataTypeFindByName("Number");
    // Both properties are Number doubles; the last argument makes only Envelope animatable.
    lInternal->CreatePropertyAnimatable("Envelope", eKPropertyDouble, lNumber, true);
    lInternal->CreatePropertyAnimatable("Fixed", eKPropertyDouble, lNumber, false);
    // The take is added after both properties exist, so it is built with their channels.
    KFbxTakeNode* lTake = pContainer->AddTakeNode("Take 001");
    ASSERT_NE(nullptr, lTake);
    EXPECT_NE(nullptr, lTake->GetKFCurveNode()->FindByPath("Envelope"));
    EXPECT_EQ(nullptr, lTake->GetKFCurveNode()->FindByPath("Fixed"));
}

TEST_F(DeformerBaseTest, DeformerBaseHasNoKindAndItsOwnPrefix)
{
    KFbxDeformer* lDeformer = KFbxDeformer::Create(mManager, "d");
    ASSERT_NE(nullptr, lDeformer);
    EXPECT_EQ(KFbxDeformer::eUNIDENTIFIED, lDeformer->GetDeformerType());
    EXPECT_STREQ("Deformer::d", lDeformer->GetNameWithPrefix().Buffer());
    EXPECT_FALSE(lDeformer->GetMultiLayer());
    // Multi-layer starts off and can be switched on.
    lDeformer->SetMultiLayer(true);
    EXPECT_TRUE(lDeformer->GetMultiLayer());
    ExpectChannelsOfAnimatableProperties(lDeformer);
}

TEST_F(DeformerBaseTest, SubDeformerBaseHasNoKindAndItsOwnPrefix)
{
    KFbxSubDeformer* lSubDeformer = KFbxSubDeformer::Create(mManager, "s");
    ASSERT_NE(nullptr, lSubDeformer);
    EXPECT_EQ(KFbxSubDeformer::eUNIDENTIFIED, lSubDeformer->GetSubDeformerType());
    EXPECT_STREQ("SubDeformer::s", lSubDeformer->GetNameWithPrefix().Buffer());
    ExpectChannelsOfAnimatableProperties(lSubDeformer);
}

TEST_F(DeformerBaseTest, TakeNodeErrorsLandInTheDeformersErrorState)
{
    KFbxDeformer* lDeformer = KFbxDeformer::Create(mManager, "d");
    // Index 3 is beyond the takes of a new deformer.
    EXPECT_EQ(nullptr, lDeformer->GetTakeNode(3));
    EXPECT_STREQ("Take node does not exist", lDeformer->GetErrorState().GetLastErrorString());
    // The failed lookup leaves exactly one message in the error state.
    EXPECT_EQ(1, lDeformer->GetErrorState().GetMessageCount());
}
} // namespace
