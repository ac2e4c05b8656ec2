// Public objects of the classes of every layer: refusals while each kind is
// made, lookups by run-time class, scene membership, and destruction of
// dependents by the destroy rule, through a scene's as the owner of them
// all.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "tests/foundation/memorytesting.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kobject.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using objtest::KFbxObjectTest;
using objtest::LoggingObject;

// A scene (an owner that destroys all its sources) that logs its deletion
// under its number as (number, -1), and with pEvents set the connection
// events it is told as (number, event). It is listed in the manager but made
// without one, so it has none of a scene's own nodes and cameras: a chain of
// a hundred thousand stays small.
class LoggedScene : public KFbxScene
{
public:
    typedef std::vector<std::pair<int, int>> Log;

    static LoggedScene* Make(KFbxSdkManager* pManager, Log* pLog, int pNumber, bool pEvents = false)
    {
        LoggedScene* lScene = new LoggedScene(pLog, pNumber, pEvents);
        lScene->Construct();
        pManager->AddObject(lScene);
        return lScene;
    }

    bool ConnectNotify(const KFbxConnectEvent& pEvent) override
    {
        if (mEvents)
        {
            mLog->emplace_back(mNumber, pEvent.mType);
        }
        return KFbxScene::ConnectNotify(pEvent);
    }

private:
    LoggedScene(Log* pLog, int pNumber, bool pEvents)
        : KFbxScene(nullptr, ""), mLog(pLog), mNumber(pNumber), mEvents(pEvents)
    {
    }
    ~LoggedScene() override { mLog->emplace_back(mNumber, -1); }

    void Construct() override
    {
        KFbxScene::Construct();
        if (mEvents)
        {
            GetInternalPlug()->AddListener(this, nullptr, nullptr, &LoggedScene::PlugEvent);
        }
    }
    // The plug's own connection events, logged as 100 + their kind.
    static void PlugEvent(void* pReceiver, const KPlugRoute*, int pKind, KPlug*, int, KPlug*, uint8_t, KPlug*)
    {
        LoggedScene* lScene = static_cast<LoggedScene*>(pReceiver);
        lScene->mLog->emplace_back(lScene->mNumber, 100 + pKind);
    }

    Log* mLog;
    int mNumber;
    bool mEvents;
};

TEST_F(KFbxObjectTest, ARefusalOrAFailedConnectionSendsNoAfterEvents)
{
    std::vector<std::pair<const KFbxObject*, int>> lLog;
    LoggingObject* lDst = LoggingObject::Make(mManager, "dst", &lLog);
    LoggingObject* lSrc = LoggingObject::Make(mManager, "src", &lLog);

    lSrc->mRefuseKind = 3;
    EXPECT_FALSE(lDst->ConnectSrcObject(lSrc));
    const std::vector<std::pair<const KFbxObject*, int>> kRefused = {{lDst, 0}, {lSrc, 3}};
    EXPECT_EQ(lLog, kRefused);
    EXPECT_FALSE(lDst->IsConnectedSrcObject(lSrc));

    // The plug layer refuses a connection of an object to itself after both agreed.
    lLog.clear();
    EXPECT_FALSE(lDst->ConnectSrcObject(lDst));
    for (const auto& lEntry : lLog)
    {
        EXPECT_NE(lEntry.second, 2);
        EXPECT_NE(lEntry.second, 5);
    }
    EXPECT_FALSE(lDst->ConnectSrcObject(nullptr));
    EXPECT_FALSE(lDst->DisconnectSrcObject(lSrc));
}

// A chain of scenes, each the source of the one before, each with a leaf
// connected before the next link when pLeaves is set. Destroying the first
// with its dependents deletes every leaf on the way down, then the links
// from the deepest up, however long the chain.
TEST_F(KFbxObjectTest, DestroyingADeepChainDeletesInTheOrderOfADepthFirstWalk)
{
    struct Case
    {
        int mLength;
        bool mLeaves;
    };
    for (const Case& lCase : {Case{300, true}, Case{100000, false}})
    {
        SCOPED_TRACE(lCase.mLength);
        LoggedScene::Log lLog;
        LoggedScene::Log lExpected;
        std::vector<KFbxObject*> lLinks;
        for (int i = 0; i < lCase.mLength; ++i)
        {
            lLinks.push_back(LoggedScene::Make(mManager, &lLog, i));
            if (i > 0)
            {
                if (lCase.mLeaves)
                {
                    ASSERT_TRUE(lLinks[i - 1]->ConnectSrcObject(LoggedScene::Make(mManager, &lLog, -i)));
                    lExpected.emplace_back(-i, -1);
                }
                ASSERT_TRUE(lLinks[i - 1]->ConnectSrcObject(lLinks[i]));
            }
        }
        for (int i = lCase.mLength - 1; i >= 0; --i)
        {
            lExpected.emplace_back(i, -1);
        }

        lLinks.front()->Destroy(true, false);
        EXPECT_TRUE(lLog == lExpected);
        EXPECT_EQ(Count(KFbxObject::ClassId), 0);
    }
}

