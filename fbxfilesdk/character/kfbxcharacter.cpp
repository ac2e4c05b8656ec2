// A character rig, held as a constraint.
#include "fbxfilesdk/character/kfbxcharacter.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxCharacter)

KFbxCharacter::KFbxCharacter(KFbxSdkManager* pManager, const char* pName) : KFbxConstraint(pManager, pName) {}

KFbxCharacter::~KFbxCharacter() = default;
