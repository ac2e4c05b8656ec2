// The local file transport: byte I/O through the C runtime's buffered streams, and the
// directory, listing, removal, renaming and status services of the platform layer.
#include "fbxfilesdk/components/awCache/awlocalfiletransport.h"

#include "fbxfilesdk/components/awCache/awarray.h"
#include "fbxfilesdk/components/awCache/awfilename.h"
#include "fbxfilesdk/components/awCache/awplatform.h"
#include "fbxfilesdk/components/awCache/awrbtree.h"
#include "fbxfilesdk/components/iff/FLIB/flibplatform.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace awOS {

namespace {

using awString::IString;
using awString::WideChar;
using awUtil::Error;

// Longest directory name, separator included, that a listing accepts.
constexpr uint32_t kMaxListedDirectoryLength = 260;

// The access masks of the status probe and the flags they prove.
constexpr uint32_t kAccessExists = 0;
constexpr uint32_t kAccessWrite = 0x40000000u;
constexpr uint32_t kAccessRead = 0x80000000u;

bool IsSeparator(WideChar c)
{
    return c == awPlatform::kNativeSeparator || c == awPlatform::kForeignSeparator;
}

uint32_t LastSeparator(const IString& path)
{
    for (uint32_t i = path.GetLength(); i > 0; --i)
    {
        if (IsSeparator(path.GetAt(i - 1)))
        {
            return i - 1;
        }
    }
    return awString::npos;
}

// The bytes the system is given for a path: UTF-8, with '\' read as a separator.
std::string NativePath(const IString& path)
{
    IString copy(path);
    std::string native(copy.GetUtf8());
    for (char& c : native)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return native;
}

// The path without one trailing separator, as the system names the entry itself; a root
// of one separator stays.
IString WithoutTrailingSeparator(const IString& path)
{
    IString stripped(path);
    const uint32_t n = stripped.GetLength();
    if (n > 1 && IsSeparator(stripped.GetAt(n - 1)))
    {
        stripped.Erase(n - 1, 1);
    }
    return stripped;
}

IString FromNative(const std::string& text)
{
    return IString(text.c_str(), awString::kCodePageUtf8);
}

// A relative path joined to the working directory the way the system makes a full path:
// "." steps go, and each ".." step takes one step back, never above the root.
std::string ResolveAgainst(const std::string& directory, const std::string& relative)
{
    std::vector<std::string> steps;
    for (const std::string* text : {&directory, &relative})
    {
        size_t start = 0;
        while (start <= text->size())
        {
            const size_t end = std::min(text->find('/', start), text->size());
            const std::string step = text->substr(start, end - start);
            if (step == "..")
            {
                if (!steps.empty())
                {
                    steps.pop_back();
                }
            }
            else if (!step.empty() && step != ".")
            {
                steps.push_back(step);
            }
            start = end + 1;
        }
    }
    std::string full;
    for (const std::string& step : steps)
    {
        full += '/';
        full += step;
    }
    return full.empty() ? std::string("/") : full;
}

Error SystemCallError(int errorNumber)
{
    IString text;
    GetWin32ErrorText(text, errorNumber);
    return Error(Error::kSyscall, text);
}

uint64_t UnixSeconds(int64_t seconds)
{
    return seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
}

// Key: an access mask; value: the flag of the status that the mask proves.
const awUtil::RBTreeType kAccessMaskMap = awUtil::RBTree::MakeType<uint32_t, bool*>(
    awUtil::RBTree::LessU32, awUtil::RBTree::CopyU32, awUtil::RBTree::CopyPointer, awUtil::RBTree::ConstructZero);

} // namespace

LocalFileTransport::LocalFileTransport(const IString& path) : mPath(path) {}

LocalFileTransport::~LocalFileTransport()
{
    Close();
}

Error LocalFileTransport::Read(void* buffer, size_t size, size_t* count)
{
    if (mStream == nullptr)
    {
        return Error::ErrorFromCode(Error::kIOProblem);
    }
    const size_t got = std::fread(buffer, 1, size, mStream);
    if (count != nullptr)
    {
        *count = got;
    }
    if (std::ferror(mStream))
    {
        std::clearerr(mStream);
        return Error::ErrorFromCode(Error::kIOProblem);
    }
    if (std::feof(mStream))
    {
        return Error::ErrorFromCode(Error::kEndOfFile);
    }
    return Error();
}

