// KFbxConstraintSingleChainIK: the private part with its bound flags and
// enumerations, the joint, effector and pole-vector lists and the animatable
// pole vector, twist and weight, and the public handles over them.
#include "fbxfilesdk/character/kfbxconstraintsinglechainik.h"

#include <new>

#include "fbxfilesdk/foundation/knameat.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

namespace {

// Name tables for the solver, pole-vector and evaluate enumerations. Each is read by its
// Get...Name function below and, through that, by the matching text callback.
const char* const kSolverTypeNames[] = {"ikRPSolver", "ikSCSolver"};
const char* const kPoleVectorTypeNames[] = {"Vector", "Object"};
const char* const kEvaluateTSAnimNames[] = {"Never", "Auto", "Always"};

// The three callbacks ignore the plug and forward the value to the public name functions, so
// MakeEnum's text and the public lookups share one table each.
const char* SolverTypeText(KPlug*, int pValue)
{
    return KFbxConstraintSingleChainIK::GetSolverTypeName(pValue);
}
const char* PoleVectorTypeText(KPlug*, int pValue)
{
    return KFbxConstraintSingleChainIK::GetPoleVectorTypeName(pValue);
}
const char* EvaluateTSAnimText(KPlug*, int pValue)
{
    return KFbxConstraintSingleChainIK::GetEvaluateTSAnimName(pValue);
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

// The private pole vector starts at zero; the public constructor then gives
// the constraint its (0, 1, 0).
KFbxConstraintSingleChainIK_internal::KFbxConstraintSingleChainIK_internal(KFbxConstraintSingleChainIK* pOwner)
    : KFbxConstraint_internal(pOwner), PoleVector(nullptr), Twist(nullptr), Weight(nullptr),
      mSolverTypeValue(KFbxConstraintSingleChainIK::eRP_SOLVER),
      mPoleVectorTypeValue(KFbxConstraintSingleChainIK::ePOLE_VECTOR_TYPE_VECTOR),
      mEvaluateTSAnimValue(KFbxConstraintSingleChainIK::eEVAL_TS_NEVER), mActiveValue(false), mLockValue(false)
{
    // Active and Lock start false in the private part. The public constructor sets their handles
    // to true and false.
    KFBXCONSTRAINT_BIND(KFbxConstraintSingleChainIK_internal, Active);
    KFBXCONSTRAINT_BIND(KFbxConstraintSingleChainIK_internal, Lock);
    // The first and end joint lists list the objects they are connected to; the effector and pole
    // vector object lists list their sources. Each name must match its FindHandle string in the
    // public constructor.
    AddObjectList(FirstJoint, "First Joint", false, 1);
    AddObjectList(EndJoint, "End Joint", false, 1);
    AddObjectList(Effector, "Effector", true, 1);
    AddObjectList(PoleVectorObject, "Pole Vector Object", true, -1);
    // Each enumeration is bound to its pair, defined below, before MakeEnum turns it into an
    // enumeration.
    KFBXCONSTRAINT_BIND(KFbxConstraintSingleChainIK_internal, SolverType);
    MakeEnum(SolverType, &SolverTypeText);
    KFBXCONSTRAINT_BIND(KFbxConstraintSingleChainIK_internal, PoleVectorType);
    MakeEnum(PoleVectorType, &PoleVectorTypeText);
    KFBXCONSTRAINT_BIND(KFbxConstraintSingleChainIK_internal, EvaluateTSAnim);
    MakeEnum(EvaluateTSAnim, &EvaluateTSAnimText);

    // Each dynamic property may come back null, which is why every default written below checks
    // its pointer first.
    PoleVector = AddDynamicProperty("PoleVector", gDataTypeVector);
    Twist = AddDynamicProperty("Twist", gDataTypeNumber);
    Weight = AddDynamicProperty("Weight", KDataTypeWeight);

    // These setters store straight into the value members, so the solver default ends as
    // eSC_SOLVER, replacing the eRP_SOLVER of the initializer list. The other two repeat their
    // initial values.
    SetSolverType(KFbxConstraintSingleChainIK::eSC_SOLVER);
    SetPoleVectorType(KFbxConstraintSingleChainIK::ePOLE_VECTOR_TYPE_VECTOR);
    SetEvaluateTSAnim(KFbxConstraintSingleChainIK::eEVAL_TS_NEVER);
    if (PoleVector)
    {
        const double lZero[4] = {0.0, 0.0, 0.0, 1.0};
        PoleVector->SetDoubles(lZero);
    }
    if (Weight)
    {
        Weight->SetDouble(KFbxConstraint::kDefaultWeight);
    }
    if (Twist)
    {
        Twist->SetDouble(0.0);
    }
}

KFbxConstraintSingleChainIK_internal::~KFbxConstraintSingleChainIK_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraintSingleChainIK_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintSingleChainIK_internal;
}

KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintSingleChainIK_internal, KFbxConstraintSingleChainIK::ESolverType, SolverType)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintSingleChainIK_internal, KFbxConstraintSingleChainIK::EPoleVectorType,
                           PoleVectorType)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintSingleChainIK_internal, KFbxConstraintSingleChainIK::EEvalTS, EvaluateTSAnim)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintSingleChainIK_internal, bool, Active)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintSingleChainIK_internal, bool, Lock)

