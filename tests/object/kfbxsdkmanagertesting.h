// Test fixtures shared by the tests of public objects: a fresh SDK manager
// for each test, destroyed with everything it still holds when the test ends;
// with it, a count of objects by class, an object that owns properties, and
// an object that logs its connection events.
#ifndef TESTS_OBJECT_KFBXSDKMANAGERTESTING_H
#define TESTS_OBJECT_KFBXSDKMANAGERTESTING_H

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace objtest {
class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = KFbxSdkManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    KFbxSdkManager* mManager = nullptr;
};

class KFbxObjectTest : public ManagerTest
{
protected:
    int Count(const KFbxClassId& pClassId) const { return mManager->GetSrcObjectCount(pClassId); }
};

class KFbxPropertyTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        mOwner = KFbxObject::Create(mManager, "owner");
    }

    KFbxProperty Make(const char* pName, const KFbxDataType& pDataType)
    {
        return KFbxProperty::Create(mOwner, pName, pDataType);
    }

    KFbxObject* mOwner = nullptr;
};
// An object that logs the connection events it is told and can refuse one kind.
class LoggingObject : public KFbxObject
{
public:
    static LoggingObject* Make(KFbxSdkManager* pManager, const char* pName,
                               std::vector<std::pair<const KFbxObject*, int>>* pLog, int pNameSpaceType = 0)
    {
        LoggingObject* lObject = new LoggingObject(pManager, pName);
        lObject->mLog = pLog;
        lObject->mNameSpaceType = pNameSpaceType;
        lObject->Construct();
        pManager->AddObject(lObject);
        return lObject;
    }

    int GetNameSpaceType() const override { return mNameSpaceType; }
    bool ConnectNotify(const KFbxConnectEvent& pEvent) override
    {
        if (mLog)
        {
            mLog->emplace_back(this, pEvent.mType);
        }
        return pEvent.mType != mRefuseKind && KFbxObject::ConnectNotify(pEvent);
    }

    int mRefuseKind = -1;

private:
    LoggingObject(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

    std::vector<std::pair<const KFbxObject*, int>>* mLog = nullptr;
    int mNameSpaceType = 0;
};
} // namespace objtest

#endif
