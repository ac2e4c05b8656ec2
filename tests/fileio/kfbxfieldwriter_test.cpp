// Tests of the field writer: the exact bytes of binary records, the layout of
// ASCII lines, round trips through the field tree in both byte orders and as
// text, and the errors that stop a write.
#include "fbxfilesdk/fileio/kfbxfieldwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "tests/fileio/fbxstreamtesting.h"

namespace {
enum class Form
{
    eLittle,
    eBig,
    eAscii
};

// A writer over a growable memory stream with its own error state.
struct Writing
{
    explicit Writing(Form pForm) : mError(FbxErrorTexts(), KFbx::eErrorCount), mForm(pForm)
    {
        // The second argument selects binary output and the third big-endian order, so the ASCII
        // form passes false for both.
        mWriter.Bind(&mOut.Stream(), pForm != Form::eAscii, pForm == Form::eBig, &mError, true);
    }
    // The written bytes; binary writes are closed with the top level's null record.
    Bytes Finish()
    {
        // Only binary output gets a closing null record; ASCII output is returned exactly as
        // written.
        if (mForm != Form::eAscii)
        {
            // The error cases look at the error record instead.
            (void)mWriter.EndTopLevel();
        }
        return mOut.Written();
    }
    // Gives the written bytes as a string so that the ASCII tests can compare whole lines.
    std::string Text()
    {
        Bytes lBytes = Finish();
        return std::string(lBytes.begin(), lBytes.end());
    }
    // Members are built in declaration order and destroyed in reverse, so the stream and error
    // state exist before the writer bound to them and outlive it.
    WriteStream mOut;
    KErrorState mError;
    KFbxFieldWriter mWriter;
    Form mForm;
};

// Reads four bytes at pAt as an unsigned 32-bit value, least significant byte first, the order of
// the little-endian records checked here.
uint32_t U32At(const Bytes& pBytes, size_t pAt)
{
    // The top byte is widened to uint32_t before its shift so that a byte of 128 or more cannot
    // move into the sign bit of an int.
    return pBytes[pAt] | pBytes[pAt + 1] << 8 | pBytes[pAt + 2] << 16 | static_cast<uint32_t>(pBytes[pAt + 3]) << 24;
}
} // namespace

// Parameterised over Form so the same write and read-back runs once for each form listed at the
// instantiation below.
class WriterRoundTrip : public testing::TestWithParam<Form>
{
};

