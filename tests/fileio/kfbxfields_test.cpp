// Tests of the tokenizer's field interface over whole files: hand-built binary
// and hand-written ASCII files read by name, instance and block, times read by
// section version, and fields written through a project and read back.
#include "fbxfilesdk/fileio/kfbx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"

using namespace fbxtest;

namespace {
// The same document in both forms: two "Model" fields, the first with a
// nested block, and a few single fields.
std::string BinaryDocument()
{
    return BinaryFile(6100, {HeaderExtension(1003, 6100),
                             Block("Model", {Field("Vertices", {DoubleValue(1.5), DoubleValue(-2.0)})},
                                   {TextValue(std::string("Cube\0\1Model", 11)), IntValue(7)}),
                             Field("Model", {TextValue("Second"), IntValue(8)}),
                             Field("Three", {IntValue(1), IntValue(2), IntValue(3)}),
                             Field("Ticks", {U64Value('L', 1000), DoubleValue(1.5)})});
}

std::string AsciiDocument()
{
    return "; FBX 6.1.0 project file\n"
           "FBXHeaderExtension:  {\n"
           "    FBXHeaderVersion: 1003\n"
           "    FBXVersion: 6100\n"
           "}\n"
           "Model: \"Model::Cube\", 7 {\n"
           "    Vertices: 1.5,-2\n"
           "}\n"
           "Model: \"Second\", 8\n"
           "Three: 1,2,3\n"
           "Ticks: 1000\n";
}

class FieldFile : public testing::TestWithParam<bool>
{
protected:
    bool Open(const std::string& pBytes)
    {
        std::string lPath = mFolder.Path() + "/file.fbx";
        WriteBytes(lPath, pBytes);
        return mFile.ProjectOpen(lPath.c_str(), false, true, nullptr);
    }

    TempFolder mFolder{"kfbxfields"};
    KFbx mFile;
};
} // namespace

