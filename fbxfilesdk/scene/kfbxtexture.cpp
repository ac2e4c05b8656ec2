// KFbxTexture: construction, the mapping rules, the file names shared with the
// connected video, the texture transform held in the default take's curves and
// in the properties, copies and the equality used to merge duplicate textures.
#include "fbxfilesdk/scene/kfbxtexture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/knameat.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxsceneupwardcalls.h"
#include "fbxfilesdk/scene/kfbxvideo.h"

namespace {

// Name tables indexed by the enum values; the Get...Name methods below look names up in them
// through KNameAt.
const char* const kTextureUseNames[] = {"Color",     "Spherical Reflection Map", "Sphere Map", "Shadow Map",
                                        "Light Map", "Bump Map (NormalMap)"};
const char* const kBlendModeNames[] = {"Translucent", "Additive", "Modulate", "Modulate2"};
const char* const kMappingTypeNames[] = {"UV",          "Z",          "X",   "Y",    "Spherical", "Cylindrical",
                                         "Environment", "Projection", "Box", "Face", "None"};
const char* const kWrapModeNames[] = {"Repeat", "Clamp"};

// The component names under each transform channel; they also form the second part of the curve
// paths, as in "Translation" then "X".
const char* const kAxisNames[3] = {"X", "Y", "Z"};
// The X, Y and Z curves are coloured red, green and blue; the alpha curve gets kAlphaColor.
const float kAxisColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
const float kAlphaColor[3] = {0.75f, 0.0f, 0.0f};

// Used as user tags on the enum properties, to turn a stored int into its name; the plug argument
// is not used.
const char* TextureUseText(KPlug*, int pValue)
{
    return KFbxTexture::GetTextureUseName(pValue);
}
const char* BlendModeText(KPlug*, int pValue)
{
    return KFbxTexture::GetBlendModeName(pValue);
}
const char* MappingTypeText(KPlug*, int pValue)
{
    return KFbxTexture::GetMappingTypeName(pValue);
}
const char* WrapModeText(KPlug*, int pValue)
{
    return KFbxTexture::GetWrapModeName(pValue);
}

// Each side calls the other only when the names differ, so the exchange
// between a texture and its video ends after one round.
void PassNameToVideo(KFbxVideo* pVideo, const char* (KFbxVideo::*pGet)() const, bool (KFbxVideo::*pSet)(const char*),
                     const char* pName)
{
    if (!pVideo)
    {
        return;
    }
    const char* lCurrent = (pVideo->*pGet)();
    // A null current name counts as different. The video's setter runs only on a real difference,
    // which is what ends the exchange after one round.
    if (!lCurrent || std::strcmp(lCurrent, pName) != 0)
    {
        (pVideo->*pSet)(pName);
    }
}

// Returns null when the curve cannot be created. The default is stored as a float, so the double
// passed in loses precision.
KFCurve* NewCurve(double pValue, const float* pColor)
{
    KFCurve* lCurve = KFCurve::Create();
    if (!lCurve)
    {
        return nullptr;
    }
    lCurve->SetValue(static_cast<float>(pValue));
    lCurve->SetColor(pColor[0], pColor[1], pColor[2]);
    return lCurve;
}

// The three-axis channel of the texture transform.
KFCurveNode* NewVectorChannel(const char* pName, const KDataType* pDataType, int pLayerType, const float* pDefaults)
{
    // If the channel cannot be created, the loop does not run and null is returned. Otherwise each
    // of the three components, named by kAxisNames, carries one curve with default pDefaults[i].
    KFCurveNode* lChannel = KFCurveNode::Create(pName, pDataType, pLayerType);
    for (int i = 0; lChannel && i < 3; ++i)
    {
        KFCurveNode* lComponent = KFCurveNode::Create(kAxisNames[i], nullptr);
        if (lComponent)
        {
            lComponent->FCurveSet(NewCurve(pDefaults[i], kAxisColors[i]));
        }
        lChannel->AddOrDelete(lComponent);
    }
    return lChannel;
}

// The unified mapping value of a planar normal; -1 for a normal that has none.
int PlanarMappingValue(int pNormal)
{
    // For example, a normal along X maps onto the YZ plane. The -1 result makes
    // UpdateMappingProperty leave the property unchanged.
    switch (pNormal)
    {
    case KFbxTexture::ePLANAR_NORMAL_X: return KFbxTexture::eUMT_YZ;
    case KFbxTexture::ePLANAR_NORMAL_Y: return KFbxTexture::eUMT_XZ;
    case KFbxTexture::ePLANAR_NORMAL_Z: return KFbxTexture::eUMT_XY;
    default: return -1;
    }
}

// The name without its trailing run of digits and blanks.
KString NameStem(const char* pName)
{
    // Trims from the end while the character is a digit or a blank, so "Wood 12" gives "Wood",
    // "Tex3a" stays whole, "123" gives an empty stem and null gives an empty stem. The cast to
    // unsigned char keeps the value valid for std::isdigit and std::isspace.
    size_t lLength = pName ? std::strlen(pName) : 0;
    while (lLength > 0)
    {
        const unsigned char lChar = static_cast<unsigned char>(pName[lLength - 1]);
        if (!std::isdigit(lChar) && !std::isspace(lChar))
        {
            break;
        }
        --lLength;
    }
    KString lStem(pName ? pName : "");
    return lStem.Left(lLength);
}

bool SameVector2(const KVector2& pA, const KVector2& pB)
{
    return !(pA != pB);
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxTexture_internal::KFbxTexture_internal(KFbxTexture* pOwner)
    : KFbxTakeNodeContainer_internal(pOwner), Translation(nullptr), Rotation(nullptr), Scaling(nullptr),
      TextureAlpha(nullptr), mTextureTypeUse(KFbxTexture::eSTANDARD),
      mCurrentTextureBlendMode(KFbxTexture::eTRANSLUCENT), mUseMaterial(false), mUseMipMap(false),
      mCurrentMappingType(KFbxTexture::eUMT_UV), mUVSwap(false), mWrapModeU(KFbxTexture::eREPEAT),
      mWrapModeV(KFbxTexture::eREPEAT), mTextureRotationPivot(0.0, 0.0, 0.0), mTextureScalingPivot(0.0, 0.0, 0.0)
{
    // The four animatable properties of the transform and the alpha. The alpha property is named
    // "Texture alpha", while its channel is "Alpha".
    Translation = CreatePropertyAnimatable("Translation", eKPropertyVector3D, gDataTypeVector, true);
    Rotation = CreatePropertyAnimatable("Rotation", eKPropertyVector3D, gDataTypeVector, true);
    Scaling = CreatePropertyAnimatable("Scaling", eKPropertyVector3D, gDataTypeVector, true);
    TextureAlpha = CreatePropertyAnimatable("Texture alpha", eKPropertyDouble, gDataTypeNumber, true);
    // Scaling and alpha start at 1, so an untouched texture is unscaled and opaque.
    if (Scaling)
    {
        const double lOne[4] = {1.0, 1.0, 1.0, 1.0};
        Scaling->SetDoubles(lOne);
    }
    if (TextureAlpha)
    {
        TextureAlpha->SetDouble(1.0);
    }

// Binds each property to its Set/Get pair of this part, so its value is kept in the matching
// m-field.
#define KFBXTEXTURE_REGISTER(pName)                                                                                    \
    pName.InitCallbackProperty<&KFbxTexture_internal::Set##pName, &KFbxTexture_internal::Get##pName>(#pName, this);    \
    AddProperty(&pName);
    KFBXTEXTURE_REGISTER(TextureTypeUse)
    KFBXTEXTURE_REGISTER(CurrentTextureBlendMode)
    KFBXTEXTURE_REGISTER(UseMaterial)
    KFBXTEXTURE_REGISTER(UseMipMap)
    KFBXTEXTURE_REGISTER(CurrentMappingType)
    KFBXTEXTURE_REGISTER(UVSwap)
    KFBXTEXTURE_REGISTER(WrapModeU)
    KFBXTEXTURE_REGISTER(WrapModeV)
    KFBXTEXTURE_REGISTER(TextureRotationPivot)
    KFBXTEXTURE_REGISTER(TextureScalingPivot)
#undef KFBXTEXTURE_REGISTER
    TextureTypeUse.GetInfo().SetUserTag(&TextureUseText);
    // Lets each enum property show its value by name through the adapters above.
    CurrentTextureBlendMode.GetInfo().SetUserTag(&BlendModeText);
    CurrentMappingType.GetInfo().SetUserTag(&MappingTypeText);
    WrapModeU.GetInfo().SetUserTag(&WrapModeText);
    WrapModeV.GetInfo().SetUserTag(&WrapModeText);

    // An object property with no getter or setter callbacks that accepts sources and refuses
    // destinations.
    VideoProperty.KProperty::InitCallbackProperty("VideoProperty", this, nullptr, nullptr);
    VideoProperty.SetValueType(eKPropertyObject);
    VideoProperty.SetClassFilter(-1, gPlugClassIndex_KFbxTexture_internal);
    VideoProperty.SetStateFlag(eKPlugAcceptsSources, true);
    VideoProperty.SetStateFlag(eKPlugAcceptsDestinations | eKPlugOneSidedTarget, false);
    AddProperty(&VideoProperty);
}

KFbxTexture_internal::~KFbxTexture_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxTexture_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxTexture_internal;
}

#define KFBXTEXTURE_DEFINE_PAIR(pType, pName)                                                                          \
    void KFbxTexture_internal::Set##pName(pType pValue)                                                                \
    {                                                                                                                  \
        m##pName = pValue;                                                                                             \
    }                                                                                                                  \
    pType KFbxTexture_internal::Get##pName()                                                                           \
    {                                                                                                                  \
        return m##pName;                                                                                               \
    }
// Each pair stores and returns the field with no check on the value.
KFBXTEXTURE_DEFINE_PAIR(KFbxTexture::ETextureUse6, TextureTypeUse)
KFBXTEXTURE_DEFINE_PAIR(KFbxTexture::EBlendMode, CurrentTextureBlendMode)
KFBXTEXTURE_DEFINE_PAIR(bool, UseMaterial)
KFBXTEXTURE_DEFINE_PAIR(bool, UseMipMap)
KFBXTEXTURE_DEFINE_PAIR(KFbxTexture::EUnifiedMappingType, CurrentMappingType)
KFBXTEXTURE_DEFINE_PAIR(bool, UVSwap)
KFBXTEXTURE_DEFINE_PAIR(KFbxTexture::EWrapMode, WrapModeU)
KFBXTEXTURE_DEFINE_PAIR(KFbxTexture::EWrapMode, WrapModeV)
#undef KFBXTEXTURE_DEFINE_PAIR

void KFbxTexture_internal::SetTextureRotationPivot(KgeTVector pValue, double)
{
    // The second argument is ignored.
    mTextureRotationPivot = pValue;
}

KgeTVector KFbxTexture_internal::GetTextureRotationPivot()
{
    return mTextureRotationPivot;
}

void KFbxTexture_internal::SetTextureScalingPivot(KgeTVector pValue, double)
{
    mTextureScalingPivot = pValue;
}

KgeTVector KFbxTexture_internal::GetTextureScalingPivot()
{
    return mTextureScalingPivot;
}

// ---------------------------------------------------------------------------
// KFbxTexture

KFBXOBJECT_IMPLEMENT(KFbxTexture)

const float KFbxTexture::kStartingChannelDefaults[eChannelDefaultCount] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                                           0.0f, 1.0f, 1.0f, 1.0f, 1.0f};

