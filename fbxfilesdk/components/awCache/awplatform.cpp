// The vertex-cache file layer's platform services on Linux: locale conversions through the
// C runtime's restartable multibyte functions (wchar_t holds one code point here), and the
// file-system services of the local transport over POSIX.
#include "fbxfilesdk/components/awCache/awplatform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace awPlatform {

bool LocaleToCodePoints(const char* src, size_t length, std::u32string& out)
{
    // The shift state carries from one character to the next so that a stateful encoding decodes
    // in sequence; after a bad byte the state is unspecified, which is why it is reset there.
    std::mbstate_t state{};
    bool valid = true;
    for (size_t i = 0; i < length;)
    {
        wchar_t wc = 0;
        const size_t used = std::mbrtowc(&wc, src + i, length - i, &state);
        // (size_t)-1 is an invalid sequence and (size_t)-2 a character cut short by the end of the
        // input; both count as one bad byte, so two leftover bytes of a three-byte character
        // become two '?'.
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2))
        {
            valid = false;
            out.push_back(U'?');
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        out.push_back(static_cast<char32_t>(wc));
        // mbrtowc answers 0 for a null character, which still takes one byte, so an embedded NUL
        // becomes U+0000 and the scan goes on to length.
        i += used == 0 ? 1 : used;
    }
    return valid;
}

bool CodePointsToLocale(const std::u32string& codePoints, std::string& out)
{
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (const char32_t cp : codePoints)
    {
        // wchar_t holds one code point here, so each char32_t is handed over unchanged; len is the
        // byte count of that one character, at most MB_LEN_MAX.
        const size_t len = std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state);
        if (len == static_cast<size_t>(-1))
        {
            // A single failure discards every byte in out, including any the caller put there, and
            // redoes the whole text; in a UTF-8 locale 'A' stays as it is and U+00E9 becomes '?'.
            out.clear();
            for (const char32_t one : codePoints)
            {
                // A fresh state for each code point keeps one failed conversion from spoiling the
                // next.
                std::mbstate_t fresh{};
                out.push_back(std::wcrtomb(bytes, static_cast<wchar_t>(one), &fresh) == 1 ? bytes[0] : '?');
            }
            return false;
        }
        out.append(bytes, len);
    }
    return true;
}

namespace {

// Buffers start at 1024 bytes and double, 1024, 2048 and on to 1 << 20 (1048576), ten doublings,
// before a call gives up.
constexpr size_t kFirstLookupBuffer = 1024;
constexpr size_t kLargestLookupBuffer = 1 << 20;

int LastError()
{
    // A failure that left errno at 0 still answers EIO, so a caller never reads it as the success
    // value 0.
    return errno != 0 ? errno : EIO;
}

// Looks an id up in the user or group database through its re-entrant call, growing the
// scratch buffer while the entry does not fit, up to a bound.
template <typename Lookup, typename Id, typename Entry>
bool LookUpName(Lookup lookup, Id id, char* Entry::*field, std::string& name)
{
    std::vector<char> buffer(kFirstLookupBuffer);
    for (;;)
    {
        Entry entry{};
        Entry* found = nullptr;
        // The _r lookups answer an error number themselves; found stays null when the id has no
        // entry, which is also answered false.
        const int status = lookup(id, &entry, buffer.data(), buffer.size(), &found);
        if (status == ERANGE && buffer.size() < kLargestLookupBuffer)
        {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0 || found == nullptr)
        {
            return false;
        }
        // The name is copied out while buffer, which holds its bytes, is still alive.
        name = found->*field;
        return true;
    }
}

} // namespace

const char* ErrorDescription(int errorNumber)
{
    // strerrordesc_np answers null for a number the system has no text for, where strerror
    // would make up an "Unknown error" text of its own.
    return strerrordesc_np(errorNumber);
}

