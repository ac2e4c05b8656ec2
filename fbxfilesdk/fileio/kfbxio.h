// KFbxIO: the base of the importer and the exporter. It keeps the file name,
// the error state over the import and export messages, the warning text of
// the last reader or writer, and the progress hook through which file readers
// tell what they are doing.
#ifndef FBXFILESDK_FILEIO_KFBXIO_H
#define FBXFILESDK_FILEIO_KFBXIO_H

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kfbxobject.h"

class IProgress;

class KFbxIO : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxIO, KFbxObject)

public:
    // Codes of the error state.
    enum EError
    {
        eFileCorrupted = 0,
        eFileVersionNotSupportedYet = 1,
        eFileVersionNotSupportedAnymore = 2,
        eFileNotOpened = 3,
        eFileNotCreated = 4,
        eOutOfDiskSpace = 5,
        eUninitializedFilename = 6,
        eUnidentifiedError = 7,
        eIndexOutOfRange = 8,
        ePasswordError = 9,
        eStreamOptionsNotSet = 10,
        eEmbeddedOutOfSpace = 11,
        eErrorCount = 12
    };

    // Stores the name; always true.
    [[nodiscard]] virtual bool Initialize(const char* pFileName);
    virtual KString GetFileName() const;
    // Tells the progress target, when there is one, the title and the name
    // with its detail ("name - detail") at a percentage; nothing happens
    // without a target or without a detail. The importer sets no target.
    virtual void ProgressUpdate(const char* pTitle, const char* pName, const char* pDetail, float pPercentage);

    KErrorState& GetError() { return mError; }
    const KErrorState& GetError() const { return mError; }
    const KString& GetWarningText() const { return mWarning; }

protected:
    KErrorState mError;
    KString mFileName;
    // Not owned; null unless a derived class reports somewhere.
    IProgress* mProgress;
    KString mWarning;
};

#endif
