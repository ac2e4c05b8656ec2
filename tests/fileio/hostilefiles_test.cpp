// Damaged and hostile FBX files: every truncation of a fixture, every 32-bit
// field of a binary fixture set to values that point nowhere sensible, bare
// '@' and unbalanced braces in ASCII, and nesting far past the limit. Each
// open and section read must answer true, or false with an error code, leave
// the file as it was, and neither crash, hang nor leak (the sanitizer build
// checks the last three).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fbxfilesdk/fileio/kfbx.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/fbxprojecttesting.h"

namespace {
// Deeper than the tokenizer accepts, so that its own limit is what stops a walk.
constexpr int kMaxWalkDepth = 256;

const unsigned char kFooterTag[16] = {0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                                      0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B};

// A fresh ".fbx" file name in the system's memory-backed folder when there is
// one: thousands of small files are written and read back, which a disk makes
// minutes instead of seconds.
std::string ScratchFile()
{
    struct stat lInfo;
    const bool lHasRamFolder = stat("/dev/shm", &lInfo) == 0 && S_ISDIR(lInfo.st_mode);
    std::string lName = std::string(lHasRamFolder ? "/dev/shm" : "/tmp") + "/korvalen_hostileXXXXXX.fbx";
    const int lDescriptor = mkstemps(&lName[0], 4);
    if (lDescriptor >= 0)
    {
        close(lDescriptor);
    }
    return lName;
}

// Reads every value of every field of the current block and of the blocks
// below it; a nested block that cannot be entered must say why. With pLog,
// the names, values and blocks met are written to it.
void WalkBlock(KFbx& pFile, int pDepth, const std::string& pWhat, std::string* pLog = nullptr)
{
    const auto lLog = [pLog](const std::string& pText) {
        if (pLog != nullptr)
        {
            *pLog += pText;
        }
    };
    const int lFieldCount = pFile.FieldGetCount();
    for (int lField = 0; lField < lFieldCount; ++lField)
    {
        const std::string lName = pFile.FieldGetName(lField);
        const int lInstances = pFile.FieldGetInstanceCount(lName.c_str());
        for (int lInstance = 0; lInstance < lInstances; ++lInstance)
        {
            if (!pFile.FieldReadBeginIndex(lField, lInstance))
            {
                continue;
            }
            lLog("\n" + lName + ":");
            const int lValues = pFile.FieldReadGetCount();
            for (int lValue = 0; lValue < lValues; ++lValue)
            {
                switch (pFile.FieldReadGetType())
                {
                case 'C': lLog(std::to_string(int(pFile.FieldReadCH()))); break;
                case 'I': lLog(std::to_string(pFile.FieldReadI())); break;
                case 'L': lLog(std::to_string(pFile.FieldReadLL())); break;
                case 'F': lLog(std::to_string(pFile.FieldReadF())); break;
                case 'D': lLog(std::to_string(pFile.FieldReadD())); break;
                case 'R':
                {
                    uint32_t lSize = 0;
                    pFile.FieldReadR(&lSize);
                    lLog("R" + std::to_string(lSize));
                    break;
                }
                default:
                {
                    const char* lText = pFile.FieldReadC();
                    lLog(std::string("[") + (lText != nullptr ? lText : "(null)") + "]");
                    break;
                }
                }
            }
            if (pDepth < kMaxWalkDepth && pFile.FieldReadIsBlock())
            {
                if (pFile.FieldReadBlockBegin())
                {
                    lLog("{");
                    WalkBlock(pFile, pDepth + 1, pWhat, pLog);
                    lLog("}");
                    pFile.FieldReadBlockEnd();
                }
                else
                {
                    EXPECT_GE(pFile.GetLastErrorID(), 0) << pWhat << ", block of " << lName;
                }
            }
            pFile.FieldReadEnd();
        }
    }
}

class HostileFilesTest : public ::testing::Test
{
protected:
    // Writes pBytes to a file, reads it whole and checks the answers; the
    // failure text names pWhat. Without pCheckCrc an encrypted file gets past
    // the CRC to its deciphering.
    void ReadAll(const std::string& pBytes, const std::string& pWhat, bool pCheckCrc = true,
                 std::string* pLog = nullptr)
    {
        fbxtest::WriteBytes(mPath, pBytes);
        {
            KFbx lFile;
            KFbxFileHeaderInfo lInfo;
            if (!lFile.ProjectOpen(mPath.c_str(), pCheckCrc, false, &lInfo))
            {
                EXPECT_GE(lFile.GetLastErrorID(), 0) << pWhat;
                ++mRefused;
                if (pLog != nullptr)
                {
                    *pLog += "refused";
                }
            }
            else
            {
                for (int lSection = 0; lSection <= lFile.GetLastSectionIndex(); ++lSection)
                {
                    if (!lFile.ProjectOpenSectionAt(lSection))
                    {
                        EXPECT_GE(lFile.GetLastErrorID(), 0) << pWhat << ", section " << lSection;
                        continue;
                    }
                    // A damaged file may claim a password: the walk must then be safe too.
                    (void)lFile.CheckPassword("");
                    WalkBlock(lFile, 0, pWhat, pLog);
                    lFile.ProjectCloseSection();
                }
                ++mRead;
            }
            lFile.ProjectClose();
        }
        // Reading never writes into the file, damaged or not.
        ASSERT_EQ(fbxtest::ReadBytes(mPath), pBytes) << pWhat;
    }

