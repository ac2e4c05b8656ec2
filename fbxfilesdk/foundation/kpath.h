// File-name and path routines: taking names and paths apart, normalising "."
// and "..", relative and absolute paths, existence tests, folder creation, text
// lines, and 16-bit forms of tokenising and normalising. Both "\" and "/" are
// separators on input; normalised paths are written with "\". A leading
// separator is a root (a Linux absolute path), as are drives ("D:") and
// network shares ("\\srv\share"); paths reach the system with "/".
#ifndef FBXFILESDK_FOUNDATION_KPATH_H
#define FBXFILESDK_FOUNDATION_KPATH_H

#include <cstddef>
#include <cstdio>

#include "fbxfilesdk/foundation/kstring.h"

// The part after the last separator; without pKeepExtension cut at its last ".".
KString GetFileName(const char* pPath, bool pKeepExtension = true);
// The text after the last "." when that dot follows every separator, else "".
KString GetExtension(const char* pPath);
// GetExtension equals pExtension, ignoring case.
bool HasExtension(const char* pPath, const char* pExtension);
bool IsFbxFileName(const char* pPath);
// The path without its extension, then pSuffix appended unchanged.
KString ReplaceExtension(const char* pPath, const char* pSuffix);
// The path cut at its last "/", or, when it has none, at its last "\"; the
// whole path when it has neither.
KString StripFileName(const char* pPath);
// As StripFileName, but "" when the path has no separator.
KString GetDirectoryPart(const char* pPath);
// The upper-cased drive ("D:"), network root ("\\SRV\SHARE"), the leading
// separator of an absolute path, or "" for a relative path.
KString GetPathRoot(const char* pPath);
// False for null, for paths that start with a drive ("D:", one letter and ":")
// and for paths that start with a separator; true otherwise.
bool IsRelativePath(const char* pPath);
// The process's current directory; "" when it cannot be had.
KString GetCurrentDirectoryPath();
// The folder of the path (or the current directory when it has none), ending
// in a separator, without its root.
KString GetDirectoryWithoutRoot(const char* pPath);
// Replaces every separator of pText by a zero byte and stores in pParts (room
// for pMaxParts) a pointer to the text after each; returns the number of
// separators minus 1.
int SplitPathInPlace(char* pText, char** pParts, int pMaxParts);
// The path of pTarget seen from the folder pFromFolder ("../" steps, the
// remaining folders, the file name); pTarget unchanged when the roots differ.
KString MakeRelativePath(const char* pFromFolder, const char* pTarget);
// "." dropped, ".." resolved, separators made "\", the root kept; a rooted path
// that climbs above its root gives "", and an empty or null path an invalid string.
KString NormalizePath(const char* pPath);
// NormalizePath on 16-bit text into pOut (room for pOutSize units with the
// terminator); false, with pOut empty, when the result is invalid or does not fit.
bool NormalizePathWide(const char16_t* pPath, char16_t* pOut, size_t pOutSize);
// A relative pPath joined to pBaseFolder, normalised; any other path only normalised.
KString MakeAbsolutePath(const char* pBaseFolder, const char* pPath);
// The file's path relative to pBaseFolder, normalised.
KString GetRelativeFilePath(const char* pBaseFolder, const char* pFile);
// A relative path joined to the current directory, normalised; any other path
// only normalised.
KString MakeFullPath(const char* pPath);
// Whether the path opens for reading as a file (a directory does not).
bool FileExists(const char* pPath);
// Creates every missing folder of the path's folder part (the text after its
// last separator names a file and is ignored); true when the folder exists
// afterwards. The current directory is never changed.
bool CreateDirectoryPath(const char* pPath);
// Reads one line of at most pSize - 1 characters, keeping its LF, CR or CR LF
// end; null at the end of the stream and for pSize < 1.
char* ReadTextLine(char* pBuffer, int pSize, FILE* pStream);
// The path as handed to the operating system: every "\" made "/".
KString GetSystemPath(const char* pPath);

bool IsWideCharInSet(char16_t pChar, const char16_t* pSet);
// Number of maximal runs of characters outside pDelimiters.
int GetWideTokenCount(const char16_t* pText, const char16_t* pDelimiters);
// Copies token pIndex into pOut (room for pOutSize units with the terminator);
// "" and false when there is no such token, a cut copy and false when it does
// not fit.
bool GetWideToken(char16_t* pOut, size_t pOutSize, int pIndex, const char16_t* pText, const char16_t* pDelimiters);

#endif
