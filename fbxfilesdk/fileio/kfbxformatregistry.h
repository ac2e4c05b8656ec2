// KFbxFormatRegistry: the process-wide list of the file formats the library
// reads and writes. Each format registers a create callback and an info
// callback that lists its extensions, descriptions, FBX flags and (for
// writers) version names; readers and writers are numbered separately from 0.
// Every SDK manager holds a reference on the registry; it exists from the
// first Acquire to the matching last Release.
#ifndef FBXFILESDK_FILEIO_KFBXFORMATREGISTRY_H
#define FBXFILESDK_FILEIO_KFBXFORMATREGISTRY_H

#include <vector>

class KFbxExporter;
class KFbxImporter;
class KFbxReader;
class KFbxSdkManager;
class KFbxWriter;

// A new reader for entry pSubFormat of its format, or null.
typedef KFbxReader* (*KFbxReaderCreateFunc)(KFbxSdkManager& pManager, KFbxImporter& pImporter, int pSubFormat);
typedef KFbxWriter* (*KFbxWriterCreateFunc)(KFbxSdkManager& pManager, KFbxExporter& pExporter, int pSubFormat);
// What a format tells of its entry pEntry; null for a request it does not answer.
typedef const void* (*KFbxIOInfoFunc)(int pRequest, int pEntry);

// Requests of the info callback.
enum EFbxIOInfoRequest
{
    eFbxIOExtensions = 0,   // null-terminated list of extensions
    eFbxIODescriptions = 1, // null-terminated list of descriptions, one per extension
    eFbxIOVersions = 2,     // writers: null-terminated version list of the entry
    eFbxIOFbxFlag = 0xFBFB  // pointer to the entry's FBX flag byte
};

struct KFbxReaderRecord
{
    const char* mExtension;
    const char* mDescription;
    KFbxReaderCreateFunc mCreate;
    // The reader count when the format was registered: index minus base
    // index is the entry's place within its format.
    int mBaseIndex;
    bool mIsFbx;
};

struct KFbxWriterRecord
{
    const char* mExtension;
    const char* mDescription;
    const char* const* mVersions;
    KFbxWriterCreateFunc mCreate;
    int mBaseIndex;
    bool mIsFbx;
};

class KFbxFormatRegistry
{
public:
    // Creates the registry on first use and takes a reference on it.
    static void Acquire();
    // Drops a reference; the last one destroys the registry. A release without
    // a matching acquire does nothing.
    static void Release();
    // The registry, or null when none exists.
    static KFbxFormatRegistry* Get();

    // Adds one record per extension the info callback lists; pFirstIndex is
    // the index of the first (-1 when none) and pCount their number.
    void RegisterReader(KFbxReaderCreateFunc pCreate, KFbxIOInfoFunc pInfo, int& pFirstIndex, int& pCount);
    void RegisterWriter(KFbxWriterCreateFunc pCreate, KFbxIOInfoFunc pInfo, int& pFirstIndex, int& pCount);

    // The first reader whose extension (or description) equals the text,
    // ignoring ASCII case; -1 when none.
    int FindReaderByExtension(const char* pExtension) const;
    int FindReaderByDescription(const char* pDescription) const;
    // The reader of the text after the file name's last '.'; pIndex receives
    // the lookup's answer, and the result tells whether it found one.
    bool DetectReaderFileFormat(const char* pFileName, int& pIndex) const;
    // A new reader of the record at pIndex for the importer; null for an index
    // outside the list or a format without readers here.
    [[nodiscard]] KFbxReader* CreateReader(KFbxSdkManager& pManager, KFbxImporter& pImporter, int pIndex) const;
    // The reader CreateReader gives, already open on the importer's file when
    // pOpened says so: the FBX factory's probe then is the reader, and the
    // file is not opened a second time. A reader not opened here is the one
    // CreateReader would give, still closed.
    [[nodiscard]] KFbxReader* CreateOpenReader(KFbxSdkManager& pManager, KFbxImporter& pImporter, int pIndex,
                                               bool& pOpened) const;
    bool IsFbxReader(int pIndex) const;

    int GetNativeReaderIndex() const { return mNativeReader; }
    int GetNativeWriterIndex() const { return mNativeWriter; }
    int GetReaderCount() const { return static_cast<int>(mReaders.size()); }
    int GetWriterCount() const { return static_cast<int>(mWriters.size()); }
    // The record, or null outside the list.
    const KFbxReaderRecord* GetReader(int pIndex) const;
    const KFbxWriterRecord* GetWriter(int pIndex) const;

    KFbxFormatRegistry(const KFbxFormatRegistry&) = delete;
    KFbxFormatRegistry& operator=(const KFbxFormatRegistry&) = delete;

private:
    KFbxFormatRegistry();
    ~KFbxFormatRegistry() = default;

    void RegisterBuiltInFormats();

    std::vector<KFbxReaderRecord> mReaders;
    std::vector<KFbxWriterRecord> mWriters;
    int mNativeReader;
    int mNativeWriter;
};

// The FBX reader factory: the reader of files before version 6 when a probe
// opens the importer's file and finds such a version, else the reader of
// version 6 (also for an empty name and for files that do not open); null
// when memory runs out.
[[nodiscard]] KFbxReader* CreateFbxReader(KFbxSdkManager& pManager, KFbxImporter& pImporter, int pSubFormat);

#endif
