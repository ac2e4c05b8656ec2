// A fresh folder under the system's temporary folder for tests that work on real
// files, removed with everything in it when the object goes.
#ifndef TESTS_FOUNDATION_TEMPFOLDER_H
#define TESTS_FOUNDATION_TEMPFOLDER_H

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// The system's memory-backed folder when there is one, else the temporary
// folder: for tests that write and read thousands of small files.
inline std::string MemoryBackedFolder()
{
    struct stat lInfo;
    return stat("/dev/shm", &lInfo) == 0 && S_ISDIR(lInfo.st_mode) ? "/dev/shm" : "/tmp";
}

class TempFolder
{
public:
    // pName starts the folder's name; six random characters follow it. The
    // folder is made in pParent.
    explicit TempFolder(const std::string& pName, const std::string& pParent = "/tmp")
    {
        std::string lTemplate = pParent + "/" + pName + "XXXXXX";
        mPath = mkdtemp(&lTemplate[0]);
    }
    ~TempFolder() { std::system(("rm -rf '" + mPath + "'").c_str()); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

#endif
