// KFbxLight: the light's private part with its typed settings, construction
// with the light's defaults, its dynamic attenuation and shadow properties,
// its channels in the node's take nodes and the accessors of their defaults.
#include "fbxfilesdk/scene/kfbxlight.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

// Indexed by ELightType value, so the order must stay point (0), directional (1), spot (2).
// GetLightTypeName checks the range 0 to 2 before it indexes here.
const char* const kLightTypeNames[] = {"Point Light", "Infinite Light", "Spot Light"};

// The constructor uses these as the light's starting values, and AddChannels gives them to every
// new curve. The two places only agree while both read these constants.
const double kDefaultIntensity = 100.0;
const double kDefaultConeAngle = 45.0;
const double kDefaultFog = 50.0;

// Each of these names is used as a property name and as a curve name. AddChannels can link a curve
// to its property with FindProperty only because the two names are the same.
const char* const kColor = "Color";
const char* const kIntensity = "Intensity";
const char* const kConeAngle = "Cone angle";
const char* const kFog = "Fog";

// A KFbxTakeNode member that returns one channel's curve. kColorCurves holds red, green and blue
// in that order, matching components 0 to 2 in GetDefaultColor and SetDefaultColor.
typedef KFCurve* (KFbxTakeNode::*ChannelGetter)();
const ChannelGetter kColorCurves[3] = {&KFbxTakeNode::GetColorR, &KFbxTakeNode::GetColorG, &KFbxTakeNode::GetColorB};

// The single channels beside the colour, in the order they are added.
struct Channel
{
    // Both a curve name and a property name; see kIntensity and its siblings.
    const char* mName;
    // The value PrimeCurve writes into the curve; it is narrowed to float.
    double mValue;
    // The display colour of the curve.
    float mColor[3];
};
// AddChannels loops exactly three times over this table and sizes lCurves at three. Adding an
// entry means changing those loops as well.
const Channel kChannels[] = {{kIntensity, kDefaultIntensity, {0.97f, 0.91f, 0.11f}},
                             {kConeAngle, kDefaultConeAngle, {0.82f, 0.1f, 0.71f}},
                             {kFog, kDefaultFog, {0.82f, 0.38f, 0.1f}}};
// The colour curve node holds one sub-curve per axis: X carries red, Y green and Z blue, in the
// same index order as the colour property's components.
const char* const kAxisNames[3] = {"X", "Y", "Z"};
// Display colours for the X, Y and Z colour sub-curves: red, green and blue.
const float kAxisColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

// The dynamic properties, in the order they are created.
struct DynamicProperty
{
    // The name SetDynamicProperty later looks up, so each setter's string literal must match it
    // exactly.
    const char* mName;
    // The type the property is created with. Values set later must be passed with the matching
    // EFbxType.
    const KFbxDataType* mDataType;
};
// The constructor creates these in this order with an empty label. SetDynamicPropertyDefaults then
// fills them, so it has to run after they exist.
const DynamicProperty kDynamicProperties[] = {{"DecayType", &DTEnum},
                                              {"DecayStart", &DTNumber},
                                              {"EnableNearAttenuation", &DTBool},
                                              {"NearAttenuationStart", &DTNumber},
                                              {"NearAttenuationEnd", &DTNumber},
                                              {"EnableFarAttenuation", &DTBool},
                                              {"FarAttenuationStart", &DTNumber},
                                              {"FarAttenuationEnd", &DTNumber},
                                              {"CastShadows", &DTBool},
                                              {"ShadowColor", &DTColorAndAlpha}};

// A channel's curve takes its default value and its display colour.
void PrimeCurve(KFCurve* pCurve, float pValue, const float* pColor)
{
    // A curve can be null, for example when the colour node could not be found or made. The whole
    // step is then skipped.
    if (pCurve)
    {
        pCurve->SetValue(pValue);
        pCurve->SetColor(pColor);
    }
}

