// KFbxNodeFinderDuplicateName: the node finder that reports nodes whose names
// occur more than once (the readers' duplicate-name check) and, on request,
// materials, textures and videos of the nodes' geometry whose names clash.
// Names are the current ones, compared byte for byte; an object is never its
// own duplicate. Defined with the geometry layer, whose layers it walks.
#ifndef FBXFILESDK_SCENE_KFBXNODEFINDERDUPLICATENAME_H
#define FBXFILESDK_SCENE_KFBXNODEFINDERDUPLICATENAME_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/scene/kfbxnodefinder.h"

class KFbxGeometry;
class KFbxLayerElementTemplate;
class KFbxObject;
class KFbxScene;

class KFbxNodeFinderDuplicateName : public KFbxNodeFinder
{
public:
    enum EOption
    {
        eCHECK_NODE_NAME = 0,
        eCHECK_MATERIAL_NAME = 1,
        eCHECK_TEXTURE_NAME = 2,
        eCHECK_VIDEO_NAME = 3,
        eOPTION_COUNT = 4
    };

    // With a scene, a name met anywhere below its root node (or among its
    // materials, textures, videos) counts as met before.
    explicit KFbxNodeFinderDuplicateName(KFbxScene* pScene = nullptr);
    ~KFbxNodeFinderDuplicateName() override;

    // Only node names are checked after construction. An index outside the
    // options changes nothing.
    void SetOption(int pIndex, bool pValue);
    // The nodes found duplicated, in walk order.
    KPointerArray& GetNodeArray() { return mLists[eDUPLICATE_NODES]; }

    void Reset() override;

protected:
    bool CheckNode(KFbxNode* pNode) override;

private:
    enum EList
    {
        eVISITED_NODES,
        eDUPLICATE_NODES,
        eVISITED_MATERIALS,
        eDUPLICATE_MATERIALS,
        eVISITED_TEXTURES,
        eDUPLICATE_TEXTURES,
        eVISITED_VIDEOS,
        eDUPLICATE_VIDEOS,
        eLIST_COUNT
    };
    // The objects one option checks: their scene lookup and their lists.
    struct ObjectKind;

    bool CheckNodeName(KFbxNode* pNode);
    bool CheckMaterials(KFbxGeometry* pGeometry);
    bool CheckTextures(KFbxGeometry* pGeometry);
    bool CheckVideos(KFbxGeometry* pGeometry);
    // Runs CheckObject on each object that pPick finds for the non-null
    // items of the element's direct array; true when any was a duplicate.
    template <class Pick>
    bool CheckElement(const KFbxLayerElementTemplate* pElement, const ObjectKind& pKind, Pick pPick);
    // CheckElement over the checked texture channels of every layer.
    template <class Pick>
    bool CheckTextureChannels(KFbxGeometry* pGeometry, const ObjectKind& pKind, Pick pPick);
    bool CheckObject(KFbxObject* pObject, const ObjectKind& pKind);
    bool IsNamedInScene(const KFbxObject* pObject, const ObjectKind& pKind) const;

    bool mOptions[eOPTION_COUNT];
    KPointerArray mLists[eLIST_COUNT];
    KFbxScene* mScene;
};

#endif
