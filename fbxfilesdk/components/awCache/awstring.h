// The string family of the vertex-cache file layer: the narrow CString, the wide
// IString (UTF-16 code units with a lazily built narrow copy) and the free routines
// that convert between UTF-8, the locale's multibyte encoding and UTF-16, and format
// printf-style text into wide strings.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWSTRING_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWSTRING_H

#include <cstdarg>
#include <cstdint>
#include <string>

namespace awString {

// Wide text is UTF-16 on every platform, whatever the size of wchar_t.
using WideChar = char16_t;

constexpr uint32_t npos = 0xFFFFFFFFu;

// Code pages of the narrow copies: UTF-8, or the runtime's multibyte encoding of the current locale.
constexpr int kCodePageSystem = 0;
constexpr int kCodePageUtf8 = 1;

class String
{
public:
    virtual ~String() = default;
    virtual bool IsEmpty() const;
    virtual bool IsNull() const;
    virtual uint32_t GetLength() const = 0;
    virtual uint32_t GetFirstIndex() const;
    virtual uint32_t GetLastIndex() const;
    virtual uint32_t GetCapacity() const = 0;
    virtual uint32_t Reserve(uint32_t count) = 0;
    virtual uint32_t GetMaxLength() const = 0;
    virtual String& Append(const String& other) = 0;

    String& operator+=(const String& other);

protected:
    String() = default;
    String(const String&) = default;
    String& operator=(const String&) = default;
};

class CString : public String
{
public:
    CString() = default;
    CString(const char* text);
    CString(const CString& other);

    const char* GetData() const;
    CString& Assign(const CString& other);
    CString& operator=(const CString& other);
    CString& Erase(uint32_t pos, uint32_t count);

    uint32_t GetLength() const override;
    uint32_t GetCapacity() const override;
    uint32_t Reserve(uint32_t count) override;
    uint32_t GetMaxLength() const override;
    String& Append(const String& other) override;

private:
    std::string mText;
};

struct StringData
{
    std::u16string wide;
    bool narrowStale = true;
    int narrowCodePage = -1;
    std::string narrow;
};

class IString : public String
{
public:
    IString();
    IString(const WideChar* text);
    explicit IString(WideChar c);
    IString(const char* text, int codePage);
    IString(const CString& text, int codePage);
    IString(const IString& other);
    ~IString() override;

    const WideChar* GetData() const;
    WideChar& At(uint32_t i);
    WideChar GetAt(uint32_t i) const;
    WideChar& operator[](uint32_t i);
    WideChar operator[](uint32_t i) const;
    const char* GetNarrow(int codePage);
    const char* GetUtf8();

    int Compare(const IString& other) const;
    bool operator==(const IString& other) const;
    bool operator!=(const IString& other) const;
    uint32_t Find(const IString& other, uint32_t start = 0) const;
    uint32_t FindWide(const WideChar* text, uint32_t start = 0) const;
    uint32_t FindChar(WideChar c, uint32_t start = 0) const;
    uint32_t ReverseFind(const IString& other, uint32_t start = npos) const;
    uint32_t ReverseFindChar(WideChar c, uint32_t start = npos) const;

    IString& Assign(const IString& other);
    IString& operator=(const IString& other);
    IString& operator=(const WideChar* text);
    IString& AssignNarrow(const char* text, int codePage);
    IString& AppendChar(WideChar c);
    IString& AppendWide(const WideChar* text);
    IString& Insert(uint32_t pos, const IString& other);
    IString& Prepend(const IString& other);
    IString& Erase(uint32_t pos, uint32_t count);
    IString& TrimLeft(WideChar c);
    uint32_t Format(const WideChar* format, va_list args);
    uint32_t FormatNarrow(const char* format, ...);
    uint32_t FormatNarrowV(const char* format, va_list args);
    IString Substring(uint32_t start, uint32_t count) const;

    uint32_t GetLength() const override;
    uint32_t GetCapacity() const override;
    uint32_t Reserve(uint32_t count) override;
    uint32_t GetMaxLength() const override;
    String& Append(const String& other) override;

private:
    void SetFromNarrow(const char* text, int codePage);
    void UpdateNarrow(int codePage);
    void SetWide(std::u16string text);

    StringData* mData;
};

bool operator==(const IString& a, const WideChar* b);
bool operator==(const IString& a, WideChar b);
bool operator!=(const IString& a, const WideChar* b);
IString Concatenate(const IString& a, const IString& b);
IString operator+(const IString& a, const IString& b);
IString operator+(const IString& a, const WideChar* b);

// A source length of -1 reads the source up to its NUL. Without an output buffer each
// converter answers the units needed (the NUL not counted); with one it answers the units
// written, or 0 when they and the NUL do not fit. Output is always NUL-terminated.
int Utf8ToWide(const char* src, int srcLength, WideChar* dst, int dstLength, bool keepMark = false);
// Appends length bytes of UTF-8 to out as UTF-16, as Utf8ToWide converts them.
void AppendUtf8AsWide(const char* src, size_t length, std::u16string& out, bool keepMark = false);
int WideToUtf8(const WideChar* src, int srcLength, char* dst, int dstLength);
int NarrowToWide(const char* src, int srcLength, WideChar* dst, int dstLength);
int WideToNarrow(const WideChar* src, int srcLength, char* dst, int dstLength, int* exact = nullptr);
int SkipUtf8Bom(const char* text, int length);

// In every format of this layer "%s" and "%c" take 8-bit texts and characters (in the locale's
// encoding) and "%S" and "%C" wide ones; the formatter walks the conversions itself so that the
// meaning does not hang on the C library. The bounded forms print at most count characters and
// answer the printed length when it is below count - 1, else -1 (also on a bad format).
int FormatWideBounded(WideChar* buffer, uint32_t count, const WideChar* format, va_list args);
int FormatWideBoundedVariadic(WideChar* buffer, uint32_t count, const WideChar* format, ...);

} // namespace awString

#endif