KFbxTexture::KFbxTexture(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &KGetTakeNodeErrorState), mAlphaSource(eNONE), mCropping{0, 0, 0, 0},
      mMappingType(eUV), mPlanarMappingNormal(ePLANAR_NORMAL_X), mInternal(nullptr)
{
    // mChannelDefaults starts as a copy of the starting values and later gathers the defaults
    // written while take 0 is still deferred.
    std::copy(std::begin(kStartingChannelDefaults), std::end(kStartingChannelDefaults), mChannelDefaults);
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxTexture_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    // The take is deferred before Reset, so Reset's transform and alpha writes go into
    // mChannelDefaults instead of creating take 0.
    DeferDefaultTakeNode();
    Reset();
    MirrorInternalProperties();
}

KFbxTexture::~KFbxTexture() = default;

const char* KFbxTexture::GetTextureUseName(int pValue)
{
    return KNameAt(kTextureUseNames, pValue);
}

const char* KFbxTexture::GetBlendModeName(int pValue)
{
    return KNameAt(kBlendModeNames, pValue);
}

const char* KFbxTexture::GetMappingTypeName(int pValue)
{
    return KNameAt(kMappingTypeNames, pValue);
}

const char* KFbxTexture::GetWrapModeName(int pValue)
{
    return KNameAt(kWrapModeNames, pValue);
}

