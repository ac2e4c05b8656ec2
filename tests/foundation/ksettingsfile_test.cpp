// Tests of KSettingsFile in a temporary settings folder: paths, scans, loaded
// tables, saving and the decimal count.
#include "fbxfilesdk/foundation/ksettingsfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "fbxfilesdk/foundation/kstringkeytable.h"
#include "tests/foundation/tempfolder.h"

namespace {
// Every test points the settings folder at a fresh temporary folder and restores no folder
// afterwards. The host name is read so that per-computer file names can be predicted.
class KSettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetApplicationSettingsDirectory(mFolder.c_str());
        // The zeroed buffer, with one byte held back, stays null-terminated even if gethostname
        // truncates the name without adding a terminator.
        char lHost[256] = {0};
        gethostname(lHost, sizeof(lHost) - 1);
        mComputer = lHost;
    }
    void TearDown() override { SetApplicationSettingsDirectory(nullptr); }

    // Writes the computer's "Application.txt" settings file.
    void WriteApplication(const std::string& pText) { Write(mComputer + ".Application.txt", pText); }
    void Write(const std::string& pName, const std::string& pText)
    {
        // Binary mode writes "\r\n" exactly as given. The temporary stream closes at the end of
        // the statement, so the file is complete before it is read.
        std::ofstream(mFolder + "/" + pName, std::ios::binary) << pText;
    }
    std::string Read(const std::string& pName)
    {
        std::ifstream lIn(mFolder + "/" + pName, std::ios::binary);
        std::stringstream lText;
        lText << lIn.rdbuf();
        return lText.str();
    }
    // Opens the per-computer file without loading its tables (false), so GetValue finds the key by
    // reading the file.
    std::string Scan(const char* pSection, const char* pKey, const char* pDefault = "none")
    {
        KSettingsFile lFile("@Application.txt", false);
        const char* lValue = lFile.GetValue(pSection, pKey, pDefault);
        // A null result becomes "<null>", so a null default can be compared as a string.
        return lValue ? lValue : "<null>";
    }

    // mTemp must stay declared before mFolder. Members are built in declaration order, so Path()
    // needs mTemp to exist first.
    TempFolder mTemp{"ksettings_test"};
    const std::string mFolder = mTemp.Path();
    std::string mComputer;
};
} // namespace

TEST_F(KSettingsFileTest, PathsCarryTheComputerName)
{
    KSettingsFile lPersonal("@Application.txt", false);
    // A leading '@' puts the computer name and a dot before the file name. The backup file takes
    // the same prefix.
    EXPECT_EQ(std::string(lPersonal.GetPath().Buffer()), mFolder + "/" + mComputer + ".Application.txt");
    EXPECT_EQ(std::string(lPersonal.GetBackupPath().Buffer()), mFolder + "/" + mComputer + ".backupfile.txt");

    KSettingsFile lShared("shared.txt", false);
    EXPECT_EQ(std::string(lShared.GetPath().Buffer()), mFolder + "/shared.txt");
    EXPECT_EQ(std::string(lShared.GetBackupPath().Buffer()), mFolder + "/backupfile.txt");

    // With no folder set, the directory reads as empty and both paths start at the root.
    SetApplicationSettingsDirectory(nullptr);
    EXPECT_STREQ(GetApplicationSettingsDirectory(), "");
    KSettingsFile lAtRoot("@Application.txt", false);
    EXPECT_EQ(std::string(lAtRoot.GetPath().Buffer()), "/" + mComputer + ".Application.txt");
    EXPECT_EQ(std::string(lAtRoot.GetBackupPath().Buffer()), "/" + mComputer + ".backupfile.txt");

    char lName[256];
    EXPECT_TRUE(GetComputerNameOrQuestionMark(lName, sizeof(lName)));
    EXPECT_EQ(std::string(lName), mComputer);
    // Three bytes hold two characters and the terminator, so the name comes back cut to two
    // characters.
    char lShort[3];
    GetComputerNameOrQuestionMark(lShort, sizeof(lShort));
    EXPECT_EQ(std::string(lShort), mComputer.substr(0, 2));
}

