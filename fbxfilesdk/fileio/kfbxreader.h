// KFbxReader: the abstract file reader that the importer drives. It holds what
// every reader shares: the SDK manager that creates the objects read, an error
// state over the reader's eight messages, and a warning text. The FBX readers
// of version 6 and of the versions before it derive from it directly.
#ifndef FBXFILESDK_FILEIO_KFBXREADER_H
#define FBXFILESDK_FILEIO_KFBXREADER_H

#include <vector>

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kstring.h"

class KFbxNode;
class KFbxScene;
class KFbxSdkManager;
class KFbxStreamOptions;

// The object type names of a file's "Definitions" section, in the order of
// their first appearance, each once.
typedef std::vector<KString> KFbxObjectTypeList;

class KFbxReader
{
public:
    // Codes of the reader's error table. Codes 0 to 4 mean what they mean in
    // the tokenizer's table, so a tokenizer failure passes up under its code.
    enum EError
    {
        eFileCorrupted = 0,
        eFileVersionNotSupportedYet = 1,
        eFileVersionNotSupportedAnymore = 2,
        eFileNotOpened = 3,
        eFileNotCreated = 4,
        eWrongPassword = 5,
        eStreamOptionsNotSet = 6,
        eUnidentifiedError = 7,
        eErrorCount = 8
    };

    explicit KFbxReader(KFbxSdkManager& pManager);
    virtual ~KFbxReader();
    KFbxReader(const KFbxReader&) = delete;
    KFbxReader& operator=(const KFbxReader&) = delete;

    // 0.0.0 unless a reader knows better.
    virtual void GetVersion(int& pMajor, int& pMinor, int& pRevision);
    [[nodiscard]] virtual bool FileOpen(const char* pFileName) = 0;
    virtual bool FileClose() = 0;
    virtual bool IsFileOpen() = 0;
    // New options that the caller destroys, or null.
    [[nodiscard]] virtual KFbxStreamOptions* GetReadOptions(bool pParseFileAgain) = 0;
    [[nodiscard]] virtual bool Read(KFbxScene* pScene, KFbxStreamOptions* pOptions) = 0;
    // True when no two nodes of the tree below pRoot share a name; otherwise
    // appends "\n    " and the name to pMessage once per repeated name, in the
    // order the walk meets them, and answers false. No node is renamed.
    virtual bool CheckDuplicateNodeNames(KFbxNode* pRoot, KString& pMessage);

    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
    KErrorState& GetError() { return mError; }
    void GetWarningText(KString& pWarning) const { pWarning = mWarning; }
    // Notes something a read skipped or kept as it came, and went on: each
    // message once per read, one per line, so that a file repeating a fault
    // a million times makes one line of it.
    void AddWarning(const char* pMessage);
    // Why a read skips putting pChild below pParent, as a warning's text, or
    // null when it may: a node keeps the first parent a file gives it, so
    // the scene stays a tree that every walk meets each node of once, and
    // the scene's root and camera switcher stay below no node.
    static const char* RefusedParentLink(const KFbxNode* pChild, const KFbxNode* pParent);

    // After an extracted image was converted to a TIFF copy: unless its name
    // already ends in ".tif" or ".tiff" (any case), deletes the extracted file
    // and gives the name the ".tif" extension (a name without an extension
    // keeps its text).
    void ForceTifExtension(KString& pFileName);

protected:
    // Starts a read with no warning.
    void ClearWarnings() { mWarning.Clear(); }

    KFbxSdkManager& mManager;
    KErrorState mError;
    KString mWarning;
};

#endif
