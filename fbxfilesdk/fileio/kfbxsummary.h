// The file summary: what both FBX readers tell the importer about a file
// before reading its scene (template, password lock, content counts, takes, scene information),
// read from the "Summary" block kept in a section after the main one, or
// found by a scan of the main section and then written back as a summary
// section when the file was opened for update.
#ifndef FBXFILESDK_FILEIO_KFBXSUMMARY_H
#define FBXFILESDK_FILEIO_KFBXSUMMARY_H

#include <cstddef>
#include <functional>

class KFbx;
class KFbxIO;
class KFbxSdkManager;
class KFbxStreamOptionsFbxReader;

// New reader options (the caller destroys them) filled from the summary, or,
// with pParseAgain, from a scan of the main section, which is then written
// back as a summary when the file allows it; null when neither gives them.
// With a section already open only the scan of that section is made. A scan
// is reported to pProgress when one is given. Null too, with the failure
// counted, when the fill was refused memory.
[[nodiscard]] KFbxStreamOptionsFbxReader* FbxGetReadOptions(KFbxSdkManager* pManager, KFbx& pFile, bool pParseAgain,
                                                            KFbxIO* pProgress = nullptr);
// How a fill of reader options ended.
enum class FbxOptionsFill
{
    eFilled,
    // Neither the summary nor a scan gave them.
    eNotFound,
    // Refused memory, or a failure was counted since pFailuresBefore: pFile
    // is back in the section it had open, at that section's start.
    eRefused,
};
// Fills pOptions as FbxGetReadOptions does. pLayout, when given, is told how
// the file is read before the options are: true from its summary, false by a
// scan of the main section (which is then open).
FbxOptionsFill FbxFillReadOptions(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions, bool pParseAgain,
                                  KFbxIO* pProgress, size_t pFailuresBefore,
                                  const std::function<void(bool)>& pLayout = nullptr);
// Looks for "Summary" in the sections after the main one, the last first;
// pSectionIndex receives i for the i-th section after the main one.
bool FbxReadSummary(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions, int* pSectionIndex);
// The takes of the "Takes" block of the current block, and the current take.
void FbxReadTakeInfos(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions);
// Opens the take file pFileName names, read-only with its main section open,
// in pTakeFile: only a relative name inside pFile's folder (no "..") that
// names a regular file other than pFile itself. False, with pTakeFile's
// error state telling why where it tried, otherwise.
bool FbxOpenTakeFile(KFbx& pFile, const char* pFileName, KFbx& pTakeFile);
// Files before version 6: replaces the options' scene information with the
// one of the "SceneGenericPersistence" block, when it has a block.
void FbxReadSummarySceneInfo(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions);
// Fills the options from the open main section, telling pProgress, when
// given, that it does.
void FbxScanContent(KFbx& pFile, KFbxStreamOptionsFbxReader& pOptions, KFbxIO* pProgress = nullptr);
// Writes the options as a new summary section, or in place of the last
// section; false when the file takes no new section (read-only, encrypted,
// ASCII), which leaves the file and its error state as they were.
bool FbxWriteSummary(KFbx& pFile, const KFbxStreamOptionsFbxReader& pOptions, bool pReplaceLast);
// Rewrites an existing summary with the takes of pOptions (as many as the
// summary already lists); true when it was written.
bool FbxUpdateFileSummary(KFbx& pFile, const KFbxStreamOptionsFbxReader& pOptions);

#endif
