// LocalFileTransport: the file transport over the local file system, and the factory that
// makes one for a plain path or a "file:" name. Paths are UTF-8 on disk with '/' as the
// separator; a '\' in a path is read as a separator too.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWLOCALFILETRANSPORT_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWLOCALFILETRANSPORT_H

#include "fbxfilesdk/components/awCache/awfile.h"

#include <cstdio>

namespace awOS {

class LocalFileTransport : public FileTransport
{
public:
    explicit LocalFileTransport(const awString::IString& path);
    LocalFileTransport(const LocalFileTransport&) = delete;
    LocalFileTransport& operator=(const LocalFileTransport&) = delete;
    ~LocalFileTransport() override;

    awUtil::Error Read(void* buffer, size_t size, size_t* count) override;
    awUtil::Error Write(const void* buffer, size_t size, size_t* count) override;
    awUtil::Error Open(uint32_t flags) override;
    // Fails with code 4 when the bytes the stream still buffered could not be written.
    awUtil::Error Close() override;
    awUtil::Error MakeDirectory() override;
    awUtil::Error MakeDirectoryPath() override;
    awUtil::Error ListDirectory(Array& list, bool fullPaths) override;
    awUtil::Error Copy(FileTransport& destination) override;
    awUtil::Error Move(FileTransport& destination) override;
    awUtil::Error Remove() override;
    bool IsDirectory() override;
    bool IsSymbolicLink() override;
    bool IsOpen() override;
    awString::IString GetPath() override;
    awString::IString GetDirectory() override;
    awString::IString GetName() override;
    awString::WideChar GetSeparator() override;
    awString::IString GetTransportName() override;
    awUtil::Error GetStatus(FileStatus& status) override;
    awUtil::Error GetOwnerAndGroup(FileStatus& status) override;

    // The path made absolute and normalised; on failure the normalised path with code 14.
    static awUtil::Error GetFullPath(const awString::IString& path, awString::IString& fullPath);

private:
    awString::IString mPath;
    std::FILE* mStream = nullptr;
    bool mDirectoryKnown = false;
    bool mIsDirectory = false;
};

class LocalFileTransportFactory : public FileTransportFactory
{
public:
    FileTransport* CreateTransport(const awString::IString& name) override;
};

} // namespace awOS

#endif
