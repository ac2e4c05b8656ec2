// KCrcFile: the table-driven CRC-32 over a whole stream, its check and the
// CRC appended on close.
#include "fbxfilesdk/fileio/kcrcfile.h"

KCrcFile::KCrcFile(int64_t pStartPosition, KChainedFile* pStream, int pMode, bool pOwnsStream)
    : KChainedFile(pStartPosition, pStream, pMode, pOwnsStream)
{
    // The table is built before any call to ComputeCrc, which reads it for every byte.
    BuildTable();
}

void KCrcFile::BuildTable()
{
    for (uint32_t i = 0; i < 256; ++i)
    {
        // The byte goes into the top of the register and is shifted through eight MSB-first steps;
        // for i = 1, 0x01000000 reaches 0x80000000 after seven shifts, and the eighth gives 0 ^
        // kPolynomial = 0x04C11DB7.
        uint32_t lValue = i << 24;
        for (int lBit = 0; lBit < 8; ++lBit)
        {
            lValue = (lValue & 0x80000000u) ? (lValue << 1) ^ kPolynomial : lValue << 1;
        }
        mTable[i] = lValue;
    }
}

uint32_t KCrcFile::ComputeCrc()
{
    uint32_t lRegister = 0xFFFFFFFFu;
    if (!IsOpen())
    {
        return lRegister;
    }
    // The position is saved here and restored at the end because seeking to the end and reading
    // from 0 move it.
    int64_t lNoted = Tell();
    Seek(KFile::kSeekEnd, 0);
    int64_t lLeft = Tell();
    // The CRC starts at absolute position 0 and not at mStartPosition.
    SetPosition(0);
    unsigned char lChunk[4096];
    while (lLeft > 0)
    {
        size_t lWanted = lLeft < static_cast<int64_t>(sizeof lChunk) ? static_cast<size_t>(lLeft) : sizeof lChunk;
        size_t lRead = Read(lChunk, lWanted);
        for (size_t i = 0; i < lRead; ++i)
        {
            lRegister = (lRegister << 8) ^ mTable[((lRegister >> 24) ^ lChunk[i]) & 0xFF];
        }
        // A short read ends the loop, so the register covers only the bytes actually read.
        if (lRead < lWanted)
        {
            break;
        }
        lLeft -= static_cast<int64_t>(lRead);
    }
    SetPosition(lNoted);
    return lRegister;
}

bool KCrcFile::Check()
{
    return GetMode() == kModeRead && ComputeCrc() == kMatchingResidue;
}

void KCrcFile::Close()
{
    if (GetMode() == kModeWrite && IsOpen())
    {
        // The CRC is taken before anything is appended, and then the stream seeks to the end
        // because ComputeCrc put the position back where it was.
        uint32_t lCrc = ~ComputeCrc();
        unsigned char lBytes[4] = {static_cast<unsigned char>(lCrc >> 24), static_cast<unsigned char>(lCrc >> 16),
                                   static_cast<unsigned char>(lCrc >> 8), static_cast<unsigned char>(lCrc)};
        Seek(KFile::kSeekEnd, 0);
        Write(lBytes, sizeof lBytes);
    }
    KChainedFile::Close();
}
