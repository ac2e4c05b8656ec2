// Bind and rest poses of the FBX readers: the node entries of a pose block,
// and the "Pose" entries that files before version 6 keep in their
// "SceneGenericPersistence" block, character poses among them.
#include <algorithm>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/object/kplug.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {
constexpr int kMatrixElementCount = 16;

// The node registered in the file object under pName; null when the name is
// unknown or names something else.
KFbxNode* FindNode(IFbxObject& pFile, const char* pName)
{
    IKObject* lRegistered = pFile.FindObject(pName);
    KPlug* lPlug = lRegistered ? static_cast<KPlug*>(lRegistered->GetInterface(kInterfaceKPlug, 0)) : nullptr;
    KFbxPlug* lPublic = lPlug ? KFbxGetPublicPlug(lPlug) : nullptr;
    return lPublic && lPublic->Is(KFbxNode::ClassId) ? static_cast<KFbxNode*>(lPublic) : nullptr;
}

// One "PoseNode" block: its node, matrix and, for a rest pose, local flag.
void ReadPoseNode(IFbxObject& pFile, KFbxPose* pPose, bool pIsBindPose)
{
    const KString lNodeName(pFile.FieldReadNamedC("Node", ""));
    const KMatrix4x4 lIdentity;
    KMatrix4x4 lMatrix;
    pFile.FieldReadNamedDn("Matrix", lMatrix.mData, lIdentity.mData, kMatrixElementCount);
    const bool lLocal = !pIsBindPose && pFile.FieldReadNamedI("Local", 0) != 0;
    if (KFbxNode* lNode = FindNode(pFile, lNodeName.Buffer()))
    {
        pPose->Add(lNode, lMatrix, lLocal);
    }
}

const char* const kBindPose = "BindPose";
const char* const kRestPose = "RestPose";
const char* const kCharacterPose = "CharacterPose";

// The "Pose" entries of the current block, in order; character poses only
// with pWithCharacterPoses.
void ReadPoseEntries(KFbxReaderFbx& pReader, KFbxSdkManager& pManager, IFbxObject& pFile, KFbxScene* pScene,
                     bool pWithCharacterPoses)
{
    const int lCount = pFile.FieldGetInstanceCount("Pose");
    for (int i = 0; i < lCount; ++i)
    {
        if (!pFile.FieldReadBeginAt("Pose", i))
        {
            continue;
        }
        const KString lName = KFbxObject::StripPrefixFromName(pFile.FieldReadC());
        if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
        {
            const KString lType(pFile.FieldReadNamedC("Type", ""));
            if (lType == kBindPose || lType == kRestPose)
            {
                KFbxReaderFbx6::ReadPoseBlock(pManager, pFile, pScene, lName, lType == kBindPose);
            }
            else if (pWithCharacterPoses && lType == kCharacterPose && pFile.FieldReadBegin("PoseScene"))
            {
                if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
                {
                    pReader.ReadCharacterPose(pScene, lName);
                    pFile.FieldReadBlockEnd();
                }
                pFile.FieldReadEnd();
            }
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
}
} // namespace

void KFbxReaderFbx6::ReadPoseBlock(KFbxSdkManager& pManager, IFbxObject& pFile, KFbxScene* pScene, const KString& pName,
                                   bool pIsBindPose)
{
    KFbxPose* lPose = KFbxPose::Create(&pManager, pName.Buffer());
    if (!lPose)
    {
        return;
    }
    lPose->SetIsBindPose(pIsBindPose);
    ReadPoseNodes(pFile, lPose, pIsBindPose);
    // A pose the scene refuses for want of memory (which fails the import)
    // would stay in the manager after the scene: it goes; the read goes on.
    if (pScene && !pScene->ConnectSrcObject(lPose))
    {
        lPose->Destroy();
    }
}

bool KFbxReaderFbx6::ReadPoseNodes(IFbxObject& pFile, KFbxPose* pPose, bool pIsBindPose)
{
    if (!pPose)
    {
        return true;
    }
    // The count is the file's word; the entries read are those really there.
    const int lCount =
        std::min(std::max(0, int(pFile.FieldReadNamedI("NbPoseNodes", 0))), pFile.FieldGetInstanceCount("PoseNode"));
    for (int i = 0; i < lCount && pFile.FieldReadBegin("PoseNode"); ++i)
    {
        if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
        {
            ReadPoseNode(pFile, pPose, pIsBindPose);
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Files before version 6

void KFbxReaderFbx::ReadGenericPersistence(KFbxScene* pScene)
{
    if (!mFileObject || !mFileObject->FieldReadBegin("SceneGenericPersistence"))
    {
        return;
    }
    if (mFileObject->FieldReadBlockBegin())
    {
        bool lCharacters = false;
        if (mReadOptions)
        {
            mReadOptions->GetOption("CHARACTER").Get(&lCharacters, eFbxBool);
        }
        if (lCharacters)
        {
            ReadPose(pScene);
        }
        else
        {
            ReadBindOrRestPose(pScene);
        }
        mFileObject->FieldReadBlockEnd();
    }
    mFileObject->FieldReadEnd();
}

void KFbxReaderFbx::ReadPose(KFbxScene* pScene)
{
    if (mFileObject)
    {
        ReadPoseEntries(*this, mManager, *mFileObject, pScene, true);
    }
}

void KFbxReaderFbx::ReadBindOrRestPose(KFbxScene* pScene)
{
    if (mFileObject)
    {
        ReadPoseEntries(*this, mManager, *mFileObject, pScene, false);
    }
}
