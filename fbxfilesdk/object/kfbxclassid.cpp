// Class ids, their records and filters, and the manager's class maps.
#include "fbxfilesdk/object/kfbxclassid.h"

#include <iterator>
#include <new>

#include "fbxfilesdk/object/kfbxplug.h"
#include "fbxfilesdk/object/kplug.h"

namespace {
// The class-index slot of every class-id filter: they name no plug class.
const int gNoPlugClassIndex = 0;

// Turns a C string that may be null into a std::string, a null pointer giving an empty text, so no
// map key or look-up is ever built from null.
std::string Text(const char* pText)
{
    return std::string(pText ? pText : "");
}
} // namespace

// The filter is handed the address of the shared no-class index, and it keeps only the record
// pointer.
KClassIdInfoFilter::KClassIdInfoFilter(KFbxClassIdInfo* pRecord) : KPlugFilter(&gNoPlugClassIndex), mRecord(pRecord) {}

bool KClassIdInfoFilter::Accept(const KPlug* pPlug) const
{
    return AcceptedPublicPlug(pPlug) != nullptr;
}

bool KClassIdInfoFilter::AcceptEntry(const KPlug* pPlug, const KFbxClassIdInfo* pPublicClass) const
{
    return KFbxIsRuntimeEntry(pPlug, pPublicClass, KFbxClassId(mRecord));
}

// Yields null both when pPlug has no public plug and when that plug's run-time class is not the
// record's class or a class under it.
KFbxPlug* KClassIdInfoFilter::AcceptedPublicPlug(const KPlug* pPlug) const
{
    KFbxPlug* lPublic = KFbxGetPublicPlug(pPlug);
    return lPublic && lPublic->IsRuntime(KFbxClassId(mRecord)) ? lPublic : nullptr;
}

bool KClassIdInfoFilter::IsClassIndex(int) const
{
    return false;
}

// Compares addresses only, so two filters of the same record are never equal unless they are the
// same object.
bool KClassIdInfoFilter::IsEqual(const KPlugFilter* pFilter) const
{
    return pFilter == this;
}

// The depth is one more than the parent's, and zero for a root, which is what IsChildOf counts on.
// For example, a root at 0 has a child at 1 and a grandchild at 2, so asking the grandchild about
// the root walks up exactly two parents.
KFbxClassIdInfo::KFbxClassIdInfo(const char* pName, KFbxClassIdInfo* pParent, kFbxPlugConstructor pCreate)
    : mName(pName ? pName : ""), mParent(pParent), mDepth(pParent ? pParent->mDepth + 1 : 0), mCreate(pCreate),
      mFilter(this), mIndex(KPlugNamePublicClass(this)), mGoesWithManager(false)
{
}

KFbxClassIdInfo::~KFbxClassIdInfo()
{
    // Only a manager's records are freed before the process ends; the one
    // kept for the process (the no-class record) gives nothing back at exit.
    if (mGoesWithManager)
    {
        KPlugForgetPublicClass(this);
    }
}

// Walks from this record up through its parents and uses the first create function found. A class
// registered without one is made by its nearest ancestor's function; with none on the whole chain
// the answer is null.
KFbxPlug* KFbxClassIdInfo::Create(KFbxSdkManager* pManager, const char* pName) const
{
    for (const KFbxClassIdInfo* lRecord = this; lRecord; lRecord = lRecord->mParent)
    {
        if (lRecord->mCreate)
        {
            return lRecord->mCreate(pManager, pName);
        }
    }
    return nullptr;
}

// With nothrow, a failed allocation leaves the record null, and the accessors below then answer an
// empty name, a null filter, or false.
KFbxClassId::KFbxClassId(const char* pName, const KFbxClassId& pParent, kFbxPlugConstructor pCreate)
    : mInfo(new (std::nothrow) KFbxClassIdInfo(pName, pParent.mInfo, pCreate))
{
}

const char* KFbxClassId::GetName() const
{
    return mInfo ? mInfo->mName.Buffer() : "";
}

KFbxPlug* KFbxClassId::Create(KFbxSdkManager* pManager, const char* pName) const
{
    return mInfo ? mInfo->Create(pManager, pName) : nullptr;
}

bool KFbxClassId::SetObjectTypeName(const char* pName)
{
    if (!mInfo)
    {
        return false;
    }
    mInfo->mObjectTypeName = pName ? pName : "";
    return true;
}

const char* KFbxClassId::GetObjectTypeName() const
{
    return mInfo ? mInfo->mObjectTypeName.Buffer() : "";
}

bool KFbxClassId::SetObjectSubTypeName(const char* pName)
{
    if (!mInfo)
    {
        return false;
    }
    mInfo->mObjectSubTypeName = pName ? pName : "";
    return true;
}

const char* KFbxClassId::GetObjectSubTypeName() const
{
    return mInfo ? mInfo->mObjectSubTypeName.Buffer() : "";
}

KPlugFilter* KFbxClassId::GetFilter() const
{
    return mInfo ? &mInfo->mFilter : nullptr;
}

// The pointer is stored before the null test, so passing null detaches a previously shared map.
// Own names that the shared map also holds are then erased, since erase returns the next iterator.
void KFbxClassRegistry::ShareNames(const NameMap* pNames)
{
    mSharedByName = pNames;
    if (!pNames)
    {
        return;
    }
    for (auto lOwn = mByName.begin(); lOwn != mByName.end();)
    {
        lOwn = pNames->count(lOwn->first) ? mByName.erase(lOwn) : std::next(lOwn);
    }
}

// The shared test is made before insertion. The answer is false both when an own entry was
// replaced and when the name is shared, even though a name found only in the shared map is still
// inserted into the own map, where FindByName sees it first.
bool KFbxClassRegistry::AddByName(const KFbxClassId& pClassId)
{
    std::string lName = Text(pClassId.GetName());
    const bool lShared = mSharedByName && mSharedByName->count(lName);
    const auto lResult = mByName.insert_or_assign(std::move(lName), pClassId);
    return lResult.second && !lShared;
}

bool KFbxClassRegistry::AddByTypeNames(const KFbxClassId& pClassId)
{
    const auto lResult = mByTypeNames.insert_or_assign(
        std::make_pair(Text(pClassId.GetObjectTypeName()), Text(pClassId.GetObjectSubTypeName())), pClassId);
    return lResult.second;
}

KFbxClassId KFbxClassRegistry::FindByTypeNames(const char* pTypeName, const char* pSubTypeName) const
{
    const auto lFound = mByTypeNames.find(std::make_pair(Text(pTypeName), Text(pSubTypeName)));
    return lFound == mByTypeNames.end() ? KFbxClassId() : lFound->second;
}

// Own names are searched before shared ones, so an own entry of the same name wins.
KFbxClassId KFbxClassRegistry::FindByName(const char* pName) const
{
    const std::string lName = Text(pName);
    const auto lFound = mByName.find(lName);
    if (lFound != mByName.end())
    {
        return lFound->second;
    }
    if (mSharedByName)
    {
        const auto lShared = mSharedByName->find(lName);
        if (lShared != mSharedByName->end())
        {
            return lShared->second;
        }
    }
    return KFbxClassId();
}

// Only the maps and the shared pointer are dropped; the records the ids point at stay allocated.
void KFbxClassRegistry::Clear()
{
    mSharedByName = nullptr;
    mByName.clear();
    mByTypeNames.clear();
}
