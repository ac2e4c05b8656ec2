// Tests of the field tree: binary levels laid out by hand in both byte orders
// (and the malformed ones that must be refused), ASCII levels written by hand,
// and the typed value getters.
#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "fbxfilesdk/fileio/kfbxfieldtree_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/memorytesting.h"
#include "tests/fileio/fbxstreamtesting.h"

namespace {
// Version: 6100; Model: "Model::Cube", 1.5 { Vertices: 2.5 }; model: (nothing).
Bytes SampleLevel(bool pBigEndian, size_t* pNested = nullptr)
{
    RecordBuilder lB(pBigEndian);
    size_t lVersion = lB.Begin("Version", 1, 5);
    lB.Int(6100);
    lB.End(lVersion);
    std::string lName("Cube\0\1Model", 11);
    size_t lModel = lB.Begin("Model", 2, 5 + 11 + 9);
    lB.Text('S', lName);
    lB.Double(1.5);
    if (pNested != nullptr)
    {
        *pNested = lB.Size();
    }
    size_t lChild = lB.Begin("Vertices", 1, 9);
    lB.Double(2.5);
    lB.End(lChild);
    lB.Null();
    lB.End(lModel);
    size_t lEmpty = lB.Begin("model", 0, 0);
    lB.End(lEmpty);
    lB.Null();
    return lB.Get();
}
} // namespace

class BinaryLevel : public testing::TestWithParam<bool>
{
};

TEST_P(BinaryLevel, ParsesRecordsValuesAndNestedBlocks)
{
    bool lBigEndian = GetParam();
    size_t lNested = 0;
    ReadStream lIn(SampleLevel(lBigEndian, &lNested));
    KFbxFieldBlock lBlock(&lIn.Stream(), 0, true, lBigEndian);
    ASSERT_TRUE(lBlock.Parse());

    // Names are sorted and compared without case.
    ASSERT_EQ(lBlock.GetFieldCount(), 2);
    EXPECT_STREQ(lBlock.GetFieldName(0), "Model");
    EXPECT_STREQ(lBlock.GetFieldName(1), "Version");
    EXPECT_EQ(lBlock.GetFieldName(2), nullptr);

    KFbxField* lVersion = lBlock.FindField("VERSION", nullptr);
    ASSERT_NE(lVersion, nullptr);
    EXPECT_EQ(lVersion->GetInstance(0)->GetInt(0), 6100);
    EXPECT_EQ(lVersion->GetInstance(0)->GetValueType(0), 'I');
    EXPECT_EQ(lVersion->GetInstance(0)->GetDouble(0), 0.0);

    KFbxField* lModel = lBlock.FindField("model", nullptr);
    ASSERT_NE(lModel, nullptr);
    ASSERT_EQ(lModel->GetInstanceCount(), 2);
    KFbxFieldInstance* lFirst = lModel->GetInstance(0);
    EXPECT_STREQ(lFirst->GetString(0), "Model::Cube");
    EXPECT_EQ(lFirst->GetDouble(1), 1.5);
    EXPECT_EQ(lFirst->GetFloat(1), 1.5f);
    EXPECT_EQ(lFirst->GetValueType(2), 'S');
    EXPECT_EQ(lFirst->mNestedOffset, lNested);

    KFbxFieldInstance* lSecond = lModel->GetInstance(1);
    EXPECT_EQ(lSecond->GetValueCount(), 0);
    EXPECT_EQ(lSecond->GetValueType(0), 'S');
    EXPECT_EQ(lSecond->mNestedOffset, 0u);

    KFbxFieldBlock* lChild = lBlock.OpenChildBlock(lFirst->mNestedOffset, lFirst->mNestedLimit);
    ASSERT_NE(lChild, nullptr);
    ASSERT_TRUE(lChild->Parse());
    ASSERT_EQ(lChild->GetFieldCount(), 1);
    EXPECT_EQ(lChild->GetField(0)->GetInstance(0)->GetDouble(0), 2.5);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, BinaryLevel, testing::Bool());

TEST(KFbxFieldBlock, BinaryLevelWithOnlyItsNullRecordIsEmpty)
{
    RecordBuilder lB;
    lB.Null();
    ReadStream lIn(lB.Get());
    KFbxFieldBlock lBlock(&lIn.Stream(), 0, true, false);
    EXPECT_TRUE(lBlock.Parse());
    EXPECT_EQ(lBlock.GetFieldCount(), 0);
}

TEST(KFbxFieldBlock, MalformedBinaryLevelsAreRefused)
{
    struct Case
    {
        const char* mWhat;
        std::function<void(RecordBuilder&)> mBuild;
    } lCases[] = {
        {"end offsets 100 then 80",
         [](RecordBuilder& pB) {
             size_t lA = pB.Begin("A", 0, 0);
             pB.Patch(lA, 100);
             pB.Get().resize(100, 0);
             size_t lC = pB.Begin("C", 0, 0);
             pB.Patch(lC, 80);
             pB.Null();
         }},
        {"end offset at its own record",
         [](RecordBuilder& pB) {
             size_t lA = pB.Begin("A", 0, 0);
             pB.Patch(lA, static_cast<uint32_t>(lA));
             pB.Null();
         }},
        {"unknown value code",
         [](RecordBuilder& pB) {
             size_t lA = pB.Begin("A", 1, 5);
             pB.Get().push_back('B');
             pB.U32(1);
             pB.End(lA);
             pB.Null();
         }},
        {"more values than the list can hold",
         [](RecordBuilder& pB) {
             size_t lA = pB.Begin("A", 1000000, 5);
             pB.Int(1);
             pB.End(lA);
             pB.Null();
         }},
        {"value list past the end offset",
         [](RecordBuilder& pB) {
             size_t lA = pB.Begin("A", 1, 50);
             pB.Int(1);
             pB.End(lA);
             pB.Null();
         }},
        {"text length past the list",
         [](RecordBuilder& pB) {
             size_t lA = pB.Begin("A", 1, 9);
             pB.Get().push_back('S');
             pB.U32(0xFFFFFFFF);
             pB.U32(0);
             pB.End(lA);
             pB.Null();
         }},
        {"end offset past the file",
         [](RecordBuilder& pB) {
             size_t lA = pB.Begin("A", 0, 0);
             pB.Patch(lA, 0xFFFFFFF0);
             pB.Null();
         }},
        {"no null record", [](RecordBuilder& pB) { pB.End(pB.Begin("A", 0, 0)); }},
        {"record of end offset 0 with a name",
         [](RecordBuilder& pB) {
             pB.End(pB.Begin("A", 0, 0));
             pB.Begin("B", 0, 0);
             pB.Null();
         }},
        {"null record cut short",
         [](RecordBuilder& pB) {
             pB.End(pB.Begin("A", 0, 0));
             pB.Get().insert(pB.Get().end(), 12, 0);
         }},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        // Levels start after a file header, as they do in a file.
        RecordBuilder lB(false, 27);
        lCase.mBuild(lB);
        ReadStream lIn(lB.Get());
        KFbxFieldBlock lBlock(&lIn.Stream(), 27, true, false);
        EXPECT_FALSE(lBlock.Parse());
    }
}

TEST(KFbxFieldBlock, NestedBlockMayNotPassItsRecord)
{
    // The nested level's records run on past the end of the record that
    // holds it, into its sibling.
    RecordBuilder lB;
    size_t lOuter = lB.Begin("Outer", 0, 0);
    size_t lInner = lB.Begin("Inner", 0, 0);
    lB.End(lB.Begin("Sibling", 0, 0));
    lB.Patch(lOuter, static_cast<uint32_t>(lInner + 20));
    lB.Patch(lInner, static_cast<uint32_t>(lB.Size()));
    lB.Null();
    lB.Null();
    ReadStream lIn(lB.Get());
    KFbxFieldBlock lTop(&lIn.Stream(), 0, true, false, -1);
    KFbxFieldBlock* lChild = lTop.OpenChildBlock(static_cast<uint32_t>(lInner), lInner + 20);
    ASSERT_NE(lChild, nullptr);
    EXPECT_FALSE(lChild->Parse());
}

TEST(KFbxFieldBlock, NestedLevelEndedShortOfItsRecordIsRefused)
{
    // A null record in the middle of a nested block would silently drop the
    // records after it.
    RecordBuilder lB(false, 27);
    size_t lModel = lB.Begin("Model", 0, 0);
    lB.Null();
    lB.End(lB.Begin("Lost", 0, 0));
    lB.Null();
    lB.End(lModel);
    lB.Null();
    ReadStream lIn(lB.Get());
    KFbxFieldBlock lBlock(&lIn.Stream(), 27, true, false);
    ASSERT_TRUE(lBlock.Parse());
    KFbxFieldInstance* lInstance = lBlock.FindField("Model", nullptr)->GetInstance(0);
    ASSERT_NE(lInstance->mNestedOffset, 0u);
    KFbxFieldBlock* lChild = lBlock.OpenChildBlock(lInstance->mNestedOffset, lInstance->mNestedLimit);
    ASSERT_NE(lChild, nullptr);
    EXPECT_FALSE(lChild->Parse());
}

// A closed level is kept to make the next one in: each level entered after
// it, and after a level that could not be read, holds its own fields only,
// in levels of a few names and of many, and in the levels below it.
TEST(KFbxFieldBlock, LevelsEnteredOneAfterAnotherHoldOnlyTheirOwnFields)
{
    struct Level
    {
        bool mParses;
        // Names in table order with the integer each holds.
        std::vector<std::pair<std::string, int>> mFields;
    };
    RecordBuilder lB;
    const auto lField = [&lB](const std::string& pName, int pValue) {
        size_t lAt = lB.Begin(pName, 1, 5);
        lB.Int(pValue);
        lB.End(lAt);
    };
    std::vector<Level> lLevels;
    size_t lAt = lB.Begin("S", 0, 0);
    lField("B", 2);
    size_t lDeep = lB.Begin("Deep", 0, 0);
    lField("X", 5);
    lB.Null();
    lB.End(lDeep);
    lField("A", 1);
    lB.Null();
    lB.End(lAt);
    lLevels.push_back({true, {{"A", 1}, {"B", 2}, {"Deep", 0}}});
    // A null record in the middle: what came before it is kept, and the
    // level is refused.
    lAt = lB.Begin("S", 0, 0);
    lField("Kept", 9);
    lB.Null();
    lField("Lost", 8);
    lB.Null();
    lB.End(lAt);
    lLevels.push_back({false, {{"Kept", 9}}});
    lAt = lB.Begin("S", 0, 0);
    lField("C", 3);
    lB.Null();
    lB.End(lAt);
    lLevels.push_back({true, {{"C", 3}}});
    lAt = lB.Begin("S", 0, 0);
    Level lMany{true, {}};
    for (int i = 11; i >= 0; --i)
    {
        lField("N" + std::to_string(10 + i), i);
        lMany.mFields.insert(lMany.mFields.begin(), {"N" + std::to_string(10 + i), i});
    }
    lB.Null();
    lB.End(lAt);
    lLevels.push_back(lMany);
    lB.Null();

    ReadStream lIn(lB.Get());
    KFbxFieldBlock lTop(&lIn.Stream(), 0, true, false);
    ASSERT_TRUE(lTop.Parse());
    KFbxField* lS = lTop.FindField("S", nullptr);
    ASSERT_NE(lS, nullptr);
    ASSERT_EQ(lS->GetInstanceCount(), 4);
    // Forth and back, so that every level is made in one kept before.
    for (int lStep : {0, 1, 2, 3, 3, 2, 1, 0, 0})
    {
        SCOPED_TRACE(lStep);
        const Level& lLevel = lLevels[static_cast<size_t>(lStep)];
        KFbxFieldInstance* lInstance = lS->GetInstance(lStep);
        KFbxFieldBlock* lChild = lTop.OpenChildBlock(lInstance->mNestedOffset, lInstance->mNestedLimit);
        ASSERT_NE(lChild, nullptr);
        EXPECT_EQ(lChild->Parse(), lLevel.mParses);
        EXPECT_EQ(lChild->GetParent(), &lTop);
        EXPECT_EQ(lChild->GetChild(), nullptr);
        ASSERT_EQ(lChild->GetFieldCount(), static_cast<int>(lLevel.mFields.size()));
        for (size_t i = 0; i < lLevel.mFields.size(); ++i)
        {
            const std::string& lName = lLevel.mFields[i].first;
            EXPECT_EQ(lChild->GetFieldName(static_cast<int>(i)), lName);
            KFbxField* lFound = lChild->FindField(lName.c_str(), nullptr);
            ASSERT_EQ(lFound, lChild->GetField(static_cast<int>(i))) << lName;
            ASSERT_EQ(lFound->GetInstanceCount(), 1) << lName;
            EXPECT_EQ(lFound->GetInstance(0)->GetInt(0), lLevel.mFields[i].second) << lName;
        }
        EXPECT_EQ(lChild->FindField("Lost", nullptr), nullptr);
        if (KFbxField* lDeepField = lChild->FindField("Deep", nullptr))
        {
            KFbxFieldInstance* lDeepInstance = lDeepField->GetInstance(0);
            KFbxFieldBlock* lGrandChild =
                lChild->OpenChildBlock(lDeepInstance->mNestedOffset, lDeepInstance->mNestedLimit);
            ASSERT_NE(lGrandChild, nullptr);
            ASSERT_TRUE(lGrandChild->Parse());
            ASSERT_EQ(lGrandChild->GetFieldCount(), 1);
            EXPECT_EQ(lGrandChild->FindField("X", nullptr)->GetInstance(0)->GetInt(0), 5);
            EXPECT_EQ(lGrandChild->GetDepth(), 2);
            lChild->CloseChildBlock();
        }
        lTop.CloseChildBlock();
        EXPECT_EQ(lTop.GetChild(), nullptr);
    }
}

TEST(KFbxFieldBlock, NestingIsBoundedAt200Levels)
{
    KFbxFieldBlock lTop(nullptr, 0, true, false);
    KFbxFieldBlock* lBlock = &lTop;
    for (int i = 1; i < KFbxFieldBlock::kMaxDepth; ++i)
    {
        lBlock = lBlock->OpenChildBlock(13, -1);
        ASSERT_NE(lBlock, nullptr) << i;
    }
    EXPECT_EQ(lBlock->OpenChildBlock(13, -1), nullptr);
}

