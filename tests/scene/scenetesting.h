// A manager with one scene, for the scene's tests in every layer.
#ifndef TESTS_SCENE_SCENETESTING_H
#define TESTS_SCENE_SCENETESTING_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kstring.h"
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