TEST_P(WriterRoundTrip, ValuesAndBlocksReadBack)
{
    Form lForm = GetParam();
    bool lBinary = lForm != Form::eAscii;
    // Twenty thousand characters, far past the 255-byte bound that field names have, checks that
    // text values carry no such bound.
    std::string lLong(20000, 'q');
    const unsigned char lRaw[3] = {0, 1, 2};

    Writing lW(lForm);
    KFbxFieldWriter& lWriter = lW.mWriter;
    // One value of each kind, so their indices 0 to 7 in the read-back below follow this order.
    lWriter.FieldWriteBegin("Values");
    lWriter.FieldWriteCH('x');
    lWriter.FieldWriteI(-5);
    lWriter.FieldWriteLL(int64_t(1) << 40);
    lWriter.FieldWriteF(2.5f);
    lWriter.FieldWriteD(-1e-300);
    lWriter.FieldWriteC("Model::Cube");
    lWriter.FieldWriteC("");
    // An ASCII file has no raw values: the writer refuses them there.
    EXPECT_EQ(lWriter.FieldWriteRaw(lRaw, sizeof(lRaw)), lBinary);
    lWriter.FieldWriteEnd();
    // A name wrapped in double quotes is found below as Quoted, without them, in every form.
    lWriter.FieldWriteBegin("\"Quoted\"");
    lWriter.FieldWriteC(lLong.c_str());
    lWriter.FieldWriteEnd();
    // A name with a space; ASCII writes it quoted, as the layout test shows, and it must still
    // read back as My Name.
    lWriter.FieldWriteBegin("My Name");
    lWriter.FieldWriteBlockBegin();
    lWriter.FieldWriteBegin("Child");
    // The same time under 6100 and under 2000: the first reads back as the 64-bit count
    // 46186158000, the second as the double 1.0, so the second argument chooses how the time is
    // stored.
    lWriter.FieldWriteT(KTime(46186158000LL), 6100);
    lWriter.FieldWriteT(KTime(46186158000LL), 2000);
    lWriter.FieldWriteEnd();
    lWriter.FieldWriteBlockEnd();
    lWriter.FieldWriteEnd();
    Bytes lBytes = lW.Finish();
    // An error ID of -1 is what these tests take as no error; on failure the message is printed.
    ASSERT_EQ(lW.mError.GetLastErrorID(), -1) << lW.mError.GetLastErrorString();

    ReadStream lIn(lBytes);
    // The reader gets the same binary and byte-order flags as the writer and starts at offset 0.
    KFbxFieldBlock lBlock(&lIn.Stream(), 0, lBinary, lForm == Form::eBig);
    ASSERT_TRUE(lBlock.Parse());
    // Values, Quoted and My Name; the closing null record is not counted as a field.
    ASSERT_EQ(lBlock.GetFieldCount(), 3);

    KFbxFieldInstance* lValues = lBlock.FindField("Values", nullptr)->GetInstance(0);
    // ASCII holds seven values because the raw one was refused, so index 7 is checked only for
    // binary.
    ASSERT_EQ(lValues->GetValueCount(), lBinary ? 8 : 7);
    EXPECT_EQ(lValues->GetByte(0), 'x');
    EXPECT_EQ(lValues->GetInt(1), -5);
    EXPECT_EQ(lValues->GetInt64(2), int64_t(1) << 40);
    EXPECT_EQ(lValues->GetFloat(3), 2.5f);
    EXPECT_EQ(lValues->GetDouble(4), -1e-300);
    EXPECT_STREQ(lValues->GetString(5), "Model::Cube");
    EXPECT_STREQ(lValues->GetString(6), "");
    uint32_t lSize = 0;
    const void* lRead = lValues->GetRaw(7, &lSize);
    if (lBinary)
    {
        ASSERT_EQ(lSize, 3u);
        EXPECT_EQ(std::memcmp(lRead, lRaw, 3), 0);
    }
    // A nested offset of 0 marks a field without a block.
    EXPECT_EQ(lValues->mNestedOffset, 0u);

    // Long texts are written whole.
    EXPECT_EQ(std::string(lBlock.FindField("Quoted", nullptr)->GetInstance(0)->GetString(0)), lLong);

    KFbxFieldInstance* lNamed = lBlock.FindField("My Name", nullptr)->GetInstance(0);
    ASSERT_NE(lNamed->mNestedOffset, 0u);
    // The child is read from the offset and limit that My Name's record gave for its block.
    KFbxFieldBlock* lChild = lBlock.OpenChildBlock(lNamed->mNestedOffset, lNamed->mNestedLimit);
    ASSERT_TRUE(lChild->Parse());
    KFbxFieldInstance* lTimes = lChild->FindField("Child", nullptr)->GetInstance(0);
    ASSERT_EQ(lTimes->GetValueCount(), 2);
    EXPECT_EQ(lTimes->GetInt64(0), 46186158000LL);
    EXPECT_EQ(lTimes->GetDouble(1), 1.0);
    if (lBinary)
    {
        EXPECT_EQ(lTimes->GetValueType(0), 'L');
        EXPECT_EQ(lTimes->GetValueType(1), 'D');
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, WriterRoundTrip, testing::Values(Form::eLittle, Form::eBig, Form::eAscii));

// Each binary record starts with a 13-byte header: end offset, value count and byte length of the
// values, four bytes each, then a one-byte name length, followed by the name.
TEST(KFbxFieldWriter, BinaryRecordBytes)
{
    Writing lW(Form::eLittle);
    lW.mWriter.FieldWriteBegin("A");
    lW.mWriter.FieldWriteC("Model::Cube");
    lW.mWriter.FieldWriteEnd();
    lW.mWriter.FieldWriteBegin("B");
    lW.mWriter.FieldWriteI(1);
    lW.mWriter.FieldWriteBlockBegin();
    lW.mWriter.FieldWriteBlockEnd();
    lW.mWriter.FieldWriteEnd();
    lW.mWriter.FieldWriteBegin("C");
    lW.mWriter.FieldWriteI(2);
    lW.mWriter.FieldWriteBlockBegin();
    lW.mWriter.FieldWriteBegin("D");
    lW.mWriter.FieldWriteEnd();
    lW.mWriter.FieldWriteBlockEnd();
    lW.mWriter.FieldWriteEnd();
    Bytes lBytes = lW.Finish();

    // A: values only; its end offset is right after them.
    const size_t lA = 0;
    // For A, 13 header bytes and the one-byte name put the values at 14, so it ends at 14 + 16 =
    // 30.
    const size_t lAValues = lA + 13 + 1;
    EXPECT_EQ(U32At(lBytes, lA), lAValues + 16);
    EXPECT_EQ(U32At(lBytes, lA + 4), 1u);
    EXPECT_EQ(U32At(lBytes, lA + 8), 16u);
    // Type code 'S', the length 11 in four bytes, then the text with its halves swapped around a
    // 0, 1 pair that takes the place of the "::".
    const unsigned char lText[] = {'S', 11, 0, 0, 0, 'C', 'u', 'b', 'e', 0, 1, 'M', 'o', 'd', 'e', 'l'};
    EXPECT_EQ(Bytes(lBytes.begin() + lAValues, lBytes.begin() + lAValues + 16), Bytes(lText, lText + 16));

    // B: an empty nested block is its null record alone.
    const size_t lB = lAValues + 16;
    // B at 30: 14 bytes of header and name, 5 for its 'I' value, 13 for its block's null record,
    // so it ends at 62.
    EXPECT_EQ(U32At(lBytes, lB), lB + 14 + 5 + 13);

    // C: its end offset lies after the child level's null record.
    const size_t lC = lB + 14 + 5 + 13;
    // C starts at 62; D follows C's header, name and value at 81 and, holding nothing, ends at 95.
    const size_t lD = lC + 14 + 5;
    EXPECT_EQ(U32At(lBytes, lD), lD + 14);
    // C ends at 108, after the 13-byte null record that closes its child level.
    EXPECT_EQ(U32At(lBytes, lC), lD + 14 + 13);
    // The last 13 bytes are the top level's null record written by Finish, 121 bytes in all.
    EXPECT_EQ(lBytes.size(), lD + 14 + 13 + 13);
}

TEST(KFbxFieldWriter, BigEndianValuesKeepTheirWidths)
{
    Writing lW(Form::eBig);
    lW.mWriter.FieldWriteBegin("F");
    lW.mWriter.FieldWriteF(1.5f);
    lW.mWriter.FieldWriteEnd();
    Bytes lBytes = lW.Finish();
    // End offset 19, one value, five value bytes, a one-byte name F, then the type code F and the
    // float's four bytes, every field most significant byte first.
    const unsigned char lExpected[] = {0, 0, 0, 19, 0, 0, 0, 1, 0, 0, 0, 5, 1, 'F', 'F', 0x3F, 0xC0, 0, 0};
    // The 13 bytes past the record are the top level's null record.
    ASSERT_EQ(lBytes.size(), sizeof(lExpected) + 13);
    EXPECT_EQ(Bytes(lBytes.begin(), lBytes.begin() + sizeof(lExpected)), Bytes(lExpected, lExpected + 19));
}

TEST(KFbxFieldWriter, AsciiLayout)
{
    Writing lW(Form::eAscii);
    KFbxFieldWriter& lWriter = lW.mWriter;
    // A field with no values before its block reads "Name:", a space, then " {"; nested lines are
    // indented four spaces and the closing brace stands on its own line.
    lWriter.FieldWriteBegin("FBXHeaderExtension");
    lWriter.FieldWriteBlockBegin();
    lWriter.FieldWriteBegin("FBXHeaderVersion");
    lWriter.FieldWriteI(1003);
    lWriter.FieldWriteEnd();
    lWriter.FieldWriteBegin("Floats");
    // Floats print in their shortest form joined by bare commas; the text after them is quoted and
    // set off by a comma and a space.
    for (float lValue : {1.5f, 2.0f, 0.25f, 100.0f, 0.0f})
    {
        lWriter.FieldWriteF(lValue);
    }
    lWriter.FieldWriteC("100%");
    lWriter.FieldWriteEnd();
    // A comment line takes the current indent and a ';'; an empty comment leaves an indented but
    // otherwise blank line.
    lWriter.WriteComment(" note");
    lWriter.WriteComment("");
    lWriter.FieldWriteBlockEnd();
    lWriter.FieldWriteEnd();
    // A name with a space is quoted, and a field with no values still ends its line after ": ".
    lWriter.FieldWriteBegin("My Name");
    lWriter.FieldWriteEnd();
    EXPECT_EQ(lW.Text(), "FBXHeaderExtension:  {\n"
                         "    FBXHeaderVersion: 1003\n"
                         "    Floats: 1.5,2,0.25,100,0, \"100%\"\n"
                         "    ; note\n"
                         "    \n"
                         "}\n"
                         "\"My Name\": \n");
}

TEST(KFbxFieldWriter, AsciiValueLinesWrapPastColumn120)
{
    Writing lW(Form::eAscii);
    lW.mWriter.FieldWriteBegin("Ints");
    for (int i = 0; i < 40; ++i)
    {
        lW.mWriter.FieldWriteI(1000);
    }
    lW.mWriter.FieldWriteEnd();
    std::string lFirst = "Ints: 1000";
    // After n values the line holds 5 + 5n characters: at 23 it is 120, so the 24th still joins
    // it; at 125 it has passed column 120 and the 25th starts a new line.
    for (int i = 1; i < 24; ++i)
    {
        lFirst += ",1000";
    }
    // The continuation is indented four spaces and begins with the comma that separates it from
    // the value before.
    std::string lSecond = "    ";
    for (int i = 24; i < 40; ++i)
    {
        lSecond += ",1000";
    }
    EXPECT_EQ(lW.Text(), lFirst + "\n" + lSecond + "\n");
}

// Each case leaves error code 10 with its own message, and from then on the writer adds nothing to
// the stream.
TEST(KFbxFieldWriter, ErrorsStopTheWrite)
{
    struct Case
    {
        const char* mWhat;
        Form mForm;
        // The cases' lambdas capture nothing, so they convert to this plain function pointer.
        void (*mWrite)(KFbxFieldWriter&);
        int mCode;
        const char* mMessage;
    } lCases[] = {
        {"value without a field", Form::eLittle, [](KFbxFieldWriter& pW) { pW.FieldWriteI(1); }, 10,
         "Write field error : Field not opened"},
        {"field left open", Form::eAscii,
         [](KFbxFieldWriter& pW) {
             pW.FieldWriteBegin("A");
             pW.FieldWriteBegin("B");
         },
         10, "Begin Field error last field not closed"},
        {"null text", Form::eLittle,
         [](KFbxFieldWriter& pW) {
             pW.FieldWriteBegin("A");
             pW.FieldWriteC(nullptr);
         },
         10, "Write field error : NULL value"},
        {"raw without a field", Form::eLittle, [](KFbxFieldWriter& pW) { EXPECT_FALSE(pW.FieldWriteR(4)); }, 10,
         "Write field error : Field not opened"},
        {"name of 256 bytes", Form::eLittle,
         [](KFbxFieldWriter& pW) { pW.FieldWriteBegin(std::string(256, 'n').c_str()); }, 10,
         "Write field error : Field name longer than 255 bytes"},
        {"block nested 200 deep", Form::eBig,
         [](KFbxFieldWriter& pW) {
             // The 200th nested block is the one refused; the next test writes 199 without error.
             for (int i = 0; i < 200; ++i)
             {
                 pW.FieldWriteBegin("N");
                 pW.FieldWriteBlockBegin();
             }
         },
         10, "Write field error : Blocks nested deeper than 200 levels"},
        {"ASCII text with a line break", Form::eAscii,
         [](KFbxFieldWriter& pW) {
             pW.FieldWriteBegin("A");
             pW.FieldWriteC("two\nlines");
         },
         10, "Write field error : Text holds a line break"},
        {"ASCII name with a double quote", Form::eAscii, [](KFbxFieldWriter& pW) { pW.FieldWriteBegin("a\"b"); }, 10,
         "Write field error : Field name holds a double quote or a line break"},
        {"block end without a block", Form::eAscii, [](KFbxFieldWriter& pW) { pW.FieldWriteBlockEnd(); }, 10,
         "Write field error : No block to end"},
    };
    // Each case gets a fresh writer and error state, and SCOPED_TRACE names the case in any
    // failure.
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        Writing lW(lCase.mForm);
        lCase.mWrite(lW.mWriter);
        EXPECT_EQ(lW.mError.GetLastErrorID(), lCase.mCode);
        EXPECT_STREQ(lW.mError.GetLastErrorString(), lCase.mMessage);
        // Nothing more is written while the error is pending.
        Bytes lBefore = lW.mOut.Written();
        lW.mWriter.FieldWriteEnd();
        lW.mWriter.FieldWriteBegin("Z");
        lW.mWriter.FieldWriteD(1.0);
        EXPECT_EQ(lW.mOut.Written(), lBefore);
    }
}