// The V names come from the same table as the U names.
const char* KFbxTexture::GetWrapModeNameV(int pValue)
{
    return KNameAt(kWrapModeNames, pValue);
}

void KFbxTexture::Reset()
{
    mAlphaSource = eNONE;
    SetCropping(0, 0, 0, 0);
    SetDefaultT(KVector4(0.0, 0.0, 0.0, 1.0));
    SetDefaultR(KVector4(0.0, 0.0, 0.0, 1.0));
    SetDefaultS(KVector4(1.0, 1.0, 1.0, 1.0));
    SetDefaultAlpha(1.0);
    // The unified mapping value is left as it is: a reset is not a new mapping.
    mMappingType = eUV;
    mPlanarMappingNormal = ePLANAR_NORMAL_X;
    if (mInternal)
    {
        mInternal->SetUseMaterial(false);
        mInternal->SetUVSwap(false);
        mInternal->SetTextureTypeUse(eSTANDARD);
        // A reset sets the blend mode to eADDITIVE, while the private part starts with
        // eTRANSLUCENT, so a new texture reports additive.
        mInternal->SetCurrentTextureBlendMode(eADDITIVE);
        mInternal->SetWrapModeU(eREPEAT);
        mInternal->SetWrapModeV(eREPEAT);
    }
    // The string GetTypeName returns until CopyFrom or another Reset changes it.
    mTypeName = "TextureVideoClip";
    mUVScaling.Set(1.0, 1.0);
    mUVTranslation.Set(0.0, 0.0);
}

