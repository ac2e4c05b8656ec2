// Models for the tests of the private media folder, each beside a plain file
// that holds the name of its media folder (a read-only folder would not stop
// root): an old-layout file whose one texture takes an embedded image, and a
// version 6 file whose one video embeds an image the read rewrites.
#ifndef TESTS_FILEIO_BLOCKEDMEDIAMODELS_H
#define TESTS_FILEIO_BLOCKEDMEDIAMODELS_H

#include <string>

#include "tests/fileio/fbxprojecttesting.h"

namespace fbxtest {
// pFolder/pName.fbx holding pBytes, with pFolder/pName.fbm a plain file.
inline void WriteBlockedModel(const std::string& pFolder, const std::string& pName, const std::string& pBytes)
{
    const std::string lPath = pFolder + "/" + pName;
    WriteBytes(lPath + ".fbx", pBytes);
    WriteBytes(lPath + ".fbm", "not a folder");
}

// pFolder/pName.fbx embedding pPixels under one name for every model.
inline void WriteBlockedMediaModel(const std::string& pFolder, const std::string& pName, const std::string& pPixels)
{
    const Record lModel =
        Block("Model", {Block("Texture", {Field("Media", {TextValue("Video::Clip")})}, {TextValue("Texture::Skin")})},
              {TextValue("Model::Cube")});
    const Record lClip = Block("Video",
                               {Field("Type", {TextValue("Clip")}), Field("Filename", {TextValue("C:/art/skin.tga")}),
                                Field("Content", {RawValue(pPixels)})},
                               {TextValue("Video::Clip")});
    WriteBlockedModel(
        pFolder, pName,
        BinaryFile(5000, {HeaderExtension(1003, 5000), lModel, Block("Media", {Block("Video", {lClip})})}));
}

// pFolder/pName.fbx whose one video embeds pVideo.
inline void WriteBlockedVideoModel(const std::string& pFolder, const std::string& pName, const Record& pVideo)
{
    WriteBlockedModel(pFolder, pName,
                      BinaryFile(6100, {HeaderExtension(1003, 6100),
                                        Block("Definitions", {Block("ObjectType", {}, {TextValue("Video")})}),
                                        Block("Objects", {pVideo}), Block("Connections", {})}));
}
} // namespace fbxtest

#endif
