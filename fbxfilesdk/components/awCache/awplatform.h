// Platform layer of the vertex-cache file layer: the services whose form differs between
// operating systems. On Linux file names are UTF-8 bytes with '/' as the separator, and the
// "system code page" is the C runtime's multibyte encoding of the current locale.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWPLATFORM_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWPLATFORM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace awPlatform {

// The native separator of paths, and the other one, also read as a separator on input.
constexpr char16_t kNativeSeparator = u'/';
constexpr char16_t kForeignSeparator = u'\\';

// The locale's multibyte text as code points. Answers false when a byte starts no valid
// character; every such byte has then become '?' and the scan moved on by one byte.
bool LocaleToCodePoints(const char* src, size_t length, std::u32string& out);

// Code points as the locale's multibyte text. Answers false when one has no form in the
// locale; the text is then written one byte per code point, '?' for each code point that
// does not become exactly one byte.
bool CodePointsToLocale(const std::u32string& codePoints, std::string& out);

// The system's own text of an error number, or null when it has none.
const char* ErrorDescription(int errorNumber);

// File-system services of the local transport. Paths are the UTF-8 bytes given to the
// system; every call that fails answers the system's error number (errno), 0 on success.

struct PathInfo
{
    bool isDirectory = false;
    bool isRegularFile = false;
    bool isSymbolicLink = false;
    uint64_t size = 0;
    // Seconds since 1970-01-01; the creation time is the status-change time where the file
    // system keeps no birth time.
    int64_t creationTime = 0;
    int64_t modificationTime = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
};

// followLinks false describes a symbolic link itself rather than what it points at.
int GetPathInfo(const std::string& path, bool followLinks, PathInfo& info);
// Whether two paths name one existing file, links followed.
bool IsSameFile(const std::string& first, const std::string& second);
// Whether the calling process may read or write the path.
bool CanRead(const std::string& path);
bool CanWrite(const std::string& path);
// The names in a directory, "." and ".." included, sorted bytewise.
int ListDirectoryNames(const std::string& directory, std::vector<std::string>& names);
int MakeDirectory(const std::string& path);
int RemoveDirectory(const std::string& path);
int RemoveFile(const std::string& path);
int RenamePath(const std::string& from, const std::string& to);
// Makes a new symbolic link at destination pointing where the link at source points.
int CopySymbolicLink(const std::string& source, const std::string& destination);
int GetCurrentDirectory(std::string& directory);
// The account and group names of an owner and group id; false when the system has none.
bool GetUserName(uint32_t owner, std::string& name);
bool GetGroupName(uint32_t group, std::string& name);

} // namespace awPlatform

#endif
