// KFbxConstraint, the base of the constraints: objects that tie a constrained
// object to source objects (position, rotation, scale, parent, aim, single-chain
// IK) and of the character. The library only holds them: their content is
// properties and object lists that the readers fill; nothing evaluates them.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINT_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINT_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kvector.h"

class KDataType;
class KFbxConstraint;
class KPropertyObjectList;

// The Set/Get pair that a bound property of a private part calls, declared
// in the private part's class: the Set stores the value in m<Name>Value and
// returns it, the Get returns it.
#define KFBXCONSTRAINT_DEFINE_PAIR(pClass, pType, pName)                                                               \
    pType pClass::Set##pName(pType pValue)                                                                             \
    {                                                                                                                  \
        m##pName##Value = pValue;                                                                                      \
        return pValue;                                                                                                 \
    }                                                                                                                  \
    pType pClass::Get##pName()                                                                                         \
    {                                                                                                                  \
        return m##pName##Value;                                                                                        \
    }
// Binds the property member of that name to its pair and registers it.
#define KFBXCONSTRAINT_BIND(pClass, pName)                                                                             \
    pName.InitCallbackProperty<&pClass::Set##pName, &pClass::Get##pName>(#pName, this);                                \
    AddProperty(&pName)

// The private part of every constraint kind; never made on its own.
class KFbxConstraint_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxConstraint_internal(KFbxConstraint* pOwner);
    ~KFbxConstraint_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

protected:
    // Registers an object list that takes any class. A list holding sources
    // lists the objects connected to it; otherwise it lists the objects it is
    // connected to. The limit is only kept and reported, never enforced.
    void AddObjectList(KPropertyObjectList& pList, const char* pName, bool pHoldsSources, int pLimit);
    // An animatable property of the data type, with property flag 8.
    KProperty* AddDynamicProperty(const char* pName, const KDataType* pDataType);
    // Turns a bound property into an enumeration named by the callback.
    static void MakeEnum(KProperty& pProperty, KPropertyEnumTextCallback pNames);
};

class KFbxConstraint : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxConstraint, KFbxTakeNodeContainer)

public:
    enum EConstraintType : int
    {
        eUNIDENTIFIED = 0,
        ePOSITION = 1,
        eROTATION = 2,
        eSCALE = 3,
        ePARENT = 4,
        eSINGLECHAIN_IK = 5,
        eAIM = 6,
        eCHARACTER = 7
    };

    // The one weight of a new constraint over all its sources, in percent.
    static constexpr double kDefaultWeight = 100.0;

    virtual EConstraintType GetConstraintType() const;
    // The kinds with an offset property store x, y and z there; w is ignored.
    virtual void SetOffset(KVector4 pOffset);

    KErrorState& GetErrorState() { return mError; }
    const KErrorState& GetErrorState() const { return mError; }

    // KFbxObject. A bare constraint cannot be cloned.
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;

protected:
    // The steps every kind runs once its private part is allocated and
    // GetInternal answers it: the private part's object construction, the
    // default take node filled by the kind's channels, the private part's
    // initial name and the public mirrors of its properties.
    void ConstructKind(KFbxConstraint_internal* pInternal, const char* pName);
    // The public handle of a property, created when missing. "Weight",
    // "Vector" and "Number" handles are made animatable with flag 8.
    KFbxProperty FindHandle(const char* pName, const KFbxDataType& pDataType);
    // For clone kind 2, a new constraint of this object's class and name that
    // takes over the names, deep copies of the take nodes with the current
    // take, and the error state; null for any other kind.
    KFbxObject* CloneKind(int pCloneType) const;

private:
    KErrorState mError;
};

// The base of the kinds with a private part of their own (aim, parent,
// single-chain IK and the offset kinds): it keeps that part, answers it
// through GetInternal, forgets it once destroyed, and clones by kind.
class KFbxConstraintKind : public KFbxConstraint
{
public:
    // KFbxObject.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;

protected:
    KFbxConstraintKind(KFbxSdkManager* pManager, const char* pName);
    ~KFbxConstraintKind() override;
    // Keeps the kind's new private part (null when memory ran out), then
    // runs the steps every kind shares.
    void ConstructKind(KFbxConstraint_internal* pInternal, const char* pName);

private:
    KFbxConstraint_internal* mInternal;
};

#endif