TEST(KFbxFieldBlock, FindsTheHeaderExtensionAsFirstTopLevelField)
{
    RecordBuilder lB(false, 27);
    size_t lExtension = lB.Begin("FBXHeaderExtension", 0, 0);
    size_t lNested = lB.Size();
    lB.End(lB.Begin("FBXVersion", 0, 0));
    lB.Null();
    lB.End(lExtension);
    size_t lAfter = lB.Size();
    lB.Null();
    lB.Null();
    ReadStream lIn(lB.Get());

    KFbxFieldBlock lBlock(&lIn.Stream(), 27, true, false);
    int64_t lPosition = 0;
    EXPECT_FALSE(lBlock.FindTopLevelField("FBXHeaderExtensioN", &lPosition));
    ASSERT_TRUE(lBlock.FindTopLevelField("FBXHeaderExtension", &lPosition));
    // The null record after it (an encrypted file's) is passed over.
    EXPECT_EQ(lPosition, static_cast<int64_t>(lAfter + 13));
    EXPECT_EQ(lBlock.GetStart(), static_cast<int64_t>(lNested));
    ASSERT_TRUE(lBlock.Parse());
    EXPECT_NE(lBlock.FindField("FBXVersion", nullptr), nullptr);

    ReadStream lText(std::string("; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n    FBXVersion: 6100\n}\n"));
    KFbxFieldBlock lAscii(&lText.Stream(), 0, false, false);
    ASSERT_TRUE(lAscii.FindTopLevelField("FBXHeaderExtension", nullptr));
    ASSERT_TRUE(lAscii.Parse());
    EXPECT_EQ(lAscii.FindField("FBXVersion", nullptr)->GetInstance(0)->GetInt(0), 6100);

    ReadStream lOther(std::string("Other: 1\nFBXHeaderExtension:  {\n}\n"));
    KFbxFieldBlock lNotFirst(&lOther.Stream(), 0, false, false);
    EXPECT_FALSE(lNotFirst.FindTopLevelField("FBXHeaderExtension", nullptr));
}

namespace {
// Parses pText as a top level; the block reads from the returned stream.
struct AsciiLevel
{
    explicit AsciiLevel(const std::string& pText) : mIn(pText), mBlock(&mIn.Stream(), 0, false, false)
    {
        // The cases look at what the parse left, whole or cut short.
        (void)mBlock.Parse();
    }
    KFbxFieldInstance* Instance(const char* pName, int pIndex = 0)
    {
        KFbxField* lField = mBlock.FindField(pName, nullptr);
        return lField != nullptr ? lField->GetInstance(pIndex) : nullptr;
    }
    std::vector<std::string> Values(const char* pName, int pIndex = 0)
    {
        std::vector<std::string> lValues;
        KFbxFieldInstance* lInstance = Instance(pName, pIndex);
        for (int i = 0; lInstance != nullptr && i < lInstance->GetValueCount(); ++i)
        {
            lValues.push_back(lInstance->GetString(i));
        }
        return lValues;
    }
    ReadStream mIn;
    KFbxFieldBlock mBlock;
};

using Texts = std::vector<std::string>;
} // namespace

TEST(KFbxFieldBlock, ParsesHandWrittenAsciiLevels)
{
    const std::string lText = "; FBX 6.1.0 project file\n"
                              "; a comment: with a colon, and {braces}\n"
                              "\n"
                              "Version: 6100\n"
                              "Model: \"Model::Cube\", \"Mesh\" {\n"
                              "    Vertices: 1,2,\n"
                              "      3\n"
                              "    Name: \"a{b\", \"x,y\"\n"
                              "    Inner: {\n"
                              "        Deep: 1\n"
                              "    }\n"
                              "}\n"
                              "model: \"{\" {\n"
                              "}\n"
                              "Two words: 5\n"
                              "Values: 1,,2\n"
                              "Empty: \"\"\r\n"
                              "\"My Name\": 7\n";
    AsciiLevel lLevel(lText);
    EXPECT_EQ(lLevel.Values("Version"), Texts{"6100"});
    EXPECT_EQ(lLevel.Values("Two words"), Texts{"5"});
    EXPECT_EQ(lLevel.Values("Values"), (Texts{"1", "2"}));
    EXPECT_EQ(lLevel.Values("Empty"), Texts{""});
    EXPECT_EQ(lLevel.Values("My Name"), Texts{"7"});

    // "Model" and "model" are one field; a quoted brace opens nothing.
    ASSERT_EQ(lLevel.mBlock.FindField("Model", nullptr)->GetInstanceCount(), 2);
    EXPECT_EQ(lLevel.Values("Model"), (Texts{"Model::Cube", "Mesh"}));
    EXPECT_EQ(lLevel.Values("Model", 1), Texts{"{"});
    EXPECT_NE(lLevel.Instance("Model", 1)->mNestedOffset, 0u);

    KFbxFieldInstance* lModel = lLevel.Instance("Model");
    ASSERT_NE(lModel->mNestedOffset, 0u);
    EXPECT_EQ(lText[lModel->mNestedOffset - 1], '{');
    KFbxFieldBlock* lChild = lLevel.mBlock.OpenChildBlock(lModel->mNestedOffset, -1);
    ASSERT_TRUE(lChild->Parse());
    EXPECT_EQ(lChild->GetFieldCount(), 3);
    KFbxFieldInstance* lVertices = lChild->FindField("Vertices", nullptr)->GetInstance(0);
    ASSERT_EQ(lVertices->GetValueCount(), 3);
    EXPECT_EQ(lVertices->GetInt(2), 3);
    KFbxFieldInstance* lName = lChild->FindField("Name", nullptr)->GetInstance(0);
    EXPECT_STREQ(lName->GetString(0), "a{b");
    EXPECT_STREQ(lName->GetString(1), "x,y");
    EXPECT_EQ(lChild->FindField("Deep", nullptr), nullptr);
}

TEST(KFbxFieldBlock, AsciiEdgesOfTheSyntax)
{
    struct Case
    {
        const char* mWhat;
        std::string mText;
        const char* mField;
        Texts mValues;
    } lCases[] = {
        {"value before any name", "5, 6\nA: 1\n", "", {"5", "6"}},
        {"blank before the colon", "Name : 1\n", "Name ", {"1"}},
        {"unmatched brace ends the level", "A: 1\n}\nB: 2\n", "B", {}},
        {"bare at signs are separators", "A: 1@2\n", "A", {"1", "2"}},
        {"colon without a name is dropped", "A: 1\n: 2\n", "A", {"1", "2"}},
        {"unclosed quote runs to the end", "A: \"abc\n", "A", {"abc\n"}},
        {"quotes and braces in one line", "A: \"}{\" {B: \"}\", {1}} \"x{\", 3\nC: 4\n", "A", {"}{", "x{", "3"}},
        {"quotes and braces in one line", "A: \"}{\" {B: \"}\", {1}} \"x{\", 3\nC: 4\n", "C", {"4"}},
        {"a NUL inside a name ends it", std::string("Na\0me: 1\nB: 2\n", 15), "Na", {"1"}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        AsciiLevel lLevel(lCase.mText);
        EXPECT_EQ(lLevel.Values(lCase.mField), lCase.mValues);
    }
}

namespace {
bool SameDouble(double pA, double pB)
{
    return std::memcmp(&pA, &pB, sizeof(pA)) == 0 || (std::isnan(pA) && std::isnan(pB));
}

// Every value of pSplit (whose texts were all handed out) read as a number
// alike from a fresh parse of pText, where runs of numbers are still whole:
// taken in runs that cross the lines and go past the last value, and one by
// one in reverse order.
void ExpectNumbersAsFromTexts(KFbxFieldInstance& pSplit, const std::string& pText, const char* pField)
{
    ReadStream lMemory(pText);
    KFbxFieldBlock lBlock(&lMemory.Stream(), 0, false, false);
    (void)lBlock.Parse(); // Cut files are refused but keep what they held.
    KFbxFieldInstance& lWhole = *lBlock.FindField(pField, nullptr)->GetInstance(0);
    const int lCount = lWhole.GetValueCount();
    ASSERT_EQ(lCount, pSplit.GetValueCount());
    std::vector<double> lDoubles(static_cast<size_t>(lCount) + 2);
    std::vector<int32_t> lInts(lDoubles.size());
    for (int i = 0; i < lCount + 2; i += 3)
    {
        lWhole.TakeDoubles(lDoubles.data() + i, std::min(3, lCount + 2 - i));
    }
    lWhole.mValueCursor = 0;
    for (int i = 0; i < lCount + 2; i += 5)
    {
        lWhole.TakeInts(lInts.data() + i, std::min(5, lCount + 2 - i));
    }
    // Items spaced apart, as normals and UVs are read: narrow ones, whose
    // values split across runs and lines, and ones wider than a block that
    // the reader takes at once. The doubles between items are left alone.
    const struct
    {
        int mWidth;
        int mStride;
    } lShapes[] = {{3, 4}, {2, 5}, {250, 251}};
    for (const auto& lShape : lShapes)
    {
        SCOPED_TRACE(lShape.mWidth);
        const int lItemCount = (lCount + 2) / lShape.mWidth + 1;
        std::vector<double> lItems(static_cast<size_t>(lItemCount * lShape.mStride), 99.0);
        lWhole.mValueCursor = 0;
        lWhole.TakeDoubleItems(lItems.data(), lItemCount, lShape.mWidth, lShape.mStride);
        EXPECT_EQ(lWhole.mValueCursor, lItemCount * lShape.mWidth);
        for (size_t i = 0; i < lItems.size(); ++i)
        {
            const int lItem = static_cast<int>(i) / lShape.mStride;
            const int lAt = static_cast<int>(i) % lShape.mStride;
            const double lExpected = lAt < lShape.mWidth ? pSplit.GetDouble(lItem * lShape.mWidth + lAt) : 99.0;
            EXPECT_TRUE(SameDouble(lItems[i], lExpected)) << i;
        }
    }
    for (int i = lCount + 1; i >= 0; --i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameDouble(lDoubles[static_cast<size_t>(i)], pSplit.GetDouble(i)));
        EXPECT_EQ(lInts[static_cast<size_t>(i)], pSplit.GetInt(i));
        EXPECT_TRUE(SameDouble(lWhole.GetDouble(i), pSplit.GetDouble(i)));
        EXPECT_TRUE(SameDouble(lWhole.GetFloat(i), pSplit.GetFloat(i)));
        EXPECT_EQ(lWhole.GetInt64(i), pSplit.GetInt64(i));
        EXPECT_EQ(lWhole.GetByte(i), pSplit.GetByte(i));
    }
}
} // namespace