    void TearDown() override { unlink(mPath.c_str()); }

    std::string mPath = ScratchFile();
    int mRefused = 0;
    int mRead = 0;
};

// Offsets of the 32-bit fields of a well-formed binary file: the header's
// version, the three numbers of each record, the lengths of texts and raw
// values, the data of integer and float values, and the two numbers of each
// footer.
uint32_t FieldAt(const std::string& pBytes, size_t pAt, bool pBigEndian)
{
    uint32_t lValue = 0;
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t lByte = static_cast<unsigned char>(pBytes[pAt + size_t(i)]);
        lValue |= lByte << (pBigEndian ? 8 * (3 - i) : 8 * i);
    }
    return lValue;
}

std::vector<size_t> Fields32(const std::string& pBytes, bool pBigEndian)
{
    auto lU32 = [&](size_t pAt) { return FieldAt(pBytes, pAt, pBigEndian); };
    std::vector<size_t> lFields = {23};
    size_t lAt = 27;
    while (lAt + 13 <= pBytes.size())
    {
        // One section's top level: records in file order, nested blocks
        // right after their values, each level closed by a null record.
        int lDepth = 0;
        while (lDepth >= 0 && lAt + 13 <= pBytes.size())
        {
            const uint32_t lEnd = lU32(lAt);
            if (lEnd == 0)
            {
                lAt += 13;
                --lDepth;
                continue;
            }
            lFields.insert(lFields.end(), {lAt, lAt + 4, lAt + 8});
            size_t lValue = lAt + 13 + static_cast<unsigned char>(pBytes[lAt + 12]);
            const size_t lValuesEnd = lValue + lU32(lAt + 8);
            while (lValue < lValuesEnd)
            {
                const char lCode = pBytes[lValue];
                if (lCode == 'S' || lCode == 'R' || lCode == 'I' || lCode == 'F')
                {
                    lFields.push_back(lValue + 1);
                }
                lValue += lCode == 'C' ? 2 : (lCode == 'D' || lCode == 'L') ? 9 : 5;
                if (lCode == 'S' || lCode == 'R')
                {
                    lValue += lU32(lValue - 4);
                }
            }
            if (lValuesEnd < lEnd)
            {
                ++lDepth;
            }
            lAt = lValuesEnd;
        }
        const size_t lTag = pBytes.find(std::string(reinterpret_cast<const char*>(kFooterTag), 16), lAt);
        if (lTag == std::string::npos)
        {
            break;
        }
        lFields.insert(lFields.end(), {lTag - 128, lTag - 124});
        lAt = lTag + 16;
    }
    return lFields;
}

std::string WithField(std::string pBytes, size_t pAt, uint32_t pValue, bool pBigEndian)
{
    for (int i = 0; i < 4; ++i)
    {
        pBytes[pAt + size_t(i)] = char((pValue >> (pBigEndian ? 8 * (3 - i) : 8 * i)) & 0xFF);
    }
    return pBytes;
}
} // namespace

// One fixture a test, so that each stays short and the sweeps can run side by
// side.
class HostileFixtureTest : public HostileFilesTest, public ::testing::WithParamInterface<const char*>
{
};

std::string FixtureTestName(const ::testing::TestParamInfo<const char*>& pInfo)
{
    std::string lName = pInfo.param;
    return lName.substr(0, lName.find('.'));
}

using HostileTruncationTest = HostileFixtureTest;

TEST_P(HostileTruncationTest, EveryCutIsReadOrRefused)
{
    const std::string lBytes = fbxtest::ReadBytes(fbxfixtures::Path(GetParam()));
    ASSERT_FALSE(lBytes.empty());
    for (size_t lLength = 0; lLength < lBytes.size(); ++lLength)
    {
        ReadAll(lBytes.substr(0, lLength), std::string(GetParam()) + " cut to " + std::to_string(lLength));
    }
    // The empty file at least is refused.
    EXPECT_GT(mRefused, 0);
    EXPECT_GT(mRead, 0);
}

