// KFbxGlobalSettings: the scene-wide axis system and system unit, held as
// properties so that the readers set them by name from a file's
// "GlobalSettings" object. Every scene owns one.
#ifndef FBXFILESDK_SCENE_KFBXGLOBALSETTINGS_H
#define FBXFILESDK_SCENE_KFBXGLOBALSETTINGS_H

#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/scene/kfbxaxissystem.h"
#include "fbxfilesdk/scene/kfbxsystemunit.h"

class KFbxGlobalSettings : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxGlobalSettings, KFbxObject)

public:
    void Construct() override;
    // Names take no prefix.
    int GetNameSpaceType() const override;

    // The properties are the authority: the getter reads them first.
    void SetAxisSystem(const KFbxAxisSystem& pAxisSystem);
    KFbxAxisSystem GetAxisSystem();
    void SetSystemUnit(const KFbxSystemUnit& pUnit);
    // 1.0 (centimetres) when "UnitScaleFactor" is missing or unreadable.
    KFbxSystemUnit GetSystemUnit() const;

private:
    void InitProperties();
    void AxisSystemToProperties();
    void PropertiesToAxisSystem();

    KFbxAxisSystem mAxisSystem;
};

#endif
