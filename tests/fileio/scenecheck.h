// The structural check of an imported scene, shared by the import tests, the
// damage sweeps and the import fuzz target: the node tree from the root is a
// tree (no node met twice, none its own ancestor, every child's parent the
// node above it), every object a node, geometry, skin, cluster or pose lists
// is alive in the manager, every polygon vertex and cluster index names a
// control point, polygon sizes add up to the polygon vertices, and every layer
// element holds an item for each place its mapping asks for (for user data:
// a row in every column) and refers only to items it holds. A file that passes a read must pass this check.
#ifndef TESTS_FILEIO_SCENECHECK_H
#define TESTS_FILEIO_SCENECHECK_H

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_set>
#include <vector>

#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace scenecheck {

namespace detail {

// Walks one scene and gathers fault lines; it is made and run once for each Check, so its set of
// live objects is taken at the moment of the check and its faults start empty.
class Checker
{
public:
    // mAlive is filled before any walk, from every object the manager lists; with no manager the
    // set stays empty, and every listed object is then reported as not alive.
    explicit Checker(const KFbxScene& pScene) : mScene(pScene)
    {
        KFbxSdkManager* lManager = pScene.GetFbxSdkManager();
        for (int i = 0; lManager && i < lManager->GetSrcObjectCount(); ++i)
        {
            mAlive.insert(lManager->GetSrcObject(KFbxClassId(), i));
        }
    }

    std::vector<std::string> Run()
    {
        CheckTree();
        // Tree faults come first, then each scene object in the scene's own order. The node test
        // is made first, so an object is checked under one kind only, and null entries and objects
        // of other kinds are passed over.
        for (int i = 0; i < mScene.GetSrcObjectCount(); ++i)
        {
            const KFbxObject* lObject = mScene.GetSrcObject(KFbxClassId(), i);
            if (!lObject)
            {
                continue;
            }
            if (lObject->Is(KFbxNode::ClassId))
            {
                CheckNode(static_cast<const KFbxNode&>(*lObject));
            }
            else if (lObject->Is(KFbxGeometry::ClassId))
            {
                CheckGeometry(static_cast<const KFbxGeometry&>(*lObject));
            }
            else if (lObject->Is(KFbxPose::ClassId))
            {
                CheckPose(static_cast<const KFbxPose&>(*lObject));
            }
        }
        return mFaults;
    }

private:
    void Fault(const KFbxObject& pWhere, const std::string& pWhat)
    {
        // Each fault is prefixed with the name of the object it was found on, for example "mesh: a
        // shape is not alive".
        mFaults.push_back(std::string(pWhere.GetName()) + ": " + pWhat);
    }

    // A listed object is alive when the manager still holds it; null lists
    // nothing.
    void Listed(const KFbxObject& pWhere, const KFbxObject* pObject, const char* pWhat)
    {
        if (pObject && !mAlive.count(pObject))
        {
            Fault(pWhere, std::string(pWhat) + " is not alive");
        }
    }

    void CheckTree()
    {
        const KFbxNode* lRoot = mScene.GetRootNode();
        if (!lRoot)
        {
            mFaults.push_back("the scene has no root node");
            return;
        }
        // The root starts in lMet, so a child that lists the root again is reported as met twice
        // and is not walked again; this set is what ends the walk on a looped tree.
        std::unordered_set<const KFbxNode*> lMet = {lRoot};
        std::vector<const KFbxNode*> lStack = {lRoot};
        while (!lStack.empty())
        {
            const KFbxNode* lNode = lStack.back();
            lStack.pop_back();
            for (int i = 0; i < lNode->GetChildCount(); ++i)
            {
                const KFbxNode* lChild = lNode->GetChild(i);
                // A null or dead child is reported and never followed, so nothing is read from it;
                // the parent test and the set come only after this.
                if (!lChild || !mAlive.count(lChild))
                {
                    Fault(*lNode, "child " + std::to_string(i) + " is not alive");
                    continue;
                }
                // A parent mismatch is reported, but the child is still walked, so faults below it
                // are found too.
                if (lChild->GetParent() != lNode)
                {
                    Fault(*lChild, "its parent is not the node that lists it");
                }
                // insert returns false on a second meeting; such a child is not pushed, so each
                // node is expanded once and a cycle cannot keep the walk going.
                if (!lMet.insert(lChild).second)
                {
                    Fault(*lChild, "met twice below the root");
                    continue;
                }
                lStack.push_back(lChild);
            }
        }
    }

    void CheckNode(const KFbxNode& pNode)
    {
        // A chain of parents longer than the objects there are goes round.
        size_t lSteps = 0;
        for (const KFbxNode* lParent = pNode.GetParent(); lParent; lParent = lParent->GetParent())
        {
            // Each ancestor is looked up in mAlive before its own GetParent is called, so the
            // climb never reads an object the manager no longer holds.
            if (!mAlive.count(lParent))
            {
                Fault(pNode, "an ancestor is not alive");
                break;
            }
            // Meeting pNode again catches a loop through the node itself; the step bound catches a
            // loop above it that never returns, e.g. A under B, B under C, C under B: the climb
            // stops after mAlive.size() + 1 steps.
            if (lParent == &pNode || ++lSteps > mAlive.size())
            {
                Fault(pNode, "the node is its own ancestor");
                break;
            }
        }
        for (int i = 0; i < pNode.GetNodeAttributeCount(); ++i)
        {
            Listed(pNode, pNode.GetNodeAttributeByIndex(i), "an attribute");
        }
    }

