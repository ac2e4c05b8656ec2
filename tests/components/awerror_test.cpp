// The error value of the vertex-cache file layer: the texts of its codes, copies that
// own their message, formatted messages, and the system's error texts with their fallback.
#include "fbxfilesdk/components/awCache/awerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using awString::IString;
using awUtil::Error;

namespace {

std::u16string Text(const Error& e)
{
    return e.message ? std::u16string(e.message->GetData()) : std::u16string(u"<none>");
}

} // namespace

TEST(AwError, CodesGiveTheirMessages)
{
    // Each row pairs a code with the text that all three constructors must give; codes 0, 20 and
    // -1 expect no message, so both ends of the known range are checked.
    const struct
    {
        int32_t code;
        const char16_t* message;
    } cases[] = {
        {0, u"<none>"},
        {1, u"Not Implemented"},
        {3, u"End Of File"},
        {12, u"The path is too long"},
        {14, u"ErrSyscall"},
        {18, u"File does not exist"},
        {19, u"Cannot become the parent of a root directory"},
        {20, u"<none>"},
        {-1, u"<none>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        const Error e = Error::ErrorFromCode(c.code);
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(Text(e), c.message);
        // The same code passed through the awOS helpers must give the same text as
        // Error::ErrorFromCode.
        EXPECT_EQ(Text(awOS::MakeError(c.code)), c.message);
        EXPECT_EQ(Text(awOS::GetErrorMessage(c.code)), c.message);
    }
}

TEST(AwError, CopiesOwnTheirMessage)
{
    // Code 4 carries a message, so b and c can be checked for keeping it after a is reset.
    Error a = Error::ErrorFromCode(4);
    Error b(a);
    Error c;
    c = a;
    // If b or c shared a's message storage, resetting a here would change what the checks below
    // read from them.
    a = Error();
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(Text(a), u"<none>");
    EXPECT_EQ(Text(b), u"An I/O problem has occurred");
    EXPECT_EQ(c.code, 4);
    EXPECT_EQ(Text(c), u"An I/O problem has occurred");
    // Self-assignment must keep the message, not release it before copying it.
    c = c;
    EXPECT_EQ(Text(c), u"An I/O problem has occurred");
}

TEST(AwError, FormattedMessages)
{
    EXPECT_EQ(Text(Error::ErrorFormat(-1, "Failed to query Owner/Group of %s", "a.mc")),
              u"Failed to query Owner/Group of a.mc");
    // The wide variant takes a char16_t format, and %S inserts the char16_t string argument.
    EXPECT_EQ(Text(Error::ErrorFormatW(14, u"%S: %d", u"x", 7)), u"x: 7");
    // An empty format keeps the code but yields no message, the same as a null format below.
    const Error empty = Error::ErrorFormat(5, "");
    EXPECT_EQ(empty.code, 5);
    EXPECT_EQ(Text(empty), u"<none>");
    EXPECT_EQ(Text(Error::ErrorFormat(5, nullptr)), u"<none>");
    EXPECT_EQ(Text(Error::ErrorFormatW(5, nullptr)), u"<none>");
}

TEST(AwError, SystemErrorTexts)
{
    IString text;
    awOS::GetWin32ErrorText(text, ENOENT);
    EXPECT_EQ(std::u16string(text.GetData()), u"No such file or directory");
    // A code with no system text falls back to a message that includes the number itself, large or
    // negative.
    awOS::GetWin32ErrorText(text, 99999);
    EXPECT_EQ(std::u16string(text.GetData()), u"An unknown WIN32 error occured: 99999");
    awOS::GetWin32ErrorText(text, -3);
    EXPECT_EQ(std::u16string(text.GetData()), u"An unknown WIN32 error occured: -3");
    // GetLastErrorText reads the current errno, so errno is set just before the call.
    errno = EACCES;
    awOS::GetLastErrorText(text);
    EXPECT_EQ(std::u16string(text.GetData()), u"Permission denied");
}
