// Helpers for tests that route the library's allocation entry points through
// functions of their own: allocators that always fail, and a scope that installs
// replacements and puts the previous entry points back when it ends.
#ifndef TESTS_FOUNDATION_MEMORYTESTING_H
#define TESTS_FOUNDATION_MEMORYTESTING_H

#include <cstddef>

#include "fbxfilesdk/foundation/kmemory.h"

inline void* FailingAlloc(size_t)
{
    return nullptr;
}

inline void* FailingRealloc(void*, size_t)
{
    return nullptr;
}

class ScopedMemoryFunctions
{
public:
    // A null function keeps the entry point that is in force.
    explicit ScopedMemoryFunctions(void* (*pAlloc)(size_t), void* (*pRealloc)(void*, size_t) = nullptr,
                                   void (*pFree)(void*) = nullptr)
        : mSaved(KMemoryGetFunctions())
    {
        KMemoryFunctions lReplaced = mSaved;
        if (pAlloc)
            lReplaced.mAlloc = pAlloc;
        if (pRealloc)
            lReplaced.mRealloc = pRealloc;
        if (pFree)
            lReplaced.mFree = pFree;
        KMemorySetFunctions(lReplaced);
    }
    ~ScopedMemoryFunctions() { KMemorySetFunctions(mSaved); }
    ScopedMemoryFunctions(const ScopedMemoryFunctions&) = delete;
    ScopedMemoryFunctions& operator=(const ScopedMemoryFunctions&) = delete;

private:
    KMemoryFunctions mSaved;
};

#endif
