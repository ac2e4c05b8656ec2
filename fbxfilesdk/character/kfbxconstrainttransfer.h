// KFbxConstraintTransfer and KFbxConstraintTransfer_internal: the public and
// private parts that the position, rotation and scale constraints share. The
// three copy one channel of their sources onto their constrained object per
// axis and differ only in their class, type and the name of the offset.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTTRANSFER_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTTRANSFER_H

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/object/kobjectlist.h"

// Never made on its own: each kind derives from it for its class identity.
class KFbxConstraintTransfer_internal : public KFbxConstraint_internal
{
public:
    ~KFbxConstraintTransfer_internal() override;

    virtual bool SetAffectX(bool pValue);
    virtual bool GetAffectX();
    virtual bool SetAffectY(bool pValue);
    virtual bool GetAffectY();
    virtual bool SetAffectZ(bool pValue);
    virtual bool GetAffectZ();
    virtual bool SetActive(bool pValue);
    virtual bool GetActive();
    virtual bool SetLock(bool pValue);
    virtual bool GetLock();

    KPropertyTemplate<bool> Active;
    KPropertyTemplate<bool> Lock;
    KPropertyObjectList ConstrainedObject;
    KPropertyObjectList Source;
    KPropertyTemplate<bool> AffectX;
    KPropertyTemplate<bool> AffectY;
    KPropertyTemplate<bool> AffectZ;
    // "Translation", "Rotation" or "Scaling".
    KProperty* Offset;
    KProperty* Weight;

protected:
    KFbxConstraintTransfer_internal(KFbxConstraint* pOwner, const char* pOffsetName);

private:
    bool mAffectXValue;
    bool mAffectYValue;
    bool mAffectZValue;
    bool mActiveValue;
    bool mLockValue;
};

// The public side of the three kinds: everything but the offset handle, which
// each kind keeps under its own name, and the kind's identity.
class KFbxConstraintTransfer : public KFbxConstraintKind
{
public:
    KFbxTypedProperty<bool> Lock;
    KFbxTypedProperty<bool> Active;
    KFbxTypedProperty<bool> AffectX;
    KFbxTypedProperty<bool> AffectY;
    KFbxTypedProperty<bool> AffectZ;
    KFbxTypedProperty<double> Weight;
    // The sources, connected to the list.
    KFbxTypedProperty<fbxReference> ConstraintSources;
    // The constrained object: the list is connected to it as its source.
    KFbxTypedProperty<fbxReference> ConstrainedObject;

    // KFbxConstraint: the offset goes into the kind's offset property.
    void SetOffset(KVector4 pOffset) override;

    // KFbxObject.
    // The offset and "Weight".
    void AddChannels(KFbxTakeNode* pTakeNode) override;

protected:
    KFbxConstraintTransfer(KFbxSdkManager* pManager, const char* pName);
    ~KFbxConstraintTransfer() override;

    // Run by each kind's constructor once its offset handle exists: takes the
    // private part, constructs the kind and finds every handle in the order
    // of the kinds' properties, the offset's under pOffsetName.
    void ConstructTransfer(KFbxConstraintTransfer_internal* pInternal, const char* pName,
                           KFbxTypedProperty<fbxDouble3>& pOffset, const char* pOffsetName);

private:
    // The kind's own offset handle, a member of the same object.
    KFbxTypedProperty<fbxDouble3>* mOffset;
};

#endif
