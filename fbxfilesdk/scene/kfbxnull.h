// KFbxNull, the node attribute of a transform without content: only a display
// look and size. The readers create one for every model of type "Null".
#ifndef FBXFILESDK_SCENE_KFBXNULL_H
#define FBXFILESDK_SCENE_KFBXNULL_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class KFbxNull_internal;

class KFbxNull : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxNull, KFbxNodeAttribute)

public:
    enum ELook : int
    {
        eNONE = 0,
        eCROSS = 1
    };

    // Null for a look not listed.
    static const char* GetLookName(int pLook);

    void SetLook(ELook pLook);
    ELook GetLook() const;
    // Marks the size as given, even when it equals the default.
    void SetSize(double pSize);
    double GetSize() const;
    bool IsSizeSet() const { return mSizeSet; }

    // Size 100 (not given), look cross.
    void Reset();
    KFbxNull* CopyFrom(const KFbxNull& pOther);

    // KFbxObject and KFbxNodeAttribute.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    EAttributeType GetAttributeType() const override;

private:
    bool mSizeSet;
    KFbxNull_internal* mInternal;
};

// The private part: "Size" and "Look", each bound to a Set/Get pair that only
// stores. Nearly every null keeps both and is never asked for them as
// objects: each is made when first reached.
class KFbxNull_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxNull_internal(KFbxNull* pOwner);
    ~KFbxNull_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual void SetSize(double pValue);
    virtual double GetSize();
    virtual void SetLook(KFbxNull::ELook pValue);
    virtual KFbxNull::ELook GetLook();

protected:
    void MakePromisedProperty(int pSlot) override;

private:
    double mSizeValue;
    KFbxNull::ELook mLookValue;
    // The properties made so far: the null owns them, the list only holds them.
    KMemoryOwner<KPropertyTemplate<double>> mSize;
    KMemoryOwner<KPropertyTemplate<KFbxNull::ELook>> mLook;
};

#endif
