// KSettingsFile: scanning for one value, loading every section into key
// tables, and saving the tables back. Lines are read up to 4095 characters;
// the rest of a longer line is dropped so that it never reads as a line of its own.
#include "fbxfilesdk/foundation/ksettingsfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "fbxfilesdk/foundation/kfile.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/foundation/kstringkeytable.h"

namespace {
const int kSectionGrowth = 20;
// More decimals than a double holds would only print noise, and a negative
// count would make no format at all.
const long kMaxDecimals = 17;

// Set and read from any thread: under its lock.
std::mutex gSettingsFolderLock;

KString& SettingsFolder()
{
    static KString sFolder("");
    return sFolder;
}

// Every character up to the space counts as white space.
bool IsBlank(char pChar)
{
    return static_cast<unsigned char>(pChar) <= 32;
}

bool EndsLine(const char* pLine)
{
    size_t lLength = strlen(pLine);
    return lLength > 0 && (pLine[lLength - 1] == '\n' || pLine[lLength - 1] == '\r');
}

// One line of at most pSize - 1 characters; the rest of a longer line is read
// and dropped.
char* ReadSettingsLine(char* pLine, int pSize, FILE* pStream)
{
    if (!ReadTextLine(pLine, pSize, pStream))
    {
        return nullptr;
    }
    if (!EndsLine(pLine) && static_cast<int>(strlen(pLine)) == pSize - 1)
    {
        char lRest[256];
        while (ReadTextLine(lRest, sizeof(lRest), pStream) && !EndsLine(lRest))
        {
        }
    }
    return pLine;
}

void CutComment(char* pLine)
{
    char* lComment = strchr(pLine, ';');
    if (lComment)
    {
        *lComment = 0;
    }
}

void TrimRight(char* pText)
{
    size_t lLength = strlen(pText);
    while (lLength > 0 && IsBlank(pText[lLength - 1]))
    {
        pText[--lLength] = 0;
    }
}

// A key or a value: the text after the white space and "=" characters that may
// stand before it, with its trailing white space cut off in place.
char* Field(char* pText)
{
    while (*pText && (IsBlank(*pText) || *pText == '='))
    {
        ++pText;
    }
    TrimRight(pText);
    return pText;
}

// The name of a "[section]" line, terminated in place; null for other lines.
char* SectionName(char* pLine)
{
    char* lOpen = strchr(pLine, '[');
    char* lClose = lOpen ? strchr(lOpen + 1, ']') : nullptr;
    if (!lClose)
    {
        return nullptr;
    }
    *lClose = 0;
    return lOpen + 1;
}

// The value after pKey when the text starts with the whole key (followed by
// white space, "=" or the end), else null.
char* ValueAfterKey(char* pText, const char* pKey)
{
    size_t lKeyLength = strlen(pKey);
    if (strlen(pText) < lKeyLength)
    {
        return nullptr;
    }
    char lNext = pText[lKeyLength];
    if (lNext != 0 && !IsBlank(lNext) && lNext != '=')
    {
        return nullptr;
    }
    pText[lKeyLength] = 0;
    bool lSame = KStrCaseCmp(pText, pKey) == 0;
    pText[lKeyLength] = lNext;
    if (!lSame)
    {
        return nullptr;
    }
    return Field(pText + lKeyLength);
}

void CopyInto(char* pBuffer, size_t pSize, const char* pText)
{
    strncpy(pBuffer, pText, pSize - 1);
    pBuffer[pSize - 1] = 0;
}
} // namespace

bool GetComputerNameOrQuestionMark(char* pBuffer, int pSize)
{
    if (!pBuffer || pSize < 1)
    {
        return false;
    }
    if (KGetComputerName(pBuffer, static_cast<size_t>(pSize)))
    {
        return true;
    }
    CopyInto(pBuffer, static_cast<size_t>(pSize), "?");
    return false;
}

const char* GetApplicationSettingsDirectory()
{
    std::lock_guard<std::mutex> lLock(gSettingsFolderLock);
    return SettingsFolder().Buffer();
}

void SetApplicationSettingsDirectory(const char* pFolder)
{
    std::lock_guard<std::mutex> lLock(gSettingsFolderLock);
    SettingsFolder() = pFolder ? pFolder : "";
}

KSettingsFile::KSettingsFile(const char* pName, bool pLoad)
{
    mValue[0] = 0;
    KString lFolder;
    {
        // Copied under the lock: a folder set meanwhile frees the text.
        std::lock_guard<std::mutex> lLock(gSettingsFolderLock);
        lFolder = SettingsFolder();
    }
    const char* lName = pName ? pName : "";
    if (lName[0] == '@')
    {
        char lComputer[256];
        GetComputerNameOrQuestionMark(lComputer, sizeof(lComputer));
        mPath = lFolder + "/" + lComputer + "." + (lName + 1);
        mBackupPath = lFolder + "/" + lComputer + ".backupfile.txt";
    }
    else
    {
        mPath = lFolder + "/" + lName;
        mBackupPath = lFolder + "/backupfile.txt";
    }
    if (pLoad)
    {
        mSections.reset(new (std::nothrow) KStringKeyTable(kSectionGrowth));
        if (mSections)
        {
            Load(mSections.get());
        }
    }
}

KSettingsFile::~KSettingsFile()
{
    // The section tables and their texts; the outer table goes with its owner.
    FreeSections(mSections.get());
}

