// Managers made, used and destroyed in two threads at once: each thread's
// manager imports its own file and must see nothing of the other's, while the
// library starts and stops underneath them. Run under ThreadSanitizer too
// (KORVALEN_TSAN), where any unguarded process-wide state shows as a report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplug.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/fileio/unknownkinds.h"
#include "tests/fileio/scenecheck.h"
#include "tests/foundation/tempfolder.h"

namespace {

// Rounds per thread: enough for one thread's last manager to go while the
// other's first one comes many times over, and short under ThreadSanitizer.
const int kRounds = 60;

struct Outcome
{
    int mImported = 0;
    std::vector<std::string> mFaults;
};

// Evaluates every node's global transform in the current take, as the game
// does after an import; the evaluation keeps scratch state of its own.
void EvaluateNodes(KFbxScene& pScene)
{
    std::vector<KFbxNode*> lNodes = {pScene.GetRootNode()};
    while (!lNodes.empty())
    {
        KFbxNode* lNode = lNodes.back();
        lNodes.pop_back();
        lNode->GetGlobalFromCurrentTake(KTime(KTIME_ONE_SECOND.Get() / 2));
        for (int i = 0; i < lNode->GetChildCount(); ++i)
        {
            lNodes.push_back(lNode->GetChild(i));
        }
    }
}

// One round: a manager of its own, one import of pFile, a check of the scene,
// an evaluation of its nodes, and the manager destroyed again.
void ImportRound(const std::string& pFile, int pChildren, Outcome& pOutcome)
{
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    if (!lManager)
    {
        pOutcome.mFaults.push_back("no manager");
        return;
    }
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    const std::string lPath = fbxfixtures::Path(pFile);
    if (lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene))
    {
        for (const std::string& lFault : scenecheck::Check(*lScene))
        {
            pOutcome.mFaults.push_back(pFile + ": " + lFault);
        }
        if (lScene->GetRootNode()->GetChildCount() != pChildren)
        {
            pOutcome.mFaults.push_back(pFile + ": " + std::to_string(lScene->GetRootNode()->GetChildCount()) +
                                       " nodes under the root");
        }
        EvaluateNodes(*lScene);
        ++pOutcome.mImported;
    }
    else
    {
        pOutcome.mFaults.push_back(pFile + ": " + lImporter->GetError().GetLastErrorString());
    }
    lImporter->Destroy();
    lManager->Destroy();
}

// The number of nodes under the root of pFile, imported on this thread alone.
int ChildrenOf(const std::string& pFile)
{
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    const std::string lPath = fbxfixtures::Path(pFile);
    const bool lImported = lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene);
    const int lChildren = lImported ? lScene->GetRootNode()->GetChildCount() : -1;
    lManager->Destroy();
    return lChildren;
}

struct Case
{
    const char* mName;
    // A manager kept alive on the main thread while both threads run: the
    // library then never stops, and only the shared tables are raced for.
    bool mThirdManager;
};

class TwoManagersTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(TwoManagersTest, TwoThreadsImportIndependently)
{
    // Two different files, binary and text, so that each thread's readers
    // and scenes differ from the other's: a skinned, shape-animated mesh
    // with a take, and a skeleton.
    const std::string lFiles[2] = {"scene_ghost_6100_le.fbx", "scene_arm_6100_ascii.fbx"};
    int lChildren[2];
    for (int i = 0; i < 2; ++i)
    {
        lChildren[i] = ChildrenOf(lFiles[i]);
        ASSERT_GT(lChildren[i], 0) << lFiles[i];
    }

    KFbxSdkManager* lThird = GetParam().mThirdManager ? KFbxSdkManager::Create() : nullptr;
    Outcome lOutcomes[2];
    std::vector<std::thread> lThreads;
    for (int t = 0; t < 2; ++t)
    {
        lThreads.emplace_back([&, t] {
            for (int lRound = 0; lRound < kRounds; ++lRound)
            {
                ImportRound(lFiles[t], lChildren[t], lOutcomes[t]);
            }
        });
    }
    for (std::thread& lThread : lThreads)
    {
        lThread.join();
    }
    if (lThird)
    {
        lThird->Destroy();
    }

    for (int t = 0; t < 2; ++t)
    {
        EXPECT_EQ(lOutcomes[t].mImported, kRounds) << lFiles[t];
        EXPECT_THAT(lOutcomes[t].mFaults, ::testing::IsEmpty());
    }
    // The library starts again as it did at first after both threads are done.
    EXPECT_EQ(ChildrenOf(lFiles[0]), lChildren[0]);
}

