// KFbxCamera, the camera node attribute: optics (field of view, focal length,
// film aperture), image format and aspect, clipping planes, background and view
// display settings. Most settings are typed properties of KFbxCamera_internal so
// that readers fill them by name; the animated ones live in the node's take nodes.
#ifndef FBXFILESDK_SCENE_KFBXCAMERA_H
#define FBXFILESDK_SCENE_KFBXCAMERA_H

#include <cstdint>
#include <new>

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxCamera_internal;
class KFCurve;

class KFbxCamera : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxCamera, KFbxNodeAttribute)

public:
    enum ECameraAspectRatioMode : int
    {
        eWINDOW_SIZE = 0,
        eFIXED_RATIO = 1,
        eFIXED_RESOLUTION = 2,
        eFIXED_WIDTH = 3,
        eFIXED_HEIGHT = 4
    };
    enum ECameraApertureMode : int
    {
        eHORIZONTAL_AND_VERTICAL = 0,
        eHORIZONTAL = 1,
        eVERTICAL = 2
    };
    enum ECameraGateFit : int
    {
        eGATE_FIT_NONE = 0,
        eGATE_FIT_VERTICAL = 1,
        eGATE_FIT_HORIZONTAL = 2,
        eGATE_FIT_FILL = 3,
        eGATE_FIT_OVERSCAN = 4,
        eGATE_FIT_STRETCH = 5
    };
    enum ECameraFormat : int
    {
        eCUSTOM_FORMAT = 0,
        eD1_NTSC = 1,
        eNTSC = 2,
        ePAL = 3,
        eD1_PAL = 4,
        eHD = 5,
        e640x480 = 6,
        e320x200 = 7,
        e320x240 = 8,
        e128x128 = 9,
        eFULL_SCREEN = 10
    };
    enum ECameraApertureFormat : int
    {
        eCUSTOM_APERTURE_FORMAT = 0,
        e16MM_THEATRICAL = 1,
        eSUPER_16MM = 2,
        e35MM_ACADEMY = 3,
        e35MM_TV_PROJECTION = 4,
        e35MM_FULL_APERTURE = 5,
        e35MM_185_PROJECTION = 6,
        e35MM_ANAMORPHIC = 7,
        e70MM_PROJECTION = 8,
        eVISTAVISION = 9,
        eDYNAVISION = 10,
        eIMAX = 11
    };
    enum ECameraBackgroundDisplayMode : int
    {
        eDISABLED = 0,
        eALWAYS = 1,
        eWHEN_MEDIA = 2
    };
    enum ECameraBackgroundDistanceMode : int
    {
        eRELATIVE_TO_INTEREST = 0,
        eRELATIVE_TO_CAMERA = 1
    };
    enum ECameraBackgroundDrawingMode : int
    {
        eBACKGROUND = 0,
        eFOREGROUND = 1,
        eBACKGROUND_AND_FOREGROUND = 2
    };
    enum ECameraSafeAreaStyle : int
    {
        eROUND = 0,
        eSQUARE = 1
    };
    enum ECameraProjectionType : int
    {
        ePERSPECTIVE = 0,
        eORTHOGONAL = 1
    };
    enum ECameraFocusDistanceSource : int
    {
        eSOURCE_CAMERA_INTEREST = 0,
        eSOURCE_SPECIFIC_DISTANCE = 1
    };

    // Names of the enumerations' values; null for a value not listed.
    static const char* GetAspectRatioModeName(int pValue);
    static const char* GetApertureModeName(int pValue);
    static const char* GetGateFitName(int pValue);
    static const char* GetFormatName(int pValue);
    static const char* GetApertureFormatName(int pValue);
    static const char* GetBackgroundDisplayModeName(int pValue);
    static const char* GetBackgroundDistanceModeName(int pValue);
    static const char* GetBackgroundDrawingModeName(int pValue);
    static const char* GetSafeAreaStyleName(int pValue);
    static const char* GetProjectionTypeName(int pValue);
    static const char* GetFocusDistanceSourceName(int pValue);

    // Every setting back to its default; the node's default translation too when attached.
    void Reset();
    // For a camera reset before it joined its node: puts back what the join
    // wrote into the channels' properties, leaving the camera as a whole
    // reset would (the node's default translation aside).
    void ResetJoinedChannels();
    KFbxCamera* CopyFrom(const KFbxCamera& pOther);

    // KFbxObject and KFbxNodeAttribute.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;
    EAttributeType GetAttributeType() const override;
    void RemoveChannels(KFbxTakeNode* pTakeNode) override;
    void AddPromisedChannels(KFbxTakeNode* pTakeNode) override;
    bool NamesPromisedChannel(const char* pName) const override;

    // Plain members.
    // The node's default translation; nothing when the camera is detached.
    void SetPosition(const KVector4& pPosition);
    KVector4 GetPosition() const;
    void SetUpVector(const KVector4& pVector) { mUpVector = pVector; }
    KVector4 GetUpVector() const { return mUpVector; }
    void SetDefaultInterestPosition(const KVector4& pPosition) { mInterestPosition = pPosition; }
    KVector4 GetDefaultInterestPosition() const { return mInterestPosition; }
    void SetBackgroundFileName(const char* pName) { mBackgroundFileName = pName; }
    // Null when empty.
    const char* GetBackgroundFileName() const;
    void SetBackgroundMediaName(const char* pName) { mBackgroundMediaName = pName; }
    // Null when empty.
    const char* GetBackgroundMediaName() const;
    void SetShowInfoOnMoving(bool pShow) { mShowInfoOnMoving = pShow; }
    bool GetShowInfoOnMoving() const { return mShowInfoOnMoving; }
    void SetDisplaySafeAreaOnRender(bool pShow) { mDisplaySafeAreaOnRender = pShow; }
    bool GetDisplaySafeAreaOnRender() const { return mDisplaySafeAreaOnRender; }
    void SetShowAudio(bool pShow) { mShowAudio = pShow; }
    bool GetShowAudio() const { return mShowAudio; }
    void SetAudioColor(const KFbxColor& pColor) { mAudioColor = pColor; }
    KFbxColor GetAudioColor() const { return mAudioColor; }
    void SetOrthoZoom(double pZoom) { mOrthoZoom = pZoom; }
    double GetOrthoZoom() const { return mOrthoZoom; }
    void SetAntialiasingMethod(int pMethod) { mAntialiasingMethod = pMethod; }
    int GetAntialiasingMethod() const { return mAntialiasingMethod; }
    void SetFrameSamplingType(int pType) { mFrameSamplingType = pType; }
    int GetFrameSamplingType() const { return mFrameSamplingType; }

    // Animated settings: the default take's curve while attached, else the property.
    double GetDefaultFieldOfView() const;
    double GetDefaultFieldOfViewX() const;
    double GetDefaultFieldOfViewY() const;
    double GetDefaultOpticalCenterX() const;
    double GetDefaultOpticalCenterY() const;
    double GetDefaultFocalLength() const;
    // Always the property.
    double GetDefaultRoll() const;
    double GetDefaultTurnTable() const;
    KFbxColor GetDefaultBackgroundColor() const;
    // The field-of-view setters hold the angle in 1 .. 179 degrees.
    void SetDefaultFieldOfView(double pValue);
    void SetDefaultFieldOfViewX(double pValue);
    void SetDefaultFieldOfViewY(double pValue);
    void SetDefaultOpticalCenterX(double pValue);
    void SetDefaultOpticalCenterY(double pValue);
    void SetDefaultFocalLength(double pValue);
    void SetDefaultRoll(double pValue);
    void SetDefaultTurnTable(double pValue);
    void SetRoll(double pValue) { SetDefaultRoll(pValue); }
    void SetTurnTable(double pValue) { SetDefaultTurnTable(pValue); }
    void SetDefaultBackgroundColor(const KFbxColor& pColor);

    // Optics: degrees from millimetres and back, through the film aperture.
    double ComputeFieldOfView(double pFocalLength) const;
    double ComputeFocalLength(double pAngleOfView) const;
    static double ComputeRatioValue(int pA, int pB, double pRatio);

    // Film aperture (inches); each setter but the format's makes the format custom.
    void SetApertureFormat(ECameraApertureFormat pFormat);
    ECameraApertureFormat GetApertureFormat() const;
    void SetApertureMode(ECameraApertureMode pMode);
    ECameraApertureMode GetApertureMode() const;
    void SetApertureWidth(double pWidth);
    double GetApertureWidth() const;
    void SetApertureHeight(double pHeight);
    double GetApertureHeight() const;
    void SetSqueezeRatio(double pRatio);
    double GetSqueezeRatio() const;

    // Image format and aspect.
    void SetFormat(ECameraFormat pFormat);
    ECameraFormat GetFormat() const;
    void SetAspect(ECameraAspectRatioMode pMode, double pWidth, double pHeight);
    ECameraAspectRatioMode GetAspectRatioMode() const;
    double GetAspectWidth() const;
    double GetAspectHeight() const;
    void SetPixelRatio(double pRatio);
    double GetPixelRatio() const;

    // Clipping planes, held in 0.001 .. 600000 with the far plane beyond the near one.
    void SetNearPlane(double pDistance);
    double GetNearPlane() const;
    void SetFarPlane(double pDistance);
    double GetFarPlane() const;

    // Background placement: bit 0 fit, bit 1 centre, bit 2 keep ratio, bit 3 crop.
    void SetBackgroundPlacementOptions(int pOptions);
    int GetBackgroundPlacementOptions() const;
    // Mode 0 turns real-time depth of field and antialiasing on, 1 off; others change nothing.
    void SetUseRealTimeDOFAndAA(int pMode);
    int GetUseRealTimeDOFAndAA() const;
    // The alpha is kept as given, without clamping.
    void SetFrameColor(const KFbxColor& pColor);
    KFbxColor GetFrameColor() const;

    void SetUseFrameColor(bool pUse);
    bool GetUseFrameColor() const;
    void SetShowName(bool pShow);
    bool GetShowName() const;
    void SetShowGrid(bool pShow);
    bool GetShowGrid() const;
    void SetShowAzimut(bool pShow);
    bool GetShowAzimut() const;
    void SetShowTimeCode(bool pShow);
    bool GetShowTimeCode() const;
    void SetViewFrustumNearFarPlane(bool pShow);
    bool GetViewFrustumNearFarPlane() const;
    void SetViewFrustumBackPlaneMode(ECameraBackgroundDisplayMode pMode);
    ECameraBackgroundDisplayMode GetViewFrustumBackPlaneMode() const;
    void SetBackPlaneDistance(double pDistance);
    double GetBackPlaneDistance() const;
    void SetBackPlaneDistanceMode(ECameraBackgroundDistanceMode pMode);
    ECameraBackgroundDistanceMode GetBackPlaneDistanceMode() const;
    void SetViewCameraToLookAt(bool pView);
    bool GetViewCameraToLookAt() const;
    void SetLockMode(bool pLock);
    bool GetLockMode() const;
    void SetBackgroundMode(ECameraBackgroundDrawingMode pMode);
    ECameraBackgroundDrawingMode GetBackgroundMode() const;
    void SetBackgroundAlphaTreshold(double pThreshold);
    double GetBackgroundAlphaTreshold() const;
    void SetForegroundTransparent(bool pTransparent);
    bool GetForegroundTransparent() const;
    void SetDisplaySafeArea(bool pShow);
    bool GetDisplaySafeArea() const;
    void SetSafeAreaDisplayStyle(ECameraSafeAreaStyle pStyle);
    ECameraSafeAreaStyle GetSafeAreaDisplayStyle() const;
    void SetProjectionType(ECameraProjectionType pType);
    ECameraProjectionType GetProjectionType() const;
    void SetUseDepthOfField(bool pUse);
    bool GetUseDepthOfField() const;
    void SetFocusSource(ECameraFocusDistanceSource pSource);
    ECameraFocusDistanceSource GetFocusSource() const;
    void SetFocusAngle(double pAngle);
    double GetFocusAngle() const;
    void SetFocusDistance(double pDistance);
    double GetFocusDistance() const;
    void SetUseAntialiasing(bool pUse);
    bool GetUseAntialiasing() const;
    void SetAntialiasingIntensity(double pIntensity);
    double GetAntialiasingIntensity() const;
    void SetUseAccumulationBuffer(bool pUse);
    bool GetUseAccumulationBuffer() const;
    void SetFrameSamplingCount(int pCount);
    int GetFrameSamplingCount() const;

