// A fresh folder under the system's temporary folder for tests that work on real
// files, removed with everything in it when the object goes.
#ifndef TESTS_FOUNDATION_TEMPFOLDER_H
#define TESTS_FOUNDATION_TEMPFOLDER_H

#include <cstdlib>
#include <string>

#include <unistd.h>

class TempFolder
{
public:
    // pName starts the folder's name; six random characters follow it.
    explicit TempFolder(const std::string& pName)
    {
        std::string lTemplate = "/tmp/" + pName + "XXXXXX";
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