TEST_F(KSettingsFileTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(Scan("NumericField", "Decimal", "2"), "2");
    EXPECT_EQ(Scan("NumericField", "Decimal", nullptr), "<null>");
    // With no file, the decimal count falls back to 2, matching the default passed above.
    EXPECT_EQ(GetNumericFieldDecimalCount(), 2);

    KSettingsFile lLoaded("@Application.txt", true);
    EXPECT_STREQ(lLoaded.GetValue("NumericField", "Decimal", "2"), "2");
    EXPECT_EQ(lLoaded.GetSections()->GetCount(), 0);

    // A folder by the file's name is not a settings file.
    mkdir((mFolder + "/" + mComputer + ".Application.txt").c_str(), 0777);
    // The default comes back instead of a failure when the file cannot be read.
    EXPECT_EQ(Scan("NumericField", "Decimal", "2"), "2");
}

TEST_F(KSettingsFileTest, ScanFindsWholeKeysInTheirSection)
{
    // This file checks several rules. A key before any section belongs to no section. A similar
    // section name or a similar key does not match. A comment line does not open a section, and a
    // section header may carry a trailing comment. Values are trimmed of spaces, tabs and '\r'. An
    // empty value is "" rather than the default. Only the first '=' splits a line.
    WriteApplication("Decimal = 9\n"
                     "[Other]\n"
                     "Decimal = 8\n"
                     "[NumericFieldExtra]\n"
                     "Decimal = 6\n"
                     "; [NumericField] in a comment\n"
                     "[numericfield] ; the section\n"
                     "DecimalSeparator = ,\n"
                     "  Decimal=  7   \t\r\n"
                     "Empty =\n"
                     "[Last]\n"
                     "Key = a = b\n");
    struct Case
    {
        const char* mSection;
        const char* mKey;
        const char* mExpected;
    } lCases[] = {
        {"NumericField", "Decimal", "7"}, {"NUMERICFIELD", "decimal", "7"}, {"NumericField", "DecimalSeparator", ","},
        {"NumericField", "Dec", "none"},  {"NumericField", "Empty", ""},    {"NumericField", "Missing", "none"},
        {"Other", "Decimal", "8"},        {"Absent", "Decimal", "none"},    {"Last", "Key", "a = b"},
    };
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(Scan(lCase.mSection, lCase.mKey), lCase.mExpected) << lCase.mSection << "/" << lCase.mKey;
    }
    // The decimal count reads the same NumericField/Decimal entry, so it sees 7.
    EXPECT_EQ(GetNumericFieldDecimalCount(), 7);
}

TEST_F(KSettingsFileTest, CommentsAndOverLongLines)
{
    // The filler line is longer than the 4095-character line buffer. Its leftover " Decimal = 5"
    // would shadow the real Decimal if it were read as a new line.
    std::string lLong(5000, 'x');
    // Read as a line of its own, the tail of the filler would set Decimal first.
    WriteApplication("[NumericField]\n"
                     "Filler = " +
                     std::string(4100, 'y') +
                     " Decimal = 5\n"
                     "Decimal = 4 ; digits\n"
                     "Long = " +
                     lLong +
                     "\n"
                     "After = 1\n");
    EXPECT_EQ(Scan("NumericField", "Decimal"), "4");
    // Cut at the line buffer: 4095 characters less "Long = ".
    EXPECT_EQ(Scan("NumericField", "Long"), lLong.substr(0, 4095 - 7));
    EXPECT_EQ(Scan("NumericField", "After"), "1");

    KSettingsFile lLoaded("@Application.txt", true);
    KStringKeyTable* lSection = static_cast<KStringKeyTable*>(lLoaded.GetSections()->Find("NumericField"));
    // The four entries are Filler, Decimal, Long and After.
    ASSERT_NE(lSection, nullptr);
    // The tail of the over-long lines never became lines of their own.
    EXPECT_EQ(lSection->GetCount(), 4);
    EXPECT_STREQ(lLoaded.GetValue("NumericField", "Decimal", "none"), "4");
}

