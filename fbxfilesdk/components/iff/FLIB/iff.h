// IFF chunk files over FLIB streams: four-character tags, the group-tag table with its
// alignments, reading chunk and group headers, entering and leaving groups, loading chunk
// data, and writing chunks and groups whose sizes are filled in when they end. Every call
// returns an FLIB error code (or the value stated) and leaves the code in gFlibErrorCode.
#ifndef FBXFILESDK_COMPONENTS_IFF_FLIB_IFF_H
#define FBXFILESDK_COMPONENTS_IFF_FLIB_IFF_H

#include "fbxfilesdk/components/iff/FLIB/flib.h"

#include <cstddef>
#include <cstdint>

// A tag: four characters, the first in the highest byte. Files store tags big-endian, so the
// characters appear in reading order.
constexpr uint32_t IffMakeTag(char a, char b, char c, char d)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}
constexpr bool IffTagEquals(uint32_t a, uint32_t b)
{
    return a == b;
}
constexpr bool IffTagDiffers(uint32_t a, uint32_t b)
{
    return a != b;
}

// Special size values.
constexpr int32_t kIffSizeOpen = static_cast<int32_t>(0x80000000u);         // asked of the writer: size left open
constexpr int32_t kIffSizeToFill = static_cast<int32_t>(0x80000001u);       // filled in when the chunk ends
constexpr int32_t kIffSizeUndetermined = static_cast<int32_t>(0x80000002u); // on a stream that cannot seek
// The room of a chunk at the top level of a file.
constexpr int32_t kIffTopLevelRoom = 0x7FFFFFF0;

// Results besides the error codes.
constexpr int kIffEnd = 1;         // the end of the group or file
constexpr int kIffGroup = 31;      // the header read is a group's
constexpr int kIffPlainChunk = 32; // a group was asked for and the next item is a plain chunk

struct IffGroupTag
{
    uint32_t tag;
    uint32_t alignment;
    uint32_t kind; // the context kind bits of iffcontext.h
};
constexpr size_t kIffGroupTagCount = 15;
extern const IffGroupTag gIffGroupTags[kIffGroupTagCount];

// Reading.
int IffReadChunkHeader(FlibStream* stream, uint32_t* tag, int32_t* size);
int IffEnterGroup(FlibStream* stream, uint32_t* groupTag, uint32_t* typeTag);
int IffLeaveGroup(FlibStream* stream);
int IffSkipGroup(FlibStream* stream);
// True when a reading stream stands between two top-level items: no group entered, no
// header pending.
bool IffAtTopLevel(const FlibStream* stream);
// Drops every group and chunk open on a reading stream and moves it to a position at the
// top level; from there it reads as it would after leaving the top-level group ending there.
int IffReturnToTopLevel(FlibStream* stream, int32_t position);
// The chunk's data, valid until the next chunk is loaded; null at the end or on an error.
void* IffReadChunk(FlibStream* stream, uint32_t* tag, int32_t* size);
void* IffLoadChunkData(FlibStream* stream, int32_t size);
size_t IffReadChunkData(FlibStream* stream, void* buffer, size_t count);
int IffEndChunkRead(FlibStream* stream);
int IffSkipToChunkEnd(FlibStream* stream);
char* IffReadLine(FlibStream* stream, char* buffer, int32_t size);

// Writing. A negative size leaves it to be filled in when the chunk ends.
int IffBeginChunk(FlibStream* stream, uint32_t tag, int32_t size);
size_t IffWriteChunkData(FlibStream* stream, const void* data, size_t count);
int IffEndChunkWrite(FlibStream* stream);
int IffWriteChunk(FlibStream* stream, uint32_t tag, int32_t size, const void* data);
int IffBeginGroup(FlibStream* stream, uint32_t groupTag, uint32_t typeTag);
int IffEndGroup(FlibStream* stream);
int IffWriteString(FlibStream* stream, const char* text);

// Contexts.
int IffClassifyChunk(FlibStream* stream, uint32_t tag, int32_t size);
int IffPushGroup(FlibStream* stream);
void IffPopContext(FlibStream* stream);

