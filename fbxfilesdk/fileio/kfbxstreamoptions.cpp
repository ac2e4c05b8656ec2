// The base of the options a reader or writer takes.
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxStreamOptions)

KFbxStreamOptions::KFbxStreamOptions(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxStreamOptions::~KFbxStreamOptions() = default;

KFbxProperty KFbxStreamOptions::GetOption(const char* pName) const
{
    return FindProperty(pName, true);
}

bool KFbxStreamOptions::SetOptionValue(const char* pName, bool pValue)
{
    KFbxProperty lOption = GetOption(pName);
    if (!lOption.IsValid() || lOption.GetPropertyDataType().GetType() != eFbxBool)
    {
        return false;
    }
    return lOption.Set(&pValue, eFbxBool);
}

void KFbxStreamOptions::Reset()
{
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        KFbxProperty lOption = GetProperty(i);
        switch (lOption.GetPropertyDataType().GetType())
        {
        case eFbxBool:
        {
            const bool lValue = false;
            lOption.Set(&lValue, eFbxBool);
            break;
        }
        case eFbxInt:
        {
            const int lValue = 0;
            lOption.Set(&lValue, eFbxInt);
            break;
        }
        case eFbxFloat:
        {
            const float lValue = 0.0f;
            lOption.Set(&lValue, eFbxFloat);
            break;
        }
        case eFbxDouble:
        {
            const double lValue = 0.0;
            lOption.Set(&lValue, eFbxDouble);
            break;
        }
        case eFbxString:
        {
            const KString lValue;
            lOption.Set(&lValue, eFbxString);
            break;
        }
        case eFbxTime:
        {
            const KTime lValue;
            lOption.Set(&lValue, eFbxTime);
            break;
        }
        default: break;
        }
    }
}

KString GetPropertyString(const KFbxProperty& pProperty)
{
    KString lValue;
    if (!pProperty.IsValid() || !pProperty.Get(&lValue, eFbxString))
    {
        return KString();
    }
    return lValue;
}
