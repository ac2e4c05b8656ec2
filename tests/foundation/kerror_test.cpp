// Tests of KErrorState: codes, table messages, given texts and the shared records.
#include "fbxfilesdk/foundation/kerror.h"

#include <gtest/gtest.h>

namespace {
// Entry 1 is null, so code 1 exercises a table slot that holds no message; the count 3 given to
// each state below matches the array length.
const char* const kMessages[] = {"Take node error", nullptr, "Disk error"};
}

TEST(KErrorState, NewAndClearedRecordsHoldNoError)
{
    // A fresh state reports code -1 and an empty string rather than a null pointer, since
    // EXPECT_STREQ treats a null pointer and "" as different.
    KErrorState lState(kMessages, 3);
    EXPECT_EQ(lState.GetLastErrorID(), -1);
    EXPECT_STREQ(lState.GetLastErrorString(), "");

    // Clear after a full SetLastError must drop both the code and the given text, leaving the same
    // state as a new record.
    lState.SetLastError(2, "disk full");
    lState.Clear();
    EXPECT_EQ(lState.GetLastErrorID(), -1);
    EXPECT_STREQ(lState.GetLastErrorString(), "");
}

TEST(KErrorState, CodeTakesItsMessageFromTheTable)
{
    struct Case
    {
        int mCode;
        const char* mText;
    } lCases[] = {
        {0, "Take node error"},
        {2, "Disk error"},
        {1, ""}, // null entry
        {3, ""}, // past the table
        {-5, ""},
    };
    KErrorState lState(kMessages, 3);
    for (const Case& lCase : lCases)
    {
        // Each case first stores a given text, so the check proves that SetLastErrorId replaces it
        // with the table message, or with "" when there is none.
        lState.SetLastError(2, "earlier text");
        lState.SetLastErrorId(lCase.mCode);
        EXPECT_EQ(lState.GetLastErrorID(), lCase.mCode);
        EXPECT_STREQ(lState.GetLastErrorString(), lCase.mText) << "code " << lCase.mCode;
    }

    // With a null table every code reads as "", even though the count claims four entries.
    KErrorState lNoTable(nullptr, 4);
    lNoTable.SetLastErrorId(0);
    EXPECT_EQ(lNoTable.GetLastErrorID(), 0);
    EXPECT_STREQ(lNoTable.GetLastErrorString(), "");
}

TEST(KErrorState, GivenTextWinsOverTheTable)
{
    KErrorState lState(kMessages, 3);
    lState.SetLastError(0, "disk full");
    EXPECT_EQ(lState.GetLastErrorID(), 0);
    EXPECT_STREQ(lState.GetLastErrorString(), "disk full");

    // SetLastErrorString replaces only the text; the code 0 from the earlier call stays.
    lState.SetLastErrorString("other");
    EXPECT_EQ(lState.GetLastErrorID(), 0);
    EXPECT_STREQ(lState.GetLastErrorString(), "other");

    // A null text reads back as "", not as a null pointer.
    lState.SetLastErrorString(nullptr);
    EXPECT_STREQ(lState.GetLastErrorString(), "");
}

TEST(KErrorState, SharedRecordsCarryTheirSingleMessage)
{
    // What one caller records, the next one reads: the record is shared.
    KGetTakeNodeErrorState().SetLastErrorId(0);
    EXPECT_EQ(KGetTakeNodeErrorState().GetLastErrorID(), 0);
    EXPECT_STREQ(KGetTakeNodeErrorState().GetLastErrorString(), "Take node error");
    // The two records are separate: the video record has not seen that error.
    EXPECT_EQ(KGetVideoErrorState().GetLastErrorID(), -1);
    // Clearing returns the shared record to -1, so later tests that read it start from no error.
    KGetTakeNodeErrorState().Clear();

    KErrorState& lVideo = KGetVideoErrorState();
    // The video record's table holds one message, so code 0 is the only code with a text, and that
    // text reads "Error".
    EXPECT_EQ(lVideo.GetMessageCount(), 1);
    lVideo.SetLastErrorId(0);
    EXPECT_STREQ(lVideo.GetLastErrorString(), "Error");
    lVideo.Clear();
}
