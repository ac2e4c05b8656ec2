// The strings of the vertex-cache file layer: CString and IString, the UTF-8, locale and
// UTF-16 conversions, and the wide printf-style formatter. Every string operation that fails
// leaves the string as it was.
#include "fbxfilesdk/components/awCache/awstring.h"

#include "fbxfilesdk/components/awCache/awplatform.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

namespace awString {
namespace {

// The longest text a CString takes; Reserve and Append throw std::length_error past it.
constexpr uint32_t kCStringMaxLength = 0xFFFFFFFEu;
// The longest text an IString takes; SetWide, Reserve and Append throw past it, and Format stops
// doubling its buffer before reaching it.
constexpr uint32_t kIStringMaxLength = 0x7FFFFFFEu;
// Format's first buffer, in UTF-16 units; it doubles on each retry: 256, 512, 1024 and so on.
constexpr uint32_t kFirstFormatBuffer = 256;
// U+FFFD stands for each unpaired surrogate, invalid UTF-8 byte or code point past U+10FFFF met in
// conversion.
constexpr char32_t kReplacement = 0xFFFD;

[[noreturn]] void ThrowPosition()
{
    throw std::out_of_range("invalid string position");
}

[[noreturn]] void ThrowTooLong()
{
    throw std::length_error("string too long");
}

// Clamps a size_t length to npos - 1, so a reported length or capacity can never equal npos, which
// the Find methods use to mean "not found".
uint32_t ToLength(size_t n)
{
    return static_cast<uint32_t>(std::min<size_t>(n, npos - 1));
}

// Counts UTF-16 units up to the first zero; the text must end in a zero unit.
size_t WideLength(const WideChar* text)
{
    size_t n = 0;
    while (text[n] != 0)
    {
        ++n;
    }
    return n;
}

// A negative srcLength means the source ends in a NUL; otherwise exactly srcLength units are read,
// zeros included.
size_t SourceLength(const char* src, int srcLength)
{
    return srcLength < 0 ? std::char_traits<char>::length(src) : static_cast<size_t>(srcLength);
}

size_t SourceLength(const WideChar* src, int srcLength)
{
    return srcLength < 0 ? WideLength(src) : static_cast<size_t>(srcLength);
}

// Code points from U+10000 become a surrogate pair. For example, U+1F600 minus 0x10000 is 0xF600;
// 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00. Callers pass nothing
// past U+10FFFF.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000)
    {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
    else
    {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Reads one code point at i; an unpaired surrogate becomes the replacement character.
char32_t NextCodePoint(const WideChar* src, size_t n, size_t& i)
{
    // The index moves past every unit it consumes. A high surrogate takes the next unit only if
    // that unit is a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    char32_t c = src[i++];
    if (c >= 0xD800 && c < 0xDC00)
    {
        if (i < n && src[i] >= 0xDC00 && src[i] < 0xE000)
        {
            return 0x10000 + ((c - 0xD800) << 10) + (src[i++] - 0xDC00);
        }
        return kReplacement;
    }
    if (c >= 0xDC00 && c < 0xE000)
    {
        return kReplacement;
    }
    return c;
}

// Decodes one UTF-8 sequence at i. A byte that starts no valid sequence (overlong forms,
// encoded surrogates and values past U+10FFFF included) gives the replacement character
// and the scan moves on by that one byte.
char32_t NextUtf8(const unsigned char* src, size_t n, size_t& i)
{
    const unsigned char b = src[i];
    size_t extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b < 0x80)
    {
        ++i;
        return b;
    }
    // 0xC0 and 0xC1 are left out because they can only begin overlong two-byte forms.
    if (b >= 0xC2 && b <= 0xDF)
    {
        extra = 1;
        cp = b & 0x1F;
        min = 0x80;
    }
    else if (b >= 0xE0 && b <= 0xEF)
    {
        extra = 2;
        cp = b & 0x0F;
        min = 0x800;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        extra = 3;
        cp = b & 0x07;
        min = 0x10000;
    }
    else
    {
        ++i;
        return kReplacement;
    }
    // Fewer than extra bytes remain after the lead byte. For example, with n = 2 and i = 0, a
    // three-byte lead (extra = 2) fails because 2 - 0 <= 2.
    if (n - i <= extra)
    {
        ++i;
        return kReplacement;
    }
    // Each continuation byte must have the form 10xxxxxx and adds six bits to cp.
    for (size_t k = 1; k <= extra; ++k)
    {
        if ((src[i + k] & 0xC0) != 0x80)
        {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (src[i + k] & 0x3F);
    }
    // The minimum catches overlong forms that the lead byte alone cannot rule out. For example, E0
    // 80 80 decodes to 0, which is below 0x800, and F4 90 80 80 decodes past U+10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
    {
        ++i;
        return kReplacement;
    }
    // Only a valid sequence advances by its full length; every failure above advances by one byte,
    // so later bytes get their own chance to decode.
    i += extra + 1;
    return cp;
}

// Copies a converted text into the caller's buffer under the converters' common rules.
template <typename Char>
int Deliver(const std::basic_string<Char>& text, Char* dst, int dstLength)
{
    // A text too long for an int answers 0, the same as a failed copy.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        return 0;
    }
    // With no destination the call is a size query. It answers the length without the terminator,
    // so callers allocate that length plus one.
    if (dst == nullptr)
    {
        return static_cast<int>(text.size());
    }
    // The buffer must hold the text and its terminator: a 5-unit text needs dstLength of at least
    // 6. Because 0 is returned here, 0 also means "empty text" to callers.
    if (dstLength <= 0 || text.size() >= static_cast<size_t>(dstLength))
    {
        return 0;
    }
    std::copy(text.begin(), text.end(), dst);
    dst[text.size()] = 0;
    return static_cast<int>(text.size());
}

// The locale's multibyte text as UTF-16; false when a byte starts no valid character (it
// has become '?').
bool LocaleToUtf16(const char* src, size_t n, std::u16string& out)
{
    // The validity flag from awPlatform is passed back. Code points past U+10FFFF are still
    // appended, as the replacement character.
    std::u32string codePoints;
    const bool valid = awPlatform::LocaleToCodePoints(src, n, codePoints);
    for (const char32_t cp : codePoints)
    {
        AppendUtf16(out, cp <= 0x10FFFF ? cp : kReplacement);
    }
    return valid;
}

// UTF-16 as the locale's multibyte text; false when a character has no form in it.
bool Utf16ToLocale(const WideChar* src, size_t n, std::string& out)
{
    // Unpaired surrogates reach the locale converter as U+FFFD.
    std::u32string codePoints;
    for (size_t i = 0; i < n;)
    {
        codePoints.push_back(NextCodePoint(src, n, i));
    }
    return awPlatform::CodePointsToLocale(codePoints, out);
}

// One conversion of a format: flags, width, precision, length modifier and letter.
struct Conversion
{
    std::string flags;
    // -1 means the format gave no width; the same holds for precision.
    int width = -1;
    int precision = -1;
    std::string length;
    char letter = 0;
};

// A width or precision: digits, or '*' taking an int argument. Answers false on a number
// too large for an int.
bool ReadNumber(const WideChar*& p, int& value, va_list& args)
{
    if (*p == u'*')
    {
        // '*' takes the next int argument, so arguments are read in the order the format names
        // them.
        value = va_arg(args, int);
        ++p;
        return true;
    }
    long long v = 0;
    bool any = false;
    while (*p >= u'0' && *p <= u'9')
    {
        v = v * 10 + (*p - u'0');
        // The check runs after each digit, so v never grows past one digit beyond an int and the
        // long long cannot overflow.
        if (v > std::numeric_limits<int>::max())
        {
            return false;
        }
        any = true;
        ++p;
    }
    // With no digits, value keeps what the caller put there: "%.f" leaves precision at the 0 set
    // before the call.
    if (any)
    {
        value = static_cast<int>(v);
    }
    return true;
}

bool ParseConversion(const WideChar*& p, Conversion& conv, va_list& args)
{
    // Flags are kept in order, duplicates included, and later copied as they are into the pattern
    // for snprintf.
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
    {
        conv.flags.push_back(static_cast<char>(*p++));
    }
    // Only a width taken from an argument can be negative, so the star is noted before ReadNumber
    // moves past it.
    const bool starWidth = *p == u'*';
    if (!ReadNumber(p, conv.width, args))
    {
        return false;
    }
    // A negative width from an argument means left justification, as in printf.
    if (starWidth && conv.width < 0)
    {
        // INT_MIN has no positive int to negate to.
        if (conv.width == std::numeric_limits<int>::min())
        {
            return false;
        }
        conv.flags.push_back('-');
        conv.width = -conv.width;
    }
    if (*p == u'.')
    {
        ++p;
        conv.precision = 0;
        if (!ReadNumber(p, conv.precision, args))
        {
            return false;
        }
        // A negative precision from '*' counts as none, as in printf.
        if (conv.precision < 0)
        {
            conv.precision = -1;
        }
    }
    // Any run of these letters is collected here. PrintInteger and the float and pointer cases
    // then refuse combinations they do not handle.
    while (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't')
    {
        conv.length.push_back(static_cast<char>(*p++));
    }
    // A format ending after '%' or with a non-ASCII letter is refused.
    if (*p == 0 || *p > 0x7F)
    {
        return false;
    }
    conv.letter = static_cast<char>(*p++);
    // An explicit size names the width of a text or character whatever its letter's case:
    // "%ls" and "%lc" are wide, "%hS" and "%hC" narrow.
    const bool text = conv.letter == 's' || conv.letter == 'c' || conv.letter == 'S' || conv.letter == 'C';
    if (text && (conv.length == "l" || conv.length == "h"))
    {
        const bool wide = conv.length == "l";
        // Clearing bit 0x20 upper-cases the letter ('s' 0x73 becomes 'S' 0x53), and setting it
        // lower-cases it. After this, 'S' and 'C' always mean WideChar input. The size is cleared
        // so the switch in FormatInto sees a bare letter.
        conv.letter = static_cast<char>(wide ? (conv.letter & ~0x20) : (conv.letter | 0x20));
        conv.length.clear();
    }
    return true;
}

// Formatted text that never grows past limit characters: a width from the format cannot
// make the formatter allocate more than its caller's buffer could take.
struct Output
{
    std::u16string text;
    size_t limit = 0;
    bool tooLong = false;

    bool Fits(size_t more)
    {
        // The flag is sticky: after one overflow every later check fails. Testing more > limit
        // first keeps limit - more from wrapping. For example, limit 10, size 8 and more 3 fails
        // because 8 > 7.
        tooLong = tooLong || more > limit || text.size() > limit - more;
        return !tooLong;
    }
};

// The output never grows past limit characters: a width from the format cannot make the
// formatter allocate more than its caller's buffer could take.
bool Pad(Output& out, const std::u16string& text, const Conversion& conv)
{
    // Text is always padded with spaces; the '0' flag has no effect here.
    const bool left = conv.flags.find('-') != std::string::npos;
    const size_t width = conv.width > 0 ? static_cast<size_t>(conv.width) : 0;
    // For example, width 6 and text "ab" give 4 fill characters; a text at least as wide as the
    // width gets none.
    const size_t fill = width > text.size() ? width - text.size() : 0;
    // The whole padded size is checked before anything is appended, so a failure leaves out.text
    // unchanged.
    if (!out.Fits(text.size() + fill))
    {
        return false;
    }
    if (!left)
    {
        out.text.append(fill, u' ');
    }
    out.text += text;
    if (left)
    {
        out.text.append(fill, u' ');
    }
    return true;
}

std::u16string Clip(std::u16string text, const Conversion& conv)
{
    // The precision counts UTF-16 units, so "%.3S" of "abcdef" gives "abc". It can split a
    // surrogate pair.
    if (conv.precision >= 0 && text.size() > static_cast<size_t>(conv.precision))
    {
        text.resize(static_cast<size_t>(conv.precision));
    }
    return text;
}

// Numbers are printed by the C library from a narrow conversion of our own making.
template <typename T>
bool PrintNumber(Output& out, const Conversion& conv, T value)
{
    // The pattern is rebuilt from the parsed parts. For example, flags "-", width 8, precision 2,
    // length "l" and letter 'f' give "%-8.2lf".
    std::string lPattern = "%" + conv.flags;
    if (conv.width >= 0)
    {
        lPattern += std::to_string(conv.width);
    }
    if (conv.precision >= 0)
    {
        lPattern += "." + std::to_string(conv.precision);
    }
    lPattern += conv.length;
    lPattern.push_back(conv.letter);
    // A width or precision beyond the room left cannot fit; snprintf is not asked to count it.
    if (!out.Fits(static_cast<size_t>(std::max(conv.width, 0))) ||
        !out.Fits(static_cast<size_t>(std::max(conv.precision, 0))))
    {
        return false;
    }
    // The first call only counts characters; a negative count means the C library could not format
    // the value.
    const int n = std::snprintf(nullptr, 0, lPattern.c_str(), value);
    if (n < 0 || !out.Fits(static_cast<size_t>(n)))
    {
        return false;
    }
    // One extra byte holds the terminator that snprintf always writes.
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), lPattern.c_str(), value);
    // Each byte becomes one UTF-16 unit of the same value.
    out.text.append(text.begin(), text.begin() + n);
    return true;
}

bool PrintInteger(Output& out, const Conversion& conv, va_list& args)
{
    // Only 'd' and 'i' read a signed argument; 'u', 'o', 'x' and 'X' read the unsigned type of the
    // same size.
    const bool isSigned = conv.letter == 'd' || conv.letter == 'i';
    if (conv.length == "l")
    {
        return isSigned ? PrintNumber(out, conv, va_arg(args, long))
                        : PrintNumber(out, conv, va_arg(args, unsigned long));
    }
    if (conv.length == "ll")
    {
        return isSigned ? PrintNumber(out, conv, va_arg(args, long long))
                        : PrintNumber(out, conv, va_arg(args, unsigned long long));
    }
    // 'z', 'j' and 't' each read one type whatever the letter.
    if (conv.length == "z")
    {
        return PrintNumber(out, conv, va_arg(args, size_t));
    }
    if (conv.length == "j")
    {
        return PrintNumber(out, conv, va_arg(args, intmax_t));
    }
    if (conv.length == "t")
    {
        return PrintNumber(out, conv, va_arg(args, ptrdiff_t));
    }
    // 'h' and 'hh' values arrive promoted to int. The pattern keeps the modifier, so snprintf
    // narrows the value itself.
    if (conv.length.empty() || conv.length == "h" || conv.length == "hh")
    {
        return isSigned ? PrintNumber(out, conv, va_arg(args, int)) : PrintNumber(out, conv, va_arg(args, unsigned));
    }
    // Any other modifier, such as "L" or "hl" on an integer, is refused.
    return false;
}

// Formats into out; false on a bad format (out.tooLong unset) or a text that does not fit.
bool FormatInto(Output& out, const WideChar* format, va_list& args)
{
    for (const WideChar* p = format; *p != 0;)
    {
        // "%%" gives a single '%' and skips both characters; any other character but '%' is copied
        // unchanged.
        if (*p != u'%' || p[1] == u'%')
        {
            if (!out.Fits(1))
            {
                return false;
            }
            out.text.push_back(*p);
            p += *p == u'%' ? 2 : 1;
            continue;
        }
        // p now points past the '%'; ParseConversion leaves it just after the letter.
        ++p;
        Conversion conv;
        if (!ParseConversion(p, conv, args))
        {
            return false;
        }
        bool ok = true;
        switch (conv.letter)
        {
        case 's':
        {
            const char* s = va_arg(args, const char*);
            if (s == nullptr)
            {
                s = "(null)";
            }
            std::u16string text;
            // Narrow text goes through the locale conversion. Its validity flag is ignored, so
            // invalid bytes are still printed.
            LocaleToUtf16(s, std::char_traits<char>::length(s), text);
            ok = Pad(out, Clip(text, conv), conv);
            break;
        }
        case 'S':
        {
            const WideChar* s = va_arg(args, const WideChar*);
            ok = Pad(out, Clip(s != nullptr ? std::u16string(s) : std::u16string(u"(null)"), conv), conv);
            break;
        }
        case 'c':
        {
            // A char argument arrives promoted to int; only its low byte is converted.
            const char c = static_cast<char>(va_arg(args, int));
            std::u16string text;
            LocaleToUtf16(&c, 1, text);
            ok = Pad(out, text, conv);
            break;
        }
        // The WideChar unit is printed as it is, with no precision applied.
        case 'C': ok = Pad(out, std::u16string(1, static_cast<WideChar>(va_arg(args, int))), conv); break;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': ok = PrintInteger(out, conv, args); break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // 'L' reads a long double, no modifier or 'l' reads a double, and any other modifier
            // refuses the conversion before an argument is read.
            ok = conv.length == "L"
                     ? PrintNumber(out, conv, va_arg(args, long double))
                     : (conv.length.empty() || conv.length == "l") && PrintNumber(out, conv, va_arg(args, double));
            break;
        // A pointer conversion takes no length modifier.
        case 'p': ok = conv.length.empty() && PrintNumber(out, conv, va_arg(args, void*)); break;
        default:
            // "%n" and unknown letters are refused: a format never writes through an argument.
            ok = false;
            break;
        }
        if (!ok)
        {
            return false;
        }
    }
    return true;
}

// Formats at most count - 1 characters into buffer; answers the length, or -1 with tooLong
// telling a text that did not fit from a bad format.
int FormatBounded(WideChar* buffer, uint32_t count, const WideChar* format, va_list args, bool& tooLong)
{
    tooLong = false;
    if (buffer == nullptr || count == 0 || format == nullptr)
    {
        return -1;
    }
    Output out;
    // One unit of the buffer is kept for the terminator.
    out.limit = static_cast<size_t>(count) - 1;
    va_list copy;
    // The caller's va_list is copied, so Format can pass the same arguments again on its next,
    // larger try.
    va_copy(copy, args);
    const bool ok = FormatInto(out, format, copy);
    va_end(copy);
    // A text exactly limit units long also counts as not fitting.
    if (!ok || out.text.size() >= out.limit)
    {
        // tooLong is true when the text outgrew the buffer and false when the format was bad. ok
        // can only be true here if the size test failed, so it marks too long as well.
        tooLong = out.tooLong || ok;
        // On failure the buffer is left holding an empty string.
        buffer[0] = 0;
        return -1;
    }
    std::copy(out.text.begin(), out.text.end(), buffer);
    buffer[out.text.size()] = 0;
    return static_cast<int>(out.text.size());
}

} // namespace

