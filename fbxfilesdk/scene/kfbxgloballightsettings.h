// KFbxGlobalLightSettings: a scene's ambient colour, fog, shadow flag and
// intensity and shadow planes, as the readers find them in a file's render
// settings. KFbxShadowPlane is one plane that receives shadows.
#ifndef FBXFILESDK_SCENE_KFBXGLOBALLIGHTSETTINGS_H
#define FBXFILESDK_SCENE_KFBXGLOBALLIGHTSETTINGS_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class KFbxShadowPlane
{
public:
    // Enabled, at the origin, facing +Y.
    KFbxShadowPlane();

    bool mEnable;
    KVector4 mOrigin;
    KVector4 mNormal;
};

class KFbxGlobalLightSettings : public KMemoryCounted
{
public:
    enum EError
    {
        eINDEX_OUT_OF_RANGE = 0
    };

    KFbxGlobalLightSettings();
    // Runs Destroy when the owner has not.
    ~KFbxGlobalLightSettings();
    KFbxGlobalLightSettings(const KFbxGlobalLightSettings&) = delete;
    KFbxGlobalLightSettings& operator=(const KFbxGlobalLightSettings&) = delete;

    void RestoreDefaultSettings();
    // Frees everything; the object answers defaults and refuses changes after it.
    void Destroy();

    // The colours are held in 0 .. 1 by KFbxColor itself.
    void SetAmbientColor(KFbxColor pColor);
    KFbxColor GetAmbientColor() const;
    void SetFogEnable(bool pEnable);
    bool GetFogEnable() const;
    void SetFogColor(KFbxColor pColor);
    KFbxColor GetFogColor() const;
    void SetFogMode(int pMode);
    int GetFogMode() const;
    void SetFogDensity(double pDensity);
    double GetFogDensity() const;
    // Limited to 0 .. the current fog end.
    void SetFogStart(double pStart);
    double GetFogStart() const;
    // Never below the current fog start.
    void SetFogEnd(double pEnd);
    double GetFogEnd() const;
    void SetCastShadows(bool pCastShadows);
    bool GetCastShadows() const;
    // Limited to 0 .. 300.
    void SetShadowIntensity(double pIntensity);
    double GetShadowIntensity() const;

    int GetShadowPlaneCount() const;
    // Null, with eINDEX_OUT_OF_RANGE, outside 0 .. count - 1. The pointer
    // holds until the next plane is added or the planes are removed.
    KFbxShadowPlane* GetShadowPlane(int pIndex);
    void AddShadowPlane(KFbxShadowPlane pPlane);
    void RemoveAllShadowPlanes();

    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

private:
    struct Record;
    KMemoryOwner<Record> mData;
};

#endif