// The cuts of "v6100_sections_le.fbx" hold "v6100_le.fbx" and all its cuts:
// that file is its first section.
INSTANTIATE_TEST_SUITE_P(Fixtures, HostileTruncationTest,
                         ::testing::Values("v6100_be.fbx", "v5000_be.fbx", "v6100_sections_le.fbx", "v6100_ascii.fbx",
                                           "v5000_ascii.fbx"),
                         FixtureTestName);

TEST_F(HostileFilesTest, CutOrAlteredEncryptedFilesAreReadOrRefused)
{
    const std::string lBytes = fbxtest::WriteInMemory(
        [](KFbx& pFile) {
            pFile.FieldWriteBegin("Model");
            pFile.FieldWriteC("Model::Cube");
            pFile.FieldWriteBlockBegin();
            pFile.FieldWriteNamedC("Name", KString("a text long enough to fill several blocks"));
            pFile.FieldWriteBegin("Values");
            for (int i = 0; i < 20; ++i)
            {
                pFile.FieldWriteD(i * 0.5);
            }
            pFile.FieldWriteEnd();
            pFile.FieldWriteBlockEnd();
            pFile.FieldWriteEnd();
        },
        true, true);
    ASSERT_FALSE(lBytes.empty());
    // Every cut, inside the plain head and the key block as well as between
    // and inside the enciphered blocks.
    for (size_t lLength = 0; lLength < lBytes.size(); ++lLength)
    {
        ReadAll(lBytes.substr(0, lLength), "encrypted file cut to " + std::to_string(lLength), false);
    }
    // One byte changed in each block from the end backwards deciphers that
    // block to noise.
    for (size_t lAt = lBytes.size() - 1; lAt >= 16 && lAt > lBytes.size() - 1024; lAt -= 16)
    {
        std::string lAltered = lBytes;
        lAltered[lAt] = char(lAltered[lAt] ^ 0x5A);
        ReadAll(lAltered, "encrypted file altered at " + std::to_string(lAt), false);
    }
    EXPECT_GT(mRefused, 0);
    EXPECT_GT(mRead, 0);
}

using HostileFieldTest = HostileFixtureTest;