TEST(KFbxFieldBlock, AsciiValueShapesReadAlikeFromMemoryAndFromTheDisk)
{
    // A file in memory is tokenised where its lines lie, one read from the
    // disk line by line in pieces: every shape of value reads alike.
    const std::string lLongLine = [] {
        std::string lLine = "A: 0";
        for (int i = 1; i < 3000; ++i)
        {
            lLine += "," + std::to_string(i);
        }
        return lLine + "\n";
    }();
    // A line of eight values of field A before the text, with their texts:
    // a run is looked for on the lines after a long first line. The blank
    // line first makes the level one text, as a nested level is.
    struct
    {
        std::string operator()(const std::string& pText) const { return "\nA: 0,0,0,0,0,0,0,0\n    ," + pText; }
        Texts operator()(Texts pValues) const
        {
            pValues.insert(pValues.begin(), 8, "0");
            return pValues;
        }
    } lLead;
    struct Case
    {
        const char* mWhat;
        std::string mText;
        const char* mField;
        Texts mValues;
        bool mParsed;
    } lCases[] = {
        {"quoted commas and braces", "A: \"x,y\", \"{a}\", \"b}\",\"{\"\n", "A", {"x,y", "{a}", "b}", "{"}, true},
        {"quote entities", "A: \"say &quot;hi&quot;\", x&quot;y,&quot;\n", "A", {"say \"hi\"", "x\"y", "\""}, true},
        // Line breaks too; any other '&', and an entity's name in another
        // case or without its ';', stays as written.
        {"line break entities",
         "A: \"one&lf;two&cr;&lf;\", x&lf;y&cr;, \"&amp;&LF;&lf&cr&quot\", &, \"&&lf;;\"\n",
         "A",
         {"one\ntwo\r\n", "x\ny\r", "&amp;&LF;&lf&cr&quot", "&", "&\n;"},
         true},
        {"number at the end of a line and of the file", "A: 1,2\nB: 3", "B", {"3"}, true},
        {"values split over lines", "A: 1,\n      2\n      ,3,\n   4\n", "A", {"1", "2", "3", "4"}, true},
        {"empty values", "A: ,,\"\",,\n", "A", {""}, true},
        {"values before a nested block", "A: 1, 2 {\n    B: 3\n}\nC: 4\n", "A", {"1", "2"}, true},
        {"values after a nested block", "A: 1 { B: {\n} }, 2\n", "A", {"1", "2"}, true},
        {"carriage returns", "A: 1,2\r\nB: 3\r\n", "A", {"1", "2"}, true},
        {"a NUL ends a value's text", std::string("A: x\0y, 2\n", 10), "A", {"x", "2"}, true},
        {"a line longer than a piece", lLongLine, "A", {}, true},
        {"file cut inside a number", "A: 1,2.5", "A", {"1", "2.5"}, true},
        // A quoted text that the file ends in never ends: the values are read,
        // and the level is refused.
        {"file cut inside a quoted text", "A: 1, \"ab", "A", {"1", "ab"}, false},
        {"file cut inside a quoted text and its line break", "A: 1, \"ab\r\n", "A", {"1", "ab\r\n"}, false},
        {"file cut inside a quoted text after a closed one", "A: \"x\"\nB: 2, \"ab  ", "A", {"x"}, false},
        {"a closed quoted text ends the file", "A: 1, \"ab\"", "A", {"1", "ab"}, true},
        {"a level closed after a quoted text left open", "A: \"ab\n}\nB: 2\n", "A", {"ab\n"}, true},
        // Only a quote that opens a text counts: not one in a comment, nor a
        // quote entity.
        {"a quote in a comment at the end of the file", "A: 1\n; say \"hi", "A", {"1"}, true},
        {"a quote after a ';' at the end of the file", "A: 1 ; \"open", "A", {"1"}, true},
        {"a quote entity at the end of the file", "A: x&quot;", "A", {"x\""}, true},
        {"file cut after a quote entity in a quoted text", "A: \"x&quot;", "A", {"x\""}, false},
        {"a closed quoted text and a CR/LF end the file", "A: \"x\"\r\n", "A", {"x"}, true},
        // Words alone on the last line, with no ':' or ',' before them that
        // makes them values, are a name the file was cut inside: the level is
        // refused, whatever blanks follow the cut.
        {"file cut inside a name after a field", "A: 1\nDefiniti", "A", {"1", "Definiti"}, false},
        {"file cut inside a name and its line break", "A: 1\r\nVer\r\n", "A", {"1", "Ver"}, false},
        {"file cut inside a name after blanks",
         "A: 1\n  AmbientRenderSett  \t",
         "A",
         {"1", "AmbientRenderSett"},
         false},
        {"file cut inside a name after a nested block", "A: 1 {\n    B: 2\n}\nDef", "A", {"1", "Def"}, false},
        {"file cut inside a name after a quoted text", "A: \"x\"\nTwo wor\n", "A", {"x", "Two", "wor"}, false},
        {"file cut inside a name after comments", "A: 1\n; note\n\nVer", "A", {"1", "Ver"}, false},
        // A carriage return alone ends a line as a line feed does.
        {"file cut inside a name after a field, CR line ends", "A: 1\rDefiniti", "A", {"1", "Definiti"}, false},
        {"file cut inside a name after a nested block, CR line ends",
         "A: 1 {\r    B: 2\r}\rTak\r",
         "A",
         {"1", "Tak"},
         false},
        {"file cut inside a name after a quoted text, CR line ends",
         "A: \"x\"\rTwo wor",
         "A",
         {"x", "Two", "wor"},
         false},
        // A stray byte before the words does not hide them.
        {"file cut inside a name after a stray byte", "A: 1\n\x1a Ver", "A", {"1", "\x1a", "Ver"}, false},
        // The file ends in a whole line: a nested block's brace, a name and
        // its values, a name without values, or values that a ',' or a ':'
        // carries over from the line above.
        {"a nested block ends the file", "A: 1 {\n    B: 2\n}\n", "A", {"1"}, true},
        {"a field ends the file", "A: 1 {\n}\nVersion: 6100", "Version", {"6100"}, true},
        {"a field with a word ends the file", "A: 1\nB: word\n", "B", {"word"}, true},
        {"a field without values ends the file", "A: 1\nB:\n", "A", {"1"}, true},
        {"values after a ',' end the file", "A: 1,\n   2, word\n", "A", {"1", "2", "word"}, true},
        {"a value after a ':' ends the file", "A:\n   word", "A", {"word"}, true},
        {"a nested block ends the file, CR line ends", "A: 1 {\r    B: 2\r}\r", "A", {"1"}, true},
        {"a field with a word ends the file, CR line ends", "A: 1\rB: word\r", "B", {"word"}, true},
        {"values after a ',' end the file, CR line ends", "A: 1,\r   2, word", "A", {"1", "2", "word"}, true},
        // A last line of bytes that no name holds, none a letter, digit or
        // underscore, is no name: an end-of-file byte, an escape, a delete
        // or a no-break space, alone or mixed with blanks.
        {"an end-of-file byte ends the file", "A: 1\n\x1a", "A", {"1", "\x1a"}, true},
        {"an escape ends the file", "A: 1 {\n}\n\x1b\n", "A", {"1", "\x1b"}, true},
        {"a delete ends the file", "A: 1\r\n\x7f\r\n", "A", {"1", "\x7f"}, true},
        {"a no-break space ends the file", "A: 1\r\xc2\xa0", "A", {"1", "\xc2\xa0"}, true},
        {"stray bytes and blanks end the file",
         "A: 1\n \x1a\t\x1b \x7f\xc2\xa0 \r\n",
         "A",
         {"1", "\x1a", "\x1b", "\x7f\xc2\xa0"},
         true},
        // A ',' that ends the file ends a text as long as the room first made
        // for it: the look at the last line reads nothing past it.
        {"a ',' ends the file and its text's room", "A: " + std::string(507, 'x') + ",", "A", {std::string(507, 'x')},
         true},
        {"file cut inside a nested block's value", "A: 1 {\n    B: 2.", "A", {"1"}, false},
        // After a blank line a fill reads on, and the lines of a nested block
        // without quotes or braces are passed over.
        {"comments in a nested block hold braces", "\nA: 1 {\n  ; }\n  B: 2\n\n  ; {\n}\nC: 3\n", "C", {"3"}, true},
        {"quoted braces in a nested block", "\nA: 1 {\n  B: \"}\"\n  C: \"{\", 5 } {\n}\nD: 4\n", "D", {"4"}, true},
        // Lines are joined by a blank, which the text keeps.
        {"quoted text spanning lines after a blank line", "\nA: \"x\ny\", 2\n", "A", {"x\n y", "2"}, true},
        // Runs of numbers, as arrays are written.
        {"a run split over lines", lLead("1,-2,3,4\n        ,5,6,-0.5,,8,9\n   10\n"), "A",
         lLead({"1", "-2", "3", "4", "5", "6", "-0.5", "8", "9", "10"}), true},
        {"a run cut by the end of the file", lLead("1,2,3,4,5,6,7,8,9"), "A",
         lLead({"1", "2", "3", "4", "5", "6", "7", "8", "9"}), true},
        {"damaged values in a run and a word after it",
         lLead("1,1.5.5,--5,+-1,-,1e,5.,.5,x,10,11,12,13,14,15,16,17,18,19,20\n"), "A",
         lLead({"1",  "1.5.5", "--5", "+-1", "-",  "1e", "5.", ".5", "x",  "10",
                "11", "12",    "13",  "14",  "15", "16", "17", "18", "19", "20"}),
         true},
        {"integers past their range",
         lLead("2147483647,2147483648,-2147483648,-2147483649,999999999,1000000000,-9223372036854775809,"
               "99999999999999999999,00000000000000000000012\n"),
         "A",
         lLead({"2147483647", "2147483648", "-2147483648", "-2147483649", "999999999", "1000000000",
                "-9223372036854775809", "99999999999999999999", "00000000000000000000012"}),
         true},
        {"exponents and signs", lLead("1e5,1E-3,2.5e+300,1e400,-1e400,1e-320,1e-40,+5,-0,-.25,0.1e\n"), "A",
         lLead({"1e5", "1E-3", "2.5e+300", "1e400", "-1e400", "1e-320", "1e-40", "+5", "-0", "-.25", "0.1e"}), true},
        {"long decimals",
         lLead("0.1234567890123456789,1234567890123456789,9007199254740993,9007199254740992,"
               "0.0000000000000000000001,0.00000000000000000000001,123.456,1.7976931348623157e308\n"),
         "A",
         lLead({"0.1234567890123456789", "1234567890123456789", "9007199254740993", "9007199254740992",
                "0.0000000000000000000001", "0.00000000000000000000001", "123.456", "1.7976931348623157e308"}),
         true},
        // Tokens read eight characters at a time, their points at every
        // place, their ends at every place of a word, and whole parts that
        // rounding might carry up.
        {"short decimals of every shape",
         lLead("1234567,12345678,123456789,1234567.,.1234567,123.4567,-0.5,5.,.5,-.25,007,-0,-0.0,0.,"
               "1,2,3,-4,5,6,7,8,0,1,0,0,+1,0,0,1,1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9\n"
               " ,900719925474098.9,-8.999999999999999,0.999999999999999,4503599627370495.5,"
               "2147483647.9,-2147483648.9,12,1.25,99,0.0625,3,-7.125,1234,-12345,1,2,3,4\n"),
         "A",
         lLead({"1234567",
                "12345678",
                "123456789",
                "1234567.",
                ".1234567",
                "123.4567",
                "-0.5",
                "5.",
                ".5",
                "-.25",
                "007",
                "-0",
                "-0.0",
                "0.",
                "1",
                "2",
                "3",
                "-4",
                "5",
                "6",
                "7",
                "8",
                "0",
                "1",
                "0",
                "0",
                "+1",
                "0",
                "0",
                "1",
                "1",
                "2",
                "3",
                "4",
                "5",
                "6",
                "7",
                "8",
                "9",
                "0",
                "1",
                "2",
                "3",
                "4",
                "5",
                "6",
                "7",
                "8",
                "9",
                "1",
                "2",
                "3",
                "4",
                "5",
                "6",
                "7",
                "8",
                "9",
                "900719925474098.9",
                "-8.999999999999999",
                "0.999999999999999",
                "4503599627370495.5",
                "2147483647.9",
                "-2147483648.9",
                "12",
                "1.25",
                "99",
                "0.0625",
                "3",
                "-7.125",
                "1234",
                "-12345",
                "1",
                "2",
                "3",
                "4"}),
         true},
        // No token here needs the full conversion: the ints alone are past
        // their range.
        {"integers past their range among short decimals",
         lLead("2147483648,-2147483649,2147483647.5,-2147483648.5,1,2,3,4,5,6,7,8,9,10\n"), "A",
         lLead({"2147483648", "-2147483649", "2147483647.5", "-2147483648.5", "1", "2", "3", "4", "5", "6", "7", "8",
                "9", "10"}),
         true},
        // A sign, gaps or a token within a word of the text's end, where
        // tokens are no longer read a word at a time.
        {"signs, gaps and tokens near the end of the file", lLead("1,-2,3,4,5,6,7,-8,\n ,-9,+,-1.5\n ,-"), "A",
         lLead({"1", "-2", "3", "4", "5", "6", "7", "-8", "-9", "+", "-1.5", "-"}), true},
        {"a run of signed lone digits and points first or last",
         lLead("-1,2,3,4,-5,6,7,8,+9,0,1,2,-.5,5.,-5.,.5,-0.25,1234567.,.1234567,-123456.7\n"), "A",
         lLead({"-1", "2", "3",   "4",  "-5",  "6",  "7",     "8",        "+9",       "0",
                "1",  "2", "-.5", "5.", "-5.", ".5", "-0.25", "1234567.", ".1234567", "-123456.7"}),
         true},
        {"a run ended by a name", lLead("1,2,3,4,5,6,7,8,9 B: 10\n"), "A",
         lLead({"1", "2", "3", "4", "5", "6", "7", "8"}), true},
        {"a run before a nested block", lLead("1,2,3,4,5,6,7,8,9 {\n    B: 1\n}\n"), "A",
         lLead({"1", "2", "3", "4", "5", "6", "7", "8", "9"}), true},
        {"plain runs with empty values, a slash and blanks",
         lLead("123,-4.5,6,,78,9.25,-10,11,12,13,14,15,16,1234567,-7654321,0.5\n ,17,18/19,20,21,22,23,24,25,26,27"
               ",28,29,30,31,32 ,33\n"),
         "A", lLead({"123", "-4.5",    "6",        "78",  "9.25", "-10",   "11", "12", "13", "14", "15",
                     "16",  "1234567", "-7654321", "0.5", "17",   "18/19", "20", "21", "22", "23", "24",
                     "25",  "26",      "27",       "28",  "29",   "30",    "31", "32", "33"}),
         true},
        // Lines without a brace or quote are taken a stretch at a time:
        // whatever ends a stretch reads as it would line by line.
        {"comment and blank lines between plain lines", "A: 1,\n\n; 2,\n  3,\n\n  4\n", "A", {"1", "3", "4"}, true},
        {"comment lines holding a brace or a quote between plain lines",
         "\nA: 1,\n  ; { 2,\n  ;\"\n  3\n",
         "A",
         {"1", "3"},
         true},
        // A ';' outside quotes starts a comment wherever it stands on its
        // line: inside a value list, after a field's values, after a block's
        // opening brace or its closing one; braces and quotes in it count for
        // nothing. One inside quotes is text.
        {"a semicolon inside a plain line", "\nA: 1;2,3,\n  4\n", "A", {"1", "4"}, true},
        {"comments at the ends of an array's lines",
         "\nA: 1,2,3, ; note 7,8\n  4,5,6, ; more, words\n  7,8,9,10,11,12 ;end\nB: 1\n", "A",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, true},
        {"comments at the ends of an array's lines, read line by line",
         "A: 1,2,3, ; note 7,8\n  4,5,6, ; more, words\n  7,8,9,10,11,12 ;end\nB: 1\n", "A",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, true},
        {"a comment after a field's values", "\nA: 1, \"x;y\" ; z, 9\nB: 2 ;3\n", "A", {"1", "x;y"}, true},
        {"a comment after a block's opening brace", "\nA: 1 { ; note }\n  B: 2 ; {\n} ; }\nC: 3\n", "C", {"3"}, true},
        {"a comment after a block's opening brace, read line by line",
         "A: 1 { ; note }\n  B: 2 ; {\n} ; }, 7\nC: 3\n", "C", {"3"}, true},
        {"a comment holding a brace after a nested block's values", "\nA: 1 {\n  B: 2 ; {\n  C: 3 ; \"}\n}, 4\nD: 5\n",
         "A", {"1", "4"}, true},
        {"quote entities beside a comment", "\nA: x&quot;y, 2 ;&quot; 3\n  &quot;, 4 {\n  B: &quot; ; {\n}, 5\n", "A",
         {"x\"y", "2", "\"", "4", "5"}, true},
        {"quote entities beside a comment, read line by line",
         "A: x&quot;y, 2 ;&quot; 3\n  &quot;, 4 {\n  B: &quot; ; {\n}, 5\n", "A", {"x\"y", "2", "\"", "4", "5"}, true},
        {"line break entities beside a comment", "\nA: x&lf;y, 2 ;&cr; 3\n  &cr;, 4 {\n  B: &lf; ; {\n}, 5\n", "A",
         {"x\ny", "2", "\r", "4", "5"}, true},
        {"line break entities beside a comment, read line by line",
         "A: x&lf;y, 2 ;&cr; 3\n  &cr;, 4 {\n  B: &lf; ; {\n}, 5\n", "A", {"x\ny", "2", "\r", "4", "5"}, true},
        {"a comment holding a brace in a nested block, read line by line",
         "A: 1 {\n  B: 2 ; {\n\n  C: 3 ; }\n}\nD: 5\n", "D", {"5"}, true},
        {"comments before CR/LF line ends and a comment line inside an array",
         "\nA: 1,2, ; a\r\n; whole line {\r\n  3,4 ;b \"c\r\n  ,5\r\nB: 6\r\n", "A", {"1", "2", "3", "4", "5"}, true},
        {"a comment ending the file without a line break", "\nA: 1,2 ; end {", "A", {"1", "2"}, true},
        {"a comment right after a brace ending the file", "\nA: 1 {;", "A", {"1"}, false},
        {"a quoted ';' and brace before a comment", "\nA: \"a;{b\", 1 ; } \"\nB: 2\n", "A", {"a;{b", "1"}, true},
        {"a quote after plain lines", "\nA: 1,\n  2, \"x\",\n  3\n", "A", {"1", "2", "x", "3"}, true},
        {"lone carriage returns and CR/LF in plain lines",
         "\nA: 1,\r  2,\r\n  3\rB: 4\r\n",
         "A",
         {"1", "2", "3"},
         true},
        {"file cut inside plain lines", "\nA: 1,\n  2,\n  3", "A", {"1", "2", "3"}, true},
        {"a level closed right after plain lines", "\nA: 1,\n  2\n}\nB: 3\n", "A", {"1", "2"}, true},
        {"a piece that ends in a carriage return ends its line",
         "\nA: " + std::string(4091, '7') + "\r8,9\nB: 5\n",
         "A",
         {std::string(4091, '7'), "8", "9"},
         true},
        // Nested blocks are passed over brace by brace, or line by line in a
        // fill that a blank line would still make read on (no blank line
        // first): both must find the lines the line reader finds.
        {"a nested line cut at a piece's end before a comment",
         "\nA: 1 {\n  B: " + std::string(4089, '7') + "\r; {\n}, 2\nC: 3\n",
         "A",
         {"1", "2"},
         true},
        {"a nested line cut at a piece's end, read line by line",
         "A: 1 {\n  B: " + std::string(4089, '7') + "\r; {\n}, 2\nC: 3\n",
         "A",
         {"1", "2"},
         true},
        {"a brace past the first piece of a long nested line",
         "\nA: 1 {\n  B: " + std::string(5000, '7') + " }, 2\n",
         "A",
         {"1", "2"},
         true},
        // Quotes hold braces only: a line without a brace joins a stretch
        // whatever quotes it holds.
        {"a quote left open before a closing brace", "\nA: \"x, 1\n  }, 2\nB: 3\n", "A", {"x, 1\n"}, true},
        {"a quoted text running past a nested block",
         "\nA: \"x\n  B: {\n  }  \n  y\", 2\n",
         "A",
         {"x\n B:  @   \n y", "2"},
         true},
        // The rest of a nested block's closing line ends where reading
        // the line from its start cuts it.
        {"a nested block's closing line cut at a piece's end",
         "A: 1 {\n  B: 2\n }, \"x" + std::string(4088, ' ') + "\rC: 3\n",
         "A",
         {"1", "x" + std::string(4088, ' ') + "\r"},
         true},
        // Read brace by brace, the quoted text runs on to the end of the file.
        {"a nested block's closing line cut at a piece's end, brace by brace",
         "\nA: 1 {\n  B: 2\n }, \"x" + std::string(4088, ' ') + "\rC: 3\n",
         "A",
         {"1", "x" + std::string(4088, ' ') + "\r C: 3\n"},
         false},
        {"a quote left open on a nested line", "\nA: 1 {\n  B: \"x {\n  } , 2\nC: 3\n", "A", {"1", "2"}, true},
        {"a quote left open on a nested line, read line by line",
         "A: 1 {\n  B: \"x {\n\n  } , 2\nC: 3\n",
         "A",
         {"1", "2"},
         true},
        {"texts after a run", lLead("1,2,3,4,5,6,7,8,\"x\",9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,y\n"), "A",
         lLead({"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "x",  "9",  "10", "11", "12",
                "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "y"}),
         true},
    };
    const std::string lPath = testing::TempDir() + "korvalen_ascii_shapes.fbx";
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        fbxtest::WriteBytes(lPath, lCase.mText);
        KChainedFile lDisk(0, nullptr, KChainedFile::kModeClosed, true);
        ASSERT_TRUE(lDisk.OpenWithMode(lPath.c_str(), "rb"));
        KFbxFieldBlock lFromDisk(&lDisk, 0, false, false);
        EXPECT_EQ(lFromDisk.Parse(), lCase.mParsed);
        ReadStream lMemory(lCase.mText);
        KFbxFieldBlock lFromMemory(&lMemory.Stream(), 0, false, false);
        EXPECT_EQ(lFromMemory.Parse(), lCase.mParsed);
        for (KFbxFieldBlock* lBlock : {&lFromMemory, &lFromDisk})
        {
            KFbxField* lField = lBlock->FindField(lCase.mField, nullptr);
            ASSERT_NE(lField, nullptr);
            KFbxFieldInstance* lInstance = lField->GetInstance(0);
            Texts lValues;
            for (int i = 0; i < lInstance->GetValueCount(); ++i)
            {
                lValues.push_back(lInstance->GetString(i));
            }
            if (lCase.mText == lLongLine)
            {
                ASSERT_EQ(lValues.size(), 3000u);
                EXPECT_EQ(lInstance->GetInt(2999), 2999);
            }
            else
            {
                EXPECT_EQ(lValues, lCase.mValues);
            }
            ExpectNumbersAsFromTexts(*lInstance, lCase.mText, lCase.mField);
            // Texts handed out stay where they are while other values are read.
            if (lInstance->GetValueCount() > 1)
            {
                const char* lFirst = lInstance->GetString(0);
                lInstance->GetString(1);
                EXPECT_EQ(lFirst, lInstance->GetString(0));
            }
        }
    }
    std::remove(lPath.c_str());
}

// Runs of one token shape, apart by each kind of gap, shifted so that their
// last tokens end at every place of a word before the text's end, with or
// without a delimiter there: a token read a word at a time reads as its text
// does, and no word is read past the text.
TEST(KFbxFieldBlock, AsciiRunTokensReadAsTheirTextsUpToTheTextsEnd)
{
    const char* const lShapes[] = {"-0",   "0.0000001", "1234567",    "12345678", ".5",   "5.",     "-.",
                                   "+1",   "1e5",       "1.5e-3",     "-102",     "0.25", "7",      "-.5",
                                   "-5.",  "1234567.",  "-2147483649", "-1234567", "+.25", "123.4567"};
    const char* const lGaps[] = {",", ", ", ",\r\n  ", ",\t", "\n,", " ,\t"};
    const char* const lEnds[] = {"", "\n", ","};
    for (const char* lShape : lShapes)
    {
        for (const char* lGap : lGaps)
        {
            for (const char* lEnd : lEnds)
            {
                for (int lShift = 0; lShift < 9; ++lShift)
                {
                    std::string lText = "\nA: 0,0,0,0,0,0,0,0\n" + std::string(static_cast<size_t>(lShift), ' ') + ",";
                    Texts lValues(8, "0");
                    for (int i = 0; i < 12; ++i)
                    {
                        lText += (i > 0 ? lGap : "") + std::string(lShape);
                        lValues.push_back(lShape);
                    }
                    lText += lEnd;
                    SCOPED_TRACE(lText);
                    AsciiLevel lLevel(lText);
                    ASSERT_NE(lLevel.Instance("A"), nullptr);
                    ExpectNumbersAsFromTexts(*lLevel.Instance("A"), lText, "A");
                    EXPECT_EQ(lLevel.Values("A"), lValues);
                }
            }
        }
    }
}

// A run is looked for at each line end: a hostile level of many short lines
// ending in one long number must not have that number walked from each of
// them (a few megabytes would take hours).
TEST(KFbxFieldBlock, AsciiRunLooksDoNotWalkTheEndOfTheTextAgain)
{
    std::string lText = "\n";
    for (int i = 0; i < 200000; ++i)
    {
        lText += "A: 0,0,0,0,0,0,0,0\n";
    }
    lText += "B: -" + std::string(1500000, '1');
    AsciiLevel lLevel(lText);
    ASSERT_NE(lLevel.Instance("A", 199999), nullptr);
    EXPECT_EQ(lLevel.Instance("A", 199999)->GetValueCount(), 8);
    EXPECT_EQ(lLevel.Instance("B")->GetInt(0), INT32_MIN);
}

// A run's numbers are converted into memory of its own. Where that memory is
// refused, at the run's start or as it grows, the values are taken one by
// one instead: they read alike, and no failure is counted.
TEST(KFbxFieldBlock, AsciiRunsRefusedTheirMemoryReadAlike)
{
    std::string lText = "\nA: 0,0,0,0,0,0,0,0\n";
    for (int i = 0; i < 300; ++i)
    {
        lText += "    ," + std::to_string(i * 7 - 1000) + ",0." + std::to_string(i) + ",1,0,0,1,1e" +
                 std::to_string(i % 5) + "\n";
    }
    AsciiLevel lWhole(lText);
    const int lCount = lWhole.Instance("A")->GetValueCount();
    ASSERT_EQ(lCount, 8 + 300 * 7);
    std::vector<double> lDoubles(static_cast<size_t>(lCount));
    std::vector<int32_t> lInts(lDoubles.size());
    lWhole.Instance("A")->TakeDoubles(lDoubles.data(), lCount);
    lWhole.Instance("A")->mValueCursor = 0;
    lWhole.Instance("A")->TakeInts(lInts.data(), lCount);
    int lUncounted = 0;
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        SCOPED_TRACE(lRequest);
        ReadStream lIn(lText);
        KFbxFieldBlock lBlock(&lIn.Stream(), 0, false, false);
        const size_t lFailures = KMemoryGetFailureCount();
        bool lRefused = false;
        {
            const AllocationMeter lMeter(lRequest);
            (void)lBlock.Parse();
            lRefused = lMeter.Failed();
        }
        if (!lRefused)
        {
            break;
        }
        if (KMemoryGetFailureCount() != lFailures)
        {
            continue;
        }
        ++lUncounted;
        KFbxFieldInstance& lValues = *lBlock.FindField("A", nullptr)->GetInstance(0);
        ASSERT_EQ(lValues.GetValueCount(), lCount);
        std::vector<double> lRefusedDoubles(lDoubles.size());
        std::vector<int32_t> lRefusedInts(lInts.size());
        lValues.TakeDoubles(lRefusedDoubles.data(), lCount);
        lValues.mValueCursor = 0;
        lValues.TakeInts(lRefusedInts.data(), lCount);
        EXPECT_EQ(lRefusedDoubles, lDoubles);
        EXPECT_EQ(lRefusedInts, lInts);
    }
    EXPECT_GT(lUncounted, 1);
}

