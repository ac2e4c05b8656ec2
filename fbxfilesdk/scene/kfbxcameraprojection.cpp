// The camera's optics and image format: field of view and focal length through
// the film aperture, aperture formats, camera formats with their resolutions and
// pixel ratios, aspect modes and the clipping planes, each setter keeping the
// dependent values consistent.
#include <cmath>

#include "fbxfilesdk/scene/kfbxcamera.h"

namespace {

const double kInchToMillimetre = 25.4;
const double kRadianToDegree = 57.29577951308232;
const double kDegreeToRadian = 0.017453292519943295;
// Floor applied by SetFilmValue to film width, height and squeeze, so a zero or negative value is
// stored as 0.0001 instead.
const double kMinFilmSize = 0.0001;
// Floor for an aspect value that is a ratio rather than a pixel count: the width in eFIXED_RATIO
// mode, and the free side in eFIXED_WIDTH or eFIXED_HEIGHT mode.
const double kMinAspectRatio = 0.001;
// Floor for an aspect value counted in pixels; SetFormat relies on it when it divides by the
// aspect width or height.
const double kMinAspectPixels = 1.0;
// SetPixelRatio clamps into [kMinPixelRatio, kMaxPixelRatio].
const double kMinPixelRatio = 0.05;
const double kMaxPixelRatio = 20.0;
// Near and far are clamped so that each still leaves room for kMinPlaneGap on the other side,
// which lets the other plane be moved without leaving this range.
const double kMinPlane = 0.001;
const double kMaxPlane = 600000.0;
// The least distance kept between the near and the far plane, so that a
// projection built from them never divides by zero.
const double kMinPlaneGap = 0.001;

// One entry of the aperture table: width and height in inches (ApertureInMillimetres multiplies
// them by 25.4) and the squeeze ratio set with them.
struct ApertureFormat
{
    double mWidth;
    double mHeight;
    double mSqueeze;
};

// Indexed by aperture format; entry 0 (custom) is never read.
const ApertureFormat kApertureFormats[] = {{0.0, 0.0, 1.0},     {0.404, 0.295, 1.0}, {0.493, 0.292, 1.0},
                                           {0.864, 0.63, 1.0},  {0.816, 0.612, 1.0}, {0.98, 0.735, 1.0},
                                           {0.825, 0.446, 1.0}, {0.864, 0.732, 2.0}, {2.066, 0.906, 1.0},
                                           {1.485, 0.991, 1.0}, {2.08, 1.48, 1.0},   {2.772, 2.072, 1.0}};

// A resolution in pixels and the image aspect ratio; SetFormat turns the ratio into a pixel ratio
// through ComputeRatioValue.
struct CameraFormat
{
    int mWidth;
    int mHeight;
    double mRatio;
};

// The ratios are the ten-decimal constants files were written with, not 4/3
// and 16/9, so square-pixel formats come out just below 1. Format 9 has none.
const double kRatio4x3 = 1.3333333333;
const double kRatio16x9 = 1.7777777777;
// Indexed by camera format; entries 0 and 9 are all zero and are never read, because
// IsKnownCameraFormat rejects both.
const CameraFormat kCameraFormats[] = {{0, 0, 0.0},           {720, 486, kRatio4x3},  {640, 480, kRatio4x3},
                                       {570, 486, kRatio4x3}, {720, 576, kRatio4x3},  {1920, 1080, kRatio16x9},
                                       {640, 480, kRatio4x3}, {320, 200, kRatio4x3},  {320, 240, kRatio4x3},
                                       {0, 0, 0.0},           {1280, 1024, kRatio4x3}};

bool IsKnownCameraFormat(int pFormat)
{
    return pFormat >= 1 && pFormat <= 10 && pFormat != 9;
}

// A NaN fails the comparison and so yields pMin.
double AtLeast(double pValue, double pMin)
{
    return pValue > pMin ? pValue : pMin;
}

// A NaN has no place in a limited range: the setters keep the old value.
bool IsNumber(double pValue)
{
    return !std::isnan(pValue);
}

} // namespace

// ---------------------------------------------------------------------------
// Optics

