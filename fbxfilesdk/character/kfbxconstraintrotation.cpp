// The rotation constraint.
#include "fbxfilesdk/character/kfbxconstraintrotation.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxConstraintRotation)

KFbxConstraintRotation::KFbxConstraintRotation(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName)
{
}

KFbxConstraintRotation::~KFbxConstraintRotation() = default;
