// Tests of the layer-element records: the initial state of every kind, and the
// user-data element's columns through allocation, copy and clearing.
#include "fbxfilesdk/geometry/kfbxlayerelement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fbxfilesdk/foundation/kmemory.h"

namespace {
// Checks a default-constructed element: no mapping, the expected reference mode, an empty name,
// and both arrays empty. The direct array's item size depends on the kind, the index array holds
// 4-byte items, and both arrays are expected to report a step of 16.
void CheckFreshElement(const KFbxLayerElementTemplate& pElement, int pItemSize,
                       KFbxLayerElement::EReferenceMode pReference, const char* pKind)
{
    // The trace tags every failure below with the kind, since one test calls this helper for nine
    // kinds.
    SCOPED_TRACE(pKind);
    EXPECT_EQ(pElement.GetMappingMode(), KFbxLayerElement::eNONE);
    EXPECT_EQ(pElement.GetReferenceMode(), pReference);
    EXPECT_STREQ(pElement.GetName(), "");
    EXPECT_EQ(pElement.GetDirectArray().GetCount(), 0);
    EXPECT_EQ(pElement.GetDirectArray().GetItemSize(), pItemSize);
    EXPECT_EQ(pElement.GetDirectArray().GetStep(), 16);
    EXPECT_EQ(pElement.GetIndexArray().GetCount(), 0);
    EXPECT_EQ(pElement.GetIndexArray().GetItemSize(), 4);
    EXPECT_EQ(pElement.GetIndexArray().GetStep(), 16);
}

// The assertion stops a mismatched T from copying the wrong number of bytes into the array.
// Because ASSERT_EQ returns only from this helper, the calling test goes on running after such a
// failure.
template <typename T>
void AddItem(KDynamicArray& pArray, T pValue)
{
    ASSERT_EQ(int(sizeof(T)), pArray.GetItemSize());
    // The array copies its item from the address of this by-value parameter.
    pArray.AddPointer(&pValue);
}

// The item is copied out with memcpy rather than read through a cast pointer, so the read does not
// depend on how the stored bytes are aligned.
template <typename T>
T ItemAt(const KDynamicArray& pArray, int pIndex)
{
    T lValue;
    memcpy(&lValue, pArray.ItemAt(pIndex), sizeof(T));
    return lValue;
}

// Installed as the realloc hook, this refuses every request by returning null, whatever block and
// size it is given.
void* FailingRealloc(void*, size_t)
{
    return nullptr;
}

// These are the column types the user-data tests share: a bool, a double and a string column. They
// pair index by index with kColumnNames.
const KFbxDataType kBoolDoubleString[] = {KFbxDataType("Bool", eFbxBool), KFbxDataType("Number", eFbxDouble),
                                          KFbxDataType("KString", eFbxString)};
const char* const kColumnNames[] = {"visible", "weight", "label"};
} // namespace

// Item sizes by kind: 32 bytes for normals and vertex colours, 16 for UVs, 4 for polygon groups, 1
// for smoothing and visibility, and pointer-sized for materials, user data and textures. Of all
// these kinds, only the texture starts in index-to-direct reference mode.
TEST(KFbxLayerElement, EveryKindStartsEmptyWithItsItemSize)
{
    // The pointer size is measured rather than written as a number, so the test holds on both
    // 32-bit and 64-bit builds.
    const int lPointer = int(sizeof(void*));
    CheckFreshElement(KFbxLayerElementNormal(), 32, KFbxLayerElement::eDIRECT, "normal");
    CheckFreshElement(KFbxLayerElementMaterial(), lPointer, KFbxLayerElement::eDIRECT, "material");
    CheckFreshElement(KFbxLayerElementPolygonGroup(), 4, KFbxLayerElement::eDIRECT, "polygon group");
    CheckFreshElement(KFbxLayerElementUV(), 16, KFbxLayerElement::eDIRECT, "uv");
    CheckFreshElement(KFbxLayerElementVertexColor(), 32, KFbxLayerElement::eDIRECT, "vertex colour");
    CheckFreshElement(KFbxLayerElementSmoothing(), 1, KFbxLayerElement::eDIRECT, "smoothing");
    CheckFreshElement(KFbxLayerElementVisibility(), 1, KFbxLayerElement::eDIRECT, "visibility");
    CheckFreshElement(KFbxLayerElementUserData(), lPointer, KFbxLayerElement::eDIRECT, "user data");

    // The texture is kept in a named local because its blend mode and alpha can be checked only
    // through the texture type.
    KFbxLayerElementTexture lTexture;
    CheckFreshElement(lTexture, lPointer, KFbxLayerElement::eINDEX_TO_DIRECT, "texture");
    EXPECT_EQ(lTexture.GetBlendMode(), KFbxLayerElementTexture::eTRANSLUCENT);
    EXPECT_EQ(lTexture.GetAlpha(), 1.0);
}

