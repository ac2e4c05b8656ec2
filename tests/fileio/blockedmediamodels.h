// Models for the tests of embedded media, most beside a plain file that holds
// the name of their media folder (a read-only folder would not stop root): an
// old-layout file whose textures take embedded images, and version 6 files
// whose videos embed images, shared by name as real files share them.
#ifndef TESTS_FILEIO_BLOCKEDMEDIAMODELS_H
#define TESTS_FILEIO_BLOCKEDMEDIAMODELS_H

#include <string>
#include <vector>

#include "tests/fileio/fbxprojecttesting.h"

namespace fbxtest {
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

// A version 6 video named pObject that embeds pBytes as the file pPath, kept
// as it came when pOriginalFormat is set and rewritten as a plain TIFF when
// it is not.
inline Record EmbeddingVideo(const std::string& pObject, const std::string& pPath, const std::string& pBytes,
                             bool pOriginalFormat)
{
    return Block("Video",
                 {Field("Version", {IntValue(101)}), Field("OriginalFormat", {IntValue(pOriginalFormat ? 1 : 0)}),
                  Block("Properties60", {Field("Property", {TextValue("Path"), TextValue("KString"), TextValue(""),
                                                            TextValue(pPath)})}),
                  Field("Content", {RawValue(pBytes)})},
                 {TextValue("Video::" + pObject), TextValue("Clip")});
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
