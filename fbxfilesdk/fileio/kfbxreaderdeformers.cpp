// Deformer blocks of the FBX readers: skins, clusters with their binding
// matrices and vertex-cache deformers, the clusters that "Link" entries of a
// geometry block carry, the cluster check run once the connections are made,
// and the old-layout name resolution that turns the names noted by the model
// blocks into children, cluster links and look-at and up-vector targets.
#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
constexpr int32_t kDefaultDeformerVersion = 100;
constexpr int kMatrixSize = 16;

bool EqualsNoCase(const char* pText, const char* pExpected)
{
    for (; *pText && *pExpected; ++pText, ++pExpected)
    {
        const char lText = *pText >= 'A' && *pText <= 'Z' ? static_cast<char>(*pText - 'A' + 'a') : *pText;
        const char lExpected =
            *pExpected >= 'A' && *pExpected <= 'Z' ? static_cast<char>(*pExpected - 'A' + 'a') : *pExpected;
        if (lText != lExpected)
        {
            return false;
        }
    }
    return *pText == *pExpected;
}

// Deformers and clusters both carry the flag, under no common base.
template <class Deformer>
void ReadVersionAndMultiLayer(KFbx& pFile, Deformer* pDeformer)
{
    pFile.FieldReadNamedI("Version", kDefaultDeformerVersion);
    pDeformer->SetMultiLayer(pFile.FieldReadNamedI("MultiLayer", 0) != 0);
}

// The start of every FBX 6 deformer block: its version and layer flag, then
// its properties, mirrored into the deformer's own settings.
template <class Deformer>
void ReadDeformerHead(KFbxReaderFbx6& pReader, IFbxObject& pFile, Deformer* pDeformer)
{
    ReadVersionAndMultiLayer(pFile, pDeformer);
    pReader.ReadProperties(pDeformer, &pFile);
    pDeformer->MirrorInternalProperties();
}

void ReadDeformAccuracy(KFbx& pFile, KFbxSkin* pSkin)
{
    if (pFile.FieldReadBegin("Link_DeformAcuracy"))
    {
        pSkin->SetDeformAccuracy(pFile.FieldReadD());
        pFile.FieldReadEnd();
    }
}

// The values of the current field over the identity: a field holding fewer
// than sixteen values keeps the identity's elements past them.
KTransformMatrix ReadMatrixValues(KFbx& pFile)
{
    KTransformMatrix lMatrix;
    const int lCount = pFile.FieldReadGetCount() < kMatrixSize ? pFile.FieldReadGetCount() : kMatrixSize;
    for (int i = 0; i < lCount; ++i)
    {
        lMatrix.mData[i] = pFile.FieldReadD();
    }
    return lMatrix;
}

// The named matrix field; false, pMatrix untouched, when absent.
bool ReadMatrixField(KFbx& pFile, const char* pFieldName, KTransformMatrix& pMatrix)
{
    if (!pFile.FieldReadBegin(pFieldName))
    {
        return false;
    }
    pMatrix = ReadMatrixValues(pFile);
    pFile.FieldReadEnd();
    return true;
}

KFbxCluster::ELinkMode LinkModeOf(const char* pText)
{
    if (EqualsNoCase(pText, "Additive"))
    {
        return KFbxCluster::eADDITIVE;
    }
    if (EqualsNoCase(pText, "Total1"))
    {
        return KFbxCluster::eTOTAL1;
    }
    return KFbxCluster::eNORMALIZE;
}

// "Indexes" gives the count of both arrays; "Weights" fills as many weights
// as it holds up to that count, the rest staying zero. Without "Indexes" the
// arrays stay as they are and "Weights" is not looked at.
void ReadIndicesAndWeights(KFbx& pFile, KFbxCluster* pCluster)
{
    if (!pFile.FieldReadBegin("Indexes"))
    {
        return;
    }
    const int lCount = pFile.FieldReadGetCount();
    if (!pCluster->SetControlPointIndicesCount(lCount))
    {
        pFile.FieldReadEnd();
        return;
    }
    pFile.FieldReadIn(pCluster->GetControlPointIndices(), lCount);
    pFile.FieldReadEnd();
    if (lCount > 0 && pFile.FieldReadBegin("Weights"))
    {
        pFile.FieldReadDn(pCluster->GetControlPointWeights(), std::min(lCount, pFile.FieldReadGetCount()));
        pFile.FieldReadEnd();
    }
}