// A small graph (a shared source, sources on two levels) is told the same
// events in the same order when it is destroyed at the top of a walk and
// when it is destroyed below a chain deep enough for the walk to take its
// objects on a stack of its own.
TEST_F(KFbxObjectTest, ASmallGraphIsDestroyedAlikeAtTheTopAndDeepDown)
{
    LoggedScene::Log lLogs[2];
    for (int lDepth : {1, 200})
    {
        LoggedScene::Log& lLog = lLogs[lDepth == 1 ? 0 : 1];
        LoggedScene::Log lChainLog;
        std::vector<KFbxObject*> lChain;
        for (int i = 0; i < lDepth; ++i)
        {
            lChain.push_back(LoggedScene::Make(mManager, &lChainLog, i));
            if (i > 0)
            {
                ASSERT_TRUE(lChain[i - 1]->ConnectSrcObject(lChain[i]));
            }
        }
        std::vector<KFbxObject*> lGraph;
        for (int i = 0; i < 5; ++i)
        {
            lGraph.push_back(LoggedScene::Make(mManager, &lLog, i, true));
        }
        const std::pair<int, int> kEdges[] = {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 4}};
        ASSERT_TRUE(lChain.back()->ConnectSrcObject(lGraph[0]));
        for (const auto& lEdge : kEdges)
        {
            ASSERT_TRUE(lGraph[lEdge.first]->ConnectSrcObject(lGraph[lEdge.second]));
        }
        lLog.clear();

        lChain.front()->Destroy(true, false);
        EXPECT_EQ(Count(KFbxObject::ClassId), 0);
        EXPECT_EQ(lChainLog.size(), size_t(lDepth));
    }
    EXPECT_GT(lLogs[0].size(), 5u);
    EXPECT_TRUE(lLogs[0] == lLogs[1]);
}

// A chain far deeper than the walk recurses, destroyed while every request
// for memory is refused: the walk cannot take the deeper objects on its own
// stack, walks them one call deeper instead, and every object hears the same
// events in the same order and is gone.
TEST_F(KFbxObjectTest, ADeepChainRefusedRoomForItsWalkIsDestroyedAlike)
{
    LoggedScene::Log lLogs[2];
    for (int lRun = 0; lRun < 2; ++lRun)
    {
        std::vector<KFbxObject*> lChain;
        for (int i = 0; i < 300; ++i)
        {
            lChain.push_back(LoggedScene::Make(mManager, &lLogs[lRun], i));
            if (i > 0)
            {
                ASSERT_TRUE(lChain[i - 1]->ConnectSrcObject(lChain[i]));
            }
        }
        lLogs[lRun].clear();
        {
            ScopedMemoryFunctions lRefused(lRun == 1 ? &FailingAlloc : nullptr, lRun == 1 ? &FailingRealloc : nullptr);
            lChain.front()->Destroy(true, false);
        }
        EXPECT_EQ(Count(KFbxObject::ClassId), 0);
    }
    EXPECT_EQ(lLogs[0].size(), 300u);
    EXPECT_TRUE(lLogs[0] == lLogs[1]);
}

// One kind of object per way its private part is made (by the base, by a take
// node container, by its own constructor, by a node attribute, with
// properties made after it), created while each request in turn is refused:
// a whole object or none, and none leaves nothing behind (its properties and
// any base part made after its own was refused); the sanitizer build reports
// what would be left.
TEST_F(KFbxObjectTest, ObjectsRefusedAtAnyRequestAreWholeOrLeaveNothing)
{
    // The skin, cluster, mesh, NURBS, patch, vertex cache deformer, trimmed
    // surface and boundary share their base's slot for the private part: one
    // of theirs refused may not leave them holding a part of the base's kind.
    for (const char* lName :
         {"KFbxObject", "KFbxTakeNodeContainer", "KFbxNode", "KFbxCamera", "KFbxGlobalSettings",
          "KFbxStreamOptionsFbxReader", "KFbxSkin", "KFbxCluster", "KFbxMesh", "KFbxNurb", "KFbxNurbsCurve",
          "KFbxNurbsSurface", "KFbxPatch", "KFbxVertexCacheDeformer", "KFbxTrimNurbsSurface", "KFbxBoundary"})
    {
        const KFbxClassId lClassId = mManager->FindClassIdByName(lName);
        ASSERT_TRUE(lClassId.IsValid()) << lName;
        KFbxPlug* lWhole = mManager->CreateObject(lClassId, "whole");
        ASSERT_NE(lWhole, nullptr) << lName;
        KPlugClassInfo* const lPartClass = lWhole->GetInternalObject()->GetClassInfo();
        lWhole->Destroy();
        const int lObjects = mManager->GetSrcObjectCount();
        ForEachRefusedRequest([&] { return mManager->CreateObject(lClassId, "refused"); },
                              [&](KFbxPlug* pObject, bool pRefused, uint64_t pRequest) {
                                  if (!pObject)
                                  {
                                      EXPECT_TRUE(pRefused) << lName << " request " << pRequest;
                                      EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects)
                                          << lName << " request " << pRequest;
                                      return;
                                  }
                                  ASSERT_NE(pObject->GetInternalObject(), nullptr) << lName << " request " << pRequest;
                                  EXPECT_EQ(pObject->GetInternalObject()->GetClassInfo(), lPartClass)
                                      << lName << " request " << pRequest;
                                  pObject->Destroy();
                              });
    }
}

