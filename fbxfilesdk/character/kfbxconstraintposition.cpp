// The position constraint.
#include "fbxfilesdk/character/kfbxconstraintposition.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxConstraintPosition)

KFbxConstraintPosition::KFbxConstraintPosition(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName)
{
}

KFbxConstraintPosition::~KFbxConstraintPosition() = default;
