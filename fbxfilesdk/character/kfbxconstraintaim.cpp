// The aim constraint.
#include "fbxfilesdk/character/kfbxconstraintaim.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxConstraintAim)

KFbxConstraintAim::KFbxConstraintAim(KFbxSdkManager* pManager, const char* pName) : KFbxConstraint(pManager, pName) {}

KFbxConstraintAim::~KFbxConstraintAim() = default;
