// The take step of both FBX readers: which takes are read, take files, the
// time shift of a take, the time-warp set around a take and the bound on
// time-warp sampling.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/animation/kftimewarp.h"
#include "fbxfilesdk/object/kpointermap.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::ReaderTest;

namespace {

const int64_t kSecond = KTIME_ONE_SECOND.Get();

// One take's "Model" entry for node A: translation X keyed at 1 s and 2 s.
// ASCII files before version 2001 give key times in seconds, later ones in
// ticks.
std::string ModelEntry(const char* pName = "Model::A", bool pSeconds = false)
{
    // Each key is three fields, and the seconds form and the tick form must name the same two
    // times, because the tests compare what is read with kSecond and 2 * kSecond in both layouts.
    const std::string lKeys = pSeconds ? "1,1,L,2,2,L" : "46186158000,1,L,92372316000,2,L";
    // The entry is indented to sit inside Take's block and ends with a newline, so it can be
    // joined to other entries or placed after a FileName line.
    return std::string("        Model: \"") + pName + R"(" {
            Channel: "Transform" {
                Channel: "T" {
                    Channel: "X" {
                        Default: 0
                        KeyVer: 4005
                        KeyCount: 2
                        Key: )" +
           lKeys + R"(
                    }
                }
            }
        }
)";
}

std::string Take(const std::string& pName, const std::string& pContent)
{
    // pContent must bring its own trailing newline. An empty pName still yields a block, with an
    // empty quoted name, which the first test uses.
    return "    Take: \"" + pName + "\" {\n" + pContent + "    }\n";
}

std::string Takes(const std::string& pContent)
{
    // Every take block of a body goes inside this single Takes section.
    return "Takes:  {\n" + pContent + "}\n";
}

// Builds on ReaderTest, whose mManager, mScene, mFolder, Open and the two readers mReader6 and
// mReader are used here. It adds one option set and node A, which every take body animates.
class KFbxReaderTakesTest : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // The options start with no take descriptions. A take is chosen only through AddTakeInfo,
        // which fills mOptions->mTakeInfo.
        mOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
        mNode = KFbxNode::Create(mManager, "A");
        // Take nodes are read onto this node, so it must be in the scene before any read.
        mScene->GetRootNode()->AddChild(mNode);
        // AddChild has made it a member already; asking again is refused.
        (void)mScene->ConnectSrcObject(mNode);
    }

    // The name and the import name are the same, so a take in the file matches its description by
    // name. With pSelect false the description exists but marks the take as not to be read.
    KFbxTakeInfo* AddTakeInfo(const char* pName, bool pSelect = true)
    {
        KFbxTakeInfo* lInfo = new KFbxTakeInfo;
        lInfo->mName = pName;
        lInfo->mImportName = pName;
        lInfo->mSelect = pSelect;
        mOptions->mTakeInfo.Add(lInfo);
        return lInfo;
    }

    // Opens the body for both readers and lets them find node A by its full
    // name (FBX 6) and its plain name (older files).
    bool OpenTakes(const std::string& pBody, int pVersion = 6100)
    {
        // If Open fails, the readers are left untouched, and the callers' ASSERT_TRUE stops the
        // test.
        if (!Open(pBody, pVersion))
        {
            return false;
        }
        // Both readers parse the same body, so each one's file needs the names mapped to node A
        // before any Model entry can resolve.
        for (IFbxObject* lFile : {&mReader6->File(), &mReader->File()})
        {
            lFile->RegisterObject("Model::A", mNode->GetInternal());
            lFile->RegisterObject("A", mNode->GetInternal());
        }
        mReader6->UseOptions(mOptions);
        mReader->UseOptions(mOptions);
        return true;
    }

    // Only the chosen reader runs, and its success flag is returned as is.
    bool ReadTakes(bool pFbx6) { return pFbx6 ? mReader6->ReadTakes(mScene) : mReader->ReadTakes(mScene); }

    // The keys of A's translation X in the take; empty without such a take.
    std::vector<int64_t> KeyTimes(const char* pTake)
    {
        std::vector<int64_t> lTimes;
        // Every take node with the matching name adds its keys. Index 0 is the default take that
        // the node always has.
        for (int i = 0; i < mNode->GetTakeNodeCount(); ++i)
        {
            if (KString(pTake) != mNode->GetTakeNodeName(i))
            {
                continue;
            }
            // A take without a T/X channel gives a null here, then a null curve, and the loop
            // below adds nothing.
            KFCurveNode* lX = mNode->GetTakeNode(i)->GetKFCurveNode()->FindByPath("T/X");
            KFCurve* lCurve = lX ? lX->FCurveGet() : nullptr;
            for (int k = 0; lCurve && k < lCurve->KeyGetCount(); ++k)
            {
                lTimes.push_back(lCurve->KeyGetTime(k).Get());
            }
        }
        return lTimes;
    }

    KFbxStreamOptionsFbxReader* mOptions = nullptr;
    KFbxNode* mNode = nullptr;
};