protected:
    bool PromiseChannels(KFbxNode& pNode) override;

private:
    // The channels added to a take node; pPromised, when given, holds the
    // defaults kept for them while they were promised, written silently.
    void AddCameraChannels(KFbxTakeNode* pTakeNode, const float* pPromised);
    double GetCurveOrProperty(KFCurve* (KFbxTakeNode::*pChannel)(), const char* pProperty) const;
    void SetPropertyAndCurve(KFCurve* (KFbxTakeNode::*pChannel)(), const char* pProperty, double pValue);
    // The three field-of-view setters: limited to 1 .. 179 degrees, NaN refused.
    void SetFieldOfViewAndCurve(KFCurve* (KFbxTakeNode::*pChannel)(), const char* pProperty, double pValue);
    // The three film setters: at least 0.0001, NaN or the same value refused.
    void SetFilmValue(double (KFbxCamera_internal::*pGet)(), void (KFbxCamera_internal::*pSet)(double), double pValue);
    double GetPropertyDouble(const char* pName) const;
    void SetPropertyDouble(const char* pName, double pValue);
    // The part of Reset that a join writes over: roll to turntable. False
    // when a property set by name could not be made.
    bool ResetChannelStarts();
    // Reset, false when a property set by name could not be made.
    bool ResetWhole();

    KFbxCamera_internal* mInternal;
    // While the node's take 0 holds the channels only as a promise: the
    // defaults their curves would hold by now, the eight single channels in
    // the order they are added, then the background's red, green and blue.
    float mPromisedDefaults[11] = {};
    KVector4 mUpVector;
    KVector4 mInterestPosition;
    KString mBackgroundMediaName;
    KString mBackgroundFileName;
    double mOrthoZoom;
    bool mShowInfoOnMoving;
    bool mDisplaySafeAreaOnRender;
    bool mShowAudio;
    KFbxColor mAudioColor;
    int32_t mAntialiasingMethod;
    int32_t mFrameSamplingType;
};

