// KStringKeyTable: a table from texts to untyped pointers, sorted by key (adds
// are appended and sorted in at the next lookup) so that a lookup is a binary
// search and iterating by index visits keys in order. It indexes names
// throughout the file layer, the settings file and the event registry.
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
    // Keys are copied into the table unless set otherwise: a borrowed key is
    // the caller's text itself, which must outlive its entry and is never
    // freed by the table. Changes, and answers, as SetCaseSensitive does.
    bool SetKeysBorrowed(bool pBorrowed);

    // Adds a copy of pKey with pValue; it takes its sorted place before the
    // next lookup or index access. An equal key is not refused and lands after
    // the existing ones, so lookups keep finding the first added. False (and
    // nothing added) for a null key or when memory runs out; the allocator
    // counts the latter (an import reports it), so a caller whose key cannot
    // be null and that only loses a look-up entry may drop the answer.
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
    // Entry pIndex as it lies now, without the sort GetAt does first: for a
    // pass over every entry that needs no key order, on a table too large to
    // sort for nothing. Equal keys lie in the order they were added, so the
    // first of them met is the one Find answers. Null, with pKey untouched,
    // for an index outside the table.
    void* GetStoredAt(int pIndex, const char** pKey = nullptr) const;
    // Below, at or above zero as pA comes before, with or after pB in the
    // table's order.
    int CompareKeys(const char* pA, const char* pB) const;
    // Frees the key of entry pIndex and closes the gap; nothing for an index
    // outside the table.
    void RemoveAt(int pIndex);
    // Removes the entry that Find returns; false when Find answers null
    // (absent key, or present with a null value).
    bool Remove(const char* pKey);
    // Removes, in one pass, every entry whose value pRemove(value, pContext)
    // picks; the others keep their order.
    void RemoveValues(bool (*pRemove)(const void* pValue, void* pContext), void* pContext);
    // Removes every entry of key pKey, whatever its value, in one pass that
    // sorts nothing; the others keep their order. Answers how many went.
    int RemoveKey(const char* pKey);
    // The same for every entry whose value is pValue, whatever its key.
    int RemoveValue(const void* pValue);
    // Frees every key and the entry array; values are the caller's.
    void Clear();
    // Exchanges the entries, their memory and the settings of the two tables:
    // an owner that empties and refills a table many times keeps its memory.
    void Swap(KStringKeyTable& pOther);

    int GetCount() const { return mCount; }
    // Counts the adds, the removals and the sorts that moved entries, so
    // that what was read from the keys, or where they lay, can be known to be
    // current.
    unsigned GetKeyChanges() const { return mKeyChanges; }
    // Number of pairs the table holds before it grows by another step. The
    // memory under it may already hold more: it grows by half again at least.
    int GetCapacity() const { return mBlocks * mGrowthStep; }

private:
    struct Entry
    {
        char* mKey;
        void* mValue;
    };

    // Frees a key the table copied; nothing for a borrowed one.
    void FreeKey(char* pKey) const;
    // Sorts the entries appended since the last sort and merges them into the
    // sorted ones, equal keys keeping the order they came in.
    void SortIfNeeded() const;
    // Index of the first key not less than pKey in the sorted entries: of
    // equal keys, the first added.
    int LowerBound(const char* pKey) const;
    // Removes, in one pass, the entries pRemove(entry) picks; the others keep
    // their order. Answers how many went.
    template <class Pick>
    int RemoveEntries(Pick pRemove);

    Entry* mEntries;
    int mCount;
    // Entries [0, mSorted) are in order; the rest were appended after them.
    mutable int mSorted;
    int mBlocks;
    int mGrowthStep;
    // Pairs the entry array has memory for, at least the capacity.
    int mReserved;
    bool mCaseSensitive;
    bool mKeysBorrowed = false;
    mutable unsigned mKeyChanges = 0;
};

#endif
