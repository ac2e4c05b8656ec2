// The vertex-cache file layer's platform services on Linux: locale conversions through the
// C runtime's restartable multibyte functions (wchar_t holds one code point here).
#include "fbxfilesdk/components/awCache/awplatform.h"

#include <climits>
#include <cwchar>

namespace awPlatform {

bool LocaleToCodePoints(const char* src, size_t length, std::u32string& out)
{
    std::mbstate_t state{};
    bool valid = true;
    for (size_t i = 0; i < length;)
    {
        wchar_t wc = 0;
        const size_t used = std::mbrtowc(&wc, src + i, length - i, &state);
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2))
        {
            valid = false;
            out.push_back(U'?');
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        out.push_back(static_cast<char32_t>(wc));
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
        const size_t len = std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state);
        if (len == static_cast<size_t>(-1))
        {
            out.clear();
            for (const char32_t one : codePoints)
            {
                std::mbstate_t fresh{};
                out.push_back(std::wcrtomb(bytes, static_cast<wchar_t>(one), &fresh) == 1 ? bytes[0] : '?');
            }
            return false;
        }
        out.append(bytes, len);
    }
    return true;
}

} // namespace awPlatform
