// awOS::File, the file factory and the transport operations written against the transport
// interface alone: copying and moving between any two transports and the tree walks.
#include "fbxfilesdk/components/awCache/awfile.h"

#include "fbxfilesdk/components/awCache/awarray.h"
#include "fbxfilesdk/components/awCache/awlocalfiletransport.h"
#include "fbxfilesdk/foundation/kplatform.h"

#include <memory>
#include <vector>

namespace awOS {

namespace {

using awString::IString;
using awUtil::Error;

constexpr size_t kCopyPieceSize = 4096;

bool Failed(const Error& e)
{
    return e.code != Error::kSuccess;
}

bool IsDotEntry(const IString& name)
{
    return name == u"." || name == u"..";
}

IString WithSeparator(FileTransport& transport)
{
    IString path = transport.GetPath();
    const awString::WideChar separator = transport.GetSeparator();
    if (path.GetLength() == 0 || path.GetAt(path.GetLength() - 1) != separator)
    {
        path.AppendChar(separator);
    }
    return path;
}

// Copies the bytes of one open file into another.
Error CopyBytes(FileTransport& source, FileTransport& destination)
{
    unsigned char piece[kCopyPieceSize];
    for (;;)
    {
        size_t got = 0;
        const Error read = source.Read(piece, sizeof(piece), &got);
        if (read.code != Error::kSuccess && read.code != Error::kEndOfFile)
        {
            return read;
        }
        if (got > 0)
        {
            const Error written = destination.Write(piece, got, nullptr);
            if (Failed(written))
            {
                return written;
            }
        }
        if (read.code == Error::kEndOfFile)
        {
            return Error();
        }
    }
}

class FileFactoryImpl : public FileFactory
{
public:
    FileFactoryImpl() : mFactories(PointerElementType) {}

    File* CreateFile(const IString& name) override
    {
        FileTransport* transport = CreateTransport(name);
        return transport == nullptr ? nullptr : new File(transport);
    }

    File* CreateFileFromCString(const awString::CString& name) override
    {
        return CreateFile(IString(name, awString::kCodePageUtf8));
    }

    File* CreateFileFromNarrow(const char* name) override { return CreateFile(IString(name, awString::kCodePageUtf8)); }

    FileTransport* CreateTransport(const IString& name) override
    {
        // The factories are asked outside the lock, from a copy of the list, so that one may
        // itself create transports through the factory while another thread registers one.
        std::vector<FileTransportFactory*> factories;
        {
            KCriticalSectionLock lock(mFactoriesLock);
            for (int32_t i = 0; i < mFactories.GetCount(); ++i)
            {
                factories.push_back(*mFactories.GetItemAs<FileTransportFactory*>(i));
            }
        }
        for (FileTransportFactory* factory : factories)
        {
            if (FileTransport* transport = factory->CreateTransport(name))
            {
                return transport;
            }
        }
        return mDefault.CreateTransport(name);
    }

    FileTransport* CreateTransportFromCString(const awString::CString& name) override
    {
        return CreateTransport(IString(name, awString::kCodePageUtf8));
    }

    FileTransport* CreateTransportFromNarrow(const char* name) override
    {
        return CreateTransport(IString(name, awString::kCodePageUtf8));
    }