// A user-tag callback on the LightType property: the plug is ignored and the enum index is mapped
// to its name. Out-of-range indices give null.
const char* LightTypeText(KPlug*, int pIndex)
{
    return KFbxLight::GetLightTypeName(pIndex);
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxLight_internal::KFbxLight_internal(KFbxLight* pOwner)
    : KFbxNodeAttribute_internal(pOwner), mLightTypeValue(KFbxLight::ePOINT), mCastLightOnObjectValue(false),
      mDrawVolumetricLightValue(false), mDrawGroundProjectionValue(false), mDrawFrontFacingVolumetricLightValue(false)
{
    // The name doubles as both arguments. These are the three single-value channels that
    // AddChannels links to curves by name.
    AddAnimatableProperty(kIntensity, kIntensity);
    AddAnimatableProperty(kConeAngle, kConeAngle);
    AddAnimatableProperty(kFog, kFog);

    // A callback property reads and writes through the given Set/Get pair, so the value lives in
    // mLightTypeValue, not in the property itself.
    LightType.InitCallbackProperty<&KFbxLight_internal::SetLightType, &KFbxLight_internal::GetLightType>("LightType",
                                                                                                         this);
    AddProperty(&LightType);
    LightType.GetInfo().SetUserTag(&LightTypeText);
    CastLightOnObject
        .InitCallbackProperty<&KFbxLight_internal::SetCastLightOnObject, &KFbxLight_internal::GetCastLightOnObject>(
            "CastLightOnObject", this);
    AddProperty(&CastLightOnObject);
    DrawGroundProjection.InitCallbackProperty<&KFbxLight_internal::SetDrawGroundProjection,
                                              &KFbxLight_internal::GetDrawGroundProjection>("DrawGroundProjection",
                                                                                            this);
    AddProperty(&DrawGroundProjection);
    DrawFrontFacingVolumetricLight.InitCallbackProperty<&KFbxLight_internal::SetDrawFrontFacingVolumetricLight,
                                                        &KFbxLight_internal::GetDrawFrontFacingVolumetricLight>(
        "DrawFrontFacingVolumetricLight", this);
    AddProperty(&DrawFrontFacingVolumetricLight);
    DrawVolumetricLight
        .InitCallbackProperty<&KFbxLight_internal::SetDrawVolumetricLight, &KFbxLight_internal::GetDrawVolumetricLight>(
            "DrawVolumetricLight", this);
    AddProperty(&DrawVolumetricLight);

    // No Set/Get pair is given: the gobo property is a link to objects, with no stored value
    // behind it.
    GoboProperty.KProperty::InitCallbackProperty("GoboProperty", this, nullptr, nullptr);
    GoboProperty.SetValueType(eKPropertyObject);
    GoboProperty.SetClassFilter(-1, gPlugClassIndex_KFbxLight_internal);
    // The gobo property accepts sources; the next line turns off destinations and one-sided
    // targets.
    GoboProperty.SetStateFlag(eKPlugAcceptsSources, true);
    GoboProperty.SetStateFlag(eKPlugAcceptsDestinations | eKPlugOneSidedTarget, false);
    AddProperty(&GoboProperty);
}

KFbxLight_internal::~KFbxLight_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxLight_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxLight_internal;
}

void KFbxLight_internal::SetLightType(KFbxLight::ELightType pValue)
{
    mLightTypeValue = pValue;
}

KFbxLight::ELightType KFbxLight_internal::GetLightType()
{
    return mLightTypeValue;
}

void KFbxLight_internal::SetCastLightOnObject(bool pValue)
{
    mCastLightOnObjectValue = pValue;
}

bool KFbxLight_internal::GetCastLightOnObject()
{
    return mCastLightOnObjectValue;
}

void KFbxLight_internal::SetDrawVolumetricLight(bool pValue)
{
    mDrawVolumetricLightValue = pValue;
}

bool KFbxLight_internal::GetDrawVolumetricLight()
{
    return mDrawVolumetricLightValue;
}

void KFbxLight_internal::SetDrawGroundProjection(bool pValue)
{
    mDrawGroundProjectionValue = pValue;
}

bool KFbxLight_internal::GetDrawGroundProjection()
{
    return mDrawGroundProjectionValue;
}

void KFbxLight_internal::SetDrawFrontFacingVolumetricLight(bool pValue)
{
    mDrawFrontFacingVolumetricLightValue = pValue;
}

bool KFbxLight_internal::GetDrawFrontFacingVolumetricLight()
{
    return mDrawFrontFacingVolumetricLightValue;
}

// ---------------------------------------------------------------------------
// Life

KFBXOBJECT_IMPLEMENT(KFbxLight)