// Walk is described and selected, Idle is described but not selected, and Unknown and the unnamed
// take have no description at all.
TEST_F(KFbxReaderTakesTest, OnlySelectedTakesOfTheDescriptionsAreRead)
{
    AddTakeInfo("Walk");
    AddTakeInfo("Idle", false);
    const std::string lBody = Takes(Take("Walk", ModelEntry()) + Take("Idle", ModelEntry()) +
                                    Take("Unknown", ModelEntry()) + Take("", ModelEntry()));
    // The FBX 6 pass runs first, on the same scene and node as the later pass.
    for (bool lFbx6 : {true, false})
    {
        SCOPED_TRACE(lFbx6 ? "FBX 6" : "older");
        // The body is reopened for each pass, so each reader parses a freshly opened file.
        ASSERT_TRUE(OpenTakes(lBody));
        EXPECT_TRUE(ReadTakes(lFbx6));
        EXPECT_EQ(KeyTimes("Walk"), (std::vector<int64_t>{kSecond, 2 * kSecond}));
        EXPECT_TRUE(KeyTimes("Idle").empty());
        // Two take nodes means the default take plus Walk. Idle, Unknown and the unnamed take add
        // none.
        EXPECT_EQ(mNode->GetTakeNodeCount(), 2);
        EXPECT_EQ(mNode->GetCurrentTakeNodeIndex(), 0);
        // The scene's take info array is not cleared between passes, so the older reader's count
        // of two is checked on top of what the FBX 6 pass left.
        ASSERT_EQ(mScene->GetTakeInfoArray().GetCount(), lFbx6 ? 1 : 2);
        // Removing Walk's take node lets the next pass again start from the default take alone.
        mNode->RemoveTakeNode(1);
    }
}

TEST_F(KFbxReaderTakesTest, TheOffsetMovesTheTakeAndItsLocalSpan)
{
    struct Case
    {
        const char* mName;
        int mOffsetType;
        int64_t mOffset;
        int64_t mFirstKey;
        int64_t mSpanShift;
    };
    // A relative offset is added to every key and to the local span. An absolute offset is the new
    // time of the first key, so the shift is the offset minus the first key: 2 s − 1 s moves keys
    // and span by +1 s. For the out-of-range case, INT64_MIN + 1 − 1 s would overflow.
    const Case lCases[] = {
        {"relative zero", KFbxTakeInfo::eRELATIVE, 0, kSecond, 0},
        {"relative", KFbxTakeInfo::eRELATIVE, -kSecond, 0, -kSecond},
        {"absolute", KFbxTakeInfo::eABSOLUTE, 2 * kSecond, 2 * kSecond, kSecond},
        {"absolute at the first key", KFbxTakeInfo::eABSOLUTE, kSecond, kSecond, 0},
        // The difference to the first key does not fit in a KTime: no move.
        {"absolute out of range", KFbxTakeInfo::eABSOLUTE, INT64_MIN + 1, kSecond, 0},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        // Only this case's description is kept, so earlier cases' takes are not selected again.
        ClearTakeInfoArray(mOptions->mTakeInfo);
        KFbxTakeInfo* lInfo = AddTakeInfo(lCase.mName);
        lInfo->mImportOffsetType = lCase.mOffsetType;
        lInfo->mImportOffset = KTime(lCase.mOffset);
        // The span 1 s to 2 s is set before the read, and it must come back moved by mSpanShift.
        lInfo->mLocalTimeSpanStart = KTime(kSecond);
        lInfo->mLocalTimeSpanStop = KTime(2 * kSecond);
        ASSERT_TRUE(OpenTakes(Takes(Take(lCase.mName, ModelEntry()))));
        EXPECT_TRUE(ReadTakes(true));
        // Each case uses its own take name, so take nodes left by earlier cases do not mix into
        // these keys.
        const std::vector<int64_t> lKeys = KeyTimes(lCase.mName);
        ASSERT_EQ(lKeys.size(), 2u);
        EXPECT_EQ(lKeys[0], lCase.mFirstKey);
        // The default take is never moved along.
        EXPECT_TRUE(KeyTimes("Default").empty());
        const KFbxTakeInfo* lRead = mScene->GetTakeInfo(lCase.mName);
        ASSERT_NE(lRead, nullptr);
        // In the absolute case the span becomes 2 s to 3 s; in the relative case it becomes 0 to 1
        // s.
        EXPECT_EQ(lRead->mLocalTimeSpanStart.Get(), kSecond + lCase.mSpanShift);
        EXPECT_EQ(lRead->mLocalTimeSpanStop.Get(), 2 * kSecond + lCase.mSpanShift);
    }
}