// ---- String ----

bool String::IsEmpty() const
{
    return GetLength() == 0;
}

bool String::IsNull() const
{
    // Answers the same as IsEmpty, so an empty string counts as null.
    return IsEmpty();
}

uint32_t String::GetFirstIndex() const
{
    return 0;
}

uint32_t String::GetLastIndex() const
{
    // An empty string and a one-character string both answer 0.
    return GetLength() == 0 ? 0 : GetLength() - 1;
}

String& String::operator+=(const String& other)
{
    return Append(other);
}

// ---- CString ----

CString::CString(const char* text)
{
    // A null pointer gives an empty string.
    if (text != nullptr)
    {
        mText = text;
    }
}

CString::CString(const CString& other) : String(other), mText(other.mText) {}

const char* CString::GetData() const
{
    return mText.c_str();
}

CString& CString::Assign(const CString& other)
{
    // Skips the copy when assigning a string to itself.
    if (this != &other)
    {
        mText = other.mText;
    }
    return *this;
}

CString& CString::operator=(const CString& other)
{
    return Assign(other);
}

CString& CString::Erase(uint32_t pos, uint32_t count)
{
    // An empty string returns before the position is checked, so any pos is accepted then.
    if (mText.empty())
    {
        return *this;
    }
    // pos equal to the length is allowed and erases nothing; std::string::erase shortens a count
    // that runs past the end.
    if (pos > mText.size())
    {
        ThrowPosition();
    }
    mText.erase(pos, count);
    return *this;
}

