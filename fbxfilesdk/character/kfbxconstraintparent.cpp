// The parent constraint.
#include "fbxfilesdk/character/kfbxconstraintparent.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxConstraintParent)

KFbxConstraintParent::KFbxConstraintParent(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName)
{
}

KFbxConstraintParent::~KFbxConstraintParent() = default;