TEST(KFbxLayerElementUserData, ColumnsGetDataArraysByType)
{
    KFbxLayerElementUserData lElement(42, 3, kBoolDoubleString, kColumnNames);
    EXPECT_EQ(lElement.GetId(), 42);
    ASSERT_EQ(lElement.GetColumnCount(), 3);
    // The direct array holds one entry per column, so its count equals the column count of 3.
    EXPECT_EQ(lElement.GetDirectArray().GetCount(), 3);

    // An item size of 0 marks the string column, which is expected to get no data array at all.
    struct Case
    {
        EFbxType mType;
        const char* mName;
        int mItemSize;
    } lCases[] = {{eFbxBool, "visible", 1}, {eFbxDouble, "weight", 8}, {eFbxString, "label", 0}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(lElement.GetDataType(i), kBoolDoubleString[i]);
        EXPECT_EQ(lElement.GetDataType(i).GetType(), lCases[i].mType);
        EXPECT_STREQ(lElement.GetColumnName(i), lCases[i].mName);
        const KDynamicArray* lColumn = lElement.GetColumnData(i);
        if (lCases[i].mItemSize == 0)
        {
            EXPECT_EQ(lColumn, nullptr);
            continue;
        }
        // This is an assertion rather than an expectation because the lines below dereference the
        // column.
        ASSERT_NE(lColumn, nullptr);
        EXPECT_EQ(lColumn->GetItemSize(), lCases[i].mItemSize);
        EXPECT_EQ(lColumn->GetStep(), 16);
        EXPECT_EQ(lColumn->GetCount(), 0);
    }
    // Queries past either end give an invalid type or null: index 3 is one past the last column,
    // and -1 is below the first.
    EXPECT_FALSE(lElement.GetDataType(3).IsValid());
    EXPECT_EQ(lElement.GetColumnName(-1), nullptr);
    EXPECT_EQ(lElement.GetColumnData(3), nullptr);

    // A null column name comes back as an empty string. Int and float columns both get 4-byte
    // items.
    const KFbxDataType lIntFloat[] = {KFbxDataType("Integer", eFbxInt), KFbxDataType("Float", eFbxFloat)};
    const char* const lNames[] = {nullptr, "f"};
    KFbxLayerElementUserData lOther(1, 2, lIntFloat, lNames);
    EXPECT_STREQ(lOther.GetColumnName(0), "");
    EXPECT_EQ(lOther.GetColumnData(0)->GetItemSize(), 4);
    EXPECT_EQ(lOther.GetColumnData(1)->GetItemSize(), 4);
    // With no type array, the element ends with zero columns, even though a count of 2 and names
    // are given.
    EXPECT_EQ(KFbxLayerElementUserData(1, 2, nullptr, lNames).GetColumnCount(), 0);
}

