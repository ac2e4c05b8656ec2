// Tests of KProgress: its interfaces by number, the cancel handshake, the
// status texts and the process-wide instance.
#include "fbxfilesdk/object/kprogress.h"

#include <gtest/gtest.h>

namespace {
// Created and destroyed through the interfaces, as the library's users do.
class ProgressTest : public testing::Test
{
protected:
    // The fixture keeps the IProgress view that CreateInstance returns and destroys the object
    // through that same view.
    ProgressTest() : mProgress(KProgress::CreateInstance()) {}
    ~ProgressTest() override { mProgress->Destroy(0); }

    IProgress* mProgress;
};
} // namespace

TEST_F(ProgressTest, InterfacesByNumber)
{
    ASSERT_NE(mProgress, nullptr);
    // Interface 0 answers the start of the object, which is its IRegister part.
    void* lObject = mProgress->GetInterface(0, 0);
    ASSERT_NE(lObject, nullptr);
    // The IProgress part follows the IRegister part.
    EXPECT_EQ(static_cast<char*>(static_cast<void*>(mProgress)), static_cast<char*>(lObject) + sizeof(IRegister));
    // Ids 0 and 3 give the whole object, 12 the IProgress view, 5 and 2 nothing; both views answer
    // alike whether the second argument is 0 or 7.
    struct Case
    {
        uint32_t mId;
        void* mPart;
    } lCases[] = {{0, lObject}, {3, lObject}, {12, mProgress}, {5, nullptr}, {2, nullptr}};
    IRegister* lRegister = static_cast<IRegister*>(lObject);
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(mProgress->GetInterface(lCase.mId, 0), lCase.mPart) << lCase.mId;
        EXPECT_EQ(lRegister->GetInterface(lCase.mId, 7), lCase.mPart) << lCase.mId;
    }
    // Register and Unregister accept these empty arguments and report success.
    EXPECT_TRUE(lRegister->Register(1, nullptr, nullptr, 0));
    EXPECT_TRUE(lRegister->Unregister(1, nullptr, nullptr));
}

TEST_F(ProgressTest, CancelRequestAndWhetherItWasSeen)
{
    // WasCancelSeen turns true once IsCancelRequested has been asked, whether or not a cancel was
    // requested.
    EXPECT_FALSE(mProgress->WasCancelSeen());
    EXPECT_FALSE(mProgress->IsCancelRequested());
    EXPECT_TRUE(mProgress->WasCancelSeen());

    // Reset clears both the request and the seen mark; the progress value stays 0.
    mProgress->Reset();
    mProgress->RequestCancel();
    EXPECT_FALSE(mProgress->WasCancelSeen());
    EXPECT_TRUE(mProgress->IsCancelRequested());
    EXPECT_TRUE(mProgress->WasCancelSeen());
    EXPECT_TRUE(mProgress->IsCancelRequested());

    mProgress->Reset();
    EXPECT_FALSE(mProgress->WasCancelSeen());
    EXPECT_FALSE(mProgress->IsCancelRequested());
    EXPECT_EQ(mProgress->GetProgressValue(), 0);
}

TEST_F(ProgressTest, StatusTextsAndIgnoredAnnouncements)
{
    // A new progress has an empty status and detail rather than null ones.
    EXPECT_STREQ(mProgress->GetStatus(), "");
    mProgress->SetStatus("Reading");
    EXPECT_STREQ(mProgress->GetStatus(), "Reading");
    EXPECT_STREQ(mProgress->GetStatusDetail(), "");
    // SetStatus takes a KString as well as a C string.
    mProgress->SetStatus(KString("Reading takes"));
    EXPECT_STREQ(mProgress->GetStatus(), "Reading takes");

    // What a reader announces during a read leaves the state alone.
    mProgress->BeginTask();
    mProgress->SetTotalSteps(3);
    mProgress->Update(0, 0);
    mProgress->StepDone();
    mProgress->EndTask();
    EXPECT_TRUE(mProgress->SetTitle("title"));
    EXPECT_TRUE(mProgress->SetRange(0, 100, 1));
    EXPECT_STREQ(mProgress->GetStatus(), "Reading takes");
    EXPECT_STREQ(mProgress->GetEmptyText(), "");
    EXPECT_EQ(mProgress->GetProgressValue(), 0);
    EXPECT_FALSE(mProgress->WasCancelSeen());

    // ClearStatus empties the status and its detail together.
    mProgress->ClearStatus();
    EXPECT_STREQ(mProgress->GetStatus(), "");
    EXPECT_STREQ(mProgress->GetStatusDetail(), "");
}

TEST(KProgressGlobal, CreatedOnceAndReplacedOnlyAfterItsDestruction)
{
    // The first call creates the global instance; every later call returns the same pointer.
    IProgress* lGlobal = KProgress::GetGlobalProgress();
    ASSERT_NE(lGlobal, nullptr);
    EXPECT_EQ(KProgress::GetGlobalProgress(), lGlobal);

    // Another progress going away leaves the global one in place.
    KProgress::CreateInstance()->Destroy(0);
    EXPECT_EQ(KProgress::GetGlobalProgress(), lGlobal);

    lGlobal->SetStatus("old");
    // Destroying the global one makes the next call build a new instance with an empty status, so
    // nothing of the old one carries over.
    lGlobal->Destroy(0);
    IProgress* lNew = KProgress::GetGlobalProgress();
    ASSERT_NE(lNew, nullptr);
    EXPECT_STREQ(lNew->GetStatus(), "");
    EXPECT_EQ(KProgress::GetGlobalProgress(), lNew);
}