Error LocalFileTransport::Write(const void* buffer, size_t size, size_t* count)
{
    if (mStream == nullptr)
    {
        return Error::ErrorFromCode(Error::kIOProblem);
    }
    const size_t written = std::fwrite(buffer, 1, size, mStream);
    if (count != nullptr)
    {
        *count = written;
    }
    return written < size ? Error::ErrorFromCode(Error::kIOProblem) : Error();
}

Error LocalFileTransport::Open(uint32_t flags)
{
    std::string mode;
    if ((flags & kOpenRead) != 0)
    {
        // The runtime knows no "rw": reading and writing together is "r+", which writes over
        // the file's bytes without cutting it and makes no missing file.
        mode = (flags & kOpenWrite) != 0 ? "r+" : "r";
    }
    else if ((flags & kOpenWrite) != 0)
    {
        mode = "w";
    }
    if ((flags & kOpenAppend) != 0)
    {
        mode = "a+";
    }
    mode += (flags & kOpenText) != 0 ? "t" : "b";
    Close();
    errno = 0;
    // A file opened for reading must be a regular one: the runtime would open a directory
    // whose reads only fail, and wait for ever on a FIFO that nothing writes.
    const std::string path = NativePath(mPath);
    mStream = mode[0] == 'r' ? flibPlatform::OpenRegularFile(path.c_str(), mode.c_str())
                             : std::fopen(path.c_str(), mode.c_str());
    if (mStream == nullptr)
    {
        switch (errno)
        {
        case ENOENT: return Error::ErrorFromCode(Error::kFileDoesNotExist);
        case EEXIST: return Error::ErrorFromCode(Error::kFileExists);
        default: return Error::ErrorFromCode(Error::kIOProblem);
        }
    }
    return Error();
}

Error LocalFileTransport::Close()
{
    if (mStream == nullptr)
    {
        return Error();
    }
    const bool flushed = std::fclose(mStream) == 0;
    mStream = nullptr;
    return flushed ? Error() : Error::ErrorFromCode(Error::kIOProblem);
}

Error LocalFileTransport::MakeDirectory()
{
    const int status = awPlatform::MakeDirectory(NativePath(mPath));
    if (status == 0)
    {
        return Error();
    }
    return Error::ErrorFromCode(status == EEXIST ? Error::kFileExists : Error::kIOProblem);
}

Error LocalFileTransport::MakeDirectoryPath()
{
    if (IsDirectory())
    {
        return Error();
    }
    // Parents first, from the top down; a leading separator starts no parent.
    for (uint32_t i = 1; i < mPath.GetLength(); ++i)
    {
        if (!IsSeparator(mPath.GetAt(i)) || IsSeparator(mPath.GetAt(i - 1)))
        {
            continue;
        }
        LocalFileTransport parent(mPath.Substring(0, i));
        if (parent.IsDirectory())
        {
            continue;
        }
        const Error made = parent.MakeDirectory();
        if (made.code != Error::kSuccess)
        {
            return made;
        }
    }
    if (IsDirectory())
    {
        return Error();
    }
    return MakeDirectory();
}

Error LocalFileTransport::ListDirectory(Array& list, bool fullPaths)
{
    list.Clear();
    IString dir(mPath);
    if (dir.GetLength() > 0 && !IsSeparator(dir.GetAt(dir.GetLength() - 1)))
    {
        dir.AppendChar(awPlatform::kNativeSeparator);
    }
    if (dir.GetLength() > kMaxListedDirectoryLength)
    {
        return Error::ErrorFromCode(Error::kPathTooLong);
    }
    std::vector<std::string> names;
    const int status = awPlatform::ListDirectoryNames(dir.IsEmpty() ? std::string(".") : NativePath(dir), names);
    if (status != 0)
    {
        return Error::ErrorFromCode(Error::kIOProblem);
    }
    for (const std::string& name : names)
    {
        const IString entry = fullPaths ? dir + FromNative(name) : FromNative(name);
        if (!list.AppendCopy(&entry))
        {
            return Error::ErrorFromCode(Error::kIOProblem);
        }
    }
    return Error();
}