TEST_P(HostileFieldTest, Every32BitFieldSetToHostileValuesIsReadOrRefused)
{
    const char* lName = GetParam();
    const fbxfixtures::Fixture lFixture = fbxfixtures::Named(lName);
    const bool lBigEndian = lFixture.mForm == "binary-be";
    const std::string lBytes = fbxtest::ReadBytes(fbxfixtures::Path(lName));
    const std::vector<size_t> lFields = Fields32(lBytes, lBigEndian);
    // The locator found the records, not just the header.
    ASSERT_GT(lFields.size(), 100u);
    const uint32_t lLength = uint32_t(lBytes.size());
    for (size_t lAt : lFields)
    {
        // The field's own value one off catches the bounds that are
        // checked with the wrong comparison (an end offset, a count or a
        // text length one too large or too small).
        const uint32_t lOwn = FieldAt(lBytes, lAt, lBigEndian);
        for (uint32_t lValue :
             {0u, 1u, uint32_t(lAt), lLength - 1, lLength, lLength + 1, 0xFFFFFFFFu, lOwn - 1, lOwn + 1})
        {
            ReadAll(WithField(lBytes, lAt, lValue, lBigEndian),
                    std::string(lName) + " field at " + std::to_string(lAt) + " = " + std::to_string(lValue));
        }
    }
    EXPECT_GT(mRefused, 0);
    EXPECT_GT(mRead, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileFieldTest,
                         ::testing::Values("v6100_le.fbx", "v6100_be.fbx", "v5000_le.fbx", "v5800_nodefinitions_be.fbx",
                                           "v6100_sections_le.fbx"),
                         FixtureTestName);

TEST_F(HostileFilesTest, BareAtSignsAndUnbalancedBracesInAsciiAreReadOrRefused)
{
    const std::string lText = fbxtest::ReadBytes(fbxfixtures::Path("v6100_ascii.fbx"));
    ASSERT_FALSE(lText.empty());
    size_t lLineStart = 0;
    while (lLineStart < lText.size())
    {
        const size_t lLineEnd = lText.find('\n', lLineStart);
        const size_t lContent = lText.find_first_not_of(' ', lLineStart);
        const std::string lWhere = "line at " + std::to_string(lLineStart);
        ReadAll(lText.substr(0, lContent) + "@" + lText.substr(lContent), "'@' before the " + lWhere);
        ReadAll(lText.substr(0, lLineEnd) + "@" + lText.substr(lLineEnd), "'@' after the " + lWhere);
        ReadAll(lText.substr(0, lContent) + "X: @\n" + lText.substr(lContent), "'X: @' before the " + lWhere);
        lLineStart = lLineEnd + 1;
    }
    for (size_t lAt = lText.find_first_of("{}"); lAt != std::string::npos; lAt = lText.find_first_of("{}", lAt + 1))
    {
        const std::string lWhere = std::string(1, lText[lAt]) + " at " + std::to_string(lAt);
        ReadAll(lText.substr(0, lAt) + lText.substr(lAt + 1), "without the " + lWhere);
        ReadAll(lText.substr(0, lAt) + lText[lAt] + lText.substr(lAt), "with a doubled " + lWhere);
    }
    ReadAll(lText + "}\n}\n}\n", "closing braces after the end");
    ReadAll(lText + "Open: {\n", "an open brace at the end");
}

TEST_F(HostileFilesTest, NestingFarPastTheLimitIsRefusedWithoutExhaustingTheStack)
{
    const int kLevels = 5000;
    std::string lAscii = "; FBX 6.1.0 project file\n";
    for (int i = 0; i < kLevels; ++i)
    {
        lAscii += "Level: {\n";
    }
    lAscii += std::string(size_t(kLevels), '}');
    ReadAll(lAscii, "deep ASCII nesting");

    std::string lBinary = fbxtest::BinaryFile(6100, {fbxtest::HeaderExtension(1003, 6100)});
    lBinary.resize(lBinary.size() - 13);
    // Each level is a record whose end offset lies past its children's.
    std::vector<size_t> lStarts;
    for (int i = 0; i < kLevels; ++i)
    {
        lStarts.push_back(lBinary.size());
        lBinary += std::string(12, '\0') + char(1) + "L";
    }
    // The innermost block is empty; each null record after it closes the
    // level above, the last one the top level.
    lBinary += std::string(13, '\0');
    for (int i = kLevels - 1; i >= 0; --i)
    {
        lBinary.replace(lStarts[size_t(i)], 4, fbxtest::U32(uint32_t(lBinary.size())));
        lBinary += std::string(13, '\0');
    }
    ReadAll(lBinary, "deep binary nesting");
}

// Quotes, ';' and '&' on the lines of braces and in values, near braces and
// near the end of the file: a file read from memory (where blocks are passed
// over by their braces, sixteen bytes a step) gives the values the same file
// gives read line by line from the disk, which a lone carriage return in a
// comment keeps it on. So does every cut of it and every byte of it made one
// of those characters.
TEST_F(HostileFilesTest, QuotesCommentsAndAmpersandsNearBracesReadFromMemoryAsFromTheDisk)
{
    const std::string lHeader = "; FBX 6.1.0 project file\n";
    const std::string lBody = "Objects:  {\n"
                              "    Model: \"Model::A;b\", \"Mesh{\" {\n"
                              "        Version: 232\n"
                              "        Name: \"a &quot;quoted&quot; name; not a comment\"\n"
                              "        Notes: \"two&lf;lines&cr;&lf;\", a&lf;b, c&cr; {\n"
                              "        }\n"
                              "        Inner: \"}\" { ; a comment with \" and {\n"
                              "            Odd: 1,2,3\n"
                              "            Even: \"0123456789abcdef0123456789\",x\n"
                              "        }\n"
                              "        Next: \"&amp;\" { ; \"}\n"
                              "            Deep: { Q: \"&\" }\n"
                              "            AB: \"q&quot;;{\"\n"
                              "        }\n"
                              "    }\n"
                              "    Model: \"Model::B&amp;\", \"Null\" {\n"
                              "        Abcdefg: 1\n"
                              "        P: \"x\",\"y\",\"\",7.5,-2\n"
                              "    }\n"
                              "}\n"
                              "Tail: \"0123456789abcdef\"";
    const auto lCompare = [this, &lHeader](const std::string& pBody, const std::string& pWhat) {
        std::string lFromMemory;
        std::string lFromDisk;
        ReadAll(lHeader + pBody, pWhat, true, &lFromMemory);
        ReadAll(lHeader + "; kept on the disk\r; by this\n" + pBody, pWhat + " from the disk", true, &lFromDisk);
        EXPECT_EQ(lFromMemory, lFromDisk) << pWhat;
        return lFromMemory;
    };
    const std::string lWhole = lCompare(lBody, "the whole file");
    EXPECT_NE(lWhole.find("[Model::A;b][Mesh{]"), std::string::npos) << lWhole;
    EXPECT_NE(lWhole.find("Even:[0123456789abcdef0123456789][x]"), std::string::npos) << lWhole;
    EXPECT_NE(lWhole.find("Tail:[0123456789abcdef]"), std::string::npos) << lWhole;
    for (size_t lAt = 0; lAt < lBody.size(); ++lAt)
    {
        const std::string lWhere = " at " + std::to_string(lAt);
        lCompare(lBody.substr(0, lAt), "cut" + lWhere);
        for (const char lChar : {'"', ';', '&', '{', '}'})
        {
            std::string lChanged = lBody;
            lChanged[lAt] = lChar;
            lCompare(lChanged, std::string(1, lChar) + lWhere);
        }
    }
}