uint32_t CString::GetLength() const
{
    return ToLength(mText.size());
}

uint32_t CString::GetCapacity() const
{
    return ToLength(mText.capacity());
}

uint32_t CString::Reserve(uint32_t count)
{
    // A count below the current length, or equal to the capacity, changes nothing; the capacity is
    // always returned.
    if (count >= mText.size() && count != GetCapacity())
    {
        if (count > kCStringMaxLength)
        {
            ThrowTooLong();
        }
        mText.reserve(count);
    }
    return GetCapacity();
}

uint32_t CString::GetMaxLength() const
{
    return kCStringMaxLength;
}

String& CString::Append(const String& other)
{
    // The cast is on a reference, so a String that is not a CString throws std::bad_cast before
    // anything changes.
    const CString& text = dynamic_cast<const CString&>(other);
    // The sum is taken in 64 bits so two long lengths cannot wrap past the limit.
    if (static_cast<uint64_t>(mText.size()) + text.mText.size() > kCStringMaxLength)
    {
        ThrowTooLong();
    }
    mText.append(text.mText);
    return *this;
}

// ---- IString ----

IString::IString() : mData(new StringData) {}

IString::IString(const WideChar* text) : IString()
{
    if (text != nullptr)
    {
        mData->wide.assign(text, WideLength(text));
    }
}

