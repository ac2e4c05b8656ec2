// Counts every allocation of a benchmark program: the replaced global
// operator new and the library's entry points (while a CountingAllocator
// lives) each add one to gAllocations. It defines the program's operator new
// and delete, so one source file of a program includes it. One thread, so
// plain counters do.
#ifndef KORVALEN_BENCH_ALLOCATIONCOUNTING_H
#define KORVALEN_BENCH_ALLOCATIONCOUNTING_H

#include "fbxfilesdk/foundation/kmemory.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// The replaced operator new takes its blocks from malloc, so the matching
// operator delete hands them to free; the compiler cannot see that pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Every allocation of the program, through the library's entry points or
// operator new; one thread, so plain counters do.
size_t gAllocations = 0;
} // namespace

void* operator new(size_t pSize)
{
    ++gAllocations;
    if (void* lBlock = std::malloc(pSize ? pSize : 1))
    {
        return lBlock;
    }
    throw std::bad_alloc();
}

void operator delete(void* pBlock) noexcept
{
    std::free(pBlock);
}

void operator delete(void* pBlock, size_t) noexcept
{
    std::free(pBlock);
}

namespace {

void* CountedAlloc(size_t pSize)
{
    ++gAllocations;
    return std::malloc(pSize);
}

void* CountedCalloc(size_t pCount, size_t pSize)
{
    ++gAllocations;
    return std::calloc(pCount, pSize);
}

void* CountedRealloc(void* pBlock, size_t pSize)
{
    gAllocations += pBlock ? 0 : 1;
    return std::realloc(pBlock, pSize);
}

// Counts the library's allocations for as long as it lives.
class CountingAllocator
{
public:
    CountingAllocator() : mSaved(KMemoryGetFunctions())
    {
        KMemorySetFunctions({&CountedAlloc, &CountedCalloc, &CountedRealloc, &std::free});
    }
    ~CountingAllocator() { KMemorySetFunctions(mSaved); }
    CountingAllocator(const CountingAllocator&) = delete;
    CountingAllocator& operator=(const CountingAllocator&) = delete;

private:
    KMemoryFunctions mSaved;
};

} // namespace

#endif
