// IFbxObject: the file object an FBX reader works on. It is the tokenizer of
// one file extended with a table from the names objects carry in the file to
// the objects made for them, the old-layout flag of files before 5.8, and the
// reading of an object's property block.
#ifndef FBXFILESDK_FILEIO_KFBXFILEOBJECT_H
#define FBXFILESDK_FILEIO_KFBXFILEOBJECT_H

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/foundation/kstringkeytable.h"
#include "fbxfilesdk/object/kplug.h"

class KObject;
class KProperty;

// Interface ids of the file object and of its holder part.
const uint32_t kInterfaceIFbxObject = 1002;
const uint32_t kInterfaceIFBObjectHolder = 51;

// What hands out the tokenizer of a file object.
class IFBObjectHolder : public IKObject
{
public:
    virtual KFbx* GetKFbx() = 0;
};

class IFbxObject : public ICallback, public KFbx, public IFBObjectHolder
{
public:
    // Null when memory runs out; released with Destroy.
    static IFbxObject* Create();

    // Ids 0 and 1002: the file object itself; 51: its holder part.
    void* GetInterface(uint32_t pInterfaceId, int pReserved) override;
    // Deletes the file object, which closes what is still open.
    void Destroy(int pReserved) override;
    KFbx* GetKFbx() override { return this; }

    void SetOldLayoutFlag(bool pOldLayout) { mOldLayout = pOldLayout; }
    bool IsOldLayout() const { return mOldLayout; }

    // Adds the object (not owned) under its name in the file. A full name
    // ("Model::Cube") whose last five characters are framed by '&' is stored
    // without them; the object's own full name is added too when it is
    // shorter and not yet in the table.
    void RegisterObject(const char* pName, IKObject* pObject);
    IKObject* FindObject(const char* pName) const;
    bool RemoveObject(const char* pName);
    // Forgets every name: the objects of an earlier read may be gone.
    void ClearObjects() { mNameTable->Clear(); }
    // Removes every entry of that name, whatever object it holds.
    void RemoveObjectsNamed(const char* pName);
    // Removes every name under which pObject is registered.
    void RemoveObjectNames(const IKObject* pObject);
    // Removes every name under which one of the pCount objects of pSorted
    // (in address order) is registered, in one pass over the names.
    void RemoveObjectNames(const IKObject* const* pSorted, size_t pCount);
    // Gives pNew every name under which pOld is registered.
    void ReplaceObjectNames(const IKObject* pOld, IKObject* pNew);
    // Puts pTable (not owned, case-sensitive) in place of the file object's
    // own name table for a while; null puts the own table back.
    void SetNameTable(KStringKeyTable* pTable) { mNameTable = pTable ? pTable : &mOwnNameTable; }
    // The table names are registered in now, to be handed back later.
    KStringKeyTable* GetNameTable() const { return mNameTable; }

    // Answers what FindObject answers, from a hash of the names taken at the
    // first look-up: for a long run of look-ups (a file's connections), where
    // the sorted table's binary search compares many long names that share
    // their type prefix. A table that changes or is put in place of the
    // other is taken again, as is one a look-up sorted since; without memory
    // for the hash, FindObject answers.
    class NameIndex
    {
    public:
        explicit NameIndex(const IFbxObject& pFile) : mFile(pFile) {}
        ~NameIndex();
        NameIndex(const NameIndex&) = delete;
        NameIndex& operator=(const NameIndex&) = delete;

        IKObject* Find(const char* pName);

    private:
        struct Slot
        {
            uint32_t mHash;
            int32_t mEntry;
        };
        bool IsCurrent() const;
        bool Build();

        const IFbxObject& mFile;
        const KStringKeyTable* mTable = nullptr;
        unsigned mKeyChanges = 0;
        Slot* mSlots = nullptr;
        size_t mMask = 0;
    };

    // Reads the property block of the current field level: "Properties60",
    // or "Properties" in the old layout. Each property is taken from
    // pProperties (may be null) when it has one of that name, else created on
    // pObject (may be null); always true.
    bool ReadProperties(KObject* pProperties, KObject* pObject);
    // Old layout: reads the value of pProperty from the field named like it.
    bool FieldReadProperty(KProperty* pProperty);
    // Extracts as the tokenizer does and registers the file with the
    // process's temporary-file manager, to be deleted only if created here;
    // a staged file is registered when it is published, under its final name.
    [[nodiscard]] bool FieldReadEmbeddedFile(KString& pFileName, KString& pRelativeFileName, const char* pFolder,
                                             bool* pCreated) override;
    void PublishMedia(KString& pPath, bool* pCreated) override;

private:
    IFbxObject();
    ~IFbxObject() override;

    // pName without a '&'-framed five-character suffix, when it is a full
    // name that carries one; empty otherwise.
    static KString StripNameSuffix(const char* pName);
    // The length of pName without such a suffix: its whole length when it
    // carries none.
    static size_t LengthWithoutSuffix(const char* pName);
    // One entry of a "Properties60" block, after its name: type, flags,
    // value and, for a user property, its limits or enum texts.
    void ReadPropertyEntry(const KString& pName, KObject* pProperties, KObject* pObject);

    KStringKeyTable mOwnNameTable;
    KStringKeyTable* mNameTable;
    bool mOldLayout;
};

#endif
