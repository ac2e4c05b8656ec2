// KFbxGlobalLightSettings and KFbxShadowPlane: the scene-wide light values,
// with the limits that keep the fog range and the shadow intensity sound.
#include "fbxfilesdk/scene/kfbxgloballightsettings.h"

#include <new>

#include "fbxfilesdk/foundation/kerror.h"

namespace {

// Indexed by EError; eINDEX_OUT_OF_RANGE is 0.
const char* const kMessages[] = {"Index out of range."};
const int kMessageCount = int(sizeof(kMessages) / sizeof(kMessages[0]));

// Ambient default: grey, 0.4 on each of red, green and blue.
const double kDefaultAmbient = 0.4;
const double kDefaultFogStart = 0.3;
const double kDefaultFogEnd = 1000.0;
const double kDefaultFogDensity = 0.002;
// The upper limit that SetShadowIntensity clamps to.
const double kMaxShadowIntensity = 300.0;

} // namespace

// The origin and normal both carry w = 0.
KFbxShadowPlane::KFbxShadowPlane() : mEnable(true), mOrigin(0.0, 0.0, 0.0, 0.0), mNormal(0.0, 1.0, 0.0, 0.0) {}

// The member defaults match RestoreDefaultSettings, which the constructor runs as well.
struct KFbxGlobalLightSettings::Record
{
    Record() : mError(kMessages, kMessageCount) {}

    KFbxColor mAmbientColor;
    bool mFogEnable = false;
    KFbxColor mFogColor;
    int mFogMode = 0;
    double mFogStart = kDefaultFogStart;
    double mFogEnd = kDefaultFogEnd;
    double mFogDensity = kDefaultFogDensity;
    bool mCastShadows = false;
    double mShadowIntensity = 0.0;
    KTypedArray<KFbxShadowPlane> mShadowPlanes;
    KErrorState mError;
};

// Allocated with nothrow. If it fails, RestoreDefaultSettings returns at once and every getter
// answers its default.
KFbxGlobalLightSettings::KFbxGlobalLightSettings() : mData(new (std::nothrow) Record)
{
    RestoreDefaultSettings();
}

KFbxGlobalLightSettings::~KFbxGlobalLightSettings()
{
    Destroy();
}

void KFbxGlobalLightSettings::RestoreDefaultSettings()
{
    if (!mData)
    {
        return;
    }
    // Alpha 0, as for the fog colour.
    mData->mAmbientColor.Set(kDefaultAmbient, kDefaultAmbient, kDefaultAmbient, 0.0);
    mData->mFogEnable = false;
    mData->mFogColor.Set(1.0, 1.0, 1.0, 0.0);
    mData->mFogMode = 0;
    // The end first: the start is limited by it.
    mData->mFogEnd = kDefaultFogEnd;
    // Written straight to the record, so the setters' limits do not apply to these defaults.
    mData->mFogStart = kDefaultFogStart;
    mData->mFogDensity = kDefaultFogDensity;
    mData->mCastShadows = false;
    mData->mShadowIntensity = 0.0;
    RemoveAllShadowPlanes();
}

void KFbxGlobalLightSettings::Destroy()
{
    // Resetting an empty owner does nothing, so the destructor may run after an explicit Destroy.
    mData.reset();
}

void KFbxGlobalLightSettings::SetAmbientColor(KFbxColor pColor)
{
    if (mData)
    {
        mData->mAmbientColor = pColor;
    }
}

KFbxColor KFbxGlobalLightSettings::GetAmbientColor() const
{
    // A default-constructed colour once the record is gone.
    return mData ? mData->mAmbientColor : KFbxColor();
}

void KFbxGlobalLightSettings::SetFogEnable(bool pEnable)
{
    if (mData)
    {
        mData->mFogEnable = pEnable;
    }
}

bool KFbxGlobalLightSettings::GetFogEnable() const
{
    return mData && mData->mFogEnable;
}

void KFbxGlobalLightSettings::SetFogColor(KFbxColor pColor)
{
    if (mData)
    {
        mData->mFogColor = pColor;
    }
}