namespace {

// The film dimension the field of view spans, in millimetres: the height in vertical mode; in any
// other mode, the width widened by the squeeze ratio.
double ApertureInMillimetres(KFbxCamera_internal& pIn)
{
    if (pIn.GetApertureMode() == KFbxCamera::eVERTICAL)
    {
        return pIn.GetFilmHeight() * kInchToMillimetre;
    }
    return pIn.GetFilmWidth() * kInchToMillimetre * pIn.GetFilmSqueezeRatio();
}

} // namespace

double KFbxCamera::ComputeFieldOfView(double pFocalLength) const
{
    if (pFocalLength == 0.0 || !mInternal)
    {
        return 0.0;
    }
    // Example: width 0.98 in with squeeze 1 gives 24.892 mm; with a 35 mm focal length, 2 *
    // atan(24.892 / 70) comes to about 39.2 degrees.
    return 2.0 * std::atan(ApertureInMillimetres(*mInternal) / pFocalLength * 0.5) * kRadianToDegree;
}

double KFbxCamera::ComputeFocalLength(double pAngleOfView) const
{
    if (pAngleOfView == 0.0 || !mInternal)
    {
        return 0.0;
    }
    const double lTangent = std::tan(pAngleOfView * kDegreeToRadian * 0.5);
    // Guards the division below against a zero tangent.
    if (lTangent == 0.0)
    {
        return 0.0;
    }
    // Inverse of ComputeFieldOfView: 39.2 degrees over 24.892 mm gives back about 35 mm.
    return ApertureInMillimetres(*mInternal) / lTangent * 0.5;
}

// Divides pRatio by pA/pB, which gives the pixel ratio that makes pA by pB pixels show pRatio; a
// zero side counts as 1. Example: 720, 486 and 1.3333333333 give 1.3333333333 / 1.4814814815 =
// about 0.9.
double KFbxCamera::ComputeRatioValue(int pA, int pB, double pRatio)
{
    const uint32_t lA = pA == 0 ? 1u : static_cast<uint32_t>(pA);
    const uint32_t lB = pB == 0 ? 1u : static_cast<uint32_t>(pB);
    return pRatio / (static_cast<double>(lA) / static_cast<double>(lB));
}

// ---------------------------------------------------------------------------
// Film aperture

void KFbxCamera::SetApertureFormat(ECameraApertureFormat pFormat)
{
    if (!mInternal)
    {
        return;
    }
    KFbxCamera_internal& lIn = *mInternal;
    // Only formats from e16MM_THEATRICAL to eIMAX index the table. Any other value, the custom one
    // included, keeps the current width, height and squeeze and only records the format as custom.
    if (pFormat >= e16MM_THEATRICAL && pFormat <= eIMAX)
    {
        const ApertureFormat& lFormat = kApertureFormats[pFormat];
        lIn.SetFilmFormatIndex(pFormat);
        lIn.SetFilmWidth(lFormat.mWidth);
        lIn.SetFilmHeight(lFormat.mHeight);
        lIn.SetFilmSqueezeRatio(lFormat.mSqueeze);
    }
    else
    {
        lIn.SetFilmFormatIndex(eCUSTOM_APERTURE_FORMAT);
    }
    // A zero height has no ratio: the previous one stays.
    if (lIn.GetFilmHeight() != 0.0)
    {
        // Example: 0.864 by 0.63 gives a ratio of about 1.371.
        lIn.FilmAspectRatio.SetDouble(lIn.GetFilmWidth() / lIn.GetFilmHeight());
    }
}

KFbxCamera::ECameraApertureFormat KFbxCamera::GetApertureFormat() const
{
    return mInternal ? mInternal->GetFilmFormatIndex() : eCUSTOM_APERTURE_FORMAT;
}

// Shared body of the three aperture setters, with pGet and pSet selecting the field. An equal
// value returns early and does not reset the format. Otherwise the value is floored at
// kMinFilmSize and stored. SetApertureFormat(eCUSTOM_APERTURE_FORMAT) then records the custom
// format and recomputes FilmAspectRatio from the new width and height.
void KFbxCamera::SetFilmValue(double (KFbxCamera_internal::*pGet)(), void (KFbxCamera_internal::*pSet)(double),
                              double pValue)
{
    if (!mInternal || !IsNumber(pValue) || pValue == (mInternal->*pGet)())
    {
        return;
    }
    (mInternal->*pSet)(AtLeast(pValue, kMinFilmSize));
    SetApertureFormat(eCUSTOM_APERTURE_FORMAT);
}

