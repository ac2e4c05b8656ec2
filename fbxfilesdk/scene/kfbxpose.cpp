// KFbxPose: the entries, the bind-pose consistency check across the manager's
// scenes, and the lookups that a node's destruction uses to leave every pose.
#include "fbxfilesdk/scene/kfbxpose.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {

// Messages indexed by error code, handed to mError together with their count.
const char* const kPoseErrors[] = {"Error",
                                   "This object is not a BindPose.",
                                   "The pRoot pointer is NULL.",
                                   "Not all the parents are stored in this BindPose.",
                                   "Not all the deformers are stored in this BindPose.",
                                   "Not all the deformers parents are stored in this BindPose.",
                                   "The relative matrices do not match."};
// Derived from the table, so it is 7 here and follows any entry that is added or removed.
const int kPoseErrorCount = int(sizeof(kPoseErrors) / sizeof(kPoseErrors[0]));
const int kPoseNameSpace = 11;

// The manager's scene at the index; null for an object that is listed under
// the scene's class id without being one.
KFbxScene* ManagerScene(KFbxSdkManager* pManager, int pIndex)
{
    KFbxObject* lObject = pManager->GetSrcObject(KFbxScene::ClassId, pIndex);
    return lObject && lObject->Is(KFbxScene::ClassId) ? static_cast<KFbxScene*>(lObject) : nullptr;
}

} // namespace

KFbxPose_internal::KFbxPose_internal(KFbxPose* pOwner) : KFbxObject_internal(pOwner) {}

KFbxPose_internal::~KFbxPose_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxPose_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxPose_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxPose)

KFbxPose::KFbxPose(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mInternal(nullptr), mError(kPoseErrors, kPoseErrorCount), mType('r'), mEntries(16)
{
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxPose_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    MirrorInternalProperties();
}

KFbxPose::~KFbxPose()
{
    // The pose owns only its KFbxPoseInfo entries; the nodes they point at are not deleted.
    DeleteEntries();
}

void KFbxPose::DeleteEntries()
{
    // Deletes from the back, then Clear empties the list. A second call, as after
    // DestroyDependents, finds a count of 0 and does nothing.
    for (int i = mEntries.GetCount() - 1; i >= 0; --i)
    {
        delete static_cast<KFbxPoseInfo*>(mEntries[i]);
    }
    mEntries.Clear();
}

void KFbxPose::DestroyDependents(bool pRecursive, bool pDependents)
{
    // The entries go before the base tears the object down, and mInternal is cleared after that.
    DeleteEntries();
    KFbxObject::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

int KFbxPose::GetNameSpaceType() const
{
    return kPoseNameSpace;
}

KFbxObject_internal* KFbxPose::GetInternal() const
{
    return mInternal;
}

KString KFbxPose::GetTypeName() const
{
    // mType 'b' means a bind pose and any other value means a rest pose; the constructor starts at
    // 'r'.
    return KString(IsBindPose() ? "BindPose" : "RestPose");
}

KFbxObject* KFbxPose::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // Only the name and the pose kind are copied, so the clone starts with no entries.
    KFbxPose* lCopy = KFbxPose::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->mType = mType;
    }
    return lCopy;
}

KFbxPoseInfo* KFbxPose::GetEntry(int pIndex) const
{
    return static_cast<KFbxPoseInfo*>(mEntries.GetAt(pIndex));
}

KFbxNode* KFbxPose::GetNode(int pIndex) const
{
    const KFbxPoseInfo* lEntry = GetEntry(pIndex);
    return lEntry ? lEntry->mNode : nullptr;
}

KMatrix4x4 KFbxPose::GetMatrix(int pIndex) const
{
    const KFbxPoseInfo* lEntry = GetEntry(pIndex);
    return lEntry ? lEntry->mMatrix : KMatrix4x4();
}

bool KFbxPose::IsLocalMatrix(int pIndex) const
{
    const KFbxPoseInfo* lEntry = GetEntry(pIndex);
    return lEntry && lEntry->mMatrixIsLocal;
}

int KFbxPose::Find(const KFbxNode* pNode) const
{
    if (!pNode)
    {
        return -1;
    }
    // A linear scan that answers the first match. It reads each entry without a null check;
    // entries come only from Add, which never stores null.
    for (int i = 0; i < mEntries.GetCount(); ++i)
    {
        if (GetEntry(i)->mNode == pNode)
        {
            return i;
        }
    }
    return -1;
}

bool KFbxPose::FindNodeEntry(const KFbxNode* pNode, const KMatrix4x4& pMatrix, int& pIndex) const
{
    pIndex = Find(pNode);
    // False only when the node has an entry holding a different matrix. For example, node A with
    // matrix M at index 3: asking with M gives true and 3, asking with N gives false and 3, and an
    // absent node gives true and -1.
    return pIndex < 0 || GetEntry(pIndex)->mMatrix == pMatrix;
}

