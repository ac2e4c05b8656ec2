// KFbxReaderFbx: the reader of FBX files before version 6. Files from 5.8 on
// (except 5.8.0 without "Definitions") use the layout of version 6 and are
// read with the same definitions, objects and connections; older files hold
// their models as "Model" fields of the main section and their scene-wide
// content in sections of their own.
#ifndef FBXFILESDK_FILEIO_KFBXREADERFBX_H
#define FBXFILESDK_FILEIO_KFBXREADERFBX_H

#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"

class KFbxReaderFbx : public KFbxReader
{
public:
    KFbxReaderFbx(KFbxSdkManager& pManager, KFbxImporter* pImporter);
    // Closes the file when one is still open.
    ~KFbxReaderFbx() override;

    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
    [[nodiscard]] bool FileOpen(const char* pFileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    [[nodiscard]] KFbxStreamOptions* GetReadOptions(bool pParseFileAgain) override;
    [[nodiscard]] bool Read(KFbxScene* pScene, KFbxStreamOptions* pOptions) override;

    [[nodiscard]] virtual KFbxStreamOptions* GetReadOptionsFrom(IFbxObject* pFileObject, bool pParseFileAgain);
    [[nodiscard]] virtual bool ReadFrom(KFbxScene* pScene, KFbxStreamOptions* pOptions, IFbxObject* pFileObject);
    virtual bool UpdateFileSummary(KFbxStreamOptions* pOptions);

    bool GetDefaultRenderResolution(KString& pCameraName, KString& pResolutionMode, double& pWidth,
                                    double& pHeight) const;
    bool CheckPassword(const KString& pPassword);

    // The block readers below (those without [[nodiscard]]) answer whether
    // their block was there and read as a whole. A block that is absent, off
    // by an option or damaged is passed over and the read goes on, as for an
    // unknown block; damage stays in the file object's error record, which
    // the whole read checks, and a refused allocation in the allocator's
    // failure count, which the importer reports. So a caller may drop their
    // answer; those with [[nodiscard]] report a failure of the read itself.

    // Sets the file object's layout flag from the file version; version 5.8.0
    // is in the old layout exactly when its main section has no
    // "Definitions" (with pOpenSection the main section is opened for the
    // look and closed again).
    void DetectOldLayout(bool pOpenSection);
    // Old layout: a node per "Model" field of the main section; always true.
    bool ReadModels(KFbxScene* pScene);

    // Layers of a geometry block in the new layout, as in FBX 6 files but with
    // the first six kinds of element and the diffuse channel only.
    bool ReadLayers(KFbxGeometry* pGeometry);
    bool ReadLayerElementMaterial(KPointerArray& pElements);
    bool ReadLayerElementNormal(KPointerArray& pElements);
    bool ReadLayerElementColor(KPointerArray& pElements);
    bool ReadLayerElementTexture(KPointerArray& pElements);
    bool ReadLayerElementUV(KPointerArray& pElements);
    bool ReadLayerElementPolygonGroup(KPointerArray& pElements);
    // Mapping texts as in FBX 6 files, except that "ByEdge" gives 0.
    static int ParseMappingMode(const char* pText);
    // Reference texts (KFbxLayerElement::EReferenceMode) and texture blend
    // texts (KFbxLayerElementTexture::EBlendMode); 0 for any other text.
    // Both readers use them.
    static int ParseReferenceMode(const char* pText);
    static int ParseTextureBlendMode(const char* pText);
    // Old layout: a layer per "GeometryLayer" block with texture information,
    // or, without any, the model's textures (pTextures, KFbxTexture pointers)
    // in layer 0 of a mesh. False when a value was out of range and replaced.
    [[nodiscard]] bool ReadGeometryLayerTextureInfo(KFbxGeometry* pGeometry, const KPointerArray& pTextures);
    // Fills layer pLayer of the geometry from the current "LayerTextureInfo"
    // block; false when a value was out of range and replaced.
    [[nodiscard]] bool ReadLayerTextureInfo(KFbxGeometry* pGeometry, int pLayer, const KPointerArray& pTextures);

    // Materials, textures, videos and the old "Media" block. The material
    // and texture readers fill objects the caller made, in the old layout
    // or the layout of version 5.8; ReadMedia gives the scene's textures,
    // camera backgrounds and light gobos the file names of their clips.
    bool ReadMaterial(class KFbxSurfaceMaterial* pMaterial);
    bool ReadTexture(class KFbxTexture* pTexture);
    bool ReadVideoObject(class KFbxVideo* pVideo);
    bool ReadMedia(KFbxScene* pScene);
    // Old layout: every "Material" field of the geometry block into layer 0
    // (option "MATERIAL"), every "Texture" field into the model's texture
    // list (option "TEXTURE").
    bool ReadGeometryMaterials(KFbxGeometry* pGeometry);
    bool ReadGeometryTextures(KFbxGeometry* pGeometry);
    // The file name of the current "Clip" entry; empty when none. When given,
    // pRelativeName receives the clip's relative name: as written, or as an
    // extraction left it.
    KString ReadVideo(KString* pRelativeName = nullptr);
    // The clip's absolute name when its file exists, else its relative one
    // resolved against the model's folder when that exists, else the first
    // name given; written with the system's separators, so that it names the
    // file as an extracted one does.
    KString ResolveVideoFileName(const KString& pFileName, const KString& pRelativeFileName);

    // Object definitions and objects, in the new layout.
    bool ReadDefinitions(KFbxScene* pScene, KFbxObjectTypeList& pObjectTypes);
    bool ReadObjectsSection(KFbxScene* pScene, KFbxObjectTypeList& pObjectTypes);
    bool ReadObject(KFbxScene* pScene, KString& pTypeName, KString& pSubType, KString& pObjectName, KString& pFullName);

    // Model blocks and the node attributes they carry; the readers shared
    // with FBX 6 files are KFbxReaderFbx6's static ones. A child or target
    // naming its own model is refused: it would close a cycle.
    bool ReadModelCommon(KFbxNode* pNode);
    bool ReadLookAt(KFbxNode* pNode);
    bool ReadChildren(KFbxNode* pNode);
    bool ReadLimits(KFbxNode* pNode);
    bool ReadPivots(KFbxNode* pNode);
    bool ReadModelProperties(KFbxNode* pNode);
    bool ReadModelType(KFbxNode* pNode);
    bool ReadCamera(KFbxCamera* pCamera);

    // Mesh blocks of a model without a type. In the old layout they also
    // fill layer 0 directly: normals, polygon groups, vertex colours, material
    // and texture assignment and texture coordinates.
    bool ReadMesh(KFbxMesh* pMesh);
    static bool ReadPolygonVertexIndex(KFbx& pFile, KFbxMesh* pMesh);
    bool ReadMeshNormals(KFbxMesh* pMesh);
    bool ReadPolygonGroup(KFbxMesh* pMesh);
    // False when the colours are rejected; the emptied element stays.
    [[nodiscard]] bool ReadVertexColorInfo(KFbxMesh* pMesh);
    // The links, shapes and texture layers of an old mesh, NURBS or patch.
    bool ReadGeometryReferences(KFbxGeometry* pGeometry);
    bool ReadMeshMaterialAssignation(KFbxMesh* pMesh);
    bool ReadMaterialIds(KFbxMesh* pMesh);
    bool ReadTextureId(KFbxMesh* pMesh);
    bool ReadNurbExtents(KFbxMesh* pMesh);
    bool ReadMeshTextureMapping(KFbxMesh* pMesh);
    bool ReadMeshTextureUV(KFbxMesh* pMesh);
    bool ReadTextureVertexIndex(KFbxMesh* pMesh);
    bool FillTextureDirectArrays(KFbxMesh* pMesh);

protected:
    // The textures defined in the block of the model being read, which its
    // geometry refers to by position; emptied after every model.
    KPointerArray mTextureList;

public:
    // Default channels of a model block: every "Channel" field into the
    // channel tree of the node's default take node. ReadLocalTransform copies
    // their default values into the node's properties (old layout).
    static bool ReadDefaultChannels(KFbx& pFile, KFbxNode* pNode);
    static bool ReadLocalTransform(KFbxNode* pNode);

    // Property blocks.
    bool ReadPropertiesBlock(KFbxObject* pObject);
    bool ReadObjectProperties(KFbxObject* pObject);
    bool ReadUserProperties(KFbxObject* pObject);
    void MirrorObjectProperties(KFbxObject* pObject);
    static void ReadVector3(KFbx& pFile, double pValue[3]);
    static void ReadVector4(KFbx& pFile, double pValue[4]);
    static void WriteStringValue(KFbx& pFile, const KString& pValue);

    // NURBS and patches of the model types "Nurb" and "Patch": the surface
    // fields as in FBX 6 files, then the geometry references in the old
    // layout, or the layers, links and shapes in the new one.
    [[nodiscard]] bool ReadNurb(class KFbxNurb* pNurb);
    [[nodiscard]] bool ReadPatch(class KFbxPatch* pPatch);
    void ReadGeometryContent(KFbxGeometry* pGeometry);
    // The "SceneGenericPersistence" block: its "Pose" entries, character
    // poses only when the option "CHARACTER" is on.
    void ReadGenericPersistence(KFbxScene* pScene);
    // Every "Pose" entry of the current block, character poses included.
    void ReadPose(KFbxScene* pScene);
    // The bind and rest poses of the current block; character poses skipped.
    void ReadBindOrRestPose(KFbxScene* pScene);

    // Takes, as in FBX 6 files. The time warps, the import filters (run only
    // under the option "MERGE LAYER AND TIMEWARP") and the take time shift
    // are shared by both readers.
    [[nodiscard]] bool ReadTakes(KFbxScene* pScene);
    [[nodiscard]] bool ReadTakeFile(KFbxScene* pScene, class KFbxTakeInfo* pTakeInfo);
    [[nodiscard]] bool ReadTake(KFbx& pFile, KFbxScene* pScene, class KFbxTakeInfo* pTakeInfo);
    // Every "TW" of a "TimeWarps" block into the set, by its identifier.
    static bool ReadTimeWarps(KFbx& pFile, class KPointerMap& pTimeWarpSet);
    // Every "Channel" of the current block into the root node.
    static bool RetrieveAllChannels(KFbx& pFile, class KFCurveNode* pRootNode);
    // pTimeWarp is the warp inherited from the parent; null at the top.
    static void FilterTakeCurves(class KFCurveNode* pNode, class KFCurveNode* pTimeWarp);
    static void ApplyTimeWarp(class KFCurveNode* pNode, class KFCurveNode* pTimeWarp);
    static void MergeLayers(class KFCurveNode* pNode, class KFCurveNode* pTimeWarp);
    // Moves the take's keys by its description's offset; take "Default" is
    // current again afterwards.
    static bool ApplyTakeTimeShift(KFbxScene* pScene, class KFbxTakeInfo* pTakeInfo);

    // Settings: the "Settings" block of the 5.8 layout, and of the old layout
    // with its producer cameras and the renderer settings.
    bool ReadTimeSettings(KFbxScene* pScene);
    bool ReadGlobalSettings(KFbxScene* pScene);
    bool ReadRendererSettings(KFbxScene* pScene);
    static KString ReadDefaultCamera(const KString& pCameraName);

    // Connections, in the new layout.
    bool ReadConnections();

    // Fix-ups of the old files: every texture named like a camera's
    // background texture becomes a source of that camera (always true);
    // equivalent textures and materials are merged into the first of them.
    bool ConnectCameraBackgroundTextures(KFbxScene* pScene);
    void MergeDuplicateTextures(KFbxScene* pScene);
    void MergeDuplicateMaterials(KFbxScene* pScene);

    // Deformers: a skin and a cluster with this reader's property block; the
    // link readers are KFbxReaderFbx6's static ones.
    bool ReadDeformer(class KFbxSkin* pSkin);
    bool ReadCluster(class KFbxCluster* pCluster);
    // Old layout, after the models: children by name (models without a
    // parent go under the root), then, with the option "LINK", the links and
    // associate models of the clusters, then look-at and up-vector targets.
    bool ResolveNodeLinks(KFbxNode* pRootNode);
    void ResolveChildren(KFbxNode* pRootNode);
    void ResolveClusterLinks(KFbxNode* pRootNode);
    void ResolveLookAtTargets(KFbxNode* pRootNode);
    void ResolveUpVectorTargets(KFbxNode* pRootNode);
    // The model of that name in the node table; null when absent.
    KFbxNode* FindModelByName(const char* pName);

    // Constraints: the type of a kind word (0 for none), and the block
    // reader, false when the option "CONSTRAINT" is off.
    static int ParseConstraintType(const char* pKindWord);
    bool ReadConstraint(class KFbxConstraint* pConstraint);
    // Characters: of "Constraint" objects in the version-5.8 layout, and of
    // the "CHARACTER" blocks of the old layout, where links name their models
    // and the block also holds the input (given back through pInputType and
    // pInputIndex), the control set and the parameter overrides.
    bool ReadCharacter(class KFbxCharacter* pCharacter, int& pInputType, int& pInputIndex);
    bool ReadActorLinkOffsets(class KFbxCharacter* pCharacter, int pNodeId);
    bool ReadCharacterLinksOfCharacter(class KFbxCharacter* pCharacter, int pGroup);
    bool ReadCharacters(KFbxScene* pScene);
    bool ReadCharacterDefinition(class KFbxControlSet* pControlSet);
    bool ReadCharacterLinkList(class KFbxControlSet* pControlSet, int pGroup);
    bool ReadCharacterLinkModel(class KFbxControlSet* pControlSet, int pNodeId);
    bool ReadCharacterLink(class KFbxControlSet* pControlSet);
    bool ReadCharacterLinkName(class KFbxControlSet* pControlSet);
    bool ReadCharacterParams(class KFbxCharacter* pCharacter);

    // Legacy scene settings of both readers: the ambient, fog and shadow
    // planes of the scene's global light settings, restored to their
    // defaults first, and the gobos of lights.
    static bool ReadGlobalSceneSettings(KFbx& pFile, KFbxScene* pScene);
    static bool ReadAmbientRenderSettings(KFbx& pFile, KFbxScene* pScene);
    static bool ReadFogOptions(KFbx& pFile, KFbxScene* pScene);
    static bool ReadShadowPlanes(KFbx& pFile, KFbxScene* pScene);
    bool ReadGoboManager(KFbxScene* pScene);
    bool ReadGobos(KFbxScene* pScene);
    bool ReadGobo(struct KFbxGoboRecord& pGobo);

    // Characters, control-set plugs and character poses, as in FBX 6 files.
    void ReadCharacter(KFbxScene* pScene, const KString& pObjectName, const KString& pFullName);
    void ReadControlSetPlug(KFbxScene* pScene, const KString& pObjectName, const KString& pFullName);
    void ReadCharacterPose(KFbxScene* pScene, const KString& pObjectName);

protected:
    IFbxObject* mFileObject;
    KFbxImporter* mImporter;
    KFbxStreamOptionsFbxReader* mReadOptions;
    // Node name to node, for every node the read creates.
    KStringKeyTable mNodeTable;
    // Look-at and up-vector target names to the nodes that use them, and
    // background texture names to the cameras that show them, noted by the
    // model and camera blocks of the old layout.
    KStringKeyTable mLookAtTable;
    KStringKeyTable mUpVectorTable;
    KStringKeyTable mBackgroundTable;
    KFbxCameraResolution mResolution;
};

#endif