// The bounds just inside the error limits: a 255-byte name and 199 nested levels write cleanly and
// read back.
TEST(KFbxFieldWriter, NamesOf255BytesAndBlocks199DeepAreWritten)
{
    Writing lW(Form::eLittle);
    std::string lName(255, 'n');
    for (int i = 0; i < 199; ++i)
    {
        lW.mWriter.FieldWriteBegin(lName.c_str());
        lW.mWriter.FieldWriteBlockBegin();
    }
    for (int i = 0; i < 199; ++i)
    {
        lW.mWriter.FieldWriteBlockEnd();
        lW.mWriter.FieldWriteEnd();
    }
    Bytes lBytes = lW.Finish();
    EXPECT_EQ(lW.mError.GetLastErrorID(), -1);
    ReadStream lIn(lBytes);
    KFbxFieldBlock lBlock(&lIn.Stream(), 0, true, false);
    ASSERT_TRUE(lBlock.Parse());
    EXPECT_NE(lBlock.FindField(lName.c_str(), nullptr), nullptr);
}

TEST(KFbxFieldWriter, FullStreamReportsNoSpace)
{
    unsigned char lBuffer[20];
    KChainedFile lStream(0, nullptr, KChainedFile::kModeClosed, true);
    ASSERT_TRUE(lStream.OpenMemory(lBuffer, sizeof(lBuffer), false));
    KErrorState lError(FbxErrorTexts(), KFbx::eErrorCount);
    KFbxFieldWriter lWriter;
    lWriter.Bind(&lStream, true, false, &lError, true);
    // The 13-byte header and four-byte name take 17 of the 20 bytes.
    lWriter.FieldWriteBegin("Name");
    // A double needs a type byte and eight value bytes, 9 more than the 3 left, so the stream
    // reports itself full.
    lWriter.FieldWriteD(1.0);
    EXPECT_EQ(lError.GetLastErrorID(), KFbx::eWriteError);
    EXPECT_STREQ(lError.GetLastErrorString(), "No space left on device");
}

