// File-name and path routines. Paths are worked on as whole texts, so they
// have no length limit; only the system calls see "/" separators.
#include "fbxfilesdk/foundation/kpath.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fbxfilesdk/foundation/kfile.h"
#include "fbxfilesdk/foundation/kplatform.h"

namespace {
template <typename C>
bool IsSeparator(C pChar)
{
    return pChar == C('\\') || pChar == C('/');
}

// Position of the last separator of either kind, or npos.
size_t LastSeparator(const std::string& pText)
{
    return pText.find_last_of("\\/");
}

// A drive is one letter and ':' at the very start ("D:"); a ':' anywhere else is
// an ordinary character of a name (Linux names may hold one).
template <typename C>
bool HasDrive(const C* pPath)
{
    return pPath && ((pPath[0] >= C('a') && pPath[0] <= C('z')) || (pPath[0] >= C('A') && pPath[0] <= C('Z'))) &&
           pPath[1] == C(':');
}

const size_t kDriveLength = 2;

bool HasSeparator(const char* pPath)
{
    return pPath && strpbrk(pPath, "\\/") != nullptr;
}

// Position of the extension's dot, or npos when the last dot does not follow
// every separator.
size_t ExtensionDot(const std::string& pText)
{
    size_t lDot = pText.rfind('.');
    size_t lSeparator = LastSeparator(pText);
    if (lDot == std::string::npos || (lSeparator != std::string::npos && lDot < lSeparator))
    {
        return std::string::npos;
    }
    return lDot;
}

KString ToKString(const std::string& pText)
{
    return KString(pText.c_str());
}

std::string Text(const char* pText)
{
    return pText ? std::string(pText) : std::string();
}

// The maximal runs of characters for which pIsDelimiter is false.
template <typename C, typename Predicate>
std::vector<std::basic_string<C>> Runs(const C* pText, Predicate pIsDelimiter)
{
    std::vector<std::basic_string<C>> lRuns;
    std::basic_string<C> lRun;
    for (const C* lChar = pText; lChar && *lChar; ++lChar)
    {
        if (pIsDelimiter(*lChar))
        {
            if (!lRun.empty())
            {
                lRuns.push_back(lRun);
            }
            lRun.clear();
        }
        else
        {
            lRun += *lChar;
        }
    }
    if (!lRun.empty())
    {
        lRuns.push_back(lRun);
    }
    return lRuns;
}

// The texts between separators, without empty ones.
template <typename C>
std::vector<std::basic_string<C>> Components(const C* pText)
{
    return Runs(pText, IsSeparator<C>);
}

// Roots as GetPathRoot gives them, with "/" and "\" counted equal.
bool SameRoot(const KString& pA, const KString& pB)
{
    if (pA.GetLen() != pB.GetLen())
    {
        return false;
    }
    const char* lA = pA.Buffer();
    const char* lB = pB.Buffer();
    for (int i = 0; i < pA.GetLen(); ++i)
    {
        if (lA[i] != lB[i] && !(IsSeparator(lA[i]) && IsSeparator(lB[i])))
        {
            return false;
        }
    }
    return true;
}

std::string WithTrailingSeparator(std::string pFolder)
{
    if (!pFolder.empty() && !IsSeparator(pFolder.back()))
    {
        pFolder += '/';
    }
    return pFolder;
}

// The normalising shared by the narrow and the 16-bit forms; false for an
// empty or null path, which has no valid normal form.
template <typename C>
bool NormalizeText(const C* pPath, std::basic_string<C>& pOut)
{
    typedef std::basic_string<C> String;
    pOut.clear();
    if (!pPath || !pPath[0])
    {
        return false;
    }
    String lPath(pPath);
    const bool lDrive = HasDrive(pPath);
    std::vector<String> lTokens = Components(lDrive ? pPath + kDriveLength : pPath);

    // The root: a drive prefix, a network share ("\\" or "//"), or a single
    // leading separator (an absolute Linux path). Each is written before the
    // first backslash of the result.
    bool lRooted = false;
    String lPrefix;
    if (lDrive)
    {
        lRooted = true;
        lPrefix = lPath.substr(0, kDriveLength);
    }
    else if (lPath.size() >= 2 && IsSeparator(lPath[0]) && lPath[1] == lPath[0])
    {
        lRooted = true;
        lPrefix = String(1, C('\\'));
    }
    else if (IsSeparator(lPath[0]))
    {
        lRooted = true;
    }

    const String lDot(1, C('.'));
    const String lDotDot(2, C('.'));
    size_t lLeadingUps = 0;
    std::vector<String> lKept;
    for (const String& lPart : lTokens)
    {
        if (lPart == lDot)
        {
            continue;
        }
        if (lPart == lDotDot)
        {
            if (!lKept.empty())
            {
                lKept.pop_back();
            }
            else
            {
                ++lLeadingUps;
            }
            continue;
        }
        lKept.push_back(lPart);
    }

    if (lRooted)
    {
        // Climbing above the root has no meaning.
        if (lLeadingUps > 0)
        {
            return true;
        }
        pOut = lPrefix + C('\\');
    }
    bool lWroteToken = false;
    for (size_t i = 0; i < lLeadingUps; ++i)
    {
        pOut += lDotDot + C('\\');
        lWroteToken = true;
    }
    for (const String& lPart : lKept)
    {
        pOut += lPart + C('\\');
        lWroteToken = true;
    }
    if (lWroteToken)
    {
        pOut.pop_back();
    }
    return true;
}

// The folder part of a path with a separator after it; for a bare file name,
// the current directory. The current directory gets its separator too, so that
// its last component counts as a folder like every other.
std::string FolderWithSeparator(const char* pPath)
{
    return HasSeparator(pPath) ? Text(GetDirectoryPart(pPath).Buffer()) + "/"
                               : WithTrailingSeparator(GetCurrentDirectoryPath().Buffer());
}

bool IsDirectory(const char* pSystemPath)
{
    struct stat lInfo;
    return stat(pSystemPath, &lInfo) == 0 && S_ISDIR(lInfo.st_mode);
}

// Splits a 16-bit text into its tokens (runs of characters outside the set).
std::vector<std::u16string> WideTokens(const char16_t* pText, const char16_t* pDelimiters)
{
    return Runs(pText, [pDelimiters](char16_t pChar) { return IsWideCharInSet(pChar, pDelimiters); });
}

// Copies pText into pOut when it fits with its terminator; else pOut is cut
// to fit (when it has room at all) and the answer is false.
bool CopyWide(const std::u16string& pText, char16_t* pOut, size_t pOutSize)
{
    if (!pOut || pOutSize == 0)
    {
        return false;
    }
    size_t lCount = pText.size() < pOutSize ? pText.size() : pOutSize - 1;
    pText.copy(pOut, lCount);
    pOut[lCount] = 0;
    return lCount == pText.size();
}
} // namespace

