// Platform layer of the vertex-cache file layer: the services whose form differs between
// operating systems. On Linux file names are UTF-8 bytes with '/' as the separator, and the
// "system code page" is the C runtime's multibyte encoding of the current locale.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWPLATFORM_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWPLATFORM_H

#include <cstddef>
#include <string>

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

} // namespace awPlatform

#endif
