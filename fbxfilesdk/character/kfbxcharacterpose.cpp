// KFbxCharacterPose: the private scene's lifetime, the copy of a node
// hierarchy into it, and the copy of a character's settings onto the pose's
// character through node names.
#include "fbxfilesdk/character/kfbxcharacterpose.h"

#include <new>
#include <utility>
#include <unordered_set>
#include <vector>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {

const int kPoseNameSpace = 9;
const char* const kPoseCharacterName = "PoseCharacter";

// The node of the same current name below pRoot; null when none.
KFbxNode* Namesake(KFbxNode* pRoot, const KFbxNode* pNode)
{
    return pRoot && pNode ? pRoot->FindChild(pNode->GetName(), true, false) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxCharacterPose_internal::KFbxCharacterPose_internal(KFbxCharacterPose* pOwner) : KFbxObject_internal(pOwner) {}

KFbxCharacterPose_internal::~KFbxCharacterPose_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxCharacterPose_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxCharacterPose_internal;
}

// ---------------------------------------------------------------------------
// KFbxCharacterPose

KFBXOBJECT_IMPLEMENT(KFbxCharacterPose)

KFbxCharacterPose::KFbxCharacterPose(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mInternal(nullptr), mScene(nullptr)
{
    mScene = KFbxScene::Create(pManager, "");
    if (mScene)
    {
        mSceneHandle = HdlKObject::Of(mScene->GetInternalPlug());
    }
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxCharacterPose_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    ResetScene();
}

KFbxCharacterPose::~KFbxCharacterPose() = default;

KFbxScene* KFbxCharacterPose::GetPoseScene() const
{
    return mScene && mSceneHandle.IsAlive() ? mScene : nullptr;
}

void KFbxCharacterPose::ResetScene()
{
    if (KFbxScene* lScene = GetPoseScene())
    {
        lScene->Clear();
        lScene->CreateCharacter(kPoseCharacterName);
    }
}

KFbxNode* KFbxCharacterPose::GetRootNode() const
{
    KFbxScene* lScene = GetPoseScene();
    return lScene ? lScene->GetRootNode() : nullptr;
}

KFbxCharacter* KFbxCharacterPose::GetCharacter() const
{
    KFbxScene* lScene = GetPoseScene();
    return lScene ? lScene->GetCharacter(0) : nullptr;
}

bool KFbxCharacterPose::CopyNodeHierarchy(KFbxNode* pSource, KFbxNode* pDestination)
{
    if (!pSource || !pDestination)
    {
        return true;
    }
    // The subtree is listed before anything is added, so that a destination
    // inside it does not make the walk chase its own copies. Each entry is a
    // node and the position of its parent's entry (-1: below pDestination).
    // A node a file put under several parents is copied once, under the
    // first: following every path could take exponential time.
    std::vector<std::pair<KFbxNode*, int>> lNodes;
    std::vector<std::pair<KFbxNode*, int>> lStack;
    std::unordered_set<const KFbxNode*> lSeen{pSource};
    for (int i = pSource->GetChildCount() - 1; i >= 0; --i)
    {
        lStack.emplace_back(pSource->GetChild(i), -1);
    }
    while (!lStack.empty())
    {
        const std::pair<KFbxNode*, int> lEntry = lStack.back();
        lStack.pop_back();
        if (!lSeen.insert(lEntry.first).second)
        {
            continue;
        }
        const int lPosition = int(lNodes.size());
        lNodes.push_back(lEntry);
        for (int i = lEntry.first->GetChildCount() - 1; i >= 0; --i)
        {
            lStack.emplace_back(lEntry.first->GetChild(i), lPosition);
        }
    }
    std::vector<KFbxNode*> lClones(lNodes.size(), nullptr);
    for (size_t i = 0; i < lNodes.size(); ++i)
    {
        KFbxNode* lParent = lNodes[i].second < 0 ? pDestination : lClones[size_t(lNodes[i].second)];
        KFbxNode* lClone = static_cast<KFbxNode*>(lNodes[i].first->Clone(2));
        if (lClone && !lParent->AddChild(lClone))
        {
            lClone->Destroy();
            lClone = nullptr;
        }
        if (!lClone)
        {
            // Refused memory part-way: the copies made so far go, deepest
            // first, so that the destination is left as it was.
            while (i-- > 0)
            {
                lClones[i]->Destroy();
            }
            return false;
        }
        lClones[i] = lClone;
    }
    return true;
}

void KFbxCharacterPose::CopyPose(KFbxCharacter* pSource, KFbxCharacter* pDestination, KFbxNode* pDestinationRoot)
{
    if (!pSource || !pDestination)
    {
        return;
    }
    pDestination->SetInput(KFbxCharacterInputType(pSource->GetInputType()), pSource->GetInputObject());

    for (int lId = 0; lId < kCharacterNodeIdCount; ++lId)
    {
        KFbxCharacterLink lSource;
        if (!pSource->GetCharacterLink(lId, &lSource) || !lSource.node)
        {
            continue;
        }
        KFbxNode* lNode = Namesake(pDestinationRoot, lSource.node);
        if (!lNode)
        {
            continue;
        }
        // A fresh link: the template name stays behind.
        KFbxCharacterLink lLink;
        lLink.node = lNode;
        lLink.tOffset = lSource.tOffset;
        lLink.rOffset = lSource.rOffset;
        lLink.sOffset = lSource.sOffset;
        lLink.parentROffset = lSource.parentROffset;
        lLink.rotationSpace = lSource.rotationSpace;
        lLink.rotationLimits = lSource.rotationLimits;
        lLink.preRotation = lSource.preRotation;
        lLink.postRotation = lSource.postRotation;
        lLink.rotationOrder = lSource.rotationOrder;
        lLink.axisLength = lSource.axisLength;
        pDestination->SetCharacterLink(lId, lLink, true);
    }

    const KFbxCharacterPropertyValues* lFrom = pSource->GetPropertyValues();
    KFbxCharacterPropertyValues* lTo = pDestination->GetPropertyValues();
    if (lFrom && lTo)
    {
        for (int i = 0; i < KFbxCharacter::GetPropertyInfoCount(); ++i)
        {
            const int lEntry = KFbxCharacter::FindPropertyInfo(KFbxCharacter::GetPropertyInfoName(i));
            if (lEntry >= 0)
            {
                lTo->SetMode(lEntry, lFrom->GetMode(i));
                lTo->SetValue(lEntry, lFrom->GetValue(i, 0), 0);
            }
        }
    }

    const KFbxControlSet* lFromSet = pSource->GetControlSet();
    KFbxControlSet* lToSet = pDestination->GetControlSet();
    if (!lFromSet || !lToSet)
    {
        return;
    }
    lToSet->SetType(lFromSet->GetType());
    lToSet->SetLockTransform(lFromSet->GetLockTransform());
    lToSet->SetLockPick(lFromSet->GetLockPick());
    for (int lId = 0; lId < kCharacterNodeIdCount; ++lId)
    {
        KFbxControlSetLink lLink;
        if (lFromSet->GetControlSetLink(lId, &lLink))
        {
            if (lLink.node)
            {
                lLink.node = Namesake(pDestinationRoot, lLink.node);
            }
            lToSet->SetControlSetLink(lId, lLink);
        }
    }
    for (int lId = 0; lId < KFbxControlSet::kEffectorCount; ++lId)
    {
        KFbxEffector lEffector;
        if (lFromSet->GetEffector(lId, &lEffector))
        {
            lEffector.node = Namesake(pDestinationRoot, lEffector.node);
            if (lEffector.node)
            {
                lToSet->SetEffector(lId, lEffector);
            }
        }
        KFbxNode* lAux = nullptr;
        if (lFromSet->GetEffectorAux(lId, &lAux, 1))
        {
            if (KFbxNode* lNode = Namesake(pDestinationRoot, lAux))
            {
                lToSet->SetEffectorAux(lId, lNode, 1);
            }
        }
    }
}

KFbxCharacterPose* KFbxCharacterPose::CopyFrom(const KFbxCharacterPose& pOther)
{
    // Without a character of its own the pose could take the nodes but not
    // the pose: it takes nothing rather than half a copy.
    if (&pOther == this || !GetCharacter())
    {
        return this;
    }
    // A refusal answers null with the pose as it was: the names are kept
    // aside first, and put back when the name's copy or the nodes' is refused.
    const size_t lFailures = KMemoryGetFailureCount();
    const KString lInitialName(GetInitialName());
    const KString lName(GetName());
    if (KMemoryGetFailureCount() != lFailures)
    {
        return nullptr;
    }
    CopyName(&pOther);
    if (KMemoryGetFailureCount() != lFailures || !CopyNodeHierarchy(pOther.GetRootNode(), GetRootNode()))
    {
        SetInitialName(lInitialName.Buffer());
        SetName(lName.Buffer());
        return nullptr;
    }
    CopyPose(pOther.GetCharacter(), GetCharacter(), GetRootNode());
    return this;
}

void KFbxCharacterPose::DestroyDependents(bool pRecursive, bool pDependents)
{
    if (KFbxScene* lScene = GetPoseScene())
    {
        lScene->Destroy(true, true);
    }
    mScene = nullptr;
    mSceneHandle = HdlKObject();
    KFbxObject::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

int KFbxCharacterPose::GetNameSpaceType() const
{
    return kPoseNameSpace;
}

KFbxObject* KFbxCharacterPose::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxCharacterPose* lCopy = Create(GetFbxSdkManager(), GetName());
    // A copy refused memory on creation lacks the character this pose has,
    // and would take nothing of it: it is no clone.
    const bool lHollow = lCopy && GetCharacter() && !lCopy->GetCharacter();
    if (lCopy && (lHollow || !lCopy->CopyFrom(*this)))
    {
        lCopy->Destroy();
        lCopy = nullptr;
    }
    return lCopy;
}

KFbxObject_internal* KFbxCharacterPose::GetInternal() const
{
    return mInternal;
}