// ---------------------------------------------------------------------------
// File names

bool KFbxTexture::SetFileName(const char* pName)
{
    // A null or empty name is refused: it returns false and leaves both the stored name and the
    // video as they were.
    if (!pName || !*pName)
    {
        return false;
    }
    mFileName = pName;
    UpdateVideoFileName();
    return true;
}

bool KFbxTexture::SetRelativeFileName(const char* pName)
{
    if (!pName || !*pName)
    {
        return false;
    }
    mRelativeFileName = pName;
    UpdateVideoRelativeFileName();
    return true;
}

void KFbxTexture::SetMediaName(const char* pName)
{
    mMediaName = pName;
}

void KFbxTexture::UpdateVideoFileName()
{
    // The first KFbxVideo connected as a source; when there is none, nothing happens.
    PassNameToVideo(static_cast<KFbxVideo*>(GetSrcObject(KFbxVideo::ClassId, 0)), &KFbxVideo::GetFileName,
                    &KFbxVideo::SetFileName, mFileName.Buffer());
}

void KFbxTexture::UpdateVideoRelativeFileName()
{
    PassNameToVideo(static_cast<KFbxVideo*>(GetSrcObject(KFbxVideo::ClassId, 0)), &KFbxVideo::GetRelativeFileName,
                    &KFbxVideo::SetRelativeFileName, mRelativeFileName.Buffer());
}

// ---------------------------------------------------------------------------
// Mapping and appearance

void KFbxTexture::UpdateMappingProperty()
{
    if (!mInternal)
    {
        return;
    }
    int lValue;
    // For example, eCYLINDRICAL gives eUMT_CYLINDRICAL, ePLANAR with ePLANAR_NORMAL_Y gives
    // eUMT_XZ, and an unknown mapping gives eUMT_NO_MAPPING.
    switch (mMappingType)
    {
    case ePLANAR: lValue = PlanarMappingValue(mPlanarMappingNormal); break;
    case eSPHERICAL: lValue = eUMT_SPHERICAL; break;
    case eCYLINDRICAL: lValue = eUMT_CYLINDRICAL; break;
    case eBOX: lValue = eUMT_BOX; break;
    case eFACE: lValue = eUMT_FACE; break;
    case eUV: lValue = eUMT_UV; break;
    case eENVIRONMENT: lValue = eUMT_ENVIRONMENT; break;
    default: lValue = eUMT_NO_MAPPING; break;
    }
    // Only a planar mapping with an unknown normal yields -1 and leaves the property as it was.
    if (lValue >= 0)
    {
        mInternal->SetCurrentMappingType(static_cast<EUnifiedMappingType>(lValue));
    }
}

void KFbxTexture::SetMappingType(int pMappingType)
{
    mMappingType = pMappingType;
    UpdateMappingProperty();
}

void KFbxTexture::SetPlanarMappingNormal(int pNormal)
{
    mPlanarMappingNormal = pNormal;
    // The normal affects the property only under a planar mapping. Otherwise it is kept for a
    // later SetMappingType(ePLANAR).
    if (mMappingType == ePLANAR)
    {
        UpdateMappingProperty();
    }
}

void KFbxTexture::SetTextureUse(int pTextureUse)
{
    if (!mInternal)
    {
        return;
    }
    ETextureUse6 lValue;
    // Converts the use values taken here into the stored enum. Anything unrecognised becomes
    // eSTANDARD, which GetTextureUse reads back as eUSE_STANDARD.
    switch (pTextureUse)
    {
    case eUSE_SHADOW_MAP: lValue = eSHADOW_MAP; break;
    case eUSE_LIGHT_MAP: lValue = eLIGHT_MAP; break;
    case eUSE_SPHERICAL_REFLEXION_MAP: lValue = eSPHERICAL_REFLEXION_MAP; break;
    case eUSE_SPHERE_REFLEXION_MAP: lValue = eSPHERE_REFLEXION_MAP; break;
    case eUSE_BUMP_NORMAL_MAP: lValue = eBUMP_NORMAL_MAP; break;
    default: lValue = eSTANDARD; break;
    }
    mInternal->SetTextureTypeUse(lValue);
}