    void CheckPose(const KFbxPose& pPose)
    {
        for (int i = 0; i < pPose.GetCount(); ++i)
        {
            Listed(pPose, pPose.GetNode(i), "a pose node");
        }
    }

    void CheckGeometry(const KFbxGeometry& pGeometry)
    {
        // For geometry that is not a mesh, the polygon, polygon-vertex and edge counts stay 0, so
        // elements mapped by those need no item.
        const int lPoints = pGeometry.GetControlPointsCount();
        int lPolygonVertices = 0;
        int lPolygons = 0;
        int lEdges = 0;
        if (pGeometry.Is(KFbxMesh::ClassId))
        {
            const KFbxMesh& lMesh = static_cast<const KFbxMesh&>(pGeometry);
            CheckPolygons(lMesh, lPoints);
            lPolygonVertices = lMesh.GetPolygonVertexCount();
            lPolygons = lMesh.GetPolygonCount();
            lEdges = lMesh.GetEdgeCount();
        }
        // Indexed by mapping mode value: none needs nothing, then one item per control point,
        // polygon vertex, polygon or edge, and all-same needs one.
        const int lPlaces[] = {0, lPoints, lPolygonVertices, lPolygons, lEdges, 1};
        for (int l = 0; l < pGeometry.GetLayerCount(); ++l)
        {
            const KFbxLayer* lLayer = pGeometry.GetLayer(l);
            for (int lType = KFbxLayerElement::eNORMAL; lType <= KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES; ++lType)
            {
                for (const bool lUVs : {false, true})
                {
                    const KFbxLayerElementTemplate* lElement =
                        lLayer->GetLayerElementOfType(KFbxLayerElementType(lType), lUVs);
                    // Each type is asked for twice, plain and as UVs; when the UV query gives back
                    // the same element as the plain one it is skipped, so no element is checked
                    // twice.
                    if (lElement && !(lUVs && lElement == lLayer->GetLayerElementOfType(KFbxLayerElementType(lType))))
                    {
                        CheckElement(pGeometry, *lElement, lType, lUVs, lPlaces);
                    }
                }
            }
        }
        for (int i = 0; i < pGeometry.GetShapeCount(); ++i)
        {
            Listed(pGeometry, pGeometry.GetShape(i), "a shape");
        }
        for (int d = 0; d < pGeometry.GetDeformerCount(); ++d)
        {
            const KFbxDeformer* lDeformer = pGeometry.GetDeformer(d);
            Listed(pGeometry, lDeformer, "a deformer");
            // A deformer is cast and read only when it is alive, since Is is called on the object
            // itself.
            if (lDeformer && mAlive.count(lDeformer) && lDeformer->Is(KFbxSkin::ClassId))
            {
                CheckSkin(static_cast<const KFbxSkin&>(*lDeformer), lPoints);
            }
        }
    }

    void CheckPolygons(const KFbxMesh& pMesh, int pPoints)
    {
        const int* lVertices = pMesh.GetPolygonVertices();
        int lStart = 0;
        for (int p = 0; p < pMesh.GetPolygonCount(); ++p)
        {
            const int lSize = pMesh.GetPolygonSize(p);
            // The size is compared with what remains rather than computing lStart + lSize, so a
            // huge size cannot wrap the sum. The first overrun ends the check before the vertex
            // array is indexed: with sizes 3 and 4 over 6 polygon vertices, 4 > 6 - 3.
            if (lSize < 0 || lSize > pMesh.GetPolygonVertexCount() - lStart)
            {
                Fault(pMesh, "polygon " + std::to_string(p) + " runs past the polygon vertices");
                return;
            }
            lStart += lSize;
        }
        // Sizes can stay within the total and still fall short: one triangle over 5 polygon
        // vertices leaves lStart at 3.
        if (lStart != pMesh.GetPolygonVertexCount())
        {
            Fault(pMesh, "the polygon sizes do not add up to the polygon vertices");
        }
        for (int i = 0; i < pMesh.GetPolygonVertexCount(); ++i)
        {
            // Only the first bad vertex is reported; with 3 control points, a vertex of 3 names
            // none, as the points are 0 to 2.
            if (lVertices[i] < 0 || lVertices[i] >= pPoints)
            {
                Fault(pMesh, "polygon vertex " + std::to_string(i) + " names no control point");
                return;
            }
        }
    }