bool KFbxPose::IsNodeAddable(const KFbxNode* pNode, const KMatrix4x4& pMatrix, int& pIndex) const
{
    KFbxSdkManager* lManager = GetFbxSdkManager();
    // Only a bind pose that has a manager checks the other poses; a rest pose is checked against
    // itself alone.
    if (IsBindPose() && lManager)
    {
        for (int s = 0; s < lManager->GetSrcObjectCount(KFbxScene::ClassId); ++s)
        {
            const KFbxScene* lScene = ManagerScene(lManager, s);
            for (int p = 0; lScene && p < lScene->GetPoseCount(); ++p)
            {
                const KFbxPose* lPose = lScene->GetPose(p);
                int lIndex = -1;
                // Skips this pose, which is checked last. Another bind pose that lacks the node
                // does not object, because FindNodeEntry is true for an absent node.
                if (lPose && lPose != this && lPose->IsBindPose() && !lPose->FindNodeEntry(pNode, pMatrix, lIndex))
                {
                    // Set to -1 so that Add sees the refusal.
                    pIndex = -1;
                    return false;
                }
            }
        }
    }
    return FindNodeEntry(pNode, pMatrix, pIndex);
}

int KFbxPose::Add(KFbxNode* pNode, const KMatrix4x4& pMatrix, bool pLocalMatrix)
{
    int lIndex = -1;
    if (!pNode || !IsNodeAddable(pNode, pMatrix, lIndex))
    {
        return -1;
    }
    // The node is already here with an equal matrix, so its index is returned and no duplicate
    // entry is made.
    if (lIndex >= 0)
    {
        return lIndex;
    }
    // The entry stores the node pointer without owning it; the entry itself is owned by mEntries.
    KFbxPoseInfo* lEntry = new (std::nothrow) KFbxPoseInfo{pMatrix, pLocalMatrix, pNode};
    if (!lEntry)
    {
        return -1;
    }
    lIndex = mEntries.Add(lEntry);
    // If the list refuses the pointer, the entry is freed here and the -1 is passed on.
    if (lIndex < 0)
    {
        delete lEntry;
    }
    return lIndex;
}

void KFbxPose::Remove(int pIndex)
{
    KFbxPoseInfo* lEntry = GetEntry(pIndex);
    if (!lEntry)
    {
        return;
    }
    // Taken out of the list before it is deleted, so the list never holds a freed entry; later
    // entries move down by one.
    mEntries.RemoveAt(pIndex);
    delete lEntry;
}

bool KFbxPose::GetPosesContainingInScene(int pFilter, KFbxScene* pScene, const KFbxNode* pNode, KPointerArray& pPoses,
                                         KTypedArray<int>& pIndices)
{
    if (!pScene || !pNode)
    {
        return false;
    }
    bool lFound = false;
    for (int i = 0; i < pScene->GetPoseCount(); ++i)
    {
        KFbxPose* lPose = pScene->GetPose(i);
        // The filter values follow EPoseFilter; any other value takes no pose, so nothing is
        // appended.
        const bool lTaken = lPose && (pFilter == eALL_POSES || (pFilter == eBIND_POSES && lPose->IsBindPose()) ||
                                      (pFilter == eREST_POSES && !lPose->IsBindPose()));
        const int lIndex = lTaken ? lPose->Find(pNode) : -1;
        if (lIndex >= 0)
        {
            pPoses.Add(lPose);
            pIndices.Add(lIndex);
            lFound = true;
        }
    }
    return lFound;
}

bool KFbxPose::GetPosesContaining(KFbxSdkManager* pManager, const KFbxNode* pNode, KPointerArray& pPoses,
                                  KTypedArray<int>& pIndices)
{
    if (!pManager)
    {
        return false;
    }
    bool lFound = false;
    for (int i = 0; i < pManager->GetSrcObjectCount(KFbxScene::ClassId); ++i)
    {
        // The call comes before the ||, so every scene is searched even after a match has been
        // found.
        lFound = GetPosesContainingInScene(eALL_POSES, ManagerScene(pManager, i), pNode, pPoses, pIndices) || lFound;
    }
    return lFound;
}

void KFbxPose::RemoveNodeFromAllPoses(KFbxSdkManager* pManager, const KFbxNode* pNode)
{
    if (!pManager || !pNode)
    {
        return;
    }
    // Walks every pose the manager holds, including poses that are in no scene.
    for (int i = 0; i < pManager->GetSrcObjectCount(KFbxPose::ClassId); ++i)
    {
        KFbxObject* lObject = pManager->GetSrcObject(KFbxPose::ClassId, i);
        if (!lObject || !lObject->Is(KFbxPose::ClassId))
        {
            continue;
        }
        KFbxPose* lPose = static_cast<KFbxPose*>(lObject);
        // Find runs again after each removal because the indices shift; the loop ends only when no
        // entry for the node is left, duplicates included.
        for (int lIndex = lPose->Find(pNode); lIndex >= 0; lIndex = lPose->Find(pNode))
        {
            lPose->Remove(lIndex);
        }
    }
}