    void RegisterTransportFactory(FileTransportFactory* factory) override
    {
        if (factory != nullptr)
        {
            KCriticalSectionLock lock(mFactoriesLock);
            mFactories.Append(factory);
        }
    }

private:
    // The one factory serves every thread of the process; the lock guards its list.
    KCriticalSection mFactoriesLock;
    Array mFactories;
    LocalFileTransportFactory mDefault;
};

} // namespace

// ---- FileTransport: the operations every transport shares ----

Error FileTransport::MakeDirectoryPath()
{
    return Error::ErrorFormat(Error::kUnsupported, "This function is not implemented.");
}

bool FileTransport::IsSymbolicLink()
{
    return false;
}

Error FileTransport::Copy(FileTransport& destination)
{
    if (IsOpen() || destination.IsOpen())
    {
        return Error::ErrorFromCode(Error::kFileOpen);
    }
    if (GetPath().Compare(destination.GetPath()) == 0)
    {
        return Error::ErrorFromCode(Error::kNoOverwritePermission);
    }
    if (IsDirectory())
    {
        const Error made = destination.MakeDirectory();
        if (made.code != Error::kSuccess && made.code != Error::kFileExists)
        {
            return made;
        }
        return CopyTree(*this, destination);
    }
    // The source is opened first: opening the destination truncates it, which must not
    // happen for a source that cannot be read.
    const Error opened = Open(kOpenRead | kOpenBinary);
    if (Failed(opened))
    {
        return opened;
    }
    if (Failed(destination.Open(kOpenWrite | kOpenCreate)))
    {
        Close();
        return Error::ErrorFromCode(Error::kIOProblem);
    }
    Error result = CopyBytes(*this, destination);
    Close();
    // Closing writes what the stream still buffers; a copy whose last bytes were lost there
    // has failed.
    const Error closed = destination.Close();
    if (!Failed(result))
    {
        result = closed;
    }
    return result;
}

Error FileTransport::Move(FileTransport& destination)
{
    if (IsOpen())
    {
        return Error::ErrorFromCode(Error::kFileOpen);
    }
    if (GetPath().Compare(destination.GetPath()) == 0)
    {
        return Error::ErrorFromCode(Error::kNoOverwritePermission);
    }
    const Error copied = Copy(destination);
    if (Failed(copied))
    {
        return copied;
    }
    // A directory was copied with everything in it, so it goes with everything in it; its
    // own Remove takes only an empty one and would leave the move half done.
    return IsDirectory() ? RemoveTree(*this) : Remove();
}

Error FileTransport::GetOwnerAndGroup(FileStatus& status)
{
    status.owner = awString::CString("Unknown");
    status.group = awString::CString("Unknown");
    return Error::ErrorFormat(Error::kUnsupported, "This function still not supported.");
}

// ---- Tree walks ----
// Their depth follows the directory tree, which the listing's path-length limit bounds.

Error RemoveTree(FileTransport& transport)
{
    // A link to a directory is removed as the link: walking it would empty a directory
    // outside the tree.
    if (transport.IsSymbolicLink())
    {
        return transport.Remove();
    }
    const IString dir = WithSeparator(transport);
    Array entries(StringElementType);
    const Error listed = transport.ListDirectory(entries, false);
    if (Failed(listed))
    {
        return listed;
    }
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        const IString& name = *entries.GetItemAs<IString>(i);
        if (!IsDotEntry(name))
        {
            File(dir + name).Remove(0);
        }
    }
    return transport.Remove();
}

Error CopyTree(FileTransport& source, FileTransport& destination)
{
    if (!source.IsDirectory() || !destination.IsDirectory())
    {
        return Error::ErrorFromCode(Error::kNotADirectory);
    }
    Array entries(StringElementType);
    const Error listed = source.ListDirectory(entries, false);
    if (Failed(listed))
    {
        return listed;
    }
    const IString sourceDir = WithSeparator(source);
    const IString destinationDir = WithSeparator(destination);
    Error result;
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        const IString& name = *entries.GetItemAs<IString>(i);
        if (IsDotEntry(name))
        {
            continue;
        }
        File from(sourceDir + name);
        File to(destinationDir + name);
        const Error copied = from.Copy(to);
        if (Failed(copied) && !Failed(result))
        {
            result = copied;
        }
    }
    return result;
}

// ---- File ----

File::File(FileTransport* transport) : mTransport(transport) {}

File::File(const IString& name) : mTransport(FileFactory::GetInstance()->CreateTransport(name)) {}

File::~File()
{
    delete mTransport;
}

Error File::Read(void* buffer, size_t size, size_t* count)
{
    if (mTransport == nullptr)
    {
        return Error::ErrorFromCode(Error::kFileNotOpen);
    }
    return mTransport->Read(buffer, size, count);
}

Error File::Write(const void* buffer, size_t size, size_t* count)
{
    if (mTransport == nullptr)
    {
        return Error::ErrorFromCode(Error::kFileNotOpen);
    }
    return mTransport->Write(buffer, size, count);
}

bool File::IsDirectory()
{
    return mTransport != nullptr && mTransport->IsDirectory();
}

bool File::IsOpen()
{
    return mTransport != nullptr && mTransport->IsOpen();
}

Error File::ListDirectory(Array& list, bool fullPaths)
{
    if (!IsDirectory())
    {
        return Error::ErrorFromCode(Error::kNotADirectory);
    }
    list.Clear();
    return mTransport->ListDirectory(list, fullPaths);
}

Error File::Copy(File& destination)
{
    if (mTransport == nullptr || destination.mTransport == nullptr)
    {
        return Error::ErrorFromCode(Error::kFileDoesNotExist);
    }
    if (mTransport->IsOpen())
    {
        return Error::ErrorFromCode(Error::kFileOpen);
    }
    return mTransport->Copy(*destination.mTransport);
}

Error File::Remove(uint32_t flags)
{
    if (mTransport == nullptr)
    {
        return Error::ErrorFromCode(Error::kFileDoesNotExist);
    }
    if (mTransport->IsOpen())
    {
        return Error::ErrorFromCode(Error::kFileOpen);
    }
    if ((flags & kRemoveNoRecursion) == 0 && mTransport->IsDirectory())
    {
        return RemoveTree(*mTransport);
    }
    return mTransport->Remove();
}

FileTransport* File::GetTransport()
{
    return mTransport;
}

// ---- FileFactory ----

FileFactory* FileFactory::GetInstance()
{
    static FileFactoryImpl instance;
    return &instance;
}

} // namespace awOS