TEST_F(KFbxObjectTest, SourcesAreCountedAndFetchedByTheirRunTimeClass)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "camera");
    KFbxLight* lLight = KFbxLight::Create(mManager, "light");
    KFbxNode* lChild = KFbxNode::Create(mManager, "child");
    for (KFbxObject* lSource : {static_cast<KFbxObject*>(lMesh), static_cast<KFbxObject*>(lChild),
                                static_cast<KFbxObject*>(lCamera), static_cast<KFbxObject*>(lLight)})
    {
        ASSERT_TRUE(lNode->ConnectSrcObject(lSource));
    }

    EXPECT_EQ(lNode->GetSrcObjectCount(KFbxNodeAttribute::ClassId), 3);
    EXPECT_EQ(lNode->GetSrcObjectCount(KFbxMesh::ClassId), 1);
    EXPECT_EQ(lNode->GetSrcObjectCount(KFbxLight::ClassId), 1);
    EXPECT_EQ(lNode->GetSrcObjectCount(KFbxNode::ClassId), 1);
    EXPECT_EQ(lNode->GetSrcObjectCount(), 4);
    EXPECT_EQ(lNode->GetSrcObject(KFbxNodeAttribute::ClassId, 1), lCamera);
    EXPECT_EQ(lNode->GetSrcObject(KFbxNodeAttribute::ClassId, 3), nullptr);
    EXPECT_EQ(lNode->GetSrcObject(KFbxNodeAttribute::ClassId, -1), nullptr);
    EXPECT_EQ(lNode->FindSrcObject(KFbxObject::ClassId, "light"), lLight);
    EXPECT_EQ(lNode->FindSrcObject(KFbxObject::ClassId, "mesh", 1), nullptr);
    EXPECT_EQ(lNode->FindSrcObject(KFbxNodeAttribute::ClassId, "child"), nullptr);
    EXPECT_EQ(lMesh->GetDstObject(KFbxNode::ClassId, 0), lNode);
    EXPECT_EQ(lNode->GetSrcObjectCountFiltered(KFbxLight::ClassId.GetFilter()), 1);
    EXPECT_EQ(lNode->GetSrcObjectFiltered(KFbxLight::ClassId.GetFilter(), 0), lLight);
    EXPECT_EQ(lNode->FindSrcObjectFiltered(nullptr, "camera"), lCamera);
    // Without a filter every connection counts: the manager's list comes
    // first among the destinations, and is no public object.
    EXPECT_EQ(lMesh->GetDstObjectCountFiltered(nullptr), 2);
    EXPECT_EQ(lMesh->GetDstObjectFiltered(nullptr, 0), nullptr);
    EXPECT_EQ(lMesh->GetDstObjectFiltered(nullptr, 1), lNode);

    EXPECT_TRUE(lNode->DisconnectAllSrcObjects(KFbxNodeAttribute::ClassId));
    EXPECT_EQ(lNode->GetSrcObjectCount(), 1);
    EXPECT_EQ(lNode->GetSrcObject(KFbxClassId(), 0), lChild);
    EXPECT_TRUE(lNode->DisconnectAllSrcObjectsOfAnyClass());
    EXPECT_EQ(lNode->GetSrcObjectCount(), 0);
}

// Short lists answer class questions by reading the list, long ones through a
// view of the class; a view made while the list was short goes on answering.
// Every reading must give the sources (and destinations) of the class in
// connection order, as the list grows past the short length and loses entries.
TEST_F(KFbxObjectTest, ClassQuestionsAgreeOnShortAndLongListsWithAndWithoutAView)
{
    struct Case
    {
        int mConnected;
        bool mViewFirst;
    };
    const Case kCases[] = {{0, false}, {3, false}, {8, false}, {9, false}, {9, true}, {20, false}, {20, true}};
    const KFbxClassId kClasses[] = {KFbxMesh::ClassId, KFbxNodeAttribute::ClassId, KFbxNode::ClassId,
                                    KFbxObject::ClassId};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << lCase.mConnected << " connected, view first " << lCase.mViewFirst);
        KFbxNode* lHub = KFbxNode::Create(mManager, "hub");
        KFbxMesh* lShared = KFbxMesh::Create(mManager, "shared");
        if (lCase.mViewFirst)
        {
            lHub->GetInternalPlug()->GetFilteredView(KFbxMesh::ClassId.GetFilter());
            lShared->GetInternalPlug()->GetFilteredView(KFbxNode::ClassId.GetFilter());
        }
        std::vector<KFbxObject*> lSources;
        std::vector<KFbxObject*> lHubs;
        for (int i = 0; i < lCase.mConnected; ++i)
        {
            const std::string lName = "s" + std::to_string(i);
            KFbxObject* lSource = i % 3 == 0   ? static_cast<KFbxObject*>(KFbxMesh::Create(mManager, lName.c_str()))
                                  : i % 3 == 1 ? static_cast<KFbxObject*>(KFbxNode::Create(mManager, lName.c_str()))
                                               : static_cast<KFbxObject*>(KFbxCamera::Create(mManager, lName.c_str()));
            ASSERT_TRUE(lHub->ConnectSrcObject(lSource));
            lSources.push_back(lSource);
            lHubs.push_back(KFbxNode::Create(mManager, ("d" + lName).c_str()));
        }
        for (KFbxObject* lDestination : lHubs)
        {
            ASSERT_TRUE(lDestination->ConnectSrcObject(lShared));
        }
        if (lCase.mConnected > 2)
        {
            ASSERT_TRUE(lHub->DisconnectSrcObject(lSources[1]));
            lSources.erase(lSources.begin() + 1);
            ASSERT_TRUE(lShared->DisconnectDstObject(lHubs[2]));
            lHubs.erase(lHubs.begin() + 2);
        }
        for (const KFbxClassId& lClass : kClasses)
        {
            SCOPED_TRACE(lClass.GetName());
            std::vector<KFbxObject*> lExpected;
            for (KFbxObject* lSource : lSources)
            {
                if (lSource->Is(lClass))
                {
                    lExpected.push_back(lSource);
                }
            }
            ASSERT_EQ(lHub->GetSrcObjectCount(lClass), int(lExpected.size()));
            for (int i = -1; i <= int(lExpected.size()); ++i)
            {
                const bool lInside = i >= 0 && i < int(lExpected.size());
                EXPECT_EQ(lHub->GetSrcObject(lClass, i), lInside ? lExpected[size_t(i)] : nullptr);
                if (lInside)
                {
                    EXPECT_EQ(lHub->FindSrcObject(lClass, lExpected[size_t(i)]->GetName(), i), lExpected[size_t(i)]);
                    EXPECT_EQ(lHub->FindSrcObject(lClass, lExpected[size_t(i)]->GetName(), i + 1), nullptr);
                }
            }
        }
        ASSERT_EQ(lShared->GetDstObjectCount(KFbxNode::ClassId), int(lHubs.size()));
        for (size_t i = 0; i < lHubs.size(); ++i)
        {
            EXPECT_EQ(lShared->GetDstObject(KFbxNode::ClassId, int(i)), lHubs[i]);
        }
        EXPECT_EQ(lShared->GetDstObject(KFbxNode::ClassId, int(lHubs.size())), nullptr);
        EXPECT_EQ(lShared->GetDstObjectCount(KFbxMesh::ClassId), 0);
    }
}

