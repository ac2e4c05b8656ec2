// KFbxTexture: one image applied to a surface, with its file names, how it is
// mapped (mapping type, planar normal, UV swap, wrap modes, UV translation and
// scaling, cropping) and blended, and an animatable texture transform and alpha.
// Its file names follow the first video connected to it as a source, and back.
#ifndef FBXFILESDK_SCENE_KFBXTEXTURE_H
#define FBXFILESDK_SCENE_KFBXTEXTURE_H

#include <cstdint>

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/object/kproperty.h"

class KFbxTexture_internal;

class KFbxTexture : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxTexture, KFbxTakeNodeContainer)

public:
    // The values of "TextureTypeUse".
    enum ETextureUse6 : int
    {
        eSTANDARD = 0,
        eSPHERICAL_REFLEXION_MAP = 1,
        eSPHERE_REFLEXION_MAP = 2,
        eSHADOW_MAP = 3,
        eLIGHT_MAP = 4,
        eBUMP_NORMAL_MAP = 5
    };
    // The values of "CurrentTextureBlendMode".
    enum EBlendMode : int
    {
        eTRANSLUCENT = 0,
        eADDITIVE = 1,
        eMODULATE = 2,
        eMODULATE2 = 3
    };
    // The values of "CurrentMappingType".
    enum EUnifiedMappingType : int
    {
        eUMT_UV = 0,
        eUMT_XY = 1,
        eUMT_YZ = 2,
        eUMT_XZ = 3,
        eUMT_SPHERICAL = 4,
        eUMT_CYLINDRICAL = 5,
        eUMT_ENVIRONMENT = 6,
        eUMT_PROJECTION = 7,
        eUMT_BOX = 8,
        eUMT_FACE = 9,
        eUMT_NO_MAPPING = 10
    };
    // The values of "WrapModeU" and "WrapModeV".
    enum EWrapMode : int
    {
        eREPEAT = 0,
        eCLAMP = 1
    };
    // The mapping-type codes the readers hand over.
    enum EMappingType
    {
        eNULL = 0,
        ePLANAR = 1,
        eSPHERICAL = 2,
        eCYLINDRICAL = 3,
        eBOX = 4,
        eFACE = 5,
        eUV = 6,
        eENVIRONMENT = 7
    };
    enum EPlanarMappingNormal
    {
        ePLANAR_NORMAL_X = 0,
        ePLANAR_NORMAL_Y = 1,
        ePLANAR_NORMAL_Z = 2
    };
    // The texture-use codes the readers hand over.
    enum ETextureUse
    {
        eUSE_STANDARD = 0,
        eUSE_SHADOW_MAP = 1,
        eUSE_LIGHT_MAP = 2,
        eUSE_SPHERICAL_REFLEXION_MAP = 3,
        eUSE_SPHERE_REFLEXION_MAP = 4,
        eUSE_BUMP_NORMAL_MAP = 5
    };
    enum EAlphaSource
    {
        eNONE = 0,
        eRGB_INTENSITY = 1,
        eBLACK = 2
    };

    // Value names; null for a value outside the list.
    static const char* GetTextureUseName(int pValue);
    static const char* GetBlendModeName(int pValue);
    static const char* GetMappingTypeName(int pValue);
    static const char* GetWrapModeName(int pValue);
    static const char* GetWrapModeNameV(int pValue);

    void Reset();

    // File names. A null or empty name is refused and changes nothing.
    const char* GetFileName() const { return mFileName.Buffer(); }
    const char* GetRelativeFileName() const { return mRelativeFileName.Buffer(); }
    bool SetFileName(const char* pName);
    bool SetRelativeFileName(const char* pName);
    KString& GetMediaName() { return mMediaName; }
    void SetMediaName(const char* pName);
    KString& GetTextureTypeNameString() { return mTypeName; }

    // Mapping and appearance.
    void SetMappingType(int pMappingType);
    int GetMappingType() const { return mMappingType; }
    void SetPlanarMappingNormal(int pNormal);
    int GetPlanarMappingNormal() const { return mPlanarMappingNormal; }
    void SetTextureUse(int pTextureUse);
    int GetTextureUse() const;
    // Mode 0 uses the material.
    void SetMaterialUse(int pMode);
    int GetMaterialUse() const;
    void SetSwapUV(bool pSwap);
    bool GetSwapUV() const;
    void SetAlphaSource(int pSource) { mAlphaSource = pSource; }
    int GetAlphaSource() const { return mAlphaSource; }
    void SetCropping(int pFirst, int pSecond, int pThird, int pFourth);
    int GetCropping1() const { return mCropping[0]; }
    int GetCropping2() const { return mCropping[1]; }
    int GetCropping3() const { return mCropping[2]; }
    int GetCropping4() const { return mCropping[3]; }
    void SetWrapMode(int pU, int pV);
    int GetWrapModeU() const;
    int GetWrapModeV() const;
    void SetBlendMode(int pMode);
    int GetBlendMode() const;
    void SetUVTranslation(const KVector2& pTranslation) { mUVTranslation = pTranslation; }
    KVector2& GetUVTranslation() { return mUVTranslation; }
    void SetUVScaling(const KVector2& pScaling) { mUVScaling = pScaling; }
    KVector2& GetUVScaling() { return mUVScaling; }

    // The texture transform and alpha: the default take's curves and the
    // properties together. Without a default take (or one of its channels) the
    // properties alone hold the values.
    void SetDefaultT(const KVector4& pT);
    KVector4& GetDefaultT(KVector4& pT) const;
    void SetDefaultR(const KVector4& pR);
    KVector4& GetDefaultR(KVector4& pR) const;
    void SetDefaultS(const KVector4& pS);
    KVector4& GetDefaultS(KVector4& pS) const;
    void SetDefaultAlpha(double pAlpha);
    double GetDefaultAlpha() const;
    void SetTranslation(double pU, double pV);
    double GetTranslationU() const;
    double GetTranslationV() const;
    void SetRotation(double pU, double pV, double pW = 0.0);
    double GetRotationW() const;
    void SetScale(double pU, double pV);
    double GetScaleU() const;
    double GetScaleV() const;

    // Copies what makes the texture look as it does (not the relative file name,
    // the mip-map flag, the pivots or the video list); the take nodes are copied,
    // their default curves drive this texture's own properties, and the transform
    // and alpha properties start from the source's values.
    KFbxTexture& CopyFrom(const KFbxTexture& pOther);
    // Interchangeable for the merge of duplicate textures: names equal but for a
    // trailing run of digits and blanks, and the same look.
    bool IsEqual(const KFbxTexture& pOther) const;

    // KFbxObject.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;
    void PropertyAdded(KFbxProperty& pProperty) override;

