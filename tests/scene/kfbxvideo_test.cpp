// Tests of videos: the path buffer, file names pushed to the texture, the
// interlace and access mode names, and clones.
#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using VideoTest = objtest::ManagerTest;

// A freshly created video starts with these defaults: no file name, play speed 1, original format
// kept and no mipmaps. It has the single type flag "Clip" and one take node.
TEST_F(VideoTest, NewVideoHasNoPathAndItsDefaults)
{
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, "v");
    EXPECT_EQ(nullptr, lVideo->GetFileName());
    double lSpeed = 0.0;
    ASSERT_TRUE(lVideo->FindProperty("PlaySpeed").Get(&lSpeed, eFbxDouble));
    EXPECT_EQ(1.0, lSpeed);
    EXPECT_TRUE(lVideo->GetOriginalFormat());
    EXPECT_FALSE(lVideo->GetUseMipMap());
    EXPECT_STREQ("Clip", lVideo->GetTypeName().Buffer());
    KStringList lFlags;
    lVideo->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("Clip", lFlags.GetStringAt(0));
    EXPECT_STREQ("Video::", lVideo->GetOwnNameSpacePrefix().Buffer());
    EXPECT_EQ(1, lVideo->GetTakeNodeCount());
}

TEST_F(VideoTest, PathReadsBackExactlyAsItShrinksAndGrows)
{
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, "v");
    // The lengths run 3, 1, 6, 1, so the stored path shrinks and grows in turn. Each time, both
    // the getter and the "Path" property must read back exactly the new string, with nothing left
    // over from a longer earlier one.
    for (const char* lPath : {"abc", "d", "efghij", "e"})
    {
        SCOPED_TRACE(lPath);
        EXPECT_TRUE(lVideo->SetFileName(lPath));
        EXPECT_STREQ(lPath, lVideo->GetFileName());
        EXPECT_STREQ(lPath, lVideo->FindProperty("Path").GetString().Buffer());
    }
    // An empty or null name is refused with false and leaves the last accepted path in place, as
    // the check of "e" below shows.
    EXPECT_FALSE(lVideo->SetFileName(""));
    EXPECT_FALSE(lVideo->SetFileName(nullptr));
    EXPECT_FALSE(lVideo->SetRelativeFileName(""));
    EXPECT_STREQ("e", lVideo->GetFileName());

    // Through the property as a reader sets it.
    KString lPath("maps/long/path.png");
    // Setting the property directly, rather than calling SetFileName, must still change what
    // GetFileName returns.
    ASSERT_TRUE(lVideo->FindProperty("Path").Set(&lPath, eFbxString));
    EXPECT_STREQ("maps/long/path.png", lVideo->GetFileName());
}

TEST_F(VideoTest, NamesGoToTheFirstTextureOnlyWhenTheyChange)
{
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
    ASSERT_TRUE(lVideo->SetFileName("/a.png"));
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    // Connecting the video as a source of the texture copies the video's path into the texture's
    // file name and the video's object name into its media name.
    ASSERT_TRUE(lTexture->ConnectSrcObject(lVideo));
    EXPECT_STREQ("/a.png", lTexture->GetFileName());
    EXPECT_STREQ("clip", lTexture->GetMediaName().Buffer());

    // The texture's own name is not overwritten by a video whose name is unchanged.
    ASSERT_TRUE(lTexture->DisconnectSrcObject(lVideo));
    ASSERT_TRUE(lTexture->SetFileName("/b.png"));
    ASSERT_TRUE(lTexture->ConnectSrcObject(lVideo));
    EXPECT_TRUE(lVideo->SetFileName("/a.png"));
    EXPECT_STREQ("/a.png", lTexture->GetFileName());
    // The link also runs the other way: a new file name set on the texture reaches the connected
    // video.
    ASSERT_TRUE(lTexture->SetFileName("/c.png"));
    EXPECT_STREQ("/c.png", lVideo->GetFileName());
    EXPECT_TRUE(lVideo->SetFileName("/c.png"));
    // A relative name set on the video reaches the connected texture as well.
    EXPECT_TRUE(lVideo->SetRelativeFileName("c.png"));
    EXPECT_STREQ("c.png", lTexture->GetRelativeFileName());
}

