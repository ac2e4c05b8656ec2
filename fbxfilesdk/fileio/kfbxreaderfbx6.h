// KFbxReaderFbx6: the reader of FBX files of version 6. It opens the file
// through a file object, then reads the main section in a fixed order: object
// definitions, the objects, relations, settings, the hierarchy view,
// connections and takes, and ends with the scene fix-ups. Also declared here:
// what both FBX readers share around a read (opening and closing the file,
// the password check, the start and end of a read, the camera-node walk).
#ifndef FBXFILESDK_FILEIO_KFBXREADERFBX6_H
#define FBXFILESDK_FILEIO_KFBXREADERFBX6_H

#include <functional>
#include <memory>

#include "fbxfilesdk/fileio/kfbxfileheaderinfo.h"
#include "fbxfilesdk/fileio/kfbxreader.h"
#include "fbxfilesdk/foundation/kstringkeytable.h"
#include "fbxfilesdk/object/kfbxclassid.h"

class IFbxObject;
class KFbx;
class KFbxCamera;
class KFbxCharacterPose;
class KFbxGeometry;
class KFbxGeometryBase;
class KFbxImporter;
class KFbxLight;
class KFbxMarker;
class KFbxMemoryBlock;
class KFbxTextStore;
class KFbxMesh;
class KFbxNode;
class KFbxNull;
class KFbxObject;
class KFbxPlug;
class KFbxShape;
class KFbxSkeleton;
class KFbxStreamOptionsFbxReader;

class KFbxReaderFbx6 : public KFbxReader
{
public:
    KFbxReaderFbx6(KFbxSdkManager& pManager, KFbxImporter* pImporter);
    // Closes the file when one is still open.
    ~KFbxReaderFbx6() override;