// With no blank or comment line before it, a level is read one line a fill:
// no fill may search the rest of a long run of plain lines for where it
// ends (a few megabytes of them would take hours).
TEST(KFbxFieldBlock, AsciiLinesReadOneAFillDoNotSearchTheRestOfTheLevel)
{
    std::string lText = "A: 0,\n";
    for (int i = 0; i < 1000000; ++i)
    {
        lText += "1,\n";
    }
    lText += "2\nB: 3\n";
    AsciiLevel lLevel(lText);
    KFbxFieldInstance* lA = lLevel.Instance("A");
    ASSERT_NE(lA, nullptr);
    ASSERT_EQ(lA->GetValueCount(), 1000002);
    EXPECT_EQ(lA->GetInt(1000000), 1);
    EXPECT_EQ(lA->GetInt(1000001), 2);
    EXPECT_EQ(lLevel.Values("B"), Texts{"3"});
}

// A nested block is passed over without reading its lines: a long line of
// braces in it, or of blanks before them, must not be walked again from its
// start for each brace (a few megabytes would take many minutes).
TEST(KFbxFieldBlock, AsciiNestedBlocksPassOverALongLineOfBracesOnce)
{
    std::string lBraces;
    for (int i = 0; i < 1000000; ++i)
    {
        lBraces += "{}";
    }
    // With the blank line first the fill reads on and looks for braces only;
    // without it the block is passed over line by line.
    for (const char* lLead : {"\n", ""})
    {
        SCOPED_TRACE(*lLead != 0 ? "brace by brace" : "line by line");
        AsciiLevel lLevel(std::string(lLead) + "A: 1 {\n  B: " + lBraces + "\n" + std::string(2000000, ' ') + lBraces +
                          "\n}, 2\nC: 3\n");
        EXPECT_EQ(lLevel.Values("A"), (Texts{"1", "2"}));
        EXPECT_EQ(lLevel.Values("C"), Texts{"3"});
    }
}