KString GetFileName(const char* pPath, bool pKeepExtension)
{
    std::string lPath = Text(pPath);
    size_t lSeparator = LastSeparator(lPath);
    std::string lName = lSeparator == std::string::npos ? lPath : lPath.substr(lSeparator + 1);
    if (!pKeepExtension)
    {
        size_t lDot = lName.rfind('.');
        if (lDot != std::string::npos)
        {
            lName.erase(lDot);
        }
    }
    return ToKString(lName);
}

KString GetExtension(const char* pPath)
{
    std::string lPath = Text(pPath);
    size_t lDot = ExtensionDot(lPath);
    return lDot == std::string::npos ? KString("") : ToKString(lPath.substr(lDot + 1));
}

bool HasExtension(const char* pPath, const char* pExtension)
{
    return GetExtension(pPath).CompareNoCase(pExtension) == 0;
}

bool IsFbxFileName(const char* pPath)
{
    return HasExtension(pPath, "fbx");
}

KString ReplaceExtension(const char* pPath, const char* pSuffix)
{
    std::string lPath = Text(pPath);
    size_t lDot = ExtensionDot(lPath);
    if (lDot != std::string::npos)
    {
        lPath.erase(lDot);
    }
    return ToKString(lPath + Text(pSuffix));
}

KString StripFileName(const char* pPath)
{
    std::string lPath = Text(pPath);
    size_t lCut = lPath.rfind('/');
    if (lCut == std::string::npos)
    {
        lCut = lPath.rfind('\\');
    }
    return ToKString(lCut == std::string::npos ? lPath : lPath.substr(0, lCut));
}

KString GetDirectoryPart(const char* pPath)
{
    return HasSeparator(pPath) ? StripFileName(pPath) : KString("");
}