// Everything of a cluster after its version, flag and properties. A link
// entry (pLinkEntry) also takes the associate model's name from the value of
// "AssociateModel".
void ReadClusterFields(KFbx& pFile, KFbxCluster* pCluster, bool pLinkEntry)
{
    pCluster->SetLinkMode(KFbxCluster::eNORMALIZE);
    if (pFile.FieldReadBegin("Mode"))
    {
        const char* lMode = pFile.FieldReadC();
        pCluster->SetLinkMode(LinkModeOf(lMode ? lMode : ""));
        pFile.FieldReadEnd();
    }
    if (pFile.FieldReadBegin("UserData"))
    {
        const KString lIdentifier(pFile.FieldReadC());
        const KString lData(pFile.FieldReadC());
        pCluster->SetUserData(lIdentifier.Buffer(), lData.Buffer());
        pFile.FieldReadEnd();
    }
    ReadIndicesAndWeights(pFile, pCluster);

    // The binding matrices are kept rebuilt from translation, rotation and
    // scaling: shear and projective terms of the file are dropped.
    KTransformMatrix lTransform;
    ReadMatrixField(pFile, "Transform", lTransform);
    KTransformMatrix lTransformLink;
    ReadMatrixField(pFile, "TransformLink", lTransformLink);
    pCluster->SetTransformLinkMatrix(lTransformLink);
    pCluster->SetTransformMatrix(lTransform);
    KTransformMatrix lLink;
    pCluster->GetTransformLinkMatrix(lLink);
    KTransformMatrix lRebuilt;
    pCluster->SetTransformMatrix(lLink * pCluster->GetTransformMatrix(lRebuilt));

    if (pFile.FieldReadBegin("AssociateModel"))
    {
        if (pLinkEntry)
        {
            pCluster->SetAssociateModelName(pFile.FieldReadC());
        }
        if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
        {
            KTransformMatrix lAssociate;
            if (ReadMatrixField(pFile, "Transform", lAssociate))
            {
                pCluster->SetTransformAssociateModelMatrix(lAssociate);
                pCluster->SetTransformAssociateModelMatrix(lLink *
                                                           pCluster->GetTransformAssociateModelMatrix(lRebuilt));
            }
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
    KTransformMatrix lParent;
    if (ReadMatrixField(pFile, "TransformParent", lParent))
    {
        pCluster->SetTransformParentMatrix(lParent);
    }
}

// Keeps, in order, the index and weight pairs whose index names a control
// point of pCount.
void DropIndicesOutside(KFbxCluster* pCluster, int pCount)
{
    int* lIndices = pCluster->GetControlPointIndices();
    double* lWeights = pCluster->GetControlPointWeights();
    int lKept = 0;
    for (int i = 0, lTotal = pCluster->GetControlPointIndicesCount(); i < lTotal; ++i)
    {
        if (lIndices[i] >= 0 && lIndices[i] < pCount)
        {
            lIndices[lKept] = lIndices[i];
            lWeights[lKept] = lWeights[i];
            ++lKept;
        }
    }
    // Only lowers the count, which needs no memory.
    pCluster->SetControlPointIndicesCount(lKept);
}

// The look-at or up-vector targets of a table (target name to the node that
// names it). A target that is the node or one of its ancestors would close a
// loop through the transforms and is refused.
void ResolveTargets(KStringKeyTable& pTable, KFbxNode* pRootNode, bool pLookAt)
{
    for (int i = 0; i < pTable.GetCount(); ++i)
    {
        const char* lName = nullptr;
        KFbxNode* lNode = static_cast<KFbxNode*>(pTable.GetAt(i, &lName));
        if (!lNode)
        {
            continue;
        }
        KFbxNode* lTarget = lName ? pRootNode->FindChild(lName) : nullptr;
        if (lTarget && KFbxNode::IsAboveOrSelf(lTarget, lNode))
        {
            lTarget = nullptr;
        }
        if (pLookAt)
        {
            lNode->SetLookAtTarget(lTarget);
        }
        else
        {
            lNode->SetUpVectorTarget(lTarget);
        }
    }
}

// Empties the entries of a table whose object pForget picks; the readers of
// the table pass over an empty entry.
template <class Pick>
void ForgetEntries(KStringKeyTable& pTable, Pick pForget)
{
    for (int i = 0; i < pTable.GetCount(); ++i)
    {
        if (void* lObject = pTable.GetAt(i))
        {
            if (pForget(lObject))
            {
                *pTable.GetValueRefAt(i) = nullptr;
            }
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------
// FBX 6

bool KFbxReaderFbx6::ReadDeformer(KFbxSkin* pSkin)
{
    if (!mFileObject || !pSkin)
    {
        return true;
    }
    ReadDeformerHead(*this, *mFileObject, pSkin);
    ReadDeformAccuracy(*mFileObject, pSkin);
    return true;
}

bool KFbxReaderFbx6::ReadVertexCacheDeformer(KFbxVertexCacheDeformer* pDeformer)
{
    if (!mFileObject || !pDeformer)
    {
        return true;
    }
    ReadDeformerHead(*this, *mFileObject, pDeformer);
    return true;
}

bool KFbxReaderFbx6::ReadCluster(KFbxCluster* pCluster)
{
    if (!mFileObject || !pCluster)
    {
        return true;
    }
    ReadDeformerHead(*this, *mFileObject, pCluster);
    ReadClusterFields(*mFileObject, pCluster, false);
    return true;
}

bool KFbxReaderFbx6::ReadLinks(KFbxGeometry* pGeometry)
{
    return mFileObject ? ReadLinks(*mFileObject, mReadOptions, pGeometry) : true;
}

bool KFbxReaderFbx6::ReadLinks(KFbx& pFile, const KFbxStreamOptionsFbxReader* pOptions, KFbxGeometry* pGeometry)
{
    if (!pGeometry || !KFbxStreamOptionsFbxReader::IsOptionOn(pOptions, "LINK"))
    {
        return true;
    }
    KFbxSdkManager* lManager = pGeometry->GetFbxSdkManager();
    KFbxSkin* lSkin = nullptr;
    const int lCount = pFile.FieldGetInstanceCount("Link");
    for (int i = 0; i < lCount; ++i)
    {
        if (!pFile.FieldReadBeginAt("Link", i))
        {
            continue;
        }
        KFbxCluster* lCluster = KFbxCluster::Create(lManager, "");
        if (lCluster)
        {
            ReadClusterData(pFile, lCluster);
        }
        pFile.FieldReadEnd();
        if (!lCluster)
        {
            continue;
        }
        if (!lSkin)
        {
            // A geometry that has a skin already gathers the clusters of its
            // links in it rather than leaving them connected to nothing.
            lSkin = static_cast<KFbxSkin*>(pGeometry->GetDeformerOfType(0, KFbxDeformer::eSKIN));
            if (!lSkin && (lSkin = KFbxSkin::Create(lManager, "")) != nullptr)
            {
                pGeometry->AddDeformer(lSkin);
            }
        }
        if (lSkin)
        {
            // A cluster the skin refuses is left out; the geometry's other links are read.
            (void)lSkin->ConnectSrcObject(lCluster);
        }
    }
    return true;
}

bool KFbxReaderFbx6::ReadClusterData(KFbx& pFile, KFbxCluster* pCluster)
{
    if (!pCluster)
    {
        return true;
    }
    pCluster->SetLinkName(pFile.FieldReadC());
    if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
    {
        ReadClusterFields(pFile, pCluster, true);
        pFile.FieldReadBlockEnd();
    }
    return true;
}

void KFbxReaderFbx6::ValidateClusterIndices(KFbxGeometry* pGeometry)
{
    if (!pGeometry)
    {
        return;
    }
    const int lPointCount = pGeometry->GetControlPointsCount();
    for (int s = 0, lSkins = pGeometry->GetDeformerCountOfType(KFbxDeformer::eSKIN); s < lSkins; ++s)
    {
        const KFbxSkin* lSkin = static_cast<KFbxSkin*>(pGeometry->GetDeformerOfType(s, KFbxDeformer::eSKIN));
        for (int c = 0, lClusters = lSkin ? lSkin->GetClusterCount() : 0; c < lClusters; ++c)
        {
            if (KFbxCluster* lCluster = lSkin->GetCluster(c))
            {
                DropIndicesOutside(lCluster, lPointCount);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Files before version 6

bool KFbxReaderFbx::ReadDeformer(KFbxSkin* pSkin)
{
    if (!mFileObject || !pSkin)
    {
        return true;
    }
    ReadVersionAndMultiLayer(*mFileObject, pSkin);
    mFileObject->ReadProperties(pSkin->GetInternal(), pSkin->GetInternal());
    MirrorObjectProperties(pSkin);
    ReadDeformAccuracy(*mFileObject, pSkin);
    return true;
}

bool KFbxReaderFbx::ReadCluster(KFbxCluster* pCluster)
{
    if (!mFileObject || !pCluster)
    {
        return true;
    }
    ReadVersionAndMultiLayer(*mFileObject, pCluster);
    mFileObject->ReadProperties(pCluster->GetInternal(), pCluster->GetInternal());
    MirrorObjectProperties(pCluster);
    ReadClusterFields(*mFileObject, pCluster, false);
    return true;
}

bool KFbxReaderFbx::ResolveNodeLinks(KFbxNode* pRootNode)
{
    if (!mFileObject || !mFileObject->IsOldLayout() || !pRootNode)
    {
        return true;
    }
    ResolveChildren(pRootNode);
    if (KFbxStreamOptionsFbxReader::IsOptionOn(mReadOptions, "LINK"))
    {
        ResolveClusterLinks(pRootNode);
    }
    ResolveLookAtTargets(pRootNode);
    ResolveUpVectorTargets(pRootNode);
    return true;
}

void KFbxReaderFbx::ResolveChildren(KFbxNode* pRootNode)
{
    for (int i = 0; i < mNodeTable.GetCount(); ++i)
    {
        KFbxNode* lModel = static_cast<KFbxNode*>(mNodeTable.GetAt(i));
        for (int c = 0, lCount = lModel ? lModel->GetChildNameCount() : 0; c < lCount; ++c)
        {
            // The node refuses a child that is itself or one of its
            // ancestors: such a name would close a loop.
            const char* lName = lModel->GetChildName(c);
            KFbxNode* lChild = lName ? FindModelByName(lName) : nullptr;
            if (const char* lRefused = lChild ? RefusedParentLink(lChild, lModel) : nullptr)
            {
                AddWarning(lRefused);
            }
            else if (lChild)
            {
                // A child that would close a cycle is refused and stays where it is.
                lModel->AddChild(lChild);
            }
        }
    }
    for (int i = 0; i < mNodeTable.GetCount(); ++i)
    {
        KFbxNode* lModel = static_cast<KFbxNode*>(mNodeTable.GetAt(i));
        if (lModel && lModel != pRootNode && !lModel->GetParent())
        {
            // A node without parent always fits under the root, which has none;
            // only memory can refuse it.
            pRootNode->AddChild(lModel);
        }
    }
    // A model that a refusal kept out of the tree would stay in the manager
    // after the scene: it goes, alone, and its entry with it. Its children
    // are entries of their own. The later steps reach models and their
    // cameras through the target tables and the file's names too: those
    // entries are emptied first, while the models can still be asked.
    const KFbxScene* lScene = pRootNode->GetScene();
    const auto lOutside = [lScene, pRootNode](const KFbxNode* pModel) {
        return lScene && pModel && pModel != pRootNode && pModel->GetScene() != lScene;
    };
    const int lModelCount = mNodeTable.GetCount();
    size_t lOutsideCount = 0;
    for (int i = 0; i < lModelCount; ++i)
    {
        lOutsideCount += lOutside(static_cast<KFbxNode*>(mNodeTable.GetAt(i))) ? 1 : 0;
    }
    // Every model in the tree, as after any read that was not refused.
    if (lOutsideCount == 0)
    {
        return;
    }
    const auto lNodeOutside = [&](void* pNode) { return lOutside(static_cast<KFbxNode*>(pNode)); };
    ForgetEntries(mLookAtTable, lNodeOutside);
    ForgetEntries(mUpVectorTable, lNodeOutside);
    ForgetEntries(mBackgroundTable,
                  [&](void* pCamera) { return lOutside(static_cast<KFbxCamera*>(pCamera)->GetNode()); });
    // After a refusal under a memory limit most models may be outside: their
    // names go in one pass over the file's names, not one pass per model.
    // The list of them is taken outside the library's allocator, which has
    // just refused memory; without it each model's names go on their own.
    std::unique_ptr<const IKObject*[]> lGone(new (std::nothrow) const IKObject*[lOutsideCount]);
    size_t lGoneCount = 0;
    for (int i = 0; i < lModelCount; ++i)
    {
        KFbxNode* lModel = static_cast<KFbxNode*>(mNodeTable.GetAt(i));
        if (!lOutside(lModel))
        {
            continue;
        }
        if (lGone)
        {
            lGone[lGoneCount++] = lModel->GetInternal();
        }
        else
        {
            mFileObject->RemoveObjectNames(lModel->GetInternal());
        }
    }
    if (lGoneCount > 0)
    {
        std::sort(lGone.get(), lGone.get() + lGoneCount, std::less<const IKObject*>());
        mFileObject->RemoveObjectNames(lGone.get(), lGoneCount);
    }
    for (int i = 0; i < lModelCount; ++i)
    {
        KFbxNode* lModel = static_cast<KFbxNode*>(mNodeTable.GetAt(i));
        if (lOutside(lModel))
        {
            *mNodeTable.GetValueRefAt(i) = nullptr;
            lModel->Destroy();
        }
    }
}

void KFbxReaderFbx::ResolveClusterLinks(KFbxNode* pRootNode)
{
    KFbxReaderFbx6::FindNodeOnce(pRootNode, [pRootNode](KFbxNode* pNode) {
        KFbxGeometry* lGeometry = pNode->GetGeometry();
        KFbxSkin* lSkin =
            lGeometry ? static_cast<KFbxSkin*>(lGeometry->GetDeformerOfType(0, KFbxDeformer::eSKIN)) : nullptr;
        for (int c = 0, lCount = lSkin ? lSkin->GetClusterCount() : 0; c < lCount; ++c)
        {
            KFbxCluster* lCluster = lSkin->GetCluster(c);
            if (!lCluster)
            {
                continue;
            }
            lCluster->SetLink(pRootNode->FindChild(lCluster->GetLinkName()));
            if (*lCluster->GetAssociateModelName())
            {
                lCluster->SetAssociateModel(pRootNode->FindChild(lCluster->GetAssociateModelName()));
            }
        }
        return false;
    });
}

void KFbxReaderFbx::ResolveLookAtTargets(KFbxNode* pRootNode)
{
    ResolveTargets(mLookAtTable, pRootNode, true);
}

void KFbxReaderFbx::ResolveUpVectorTargets(KFbxNode* pRootNode)
{
    ResolveTargets(mUpVectorTable, pRootNode, false);
}

KFbxNode* KFbxReaderFbx::FindModelByName(const char* pName)
{
    return pName ? static_cast<KFbxNode*>(mNodeTable.Find(pName)) : nullptr;
}
