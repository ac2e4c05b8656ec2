// A test fixture shared by the tests of public objects: a fresh SDK manager
// for each test, destroyed with everything it still holds when the test ends.
#ifndef TESTS_OBJECT_KFBXSDKMANAGERTESTING_H
#define TESTS_OBJECT_KFBXSDKMANAGERTESTING_H

#include <gtest/gtest.h>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace objtest {
class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = KFbxSdkManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    KFbxSdkManager* mManager = nullptr;
};
} // namespace objtest

#endif