// The Model entry has no channels, so there is no first key to measure the 3 s absolute offset
// from.
TEST_F(KFbxReaderTakesTest, AnAbsoluteOffsetWithoutKeysShiftsNothing)
{
    KFbxTakeInfo* lInfo = AddTakeInfo("Empty");
    lInfo->mImportOffsetType = KFbxTakeInfo::eABSOLUTE;
    lInfo->mImportOffset = KTime(3 * kSecond);
    lInfo->mLocalTimeSpanStop = KTime(kSecond);
    ASSERT_TRUE(OpenTakes(Takes(Take("Empty", "        Model: \"Model::A\" {\n        }\n"))));
    EXPECT_TRUE(ReadTakes(true));
    const KFbxTakeInfo* lRead = mScene->GetTakeInfo("Empty");
    ASSERT_NE(lRead, nullptr);
    // The start was never set and comes back as 0, and the stop stays at 1 s, showing the span was
    // not moved.
    EXPECT_EQ(lRead->mLocalTimeSpanStart.Get(), 0);
    EXPECT_EQ(lRead->mLocalTimeSpanStop.Get(), kSecond);
}

TEST_F(KFbxReaderTakesTest, ATakeFileIsReadWhenItIsSafeElseTheBlockFromVersion2000)
{
    // The take file sits in the test folder and holds the two-key entry, keyed at 1 s and 2 s.
    fbxtest::WriteBytes(mFolder.Path() + "/walk.tak", "; FBX 6.1.0 project file\n" + ModelEntry());
    struct Case
    {
        const char* mFileName;
        int mVersion;
        bool mRead;
    };
    // At version 1000, a missing file, a name with a parent step and "." all make the read fail
    // with eFileNotOpened. At 6100, a missing file falls back to the block in the main file.
    const Case lCases[] = {
        {"walk.tak", 6100, true},     {"walk.tak", 1000, true},     {"missing.tak", 6100, true},
        {"missing.tak", 1000, false}, {"../walk.tak", 1000, false}, {".", 1000, false},
    };
    for (const Case& lCase : lCases)
    {
        for (bool lFbx6 : {true, false})
        {
            SCOPED_TRACE(std::string(lCase.mFileName) + " " + std::to_string(lCase.mVersion) +
                         (lFbx6 ? " FBX 6" : " older"));
            ClearTakeInfoArray(mOptions->mTakeInfo);
            AddTakeInfo("Walk");
            // In the main file the take block keys nothing at 5 s only, so
            // which of the two was read shows.
            const std::string lBlock =
                std::string("        FileName: \"") + lCase.mFileName + "\"\n" + "        Model: \"Model::A\" {\n" + R"(
            Channel: "Transform" {
                Channel: "T" {
                    Channel: "X" {
                        Default: 0
                        KeyVer: 4005
                        KeyCount: 1
                        Key: 230930790000,5,L
                    }
                }
            }
        }
)";
            ASSERT_TRUE(OpenTakes(Takes(Take("Walk", lBlock)), lCase.mVersion));
            // The reader's result must match mRead exactly, for both readers.
            EXPECT_EQ(ReadTakes(lFbx6), lCase.mRead);
            const std::vector<int64_t> lKeys = KeyTimes("Walk");
            if (lCase.mRead)
            {
                const bool lFromFile = std::string(lCase.mFileName) == "walk.tak";
                // Two keys means walk.tak was read; one key means the main file's block at 5 s was
                // used instead.
                EXPECT_EQ(lKeys.size(), lFromFile ? 2u : 1u);
                EXPECT_EQ(mScene->GetTakeInfoArray().GetCount(), 1);
            }
            else
            {
                EXPECT_TRUE(lKeys.empty());
                // A failed read must leave no take description in the scene.
                EXPECT_EQ(mScene->GetTakeInfoArray().GetCount(), 0);
                const int lError = lFbx6 ? mReader6->GetLastErrorID() : mReader->GetLastErrorID();
                EXPECT_EQ(lError, KFbxReader::eFileNotOpened);
            }
            // The scene's take infos and Walk's take node are cleared so each combination starts
            // from the default take alone. The count guard allows for a failed read that added no
            // take node.
            ClearTakeInfoArray(mScene->GetTakeInfoArray());
            if (mNode->GetTakeNodeCount() > 1)
            {
                mNode->RemoveTakeNode(1);
            }
        }
    }
}

