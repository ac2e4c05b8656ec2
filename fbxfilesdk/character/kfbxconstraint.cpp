// The base of constraints.
#include "fbxfilesdk/character/kfbxconstraint.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxConstraint)

KFbxConstraint::KFbxConstraint(KFbxSdkManager* pManager, const char* pName) : KFbxTakeNodeContainer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxConstraint::~KFbxConstraint() = default;
