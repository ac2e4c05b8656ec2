// Tests of KFbxUserNotification: details added to entries, the flush that
// frees them once initialised, the kinds of the detail lists and the default
// folder.
#include "fbxfilesdk/object/kfbxusernotification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// A notification as a file format fills it: entries recorded by id, a flag
// to start a session, and a trace of the hooks and details it is given.
class RecordingNotification : public KFbxUserNotification
{
public:
    // The log file name and session description go to the base class unchanged; the first test
    // reads them back as given.
    RecordingNotification() : KFbxUserNotification("log.txt", "session") {}

    // Makes an entry with the given flag and records it under the id. Unless AddEntryRecord
    // accepts it, the calling test fails. AddEntry on that id later clears the flag to 0.
    KFbxUserNotificationEntry* Record(int pId, unsigned char pFlag = 1)
    {
        KFbxUserNotificationEntry* lEntry = new KFbxUserNotificationEntry(pFlag, "name", "description");
        EXPECT_TRUE(AddEntryRecord(pId, lEntry));
        return lEntry;
    }
    // Does directly what a session start would: without the initialised flag, Flush does nothing
    // at all.
    void Start()
    {
        mInitialized = true;
        mOutputName = new KString("out");
    }

    // Traces each call as "d<kind>:<index> " and ignores the object. Index 13 is refused, so pairs
    // {1,13},{2,5} with kind 2 trace "d2:13 d2:5 " and the list answers false.
    bool AddDetail(unsigned char pKind, KFbxObject*, int pIndex) override
    {
        mTrace += "d" + std::to_string(pKind) + ":" + std::to_string(pIndex) + " ";
        return pIndex != 13;
    }
    // Each hook appends its word, so the trace shows the order in which Flush calls them.
    void OnSessionStart() override { mTrace += "start "; }
    void OnSessionEnd() override { mTrace += "end "; }
    void OnSendNotification() override { mTrace += "send "; }

    std::string mTrace;
};

// Turns an integer into a distinct pointer value. The recording AddDetail ignores it, so only the
// values reach the trace.
KFbxObject* Obj(int pValue)
{
    return reinterpret_cast<KFbxObject*>(static_cast<uintptr_t>(pValue));
}
} // namespace

TEST(KFbxUserNotification, StartsEmptyAndKeepsItsTexts)
{
    KFbxUserNotification lNotification("log.txt", "import of a.fbx");
    EXPECT_EQ(lNotification.GetLogFileName(), "log.txt");
    EXPECT_EQ(lNotification.GetSessionDescription(), "import of a.fbx");
    EXPECT_FALSE(lNotification.IsInitialized());
    EXPECT_FALSE(lNotification.IsEnabled());
    EXPECT_TRUE(lNotification.IsEnabledByDefault());
    EXPECT_EQ(lNotification.GetEntryCount(), 0);
    EXPECT_EQ(lNotification.GetDetailCount(), 0);
    // No entry has been recorded under id 0, so the detail is refused.
    EXPECT_EQ(lNotification.AddEntry(0, "x"), -1);
}

TEST(KFbxUserNotification, AddEntryRecordsDetailsAgainstTheEntry)
{
    RecordingNotification lNotification;
    KFbxUserNotificationEntry* lSeven = lNotification.Record(7);
    KFbxUserNotificationEntry* lTwo = lNotification.Record(2);

    EXPECT_EQ(lNotification.AddEntry(7, "first"), 0);
    EXPECT_EQ(lNotification.AddEntry(7, ""), 1);
    EXPECT_EQ(lNotification.AddEntry(7, "second"), 2);
    EXPECT_EQ(lTwo->mFlag, 1);
    EXPECT_EQ(lNotification.AddEntry(2, "other"), 3);

    EXPECT_EQ(lSeven->mFlag, 0);
    EXPECT_EQ(lTwo->mFlag, 0);
    ASSERT_EQ(lSeven->mDetails.GetCount(), 2);
    EXPECT_EQ(*lSeven->mDetails.GetAt(0), "first");
    EXPECT_EQ(*lSeven->mDetails.GetAt(1), "second");

    struct Expected
    {
        KFbxUserNotificationEntry* mEntry;
        int mDetailIndex;
    } lExpected[] = {{lSeven, 0}, {lSeven, -1}, {lSeven, 1}, {lTwo, 0}};
    ASSERT_EQ(lNotification.GetDetailCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lNotification.GetDetail(i)->mEntry, lExpected[i].mEntry) << i;
        EXPECT_EQ(lNotification.GetDetail(i)->mDetailIndex, lExpected[i].mDetailIndex) << i;
    }
    EXPECT_EQ(lNotification.GetDetail(4), nullptr);

    // A negative id and the unrecorded id 3 are both refused, and the detail count stays at 4.
    EXPECT_EQ(lNotification.AddEntry(-7, "x"), -1);
    EXPECT_EQ(lNotification.AddEntry(3, "x"), -1);
    EXPECT_EQ(lNotification.GetDetailCount(), 4);
}

