// The scene library's raw memory: four allocation entry points that call
// through a replaceable table, and KMemoryReusePool, which keeps freed small
// blocks in per-size free lists so that blocks of one size are reused.
#ifndef FBXFILESDK_FOUNDATION_KMEMORY_H
#define FBXFILESDK_FOUNDATION_KMEMORY_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "fbxfilesdk/foundation/kplatform.h"

class KPointerArray;

// The allocator behind the entry points: the runtime's malloc, calloc, realloc
// and free unless replaced (tests replace it to make allocations fail).
struct KMemoryFunctions
{
    void* (*mAlloc)(size_t pSize);
    void* (*mCalloc)(size_t pCount, size_t pSize);
    void* (*mRealloc)(void* pBlock, size_t pSize);
    void (*mFree)(void* pBlock);
};

KMemoryFunctions KMemoryGetFunctions();
void KMemorySetFunctions(const KMemoryFunctions& pFunctions);

void* KMemoryAlloc(size_t pSize);
void* KMemoryCalloc(size_t pCount, size_t pSize);
void* KMemoryRealloc(void* pBlock, size_t pSize);
// A null block is ignored.
void KMemoryFree(void* pBlock);

// How many requests of the three entry points above have failed on this
// thread since it started. Code that cannot pass every failure up (a string
// left empty, an array left short) is judged by comparing two readings on its
// own thread: a change means that something in between ran without memory it
// needed, and a request refused to another thread meanwhile does not count.
size_t KMemoryGetFailureCount();
// Like KMemoryAlloc, for a request whose failure the caller handles in full
// (by a slower path that gives the same result): not counted as a failure.
void* KMemoryAllocOptional(size_t pSize);
// The same for KMemoryRealloc: a refused request leaves the block as it was.
void* KMemoryReallocOptional(void* pBlock, size_t pSize);

// A failure of a request that did not go through the entry points above (a
// standard container's), counted like theirs.
void KMemoryNoteFailure();

// While the outermost scope on a thread lives, the entry points on that thread
// refuse (as a failure) any request that would take the bytes held through
// them past pLimit above what was held when the scope began. An inner scope
// leaves the outer limit in force. The bytes held are read from the runtime
// allocator's own block sizes, with its size word, so that they are what the
// heap holds; entry points replaced meanwhile must hand out the runtime's
// malloc blocks.
class KMemoryLimitScope
{
public:
    explicit KMemoryLimitScope(size_t pLimit);
    ~KMemoryLimitScope();
    KMemoryLimitScope(const KMemoryLimitScope&) = delete;
    KMemoryLimitScope& operator=(const KMemoryLimitScope&) = delete;

private:
    bool mOutermost;
};

// A base whose objects are allocated through the entry points above, so that
// a limit scope counts them and a refused object is a counted failure: the
// nothrow form answers null, the plain form throws std::bad_alloc.
struct KMemoryCounted
{
    static void* operator new(size_t pSize)
    {
        if (void* lBlock = KMemoryAlloc(pSize))
        {
            return lBlock;
        }
        throw std::bad_alloc();
    }
    static void* operator new(size_t pSize, const std::nothrow_t&) noexcept { return KMemoryAlloc(pSize); }
    static void operator delete(void* pBlock) noexcept { KMemoryFree(pBlock); }
    static void operator delete(void* pBlock, const std::nothrow_t&) noexcept { KMemoryFree(pBlock); }
};

// A standard allocator over the entry points, for containers whose sizes come
// from data: a refused request throws std::bad_alloc, which the library call
// that owns the container turns into a false or null answer.
template <class T>
struct KMemoryAllocator
{
    typedef T value_type;
    KMemoryAllocator() = default;
    template <class U>
    KMemoryAllocator(const KMemoryAllocator<U>&)
    {
    }
    T* allocate(size_t pCount)
    {
        void* lBlock = pCount <= SIZE_MAX / sizeof(T) ? KMemoryAlloc(pCount * sizeof(T)) : nullptr;
        if (!lBlock)
        {
            throw std::bad_alloc();
        }
        return static_cast<T*>(lBlock);
    }
    void deallocate(T* pBlock, size_t) { KMemoryFree(pBlock); }
    template <class U>
    bool operator==(const KMemoryAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const KMemoryAllocator<U>&) const
    {
        return false;
    }
};

template <class T>
using KMemoryVector = std::vector<T, KMemoryAllocator<T>>;

// The same over KMemoryAllocOptional, for a container that only speeds
// something up and whose owner, refused, answers the slower way: the refusal
// throws std::bad_alloc but is not counted as a failure.
template <class T>
struct KMemoryOptionalAllocator : KMemoryAllocator<T>
{
    KMemoryOptionalAllocator() = default;
    template <class U>
    KMemoryOptionalAllocator(const KMemoryOptionalAllocator<U>&)
    {
    }
    template <class U>
    struct rebind
    {
        typedef KMemoryOptionalAllocator<U> other;
    };
    T* allocate(size_t pCount)
    {
        void* lBlock = pCount <= SIZE_MAX / sizeof(T) ? KMemoryAllocOptional(pCount * sizeof(T)) : nullptr;
        if (!lBlock)
        {
            throw std::bad_alloc();
        }
        return static_cast<T*>(lBlock);
    }
};