TEST_F(KSettingsFileTest, LoadedTablesMatchWholeKeysOnly)
{
    // Loaded tables drop keys before the first section and lines without '='. They accept leading
    // blanks before a header and strip trailing comments from values.
    WriteApplication("Stray = 1\n"
                     "\n"
                     "  [NumericField]\n"
                     "   \t Decimal   =   4  \n"
                     "NoEquals\n"
                     "[View]\n"
                     "Mode = wire ; fast\n");
    KSettingsFile lFile("@Application.txt", true);
    EXPECT_STREQ(lFile.GetValue("numericfield", "DECIMAL", "none"), "4");
    EXPECT_STREQ(lFile.GetValue("NumericField", "dec", "none"), "none");
    EXPECT_STREQ(lFile.GetValue("View", "Mode", "none"), "wire");
    EXPECT_STREQ(lFile.GetValue("View", "NoEquals", "none"), "none");
    EXPECT_STREQ(lFile.GetValue("View", "Stray", "none"), "none");
    EXPECT_EQ(lFile.GetSections()->GetCount(), 2);
}

TEST_F(KSettingsFileTest, SaveReplacesTheFileWithTheTables)
{
    WriteApplication("[b]\nz = 26\ny=25\n[a]\nk = v\n");
    KSettingsFile lFile("@Application.txt", true);
    // Saving the file's own tables rewrites it with sections and keys in name order, keys written
    // as "key = value", and a blank line between sections.
    ASSERT_TRUE(lFile.Save(lFile.GetSections()));
    EXPECT_EQ(Read(mComputer + ".Application.txt"), "[a]\nk = v\n\n[b]\ny = 25\nz = 26\n");
    struct stat lInfo;
    // The backup path is only a temporary; after a successful save nothing remains there.
    EXPECT_NE(stat((mFolder + "/" + mComputer + ".backupfile.txt").c_str(), &lInfo), 0);

    KSettingsFile lReread("@Application.txt", true);
    EXPECT_STREQ(lReread.GetValue("b", "y", "none"), "25");

    // A new file is written the same way.
    KSettingsFile lNew("fresh.txt", false);
    EXPECT_TRUE(lNew.Save(lFile.GetSections()));
    EXPECT_EQ(Read("fresh.txt"), Read(mComputer + ".Application.txt"));
}

TEST_F(KSettingsFileTest, FailedSaveLeavesTheFileAlone)
{
    WriteApplication("[a]\nk = old\n");
    KSettingsFile lFile("@Application.txt", true);

    // The temporary cannot be written where a folder stands in its way.
    std::string lTemporary = mFolder + "/" + mComputer + ".backupfile.txt";
    // A folder at the backup path makes the temporary impossible to write, so Save must fail
    // before it touches the real file.
    ASSERT_EQ(mkdir(lTemporary.c_str(), 0777), 0);
    EXPECT_FALSE(lFile.Save(lFile.GetSections()));
    EXPECT_EQ(Read(mComputer + ".Application.txt"), "[a]\nk = old\n");
    rmdir(lTemporary.c_str());

    // The rename cannot replace a folder.
    KSettingsFile lBlocked("blocked", false);
    // A non-empty folder at the target path cannot be replaced by a rename.
    ASSERT_EQ(mkdir((mFolder + "/blocked").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((mFolder + "/blocked/inside").c_str(), 0777), 0);
    EXPECT_FALSE(lBlocked.Save(lFile.GetSections()));
    // After the failed rename, the temporary written for "blocked" is not left behind.
    EXPECT_NE(access((mFolder + "/backupfile.txt").c_str(), F_OK), 0);

    // Saving with no tables fails.
    EXPECT_FALSE(lFile.Save(nullptr));
}

TEST_F(KSettingsFileTest, DecimalCountIsClamped)
{
    struct Case
    {
        const char* mValue;
        int mExpected;
    } lCases[] = {{"4", 4}, {"0", 0}, {"-3", 0}, {"17", 17}, {"40", 17}, {"99999999999999999999", 17}, {"abc", 0}};
    for (const Case& lCase : lCases)
    {
        // Each case replaces the file, so the count must be read from the file again on every
        // call.
        WriteApplication(std::string("[NumericField]\nDecimal = ") + lCase.mValue + "\n");
        EXPECT_EQ(GetNumericFieldDecimalCount(), lCase.mExpected) << lCase.mValue;
    }
}