// A reader meeting an unknown kind of object names a class for it, in
// whatever thread it runs: two threads naming classes at once each get
// indices of their own, and the table answers each record at its index while
// it grows under the other thread's readers.
TEST(ClassNames, TwoThreadsNamingClassesGetIndicesOfTheirOwn)
{
    const int kNames = 3000;
    // Distinct addresses stand for the records: the table only keeps them.
    static char sTags[2][kNames];
    std::vector<uint32_t> lIndices[2];
    std::vector<std::thread> lThreads;
    for (int t = 0; t < 2; ++t)
    {
        lThreads.emplace_back([&, t] {
            for (int i = 0; i < kNames; ++i)
            {
                const auto* lRecord = reinterpret_cast<const KFbxClassIdInfo*>(&sTags[t][i]);
                const uint32_t lIndex = KPlugNamePublicClass(lRecord);
                lIndices[t].push_back(lIndex);
                // Read back at once, while the other thread may be growing the table.
                if (lIndex != 0 && gKPlugNamedClasses.load(std::memory_order_acquire)[lIndex] != lRecord)
                {
                    lIndices[t].back() = 0;
                }
            }
        });
    }
    for (std::thread& lThread : lThreads)
    {
        lThread.join();
    }
    std::vector<uint32_t> lAll;
    for (int t = 0; t < 2; ++t)
    {
        EXPECT_THAT(lIndices[t], ::testing::Not(::testing::Contains(0u))) << "thread " << t;
        lAll.insert(lAll.end(), lIndices[t].begin(), lIndices[t].end());
    }
    std::sort(lAll.begin(), lAll.end());
    EXPECT_EQ(std::adjacent_find(lAll.begin(), lAll.end()), lAll.end()) << "an index was given twice";
}

// Two threads read the same file of many unknown kinds, each round in a
// fresh manager of its own, while the manager that read it first on this
// thread stays alive: every round of both gives what that first read gave.
TEST(UnknownKinds, TwoThreadsReadAFileTheSameInEveryFreshManager)
{
    const int kUnknownRounds = 6;
    TempFolder lFolder("twomanagers");
    const std::string lPath = lFolder.Path() + "/many.fbx";
    fbxtest::WriteBytes(lPath, unknownkinds::FileText(unknownkinds::Types("Plugin", 300)));
    KFbxSdkManager* lFirst = KFbxSdkManager::Create();
    ASSERT_TRUE(unknownkinds::Import(lFirst, lPath));
    const std::vector<std::string> lExpected = unknownkinds::Outcome(*lFirst);
    ASSERT_EQ(lExpected.size(), 300u);

    std::vector<std::vector<std::string>> lOutcomes[2];
    std::vector<std::thread> lThreads;
    for (int t = 0; t < 2; ++t)
    {
        lThreads.emplace_back([&, t] {
            for (int lRound = 0; lRound < kUnknownRounds; ++lRound)
            {
                KFbxSdkManager* lManager = KFbxSdkManager::Create();
                lOutcomes[t].push_back(unknownkinds::Import(lManager, lPath) ? unknownkinds::Outcome(*lManager)
                                                                             : std::vector<std::string>());
                lManager->Destroy();
            }
        });
    }
    for (std::thread& lThread : lThreads)
    {
        lThread.join();
    }
    lFirst->Destroy();
    // A difference is told by the count of objects of the generic class.
    const auto lGeneric = [](const std::vector<std::string>& pOutcome) {
        const std::string lSuffix = " KFbxTakeNodeContainer /";
        return std::count_if(pOutcome.begin(), pOutcome.end(), [&](const std::string& pLine) {
            return pLine.size() > lSuffix.size() &&
                   pLine.compare(pLine.size() - lSuffix.size(), lSuffix.size(), lSuffix) == 0;
        });
    };
    for (int t = 0; t < 2; ++t)
    {
        ASSERT_EQ(lOutcomes[t].size(), size_t(kUnknownRounds));
        for (int lRound = 0; lRound < kUnknownRounds; ++lRound)
        {
            EXPECT_TRUE(lOutcomes[t][lRound] == lExpected)
                << "thread " << t << ", round " << lRound << ": " << lOutcomes[t][lRound].size() << " objects, "
                << lGeneric(lOutcomes[t][lRound]) << " generic; first read " << lGeneric(lExpected) << " generic";
        }
    }
}

const Case kCases[] = {
    {"LibraryStartsAndStops", false},
    {"ThirdManagerAlive", true},
};

INSTANTIATE_TEST_SUITE_P(Threads, TwoManagersTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& pInfo) { return std::string(pInfo.param.mName); });

} // namespace