// Tag constants.
constexpr uint32_t kIffTagFORM = IffMakeTag('F', 'O', 'R', 'M');
constexpr uint32_t kIffTagCAT = IffMakeTag('C', 'A', 'T', ' ');
constexpr uint32_t kIffTagLIST = IffMakeTag('L', 'I', 'S', 'T');
constexpr uint32_t kIffTagPROP = IffMakeTag('P', 'R', 'O', 'P');
constexpr uint32_t kIffTagNone = 0;
constexpr uint32_t kIffTagFOR4 = IffMakeTag('F', 'O', 'R', '4');
constexpr uint32_t kIffTagFOR8 = IffMakeTag('F', 'O', 'R', '8');
constexpr uint32_t kIffTagCAT4 = IffMakeTag('C', 'A', 'T', '4');
constexpr uint32_t kIffTagCAT8 = IffMakeTag('C', 'A', 'T', '8');
constexpr uint32_t kIffTagLIS4 = IffMakeTag('L', 'I', 'S', '4');
constexpr uint32_t kIffTagLIS8 = IffMakeTag('L', 'I', 'S', '8');
constexpr uint32_t kIffTagPRO4 = IffMakeTag('P', 'R', 'O', '4');
constexpr uint32_t kIffTagPRO8 = IffMakeTag('P', 'R', 'O', '8');
constexpr uint32_t kIffTagPATH = IffMakeTag('P', 'A', 'T', 'H');
constexpr uint32_t kIffTagINCL = IffMakeTag('I', 'N', 'C', 'L');
constexpr uint32_t kIffTagGEND = IffMakeTag('G', 'E', 'N', 'D');
constexpr uint32_t kIffTagEOVC = IffMakeTag('E', 'O', 'V', 'C');
constexpr uint32_t kIffTagAIFF = IffMakeTag('A', 'I', 'F', 'F');
constexpr uint32_t kIffTagAIFC = IffMakeTag('A', 'I', 'F', 'C');
constexpr uint32_t kIffTagAUTH = IffMakeTag('A', 'U', 'T', 'H');
constexpr uint32_t kIffTagNAME = IffMakeTag('N', 'A', 'M', 'E');
constexpr uint32_t kIffTagCopyright = IffMakeTag('(', 'c', ')', ' ');
constexpr uint32_t kIffTagANNO = IffMakeTag('A', 'N', 'N', 'O');
constexpr uint32_t kIffTagCOMM = IffMakeTag('C', 'O', 'M', 'M');
constexpr uint32_t kIffTagSSND = IffMakeTag('S', 'S', 'N', 'D');
constexpr uint32_t kIffTagCOMT = IffMakeTag('C', 'O', 'M', 'T');
constexpr uint32_t kIffTagDATE = IffMakeTag('D', 'A', 'T', 'E');
constexpr uint32_t kIffTagBODY = IffMakeTag('B', 'O', 'D', 'Y');
constexpr uint32_t kIffTagFVER = IffMakeTag('F', 'V', 'E', 'R');
constexpr uint32_t kIffTagFILE = IffMakeTag('F', 'I', 'L', 'E');
constexpr uint32_t kIffTagDATA = IffMakeTag('D', 'A', 'T', 'A');
constexpr uint32_t kIffTagMANY = IffMakeTag('M', 'A', 'N', 'Y');
constexpr uint32_t kIffTagUSER = IffMakeTag('U', 'S', 'E', 'R');
constexpr uint32_t kIffTagWDGT = IffMakeTag('W', 'D', 'G', 'T');
constexpr uint32_t kIffTagCIMG = IffMakeTag('C', 'I', 'M', 'G');
constexpr uint32_t kIffTagTBHD = IffMakeTag('T', 'B', 'H', 'D');
constexpr uint32_t kIffTagFLDS = IffMakeTag('F', 'L', 'D', 'S');
constexpr uint32_t kIffTagCMAP = IffMakeTag('C', 'M', 'A', 'P');
constexpr uint32_t kIffTagRAYT = IffMakeTag('R', 'A', 'Y', 'T');
constexpr uint32_t kIffTagTBMP = IffMakeTag('T', 'B', 'M', 'P');
constexpr uint32_t kIffTagRGBA = IffMakeTag('R', 'G', 'B', 'A');
constexpr uint32_t kIffTagZBUF = IffMakeTag('Z', 'B', 'U', 'F');
constexpr uint32_t kIffTagABUF = IffMakeTag('A', 'B', 'U', 'F');
constexpr uint32_t kIffTagICON = IffMakeTag('I', 'C', 'O', 'N');
constexpr uint32_t kIffTagRGB2 = IffMakeTag('R', 'G', 'B', '2');
constexpr uint32_t kIffTagFONT = IffMakeTag('F', 'O', 'N', 'T');
constexpr uint32_t kIffTagFHDR = IffMakeTag('F', 'H', 'D', 'R');
constexpr uint32_t kIffTagFCHR = IffMakeTag('F', 'C', 'H', 'R');
constexpr uint32_t kIffTagMDLF = IffMakeTag('M', 'D', 'L', 'F');
constexpr uint32_t kIffTagMHDR = IffMakeTag('M', 'H', 'D', 'R');
constexpr uint32_t kIffTagSGRP = IffMakeTag('S', 'G', 'R', 'P');
constexpr uint32_t kIffTagPGSH = IffMakeTag('P', 'G', 'S', 'H');
constexpr uint32_t kIffTagSHEL = IffMakeTag('S', 'H', 'E', 'L');
constexpr uint32_t kIffTagSHDR = IffMakeTag('S', 'H', 'D', 'R');
constexpr uint32_t kIffTagVRTX = IffMakeTag('V', 'R', 'T', 'X');
constexpr uint32_t kIffTagEDGE = IffMakeTag('E', 'D', 'G', 'E');
constexpr uint32_t kIffTagPOLY = IffMakeTag('P', 'O', 'L', 'Y');
constexpr uint32_t kIffTagCURV = IffMakeTag('C', 'U', 'R', 'V');
constexpr uint32_t kIffTagSURF = IffMakeTag('S', 'U', 'R', 'F');
constexpr uint32_t kIffTagTBUF = IffMakeTag('T', 'B', 'U', 'F');
constexpr uint32_t kIffTagRPBM = IffMakeTag('R', 'P', 'B', 'M');
constexpr uint32_t kIffTagGPBM = IffMakeTag('G', 'P', 'B', 'M');
constexpr uint32_t kIffTagBPBM = IffMakeTag('B', 'P', 'B', 'M');
constexpr uint32_t kIffTagAPBM = IffMakeTag('A', 'P', 'B', 'M');
constexpr uint32_t kIffTagHTXT = IffMakeTag('H', 'T', 'X', 'T');
constexpr uint32_t kIffTagPATN = IffMakeTag('P', 'A', 'T', 'N');
constexpr uint32_t kIffTagPBGD = IffMakeTag('P', 'B', 'G', 'D');
constexpr uint32_t kIffTagPAGE = IffMakeTag('P', 'A', 'G', 'E');
constexpr uint32_t kIffTagPDEF = IffMakeTag('P', 'D', 'E', 'F');
constexpr uint32_t kIffTagSHOW = IffMakeTag('S', 'H', 'O', 'W');
constexpr uint32_t kIffTagSTYL = IffMakeTag('S', 'T', 'Y', 'L');
constexpr uint32_t kIffTagFTXT = IffMakeTag('F', 'T', 'X', 'T');
constexpr uint32_t kIffTagRECT = IffMakeTag('R', 'E', 'C', 'T');
constexpr uint32_t kIffTagCIRC = IffMakeTag('C', 'I', 'R', 'C');
constexpr uint32_t kIffTagCARC = IffMakeTag('C', 'A', 'R', 'C');
constexpr uint32_t kIffTagRCRV = IffMakeTag('R', 'C', 'R', 'V');
constexpr uint32_t kIffTagSIMG = IffMakeTag('S', 'I', 'M', 'G');
constexpr uint32_t kIffTagLINK = IffMakeTag('L', 'I', 'N', 'K');
constexpr uint32_t kIffTagASDG = IffMakeTag('A', 'S', 'D', 'G');
constexpr uint32_t kIffTagPROJ = IffMakeTag('P', 'R', 'O', 'J');
constexpr uint32_t kIffTagGUIO = IffMakeTag('G', 'U', 'I', 'O');
constexpr uint32_t kIffTagMRPH = IffMakeTag('M', 'R', 'P', 'H');
constexpr uint32_t kIffTagPREV = IffMakeTag('P', 'R', 'E', 'V');
constexpr uint32_t kIffTagOUTP = IffMakeTag('O', 'U', 'T', 'P');
constexpr uint32_t kIffTagCOLR = IffMakeTag('C', 'O', 'L', 'R');
constexpr uint32_t kIffTagGRUP = IffMakeTag('G', 'R', 'U', 'P');
constexpr uint32_t kIffTagFRAM = IffMakeTag('F', 'R', 'A', 'M');
constexpr uint32_t kIffTagSHAP = IffMakeTag('S', 'H', 'A', 'P');
constexpr uint32_t kIffTagPrefixMask = 0xFFFFFF00u; // the first three characters of a tag
constexpr uint32_t kIffTagPrefixFOR = IffMakeTag('F', 'O', 'R', '\0');
constexpr uint32_t kIffTagPrefixCAT = IffMakeTag('C', 'A', 'T', '\0');
constexpr uint32_t kIffTagPrefixLIS = IffMakeTag('L', 'I', 'S', '\0');
constexpr uint32_t kIffTagPrefixPRO = IffMakeTag('P', 'R', 'O', '\0');

#endif