IString::IString(WideChar c) : IString()
{
    mData->wide.assign(1, c);
}

IString::IString(const char* text, int codePage) : IString()
{
    SetFromNarrow(text, codePage);
}

IString::IString(const CString& text, int codePage) : IString()
{
    SetFromNarrow(text.GetData(), codePage);
}

IString::IString(const IString& other) : String(other), mData(new StringData)
{
    // Only the wide text is copied, up to its first zero unit. The new StringData holds its own
    // narrow cache.
    mData->wide.assign(other.mData->wide.c_str(), WideLength(other.mData->wide.c_str()));
}

IString::~IString()
{
    delete mData;
}

void IString::SetWide(std::u16string text)
{
    // The length is checked before the assignment, so a throw leaves the text and its narrow cache
    // as they were.
    if (text.size() > kIStringMaxLength)
    {
        ThrowTooLong();
    }
    mData->wide = std::move(text);
    // Any change to the wide text must mark the narrow cache stale, or GetNarrow would hand back
    // old text.
    mData->narrowStale = true;
}

void IString::SetFromNarrow(const char* text, int codePage)
{
    // A null or empty text clears the string.
    if (text == nullptr || *text == 0)
    {
        SetWide(std::u16string());
        return;
    }
    const int length = static_cast<int>(
        std::min<size_t>(std::char_traits<char>::length(text), static_cast<size_t>(std::numeric_limits<int>::max())));
    // A null destination makes the converter a size query.
    const int needed =
        codePage == kCodePageUtf8 ? Utf8ToWide(text, length, nullptr, 0) : NarrowToWide(text, length, nullptr, 0);
    // When the conversion fails, or its result is too long to report, the string keeps its
    // previous text.
    if (needed <= 0)
    {
        return;
    }
    // Deliver refuses a buffer with no room for the terminator, so needed + 1 units are allocated
    // and passed.
    std::vector<WideChar> buffer(static_cast<size_t>(needed) + 1);
    const int written = codePage == kCodePageUtf8 ? Utf8ToWide(text, length, buffer.data(), needed + 1)
                                                  : NarrowToWide(text, length, buffer.data(), needed + 1);
    if (written > 0)
    {
        SetWide(std::u16string(buffer.data(), static_cast<size_t>(written)));
    }
}

