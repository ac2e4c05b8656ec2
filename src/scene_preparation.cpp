// Preparing an imported scene for drawing: NURBS and patches become triangle
// meshes, the caches of active vertex-cache deformers are opened, camera
// nodes and poses are listed and the TGA files of the meshes' diffuse
// textures are loaded as 24-bit records, one per file, within a bound on what
// the model's records take. The node tree comes from the file, so every walk
// over it keeps its own stack and visits each node once.
#include "scene_preparation.h"

#include "image_file.h"
#include "texture_record.h"
#include "tga.h"

#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxlayerelement.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Calls visit on the node and every node below it, each once: a node before
// its children, the children in order. Connections made by a file may repeat
// a node or form a cycle; neither makes the walk longer than the nodes.
template <class Visit>
void forEachNode(KFbxNode* root, Visit visit)
{
    if (!root)
        return;
    std::vector<KFbxNode*> stack{root};
    std::unordered_set<const KFbxNode*> seen{root};
    while (!stack.empty())
    {
        KFbxNode* node = stack.back();
        stack.pop_back();
        visit(node);
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
        {
            KFbxNode* child = node->GetChild(i);
            if (child && seen.insert(child).second)
                stack.push_back(child);
        }
    }
}

int attributeType(const KFbxNode* node)
{
    const KFbxNodeAttribute* attribute = node->GetNodeAttribute();
    return attribute ? attribute->GetAttributeType() : -1;
}

// The geometry whose layers may name textures: meshes, NURBS and patches.
KFbxGeometry* texturedGeometry(const KFbxNode* node)
{
    switch (attributeType(node))
    {
    case KFbxNodeAttribute::eMESH: return node->GetMesh();
    case KFbxNodeAttribute::eNURB: return node->GetNurb();
    case KFbxNodeAttribute::ePATCH: return node->GetPatch();
    default: return nullptr;
    }
}

// The record already made from the file, or null.
TextureRecord* recordOfFile(const KPointerArray& records, const ImageFileIdentity& file)
{
    for (int i = 0; i < records.GetCount(); ++i)
    {
        auto* record = static_cast<TextureRecord*>(records.GetAt(i));
        if (record && record->file == file)
            return record;
    }
    return nullptr;
}

size_t pixelBytes(size_t width, size_t height)
{
    return width * height * 3;
}

// The bytes the listed records' pixels take.
size_t recordBytes(const KPointerArray& records)
{
    size_t total = 0;
    for (int i = 0; i < records.GetCount(); ++i)
        if (const auto* record = static_cast<const TextureRecord*>(records.GetAt(i)))
            total += pixelBytes(record->width, record->height);
    return total;
}

std::string sizeText(size_t width, size_t height)
{
    return std::to_string(width) + " by " + std::to_string(height) + " pixels";
}

// A file left out while loading one model's textures, and why: every further
// texture naming it is left out for the same reason without reading it again.
struct UnusableFile
{
    ImageFileIdentity file;
    std::string why;
};
using UnusableFiles = std::vector<UnusableFile>;

const UnusableFile* unusableFile(const UnusableFiles& unusable, const ImageFileIdentity& file)
{
    for (const UnusableFile& each : unusable)
        if (each.file == file)
            return &each;
    return nullptr;
}

// Says on standard error that a texture file is left out, and why; each file
// name once for the whole run, however many textures or loads name it. The
// game prepares its scenes on its one thread.
void reportUnusedTexture(const char* fileName, const std::string& why)
{
    static std::set<std::string> reported;
    if (reported.insert(fileName).second)
        std::cerr << "Cannot use the texture \"" << fileName << "\": " << why
                  << "; its meshes are drawn as wire outlines" << std::endl;
}

bool hasTargaExtension(const char* fileName)
{
    const size_t length = std::strlen(fileName);
    return length >= 3 && KStrCaseCmp(fileName + length - 3, "TGA") == 0;
}

// Why a texture file did not open, from the errno of the failed open.
std::string openFailureText(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR: return "it is missing";
    case ELOOP: return "its name is a loop of symbolic links";
    // What opened but was no regular file: a folder, a FIFO or a device.
    case EISDIR:
    case EINVAL: return "it is not a regular file";
    default: return std::string("it cannot be opened (") + std::strerror(error) + ")";
    }
}