    // The version of the open file's main section: 6100 gives 6, 1, 0.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
    [[nodiscard]] bool FileOpen(const char* pFileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    [[nodiscard]] KFbxStreamOptions* GetReadOptions(bool pParseFileAgain) override;
    [[nodiscard]] bool Read(KFbxScene* pScene, KFbxStreamOptions* pOptions) override;

    // A null file object stands for the reader's own.
    [[nodiscard]] virtual KFbxStreamOptions* GetReadOptionsFrom(IFbxObject* pFileObject, bool pParseFileAgain);
    // With a file object, reads from it (external mode) instead of the
    // reader's own file, under a name table of its own for the read.
    [[nodiscard]] virtual bool ReadFrom(KFbxScene* pScene, KFbxStreamOptions* pOptions, IFbxObject* pFileObject);
    // Rewrites the file's summary with the options' takes; see
    // FbxUpdateFileSummary. Answers false whether or not it was written.
    virtual bool UpdateFileSummary(KFbxStreamOptions* pOptions);

    // The default render resolution the header named; false, outputs
    // untouched, when it named none.
    bool GetDefaultRenderResolution(KString& pCameraName, KString& pResolutionMode, double& pWidth,
                                    double& pHeight) const;
    // True for an unlocked file or the right password; otherwise a handler of
    // the object manager's event may still unlock the file.
    bool CheckPassword(const KString& pPassword);

    // The block readers below (those without [[nodiscard]]) answer whether
    // their block was there and read as a whole. A block that is absent, off
    // by an option or damaged is passed over and the read goes on, as for an
    // unknown block; damage stays in the file object's error record, which
    // the whole read checks, and a refused allocation in the allocator's
    // failure count, which the importer reports. So a caller may drop their
    // answer; those with [[nodiscard]] report a failure of the read itself.

    // Object definitions and objects.
    bool ReadDefinitions(KFbxScene* pScene, KFbxObjectTypeList& pObjectTypes);
    bool ReadObjects(KFbxScene* pScene, KFbxObjectTypeList& pObjectTypes);
    bool ReadObject(KFbxScene* pScene, KString& pTypeName, KString& pSubType, KString& pObjectName, KString& pFullName);
    bool ReadObjectVersion(KFbxObject* pObject);
    // The class that objects of a type and subtype no class knows are made of.
    KFbxClassId RegisterObjectClass(const char* pTypeName, const char* pSubType);

    // Layers of a geometry block: every element block ("LayerElement...") is
    // read into the list of its kind, then the "Layer" blocks store listed
    // elements into the geometry's layers. Elements are made through the
    // manager, which keeps them; the element readers append to pElements.
    bool ReadLayers(KFbxGeometry* pGeometry);
    bool ReadLayerElementMaterial(KPointerArray& pElements);
    bool ReadLayerElementNormal(KPointerArray& pElements);
    bool ReadLayerElementColor(KPointerArray& pElements);
    bool ReadLayerElementPolygonGroup(KPointerArray& pElements);
    bool ReadLayerElementSmoothing(KPointerArray& pElements);
    // A block with a column of a type other than bool, int, float or double
    // lists nothing.
    bool ReadLayerElementUserData(KPointerArray& pElements);
    bool ReadLayerElementVisibility(KPointerArray& pElements);
    // pBlockName names the material channel: "LayerElementTexture" and
    // "LayerElementUV" the diffuse one, the others theirs.
    bool ReadLayerElementTexture(KPointerArray& pElements, const char* pBlockName);
    bool ReadLayerElementUV(KPointerArray& pElements, const char* pBlockName);
    // A mapping text to its mode (KFbxLayerElement::EMappingMode); 0 for any
    // other text.
    static int ParseMappingMode(const char* pText);
    // After connections: drops from the geometry's layers every element whose
    // arrays do not cover what its mapping needs, or whose indices leave its
    // direct array, so that nothing later reads past them. True when every
    // element was kept.
    static bool ValidateLayerElements(KFbxGeometry* pGeometry);
    // After the scene has filled the material and texture elements from the
    // nodes' connections: drops those still short of what their mapping
    // needs (a node with fewer objects than a direct element asks for).
    static void ValidateResolvedObjects(KFbxScene* pScene);

    // Materials, textures and videos. A material is made of the class its
    // shading model names; a video answers whether it ends with a file name,
    // after its embedded image (if any) is written out and converted.
    [[nodiscard]] class KFbxSurfaceMaterial* ReadMaterial(const char* pName, const char* pKind);
    bool ReadTexture(class KFbxTexture* pTexture);
    bool ReadVideo(class KFbxVideo* pVideo);
    // Position of pName in pNames (exact comparison), or -1.
    static int FindMediaIndex(const KString& pName, const class KStringList& pNames);
    // FBX 6 files carry no media table: texture, background and gobo file
    // names stay as the file gave them.
    bool ResolveMediaFileNames(KFbxScene* pScene);

    // Property blocks and blocks kept whole in memory. StoreBlockInMemory
    // answers false when memory ran out while storing (the block is then kept
    // empty, or not at all): the allocator has counted that failure, and the
    // importer reports it, so a caller that goes on may drop the answer. It
    // also answers false, with the reader's error set, for a block too large
    // to keep, which is kept empty.
    bool ReadProperties(KFbxObject* pObject, IFbxObject* pFileObject);
    bool StoreBlockInMemory(KFbxObject* pObject, IFbxObject* pFileObject, const char* pPropertyName,
                            const char* pExcludedNames, const char* pBlockName);
    void CopyBlockToMemoryBlock(KFbxMemoryBlock& pBlock, IFbxObject* pFileObject, const char* pExcludedNames);
    void CopyFieldToMemoryBlock(KFbxMemoryBlock& pBlock, IFbxObject* pFileObject);

    // Model blocks and the node attributes they carry. The readers of the
    // node's own settings and of the attributes shared with the reader of
    // older files are static over the file interface.
    bool ReadModel(KFbxNode* pNode, const KString& pType);
    static bool ReadModelShading(KFbx& pFile, KFbxNode* pNode);
    static bool ReadCulling(KFbx& pFile, KFbxNode* pNode);
    static bool ReadTargetRotations(KFbx& pFile, KFbxNode* pNode);
    static bool ReadMultiLayerFlags(KFbx& pFile, KFbxNode* pNode);
    static void ReadVersionFlag(KFbx& pFile, KFbxNode* pNode);
    bool ReadModelProperties(KFbxNode* pNode);
    // False for a type that gives no attribute.
    bool ReadNodeAttribute(KFbxNode* pNode, const KString& pType);
    static bool ReadMarker(KFbx& pFile, KFbxMarker* pMarker);
    static bool ReadSkeleton(KFbx& pFile, KFbxSkeleton* pSkeleton);
    static bool ReadModelSize(KFbx& pFile, KFbxNull* pNull);
    static bool ReadLight(KFbx& pFile, KFbxLight* pLight);
    bool ReadCamera(KFbxCamera* pCamera);

    // Mesh blocks and shapes. Control points, edges and shapes are read alike
    // by both readers, over the file interface.
    bool ReadGeometry(KFbxMesh* pMesh);
    static bool ReadVertices(KFbx& pFile, KFbxGeometryBase* pGeometry);
    static bool ReadEdges(KFbx& pFile, KFbxMesh* pMesh);
    // Every "Shape" of the geometry's block, unless the option "SHAPE" is off
    // (null options count as on).
    static bool ReadShapes(KFbx& pFile, const KFbxStreamOptionsFbxReader* pOptions, KFbxGeometry* pGeometry);
    static bool ReadShapeData(KFbx& pFile, KFbxShape* pShape, KFbxGeometry* pGeometry);
    // The pass both readers run once the objects are connected: whatever of
    // a geometry would lead a reader of the scene out of its arrays is
    // dropped or emptied. ValidateGeometries runs it on every geometry of the
    // scene's objects and of its nodes.
    static void ValidateGeometries(KFbxScene* pScene);
    static void ValidateGeometry(KFbxGeometry* pGeometry);
    // The first node at or below pRoot, depth first with children in order,
    // for which pMatch answers true; null when none. A file may connect a
    // node under several parents: each node is still visited once, without
    // recursion. pMatch may start walks of its own.
    static KFbxNode* FindNodeOnce(KFbxNode* pRoot, const std::function<bool(KFbxNode*)>& pMatch);

    // Connections and relations.
    bool ReadConnections(KFbxScene* pScene);
    void RedirectToNodeAttribute(KFbxPlug*& pSource, KFbxPlug*& pDestination);
    bool ReadRelations(KFbxScene* pScene);

    // NURBS, patch, curve, trimmed-surface and boundary blocks. A size the
    // file gives is taken only when the values it announces are there; a
    // data error is written to the file's error state and the reader's, the
    // block reader answers false and the read goes on. The surface fields of
    // NURBS and patches are read alike by the reader of older files.
    [[nodiscard]] bool ReadNurb(class KFbxNurb* pNurb);
    [[nodiscard]] bool ReadNurbsSurface(class KFbxNurbsSurface* pNurbs);
    [[nodiscard]] bool ReadPatch(class KFbxPatch* pPatch);
    // The next text value of the current field as a patch type.
    static int ParseCurveType(KFbx& pFile);
    [[nodiscard]] bool ReadNurbsCurve(class KFbxNurbsCurve* pCurve);
    // False when the block has no "FlipNormals".
    bool ReadTrimNurbsSurface(class KFbxTrimNurbsSurface* pSurface);
    bool ReadBoundary(class KFbxBoundary* pBoundary);
    // Boundaries are joined to their surfaces by the connections, so the
    // regions are rebuilt once every connection of the file is made.
    static void RebuildTrimSurfaceRegions(KFbxScene* pScene);

    // The entries of the current bind or rest pose block, whose nodes are
    // looked up in the file's name table; both readers use it. Always true.
    static bool ReadPoseNodes(IFbxObject& pFile, class KFbxPose* pPose, bool pIsBindPose);
    // A bind or rest pose of that name read from the current block and
    // joined to the scene: the pose objects and entries of both readers.
    static void ReadPoseBlock(KFbxSdkManager& pManager, IFbxObject& pFile, KFbxScene* pScene, const KString& pName,
                              bool pIsBindPose);

    // Takes. ReadTakes reads every selected take of the "Takes" section into
    // the take nodes of the objects it animates and answers false when one of
    // them failed; ReadTakeFile reads one take, from its own file when it
    // names one; ReadTake reads the current take block of pFile.
    [[nodiscard]] bool ReadTakes(KFbxScene* pScene);
    [[nodiscard]] bool ReadTakeFile(KFbxScene* pScene, class KFbxTakeInfo* pTakeInfo);
    [[nodiscard]] bool ReadTake(KFbx& pFile, KFbxScene* pScene, class KFbxTakeInfo* pTakeInfo);

    // Global, time and renderer settings ("Version5" block), the
    // "GlobalSettings" object, scene information and thumbnails. The
    // thumbnail and scene-information readers and writers are shared with the
    // reader of older files and the file summary.
    bool ReadGlobalSettings(KFbxScene* pScene);
    bool ReadRendererSettings(KFbxScene* pScene);
    // "Model::" before a producer camera or "Camera Switcher" is dropped.
    static KString ReadDefaultCamera(const KString& pCameraName);
    bool ReadGlobalSettingsObject(class KFbxGlobalSettings* pGlobalSettings);
    // Null without a "Thumbnail" field or when it opens no block.
    [[nodiscard]] static class KFbxThumbnail* ReadThumbnail(KFbxSdkManager& pManager, KFbx& pFile);
    // Null without a "SceneInfo" block of the type "UserData". The content of
    // such a block (current in pFile) is read by ReadSceneInfoMetaData, which
    // answers null for a type other than "UserData" (any letter case).
    [[nodiscard]] static class KFbxSceneInfo* ReadSceneInfo(KFbxSdkManager& pManager, KFbx& pFile);
    [[nodiscard]] static class KFbxSceneInfo* ReadSceneInfoMetaData(KFbxSdkManager& pManager, KFbx& pFile,
                                                                    const KString& pType);
    static void WriteThumbnail(KFbx& pFile, const class KFbxThumbnail* pThumbnail);
    static void WriteSceneInfo(KFbx& pFile, const class KFbxSceneInfo* pSceneInfo);

    // Makes the "Camera Index" keys of the scene's camera switcher count
    // through the scene's camera nodes instead of the switcher's camera
    // names. Both FBX readers run it at the end of a read.
    static void ResolveCameraSwitcherIndices(KFbxScene* pScene);

    // Deformers of "Deformer" objects: a skin, a cluster with its matrices
    // and a vertex-cache deformer; none of them fails. The link readers are
    // shared with the reader of older files, whose mesh, NURBS and patch
    // blocks call the static ReadLinks: with the option "LINK" on, each
    // "Link" entry of the current geometry block becomes a cluster of the
    // geometry's first skin, or of one new skin when it has none.
    bool ReadDeformer(class KFbxSkin* pSkin);
    bool ReadCluster(class KFbxCluster* pCluster);
    bool ReadVertexCacheDeformer(class KFbxVertexCacheDeformer* pDeformer);
    bool ReadLinks(class KFbxGeometry* pGeometry);
    static bool ReadLinks(KFbx& pFile, const KFbxStreamOptionsFbxReader* pOptions, KFbxGeometry* pGeometry);
    // One "Link" entry, current in pFile, into a new cluster.
    static bool ReadClusterData(KFbx& pFile, KFbxCluster* pCluster);
    // Part of the geometry check after the connections: each cluster of the
    // geometry's skins drops the indices (with their weights) that name no
    // control point of it.
    static void ValidateClusterIndices(KFbxGeometry* pGeometry);
    // A "Cache" object: its version and properties, which name its files.
    // Where the absolute name is no regular file inside the folder tree of
    // the FBX file, the relative name is looked for under that folder, and
    // only there; the names stay as read when it is not found either.
    bool ReadCache(class KFbxCache* pCache);

    // Constraints: false, reading nothing, when the option "CONSTRAINT" is
    // off. A parent constraint of version 101 takes its first source's
    // offsets from the old "Offset" field.
    bool ReadConstraint(class KFbxConstraint* pConstraint);
    // Characters read from "Constraint" objects: properties, then the links
    // of the floor contacts and of every group block; their nodes come from
    // the connections.
    bool ReadCharacter(class KFbxCharacter* pCharacter);
    bool ReadCharacterLinkOffsets(class KFbxCharacter* pCharacter, int pNodeId);
    bool ReadCharacterLinkList(class KFbxCharacter* pCharacter, int pGroup);
    // The "ROTATIONSPACE" block of a link; both readers use it.
    static bool ReadLinkRotationLimits(KFbx& pFile, class KFbxCharacterLink* pLink);

    // Legacy scene settings: the camera list of the "Switcher" block (both
    // readers) or of a camera-switcher model, and the global tools settings
    // of "Version5", kept whole on an object of their own.
    static bool ReadCameraSwitcher(KFbx& pFile, KFbxScene* pScene);
    static bool ReadCameraIndex(KFbx& pFile, class KFbxCameraSwitcher* pSwitcher);
    [[nodiscard]] bool ReadGlobalToolsSettings(KFbxScene* pScene);

    // Characters, control-set plugs and character poses, made by the scene.
    // A character and a plug are registered under their full names; a
    // character pose is filled from the scene held in its block and destroyed
    // again when that scene cannot be read.
    void ReadCharacter(KFbxScene* pScene, const KString& pObjectName, const KString& pFullName);
    void ReadControlSetPlug(KFbxScene* pScene, const KString& pObjectName, const KString& pFullName);
    void ReadCharacterPose(KFbxScene* pScene, const KString& pObjectName);
    // Imports the scene held in the current block of pFileObject into the
    // pose's own scene, with a reader of its own; both FBX readers use it.
    // A pose's scene holding a pose of its own is not imported again: false.
    [[nodiscard]] static bool ImportReferencedScene(KFbxCharacterPose* pPose, IFbxObject* pFileObject);

protected:
    IFbxObject* mFileObject;
    KFbxImporter* mImporter;
    // The options of the read in progress; null outside a read.
    KFbxStreamOptionsFbxReader* mReadOptions;
    // Every node created from "Objects", by name.
    KStringKeyTable mNodeTable;
    // The table's keys, when it borrows them: one store rather than a block per name.
    std::unique_ptr<KFbxTextStore> mNodeNames;
    KFbxCameraResolution mResolution;

private:
    // What "Objects" made, noted as each object is read while it is still
    // in the caches: the passes after the read that walk every node or every
    // object of the scene run only when they can find something. Each flag is
    // set whenever it may hold, never cleared within a read.
    struct ReadContents
    {
        // A model whose attribute is a camera or a camera switcher.
        bool mCameraModels = false;
        // A geometry, on a model or as an object of its own.
        bool mGeometry = false;
        // A model flagged old by the version of its block.
        bool mOldModels = false;
    };
    ReadContents mContents;
};

// ---------------------------------------------------------------------------
// What the two FBX readers share over their own fields.
// ---------------------------------------------------------------------------

// The name an FBX reader opens for pFileName: made absolute against the
// current folder and normalised, with '/' separators, so that messages name
// the file as the system does.
[[nodiscard]] KString FbxReaderFileName(const char* pFileName);
// Opens FbxReaderFileName(pFileName) in the file object, created when
// missing, without opening a section; fills pResolution from the header.
// On failure the tokenizer's code 0 to 4, else 7, is set in pError with the
// tokenizer's message.
[[nodiscard]] bool FbxReaderFileOpen(IFbxObject*& pFileObject, KFbxCameraResolution& pResolution, KErrorState& pError,
                                     const char* pFileName);
// The reader's message for options refused memory while they were filled.
inline constexpr const char* kOptionsOutOfMemory = "Out of memory";
// Without options because the file's top level is corrupted: the error says so.
void NoteUnreadableTopLevel(const KFbxStreamOptions* pOptions, IFbxObject& pFileObject, KErrorState& pError);
// Closes and deletes the file object; false with error 3 when there is none,
// or with the tokenizer's failure.
[[nodiscard]] bool FbxReaderFileClose(IFbxObject*& pFileObject, KErrorState& pError);
// The version of section 0 split into major, minor and revision.
void FbxReaderGetVersion(const IFbxObject* pFileObject, int& pMajor, int& pMinor, int& pRevision);
bool FbxReaderGetDefaultRenderResolution(const KFbxCameraResolution& pResolution, KString& pCameraName,
                                         KString& pResolutionMode, double& pWidth, double& pHeight);
bool FbxReaderCheckPassword(IFbxObject* pFileObject, const KString& pPassword);

// The start and end of a read that both FBX readers share. Begin checks the
// options (error 6), takes a given file object in place of the reader's own
// with a fresh name table (external mode), needs a file (error 3), announces
// the read, opens the main section when none is open (else rewinds it outside
// external mode) and checks the password (error 5). The destructor undoes
// external mode, drops the options and announces the end of the read.
class KFbxReadScope
{
public:
    KFbxReadScope(IFbxObject*& pReaderFileObject, KFbxStreamOptionsFbxReader*& pReadOptions, KErrorState& pError);
    ~KFbxReadScope();
    KFbxReadScope(const KFbxReadScope&) = delete;
    KFbxReadScope& operator=(const KFbxReadScope&) = delete;

