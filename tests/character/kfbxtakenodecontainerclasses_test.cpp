// The animatable classes of every layer up to the character as take-node
// containers: each starts with the default take, or none.
#include <gtest/gtest.h>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxconstraintaim.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxgenericnode.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using AnimatableClassesTest = objtest::ManagerTest;

TEST_F(AnimatableClassesTest, AnimatableClassesStartWithTheDefaultTake)
{
    // Each case pairs a class with the number of take nodes a new object of it holds; only the
    // vertex-cache deformer starts with none.
    struct Case
    {
        const KFbxClassId* mClassId;
        int mTakeCount;
    } const lCases[] = {
        {&KFbxNode::ClassId, 1},          {&KFbxGenericNode::ClassId, 1}, {&KFbxSurfaceMaterial::ClassId, 1},
        {&KFbxSurfacePhong::ClassId, 1},  {&KFbxTexture::ClassId, 1},     {&KFbxVideo::ClassId, 1},
        {&KFbxSkin::ClassId, 1},          {&KFbxCluster::ClassId, 1},     {&KFbxControlSetPlug::ClassId, 1},
        {&KFbxConstraintAim::ClassId, 1}, {&KFbxCharacter::ClassId, 1},   {&KFbxVertexCacheDeformer::ClassId, 0},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mClassId->GetName());
        // Objects are created through the manager by class id, so one loop covers every class, and
        // SCOPED_TRACE names the class in any failure.
        KFbxPlug* lPlug = mManager->CreateObject(*lCase.mClassId, "object");
        ASSERT_NE(lPlug, nullptr);
        // The control-set plug is a container whose class id hangs under KFbxObject.
        KFbxTakeNodeContainer* lObject = dynamic_cast<KFbxTakeNodeContainer*>(lPlug);
        ASSERT_NE(lObject, nullptr);
        EXPECT_EQ(lObject->GetTakeNodeCount(), lCase.mTakeCount);
        // With one take the current index is 0; with none it is -1, and the current take node
        // below is null.
        EXPECT_EQ(lObject->GetCurrentTakeNodeIndex(), lCase.mTakeCount ? 0 : -1);
        KFbxTakeNode* lCurrent = lObject->GetCurrentTakeNode();
        EXPECT_EQ(lCurrent != nullptr, lCase.mTakeCount > 0);
        if (lCurrent)
        {
            // The single take each class starts with is named "Default".
            EXPECT_STREQ(lCurrent->GetName(), "Default");
        }
        // Each object is destroyed inside the loop, so no case leaves an object behind in the
        // manager.
        lObject->Destroy();
    }
}
} // namespace