KFbxLight::KFbxLight(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mInternal(nullptr)
{
    // With nothrow new, a failed allocation leaves mInternal null. Every setter below then does
    // nothing, and the getters fall back to ePOINT, false or white.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxLight_internal(this));
    if (mInternal)
    {
        // The private part is constructed before the setters below write into it.
        mInternal->Construct(KWorldGetCurrent());
    }
    // The setters go through the null-guarded paths. Colour, intensity, cone angle and fog also
    // write to a default-take curve if one exists.
    SetCastLightOnObject(true);
    SetLightType(ePOINT);
    SetDefaultColor(KFbxColor(1.0, 1.0, 1.0, 1.0));
    SetDefaultIntensity(kDefaultIntensity);
    SetDefaultConeAngle(kDefaultConeAngle);
    SetDefaultFog(kDefaultFog);
    SetDrawGroundProjection(true);
    SetDrawVolumetricLight(true);
    SetDrawFrontFacingVolumetricLight(false);
    MirrorInternalProperties();
    // The dynamic properties are created on the light itself, not on the private part.
    // SetDynamicProperty silently skips names that are not found, so creation must come before the
    // defaults.
    for (const DynamicProperty& lProperty : kDynamicProperties)
    {
        KFbxProperty::Create(this, lProperty.mName, *lProperty.mDataType, "");
    }
    // Inside a constructor a virtual call reaches this class's version, not an override in a
    // derived class.
    SetDynamicPropertyDefaults();
}

KFbxLight::~KFbxLight() = default;

void KFbxLight::DestroyDependents(bool pRecursive, bool pDependents)
{
    // The base runs first. Clearing mInternal afterwards turns every later accessor call into its
    // null-guarded default.
    KFbxNodeAttribute::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

KFbxObject* KFbxLight::Clone(int pCloneType) const
{
    // Only clone type 2 is supported; any other type gives null.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxLight* lCopy = KFbxLight::Create(GetFbxSdkManager(), "");
    if (lCopy)
    {
        // CopyFrom copies only the plain settings. The copy keeps the animated defaults its
        // constructor set, not the source's.
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

KFbxLight* KFbxLight::CopyFrom(const KFbxLight& pOther)
{
    // A self-copy returns early, so the gobo string is never assigned from its own buffer.
    if (&pOther == this)
    {
        return this;
    }
    SetLightType(pOther.GetLightType());
    SetCastLightOnObject(pOther.GetCastLightOnObject());
    SetGoboFileName(pOther.mGoboFileName.Buffer());
    SetDrawGroundProjection(pOther.GetDrawGroundProjection());
    SetDrawVolumetricLight(pOther.GetDrawVolumetricLight());
    SetDrawFrontFacingVolumetricLight(pOther.GetDrawFrontFacingVolumetricLight());
    return this;
}

KFbxObject_internal* KFbxLight::GetInternal() const
{
    return mInternal;
}

KString KFbxLight::GetTypeName() const
{
    return KString("Light");
}

void KFbxLight::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("Light", 0);
}

KFbxNodeAttribute::EAttributeType KFbxLight::GetAttributeType() const
{
    return eLIGHT;
}

const char* KFbxLight::GetLightTypeName(int pType)
{
    // Example: 1 gives "Infinite Light", while 3 or -1 give null.
    return pType >= 0 && pType < 3 ? kLightTypeNames[pType] : nullptr;
}

// ---------------------------------------------------------------------------
// Plain settings

void KFbxLight::SetLightType(ELightType pType)
{
    if (mInternal)
    {
        mInternal->SetLightType(pType);
    }
}

KFbxLight::ELightType KFbxLight::GetLightType() const
{
    return mInternal ? mInternal->GetLightType() : ePOINT;
}

void KFbxLight::SetCastLightOnObject(bool pCast)
{
    if (mInternal)
    {
        mInternal->SetCastLightOnObject(pCast);
    }
}

bool KFbxLight::GetCastLightOnObject() const
{
    // False once the private part is gone.
    return mInternal && mInternal->GetCastLightOnObject();
}

void KFbxLight::SetDrawGroundProjection(bool pDraw)
{
    if (mInternal)
    {
        mInternal->SetDrawGroundProjection(pDraw);
    }
}

bool KFbxLight::GetDrawGroundProjection() const
{
    return mInternal && mInternal->GetDrawGroundProjection();
}

void KFbxLight::SetDrawVolumetricLight(bool pDraw)
{
    if (mInternal)
    {
        mInternal->SetDrawVolumetricLight(pDraw);
    }
}

bool KFbxLight::GetDrawVolumetricLight() const
{
    return mInternal && mInternal->GetDrawVolumetricLight();
}

void KFbxLight::SetDrawFrontFacingVolumetricLight(bool pDraw)
{
    if (mInternal)
    {
        mInternal->SetDrawFrontFacingVolumetricLight(pDraw);
    }
}

bool KFbxLight::GetDrawFrontFacingVolumetricLight() const
{
    return mInternal && mInternal->GetDrawFrontFacingVolumetricLight();
}

bool KFbxLight::SetGoboFileName(const char* pName)
{
    // Null is stored as an empty name. The result is always true.
    mGoboFileName = pName ? pName : "";
    return true;
}

const char* KFbxLight::GetGoboFileName() const
{
    // Setting "" or null reads back as null.
    return mGoboFileName.IsEmpty() ? nullptr : mGoboFileName.Buffer();
}

// ---------------------------------------------------------------------------
// Dynamic properties

void KFbxLight::SetDynamicProperty(const char* pName, const void* pValue, EFbxType pType)
{
    // Looks the name up among the light's properties. Names that are missing or were removed are
    // ignored without error.
    KFbxProperty lProperty = FindProperty(pName, true);
    if (lProperty.IsValid())
    {
        // pValue is untyped and must point to the C++ type pType names: bool for eFbxBool, int for
        // eFbxEnum, double for eFbxDouble, and fbxDouble4 for eFbxDouble4.
        lProperty.Set(pValue, pType);
    }
}

void KFbxLight::SetCastShadows(bool pCast)
{
    SetDynamicProperty("CastShadows", &pCast, eFbxBool);
}

void KFbxLight::SetDecayType(int pType)
{
    SetDynamicProperty("DecayType", &pType, eFbxEnum);
}

void KFbxLight::SetDecayStart(double pStart)
{
    SetDynamicProperty("DecayStart", &pStart, eFbxDouble);
}

void KFbxLight::SetShadowColor(const KFbxColor& pColor)
{
    // Unlike SetDefaultColor, this keeps the alpha as the fourth double.
    const fbxDouble4 lColor = {{pColor.mRed, pColor.mGreen, pColor.mBlue, pColor.mAlpha}};
    SetDynamicProperty("ShadowColor", &lColor, eFbxDouble4);
}

void KFbxLight::SetDynamicPropertyDefaults()
{
    // Named locals so their addresses can be passed as untyped values.
    const bool lOff = false;
    const double lZero = 0.0;
    // Defaults: decay type 0 with start 1, near and far attenuation off with zero ranges, no
    // shadows, and opaque black as the shadow colour.
    SetDecayType(0);
    SetDecayStart(1.0);
    SetDynamicProperty("EnableNearAttenuation", &lOff, eFbxBool);
    SetDynamicProperty("NearAttenuationStart", &lZero, eFbxDouble);
    SetDynamicProperty("NearAttenuationEnd", &lZero, eFbxDouble);
    SetDynamicProperty("EnableFarAttenuation", &lOff, eFbxBool);
    SetDynamicProperty("FarAttenuationStart", &lZero, eFbxDouble);
    SetDynamicProperty("FarAttenuationEnd", &lZero, eFbxDouble);
    SetCastShadows(false);
    SetShadowColor(KFbxColor(0.0, 0.0, 0.0, 1.0));
}

// ---------------------------------------------------------------------------
// Channels

void KFbxLight::AddChannels(KFbxTakeNode* pTakeNode)
{
    // The base adds its channels first. Nothing more is done without a curve node or a private
    // part.
    KFbxNodeAttribute::AddChannels(pTakeNode);
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lRoot || !mInternal)
    {
        return;
    }
    KFbxNode* lNode = GetNode();
    // Curves are linked to properties only in the take named "Default", and only while the light
    // is attached to a node. Other takes get curves but no links.
    const bool lLink = lNode && std::strcmp(pTakeNode->GetName(), "Default") == 0;

    // Colour is a curve node with X, Y and Z sub-curves, not a single curve.
    KFCurveNode* lColor = lRoot->FindOrCreate(kColor, false);
    KFCurve* lAxes[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        lAxes[i] = lColor ? lColor->FindOrCreateCurve(kAxisNames[i]) : nullptr;
    }
    KFCurve* lCurves[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        // The curve is named after the property, so the FindProperty below finds its partner.
        lCurves[i] = lRoot->FindOrCreateCurve(kChannels[i].mName);
    }

    if (lLink)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Colour component i, with 0 being red, is linked to axis curve i.
            lNode->AddPropertyCurveLink(mInternal->GetColorProperty(), i, lAxes[i]);
        }
        for (int i = 0; i < 3; ++i)
        {
            // Single-value properties link at component 0.
            lNode->AddPropertyCurveLink(mInternal->FindProperty(kChannels[i].mName), 0, lCurves[i]);
        }
    }

    // This runs for every take, on whatever curves the lookups returned. Colour axes get 1.0
    // (white) and the others their constants, for example intensity gets 100, whatever the
    // properties currently hold.
    for (int i = 0; i < 3; ++i)
    {
        PrimeCurve(lAxes[i], 1.0f, kAxisColors[i]);
        PrimeCurve(lCurves[i], static_cast<float>(kChannels[i].mValue), kChannels[i].mColor);
    }
}

