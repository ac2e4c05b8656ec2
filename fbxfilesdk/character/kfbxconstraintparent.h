// KFbxConstraintParent, the parent-child constraint ("Parent-Child"): its one
// constrained object follows its parent sources in translation and rotation.
// The offsets per source are properties named after the source, which arrive
// with a file's property block.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTPARENT_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTPARENT_H

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/object/kobjectlist.h"

class KFbxConstraintParent_internal;

class KFbxConstraintParent : public KFbxConstraintKind
{
    KFBXOBJECT_DECLARE(KFbxConstraintParent, KFbxConstraint)

public:
    // Writes x, y and z of the offset into the property named after the source
    // followed by ".Offset R" when the constraint has one; creates nothing.
    virtual void SetRotationOffset(const KFbxObject* pSource, KVector4 pOffset);
    // The source at the index, of any class; null past the sources.
    KFbxObject* GetSourceAt(int pIndex) const;

    KFbxTypedProperty<bool> Lock;
    KFbxTypedProperty<bool> Active;
    KFbxTypedProperty<bool> AffectTranslationX;
    KFbxTypedProperty<bool> AffectTranslationY;
    KFbxTypedProperty<bool> AffectTranslationZ;
    KFbxTypedProperty<bool> AffectRotationX;
    KFbxTypedProperty<bool> AffectRotationY;
    KFbxTypedProperty<bool> AffectRotationZ;
    KFbxTypedProperty<double> Weight;
    // The parents, connected to the list.
    KFbxTypedProperty<fbxReference> ConstraintSources;
    // The child: the list is connected to it as its source.
    KFbxTypedProperty<fbxReference> ConstrainedObject;

    // KFbxConstraint; the parent constraint has no offset of its own.
    EConstraintType GetConstraintType() const override;

    // KFbxObject.
    KString GetTypeName() const override;
    // "Weight".
    void AddChannels(KFbxTakeNode* pTakeNode) override;
};

// The scaling flags exist for the files that carry them; the public side keeps
// no handle for them and they stay off.
class KFbxConstraintParent_internal : public KFbxConstraint_internal
{
public:
    explicit KFbxConstraintParent_internal(KFbxConstraintParent* pOwner);
    ~KFbxConstraintParent_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual bool SetAffectTranslationX(bool pValue);
    virtual bool GetAffectTranslationX();
    virtual bool SetAffectTranslationY(bool pValue);
    virtual bool GetAffectTranslationY();
    virtual bool SetAffectTranslationZ(bool pValue);
    virtual bool GetAffectTranslationZ();
    virtual bool SetAffectRotationX(bool pValue);
    virtual bool GetAffectRotationX();
    virtual bool SetAffectRotationY(bool pValue);
    virtual bool GetAffectRotationY();
    virtual bool SetAffectRotationZ(bool pValue);
    virtual bool GetAffectRotationZ();
    virtual bool SetAffectScalingX(bool pValue);
    virtual bool GetAffectScalingX();
    virtual bool SetAffectScalingY(bool pValue);
    virtual bool GetAffectScalingY();
    virtual bool SetAffectScalingZ(bool pValue);
    virtual bool GetAffectScalingZ();
    virtual bool SetActive(bool pValue);
    virtual bool GetActive();
    virtual bool SetLock(bool pValue);
    virtual bool GetLock();

    KPropertyTemplate<bool> Active;
    KPropertyTemplate<bool> Lock;
    KPropertyObjectList ConstrainedObject;
    KPropertyObjectList Source;
    KPropertyTemplate<bool> AffectTranslationX;
    KPropertyTemplate<bool> AffectTranslationY;
    KPropertyTemplate<bool> AffectTranslationZ;
    KPropertyTemplate<bool> AffectRotationX;
    KPropertyTemplate<bool> AffectRotationY;
    KPropertyTemplate<bool> AffectRotationZ;
    KPropertyTemplate<bool> AffectScalingX;
    KPropertyTemplate<bool> AffectScalingY;
    KPropertyTemplate<bool> AffectScalingZ;
    KProperty* Weight;

private:
    bool mAffectTranslationXValue;
    bool mAffectTranslationYValue;
    bool mAffectTranslationZValue;
    bool mAffectRotationXValue;
    bool mAffectRotationYValue;
    bool mAffectRotationZValue;
    bool mAffectScalingXValue;
    bool mAffectScalingYValue;
    bool mAffectScalingZValue;
    bool mActiveValue;
    bool mLockValue;
};

#endif