TEST_F(VideoTest, ConnectingToALightSetsItsGobo)
{
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
    ASSERT_TRUE(lVideo->SetFileName("/gobo.png"));
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    // Connecting a video as a source of a light sets the light's gobo file name to the video's
    // path.
    ASSERT_TRUE(lLight->ConnectSrcObject(lVideo));
    EXPECT_STREQ("/gobo.png", lLight->GetGoboFileName());

    // A video without a path clears the gobo it replaces.
    KFbxVideo* lEmpty = KFbxVideo::Create(mManager, "empty");
    // The second video has never had a path, so replacing the first with it leaves the light with
    // a null gobo name rather than "/gobo.png".
    ASSERT_TRUE(lLight->ConnectSrcObject(lEmpty));
    EXPECT_EQ(nullptr, lLight->GetGoboFileName());
}

TEST_F(VideoTest, InterlaceNamesBelongToInterlaceMode)
{
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, "v");
    // The internal object holds the two enum properties whose texts are compared with the static
    // name functions.
    KFbxVideo_internal* lInternal = static_cast<KFbxVideo_internal*>(lVideo->GetInternal());
    // A null name marks a value expected to have none: 3 and above have no access name, and 8 and
    // -1 have neither name.
    struct Case
    {
        int mValue;
        const char* mInterlace;
        const char* mAccess;
    } const lCases[] = {
        {0, "None", "Disk"},
        {1, "Fields", "Memory"},
        {2, "Half Frame Even", "Disk Async"},
        {3, "Half Frame Odd", nullptr},
        {6, "Full Frame Even/Odd", nullptr},
        {7, "Full Frame Odd/Even", nullptr},
        {8, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mValue);
        // The static lookups and the properties' enum texts must agree for every value, including
        // those with no name.
        EXPECT_STREQ(lCase.mInterlace, KFbxVideo::GetInterlaceModeName(lCase.mValue));
        EXPECT_STREQ(lCase.mAccess, KFbxVideo::GetAccessModeName(lCase.mValue));
        EXPECT_STREQ(lCase.mInterlace, lInternal->InterlaceMode.GetEnumText(lCase.mValue));
        EXPECT_STREQ(lCase.mAccess, lInternal->AccessMode.GetEnumText(lCase.mValue));
    }
    EXPECT_EQ(eKPropertyEnum, lInternal->InterlaceMode.GetValueType());
    EXPECT_EQ(eKPropertyEnum, lInternal->AccessMode.GetValueType());
}

TEST_F(VideoTest, CloneOwnsItsPathAndOutlivesTheSource)
{
    KFbxVideo* lSource = KFbxVideo::Create(mManager, "v");
    // A clone of type 0 yields null, while type 2 below yields a copy.
    EXPECT_EQ(nullptr, lSource->Clone(0));
    ASSERT_TRUE(lSource->SetFileName("/a.png"));
    ASSERT_TRUE(lSource->SetRelativeFileName("a.png"));
    lSource->SetUseMipMap(true);
    lSource->SetOriginalFormat(false);
    lSource->SetOriginalFilename("orig.tga");
    int lWidth = 640;
    ASSERT_TRUE(lSource->FindProperty("Width").Set(&lWidth, eFbxInt));

    KFbxVideo* lCopy = static_cast<KFbxVideo*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_STREQ("v", lCopy->GetName());
    // The source's path is lengthened and then the source is destroyed, so the copy's path must
    // live in storage of its own, not shared with the source.
    ASSERT_TRUE(lSource->SetFileName("/a-much-longer-name.png"));
    EXPECT_STREQ("/a.png", lCopy->GetFileName());
    lSource->Destroy();
    EXPECT_STREQ("/a.png", lCopy->GetFileName());
    EXPECT_STREQ("a.png", lCopy->GetRelativeFileName());
    EXPECT_TRUE(lCopy->GetUseMipMap());
    EXPECT_FALSE(lCopy->GetOriginalFormat());
    EXPECT_STREQ("orig.tga", lCopy->GetOriginalFilename());
    int lCopied = 0;
    ASSERT_TRUE(lCopy->FindProperty("Width").Get(&lCopied, eFbxInt));
    EXPECT_EQ(640, lCopied);
    // Reset brings back the defaults for the copy: original format true and an empty original file
    // name.
    lCopy->Reset();
    EXPECT_TRUE(lCopy->GetOriginalFormat());
    EXPECT_STREQ("", lCopy->GetOriginalFilename());
}

} // namespace
