// Connections and relations of the FBX readers: each "Connect" line of a file
// joins two objects, or an object and a property, found by the names the
// objects were registered under; the FBX 6 reader also keeps the constraint
// and device blocks of "Relations" in memory on the objects they name.
#include <cstring>

#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/geometry/kfbxdeformer.h"
#include "fbxfilesdk/geometry/kfbxgeometryweightedmap.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

namespace {
// The public object registered under a full name in the file object.
KFbxObject* AsPublicObject(IKObject* pRegistered)
{
    KPlug* lPlug = pRegistered ? static_cast<KPlug*>(pRegistered->GetInterface(kInterfaceKPlug, 0)) : nullptr;
    KFbxPlug* lPublic = lPlug ? KFbxGetPublicPlug(lPlug) : nullptr;
    return lPublic && lPublic->Is(KFbxObject::ClassId) ? static_cast<KFbxObject*>(lPublic) : nullptr;
}

KFbxObject* Resolve(IFbxObject& pFile, const char* pFullName)
{
    return AsPublicObject(pFile.FindObject(pFullName));
}

KFbxObject* Resolve(IFbxObject::NameIndex& pNames, const char* pFullName)
{
    return AsPublicObject(pNames.Find(pFullName));
}

// Why a link of a node below another node is skipped (a warning), or null
// when it is made; also null, with pCycle set, for one that would make the
// node its own ancestor (every walk up or down the tree would loop), which
// is skipped without a word. The ends are tested for nodes once.
const char* RefusedParentLink(KFbxObject* pSource, KFbxObject* pDestination, bool& pCycle)
{
    pCycle = false;
    if (!pSource->Is(KFbxNode::ClassId) || !pDestination->Is(KFbxNode::ClassId))
    {
        return nullptr;
    }
    KFbxNode* lChild = static_cast<KFbxNode*>(pSource);
    KFbxNode* lParent = static_cast<KFbxNode*>(pDestination);
    if (const char* lRefused = KFbxReader::RefusedParentLink(lChild, lParent))
    {
        return lRefused;
    }
    pCycle = KFbxNode::IsAboveOrSelf(lChild, lParent);
    return nullptr;
}

// The FBX 6 files connect deformers, weighted maps and a light's textures to
// the node; they belong on its attribute. Null when the node has none.
void RedirectObjectConnection(KFbxPlug*& pSource, KFbxPlug*& pDestination)
{
    if (!pSource || !pDestination || !pDestination->Is(KFbxNode::ClassId))
    {
        return;
    }
    KFbxNode* lNode = static_cast<KFbxNode*>(pDestination);
    if (pSource->Is(KFbxDeformer::ClassId) || pSource->Is(KFbxGeometryWeightedMap::ClassId) ||
        (pSource->Is(KFbxTexture::ClassId) && lNode->GetLight()))
    {
        pDestination = lNode->GetSrcObject(KFbxNodeAttribute::ClassId, 0);
    }
}

// A "Connect" line with its objects found: an object link ('O': source,
// then destination), a property-to-object one ('P': owner, destination) or
// an object-to-property one ('p': source, owner), whose property name lies
// at mName in the names kept for the block.
struct FoundLink
{
    KFbxObject* mFirst;
    KFbxObject* mSecond;
    size_t mName;
    char mKind;
};

// Finds the objects of one "Connect" line and keeps its link when both were
// found; a line of another kind, or whose link finds no memory, connects
// nothing, as one naming an unknown object does. A binary text read may be
// overwritten by the next read: each is used, or copied, before the next.
void FindLink(KFbxFieldInstance& pLine, IFbxObject::NameIndex& pNames, KMemoryVector<FoundLink>& pLinks,
              KMemoryVector<char>& pPropertyNames)
{
    const char* lKind = pLine.GetString(0);
    FoundLink lLink{nullptr, nullptr, 0, 0};
    int lNameAt = 0;
    if (std::strcmp(lKind, "OO") == 0)
    {
        lLink = {Resolve(pNames, pLine.GetString(1)), Resolve(pNames, pLine.GetString(2)), 0, 'O'};
    }
    else if (std::strcmp(lKind, "PO") == 0)
    {
        lLink = {Resolve(pNames, pLine.GetString(1)), Resolve(pNames, pLine.GetString(3)), 0, 'P'};
        lNameAt = 2;
    }
    else if (std::strcmp(lKind, "OP") == 0)
    {
        lLink = {Resolve(pNames, pLine.GetString(1)), Resolve(pNames, pLine.GetString(2)), 0, 'p'};
        lNameAt = 3;
    }
    if (!lLink.mFirst || !lLink.mSecond)
    {
        return;
    }
    (void)KMemoryTry([&] {
        if (lNameAt != 0)
        {
            const char* lName = pLine.GetString(lNameAt);
            lLink.mName = pPropertyNames.size();
            pPropertyNames.insert(pPropertyNames.end(), lName, lName + std::strlen(lName) + 1);
        }
        pLinks.push_back(lLink);
    });
}

void MakeLink(const FoundLink& pLink, const char* pPropertyNames, bool pRedirect, KFbxReader& pReader)
{
    if (pLink.mKind == 'O')
    {
        KFbxPlug* lSource = pLink.mFirst;
        KFbxPlug* lDestination = pLink.mSecond;
        if (pRedirect)
        {
            RedirectObjectConnection(lSource, lDestination);
        }
        KFbxObject* lSourceObject = static_cast<KFbxObject*>(lSource);
        KFbxObject* lDestinationObject = static_cast<KFbxObject*>(lDestination);
        if (!lSourceObject || !lDestinationObject || lDestinationObject->IsConnectedSrcObject(lSourceObject))
        {
            return;
        }
        bool lCycle = false;
        if (const char* lRefused = RefusedParentLink(lSourceObject, lDestinationObject, lCycle))
        {
            pReader.AddWarning(lRefused);
            return;
        }
        if (!lCycle)
        {
            // A link an end refuses is skipped, as one naming an unknown object is.
            (void)lDestinationObject->ConnectSrcObject(lSourceObject);
        }
        return;
    }
    const bool lToObject = pLink.mKind == 'P';
    KFbxObject* lOwner = lToObject ? pLink.mFirst : pLink.mSecond;
    KFbxObject* lOther = lToObject ? pLink.mSecond : pLink.mFirst;
    KFbxProperty lProperty = lOwner->FindProperty(pPropertyNames + pLink.mName);
    if (!lProperty.IsValid())
    {
        return;
    }
    // A link an end refuses is skipped, as one naming an unknown object is.
    if (lToObject && !lProperty.IsConnectedDstObject(lOther))
    {
        (void)lProperty.ConnectDstObject(lOther);
    }
    else if (!lToObject && !lProperty.IsConnectedSrcObject(lOther))
    {
        (void)lProperty.ConnectSrcObject(lOther);
    }
}

// The "Connect" lines of the main section's "Connections" block. The block
// is read a line at a time, each line's objects found as it comes; the links
// are made, in the order of the lines, only once the whole block has read,
// so that a block that cannot be read connects nothing.
void ReadConnectLines(IFbxObject& pFile, bool pRedirect, KFbxReader& pReader)
{
    if (!pFile.FieldReadBegin("Connections"))
    {
        return;
    }
    IFbxObject::NameIndex lNames(pFile);
    KMemoryVector<FoundLink> lLinks;
    KMemoryVector<char> lPropertyNames;
    const bool lRead = pFile.FieldReadBlockEach(
        "Connect", [&](KFbxFieldInstance& pLine) { FindLink(pLine, lNames, lLinks, lPropertyNames); });
    for (size_t i = 0; lRead && i < lLinks.size(); ++i)
    {
        MakeLink(lLinks[i], lPropertyNames.data(), pRedirect, pReader);
    }
    pFile.FieldReadEnd();
}
} // namespace