    // The result so far; pOpenedMainSection tells whether the main section
    // was opened here.
    [[nodiscard]] bool Begin(KFbxStreamOptions* pOptions, IFbxObject* pFileObject, bool& pOpenedMainSection);
    // The result of the read: false, with error 0 and the tokenizer's
    // message, when a block of the file could not be read.
    [[nodiscard]] bool Finish(bool pResult);
    bool IsExternal() const { return mExternal; }

private:
    IFbxObject*& mReaderFileObject;
    KFbxStreamOptionsFbxReader*& mReadOptions;
    KErrorState& mError;
    IFbxObject* mOwnFileObject;
    bool mExternal;
    KStringKeyTable mExternalNameTable;
};

// After "Objects": drops every entry "Model::Scene" of the file object and
// registers the scene's root node under that name instead.
void FbxRegisterRootNode(KFbxScene* pScene, IFbxObject* pFileObject);
// Visits the camera and camera-switcher nodes of the node table in its key
// order, without sorting the whole table: a camera node named like a producer
// camera becomes that producer camera's settings, and of the camera-switcher
// nodes only the last one is kept, as the scene's camera switcher node; the
// others leave the table and the file object and are destroyed.
void FbxReadCameraNodes(KFbxScene* pScene, KStringKeyTable& pNodeTable, IFbxObject* pFileObject);
// Whether an attribute of pAttributeType makes its node one that
// FbxReadCameraNodes takes: a camera or a camera switcher.
bool FbxIsCameraNodeType(int pAttributeType);
// Enters the block of the named field: true inside it (leave with
// FbxReadEndBlock); false with the field ended, when it is missing or holds
// no block.
bool FbxReadBeginBlock(KFbx& pFile, const char* pField);
void FbxReadEndBlock(KFbx& pFile);

#endif
