// KPointerMap: a sorted array of (key, value) pointer pairs, grown block by
// block from the library allocator. The user notification keeps its entries in
// one, and the FBX readers and writers map objects with it.
#ifndef FBXFILESDK_OBJECT_KPOINTERMAP_H
#define FBXFILESDK_OBJECT_KPOINTERMAP_H

class KPointerMap
{
public:
    struct KPair
    {
        void* mKey;
        void* mValue;
    };

    // A step below 1 counts as 1.
    explicit KPointerMap(int pStep);
    ~KPointerMap();
    KPointerMap(const KPointerMap&) = delete;
    KPointerMap& operator=(const KPointerMap&) = delete;

    // Inserts the pair before every pair whose key is not below pKey, so that a
    // repeated key goes before its equals. The index of the new pair, or -1 (and
    // nothing changed) when memory runs out.
    int Add(void* pKey, void* pValue);
    // The value of the first pair with that key and its index; null and -1
    // when no pair has it.
    void* Find(void* pKey, int* pIndex = nullptr) const;
    // The value (and key) of pair pIndex; null outside the pairs.
    void* GetAt(int pIndex, void** pKey = nullptr) const;
    // The first pair with that key, or null.
    KPair* FindPair(void* pKey) const;
    // Frees the pairs.
    void Clear();

    int GetCount() const { return mCount; }
    // Room in pairs: allocated blocks times the step.
    int GetCapacity() const { return mBlocks * mStep; }

    // Lower bound over pCount pairs in ascending order: pIndex receives the
    // first pair not below pKey (pCount when there is none); true when that
    // pair's key equals pKey.
    static bool BinarySearch(const void* pKey, const KPair* pPairs, int pCount, int& pIndex);
    // Compares two keys as unsigned addresses: negative, 0 or positive.
    static int CompareKeys(const void* pKey, const void* pOtherKey);

private:
    KPair* mPairs;
    int mCount;
    int mBlocks;
    int mStep;
};

#endif
