// KFbxIO: file name, error table, warning text and progress reports shared by
// the importer and the exporter.
#include "fbxfilesdk/fileio/kfbxio.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kprogress.h"

namespace {
const char* const kIOErrors[KFbxIO::eErrorCount] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Out of disk space",
    "Uninitialized filename, use method Initialize(char* pFilename) first",
    "Unidentified error",
    "Index out of range",
    "Password error",
    "Stream options not set",
    "Out of memory resources for embedding textures",
};

const float kFullPercentage = 100.0f;
} // namespace

KFBXOBJECT_IMPLEMENT(KFbxIO)

KFbxIO::KFbxIO(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mError(kIOErrors, eErrorCount), mProgress(nullptr)
{
}

KFbxIO::~KFbxIO() = default;

bool KFbxIO::Initialize(const char* pFileName)
{
    mFileName = pFileName ? pFileName : "";
    return true;
}

KString KFbxIO::GetFileName() const
{
    return mFileName;
}

void KFbxIO::ProgressUpdate(const char* pTitle, const char* pName, const char* pDetail, float pPercentage)
{
    if (!mProgress || !pDetail)
    {
        return;
    }
    KString lText(pName ? pName : "");
    if (pDetail[0] != '\0')
    {
        lText += " - ";
        lText += pDetail;
    }
    if (pTitle)
    {
        // A progress that refuses the title only shows less.
        mProgress->SetTitle(pTitle);
    }
    mProgress->SetStatus(lText);
    // Out-of-range or NaN percentages are clamped before they become an integer.
    const float lPercentage =
        pPercentage > 0.0f ? (pPercentage < kFullPercentage ? pPercentage : kFullPercentage) : 0.0f;
    mProgress->Update(static_cast<int>(lPercentage), static_cast<int>(kFullPercentage));
}