Error LocalFileTransport::Copy(FileTransport& destination)
{
    if (!IsSymbolicLink())
    {
        // The file itself under another spelling, a hard link or a link to it: opening it as
        // the destination would cut it before a byte was read.
        if (destination.GetTransportName() == GetTransportName() &&
            awPlatform::IsSameFile(NativePath(mPath), NativePath(destination.GetPath())))
        {
            return Error::ErrorFromCode(Error::kNoOverwritePermission);
        }
        // Only files and directories are copied: opening a FIFO waits for a writer and a
        // device may read without end.
        awPlatform::PathInfo info;
        if (awPlatform::GetPathInfo(NativePath(WithoutTrailingSeparator(mPath)), true, info) == 0 &&
            !info.isDirectory && !info.isRegularFile)
        {
            return Error::ErrorFromCode(Error::kNotAFile);
        }
        return FileTransport::Copy(destination);
    }
    // A link is copied as a link, so that a tree copy never follows one out of its tree
    // or round a cycle.
    if (IsOpen() || destination.IsOpen())
    {
        return Error::ErrorFromCode(Error::kFileOpen);
    }
    if (GetPath().Compare(destination.GetPath()) == 0)
    {
        return Error::ErrorFromCode(Error::kNoOverwritePermission);
    }
    if (destination.GetTransportName() != GetTransportName())
    {
        return Error::ErrorFromCode(Error::kNotImplemented);
    }
    const int status = awPlatform::CopySymbolicLink(NativePath(WithoutTrailingSeparator(mPath)),
                                                    NativePath(WithoutTrailingSeparator(destination.GetPath())));
    if (status == 0)
    {
        return Error();
    }
    return Error::ErrorFromCode(status == EEXIST ? Error::kFileExists : Error::kIOProblem);
}

Error LocalFileTransport::Move(FileTransport& destination)
{
    FileStatus source;
    const Error probed = GetStatus(source);
    if (probed.code != Error::kSuccess)
    {
        return probed;
    }
    FileStatus target;
    destination.GetStatus(target);
    if (!source.exists && !IsSymbolicLink())
    {
        return Error::ErrorFromCode(Error::kFileDoesNotExist);
    }
    if (destination.GetTransportName() == GetTransportName() &&
        (!target.exists || source.isDirectory == target.isDirectory))
    {
        if (awPlatform::RenamePath(NativePath(mPath), NativePath(destination.GetPath())) == 0)
        {
            mDirectoryKnown = false;
            return Error();
        }
    }
    return FileTransport::Move(destination);
}

Error LocalFileTransport::Remove()
{
    int status = 0;
    if (IsSymbolicLink())
    {
        status = awPlatform::RemoveFile(NativePath(WithoutTrailingSeparator(mPath)));
    }
    else if (IsDirectory())
    {
        status = awPlatform::RemoveDirectory(NativePath(mPath));
        if (status == ENOTEMPTY || status == EEXIST)
        {
            return Error::ErrorFromCode(Error::kDirectoryNotEmpty);
        }
    }
    else
    {
        status = awPlatform::RemoveFile(NativePath(mPath));
    }
    if (status != 0)
    {
        return Error::ErrorFromCode(Error::kIOProblem);
    }
    mDirectoryKnown = false;
    return Error();
}

bool LocalFileTransport::IsDirectory()
{
    if (mDirectoryKnown)
    {
        return mIsDirectory;
    }
    awPlatform::PathInfo info;
    if (awPlatform::GetPathInfo(NativePath(WithoutTrailingSeparator(mPath)), true, info) != 0)
    {
        return false;
    }
    mIsDirectory = info.isDirectory;
    mDirectoryKnown = true;
    return mIsDirectory;
}

bool LocalFileTransport::IsSymbolicLink()
{
    // "link/" is taken as the link too, so that no walk or removal goes through it.
    awPlatform::PathInfo info;
    return awPlatform::GetPathInfo(NativePath(WithoutTrailingSeparator(mPath)), false, info) == 0 &&
           info.isSymbolicLink;
}

bool LocalFileTransport::IsOpen()
{
    return mStream != nullptr;
}

IString LocalFileTransport::GetPath()
{
    return mPath;
}

IString LocalFileTransport::GetDirectory()
{
    const uint32_t at = LastSeparator(mPath);
    return at == awString::npos ? IString() : mPath.Substring(0, at + 1);
}

