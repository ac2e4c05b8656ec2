// KFbxFormatRegistry: the process-wide list of the file formats the library
// reads and writes. Every SDK manager holds a reference on it; the registry
// exists from the first Acquire to the matching last Release.
#ifndef FBXFILESDK_FILEIO_KFBXFORMATREGISTRY_H
#define FBXFILESDK_FILEIO_KFBXFORMATREGISTRY_H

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

    KFbxFormatRegistry(const KFbxFormatRegistry&) = delete;
    KFbxFormatRegistry& operator=(const KFbxFormatRegistry&) = delete;

private:
    KFbxFormatRegistry() = default;
    ~KFbxFormatRegistry() = default;
};

#endif
