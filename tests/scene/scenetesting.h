// A manager with one scene, for the scene's tests in every layer.
#ifndef TESTS_SCENE_SCENETESTING_H
#define TESTS_SCENE_SCENETESTING_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace scenetest {

// The names FillTakeNameArray lists for pScene, in its order.
inline std::vector<std::string> TakeNamesOf(KFbxScene& pScene)
{
    KStringPointerArray lNames;
    EXPECT_TRUE(pScene.FillTakeNameArray(lNames));
    std::vector<std::string> lResult;
    for (int i = 0; i < lNames.GetCount(); ++i)
    {
        lResult.push_back(lNames.GetAt(i)->Buffer());
    }
    lNames.DeleteAndClear();
    return lResult;
}

// pObject holds exactly the properties of pExpected: as many, and for each of
// pExpected's one of the same name with the same flags and an equal value (a
// link has as many sources).
inline void ExpectSamePropertiesAs(KFbxObject& pObject, KFbxObject& pExpected)
{
    const int kFlags[] = {eKFbxPropertyAnimatable, eKFbxPropertyUser, eKFbxPropertyPublic, eKFbxPropertyFlag8,
                          eKFbxPropertyFoundOrCreated};
    EXPECT_EQ(pObject.GetPropertyCount(), pExpected.GetPropertyCount());
    for (int i = 0; i < pExpected.GetPropertyCount(); ++i)
    {
        const KFbxProperty lExpected = pExpected.GetProperty(i);
        SCOPED_TRACE(lExpected.GetName().Buffer());
        const KFbxProperty lProperty = pObject.FindProperty(lExpected.GetName().Buffer());
        ASSERT_TRUE(lProperty.IsValid());
        if (lExpected.GetPropertyDataType().GetType() == eFbxReference)
        {
            EXPECT_EQ(lProperty.GetSrcObjectCount(), lExpected.GetSrcObjectCount());
        }
        else
        {
            EXPECT_TRUE(lProperty.CompareValue(lExpected));
        }
        for (const int lFlag : kFlags)
        {
            EXPECT_EQ(lProperty.GetFlag(lFlag), lExpected.GetFlag(lFlag)) << "flag " << lFlag;
        }
    }
}

// A camera-switcher node and its switcher hold what pExpected and its
// switcher hold: properties, the fields of a model block, camera names and
// the transform of the default take.
inline void ExpectSameSwitcherAs(KFbxNode& pNode, KFbxNode& pExpected)
{
    KFbxCameraSwitcher* lSwitcher = pNode.GetCameraSwitcher();
    KFbxCameraSwitcher* lExpected = pExpected.GetCameraSwitcher();
    ASSERT_NE(lSwitcher, nullptr);
    ASSERT_NE(lExpected, nullptr);
    {
        SCOPED_TRACE("node");
        ExpectSamePropertiesAs(pNode, pExpected);
    }
    {
        SCOPED_TRACE("switcher");
        ExpectSamePropertiesAs(*lSwitcher, *lExpected);
    }
    EXPECT_EQ(pNode.IsOldVersion(), pExpected.IsOldVersion());
    EXPECT_EQ(pNode.GetMultiLayer(), pExpected.GetMultiLayer());
    EXPECT_EQ(pNode.GetMultiTakeMode(), pExpected.GetMultiTakeMode());
    EXPECT_EQ(pNode.GetCullingMode(), pExpected.GetCullingMode());
    EXPECT_TRUE(pNode.GetPostTargetRotation() == pExpected.GetPostTargetRotation());
    EXPECT_TRUE(pNode.GetUpTargetRotation() == pExpected.GetUpTargetRotation());
    EXPECT_EQ(lSwitcher->GetCameraNameCount(), lExpected->GetCameraNameCount());
    EXPECT_FALSE(pNode.GetGlobalFromDefaultTake() != pExpected.GetGlobalFromDefaultTake());
}

class SceneTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mScene = KFbxScene::Create(mManager, "scene");
    }

    KFbxNode* Child(KFbxNode* pParent, const char* pName)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, pName);
        pParent->AddChild(lNode);
        return lNode;
    }

    std::vector<std::string> TakeNames() const { return TakeNamesOf(*mScene); }

    KFbxScene* mScene = nullptr;
};

} // namespace scenetest

#endif
