// Node attribute blocks of the FBX readers: the type text of a model chooses
// the attribute (null, marker, skeleton, light, camera, camera switcher,
// optical reference or geometry), which is created, filled from the fields
// of the model's block and attached to the node.
#include <cstring>
#include <string>

#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/object/kfbxdatatype.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxopticalreference.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"

namespace {
// Lights written before this version keep their own colour, intensity, cone
// angle and fog.
constexpr int32_t kLightColorVersion = 201;
// A limb node without a "Properties" block gives its size in hundredths.
constexpr double kLimbNodeSizeScale = 100.0;
// Camera block versions from which the aspect is in doubles, the lens is a
// focal length and the background is a media name.
constexpr int32_t kDoubleAspectVersion = 117;
constexpr int32_t kFocalLengthVersion = 210;
constexpr int32_t kMediaVersion = 200;

// The text after the first "::", or the whole text without one.
const char* StripPrefix(const char* pText)
{
    const char* lSeparator = pText ? std::strstr(pText, "::") : nullptr;
    return lSeparator ? lSeparator + 2 : (pText ? pText : "");
}

// Replaces pColor (alpha kept) when the block has a "Color" field.
bool ReadColor(KFbx& pFile, KFbxColor& pColor)
{
    if (!pFile.FieldReadBegin("Color"))
    {
        return false;
    }
    double lValue[3] = {pColor.mRed, pColor.mGreen, pColor.mBlue};
    pFile.FieldReadDn(lValue, 3);
    pFile.FieldReadEnd();
    pColor = KFbxColor(lValue[0], lValue[1], lValue[2]);
    return true;
}

// The colour of a marker kept in its "Color" channel's X, Y and Z defaults.
void ReadColorChannel(KFbx& pFile, KFbxColor& pColor)
{
    const int lCount = pFile.FieldGetInstanceCount("Channel");
    for (int i = 0; i < lCount; ++i)
    {
        if (!pFile.FieldReadBeginAt("Channel", i))
        {
            continue;
        }
        const bool lIsColor = std::strcmp(StripPrefix(pFile.FieldReadC()), "Color") == 0;
        if (lIsColor && pFile.FieldReadBlockBegin())
        {
            double* const lComponents[3] = {&pColor.mRed, &pColor.mGreen, &pColor.mBlue};
            const int lChannels = pFile.FieldGetInstanceCount("Channel");
            for (int j = 0; j < lChannels; ++j)
            {
                if (!pFile.FieldReadBeginAt("Channel", j))
                {
                    continue;
                }
                const char* lAxis = StripPrefix(pFile.FieldReadC());
                const int lIndex = std::strcmp(lAxis, "X") == 0   ? 0
                                   : std::strcmp(lAxis, "Y") == 0 ? 1
                                   : std::strcmp(lAxis, "Z") == 0 ? 2
                                                                  : -1;
                if (lIndex >= 0 && pFile.FieldReadBlockBegin())
                {
                    *lComponents[lIndex] = pFile.FieldReadNamedD("Default", *lComponents[lIndex]);
                    pFile.FieldReadBlockEnd();
                }
                pFile.FieldReadEnd();
            }
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
        if (lIsColor)
        {
            break;
        }
    }
}

void AddReachProperty(KFbxMarker* pMarker, const char* pName, const KFbxDataType& pType)
{
    if (pMarker->FindProperty(pName).IsValid())
    {
        return;
    }
    KFbxProperty lProperty = KFbxProperty::Create(pMarker, pName, pType, "");
    if (lProperty.IsValid())
    {
        lProperty.ModifyFlag(eKFbxPropertyAnimatable, true);
    }
}

KVector4 ReadPoint(KFbx& pFile, const char* pFieldName, bool& pPresent)
{
    pPresent = pFile.FieldReadBegin(pFieldName);
    double lValue[3] = {0.0, 0.0, 0.0};
    if (pPresent)
    {
        pFile.FieldReadDn(lValue, 3);
        pFile.FieldReadEnd();
    }
    return KVector4(lValue[0], lValue[1], lValue[2], 1.0);
}

// The camera's position, up vector and point of interest; each one absent
// keeps the camera's own.
void ReadCameraPlacement(KFbx& pFile, KFbxCamera* pCamera)
{
    bool lPresent = false;
    const KVector4 lPosition = ReadPoint(pFile, "Position", lPresent);
    if (lPresent)
    {
        pCamera->SetPosition(lPosition);
    }
    const KVector4 lUp = ReadPoint(pFile, "Up", lPresent);
    if (lPresent)
    {
        pCamera->SetUpVector(lUp);
    }
    const KVector4 lLookAt = ReadPoint(pFile, "LookAt", lPresent);
    if (lPresent)
    {
        pCamera->SetDefaultInterestPosition(lLookAt);
    }
}
} // namespace

bool KFbxReaderFbx6::ReadModelSize(KFbx& pFile, KFbxNull* pNull)
{
    if (pFile.FieldReadBegin("Properties"))
    {
        if (pFile.FieldReadBlockBegin())
        {
            pNull->SetSize(pFile.FieldReadNamedD("Size", pNull->GetSize()));
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
    return true;
}

bool KFbxReaderFbx6::ReadSkeleton(KFbx& pFile, KFbxSkeleton* pSkeleton)
{
    const KFbxSkeleton::ESkeletonType lType = pSkeleton->GetSkeletonType();
    if (lType == KFbxSkeleton::eEFFECTOR)
    {
        return true;
    }
    if (lType == KFbxSkeleton::eLIMB)
    {
        // False only for a type without a length, and this is a limb.
        (void)pSkeleton->SetLimbLength(pFile.FieldReadNamedD("LimbLength", pSkeleton->GetLimbLength()));
    }
    if (pFile.FieldReadBegin("Properties"))
    {
        if (pFile.FieldReadBlockBegin())
        {
            pSkeleton->SetSize(pFile.FieldReadNamedD("Size", pSkeleton->GetSize()));
            KFbxColor lColor = pSkeleton->GetLimbNodeColor();
            if (lType != KFbxSkeleton::eROOT && ReadColor(pFile, lColor))
            {
                // False only for a type without a colour: not a root, as
                // tested here, nor an effector, which returned above.
                (void)pSkeleton->SetLimbNodeColor(lColor);
            }
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
    else if (lType == KFbxSkeleton::eLIMB_NODE && pFile.FieldReadBegin("Size"))
    {
        pSkeleton->SetSize(pFile.FieldReadD() * kLimbNodeSizeScale);
        pFile.FieldReadEnd();
    }
    return true;
}

bool KFbxReaderFbx6::ReadMarker(KFbx& pFile, KFbxMarker* pMarker)
{
    KFbxColor lColor = pMarker->GetColor();
    if (pFile.FieldReadBegin("Properties"))
    {
        if (pFile.FieldReadBlockBegin())
        {
            pMarker->SetLook(static_cast<KFbxMarker::ELook>(pFile.FieldReadNamedI("Look", pMarker->GetLook())));
            pMarker->SetSize(pFile.FieldReadNamedD("Size", pMarker->GetSize()));
            ReadColor(pFile, lColor);
            const double lZero[3] = {0.0, 0.0, 0.0};
            double lPivot[3];
            pFile.FieldReadNamedDn("IKPivot", lPivot, lZero, 3);
            pMarker->SetIKPivot(KVector4(lPivot[0], lPivot[1], lPivot[2], 0.0));
            pMarker->SetShowLabel(pFile.FieldReadNamedI("ShowLabel", pMarker->GetShowLabel() ? 1 : 0) != 0);
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
    else
    {
        ReadColorChannel(pFile, lColor);
    }
    // The default channels are read from the start of the block afterwards.
    pFile.FieldReadResetPosition();
    pMarker->SetColor(lColor);
    if (pMarker->GetType() == KFbxMarker::eIK_EFFECTOR)
    {
        pMarker->SetDefaultIKReachTranslation(pFile.FieldReadNamedD("IKReachTranslation", 0.0));
        pMarker->SetDefaultIKReachRotation(pFile.FieldReadNamedD("IKReachRotation", 0.0));
        AddReachProperty(pMarker, "IK Reach Translation", KFbxGetDataType("IK Reach Translation"));
        AddReachProperty(pMarker, "IK Reach Rotation", KFbxGetDataType("IK Reach Rotation"));
    }
    return true;
}

bool KFbxReaderFbx6::ReadLight(KFbx& pFile, KFbxLight* pLight)
{
    if (pFile.FieldReadNamedI("LightTypeVersion", 0) > kLightColorVersion)
    {
        KFbxColor lColor;
        if (ReadColor(pFile, lColor))
        {
            pLight->SetDefaultColor(lColor);
        }
        pLight->SetDefaultIntensity(pFile.FieldReadNamedD("Intensity", 0.0));
        pLight->SetDefaultConeAngle(pFile.FieldReadNamedD("ConeAngle", 0.0));
        pLight->SetDefaultFog(pFile.FieldReadNamedD("Fog", 0.0));
    }
    pLight->SetLightType(static_cast<KFbxLight::ELightType>(pFile.FieldReadNamedI("LightType", 0)));
    pLight->SetCastLightOnObject(pFile.FieldReadNamedI("CastLight", 1) != 0);
    return true;
}

bool KFbxReaderFbx6::ReadCamera(KFbxCamera* pCamera)
{
    KFbx& lFile = *mFileObject;
    lFile.FieldReadNamedI("Version", 0);
    ReadCameraPlacement(lFile, pCamera);
    pCamera->SetShowInfoOnMoving(lFile.FieldReadNamedI("ShowInfoOnMoving", 1) != 0);
    pCamera->SetShowAudio(lFile.FieldReadNamedI("ShowAudio", 0) != 0);
    const double lGreen[3] = {0.0, 1.0, 0.0};
    double lAudio[3];
    lFile.FieldReadNamedDn("AudioColor", lAudio, lGreen, 3);
    pCamera->SetAudioColor(KFbxColor(lAudio[0], lAudio[1], lAudio[2]));
    pCamera->SetOrthoZoom(lFile.FieldReadNamedD("CameraOrthoZoom", 1.0));
    return true;
}

namespace {
constexpr int32_t kDefaultCacheVersion = 100;

// Files written on Windows separate folders with "\".
std::string WithSlashes(const char* pPath)
{
    std::string lPath(pPath ? pPath : "");
    for (char& lChar : lPath)
    {
        lChar = lChar == '\\' ? '/' : lChar;
    }
    return lPath;
}

// The resolved path of pPath when it is a regular file inside the folder
// pFolder (itself resolved) or below it; empty otherwise. Resolving first
// keeps ".." and links from leading out of the folder.
std::string RegularFileInside(const std::string& pPath, const std::string& pFolder)
{
    const std::string lResolved = KGetRealPath(pPath.c_str());
    const bool lInside = lResolved.size() > pFolder.size() && lResolved.compare(0, pFolder.size(), pFolder) == 0 &&
                         (pFolder.back() == '/' || lResolved[pFolder.size()] == '/');
    return lInside && KIsRegularFile(lResolved.c_str()) ? lResolved : std::string();
}
} // namespace

bool KFbxReaderFbx6::ReadCache(KFbxCache* pCache)
{
    if (!mFileObject || !pCache)
    {
        return true;
    }
    mFileObject->FieldReadNamedI("Version", kDefaultCacheVersion);
    ReadProperties(pCache, mFileObject);
    pCache->MirrorInternalProperties();
    KString lRelative;
    KString lAbsolute;
    pCache->GetCacheFileName(lRelative, lAbsolute);
    // The names come from the file: they may only lead to a regular file of
    // the model's own folder tree. When they lead nowhere inside it, the cache
    // is given no absolute name; its file name stays the one the model gave
    // (its absolute one when it gave no other), so that the missing file can
    // still be named. The cache never looks for that name in the current
    // directory, so that opening it cannot reach a file elsewhere.
    const KString& lFolderName = mFileObject->GetFolder();
    const std::string lFolder = KGetRealPath(lFolderName.IsEmpty() ? "." : lFolderName.Buffer());
    std::string lFound;
    if (!lFolder.empty())
    {
        lFound = RegularFileInside(WithSlashes(lAbsolute.Buffer()), lFolder);
        if (lFound.empty() && !lRelative.IsEmpty())
        {
            lFound = RegularFileInside(lFolder + "/" + WithSlashes(lRelative.Buffer()), lFolder);
        }
    }
    const KString& lAsked = lRelative.IsEmpty() && lFound.empty() ? lAbsolute : lRelative;
    pCache->SetCacheFileName(lAsked.Buffer(), lFound.c_str());
    pCache->SetSearchCurrentDirectory(false);
    return true;
}

namespace {
enum class EAttributeRead
{
    eNone,
    eRead,
    eCameraSwitcher
};

// The model type names of one attribute class's kinds.
template <class TKind>
struct KindName
{
    const char* mType;
    TKind mKind;
};

template <class TKind, size_t N>
const KindName<TKind>* FindKind(const KindName<TKind> (&pKinds)[N], const KString& pType)
{
    for (const KindName<TKind>& lKind : pKinds)
    {
        if (pType == lKind.mType)
        {
            return &lKind;
        }
    }
    return nullptr;
}

// Makes a new attribute the node's attribute. One the node refuses (for want
// of memory, which fails the import) would stay in the manager after the
// scene: it is destroyed, and the answer is false.
bool Attach(KFbxNode* pNode, KFbxNodeAttribute* pAttribute)
{
    pNode->SetNodeAttribute(pAttribute);
    if (pNode->IsConnectedSrcObject(pAttribute))
    {
        return true;
    }
    pAttribute->Destroy();
    return false;
}

// A new attribute of class TAttribute, made the node's attribute; null when
// it cannot be created or attached.
template <class TAttribute>
TAttribute* CreateAttached(KFbxSdkManager& pManager, KFbxNode* pNode)
{
    TAttribute* lAttribute = TAttribute::Create(&pManager, "");
    return lAttribute && Attach(pNode, lAttribute) ? lAttribute : nullptr;
}

const KindName<KFbxMarker::EType> kMarkerKinds[] = {{"Marker", KFbxMarker::eSTANDARD},
                                                    {"OpticalMarker", KFbxMarker::eOPTICAL},
                                                    {"IKEffector", KFbxMarker::eIK_EFFECTOR},
                                                    {"FKEffector", KFbxMarker::eFK_EFFECTOR}};
const KindName<KFbxSkeleton::ESkeletonType> kSkeletonKinds[] = {{"Root", KFbxSkeleton::eROOT},
                                                                {"Limb", KFbxSkeleton::eLIMB},
                                                                {"LimbNode", KFbxSkeleton::eLIMB_NODE},
                                                                {"Effector", KFbxSkeleton::eEFFECTOR}};

// Creates the attribute a type names, reads it from the model block and
// attaches it to the node; pReadCamera(camera) reads a camera.
template <class ReadCamera>
EAttributeRead ReadAttributeOfType(KFbxSdkManager& pManager, KFbx& pFile, KFbxNode* pNode, const KString& pType,
                                   ReadCamera pReadCamera)
{
    KFbxNodeAttribute* lAttribute = nullptr;
    // Nulls first: models are nulls far more often than any other kind
    // handled here.
    if (pType == "Null")
    {
        KFbxNull* lNull = KFbxNull::Create(&pManager, "");
        if (lNull)
        {
            KFbxReaderFbx6::ReadModelSize(pFile, lNull);
        }
        lAttribute = lNull;
    }
    else if (const auto* lKind = FindKind(kMarkerKinds, pType))
    {
        KFbxMarker* lMarker = CreateAttached<KFbxMarker>(pManager, pNode);
        if (!lMarker)
        {
            return EAttributeRead::eNone;
        }
        lMarker->SetType(lKind->mKind);
        KFbxReaderFbx6::ReadMarker(pFile, lMarker);
        return EAttributeRead::eRead;
    }
    else if (const auto* lKind = FindKind(kSkeletonKinds, pType))
    {
        KFbxSkeleton* lSkeleton = CreateAttached<KFbxSkeleton>(pManager, pNode);
        if (!lSkeleton)
        {
            return EAttributeRead::eNone;
        }
        lSkeleton->SetSkeletonType(lKind->mKind);
        KFbxReaderFbx6::ReadSkeleton(pFile, lSkeleton);
        return EAttributeRead::eRead;
    }
    else if (pType == "Light")
    {
        KFbxLight* lLight = CreateAttached<KFbxLight>(pManager, pNode);
        if (!lLight)
        {
            return EAttributeRead::eNone;
        }
        KFbxReaderFbx6::ReadLight(pFile, lLight);
        return EAttributeRead::eRead;
    }
    else if (pType == "Camera")
    {
        // Attached before it is read: the camera keeps its position on its
        // node, so a position read while it has none would be lost.
        KFbxCamera* lCamera = CreateAttached<KFbxCamera>(pManager, pNode);
        if (!lCamera)
        {
            return EAttributeRead::eNone;
        }
        pReadCamera(lCamera);
        return EAttributeRead::eRead;
    }
    else if (pType == "CameraSwitcher")
    {
        KFbxCameraSwitcher* lSwitcher = CreateAttached<KFbxCameraSwitcher>(pManager, pNode);
        if (lSwitcher)
        {
            KFbxReaderFbx6::ReadCameraIndex(pFile, lSwitcher);
        }
        return lSwitcher ? EAttributeRead::eCameraSwitcher : EAttributeRead::eNone;
    }
    else if (pType == "Optical")
    {
        lAttribute = KFbxOpticalReference::Create(&pManager, "");
    }
    else if (pType == "Nurb")
    {
        lAttribute = KFbxNurb::Create(&pManager, "");
    }
    else if (pType == "Patch")
    {
        lAttribute = KFbxPatch::Create(&pManager, "");
    }
    return lAttribute && Attach(pNode, lAttribute) ? EAttributeRead::eRead : EAttributeRead::eNone;
}

// The NURBS or patch that the model's type made, read from the model block.
template <class Reader>
void ReadSurfaceAttribute(Reader& pReader, KFbxNode* pNode)
{
    KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
    // A surface's data error is in the error records already, and the read
    // goes on past a damaged surface as past any damaged block.
    if (lAttribute && lAttribute->Is(KFbxNurb::ClassId))
    {
        (void)pReader.ReadNurb(static_cast<KFbxNurb*>(lAttribute));
    }
    else if (lAttribute && lAttribute->Is(KFbxPatch::ClassId))
    {
        (void)pReader.ReadPatch(static_cast<KFbxPatch*>(lAttribute));
    }
}

const struct
{
    const char* mText;
    int mCode;
} kFormats[] = {{"D1 NTSC", 1}, {"NTSC", 2},    {"PAL", 3},     {"D1 PAL", 4},  {"HD", 5},
                {"640x480", 6}, {"320x200", 7}, {"320x240", 8}, {"128x128", 9}, {"Full Screen", 10}};

const struct
{
    const char* mText;
    int mCode;
} kApertureFormats[] = {{"", 4},
                        {"16mm Theatrical", 1},
                        {"Super 16mm", 2},
                        {"35mm Academy", 3},
                        {"35mm TV Projection", 4},
                        {"35mm Full Aperture", 5},
                        {"35mm 1.85 Projection", 6},
                        {"35mm Anamorphic", 7},
                        {"70mm Projection", 8},
                        {"VistaVision", 9},
                        {"Dynavision", 10},
                        {"Imax", 11}};

template <class Table>
int CodeOf(const Table& pTable, const char* pText)
{
    for (const auto& lEntry : pTable)
    {
        if (std::strcmp(lEntry.mText, pText) == 0)
        {
            return lEntry.mCode;
        }
    }
    return 0;
}

// The colour of a field, or the default colour when the field is missing.
KFbxColor ReadNamedColor(KFbx& pFile, const char* pFieldName, double pRed, double pGreen, double pBlue)
{
    const double lDefault[3] = {pRed, pGreen, pBlue};
    double lValue[3];
    pFile.FieldReadNamedDn(pFieldName, lValue, lDefault, 3);
    return KFbxColor(lValue[0], lValue[1], lValue[2]);
}

bool ReadNamedBool(KFbx& pFile, const char* pFieldName, int pDefault)
{
    return pFile.FieldReadNamedI(pFieldName, pDefault) != 0;
}

// A field holding a double that sets a value only when present.
template <class Setter>
void ReadOptionalD(KFbx& pFile, const char* pFieldName, Setter pSet)
{
    if (pFile.FieldReadBegin(pFieldName))
    {
        pSet(pFile.FieldReadD());
        pFile.FieldReadEnd();
    }
}

void ReadCameraAndLens(KFbx& pFile, KFbxCamera* pCamera)
{
    if (!pFile.FieldReadBegin("CameraAndLens"))
    {
        return;
    }
    if (pFile.FieldReadBlockBegin())
    {
        if (pFile.FieldReadBegin("DepthOfField"))
        {
            pCamera->SetUseDepthOfField(pFile.FieldReadI() != 0);
            pCamera->SetFocusSource(static_cast<KFbxCamera::ECameraFocusDistanceSource>(pFile.FieldReadI()));
            pCamera->SetFocusAngle(pFile.FieldReadD());
            pCamera->SetFocusDistance(pFile.FieldReadD());
            pFile.FieldReadEnd();
        }
        if (pFile.FieldReadBegin("Antialiasing"))
        {
            pCamera->SetUseAntialiasing(pFile.FieldReadI() != 0);
            pCamera->SetAntialiasingMethod(pFile.FieldReadI());
            pCamera->SetAntialiasingIntensity(pFile.FieldReadD());
            pFile.FieldReadEnd();
        }
        if (pFile.FieldReadBegin("OverSampling"))
        {
            pCamera->SetFrameSamplingCount(pFile.FieldReadI());
            pCamera->SetFrameSamplingType(pFile.FieldReadI());
            pCamera->SetUseAccumulationBuffer(pFile.FieldReadI() != 0);
            pFile.FieldReadEnd();
        }
        pCamera->SetUseRealTimeDOFAndAA(pFile.FieldReadNamedI("UseOverSamplingTime", 1));
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}

// An old-layout camera's projection, aspect, format, aperture, planes and
// lens, the fields a model block of pVersion holds.
void ReadOldCameraOptics(KFbx& pFile, KFbxCamera* pCamera, int32_t pVersion)
{
    pCamera->SetRoll(pFile.FieldReadNamedD("Roll", 0.0));
    pCamera->SetProjectionType(static_cast<KFbxCamera::ECameraProjectionType>(pFile.FieldReadNamedI("Type", 0)));
    // Cameras before this version give their aspect in whole pixels.
    const bool lIntegerAspect = pVersion < kDoubleAspectVersion;
    const double lHeight = lIntegerAspect ? pFile.FieldReadNamedI("AspectH", 0) : pFile.FieldReadNamedD("AspectH", 0.0);
    const double lWidth = lIntegerAspect ? pFile.FieldReadNamedI("AspectW", 0) : pFile.FieldReadNamedD("AspectW", 0.0);
    pCamera->SetAspect(static_cast<KFbxCamera::ECameraAspectRatioMode>(pFile.FieldReadNamedI("AspectType", 0)), lWidth,
                       lHeight);
    pCamera->SetPixelRatio(pFile.FieldReadNamedD("PixelRatio", 1.0));
    pCamera->SetFormat(
        static_cast<KFbxCamera::ECameraFormat>(CodeOf(kFormats, pFile.FieldReadNamedC("FormatName", ""))));
    pCamera->SetLockMode(ReadNamedBool(pFile, "CameraLock", 0));
    pCamera->SetApertureMode(static_cast<KFbxCamera::ECameraApertureMode>(pFile.FieldReadNamedI("ApertureMode", 0)));
    if (pFile.FieldReadBegin("CameraAperture"))
    {
        const double lApertureWidth = pFile.FieldReadD();
        const double lApertureHeight = pFile.FieldReadD();
        pFile.FieldReadEnd();
        pCamera->SetApertureWidth(lApertureWidth);
        pCamera->SetApertureHeight(lApertureHeight);
    }
    pCamera->SetSqueezeRatio(pFile.FieldReadNamedD("SqueezeRatio", 0.0));
    const char* lApertureFormat = StripPrefix(pFile.FieldReadNamedC("ApertureFormat", ""));
    pCamera->SetApertureFormat(
        static_cast<KFbxCamera::ECameraApertureFormat>(CodeOf(kApertureFormats, lApertureFormat)));
    pCamera->SetNearPlane(pFile.FieldReadNamedD("NearPlane", 10.0));
    pCamera->SetFarPlane(pFile.FieldReadNamedD("FarPlane", 4000.0));
    if (pVersion >= kFocalLengthVersion)
    {
        pCamera->SetDefaultFocalLength(pFile.FieldReadNamedD("FocalLength", 35.0));
    }
    else
    {
        pCamera->SetDefaultFieldOfView(pFile.FieldReadNamedD("Aperture", 0.0));
    }
    ReadOptionalD(pFile, "FieldOfViewXProperty", [&](double pValue) { pCamera->SetDefaultFieldOfViewX(pValue); });
    ReadOptionalD(pFile, "FieldOfViewYProperty", [&](double pValue) { pCamera->SetDefaultFieldOfViewY(pValue); });
    ReadOptionalD(pFile, "OpticalCenterXProperty", [&](double pValue) { pCamera->SetDefaultOpticalCenterX(pValue); });
    ReadOptionalD(pFile, "OpticalCenterYProperty", [&](double pValue) { pCamera->SetDefaultOpticalCenterY(pValue); });
    ReadOptionalD(pFile, "TurnTable", [&](double pValue) { pCamera->SetTurnTable(pValue); });
}

// An old-layout camera's display options: its back plane, what the viewer
// shows and the background colour.
void ReadOldCameraDisplay(KFbx& pFile, KFbxCamera* pCamera)
{
    pCamera->SetViewFrustumBackPlaneMode(
        static_cast<KFbxCamera::ECameraBackgroundDisplayMode>(pFile.FieldReadNamedI("ViewFrustumPlane", 2)));
    pCamera->SetBackgroundMode(
        static_cast<KFbxCamera::ECameraBackgroundDrawingMode>(pFile.FieldReadNamedI("BackgroundMode", 0)));
    pCamera->SetForegroundTransparent(ReadNamedBool(pFile, "ForegroundTransparent", 1));
    pCamera->SetBackgroundAlphaTreshold(pFile.FieldReadNamedD("BackgroundTreshold", 0.5));
    pCamera->SetBackgroundPlacementOptions(pFile.FieldReadNamedI("DisplayMode", 6));
    pCamera->SetBackPlaneDistance(pFile.FieldReadNamedD("ViewFrustumPlaneDistance", 100.0));
    pCamera->SetBackPlaneDistanceMode(static_cast<KFbxCamera::ECameraBackgroundDistanceMode>(
        pFile.FieldReadNamedI("ViewFrustumPlaneDistanceMode", 0)));
    pCamera->SetViewCameraToLookAt(ReadNamedBool(pFile, "ViewLookAt", 1));
    pCamera->SetViewFrustumNearFarPlane(ReadNamedBool(pFile, "ViewFrustum", 0));
    pCamera->SetShowGrid(ReadNamedBool(pFile, "ShowGrid", 1));
    pCamera->SetShowAzimut(ReadNamedBool(pFile, "ShowAzimut", 1));
    pCamera->SetShowName(ReadNamedBool(pFile, "ShowName", 1));
    pCamera->SetShowTimeCode(ReadNamedBool(pFile, "ShowTimeCode", 0));
    pCamera->SetDisplaySafeArea(ReadNamedBool(pFile, "DisplaySafeArea", 0));
    pCamera->SetSafeAreaDisplayStyle(
        static_cast<KFbxCamera::ECameraSafeAreaStyle>(pFile.FieldReadNamedI("SafeAreaStyle", 1)));
    pCamera->SetDisplaySafeAreaOnRender(ReadNamedBool(pFile, "DisplaySafeAreaOnRender", 0));
    pCamera->SetShowInfoOnMoving(ReadNamedBool(pFile, "ShowInfoOnMoving", 1));
    pCamera->SetShowAudio(ReadNamedBool(pFile, "ShowAudio", 0));
    pCamera->SetDefaultBackgroundColor(ReadNamedColor(pFile, "BackGroundColor", 0.0, 0.0, 0.0));
}
} // namespace

bool KFbxReaderFbx6::ReadNodeAttribute(KFbxNode* pNode, const KString& pType)
{
    if (!mFileObject || !pNode)
    {
        return false;
    }
    if (pType == "Mesh")
    {
        KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
        if (!lMesh)
        {
            return false;
        }
        ReadGeometry(lMesh);
        return Attach(pNode, lMesh);
    }
    const bool lRead = ReadAttributeOfType(mManager, *mFileObject, pNode, pType, [this](KFbxCamera* pCamera) {
                           ReadCamera(pCamera);
                       }) != EAttributeRead::eNone;
    ReadSurfaceAttribute(*this, pNode);
    return lRead;
}

// ---------------------------------------------------------------------------
// Files before version 6

bool KFbxReaderFbx::ReadModelType(KFbxNode* pNode)
{
    if (!mFileObject || !pNode)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    EAttributeRead lRead = EAttributeRead::eNone;
    if (lFile.FieldReadBegin("Type"))
    {
        const KString lType(lFile.FieldReadC());
        lFile.FieldReadEnd();
        lRead =
            ReadAttributeOfType(mManager, lFile, pNode, lType, [this](KFbxCamera* pCamera) { ReadCamera(pCamera); });
    }
    else if (KFbxMesh* lMesh = KFbxMesh::Create(&mManager, ""))
    {
        // A model without a type is a mesh.
        ReadMesh(lMesh);
        lRead = Attach(pNode, lMesh) ? EAttributeRead::eRead : EAttributeRead::eNone;
    }
    ReadSurfaceAttribute(*this, pNode);
    if (lRead == EAttributeRead::eRead && mFileObject->IsOldLayout())
    {
        ReadUserProperties(pNode);
    }
    mTextureList.Clear();
    return true;
}

bool KFbxReaderFbx::ReadCamera(KFbxCamera* pCamera)
{
    if (!mFileObject || !pCamera)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    // The model block's own "Version", which the model reader has already
    // read once: its first instance.
    int32_t lVersion = 0;
    if (lFile.FieldReadBeginAt("Version", 0))
    {
        lVersion = lFile.FieldReadI();
        lFile.FieldReadEnd();
    }
    ReadCameraPlacement(lFile, pCamera);
    const bool lOldLayout = mFileObject->IsOldLayout();
    if (lOldLayout)
    {
        ReadOldCameraOptics(lFile, pCamera, lVersion);
        if (lVersion >= kMediaVersion)
        {
            pCamera->SetBackgroundMediaName(lFile.FieldReadNamedC("Media", ""));
        }
        else
        {
            for (const char* lField : {"BackgroundTexture", "VideoClipTexture"})
            {
                if (lFile.FieldReadBegin(lField))
                {
                    pCamera->SetBackgroundFileName(lFile.FieldReadC());
                    lFile.FieldReadEnd();
                }
            }
            const char* lBackground = pCamera->GetBackgroundFileName();
            if (lBackground && *lBackground)
            {
                mBackgroundTable.Add(lBackground, pCamera);
            }
        }
        ReadOldCameraDisplay(lFile, pCamera);
    }
    pCamera->SetAudioColor(ReadNamedColor(lFile, "AudioColor", 0.0, 1.0, 0.0));
    pCamera->SetOrthoZoom(lFile.FieldReadNamedD("CameraOrthoZoom", 1.0));
    if (lOldLayout)
    {
        pCamera->SetUseFrameColor(ReadNamedBool(lFile, "UseFrameColor", 0));
        pCamera->SetFrameColor(ReadNamedColor(lFile, "FrameColor", 0.3, 0.3, 0.3));
        ReadCameraAndLens(lFile, pCamera);
    }
    return true;
}