TEST_P(FieldFile, ReadsFieldsByNameInstanceAndBlock)
{
    ASSERT_TRUE(Open(GetParam() ? BinaryDocument() : AsciiDocument())) << mFile.GetLastErrorString();

    EXPECT_EQ(mFile.FieldGetInstanceCount("Model"), 2);
    EXPECT_EQ(mFile.FieldGetInstanceCount("Absent"), 0);
    EXPECT_STREQ(mFile.FieldGetName(mFile.FieldGetCount()), "");

    // Occurrences are read in file order, the name in any case.
    ASSERT_TRUE(mFile.FieldReadBegin("model"));
    EXPECT_STREQ(mFile.FieldReadC(), "Model::Cube");
    // A named read of an absent field leaves the open one where it was.
    EXPECT_EQ(mFile.FieldReadNamedD("Absent", 4.5), 4.5);
    EXPECT_EQ(mFile.FieldReadI(), 7);
    ASSERT_TRUE(mFile.FieldReadIsBlock());
    ASSERT_TRUE(mFile.FieldReadBlockBegin());
    double lVertices[3] = {9, 9, 9};
    const double lDefaults[3] = {0, 0, 0};
    mFile.FieldReadNamedDn("Vertices", lVertices, lDefaults, 2);
    EXPECT_EQ(lVertices[0], 1.5);
    EXPECT_EQ(lVertices[1], -2.0);
    EXPECT_EQ(lVertices[2], 9.0);
    mFile.FieldReadNamedDn("Normals", lVertices, lDefaults, 3);
    EXPECT_EQ(lVertices[2], 0.0);
    EXPECT_EQ(mFile.FieldGetInstanceCount("Model"), 0);
    mFile.FieldReadBlockEnd();
    mFile.FieldReadEnd();

    ASSERT_TRUE(mFile.FieldReadBegin("Model"));
    EXPECT_STREQ(mFile.FieldReadC(), "Second");
    EXPECT_FALSE(mFile.FieldReadIsBlock());
    EXPECT_FALSE(mFile.FieldReadBlockBegin());
    mFile.FieldReadEnd();
    EXPECT_FALSE(mFile.FieldReadBegin("Model"));

    // Reads past the last value give zero and a negative remainder.
    ASSERT_TRUE(mFile.FieldReadBegin("Three"));
    EXPECT_EQ(mFile.FieldReadGetCount(), 3);
    for (int lExpected : {1, 2, 3, 0})
    {
        EXPECT_EQ(mFile.FieldReadI(), lExpected);
    }
    EXPECT_EQ(mFile.FieldReadGetRemain(), -1);
    EXPECT_EQ(mFile.FieldReadGetType(), 'S');
    mFile.FieldReadEnd();

    ASSERT_TRUE(mFile.FieldReadBeginAt("Model", 1));
    EXPECT_EQ(mFile.FieldReadNamedI("Three", 0), 0) << "every instance of it was read";
    EXPECT_FALSE(mFile.FieldReadBeginAt("Model", 2));
    mFile.FieldReadResetPosition();
    EXPECT_EQ(mFile.FieldReadNamedI("Three", 0), 1);
    // Fields are indexed in name order.
    int lLast = mFile.FieldGetCount() - 1;
    EXPECT_STREQ(mFile.FieldGetName(lLast), "Ticks");
    EXPECT_FALSE(mFile.FieldReadBeginIndex(lLast, 1));
    ASSERT_TRUE(mFile.FieldReadBeginIndex(lLast, 0));
    EXPECT_EQ(mFile.FieldReadGetType(), GetParam() ? 'L' : 'S');

    // Ticks: an 'L' value is ticks, a 'D' value seconds; an ASCII value in a
    // section of version 6100 is ticks.
    ASSERT_TRUE(mFile.FieldReadBegin("Ticks"));
    EXPECT_EQ(mFile.FieldReadT().Get(), 1000);
    if (GetParam())
    {
        EXPECT_EQ(mFile.FieldReadT().Get(), 69279237000LL);
    }
    mFile.FieldReadEnd();
    EXPECT_EQ(mFile.GetLastErrorID(), -1);
}

INSTANTIATE_TEST_SUITE_P(Forms, FieldFile, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& pInfo) { return pInfo.param ? "Binary" : "Ascii"; });

TEST_F(FieldFile, TimesInSecondsAreClampedAndNanReadsAsZero)
{
    ASSERT_TRUE(Open(BinaryFile(
        6100, {HeaderExtension(1003, 6100), Field("T", {DoubleValue(1e300), DoubleValue(-1e300),
                                                        DoubleValue(std::nan("")), DoubleValue(-0.5), IntValue(3)})})));
    KTime lStart, lStop;
    mFile.FieldReadNamedTS("T", lStart, lStop);
    EXPECT_EQ(lStart, KTIME_INFINITE);
    EXPECT_EQ(lStop, KTIME_MINUS_INFINITE);
    mFile.FieldReadNamedTS("Absent", lStart, lStop);
    EXPECT_EQ(lStart.Get(), 0);
    ASSERT_TRUE(mFile.FieldReadBeginAt("T", 0));
    mFile.FieldReadDn(nullptr, 0);
    EXPECT_EQ(mFile.FieldReadT().Get(), INT64_MAX);
    mFile.FieldReadT();
    EXPECT_EQ(mFile.FieldReadT().Get(), 0);
    EXPECT_EQ(mFile.FieldReadT().Get(), -23093079000LL);
    EXPECT_EQ(mFile.FieldReadT().Get(), 0) << "an integer is neither ticks nor seconds";
}

TEST_F(FieldFile, AsciiTimesOfOldFilesAreSeconds)
{
    ASSERT_TRUE(Open("; FBX 2.0.0 project file\nT: 1.5\n"));
    EXPECT_EQ(mFile.FieldReadNamedT("T").Get(), 69279237000LL);
}