void KFbxLight::RemoveChannels(KFbxTakeNode* pTakeNode)
{
    // The four names AddChannels adds are each removed if present; names that are absent are
    // skipped. The base runs last, the reverse of AddChannels.
    if (KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr)
    {
        const char* const kNames[] = {kColor, kIntensity, kConeAngle, kFog};
        for (const char* lName : kNames)
        {
            // The index is looked up anew for each name, so no index from before a deletion is
            // reused.
            const int lIndex = lRoot->FindIndexByName(lName);
            if (lIndex >= 0)
            {
                lRoot->Delete(lIndex);
            }
        }
    }
    KFbxNodeAttribute::RemoveChannels(pTakeNode);
}

// ---------------------------------------------------------------------------
// Default values

double KFbxLight::GetCurveOrProperty(ChannelGetter pChannel, const char* pProperty) const
{
    // The default-take curve wins. Otherwise the property is read, and the result is 0.0 when
    // neither exists.
    if (KFCurve* lCurve = GetDefaultCurve(pChannel))
    {
        return lCurve->GetValue();
    }
    KProperty* lProperty = mInternal ? mInternal->FindProperty(pProperty) : nullptr;
    return lProperty ? lProperty->GetDouble() : 0.0;
}

void KFbxLight::SetCurveAndProperty(ChannelGetter pChannel, const char* pProperty, double pValue)
{
    if (KFCurve* lCurve = GetDefaultCurve(pChannel))
    {
        // The curve stores a float, so 100.1 reads back from the curve slightly off, while the
        // property keeps the exact double.
        lCurve->SetValue(static_cast<float>(pValue));
    }
    // Both are written, so a getter sees the value whether or not the light has a curve.
    if (KProperty* lProperty = mInternal ? mInternal->FindProperty(pProperty) : nullptr)
    {
        lProperty->SetDouble(pValue);
    }
}