// Runs pWork, which may grow standard containers; false, counted as one
// failure, when a request was refused or a size was past what a container can
// hold. A request the entry points refused is counted already (the allocator
// above throws after it); only a failure they did not see is noted here. No
// exception of that kind leaves the library.
template <class Work>
bool KMemoryTry(Work&& pWork) noexcept
{
    const size_t lFailures = KMemoryGetFailureCount();
    try
    {
        pWork();
        return true;
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (const std::length_error&)
    {
    }
    if (KMemoryGetFailureCount() == lFailures)
    {
        KMemoryNoteFailure();
    }
    return false;
}

// A mask of the pBits lowest bits; 0 for pBits < 1.
uint32_t LowBitMask(int pBits);

class KMemoryReusePool
{
public:
    // Where a pool takes fresh memory from and returns it to.
    class IXAlloc
    {
    public:
        virtual ~IXAlloc() = default;
        virtual void* Alloc(size_t pSize) = 0;
        virtual void* Realloc(void* pBlock, size_t pSize) = 0;
        virtual void Free(void* pBlock) = 0;
    };

    // The library's entry points as a pool allocator; cheap to create on the stack.
    class KXAllocStd : public IXAlloc
    {
    public:
        void* Alloc(size_t pSize) override;
        void* Realloc(void* pBlock, size_t pSize) override;
        void Free(void* pBlock) override;
    };

    // Every block handed out is preceded by a header of this size.
    static constexpr size_t kHeaderSize = 8;

    KMemoryReusePool(uint32_t pMaxSize, int pGranularityBits, int pAlignmentBits, uint32_t pByteLimit);
    ~KMemoryReusePool();
    KMemoryReusePool(const KMemoryReusePool&) = delete;
    KMemoryReusePool& operator=(const KMemoryReusePool&) = delete;

    // A block with room for pSize bytes, or null when the allocator fails or the
    // rounded size cannot be represented.
    void* Allocate(IXAlloc& pAllocator, size_t pSize);
    // Takes back a block from Allocate of this pool; null is ignored.
    void Free(IXAlloc& pAllocator, void* pAddress);
    // A new block holding the old block's bytes (as many as both hold); on
    // failure null, and the old block stays allocated and unchanged.
    void* Realloc(IXAlloc& pAllocator, void* pAddress, size_t pNewSize);
    // Returns every free-listed block to the allocator.
    void Purge();

    // Bytes held from the allocator and not yet returned to it, and their blocks.
    size_t GetBytesHeld() const;
    size_t GetBlocksHeld() const;

    // The room a request for pSize bytes takes, header and alignment included;
    // 0 when it cannot be represented.
    uint32_t RoundedSize(size_t pSize) const;
    // Writes the header for a block of pBlockSize bytes at its aligned place
    // inside pBlock and returns the address after the header.
    void* WriteBlockHeader(void* pBlock, uint32_t pBlockSize) const;

    // Process-wide pool list, from library start (Initialize) to stop (Shutdown).
    static KMemoryReusePool* Create(uint32_t pMaxSize, int pGranularityBits, int pAlignmentBits, uint32_t pByteLimit);
    static void PurgeAll();
    static bool Initialize();
    static void Shutdown();
    static void SetCurrentPool(KMemoryReusePool* pPool);
    static KMemoryReusePool* GetCurrentPool();

private:
    // A block is pooled when its rounded size lies in [kHeaderSize, mMaxSize).
    bool IsPooledSize(uint32_t pBlockSize) const;
    void** BucketOf(uint32_t pBlockSize) const;
    // Whether the bucket at that index has been written since it was last emptied by Purge.
    bool IsListed(uint32_t pIndex) const;

    mutable KCriticalSection mLock;
    void** mBuckets;
    // One bit per bucket, set while the bucket may hold blocks, so that Purge
    // visits only those instead of every bucket of a mostly empty table. A
    // bucket whose bit is clear is never read: the table is not zeroed.
    uint64_t* mListedBuckets;
    // The bit words below this one are the only ones that may have a bit set:
    // pooled blocks are small, so Purge reads a word or two, not the whole row.
    uint32_t mListedWordEnd;
    uint32_t mMaxSize;
    uint32_t mBucketCount;
    int mGranularityBits;
    uint32_t mGranularityMask;
    int mAlignmentBits;
    uint32_t mByteLimit;
    size_t mBytesHeld;
    size_t mBlocksHeld;
};

#endif