KFbxColor KFbxGlobalLightSettings::GetFogColor() const
{
    return mData ? mData->mFogColor : KFbxColor();
}

void KFbxGlobalLightSettings::SetFogMode(int pMode)
{
    if (mData)
    {
        mData->mFogMode = pMode;
    }
}

int KFbxGlobalLightSettings::GetFogMode() const
{
    return mData ? mData->mFogMode : 0;
}

void KFbxGlobalLightSettings::SetFogDensity(double pDensity)
{
    if (mData)
    {
        mData->mFogDensity = pDensity;
    }
}

double KFbxGlobalLightSettings::GetFogDensity() const
{
    return mData ? mData->mFogDensity : 0.0;
}

void KFbxGlobalLightSettings::SetFogStart(double pStart)
{
    if (!mData)
    {
        return;
    }
    // Written so that NaN gives 0 rather than passing through.
    double lStart = pStart > 0.0 ? pStart : 0.0;
    // Clamped to the current end. With the end at 1000, 1500 becomes 1000 and -5 becomes 0.
    if (lStart > mData->mFogEnd)
    {
        lStart = mData->mFogEnd;
    }
    mData->mFogStart = lStart;
}

double KFbxGlobalLightSettings::GetFogStart() const
{
    return mData ? mData->mFogStart : 0.0;
}

void KFbxGlobalLightSettings::SetFogEnd(double pEnd)
{
    if (mData)
    {
        // The end is raised to the current start when lower. With the start at 0.3, 0.1 gives 0.3,
        // and NaN fails the comparison and also gives the start.
        mData->mFogEnd = pEnd >= mData->mFogStart ? pEnd : mData->mFogStart;
    }
}

double KFbxGlobalLightSettings::GetFogEnd() const
{
    return mData ? mData->mFogEnd : 0.0;
}

void KFbxGlobalLightSettings::SetCastShadows(bool pCastShadows)
{
    if (mData)
    {
        mData->mCastShadows = pCastShadows;
    }
}

bool KFbxGlobalLightSettings::GetCastShadows() const
{
    return mData && mData->mCastShadows;
}

void KFbxGlobalLightSettings::SetShadowIntensity(double pIntensity)
{
    if (!mData)
    {
        return;
    }
    // Negatives and NaN become 0, and 450 becomes 300.
    double lIntensity = pIntensity > 0.0 ? pIntensity : 0.0;
    if (lIntensity > kMaxShadowIntensity)
    {
        lIntensity = kMaxShadowIntensity;
    }
    mData->mShadowIntensity = lIntensity;
}

double KFbxGlobalLightSettings::GetShadowIntensity() const
{
    return mData ? mData->mShadowIntensity : 0.0;
}

int KFbxGlobalLightSettings::GetShadowPlaneCount() const
{
    return mData ? mData->mShadowPlanes.GetCount() : 0;
}

KFbxShadowPlane* KFbxGlobalLightSettings::GetShadowPlane(int pIndex)
{
    if (!mData)
    {
        return nullptr;
    }
    // A bad index records the error and returns null; no plane is touched.
    if (pIndex < 0 || pIndex >= mData->mShadowPlanes.GetCount())
    {
        mData->mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    return static_cast<KFbxShadowPlane*>(mData->mShadowPlanes.ItemAt(pIndex));
}

void KFbxGlobalLightSettings::AddShadowPlane(KFbxShadowPlane pPlane)
{
    if (mData)
    {
        // The plane is stored by value; later changes to the caller's copy do not reach it.
        mData->mShadowPlanes.Add(pPlane);
    }
}

void KFbxGlobalLightSettings::RemoveAllShadowPlanes()
{
    if (mData)
    {
        mData->mShadowPlanes.Clear();
    }
}

int KFbxGlobalLightSettings::GetLastErrorID() const
{
    // -1 once the record is gone or was never allocated.
    return mData ? mData->mError.GetLastErrorID() : -1;
}

const char* KFbxGlobalLightSettings::GetLastErrorString() const
{
    return mData ? mData->mError.GetLastErrorString() : "";
}
