// KCrcFile: a chained stream that checks the 4-byte CRC-32 an encrypted FBX
// file may end with, or appends one when a file written through it is closed.
// The tokenizer lays one over its root stream when an open asks for the check.
#ifndef FBXFILESDK_FILEIO_KCRCFILE_H
#define FBXFILESDK_FILEIO_KCRCFILE_H

#include <cstdint>

#include "fbxfilesdk/fileio/kchainedfile.h"

class KCrcFile : public KChainedFile
{
public:
    // CRC-32 taken most significant bit first (the BZIP2 variant): the
    // register starts at all ones and the stored value is its complement.
    static constexpr uint32_t kPolynomial = 0x04C11DB7;
    // The register after the data and its stored CRC when they match.
    static constexpr uint32_t kMatchingResidue = 0xC704DD7B;

    // The arguments of a KChainedFile: pMode kModeRead to check, kModeWrite to
    // append the CRC on Close.
    KCrcFile(int64_t pStartPosition, KChainedFile* pStream, int pMode, bool pOwnsStream);

    // The register (not complemented) after every byte of the stream, from its
    // first to its end; the position is the same afterwards.
    uint32_t ComputeCrc();
    // True in read mode when the stream ends with the CRC of the bytes before it.
    [[nodiscard]] bool Check();
    // In write mode appends the complemented CRC of everything written, most
    // significant byte first, then closes; otherwise only closes.
    void Close() override;

private:
    void BuildTable();

    uint32_t mTable[256];
};

#endif
