// The FBX file object: name table, old-layout flag and property blocks.
#include "fbxfilesdk/fileio/kfbxfileobject.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/object/kobject.h"

namespace {
constexpr int kNameTableGrowth = 20;
// The '&'-framed suffix some writers put after a full object name.
constexpr int kNameSuffixLength = 5;
} // namespace

IFbxObject* IFbxObject::Create()
{
    return new (std::nothrow) IFbxObject;
}

IFbxObject::IFbxObject() : mNameTable(kNameTableGrowth), mOldLayout(false)
{
    mNameTable.SetCaseSensitive(true);
}

IFbxObject::~IFbxObject() = default;

void* IFbxObject::GetInterface(uint32_t pInterfaceId, int)
{
    switch (pInterfaceId)
    {
    case kInterfaceIKObject:
    case kInterfaceIFbxObject: return this;
    case kInterfaceIFBObjectHolder: return static_cast<IFBObjectHolder*>(this);
    default: return nullptr;
    }
}

void IFbxObject::Destroy(int)
{
    delete this;
}

KString IFbxObject::StripNameSuffix(const char* pName)
{
    const size_t lLength = std::strlen(pName);
    if (std::strstr(pName, "::") && lLength > kNameSuffixLength - 1 && pName[lLength - 1] == '&' &&
        pName[lLength - kNameSuffixLength] == '&')
    {
        return KString(pName, int(lLength) - kNameSuffixLength);
    }
    return KString();
}

void IFbxObject::RegisterObject(const char* pName, IKObject* pObject)
{
    if (!pName)
    {
        return;
    }
    if (!std::strstr(pName, "::"))
    {
        mNameTable.Add(pName, pObject);
        return;
    }
    const KString lStripped = StripNameSuffix(pName);
    if (!lStripped.IsEmpty())
    {
        mNameTable.Add(lStripped.Buffer(), pObject);
    }
    if (KObject* lObject = pObject ? static_cast<KObject*>(pObject->GetInterface(kInterfaceKObject, 0)) : nullptr)
    {
        KString lFullName;
        lObject->GetFullName(lFullName, true);
        if (!lFullName.IsEmpty() && size_t(lFullName.GetLen()) < std::strlen(pName))
        {
            int lIndex = -1;
            mNameTable.Find(lFullName.Buffer(), &lIndex);
            if (lIndex < 0)
            {
                mNameTable.Add(lFullName.Buffer(), pObject);
            }
        }
    }
    if (lStripped.IsEmpty())
    {
        mNameTable.Add(pName, pObject);
    }
}

IKObject* IFbxObject::FindObject(const char* pName) const
{
    if (!pName)
    {
        return nullptr;
    }
    const KString lStripped = StripNameSuffix(pName);
    return static_cast<IKObject*>(mNameTable.Find(lStripped.IsEmpty() ? pName : lStripped.Buffer()));
}

bool IFbxObject::RemoveObject(const char* pName)
{
    return pName && mNameTable.Remove(pName);
}