// The typed properties of a camera, in the order of its property list: T a
// typed member, E a typed enumeration with its name function, C the colour, A
// an animatable property created by name with its data type.
#define KFBXCAMERA_PROPERTIES(T, E, C, A)                                                                              \
    A("Roll", "Roll")                                                                                                  \
    A("FieldOfView", "FieldOfView")                                                                                    \
    A("FieldOfViewX", "FieldOfView")                                                                                   \
    A("FieldOfViewY", "FieldOfView")                                                                                   \
    A("OpticalCenterX", "Real")                                                                                        \
    A("OpticalCenterY", "Real")                                                                                        \
    A("BackgroundColor", "Color")                                                                                      \
    A("TurnTable", "Real")                                                                                             \
    T(bool, DisplayTurnTableIcon, "DisplayTurnTableIcon")                                                              \
    A("Motion Blur Intensity", "Real")                                                                                 \
    T(bool, UseMotionBlur, "UseMotionBlur")                                                                            \
    T(bool, UseRealTimeMotionBlur, "UseRealTimeMotionBlur")                                                            \
    E(ECameraAspectRatioMode, ResolutionMode, "ResolutionMode", GetAspectRatioModeName)                                \
    E(ECameraApertureMode, ApertureMode, "ApertureMode", GetApertureModeName)                                          \
    E(ECameraGateFit, GateFit, "GateFit", GetGateFitName)                                                              \
    A("FocalLength", "Real")                                                                                           \
    E(ECameraFormat, CameraFormat, "CameraFormat", GetFormatName)                                                      \
    T(double, AspectW, "AspectW")                                                                                      \
    T(double, AspectH, "AspectH")                                                                                      \
    T(double, PixelAspectRatio, "PixelAspectRatio")                                                                    \
    T(bool, UseFrameColor, "UseFrameColor")                                                                            \
    C(FrameColor, "FrameColor")                                                                                        \
    T(bool, ShowName, "ShowName")                                                                                      \
    T(bool, ShowGrid, "ShowGrid")                                                                                      \
    T(bool, ShowOpticalCenter, "ShowOpticalCenter")                                                                    \
    T(bool, ShowAzimut, "ShowAzimut")                                                                                  \
    T(bool, ShowTimeCode, "ShowTimeCode")                                                                              \
    T(double, NearPlane, "NearPlane")                                                                                  \
    T(double, FarPlane, "FarPlane")                                                                                    \
    T(double, FilmWidth, "FilmWidth")                                                                                  \
    T(double, FilmHeight, "FilmHeight")                                                                                \
    T(double, FilmAspectRatio, "FilmAspectRatio")                                                                      \
    T(double, FilmSqueezeRatio, "FilmSqueezeRatio")                                                                    \
    E(ECameraApertureFormat, FilmFormatIndex, "FilmFormatIndex", GetApertureFormatName)                                \
    T(bool, ViewFrustum, "ViewFrustum")                                                                                \
    T(bool, ViewFrustumNearFarPlane, "ViewFrustumNearFarPlane")                                                        \
    E(ECameraBackgroundDisplayMode, ViewFrustumBackPlaneMode, "ViewFrustumBackPlaneMode",                              \
      GetBackgroundDisplayModeName)                                                                                    \
    T(double, BackPlaneDistance, "BackPlaneDistance")                                                                  \
    E(ECameraBackgroundDistanceMode, BackPlaneDistanceMode, "BackPlaneDistanceMode", GetBackgroundDistanceModeName)    \
    T(bool, ViewCameraToLookAt, "ViewCameraToLookAt")                                                                  \
    T(bool, LockMode, "LockMode")                                                                                      \
    T(bool, LockInterestNavigation, "LockInterestNavigation")                                                          \
    T(bool, FitImage, "FitImage")                                                                                      \
    T(bool, Crop, "Crop")                                                                                              \
    T(bool, Center, "Center")                                                                                          \
    T(bool, KeepRatio, "KeepRatio")                                                                                    \
    E(ECameraBackgroundDrawingMode, BackgroundMode, "BackgroundMode", GetBackgroundDrawingModeName)                    \
    T(double, BackgroundAlphaTreshold, "BackgroundAlphaTreshold")                                                      \
    T(bool, ForegroundTransparent, "ForegroundTransparent")                                                            \
    T(bool, DisplaySafeArea, "DisplaySafeArea")                                                                        \
    E(ECameraSafeAreaStyle, SafeAreaDisplayStyle, "SafeAreaDisplayStyle", GetSafeAreaStyleName)                        \
    T(double, SafeAreaAspectRatio, "SafeAreaAspectRatio")                                                              \
    T(bool, Use2DMagnifierZoom, "Use2DMagnifierZoom")                                                                  \
    A("2D Magnifier Zoom", "Real")                                                                                     \
    A("2D Magnifier X", "Real")                                                                                        \
    A("2D Magnifier Y", "Real")                                                                                        \
    E(ECameraProjectionType, CameraProjectionType, "CameraProjectionType", GetProjectionTypeName)                      \
    T(bool, UseRealTimeDOFAndAA, "UseRealTimeDOFAndAA")                                                                \
    T(bool, UseDepthOfField, "UseDepthOfField")                                                                        \
    E(ECameraFocusDistanceSource, FocusSource, "FocusSource", GetFocusDistanceSourceName)                              \
    T(double, FocusAngle, "FocusAngle")                                                                                \
    T(double, FocusDistance, "FocusDistance")                                                                          \
    T(bool, UseAntialiasing, "UseAntialiasing")                                                                        \
    T(double, AntialiasingIntensity, "AntialiasingIntensity")                                                          \
    T(bool, UseAccumulationBuffer, "UseAccumulationBuffer")                                                            \
    T(int, FrameSamplingCount, "FrameSamplingCount")