TEST(KFbxLayerElementUserData, CopyHoldsItsOwnColumnsAndSkipsThoseWithoutData)
{
    KFbxLayerElementUserData lSource(7, 3, kBoolDoubleString, kColumnNames);
    lSource.SetName("extra");
    lSource.SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lSource.SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    AddItem<bool>(*lSource.GetColumnData(0), true);
    AddItem<bool>(*lSource.GetColumnData(0), false);
    AddItem<double>(*lSource.GetColumnData(1), 2.5);
    // Init(4, 4) gives the index array a step of 4, which the copy is later checked to keep.
    lSource.GetIndexArray().Init(4, 4);
    AddItem<int32_t>(lSource.GetIndexArray(), 1);
    AddItem<int32_t>(lSource.GetIndexArray(), 0);

    const KFbxDataType lOneInt[] = {KFbxDataType("Integer", eFbxInt)};
    const char* const lOneName[] = {"old"};
    // The target starts with another id and a filled int column, so the assignment must replace
    // its columns rather than merge into them.
    KFbxLayerElementUserData lCopy(3, 1, lOneInt, lOneName);
    AddItem<int32_t>(*lCopy.GetColumnData(0), 9);
    lCopy = lSource;

    EXPECT_EQ(lCopy.GetId(), 7);
    // The head is not part of the copy.
    EXPECT_STREQ(lCopy.GetName(), "");
    EXPECT_EQ(lCopy.GetMappingMode(), KFbxLayerElement::eNONE);
    EXPECT_EQ(lCopy.GetReferenceMode(), KFbxLayerElement::eDIRECT);
    ASSERT_EQ(lCopy.GetColumnCount(), 3);
    EXPECT_EQ(lCopy.GetDataType(1), kBoolDoubleString[1]);
    EXPECT_STREQ(lCopy.GetColumnName(2), "label");
    // The pointers differ, which shows the copy holds its own duplicate of the name string.
    EXPECT_NE(lCopy.GetColumnName(2), lSource.GetColumnName(2));
    ASSERT_NE(lCopy.GetColumnData(0), lSource.GetColumnData(0));
    ASSERT_EQ(lCopy.GetColumnData(0)->GetCount(), 2);
    EXPECT_TRUE(ItemAt<bool>(*lCopy.GetColumnData(0), 0));
    EXPECT_FALSE(ItemAt<bool>(*lCopy.GetColumnData(0), 1));
    ASSERT_EQ(lCopy.GetColumnData(1)->GetCount(), 1);
    EXPECT_EQ(ItemAt<double>(*lCopy.GetColumnData(1), 0), 2.5);
    // The string column still has no data array in the copy.
    EXPECT_EQ(lCopy.GetColumnData(2), nullptr);
    ASSERT_EQ(lCopy.GetIndexArray().GetCount(), 2);
    EXPECT_EQ(lCopy.GetIndexArray().GetStep(), 4);
    EXPECT_EQ(ItemAt<int32_t>(lCopy.GetIndexArray(), 0), 1);

    // Growing the copy's double column must leave the source's count at 1.
    AddItem<double>(*lCopy.GetColumnData(1), 3.5);
    EXPECT_EQ(lSource.GetColumnData(1)->GetCount(), 1);

    // Self-assignment must keep the data: the count of 2 survives.
    lCopy = lCopy;
    EXPECT_EQ(lCopy.GetColumnData(1)->GetCount(), 2);
}

TEST(KFbxLayerElementUserData, ClearAndReallocationLeaveNothingBehind)
{
    KFbxLayerElementUserData lElement(5, 3, kBoolDoubleString, kColumnNames);
    AddItem<double>(*lElement.GetColumnData(1), 1.0);
    // New, empty arrays replace the old ones; the old ones are freed.
    EXPECT_TRUE(lElement.AllocateColumns());
    // The value added before reallocation is gone.
    EXPECT_EQ(lElement.GetColumnData(1)->GetCount(), 0);
    EXPECT_EQ(lElement.GetColumnCount(), 3);

    // An item is added to the index array, so Clear is seen to empty it as well as the columns.
    AddItem<int32_t>(lElement.GetIndexArray(), 2);
    lElement.Clear();
    EXPECT_EQ(lElement.GetColumnCount(), 0);
    EXPECT_EQ(lElement.GetDirectArray().GetCount(), 0);
    EXPECT_EQ(lElement.GetIndexArray().GetCount(), 0);
    EXPECT_EQ(lElement.GetColumnName(0), nullptr);
    // Clear keeps the id.
    EXPECT_EQ(lElement.GetId(), 5);
}

TEST(KFbxLayerElementUserData, OutOfMemoryLeavesNoColumns)
{
    // The failing hook is in place only around the construction and is restored at once, so later
    // allocations, gtest's included, succeed.
    const KMemoryFunctions lSaved = KMemoryGetFunctions();
    KMemoryFunctions lFailing = lSaved;
    lFailing.mRealloc = &FailingRealloc;
    KMemorySetFunctions(lFailing);
    KFbxLayerElementUserData lElement(5, 3, kBoolDoubleString, kColumnNames);
    KMemorySetFunctions(lSaved);
    // A failed allocation leaves no columns at all, not a partly built set.
    EXPECT_EQ(lElement.GetColumnCount(), 0);
    EXPECT_EQ(lElement.GetColumnData(0), nullptr);

    // The source is built with working memory. Only the assignment runs under the failing hook,
    // and it leaves the copy with no columns and an empty direct array.
    KFbxLayerElementUserData lSource(5, 3, kBoolDoubleString, kColumnNames);
    KFbxLayerElementUserData lCopy;
    KMemorySetFunctions(lFailing);
    lCopy = lSource;
    KMemorySetFunctions(lSaved);
    EXPECT_EQ(lCopy.GetColumnCount(), 0);
    EXPECT_EQ(lCopy.GetDirectArray().GetCount(), 0);
}