// A view of one side of a list is built from the whole list, sources and
// destinations together: each entry must be judged by its own class, not by
// the class of the entry standing at its index on the other side. The other
// side holds plain objects only, of no class asked for but the base one.
TEST_F(KFbxObjectTest, ClassQuestionsOnOneSideAreNotSwayedByTheOtherSide)
{
    const KFbxClassId kClasses[] = {KFbxNode::ClassId, KFbxMesh::ClassId, KFbxNodeAttribute::ClassId,
                                    KFbxObject::ClassId};
    for (const int lLength : {3, 9, 20})
    {
        for (const bool lSources : {true, false})
        {
            SCOPED_TRACE(testing::Message() << lLength << (lSources ? " sources" : " destinations"));
            KFbxObject* lMiddle = KFbxObject::Create(mManager, "middle");
            // The side asked about, in connection order.
            std::vector<KFbxObject*> lAll;
            for (int i = 0; i < lLength; ++i)
            {
                const std::string lName = "x" + std::to_string(i);
                KFbxObject* lMixed = i % 3 == 0 ? static_cast<KFbxObject*>(KFbxNode::Create(mManager, lName.c_str()))
                                     : i % 3 == 1
                                         ? static_cast<KFbxObject*>(KFbxMesh::Create(mManager, lName.c_str()))
                                         : static_cast<KFbxObject*>(KFbxCamera::Create(mManager, lName.c_str()));
                KFbxObject* lPlain = KFbxObject::Create(mManager, ("p" + lName).c_str());
                ASSERT_TRUE(lSources ? lMiddle->ConnectSrcObject(lMixed) : lMixed->ConnectSrcObject(lMiddle));
                ASSERT_TRUE(lSources ? lPlain->ConnectSrcObject(lMiddle) : lMiddle->ConnectSrcObject(lPlain));
                lAll.push_back(lMixed);
            }
            const auto lCount = [&](const KFbxClassId& pClass) {
                return lSources ? lMiddle->GetSrcObjectCount(pClass) : lMiddle->GetDstObjectCount(pClass);
            };
            const auto lAt = [&](const KFbxClassId& pClass, int pIndex) {
                return lSources ? lMiddle->GetSrcObject(pClass, pIndex) : lMiddle->GetDstObject(pClass, pIndex);
            };
            ASSERT_EQ(lCount(KFbxClassId()), lLength);
            for (int i = 0; i < lLength; ++i)
            {
                EXPECT_EQ(lAt(KFbxClassId(), i), lAll[size_t(i)]) << i;
            }
            for (const KFbxClassId& lClass : kClasses)
            {
                SCOPED_TRACE(lClass.GetName());
                std::vector<KFbxObject*> lExpected;
                for (KFbxObject* lObject : lAll)
                {
                    if (lObject->Is(lClass))
                    {
                        lExpected.push_back(lObject);
                    }
                }
                ASSERT_EQ(lCount(lClass), int(lExpected.size()));
                for (int i = 0; i <= int(lExpected.size()); ++i)
                {
                    EXPECT_EQ(lAt(lClass, i), i < int(lExpected.size()) ? lExpected[size_t(i)] : nullptr) << i;
                }
            }
            mManager->DestroyAllObjects();
        }
    }
}

TEST_F(KFbxObjectTest, ObjectsJoinTheSceneOfWhatTheyAreConnectedTo)
{
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    // The scene's own nodes and settings object.
    const int lOwn = lScene->GetSrcObjectCount();
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
    ASSERT_TRUE(lMesh->ConnectSrcObject(lSkin));

    ASSERT_TRUE(lScene->ConnectSrcObject(lNode));
    EXPECT_EQ(lNode->GetScene(), lScene);
    ASSERT_TRUE(lNode->ConnectSrcObject(lMesh));
    EXPECT_EQ(lMesh->GetScene(), lScene);
    EXPECT_EQ(lSkin->GetScene(), lScene);
    EXPECT_EQ(lScene->GetSrcObjectCount(), lOwn + 3);

    // Joining once: a second connection to the same scene is refused.
    EXPECT_FALSE(lScene->ConnectSrcObject(lMesh));
    lMesh->SetScene(lScene);
    EXPECT_EQ(lScene->GetSrcObjectCount(KFbxMesh::ClassId), 1);

    ASSERT_TRUE(lNode->DisconnectSrcObject(lMesh));
    EXPECT_EQ(lMesh->GetScene(), lScene);
}