// The typed properties the camera's own code sets through the property object
// rather than its Set/Get pair: they are made with the camera, the others
// when first reached.
constexpr bool KFbxCameraSameName(const char* pA, const char* pB)
{
    for (; *pA && *pA == *pB; ++pA, ++pB)
    {
    }
    return *pA == *pB;
}
constexpr bool KFbxCameraSetThroughProperty(const char* pName)
{
    return KFbxCameraSameName(pName, "FrameColor") || KFbxCameraSameName(pName, "FilmAspectRatio") ||
           KFbxCameraSameName(pName, "SafeAreaAspectRatio");
}

// A typed property of the camera that is constructed only when it is made:
// most cameras never make most of theirs, and need not build and take apart
// property objects nobody reaches.
template <class T>
class KFbxCameraLateProperty
{
public:
    KFbxCameraLateProperty() = default;
    ~KFbxCameraLateProperty()
    {
        if (mBuilt)
        {
            Get().~KPropertyTemplate<T>();
        }
    }
    KFbxCameraLateProperty(const KFbxCameraLateProperty&) = delete;
    KFbxCameraLateProperty& operator=(const KFbxCameraLateProperty&) = delete;

    // The property, built on the first call.
    KPropertyTemplate<T>& Build()
    {
        if (!mBuilt)
        {
            ::new (static_cast<void*>(mStorage)) KPropertyTemplate<T>();
            mBuilt = true;
        }
        return Get();
    }

private:
    KPropertyTemplate<T>& Get() { return *std::launder(reinterpret_cast<KPropertyTemplate<T>*>(mStorage)); }