KString GetPathRoot(const char* pPath)
{
    std::string lPath = Text(pPath);
    std::string lRoot;
    const bool lDrive = HasDrive(pPath);
    const bool lNetwork = lPath.size() >= 2 && IsSeparator(lPath[0]) && lPath[1] == lPath[0];
    if (lDrive)
    {
        lRoot = lPath.substr(0, kDriveLength);
    }
    else if (lNetwork && lPath.size() >= 3)
    {
        // A network share: the root ends before the fourth separator.
        int lSeparators = 0;
        for (size_t i = 0; i < lPath.size(); ++i)
        {
            if (IsSeparator(lPath[i]) && ++lSeparators == 4)
            {
                lRoot = lPath.substr(0, i);
                break;
            }
        }
        if (lSeparators == 3)
        {
            lRoot = lPath;
        }
    }
    // Anything else that starts with a separator is an absolute Linux path; a
    // network path without its share has no root.
    if (!lDrive && !lNetwork && !lPath.empty() && IsSeparator(lPath[0]))
    {
        lRoot = lPath.substr(0, 1);
    }
    for (char& lChar : lRoot)
    {
        lChar = static_cast<char>(toupper(static_cast<unsigned char>(lChar)));
    }
    return ToKString(lRoot);
}

bool IsRelativePath(const char* pPath)
{
    return pPath && !HasDrive(pPath) && !IsSeparator(pPath[0]);
}

KString GetCurrentDirectoryPath()
{
    std::vector<char> lBuffer(256);
    while (!getcwd(lBuffer.data(), lBuffer.size()))
    {
        if (errno != ERANGE)
        {
            return KString("");
        }
        lBuffer.resize(lBuffer.size() * 2);
    }
    return KString(lBuffer.data());
}

KString GetDirectoryWithoutRoot(const char* pPath)
{
    std::string lFolder = FolderWithSeparator(pPath);
    KString lRoot = GetPathRoot(lFolder.c_str());
    return ToKString(lFolder.substr(static_cast<size_t>(lRoot.GetLen())));
}

int SplitPathInPlace(char* pText, char** pParts, int pMaxParts)
{
    int lSeparators = 0;
    for (char* lChar = pText; lChar && *lChar; ++lChar)
    {
        if (IsSeparator(*lChar))
        {
            *lChar = 0;
            if (lSeparators < pMaxParts)
            {
                pParts[lSeparators] = lChar + 1;
            }
            ++lSeparators;
        }
    }
    return lSeparators - 1;
}

KString MakeRelativePath(const char* pFromFolder, const char* pTarget)
{
    if (!pTarget)
    {
        return KString(pTarget);
    }
    if (!SameRoot(GetPathRoot(pFromFolder), GetPathRoot(pTarget)))
    {
        return KString(pTarget);
    }

    std::vector<std::string> lFrom = Components(GetDirectoryWithoutRoot(pFromFolder).Buffer());
    std::vector<std::string> lTo = Components(GetDirectoryWithoutRoot(pTarget).Buffer());
    size_t lCommon = 0;
    while (lCommon < lFrom.size() && lCommon < lTo.size() &&
           KStrCaseCmp(lFrom[lCommon].c_str(), lTo[lCommon].c_str()) == 0)
    {
        ++lCommon;
    }

    std::string lResult;
    for (size_t i = lCommon; i < lFrom.size(); ++i)
    {
        lResult += "../";
    }
    for (size_t i = lCommon; i < lTo.size(); ++i)
    {
        lResult += lTo[i] + "/";
    }
    lResult += GetFileName(pTarget, true).Buffer();
    return ToKString(lResult);
}

KString NormalizePath(const char* pPath)
{
    std::string lResult;
    if (!NormalizeText(pPath, lResult))
    {
        return KString(static_cast<const char*>(nullptr));
    }
    return ToKString(lResult);
}

bool NormalizePathWide(const char16_t* pPath, char16_t* pOut, size_t pOutSize)
{
    std::u16string lResult;
    if (!NormalizeText(pPath, lResult) || lResult.size() >= pOutSize)
    {
        CopyWide(std::u16string(), pOut, pOutSize);
        return false;
    }
    return CopyWide(lResult, pOut, pOutSize);
}

KString MakeAbsolutePath(const char* pBaseFolder, const char* pPath)
{
    if (!IsRelativePath(pPath))
    {
        return NormalizePath(pPath);
    }
    // An empty base adds no separator: it would turn the path into an absolute one.
    std::string lJoined = WithTrailingSeparator(Text(pBaseFolder)) + pPath;
    return NormalizePath(lJoined.c_str());
}

