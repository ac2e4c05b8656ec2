// The first property of each name, kept for objects with many properties so
// that a look-up by name is a table search instead of a scan. Running out of
// memory answers false rather than throwing: the owner then drops the index
// and scans. Its memory is asked of the library's entry points as optional:
// a refusal is handled in full by that scan.
#ifndef FBXFILESDK_OBJECT_KPROPERTYNAMEINDEX_H
#define FBXFILESDK_OBJECT_KPROPERTYNAMEINDEX_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstring.h"

// An open-addressed table of the properties themselves: each slot holds a
// property and the hash of its name, so the table makes no allocation per
// property, growing never reads a name, and a look-up compares only the names
// whose hash matches. NameOf gives a listed property's name, which must stay
// what it was when the property was added for as long as it is listed.
template <class T, const char* (*NameOf)(const T*)>
class KFirstPropertyByName
{
public:
    KFirstPropertyByName() = default;
    ~KFirstPropertyByName() { KMemoryFree(mSlots); }
    KFirstPropertyByName(const KFirstPropertyByName&) = delete;
    KFirstPropertyByName& operator=(const KFirstPropertyByName&) = delete;

    // A later property of a name already listed leaves the first in place.
    // pPosition is kept beside the property for the owner, which knows what
    // it means (-1 when it keeps none).
    bool Add(T* pProperty, int32_t pPosition = -1)
    {
        if ((mCount + 1) * kLoadDenominator > mCapacity * kLoadNumerator && !Grow())
        {
            return false;
        }
        const char* lName = NameOf(pProperty);
        const uint32_t lHash = Hash(lName);
        for (size_t i = lHash & (mCapacity - 1);; i = (i + 1) & (mCapacity - 1))
        {
            Slot& lSlot = mSlots[i];
            if (!lSlot.mProperty)
            {
                lSlot.mProperty = pProperty;
                lSlot.mHash = lHash;
                lSlot.mPosition = pPosition;
                ++mCount;
                return true;
            }
            if (lSlot.mHash == lHash && std::strcmp(NameOf(lSlot.mProperty), lName) == 0)
            {
                return true;
            }
        }
    }

    // The first property of that name, and in pPosition (when given) the
    // position it was added with; null and -1 when none is listed.
    T* Find(const char* pName, int* pPosition = nullptr) const
    {
        return FindWithHash(pName, pPosition, pName ? static_cast<uint32_t>(KTextHash(pName)) : 0);
    }

    // Find for a name whose KTextHash the caller has already computed.
    T* FindHashed(const char* pName, size_t pTextHash, int* pPosition = nullptr) const
    {
        return FindWithHash(pName, pPosition, static_cast<uint32_t>(pTextHash));
    }

private:
    T* FindWithHash(const char* pName, int* pPosition, uint32_t pHash) const
    {
        if (pPosition)
        {
            *pPosition = -1;
        }
        if (!pName || mCount == 0)
        {
            return nullptr;
        }
        const uint32_t lHash = pHash;
        for (size_t i = lHash & (mCapacity - 1);; i = (i + 1) & (mCapacity - 1))
        {
            const Slot& lSlot = mSlots[i];
            if (!lSlot.mProperty)
            {
                return nullptr;
            }
            if (lSlot.mHash == lHash && std::strcmp(NameOf(lSlot.mProperty), pName) == 0)
            {
                if (pPosition)
                {
                    *pPosition = lSlot.mPosition;
                }
                return lSlot.mProperty;
            }
        }
    }

    struct Slot
    {
        T* mProperty;
        uint32_t mHash;
        // In what would otherwise be padding.
        int32_t mPosition;
    };

    // At most three quarters full, so that a probe stays short.
    static const size_t kLoadNumerator = 3;
    static const size_t kLoadDenominator = 4;
    static const size_t kFirstCapacity = 64;

    static uint32_t Hash(const char* pName) { return static_cast<uint32_t>(KTextHash(pName)); }

    bool Grow()
    {
        const size_t lCapacity = mCapacity ? mCapacity * 2 : kFirstCapacity;
        Slot* lSlots = static_cast<Slot*>(KMemoryAllocOptional(lCapacity * sizeof(Slot)));
        if (!lSlots)
        {
            return false;
        }
        std::fill(lSlots, lSlots + lCapacity, Slot{nullptr, 0, -1});
        for (size_t i = 0; i < mCapacity; ++i)
        {
            if (mSlots[i].mProperty)
            {
                size_t j = mSlots[i].mHash & (lCapacity - 1);
                while (lSlots[j].mProperty)
                {
                    j = (j + 1) & (lCapacity - 1);
                }
                lSlots[j] = mSlots[i];
            }
        }
        KMemoryFree(mSlots);
        mSlots = lSlots;
        mCapacity = lCapacity;
        return true;
    }

    Slot* mSlots = nullptr;
    size_t mCapacity = 0;
    size_t mCount = 0;
};

#endif
