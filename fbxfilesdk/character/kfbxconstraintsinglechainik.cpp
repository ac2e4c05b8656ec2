// The single-chain IK constraint.
#include "fbxfilesdk/character/kfbxconstraintsinglechainik.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxConstraintSingleChainIK)

KFbxConstraintSingleChainIK::KFbxConstraintSingleChainIK(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName)
{
}

KFbxConstraintSingleChainIK::~KFbxConstraintSingleChainIK() = default;
