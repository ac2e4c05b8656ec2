// KFbxFormatRegistry: the reference-counted singleton with its built-in
// reader and writer records, and the FBX reader factory. The singleton's
// state is plain data, so it is valid before any static constructor has run.
// Only the FBX readers exist here; the other formats' readers and writers,
// and the FBX writers, come from outside the library, so their create
// callbacks answer null.
#include "fbxfilesdk/fileio/kfbxformatregistry.h"

#include <memory>
#include <new>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/foundation/kstring.h"

namespace {
KFbxFormatRegistry* gRegistry = nullptr;
int gReferences = 0;

const int kFirstFbx6Major = 6;

// The flag byte that the FBX formats' info callbacks point at.
const unsigned char kFbxFlag = 1;

const char* const kFbxReaderExtensions[] = {"fbx", nullptr};
const char* const kFbxReaderDescriptions[] = {"FBX (*.fbx)", nullptr};

const char* const kFbxWriterExtensions[] = {"fbx", "fbx", "fbx", "fbx", "fbx", nullptr};
const char* const kFbxWriterDescriptions[] = {"FBX binary (*.fbx)",    "FBX ascii (*.fbx)",
                                              "FBX encrypted (*.fbx)", "FBX 5.0 binary (*.fbx)",
                                              "FBX 5.0 ascii (*.fbx)", nullptr};
const char* const kFbx6WriterVersions[] = {"FBX200611",      "FBX200608",  "FBX200602_MB75",
                                           "FBX200508_MB70", "FBX60_MB60", nullptr};
const char* const kFbx5WriterVersions[] = {"FBX53_MB55", nullptr};
const int kFbx6WriterEntries = 3;
const int kFbxWriterEntries = 5;

const void* FbxReaderInfo(int pRequest, int pEntry)
{
    switch (pRequest)
    {
    case eFbxIOExtensions: return kFbxReaderExtensions;
    case eFbxIODescriptions: return kFbxReaderDescriptions;
    case eFbxIOFbxFlag: return pEntry == 0 ? &kFbxFlag : nullptr;
    default: return nullptr;
    }
}

const void* FbxWriterInfo(int pRequest, int pEntry)
{
    const bool lKnownEntry = pEntry >= 0 && pEntry < kFbxWriterEntries;
    switch (pRequest)
    {
    case eFbxIOExtensions: return kFbxWriterExtensions;
    case eFbxIODescriptions: return kFbxWriterDescriptions;
    case eFbxIOVersions:
        if (!lKnownEntry)
        {
            return nullptr;
        }
        return pEntry < kFbx6WriterEntries ? kFbx6WriterVersions : kFbx5WriterVersions;
    case eFbxIOFbxFlag: return lKnownEntry ? &kFbxFlag : nullptr;
    default: return nullptr;
    }
}

// The formats whose readers and writers come from outside: one entry each,
// the same lists for reading and writing, no versions and no FBX flag.
template <const char* const* tExtensions, const char* const* tDescriptions>
const void* OutsideFormatInfo(int pRequest, int)
{
    switch (pRequest)
    {
    case eFbxIOExtensions: return tExtensions;
    case eFbxIODescriptions: return tDescriptions;
    default: return nullptr;
    }
}

const char* const kDxfExtensions[] = {"dxf", nullptr};
const char* const kDxfDescriptions[] = {"DXF (*.dxf)", nullptr};
const char* const k3dsExtensions[] = {"3ds", nullptr};
const char* const k3dsDescriptions[] = {"3DS (*.3ds)", nullptr};
const char* const kObjExtensions[] = {"obj", nullptr};
const char* const kObjDescriptions[] = {"OBJ (*.obj)", nullptr};
const char* const kDaeExtensions[] = {"dae", nullptr};
const char* const kDaeDescriptions[] = {"Collada DAE (*.dae)", nullptr};

const KFbxIOInfoFunc kOutsideFormats[] = {
    &OutsideFormatInfo<kDxfExtensions, kDxfDescriptions>,
    &OutsideFormatInfo<k3dsExtensions, k3dsDescriptions>,
    &OutsideFormatInfo<kObjExtensions, kObjDescriptions>,
    &OutsideFormatInfo<kDaeExtensions, kDaeDescriptions>,
};

KFbxReader* CreateOutsideReader(KFbxSdkManager&, KFbxImporter&, int)
{
    return nullptr;
}

KFbxWriter* CreateOutsideWriter(KFbxSdkManager&, KFbxExporter&, int)
{
    return nullptr;
}

const char* ListEntry(const void* pList, int pEntry)
{
    return pList ? static_cast<const char* const*>(pList)[pEntry] : nullptr;
}

bool FlagOf(KFbxIOInfoFunc pInfo, int pEntry)
{
    // Read as a plain byte: a format may hand any non-zero value.
    const void* lFlag = pInfo(eFbxIOFbxFlag, pEntry);
    return lFlag && *static_cast<const unsigned char*>(lFlag) != 0;
}

// Adds a record per entry of a format's extension list, all with the count
// before the first as their base index; the first index and the number added
// come back, -1 and 0 for a format without entries.
template <class Record, class MakeRecord>
void AddFormat(std::vector<Record>& pRecords, KFbxIOInfoFunc pInfo, int& pFirstIndex, int& pCount,
               MakeRecord pMakeRecord)
{
    pFirstIndex = -1;
    pCount = 0;
    if (!pInfo)
    {
        return;
    }
    const void* lExtensions = pInfo(eFbxIOExtensions, 0);
    const void* lDescriptions = pInfo(eFbxIODescriptions, 0);
    const int lBase = static_cast<int>(pRecords.size());
    for (int i = 0; ListEntry(lExtensions, i); ++i)
    {
        pRecords.push_back(pMakeRecord(ListEntry(lExtensions, i), ListEntry(lDescriptions, i), lBase, i));
        ++pCount;
    }
    if (pCount > 0)
    {
        pFirstIndex = lBase;
    }
}

int FindReader(const std::vector<KFbxReaderRecord>& pReaders, const char* pText, bool pByDescription)
{
    if (!pText)
    {
        return -1;
    }
    const KString lText(pText);
    for (size_t i = 0; i < pReaders.size(); ++i)
    {
        const char* lField = pByDescription ? pReaders[i].mDescription : pReaders[i].mExtension;
        if (lField && lText.CompareNoCase(lField) == 0)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Opens the file with a probe reader and tells its major version; false when
// the probe cannot open it.
bool ProbeMajorVersion(KFbxReader& pProbe, const KString& pFileName, int& pMajor)
{
    if (!pProbe.FileOpen(pFileName.Buffer()))
    {
        return false;
    }
    int lMinor = 0;
    int lRevision = 0;
    pProbe.GetVersion(pMajor, lMinor, lRevision);
    // The version is read; a probe that closes badly loses nothing of it.
    pProbe.FileClose();
    return true;
}
} // namespace

KFbxFormatRegistry::KFbxFormatRegistry() : mNativeReader(-1), mNativeWriter(-1)
{
    RegisterBuiltInFormats();
}

void KFbxFormatRegistry::Acquire()
{
    if (!gRegistry)
    {
        try
        {
            gRegistry = new KFbxFormatRegistry;
        }
        catch (const std::bad_alloc&)
        {
            return;
        }
    }
    ++gReferences;
}

void KFbxFormatRegistry::Release()
{
    if (gReferences == 0)
    {
        return;
    }
    if (--gReferences == 0)
    {
        delete gRegistry;
        gRegistry = nullptr;
    }
}

KFbxFormatRegistry* KFbxFormatRegistry::Get()
{
    return gRegistry;
}

void KFbxFormatRegistry::RegisterBuiltInFormats()
{
    mNativeReader = -1;
    mNativeWriter = -1;
    int lFirst = -1;
    int lCount = 0;
    RegisterReader(&CreateFbxReader, &FbxReaderInfo, lFirst, lCount);
    if (lFirst >= 0)
    {
        mNativeReader = lFirst;
    }
    for (KFbxIOInfoFunc lInfo : kOutsideFormats)
    {
        RegisterReader(&CreateOutsideReader, lInfo, lFirst, lCount);
    }
    RegisterWriter(&CreateOutsideWriter, &FbxWriterInfo, lFirst, lCount);
    if (lFirst >= 0)
    {
        mNativeWriter = lFirst;
    }
    for (KFbxIOInfoFunc lInfo : kOutsideFormats)
    {
        RegisterWriter(&CreateOutsideWriter, lInfo, lFirst, lCount);
    }
}

void KFbxFormatRegistry::RegisterReader(KFbxReaderCreateFunc pCreate, KFbxIOInfoFunc pInfo, int& pFirstIndex,
                                        int& pCount)
{
    AddFormat(mReaders, pInfo, pFirstIndex, pCount,
              [&](const char* pExtension, const char* pDescription, int pBase, int pEntry) {
                  return KFbxReaderRecord{pExtension, pDescription, pCreate, pBase, FlagOf(pInfo, pEntry)};
              });
}

void KFbxFormatRegistry::RegisterWriter(KFbxWriterCreateFunc pCreate, KFbxIOInfoFunc pInfo, int& pFirstIndex,
                                        int& pCount)
{
    AddFormat(mWriters, pInfo, pFirstIndex, pCount,
              [&](const char* pExtension, const char* pDescription, int pBase, int pEntry) {
                  const auto* lVersions = static_cast<const char* const*>(pInfo(eFbxIOVersions, pEntry));
                  return KFbxWriterRecord{pExtension, pDescription, lVersions, pCreate, pBase, FlagOf(pInfo, pEntry)};
              });
}

int KFbxFormatRegistry::FindReaderByExtension(const char* pExtension) const
{
    return FindReader(mReaders, pExtension, false);
}

int KFbxFormatRegistry::FindReaderByDescription(const char* pDescription) const
{
    return FindReader(mReaders, pDescription, true);
}

bool KFbxFormatRegistry::DetectReaderFileFormat(const char* pFileName, int& pIndex) const
{
    if (!pFileName)
    {
        return false;
    }
    const KString lName(pFileName);
    const int lDot = lName.ReverseFindChar('.');
    if (lDot < 0)
    {
        return false;
    }
    pIndex = FindReaderByExtension(lName.MidToEnd(lDot + 1).Lower().Buffer());
    return pIndex != -1;
}

KFbxReader* KFbxFormatRegistry::CreateReader(KFbxSdkManager& pManager, KFbxImporter& pImporter, int pIndex) const
{
    const KFbxReaderRecord* lRecord = GetReader(pIndex);
    if (!lRecord || !lRecord->mCreate)
    {
        return nullptr;
    }
    return lRecord->mCreate(pManager, pImporter, pIndex - lRecord->mBaseIndex);
}

namespace {
// CreateFbxReader with its probe kept as the reader when it opened a file of
// version 6 or later. Both readers open a file the same way, so a version 6
// reader probing first chooses as the earlier reader's probe would.
KFbxReader* CreateOpenFbxReader(KFbxSdkManager& pManager, KFbxImporter& pImporter, bool& pOpened)
{
    const KString lFileName = pImporter.GetFileName();
    if (lFileName.IsEmpty())
    {
        return new (std::nothrow) KFbxReaderFbx6(pManager, &pImporter);
    }
    std::unique_ptr<KFbxReaderFbx6> lProbe(new (std::nothrow) KFbxReaderFbx6(pManager, &pImporter));
    if (!lProbe)
    {
        return nullptr;
    }
    if (!lProbe->FileOpen(lFileName.Buffer()))
    {
        // A fresh reader, as the factory gives, opens again for the
        // importer and leaves it the reason.
        lProbe.reset();
        return new (std::nothrow) KFbxReaderFbx6(pManager, &pImporter);
    }
    int lMajor = 0;
    int lMinor = 0;
    int lRevision = 0;
    lProbe->GetVersion(lMajor, lMinor, lRevision);
    if (lMajor >= kFirstFbx6Major)
    {
        pOpened = true;
        return lProbe.release();
    }
    // The version is read; a probe that closes badly loses nothing of it.
    lProbe->FileClose();
    lProbe.reset();
    KFbxReader* lOldReader = new (std::nothrow) KFbxReaderFbx(pManager, &pImporter);
    return lOldReader ? lOldReader : new (std::nothrow) KFbxReaderFbx6(pManager, &pImporter);
}
} // namespace

KFbxReader* KFbxFormatRegistry::CreateOpenReader(KFbxSdkManager& pManager, KFbxImporter& pImporter, int pIndex,
                                                 bool& pOpened) const
{
    pOpened = false;
    const KFbxReaderRecord* lRecord = GetReader(pIndex);
    if (lRecord && lRecord->mCreate == &CreateFbxReader)
    {
        return CreateOpenFbxReader(pManager, pImporter, pOpened);
    }
    return CreateReader(pManager, pImporter, pIndex);
}

bool KFbxFormatRegistry::IsFbxReader(int pIndex) const
{
    const KFbxReaderRecord* lRecord = GetReader(pIndex);
    return lRecord && lRecord->mIsFbx;
}

const KFbxReaderRecord* KFbxFormatRegistry::GetReader(int pIndex) const
{
    return pIndex >= 0 && pIndex < GetReaderCount() ? &mReaders[static_cast<size_t>(pIndex)] : nullptr;
}

const KFbxWriterRecord* KFbxFormatRegistry::GetWriter(int pIndex) const
{
    return pIndex >= 0 && pIndex < GetWriterCount() ? &mWriters[static_cast<size_t>(pIndex)] : nullptr;
}

// Files the probe cannot open get the version 6 reader too: its own open then
// fails again and leaves the reason (missing file, damaged header, newer
// version) for the importer to report.
KFbxReader* CreateFbxReader(KFbxSdkManager& pManager, KFbxImporter& pImporter, int)
{
    const KString lFileName = pImporter.GetFileName();
    if (!lFileName.IsEmpty())
    {
        std::unique_ptr<KFbxReaderFbx> lProbe(new (std::nothrow) KFbxReaderFbx(pManager, &pImporter));
        if (!lProbe)
        {
            return nullptr;
        }
        int lMajor = 0;
        if (ProbeMajorVersion(*lProbe, lFileName, lMajor) && lMajor < kFirstFbx6Major)
        {
            lProbe.reset();
            return new (std::nothrow) KFbxReaderFbx(pManager, &pImporter);
        }
    }
    return new (std::nothrow) KFbxReaderFbx6(pManager, &pImporter);
}