TEST(KFbxUserNotification, FlushActsOnlyOnceInitialised)
{
    RecordingNotification lNotification;
    lNotification.Record(1);
    lNotification.AddEntry(1, "detail");

    // Before Start, Flush calls no hook and keeps every entry and detail.
    lNotification.Flush();
    EXPECT_EQ(lNotification.mTrace, "");
    EXPECT_EQ(lNotification.GetEntryCount(), 1);
    EXPECT_EQ(lNotification.GetDetailCount(), 1);
    EXPECT_FALSE(lNotification.IsEnabled());

    // Once started, Flush sends, ends the session, and frees the entries and details. It leaves
    // the notification enabled but no longer initialised, and AddEntry on id 1 is refused again.
    lNotification.Start();
    lNotification.Flush();
    EXPECT_EQ(lNotification.mTrace, "send end ");
    EXPECT_EQ(lNotification.GetEntryCount(), 0);
    EXPECT_EQ(lNotification.GetDetailCount(), 0);
    EXPECT_EQ(lNotification.AddEntry(1, "detail"), -1);
    EXPECT_TRUE(lNotification.IsEnabled());
    EXPECT_FALSE(lNotification.IsInitialized());
}

TEST(KFbxUserNotification, DestructionFreesWhatWasNeverFlushed)
{
    // Run with leak checking: the entries, their texts and the records go with the object.
    RecordingNotification* lNotification = new RecordingNotification;
    lNotification->Record(4);
    lNotification->Record(4);
    // The text is long enough to need its own allocation, so a leak check would see it if it
    // outlived the object.
    lNotification->AddEntry(4, "a long detail text that does not fit the inline buffer of a string at all");
    lNotification->Start();
    delete lNotification;
}

TEST(KFbxUserNotification, DetailListsCallAddDetailUnlessTheKindIsZero)
{
    RecordingNotification lNotification;
    KPointerArray lObjects;
    lObjects.Add(Obj(1));
    lObjects.Add(Obj(2));
    KFbxObjectIndexArray lPairs;
    lPairs.Add(KFbxObjectIndex{Obj(1), 13});
    lPairs.Add(KFbxObjectIndex{Obj(2), 5});

    // With kind 0 neither list calls AddDetail, and both answer true.
    EXPECT_TRUE(lNotification.AddDetails(0, lObjects));
    EXPECT_TRUE(lNotification.AddDetailsWithIndex(0, lPairs));
    EXPECT_EQ(lNotification.mTrace, "");

    // Objects given without indexes reach AddDetail with index -1, one call each.
    EXPECT_TRUE(lNotification.AddDetails(3, lObjects));
    EXPECT_EQ(lNotification.mTrace, "d3:-1 d3:-1 ");
    lNotification.mTrace.clear();
    // One refusal makes the answer false, and the later pairs are still given.
    EXPECT_FALSE(lNotification.AddDetailsWithIndex(2, lPairs));
    EXPECT_EQ(lNotification.mTrace, "d2:13 d2:5 ");

    // The base class's AddDetail accepts index 13, so the same pairs answer true.
    KFbxUserNotification lPlain("", "");
    EXPECT_TRUE(lPlain.AddDetailsWithIndex(1, lPairs));
}

TEST(KFbxUserNotification, DefaultFolderIsTheTemporaryFolder)
{
    const char* lSaved = getenv("TMPDIR");
    // The old value is kept so that TMPDIR can be put back, or unset again, after the cases.
    const std::string lRestore = lSaved ? lSaved : "";
    struct Case
    {
        const char* mTmpDir;
        const char* mFolder;
    } lCases[] = {
        {nullptr, "/tmp/"}, {"", "/tmp/"}, {"/var/scratch", "/var/scratch/"}, {"/var/scratch/", "/var/scratch/"}};
    KFbxUserNotification lNotification("", "");
    for (const Case& lCase : lCases)
    {
        if (lCase.mTmpDir)
        {
            setenv("TMPDIR", lCase.mTmpDir, 1);
        }
        else
        {
            unsetenv("TMPDIR");
        }
        EXPECT_EQ(lNotification.GetDefaultFolder(), lCase.mFolder) << (lCase.mTmpDir ? lCase.mTmpDir : "unset");
    }
    // A 2000-character value is not used: the folder falls back to /tmp/.
    setenv("TMPDIR", std::string(2000, 'a').c_str(), 1);
    EXPECT_EQ(lNotification.GetDefaultFolder(), "/tmp/");
    if (lSaved)
    {
        setenv("TMPDIR", lRestore.c_str(), 1);
    }
    else
    {
        unsetenv("TMPDIR");
    }
}
