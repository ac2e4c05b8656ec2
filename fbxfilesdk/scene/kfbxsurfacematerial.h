// Surface materials: KFbxSurfaceMaterial with a shading-model name and a
// multi-layer flag, KFbxSurfaceLambert with emissive, ambient, diffuse, bump and
// transparency terms, and KFbxSurfacePhong with specular, shininess and
// reflection terms besides. Every value is a public property, so the readers
// fill them by name and copies and comparisons treat them generically.
#ifndef FBXFILESDK_SCENE_KFBXSURFACEMATERIAL_H
#define FBXFILESDK_SCENE_KFBXSURFACEMATERIAL_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/object/kfbxproperty.h"

class KFbxSurfaceMaterial;

class KFbxSurfaceMaterial_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxSurfaceMaterial_internal(KFbxSurfaceMaterial* pOwner);
    ~KFbxSurfaceMaterial_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxSurfaceMaterial : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxSurfaceMaterial, KFbxTakeNodeContainer)

public:
    enum EError
    {
        eTAKE_NODE_ERROR = 0,
        eERROR_COUNT
    };

    KFbxTypedProperty<KString> GetShadingModel() const { return mShadingModel; }
    KFbxTypedProperty<bool> GetMultiLayer() const { return mMultiLayer; }
    KErrorState& GetError() { return mError; }

    // The take nodes, then every property of the other object by name and data
    // type, created here when missing.
    KFbxSurfaceMaterial& CopyFrom(const KFbxSurfaceMaterial& pOther);
    // The same properties (name, data type and value) on both sides; the names
    // and take nodes take no part. Asked either way round, the answer is the same.
    bool IsEqual(const KFbxSurfaceMaterial& pOther) const;

    // KFbxObject.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;

protected:
    void InitProperties();

    KFbxTypedProperty<KString> mShadingModel;
    KFbxTypedProperty<bool> mMultiLayer;

private:
    // Every property of this object has its equal on pOther.
    bool PropertiesFoundOn(const KFbxSurfaceMaterial& pOther) const;

    KErrorState mError;
    KFbxSurfaceMaterial_internal* mInternal;
};

class KFbxSurfaceLambert : public KFbxSurfaceMaterial
{
    KFBXOBJECT_DECLARE(KFbxSurfaceLambert, KFbxSurfaceMaterial)

public:
    KFbxTypedProperty<fbxDouble3> GetEmissiveColor() const { return mEmissiveColor; }
    KFbxTypedProperty<double> GetEmissiveFactor() const { return mEmissiveFactor; }
    KFbxTypedProperty<fbxDouble3> GetAmbientColor() const { return mAmbientColor; }
    KFbxTypedProperty<double> GetAmbientFactor() const { return mAmbientFactor; }
    KFbxTypedProperty<fbxDouble3> GetDiffuseColor() const { return mDiffuseColor; }
    KFbxTypedProperty<double> GetDiffuseFactor() const { return mDiffuseFactor; }
    KFbxTypedProperty<fbxDouble3> GetTransparentColor() const { return mTransparentColor; }
    KFbxTypedProperty<double> GetTransparencyFactor() const { return mTransparencyFactor; }

    KFbxSurfaceLambert& CopyFrom(const KFbxSurfaceLambert& pOther);

    KFbxObject* Clone(int pCloneType) const override;

protected:
    // A Lambert part whose material shows pShadingModel once built, so that a
    // derived class does not set the model twice.
    KFbxSurfaceLambert(KFbxSdkManager* pManager, const char* pName, const char* pShadingModel);
    // The Lambert values only; the material's were set as its part was built.
    void InitProperties();

    KFbxTypedProperty<fbxDouble3> mEmissiveColor;
    KFbxTypedProperty<double> mEmissiveFactor;
    KFbxTypedProperty<fbxDouble3> mAmbientColor;
    KFbxTypedProperty<double> mAmbientFactor;
    KFbxTypedProperty<fbxDouble3> mDiffuseColor;
    KFbxTypedProperty<double> mDiffuseFactor;
    KFbxTypedProperty<fbxDouble3> mBump;
    KFbxTypedProperty<fbxDouble3> mTransparentColor;
    KFbxTypedProperty<double> mTransparencyFactor;
};

class KFbxSurfacePhong : public KFbxSurfaceLambert
{
    KFBXOBJECT_DECLARE(KFbxSurfacePhong, KFbxSurfaceLambert)

public:
    KFbxTypedProperty<fbxDouble3> GetSpecularColor() const { return mSpecularColor; }
    KFbxTypedProperty<double> GetSpecularFactor() const { return mSpecularFactor; }
    KFbxTypedProperty<double> GetShininessExponent() const { return mShininessExponent; }
    KFbxTypedProperty<fbxDouble3> GetReflectionColor() const { return mReflectionColor; }
    KFbxTypedProperty<double> GetReflectionFactor() const { return mReflectionFactor; }

    KFbxSurfacePhong& CopyFrom(const KFbxSurfacePhong& pOther);

    KFbxObject* Clone(int pCloneType) const override;

protected:
    void InitProperties();

    KFbxTypedProperty<fbxDouble3> mSpecularColor;
    KFbxTypedProperty<double> mSpecularFactor;
    KFbxTypedProperty<double> mShininessExponent;
    KFbxTypedProperty<fbxDouble3> mReflectionColor;
    KFbxTypedProperty<double> mReflectionFactor;
};

#endif