// Finish ends the top level while Inner, Outer's block and Outer are still open; all are closed,
// depth returns to 0 and the file reads back whole.
TEST(KFbxFieldWriter, EndingTheTopLevelEndsBlocksLeftOpen)
{
    Writing lW(Form::eLittle);
    lW.mWriter.FieldWriteBegin("Outer");
    lW.mWriter.FieldWriteBlockBegin();
    lW.mWriter.FieldWriteBegin("Inner");
    lW.mWriter.FieldWriteI(3);
    Bytes lBytes = lW.Finish();
    ASSERT_EQ(lW.mError.GetLastErrorID(), -1);
    EXPECT_EQ(lW.mWriter.GetDepth(), 0);

    ReadStream lIn(lBytes);
    KFbxFieldBlock lBlock(&lIn.Stream(), 0, true, false);
    ASSERT_TRUE(lBlock.Parse());
    KFbxFieldInstance* lOuter = lBlock.FindField("Outer", nullptr)->GetInstance(0);
    KFbxFieldBlock* lChild = lBlock.OpenChildBlock(lOuter->mNestedOffset, lOuter->mNestedLimit);
    ASSERT_TRUE(lChild->Parse());
    EXPECT_EQ(lChild->FindField("Inner", nullptr)->GetInstance(0)->GetInt(0), 3);
}

