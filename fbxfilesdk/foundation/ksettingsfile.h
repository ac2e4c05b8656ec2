// KSettingsFile: a small text file of "[section]" headers and "key = value"
// lines. The library reads one value from it, the number of decimals of numeric
// property texts ("@Application.txt", section "NumericField", key "Decimal").
// A name starting with "@" is personal to the computer: the file name gets the
// computer's name as a prefix.
#ifndef FBXFILESDK_FOUNDATION_KSETTINGSFILE_H
#define FBXFILESDK_FOUNDATION_KSETTINGSFILE_H

#include "fbxfilesdk/foundation/kmemoryowner.h"
#include "fbxfilesdk/foundation/kstring.h"

class KStringKeyTable;

class KSettingsFile
{
public:
    // Builds the file's path in the settings folder; with pLoad, parses the
    // whole file into tables that later lookups use.
    KSettingsFile(const char* pName, bool pLoad);
    ~KSettingsFile();
    KSettingsFile(const KSettingsFile&) = delete;
    KSettingsFile& operator=(const KSettingsFile&) = delete;

    // The value of pKey in pSection (names compared without case), or
    // pDefault when the file, the section or the key is missing. The text
    // lives until the next call or the object's end.
    const char* GetValue(const char* pSection, const char* pKey, const char* pDefault);

    // Adds every section of the file to pSections (section name to a table of
    // key to value); nothing when the file cannot be read.
    void Load(KStringKeyTable* pSections);
    // Writes pSections to a temporary file beside the settings file, then
    // renames it over the file; false, with the file as it was, on any failure.
    bool Save(KStringKeyTable* pSections);
    // The value stored in loaded tables, or pDefault.
    static const char* LookupLoaded(KStringKeyTable* pSections, const char* pSection, const char* pKey,
                                    const char* pDefault);
    // Frees every value and section table and empties pSections.
    static void FreeSections(KStringKeyTable* pSections);

    const KString& GetPath() const { return mPath; }
    const KString& GetBackupPath() const { return mBackupPath; }
    // The loaded tables; null when the object was built without loading.
    KStringKeyTable* GetSections() const { return mSections.get(); }

private:
    static const int kLineSize = 4096;

    KString mPath;
    KString mBackupPath;
    char mValue[kLineSize];
    KMemoryOwner<KStringKeyTable> mSections;
};

// The computer's name in pBuffer (room for pSize bytes); "?" and false when the
// system cannot tell it.
bool GetComputerNameOrQuestionMark(char* pBuffer, int pSize);

// The folder that holds settings files: "" (the root folder) unless set. Tests
// point it at a folder of their own. The text given back lasts until the
// folder is set again.
const char* GetApplicationSettingsDirectory();
void SetApplicationSettingsDirectory(const char* pFolder);

// The number of decimals of numeric property texts from "@Application.txt"
// (2 when absent), clamped to what a number format can print.
int GetNumericFieldDecimalCount();

#endif