private:
    // Where the promised take 0 keeps its curve defaults: translation,
    // rotation and scaling (three each), then alpha.
    enum
    {
        eTranslationSlot = 0,
        eRotationSlot = 3,
        eScalingSlot = 6,
        eAlphaSlot = 9,
        eChannelDefaultCount = 10
    };

    bool KeepDeferredTakeNode(KFbxProperty& pProperty, bool pCreatesChannel) override;
    void UpdateVideoFileName();
    void UpdateVideoRelativeFileName();
    void UpdateMappingProperty();
    void SetDefaultVector(const char* pChannel, int pSlot, KProperty* pProperty, const KVector4& pValue);
    KVector4& GetDefaultVector(const char* pChannel, int pSlot, KProperty* pProperty, KVector4& pValue) const;
    void LinkDefaultTakeChannels(KFbxTakeNode* pDefault);
    void CopyTransformProperties(const KFbxTexture& pOther);

    KString mFileName;
    KString mRelativeFileName;
    KString mMediaName;
    KString mTypeName;
    int32_t mAlphaSource;
    int32_t mCropping[4];
    int32_t mMappingType;
    int32_t mPlanarMappingNormal;
    KVector2 mUVScaling;
    KVector2 mUVTranslation;
    // The curve defaults of a new take 0: translation, rotation, scaling, alpha.
    static const float kStartingChannelDefaults[eChannelDefaultCount];
    float mChannelDefaults[eChannelDefaultCount];
    KFbxTexture_internal* mInternal;
};

class KFbxTexture_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxTexture_internal(KFbxTexture* pOwner);
    ~KFbxTexture_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    // Each typed property is bound to its pair: the setter stores, the getter answers.
    virtual void SetTextureTypeUse(KFbxTexture::ETextureUse6 pValue);
    virtual KFbxTexture::ETextureUse6 GetTextureTypeUse();
    virtual void SetCurrentTextureBlendMode(KFbxTexture::EBlendMode pValue);
    virtual KFbxTexture::EBlendMode GetCurrentTextureBlendMode();
    virtual void SetUseMaterial(bool pValue);
    virtual bool GetUseMaterial();
    virtual void SetUseMipMap(bool pValue);
    virtual bool GetUseMipMap();
    virtual void SetCurrentMappingType(KFbxTexture::EUnifiedMappingType pValue);
    virtual KFbxTexture::EUnifiedMappingType GetCurrentMappingType();
    virtual void SetUVSwap(bool pValue);
    virtual bool GetUVSwap();
    virtual void SetWrapModeU(KFbxTexture::EWrapMode pValue);
    virtual KFbxTexture::EWrapMode GetWrapModeU();
    virtual void SetWrapModeV(KFbxTexture::EWrapMode pValue);
    virtual KFbxTexture::EWrapMode GetWrapModeV();
    virtual void SetTextureRotationPivot(KgeTVector pValue, double pFourth);
    virtual KgeTVector GetTextureRotationPivot();
    virtual void SetTextureScalingPivot(KgeTVector pValue, double pFourth);
    virtual KgeTVector GetTextureScalingPivot();

    // The animatable properties, owned by the object's property list.
    KProperty* Translation;
    KProperty* Rotation;
    KProperty* Scaling;
    KProperty* TextureAlpha;

    KPropertyTemplate<KFbxTexture::ETextureUse6> TextureTypeUse;
    KPropertyTemplate<KFbxTexture::EBlendMode> CurrentTextureBlendMode;
    KPropertyTemplate<bool> UseMaterial;
    KPropertyTemplate<bool> UseMipMap;
    KPropertyTemplate<KFbxTexture::EUnifiedMappingType> CurrentMappingType;
    KPropertyTemplate<bool> UVSwap;
    KPropertyTemplate<KFbxTexture::EWrapMode> WrapModeU;
    KPropertyTemplate<KFbxTexture::EWrapMode> WrapModeV;
    KPropertyTemplate<KgeTVector> TextureRotationPivot;
    KPropertyTemplate<KgeTVector> TextureScalingPivot;
    KPropertyObjectList VideoProperty;

private:
    KFbxTexture::ETextureUse6 mTextureTypeUse;
    KFbxTexture::EBlendMode mCurrentTextureBlendMode;
    bool mUseMaterial;
    bool mUseMipMap;
    KFbxTexture::EUnifiedMappingType mCurrentMappingType;
    bool mUVSwap;
    KFbxTexture::EWrapMode mWrapModeU;
    KFbxTexture::EWrapMode mWrapModeV;
    KgeTVector mTextureRotationPivot;
    KgeTVector mTextureScalingPivot;
};

#endif
