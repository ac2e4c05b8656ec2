// KFbxConstraintSingleChainIK, the single-chain IK constraint ("Single Chain
// IK"): a chain of joints from a first to an end joint that an effector drives,
// with a solver choice, a pole vector (a vector or pole-vector objects), a
// twist and a weight. Nothing evaluates the chain; files fill it.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTSINGLECHAINIK_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTSINGLECHAINIK_H

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/object/kobjectlist.h"

class KFbxConstraintSingleChainIK_internal;

class KFbxConstraintSingleChainIK : public KFbxConstraintKind
{
    KFBXOBJECT_DECLARE(KFbxConstraintSingleChainIK, KFbxConstraint)

public:
    // The values of "SolverType".
    enum ESolverType : int
    {
        eRP_SOLVER = 0,
        eSC_SOLVER = 1
    };
    // The values of "PoleVectorType".
    enum EPoleVectorType : int
    {
        ePOLE_VECTOR_TYPE_VECTOR = 0,
        ePOLE_VECTOR_TYPE_OBJECT = 1
    };
    // The values of "EvaluateTSAnim".
    enum EEvalTS : int
    {
        eEVAL_TS_NEVER = 0,
        eEVAL_TS_AUTO_DETECT = 1,
        eEVAL_TS_ALWAYS = 2
    };

    // Null for a value not listed.
    static const char* GetSolverTypeName(int pValue);
    static const char* GetPoleVectorTypeName(int pValue);
    static const char* GetEvaluateTSAnimName(int pValue);

    KFbxTypedProperty<bool> Lock;
    KFbxTypedProperty<bool> Active;
    KFbxTypedProperty<int> PoleVectorType;
    KFbxTypedProperty<int> SolverType;
    KFbxTypedProperty<int> EvaluateTSAnim;
    KFbxTypedProperty<double> Weight;
    // The pole-vector objects, connected to the list.
    KFbxTypedProperty<fbxReference> PoleVectorObjects;
    KFbxTypedProperty<fbxDouble3> PoleVector;
    KFbxTypedProperty<double> Twist;
    // The joints: each list is connected to its joint as its source.
    KFbxTypedProperty<fbxReference> FirstJointObject;
    KFbxTypedProperty<fbxReference> EndJointObject;
    // The effector, connected to the list.
    KFbxTypedProperty<fbxReference> EffectorObject;

    // KFbxConstraint; the chain has no offset.
    EConstraintType GetConstraintType() const override;

    // KFbxObject.
    KString GetTypeName() const override;
    // "PoleVector", "Twist" and "Weight".
    void AddChannels(KFbxTakeNode* pTakeNode) override;
};

class KFbxConstraintSingleChainIK_internal : public KFbxConstraint_internal
{
public:
    explicit KFbxConstraintSingleChainIK_internal(KFbxConstraintSingleChainIK* pOwner);
    ~KFbxConstraintSingleChainIK_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual KFbxConstraintSingleChainIK::ESolverType SetSolverType(KFbxConstraintSingleChainIK::ESolverType pValue);
    virtual KFbxConstraintSingleChainIK::ESolverType GetSolverType();
    virtual KFbxConstraintSingleChainIK::EPoleVectorType
    SetPoleVectorType(KFbxConstraintSingleChainIK::EPoleVectorType pValue);
    virtual KFbxConstraintSingleChainIK::EPoleVectorType GetPoleVectorType();
    virtual KFbxConstraintSingleChainIK::EEvalTS SetEvaluateTSAnim(KFbxConstraintSingleChainIK::EEvalTS pValue);
    virtual KFbxConstraintSingleChainIK::EEvalTS GetEvaluateTSAnim();
    virtual bool SetActive(bool pValue);
    virtual bool GetActive();
    virtual bool SetLock(bool pValue);
    virtual bool GetLock();

    KPropertyTemplate<bool> Active;
    KPropertyTemplate<bool> Lock;
    KPropertyObjectList FirstJoint;
    KPropertyObjectList EndJoint;
    KPropertyObjectList Effector;
    KPropertyObjectList PoleVectorObject;
    KPropertyTemplate<KFbxConstraintSingleChainIK::ESolverType> SolverType;
    KPropertyTemplate<KFbxConstraintSingleChainIK::EPoleVectorType> PoleVectorType;
    KPropertyTemplate<KFbxConstraintSingleChainIK::EEvalTS> EvaluateTSAnim;
    KProperty* PoleVector;
    KProperty* Twist;
    KProperty* Weight;

private:
    KFbxConstraintSingleChainIK::ESolverType mSolverTypeValue;
    KFbxConstraintSingleChainIK::EPoleVectorType mPoleVectorTypeValue;
    KFbxConstraintSingleChainIK::EEvalTS mEvaluateTSAnimValue;
    bool mActiveValue;
    bool mLockValue;
};

#endif
