// Tests of thumbnails (byte counts, zeroed buffers that always match the
// reported size) and of the scene information that refers to one.
#include <gtest/gtest.h>

#include <cstring>

#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxthumbnail.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using ThumbnailTest = objtest::ManagerTest;

// Returns true for a count of 0; the tests call it only on buffers whose length is that count.
bool AllZero(const uint8_t* pData, size_t pCount)
{
    for (size_t i = 0; i < pCount; ++i)
    {
        if (pData[i] != 0)
        {
            return false;
        }
    }
    return true;
}

// Format 0 takes three bytes per pixel and every other format four: 64 * 64 * 3 = 12288, and 128 *
// 128 * 4 = 65536. Sizes other than 64 and 128 (here 32, 0, -64 and 256) give zero bytes and no
// buffer.
TEST_F(ThumbnailTest, SizesAndFormatsGiveTheirByteCounts)
{
    const struct
    {
        int32_t mFormat;
        int32_t mSize;
        size_t mBytes;
    } kCases[] = {{0, 64, 12288},   {1, 64, 16384}, {0, 128, 49152}, {1, 128, 65536}, {7, 64, 16384},
                  {-1, 128, 65536}, {0, 32, 0},     {1, 0, 0},       {0, -64, 0},     {1, 256, 0}};
    for (const auto& lCase : kCases)
    {
        // Every case starts from a new thumbnail, whose format is 0, whose size is 0 and which has
        // no data, so the order of the setters is the only thing that varies.
        KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
        EXPECT_EQ(0, lThumbnail->GetDataFormat());
        EXPECT_EQ(0, lThumbnail->GetSize());
        EXPECT_EQ(nullptr, lThumbnail->GetImageData());
        lThumbnail->SetDataFormat(lCase.mFormat);
        lThumbnail->SetSize(lCase.mSize);
        EXPECT_EQ(lCase.mFormat, lThumbnail->GetDataFormat());
        EXPECT_EQ(lCase.mSize, lThumbnail->GetSize());
        EXPECT_EQ(lCase.mBytes, lThumbnail->GetSizeInBytes()) << lCase.mFormat << " " << lCase.mSize;
        uint8_t* lData = lThumbnail->GetImageData();
        // A buffer exists exactly when the byte count is nonzero.
        EXPECT_EQ(lCase.mBytes != 0, lData != nullptr) << lCase.mFormat << " " << lCase.mSize;
        if (lData)
        {
            EXPECT_TRUE(AllZero(lData, lCase.mBytes));
            // The whole reported range is the caller's to fill.
            std::memset(lData, 0xAB, lCase.mBytes);
        }
        lThumbnail->Destroy();
    }
}

TEST_F(ThumbnailTest, EverySizeOrFormatChangeGivesAMatchingZeroedBuffer)
{
    KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "t");
    lThumbnail->SetSize(64);
    // The buffer is filled with 0xFF so that the next step can tell a fresh zeroed buffer from the
    // old one.
    std::memset(lThumbnail->GetImageData(), 0xFF, lThumbnail->GetSizeInBytes());

    // The same size again: a fresh buffer, the old bytes not kept.
    lThumbnail->SetSize(64);
    ASSERT_NE(nullptr, lThumbnail->GetImageData());
    EXPECT_TRUE(AllZero(lThumbnail->GetImageData(), 12288));
    std::memset(lThumbnail->GetImageData(), 0xFF, lThumbnail->GetSizeInBytes());

    // A format change after the size: the buffer follows the new count.
    lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
    ASSERT_EQ(16384u, lThumbnail->GetSizeInBytes());
    ASSERT_NE(nullptr, lThumbnail->GetImageData());
    EXPECT_TRUE(AllZero(lThumbnail->GetImageData(), 16384));
    std::memset(lThumbnail->GetImageData(), 0xFF, lThumbnail->GetSizeInBytes());

    // Another four-byte format keeps the buffer and its bytes.
    lThumbnail->SetDataFormat(9);
    EXPECT_EQ(16384u, lThumbnail->GetSizeInBytes());
    // The last byte, at index 16383, still holds 0xFF, so the buffer was kept.
    EXPECT_EQ(0xFF, lThumbnail->GetImageData()[16383]);

    lThumbnail->SetDataFormat(KFbxThumbnail::eRGB_24);
    EXPECT_EQ(12288u, lThumbnail->GetSizeInBytes());
    // Going back to three bytes per pixel gives a smaller buffer, zeroed again.
    EXPECT_TRUE(AllZero(lThumbnail->GetImageData(), 12288));

    // Each pass first gets an image at size 128, then moves to a size that has none, to check that
    // the buffer is dropped and the count falls to 0.
    for (int32_t lNoImage : {32, 0})
    {
        lThumbnail->SetSize(128);
        ASSERT_NE(nullptr, lThumbnail->GetImageData());
        lThumbnail->SetSize(lNoImage);
        EXPECT_EQ(nullptr, lThumbnail->GetImageData()) << lNoImage;
        EXPECT_EQ(0u, lThumbnail->GetSizeInBytes()) << lNoImage;
        // Without an image a format change makes none.
        lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
        EXPECT_EQ(nullptr, lThumbnail->GetImageData()) << lNoImage;
        // The format is set back so that the next pass starts from the same state.
        lThumbnail->SetDataFormat(KFbxThumbnail::eRGB_24);
    }
    // Cloning a thumbnail returns null.
    EXPECT_EQ(nullptr, lThumbnail->Clone(2));
}

