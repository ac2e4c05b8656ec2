// The scale constraint.
#include "fbxfilesdk/character/kfbxconstraintscale.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxConstraintScale)

KFbxConstraintScale::KFbxConstraintScale(KFbxSdkManager* pManager, const char* pName) : KFbxConstraint(pManager, pName)
{
}

KFbxConstraintScale::~KFbxConstraintScale() = default;