    alignas(KPropertyTemplate<T>) unsigned char mStorage[sizeof(KPropertyTemplate<T>)];
    bool mBuilt = false;
};

template <class T, bool pSetThroughProperty>
struct KFbxCameraPropertyMember
{
    typedef KFbxCameraLateProperty<T> Type;
};
template <class T>
struct KFbxCameraPropertyMember<T, true>
{
    typedef KPropertyTemplate<T> Type;
};

template <class T>
KPropertyTemplate<T>& KFbxCameraBuildProperty(KPropertyTemplate<T>& pProperty)
{
    return pProperty;
}
template <class T>
KPropertyTemplate<T>& KFbxCameraBuildProperty(KFbxCameraLateProperty<T>& pProperty)
{
    return pProperty.Build();
}

// The private part of a camera: its typed properties, each bound to a Set/Get
// pair that only stores and answers, and the animatable properties by name.
class KFbxCamera_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxCamera_internal(KFbxCamera* pOwner);
    ~KFbxCamera_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    // The names of the list as the class makes it, in order.
    static int GetOwnListCount();
    static const char* GetOwnListName(int pIndex);
    // The list holds those names in that order, made or promised (no
    // property added, removed or renamed since).
    bool HoldsOwnList() const;

protected:
    // Every property of the list is promised, after the attribute's colour:
    // a camera's settings live in the Set/Get pairs' members, and most
    // cameras are never asked for most of their properties as objects.
    void MakePromisedProperty(int pSlot) override;

