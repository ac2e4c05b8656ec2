// Memory files and the scratch folder of the fuzz targets.
#include "fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzzinput {

namespace {
// Loops because write may take fewer bytes than asked; a failed or zero-byte write returns false,
// so a stalled descriptor cannot spin forever. A size of 0 returns true at once, so an empty input
// still gets a file.
bool WriteAll(int pDescriptor, const uint8_t* pData, size_t pSize)
{
    while (pSize > 0)
    {
        const ssize_t lWritten = write(pDescriptor, pData, pSize);
        if (lWritten <= 0)
        {
            return false;
        }
        pData += lWritten;
        pSize -= static_cast<size_t>(lWritten);
    }
    return true;
}

// Callback for nftw: a nonzero result from remove stops the walk at the first entry that cannot be
// removed.
int RemoveEntry(const char* pPath, const struct stat*, int, struct FTW*)
{
    return remove(pPath);
}

// Removes everything below pFolder; the folder itself too when pSelf is set.
void RemoveBelow(const std::string& pFolder, bool pSelf)
{
    if (pFolder.empty())
    {
        return;
    }
    // FTW_DEPTH visits each folder after its contents, so remove meets it already empty and the
    // scratch folder itself goes last; FTW_PHYS removes a link a reader wrote rather than
    // following it; 16 bounds the descriptors nftw keeps open.
    nftw(pFolder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (!pSelf)
    {
        // Clear makes the folder again, so Write keeps working on the next input.
        mkdir(pFolder.c_str(), 0700);
    }
}
} // namespace

// The path is set only when every byte was written; a descriptor that opened but failed the write
// is still closed by the destructor.
MemoryFile::MemoryFile(const uint8_t* pData, size_t pSize) : mDescriptor(memfd_create("korvalen-fuzz", 0))
{
    if (mDescriptor >= 0 && WriteAll(mDescriptor, pData, pSize))
    {
        mPath = "/proc/self/fd/" + std::to_string(mDescriptor);
    }
}

MemoryFile::~MemoryFile()
{
    if (mDescriptor >= 0)
    {
        close(mDescriptor);
    }
}

ScratchFolder& ScratchFolder::Get()
{
    // Made on first call and destroyed at exit, which is when the folder itself is removed.
    static ScratchFolder sFolder;
    return sFolder;
}

ScratchFolder::ScratchFolder()
{
    // TMPDIR first, so that a script running the targets keeps what they
    // write where it cleans up.
    struct stat lShm;
    const char* lTmp = getenv("TMPDIR");
    // TMPDIR counts only as an absolute path.
    const std::string lBase = lTmp && lTmp[0] == '/'                                  ? lTmp
                              : stat("/dev/shm", &lShm) == 0 && S_ISDIR(lShm.st_mode) ? "/dev/shm"
                                                                                      : "/tmp";
    std::string lTemplate = lBase + "/korvalen-fuzz-XXXXXX";
    // mkdtemp fills in the Xs in place; if it fails, mFolder stays empty and every Write answers
    // empty.
    if (mkdtemp(&lTemplate[0]))
    {
        mFolder = lTemplate;
    }
}

ScratchFolder::~ScratchFolder()
{
    RemoveBelow(mFolder, true);
}

void ScratchFolder::Clear()
{
    RemoveBelow(mFolder, false);
}

std::string ScratchFolder::Write(const char* pName, const uint8_t* pData, size_t pSize)
{
    if (mFolder.empty())
    {
        return std::string();
    }
    const std::string lPath = mFolder + "/" + pName;
    FILE* lFile = fopen(lPath.c_str(), "wb");
    if (!lFile)
    {
        return std::string();
    }
    // fclose runs even after a short write, and the path comes back only when both the write and
    // the close succeeded; an existing file of that name is overwritten.
    const bool lWritten = fwrite(pData, 1, pSize, lFile) == pSize;
    return fclose(lFile) == 0 && lWritten ? lPath : std::string();
}

} // namespace fuzzinput
