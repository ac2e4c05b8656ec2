// The stream options of the FBX reader and writer; the writer's come
// from the FBX writers outside this library.
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"

namespace {
struct OptionDescription
{
    const char* mName;
    EFbxType mType;
    const char* mLabel;
};

const OptionDescription kReaderOptions[] = {
    {"PASSWORD", eFbxString, "FBX Reader Password Option"},
    {"PASSWORD ENABLE", eFbxBool, "FBX Reader Password Enable Option"},
    {"MODEL", eFbxBool, "FBX Reader Model Option"},
    {"TEXTURE", eFbxBool, "FBX Reader Texture Option"},
    {"MATERIAL", eFbxBool, "FBX Reader Material Option"},
    {"MEDIA", eFbxBool, "FBX Reader Media Option"},
    {"LINK", eFbxBool, "FBX Reader Link Option"},
    {"SHAPE", eFbxBool, "FBX Reader Shape Option"},
    {"GOBO", eFbxBool, "FBX Reader Gobo Option"},
    {"ANIMATION", eFbxBool, "FBX Reader Animation Option"},
    {"CHARACTER", eFbxBool, "FBX Reader Character Option"},
    {"GLOBAL SETTINGS", eFbxBool, "FBX Reader Global Settings Option"},
    {"PIVOT", eFbxBool, "FBX Reader Pivot Option"},
    {"TEMPLATE", eFbxBool, "FBX Reader Template Option"},
    {"MERGE LAYER AND TIMEWARP", eFbxBool, "FBX Reader Merge Layer and Timewarp Option"},
    {"CONSTRAINT", eFbxBool, "FBX Reader Constraint Option"},
    {"MODEL COUNT", eFbxInt, "FBX Reader Model Count"},
    {"DEVICE COUNT", eFbxInt, "FBX Reader Device Count"},
    {"CHARACTER COUNT", eFbxInt, "FBX Reader Character Count"},
    {"ACTOR COUNT", eFbxInt, "FBX Reader Actor Count"},
    {"CONSTRAINT_COUNT", eFbxInt, "FBX Reader Constraint Count"},
    {"MEDIA COUNT", eFbxInt, "FBX Reader Media Count"},
    {"CURRENT TAKE NAME", eFbxString, "FBX Reader Current Take Name"},
};
} // namespace

KFBXOBJECT_IMPLEMENT(KFbxStreamOptionsFbxReader)

KFbxStreamOptionsFbxReader::KFbxStreamOptionsFbxReader(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName), mTakeInfo(16), mSceneInfo(nullptr)
{
}

KFbxStreamOptionsFbxReader::~KFbxStreamOptionsFbxReader()
{
    ClearTakeInfoArray(mTakeInfo);
    DestroySceneInfo();
}

void KFbxStreamOptionsFbxReader::DestroySceneInfo()
{
    if (mSceneInfo)
    {
        KFbxSceneInfo* lSceneInfo = mSceneInfo;
        mSceneInfo = nullptr;
        lSceneInfo->Destroy();
    }
}

void KFbxStreamOptionsFbxReader::Construct()
{
    KFbxStreamOptions::Construct();
    // The names differ and the object has no property yet: no option can
    // find one of its name already there, so none is looked for.
    for (const OptionDescription& lOption : kReaderOptions)
    {
        KFbxProperty::Create(this, lOption.mName, KFbxGetDataTypeFromEnum(lOption.mType), lOption.mLabel, true);
    }
    Reset();
}

void KFbxStreamOptionsFbxReader::Reset()
{
    ClearTakeInfoArray(mTakeInfo);
    DestroySceneInfo();
    KFbxStreamOptions::Reset();
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        KFbxProperty lOption = GetProperty(i);
        if (lOption.GetPropertyDataType().GetType() == eFbxBool)
        {
            const bool lValue = true;
            lOption.Set(&lValue, eFbxBool);
        }
    }
    // Both are bool options made above, which always take the value.
    SetOptionValue("MERGE LAYER AND TIMEWARP", false);
    SetOptionValue("TEMPLATE", false);
}

KFbxObject* KFbxStreamOptionsFbxReader::Clone(int pCloneType) const
{
    if (pCloneType != eDeepClone)
    {
        return nullptr;
    }
    KFbxStreamOptionsFbxReader* lClone = KFbxStreamOptionsFbxReader::Create(GetFbxSdkManager(), GetName());
    if (!lClone)
    {
        return nullptr;
    }
    lClone->CopyOptionsFrom(*this);
    // Each options object owns its take infos, so that destroying or
    // resetting one leaves the other's intact.
    for (int i = 0; i < mTakeInfo.GetCount(); ++i)
    {
        KFbxTakeInfo* lCopy = new (std::nothrow) KFbxTakeInfo(*static_cast<const KFbxTakeInfo*>(mTakeInfo[i]));
        if (!lCopy || lClone->mTakeInfo.Add(lCopy) < 0)
        {
            delete lCopy;
            lClone->Destroy();
            return nullptr;
        }
    }
    // The same for the scene info (its thumbnail stays shared).
    if (mSceneInfo)
    {
        lClone->mSceneInfo = KFbxSceneInfo::Create(GetFbxSdkManager(), "");
        if (!lClone->mSceneInfo)
        {
            lClone->Destroy();
            return nullptr;
        }
        *lClone->mSceneInfo = *mSceneInfo;
    }
    return lClone;
}

bool KFbxStreamOptionsFbxReader::IsOptionOn(const KFbxStreamOptionsFbxReader* pOptions, const char* pName)
{
    bool lOn = true;
    if (pOptions)
    {
        pOptions->GetOption(pName).Get(&lOn, eFbxBool);
    }
    return lOn;
}

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsFbxWriter)

KFbxStreamOptionsFbxWriter::KFbxStreamOptionsFbxWriter(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsFbxWriter::~KFbxStreamOptionsFbxWriter() = default;