// A block that cannot be entered, whether unreadable or nested too deep, is
// reported and leaves the caller on the level it stood on, owing no
// FieldReadBlockEnd.
TEST_F(FieldFile, RefusedNestedBlockLeavesTheCurrentLevel)
{
    std::string lCorrupt =
        BinaryFile(6100, {HeaderExtension(1003, 6100), Block("Outer", {Field("Inner", {})}), Field("Top", {})});
    // Make the inner record's value list run past its record.
    size_t lInner = lCorrupt.find("Inner") - 13;
    lCorrupt.replace(lInner + 4, 8, U32(1) + U32(200));

    Record lChain = Block("Outer", {Field("Leaf", {IntValue(1)})});
    for (int i = 0; i < 250; ++i)
    {
        lChain = Block("Outer", {lChain, Field("Level", {IntValue(i)})});
    }
    std::string lDeep = BinaryFile(6100, {HeaderExtension(1003, 6100), lChain, Field("Top", {})});

    const struct
    {
        const char* mWhat;
        const std::string& mBytes;
        int mEntered;
    } kCases[] = {{"unreadable block", lCorrupt, 0}, {"blocks nested too deep", lDeep, 199}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        std::string lPath = mFolder.Path() + "/refused.fbx";
        WriteBytes(lPath, lCase.mBytes);
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, true, nullptr));
        int lEntered = 0;
        while (lFile.FieldReadBegin("Outer") && lFile.FieldReadBlockBegin())
        {
            ++lEntered;
        }
        EXPECT_EQ(lEntered, lCase.mEntered);
        EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileCorrupted);
        // Still on the level whose "Outer" was refused.
        EXPECT_EQ(lFile.FieldGetInstanceCount("Outer"), 1);
        for (int i = lEntered; i > 0; --i)
        {
            lFile.FieldReadBlockEnd();
        }
        EXPECT_EQ(lFile.FieldGetInstanceCount("Top"), 1);
    }
}

// A data error a reader left pending must not hide a block that cannot be
// read: the corruption is what refuses the file. An earlier corruption keeps
// its message, since it names the first block the read stopped at.
TEST_F(FieldFile, UnreadableBlockIsRecordedOverAPendingDataError)
{
    Record lChain = Block("Outer", {Field("Leaf", {IntValue(1)})});
    for (int i = 0; i < 300; ++i)
    {
        lChain = Block("Outer", {lChain});
    }
    std::string lPath = mFolder.Path() + "/deep.fbx";
    WriteBytes(lPath, BinaryFile(6100, {HeaderExtension(1003, 6100), lChain}));

    const struct
    {
        const char* mWhat;
        int mPendingId;
        const char* mPendingText;
    } kCases[] = {
        {"pending count error", KFbx::eCountError, "wrong number of data"},
        {"pending invalid data", KFbx::eInvalidData, "invalid data"},
        {"pending corruption", KFbx::eFileCorrupted, "block \"First\" cannot be read"},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, true, nullptr));
        lFile.GetError().SetLastError(lCase.mPendingId, lCase.mPendingText);
        int lEntered = 0;
        while (lFile.FieldReadBegin("Outer") && lFile.FieldReadBlockBegin())
        {
            ++lEntered;
        }
        EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileCorrupted);
        const std::string lMessage = lFile.GetLastErrorString();
        if (lCase.mPendingId == KFbx::eFileCorrupted)
        {
            EXPECT_EQ(lMessage, lCase.mPendingText);
        }
        else
        {
            EXPECT_NE(lMessage.find("cannot be read in"), std::string::npos) << lMessage;
        }
        for (int i = lEntered; i > 0; --i)
        {
            lFile.FieldReadBlockEnd();
        }
    }
}