// Connecting an object to a scene, as a source, when the object is in no
// scene, in that scene already, or in another scene; the object has a source
// of its own that is in no scene. Only an object in no scene joins, and
// brings its source along; a member is refused a second connection; one of
// another scene is connected but stays in its scene, and its source stays out.
TEST_F(KFbxObjectTest, ConnectingToASceneJoinsItOnlyFromNoScene)
{
    enum Where
    {
        eNone,
        eThis,
        eOther
    };
    const struct
    {
        const char* mWhat;
        Where mBefore;
        bool mAnswer;
        Where mAfter;
        Where mSourceAfter;
        int mThisMore;
        int mOtherMore;
        int mScenesOfObject;
    } kRows[] = {
        {"in no scene", eNone, true, eThis, eThis, 2, 0, 1},
        {"in this scene", eThis, false, eThis, eNone, 0, 0, 1},
        {"in another scene", eOther, true, eOther, eNone, 1, 0, 2},
    };
    for (const auto& lRow : kRows)
    {
        SCOPED_TRACE(lRow.mWhat);
        KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
        KFbxScene* lOther = KFbxScene::Create(mManager, "other");
        const auto lSceneOf = [&](Where pWhere) {
            return pWhere == eThis ? lScene : pWhere == eOther ? lOther : nullptr;
        };
        KFbxNode* lObject = KFbxNode::Create(mManager, "object");
        KFbxMesh* lSource = KFbxMesh::Create(mManager, "source");
        lObject->SetScene(lSceneOf(lRow.mBefore));
        ASSERT_EQ(lObject->GetScene(), lSceneOf(lRow.mBefore));
        ASSERT_TRUE(lObject->ConnectSrcObject(lSource));
        // Sent out of the scene it came into along with the object.
        lSource->SetScene(nullptr);
        ASSERT_EQ(lSource->GetScene(), nullptr);
        const int lThisBefore = lScene->GetSrcObjectCount();
        const int lOtherBefore = lOther->GetSrcObjectCount();

        EXPECT_EQ(lScene->ConnectSrcObject(lObject), lRow.mAnswer);
        EXPECT_EQ(lObject->GetScene(), lSceneOf(lRow.mAfter));
        EXPECT_EQ(lSource->GetScene(), lSceneOf(lRow.mSourceAfter));
        EXPECT_EQ(lScene->GetSrcObjectCount() - lThisBefore, lRow.mThisMore);
        EXPECT_EQ(lOther->GetSrcObjectCount() - lOtherBefore, lRow.mOtherMore);
        EXPECT_EQ(lObject->GetDstObjectCount(KFbxScene::ClassId), lRow.mScenesOfObject);
        mManager->DestroyAllObjects();
    }
}

TEST_F(KFbxObjectTest, SettingTheSceneOfAMemberAsksTheSceneAgain)
{
    // A scene that counts the connections it is asked to take as destination.
    class AskedScene : public KFbxScene
    {
    public:
        explicit AskedScene(KFbxSdkManager* pManager) : KFbxScene(pManager, "asked") {}
        bool ConnectNotify(const KFbxConnectEvent& pEvent) override
        {
            mAsks += pEvent.mType == eKFbxConnectAskDst ? 1 : 0;
            return KFbxScene::ConnectNotify(pEvent);
        }
        int mAsks = 0;
    };
    AskedScene* lScene = new AskedScene(mManager);
    lScene->Construct();
    mManager->AddObject(lScene);
    const int lOwn = lScene->GetSrcObjectCount();
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");

    lNode->SetScene(lScene);
    lNode->SetScene(lScene);
    EXPECT_EQ(lScene->mAsks, 3);
    EXPECT_EQ(lScene->GetSrcObjectCount(), lOwn + 1);
    lScene->Destroy();
}

// A chain of objects, each the source of the one before, with a leaf before
// each next link when pLeaves is set, joins a scene depth first when its
// first object does, however long the chain.
TEST_F(KFbxObjectTest, ADeepChainJoinsASceneInTheOrderOfADepthFirstWalk)
{
    struct Case
    {
        int mLength;
        bool mLeaves;
    };
    for (const Case& lCase : {Case{300, true}, Case{100000, false}})
    {
        SCOPED_TRACE(lCase.mLength);
        KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
        // The scene's own nodes and settings object come first.
        const int lOwn = lScene->GetSrcObjectCount();
        std::vector<KFbxObject*> lExpected;
        KFbxObject* lPrevious = nullptr;
        for (int i = 0; i < lCase.mLength; ++i)
        {
            KFbxObject* lLink = KFbxObject::Create(mManager, "link");
            if (lPrevious && lCase.mLeaves)
            {
                KFbxObject* lLeaf = KFbxObject::Create(mManager, "leaf");
                ASSERT_TRUE(lPrevious->ConnectSrcObject(lLeaf));
                lExpected.push_back(lLeaf);
            }
            if (lPrevious)
            {
                ASSERT_TRUE(lPrevious->ConnectSrcObject(lLink));
            }
            lExpected.push_back(lLink);
            lPrevious = lLink;
        }
        // The first link joins first; each leaf joins before the next link.
        ASSERT_TRUE(lScene->ConnectSrcObject(lExpected.front()));
        ASSERT_EQ(lScene->GetSrcObjectCount(), lOwn + int(lExpected.size()));
        std::vector<KFbxObject*> lJoined;
        for (int i = lOwn; i < lScene->GetSrcObjectCount(); ++i)
        {
            lJoined.push_back(lScene->GetSrcObject(KFbxObject::ClassId, i));
        }
        EXPECT_TRUE(lJoined == lExpected);
        lScene->Destroy(false, false);
        mManager->DestroyAllObjects();
    }
}