const char* KSettingsFile::GetValue(const char* pSection, const char* pKey, const char* pDefault)
{
    if (mSections)
    {
        return LookupLoaded(mSections.get(), pSection, pKey, pDefault);
    }
    CopyInto(mValue, sizeof(mValue), pDefault ? pDefault : "");
    FILE* lStream = nullptr;
    if (!pSection || !pKey || !UTF8FileOpen(&lStream, mPath.Buffer(), "r"))
    {
        return pDefault ? mValue : nullptr;
    }

    char lLine[kLineSize];
    bool lInSection = false;
    bool lFound = false;
    while (!lFound && ReadSettingsLine(lLine, kLineSize, lStream))
    {
        CutComment(lLine);
        if (char* lName = SectionName(lLine))
        {
            // The whole name, as for keys: "[NumericFieldOld]" is not "NumericField".
            lInSection = KStrCaseCmp(lName, pSection) == 0;
            continue;
        }
        if (!lInSection)
        {
            continue;
        }
        char* lText = lLine;
        while (*lText && IsBlank(*lText))
        {
            ++lText;
        }
        if (char* lValue = ValueAfterKey(lText, pKey))
        {
            CopyInto(mValue, sizeof(mValue), lValue);
            lFound = true;
        }
    }
    fclose(lStream);
    return lFound || pDefault ? mValue : nullptr;
}

void KSettingsFile::Load(KStringKeyTable* pSections)
{
    FILE* lStream = nullptr;
    if (!pSections || !UTF8FileOpen(&lStream, mPath.Buffer(), "r"))
    {
        return;
    }

    char lLine[kLineSize];
    KStringKeyTable* lCurrent = nullptr;
    while (ReadSettingsLine(lLine, kLineSize, lStream))
    {
        CutComment(lLine);
        char* lText = lLine + strspn(lLine, " \t\n\r");
        if (!*lText)
        {
            continue;
        }
        if (char* lName = SectionName(lText))
        {
            lCurrent = new (std::nothrow) KStringKeyTable(kSectionGrowth);
            if (lCurrent && !pSections->Add(lName, lCurrent))
            {
                delete lCurrent;
                lCurrent = nullptr;
            }
            continue;
        }
        char* lEquals = lCurrent ? strchr(lText, '=') : nullptr;
        if (!lEquals)
        {
            continue;
        }
        *lEquals = 0;
        char* lKey = Field(lText);
        char* lValue = Field(lEquals + 1);

        size_t lSize = strlen(lValue) + 1;
        char* lCopy = static_cast<char*>(KMemoryAlloc(lSize));
        if (!lCopy)
        {
            continue;
        }
        memcpy(lCopy, lValue, lSize);
        if (!lCurrent->Add(lKey, lCopy))
        {
            KMemoryFree(lCopy);
        }
    }
    fclose(lStream);
}

bool KSettingsFile::Save(KStringKeyTable* pSections)
{
    FILE* lStream = nullptr;
    if (!pSections || !UTF8FileOpen(&lStream, mBackupPath.Buffer(), "w"))
    {
        return false;
    }

    bool lWritten = true;
    for (int i = 0; i < pSections->GetCount(); ++i)
    {
        const char* lName = nullptr;
        KStringKeyTable* lTable = static_cast<KStringKeyTable*>(pSections->GetAt(i, &lName));
        if (fprintf(lStream, i == 0 ? "[%s]\n" : "\n[%s]\n", lName) < 0)
        {
            lWritten = false;
        }
        for (int j = 0; lTable && j < lTable->GetCount(); ++j)
        {
            const char* lKey = nullptr;
            const char* lValue = static_cast<const char*>(lTable->GetAt(j, &lKey));
            if (fprintf(lStream, "%s = %s\n", lKey, lValue ? lValue : "") < 0)
            {
                lWritten = false;
            }
        }
    }
    if (ferror(lStream))
    {
        lWritten = false;
    }
    if (fclose(lStream) != 0)
    {
        lWritten = false;
    }

    // The rename replaces the file in one step: a reader sees the old or the
    // new settings, never a half-written file.
    KString lTemporary = GetSystemPath(mBackupPath.Buffer());
    if (!lWritten || rename(lTemporary.Buffer(), GetSystemPath(mPath.Buffer()).Buffer()) != 0)
    {
        remove(lTemporary.Buffer());
        return false;
    }
    return true;
}

const char* KSettingsFile::LookupLoaded(KStringKeyTable* pSections, const char* pSection, const char* pKey,
                                        const char* pDefault)
{
    KStringKeyTable* lSection = pSections ? static_cast<KStringKeyTable*>(pSections->Find(pSection)) : nullptr;
    const char* lValue = lSection ? static_cast<const char*>(lSection->Find(pKey)) : nullptr;
    return lValue ? lValue : pDefault;
}

void KSettingsFile::FreeSections(KStringKeyTable* pSections)
{
    if (!pSections)
    {
        return;
    }
    for (int i = 0; i < pSections->GetCount(); ++i)
    {
        KStringKeyTable* lTable = static_cast<KStringKeyTable*>(pSections->GetAt(i));
        for (int j = 0; lTable && j < lTable->GetCount(); ++j)
        {
            KMemoryFree(lTable->GetAt(j));
        }
        delete lTable;
    }
    pSections->Clear();
}

int GetNumericFieldDecimalCount()
{
    KSettingsFile lFile("@Application.txt", false);
    long lCount = strtol(lFile.GetValue("NumericField", "Decimal", "2"), nullptr, 10);
    if (lCount < 0)
    {
        return 0;
    }
    return static_cast<int>(lCount > kMaxDecimals ? kMaxDecimals : lCount);
}
