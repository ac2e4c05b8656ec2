// KDirectoryIterator: lists the entries of one folder, "." and ".." included,
// matching a "*"/"?" pattern ("*.*" matches every entry). The media folder code
// uses it to test whether a folder exists and to make one level of folder.
#ifndef FBXFILESDK_FILEIO_KDIRECTORYITERATOR_H
#define FBXFILESDK_FILEIO_KDIRECTORYITERATOR_H

#include "fbxfilesdk/foundation/kstring.h"

class KDirectoryIterator
{
public:
    KDirectoryIterator();
    ~KDirectoryIterator();
    KDirectoryIterator(const KDirectoryIterator&) = delete;
    KDirectoryIterator& operator=(const KDirectoryIterator&) = delete;

    // Starts listing pFolder ("/*.*" is appended when it holds no "*"); the
    // first matching entry is current. False when the folder cannot be
    // listed or nothing in it matches.
    [[nodiscard]] bool Open(const char* pFolder);
    // The next matching entry; false at the end.
    bool Next();
    const char* GetName() const { return mName.Buffer(); }
    void Close();
    // Creates that one folder level (an existing one is no failure), then Open.
    [[nodiscard]] bool CreateAndOpen(const char* pFolder);

private:
    void* mHandle;
    KString mPattern;
    KString mName;
};

#endif
