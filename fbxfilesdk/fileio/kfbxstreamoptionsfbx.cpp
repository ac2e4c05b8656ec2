// The stream options of the FBX reader and writer; the writer's come
// from the FBX writers outside this library.
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"

#include <cstring>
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
    // A bool option's value after a reset; the others reset to zero or empty.
    bool mOn;
};

const OptionDescription kReaderOptions[] = {
    {"PASSWORD", eFbxString, "FBX Reader Password Option", false},
    {"PASSWORD ENABLE", eFbxBool, "FBX Reader Password Enable Option", true},
    {"MODEL", eFbxBool, "FBX Reader Model Option", true},
    {"TEXTURE", eFbxBool, "FBX Reader Texture Option", true},
    {"MATERIAL", eFbxBool, "FBX Reader Material Option", true},
    {"MEDIA", eFbxBool, "FBX Reader Media Option", true},
    {"LINK", eFbxBool, "FBX Reader Link Option", true},
    {"SHAPE", eFbxBool, "FBX Reader Shape Option", true},
    {"GOBO", eFbxBool, "FBX Reader Gobo Option", true},
    {"ANIMATION", eFbxBool, "FBX Reader Animation Option", true},
    {"CHARACTER", eFbxBool, "FBX Reader Character Option", true},
    {"GLOBAL SETTINGS", eFbxBool, "FBX Reader Global Settings Option", true},
    {"PIVOT", eFbxBool, "FBX Reader Pivot Option", true},
    {"TEMPLATE", eFbxBool, "FBX Reader Template Option", false},
    {"MERGE LAYER AND TIMEWARP", eFbxBool, "FBX Reader Merge Layer and Timewarp Option", false},
    {"CONSTRAINT", eFbxBool, "FBX Reader Constraint Option", true},
    {"MODEL COUNT", eFbxInt, "FBX Reader Model Count", false},
    {"DEVICE COUNT", eFbxInt, "FBX Reader Device Count", false},
    {"CHARACTER COUNT", eFbxInt, "FBX Reader Character Count", false},
    {"ACTOR COUNT", eFbxInt, "FBX Reader Actor Count", false},
    {"CONSTRAINT_COUNT", eFbxInt, "FBX Reader Constraint Count", false},
    {"MEDIA COUNT", eFbxInt, "FBX Reader Media Count", false},
    {"CURRENT TAKE NAME", eFbxString, "FBX Reader Current Take Name", false},
};
constexpr size_t kReaderOptionCount = sizeof(kReaderOptions) / sizeof(kReaderOptions[0]);
} // namespace

KFBXOBJECT_IMPLEMENT(KFbxStreamOptionsFbxReader)

KFbxStreamOptionsFbxReader::KFbxStreamOptionsFbxReader(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName), mTakeInfo(16), mSceneInfo(nullptr), mOptionsInPlace(false)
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
    const bool lEmpty = GetPropertyCount() == 0;
    bool lAllMade = true;
    // The names differ and the object has no property yet: no option can
    // find one of its name already there, so none is looked for. A new
    // option already holds zero, false or empty, and the object has no take
    // or scene info yet: of a reset only the bools that start on are left to
    // set, and nobody can watch the object before it is made.
    for (const OptionDescription& lOption : kReaderOptions)
    {
        KFbxProperty lMade =
            KFbxProperty::Create(this, lOption.mName, KFbxGetDataTypeFromEnum(lOption.mType), lOption.mLabel, true);
        if (lOption.mOn && lMade.IsValid())
        {
            const bool lValue = true;
            lMade.Set(&lValue, eFbxBool);
        }
        lAllMade = lAllMade && lMade.IsValid();
    }
    mOptionsInPlace = lEmpty && lAllMade && GetPropertyCount() == int(kReaderOptionCount);
}

KFbxProperty KFbxStreamOptionsFbxReader::GetOption(const char* pName) const
{
    // The readers ask for the options by name all through a read; the table
    // rows are told apart by their first character before their texts are
    // compared. Options added later stand after the table's: the first of a
    // table name is the table's own.
    if (mOptionsInPlace && pName && GetPropertyCount() >= int(kReaderOptionCount))
    {
        for (size_t i = 0; i < kReaderOptionCount; ++i)
        {
            const char* lName = kReaderOptions[i].mName;
            if (lName[0] == pName[0] && std::strcmp(lName, pName) == 0)
            {
                return GetProperty(int(i));
            }
        }
    }
    return KFbxStreamOptions::GetOption(pName);
}

void KFbxStreamOptionsFbxReader::PropertyRemoved(KFbxProperty& pProperty)
{
    mOptionsInPlace = false;
    KFbxStreamOptions::PropertyRemoved(pProperty);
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