// An object joining a scene passes over sources that are members already, of
// that scene or another, and what only they lead to; the others join depth
// first in their order, wherever they stand, and a way back to the joining
// object ends there.
TEST_F(KFbxObjectTest, SourcesAlreadyInASceneAreNotWalkedWhenAnObjectJoins)
{
    // Each source of the joining object: 'm' a member of the scene, 'o' of
    // another scene, 'f' free; each has a free source of its own.
    for (const char* lKinds : {"mff", "fmf", "ffm", "omfff", "mmmf", "mom", "fff", "f", "m"})
    {
        SCOPED_TRACE(lKinds);
        KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
        KFbxScene* lOther = KFbxScene::Create(mManager, "other");
        const int lOwn = lScene->GetSrcObjectCount();
        KFbxObject* lHub = KFbxObject::Create(mManager, "hub");
        std::vector<KFbxObject*> lExpected = {lHub};
        std::vector<KFbxObject*> lLeftOut;
        for (const char* lKind = lKinds; *lKind; ++lKind)
        {
            KFbxObject* lSource = KFbxObject::Create(mManager, "source");
            KFbxObject* lBelow = KFbxObject::Create(mManager, "below");
            if (*lKind == 'f')
            {
                ASSERT_TRUE(lSource->ConnectSrcObject(lBelow));
                // The way back to the hub.
                ASSERT_TRUE(lBelow->ConnectSrcObject(lHub));
                lExpected.push_back(lSource);
                lExpected.push_back(lBelow);
            }
            else
            {
                lSource->SetScene(*lKind == 'm' ? lScene : lOther);
                // Its source came along; sent out again, it stays connected.
                ASSERT_TRUE(lSource->ConnectSrcObject(lBelow));
                lBelow->SetScene(nullptr);
                ASSERT_EQ(lBelow->GetScene(), nullptr);
                lLeftOut.push_back(lBelow);
            }
            ASSERT_TRUE(lHub->ConnectSrcObject(lSource));
        }
        const int lMembers = lScene->GetSrcObjectCount() - lOwn;
        lHub->SetScene(lScene);
        ASSERT_EQ(lScene->GetSrcObjectCount(), lOwn + lMembers + int(lExpected.size()));
        std::vector<KFbxObject*> lJoined;
        for (int i = lOwn + lMembers; i < lScene->GetSrcObjectCount(); ++i)
        {
            lJoined.push_back(lScene->GetSrcObject(KFbxObject::ClassId, i));
        }
        EXPECT_TRUE(lJoined == lExpected);
        for (KFbxObject* lObject : lLeftOut)
        {
            EXPECT_EQ(lObject->GetScene(), nullptr);
        }
        mManager->DestroyAllObjects();
    }
}

// A member joining its scene again still walks its sources: one that left
// every scene joins, and so does what stands below one whose scene an object
// claiming the class hides, while what is below a member of another scene
// stays out.
TEST_F(KFbxObjectTest, AMemberJoiningItsSceneAgainBringsInSourcesOutsideScenes)
{
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    KFbxScene* lOther = KFbxScene::Create(mManager, "other");
    KFbxObject* lMember = KFbxObject::Create(mManager, "member");
    lMember->SetScene(lScene);
    // Joined through the member, then sent out of the scene.
    KFbxObject* lLeft = KFbxObject::Create(mManager, "left");
    ASSERT_TRUE(lMember->ConnectSrcObject(lLeft));
    ASSERT_EQ(lLeft->GetScene(), lScene);
    lLeft->SetScene(nullptr);

    KFbxObject* lHidden = KFbxObject::Create(mManager, "hidden");
    KFbxObject* lClaim = KFbxObject::Create(mManager, "claim");
    ASSERT_TRUE(lClaim->SetRuntimeClassId(KFbxScene::ClassId));
    ASSERT_TRUE(lClaim->ConnectSrcObject(lHidden));
    ASSERT_TRUE(lMember->ConnectSrcObject(lHidden));
    ASSERT_EQ(lHidden->GetScene(), nullptr);
    KFbxObject* lBelowHidden = KFbxObject::Create(mManager, "below hidden");
    ASSERT_TRUE(lHidden->ConnectSrcObject(lBelowHidden));
    ASSERT_EQ(lBelowHidden->GetScene(), nullptr);

    KFbxObject* lElsewhere = KFbxObject::Create(mManager, "elsewhere");
    lElsewhere->SetScene(lOther);
    KFbxObject* lBelowElsewhere = KFbxObject::Create(mManager, "below elsewhere");
    ASSERT_TRUE(lElsewhere->ConnectSrcObject(lBelowElsewhere));
    lBelowElsewhere->SetScene(nullptr);
    ASSERT_TRUE(lMember->ConnectSrcObject(lElsewhere));

    lMember->SetScene(lScene);
    EXPECT_EQ(lLeft->GetScene(), lScene);
    EXPECT_EQ(lHidden->GetScene(), nullptr);
    EXPECT_EQ(lBelowHidden->GetScene(), lScene);
    EXPECT_EQ(lElsewhere->GetScene(), lOther);
    EXPECT_EQ(lBelowElsewhere->GetScene(), nullptr);
}

// An object's scene is its first destination of the scene's run-time class,
// however many destinations come before it, with or without a view of them;
// one that only claims the class hides a scene after it.
TEST_F(KFbxObjectTest, TheSceneIsTheFirstDestinationOfTheSceneClass)
{
    struct Case
    {
        int mBefore;
        bool mClaimFirst;
        bool mView;
    };
    const Case kCases[] = {{0, false, false}, {3, false, false}, {9, false, false}, {9, false, true},
                           {2, true, false},  {9, true, false},  {9, true, true}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << lCase.mBefore << " before, claim " << lCase.mClaimFirst << ", view "
                                        << lCase.mView);
        KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
        if (lCase.mView)
        {
            lMesh->GetInternalPlug()->GetFilteredView(KFbxScene::ClassId.GetFilter());
        }
        for (int i = 0; i < lCase.mBefore; ++i)
        {
            ASSERT_TRUE(KFbxNode::Create(mManager, "d")->ConnectSrcObject(lMesh));
        }
        if (lCase.mClaimFirst)
        {
            KFbxObject* lClaim = KFbxObject::Create(mManager, "claim");
            ASSERT_TRUE(lClaim->SetRuntimeClassId(KFbxScene::ClassId));
            ASSERT_TRUE(lClaim->ConnectSrcObject(lMesh));
        }
        EXPECT_EQ(lMesh->GetScene(), nullptr);
        ASSERT_TRUE(lScene->ConnectSrcObject(lMesh));
        EXPECT_EQ(lMesh->GetScene(), lCase.mClaimFirst ? nullptr : lScene);
        mManager->DestroyAllObjects();
    }
}

