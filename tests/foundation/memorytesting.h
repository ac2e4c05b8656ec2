// Helpers for tests that route the library's allocation entry points through
// functions of their own: allocators that always fail, a scope that installs
// replacements and puts the previous entry points back when it ends, and a
// meter that counts requests and peak bytes and can fail one chosen request,
// and a loop that refuses each request of a making in turn.
#ifndef TESTS_FOUNDATION_MEMORYTESTING_H
#define TESTS_FOUNDATION_MEMORYTESTING_H

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

// While it lives, every request through the library's entry points is
// counted, the bytes held are followed (from malloc's own block sizes, so
// blocks allocated before the meter are freed through it correctly) and,
// when a request number is given, that one request fails. One meter at a
// time, on one thread.
class AllocationMeter
{
public:
    // pFailRequest: the 1-based request that fails; 0 for none.
    explicit AllocationMeter(uint64_t pFailRequest = 0) : mSaved(KMemoryGetFunctions())
    {
        State() = Counts();
        State().mFailRequest = pFailRequest;
        KMemorySetFunctions({&Alloc, &Calloc, &Realloc, &Free});
    }
    ~AllocationMeter() { KMemorySetFunctions(mSaved); }
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    uint64_t Requests() const { return State().mRequests; }
    bool Failed() const { return State().mFailed; }
    // The most bytes held at once above what was held when the meter began.
    int64_t PeakBytes() const { return State().mPeak; }

private:
    struct Counts
    {
        uint64_t mRequests = 0;
        uint64_t mFailRequest = 0;
        bool mFailed = false;
        int64_t mHeld = 0;
        int64_t mPeak = 0;
    };

    static Counts& State()
    {
        static Counts sCounts;
        return sCounts;
    }

    // True when this request is the one to fail.
    static bool Refuse()
    {
        Counts& lCounts = State();
        ++lCounts.mRequests;
        if (lCounts.mRequests == lCounts.mFailRequest)
        {
            lCounts.mFailed = true;
            return true;
        }
        return false;
    }

    static void Held(int64_t pChange)
    {
        Counts& lCounts = State();
        lCounts.mHeld += pChange;
        lCounts.mPeak = std::max(lCounts.mPeak, lCounts.mHeld);
    }

    static int64_t SizeOf(void* pBlock) { return pBlock ? int64_t(malloc_usable_size(pBlock)) : 0; }

    static void* Alloc(size_t pSize)
    {
        void* lBlock = Refuse() ? nullptr : malloc(pSize);
        Held(SizeOf(lBlock));
        return lBlock;
    }

    static void* Calloc(size_t pCount, size_t pSize)
    {
        void* lBlock = Refuse() ? nullptr : calloc(pCount, pSize);
        Held(SizeOf(lBlock));
        return lBlock;
    }

    static void* Realloc(void* pBlock, size_t pSize)
    {
        if (Refuse())
        {
            return nullptr;
        }
        const int64_t lOld = SizeOf(pBlock);
        void* lBlock = realloc(pBlock, pSize);
        if (lBlock || pSize == 0)
        {
            Held(SizeOf(lBlock) - lOld);
        }
        return lBlock;
    }

    static void Free(void* pBlock)
    {
        Held(-SizeOf(pBlock));
        free(pBlock);
    }

    KMemoryFunctions mSaved;
};

// Runs pMake once with each library request in turn refused, the first, the
// second, and so on, until a run is refused nothing. pCheck(made, refused,
// request) judges each run after the refusal ended (typically: nothing made
// and nothing left behind, or made whole) and disposes of what was made. The
// loop stops at the first fatal failure.
template <class Make, class Check>
void ForEachRefusedRequest(const Make& pMake, const Check& pCheck)
{
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        bool lRefused = false;
        auto lMade = [&] {
            const AllocationMeter lMeter(lRequest);
            auto lResult = pMake();
            lRefused = lMeter.Failed();
            return lResult;
        }();
        pCheck(lMade, lRefused, lRequest);
        if (!lRefused || ::testing::Test::HasFatalFailure())
        {
            return;
        }
    }
}

#endif
