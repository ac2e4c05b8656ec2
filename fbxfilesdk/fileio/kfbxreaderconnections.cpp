// Connections and relations of the FBX readers: each "Connect" line of a file
// joins two objects, or an object and a property, found by the names the
// objects were registered under; the FBX 6 reader also keeps the constraint
// and device blocks of "Relations" in memory on the objects they name.
#include <cstring>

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

// A node connected under itself or under one of its descendants would be
// its own ancestor: every walk up or down the tree would loop.
bool MakesCycle(KFbxObject* pSource, KFbxObject* pDestination)
{
    return pSource->Is(KFbxNode::ClassId) && pDestination->Is(KFbxNode::ClassId) &&
           KFbxNode::IsAboveOrSelf(static_cast<KFbxNode*>(pSource), static_cast<KFbxNode*>(pDestination));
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

// The "Connect" lines of the main section's "Connections" block.
void ReadConnectLines(IFbxObject& pFile, bool pRedirect)
{
    if (!pFile.FieldReadBegin("Connections"))
    {
        return;
    }
    if (pFile.FieldReadBlockBegin())
    {
        const int lCount = pFile.FieldGetInstanceCount("Connect");
        IFbxObject::NameIndex lNames(pFile);
        for (int i = 0; i < lCount; ++i)
        {
            if (!pFile.FieldReadBeginAt("Connect", i))
            {
                continue;
            }
            // A text read may be overwritten by the next read: each is used,
            // or copied, before the next, and a line reads only what its kind
            // needs.
            const char* lKind = pFile.FieldReadC();
            if (std::strcmp(lKind, "OO") == 0)
            {
                KFbxPlug* lSource = Resolve(lNames, pFile.FieldReadC());
                KFbxPlug* lDestination = Resolve(lNames, pFile.FieldReadC());
                if (pRedirect)
                {
                    RedirectObjectConnection(lSource, lDestination);
                }
                KFbxObject* lSourceObject = static_cast<KFbxObject*>(lSource);
                KFbxObject* lDestinationObject = static_cast<KFbxObject*>(lDestination);
                if (lSourceObject && lDestinationObject && !lDestinationObject->IsConnectedSrcObject(lSourceObject) &&
                    !MakesCycle(lSourceObject, lDestinationObject))
                {
                    // A link an end refuses is skipped, as one naming an unknown object is.
                    (void)lDestinationObject->ConnectSrcObject(lSourceObject);
                }
            }
            else if (std::strcmp(lKind, "PO") == 0)
            {
                KFbxObject* lOwner = Resolve(lNames, pFile.FieldReadC());
                const KString lName(pFile.FieldReadC());
                KFbxObject* lDestination = Resolve(lNames, pFile.FieldReadC());
                KFbxProperty lProperty = lOwner ? lOwner->FindProperty(lName.Buffer()) : KFbxProperty();
                if (lProperty.IsValid() && lDestination && !lProperty.IsConnectedDstObject(lDestination))
                {
                    // A link an end refuses is skipped, as one naming an unknown object is.
                    (void)lProperty.ConnectDstObject(lDestination);
                }
            }
            else if (std::strcmp(lKind, "OP") == 0)
            {
                KFbxObject* lSource = Resolve(lNames, pFile.FieldReadC());
                KFbxObject* lOwner = Resolve(lNames, pFile.FieldReadC());
                const char* lName = pFile.FieldReadC();
                KFbxProperty lProperty = lOwner ? lOwner->FindProperty(lName) : KFbxProperty();
                if (lProperty.IsValid() && lSource && !lProperty.IsConnectedSrcObject(lSource))
                {
                    // A link an end refuses is skipped, as one naming an unknown object is.
                    (void)lProperty.ConnectSrcObject(lSource);
                }
            }
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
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
        ReadConnectLines(*mFileObject, true);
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
        ReadConnectLines(*mFileObject, false);
    }
    return true;
}