    void CheckElement(const KFbxGeometry& pGeometry, const KFbxLayerElementTemplate& pElement, int pType, bool pUVs,
                      const int pPlaces[6])
    {
        const std::string lWhat = std::string(pUVs ? "UV" : "layer") + " element of type " + std::to_string(pType);
        const int lMapping = pElement.GetMappingMode();
        // A mapping value outside the table needs no items, so no count fault is raised for it.
        const int lPlaces = lMapping >= 0 && lMapping <= 5 ? pPlaces[lMapping] : 0;
        const int lDirect = pType == KFbxLayerElement::eUSER_DATA
                                ? UserDataRows(static_cast<const KFbxLayerElementUserData&>(pElement))
                                : pElement.GetDirectArray().GetCount();
        const int lIndices = pElement.GetIndexArray().GetCount();
        // Under direct reference the direct items count, otherwise the index items. E.g. normals
        // by control point on 3 points with 2 direct items give "holds 2 items for 3 places".
        const int lHeld = pElement.GetReferenceMode() == KFbxLayerElement::eDIRECT ? lDirect : lIndices;
        if (lMapping != KFbxLayerElement::eNONE && lHeld < lPlaces)
        {
            Fault(pGeometry,
                  lWhat + " holds " + std::to_string(lHeld) + " items for " + std::to_string(lPlaces) + " places");
        }
        if (pElement.GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT)
        {
            // Index values are checked against the direct count. With 3 direct items, indices 0,
            // 1, 3 stop at index 2, whose value 3 has no item; only the first bad index is
            // reported.
            const int* lIndex = static_cast<const int*>(pElement.GetIndexArray().GetData());
            for (int i = 0; i < lIndices; ++i)
            {
                // -1 stands for "none" (a polygon without material or UV).
                if (lIndex[i] < -1 || lIndex[i] >= lDirect)
                {
                    Fault(pGeometry, lWhat + " index " + std::to_string(i) + " is past its direct items");
                    break;
                }
            }
        }
        // Materials and textures are held by pointer.
        const bool lHoldsObjects =
            !pUVs && (pType == KFbxLayerElement::eMATERIAL || pType == KFbxLayerElement::eDIFFUSE_TEXTURES ||
                      pType >= KFbxLayerElement::eEMISSIVE_TEXTURES);
        // Direct items of these types are read as object pointers, and each one must be alive;
        // null entries pass through Listed unreported.
        if (lHoldsObjects && lDirect > 0)
        {
            const KFbxObject* const* lObjects =
                static_cast<const KFbxObject* const*>(pElement.GetDirectArray().GetData());
            for (int i = 0; i < lDirect; ++i)
            {
                // The temporary text lives until Listed returns, which is as long as Listed uses
                // it.
                Listed(pGeometry, lObjects[i], (lWhat + " item").c_str());
            }
        }
    }

    // A user-data element's items are the rows that all its columns hold;
    // one without columns has nothing to read, and so nothing missing.
    static int UserDataRows(const KFbxLayerElementUserData& pElement)
    {
        int lRows = INT_MAX;
        for (int i = 0; i < pElement.GetColumnCount(); ++i)
        {
            const KDynamicArray* lColumn = pElement.GetColumnData(i);
            // The shortest column decides the row count; a null column counts as holding no rows.
            lRows = std::min(lRows, lColumn ? lColumn->GetCount() : 0);
        }
        return lRows;
    }

    void CheckSkin(const KFbxSkin& pSkin, int pPoints)
    {
        for (int c = 0; c < pSkin.GetClusterCount(); ++c)
        {
            const KFbxCluster* lCluster = pSkin.GetCluster(c);
            Listed(pSkin, lCluster, "a cluster");
            // A null or dead cluster is skipped after it is reported, so its link, model and
            // indices are never read from it.
            if (!lCluster || !mAlive.count(lCluster))
            {
                continue;
            }
            Listed(*lCluster, lCluster->GetLink(), "the link");
            Listed(*lCluster, lCluster->GetAssociateModel(), "the associate model");
            const int* lIndices = lCluster->GetControlPointIndices();
            for (int i = 0; i < lCluster->GetControlPointIndicesCount(); ++i)
            {
                // Only the first bad index is reported; with 3 control points, an index of 3 is
                // out.
                if (lIndices[i] < 0 || lIndices[i] >= pPoints)
                {
                    Fault(*lCluster, "index " + std::to_string(i) + " names no control point");
                    break;
                }
            }
        }
    }

    // Held by reference: the scene must outlive the checker, which Check ensures by running a
    // temporary.
    const KFbxScene& mScene;
    // Addresses only; membership in this set is the whole test of being alive.
    std::unordered_set<const void*> mAlive;
    std::vector<std::string> mFaults;
};

} // namespace detail

// Every fault found, one line each; empty for a sound scene.
inline std::vector<std::string> Check(const KFbxScene& pScene)
{
    // A fresh checker on each call, so the live set reflects the manager as it is now.
    return detail::Checker(pScene).Run();
}

// The faults as one text for a test's failure message; empty when sound.
inline std::string Describe(const KFbxScene& pScene)
{
    std::string lText;
    for (const std::string& lFault : Check(pScene))
    {
        // Each fault ends with a newline, so a sound scene gives exactly the empty string that the
        // tests compare against.
        lText += lFault + "\n";
    }
    return lText;
}

} // namespace scenecheck

#endif
