// Every fixture that the fixture script writes from the byte layout alone is
// read through the tokenizer: versions, sections, object names, long value
// lists, nested blocks and times come back as the script described them; and
// what our writer makes of each binary fixture's tree reads back the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"

using fbxfixtures::Fixture;

// Each indexed fixture is opened and checked against its index entry: version, binary or text,
// byte order and creator header, then a walk through the cube model and the take's times, then the
// extra section of the one two-section fixture.
TEST(FbxFixtures, EveryFixtureReadsAsDescribed)
{
    std::vector<Fixture> lFixtures = fbxfixtures::All();
    // If index.txt is missing or unreadable, All returns an empty list and this check fails
    // instead of the loop passing with nothing tested.
    ASSERT_EQ(lFixtures.size(), 16u);
    for (const Fixture& lFixture : lFixtures)
    {
        SCOPED_TRACE(lFixture.mName);
        KFbx lFile;
        KFbxFileHeaderInfo lInfo;
        ASSERT_TRUE(lFile.ProjectOpen(fbxfixtures::Path(lFixture.mName).c_str(), false, true, &lInfo))
            << lFile.GetLastErrorString();
        EXPECT_EQ(lFile.GetVersion(), static_cast<uint32_t>(lFixture.mVersion));
        EXPECT_EQ(lFile.IsBinary(), lFixture.IsBinary());
        // Only the "binary-be" form counts as big endian; "binary-le" and "ascii" both expect
        // false.
        EXPECT_EQ(lFile.IsBigEndian(), lFixture.mForm == "binary-be");
        EXPECT_EQ(lFile.GetOpenMode(), KFbx::eOpenedForReading);
        EXPECT_TRUE(lInfo.mCreationTimeStampPresent);
        EXPECT_EQ(lInfo.mCreationTimeStamp.mYear, 2006);
        EXPECT_EQ(lInfo.mCreationTimeStamp.mMillisecond, 7);
        EXPECT_STREQ(lInfo.mCreator.Buffer(), "Korvalen fixture script");

        // Old-layout fixtures keep Model at the top level, so they have no Definitions and no
        // Objects block to enter first.
        const bool lNewLayout = lFixture.mLayout == "new";
        EXPECT_EQ(lFile.FieldGetInstanceCount("Definitions"), lNewLayout ? 1 : 0);
        if (lNewLayout)
        {
            ASSERT_TRUE(lFile.FieldReadBegin("Objects"));
            ASSERT_TRUE(lFile.FieldReadBlockBegin());
        }
        ASSERT_TRUE(lFile.FieldReadBegin("Model"));
        // The model's name is its first value and is read before its block is entered.
        EXPECT_STREQ(lFile.FieldReadC(), "Model::Cube");
        ASSERT_TRUE(lFile.FieldReadBlockBegin());
        EXPECT_EQ(lFile.FieldReadNamedI("Version", 0), 232);
        // Long enough to run over several lines in the ASCII form.
        ASSERT_TRUE(lFile.FieldReadBegin("Normals"));
        EXPECT_EQ(lFile.FieldReadGetCount(), 72);
        lFile.FieldReadEnd();
        ASSERT_TRUE(lFile.FieldReadBegin("PolygonVertexIndex"));
        ASSERT_EQ(lFile.FieldReadGetCount(), 24);
        // The first three indices are skipped, so the fourth read is the one that ends the first
        // polygon with a negative value.
        for (int i = 0; i < 3; ++i)
        {
            lFile.FieldReadI();
        }
        EXPECT_EQ(lFile.FieldReadI(), -4);
        lFile.FieldReadEnd();
        EXPECT_EQ(lFile.FieldReadNamedB("Shading", 'N'), 'Y');
        if (!lNewLayout)
        {
            // Only old-layout fixtures carry this field; its long needs more than 32 bits, which
            // checks 64-bit values in every form.
            ASSERT_TRUE(lFile.FieldReadBegin("Long field name with blanks"));
            EXPECT_EQ(lFile.FieldReadLL(), -(int64_t(1) << 40));
            EXPECT_EQ(lFile.FieldReadD(), 0.25);
            lFile.FieldReadEnd();
        }
        // Blocks and fields are closed innermost first, in the reverse order of their begins, with
        // the Objects level last for the new layout.
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
        if (lNewLayout)
        {
            lFile.FieldReadBlockEnd();
            lFile.FieldReadEnd();
        }

        // Times are ticks or seconds by version; both read as one second.
        ASSERT_TRUE(lFile.FieldReadBegin("Takes"));
        ASSERT_TRUE(lFile.FieldReadBlockBegin());
        ASSERT_TRUE(lFile.FieldReadBegin("Take"));
        ASSERT_TRUE(lFile.FieldReadBlockBegin());
        KTime lStart;
        KTime lStop;
        lFile.FieldReadNamedTS("LocalTime", lStart, lStop);
        EXPECT_EQ(lStart.Get(), 0);
        EXPECT_EQ(lStop.Get(), 46186158000LL);
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
        // The section is closed before the section count is read and before another section is
        // opened.
        lFile.ProjectCloseSection();

        // Of all the fixtures, only this one is expected to have a second section.
        const bool lTwoSections = lFixture.mName == "v6100_sections_le.fbx";
        EXPECT_EQ(lFile.GetLastSectionIndex(), lTwoSections ? 1 : 0);
        if (lTwoSections)
        {
            // A later section whose footer says version 0 is of version 4000.
            EXPECT_EQ(lFile.GetSectionVersion(1), 4000u);
            // Section 0 is opened again by index, after the close above, to reach its
            // DocumentSummary.
            ASSERT_TRUE(lFile.ProjectOpenSection(0));
            ASSERT_TRUE(lFile.FieldReadBegin("DocumentSummary"));
            ASSERT_TRUE(lFile.FieldReadBlockBegin());
            EXPECT_STREQ(lFile.FieldReadNamedC("Title", ""), "Cube");
            lFile.FieldReadBlockEnd();
            lFile.FieldReadEnd();
            lFile.ProjectCloseSection();
        }
        lFile.ProjectClose();
    }
}

