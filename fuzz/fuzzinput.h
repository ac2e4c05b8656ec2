// Ways to hand a fuzzer's bytes to readers that only open files by name: a
// memory-backed file reached through a /proc path, and a private scratch
// folder on a memory file system for readers that need a real name (an
// extension, a folder beside the file). Shared by every fuzz target.
#ifndef KORVALEN_FUZZ_FUZZINPUT_H
#define KORVALEN_FUZZ_FUZZINPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzinput {

// The bytes in an anonymous memory file; Path() names it while the object
// lives, and is empty when the file could not be made.
class MemoryFile
{
public:
    MemoryFile(const uint8_t* pData, size_t pSize);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Path() const { return mPath; }

private:
    int mDescriptor;
    std::string mPath;
};

// A folder of this process under TMPDIR (else /dev/shm, else /tmp),
// made on first use and removed at exit. A target empties it after each
// input, so that files a reader writes beside its input (extracted media,
// converted caches) do not pile up over a run.
class ScratchFolder
{
public:
    static ScratchFolder& Get();

    // Writes pData as pName inside the folder; the file's path, or an empty
    // text when it could not be written.
    std::string Write(const char* pName, const uint8_t* pData, size_t pSize);
    void Clear();
    // Empty when the folder could not be made.
    const std::string& Folder() const { return mFolder; }

private:
    ScratchFolder();
    ~ScratchFolder();

    std::string mFolder;
};

} // namespace fuzzinput

#endif