// A block read line by line hands on what the whole block holds: the same
// instances of the field, in order, with the same values, and the same
// verdict and error when it cannot be read.
TEST_F(FieldFile, BlockReadLineByLineGivesWhatTheWholeBlockHolds)
{
    std::string lNumbers = "Connect: \"OO\", 1,2,3,4,5,6,7,8,9\n";
    for (int lLine = 0; lLine < 3; ++lLine)
    {
        lNumbers += "\t\t";
        for (int i = 0; i < 12; ++i)
        {
            lNumbers += std::to_string(10 + lLine * 12 + i) + (lLine == 2 && i == 11 ? "\n" : ",");
        }
        lNumbers += lLine == 2 ? "" : "\n";
    }
    const std::string lHeader = "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n    FBXHeaderVersion: 1003\n"
                                "    FBXVersion: 6100\n}\n";
    const struct
    {
        const char* mWhat;
        std::string mBytes;
    } kCases[] = {
        {"empty", lHeader + "Connections:  {\n}\n"},
        {"comments, other fields, names in any case",
         lHeader +
             "Connections:  {\n; Connect: \"OO\", \"x\", \"y\"\n\tConnect: \"OO\", \"a\", \"b\" ; end\n"
             "\tConnects: \"OO\", \"c\", \"d\"\n\tConnec: 1\n\tCONNECT: \"PO\", \"e\", \"&quot;p&quot;\", \"f\"\n}\n"},
        {"nested blocks",
         lHeader + "Connections:  {\n\tConnect: \"OO\", \"a\", \"b\" {\n\t\tConnect: \"OO\", \"c\", "
                   "\"d\"\n\t}\n\tOther: {\n\t\tConnect: 1\n\t}\n\tConnect: \"OP\", \"e\", \"f\", \"g\"\n}\n"},
        {"values over lines, too few, too many, none, empty",
         lHeader +
             "Connections:  {\n\tConnect: \"OO\",\n\t\t\"a\",\n\t\t\"b\"\n\tConnect: \"OO\"\n\tConnect: \"OO\", \"a\", "
             "\"b\", \"c\", 4, 5.5\n\tConnect: \n\tConnect: \"\", \"\"\n\tconnect: \"OO\", \"z\", \"w\"\n}\n"},
        {"a value before any name", lHeader + "Connections:  {\n\t\"OO\", \"a\"\n\tConnect: \"OO\", \"a\", \"b\"\n}\n"},
        {"long number runs", lHeader + "Connections:  {\n\t" + lNumbers + "\tConnect: \"OO\", \"a\", \"b\"\n}\n"},
        {"a last line with no end", lHeader + "Connections:  {\n\tConnect: \"OO\", \"a\", \"b\"}\n"},
        {"a name too long", lHeader + "Connections:  {\n\tConnect: \"OO\", \"a\", \"b\"\n\t" +
                                std::string(kFbxMaxNameLength + 1, 'N') + ": 1\n\tConnect: \"OO\", \"c\", \"d\"\n}\n"},
        {"binary",
         BinaryFile(6100, {HeaderExtension(1003, 6100),
                           Block("Connections", {Field("Connect", {TextValue("OO"), TextValue("a"), TextValue("b")}),
                                                 Field("Other", {IntValue(1)}),
                                                 Block("connect", {Field("Connect", {TextValue("x")})},
                                                       {TextValue("OP"), TextValue(std::string(60, 'n')), IntValue(3)}),
                                                 Field("Connect", {})})})},
    };
    using Lines = std::vector<std::vector<std::string>>;
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        ASSERT_TRUE(Open(lCase.mBytes)) << mFile.GetLastErrorString();
        Lines lWhole;
        ASSERT_TRUE(mFile.FieldReadBegin("Connections"));
        const bool lWholeRead = mFile.FieldReadBlockBegin();
        for (int i = 0; lWholeRead && i < mFile.FieldGetInstanceCount("Connect"); ++i)
        {
            ASSERT_TRUE(mFile.FieldReadBeginAt("Connect", i));
            lWhole.emplace_back();
            for (int k = mFile.FieldReadGetCount(); k > 0; --k)
            {
                lWhole.back().push_back(mFile.FieldReadC());
            }
            mFile.FieldReadEnd();
        }
        if (lWholeRead)
        {
            mFile.FieldReadBlockEnd();
        }
        const int lWholeError = mFile.GetLastErrorID();
        const std::string lWholeMessage = lWholeError == -1 ? "" : mFile.GetLastErrorString();

        ASSERT_TRUE(Open(lCase.mBytes));
        Lines lEach;
        ASSERT_TRUE(mFile.FieldReadBegin("Connections"));
        const bool lEachRead = mFile.FieldReadBlockEach("Connect", [&lEach](KFbxFieldInstance& pLine) {
            lEach.emplace_back();
            for (int k = 0; k < pLine.GetValueCount(); ++k)
            {
                lEach.back().push_back(pLine.GetString(k));
            }
        });
        EXPECT_EQ(lEachRead, lWholeRead);
        EXPECT_EQ(mFile.GetLastErrorID(), lWholeError);
        EXPECT_EQ(lWholeError == -1 ? "" : mFile.GetLastErrorString(), lWholeMessage);
        // What a damaged block handed on is dropped: only its verdict counts.
        if (lWholeRead)
        {
            EXPECT_EQ(lEach, lWhole);
        }
    }
}