void openVertexCache(KFbxGeometry* geometry, double frameRate)
{
    if (geometry->GetDeformerCountOfType(KFbxDeformer::eVERTEX_CACHE) < 1)
        return;
    // Only the first vertex-cache deformer of a geometry is ever played.
    auto* deformer = static_cast<KFbxVertexCacheDeformer*>(geometry->GetDeformerOfType(0, KFbxDeformer::eVERTEX_CACHE));
    if (!deformer || !deformer->IsActive())
        return;
    KFbxCache* cache = deformer->GetCache();
    // Without a cache to read, the mesh is drawn from its own points.
    if (!cache)
    {
        deformer->SetActive(false);
        return;
    }
    KString relativeName;
    KString absoluteName;
    cache->GetCacheFileName(relativeName, absoluteName);
    // A cache whose file the reader found nowhere it may look has no absolute
    // name, only the one the model gave: that names the file asked for.
    const KString& cacheName = absoluteName.IsEmpty() ? relativeName : absoluteName;
    // The point-cache file is written beside the MC files; the cache keeps
    // its MC format. A failed conversion still lets the open be tried.
    if (cache->GetCacheFileFormat() == KFbxCache::eMC && !cache->ConvertFromMCToPC2(frameRate, 0))
        std::cerr << "Cannot convert the vertex cache \"" << cacheName.Buffer()
                  << "\": " << cache->GetError().GetLastErrorString() << std::endl;
    if (!cache->OpenFileForRead())
    {
        // A failed open records no error of its own: the last one may be older.
        std::cerr << "Cannot open the vertex cache \"" << cacheName.Buffer()
                  << "\"; the mesh is drawn from its own points" << std::endl;
        deformer->SetActive(false);
    }
}

// Loads the texture's TGA file into a record, or adds the texture to the
// record or the unusable files of the same file.
void loadTextureFile(KFbxTexture* texture, KPointerArray& records, UnusableFiles& unusable)
{
    if (!texture || TextureRecordArray::Find(records, texture))
        return;
    const char* fileName = texture->GetFileName();
    if (!hasTargaExtension(fileName))
    {
        // A texture naming no file has nothing to name.
        if (*fileName)
            reportUnusedTexture(fileName, "only TGA textures are read");
        return;
    }

    // A name from the file could point at a FIFO or a device, whose read
    // would block the game or never end.
    ImageFileIdentity identity;
    ImageFile stream = openImageFile(fileName, nullptr, &identity);
    if (!stream)
    {
        reportUnusedTexture(fileName, openFailureText(errno));
        return;
    }
    // Every texture naming the file is drawn from its one record: one decoded
    // image and one texture object, however many textures the model lists.
    if (TextureRecord* same = recordOfFile(records, identity))
    {
        same->alsoServes.insert(texture);
        return;
    }
    if (const UnusableFile* known = unusableFile(unusable, identity))
    {
        reportUnusedTexture(fileName, known->why);
        return;
    }
    // A file that cannot be used is not read again for the next texture
    // naming it: a failed decode of a large file costs as much as a good one.
    auto leaveOut = [&](const std::string& why) {
        unusable.push_back({identity, why});
        reportUnusedTexture(fileName, why);
    };
    TargaImage header{};
    int read = readTargaHeader(header, stream.get());
    if (read == kTargaOk && (header.width > kMaxTextureSide || header.height > kMaxTextureSide))
    {
        leaveOut("it is " + sizeText(header.width, header.height) + ", larger than the " +
                 std::to_string(kMaxTextureSide) + " by " + std::to_string(kMaxTextureSide) + " the game takes");
        return;
    }
    if (read == kTargaOk && recordBytes(records) + pixelBytes(header.width, header.height) > kMaxModelTextureBytes)
    {
        leaveOut("its " + sizeText(header.width, header.height) + " would take the model's textures past the " +
                 std::to_string(kMaxModelTextureBytes >> 20) + " MB the game gives one model");
        return;
    }
    TargaImage image{};
    if (read == kTargaOk)
        read = std::fseek(stream.get(), 0, SEEK_SET) == 0 ? readTargaStream(image, stream.get()) : kTargaErrEndOfFile;
    stream.reset();
    if (read != kTargaOk)
    {
        leaveOut(targaErrorText(read));
        return;
    }
    // Drawing wants the bottom row first and each row from its left pixel.
    int converted = kTargaOk;
    if (targaIsRightToLeft(image))
        converted = flipTargaHorizontally(image);
    if (converted == kTargaOk && targaIsTopToBottom(image))
        converted = flipTargaVertically(image);
    // A texture that cannot become 24-bit pixels gets no record: the drawing
    // uploads width x height x 3 bytes of it.
    if (converted == kTargaOk)
        converted = convertTargaDepth(image, 24);
    if (converted == kTargaOk && (image.pixelDepth != 24 || !image.pixels))
        converted = kTargaErrPixelDepth;
    if (converted != kTargaOk)
    {
        freeTargaBuffers(image);
        leaveOut(targaErrorText(converted));
        return;
    }

    // A run-length file can expand far beyond its own size: a copy that does
    // not fit in memory leaves the texture out instead of ending the game.
    const size_t size = pixelBytes(image.width, image.height);
    unsigned char* pixels = new (std::nothrow) unsigned char[size];
    if (!pixels)
    {
        freeTargaBuffers(image);
        leaveOut(targaErrorText(kTargaErrNoMemory));
        return;
    }
    std::memcpy(pixels, image.pixels, size);
    freeTargaBuffers(image);
    auto* record = new TextureRecord;
    record->width = image.width;
    record->height = image.height;
    record->texture = texture;
    record->pixels = pixels;
    record->file = identity;
    if (records.Add(record) < 0)
    {
        delete record;
        leaveOut(targaErrorText(kTargaErrNoMemory));
    }
}

} // namespace