int KFbxTexture::GetTextureUse() const
{
    switch (mInternal ? mInternal->GetTextureTypeUse() : eSTANDARD)
    {
    case eSHADOW_MAP: return eUSE_SHADOW_MAP;
    case eLIGHT_MAP: return eUSE_LIGHT_MAP;
    case eSPHERICAL_REFLEXION_MAP: return eUSE_SPHERICAL_REFLEXION_MAP;
    case eSPHERE_REFLEXION_MAP: return eUSE_SPHERE_REFLEXION_MAP;
    case eBUMP_NORMAL_MAP: return eUSE_BUMP_NORMAL_MAP;
    default: return eUSE_STANDARD;
    }
}

void KFbxTexture::SetMaterialUse(int pMode)
{
    if (mInternal)
    {
        // Mode 0 stores true. GetMaterialUse returns 0 for true and 1 otherwise, including when
        // there is no private part, so the two round-trip.
        mInternal->SetUseMaterial(pMode == 0);
    }
}

int KFbxTexture::GetMaterialUse() const
{
    return mInternal && mInternal->GetUseMaterial() ? 0 : 1;
}

void KFbxTexture::SetSwapUV(bool pSwap)
{
    if (mInternal)
    {
        mInternal->SetUVSwap(pSwap);
    }
}

bool KFbxTexture::GetSwapUV() const
{
    return mInternal && mInternal->GetUVSwap();
}

void KFbxTexture::SetCropping(int pFirst, int pSecond, int pThird, int pFourth)
{
    mCropping[0] = pFirst;
    mCropping[1] = pSecond;
    mCropping[2] = pThird;
    mCropping[3] = pFourth;
}

void KFbxTexture::SetWrapMode(int pU, int pV)
{
    if (mInternal)
    {
        mInternal->SetWrapModeU(static_cast<EWrapMode>(pU));
        mInternal->SetWrapModeV(static_cast<EWrapMode>(pV));
    }
}

int KFbxTexture::GetWrapModeU() const
{
    return mInternal ? mInternal->GetWrapModeU() : eREPEAT;
}

int KFbxTexture::GetWrapModeV() const
{
    return mInternal ? mInternal->GetWrapModeV() : eREPEAT;
}

void KFbxTexture::SetBlendMode(int pMode)
{
    if (mInternal)
    {
        mInternal->SetCurrentTextureBlendMode(static_cast<EBlendMode>(pMode));
    }
}

int KFbxTexture::GetBlendMode() const
{
    if (!mInternal)
    {
        return eTRANSLUCENT;
    }
    EBlendMode lMode = eTRANSLUCENT;
    // Read through the property, whose getter callback returns the stored field.
    mInternal->CurrentTextureBlendMode.GetValue(&lMode);
    return lMode;
}

// ---------------------------------------------------------------------------
// Texture transform and alpha

void KFbxTexture::SetDefaultVector(const char* pChannel, int pSlot, KProperty* pProperty, const KVector4& pValue)
{
    // While take 0 is deferred, only the first three components are kept, as floats, in slots
    // pSlot to pSlot+2. Otherwise the default take's curves are written by path, for example
    // "Rotation" and "Z". In both cases the property gets the value with w set to 1.
    if (IsDefaultTakeNodeDeferred())
    {
        for (int i = 0; i < 3; ++i)
        {
            mChannelDefaults[pSlot + i] = static_cast<float>(pValue[i]);
        }
    }
    else if (KFbxTakeNode* lDefault = GetDefaultTakeNode())
    {
        for (int i = 0; i < 3; ++i)
        {
            if (KFCurve* lCurve = lDefault->GetCurveByPath(pChannel, kAxisNames[i]))
            {
                lCurve->SetValue(static_cast<float>(pValue[i]));
            }
        }
    }
    if (pProperty)
    {
        const double lValue[4] = {pValue[0], pValue[1], pValue[2], 1.0};
        pProperty->SetDoubles(lValue);
    }
}

KVector4& KFbxTexture::GetDefaultVector(const char* pChannel, int pSlot, KProperty* pProperty, KVector4& pValue) const
{
    // While deferred, the cached floats are returned and pValue[3] is left as the caller had it.
    // Once take 0 exists, a curve, when found, wins over the property for each axis.
    if (IsDefaultTakeNodeDeferred())
    {
        for (int i = 0; i < 3; ++i)
        {
            pValue[i] = mChannelDefaults[pSlot + i];
        }
        return pValue;
    }
    double lProperty[4] = {0.0, 0.0, 0.0, 1.0};
    if (pProperty)
    {
        pProperty->GetDoubles(lProperty);
    }
    KFbxTakeNode* lDefault = GetDefaultTakeNode();
    for (int i = 0; i < 3; ++i)
    {
        KFCurve* lCurve = lDefault ? lDefault->GetCurveByPath(pChannel, kAxisNames[i]) : nullptr;
        pValue[i] = lCurve ? lCurve->GetValue() : lProperty[i];
    }
    return pValue;
}