void IString::UpdateNarrow(int codePage)
{
    // The cache is reused only if it is current and was made for the same code page: GetUtf8
    // followed by GetNarrow with another code page converts again.
    if (!mData->narrowStale && mData->narrowCodePage == codePage)
    {
        return;
    }
    mData->narrow.clear();
    if (!mData->wide.empty())
    {
        const WideChar* wide = mData->wide.c_str();
        const int length = static_cast<int>(mData->wide.size());
        const int needed =
            codePage == kCodePageUtf8 ? WideToUtf8(wide, length, nullptr, 0) : WideToNarrow(wide, length, nullptr, 0);
        if (needed > 0)
        {
            std::vector<char> buffer(static_cast<size_t>(needed) + 1);
            const int written = codePage == kCodePageUtf8 ? WideToUtf8(wide, length, buffer.data(), needed + 1)
                                                          : WideToNarrow(wide, length, buffer.data(), needed + 1);
            // A failed conversion leaves the cache empty, yet still marked current for this code
            // page.
            if (written > 0)
            {
                mData->narrow.assign(buffer.data(), static_cast<size_t>(written));
            }
        }
    }
    mData->narrowCodePage = codePage;
    mData->narrowStale = false;
}

const WideChar* IString::GetData() const
{
    return mData->wide.c_str();
}