class WrittenFile : public testing::TestWithParam<bool>
{
};

TEST_P(WrittenFile, FieldsWrittenThroughTheProjectReadBack)
{
    bool lBinary = GetParam();
    std::string lBytes = WriteInMemory(
        [](KFbx& pFile) {
            pFile.WriteComment(" written by a test");
            pFile.FieldWriteBegin("Times");
            pFile.FieldWriteTS(KTime(5), KTime(46186158000LL));
            pFile.FieldWriteEnd();
            pFile.FieldWriteNamedC("Name", KString("Model::Cube"));
            // ASCII holds the double quotes as entities; binary as they are.
            pFile.FieldWriteNamedC("Quoted", KString("Model::\"'&\""));
            pFile.FieldWriteBegin("Block");
            pFile.FieldWriteBlockBegin();
            pFile.FieldWriteBegin("Inner");
            pFile.FieldWriteCH('y');
            pFile.FieldWriteF(0.5f);
            pFile.FieldWriteEnd();
            pFile.FieldWriteBlockEnd();
            pFile.FieldWriteEnd();
        },
        lBinary);
    ASSERT_FALSE(lBytes.empty());

    TempFolder lFolder("kfbxfields");
    std::string lPath = lFolder.Path() + "/written.fbx";
    WriteBytes(lPath, lBytes);
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, true, nullptr)) << lFile.GetLastErrorString();
    KTime lStart, lStop;
    lFile.FieldReadNamedTS("Times", lStart, lStop);
    EXPECT_EQ(lStart.Get(), 5);
    EXPECT_EQ(lStop.Get(), 46186158000LL);
    EXPECT_STREQ(lFile.FieldReadNamedC("Name", ""), "Model::Cube");
    EXPECT_STREQ(lFile.FieldReadNamedC("Quoted", ""), "Model::\"'&\"");
    ASSERT_TRUE(lFile.FieldReadBegin("Block"));
    ASSERT_TRUE(lFile.FieldReadBlockBegin());
    ASSERT_TRUE(lFile.FieldReadBegin("Inner"));
    EXPECT_EQ(lFile.FieldReadCH(), 'y');
    EXPECT_EQ(lFile.FieldReadF(), 0.5f);
    lFile.FieldReadEnd();
    lFile.FieldReadBlockEnd();
    lFile.FieldReadEnd();
    EXPECT_EQ(lFile.GetLastErrorID(), -1);
}

INSTANTIATE_TEST_SUITE_P(Forms, WrittenFile, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& pInfo) { return pInfo.param ? "Binary" : "Ascii"; });
