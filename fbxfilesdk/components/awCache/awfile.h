// The file layer of the vertex-cache code: awOS::File over one awOS::FileTransport, which
// does the real work for one path (byte I/O, directories, listing, copying, moving,
// removal, status), and the process-wide awOS::FileFactory that makes transports from
// names through the registered transport factories.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWFILE_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWFILE_H

#include "fbxfilesdk/components/awCache/awerror.h"
#include "fbxfilesdk/components/awCache/awstring.h"

#include <cstddef>
#include <cstdint>

namespace awOS {

class Array;

// Flags of FileTransport::Open.
constexpr uint32_t kOpenText = 0x1;
constexpr uint32_t kOpenBinary = 0x2;
constexpr uint32_t kOpenRead = 0x4;
constexpr uint32_t kOpenWrite = 0x8;
constexpr uint32_t kOpenAppend = 0x10;
constexpr uint32_t kOpenCreate = 0x20;

// Flag of File::Remove: remove a directory only when it is empty.
constexpr uint32_t kRemoveNoRecursion = 0x40;

struct FileStatus
{
    bool exists = false;
    bool readable = false;
    bool writable = false;
    bool isDirectory = false;
    bool isFile = false;
    uint32_t size = 0;
    // Seconds since 1970-01-01.
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    awString::CString owner;
    awString::CString group;
};

class IOStream
{
public:
    virtual ~IOStream() = default;
    // Both give the number of bytes moved in count when it is not null.
    virtual awUtil::Error Read(void* buffer, size_t size, size_t* count) = 0;
    virtual awUtil::Error Write(const void* buffer, size_t size, size_t* count) = 0;

protected:
    IOStream() = default;
    IOStream(const IOStream&) = default;
    IOStream& operator=(const IOStream&) = default;
};

class FileTransport : public IOStream
{
public:
    virtual awUtil::Error Open(uint32_t flags) = 0;
    virtual awUtil::Error Close() = 0;
    virtual awUtil::Error MakeDirectory() = 0;
    virtual awUtil::Error MakeDirectoryPath();
    // list is an Array of awString::IString (StringElementType).
    virtual awUtil::Error ListDirectory(Array& list, bool fullPaths) = 0;
    virtual awUtil::Error Copy(FileTransport& destination);
    virtual awUtil::Error Move(FileTransport& destination);
    virtual awUtil::Error Remove() = 0;
    virtual bool IsDirectory() = 0;
    // Tree walks never follow a symbolic link: they copy or remove the link itself.
    virtual bool IsSymbolicLink();
    virtual bool IsOpen() = 0;
    virtual awString::IString GetPath() = 0;
    virtual awString::IString GetDirectory() = 0;
    virtual awString::IString GetName() = 0;
    virtual awString::WideChar GetSeparator() = 0;
    virtual awString::IString GetTransportName() = 0;
    virtual awUtil::Error GetStatus(FileStatus& status) = 0;
    virtual awUtil::Error GetOwnerAndGroup(FileStatus& status);
};

class FileTransportFactory
{
public:
    virtual ~FileTransportFactory() = default;
    // A new transport for the name, or null when this factory does not serve it.
    virtual FileTransport* CreateTransport(const awString::IString& name) = 0;
};

class File : public IOStream
{
public:
    // Takes ownership of the transport.
    explicit File(FileTransport* transport);
    explicit File(const awString::IString& name);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() override;

    awUtil::Error Read(void* buffer, size_t size, size_t* count) override;
    awUtil::Error Write(const void* buffer, size_t size, size_t* count) override;
    bool IsDirectory();
    bool IsOpen();
    awUtil::Error ListDirectory(Array& list, bool fullPaths);
    awUtil::Error Copy(File& destination);
    awUtil::Error Remove(uint32_t flags);
    // Null only when no factory made a transport for the name.
    FileTransport* GetTransport();

private:
    FileTransport* mTransport;
};

class FileFactory
{
public:
    static FileFactory* GetInstance();

    virtual ~FileFactory() = default;
    virtual File* CreateFile(const awString::IString& name) = 0;
    virtual File* CreateFileFromCString(const awString::CString& name) = 0;
    virtual File* CreateFileFromNarrow(const char* name) = 0;
    virtual FileTransport* CreateTransport(const awString::IString& name) = 0;
    virtual FileTransport* CreateTransportFromCString(const awString::CString& name) = 0;
    virtual FileTransport* CreateTransportFromNarrow(const char* name) = 0;
    // The factory is asked before the local one; it is not owned and must outlive its use.
    virtual void RegisterTransportFactory(FileTransportFactory* factory) = 0;

protected:
    FileFactory() = default;
};

// Removes a directory with everything in it; entries that cannot be removed are passed over,
// and the directory's own removal then fails with code 13. A symbolic link is removed itself.
awUtil::Error RemoveTree(FileTransport& transport);
// Copies the entries of one directory into another; the first failure is the result, and the
// remaining entries are still copied.
awUtil::Error CopyTree(FileTransport& source, FileTransport& destination);

} // namespace awOS

#endif