TEST_F(KFbxObjectTest, AnObjectKeepsItsSceneUntilItIsSetToNone)
{
    KFbxScene* lSceneA = KFbxScene::Create(mManager, "a");
    KFbxScene* lSceneB = KFbxScene::Create(mManager, "b");
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    // The scenes' own nodes and settings objects.
    const int lOwn = lSceneA->GetSrcObjectCount();

    lNode->SetScene(lSceneA);
    EXPECT_EQ(lNode->GetScene(), lSceneA);
    lNode->SetScene(lSceneB);
    EXPECT_EQ(lNode->GetScene(), lSceneA);
    EXPECT_EQ(lSceneB->GetSrcObjectCount(), lOwn);
    lNode->SetScene(nullptr);
    EXPECT_EQ(lNode->GetScene(), nullptr);
    EXPECT_EQ(lSceneA->GetSrcObjectCount(), lOwn);
}

TEST_F(KFbxObjectTest, DestroyingANodeTakesItsAttributesAndChildNodesOnlyWhenRecursive)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
    KFbxNode* lChild = KFbxNode::Create(mManager, "child");
    KFbxObject* lPlain = KFbxObject::Create(mManager, "plain");
    EXPECT_TRUE(lNode->ConnectSrcObject(lMesh));
    EXPECT_TRUE(lNode->ConnectSrcObject(lChild));
    EXPECT_TRUE(lNode->ConnectSrcObject(lPlain));
    EXPECT_TRUE(lMesh->ConnectSrcObject(lSkin));
    EXPECT_TRUE(lSkin->ConnectSrcObject(lCluster));
    ASSERT_EQ(Count(KFbxObject::ClassId), 6);

    lNode->Destroy(false, false);
    EXPECT_EQ(mManager->FindNode("child"), lChild);
    EXPECT_EQ(mManager->FindSrcObject(KFbxObject::ClassId, "plain"), lPlain);
    EXPECT_EQ(Count(KFbxObject::ClassId), 2);

    KFbxNode* lGrandChild = KFbxNode::Create(mManager, "grandchild");
    EXPECT_TRUE(lChild->ConnectSrcObject(lGrandChild));
    lChild->Destroy(true, false);
    EXPECT_EQ(Count(KFbxNode::ClassId), 0);
}

TEST_F(KFbxObjectTest, ARecursiveDestroyReachesEachObjectOfASourceCycleOnce)
{
    KFbxNode* lA = KFbxNode::Create(mManager, "a");
    KFbxNode* lB = KFbxNode::Create(mManager, "b");
    ASSERT_TRUE(lA->ConnectSrcObject(lB));
    ASSERT_TRUE(lB->ConnectSrcObject(lA));

    lA->Destroy(true, false);
    EXPECT_EQ(Count(KFbxObject::ClassId), 0);
}

TEST_F(KFbxObjectTest, ShuttingDownTheManagerDestroysEverything)
{
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    EXPECT_TRUE(lScene->ConnectSrcObject(lNode));
    EXPECT_TRUE(lNode->ConnectSrcObject(lMesh));
    EXPECT_TRUE(lMesh->ConnectSrcObject(KFbxSkin::Create(mManager, "skin")));
    KFbxNode* lLoose = KFbxNode::Create(mManager, "loose");
    EXPECT_TRUE(lLoose->ConnectSrcObject(KFbxNode::Create(mManager, "looseChild")));
    EXPECT_TRUE(lLoose->ConnectSrcObject(KFbxLight::Create(mManager, "light")));
    KFbxObject::Create(mManager, "plain");

    mManager->DestroyAllObjects();
    EXPECT_EQ(Count(KFbxClassId()), 0);
}

// A plug's public side follows its own class record, also where another
// record stands under the same index as a class answered before.
TEST_F(KFbxObjectTest, APlugsPublicSideFollowsItsOwnClassRecord)
{
    class ImpostorPlug : public KPlug
    {
    public:
        explicit ImpostorPlug(KPlugClassInfo* pInfo) : mInfo(pInfo) {}
        KPlugClassInfo* GetClassInfo() const override { return mInfo; }

    private:
        KPlugClassInfo* mInfo;
    };
    KPlugClassInfo lSameIndex(&gPlugClassIndex_KFbxNode_internal, "SameIndex", &gPlugClassInfo_KPlug, 0);
    ImpostorPlug lImpostor(&lSameIndex);
    KPlug lPlain;
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    KFbxProperty lProperty = KFbxProperty::Create(lNode, "extra", DTNumber);
    ASSERT_TRUE(lProperty.IsValid());
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        SCOPED_TRACE(lRound);
        EXPECT_EQ(KFbxGetPublicPlug(lNode->GetInternalPlug()), lNode);
        EXPECT_EQ(KFbxGetPublicPlug(&lImpostor), nullptr);
        EXPECT_EQ(KFbxGetPublicPlug(&lPlain), nullptr);
        KFbxPlug_internal* lPropertyPlug = static_cast<KFbxPlug_internal*>(lProperty.GetInternalPlug());
        EXPECT_EQ(KFbxGetPublicPlug(lPropertyPlug), lPropertyPlug->GetPublicPlug());
    }
}

// The lists remember each entry's run-time class: one set after the object
// was connected must be what the lists holding it answer from, on the source
// and the destination side alike. The scene is read in place however long
// the list is.
TEST_F(KFbxObjectTest, ARunTimeClassSetAfterConnectingIsWhatClassQuestionsSee)
{
    for (const int lOthers : {0, 9})
    {
        SCOPED_TRACE(testing::Message() << lOthers << " other destinations");
        KFbxNode* lHub = KFbxNode::Create(mManager, "hub");
        KFbxObject* lObject = KFbxObject::Create(mManager, "object");
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
        KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
        for (int i = 0; i < lOthers; ++i)
        {
            ASSERT_TRUE(KFbxObject::Create(mManager, "d")->ConnectSrcObject(lMesh));
        }
        ASSERT_TRUE(lHub->ConnectSrcObject(lObject));
        ASSERT_TRUE(lObject->ConnectSrcObject(lMesh));
        ASSERT_TRUE(lScene->ConnectSrcObject(lMesh));
        EXPECT_EQ(lHub->GetSrcObjectCount(KFbxMesh::ClassId), 0);
        EXPECT_EQ(lMesh->GetScene(), lScene);

        ASSERT_TRUE(lObject->SetRuntimeClassId(KFbxMesh::ClassId));
        EXPECT_EQ(lHub->GetSrcObjectCount(KFbxMesh::ClassId), 1);
        EXPECT_EQ(lHub->GetSrcObject(KFbxMesh::ClassId, 0), lObject);
        // Now the first destination of the scene class, and no scene.
        ASSERT_TRUE(lObject->SetRuntimeClassId(KFbxScene::ClassId));
        EXPECT_EQ(lHub->GetSrcObjectCount(KFbxMesh::ClassId), 0);
        EXPECT_EQ(lMesh->GetScene(), nullptr);
        ASSERT_TRUE(lObject->SetRuntimeClassId(KFbxClassId()));
        EXPECT_EQ(lMesh->GetScene(), lScene);
        EXPECT_EQ(lHub->GetSrcObject(KFbxObject::ClassId, 0), lObject);
        mManager->DestroyAllObjects();
    }
}

