// KFbxGlobalSettings: the axis-system and unit properties and their copy of
// the axis system.
#include "fbxfilesdk/scene/kfbxglobalsettings.h"

#include <new>

#include "fbxfilesdk/object/kfbxdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {

// Construct creates the properties under these names and both sync methods look them up by them,
// so all three must agree.
const char* const kUpAxis = "UpAxis";
const char* const kUpAxisSign = "UpAxisSign";
const char* const kFrontAxis = "FrontAxis";
const char* const kFrontAxisSign = "FrontAxisSign";
const char* const kCoordAxis = "CoordAxis";
const char* const kCoordAxisSign = "CoordAxisSign";
const char* const kUnitScaleFactor = "UnitScaleFactor";
// The name-space type whose prefix is empty.
const int kNoPrefixNameSpace = 20;

// The six axis properties and the member each mirrors, in property order.
struct AxisField
{
    // A pointer to member lets one loop copy each field in either direction.
    const char* mName;
    int32_t KFbxAxisSystem::*mMember;
};
const AxisField kAxisFields[] = {
    {kUpAxis, &KFbxAxisSystem::mUpAxis},       {kUpAxisSign, &KFbxAxisSystem::mUpSign},
    {kFrontAxis, &KFbxAxisSystem::mFrontAxis}, {kFrontAxisSign, &KFbxAxisSystem::mFrontSign},
    {kCoordAxis, &KFbxAxisSystem::mCoorAxis},  {kCoordAxisSign, &KFbxAxisSystem::mCoorSign}};

} // namespace

KFBXOBJECT_IMPLEMENT(KFbxGlobalSettings)

KFbxGlobalSettings::KFbxGlobalSettings(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mAxisSystem(gAxisSystemYUpRightHanded)
{
}

KFbxGlobalSettings::~KFbxGlobalSettings() = default;

void KFbxGlobalSettings::Construct()
{
    // The base part is constructed first, the properties are created next, and InitProperties then
    // fills them. It needs them to exist, since a missing property is simply skipped.
    KFbxObject::Construct();
    // The names differ and the object has no property yet: none is looked for.
    for (const AxisField& lField : kAxisFields)
    {
        KFbxProperty::Create(this, lField.mName, DTInteger, "", true);
    }
    // The unit is stored only as its scale factor, a double.
    KFbxProperty::Create(this, kUnitScaleFactor, DTNumber, "", true);
    InitProperties();
}

int KFbxGlobalSettings::GetNameSpaceType() const
{
    return kNoPrefixNameSpace;
}

void KFbxGlobalSettings::InitProperties()
{
    // Writes the axis system the constructor set, Y-up right-handed, and centimetres as the unit.
    AxisSystemToProperties();
    SetSystemUnit(gSystemUnitCentimeter);
}

void KFbxGlobalSettings::SetAxisSystem(const KFbxAxisSystem& pAxisSystem)
{
    // The member and the properties are set together so that both agree.
    mAxisSystem = pAxisSystem;
    AxisSystemToProperties();
}

KFbxAxisSystem KFbxGlobalSettings::GetAxisSystem()
{
    // Not const because the member is refreshed from the properties first; a value set through a
    // property wins over one set earlier through SetAxisSystem.
    PropertiesToAxisSystem();
    return mAxisSystem;
}

void KFbxGlobalSettings::SetSystemUnit(const KFbxSystemUnit& pUnit)
{
    KFbxTypedProperty<double> lProperty = FindProperty(kUnitScaleFactor, true);
    if (lProperty.IsValid())
    {
        // When the property is missing, the unit is silently not stored.
        lProperty.Set(pUnit.GetScaleFactor());
    }
}

KFbxSystemUnit KFbxGlobalSettings::GetSystemUnit() const
{
    const KFbxProperty lProperty = FindProperty(kUnitScaleFactor, true);
    double lScale = 0.0;
    // A missing property, or one not readable as a double, answers centimetres.
    if (!lProperty.IsValid() || !lProperty.Get(&lScale, eFbxDouble))
    {
        return gSystemUnitCentimeter;
    }
    return KFbxSystemUnit(lScale);
}

void KFbxGlobalSettings::AxisSystemToProperties()
{
    for (const AxisField& lField : kAxisFields)
    {
        KFbxTypedProperty<int> lProperty = FindProperty(lField.mName, true);
        if (lProperty.IsValid())
        {
            lProperty.Set(mAxisSystem.*lField.mMember);
        }
    }
}

void KFbxGlobalSettings::PropertiesToAxisSystem()
{
    for (const AxisField& lField : kAxisFields)
    {
        const KFbxProperty lProperty = FindProperty(lField.mName, true);
        int lValue = 0;
        // A property missing or not readable as an int leaves that member as it was.
        if (lProperty.IsValid() && lProperty.Get(&lValue, eFbxInt))
        {
            mAxisSystem.*lField.mMember = lValue;
        }
    }
}