TEST(KFbxFieldWriter, ResetDropsTheRecordsLeftPending)
{
    // Records begun at the top level and one level down are left unfinished;
    // after a reset the writer fills in only the records written since.
    Writing lW(Form::eLittle);
    lW.mWriter.FieldWriteBegin("Stale");
    lW.mWriter.FieldWriteI(1);
    lW.mWriter.FieldWriteBlockBegin();
    lW.mWriter.FieldWriteBegin("Deeper");
    lW.mWriter.FieldWriteI(2);
    lW.mWriter.Reset();
    // Reset writes nothing: Stale's header, name and value take 23 bytes and Deeper's 24, so A
    // starts at 47.
    const size_t lStart = lW.mOut.Written().size();
    lW.mWriter.FieldWriteBegin("A");
    lW.mWriter.FieldWriteBlockBegin();
    lW.mWriter.FieldWriteBegin("B");
    lW.mWriter.FieldWriteI(3);
    lW.mWriter.FieldWriteEnd();
    lW.mWriter.FieldWriteBlockEnd();
    lW.mWriter.FieldWriteEnd();
    Bytes lBytes = lW.Finish();
    ASSERT_EQ(lW.mError.GetLastErrorID(), -1);

    // The stale records' headers stay as they were begun: all zero.
    const size_t lDeeper = 13 + 5 + 5;
    // Stale's end offset and value count stay zero, as does Deeper's header at 23 = 13 + 5 + 5.
    EXPECT_EQ(U32At(lBytes, 0), 0u);
    EXPECT_EQ(U32At(lBytes, 4), 0u);
    EXPECT_EQ(U32At(lBytes, lDeeper), 0u);
    EXPECT_EQ(U32At(lBytes, lDeeper + 4), 0u);
    // A holds B alone, its end offsets counted from the reset on.
    const size_t lB = lStart + 14;
    // B at 61 ends at 80; A ends at 93 after its block's 13-byte null record, and the top level's
    // null record brings the total to 106.
    EXPECT_EQ(U32At(lBytes, lB), lB + 14 + 5);
    EXPECT_EQ(U32At(lBytes, lStart), lB + 14 + 5 + 13);
    EXPECT_EQ(lBytes.size(), lB + 14 + 5 + 13 + 13);
}