int GetPathInfo(const std::string& path, bool followLinks, PathInfo& info)
{
    struct statx sx
    {
    };
    // STATX_BTIME is asked for, but a file system may leave it unfilled; stx_mask says whether it
    // came back.
    const int flags = AT_STATX_SYNC_AS_STAT | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
    if (statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    {
        return LastError();
    }
    info.isDirectory = S_ISDIR(sx.stx_mode);
    info.isRegularFile = S_ISREG(sx.stx_mode);
    info.isSymbolicLink = S_ISLNK(sx.stx_mode);
    info.size = sx.stx_size;
    info.creationTime = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    info.modificationTime = sx.stx_mtime.tv_sec;
    info.owner = sx.stx_uid;
    info.group = sx.stx_gid;
    return 0;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    // Device and inode numbers together identify a file, so two paths reaching it through links or
    // hard links compare equal; if either stat fails the answer is false.
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool CanRead(const std::string& path)
{
    // AT_EACCESS checks against the effective user and group ids rather than the real ones.
    return faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

bool CanWrite(const std::string& path)
{
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

int ListDirectoryNames(const std::string& directory, std::vector<std::string>& names)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
    if (!dir)
    {
        return LastError();
    }
    for (;;)
    {
        // readdir answers null both at the end and on an error; errno is cleared first so that
        // only an error leaves it non-zero.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr)
        {
            if (errno != 0)
            {
                return errno;
            }
            break;
        }
        names.emplace_back(entry->d_name);
    }
    // The sort covers the whole vector, including any names it held before the call.
    std::sort(names.begin(), names.end());
    return 0;
}

int MakeDirectory(const std::string& path)
{
    // The mode the directory finally gets is 0777 less the process umask.
    return mkdir(path.c_str(), 0777) == 0 ? 0 : LastError();
}

int RemoveDirectory(const std::string& path)
{
    return rmdir(path.c_str()) == 0 ? 0 : LastError();
}

int RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 ? 0 : LastError();
}

int RenamePath(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
}

int CopySymbolicLink(const std::string& source, const std::string& destination)
{
    PathInfo info;
    const int status = GetPathInfo(source, false, info);
    if (status != 0)
    {
        return status;
    }
    // A link's size is the length of its target; the target may change between the two
    // calls, so a fill of the whole buffer asks again with a larger one.
    std::string target(static_cast<size_t>(info.size) + 1, '\0');
    for (;;)
    {
        // readlink writes no terminating null and truncates without error, so an answer equal to
        // the buffer size may be cut short; for a 10-byte target the buffer is 11 bytes and an
        // answer of 10 is complete.
        const ssize_t length = readlink(source.c_str(), &target[0], target.size());
        if (length < 0)
        {
            return LastError();
        }
        if (static_cast<size_t>(length) < target.size())
        {
            target.resize(static_cast<size_t>(length));
            break;
        }
        if (target.size() >= kLargestLookupBuffer)
        {
            return ENAMETOOLONG;
        }
        target.resize(target.size() * 2);
    }
    return symlink(target.c_str(), destination.c_str()) == 0 ? 0 : LastError();
}

int GetCurrentDirectory(std::string& directory)
{
    std::string buffer(kFirstLookupBuffer, '\0');
    // getcwd fails with ERANGE when the buffer is too small; any other error, or reaching the
    // bound, is returned.
    while (getcwd(&buffer[0], buffer.size()) == nullptr)
    {
        if (errno != ERANGE || buffer.size() >= kLargestLookupBuffer)
        {
            return LastError();
        }
        buffer.resize(buffer.size() * 2);
    }
    // Assigning from c_str stops at the terminating null and drops the unused tail of the buffer.
    directory.assign(buffer.c_str());
    return 0;
}

bool GetUserName(uint32_t owner, std::string& name)
{
    // &passwd::pw_name picks the member that LookUpName copies out of the filled entry.
    return LookUpName(getpwuid_r, static_cast<uid_t>(owner), &passwd::pw_name, name);
}

bool GetGroupName(uint32_t group, std::string& name)
{
    // ::group names the struct, because the parameter named group hides it inside this function.
    return LookUpName(getgrgid_r, static_cast<gid_t>(group), &::group::gr_name, name);
}

} // namespace awPlatform
