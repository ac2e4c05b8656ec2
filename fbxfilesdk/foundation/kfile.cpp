// KFile over the runtime's FILE streams, and the UTF-8 open beneath it. On this
// system file names are UTF-8 bytes already, so only the separators change.
#include "fbxfilesdk/foundation/kfile.h"

#include <sys/stat.h>

#include "fbxfilesdk/foundation/kpath.h"

bool UTF8FileOpen(FILE** pHolder, const char* pName, const char* pMode)
{
    *pHolder = nullptr;
    if (!pName || !pMode)
    {
        return false;
    }
    KString lSystemName = GetSystemPath(pName);
    FILE* lStream = fopen(lSystemName.Buffer(), pMode);
    if (!lStream)
    {
        return false;
    }
    // fopen accepts a directory for reading; its reads would only fail later.
    struct stat lInfo;
    if (fstat(fileno(lStream), &lInfo) != 0 || S_ISDIR(lInfo.st_mode))
    {
        fclose(lStream);
        return false;
    }
    *pHolder = lStream;
    return true;
}

KFile::KFile()
    : mStream(nullptr),
      mIsOpen(false)
{
}

KFile::~KFile()
{
    Close();
}

bool KFile::OpenWithMode(const char* pFileName, const char* pMode)
{
    // A stream still open from an earlier call would otherwise be lost.
    Close();
    mIsOpen = UTF8FileOpen(&mStream, pFileName, pMode);
    mFileName = pFileName ? pFileName : "";
    return mIsOpen;
}

void KFile::Close()
{
    if (mIsOpen)
    {
        fclose(mStream);
    }
    mStream = nullptr;
    mIsOpen = false;
}

bool KFile::IsOpen() const
{
    return mIsOpen;
}

KString KFile::GetFileName() const
{
    return mFileName;
}
