// Public class ids: each public class of the library has one global KFbxClassId
// pointing at a record with its name, parent and create function. Objects are
// created, tested and filtered by class id; the manager keeps the ids in two
// ordered maps, by class name and by object type names.
#ifndef FBXFILESDK_OBJECT_KFBXCLASSID_H
#define FBXFILESDK_OBJECT_KFBXCLASSID_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kplugclass.h"

class KFbxPlug;
class KFbxSdkManager;
struct KFbxClassIdInfo;

// A class's create function: a new object of the class, constructed and with
// its construction hook run; null when it cannot be made.
typedef KFbxPlug* (*kFbxPlugConstructor)(KFbxSdkManager* pManager, const char* pName);

// Selects the plugs whose public object's run-time class derives from the
// record's class. It names no plug class.
class KClassIdInfoFilter : public KPlugFilter
{
public:
    explicit KClassIdInfoFilter(KFbxClassIdInfo* pRecord);

    bool Accept(const KPlug* pPlug) const override;
    bool AcceptEntry(const KPlug* pPlug, const KFbxClassIdInfo* pPublicClass) const override;
    // The public plug of pPlug when the filter accepts it, else null: a reader
    // that wants the object too finds it with the class test.
    KFbxPlug* AcceptedPublicPlug(const KPlug* pPlug) const;
    KFbxClassIdInfo* GetRecord() const { return mRecord; }
    bool IsClassIndex(int pIndex) const override;
    // Only the same filter: every class keeps a view of its own.
    bool IsEqual(const KPlugFilter* pFilter) const override;

private:
    KFbxClassIdInfo* mRecord;
};

// The record of one public class, made at registration. The library's own
// classes keep theirs for the process; a manager frees those of the classes
// registered on it when it goes.
struct KFbxClassIdInfo
{
    KFbxClassIdInfo(const char* pName, KFbxClassIdInfo* pParent, kFbxPlugConstructor pCreate);
    // Gives the index among the named classes of a record that goes with
    // its manager back.
    ~KFbxClassIdInfo();
    KFbxClassIdInfo(const KFbxClassIdInfo&) = delete;
    KFbxClassIdInfo& operator=(const KFbxClassIdInfo&) = delete;

    // The create function of this class, else of the nearest ancestor that has one.
    KFbxPlug* Create(KFbxSdkManager* pManager, const char* pName) const;
    // True for this record and every ancestor.
    bool IsChildOf(const KFbxClassIdInfo* pRecord) const
    {
        // An ancestor stands exactly its depth difference up the chain: one
        // walk of that length answers, and a deeper or equal record that is
        // not this one is never an ancestor.
        const KFbxClassIdInfo* lRecord = this;
        for (int lUp = mDepth - pRecord->mDepth; lUp > 0; --lUp)
        {
            lRecord = lRecord->mParent;
        }
        return lRecord == pRecord;
    }

    KString mName;
    KFbxClassIdInfo* mParent;
    // The number of ancestors; the parent never changes once registered.
    int mDepth;
    kFbxPlugConstructor mCreate;
    KClassIdInfoFilter mFilter;
    KString mObjectTypeName;
    KString mObjectSubTypeName;
    // Its index among the classes connection entries name
    // (KPlugNamePublicClass).
    uint32_t mIndex;
    // Set for a class registered on a manager, whose record goes with it:
    // class questions about it make no view (FilteredSide in kfbxplug.cpp),
    // and its index is given back when it goes.
    bool mGoesWithManager;
};

class KFbxClassId
{
public:
    constexpr KFbxClassId() : mInfo(nullptr) {}
    explicit KFbxClassId(KFbxClassIdInfo* pInfo) : mInfo(pInfo) {}
    // Allocates a new record under the parent's.
    KFbxClassId(const char* pName, const KFbxClassId& pParent, kFbxPlugConstructor pCreate);

    bool IsValid() const { return mInfo != nullptr; }
    const char* GetName() const;
    KFbxPlug* Create(KFbxSdkManager* pManager, const char* pName) const;
    // True for the same class and for every ancestor; never for the null id.
    // Inline: objects are tested by class many times per object read.
    bool Is(const KFbxClassId& pOther) const { return mInfo && pOther.mInfo && mInfo->IsChildOf(pOther.mInfo); }

    bool SetObjectTypeName(const char* pName);
    const char* GetObjectTypeName() const;
    bool SetObjectSubTypeName(const char* pName);
    const char* GetObjectSubTypeName() const;

    KPlugFilter* GetFilter() const;
    KFbxClassIdInfo* GetClassIdInfo() const { return mInfo; }

    bool operator==(const KFbxClassId& pOther) const { return mInfo == pOther.mInfo; }
    bool operator!=(const KFbxClassId& pOther) const { return mInfo != pOther.mInfo; }

private:
    KFbxClassIdInfo* mInfo;
};

// The two class maps of a manager. An insertion under a key already present
// replaces the class id and answers false. Emptying frees no record.
class KFbxClassRegistry
{
public:
    typedef std::map<std::string, KFbxClassId> NameMap;

    // Names read beneath the registry's own, from a map that outlives the
    // registry and no longer changes (the classes every manager starts
    // with): a manager then copies none of them. An own name of the same
    // key is dropped, as if the shared one had been added after it.
    void ShareNames(const NameMap* pNames);
    bool AddByName(const KFbxClassId& pClassId);
    bool AddByTypeNames(const KFbxClassId& pClassId);
    // The null id when the pair is not registered.
    KFbxClassId FindByTypeNames(const char* pTypeName, const char* pSubTypeName) const;
    KFbxClassId FindByName(const char* pName) const;
    int GetTypeNamedCount() const { return static_cast<int>(mByTypeNames.size()); }
    void Clear();

private:
    const NameMap* mSharedByName = nullptr;
    NameMap mByName;
    std::map<std::pair<std::string, std::string>, KFbxClassId> mByTypeNames;
};

#endif
