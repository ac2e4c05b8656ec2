// KFile: the stream over one disk file that the library's file access builds
// on, opened through the runtime's buffered file functions with a UTF-8 name.
// The path utilities test existence through it; the FBX file layer derives its
// other streams from it.
#ifndef FBXFILESDK_FOUNDATION_KFILE_H
#define FBXFILESDK_FOUNDATION_KFILE_H

#include <cstdio>

#include "fbxfilesdk/foundation/kstring.h"

// Opens pName (UTF-8, either separator) with the runtime's mode text and stores
// the stream in pHolder (null on failure). A directory does not open as a file.
bool UTF8FileOpen(FILE** pHolder, const char* pName, const char* pMode);

class KFile
{
public:
    KFile();
    // Closes the file when it is open.
    virtual ~KFile();
    KFile(const KFile&) = delete;
    KFile& operator=(const KFile&) = delete;

    // Opens the file with the mode and remembers the name whatever the outcome;
    // true when the file is open. A file still open is closed first.
    virtual bool OpenWithMode(const char* pFileName, const char* pMode);
    // Nothing happens when the file is not open.
    virtual void Close();
    virtual bool IsOpen() const;
    // The name given to the last open; empty before any.
    virtual KString GetFileName() const;

protected:
    FILE* mStream;
    bool mIsOpen;
    KString mFileName;
};

#endif
