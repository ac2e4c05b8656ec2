// The error value of the vertex-cache file layer and the texts of its codes and of the
// system's error numbers.
#include "fbxfilesdk/components/awCache/awerror.h"

#include "fbxfilesdk/components/awCache/awplatform.h"

#include <cerrno>
#include <cstdarg>
#include <utility>

namespace awUtil {

namespace {

// Indexed by code, so the order must match Error::Code; entry 0 is empty, so
// ErrorFromCode(kSuccess) carries no message, while ErrorFromCode(4) carries "An I/O problem has
// occurred".
constexpr const char* kCodeMessages[] = {
    "",
    "Not Implemented",
    "File Exists",
    "End Of File",
    "An I/O problem has occurred",
    "No write permission",
    "No read permission",
    "No Overwrite permission",
    "File is not open",
    "File is open",
    "Resource is not a directory",
    "Resource is not a file",
    "The path is too long",
    "The directory is not empty",
    "ErrSyscall",
    "The URL is invalid",
    "Permission Denied",
    "Authentication Failed",
    "File does not exist",
    "Cannot become the parent of a root directory",
};

// A null pointer stands for an empty text, so a non-null message always holds some characters.
std::unique_ptr<awString::IString> MessageOrNone(const awString::IString& text)
{
    if (text.IsEmpty())
    {
        return nullptr;
    }
    return std::make_unique<awString::IString>(text);
}

} // namespace

Error::Error() : code(kSuccess) {}

Error::Error(int32_t errorCode, const awString::IString& text) : code(errorCode), message(MessageOrNone(text)) {}

// The message is copied into a new string rather than shared, since each Error owns its message
// through a unique_ptr.
Error::Error(const Error& other) : code(other.code)
{
    if (other.message)
    {
        message = std::make_unique<awString::IString>(*other.message);
    }
}

// Copying first and then swapping keeps self-assignment correct and leaves *this unchanged if the
// copy throws.
Error& Error::operator=(const Error& other)
{
    Error copy(other);
    Swap(copy);
    return *this;
}

Error::~Error() = default;

void Error::Swap(Error& other) noexcept
{
    std::swap(code, other.code);
    std::swap(message, other.message);
}

Error Error::ErrorFormat(int32_t errorCode, const char* format, ...)
{
    Error result;
    result.code = errorCode;
    // A null or empty format leaves the message null and never touches the variadic arguments.
    if (format != nullptr && format[0] != '\0')
    {
        awString::IString text;
        va_list args;
        va_start(args, format);
        text.FormatNarrowV(format, args);
        va_end(args);
        result.message = MessageOrNone(text);
    }
    return result;
}

Error Error::ErrorFormatW(int32_t errorCode, const awString::WideChar* format, ...)
{
    Error result;
    result.code = errorCode;
    if (format != nullptr && format[0] != 0)
    {
        awString::IString text;
        va_list args;
        va_start(args, format);
        text.Format(format, args);
        va_end(args);
        result.message = MessageOrNone(text);
    }
    return result;
}

Error Error::ErrorFromCode(int32_t errorCode)
{
    constexpr int32_t kKnownCodes = static_cast<int32_t>(sizeof(kCodeMessages) / sizeof(kCodeMessages[0]));
    // Codes outside the table, such as kUnsupported (−1) or 20, keep their number but get no
    // message.
    if (errorCode < 0 || errorCode >= kKnownCodes)
    {
        return Error(errorCode, awString::IString());
    }
    return Error(errorCode, awString::IString(kCodeMessages[errorCode], awString::kCodePageUtf8));
}

} // namespace awUtil

namespace awOS {

awUtil::Error MakeError(int32_t code)
{
    return awUtil::Error::ErrorFromCode(code);
}

// Does the same as MakeError: both build the error from the layer's code table.
awUtil::Error GetErrorMessage(int32_t code)
{
    return awUtil::Error::ErrorFromCode(code);
}

void GetWin32ErrorText(awString::IString& text, int code)
{
    // The platform's text is used when it has one; otherwise the number is formatted into a fixed
    // wide buffer.
    const char* description = awPlatform::ErrorDescription(code);
    if (description != nullptr)
    {
        text.AssignNarrow(description, awString::kCodePageUtf8);
        return;
    }
    constexpr uint32_t kFallbackLength = 63;
    awString::WideChar buffer[kFallbackLength] = {};
    awString::FormatWideBoundedVariadic(buffer, kFallbackLength, u"An unknown WIN32 error occured: %d", code);
    text = buffer;
}

void GetLastErrorText(awString::IString& text)
{
    // errno is passed as the error number, so this must be called before anything else can change
    // errno.
    GetWin32ErrorText(text, errno);
}

} // namespace awOS
