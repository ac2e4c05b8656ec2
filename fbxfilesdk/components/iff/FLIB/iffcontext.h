// IffContext: one level of the chunk and group nesting of an FLIB stream. The base context
// lives inside the stream record and carries the stream's flags and position; every group
// entered or begun pushes one more, taken from a free list that all streams of the process
// share under a lock.
#ifndef FBXFILESDK_COMPONENTS_IFF_FLIB_IFFCONTEXT_H
#define FBXFILESDK_COMPONENTS_IFF_FLIB_IFFCONTEXT_H

#include <cstdint>

// Kind bits of a context's flags word. The base context's word also holds the stream flags
// of flib.h, which lie outside this range.
constexpr uint32_t kIffKindPlain = 0x10000;
constexpr uint32_t kIffKindStructural = 0x20000;
constexpr uint32_t kIffKindTopLevel = 0x40000;
constexpr uint32_t kIffKindHoldsProperties = 0x80000;
constexpr uint32_t kIffKindForm = 0x100000;
constexpr uint32_t kIffKindCatalogue = 0x200000;
constexpr uint32_t kIffKindList = 0x400000;
constexpr uint32_t kIffKindProperty = 0x800000;
constexpr uint32_t kIffKindTypeTag = 0x1000000;
constexpr uint32_t kIffKindWriting = 0x20000000;
constexpr uint32_t kIffKindHeaderRead = 0x40000000;
// The bits that describe the chunk's tag, cleared whenever a new tag is classified.
constexpr uint32_t kIffKindTagBits = 0x01FF0000 | kIffKindHeaderRead;

struct IffContext
{
    IffContext* next = nullptr;
    IffContext* previous = nullptr; // the enclosing context; null for the base context
    uint32_t flags = 0;
    uint32_t tag = 0;     // the chunk open in this context, 0 when none
    int32_t size = 0;     // its size, or one of the special size values
    uint32_t type = 0;    // the type tag of a group chunk
    int32_t used = 0;     // data bytes of the chunk read or written so far
    int32_t position = 0; // the stream position while this context is current
    uint32_t alignMask = 0;
    uint32_t depth = 0;
    int32_t groupEnd = 0; // for a group chunk of known size: where its data ends
};

#endif