// Class questions answered from the lists must agree with asking each object,
// at the sizes where the list grows, where it is read through a view, and
// after run-time classes change, entries leave and the list closes up.
TEST_F(KFbxObjectTest, ClassQuestionsAgreeWithEachObjectsOwnAnswer)
{
    const KFbxClassId* const lClasses[] = {&KFbxObject::ClassId, &KFbxNode::ClassId, &KFbxMesh::ClassId,
                                           &KFbxNodeAttribute::ClassId, &KFbxLight::ClassId, &KFbxScene::ClassId};
    const auto lAgree = [&](KFbxObject* pHub, bool pSources, const char* pStep) {
        for (const KFbxClassId* lClass : lClasses)
        {
            SCOPED_TRACE(testing::Message() << pStep << ", class " << lClass->GetName());
            std::vector<KFbxObject*> lSlow;
            const int lAll = pSources ? pHub->GetSrcObjectCount() : pHub->GetDstObjectCount();
            for (int i = 0; i < lAll; ++i)
            {
                KFbxObject* lObject =
                    pSources ? pHub->GetSrcObject(KFbxClassId(), i) : pHub->GetDstObject(KFbxClassId(), i);
                if (lObject && lObject->IsRuntime(*lClass))
                {
                    lSlow.push_back(lObject);
                }
            }
            ASSERT_EQ(pSources ? pHub->GetSrcObjectCount(*lClass) : pHub->GetDstObjectCount(*lClass),
                      int(lSlow.size()));
            for (size_t i = 0; i < lSlow.size(); ++i)
            {
                EXPECT_EQ(pSources ? pHub->GetSrcObject(*lClass, int(i)) : pHub->GetDstObject(*lClass, int(i)),
                          lSlow[i]);
            }
        }
    };
    for (const int lCount : {0, 1, 4, 5, 40})
    {
        SCOPED_TRACE(testing::Message() << lCount << " sources");
        KFbxNode* lHub = KFbxNode::Create(mManager, "hub");
        // The same objects as the fan's destinations: a destination list's
        // views must take their members by its entries' classes too.
        KFbxObject* lFan = KFbxObject::Create(mManager, "fan");
        std::vector<KFbxObject*> lSources;
        for (int i = 0; i < lCount; ++i)
        {
            KFbxObject* lSource = nullptr;
            switch (i % 4)
            {
            case 0: lSource = KFbxNode::Create(mManager, "n"); break;
            case 1: lSource = KFbxMesh::Create(mManager, "m"); break;
            case 2: lSource = KFbxLight::Create(mManager, "l"); break;
            default: lSource = KFbxObject::Create(mManager, "o"); break;
            }
            ASSERT_TRUE(lHub->ConnectSrcObject(lSource));
            ASSERT_TRUE(lSource->ConnectSrcObject(lFan));
            lSources.push_back(lSource);
        }
        // Before any question: a long list's views, made by the first one,
        // must take their members by the classes the list's entries keep now.
        for (size_t i = 0; i < lSources.size(); i += 3)
        {
            ASSERT_TRUE(lSources[i]->SetRuntimeClassId(i % 2 ? KFbxMesh::ClassId : KFbxScene::ClassId));
        }
        lAgree(lHub, true, "classes changed");
        lAgree(lFan, false, "the fan's destinations");
        for (KFbxObject* lSource : lSources)
        {
            lAgree(lSource, false, "a source's destinations");
        }
        for (size_t i = 1; i < lSources.size(); i += 2)
        {
            ASSERT_TRUE(lHub->DisconnectSrcObject(lSources[i]));
        }
        lAgree(lHub, true, "every other left");
        if (!lSources.empty())
        {
            lSources.front()->Destroy();
        }
        lAgree(lHub, true, "the first destroyed");
        lAgree(lFan, false, "the fan after the first destroyed");
        mManager->DestroyAllObjects();
    }
}

TEST_F(KFbxObjectTest, UserDataAndRunTimeClass)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "o");
    int lData = 0;
    lObject->SetUserDataPtr(&lData);
    EXPECT_EQ(lObject->GetUserDataPtr(), &lData);
    EXPECT_EQ(lObject->GetRuntimeClassId(), KFbxObject::ClassId);
    EXPECT_TRUE(lObject->SetRuntimeClassId(KFbxNode::ClassId));
    EXPECT_TRUE(lObject->IsRuntime(KFbxNode::ClassId));
    EXPECT_FALSE(lObject->Is(KFbxNode::ClassId));
    EXPECT_EQ(KFbxGetPublicPlug(lObject->GetInternalPlug()), lObject);
    EXPECT_EQ(KFbxObjectInternalCast(lObject->GetInternalPlug()), lObject->GetInternal());
    EXPECT_EQ(KFbxGetPublicPlug(nullptr), nullptr);
}
} // namespace
