// The file summary of FBX files: reading it, scanning for it and writing it.
#include "fbxfilesdk/fileio/kfbxsummary.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <system_error>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxio.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"

namespace {
// The version FbxWriteSummary stamps; it equals kFirstSceneInfoVersion, so a summary written here
// is read back together with its scene information.
constexpr int kSummaryVersion = 101;
// A summary with no "Version" field counts as 100, which is below kFirstSceneInfoVersion, so no
// scene information is read from it.
constexpr int kDefaultSummaryVersion = 100;
// Summaries before this version carry no scene information.
constexpr int kFirstSceneInfoVersion = 101;
// Written as the "Takes" block's version; FbxReadTakeInfos does not read it back.
constexpr int kTakesVersion = 101;
// FbxScanContent scans character, actor, constraint and media counts and the scene information
// only for files whose GetVersion is below this; from it on those options keep their earlier
// values.
constexpr uint32_t kFirstVersion6 = 6000;
// A model whose name, after its last colon, equals this marks the file as a template:
// "Model::~fbxexport~" leaves "~fbxexport~" and matches.
const char* const kTemplateModelName = "~fbxexport~";

// Parallel to kCountOptions: entry i of one pairs with entry i of the other, and both loops take
// their length from this array, so the two must keep the same length and order.
const char* const kCountFields[] = {"Model", "Device", "Character", "Actor", "Constraint", "Media"};
const char* const kCountOptions[] = {"MODEL COUNT", "DEVICE COUNT",     "CHARACTER COUNT",
                                     "ACTOR COUNT", "CONSTRAINT_COUNT", "MEDIA COUNT"};

void SetBool(KFbxStreamOptionsFbxReader& pOptions, const char* pName, bool pValue)
{
    pOptions.GetOption(pName).Set(&pValue, eFbxBool);
}

void SetInt(KFbxStreamOptionsFbxReader& pOptions, const char* pName, int pValue)
{
    pOptions.GetOption(pName).Set(&pValue, eFbxInt);
}

// String options are set from a KString, so the C string is wrapped first.
void SetText(KFbxStreamOptionsFbxReader& pOptions, const char* pName, const char* pValue)
{
    const KString lValue(pValue);
    pOptions.GetOption(pName).Set(&lValue, eFbxString);
}

// lValue starts false so the result is defined even when Get writes nothing.
bool GetBool(const KFbxStreamOptionsFbxReader& pOptions, const char* pName)
{
    bool lValue = false;
    pOptions.GetOption(pName).Get(&lValue, eFbxBool);
    return lValue;
}

int GetInt(const KFbxStreamOptionsFbxReader& pOptions, const char* pName)
{
    int lValue = 0;
    pOptions.GetOption(pName).Get(&lValue, eFbxInt);
    return lValue;
}

// Only the comments and the two time spans, no thumbnail, so the same reads serve a separate take
// file.
void ReadTakeTimes(KFbx& pFile, KFbxTakeInfo& pInfo)
{
    pInfo.mDescription = pFile.FieldReadNamedC("Comments", "");
    pFile.FieldReadNamedTS("LocalTime", pInfo.mLocalTimeSpanStart, pInfo.mLocalTimeSpanStop);
    pFile.FieldReadNamedTS("ReferenceTime", pInfo.mReferenceTimeSpanStart, pInfo.mReferenceTimeSpanStop);
}

// The thumbnail needs a manager; without one the info keeps the thumbnail it already had.
void ReadTakeDetails(KFbxSdkManager* pManager, KFbx& pFile, KFbxTakeInfo& pInfo)
{
    ReadTakeTimes(pFile, pInfo);
    if (pManager)
    {
        pInfo.SetTakeThumbnail(KFbxReaderFbx6::ReadThumbnail(*pManager, pFile));
    }
}

// A take file lives in the FBX file's folder or below it: a name that is
// absolute or climbs out with ".." is not followed.
bool IsTakeFileName(const char* pName)
{
    if (!pName || !*pName || !IsRelativePath(pName))
    {
        return false;
    }
    const char* lPart = pName;
    // Splits the name at '/', '\\' and its end; a part of exactly two dots refuses it:
    // "takes/../x.tak" fails at its second part, while "..x" or "a/./b" pass.
    for (const char* p = pName;; ++p)
    {
        if (*p == '/' || *p == '\\' || *p == '\0')
        {
            if (p - lPart == 2 && lPart[0] == '.' && lPart[1] == '.')
            {
                return false;
            }
            if (*p == '\0')
            {
                return true;
            }
            lPart = p + 1;
        }
    }
}

// The error_code overload makes a missing or unreadable path give false instead of throwing.
bool IsSameFile(const KString& pFirst, const KString& pSecond)
{
    std::error_code lError;
    return std::filesystem::equivalent(GetSystemPath(pFirst.Buffer()).Buffer(),
                                       GetSystemPath(pSecond.Buffer()).Buffer(), lError);
}

// The path of the take file pFileName names, in pPath, when it is one
// FbxOpenTakeFile may open: a relative name inside pFile's folder (no "..")
// that names a regular file other than pFile itself.
bool FindTakeFile(KFbx& pFile, const char* pFileName, KString& pPath)
{
    if (!IsTakeFileName(pFileName))
    {
        return false;
    }
    // The separator is added only when the folder is non-empty and does not end in one: folder
    // "scenes" and name "a.tak" give "scenes/a.tak"; an empty folder leaves the name as it is.
    pPath = pFile.GetFolder();
    if (!pPath.IsEmpty() && pPath[pPath.GetLen() - 1] != '/' && pPath[pPath.GetLen() - 1] != '\\')
    {
        pPath += "/";
    }
    pPath += pFileName;
    std::error_code lError;
    // Both tests take an error_code, so a missing path gives false rather than an exception; the
    // same-file test keeps the file being read from being opened again as its own take.
    return std::filesystem::is_regular_file(GetSystemPath(pPath.Buffer()).Buffer(), lError) &&
           !IsSameFile(pPath, pFile.GetFullPath());
}

// The take's details from the take file it names, read-only; from the "Take"
// block itself when that file does not open in a file of version 2000 or more.
// The file being read is never taken for its own take file.
void ReadTakeFile(KFbxSdkManager* pManager, KFbx& pFile, const char* pFileName, KFbxTakeInfo& pInfo)
{
    // Most takes name a file that is not there: the take file's object, a
    // whole file's state, is made only for one that may open.
    KString lPath;
    if (FindTakeFile(pFile, pFileName, lPath))
    {
        KFbx lTakeFile;
        if (lTakeFile.ProjectOpenStream(lPath.Buffer(), false, true, nullptr))
        {
            ReadTakeTimes(lTakeFile, pInfo);
            // The take file is closed before returning, so lTakeFile holds nothing open when it
            // goes out of scope.
            lTakeFile.ProjectClose();
            return;
        }
    }
    // Files before version 2000 get no fallback read: the take keeps only its name.
    if (pFile.IsVersion2000OrMore())
    {
        ReadTakeDetails(pManager, pFile, pInfo);
    }
}

} // namespace

