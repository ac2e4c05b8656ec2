// Preparing an imported scene for drawing, once after its import: surfaces
// become triangle meshes, vertex caches open, camera nodes and poses are
// listed, and the TGA textures of the meshes are loaded into texture records.
#pragma once

#include <cstddef>

// The widest and longest texture taken, in pixels: far beyond the game's
// own textures (64 by 64), within what common OpenGL drivers upload (8192 or
// more), and 64 MB at most once decoded. A run-length file of a few
// megabytes can state an image of gigabytes: a larger one is refused,
// naming the file, before any of its pixels are read.
constexpr int kMaxTextureSide = 4096;

// The most bytes the decoded textures of one model may take, each file
// counted once however many textures name it: one texture of the largest
// size (48 MB) and more, thousands of times what the game's own models
// carry (a few 64 by 64 images). A file that would pass it is left out,
// named on standard error.
constexpr size_t kMaxModelTextureBytes = size_t(64) * 1024 * 1024;

class KFbxNode;
class KFbxScene;
class KFbxSdkManager;
class KFbxTexture;
class KPointerArray;

void triangulateSceneSurfaces(KFbxSdkManager* manager, KFbxScene* scene);
void openVertexCaches(KFbxScene* scene);
void collectCameras(KFbxScene* scene, KPointerArray& cameras);
void collectPoses(KFbxScene* scene, KPointerArray& poses);
void loadSceneTextures(KFbxScene* scene, KPointerArray& records);

void triangulateNodeSurfaces(KFbxSdkManager* manager, KFbxNode* node);
void collectCamerasRecursive(KFbxNode* node, KPointerArray& cameras);
void loadNodeTextures(KFbxNode* node, KPointerArray& records);
// Loads a TGA-named texture file into a record, or adds the texture to the
// record of the same file when one is listed: a file is decoded once however
// many textures name it. A file not named as a TGA file, or that is not a
// regular file, cannot be read, converted or held, is larger than
// kMaxTextureSide on a side or would take the records past
// kMaxModelTextureBytes gets no record (its meshes are drawn as wire outlines)
// and is named on standard error with the reason, once per file name in the
// run; within one loadNodeTextures walk such a file is read once, however
// many textures name it.
void loadTextureIfTarga(KFbxTexture* texture, KPointerArray& records);
