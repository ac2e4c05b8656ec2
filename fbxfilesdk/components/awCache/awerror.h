// awUtil::Error: the outcome of every operation of the vertex-cache file layer, a code
// (0 for success) with an optional message, plus the texts of the layer's codes and of
// operating-system error numbers (errno values on this platform).
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWERROR_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWERROR_H

#include "fbxfilesdk/components/awCache/awstring.h"

#include <cstdint>
#include <memory>

namespace awUtil {

class Error
{
public:
    // The codes of the file layer; −1 is used for operations that are not supported.
    enum Code : int32_t
    {
        kUnsupported = -1,
        kSuccess = 0,
        kNotImplemented = 1,
        kFileExists = 2,
        kEndOfFile = 3,
        kIOProblem = 4,
        kNoWritePermission = 5,
        kNoReadPermission = 6,
        kNoOverwritePermission = 7,
        kFileNotOpen = 8,
        kFileOpen = 9,
        kNotADirectory = 10,
        kNotAFile = 11,
        kPathTooLong = 12,
        kDirectoryNotEmpty = 13,
        kSyscall = 14,
        kInvalidURL = 15,
        kPermissionDenied = 16,
        kAuthenticationFailed = 17,
        kFileDoesNotExist = 18,
        kParentOfRoot = 19,
    };

    Error();
    // A message made from an empty text is no message.
    Error(int32_t code, const awString::IString& message);
    Error(const Error& other);
    Error& operator=(const Error& other);
    virtual ~Error();

    void Swap(Error& other) noexcept;

    static Error ErrorFormat(int32_t code, const char* format, ...);
    static Error ErrorFormatW(int32_t code, const awString::WideChar* format, ...);
    static Error ErrorFromCode(int32_t code);

    int32_t code;
    std::unique_ptr<awString::IString> message;
};

} // namespace awUtil

namespace awOS {

awUtil::Error MakeError(int32_t code);
awUtil::Error GetErrorMessage(int32_t code);

// The system's text of an error number. A number without a text of its own gives
// "An unknown WIN32 error occured: " and the number, the text older callers look for.
void GetWin32ErrorText(awString::IString& text, int code);
// The same for the calling thread's last error (errno).
void GetLastErrorText(awString::IString& text);

} // namespace awOS

#endif
