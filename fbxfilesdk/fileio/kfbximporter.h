// KFbxImporter: the entry to file import. A caller creates one through the
// SDK manager, picks a reader format of the format registry, initialises it
// with a file name (the registry creates the reader, which opens the file)
// and imports the file into a scene. The importer keeps the file's version,
// its takes and scene information between imports.
#ifndef FBXFILESDK_FILEIO_KFBXIMPORTER_H
#define FBXFILESDK_FILEIO_KFBXIMPORTER_H

#include <memory>

#include "fbxfilesdk/fileio/kfbxio.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"

class IFbxObject;
class KFbxReader;
class KFbxScene;
class KFbxSceneInfo;
class KFbxStreamOptions;
class KFbxStreamOptionsFbxReader;
class KFbxTakeInfo;

class KFbxImporter : public KFbxIO
{
    KFBXOBJECT_DECLARE(KFbxImporter, KFbxIO)

public:
    // Resets the importer, stores the name and opens the file with a reader
    // of the selected format; true when the file is open and of a version
    // this library reads.
    [[nodiscard]] bool Initialize(const char* pFileName) override;
    // A reader index of the format registry, used from the next open on.
    void SetFileFormat(int pFormat) { mReaderFormat = pFormat; }
    bool IsFbxFormat() const;

    // The file's read options (the caller destroys them), or null. With
    // pSummaryOnly the reader answers only from the file's summary; without
    // it, it scans the file when there is no summary.
    [[nodiscard]] KFbxStreamOptions* GetImportOptions(bool pSummaryOnly);
    // Reads the file into the scene with the options, or, without them, with
    // options of the importer's own, released when the import ends. Either
    // way the options' password is cleared once the read is over. An open or
    // import during which a library allocation failed answers false with
    // eEmbeddedOutOfSpace and the message "Out of memory": what was read may
    // lack values that the readers had no way to report. An open or import
    // holds at most 64 times the size of the file opened plus 64 MiB of
    // library memory; a file that would need more fails that way.
    [[nodiscard]] bool Import(KFbxScene* pScene, KFbxStreamOptions* pOptions = nullptr);

    // The same on a file object that is already open (a scene embedded in the
    // file being read), through a reader of files before version 6, which
    // may scan the object's content for the options.
    [[nodiscard]] KFbxStreamOptions* GetImportOptionsFrom(IFbxObject* pFileObject);
    [[nodiscard]] bool ImportFrom(KFbxScene* pScene, KFbxStreamOptions* pOptions, IFbxObject* pFileObject);

    // The version of the open file, 0.0.0 before one was opened.
    void GetFileVersion(int& pMajor, int& pMinor, int& pRevision) const;
    // The takes and the current take of the last read options.
    int GetTakeInfoCount() const { return mTakeInfos.GetCount(); }
    const KFbxTakeInfo* GetTakeInfo(int pIndex) const;
    const KString& GetCurrentTakeName() const { return mCurrentTakeName; }
    // The scene information of the last read options, or null.
    const KFbxSceneInfo* GetSceneInfo() const { return mSceneInfo; }
    // The default render resolution of the file's header; false (and the
    // outputs untouched) when it had none.
    bool GetDefaultRenderResolution(KString& pCameraName, KString& pResolutionMode, double& pWidth,
                                    double& pHeight) const;

private:
    void Reset();
    [[nodiscard]] bool FileOpen();
    [[nodiscard]] bool OpenReader();
    [[nodiscard]] bool ImportWithReader(KFbxScene* pScene, KFbxStreamOptions* pOptions);
    // The library memory that an open or read of the file the name opens
    // (KFbx::ProjectFilePath of FbxReaderFileName) may hold.
    size_t ReadMemoryLimit() const;
    // False, with the out-of-memory error, when an allocation has failed
    // since the failure count read pFailuresBefore.
    bool HadMemory(size_t pFailuresBefore);
    void FileClose();
    // Copy the take infos (from options, with the scene info and current
    // take name too) from or to read options; false, with the refusal counted
    // and the target left with none of them, when memory ran out.
    [[nodiscard]] bool TakeInfosFrom(const KFbxStreamOptionsFbxReader& pOptions);
    [[nodiscard]] bool TakeInfosTo(KFbxStreamOptionsFbxReader& pOptions) const;
    void DestroySceneInfo();
    // Error 9 for a wrong password; the reader's own code when the importer's table
    // shares it (a corrupted file is reported as such); else 7 with the reader's text.
    void SetReadError(const KFbxReader& pReader);
    // Passes on the reader's code when the importer's table has it with the same meaning
    // (corrupted, version, not opened), with the reader's text; false for any other code.
    bool PassOnReaderCode(const KFbxReader& pReader);
    // The text followed by the file name, unless it names the file already.
    KString NamingTheFile(const char* pText) const;

    int mReaderFormat;
    std::unique_ptr<KFbxReader> mReader;
    // ReadMemoryLimit of the file the reader holds open, as Initialize found it.
    size_t mOpenFileLimit = 0;
    bool mOptionsRead;
    KPointerArray mTakeInfos;
    KFbxSceneInfo* mSceneInfo;
    KString mCurrentTakeName;
    int mMajor;
    int mMinor;
    int mRevision;
    bool mHasRenderResolution;
    KString mRenderCameraName;
    KString mRenderResolutionMode;
    double mRenderWidth;
    double mRenderHeight;
};

#endif