TEST_F(KFbxReaderTakesTest, TheModelFileIsNeverItsOwnTakeFile)
{
    AddTakeInfo("Walk");
    const std::string lPath = mFolder.Path() + "/self.fbx";
    // The header gives a version before 2001, so the entry's keys are written in seconds.
    fbxtest::WriteBytes(lPath, "; FBX 1.0.0 project file\n" + Takes(Take("Walk", "        FileName: \"self.fbx\"\n" +
                                                                                     ModelEntry("Model::A", true))));
    // The file is opened here rather than through Open, because the take's FileName has to name
    // the real path of the file being read.
    IFbxObject* lFile = IFbxObject::Create();
    ASSERT_TRUE(lFile->ProjectOpen(lPath.c_str(), false, true, nullptr));
    lFile->RegisterObject("Model::A", mNode->GetInternal());
    mReader6->Use(lFile);
    mReader6->UseOptions(mOptions);
    // The take names its own model file, and at this version there is no fallback to the block.
    // The read fails, and node A keeps only its default take.
    EXPECT_FALSE(mReader6->ReadTakes(mScene));
    EXPECT_EQ(mReader6->GetLastErrorID(), KFbxReader::eFileNotOpened);
    EXPECT_EQ(mNode->GetTakeNodeCount(), 1);
}

TEST_F(KFbxReaderTakesTest, TheTimeWarpSetIsWithdrawnAndTakeZeroCurrentAfterEveryTake)
{
    AddTakeInfo("Warped");
    AddTakeInfo("Failing");
    const std::string lWarps = R"(        TimeWarps:  {
            Version: 100
            TW: 7 {
                Channel: "Warp" {
                    Default: 0
                    KeyVer: 4005
                    KeyCount: 2
                    Key: 0,0,L,1,1,L
                }
            }
        }
)";
    // Warped comes first and reads; Failing then fails on its missing take file. Both takes carry
    // warp 7, so cleanup is checked after a success and after a failure.
    const std::string lBody = Takes(Take("Warped", lWarps + ModelEntry("Model::A", true)) +
                                    Take("Failing", "        FileName: \"missing.tak\"\n" + lWarps));
    for (bool lFbx6 : {true, false})
    {
        SCOPED_TRACE(lFbx6 ? "FBX 6" : "older");
        // Version 1000 makes the missing take file a failure and means the model keys are in
        // seconds.
        ASSERT_TRUE(OpenTakes(lBody, 1000));
        EXPECT_FALSE(ReadTakes(lFbx6));
        // Warp 7 must be gone from the set after the takes are read, even though the last take
        // failed.
        EXPECT_EQ(GetTimeWarpById(7), nullptr);
        EXPECT_EQ(mNode->GetCurrentTakeNodeIndex(), 0);
        EXPECT_NE(mScene->GetTakeInfo("Warped"), nullptr);
        // Warped's keys are still at 1 s and 2 s after the read.
        EXPECT_EQ(KeyTimes("Warped"), (std::vector<int64_t>{kSecond, 2 * kSecond}));
        EXPECT_EQ(mScene->GetTakeInfo("Failing"), nullptr);
        // After a take fails, the current take is back at the default.
        EXPECT_STREQ(mScene->GetCurrentTakeName(), "Default");
        ClearTakeInfoArray(mScene->GetTakeInfoArray());
        mNode->RemoveTakeNode(1);
    }
}

