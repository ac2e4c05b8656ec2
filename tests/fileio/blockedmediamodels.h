// Models for the tests of embedded media, most beside a plain file that holds
// the name of their media folder (a read-only folder would not stop root): an
// old-layout file whose textures take embedded images, and version 6 files
// whose videos embed images, shared by name as real files share them.
#ifndef TESTS_FILEIO_BLOCKEDMEDIAMODELS_H
#define TESTS_FILEIO_BLOCKEDMEDIAMODELS_H

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fileio/fbxprojecttesting.h"

namespace fbxtest {
// The process's temporary folder pointed at a folder of the test's while the
// object lives; set before any thread starts and put back after they end.
class TmpDirSetting
{
public:
    explicit TmpDirSetting(const std::string& pFolder)
    {
        const char* lSaved = getenv("TMPDIR");
        mHadOne = lSaved != nullptr;
        mSaved = lSaved ? lSaved : "";
        setenv("TMPDIR", pFolder.c_str(), 1);
    }
    ~TmpDirSetting() { mHadOne ? setenv("TMPDIR", mSaved.c_str(), 1) : unsetenv("TMPDIR"); }
    TmpDirSetting(const TmpDirSetting&) = delete;
    TmpDirSetting& operator=(const TmpDirSetting&) = delete;

private:
    bool mHadOne;
    std::string mSaved;
};

// A regular file at pPath itself, not through a link.
inline bool IsRegularFile(const std::string& pPath)
{
    struct stat lStatus;
    return lstat(pPath.c_str(), &lStatus) == 0 && S_ISREG(lStatus.st_mode);
}

// pFolder/pName.fbx holding pBytes, with pFolder/pName.fbm a plain file.
inline void WriteBlockedModel(const std::string& pFolder, const std::string& pName, const std::string& pBytes)
{
    const std::string lPath = pFolder + "/" + pName;
    WriteBytes(lPath + ".fbx", pBytes);
    WriteBytes(lPath + ".fbm", "not a folder");
}

// An old-layout file whose clips embed pPixels under the file name "C:/art/
// skin.tga", each with a texture of its own: the first clip carries the
// bytes and the others an empty "Content", as real files store an image used
// twice.
inline std::string SharedClipsModel(const std::string& pPixels, int pClips)
{
    std::vector<Record> lTextures;
    std::vector<Record> lClips;
    for (int i = 0; i < pClips; ++i)
    {
        const std::string lClip = "Video::Clip" + std::to_string(i);
        lTextures.push_back(
            Block("Texture", {Field("Media", {TextValue(lClip)})}, {TextValue("Texture::Skin" + std::to_string(i))}));
        lClips.push_back(Block("Video",
                               {Field("Type", {TextValue("Clip")}), Field("Filename", {TextValue("C:/art/skin.tga")}),
                                Field("Content", {RawValue(i == 0 ? pPixels : "")})},
                               {TextValue(lClip)}));
    }
    return BinaryFile(5000, {HeaderExtension(1003, 5000), Block("Model", lTextures, {TextValue("Model::Cube")}),
                             Block("Media", {Block("Video", lClips)})});
}

// pFolder/pName.fbx embedding pPixels under one name for every model.
inline void WriteBlockedMediaModel(const std::string& pFolder, const std::string& pName, const std::string& pPixels)
{
    WriteBlockedModel(pFolder, pName, SharedClipsModel(pPixels, 1));
}

// A version 6 file of the videos given.
inline std::string VideosModel(const std::vector<Record>& pVideos)
{
    return BinaryFile(6100, {HeaderExtension(1003, 6100),
                             Block("Definitions", {Block("ObjectType", {}, {TextValue("Video")})}),
                             Block("Objects", pVideos), Block("Connections", {})});
}

// pFolder/pName.fbx whose one video embeds pVideo.
inline void WriteBlockedVideoModel(const std::string& pFolder, const std::string& pName, const Record& pVideo)
{
    WriteBlockedModel(pFolder, pName, VideosModel({pVideo}));
}
} // namespace fbxtest

#endif