// ---------------------------------------------------------------------------
// FBX 6

bool KFbxReaderFbx6::ReadConnections(KFbxScene*)
{
    if (mFileObject)
    {
        ReadConnectLines(*mFileObject, true, *this);
    }
    return true;
}

void KFbxReaderFbx6::RedirectToNodeAttribute(KFbxPlug*& pSource, KFbxPlug*& pDestination)
{
    RedirectObjectConnection(pSource, pDestination);
}

bool KFbxReaderFbx6::ReadRelations(KFbxScene* pScene)
{
    if (!mFileObject || !mFileObject->FieldReadBegin("Relations"))
    {
        return true;
    }
    IFbxObject& lFile = *mFileObject;
    if (lFile.FieldReadBlockBegin())
    {
        for (const char* lKind : {"Constraint", "Device"})
        {
            // Constraints named here follow every other source of the scene,
            // in the order of the relations.
            const bool lReconnect = lKind[0] == 'C';
            const int lCount = lFile.FieldGetInstanceCount(lKind);
            for (int i = 0; i < lCount; ++i)
            {
                if (!lFile.FieldReadBeginAt(lKind, i))
                {
                    continue;
                }
                if (KFbxObject* lObject = Resolve(lFile, lFile.FieldReadC()))
                {
                    if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
                    {
                        StoreBlockInMemory(lObject, &lFile, "MBVersion60Relation", nullptr, nullptr);
                        lFile.FieldReadBlockEnd();
                    }
                    if (lReconnect && pScene)
                    {
                        // False only when it was not connected: it goes either way.
                        (void)pScene->DisconnectSrcObject(lObject);
                        // Refused, the object stays out of the scene, as it was just put.
                        (void)pScene->ConnectSrcObject(lObject);
                    }
                }
                lFile.FieldReadEnd();
            }
            lFile.FieldReadResetPosition();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return true;
}

// ---------------------------------------------------------------------------
// Files before version 6, new layout: the same lines, never redirected.

bool KFbxReaderFbx::ReadConnections()
{
    if (mFileObject)
    {
        ReadConnectLines(*mFileObject, false, *this);
    }
    return true;
}
