// KFbxMarker, the node attribute of a marker: standard, optical, IK effector
// or FK effector, with a look, size, colour, label switch and IK pivot. An
// optical marker adds an "Occlusion" channel and an IK effector its two reach
// channels to every take of its node; changing the type renews them.
#ifndef FBXFILESDK_SCENE_KFBXMARKER_H
#define FBXFILESDK_SCENE_KFBXMARKER_H

#include <cstdint>

#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxMarker_internal;
class KFCurve;

class KFbxMarker : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxMarker, KFbxNodeAttribute)

public:
    enum EType : int32_t
    {
        eSTANDARD = 0,
        eOPTICAL = 1,
        eIK_EFFECTOR = 2,
        eFK_EFFECTOR = 3
    };
    enum ELook : int
    {
        eCUBE = 0,
        eHARD_CROSS = 1,
        eLIGHT_CROSS = 2,
        eSPHERE = 3
    };

    // Null for a look not listed.
    static const char* GetLookName(int pLook);

    // A new type on an attached marker replaces the old type's channels in
    // every take of the node; the same type changes nothing.
    void SetType(EType pType);
    EType GetType() const { return mType; }

    void SetLook(ELook pLook);
    ELook GetLook() const;
    void SetSize(double pSize);
    double GetSize() const;
    void SetShowLabel(bool pShow);
    bool GetShowLabel() const;
    void SetIKPivot(const KVector4& pPivot);
    // Red, green and blue; the alpha is not kept and reads back as 1.
    void SetColor(KFbxColor pColor);
    void SetColorFromKFbxColor(const KFbxColor& pColor);
    KFbxColor GetColor() const;

    // The reach curves of the node's default take, for an attached IK
    // effector; 0 (and nothing set) for any other marker or a missing curve.
    double GetDefaultIKReachTranslation() const;
    double GetDefaultIKReachRotation() const;
    void SetDefaultIKReachTranslation(double pValue);
    void SetDefaultIKReachRotation(double pValue);

    // Standard type, cube, size 100, red, no label, pivot at the origin.
    void Reset();
    // The type without renewing channels, then look, size, colour and label.
    KFbxMarker* CopyFrom(const KFbxMarker& pOther);

    // KFbxObject and KFbxNodeAttribute.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;
    EAttributeType GetAttributeType() const override;
    void RemoveChannels(KFbxTakeNode* pTakeNode) override;

private:
    KFCurve* GetReachCurve(KFCurve* (KFbxTakeNode::*pChannel)()) const;

    EType mType;
    KFbxMarker_internal* mInternal;
};

// The private part: the typed settings, each bound to a Set/Get pair that
// only stores; the colour is the base's "Color".
class KFbxMarker_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxMarker_internal(KFbxMarker* pOwner);
    ~KFbxMarker_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual void SetLook(KFbxMarker::ELook pValue);
    virtual KFbxMarker::ELook GetLook();
    virtual void SetSize(double pValue);
    virtual double GetSize();
    virtual void SetShowLabel(bool pValue);
    virtual bool GetShowLabel();
    // The fourth component the property passes beside the three is not kept.
    virtual void SetIKPivot(KgeTVector pValue, double pFourth);
    virtual KgeTVector GetIKPivot();

    KPropertyTemplate<KFbxMarker::ELook> Look;
    KPropertyTemplate<double> Size;
    KPropertyTemplate<bool> ShowLabel;
    KPropertyTemplate<KgeTVector> IKPivot;

private:
    KFbxMarker::ELook mLookValue;
    double mSizeValue;
    bool mShowLabelValue;
    KgeTVector mIKPivotValue;
};

#endif