namespace {
// One field instance as read: its name, its values (type code and bytes) and
// its nested block.
struct FieldCopy
{
    std::string mName;
    // Each value is kept as its type code and its bytes, so comparing two copies compares exact
    // bit patterns, doubles included.
    std::vector<std::pair<char, std::string>> mValues;
    // Kept apart from mChildren so that a field with an empty block still differs from one with no
    // block.
    bool mIsBlock = false;
    std::vector<FieldCopy> mChildren;
};

// Copies the value's bytes in native order; ValueOf turns them back.
template <typename T>
std::string BytesOf(T pValue)
{
    return std::string(reinterpret_cast<const char*>(&pValue), sizeof pValue);
}

// pBytes must hold at least sizeof(T) bytes, which holds for strings that BytesOf made for the
// same T.
template <typename T>
T ValueOf(const std::string& pBytes)
{
    T lValue;
    memcpy(&lValue, pBytes.data(), sizeof lValue);
    return lValue;
}

// The fixtures nest a few levels only; the bound keeps a faulty reader from
// walking deeper.
constexpr int kMaxCopyDepth = 16;

// Walks the current level field by field and, for each field, instance by instance until
// FieldReadBeginIndex fails, so the copy lists instances grouped by field index.
std::vector<FieldCopy> ReadTree(KFbx& pFile, int pDepth)
{
    std::vector<FieldCopy> lFields;
    for (int lField = 0; lField < pFile.FieldGetCount(); ++lField)
    {
        const std::string lName = pFile.FieldGetName(lField);
        // The writer makes its own identity records.
        if (pDepth == 0 && (lName == "FileId" || lName == "CreationTime" || lName == "Creator"))
        {
            continue;
        }
        for (int lInstance = 0; pFile.FieldReadBeginIndex(lField, lInstance); ++lInstance)
        {
            FieldCopy lCopy;
            lCopy.mName = lName;
            // Each read moves on to the next value, so the counter only limits how many values are
            // read.
            for (int lValue = pFile.FieldReadGetCount(); lValue > 0; --lValue)
            {
                const char lType = pFile.FieldReadGetType();
                switch (lType)
                {
                case 'C': lCopy.mValues.emplace_back(lType, BytesOf(pFile.FieldReadCH())); break;
                case 'I': lCopy.mValues.emplace_back(lType, BytesOf(pFile.FieldReadI())); break;
                case 'L': lCopy.mValues.emplace_back(lType, BytesOf(pFile.FieldReadLL())); break;
                case 'F': lCopy.mValues.emplace_back(lType, BytesOf(pFile.FieldReadF())); break;
                case 'D': lCopy.mValues.emplace_back(lType, BytesOf(pFile.FieldReadD())); break;
                // Raw data is copied with its size, because it may contain zero bytes.
                case 'R':
                {
                    uint32_t lSize = 0;
                    const void* lBytes = pFile.FieldReadR(&lSize);
                    lCopy.mValues.emplace_back(lType, std::string(static_cast<const char*>(lBytes), lSize));
                    break;
                }
                // Text and any type code not listed above are read as a string.
                default: lCopy.mValues.emplace_back(lType, pFile.FieldReadC()); break;
                }
            }
            lCopy.mIsBlock = pFile.FieldReadIsBlock();
            // Past the depth bound, mIsBlock stays true but no children are read.
            if (lCopy.mIsBlock && pDepth < kMaxCopyDepth && pFile.FieldReadBlockBegin())
            {
                lCopy.mChildren = ReadTree(pFile, pDepth + 1);
                pFile.FieldReadBlockEnd();
            }
            // Every instance is ended before the next FieldReadBeginIndex.
            pFile.FieldReadEnd();
            lFields.push_back(lCopy);
        }
    }
    return lFields;
}

// Mirrors ReadTree: the values are written first, then the block if the field had one, then the
// field's end.
void WriteTree(KFbx& pFile, const std::vector<FieldCopy>& pFields)
{
    for (const FieldCopy& lField : pFields)
    {
        pFile.FieldWriteBegin(lField.mName.c_str());
        for (const auto& lValue : lField.mValues)
        {
            const char* lBytes = lValue.second.data();
            switch (lValue.first)
            {
            // A 'C' value is stored as one byte.
            case 'C': pFile.FieldWriteCH(lBytes[0]); break;
            case 'I': pFile.FieldWriteI(ValueOf<int32_t>(lValue.second)); break;
            case 'L': pFile.FieldWriteLL(ValueOf<int64_t>(lValue.second)); break;
            case 'F': pFile.FieldWriteF(ValueOf<float>(lValue.second)); break;
            case 'D': pFile.FieldWriteD(ValueOf<double>(lValue.second)); break;
            case 'R': EXPECT_TRUE(pFile.FieldWriteRaw(lBytes, uint32_t(lValue.second.size()))); break;
            default: pFile.FieldWriteC(lBytes); break;
            }
        }
        if (lField.mIsBlock)
        {
            pFile.FieldWriteBlockBegin();
            WriteTree(pFile, lField.mChildren);
            pFile.FieldWriteBlockEnd();
        }
        pFile.FieldWriteEnd();
    }
}

// Compares children recursively through the vector comparison, which uses this operator for each
// child.
bool operator==(const FieldCopy& pA, const FieldCopy& pB)
{
    return pA.mName == pB.mName && pA.mValues == pB.mValues && pA.mIsBlock == pB.mIsBlock &&
           pA.mChildren == pB.mChildren;
}

// The top level of the file as opened, without the identity records that a copy's writer replaces
// with its own.
std::vector<FieldCopy> ReadMainSection(const std::string& pPath)
{
    KFbx lFile;
    EXPECT_TRUE(lFile.ProjectOpen(pPath.c_str(), false, true, nullptr)) << lFile.GetLastErrorString();
    std::vector<FieldCopy> lTree = ReadTree(lFile, 0);
    lFile.ProjectClose();
    return lTree;
}
} // namespace

// Each binary fixture is read into a tree, written again through our writer into memory, saved and
// read back, and must give the same tree.
TEST(FbxFixtures, OurWriterReproducesEveryBinaryFixtureTree)
{
    TempFolder lTemp("fbxfixtures_test");
    for (const Fixture& lFixture : fbxfixtures::All())
    {
        if (!lFixture.IsBinary())
        {
            continue;
        }
        SCOPED_TRACE(lFixture.mName);
        const std::vector<FieldCopy> lTree = ReadMainSection(fbxfixtures::Path(lFixture.mName));
        // Needing more than one record keeps an empty or failed read from passing the comparison
        // trivially.
        ASSERT_GT(lTree.size(), 1u);
        // One path is overwritten for each fixture; the folder is removed with lTemp.
        const std::string lCopy = lTemp.Path() + "/copy.fbx";
        fbxtest::WriteBytes(lCopy, fbxtest::WriteInMemory([&](KFbx& pFile) { WriteTree(pFile, lTree); }));
        EXPECT_TRUE(ReadMainSection(lCopy) == lTree);
    }
}