// Old-layout model blocks carry no transform: the first take's channel
// defaults become the default take's values and the node's properties.
TEST_F(KFbxReaderTakesTest, OldLayoutTakesGiveTheDefaultTransform)
{
    AddTakeInfo("First");
    AddTakeInfo("Second");
    auto lEntry = [](const char* pX, const char* pRotationZ) {
        auto lChannel = [](const char* pName, const char* pValue) {
            return std::string("Channel: \"") + pName + "\" {\nDefault: " + pValue + "\nKeyVer: 4005\nKeyCount: 0\n}\n";
        };
        return "Model: \"Model::A\" {\nChannel: \"Transform\" {\nChannel: \"T\" {\n" + lChannel("X", pX) +
               lChannel("Y", "2") + lChannel("Z", "3") + "}\nChannel: \"R\" {\n" + lChannel("X", "0") +
               lChannel("Y", "0") + lChannel("Z", pRotationZ) + "}\nChannel: \"S\" {\n" + lChannel("X", "0.5") +
               lChannel("Y", "0.5") + lChannel("Z", "0.5") + "}\n}\n}\n";
    };
    const std::string lBody = Takes(Take("First", lEntry("1", "90")) + Take("Second", lEntry("7", "0")));
    for (bool lOldLayout : {true, false})
    {
        SCOPED_TRACE(lOldLayout ? "old layout" : "new layout");
        KFbxNode* lNode = KFbxNode::Create(mManager, "A");
        // OpenTakes registers mNode, so pointing it at a fresh node gives each pass a node
        // untouched by the previous one.
        mNode = lNode;
        ASSERT_TRUE(OpenTakes(lBody, 5000));
        // The flag is set on the older reader's file after Open and before the read, and only the
        // older reader is used.
        mReader->File().SetOldLayoutFlag(lOldLayout);
        ASSERT_TRUE(ReadTakes(false));
        const KTransformMatrix& lGlobal = lNode->GetGlobalFromDefaultTake();
        // Scale 0.5 and a 90° Z rotation give the columns (0, 0.5, 0) and (−0.5, 0, 0) and a third
        // column of 0.5 on Z. The translation (1, 2, 3) comes from First, not from Second's X of
        // 7.
        const double lExpected[16] = {0, 0.5, 0, 0, -0.5, 0, 0, 0, 0, 0, 0.5, 0, 1, 2, 3, 1};
        // With the new layout the default transform is left at identity.
        const double lUnchanged[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(lGlobal.mData[i], (lOldLayout ? lExpected : lUnchanged)[i], 1e-6) << i;
        }
        KVector4 lTranslation;
        lNode->GetDefaultTranslation(lTranslation);
        // The default translation takes First's X of 1 only in the old layout; it stays 0
        // otherwise.
        EXPECT_EQ(lTranslation[0], lOldLayout ? 1.0 : 0.0);
        ClearTakeInfoArray(mScene->GetTakeInfoArray());
    }
}