TEST(KFbxFieldBlock, AsciiLevelsCutShortAreRefused)
{
    struct Case
    {
        const char* mWhat;
        std::string mText;
        // Parse the first nested block instead of the top level.
        bool mNested;
        bool mParsed;
    } lCases[] = {
        {"whole top level", "A: 1\nB: {\n    C: 2\n}\n", false, true},
        {"top level ends inside a block", "A: 1\nB: {\n    C: 2\n", false, false},
        {"top level ends two blocks deep", "A: 1\nB: {\n    C: {\n        D: 3\n    }\n", false, false},
        {"top level ends in a block's first line", "A: 1\nB: {", false, false},
        {"whole nested level", "B: {\n    C: 2\n}\n", true, true},
        {"nested level without its brace", "B: {\n    C: 2\n", true, false},
        {"brace inside a quoted text closes nothing", "B: {\n    C: \"}\"\n", true, false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        ReadStream lIn(lCase.mText);
        KFbxFieldBlock lBlock(&lIn.Stream(), 0, false, false);
        if (!lCase.mNested)
        {
            EXPECT_EQ(lBlock.Parse(), lCase.mParsed);
            continue;
        }
        // Only the nested level's own parse is in question here.
        (void)lBlock.Parse();
        KFbxFieldInstance* lB = lBlock.FindField("B", nullptr)->GetInstance(0);
        KFbxFieldBlock* lChild = lBlock.OpenChildBlock(lB->mNestedOffset, -1);
        ASSERT_NE(lChild, nullptr);
        EXPECT_EQ(lChild->Parse(), lCase.mParsed);
        EXPECT_NE(lChild->FindField("C", nullptr), nullptr) << "what was read is kept";
    }
}

TEST(KFbxFieldBlock, AsciiQuoteEntitiesAndNonFiniteNumbers)
{
    AsciiLevel lLevel("Model: \"Model::&quot;'&\", \"&quot;&quot&amp;\"\n"
                      "Points: 1,1.#INF,-1.#INF,2,1.#IND,-1.#IND,1.#QNAN,1.#NAN,3,1.#XYZ,4\n");
    EXPECT_EQ(lLevel.Values("Model"), (Texts{"Model::\"'&", "\"&quot&amp;"}));
    KFbxFieldInstance* lPoints = lLevel.Instance("Points");
    ASSERT_EQ(lPoints->GetValueCount(), 11) << "no odd token splits or joins values";
    const double lInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(lPoints->GetDouble(0), 1.0);
    EXPECT_EQ(lPoints->GetDouble(1), lInf);
    EXPECT_EQ(lPoints->GetDouble(2), -lInf);
    EXPECT_EQ(lPoints->GetDouble(3), 2.0);
    for (int lIndex = 4; lIndex < 8; ++lIndex)
    {
        EXPECT_TRUE(std::isnan(lPoints->GetDouble(lIndex))) << lIndex;
    }
    EXPECT_EQ(lPoints->GetDouble(8), 3.0);
    EXPECT_EQ(lPoints->GetDouble(9), 1.0) << "other words after '#' leave the digits";
    EXPECT_EQ(lPoints->GetDouble(10), 4.0);
}

TEST(KFbxFieldInstance, AsciiValuesAddedAfterAParseAreCopiesAppended)
{
    AsciiLevel lLevel("A: 1, \"x&quot;\"\n");
    KFbxFieldInstance* lA = lLevel.Instance("A");
    const char* lFirst = lA->GetString(0);
    lA->AddAsciiValue("y&quot;z", 8);
    EXPECT_EQ(lLevel.Values("A"), (Texts{"1", "x\"", "y\"z"}));
    EXPECT_STREQ(lFirst, "1");

    // Texts handed out from the copies stay where they are while many more
    // values join them.
    const char* lCopied = lA->GetString(0);
    const char* lAdded = lA->GetString(2);
    for (int i = 0; i < 1000; ++i)
    {
        lA->AddAsciiValue("12345678", 8);
    }
    EXPECT_STREQ(lCopied, "1");
    EXPECT_STREQ(lAdded, "y\"z");
    EXPECT_EQ(lA->GetValueCount(), 1003);
    EXPECT_STREQ(lA->GetString(1002), "12345678");
}

// A line's first few values are kept in the instance and the rest in memory
// of its own: every count around that edge, plain or quoted, reads back in
// order, and so do copies appended after a line's values.
TEST(KFbxFieldInstance, AsciiValueCountsAroundTheHeldFewReadInOrder)
{
    for (const int lCount : {1, 2, 3, 4, 8, 9, 17})
    {
        for (const bool lQuoted : {false, true})
        {
            SCOPED_TRACE(std::to_string(lCount) + (lQuoted ? " quoted" : " plain"));
            Texts lExpected;
            std::string lLine = "A: ";
            for (int i = 0; i < lCount; ++i)
            {
                lExpected.push_back("v" + std::to_string(i));
                lLine += (i > 0 ? "," : "") + (lQuoted ? "\"" + lExpected.back() + "\"" : lExpected.back());
            }
            AsciiLevel lLevel(lLine + "\nB: 1\n");
            EXPECT_EQ(lLevel.Values("A"), lExpected);
            lLevel.Instance("A")->AddAsciiValue("w", 1);
            lExpected.push_back("w");
            EXPECT_EQ(lLevel.Values("A"), lExpected);
            EXPECT_EQ(lLevel.Values("B"), Texts{"1"});
        }
    }
}

TEST(KFbxFieldBlock, AtSignsOfTheFileNeverActAsNestedBlocks)
{
    // The reader once marked nested blocks in its text with "offset@"; text
    // of that form in a file must not point anywhere.
    AsciiLevel lLevel("A: 13@\nB: \"x\" 20@\nC: 7 @ 30@\n@40\nD: 1 {\n}\n");
    for (const char* lName : {"A", "B", "C"})
    {
        SCOPED_TRACE(lName);
        KFbxFieldInstance* lInstance = lLevel.Instance(lName);
        ASSERT_NE(lInstance, nullptr);
        EXPECT_EQ(lInstance->mNestedOffset, 0u);
    }
    EXPECT_NE(lLevel.Instance("D")->mNestedOffset, 0u);
}

TEST(KFbxFieldBlock, LongAsciiLinesAreJoined)
{
    // The last number straddles the boundary of a 4,095-character read: split
    // lines would turn it into two values.
    std::string lText = "Data: ";
    int lCount = 0;
    while (lText.size() < 4094)
    {
        lText += "1,";
        ++lCount;
    }
    lText += "123456\nNext: 2\n";
    AsciiLevel lLevel(lText);
    KFbxFieldInstance* lData = lLevel.Instance("Data");
    ASSERT_NE(lData, nullptr);
    ASSERT_EQ(lData->GetValueCount(), lCount + 1);
    EXPECT_EQ(lData->GetInt(lCount), 123456);
    EXPECT_EQ(lLevel.Values("Next"), Texts{"2"});
}

namespace {
// Every field of a level with its values and nested offsets, one line each.
std::string DescribeLevel(const KFbxFieldBlock& pLevel)
{
    std::string lText;
    for (int i = 0; i < pLevel.GetFieldCount(); ++i)
    {
        KFbxField* lField = pLevel.GetField(i);
        for (int j = 0; j < lField->GetInstanceCount(); ++j)
        {
            KFbxFieldInstance* lInstance = lField->GetInstance(j);
            lText += std::string(pLevel.GetFieldName(i)) + ":";
            for (int k = 0; k < lInstance->GetValueCount(); ++k)
            {
                lText += " [" + std::string(lInstance->GetString(k)) + "]";
            }
            lText += " @" + std::to_string(lInstance->mNestedOffset) + "\n";
        }
    }
    return lText;
}
} // namespace

// A level entered below others skips the nested blocks its ancestors have
// measured; what it finds must be what a scan of its own text finds, whatever
// stands around the braces.
TEST(KFbxFieldBlock, AsciiLevelsBelowOthersReadAsTheirOwnText)
{
    // Blocks only skipped when long enough: each is padded with a long line.
    const std::string lPad = "P: " + std::string(300, '7') + "\n";
    const std::string lText = "A: 1 {\n"
                              "    B: 2 {\n"
                              "        C: 3 {\n"
                              "            D: 4\n" +
                              lPad +
                              "        } ; E: 5\n"
                              "        F: \"}\" {\r\n" +
                              lPad +
                              "        }\r\n"
                              "\n"
                              "    }   G: 6, \"{\"\n"
                              "    H: 7 { I: 8 {\n" +
                              lPad +
                              "    } J: 9 }\n"
                              "    ; K: 1 {\n"
                              "    L: 10 { ; {\n" +
                              lPad +
                              "    }\n"
                              "}\n"
                              "M: 11\n";
    ReadStream lIn(lText);
    KFbxFieldBlock lRoot(&lIn.Stream(), 0, false, false);
    ASSERT_TRUE(lRoot.Parse());
    // Each level of the tree, entered as the readers do, against the same
    // level parsed alone from its offset.
    std::function<void(KFbxFieldBlock&)> lCheck = [&](KFbxFieldBlock& pLevel) {
        for (int i = 0; i < pLevel.GetFieldCount(); ++i)
        {
            KFbxField* lField = pLevel.GetField(i);
            for (int j = 0; j < lField->GetInstanceCount(); ++j)
            {
                const uint32_t lOffset = lField->GetInstance(j)->mNestedOffset;
                if (lOffset == 0)
                {
                    continue;
                }
                SCOPED_TRACE(std::string(pLevel.GetFieldName(i)) + " at " + std::to_string(lOffset));
                KFbxFieldBlock lAlone(&lIn.Stream(), lOffset, false, false);
                ASSERT_TRUE(lAlone.Parse());
                const std::string lExpected = DescribeLevel(lAlone);
                KFbxFieldBlock* lChild = pLevel.OpenChildBlock(lOffset, -1);
                ASSERT_NE(lChild, nullptr);
                ASSERT_TRUE(lChild->Parse());
                EXPECT_EQ(DescribeLevel(*lChild), lExpected);
                lCheck(*lChild);
                // Entered again, as a reader rewinding a block does.
                lChild = pLevel.OpenChildBlock(lOffset, -1);
                ASSERT_TRUE(lChild->Parse());
                EXPECT_EQ(DescribeLevel(*lChild), lExpected);
                pLevel.CloseChildBlock();
            }
        }
    };
    lCheck(lRoot);
    EXPECT_NE(DescribeLevel(lRoot).find("M: [11]"), std::string::npos);
}

// Lists of one fixed-width type are read by position, others by an offset
// table; both must find every value where the codes put it, and refuse a
// list whose values run past its end.
TEST(KFbxFieldInstance, BinaryListsOfOneTypeOrMixed)
{
    struct Case
    {
        const char* mWhat;
        Bytes mList;
        uint32_t mCount;
        std::string mTypes;
        std::vector<int64_t> mValues;
    } lCases[] = {
        {"integers", {'I', 1, 0, 0, 0, 'I', 2, 0, 0, 0, 'I', 3, 0, 0, 0}, 3, "III", {1, 2, 3}},
        {"bytes", {'C', 'a', 'C', 'b'}, 2, "CC", {'a', 'b'}},
        {"a second type", {'I', 1, 0, 0, 0, 'C', 'x', 'I', 3, 0, 0, 0}, 3, "ICI", {1, 'x', 3}},
        {"bytes after the values", {'I', 7, 0, 0, 0, 'I', 8, 0, 0, 0, 0, 0}, 2, "II", {7, 8}},
        {"a text among integers", {'I', 5, 0, 0, 0, 'S', 1, 0, 0, 0, 'I'}, 2, "IS", {5, 0}},
        {"one value short", {'I', 1, 0, 0, 0, 'I', 2, 0, 0}, 2, "", {}},
        {"an unknown code", {'I', 1, 0, 0, 0, 'Q', 2, 0, 0, 0}, 2, "", {}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxFieldInstance lInstance;
        const bool lKept = lInstance.SetBinaryValues(lCase.mCount, static_cast<uint32_t>(lCase.mList.size()),
                                                     lCase.mList.data(), false, false);
        ASSERT_EQ(lKept, !lCase.mTypes.empty());
        ASSERT_EQ(lInstance.GetValueCount(), lKept ? static_cast<int>(lCase.mCount) : 0);
        for (int i = 0; lKept && i < lInstance.GetValueCount(); ++i)
        {
            EXPECT_EQ(lInstance.GetValueType(i), lCase.mTypes[i]);
            if (lCase.mTypes[i] == 'S')
            {
                EXPECT_STREQ(lInstance.GetString(i), "I");
                continue;
            }
            const int64_t lValue = lCase.mTypes[i] == 'C' ? lInstance.GetByte(i) : lInstance.GetInt(i);
            EXPECT_EQ(lValue, lCase.mValues[i]);
        }
        EXPECT_EQ(lInstance.GetValueType(static_cast<int>(lCase.mCount)), 'S');
    }
}

namespace {
// Every value of every instance of a binary level, with its type, read in
// order and then from the last value back; then the same for the level of
// each nested block.
std::string DescribeBinaryLevel(KFbxFieldBlock& pLevel)
{
    std::string lText;
    auto lValue = [](KFbxFieldInstance& pInstance, int pIndex) {
        const char lType = pInstance.GetValueType(pIndex);
        uint32_t lSize = 0;
        std::string lOut(1, lType);
        switch (lType)
        {
        case 'S': lOut += pInstance.GetString(pIndex); break;
        case 'R':
            pInstance.GetRaw(pIndex, &lSize);
            lOut += std::to_string(lSize);
            break;
        case 'C': lOut += pInstance.GetByte(pIndex); break;
        case 'L': lOut += std::to_string(pInstance.GetInt64(pIndex)); break;
        case 'I': lOut += std::to_string(pInstance.GetInt(pIndex)); break;
        default: lOut += std::to_string(pInstance.GetDouble(pIndex)); break;
        }
        return lOut + " ";
    };
    for (int i = 0; i < pLevel.GetFieldCount(); ++i)
    {
        KFbxField* lField = pLevel.GetField(i);
        for (int j = 0; j < lField->GetInstanceCount(); ++j)
        {
            KFbxFieldInstance& lInstance = *lField->GetInstance(j);
            lText += std::string(pLevel.GetFieldName(i)) + ": ";
            for (int k = 0; k < lInstance.GetValueCount(); ++k)
            {
                lText += lValue(lInstance, k);
            }
            lText += "| ";
            for (int k = lInstance.GetValueCount(); k-- > 0;)
            {
                lText += lValue(lInstance, k);
            }
            lText += "@" + std::to_string(lInstance.mNestedOffset) + "\n";
            if (lInstance.mNestedOffset != 0)
            {
                KFbxFieldBlock* lChild = pLevel.OpenChildBlock(lInstance.mNestedOffset, lInstance.mNestedLimit);
                lText += lChild->Parse() ? "{\n" + DescribeBinaryLevel(*lChild) + "}\n" : "{ refused }\n";
                pLevel.CloseChildBlock();
            }
        }
    }
    return lText;
}
} // namespace

// Value lists kept where they lie in the stream's memory must read as lists
// copied out of it: every shape of list, in both byte orders, in order and
// out of order, in nested levels too; and a record whose header or values do
// not hold must be refused alike.
TEST(KFbxFieldBlock, BinaryRecordShapesReadAlikeInPlaceAndCopied)
{
    using Values = std::function<void(RecordBuilder&)>;
    // 40 keys of one shape; key 25 with one more value of code pExtra when
    // that is not 0.
    auto lKeysWith = [](char pExtra) {
        return [pExtra](RecordBuilder& pB) {
            for (int i = 0; i < 40; ++i)
            {
                pB.Get().push_back('L');
                pB.U64(uint64_t(i) * 1539538600ULL);
                pB.Double(0.25 * i);
                pB.Get().push_back('C');
                pB.Get().push_back(i % 3 == 0 ? 'C' : 'L');
                if (i == 25 && pExtra != 0)
                {
                    pB.Get().push_back(static_cast<unsigned char>(pExtra));
                    pB.Get().push_back('n');
                }
            }
        };
    };
    const Values lKeys = lKeysWith(0);
    auto lDoubles = [](RecordBuilder& pB) {
        for (int i = 0; i < 23; ++i)
        {
            pB.Double(i - 11.5);
        }
    };
    auto lRunThenMixed = [](RecordBuilder& pB) {
        for (int i = 0; i < 9; ++i)
        {
            pB.Int(i * 1000 - 3);
        }
        pB.Text('S', std::string("Cube\0\1Model", 11));
        pB.Get().push_back('F');
        pB.U32(0x3FC00000);
        pB.Text('R', std::string(17, '\x7f'));
        pB.Int(-1);
    };
    struct Case
    {
        const char* mWhat;
        uint32_t mCount;
        Values mValues;
        // Added to the list length the header gives.
        int mLengthChange;
        bool mParses;
    } lCases[] = {
        {"mixed types", 7,
         [](RecordBuilder& pB) {
             pB.Int(-5);
             pB.Text('S', "text");
             pB.Double(2.5);
             pB.Get().push_back('C');
             pB.Get().push_back('y');
             pB.Text('R', "raw bytes");
             pB.Get().push_back('L');
             pB.U64(uint64_t(-46186158000LL));
             pB.Text('S', "");
         },
         0, true},
        {"a run of doubles", 23, lDoubles, 0, true},
        {"keys of one shape", 120, lKeys, 0, true},
        {"keys, one of another shape", 121, lKeysWith('C'), 0, true},
        {"keys cut inside the last", 120, lKeys, -2, false},
        {"keys, one with an unknown code", 121, lKeysWith('c'), 0, false},
        {"a run, then other types", 13, lRunThenMixed, 0, true},
        {"bytes after the values", 23, lDoubles, 0, true},
        {"a record cut inside its last value", 23, lDoubles, -3, false},
        {"a count past the values", 24, lDoubles, 0, false},
        {"a text longer than the list", 2,
         [](RecordBuilder& pB) {
             pB.Int(1);
             pB.Get().push_back('S');
             pB.U32(1000);
             pB.Raw("abc", 3);
         },
         0, false},
        {"an unknown code after a run", 4,
         [](RecordBuilder& pB) {
             pB.Int(1);
             pB.Int(2);
             pB.Int(3);
             pB.Get().push_back('B');
             pB.U32(4);
         },
         0, false},
        {"a list length past the record", 23, lDoubles, 1000, false},
    };
    for (bool lBigEndian : {false, true})
    {
        for (const Case& lCase : lCases)
        {
            SCOPED_TRACE(std::string(lCase.mWhat) + (lBigEndian ? ", big-endian" : ""));
            // Top: "A" with the values and a nested block holding "B" with
            // them too, and "Z" after it.
            RecordBuilder lList(lBigEndian);
            lCase.mValues(lList);
            if (std::string(lCase.mWhat) == "bytes after the values")
            {
                lList.Raw("\0\0\0", 3);
            }
            const Bytes lValues = lList.Get();
            const uint32_t lLength = static_cast<uint32_t>(static_cast<int>(lValues.size()) + lCase.mLengthChange);
            RecordBuilder lB(lBigEndian);
            const size_t lA = lB.Begin("A", lCase.mCount, lLength);
            lB.Raw(lValues.data(), lValues.size());
            const size_t lNested = lB.Begin("B", lCase.mCount, lLength);
            lB.Raw(lValues.data(), lValues.size());
            lB.End(lNested);
            lB.Null();
            lB.End(lA);
            const size_t lZ = lB.Begin("Z", 1, 5);
            lB.Int(9);
            lB.End(lZ);
            lB.Null();
            lB.Raw("identity", 8);

            std::string lSeen[2];
            for (int lInPlace = 0; lInPlace < 2; ++lInPlace)
            {
                ReadStream lIn(lB.Get());
                KFbxFieldBlock lLevel(&lIn.Stream(), 0, true, lBigEndian);
                if (lInPlace == 1)
                {
                    lLevel.ReadValuesInPlace();
                }
                const bool lParsed = lLevel.Parse();
                EXPECT_EQ(lParsed, lCase.mParses);
                // A level read whole leaves the stream after its null record,
                // where the section's identity block is read.
                lSeen[lInPlace] = lParsed ? "at " + std::to_string(lIn.Stream().Tell()) : std::string("refused");
                lSeen[lInPlace] += "\n" + DescribeBinaryLevel(lLevel);
            }
            EXPECT_EQ(lSeen[1], lSeen[0]);
            if (lCase.mParses)
            {
                EXPECT_NE(lSeen[1].find("B: "), std::string::npos);
            }
        }
    }
}

// Out of order, a mixed list is read through a table made at the first step
// back; without memory for the table it is walked again from its start, and
// reads the same.
TEST(KFbxFieldInstance, MixedValuesReadOutOfOrderWithOrWithoutATable)
{
    RecordBuilder lB;
    for (int i = 0; i < 30; ++i)
    {
        lB.Int(i);
        lB.Text('S', std::string(static_cast<size_t>(i % 4), 'x'));
    }
    const Bytes lList = lB.Get();
    std::string lSeen[2];
    for (int lFailing = 0; lFailing < 2; ++lFailing)
    {
        KFbxFieldInstance lInstance;
        ASSERT_TRUE(lInstance.SetBinaryValues(60, static_cast<uint32_t>(lList.size()), lList.data(), false, false));
        ScopedMemoryFunctions lMemory(lFailing == 1 ? &FailingAlloc : nullptr);
        for (int i : {40, 2, 59, 0, 31, 30, 58, 1})
        {
            lSeen[lFailing] += i % 2 == 0 ? std::to_string(lInstance.GetInt(i)) : lInstance.GetString(i);
            lSeen[lFailing] += " ";
        }
    }
    EXPECT_EQ(lSeen[0], "20 1 x 0 xxx 15 29  ");
    EXPECT_EQ(lSeen[1], lSeen[0]);
}

// Items of doubles taken from a binary list of mixed types, as property lines
// are read, hold each value's double (0 for any other type and past the
// end), from any cursor, whether the last value was looked at first or not,
// and leave the cursor past every value they took.
TEST(KFbxFieldInstance, BinaryDoubleItemsOfMixedLists)
{
    const auto lCode = [](RecordBuilder& pB, char pCode, const void* pData, size_t pSize) {
        pB.Raw(&pCode, 1);
        pB.Raw(pData, pSize);
    };
    const auto lFloat = [&lCode](RecordBuilder& pB, float pValue) { lCode(pB, 'F', &pValue, sizeof(pValue)); };
    const auto lLong = [&lCode](RecordBuilder& pB, int64_t pValue) { lCode(pB, 'L', &pValue, sizeof(pValue)); };
    struct Case
    {
        const char* mWhat;
        Bytes mList;
        std::vector<double> mDoubles;
    };
    std::vector<Case> lCases;
    {
        RecordBuilder lB;
        lB.Double(1.5);
        lB.Double(-2.25);
        lB.Text('S', "Vector3D");
        lFloat(lB, 0.75f);
        lFloat(lB, 8.0f);
        lLong(lB, 46186158000);
        lB.Int(7);
        lB.Double(1e300);
        lCases.push_back({"doubles, a text, floats and integers", lB.Get(), {1.5, -2.25, 0, 0.75, 8, 0, 0, 1e300}});
    }
    {
        RecordBuilder lB;
        lB.Text('S', "");
        lB.Double(3.0);
        lB.Double(4.0);
        lCases.push_back({"a text before doubles", lB.Get(), {0, 3, 4}});
    }
    {
        RecordBuilder lB;
        lB.Double(6.5);
        lCases.push_back({"one double", lB.Get(), {6.5}});
    }
    {
        RecordBuilder lB;
        for (int i = 0; i < 4; ++i)
        {
            lFloat(lB, static_cast<float>(i) + 0.5f);
        }
        lCases.push_back({"floats only", lB.Get(), {0.5, 1.5, 2.5, 3.5}});
    }
    const struct
    {
        int mWidth;
        int mStride;
    } lShapes[] = {{1, 1}, {3, 3}, {2, 3}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        const int lValues = static_cast<int>(lCase.mDoubles.size());
        for (const auto& lShape : lShapes)
        {
            for (const int lStart : {0, 1, lValues - 1, lValues, lValues + 2})
            {
                for (const bool lLastFirst : {false, true})
                {
                    SCOPED_TRACE(std::to_string(lShape.mWidth) + " from " + std::to_string(lStart) +
                                 (lLastFirst ? " after the last" : ""));
                    KFbxFieldInstance lInstance;
                    ASSERT_TRUE(lInstance.SetBinaryValues(static_cast<uint32_t>(lValues),
                                                          static_cast<uint32_t>(lCase.mList.size()), lCase.mList.data(),
                                                          false, false));
                    if (lLastFirst)
                    {
                        EXPECT_EQ(lInstance.GetDouble(lValues - 1), lCase.mDoubles.back());
                    }
                    lInstance.mValueCursor = lStart;
                    const int lItemCount = (lValues - lStart + 2) / lShape.mWidth + 1;
                    std::vector<double> lItems(static_cast<size_t>(lItemCount * lShape.mStride), 99.0);
                    lInstance.TakeDoubleItems(lItems.data(), lItemCount, lShape.mWidth, lShape.mStride);
                    EXPECT_EQ(lInstance.mValueCursor, lStart + lItemCount * lShape.mWidth);
                    for (size_t i = 0; i < lItems.size(); ++i)
                    {
                        const int lAt = static_cast<int>(i) % lShape.mStride;
                        const int lValue = lStart + static_cast<int>(i) / lShape.mStride * lShape.mWidth + lAt;
                        const double lExpected = lAt >= lShape.mWidth ? 99.0
                                                 : lValue < lValues   ? lCase.mDoubles[static_cast<size_t>(lValue)]
                                                                      : 0.0;
                        EXPECT_EQ(lItems[i], lExpected) << i;
                    }
                }
            }
        }
    }
}

// A key's time of plain digits and a value that is a short decimal are read
// by the walk itself; every other shape must still read as the getters read
// it, at the edges of that short form too.
TEST(KFbxAsciiValueWalk, KeyHeadsReadAsTheGettersReadThem)
{
    const struct
    {
        const char* mTime;
        const char* mValue;
    } lCases[] = {
        {"0", "0"},
        {"999999999999999999", "0.25"},
        {"1000000000000000000", "1234567890123456789"},
        {"9223372036854775808", "12345678901234567890"},
        {"99999999999999999999", "9007199254740993"},
        {"000000000000000000012", "0.0000000000000000000001"},
        {"-7", "-0"},
        {"+7", "+0.5"},
        {"12x", "3.25y"},
        {"\"34\"", "1e3"},
        {"x", "."},
        {"1.5", "5."},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(std::string(lCase.mTime) + " " + lCase.mValue);
        AsciiLevel lLevel(std::string("K: ") + lCase.mTime + "," + lCase.mValue + ",L\n");
        KFbxFieldInstance* lKeys = lLevel.Instance("K");
        ASSERT_NE(lKeys, nullptr);
        ASSERT_EQ(lKeys->GetValueCount(), 3);
        int64_t lTime = 0;
        double lValue = 0.0;
        char lLetter = 0;
        KFbxAsciiValueWalk lWalk(*lKeys);
        ASSERT_TRUE(lWalk.PeekKeyHead(lTime, lValue, lLetter));
        EXPECT_EQ(lTime, lKeys->GetInt64(0));
        EXPECT_TRUE(SameDouble(lValue, lKeys->GetDouble(1)));
        EXPECT_EQ(lLetter, 'L');
    }
}

// Runs of values taken at once, and values walked in order, must give what
// one value at a time through the getters gives, past the last value too.
TEST(KFbxFieldInstance, RunsAndWalksReadAsSingleValues)
{
    auto lDoubles = [](bool pBigEndian, char pCode) {
        RecordBuilder lB(pBigEndian);
        for (int i = 0; i < 5; ++i)
        {
            if (pCode == 'D')
            {
                lB.Double(0.5 * i - 1.0);
            }
            else
            {
                lB.Get().push_back(pCode);
                lB.U32(pCode == 'F' ? 0x3FC00000 + i : static_cast<uint32_t>(i * 1000 - 2000));
            }
        }
        return lB.Get();
    };
    RecordBuilder lMixed;
    lMixed.Get().push_back('L');
    lMixed.U64(46186158000ULL);
    lMixed.Text('S', "text");
    lMixed.Double(2.5);
    lMixed.Get().push_back('C');
    lMixed.Get().push_back('U');
    lMixed.Text('R', "raw");
    lMixed.Get().push_back('F');
    lMixed.U32(0x3FC00000);
    lMixed.Get().push_back('I');
    lMixed.U32(7);
    struct Case
    {
        const char* mWhat;
        Bytes mList;
        bool mBigEndian;
    } lCases[] = {
        {"doubles", lDoubles(false, 'D'), false}, {"doubles, big-endian", lDoubles(true, 'D'), true},
        {"floats", lDoubles(false, 'F'), false},  {"integers", lDoubles(false, 'I'), false},
        {"mixed", lMixed.Get(), false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        const uint32_t lSize = static_cast<uint32_t>(lCase.mList.size());
        KFbxFieldInstance lRun;
        KFbxFieldInstance lOne;
        ASSERT_TRUE(lRun.SetBinaryValues(5, lSize, lCase.mList.data(), lCase.mBigEndian, false));
        ASSERT_TRUE(lOne.SetBinaryValues(5, lSize, lCase.mList.data(), lCase.mBigEndian, false));
        // From the second value on, two values past the last.
        auto lCheckRun = [&](auto* pRun, void (KFbxFieldInstance::*pTake)(decltype(pRun), int), auto pGetOne) {
            lRun.mValueCursor = 1;
            (lRun.*pTake)(pRun, 6);
            for (int i = 1; i < 7; ++i)
            {
                EXPECT_EQ(pRun[i - 1], (lOne.*pGetOne)(i)) << i;
            }
            EXPECT_EQ(lRun.mValueCursor, 7);
        };
        double lDoubleRun[6];
        lCheckRun(lDoubleRun, &KFbxFieldInstance::TakeDoubles, &KFbxFieldInstance::GetDouble);
        int32_t lIntRun[6];
        lCheckRun(lIntRun, &KFbxFieldInstance::TakeInts, &KFbxFieldInstance::GetInt);

        // Three items of two values, three doubles apart: the third double of
        // each item is left alone.
        double lItems[9];
        std::fill(std::begin(lItems), std::end(lItems), 99.0);
        lRun.mValueCursor = 1;
        lRun.TakeDoubleItems(lItems, 3, 2, 3);
        for (int i = 0; i < 9; ++i)
        {
            EXPECT_EQ(lItems[i], i % 3 == 2 ? 99.0 : lOne.GetDouble(1 + i / 3 * 2 + i % 3)) << i;
        }
        EXPECT_EQ(lRun.mValueCursor, 7);

        lRun.mValueCursor = 1;
        KFbxValueWalk lWalk(lRun);
        for (int i = 1; i < 7; ++i)
        {
            EXPECT_EQ(lWalk.Remain(), 5 - i);
            EXPECT_EQ(lWalk.Type(), lOne.GetValueType(i)) << i;
            switch (i % 3)
            {
            case 0: EXPECT_EQ(lWalk.TakeDouble(), lOne.GetDouble(i)) << i; break;
            case 1: EXPECT_EQ(lWalk.TakeByte(), lOne.GetByte(i)) << i; break;
            default:
                if (lOne.GetValueType(i) == 'L')
                {
                    EXPECT_EQ(lWalk.TakeInt64(), lOne.GetInt64(i));
                }
                else
                {
                    lWalk.Skip();
                }
            }
        }
        lWalk.Sync();
        EXPECT_EQ(lRun.mValueCursor, 7);
    }
}

TEST(KFbxFieldInstance, TypedGettersConvertOrGiveZero)
{
    RecordBuilder lB;
    size_t lA = lB.Begin("A", 5, 2 + 5 + 9 + 9 + 9);
    lB.Get().push_back('C');
    lB.Get().push_back('x');
    lB.Text('R', "raw");
    lB.Double(-2.0);
    lB.Get().push_back('L');
    lB.U64(0x123456789ULL);
    lB.Get().push_back('F');
    lB.U32(0x3FC00000); // 1.5f
    lB.U32(0);
    lB.End(lA);
    lB.Null();
    ReadStream lIn(lB.Get());
    KFbxFieldBlock lBlock(&lIn.Stream(), 0, true, false);
    ASSERT_TRUE(lBlock.Parse());
    KFbxFieldInstance* lI = lBlock.GetField(0)->GetInstance(0);

    EXPECT_EQ(lI->GetByte(0), 'x');
    EXPECT_EQ(lI->GetByte(1), 0);
    uint32_t lSize = 0;
    const void* lRaw = lI->GetRaw(1, &lSize);
    ASSERT_EQ(lSize, 3u);
    EXPECT_EQ(std::string(static_cast<const char*>(lRaw), 3), "raw");
    EXPECT_STREQ(lI->GetString(1), "");
    EXPECT_EQ(lI->GetDouble(2), -2.0);
    EXPECT_EQ(lI->GetFloat(2), -2.0f);
    // An integer read of a double takes its first four bytes.
    EXPECT_EQ(lI->GetInt(2), 0);
    EXPECT_EQ(lI->GetInt64(3), 0x123456789LL);
    EXPECT_EQ(lI->GetDouble(4), 1.5);
    EXPECT_EQ(lI->GetInt64(4), 0) << "8 bytes would run past the list";
    EXPECT_EQ(lI->GetRaw(5, &lSize), nullptr);
    EXPECT_EQ(lSize, 0u);

    AsciiLevel lLevel("V: 1e-320, 1e-40, 1e-300, 99999999999, -99999999999999999999, abc, 1.9, x\n");
    KFbxFieldInstance* lV = lLevel.Instance("V");
    EXPECT_EQ(lV->GetDouble(0), 0.0);
    EXPECT_EQ(lV->GetFloat(1), 0.0f);
    EXPECT_EQ(lV->GetDouble(2), 1e-300);
    EXPECT_EQ(lV->GetInt(3), INT32_MAX);
    EXPECT_EQ(lV->GetInt64(4), INT64_MIN);
    EXPECT_EQ(lV->GetInt(5), 0);
    EXPECT_EQ(lV->GetInt(6), 1);
    EXPECT_EQ(lV->GetByte(7), 'x');
    EXPECT_EQ(lV->GetRaw(0, &lSize), nullptr);
}

// Binary object names are stored Name, 0x00, 0x01, Class and read as
// Class::Name, whatever their length; a zero not followed by 0x01 splits
// nothing.
TEST(KFbxFieldInstance, ObjectNamesReadAsClassThenName)
{
    const std::string lLong(300, 'n');
    const struct
    {
        std::string mStored;
        std::string mRead;
    } lCases[] = {
        {std::string("Cube\0\1Model", 11), "Model::Cube"},
        {std::string("\0\1Model", 7), "Model::"},
        {std::string("Cube\0\1", 6), "::Cube"},
        {std::string("A\0B\0\1C", 6), std::string("C::A\0B", 6)},
        {std::string("Cube\0", 5), std::string("Cube\0", 5)},
        {lLong + std::string("\0\1Model", 7), "Model::" + lLong},
        {std::string(255 - 7, 'm') + std::string("\0\1Model", 7), "Model::" + std::string(255 - 7, 'm')},
        {std::string(256 - 7, 'm') + std::string("\0\1Model", 7), "Model::" + std::string(256 - 7, 'm')},
        {std::string(257 - 7, 'm') + std::string("\0\1Model", 7), "Model::" + std::string(257 - 7, 'm')},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mRead.size());
        RecordBuilder lB;
        const uint32_t lLength = static_cast<uint32_t>(5 + lCase.mStored.size());
        size_t lAt = lB.Begin("N", 2, 2 * lLength);
        lB.Text('S', lCase.mStored);
        lB.Text('S', lCase.mStored);
        lB.End(lAt);
        lB.Null();
        ReadStream lIn(lB.Get());
        KFbxFieldBlock lBlock(&lIn.Stream(), 0, true, false);
        ASSERT_TRUE(lBlock.Parse());
        KFbxFieldInstance* lI = lBlock.GetField(0)->GetInstance(0);
        // The second read reuses the text the first was put together in.
        EXPECT_EQ(std::string(lI->GetString(1), lCase.mRead.size()), lCase.mRead);
        const char* lFirst = lI->GetString(0);
        EXPECT_EQ(std::string(lFirst, lCase.mRead.size()), lCase.mRead);
        EXPECT_EQ(lFirst[lCase.mRead.size()], 0);
    }
}

// Binary texts are put together in the instance's own room, short ones (up
// to 47 characters) in place and long ones in memory grown as needed: each read gives its whole
// text, whatever the length of the one read before, and a long text refused
// its memory reads as empty while short ones still read.
TEST(KFbxFieldInstance, TextsReadWholeWhateverCameBefore)
{
    const std::vector<std::string> lTexts = {"",
                                             "a",
                                             std::string(46, 'b'),
                                             std::string(47, 'c'),
                                             std::string(48, 'd'),
                                             std::string(300, 'e'),
                                             std::string(50, 'f') + std::string("\0\1Model", 7),
                                             std::string(301, 'g'),
                                             std::string(700, 'h') + std::string("\0\1Model", 7)};
    const auto lRead = [](const std::string& pStored) {
        const size_t lSplit = pStored.find(std::string("\0\1", 2));
        return lSplit == std::string::npos ? pStored : pStored.substr(lSplit + 2) + "::" + pStored.substr(0, lSplit);
    };
    RecordBuilder lB;
    for (const std::string& lText : lTexts)
    {
        lB.Text('S', lText);
        lB.Double(1.5);
    }
    const Bytes lList = lB.Get();
    const int lCount = static_cast<int>(2 * lTexts.size());
    KFbxFieldInstance lInstance;
    ASSERT_TRUE(lInstance.SetBinaryValues(static_cast<uint32_t>(lCount), static_cast<uint32_t>(lList.size()),
                                          lList.data(), false, false));
    // In order, back again, and from long to short and back.
    std::vector<int> lOrder;
    for (int i = 0; i < lCount; i += 2)
    {
        lOrder.push_back(i);
    }
    lOrder.insert(lOrder.end(), lOrder.rbegin(), lOrder.rend());
    lOrder.insert(lOrder.end(), {16, 2, 14, 0, 10, 4, 6, 8, 16});
    for (int i : lOrder)
    {
        SCOPED_TRACE(i);
        const std::string lExpected = lRead(lTexts[static_cast<size_t>(i / 2)]);
        const char* lText = lInstance.GetString(i);
        EXPECT_EQ(std::string(lText, lExpected.size()), lExpected);
        EXPECT_EQ(lText[lExpected.size()], 0);
        EXPECT_EQ(lInstance.GetDouble(i + 1), 1.5);
    }

    KFbxFieldInstance lRefused;
    ASSERT_TRUE(lRefused.SetBinaryValues(static_cast<uint32_t>(lCount), static_cast<uint32_t>(lList.size()),
                                         lList.data(), false, false));
    ScopedMemoryFunctions lMemory(&FailingAlloc);
    EXPECT_STREQ(lRefused.GetString(8), "");
    EXPECT_EQ(std::string(lRefused.GetString(6)), std::string(47, 'c'));
    EXPECT_STREQ(lRefused.GetString(14), "");
}

// New names are filed into the sorted table once the level is parsed; names
// met out of order and in both letter cases still give one field each, in
// name order, with their instances in file order.
TEST(KFbxFieldBlock, ManyNamesOutOfOrderAreSortedAndMerged)
{
    const int kNames = 3000;
    std::string lText;
    for (int i = kNames - 1; i >= 0; --i)
    {
        lText += "F" + std::to_string(100000 + i) + ": " + std::to_string(i) + "\n";
    }
    for (int i = 0; i < kNames; i += 7)
    {
        lText += "f" + std::to_string(100000 + i) + ": -1\n";
    }
    AsciiLevel lLevel(lText);
    ASSERT_EQ(lLevel.mBlock.GetFieldCount(), kNames);
    for (int i = 0; i < kNames; ++i)
    {
        std::string lName = "F" + std::to_string(100000 + i);
        ASSERT_STREQ(lLevel.mBlock.GetFieldName(i), lName.c_str());
        KFbxField* lField = lLevel.mBlock.GetField(i);
        ASSERT_EQ(lField->GetInstanceCount(), i % 7 == 0 ? 2 : 1) << lName;
        EXPECT_EQ(lField->GetInstance(0)->GetInt(0), i);
    }
}

// Each request of parsing a level of many names refused in turn, in an
// ASCII and a binary level. The pending names take counted memory: a refusal
// there is counted, and the table left is still one whose every field is
// found under its name. The name list and its slots only speed searches up:
// refused, nothing is counted and every field is found through the table.
TEST(KFbxFieldBlock, ALevelRefusedItsMemoryKeepsItsNamesFindable)
{
    const int kNames = 40;
    std::string lText;
    RecordBuilder lRecords(false);
    for (int r = 0; r < 2; ++r)
    {
        for (int i = 0; i < kNames; ++i)
        {
            const std::string lName = "N" + std::to_string(kNames - i) + "x";
            lText += lName + ": " + std::to_string(i) + "\n";
            const size_t lRecord = lRecords.Begin(lName, 1, 5);
            lRecords.Int(i);
            lRecords.End(lRecord);
        }
    }
    lRecords.Null();
    const Bytes lBinary = lRecords.Get();
    for (const bool lIsBinary : {false, true})
    {
        SCOPED_TRACE(lIsBinary ? "binary" : "ascii");
        uint64_t lUncounted = 0;
        uint64_t lCounted = 0;
        for (uint64_t lRequest = 1;; ++lRequest)
        {
            ReadStream lIn(lIsBinary ? lBinary : Bytes(lText.begin(), lText.end()));
            KFbxFieldBlock lBlock(&lIn.Stream(), 0, lIsBinary, false);
            const size_t lFailures = KMemoryGetFailureCount();
            bool lRefused = false;
            bool lParsed = false;
            {
                const AllocationMeter lMeter(lRequest);
                lParsed = lBlock.Parse();
                lRefused = lMeter.Failed();
            }
            const bool lCountedHere = KMemoryGetFailureCount() != lFailures;
            for (int i = 0; i < lBlock.GetFieldCount(); ++i)
            {
                int lIndex = -1;
                ASSERT_EQ(lBlock.FindField(lBlock.GetFieldName(i), &lIndex), lBlock.GetField(i)) << lRequest;
                EXPECT_EQ(lIndex, i) << lRequest;
            }
            if (lRefused && !lCountedHere)
            {
                ++lUncounted;
                EXPECT_TRUE(lParsed) << lRequest;
                ASSERT_EQ(lBlock.GetFieldCount(), kNames) << lRequest;
                EXPECT_EQ(lBlock.FindField("n1X", nullptr)->GetInstanceCount(), 2) << lRequest;
            }
            lCounted += lCountedHere ? 1 : 0;
            if (!lRefused)
            {
                EXPECT_TRUE(lParsed);
                EXPECT_EQ(lBlock.GetFieldCount(), kNames);
                break;
            }
        }
        EXPECT_GT(lUncounted, 0u);
        EXPECT_GT(lCounted, 0u);
    }
}

// A name longer than a binary record can carry makes the ASCII level
// unreadable instead of being cut to fit.
TEST(KFbxFieldBlock, AsciiNamesPast255BytesAreRefused)
{
    for (size_t lLength : {255u, 256u})
    {
        SCOPED_TRACE(lLength);
        std::string lName(lLength, 'n');
        ReadStream lIn("A: 1\n" + lName + ": 2\n");
        KFbxFieldBlock lBlock(&lIn.Stream(), 0, false, false);
        EXPECT_EQ(lBlock.Parse(), lLength == 255u);
        EXPECT_EQ(lBlock.FindField(lName.c_str(), nullptr) != nullptr, lLength == 255u);
    }
}

// Names are found in any letter case and only under their own name, in levels
// of a few names (compared one by one) and of many (found through a hash of
// length and ends, which names alike in those share); a name's instances keep
// their file order across the chunks they are made in.
TEST(KFbxFieldBlock, NamesAreFoundInAnyCaseAndInstancesKeepTheirOrder)
{
    struct Case
    {
        int mNames;
        int mRepeats;
    };
    for (const Case& lCase : {Case{3, 1}, Case{8, 2}, Case{9, 1}, Case{40, 3}, Case{2, 300}})
    {
        std::string lText;
        for (int r = 0; r < lCase.mRepeats; ++r)
        {
            for (int i = 0; i < lCase.mNames; ++i)
            {
                // "N1x1", "N11x1", ...: equal ends, lengths of two kinds.
                lText += "N" + std::to_string(i) + "x1: " + std::to_string(r * 1000 + i) + "\n";
            }
        }
        AsciiLevel lLevel(lText);
        ASSERT_EQ(lLevel.mBlock.GetFieldCount(), lCase.mNames);
        for (int i = 0; i < lCase.mNames; ++i)
        {
            const std::string lName = "N" + std::to_string(i) + "x1";
            std::string lOtherCase = lName;
            lOtherCase[0] = 'n';
            lOtherCase[lOtherCase.size() - 2] = 'X';
            int lIndex = -1;
            KFbxField* lField = lLevel.mBlock.FindField(lOtherCase.c_str(), &lIndex);
            ASSERT_NE(lField, nullptr) << lOtherCase;
            EXPECT_STREQ(lLevel.mBlock.GetFieldName(lIndex), lName.c_str());
            EXPECT_EQ(lLevel.mBlock.GetField(lIndex), lField);
            ASSERT_EQ(lField->GetInstanceCount(), lCase.mRepeats);
            for (int r = 0; r < lCase.mRepeats; ++r)
            {
                ASSERT_EQ(lField->GetInstance(r)->GetInt(0), r * 1000 + i) << lName << " " << r;
            }
            EXPECT_EQ(lField->GetInstance(lCase.mRepeats), nullptr);
            // An instance added by hand joins those of the level.
            KFbxFieldInstance* lAdded = lField->AddInstance();
            ASSERT_NE(lAdded, nullptr);
            EXPECT_EQ(lField->GetInstance(lCase.mRepeats), lAdded);
            EXPECT_EQ(lField->GetWriteInstance(), lAdded);
        }
        for (const char* lAbsent : {"N1x2", "M1x1", "N1x", "", "N99x1", "N999x1", "N1x1 "})
        {
            int lIndex = 7;
            EXPECT_EQ(lLevel.mBlock.FindField(lAbsent, &lIndex), nullptr) << lAbsent;
            EXPECT_EQ(lIndex, -1);
        }
    }
}

// Every value of a run reads as the text conversions read its token alone:
// many random tokens of every shape (signs, points anywhere, exponents, long
// and short mantissas, digits around 2^53, ints past their range, garbage
// made of number characters), in runs that end near the end of the text.
TEST(KFbxFieldBlock, AsciiRunValuesReadAsTheirTokens)
{
    uint64_t lState = 0x9E3779B97F4A7C15ULL;
    const auto lNext = [&lState](uint64_t pBound) {
        lState ^= lState << 13;
        lState ^= lState >> 7;
        lState ^= lState << 17;
        return lState % pBound;
    };
    const auto lDigits = [&lNext](int pCount) {
        std::string lText;
        for (int i = 0; i < pCount; ++i)
        {
            lText += static_cast<char>('0' + lNext(10));
        }
        return lText;
    };
    const char* const lNear[] = {"9007199254740991",    "9007199254740992",     "9007199254740993",
                                 "9007199254740994",    "4503599627370495",     "4503599627370497",
                                 "2147483647",          "2147483648",           "9223372036854775807",
                                 "9223372036854775808", "18446744073709551615", "99999999999999999999"};
    const char* const lOdd[] = {"-",        "+",      ".",
                                "-.",       "+.",     "--5",
                                "+-5",      "5-3",    "1.5.5",
                                "e5",       "1e",     "1e5",
                                "1E-3",     ".e1",    "5+",
                                "1e400",    "1e-400", "2.2250738585072014e-308",
                                "4.9e-324", "1e-310", "3.4028235e38",
                                "3.5e38",   "1e-46",  "-0",
                                "-0.",      "0.e0"};
    for (int lRound = 0; lRound < 300; ++lRound)
    {
        std::vector<std::string> lTokens;
        const int lCount = 8 + static_cast<int>(lNext(400));
        for (int i = 0; i < lCount; ++i)
        {
            std::string lToken;
            const uint64_t lKind = lNext(10);
            if (lKind < 3)
            {
                lToken = lDigits(1);
            }
            else if (lKind < 6)
            {
                lToken = lDigits(1 + static_cast<int>(lNext(lKind == 5 ? 22 : 9)));
            }
            else if (lKind == 6)
            {
                lToken = lNear[lNext(std::size(lNear))];
            }
            else if (lKind == 7)
            {
                lToken = lOdd[lNext(std::size(lOdd))];
            }
            else
            {
                lToken = lDigits(static_cast<int>(lNext(20)));
                if (lKind == 9 && lToken.size() > 1)
                {
                    lToken = lToken.substr(0, 1) + "e" + std::to_string(static_cast<int>(lNext(40)) - 20);
                }
            }
            if (lNext(3) == 0 && lKind != 7)
            {
                lToken.insert(lNext(lToken.size() + 1), ".");
            }
            const uint64_t lSign = lNext(8);
            lToken = (lSign == 0 ? "-" : lSign == 1 ? "+" : "") + lToken;
            if (lToken.empty())
            {
                lToken = "0";
            }
            lTokens.push_back(lToken);
        }
        std::string lText = "\nA: 0,0,0,0,0,0,0,0\n    ,";
        for (size_t i = 0; i < lTokens.size(); ++i)
        {
            lText += lTokens[i] + (i + 1 == lTokens.size() ? "\n" : lNext(30) == 0 ? "\n    ," : ",");
        }
        // Short endings leave the last tokens closer to the text's end than
        // a word.
        const char* const lEndings[] = {"", "B: 1", "B: 1\n", "B: 12345678"};
        lText += lEndings[lNext(std::size(lEndings))];
        SCOPED_TRACE(lText);
        AsciiLevel lLevel(lText);
        KFbxFieldInstance* lValues = lLevel.Instance("A");
        ASSERT_NE(lValues, nullptr);
        ASSERT_EQ(lValues->GetValueCount(), 8 + lCount);
        std::vector<double> lDoubles(static_cast<size_t>(lCount));
        std::vector<int32_t> lInts(lDoubles.size());
        lValues->mValueCursor = 8;
        lValues->TakeDoubles(lDoubles.data(), lCount);
        lValues->mValueCursor = 8;
        lValues->TakeInts(lInts.data(), lCount);
        for (int i = 0; i < lCount; ++i)
        {
            const char* lToken = lTokens[static_cast<size_t>(i)].c_str();
            SCOPED_TRACE(lToken);
            double lDouble = FbxParseDouble(lToken);
            if (lDouble != 0.0 && std::fabs(lDouble) < std::numeric_limits<double>::min())
            {
                lDouble = 0.0;
            }
            float lFloat = FbxNarrowToFloat(FbxParseDouble(lToken));
            if (lFloat != 0.0f && std::fabs(lFloat) < std::numeric_limits<float>::min())
            {
                lFloat = 0.0f;
            }
            const auto lBits = [](auto pValue) {
                uint64_t lOut = 0;
                std::memcpy(&lOut, &pValue, sizeof(pValue));
                return lOut;
            };
            EXPECT_EQ(lBits(lDoubles[static_cast<size_t>(i)]), lBits(lDouble));
            EXPECT_EQ(lBits(lValues->GetDouble(8 + i)), lBits(lDouble));
            EXPECT_EQ(lBits(lValues->GetFloat(8 + i)), lBits(lFloat));
            EXPECT_EQ(lInts[static_cast<size_t>(i)], FbxParseInt(lToken));
            EXPECT_EQ(lValues->GetInt(8 + i), FbxParseInt(lToken));
            EXPECT_EQ(lValues->GetInt64(8 + i), FbxParseInt64(lToken));
            EXPECT_EQ(lValues->GetByte(8 + i), lToken[0]);
        }
    }
}

// The memory a run's converted values take is held while the level is:
// a look that finds no run (as in key lists, whose letters stop it) keeps
// none, and a short run keeps about what its values need. Each case's many
// fields are measured against the same fields whose later lines begin with
// a letter, where no run is looked at.
TEST(KFbxFieldBlock, AsciiRunsHoldMemoryOnlyForTheirValues)
{
    const auto lPeak = [](const std::string& pLine) {
        std::string lText = "\n";
        for (int i = 0; i < 1000; ++i)
        {
            lText += "K" + std::to_string(i) + ": 1,2,3,4,5,6,7,8,9\n  ," + pLine + "\n";
        }
        ReadStream lIn(lText);
        KFbxFieldBlock lBlock(&lIn.Stream(), 0, false, false);
        const AllocationMeter lMeter;
        EXPECT_TRUE(lBlock.Parse());
        return lMeter.PeakBytes();
    };
    const int64_t lNoLook = lPeak("L,1,2,3,4,5,6,7,8,9");
    // Fields of ten values more: a handful of bytes each beyond their texts.
    EXPECT_LT(lPeak("1,2,3,4,5,6,7,8,9,10"), lNoLook + 1000 * 200);
    EXPECT_LT(lPeak("1,2,3,L,4,5,6,7,8,9"), lNoLook + 1000 * 16);
}

// The ends of passed-over blocks are kept by their opening offset and each
// is taken once: many ends, kept in any order, some replaced, taken in any
// order, give back what was kept last, through the table's growth, the reuse
// of taken slots and its shrinking. Refused the memory to grow, the table
// drops the new ends and keeps those it holds.
TEST(KFbxBlockEnds, EndsAreTakenOnceAsKeptLastThroughGrowthAndRefusal)
{
    KFbxBlockEnds lEnds;
    EXPECT_EQ(lEnds.Take(5), -1);
    constexpr int64_t kCount = 3000;
    // Inner blocks close first: offsets arrive out of order.
    for (int64_t i = 0; i < kCount; ++i)
    {
        const int64_t lIndex = i * 7919 % kCount;
        lEnds.Keep(lIndex * 16 + 1, lIndex * 16 + 1000);
    }
    for (int64_t i = 0; i < kCount; i += 3)
    {
        lEnds.Keep(i * 16 + 1, i * 16 + 2000);
    }
    for (int64_t i = 0; i < kCount; i += 2)
    {
        EXPECT_EQ(lEnds.Take(i * 16 + 1), i * 16 + (i % 3 == 0 ? 2000 : 1000)) << i;
        EXPECT_EQ(lEnds.Take(i * 16 + 1), -1) << i;
    }
    lEnds.Shrink(kBlockEndsShrinkRatio, 64);
    // Taken slots are used again, for offsets seen before and new ones.
    for (int64_t i = 0; i < kCount; i += 2)
    {
        lEnds.Keep(i * 16 + 1, i * 16 + 3000);
        lEnds.Keep(i * 16 + 9, i * 16 + 4000);
    }
    {
        ScopedMemoryFunctions lMemory(&FailingAlloc);
        for (int64_t i = 0; i < 2 * kCount; ++i)
        {
            lEnds.Keep(kCount * 16 + i * 16 + 1, 1);
        }
        EXPECT_EQ(lEnds.Take(1), 3000 + 0);
    }
    int lRefusedKept = 0;
    for (int64_t i = 0; i < 2 * kCount; ++i)
    {
        lRefusedKept += lEnds.Take(kCount * 16 + i * 16 + 1) == 1 ? 1 : 0;
    }
    // Some fit in the room there was; the rest were dropped, not misfiled.
    EXPECT_LT(lRefusedKept, 2 * kCount);
    for (int64_t i = 1; i < kCount; ++i)
    {
        const int64_t lExpected = i % 2 == 0 ? i * 16 + 3000 : i * 16 + (i % 3 == 0 ? 2000 : 1000);
        EXPECT_EQ(lEnds.Take(i * 16 + 1), lExpected) << i;
        EXPECT_EQ(lEnds.Take(i * 16 + 9), i % 2 == 0 ? i * 16 + 4000 : -1) << i;
    }
    lEnds.Shrink(kBlockEndsShrinkRatio, 64);
    EXPECT_EQ(lEnds.Take(9), 4000);
    EXPECT_EQ(lEnds.Take(1), -1);
}

// A field holds its first few repeated instances itself and the rest in a
// list: instances read back in the order they came, for counts on both sides
// of the few, and nothing is found before the first or past the last.
TEST(KFbxField, RepeatedInstancesKeepTheirOrderAcrossTheFewHeldInPlace)
{
    for (int lCount : {0, 1, 2, 6, 7, 20})
    {
        SCOPED_TRACE(lCount);
        KFbxField lField;
        std::vector<KFbxFieldInstance*> lAdded;
        for (int i = 0; i < lCount; ++i)
        {
            lAdded.push_back(lField.AddInstance());
            ASSERT_NE(lAdded.back(), nullptr);
            EXPECT_EQ(lField.GetWriteInstance(), lAdded.back());
        }
        ASSERT_EQ(lField.GetInstanceCount(), lCount);
        for (int i = 0; i < lCount; ++i)
        {
            EXPECT_EQ(lField.GetInstance(i), lAdded[static_cast<size_t>(i)]) << i;
        }
        EXPECT_EQ(lField.GetInstance(-1), nullptr);
        EXPECT_EQ(lField.GetInstance(lCount), nullptr);
        EXPECT_EQ(lField.GetInstance(lCount + 1), nullptr);
    }
}

// Ends kept and taken in turn, with as many kept all along as fill the table
// up to where it must move, move it now and then, not at every second end
// (which made a file whose levels are read again cost the square of its
// blocks). Refused the room to move, a block kept again loses its earlier
// end rather than keep it in place of the new one.
TEST(KFbxBlockEnds, EndsKeptAndTakenInTurnMoveTheTableSeldomAndAreNeverStale)
{
    for (int64_t lSteady : {7, 15, 511})
    {
        SCOPED_TRACE(lSteady);
        KFbxBlockEnds lEnds;
        int64_t lNext = 0;
        for (; lNext < lSteady; ++lNext)
        {
            lEnds.Keep(lNext * 64 + 1, lNext * 64 + 50);
        }
        constexpr int64_t kTurns = 4000;
        uint64_t lMoves = 0;
        {
            AllocationMeter lMeter;
            for (int64_t i = 0; i < kTurns; ++i, ++lNext)
            {
                ASSERT_EQ(lEnds.Take((lNext - lSteady) * 64 + 1), (lNext - lSteady) * 64 + 50) << i;
                lEnds.Keep(lNext * 64 + 1, lNext * 64 + 50);
            }
            lMoves = lMeter.Requests();
        }
        EXPECT_LT(lMoves, static_cast<uint64_t>(kTurns / 8));
    }

    KFbxBlockEnds lEnds;
    // Sixteen slots take eight ends; the ninth needs a move.
    for (int64_t i = 0; i < 8; ++i)
    {
        lEnds.Keep(i * 64 + 1, i * 64 + 50);
    }
    {
        ScopedMemoryFunctions lMemory(&FailingAlloc);
        lEnds.Keep(3 * 64 + 1, 3 * 64 + 60);
        lEnds.Keep(100 * 64 + 1, 100 * 64 + 50);
    }
    EXPECT_EQ(lEnds.Take(3 * 64 + 1), -1);
    EXPECT_EQ(lEnds.Take(100 * 64 + 1), -1);
    for (int64_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(lEnds.Take(i * 64 + 1), i == 3 ? -1 : i * 64 + 50) << i;
    }
}
