// The scene's characters, control-set plugs and character poses: defined with
// the character layer, so that the scene itself links without it.
#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpose.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/scene/kfbxscenesources.h"

// Each count here is of the scene's source objects carrying one class id: characters, plugs and
// poses are counted separately.
int KFbxScene::GetCharacterCount() const
{
    return GetSrcObjectCount(KFbxCharacter::ClassId);
}

KFbxCharacter* KFbxScene::GetCharacter(int pIndex) const
{
    return KFbxSourceOf<KFbxCharacter>(this, pIndex);
}

int KFbxScene::GetControlSetPlugCount() const
{
    return GetSrcObjectCount(KFbxControlSetPlug::ClassId);
}

KFbxControlSetPlug* KFbxScene::GetControlSetPlug(int pIndex) const
{
    return KFbxSourceOf<KFbxControlSetPlug>(this, pIndex);
}

int KFbxScene::GetCharacterPoseCount() const
{
    return GetSrcObjectCount(KFbxCharacterPose::ClassId);
}

KFbxCharacterPose* KFbxScene::GetCharacterPose(int pIndex) const
{
    return KFbxSourceOf<KFbxCharacterPose>(this, pIndex);
}

// All three kinds are created through KFbxCreateSource, and its int result is passed back
// unchanged.
int KFbxScene::CreateCharacter(const char* pName)
{
    return KFbxCreateSource<KFbxCharacter>(this, pName);
}

int KFbxScene::CreateControlSetPlug(const char* pName)
{
    return KFbxCreateSource<KFbxControlSetPlug>(this, pName);
}

int KFbxScene::CreateCharacterPose(const char* pName)
{
    return KFbxCreateSource<KFbxCharacterPose>(this, pName);
}

void KFbxScene::DestroyCharacterPose(int pIndex)
{
    // When GetCharacterPose yields null nothing is destroyed; of the three kinds, only poses have
    // a destroy call here.
    if (KFbxCharacterPose* lPose = GetCharacterPose(pIndex))
    {
        lPose->Destroy(false, false);
    }
}
