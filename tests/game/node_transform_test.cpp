// A node's transform in a pose when no parent transform is handed in: local
// entries of a rest pose are composed up to the first ancestor with a global
// transform of its own.
#include "node_transform.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"

#include <gtest/gtest.h>

namespace {

// A default-constructed matrix with x, y and z written into entries 12 to 14, where GetTranslation
// reads them back; the single-node test gets (3, 4, 5) out of it.
KMatrix4x4 translation(double x, double y, double z)
{
    KMatrix4x4 matrix;
    matrix.mData[12] = x;
    matrix.mData[13] = y;
    matrix.mData[14] = z;
    return matrix;
}

// Traced for low: with middle's local entry (0, 5, 0) replacing its animated 7, and top unlisted
// so its animated x of 100 is used, the result is (100 + 1, 5, 0). A global entry for middle ends
// the climb at (1, 50, 0). An unlisted middle uses the scene's own chain: (100 + 1, 7, 0). In a
// bind pose, low's entry is returned as it is.
TEST(GlobalTransformInPose, ClimbsLocalEntriesToTheFirstGlobalTransform)
{
    struct Case
    {
        const char* name;
        bool bind;
        bool middleListed;
        bool middleLocal;
        double expected[3];
    };
    // top (animated at x 100) > middle (animated at y 7) > low; low's entry
    // is local (1, 0, 0), middle's (0, 5, 0) local or (0, 50, 0) global.
    const Case cases[] = {
        {"rest pose, local over local over animated", false, true, true, {101, 5, 0}},
        {"rest pose, local over global", false, true, false, {1, 50, 0}},
        {"rest pose, local over an unlisted parent", false, false, false, {101, 7, 0}},
        {"bind pose: local flags are ignored", true, true, true, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh manager per row, destroyed at its end, so no nodes or poses carry over between
        // rows.
        KFbxSdkManager* manager = KFbxSdkManager::Create();
        KFbxScene* scene = KFbxScene::Create(manager, "scene");
        KFbxNode* top = KFbxNode::Create(manager, "top");
        KFbxNode* middle = KFbxNode::Create(manager, "middle");
        KFbxNode* low = KFbxNode::Create(manager, "low");
        top->SetDefaultTranslation(KVector4(100, 0, 0, 0));
        middle->SetDefaultTranslation(KVector4(0, 7, 0, 0));
        scene->GetRootNode()->AddChild(top);
        top->AddChild(middle);
        middle->AddChild(low);

        KFbxPose* pose = KFbxPose::Create(manager, "pose");
        pose->SetIsBindPose(c.bind);
        if (c.middleListed)
            pose->Add(middle, c.middleLocal ? translation(0, 5, 0) : translation(0, 50, 0), c.middleLocal);
        pose->Add(low, translation(1, 0, 0), true);

        // A null parent transform makes the function derive the parent's transform from the pose
        // and the scene.
        const KVector4 at = globalTransformInPose(low, KTime(0), pose, nullptr).GetTranslation();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.expected[i], at[i], 1e-9) << "axis " << i;
        manager->Destroy();
    }
}

// A node with no parent has nothing to compose with, so its local entry comes back as its global
// translation.
TEST(GlobalTransformInPose, LocalEntryOfARootNodeIsItsGlobal)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    KFbxNode* node = KFbxNode::Create(manager, "alone");
    KFbxPose* pose = KFbxPose::Create(manager, "pose");
    pose->SetIsBindPose(false);
    pose->Add(node, translation(3, 4, 5), true);
    const KVector4 at = globalTransformInPose(node, KTime(0), pose, nullptr).GetTranslation();
    EXPECT_EQ(KVector4(3, 4, 5, 0), at);
    manager->Destroy();
}

} // namespace
