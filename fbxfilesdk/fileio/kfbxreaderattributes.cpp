// Node attribute blocks of the FBX readers: the type text of a model chooses
// the attribute (null, marker, skeleton, light, camera, camera switcher,
// optical reference or geometry), which is created, filled from the fields
// of the model's block and attached to the node.
#include <cstring>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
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
        pSkeleton->SetLimbLength(pFile.FieldReadNamedD("LimbLength", pSkeleton->GetLimbLength()));
    }
    if (pFile.FieldReadBegin("Properties"))
    {
        if (pFile.FieldReadBlockBegin())
        {
            pSkeleton->SetSize(pFile.FieldReadNamedD("Size", pSkeleton->GetSize()));
            KFbxColor lColor = pSkeleton->GetLimbNodeColor();
            if (lType != KFbxSkeleton::eROOT && ReadColor(pFile, lColor))
            {
                pSkeleton->SetLimbNodeColor(lColor);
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
    bool lPresent = false;
    const KVector4 lPosition = ReadPoint(lFile, "Position", lPresent);
    if (lPresent)
    {
        pCamera->SetPosition(lPosition);
    }
    const KVector4 lUp = ReadPoint(lFile, "Up", lPresent);
    if (lPresent)
    {
        pCamera->SetUpVector(lUp);
    }
    const KVector4 lLookAt = ReadPoint(lFile, "LookAt", lPresent);
    if (lPresent)
    {
        pCamera->SetDefaultInterestPosition(lLookAt);
    }
    pCamera->SetShowInfoOnMoving(lFile.FieldReadNamedI("ShowInfoOnMoving", 1) != 0);
    pCamera->SetShowAudio(lFile.FieldReadNamedI("ShowAudio", 0) != 0);
    const double lGreen[3] = {0.0, 1.0, 0.0};
    double lAudio[3];
    lFile.FieldReadNamedDn("AudioColor", lAudio, lGreen, 3);
    pCamera->SetAudioColor(KFbxColor(lAudio[0], lAudio[1], lAudio[2]));
    pCamera->SetOrthoZoom(lFile.FieldReadNamedD("CameraOrthoZoom", 1.0));
    return true;
}

bool KFbxReaderFbx6::ReadNodeAttribute(KFbxNode* pNode, const KString& pType)
{
    if (!mFileObject || !pNode)
    {
        return false;
    }
    KFbx& lFile = *mFileObject;
    const struct
    {
        const char* mType;
        KFbxMarker::EType mMarker;
    } kMarkers[] = {{"Marker", KFbxMarker::eSTANDARD},
                    {"OpticalMarker", KFbxMarker::eOPTICAL},
                    {"IKEffector", KFbxMarker::eIK_EFFECTOR},
                    {"FKEffector", KFbxMarker::eFK_EFFECTOR}};
    for (const auto& lMarkerType : kMarkers)
    {
        if (pType == lMarkerType.mType)
        {
            KFbxMarker* lMarker = KFbxMarker::Create(&mManager, "");
            if (!lMarker)
            {
                return false;
            }
            lMarker->SetType(lMarkerType.mMarker);
            pNode->SetNodeAttribute(lMarker);
            return ReadMarker(lFile, lMarker);
        }
    }
    const struct
    {
        const char* mType;
        KFbxSkeleton::ESkeletonType mSkeleton;
    } kSkeletons[] = {{"Root", KFbxSkeleton::eROOT},
                      {"Limb", KFbxSkeleton::eLIMB},
                      {"LimbNode", KFbxSkeleton::eLIMB_NODE},
                      {"Effector", KFbxSkeleton::eEFFECTOR}};
    for (const auto& lSkeletonType : kSkeletons)
    {
        if (pType == lSkeletonType.mType)
        {
            KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(&mManager, "");
            if (!lSkeleton)
            {
                return false;
            }
            lSkeleton->SetSkeletonType(lSkeletonType.mSkeleton);
            ReadSkeleton(lFile, lSkeleton);
            pNode->SetNodeAttribute(lSkeleton);
            return true;
        }
    }
    KFbxNodeAttribute* lAttribute = nullptr;
    if (pType == "Null")
    {
        KFbxNull* lNull = KFbxNull::Create(&mManager, "");
        if (lNull)
        {
            ReadModelSize(lFile, lNull);
        }
        lAttribute = lNull;
    }
    else if (pType == "Light")
    {
        KFbxLight* lLight = KFbxLight::Create(&mManager, "");
        if (lLight)
        {
            pNode->SetNodeAttribute(lLight);
            ReadLight(lFile, lLight);
        }
        return lLight != nullptr;
    }
    else if (pType == "Camera")
    {
        // Attached before it is read: the camera keeps its position on its
        // node, so a position read while it has none would be lost.
        KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "");
        if (lCamera)
        {
            pNode->SetNodeAttribute(lCamera);
            ReadCamera(lCamera);
        }
        return lCamera != nullptr;
    }
    else if (pType == "CameraSwitcher")
    {
        lAttribute = KFbxCameraSwitcher::Create(&mManager, "");
    }
    else if (pType == "Optical")
    {
        lAttribute = KFbxOpticalReference::Create(&mManager, "");
    }
    else if (pType == "Mesh")
    {
        lAttribute = KFbxMesh::Create(&mManager, "");
    }
    else if (pType == "Nurb")
    {
        lAttribute = KFbxNurb::Create(&mManager, "");
    }
    else if (pType == "Patch")
    {
        lAttribute = KFbxPatch::Create(&mManager, "");
    }
    if (!lAttribute)
    {
        return false;
    }
    pNode->SetNodeAttribute(lAttribute);
    return true;
}
