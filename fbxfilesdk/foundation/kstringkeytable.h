// KStringKeyTable: a table from texts to untyped pointers, kept sorted by key so
// that a lookup is a binary search and iterating by index visits keys in order.
// It indexes names throughout the file layer, the settings file and the event
// registry.
#ifndef FBXFILESDK_FOUNDATION_KSTRINGKEYTABLE_H
#define FBXFILESDK_FOUNDATION_KSTRINGKEYTABLE_H

class KStringKeyTable
{
public:
    // pGrowthStep pairs are added each time the table is full (at least 1).
    explicit KStringKeyTable(int pGrowthStep);
    ~KStringKeyTable();
    KStringKeyTable(const KStringKeyTable&) = delete;
    KStringKeyTable& operator=(const KStringKeyTable&) = delete;

    // Keys are compared without regard to ASCII case unless set otherwise. The
    // order of the entries depends on it, so it only changes while the table is
    // empty; answers whether the setting now holds, which it always does on a
    // table set before its first Add.
    bool SetCaseSensitive(bool pCaseSensitive);
    bool IsCaseSensitive() const { return mCaseSensitive; }

    // Inserts a copy of pKey with pValue at its sorted place; an equal key is
    // not refused and lands after the existing ones, so lookups keep finding
    // the first added. False (and nothing added) for a null key or when memory
    // runs out; the allocator counts the latter (an import reports it), so a
    // caller whose key cannot be null and that only loses a look-up entry may
    // drop the answer.
    bool Add(const char* pKey, void* pValue);
    // The value stored under pKey, with its index in pIndex; null and -1 when
    // the key is absent. Of equal keys the first added answers. A present key
    // with a null value also answers null.
    void* Find(const char* pKey, int* pIndex = nullptr) const;
    // The value of entry pIndex and its key in pKey; null, with pKey untouched,
    // for an index outside the table.
    void* GetAt(int pIndex, const char** pKey = nullptr) const;
    // The address of entry pIndex's value, for replacing it in place; null for
    // an index outside the table.
    void** GetValueRefAt(int pIndex);
    // Frees the key of entry pIndex and closes the gap; nothing for an index
    // outside the table.
    void RemoveAt(int pIndex);
    // Removes the entry that Find returns; false when Find answers null
    // (absent key, or present with a null value).
    bool Remove(const char* pKey);
    // Frees every key and the entry array; values are the caller's.
    void Clear();

    int GetCount() const { return mCount; }
    // Number of pairs the entry array holds before it must grow.
    int GetCapacity() const { return mBlocks * mGrowthStep; }

private:
    struct Entry
    {
        char* mKey;
        void* mValue;
    };

    int CompareKeys(const char* pA, const char* pB) const;
    // Index of the first key not less than pKey, or with pPastEqual of the
    // first key greater than it: equal keys stay in the order they came, the
    // first added found first.
    int Bound(const char* pKey, bool pPastEqual) const;

    Entry* mEntries;
    int mCount;
    int mBlocks;
    int mGrowthStep;
    bool mCaseSensitive;
};

#endif
