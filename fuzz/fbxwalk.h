// What the FBX tokenizer targets do with an input: parse it as one level of
// fields over a memory stream and walk every nested block, and open it as a
// whole file (header, section table, sections) and walk each section through
// the field read interface. Any answer is fine; the fuzzer looks for crashes,
// hangs, leaks and undefined behaviour.
#ifndef KORVALEN_FUZZ_FBXWALK_H
#define KORVALEN_FUZZ_FBXWALK_H

#include <cstddef>
#include <cstdint>

namespace fbxwalk {

// The input as a level of fields in the binary form (both byte orders) or
// in the ASCII form.
void ReadBinaryLevels(const uint8_t* pData, size_t pSize);
void ReadAsciiLevels(const uint8_t* pData, size_t pSize);
// The input as a file opened by the tokenizer, which tells the form from the
// header.
void ReadFile(const uint8_t* pData, size_t pSize);

} // namespace fbxwalk

#endif