public:
    // The Set/Get pair of each typed property in the list's order, written
    // out so that each can be found by its name; the definitions are made
    // from the list, so the compiler checks the two against each other.
    virtual void SetDisplayTurnTableIcon(bool pValue);
    virtual bool GetDisplayTurnTableIcon();
    virtual void SetUseMotionBlur(bool pValue);
    virtual bool GetUseMotionBlur();
    virtual void SetUseRealTimeMotionBlur(bool pValue);
    virtual bool GetUseRealTimeMotionBlur();
    virtual void SetResolutionMode(KFbxCamera::ECameraAspectRatioMode pValue);
    virtual KFbxCamera::ECameraAspectRatioMode GetResolutionMode();
    virtual void SetApertureMode(KFbxCamera::ECameraApertureMode pValue);
    virtual KFbxCamera::ECameraApertureMode GetApertureMode();
    virtual void SetGateFit(KFbxCamera::ECameraGateFit pValue);
    virtual KFbxCamera::ECameraGateFit GetGateFit();
    virtual void SetCameraFormat(KFbxCamera::ECameraFormat pValue);
    virtual KFbxCamera::ECameraFormat GetCameraFormat();
    virtual void SetAspectW(double pValue);
    virtual double GetAspectW();
    virtual void SetAspectH(double pValue);
    virtual double GetAspectH();
    virtual void SetPixelAspectRatio(double pValue);
    virtual double GetPixelAspectRatio();
    virtual void SetUseFrameColor(bool pValue);
    virtual bool GetUseFrameColor();
    virtual void SetFrameColor(KgeRGBVector pValue, double pFourth);
    virtual KgeRGBVector GetFrameColor();
    virtual void SetShowName(bool pValue);
    virtual bool GetShowName();
    virtual void SetShowGrid(bool pValue);
    virtual bool GetShowGrid();
    virtual void SetShowOpticalCenter(bool pValue);
    virtual bool GetShowOpticalCenter();
    virtual void SetShowAzimut(bool pValue);
    virtual bool GetShowAzimut();
    virtual void SetShowTimeCode(bool pValue);
    virtual bool GetShowTimeCode();
    virtual void SetNearPlane(double pValue);
    virtual double GetNearPlane();
    virtual void SetFarPlane(double pValue);
    virtual double GetFarPlane();
    virtual void SetFilmWidth(double pValue);
    virtual double GetFilmWidth();
    virtual void SetFilmHeight(double pValue);
    virtual double GetFilmHeight();
    virtual void SetFilmAspectRatio(double pValue);
    virtual double GetFilmAspectRatio();
    virtual void SetFilmSqueezeRatio(double pValue);
    virtual double GetFilmSqueezeRatio();
    virtual void SetFilmFormatIndex(KFbxCamera::ECameraApertureFormat pValue);
    virtual KFbxCamera::ECameraApertureFormat GetFilmFormatIndex();
    virtual void SetViewFrustum(bool pValue);
    virtual bool GetViewFrustum();
    virtual void SetViewFrustumNearFarPlane(bool pValue);
    virtual bool GetViewFrustumNearFarPlane();
    virtual void SetViewFrustumBackPlaneMode(KFbxCamera::ECameraBackgroundDisplayMode pValue);
    virtual KFbxCamera::ECameraBackgroundDisplayMode GetViewFrustumBackPlaneMode();
    virtual void SetBackPlaneDistance(double pValue);
    virtual double GetBackPlaneDistance();
    virtual void SetBackPlaneDistanceMode(KFbxCamera::ECameraBackgroundDistanceMode pValue);
    virtual KFbxCamera::ECameraBackgroundDistanceMode GetBackPlaneDistanceMode();
    virtual void SetViewCameraToLookAt(bool pValue);
    virtual bool GetViewCameraToLookAt();
    virtual void SetLockMode(bool pValue);
    virtual bool GetLockMode();
    virtual void SetLockInterestNavigation(bool pValue);
    virtual bool GetLockInterestNavigation();
    virtual void SetFitImage(bool pValue);
    virtual bool GetFitImage();
    virtual void SetCrop(bool pValue);
    virtual bool GetCrop();
    virtual void SetCenter(bool pValue);
    virtual bool GetCenter();
    virtual void SetKeepRatio(bool pValue);
    virtual bool GetKeepRatio();
    virtual void SetBackgroundMode(KFbxCamera::ECameraBackgroundDrawingMode pValue);
    virtual KFbxCamera::ECameraBackgroundDrawingMode GetBackgroundMode();
    virtual void SetBackgroundAlphaTreshold(double pValue);
    virtual double GetBackgroundAlphaTreshold();
    virtual void SetForegroundTransparent(bool pValue);
    virtual bool GetForegroundTransparent();
    virtual void SetDisplaySafeArea(bool pValue);
    virtual bool GetDisplaySafeArea();
    virtual void SetSafeAreaDisplayStyle(KFbxCamera::ECameraSafeAreaStyle pValue);
    virtual KFbxCamera::ECameraSafeAreaStyle GetSafeAreaDisplayStyle();
    virtual void SetSafeAreaAspectRatio(double pValue);
    virtual double GetSafeAreaAspectRatio();
    virtual void SetUse2DMagnifierZoom(bool pValue);
    virtual bool GetUse2DMagnifierZoom();
    virtual void SetCameraProjectionType(KFbxCamera::ECameraProjectionType pValue);
    virtual KFbxCamera::ECameraProjectionType GetCameraProjectionType();
    virtual void SetUseRealTimeDOFAndAA(bool pValue);
    virtual bool GetUseRealTimeDOFAndAA();
    virtual void SetUseDepthOfField(bool pValue);
    virtual bool GetUseDepthOfField();
    virtual void SetFocusSource(KFbxCamera::ECameraFocusDistanceSource pValue);
    virtual KFbxCamera::ECameraFocusDistanceSource GetFocusSource();
    virtual void SetFocusAngle(double pValue);
    virtual double GetFocusAngle();
    virtual void SetFocusDistance(double pValue);
    virtual double GetFocusDistance();
    virtual void SetUseAntialiasing(bool pValue);
    virtual bool GetUseAntialiasing();
    virtual void SetAntialiasingIntensity(double pValue);
    virtual double GetAntialiasingIntensity();
    virtual void SetUseAccumulationBuffer(bool pValue);
    virtual bool GetUseAccumulationBuffer();
    virtual void SetFrameSamplingCount(int pValue);
    virtual int GetFrameSamplingCount();

