// The first property of each name, kept for objects with many properties so
// that a look-up by name is a table search instead of a scan. Running out of
// memory answers false rather than throwing: the owner then drops the index
// and scans.
#ifndef FBXFILESDK_OBJECT_KPROPERTYNAMEINDEX_H
#define FBXFILESDK_OBJECT_KPROPERTYNAMEINDEX_H

#include <cstdint>
#include <cstring>
#include <new>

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
    ~KFirstPropertyByName() { delete[] mSlots; }
    KFirstPropertyByName(const KFirstPropertyByName&) = delete;
    KFirstPropertyByName& operator=(const KFirstPropertyByName&) = delete;

    // A later property of a name already listed leaves the first in place.
    bool Add(T* pProperty)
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
                ++mCount;
                return true;
            }
            if (lSlot.mHash == lHash && std::strcmp(NameOf(lSlot.mProperty), lName) == 0)
            {
                return true;
            }
        }
    }

    T* Find(const char* pName) const
    {
        if (!pName || mCount == 0)
        {
            return nullptr;
        }
        const uint32_t lHash = Hash(pName);
        for (size_t i = lHash & (mCapacity - 1);; i = (i + 1) & (mCapacity - 1))
        {
            const Slot& lSlot = mSlots[i];
            if (!lSlot.mProperty)
            {
                return nullptr;
            }
            if (lSlot.mHash == lHash && std::strcmp(NameOf(lSlot.mProperty), pName) == 0)
            {
                return lSlot.mProperty;
            }
        }
    }

private:
    struct Slot
    {
        T* mProperty;
        uint32_t mHash;
    };

    // At most three quarters full, so that a probe stays short.
    static const size_t kLoadNumerator = 3;
    static const size_t kLoadDenominator = 4;
    static const size_t kFirstCapacity = 512;

    static uint32_t Hash(const char* pName) { return static_cast<uint32_t>(KTextHash(pName)); }

    bool Grow()
    {
        const size_t lCapacity = mCapacity ? mCapacity * 2 : kFirstCapacity;
        Slot* lSlots = new (std::nothrow) Slot[lCapacity]();
        if (!lSlots)
        {
            return false;
        }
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
        delete[] mSlots;
        mSlots = lSlots;
        mCapacity = lCapacity;
        return true;
    }

    Slot* mSlots = nullptr;
    size_t mCapacity = 0;
    size_t mCount = 0;
};

#endif
