// KFbxLight, the light node attribute: point, infinite or spot, with drawing
// flags, a gobo file name, attenuation and shadow settings, and the animated
// colour, intensity, cone angle and fog whose defaults live in the default
// take of its node while it is attached. The game reads the light type.
#ifndef FBXFILESDK_SCENE_KFBXLIGHT_H
#define FBXFILESDK_SCENE_KFBXLIGHT_H

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxLight_internal;
class KFCurve;

class KFbxLight : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxLight, KFbxNodeAttribute)

public:
    enum ELightType : int
    {
        ePOINT = 0,
        eDIRECTIONAL = 1,
        eSPOT = 2
    };

    // Null for a type not listed.
    static const char* GetLightTypeName(int pType);

    void SetLightType(ELightType pType);
    ELightType GetLightType() const;
    void SetCastLightOnObject(bool pCast);
    bool GetCastLightOnObject() const;
    void SetDrawGroundProjection(bool pDraw);
    bool GetDrawGroundProjection() const;
    void SetDrawVolumetricLight(bool pDraw);
    bool GetDrawVolumetricLight() const;
    void SetDrawFrontFacingVolumetricLight(bool pDraw);
    bool GetDrawFrontFacingVolumetricLight() const;

    bool SetGoboFileName(const char* pName);
    // Null when empty.
    const char* GetGoboFileName() const;

    // Animated values: the default take's curve while attached and that take
    // has it, the property otherwise. The setters write both.
    // Red, green and blue as stored: a light may be brighter than 1.
    fbxDouble3 GetDefaultColor() const;
    double GetDefaultIntensity() const;
    double GetDefaultConeAngle() const;
    double GetDefaultFog() const;
    // The alpha is not used.
    void SetDefaultColor(const KFbxColor& pColor);
    void SetDefaultIntensity(double pIntensity);
    void SetDefaultConeAngle(double pAngle);
    void SetDefaultFog(double pFog);

    // Each stores into the property of that name when the light still has it.
    void SetCastShadows(bool pCast);
    void SetDecayType(int pType);
    void SetDecayStart(double pStart);
    void SetShadowColor(const KFbxColor& pColor);
    virtual void SetDynamicPropertyDefaults();

    // Type, cast-light flag, gobo and drawing flags; not the animated values.
    KFbxLight* CopyFrom(const KFbxLight& pOther);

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
    double GetCurveOrProperty(KFCurve* (KFbxTakeNode::*pChannel)(), const char* pProperty) const;
    void SetCurveAndProperty(KFCurve* (KFbxTakeNode::*pChannel)(), const char* pProperty, double pValue);
    void SetDynamicProperty(const char* pName, const void* pValue, EFbxType pType);

    KFbxLight_internal* mInternal;
    KString mGoboFileName;
};

// The private part: the colour of the base, the three animatable numbers and
// the light's typed settings, each bound to a Set/Get pair that only stores.
class KFbxLight_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxLight_internal(KFbxLight* pOwner);
    ~KFbxLight_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual void SetLightType(KFbxLight::ELightType pValue);
    virtual KFbxLight::ELightType GetLightType();
    virtual void SetCastLightOnObject(bool pValue);
    virtual bool GetCastLightOnObject();
    virtual void SetDrawVolumetricLight(bool pValue);
    virtual bool GetDrawVolumetricLight();
    virtual void SetDrawGroundProjection(bool pValue);
    virtual bool GetDrawGroundProjection();
    virtual void SetDrawFrontFacingVolumetricLight(bool pValue);
    virtual bool GetDrawFrontFacingVolumetricLight();

    KPropertyTemplate<KFbxLight::ELightType> LightType;
    KPropertyTemplate<bool> CastLightOnObject;
    KPropertyTemplate<bool> DrawGroundProjection;
    KPropertyTemplate<bool> DrawFrontFacingVolumetricLight;
    KPropertyTemplate<bool> DrawVolumetricLight;
    KPropertyObjectList GoboProperty;

private:
    KFbxLight::ELightType mLightTypeValue;
    bool mCastLightOnObjectValue;
    bool mDrawVolumetricLightValue;
    bool mDrawGroundProjectionValue;
    bool mDrawFrontFacingVolumetricLightValue;
};

#endif
