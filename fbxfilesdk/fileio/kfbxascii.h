// The text of ASCII FBX files: the header comment line that names the
// version, the header block the writer starts a file with, and numbers read
// and written the same way whatever the process's locale.
#ifndef FBXFILESDK_FILEIO_KFBXASCII_H
#define FBXFILESDK_FILEIO_KFBXASCII_H

#include <cstddef>
#include <cstdint>

class KChainedFile;

// Only this many characters of the header line are looked at.
constexpr int kFbxAsciiHeaderLineLength = 63;
// Room for any number the writer formats.
constexpr size_t kFbxNumberTextSize = 400;

// The version that a header comment line names; false when the line has
// neither shape of the header.
bool FbxParseAsciiHeaderLine(const char* pLine, uint32_t* pVersion);
// Reads the first line at the position as a header line; the position is
// restored either way, so the line is read again later as a comment.
bool FbxReadAsciiHeader(KChainedFile& pStream, uint32_t* pVersion);
// The five-line comment block that starts an ASCII file.
bool FbxWriteAsciiHeader(KChainedFile& pStream, uint32_t pVersion);

// The leading decimal integer (blanks and a sign allowed before it),
// saturated to the type's range; 0 without digits.
int32_t FbxParseInt(const char* pText);
int64_t FbxParseInt64(const char* pText);
// The leading decimal floating number; out-of-range magnitudes saturate to
// the largest finite double or to 0; 0 without a number.
double FbxParseDouble(const char* pText);
// A double narrowed to float, saturated to the largest finite float.
float FbxNarrowToFloat(double pValue);

// "%f" with trailing zeros, and then a trailing point, removed.
size_t FbxFormatFloat(float pValue, char* pText, size_t pSize);
// "%.15g".
size_t FbxFormatDouble(double pValue, char* pText, size_t pSize);
// How an ASCII text holds a double quote, which would otherwise end it.
constexpr char kFbxQuoteEntity[] = "&quot;";
constexpr size_t kFbxQuoteEntityLength = sizeof(kFbxQuoteEntity) - 1;
// Turns every quote entity of the pLength bytes at pText back into a double
// quote, in place; the new length.
size_t FbxDecodeQuotes(char* pText, size_t pLength);

// True when a field name holds a character that the reader takes as a
// delimiter, so that the writer must quote it.
bool FbxNameNeedsQuotes(const char* pName);

#endif