// Applies the same checks as ReadTakeFile; a refused name returns false before pTakeFile is
// touched.
bool FbxOpenTakeFile(KFbx& pFile, const char* pFileName, KFbx& pTakeFile)
{
    KString lPath;
    return FindTakeFile(pFile, pFileName, lPath) && pTakeFile.ProjectOpenStream(lPath.Buffer(), false, true, nullptr);
}

namespace {

// Number of "Constraint" fields in every "Group" of "Constraints".
int CountConstraints(KFbx& pFile)
{
    // Sums the "Constraint" counts of every group: groups with 3 and 1 give 4. Each Begin is
    // matched by its End, so the position is left past "Constraints"; without that field the
    // result is 0.
    int lCount = 0;
    if (!pFile.FieldReadBegin("Constraints"))
    {
        return 0;
    }
    if (pFile.FieldReadBlockBegin())
    {
        while (pFile.FieldReadBegin("Group"))
        {
            if (pFile.FieldReadBlockBegin())
            {
                lCount += pFile.FieldGetInstanceCount("Constraint");
                pFile.FieldReadBlockEnd();
            }
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    return lCount;
}

// Entries of "Media" / "Video" / "Video" whose "Type" is "Clip".
int CountMedia(KFbx& pFile)
{
    // Only the first "Video" under "Media" is entered; each "Video" inside it counts when its
    // "Type" reads "Clip", and a missing "Type" reads "" and does not count.
    int lCount = 0;
    if (!pFile.FieldReadBegin("Media"))
    {
        return 0;
    }
    if (pFile.FieldReadBlockBegin())
    {
        if (pFile.FieldReadBegin("Video"))
        {
            if (pFile.FieldReadBlockBegin())
            {
                while (pFile.FieldReadBegin("Video"))
                {
                    if (pFile.FieldReadBlockBegin())
                    {
                        if (std::strcmp(pFile.FieldReadNamedC("Type", ""), "Clip") == 0)
                        {
                            ++lCount;
                        }
                        pFile.FieldReadBlockEnd();
                    }
                    pFile.FieldReadEnd();
                }
                pFile.FieldReadBlockEnd();
            }
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    return lCount;
}

// Null without a manager; the caller owns any result, hence [[nodiscard]].
[[nodiscard]] KFbxSceneInfo* ReadSceneInfoFrom(const KFbxStreamOptionsFbxReader& pOptions, KFbx& pFile)
{
    KFbxSdkManager* lManager = pOptions.GetFbxSdkManager();
    return lManager ? KFbxReaderFbx6::ReadSceneInfo(*lManager, pFile) : nullptr;
}

// The old scene info is destroyed first, then pSceneInfo is taken over; a null one leaves the
// options without scene info.
void ReplaceSceneInfo(KFbxStreamOptionsFbxReader& pOptions, KFbxSceneInfo* pSceneInfo)
{
    pOptions.DestroySceneInfo();
    pOptions.mSceneInfo = pSceneInfo;
}

void WriteNamedTS(KFbx& pFile, const char* pName, KTime pStart, KTime pStop)
{
    pFile.FieldWriteBegin(pName);
    pFile.FieldWriteTS(pStart, pStop);
    pFile.FieldWriteEnd();
}
} // namespace

// Tries sections from one below GetLastSectionIndex down to 0, so the highest-numbered section
// that starts with "Summary" wins; a section without it is closed again before the next is tried.
bool FbxReadSummary(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions, int* pSectionIndex)
{
    int lFound = -1;
    for (int i = pFile.GetLastSectionIndex() - 1; i >= 0; --i)
    {
        if (pFile.ProjectOpenSection(i))
        {
            if (pFile.FieldReadBegin("Summary"))
            {
                lFound = i;
                break;
            }
            pFile.ProjectCloseSection();
        }
    }
    if (lFound < 0)
    {
        return false;
    }
    if (pSectionIndex)
    {
        *pSectionIndex = lFound;
    }
    // The found section stays open until the close at the end, even when the block cannot be
    // entered.
    if (pFile.FieldReadBlockBegin())
    {
        const int lVersion = pFile.FieldReadNamedI("Version", kDefaultSummaryVersion);
        // Missing fields read 0, so "TEMPLATE" and "PASSWORD ENABLE" are overwritten with false
        // rather than kept.
        SetBool(pOptions, "TEMPLATE", pFile.FieldReadNamedI("Template", 0) != 0);
        SetBool(pOptions, "PASSWORD ENABLE", pFile.FieldReadNamedI("PasswordProtection", 0) != 0);
        // Counts are set only when "ContentCount" is present; otherwise the options keep their
        // earlier counts.
        if (pFile.FieldReadBegin("ContentCount"))
        {
            if (pFile.FieldReadBlockBegin())
            {
                for (size_t i = 0; i < sizeof(kCountFields) / sizeof(kCountFields[0]); ++i)
                {
                    SetInt(pOptions, kCountOptions[i], pFile.FieldReadNamedI(kCountFields[i], 0));
                }
                pFile.FieldReadBlockEnd();
            }
            pFile.FieldReadEnd();
        }
        if (lVersion >= kFirstSceneInfoVersion)
        {
            ReplaceSceneInfo(pOptions, ReadSceneInfoFrom(pOptions, pFile));
        }
        // The takes are read inside the summary block, after the counts and scene info.
        FbxReadTakeInfos(pFile, pOptions);
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    pFile.ProjectCloseSection();
    return true;
}

void FbxReadTakeInfos(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions)
{
    // Cleared first, so a file without "Takes" leaves no takes and an empty current take name.
    ClearTakeInfoArray(pOptions.mTakeInfo);
    SetText(pOptions, "CURRENT TAKE NAME", "");
    if (!pFile.FieldReadBegin("Takes"))
    {
        return;
    }
    KString lCurrent;
    bool lCurrentFound = false;
    if (pFile.FieldReadBlockBegin())
    {
        // "Current" precedes the takes and is only checked against their names afterwards.
        lCurrent = pFile.FieldReadNamedC("Current", "");
        while (pFile.FieldReadBegin("Take"))
        {
            // The take is read whole even when its copy is then refused (a
            // counted failure), so that the section is left where it ends.
            KFbxTakeInfo lInfo;
            lInfo.mName = pFile.FieldReadC();
            if (pFile.FieldReadBlockBegin())
            {
                if (pFile.FieldReadBegin("FileName"))
                {
                    const KString lFileName = pFile.FieldReadC();
                    pFile.FieldReadEnd();
                    ReadTakeFile(pOptions.GetFbxSdkManager(), pFile, lFileName.Buffer(), lInfo);
                }
                else
                {
                    ReadTakeDetails(pOptions.GetFbxSdkManager(), pFile, lInfo);
                }
                pFile.FieldReadBlockEnd();
            }
            lInfo.mImportName = lInfo.mName;
            lCurrentFound = lCurrentFound || lInfo.mName == lCurrent;
            // A refused copy drops just that take; the loop goes on with the next.
            KFbxTakeInfo* lCopy = new (std::nothrow) KFbxTakeInfo(lInfo);
            if (!lCopy || pOptions.mTakeInfo.Add(lCopy) < 0)
            {
                delete lCopy;
            }
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    // When "Current" names no take read (say "Take 005" against "Take 001" and "Take 002"), the
    // first take's name is used instead, here "Take 001".
    if (!lCurrentFound)
    {
        const KFbxTakeInfo* lFirst = static_cast<const KFbxTakeInfo*>(pOptions.mTakeInfo.GetAt(0));
        lCurrent = lFirst ? lFirst->mName : KString();
    }
    SetText(pOptions, "CURRENT TAKE NAME", lCurrent.Buffer());
}

void FbxReadSummarySceneInfo(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions)
{
    if (!pFile.FieldReadBegin("SceneGenericPersistence"))
    {
        return;
    }
    if (pFile.FieldReadBlockBegin())
    {
        ReplaceSceneInfo(pOptions, ReadSceneInfoFrom(pOptions, pFile));
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}

// The position is reset at both ends so the caller reads the file from its start afterwards.
void FbxScanContent(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions, KFbxIO* pProgress)
{
    pFile.FieldReadResetPosition();
    SetBool(pOptions, "PASSWORD ENABLE", pFile.IsPasswordLocked());
    if (pProgress)
    {
        pProgress->ProgressUpdate(nullptr, "Retrieving content information", "", 0.0f);
    }
    const int lModelCount = pFile.FieldGetInstanceCount("Model");
    SetInt(pOptions, "MODEL COUNT", lModelCount);
    // Stops at the first template model; "TEMPLATE" is only ever set true here, never reset to
    // false.
    for (int i = 0; i < lModelCount && pFile.FieldReadBegin("Model"); ++i)
    {
        const char* lName = pFile.FieldReadC();
        const char* lColon = std::strrchr(lName, ':');
        pFile.FieldReadEnd();
        if (std::strcmp(lColon ? lColon + 1 : lName, kTemplateModelName) == 0)
        {
            SetBool(pOptions, "TEMPLATE", true);
            break;
        }
    }
    SetInt(pOptions, "DEVICE COUNT", pFile.FieldGetInstanceCount("Device"));
    if (pFile.GetVersion() < kFirstVersion6)
    {
        SetInt(pOptions, "CHARACTER COUNT", pFile.FieldGetInstanceCount("CHARACTER"));
        SetInt(pOptions, "ACTOR COUNT", pFile.FieldGetInstanceCount("ACTOR"));
        SetInt(pOptions, "CONSTRAINT_COUNT", CountConstraints(pFile));
        SetInt(pOptions, "MEDIA COUNT", CountMedia(pFile));
    }
    // Takes are read for every version; the scene information only for files before version 6000.
    FbxReadTakeInfos(pFile, pOptions);
    if (pFile.GetVersion() < kFirstVersion6)
    {
        FbxReadSummarySceneInfo(pFile, pOptions);
    }
    pFile.FieldReadResetPosition();
}

bool FbxWriteSummary(KFbx& pFile, const KFbxStreamOptionsFbxReader& pOptions, bool pReplaceLast)
{
    // A failed section is not reported through the file: its error is cleared and false returned.
    if (!pFile.ProjectCreateSection(pReplaceLast))
    {
        pFile.GetError().Clear();
        return false;
    }
    pFile.FieldWriteBegin("Summary");
    pFile.FieldWriteBlockBegin();
    pFile.WriteNamedI("Version", kSummaryVersion);
    pFile.WriteNamedI("Template", GetBool(pOptions, "TEMPLATE") ? 1 : 0);
    pFile.WriteNamedI("PasswordProtection", GetBool(pOptions, "PASSWORD ENABLE") ? 1 : 0);
    pFile.FieldWriteBegin("ContentCount");
    pFile.FieldWriteBlockBegin();
    // This version is written as text, unlike the summary's own integer version.
    pFile.FieldWriteNamedC("Version", "100");
    for (size_t i = 0; i < sizeof(kCountFields) / sizeof(kCountFields[0]); ++i)
    {
        pFile.WriteNamedI(kCountFields[i], GetInt(pOptions, kCountOptions[i]));
    }
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
    // The scene info may be null here.
    KFbxReaderFbx6::WriteSceneInfo(pFile, pOptions.mSceneInfo);
    pFile.FieldWriteBegin("Takes");
    pFile.FieldWriteBlockBegin();
    pFile.WriteNamedI("Version", kTakesVersion);
    pFile.FieldWriteNamedC("Current", GetPropertyString(pOptions.GetOption("CURRENT TAKE NAME")));
    for (int i = 0; i < pOptions.mTakeInfo.GetCount(); ++i)
    {
        const KFbxTakeInfo* lInfo = static_cast<const KFbxTakeInfo*>(pOptions.mTakeInfo.GetAt(i));
        pFile.FieldWriteBegin("Take");
        pFile.FieldWriteC(lInfo->mName.Buffer());
        pFile.FieldWriteBlockBegin();
        // Empty comments are left out; the reader's "" default gives the same description back.
        if (!lInfo->mDescription.IsEmpty())
        {
            pFile.FieldWriteNamedC("Comments", lInfo->mDescription);
        }
        WriteNamedTS(pFile, "LocalTime", lInfo->mLocalTimeSpanStart, lInfo->mLocalTimeSpanStop);
        WriteNamedTS(pFile, "ReferenceTime", lInfo->mReferenceTimeSpanStart, lInfo->mReferenceTimeSpanStop);
        KFbxReaderFbx6::WriteThumbnail(pFile, lInfo->GetTakeThumbnail());
        pFile.FieldWriteBlockEnd();
        pFile.FieldWriteEnd();
    }
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
    // Success is judged before the section is closed; it is closed either way.
    const bool lWritten = pFile.GetLastErrorID() == -1;
    pFile.ProjectCloseSection();
    return lWritten;
}

namespace {
// After a fill of options that was refused memory part-way: puts pFile back
// in the section it had open before (pSectionBefore, -1 for none), at the
// start of that section, so that the next request starts where this one did.
void EndRefusedFill(KFbx& pFile, int pSectionBefore)
{
    // With no section open before, one opened since is closed; with one open before, it stays open
    // and only its position is reset; with neither, nothing is done.
    if (pSectionBefore < 0 && pFile.GetCurrentSectionIndex() >= 0)
    {
        pFile.ProjectCloseSection();
    }
    else if (pSectionBefore >= 0)
    {
        pFile.FieldReadResetPosition();
    }
}
} // namespace

FbxOptionsFill FbxFillReadOptions(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions, bool pParseAgain,
                                  KFbxIO* pProgress, size_t pFailuresBefore,
                                  const std::function<void(bool)>& pLayout)
{
    // No open section: the summary is read, or, when pParseAgain holds and none is found, the main
    // section is scanned; an open section is scanned in place. pLayout learns which: true for a
    // summary, false for a scan.
    const int lSection = pFile.GetCurrentSectionIndex();
    bool lFilled = false;
    const bool lHadMemory = KMemoryTry([&] {
        if (lSection < 0)
        {
            if (FbxReadSummary(pFile, pOptions, nullptr))
            {
                if (pLayout)
                {
                    pLayout(true);
                }
                lFilled = true;
            }
            else if (pParseAgain && pFile.ProjectOpenMainSection())
            {
                if (pLayout)
                {
                    pLayout(false);
                }
                FbxScanContent(pFile, pOptions, pProgress);
                pFile.ProjectCloseSection();
                // A file that takes no new section keeps the summary in the options only;
                // a scan that lost memory is not written back for the next request to trust.
                if (KMemoryGetFailureCount() == pFailuresBefore)
                {
                    // Its result is not checked: the options count as filled even when no section
                    // was written.
                    FbxWriteSummary(pFile, pOptions, false);
                }
                lFilled = true;
            }
        }
        else if (pParseAgain)
        {
            FbxScanContent(pFile, pOptions, pProgress);
            lFilled = true;
        }
    });
    // Failures are counted from the caller's pFailuresBefore, so one that happened after that
    // count but before this call also refuses the fill.
    if (!lHadMemory || KMemoryGetFailureCount() != pFailuresBefore)
    {
        EndRefusedFill(pFile, lSection);
        return FbxOptionsFill::eRefused;
    }
    // eNotFound covers no summary with pParseAgain false, a main section that did not open, and an
    // open section with pParseAgain false.
    return lFilled ? FbxOptionsFill::eFilled : FbxOptionsFill::eNotFound;
}

KFbxStreamOptionsFbxReader* FbxGetReadOptions(KFbxSdkManager* pManager, KFbx& pFile, bool pParseAgain,
                                              KFbxIO* pProgress)
{
    // Options that lost any of their memory, made or filled, are not given.
    const size_t lFailures = KMemoryGetFailureCount();
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(pManager, "");
    if (!lOptions)
    {
        return nullptr;
    }
    if (FbxFillReadOptions(pFile, *lOptions, pParseAgain, pProgress, lFailures) != FbxOptionsFill::eFilled)
    {
        lOptions->Destroy();
        return nullptr;
    }
    return lOptions;
}

// Works only with no section open; the existing summary is read into a fresh options object, which
// is destroyed on every path past its creation.
bool FbxUpdateFileSummary(KFbx& pFile, const KFbxStreamOptionsFbxReader& pOptions)
{
    if (pFile.GetCurrentSectionIndex() >= 0)
    {
        return false;
    }
    KFbxStreamOptionsFbxReader* lSummary = KFbxStreamOptionsFbxReader::Create(pOptions.GetFbxSdkManager(), "");
    if (!lSummary)
    {
        return false;
    }
    bool lWritten = false;
    int lIndex = -1;
    // A summary read short of memory is not written back over the whole one.
    const size_t lFailures = KMemoryGetFailureCount();
    bool lFound = false;
    const bool lRead = KMemoryTry([&] { lFound = FbxReadSummary(pFile, *lSummary, &lIndex); }) &&
                       lFailures == KMemoryGetFailureCount();
    if (lRead && lFound)
    {
        // Only the first min(count) takes are replaced: with 3 in the file and 5 in pOptions,
        // takes 0 to 2 take pOptions' values and the other two are dropped. Counts, template,
        // scene info and current name stay as the file had them.
        const int lCount = pOptions.mTakeInfo.GetCount() < lSummary->mTakeInfo.GetCount()
                               ? pOptions.mTakeInfo.GetCount()
                               : lSummary->mTakeInfo.GetCount();
        for (int i = 0; i < lCount; ++i)
        {
            *static_cast<KFbxTakeInfo*>(lSummary->mTakeInfo.GetAt(i)) =
                *static_cast<const KFbxTakeInfo*>(pOptions.mTakeInfo.GetAt(i));
        }
        // Replaces the last section only when the summary was found in it (index 2 with
        // GetLastSectionIndex 3); otherwise a new section is made.
        lWritten = FbxWriteSummary(pFile, *lSummary, lIndex + 1 == pFile.GetLastSectionIndex());
    }
    else if (!lRead)
    {
        // A summary that was found leaves no section open, and neither does one not found; only a
        // refused read may leave one, which this closes.
        EndRefusedFill(pFile, -1);
    }
    lSummary->Destroy();
    return lWritten;
}