WideChar& IString::At(uint32_t i)
{
    // The caller may write through the returned reference, so the cache is marked stale
    // beforehand. The index is not checked.
    mData->narrowStale = true;
    return mData->wide[i];
}

WideChar IString::GetAt(uint32_t i) const
{
    return mData->wide[i];
}

WideChar& IString::operator[](uint32_t i)
{
    return At(i);
}

WideChar IString::operator[](uint32_t i) const
{
    return GetAt(i);
}

const char* IString::GetNarrow(int codePage)
{
    UpdateNarrow(codePage);
    // The pointer aims into the cache, so any later call that rebuilds the cache or destroys the
    // string invalidates it.
    return mData->narrow.c_str();
}

const char* IString::GetUtf8()
{
    return GetNarrow(kCodePageUtf8);
}

int IString::Compare(const IString& other) const
{
    // Compares UTF-16 unit values one by one and folds the result to -1, 0 or 1.
    const int c = mData->wide.compare(other.mData->wide);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool IString::operator==(const IString& other) const
{
    return Compare(other) == 0;
}

bool IString::operator!=(const IString& other) const
{
    return Compare(other) != 0;
}

uint32_t IString::Find(const IString& other, uint32_t start) const
{
    // An empty needle never matches, and neither does anything searched for in an empty string.
    if (mData->wide.empty() || other.mData->wide.empty())
    {
        return npos;
    }
    // A start past the end finds nothing and gives npos.
    const size_t at = mData->wide.find(other.mData->wide, start);
    return at == std::u16string::npos ? npos : static_cast<uint32_t>(at);
}

uint32_t IString::FindWide(const WideChar* text, uint32_t start) const
{
    return Find(IString(text), start);
}

uint32_t IString::FindChar(WideChar c, uint32_t start) const
{
    return Find(IString(c), start);
}

uint32_t IString::ReverseFind(const IString& other, uint32_t start) const
{
    if (mData->wide.empty() || other.mData->wide.empty())
    {
        return npos;
    }
    // npos as the start means the search begins at the end of the text.
    const size_t from = start == npos ? std::u16string::npos : start;
    const size_t at = mData->wide.rfind(other.mData->wide, from);
    return at == std::u16string::npos ? npos : static_cast<uint32_t>(at);
}

uint32_t IString::ReverseFindChar(WideChar c, uint32_t start) const
{
    return ReverseFind(IString(c), start);
}

IString& IString::Assign(const IString& other)
{
    if (this != &other)
    {
        // Assignment goes through SetWide, so the length limit holds and the narrow cache becomes
        // stale.
        SetWide(other.mData->wide);
    }
    return *this;
}

IString& IString::operator=(const IString& other)
{
    return Assign(other);
}

IString& IString::operator=(const WideChar* text)
{
    return Assign(IString(text));
}

IString& IString::AssignNarrow(const char* text, int codePage)
{
    return Assign(IString(text, codePage));
}

IString& IString::AppendChar(WideChar c)
{
    Append(IString(c));
    return *this;
}

IString& IString::AppendWide(const WideChar* text)
{
    Append(IString(text));
    return *this;
}

IString& IString::Insert(uint32_t pos, const IString& other)
{
    if (pos > mData->wide.size())
    {
        ThrowPosition();
    }
    // The insert is made on a copy, so a length error thrown by SetWide leaves this string
    // unchanged.
    std::u16string text = mData->wide;
    text.insert(pos, other.mData->wide);
    SetWide(std::move(text));
    return *this;
}

IString& IString::Prepend(const IString& other)
{
    return Insert(0, other);
}

IString& IString::Erase(uint32_t pos, uint32_t count)
{
    if (mData->wide.empty())
    {
        return *this;
    }
    if (pos > mData->wide.size())
    {
        ThrowPosition();
    }
    mData->wide.erase(pos, count);
    mData->narrowStale = true;
    return *this;
}

IString& IString::TrimLeft(WideChar c)
{
    // When every unit equals c, first is npos and the whole text is erased.
    const size_t first = mData->wide.find_first_not_of(c);
    return Erase(0, first == std::u16string::npos ? npos : static_cast<uint32_t>(first));
}

uint32_t IString::Format(const WideChar* format, va_list args)
{
    std::vector<WideChar> buffer;
    int result = -1;
    bool tooLong = true;
    // The buffer doubles from 256 characters until the text fits; no size query is needed.
    // A bad format fails at once rather than after growing the buffer to its largest.
    for (uint64_t n = kFirstFormatBuffer; result < 0 && tooLong && n < kIStringMaxLength; n *= 2)
    {
        buffer.assign(static_cast<size_t>(n), 0);
        va_list copy;
        va_copy(copy, args);
        // Only n - 1 units are offered to FormatBounded, one fewer than the buffer holds.
        result = FormatBounded(buffer.data(), static_cast<uint32_t>(n - 1), format, copy, tooLong);
        va_end(copy);
    }
    // An empty result also answers npos. In every case the string keeps its old text when this
    // answers npos.
    if (result <= 0)
    {
        return npos;
    }
    SetWide(std::u16string(buffer.data(), static_cast<size_t>(result)));
    return static_cast<uint32_t>(result);
}

uint32_t IString::FormatNarrow(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t result = FormatNarrowV(format, args);
    va_end(args);
    return result;
}

uint32_t IString::FormatNarrowV(const char* format, va_list args)
{
    if (format == nullptr)
    {
        return npos;
    }
    // The format is first decoded from the system code page. The arguments then follow the wide
    // rules, in which "%s" still takes a char pointer.
    const IString wide(format, kCodePageSystem);
    return Format(wide.GetData(), args);
}

IString IString::Substring(uint32_t start, uint32_t count) const
{
    if (start > mData->wide.size())
    {
        ThrowPosition();
    }
    // Built from c_str, so the substring ends at any zero unit inside it; start equal to the
    // length gives an empty string.
    return IString(mData->wide.substr(start, count).c_str());
}

uint32_t IString::GetLength() const
{
    // No clamp is needed, since SetWide, Reserve and Append keep the length at or below
    // kIStringMaxLength.
    return static_cast<uint32_t>(mData->wide.size());
}

uint32_t IString::GetCapacity() const
{
    return ToLength(mData->wide.capacity());
}

uint32_t IString::Reserve(uint32_t count)
{
    if (count >= mData->wide.size() && count != GetCapacity())
    {
        if (count > kIStringMaxLength)
        {
            ThrowTooLong();
        }
        mData->wide.reserve(count);
    }
    return GetCapacity();
}

uint32_t IString::GetMaxLength() const
{
    return kIStringMaxLength;
}

String& IString::Append(const String& other)
{
    // A String that is not an IString throws std::bad_cast here.
    const IString& text = dynamic_cast<const IString&>(other);
    if (static_cast<uint64_t>(mData->wide.size()) + text.mData->wide.size() > kIStringMaxLength)
    {
        ThrowTooLong();
    }
    mData->wide.append(text.mData->wide);
    mData->narrowStale = true;
    return *this;
}

bool operator==(const IString& a, const WideChar* b)
{
    return a == IString(b);
}

bool operator==(const IString& a, WideChar b)
{
    return a == IString(b);
}

bool operator!=(const IString& a, const WideChar* b)
{
    return a != IString(b);
}

IString Concatenate(const IString& a, const IString& b)
{
    // Copies a first, so neither operand changes; Append may throw std::length_error.
    IString result(a);
    result.Append(b);
    return result;
}

IString operator+(const IString& a, const IString& b)
{
    return Concatenate(a, b);
}

IString operator+(const IString& a, const WideChar* b)
{
    return Concatenate(a, IString(b));
}

// ---- Conversions ----

int SkipUtf8Bom(const char* text, int length)
{
    // A known length under 3 cannot hold the mark. A negative length means the text ends in a NUL.
    if (text == nullptr || (length >= 0 && length < 3))
    {
        return 0;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    // Compared one by one so that a shorter NUL-ended text is never read past its end.
    return b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
}

int Utf8ToWide(const char* src, int srcLength, WideChar* dst, int dstLength, bool keepMark)
{
    if (src == nullptr)
    {
        return 0;
    }
    std::u16string out;
    // A negative srcLength means the source ends in a NUL.
    AppendUtf8AsWide(src, SourceLength(src, srcLength), out, keepMark);
    return Deliver(out, dst, dstLength);
}

void AppendUtf8AsWide(const char* src, size_t length, std::u16string& out, bool keepMark)
{
    if (src == nullptr)
    {
        return;
    }
    if (!keepMark)
    {
        // At most 3 is passed as the length, so SkipUtf8Bom never reads past the given bytes.
        const int skip = SkipUtf8Bom(src, static_cast<int>(std::min<size_t>(length, 3)));
        src += skip;
        length -= static_cast<size_t>(skip);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    for (size_t i = 0; i < length;)
    {
        // Every byte is consumed, either in a decoded sequence or as a replacement character, so
        // the loop always ends.
        AppendUtf16(out, NextUtf8(bytes, length, i));
    }
}

int WideToUtf8(const WideChar* src, int srcLength, char* dst, int dstLength)
{
    if (src == nullptr)
    {
        return 0;
    }
    const size_t n = SourceLength(src, srcLength);
    std::string out;
    for (size_t i = 0; i < n;)
    {
        const char32_t cp = NextCodePoint(src, n, i);
        // Code points are sorted by size into 1 to 4 bytes. For example, U+00E9 gives 0xC0 | 3 =
        // C3 and 0x80 | 0x29 = A9, and U+20AC gives E2 82 AC. An unpaired surrogate comes out as
        // EF BF BD.
        if (cp < 0x80)
        {
            out.push_back(static_cast<char>(cp));
        }
        else if (cp < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return Deliver(out, dst, dstLength);
}

int NarrowToWide(const char* src, int srcLength, WideChar* dst, int dstLength)
{
    if (src == nullptr)
    {
        return 0;
    }
    std::u16string out;
    // The validity flag is dropped; invalid bytes still yield output.
    LocaleToUtf16(src, SourceLength(src, srcLength), out);
    return Deliver(out, dst, dstLength);
}

int WideToNarrow(const WideChar* src, int srcLength, char* dst, int dstLength, int* exact)
{
    // exact is set before the null check, so it reads 1 even when there is no source.
    if (exact != nullptr)
    {
        *exact = 1;
    }
    if (src == nullptr)
    {
        return 0;
    }
    std::string out;
    // exact drops to 0 when some character has no form in the locale, but the text is still
    // delivered.
    if (!Utf16ToLocale(src, SourceLength(src, srcLength), out) && exact != nullptr)
    {
        *exact = 0;
    }
    return Deliver(out, dst, dstLength);
}

// ---- Formatting ----

int FormatWideBounded(WideChar* buffer, uint32_t count, const WideChar* format, va_list args)
{
    bool tooLong = false;
    // The too-long flag is discarded, so callers see -1 for both an overlong text and a bad
    // format.
    return FormatBounded(buffer, count, format, args, tooLong);
}

int FormatWideBoundedVariadic(WideChar* buffer, uint32_t count, const WideChar* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = FormatWideBounded(buffer, count, format, args);
    va_end(args);
    return result;
}

} // namespace awString