KString GetRelativeFilePath(const char* pBaseFolder, const char* pFile)
{
    KString lRelative = MakeRelativePath(pBaseFolder, FolderWithSeparator(pFile).c_str());
    return MakeAbsolutePath(lRelative.Buffer(), GetFileName(pFile, true).Buffer());
}

KString MakeFullPath(const char* pPath)
{
    return MakeAbsolutePath(GetCurrentDirectoryPath().Buffer(), pPath);
}

bool FileExists(const char* pPath)
{
    if (!pPath || !pPath[0])
    {
        return false;
    }
    // Only a regular file opens for reading, at once.
    KFile lFile;
    bool lOpened = lFile.OpenWithMode(pPath, "rb");
    lFile.Close();
    return lOpened;
}

bool CreateDirectoryPath(const char* pPath)
{
    if (!pPath || !pPath[0])
    {
        return false;
    }
    // A drive letter names a drive this system does not have.
    if (HasDrive(pPath))
    {
        return false;
    }
    std::string lPath = GetSystemPath(pPath).Buffer();
    size_t lEnd = lPath.rfind('/');
    if (lEnd == std::string::npos)
    {
        // No folder part: the current directory, which exists.
        return true;
    }
    std::string lFolder = lPath.substr(0, lEnd + 1);
    if (IsDirectory(lFolder.c_str()))
    {
        return true;
    }

    // Each prefix that ends before a separator is one folder to make.
    for (size_t i = 1; i < lFolder.size(); ++i)
    {
        if (lFolder[i] != '/' || lFolder[i - 1] == '/')
        {
            continue;
        }
        std::string lPrefix = lFolder.substr(0, i);
        if (IsDirectory(lPrefix.c_str()))
        {
            continue;
        }
        // Another process may make the same folder at the same time.
        if (mkdir(lPrefix.c_str(), 0777) != 0 && !(errno == EEXIST && IsDirectory(lPrefix.c_str())))
        {
            return false;
        }
    }
    return true;
}

namespace {
char* ReadTextLineUnlocked(char* pBuffer, int pSize, FILE* pStream)
{
    int lStored = 0;
    while (lStored < pSize - 1)
    {
        int lChar = getc_unlocked(pStream);
        if (lChar == EOF)
        {
            pBuffer[lStored] = 0;
            return lStored == 0 ? nullptr : pBuffer;
        }
        pBuffer[lStored++] = static_cast<char>(lChar);
        if (lChar == '\n')
        {
            break;
        }
        if (lChar == '\r')
        {
            int lNext = getc_unlocked(pStream);
            if (lNext == '\n' && lStored < pSize - 1)
            {
                pBuffer[lStored++] = '\n';
            }
            else if (lNext != EOF)
            {
                ungetc(lNext, pStream);
            }
            break;
        }
    }
    pBuffer[lStored] = 0;
    return pBuffer;
}
} // namespace

char* ReadTextLine(char* pBuffer, int pSize, FILE* pStream)
{
    if (pSize < 1 || !pBuffer || !pStream)
    {
        return nullptr;
    }
    // One lock for the line rather than one per character: a line is read
    // character by character, and a locked read of each was most of the
    // cost of reading an ASCII file.
    flockfile(pStream);
    char* lLine = ReadTextLineUnlocked(pBuffer, pSize, pStream);
    funlockfile(pStream);
    return lLine;
}

KString GetSystemPath(const char* pPath)
{
    std::string lPath = Text(pPath);
    for (char& lChar : lPath)
    {
        if (lChar == '\\')
        {
            lChar = '/';
        }
    }
    return ToKString(lPath);
}

bool IsWideCharInSet(char16_t pChar, const char16_t* pSet)
{
    return CharInSet(pChar, pSet);
}

int GetWideTokenCount(const char16_t* pText, const char16_t* pDelimiters)
{
    return static_cast<int>(WideTokens(pText, pDelimiters).size());
}

bool GetWideToken(char16_t* pOut, size_t pOutSize, int pIndex, const char16_t* pText, const char16_t* pDelimiters)
{
    std::vector<std::u16string> lTokens = WideTokens(pText, pDelimiters);
    if (pIndex < 0 || static_cast<size_t>(pIndex) >= lTokens.size())
    {
        CopyWide(std::u16string(), pOut, pOutSize);
        return false;
    }
    return CopyWide(lTokens[static_cast<size_t>(pIndex)], pOut, pOutSize);
}