void KFbxCamera::SetApertureWidth(double pWidth)
{
    SetFilmValue(&KFbxCamera_internal::GetFilmWidth, &KFbxCamera_internal::SetFilmWidth, pWidth);
}

double KFbxCamera::GetApertureWidth() const
{
    return mInternal ? mInternal->GetFilmWidth() : 0.0;
}

void KFbxCamera::SetApertureHeight(double pHeight)
{
    SetFilmValue(&KFbxCamera_internal::GetFilmHeight, &KFbxCamera_internal::SetFilmHeight, pHeight);
}

double KFbxCamera::GetApertureHeight() const
{
    return mInternal ? mInternal->GetFilmHeight() : 0.0;
}

void KFbxCamera::SetSqueezeRatio(double pRatio)
{
    SetFilmValue(&KFbxCamera_internal::GetFilmSqueezeRatio, &KFbxCamera_internal::SetFilmSqueezeRatio, pRatio);
}

double KFbxCamera::GetSqueezeRatio() const
{
    return mInternal ? mInternal->GetFilmSqueezeRatio() : 0.0;
}

// ---------------------------------------------------------------------------
// Image format and aspect

void KFbxCamera::SetFormat(ECameraFormat pFormat)
{
    if (!mInternal)
    {
        return;
    }
    KFbxCamera_internal& lIn = *mInternal;
    // The mode is read before SetAspect below replaces it with eFIXED_RESOLUTION, so that it can
    // be restored at the end.
    const ECameraAspectRatioMode lMode = lIn.GetResolutionMode();
    // SetAspect and SetPixelRatio call SetFormat(eCUSTOM_FORMAT), and that call ends here after
    // only recording the format, so the two calls do not recurse any further.
    if (!IsKnownCameraFormat(pFormat))
    {
        lIn.SetCameraFormat(eCUSTOM_FORMAT);
        return;
    }
    const CameraFormat& lFormat = kCameraFormats[pFormat];
    // SetAspect and SetPixelRatio both record the format as custom, so the chosen format can only
    // be stored after them.
    SetAspect(eFIXED_RESOLUTION, lFormat.mWidth, lFormat.mHeight);
    SetPixelRatio(ComputeRatioValue(lFormat.mWidth, lFormat.mHeight, lFormat.mRatio));
    lIn.SetCameraFormat(pFormat);
    // Back to the caller's mode; the pixel sizes are at least 1, so the
    // divisions are safe.
    switch (lMode)
    {
    case eFIXED_RATIO:
        // Example: 720 by 486 at pixel ratio 0.9 becomes about 1.333 by 1.
        lIn.SetAspectW(lIn.GetAspectW() / lIn.GetAspectH() * lIn.GetPixelAspectRatio());
        lIn.SetAspectH(1.0);
        lIn.SetResolutionMode(eFIXED_RATIO);
        break;
    case eFIXED_WIDTH:
        // The width stays in pixels and the height becomes a ratio: 1920 by 1080 turns into 1920
        // by 0.5625.
        lIn.SetAspectH(lIn.GetAspectH() / lIn.GetAspectW());
        lIn.SetResolutionMode(eFIXED_WIDTH);
        break;
    case eFIXED_HEIGHT:
        // The height stays in pixels and the width becomes a ratio: 640 by 480 turns into about
        // 1.333 by 480.
        lIn.SetAspectW(lIn.GetAspectW() / lIn.GetAspectH());
        lIn.SetResolutionMode(eFIXED_HEIGHT);
        break;
    // Any other earlier mode, window size included, is left as the eFIXED_RESOLUTION that
    // SetAspect set.
    default: break;
    }
}

KFbxCamera::ECameraFormat KFbxCamera::GetFormat() const
{
    return mInternal ? mInternal->GetCameraFormat() : eCUSTOM_FORMAT;
}