fbxDouble3 KFbxLight::GetDefaultColor() const
{
    KFCurve* lCurves[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        lCurves[i] = GetDefaultCurve(kColorCurves[i]);
    }
    // All three curves are needed. If any one is missing, all three components come from the
    // property instead.
    if (lCurves[0] && lCurves[1] && lCurves[2])
    {
        return fbxDouble3{{lCurves[0]->GetValue(), lCurves[1]->GetValue(), lCurves[2]->GetValue()}};
    }
    if (!mInternal)
    {
        // White once the private part is gone.
        return fbxDouble3{{1.0, 1.0, 1.0}};
    }
    const KgeRGBVector lColor = mInternal->GetColor();
    return fbxDouble3{{lColor.mData[0], lColor.mData[1], lColor.mData[2]}};
}

double KFbxLight::GetDefaultIntensity() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetLightIntensity, kIntensity);
}

double KFbxLight::GetDefaultConeAngle() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetLightConeAngle, kConeAngle);
}

double KFbxLight::GetDefaultFog() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetLightFog, kFog);
}

void KFbxLight::SetDefaultColor(const KFbxColor& pColor)
{
    // The caller's alpha is dropped and 1.0 takes its place. Example: (0.5, 0.2, 0.1, 0.3) stores
    // (0.5, 0.2, 0.1, 1.0) in the property, and the curves get 0.5, 0.2 and 0.1.
    const double lComponents[4] = {pColor.mRed, pColor.mGreen, pColor.mBlue, 1.0};
    for (int i = 0; i < 3; ++i)
    {
        if (KFCurve* lCurve = GetDefaultCurve(kColorCurves[i]))
        {
            lCurve->SetValue(static_cast<float>(lComponents[i]));
        }
    }
    // The property takes all four doubles at once; the curves only take the first three.
    if (KProperty* lColor = mInternal ? mInternal->GetColorProperty() : nullptr)
    {
        lColor->SetDoubles(lComponents);
    }
}

void KFbxLight::SetDefaultIntensity(double pIntensity)
{
    SetCurveAndProperty(&KFbxTakeNode::GetLightIntensity, kIntensity, pIntensity);
}

void KFbxLight::SetDefaultConeAngle(double pAngle)
{
    SetCurveAndProperty(&KFbxTakeNode::GetLightConeAngle, kConeAngle, pAngle);
}

void KFbxLight::SetDefaultFog(double pFog)
{
    SetCurveAndProperty(&KFbxTakeNode::GetLightFog, kFog, pFog);
}
