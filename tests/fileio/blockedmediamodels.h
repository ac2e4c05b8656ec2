// Models for the tests of the private media folder: an old-layout file whose
// one texture takes an embedded image, beside a plain file that holds the
// name of its media folder (a read-only folder would not stop root).
#ifndef TESTS_FILEIO_BLOCKEDMEDIAMODELS_H
#define TESTS_FILEIO_BLOCKEDMEDIAMODELS_H

#include <string>

#include "tests/fileio/fbxprojecttesting.h"

namespace fbxtest {
// pFolder/pName.fbx embedding pPixels under one name for every model, with
// pFolder/pName.fbm a plain file.
inline void WriteBlockedMediaModel(const std::string& pFolder, const std::string& pName, const std::string& pPixels)
{
    const Record lModel =
        Block("Model", {Block("Texture", {Field("Media", {TextValue("Video::Clip")})}, {TextValue("Texture::Skin")})},
              {TextValue("Model::Cube")});
    const Record lClip = Block("Video",
                               {Field("Type", {TextValue("Clip")}), Field("Filename", {TextValue("C:/art/skin.tga")}),
                                Field("Content", {RawValue(pPixels)})},
                               {TextValue("Video::Clip")});
    const std::string lPath = pFolder + "/" + pName;
    WriteBytes(lPath + ".fbx",
               BinaryFile(5000, {HeaderExtension(1003, 5000), lModel, Block("Media", {Block("Video", {lClip})})}));
    WriteBytes(lPath + ".fbm", "not a folder");
}
} // namespace fbxtest

#endif