void KFbxCamera::SetAspect(ECameraAspectRatioMode pMode, double pWidth, double pHeight)
{
    if (!mInternal)
    {
        return;
    }
    KFbxCamera_internal& lIn = *mInternal;
    switch (pMode)
    {
    // Window size stores both values without any floor.
    case eWINDOW_SIZE:
        lIn.SetAspectW(pWidth);
        lIn.SetAspectH(pHeight);
        break;
    case eFIXED_RATIO:
        // Only the ratio is kept, in the width; the height is fixed at 1.
        lIn.SetAspectW(AtLeast(pWidth, kMinAspectRatio));
        lIn.SetAspectH(1.0);
        break;
    case eFIXED_RESOLUTION:
        lIn.SetAspectW(AtLeast(pWidth, kMinAspectPixels));
        lIn.SetAspectH(AtLeast(pHeight, kMinAspectPixels));
        break;
    case eFIXED_WIDTH:
        // One side counts pixels (floor 1) and the other is a ratio (floor 0.001); eFIXED_HEIGHT
        // below is the mirror case.
        lIn.SetAspectW(AtLeast(pWidth, kMinAspectPixels));
        lIn.SetAspectH(AtLeast(pHeight, kMinAspectRatio));
        break;
    case eFIXED_HEIGHT:
        lIn.SetAspectW(AtLeast(pWidth, kMinAspectRatio));
        lIn.SetAspectH(AtLeast(pHeight, kMinAspectPixels));
        break;
    // An unknown mode writes no sizes but is still stored as the mode below.
    default: break;
    }
    // With a custom format SetFormat only records the format, so the mode set next is the one
    // kept.
    SetFormat(eCUSTOM_FORMAT);
    lIn.SetResolutionMode(pMode);
}

KFbxCamera::ECameraAspectRatioMode KFbxCamera::GetAspectRatioMode() const
{
    return mInternal ? mInternal->GetResolutionMode() : eWINDOW_SIZE;
}

double KFbxCamera::GetAspectWidth() const
{
    return mInternal ? mInternal->GetAspectW() : 0.0;
}

double KFbxCamera::GetAspectHeight() const
{
    return mInternal ? mInternal->GetAspectH() : 0.0;
}

void KFbxCamera::SetPixelRatio(double pRatio)
{
    // An unchanged ratio returns early, so the format is not marked custom without need.
    if (!mInternal || !IsNumber(pRatio) || pRatio == mInternal->GetPixelAspectRatio())
    {
        return;
    }
    // Examples: 0.01 is stored as 0.05, and 30 as 20.
    mInternal->SetPixelAspectRatio(pRatio < kMinPixelRatio ? kMinPixelRatio
                                                           : (pRatio > kMaxPixelRatio ? kMaxPixelRatio : pRatio));
    SetFormat(eCUSTOM_FORMAT);
}

double KFbxCamera::GetPixelRatio() const
{
    return mInternal ? mInternal->GetPixelAspectRatio() : 0.0;
}

// ---------------------------------------------------------------------------
// Clipping planes

void KFbxCamera::SetNearPlane(double pDistance)
{
    if (!mInternal || !IsNumber(pDistance))
    {
        return;
    }
    const double lNear = ClampDouble(pDistance, kMinPlane, kMaxPlane - kMinPlaneGap);
    mInternal->SetNearPlane(lNear);
    // The far plane is pushed out to stay at least kMinPlaneGap beyond the near one: near 500 with
    // far 100 moves far to 500.001.
    if (mInternal->GetFarPlane() < lNear + kMinPlaneGap)
    {
        mInternal->SetFarPlane(lNear + kMinPlaneGap);
    }
}

double KFbxCamera::GetNearPlane() const
{
    return mInternal ? mInternal->GetNearPlane() : 0.0;
}

void KFbxCamera::SetFarPlane(double pDistance)
{
    if (!mInternal || !IsNumber(pDistance))
    {
        return;
    }
    const double lFar = ClampDouble(pDistance, kMinPlane + kMinPlaneGap, kMaxPlane);
    mInternal->SetFarPlane(lFar);
    // The near plane is pulled in to stay kMinPlaneGap short of the far one: far 0.5 with near 2
    // moves near to 0.499.
    if (mInternal->GetNearPlane() > lFar - kMinPlaneGap)
    {
        mInternal->SetNearPlane(lFar - kMinPlaneGap);
    }
}

double KFbxCamera::GetFarPlane() const
{
    return mInternal ? mInternal->GetFarPlane() : 0.0;
}