void KFbxTexture::SetDefaultT(const KVector4& pT)
{
    SetDefaultVector("Translation", eTranslationSlot, mInternal ? mInternal->Translation : nullptr, pT);
}

KVector4& KFbxTexture::GetDefaultT(KVector4& pT) const
{
    return GetDefaultVector("Translation", eTranslationSlot, mInternal ? mInternal->Translation : nullptr, pT);
}

void KFbxTexture::SetDefaultR(const KVector4& pR)
{
    SetDefaultVector("Rotation", eRotationSlot, mInternal ? mInternal->Rotation : nullptr, pR);
}

KVector4& KFbxTexture::GetDefaultR(KVector4& pR) const
{
    return GetDefaultVector("Rotation", eRotationSlot, mInternal ? mInternal->Rotation : nullptr, pR);
}

void KFbxTexture::SetDefaultS(const KVector4& pS)
{
    SetDefaultVector("Scaling", eScalingSlot, mInternal ? mInternal->Scaling : nullptr, pS);
}

KVector4& KFbxTexture::GetDefaultS(KVector4& pS) const
{
    return GetDefaultVector("Scaling", eScalingSlot, mInternal ? mInternal->Scaling : nullptr, pS);
}

void KFbxTexture::SetDefaultAlpha(double pAlpha)
{
    if (IsDefaultTakeNodeDeferred())
    {
        // The alpha has a single slot, as the transform channels have three.
        mChannelDefaults[eAlphaSlot] = static_cast<float>(pAlpha);
    }
    else if (KFbxTakeNode* lDefault = GetDefaultTakeNode())
    {
        if (KFCurve* lCurve = lDefault->GetTextureAlpha())
        {
            lCurve->SetValue(static_cast<float>(pAlpha));
        }
    }
    if (mInternal && mInternal->TextureAlpha)
    {
        mInternal->TextureAlpha->SetDouble(pAlpha);
    }
}

double KFbxTexture::GetDefaultAlpha() const
{
    // Reads only the property, never the curve; 1.0 when there is no private part or alpha
    // property.
    return mInternal && mInternal->TextureAlpha ? mInternal->TextureAlpha->GetDouble() : 1.0;
}

void KFbxTexture::SetTranslation(double pU, double pV)
{
    // Translation is set in U and V only; its third component becomes 0.
    SetDefaultT(KVector4(pU, pV, 0.0, 1.0));
}

double KFbxTexture::GetTranslationU() const
{
    KVector4 lT;
    return GetDefaultT(lT)[0];
}

double KFbxTexture::GetTranslationV() const
{
    KVector4 lT;
    return GetDefaultT(lT)[1];
}

void KFbxTexture::SetRotation(double pU, double pV, double pW)
{
    SetDefaultR(KVector4(pU, pV, pW, 1.0));
}

double KFbxTexture::GetRotationW() const
{
    KVector4 lR;
    return GetDefaultR(lR)[2];
}

void KFbxTexture::SetScale(double pU, double pV)
{
    // Scaling in U and V; its third component becomes 1, so depth is unscaled.
    SetDefaultS(KVector4(pU, pV, 1.0, 1.0));
}

double KFbxTexture::GetScaleU() const
{
    KVector4 lS;
    return GetDefaultS(lS)[0];
}

double KFbxTexture::GetScaleV() const
{
    KVector4 lS;
    return GetDefaultS(lS)[1];
}

// ---------------------------------------------------------------------------
// Channels

void KFbxTexture::AddChannels(KFbxTakeNode* pTakeNode)
{
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lRoot)
    {
        return;
    }
    // The take promised at construction holds what it would have held had it
    // been made then: the curve defaults written since were kept for it.
    const bool lDeferred = IsMakingDeferredTakeNode();
    // Only the take made from the deferral gets the cached values. For example, SetScale(2, 3)
    // before take 0 exists builds a scaling channel of 2, 3, 1. Any other take gets the starting
    // values.
    const float* lDefaults = lDeferred ? mChannelDefaults : kStartingChannelDefaults;
    // Translation and alpha are additive layers, rotation is Euler XYZ and scaling is
    // multiplicative.
    lRoot->AddOrDelete(NewVectorChannel("Translation", KDataTypeTranslation, KFCL_ADD, lDefaults + eTranslationSlot));
    lRoot->AddOrDelete(NewVectorChannel("Rotation", KDataTypeRotation, KFCL_EULER_XYZ, lDefaults + eRotationSlot));
    lRoot->AddOrDelete(NewVectorChannel("Scaling", KDataTypeScaling, KFCL_MULT, lDefaults + eScalingSlot));
    KFCurveNode* lAlpha = KFCurveNode::Create("Alpha", gDataTypeNumber, KFCL_ADD);
    if (lAlpha)
    {
        lAlpha->FCurveSet(NewCurve(lDefaults[eAlphaSlot], kAlphaColor));
    }
    lRoot->AddOrDelete(lAlpha);
    // Only the default take made from the deferral is linked to the properties.
    if (lDeferred)
    {
        LinkDefaultTakeChannels(pTakeNode);
    }
}