// A warp spanning nearly all of KTime is sampled up to a bound, so that
// flattening it always ends. The warp lives in a set, as while a take is read.
TEST(KFbxReaderTimeWarpTest, SamplingAWarpIsBounded)
{
    KPointerMap lSet(20);
    KFCurveNode* lNode = KFCurveNode::Create("X", nullptr);
    KFCurveNode* lWarp = KFCurveNode::Create("Warp", nullptr);
    // The warp is registered in the set under id 1, as it would be while a take is being read.
    ASSERT_TRUE(AddTimeWarpToSet(lSet, 1, lWarp));
    KFCurve* lCurve = KFCurve::Create();
    KFCurve* lWarpCurve = KFCurve::Create();
    for (KFCurve* lKeyed : {lCurve, lWarpCurve})
    {
        KFCurveKey lKey;
        // Each of the two curves gets the same two keys, at INT64_MIN / 2 and INT64_MAX / 2, so
        // the span covers nearly the whole KTime range.
        lKey.Set(KTime(INT64_MIN / 2), 0.0f);
        lKeyed->KeyAdd(KTime(INT64_MIN / 2), lKey);
        lKey.Set(KTime(INT64_MAX / 2), 1.0f);
        lKeyed->KeyAdd(KTime(INT64_MAX / 2), lKey);
    }
    lNode->FCurveSet(lCurve);
    lWarp->FCurveSet(lWarpCurve);
    lNode->SetTimeWarp(lWarp);

    KFbxReaderFbx::ApplyTimeWarp(lNode, lWarp);
    // More than two keys shows the curve was resampled, and the 1 << 20 limit checks the bound on
    // sampling.
    EXPECT_GT(lCurve->KeyGetCount(), 2);
    EXPECT_LE(lCurve->KeyGetCount(), 1 << 20);
    // The first sample stays at the curve's original first key time.
    EXPECT_EQ(lCurve->KeyGetTime(0).Get(), INT64_MIN / 2);
    // After the warp is applied, it is detached from the node.
    EXPECT_EQ(lNode->GetTimeWarp(), nullptr);
    delete lNode;
    ClearTimeWarpSet(lSet);
}

// Under the merge option a warp on a channel node reaches its children: each
// child curve is resampled at warped times, and the warp leaves the node.
TEST(KFbxReaderTimeWarpTest, FiltersWarpTheChildrenOfAWarpedNode)
{
    KPointerMap lSet(20);
    KFCurveNode* lRoot = KFCurveNode::Create("T", nullptr);
    KFCurveNode* lChild = KFCurveNode::Create("X", nullptr);
    KFCurveNode* lWarp = KFCurveNode::Create("Warp", nullptr);
    ASSERT_TRUE(AddTimeWarpToSet(lSet, 1, lWarp));
    KFCurve* lCurve = KFCurve::Create();
    KFCurve* lWarpCurve = KFCurve::Create();
    // The warp plays the curve at double speed: at t the curve is read at 2t.
    const struct
    {
        KFCurve* mCurve;
        int64_t mTime;
        float mValue;
    } lKeys[] = {{lCurve, 0, 0.0f}, {lCurve, 2 * kSecond, 2.0f}, {lWarpCurve, 0, 0.0f}, {lWarpCurve, kSecond, 2.0f}};
    for (const auto& lKey : lKeys)
    {
        KFCurveKey lNew;
        lNew.Set(KTime(lKey.mTime), lKey.mValue, KFCURVE_INTERPOLATION_LINEAR);
        lKey.mCurve->KeyAdd(KTime(lKey.mTime), lNew);
    }
    lChild->FCurveSet(lCurve);
    lRoot->Add(lChild);
    lWarp->FCurveSet(lWarpCurve);
    lRoot->SetTimeWarp(lWarp);

    KFbxReaderFbx::FilterTakeCurves(lRoot, nullptr);
    // At 0.5 s the warp gives 1 s, and the curve's value at 1 s is 1.
    EXPECT_NEAR(lCurve->Evaluate(KTime(kSecond / 2)), 1.0f, 1e-3f);
    // The last sample before 1 s is at 1 s − p, where p is GetMergeSamplingPeriod(), and reads the
    // curve at 2(1 s − p). The expected 2 × 29/30 holds when p is 1/30 s.
    EXPECT_NEAR(lCurve->Evaluate(KTime(kSecond - GetMergeSamplingPeriod().Get())), 2.0f * 29.0f / 30.0f, 1e-3f);
    // The warp is checked on the child curve node after filtering.
    EXPECT_EQ(lChild->GetTimeWarp(), nullptr);
    delete lRoot;
    ClearTimeWarpSet(lSet);
}

} // namespace