IString LocalFileTransport::GetName()
{
    const uint32_t at = LastSeparator(mPath);
    return at == awString::npos ? IString() : mPath.Substring(at + 1, awString::npos);
}

WideChar LocalFileTransport::GetSeparator()
{
    return awPlatform::kNativeSeparator;
}

IString LocalFileTransport::GetTransportName()
{
    return IString(u"LocalFileTransport");
}

Error LocalFileTransport::GetFullPath(const IString& path, IString& fullPath)
{
    Filename name(path);
    if (name.IsAbsolute())
    {
        fullPath = name.GetPath();
        return Error();
    }
    std::string current;
    const int status = awPlatform::GetCurrentDirectory(current);
    if (status != 0)
    {
        fullPath = name.GetPath();
        return SystemCallError(status);
    }
    fullPath = FromNative(ResolveAgainst(current, NativePath(name.GetPath())));
    return Error();
}

Error LocalFileTransport::GetStatus(FileStatus& status)
{
    IString fullPath;
    Error result = GetFullPath(mPath, fullPath);
    const std::string native = NativePath(fullPath);

    bool exists = false;
    bool readable = false;
    bool writable = false;
    awPlatform::PathInfo info;
    awUtil::RBTree probes;
    awUtil::RBTree::Init(&probes, &kAccessMaskMap);
    const uint32_t masks[] = {kAccessExists, kAccessRead, kAccessWrite};
    bool* flags[] = {&exists, &readable, &writable};
    for (size_t i = 0; i < 3; ++i)
    {
        *static_cast<bool**>(awUtil::RBTree::FindOrInsert(&probes, &masks[i])) = flags[i];
    }
    int infoStatus = 0;
    for (awUtil::RBTreeNode* node = probes.First(); node != probes.Header(); node = awUtil::RBTree::Next(node))
    {
        const uint32_t mask = *static_cast<const uint32_t*>(probes.KeyOf(node));
        bool* flag = *static_cast<bool**>(probes.ValueOf(node));
        if (mask == kAccessExists)
        {
            infoStatus = awPlatform::GetPathInfo(native, true, info);
            *flag = infoStatus == 0;
            if (!*flag)
            {
                break;
            }
        }
        else
        {
            *flag = mask == kAccessRead ? awPlatform::CanRead(native) : awPlatform::CanWrite(native);
        }
    }
    awUtil::RBTree::Destroy(&probes);

    status.exists = exists;
    status.readable = readable;
    status.writable = writable;
    if (exists)
    {
        status.isDirectory = info.isDirectory;
        status.isFile = !info.isDirectory;
        status.creationTime = UnixSeconds(info.creationTime);
        status.modificationTime = UnixSeconds(info.modificationTime);
        status.size = static_cast<uint32_t>(info.size);
    }
    return result;
}

Error LocalFileTransport::GetOwnerAndGroup(FileStatus& status)
{
    status.owner = awString::CString("Unknown");
    status.group = awString::CString("Unknown");
    IString path(mPath);
    const Error failure = Error::ErrorFormat(Error::kUnsupported, "Failed to query Owner/Group of %s", path.GetUtf8());
    IString fullPath;
    const Error result = GetFullPath(mPath, fullPath);
    awPlatform::PathInfo info;
    if (awPlatform::GetPathInfo(NativePath(fullPath), true, info) != 0)
    {
        return failure;
    }
    std::string name;
    if (awPlatform::GetUserName(info.owner, name))
    {
        status.owner = awString::CString(name.c_str());
    }
    if (awPlatform::GetGroupName(info.group, name))
    {
        status.group = awString::CString(name.c_str());
    }
    return result;
}

FileTransport* LocalFileTransportFactory::CreateTransport(const IString& name)
{
    const uint32_t colon = name.FindChar(u':');
    if (colon == awString::npos || name.Substring(0, colon) != u"file")
    {
        return new LocalFileTransport(name);
    }
    IString path = name.Substring(colon + 1, awString::npos);
    // A file URL's path is absolute here: however many slashes open it, one is kept.
    const bool absolute = path.GetLength() > 0 && path.GetAt(0) == u'/';
    path.TrimLeft(u'/');
    if (absolute)
    {
        path.Insert(0, IString(u'/'));
    }
    return new LocalFileTransport(path);
}

} // namespace awOS