void triangulateSceneSurfaces(KFbxSdkManager* manager, KFbxScene* scene)
{
    if (scene)
        triangulateNodeSurfaces(manager, scene->GetRootNode());
}

void triangulateNodeSurfaces(KFbxSdkManager* manager, KFbxNode* node)
{
    if (!manager)
        return;
    forEachNode(node, [manager](KFbxNode* each) {
        const int type = attributeType(each);
        if (type != KFbxNodeAttribute::eNURB && type != KFbxNodeAttribute::ePATCH)
            return;
        KFbxGeometryConverter* converter = KFbxGeometryConverter::Create(manager, "");
        if (!converter)
            return;
        converter->TriangulateInPlace(each);
        converter->Destroy();
    });
}

void openVertexCaches(KFbxScene* scene)
{
    if (!scene)
        return;
    const KFbxGlobalTimeSettings* settings = scene->GetGlobalTimeSettings();
    const double frameRate = KTime::GetFrameRate(settings ? settings->GetTimeMode() : KTime::eMODE_DEFAULT);
    const int count = scene->GetSrcObjectCount(KFbxNode::ClassId);
    for (int i = 0; i < count; ++i)
    {
        auto* node = static_cast<KFbxNode*>(scene->GetSrcObject(KFbxNode::ClassId, i));
        if (KFbxGeometry* geometry = node ? node->GetGeometry() : nullptr)
            openVertexCache(geometry, frameRate);
    }
}

void collectCameras(KFbxScene* scene, KPointerArray& cameras)
{
    cameras.Clear();
    if (scene)
        collectCamerasRecursive(scene->GetRootNode(), cameras);
}

void collectCamerasRecursive(KFbxNode* node, KPointerArray& cameras)
{
    forEachNode(node, [&cameras](KFbxNode* each) {
        if (attributeType(each) == KFbxNodeAttribute::eCAMERA)
            cameras.Add(each);
    });
}

void collectPoses(KFbxScene* scene, KPointerArray& poses)
{
    if (!scene)
        return;
    for (int i = 0; i < scene->GetPoseCount(); ++i)
        poses.Add(scene->GetPose(i));
}

void loadSceneTextures(KFbxScene* scene, KPointerArray& records)
{
    std::cout << "loading supp tex" << std::endl;
    // Records still listed belong to whoever made the list (a model frees its
    // own before loading again): they are dropped from the list, not deleted.
    records.Clear();
    if (scene)
        loadNodeTextures(scene->GetRootNode(), records);
}

void loadNodeTextures(KFbxNode* node, KPointerArray& records)
{
    UnusableFiles unusable;
    forEachNode(node, [&records, &unusable](KFbxNode* each) {
        std::cout << "loadingRec" << std::endl;
        KFbxGeometry* geometry = texturedGeometry(each);
        KFbxLayer* layer = geometry ? geometry->GetLayer(0) : nullptr;
        KFbxLayerElementTexture* element = layer ? layer->GetDiffuseTextures() : nullptr;
        if (!element || element->GetReferenceMode() == KFbxLayerElement::eINDEX)
            return;
        const KDynamicArray& textures = element->GetDirectArray();
        for (int i = 0; i < textures.GetCount(); ++i)
        {
            std::cout << "loading actual texture" << std::endl;
            KFbxTexture* texture = nullptr;
            std::memcpy(&texture, textures.ItemAt(i), sizeof texture);
            loadTextureFile(texture, records, unusable);
        }
    });
}

void loadTextureIfTarga(KFbxTexture* texture, KPointerArray& records)
{
    UnusableFiles unusable;
    loadTextureFile(texture, records, unusable);
}
