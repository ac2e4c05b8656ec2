// awOS::Filename: one path of the vertex-cache file layer, normalised when it is set and
// split on demand into root, directory, file name, base name and extension. The separator
// is the native '/'; a '\' given on input is read as a separator too.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWFILENAME_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWFILENAME_H

#include "fbxfilesdk/components/awCache/awstring.h"

namespace awOS {

struct FilenameParts
{
    const awString::IString* path = nullptr;
    awString::IString root;
    awString::IString directory;
    awString::IString fileName;
    awString::IString baseName;
    awString::IString extension;
    awString::WideChar separator = 0;
};

class Filename
{
public:
    explicit Filename(const awString::IString& path);
    Filename(const Filename&) = delete;
    Filename& operator=(const Filename&) = delete;
    virtual ~Filename();

    void Assign(const awString::IString& path);
    const awString::IString& GetPath() const;
    const awString::IString& GetRoot();
    const awString::IString& GetDirectory();
    const awString::IString& GetFileName();
    const awString::IString& GetBaseName();
    const awString::IString& GetExtension();
    bool IsAbsolute() const;

    static awString::WideChar GetNativeSeparator();
    static awString::IString Normalize(const awString::IString& path, awString::WideChar separator);

private:
    void ClearParts();
    FilenameParts& EnsureParts();

    awString::WideChar mSeparator;
    awString::IString mPath;
    FilenameParts* mParts = nullptr;
};

} // namespace awOS

#endif
