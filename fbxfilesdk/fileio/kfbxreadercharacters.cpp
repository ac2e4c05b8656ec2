// The object kinds of the two FBX readers that the scene creates itself:
// characters, control-set plugs and character poses. A character pose is a
// scene of its own, held in the pose's block, which a second importer reads
// into the pose's private scene from the file object being read.
#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpose.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {
// A pose's scene is read without the parts a pose does not hold.
const char* const kOptionsOffForPoses[] = {"MODEL", "PIVOT", "MATERIAL",  "TEXTURE",
                                           "SHAPE", "GOBO",  "ANIMATION", "GLOBAL SETTINGS"};

// How many referenced scenes are being imported on this thread. A pose's
// scene is read at the top level only: a pose nested in it would have the
// file read into scenes ever deeper.
thread_local int tReferencedSceneDepth = 0;

class ReferencedSceneGuard
{
public:
    ReferencedSceneGuard() { ++tReferencedSceneDepth; }
    ~ReferencedSceneGuard() { --tReferencedSceneDepth; }
    ReferencedSceneGuard(const ReferencedSceneGuard&) = delete;
    ReferencedSceneGuard& operator=(const ReferencedSceneGuard&) = delete;
};

// What the read of a referenced scene changes in the file object shared with
// the read around it: the name table, and the tokenizer's error, which that
// read starts by clearing. Both are put back afterwards, so the outer read
// keeps its names and its own failures, and a pose that fails costs only the
// pose.
class OuterReadKeeper
{
public:
    explicit OuterReadKeeper(IFbxObject& pFileObject)
        : mFileObject(pFileObject), mNameTable(pFileObject.GetNameTable()), mErrorId(pFileObject.GetLastErrorID()),
          mErrorText(pFileObject.GetLastErrorString())
    {
    }
    ~OuterReadKeeper()
    {
        mFileObject.SetNameTable(mNameTable);
        KErrorState& lError = mFileObject.GetError();
        lError.Clear();
        if (mErrorId != -1)
        {
            lError.SetLastError(mErrorId, mErrorText.Buffer());
        }
    }
    OuterReadKeeper(const OuterReadKeeper&) = delete;
    OuterReadKeeper& operator=(const OuterReadKeeper&) = delete;

private:
    IFbxObject& mFileObject;
    KStringKeyTable* mNameTable;
    int mErrorId;
    KString mErrorText;
};

void RegisterCreated(IFbxObject* pFileObject, const KString& pFullName, KFbxObject* pObject)
{
    if (pFileObject && pObject)
    {
        pFileObject->RegisterObject(pFullName.Buffer(), pObject->GetInternal());
    }
}

// The scene connects the character as it creates it, so the FBX 6 row's
// connection is already made.
KFbxCharacter* CreateCharacter(KFbxScene* pScene, IFbxObject* pFileObject, const KString& pObjectName,
                               const KString& pFullName)
{
    const int lIndex = pScene ? pScene->CreateCharacter(pObjectName.Buffer()) : -1;
    KFbxCharacter* lCharacter = lIndex >= 0 ? pScene->GetCharacter(lIndex) : nullptr;
    RegisterCreated(pFileObject, pFullName, lCharacter);
    return lCharacter;
}

// A plug is registered but left unconnected: the connections of the file
// make it a character's input.
KFbxControlSetPlug* CreateControlSetPlug(KFbxScene* pScene, IFbxObject* pFileObject, const KString& pObjectName,
                                         const KString& pFullName)
{
    const int lIndex = pScene ? pScene->CreateControlSetPlug(pObjectName.Buffer()) : -1;
    KFbxControlSetPlug* lPlug = lIndex >= 0 ? pScene->GetControlSetPlug(lIndex) : nullptr;
    RegisterCreated(pFileObject, pFullName, lPlug);
    return lPlug;
}

// Character poses are not registered: nothing in a file refers to them.
void CreateCharacterPose(KFbxScene* pScene, IFbxObject* pFileObject, const KString& pObjectName)
{
    const int lIndex = pScene ? pScene->CreateCharacterPose(pObjectName.Buffer()) : -1;
    if (lIndex < 0)
    {
        return;
    }
    if (!KFbxReaderFbx6::ImportReferencedScene(pScene->GetCharacterPose(lIndex), pFileObject))
    {
        pScene->DestroyCharacterPose(lIndex);
    }
}
} // namespace

bool KFbxReaderFbx6::ImportReferencedScene(KFbxCharacterPose* pPose, IFbxObject* pFileObject)
{
    KFbxScene* lScene = pPose ? pPose->GetPoseScene() : nullptr;
    if (!lScene || !pFileObject || tReferencedSceneDepth > 0)
    {
        return false;
    }
    KFbxImporter* lImporter = KFbxImporter::Create(pPose->GetFbxSdkManager(), "");
    if (!lImporter)
    {
        return false;
    }
    bool lResult = false;
    OuterReadKeeper lKeeper(*pFileObject);
    if (KFbxStreamOptions* lOptions = lImporter->GetImportOptionsFrom(pFileObject))
    {
        for (const char* lOption : kOptionsOffForPoses)
        {
            // Options these lack have nothing to turn off.
            lOptions->SetOptionValue(lOption, false);
        }
        ReferencedSceneGuard lGuard;
        lResult = lImporter->ImportFrom(lScene, lOptions, pFileObject);
        lOptions->Destroy();
    }
    lImporter->Destroy();
    return lResult;
}

void KFbxReaderFbx6::ReadCharacter(KFbxScene* pScene, const KString& pObjectName, const KString& pFullName)
{
    ReadCharacter(CreateCharacter(pScene, mFileObject, pObjectName, pFullName));
}

void KFbxReaderFbx6::ReadControlSetPlug(KFbxScene* pScene, const KString& pObjectName, const KString& pFullName)
{
    if (KFbxControlSetPlug* lPlug = CreateControlSetPlug(pScene, mFileObject, pObjectName, pFullName))
    {
        ReadObjectVersion(lPlug);
    }
}

void KFbxReaderFbx6::ReadCharacterPose(KFbxScene* pScene, const KString& pObjectName)
{
    CreateCharacterPose(pScene, mFileObject, pObjectName);
}

void KFbxReaderFbx::ReadCharacter(KFbxScene* pScene, const KString& pObjectName, const KString& pFullName)
{
    // The input of a character object comes from the connections.
    int lInputType = eNoInput;
    int lInputIndex = -1;
    ReadCharacter(CreateCharacter(pScene, mFileObject, pObjectName, pFullName), lInputType, lInputIndex);
}

void KFbxReaderFbx::ReadControlSetPlug(KFbxScene* pScene, const KString& pObjectName, const KString& pFullName)
{
    if (KFbxControlSetPlug* lPlug = CreateControlSetPlug(pScene, mFileObject, pObjectName, pFullName))
    {
        ReadObjectProperties(lPlug);
    }
}

void KFbxReaderFbx::ReadCharacterPose(KFbxScene* pScene, const KString& pObjectName)
{
    CreateCharacterPose(pScene, mFileObject, pObjectName);
}