bool KFbxTexture::KeepDeferredTakeNode(KFbxProperty& pProperty, bool pCreatesChannel)
{
    // The transform properties write their values into their channels.
    const KProperty* lProperty = pProperty.GetKProperty();
    // When the property is translation, rotation or scaling, its value is copied into that
    // transform's three slots and the result is true.
    const int lSlots[3] = {eTranslationSlot, eRotationSlot, eScalingSlot};
    for (int k = 0; mInternal && lProperty && k < 3; ++k)
    {
        const KProperty* lOwn[3] = {mInternal->Translation, mInternal->Rotation, mInternal->Scaling};
        if (lProperty != lOwn[k])
        {
            continue;
        }
        // The property's three doubles are stored as floats.
        const fbxDouble3 lValue = KFbxPropertyGetDouble3(pProperty);
        for (int i = 0; i < 3; ++i)
        {
            mChannelDefaults[lSlots[k] + i] = static_cast<float>(lValue[i]);
        }
        return true;
    }
    static const char* const kStartingChannelNames[] = {"Translation", "Rotation", "Scaling", "Alpha", "X", "Y", "Z"};
    // For any other property, the result is true only when it creates no channel and its name is
    // not one of the texture's own channel names.
    return !pCreatesChannel &&
           !FindsStartingChannel(pProperty.GetName(), kStartingChannelNames, std::size(kStartingChannelNames));
}

// The default take's transform curves drive the properties of the same names;
// the alpha channel has another name and is written beside its property.
void KFbxTexture::LinkDefaultTakeChannels(KFbxTakeNode* pDefault)
{
    if (!mInternal || !pDefault)
    {
        return;
    }
    // Links axis i of each transform property to the curve at its name and axis, for example
    // "Scaling" with "Y". The alpha is not linked here.
    KProperty* const lProperties[3] = {mInternal->Translation, mInternal->Rotation, mInternal->Scaling};
    for (KProperty* lProperty : lProperties)
    {
        for (int i = 0; lProperty && i < 3; ++i)
        {
            if (KFCurve* lCurve = pDefault->GetCurveByPath(lProperty->GetName(), kAxisNames[i]))
            {
                AddPropertyCurveLink(lProperty, i, lCurve);
            }
        }
    }
}

void KFbxTexture::PropertyAdded(KFbxProperty& pProperty)
{
    // The texture builds the channels of its own properties; the alpha channel
    // is "Alpha", so the generic channel of "Texture alpha" must not appear.
    if (mInternal && pProperty.GetKProperty() && pProperty.GetKProperty()->GetParent() == mInternal)
    {
        KFbxObject::PropertyAdded(pProperty);
        return;
    }
    KFbxTakeNodeContainer::PropertyAdded(pProperty);
}

// ---------------------------------------------------------------------------
// Copies and equality

KFbxTexture& KFbxTexture::CopyFrom(const KFbxTexture& pOther)
{
    if (&pOther == this)
    {
        return *this;
    }
    // The copied take nodes bring curves but no links: the default take's curves
    // are linked to this texture's own properties again.
    RemoveAllPropertyCurveLinks();
    KFbxTakeNodeContainer::CopyFrom(&pOther);
    LinkDefaultTakeChannels(GetDefaultTakeNode());
    CopyTransformProperties(pOther);

    // SetFileName refuses an empty name, so a source without a file name leaves this one's name
    // unchanged. A name that is copied is also passed to the connected video.
    SetFileName(pOther.GetFileName());
    mMediaName = pOther.mMediaName;
    SetSwapUV(pOther.GetSwapUV());
    mAlphaSource = pOther.mAlphaSource;
    SetCropping(pOther.mCropping[0], pOther.mCropping[1], pOther.mCropping[2], pOther.mCropping[3]);
    // The mapping type is set before the normal, and both go through their setters, so the unified
    // mapping property follows the source.
    SetMappingType(pOther.mMappingType);
    SetPlanarMappingNormal(pOther.mPlanarMappingNormal);
    // GetMaterialUse and SetMaterialUse use the same 0/1 encoding, so the flag carries over
    // unchanged.
    SetMaterialUse(pOther.GetMaterialUse());
    SetTextureUse(pOther.GetTextureUse());
    SetBlendMode(pOther.GetBlendMode());
    SetWrapMode(pOther.GetWrapModeU(), pOther.GetWrapModeV());
    mTypeName = pOther.mTypeName;
    mUVScaling = pOther.mUVScaling;
    mUVTranslation = pOther.mUVTranslation;
    return *this;
}

