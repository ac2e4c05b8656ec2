// Tests of the reader base: a fresh reader's state, the duplicate node-name
// message, and the ".tif" rename of converted media files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "fbxfilesdk/fileio/kfbxreader.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// The smallest reader: the base's behaviour and nothing else.
class BareReader : public KFbxReader
{
public:
    explicit BareReader(KFbxSdkManager& pManager) : KFbxReader(pManager) {}
    // Each override reports failure or gives no options, so whatever the tests observe comes from
    // KFbxReader's own members.
    bool FileOpen(const char*) override { return false; }
    bool FileClose() override { return false; }
    bool IsFileOpen() override { return false; }
    KFbxStreamOptions* GetReadOptions(bool) override { return nullptr; }
    bool Read(KFbxScene*, KFbxStreamOptions*) override { return false; }
};

using ReaderTest = objtest::ManagerTest;

// The warning text is preloaded with "stale" and the version outputs with 9, so the checks pass
// only if the reader overwrites them rather than leaving them as they were.
TEST_F(ReaderTest, AFreshReaderHasNoErrorNoWarningAndVersionZero)
{
    BareReader lReader(*mManager);
    EXPECT_EQ(lReader.GetLastErrorID(), -1);
    EXPECT_STREQ(lReader.GetLastErrorString(), "");
    KString lWarning("stale");
    lReader.GetWarningText(lWarning);
    EXPECT_TRUE(lWarning.IsEmpty());
    int lMajor = 9, lMinor = 9, lRevision = 9;
    lReader.GetVersion(lMajor, lMinor, lRevision);
    // With every part preset to 9, a reader that left the outputs untouched would give 999 here,
    // not 0.
    EXPECT_EQ(lMajor * 100 + lMinor * 10 + lRevision, 0);

    // The table is indexed by error ID in order, so it must hold one message for each ID below
    // eErrorCount.
    const char* const kMessages[] = {"File is corrupted",
                                     "File version is not supported yet",
                                     "File version is not supported anymore",
                                     "File not opened",
                                     "File not created",
                                     "Wrong password",
                                     "Stream options not set",
                                     "Unidentified error"};
    for (int i = 0; i < KFbxReader::eErrorCount; ++i)
    {
        // Setting the ID through GetError() changes what GetLastErrorString returns, which shows
        // the string is looked up from the current ID.
        lReader.GetError().SetLastErrorId(i);
        EXPECT_STREQ(lReader.GetLastErrorString(), kMessages[i]);
    }
}

// A is repeated three times and C twice, yet each is listed once, in the order the names first
// repeat, as a newline and four spaces appended after the caller's text; a duplicate makes the
// check return false.
TEST_F(ReaderTest, EachRepeatedNodeNameIsListedOnce)
{
    BareReader lReader(*mManager);
    KFbxNode* lRoot = KFbxNode::Create(mManager, "Root");
    for (const char* lName : {"A", "B", "A", "A", "C", "C"})
    {
        lRoot->AddChild(KFbxNode::Create(mManager, lName));
    }
    KString lMessage("Names:");
    EXPECT_FALSE(lReader.CheckDuplicateNodeNames(lRoot, lMessage));
    EXPECT_STREQ(lMessage.Buffer(), "Names:\n    A\n    C");

    // With no repeated name the check returns true and leaves the message exactly as it was.
    KFbxNode* lUnique = KFbxNode::Create(mManager, "Unique");
    lUnique->AddChild(KFbxNode::Create(mManager, "A"));
    lUnique->AddChild(KFbxNode::Create(mManager, "B"));
    KString lUntouched("kept");
    EXPECT_TRUE(lReader.CheckDuplicateNodeNames(lUnique, lUntouched));
    EXPECT_STREQ(lUntouched.Buffer(), "kept");
}

// A name keeps ".tif" or ".TIFF"; any other extension, including the empty one after a trailing
// point, becomes ".tif". For example, "media/wood." becomes "media/wood.tif". mDeleted says
// whether the file at the old path is gone afterwards.
TEST_F(ReaderTest, ConvertedMediaTakeTheTifExtension)
{
    TempFolder lFolder("korvalen_tif");
    const std::string lBase = lFolder.Path() + "/";
    const struct
    {
        const char* mName;
        const char* mAfter;
        bool mDeleted;
    } kCases[] = {
        {"media/wood.png", "media/wood.tif", true},
        {"media/wood.TIFF", "media/wood.TIFF", false},
        {"media/wood.tif", "media/wood.tif", false},
        {"media/wood.", "media/wood.tif", true},
        // The last point lies before the last separator: no extension.
        {"scene.fbm/wood", "scene.fbm/wood", true},
    };
    // The folders must exist before the writes below, or the streams fail to open and the files
    // are never created.
    mkdir((lBase + "media").c_str(), 0700);
    mkdir((lBase + "scene.fbm").c_str(), 0700);
    BareReader lReader(*mManager);
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        const std::string lPath = lBase + lCase.mName;
        // The temporary stream is closed at the end of the statement, so the file is on disk
        // before ForceTifExtension looks at it.
        std::ofstream(lPath) << "image";
        KString lName(lPath.c_str());
        lReader.ForceTifExtension(lName);
        EXPECT_EQ(std::string(lName.Buffer()), lBase + lCase.mAfter);
        EXPECT_EQ(access(lPath.c_str(), F_OK) != 0, lCase.mDeleted);
        // Removing the old path, whether or not it still exists, keeps one case's file from
        // affecting the next.
        unlink(lPath.c_str());
    }
}

} // namespace