#define KFBXCAMERA_MEMBER_T(pType, pMember, pName)                                                                     \
    KFbxCameraPropertyMember<pType, KFbxCameraSetThroughProperty(pName)>::Type pMember;
#define KFBXCAMERA_MEMBER_E(pType, pMember, pName, pNames)                                                             \
    KFbxCameraPropertyMember<KFbxCamera::pType, KFbxCameraSetThroughProperty(pName)>::Type pMember;
#define KFBXCAMERA_MEMBER_C(pMember, pName)                                                                            \
    KFbxCameraPropertyMember<KgeRGBVector, KFbxCameraSetThroughProperty(pName)>::Type pMember;
#define KFBXCAMERA_MEMBER_A(pName, pDataType)
    KFBXCAMERA_PROPERTIES(KFBXCAMERA_MEMBER_T, KFBXCAMERA_MEMBER_E, KFBXCAMERA_MEMBER_C, KFBXCAMERA_MEMBER_A)
#undef KFBXCAMERA_MEMBER_T
#undef KFBXCAMERA_MEMBER_E
#undef KFBXCAMERA_MEMBER_C
#undef KFBXCAMERA_MEMBER_A

    // The fourth double of "FrameColor", beside the three the property exchanges.
    double mFrameColorAlpha;

private:
#define KFBXCAMERA_VALUE_T(pType, pMember, pName) pType m##pMember##Value;
#define KFBXCAMERA_VALUE_E(pType, pMember, pName, pNames) KFbxCamera::pType m##pMember##Value;
#define KFBXCAMERA_VALUE_C(pMember, pName) KgeRGBVector m##pMember##Value;
#define KFBXCAMERA_VALUE_A(pName, pDataType)
    KFBXCAMERA_PROPERTIES(KFBXCAMERA_VALUE_T, KFBXCAMERA_VALUE_E, KFBXCAMERA_VALUE_C, KFBXCAMERA_VALUE_A)
#undef KFBXCAMERA_VALUE_T
#undef KFBXCAMERA_VALUE_E
#undef KFBXCAMERA_VALUE_C
#undef KFBXCAMERA_VALUE_A
};

#endif
