// Scene-wide settings of version-5 files, which FBX 6 files still carry in
// their "Version5" block: ambient light, fog and shadow planes of the scene's
// global light settings, the gobos of lights, the camera switcher's camera
// list, and the global tools settings, kept whole without being interpreted.
#include <vector>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxgloballightsettings.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"

// One gobo of a "GoboManager" block, alive for that block's read only.
struct KFbxGoboRecord
{
    // Gobo name with its prefix stripped, matched against the second name of each "LightGobo"
    // field.
    KString mName;
    // Path kept as written: unlike the name, it is not stripped of a prefix.
    KString mPath;
    // These three flags stay false when the gobo has no "DrawComponent" field.
    bool mDrawGroundProjection = false;
    bool mDrawVolumetricLight = false;
    bool mDrawFrontFacingVolumetricLight = false;
};

namespace {
// Name given to the object created to hold the global tools settings block.
const char* const kGlobalToolsSettings = "GlobalToolsSettings";
// Name under which StoreBlockInMemory keeps the raw block on that object.
const char* const kStoredBlockProperty = "MBVersion60";

// Four doubles of a field, or white when the field is missing.
KFbxColor ReadNamedColor(KFbx& pFile, const char* pField)
{
    // Each of the four components defaults to 1, so a missing field yields opaque white.
    const double kWhite[4] = {1.0, 1.0, 1.0, 1.0};
    double lValue[4];
    pFile.FieldReadNamedDn(pField, lValue, kWhite, 4);
    return KFbxColor(lValue[0], lValue[1], lValue[2], lValue[3]);
}

// Reads the next three values of the open field, so two calls in a row take consecutive triples; w
// is always 0.
KVector4 ReadPoint(KFbx& pFile)
{
    double lValue[3];
    pFile.FieldReadDn(lValue, 3);
    return KVector4(lValue[0], lValue[1], lValue[2], 0.0);
}

// The first light node of that name under pRoot: the first node of that
// name, when it holds a light.
KFbxNode* FindLightNode(KFbxNode* pRoot, const KString& pName)
{
    // The predicate excludes pRoot, so the root never matches even when its name equals pName.
    KFbxNode* lNode = KFbxReaderFbx6::FindNodeOnce(
        pRoot, [pRoot, &pName](KFbxNode* pNode) { return pNode != pRoot && pName == pNode->GetName(); });
    return lNode && lNode->GetLight() ? lNode : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// Global light settings

bool KFbxReaderFbx::ReadGlobalSceneSettings(KFbx& pFile, KFbxScene* pScene)
{
    KFbxGlobalLightSettings* lSettings = pScene ? pScene->GetGlobalLightSettings() : nullptr;
    if (!lSettings)
    {
        return false;
    }
    // Defaults go in first, so any of the three blocks missing from the file leaves default values
    // rather than values from an earlier read.
    lSettings->RestoreDefaultSettings();
    // The three sub-reads run in this fixed order, and their results are ignored: the method
    // returns true once the settings exist.
    ReadAmbientRenderSettings(pFile, pScene);
    ReadFogOptions(pFile, pScene);
    ReadShadowPlanes(pFile, pScene);
    return true;
}

bool KFbxReaderFbx::ReadAmbientRenderSettings(KFbx& pFile, KFbxScene* pScene)
{
    KFbxGlobalLightSettings* lSettings = pScene ? pScene->GetGlobalLightSettings() : nullptr;
    if (!lSettings || !pFile.FieldReadBegin("AmbientRenderSettings"))
    {
        return false;
    }
    // White is kept when the field is not a block or the block will not open; the ambient color is
    // set in every case past the field check.
    KFbxColor lColor(1.0, 1.0, 1.0, 1.0);
    if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
    {
        lColor = ReadNamedColor(pFile, "AmbientLightColor");
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    lSettings->SetAmbientColor(lColor);
    return true;
}

bool KFbxReaderFbx::ReadFogOptions(KFbx& pFile, KFbxScene* pScene)
{
    KFbxGlobalLightSettings* lSettings = pScene ? pScene->GetGlobalLightSettings() : nullptr;
    if (!lSettings || !FbxReadBeginBlock(pFile, "FogOptions"))
    {
        return false;
    }
    // Each missing field reads as 0 (fog off, mode 0, density 0).
    lSettings->SetFogEnable(pFile.FieldReadNamedI("FlogEnable", 0) != 0);
    lSettings->SetFogMode(pFile.FieldReadNamedI("FogMode", 0));
    lSettings->SetFogDensity(pFile.FieldReadNamedD("FogDensity", 0.0));
    // The start is kept below the end in force, so it is set first, against
    // the end before this block.
    lSettings->SetFogStart(pFile.FieldReadNamedD("FogStart", 0.0));
    lSettings->SetFogEnd(pFile.FieldReadNamedD("FogEnd", 0.0));
    lSettings->SetFogColor(ReadNamedColor(pFile, "FogColor"));
    FbxReadEndBlock(pFile);
    return true;
}

bool KFbxReaderFbx::ReadShadowPlanes(KFbx& pFile, KFbxScene* pScene)
{
    KFbxGlobalLightSettings* lSettings = pScene ? pScene->GetGlobalLightSettings() : nullptr;
    if (!lSettings)
    {
        return false;
    }
    // Planes are cleared before the block check, so a file without "ShadowPlanes" leaves no planes
    // and returns false.
    lSettings->RemoveAllShadowPlanes();
    if (!FbxReadBeginBlock(pFile, "ShadowPlanes"))
    {
        return false;
    }
    // A count of zero or less also skips "UseShadow" and "ShadowIntensity", leaving cast shadows
    // and intensity as they were.
    const int lCount = pFile.FieldReadNamedI("Count", 0);
    if (lCount > 0)
    {
        // The count announces planes; only the "Plane" fields really there
        // are read.
        const int lPresent = pFile.FieldGetInstanceCount("Plane");
        // Example: Count 5 with 2 "Plane" fields present gives two iterations and at most two
        // planes.
        for (int i = 0; i < lCount && i < lPresent; ++i)
        {
            // A plane that cannot be opened is skipped without being added, and the loop moves to
            // the next index.
            if (!pFile.FieldReadBeginAt("Plane", i))
            {
                continue;
            }
            KFbxShadowPlane lPlane;
            lPlane.mOrigin = ReadPoint(pFile);
            lPlane.mNormal = ReadPoint(pFile);
            // Each "Plane" field holds origin xyz, then normal xyz, then an enable integer, read
            // in that order.
            lPlane.mEnable = pFile.FieldReadI() != 0;
            lSettings->AddShadowPlane(lPlane);
            pFile.FieldReadEnd();
        }
        lSettings->SetCastShadows(pFile.FieldReadNamedI("UseShadow", 0) != 0);
        lSettings->SetShadowIntensity(pFile.FieldReadNamedD("ShadowIntensity", 0.0));
    }
    FbxReadEndBlock(pFile);
    return true;
}

// ---------------------------------------------------------------------------
// Gobos

bool KFbxReaderFbx::ReadGoboManager(KFbxScene* pScene)
{
    // Works on mFileObject, not a file argument; the result of ReadGobos is ignored once the block
    // has opened.
    if (!mFileObject || !FbxReadBeginBlock(*mFileObject, "GoboManager"))
    {
        return false;
    }
    ReadGobos(pScene);
    FbxReadEndBlock(*mFileObject);
    return true;
}

bool KFbxReaderFbx::ReadGobos(KFbxScene* pScene)
{
    if (!mFileObject || !pScene)
    {
        return false;
    }
    IFbxObject& lFile = *mFileObject;
    // Every "Gobo" field is read before any "LightGobo" field, because the light pairs refer to
    // gobos by name.
    std::vector<KFbxGoboRecord> lGobos;
    const int lGoboCount = lFile.FieldGetInstanceCount("Gobo");
    for (int i = 0; i < lGoboCount; ++i)
    {
        if (!lFile.FieldReadBeginAt("Gobo", i))
        {
            continue;
        }
        // A "Gobo" field that is not a block adds no record.
        if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
        {
            KFbxGoboRecord lGobo;
            ReadGobo(lGobo);
            lGobos.push_back(lGobo);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    const int lLightCount = lFile.FieldGetInstanceCount("LightGobo");
    for (int i = 0; i < lLightCount; ++i)
    {
        if (!lFile.FieldReadBeginAt("LightGobo", i))
        {
            continue;
        }
        // A "LightGobo" field holds the light name, then the gobo name.
        const KString lLightName = KFbxObject::StripPrefixFromName(lFile.FieldReadC());
        const KString lGoboName = KFbxObject::StripPrefixFromName(lFile.FieldReadC());
        lFile.FieldReadEnd();
        KFbxNode* lNode = FindLightNode(pScene->GetRootNode(), lLightName);
        // The break makes the first gobo of a given name in file order win. When no light node is
        // found, the loop sets nothing.
        for (const KFbxGoboRecord& lGobo : lGobos)
        {
            if (lNode && lGobo.mName == lGoboName)
            {
                KFbxLight* lLight = lNode->GetLight();
                // An empty path is refused: the light keeps no gobo file.
                lLight->SetGoboFileName(lGobo.mPath.Buffer());
                lLight->SetDrawGroundProjection(lGobo.mDrawGroundProjection);
                lLight->SetDrawVolumetricLight(lGobo.mDrawVolumetricLight);
                lLight->SetDrawFrontFacingVolumetricLight(lGobo.mDrawFrontFacingVolumetricLight);
                break;
            }
        }
    }
    return true;
}

bool KFbxReaderFbx::ReadGobo(KFbxGoboRecord& pGobo)
{
    if (!mFileObject)
    {
        return false;
    }
    IFbxObject& lFile = *mFileObject;
    // Reads from the block that ReadGobos has already opened.
    pGobo.mName = KFbxObject::StripPrefixFromName(lFile.FieldReadNamedC("GoboName", ""));
    pGobo.mPath = lFile.FieldReadNamedC("GoboPath", "");
    if (lFile.FieldReadBegin("DrawComponent"))
    {
        pGobo.mDrawGroundProjection = lFile.FieldReadI() != 0;
        pGobo.mDrawVolumetricLight = lFile.FieldReadI() != 0;
        pGobo.mDrawFrontFacingVolumetricLight = lFile.FieldReadI() != 0;
        lFile.FieldReadEnd();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Camera switcher and global tools settings

bool KFbxReaderFbx6::ReadCameraSwitcher(KFbx& pFile, KFbxScene* pScene)
{
    if (!FbxReadBeginBlock(pFile, "Switcher"))
    {
        return false;
    }
    // A missing switcher node still consumes and closes the block and returns true; only
    // ReadCameraIndex then reports false.
    KFbxNode* lNode = pScene ? pScene->GetCameraSwitcherNode() : nullptr;
    ReadCameraIndex(pFile, lNode ? lNode->GetCameraSwitcher() : nullptr);
    FbxReadEndBlock(pFile);
    return true;
}

bool KFbxReaderFbx6::ReadCameraIndex(KFbx& pFile, KFbxCameraSwitcher* pSwitcher)
{
    if (!pSwitcher)
    {
        return false;
    }
    pSwitcher->SetDefaultCameraIndex(pFile.FieldReadNamedI("CameraId", 0));
    // Names are cleared before reading, so a missing "CameraIndexName" field leaves the switcher
    // with an empty list, not the old one.
    pSwitcher->ClearCameraNames();
    if (pFile.FieldReadBegin("CameraIndexName"))
    {
        // Every value of the field is a camera name, added in file order with its prefix stripped.
        const int lCount = pFile.FieldReadGetCount();
        for (int i = 0; i < lCount; ++i)
        {
            pSwitcher->AddCameraName(KFbxObject::StripPrefixFromName(pFile.FieldReadC()).Buffer());
        }
        pFile.FieldReadEnd();
    }
    return true;
}

bool KFbxReaderFbx6::ReadGlobalToolsSettings(KFbxScene* pScene)
{
    if (!mFileObject || !pScene)
    {
        return false;
    }
    // Created in the manager before any reading, so a refusal by the scene later has to destroy
    // it.
    KFbxObject* lSettings = KFbxObject::Create(&mManager, kGlobalToolsSettings);
    if (!lSettings)
    {
        return false;
    }
    mFileObject->FieldReadResetPosition();
    // The result is ignored, and the method returns true even when the scene refuses the object.
    StoreBlockInMemory(lSettings, mFileObject, kStoredBlockProperty, nullptr, nullptr);
    // Refused, the settings are not kept (they only carry a block to write
    // back), nor left in the manager.
    if (!pScene->ConnectSrcObject(lSettings))
    {
        lSettings->Destroy();
    }
    return true;
}