// ---------------------------------------------------------------------------
// KFbxConstraintSingleChainIK

KFBXOBJECT_IMPLEMENT(KFbxConstraintSingleChainIK)

KFbxConstraintSingleChainIK::KFbxConstraintSingleChainIK(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraintKind(pManager, pName)
{
    // Must come before the handles so the private properties already have public mirrors when
    // FindHandle looks them up. The private defaults set above then show through the enumeration
    // handles.
    ConstructKind(new (std::nothrow) KFbxConstraintSingleChainIK_internal(this), pName);
    Lock = FindHandle("Lock", DTBool);
    Lock.Set(false);
    Active = FindHandle("Active", DTBool);
    Active.Set(true);
    // The enumerations keep the private part's defaults.
    PoleVectorType = FindHandle("PoleVectorType", DTEnum);
    SolverType = FindHandle("SolverType", DTEnum);
    EvaluateTSAnim = FindHandle("EvaluateTSAnim", DTEnum);
    Weight = FindHandle("Weight", DTWeight);
    // The public weight matches the private kDefaultWeight, and Twist below keeps 0 on both sides.
    Weight.Set(kDefaultWeight);
    PoleVectorObjects = FindHandle("Pole Vector Object", DTObject);
    PoleVector = FindHandle("PoleVector", DTVector);
    PoleVector.Set(fbxDouble3{{0.0, 1.0, 0.0}});
    Twist = FindHandle("Twist", DTNumber);
    Twist.Set(0.0);
    FirstJointObject = FindHandle("First Joint", DTObject);
    EndJointObject = FindHandle("End Joint", DTObject);
    EffectorObject = FindHandle("Effector", DTObject);
}

KFbxConstraintSingleChainIK::~KFbxConstraintSingleChainIK() = default;

// Name lookups shared with the enumeration text callbacks at the top of this file.
const char* KFbxConstraintSingleChainIK::GetSolverTypeName(int pValue)
{
    return KNameAt(kSolverTypeNames, pValue);
}

const char* KFbxConstraintSingleChainIK::GetPoleVectorTypeName(int pValue)
{
    return KNameAt(kPoleVectorTypeNames, pValue);
}

const char* KFbxConstraintSingleChainIK::GetEvaluateTSAnimName(int pValue)
{
    return KNameAt(kEvaluateTSAnimNames, pValue);
}

KFbxConstraint::EConstraintType KFbxConstraintSingleChainIK::GetConstraintType() const
{
    return eSINGLECHAIN_IK;
}

KString KFbxConstraintSingleChainIK::GetTypeName() const
{
    return KString("Single Chain IK");
}

void KFbxConstraintSingleChainIK::AddChannels(KFbxTakeNode* pTakeNode)
{
    // Run when the default take node is filled. It brings in the private part's animatable
    // properties: PoleVector, Twist and Weight.
    AddInternalPropertyChannels(pTakeNode);
}