// Linking does not write the copied curve defaults into the properties, and the
// alpha is read from its property: without this a copy would lose its transform
// and alpha and no longer equal its source.
void KFbxTexture::CopyTransformProperties(const KFbxTexture& pOther)
{
    if (!mInternal || !pOther.mInternal)
    {
        return;
    }
    KProperty* const lMine[3] = {mInternal->Translation, mInternal->Rotation, mInternal->Scaling};
    KProperty* const lTheirs[3] = {pOther.mInternal->Translation, pOther.mInternal->Rotation,
                                   pOther.mInternal->Scaling};
    for (int i = 0; i < 3; ++i)
    {
        // When the other's property yields no values, this one's is left as it was.
        double lValue[4] = {0.0, 0.0, 0.0, 1.0};
        if (lMine[i] && lTheirs[i] && lTheirs[i]->GetDoubles(lValue))
        {
            lMine[i]->SetDoubles(lValue);
        }
    }
    if (mInternal->TextureAlpha && pOther.mInternal->TextureAlpha)
    {
        mInternal->TextureAlpha->SetDouble(pOther.mInternal->TextureAlpha->GetDouble());
    }
}

bool KFbxTexture::IsEqual(const KFbxTexture& pOther) const
{
    // Names are compared by their stems, so "Wood 01" and "Wood2" both give "Wood" and can be
    // equal.
    if (NameStem(GetName()) != NameStem(pOther.GetName()))
    {
        return false;
    }
    KVector4 lMine;
    KVector4 lTheirs;
    GetDefaultT(lMine);
    pOther.GetDefaultT(lTheirs);
    // Float values are compared exactly. Translation is compared in U and V, rotation in all three
    // components, and scaling in U and V together with the alpha.
    if (lMine[0] != lTheirs[0] || lMine[1] != lTheirs[1])
    {
        return false;
    }
    GetDefaultR(lMine);
    pOther.GetDefaultR(lTheirs);
    if (lMine[0] != lTheirs[0] || lMine[1] != lTheirs[1] || lMine[2] != lTheirs[2])
    {
        return false;
    }
    GetDefaultS(lMine);
    pOther.GetDefaultS(lTheirs);
    if (lMine[0] != lTheirs[0] || lMine[1] != lTheirs[1] || GetDefaultAlpha() != pOther.GetDefaultAlpha())
    {
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        if (mCropping[i] != pOther.mCropping[i])
        {
            return false;
        }
    }
    if (mAlphaSource != pOther.mAlphaSource || mMappingType != pOther.mMappingType ||
        mPlanarMappingNormal != pOther.mPlanarMappingNormal)
    {
        return false;
    }
    if (GetMaterialUse() != pOther.GetMaterialUse() || GetTextureUse() != pOther.GetTextureUse() ||
        GetSwapUV() != pOther.GetSwapUV())
    {
        return false;
    }
    // The wrap modes, the blend mode and the relative file name take no part in equality.
    if (mFileName != pOther.mFileName || mMediaName != pOther.mMediaName || mTypeName != pOther.mTypeName)
    {
        return false;
    }
    return SameVector2(mUVScaling, pOther.mUVScaling) && SameVector2(mUVTranslation, pOther.mUVTranslation);
}

KFbxObject* KFbxTexture::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // Unlike a skeleton's clone, this copy keeps the source's name. Only clone type 2 copies.
    KFbxTexture* lCopy = KFbxTexture::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

// ---------------------------------------------------------------------------
// KFbxObject

void KFbxTexture::DestroyDependents(bool pRecursive, bool pDependents)
{
    // Taken out of the geometry layers before the base destroys anything, while the texture is
    // still whole.
    KFbxGetSceneUpwardCalls().mForgetObjectInAllLayers(GetFbxSdkManager(), this);
    KFbxTakeNodeContainer::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

int KFbxTexture::GetNameSpaceType() const
{
    // Textures report namespace type 2; surface materials report 3.
    return 2;
}

KFbxObject_internal* KFbxTexture::GetInternal() const
{
    return mInternal;
}

KString KFbxTexture::GetTypeName() const
{
    // "TextureVideoClip" after construction or Reset, or whatever CopyFrom brought from the
    // source.
    return mTypeName;
}