using SceneInfoTest = objtest::ManagerTest;

TEST_F(SceneInfoTest, AssignmentSharesTheThumbnailAndClearForgetsIt)
{
    KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "SceneInfo");
    ASSERT_NE(nullptr, lInfo);
    // All six text fields must start empty.
    for (const KString* lText :
         {&lInfo->mTitle, &lInfo->mSubject, &lInfo->mAuthor, &lInfo->mKeywords, &lInfo->mRevision, &lInfo->mComment})
    {
        EXPECT_TRUE(lText->IsEmpty());
    }
    EXPECT_EQ(nullptr, lInfo->GetSceneThumbnail());

    KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
    lThumbnail->SetSize(64);
    lInfo->mTitle = "title";
    lInfo->mSubject = "subject";
    lInfo->mAuthor = "author";
    lInfo->mKeywords = "keywords";
    lInfo->mRevision = "revision";
    lInfo->mComment = "comment";
    lInfo->SetSceneThumbnail(lThumbnail);

    KFbxSceneInfo* lCopy = KFbxSceneInfo::Create(mManager, "copy");
    *lCopy = *lInfo;
    *lCopy = *lCopy;
    // Assignment copies the content fields but keeps the target object's own name.
    EXPECT_STREQ("copy", lCopy->GetName());
    EXPECT_STREQ("title", lCopy->mTitle.Buffer());
    EXPECT_STREQ("subject", lCopy->mSubject.Buffer());
    EXPECT_STREQ("author", lCopy->mAuthor.Buffer());
    EXPECT_STREQ("keywords", lCopy->mKeywords.Buffer());
    EXPECT_STREQ("revision", lCopy->mRevision.Buffer());
    EXPECT_STREQ("comment", lCopy->mComment.Buffer());
    // The copy holds the same thumbnail pointer, not a duplicate.
    EXPECT_EQ(lThumbnail, lCopy->GetSceneThumbnail());

    // Clear empties only the object it is called on: the copy keeps its title and its thumbnail.
    lInfo->Clear();
    EXPECT_TRUE(lInfo->mTitle.IsEmpty());
    EXPECT_TRUE(lInfo->mComment.IsEmpty());
    EXPECT_EQ(nullptr, lInfo->GetSceneThumbnail());
    EXPECT_STREQ("title", lCopy->mTitle.Buffer());
    EXPECT_EQ(lThumbnail, lCopy->GetSceneThumbnail());

    // Destroying the information leaves the thumbnail alive.
    lInfo->Destroy();
    lCopy->Destroy();
    // The thumbnail still reports its full 64 * 64 * 3 buffer, and its last byte can still be
    // read.
    EXPECT_EQ(12288u, lThumbnail->GetSizeInBytes());
    EXPECT_EQ(0, lThumbnail->GetImageData()[12287]);
}

} // namespace
