// KString, the scene library's string of narrow characters: short texts live in
// an inline buffer, longer ones on the heap. Bad input (null texts, bad lengths
// or starts, failed allocations) gives an invalid state that reads as empty
// text and propagates through copies and concatenations.
#ifndef FBXFILESDK_FOUNDATION_KSTRING_H
#define FBXFILESDK_FOUNDATION_KSTRING_H

#include "fbxfilesdk/foundation/kdynamicarray.h"

class KString
{
public:
    KString();
    KString(const char* pText);
    // pLength characters of pText; a null text or a negative length is invalid.
    KString(const char* pText, int pLength);
    KString(const KString& pOther);
    // The "%d" text of the number.
    explicit KString(int pValue);
    // The "%f" text of the number, in full however long.
    explicit KString(double pValue);
    // pCount copies of the character; empty for a count below 1.
    KString(char pChar, int pCount);
    ~KString();

    // The text of a format with at most one integer conversion ("Shape %02d":
    // %d or %i with flags, a width and a precision of up to two digits each) and
    // "%%" for a percent sign. Any other format, or a null one, gives an invalid
    // string: the format never reads more than the one integer.
    static KString FormatInt(const char* pFormat, int pValue);

    // False only in the invalid state.
    bool IsOK() const;
    bool IsEmpty() const { return mLength == 0; }
    // Never null; "" for empty and invalid strings.
    const char* Buffer() const { return mData; }
    int GetLen() const { return mLength; }
    // Character pIndex; at or beyond the length (or negative) a shared scratch
    // character, reset to 0 first.
    char& operator[](int pIndex);
    char operator[](int pIndex) const;

    // Heap strings, released with Destroy.
    static KString* Create();
    static KString* CreateIfNull(KString* pString);
    static void Destroy(KString* pString);
    // Destroys a string whose text is empty and answers null; else the string.
    static KString* DestroyIfEmpty(KString* pString);
    // pString, or a process-wide empty string when it is null.
    static const KString* GetOrEmpty(const KString* pString);

    // Frees the buffer and leaves the string empty.
    KString& Clear();
    // Frees the buffer and makes the string invalid.
    void Invalidate();

    KString& operator=(const KString& pOther);
    KString& operator=(const char* pText);
    KString& operator=(int pValue);
    KString& operator=(double pValue);
    KString& operator=(char pChar);

    KString& operator+=(const char* pText);
    KString& operator+=(const KString& pOther);
    KString& operator+=(char pChar);
    KString& operator+=(int pValue);
    // The pLength characters at pText, which need no terminator, as the text
    // or after it; a heap buffer is kept when the text fits it.
    KString& Assign(const char* pText, int pLength);
    KString& Append(const char* pText, int pLength);

    // Positions are 0-based; -1 means not found; a negative start counts as 0
    // and a start past the end as the end.
    int FindChar(char pChar, int pStart = 0) const;
    int ReverseFindChar(char pChar) const;
    int FindOneOf(const char* pSet, int pStart = 0) const;
    // A null text is found at 0.
    int Find(const char* pText, int pStart = 0) const;
    // Byte-wise comparison, a null text counting as "": -1, 0 or 1.
    int Compare(const char* pText) const;
    // Case-insensitive comparison, a null text counting as "": negative, 0 or positive.
    int CompareNoCase(const char* pText) const;
    bool operator==(const KString& pOther) const { return Compare(pOther.mData) == 0; }
    bool operator==(const char* pText) const { return Compare(pText) == 0; }
    bool operator!=(const KString& pOther) const { return Compare(pOther.mData) != 0; }
    bool operator!=(const char* pText) const { return Compare(pText) != 0; }
    static bool IsCharInSet(char pChar, const char* pSet);

    // Tokens are the maximal runs of characters outside the delimiter set.
    int GetTokenCount(const char* pDelimiters) const;
    // Token pIndex, or "" when there is no such token.
    KString GetToken(int pIndex, const char* pDelimiters) const;
    // Replaces the first occurrence of pFind at or after pStart by pReplace; false
    // (and nothing changed) when there is none, when pFind is null or empty,
    // when pReplace is null, or when the part before the occurrence or the new
    // text would not fit a 4096-byte work buffer.
    bool FindAndReplace(const char* pFind, const char* pReplace, int pStart = 0);

    // pCount characters from pStart into pDest, cut at the end of the text. A
    // start past the end, a negative count or start, or an invalid string make
    // pDest invalid and answer false.
    bool CopySubString(KString& pDest, int pCount, int pStart) const;
    KString Mid(int pStart, int pCount) const;
    KString MidToEnd(int pStart) const;
    KString Left(int pCount) const;
    // The last pCount characters; the whole text when pCount exceeds the length.
    KString Right(int pCount) const;
    KString Upper() const;
    KString Lower() const;
    // White space removed at the right end for side 0, the left end for side 1,
    // both ends otherwise.
    KString Trim(int pSide = 2) const;

private:
    static const int kInlineSize = 64;
    void Init();
    // Whether the text is in a heap block of the string's own.
    bool OnHeap() const;
    // Hands over the heap block, if the text is in one, and leaves the string empty.
    void DetachBuffer(char*& pOld);
    void FreeBuffer();
    // Prepares a buffer for pLength characters and hands the previous heap block
    // to the caller, who frees it after copying from it. The terminator is not
    // written, so that a text may move within the inline buffer first.
    bool PrepareBuffer(int pLength, char*& pOld);
    bool AllocBuffer(int pLength, char*& pOld);
    bool Allocate(int pLength);
    bool AssignBuffer(int pLength, const char* pSource);
    bool AssignConcat(int pFirstLength, const char* pFirst, int pSecondLength, const char* pSecond);
    bool AppendBuffer(int pLength, const char* pSource);
    bool AssignFormattedDouble(double pValue);

    char* mData;
    int mLength;
    int mCapacity;
    char mInline[kInlineSize];

    friend KString operator+(const KString& pLeft, const KString& pRight);
};

KString operator+(const KString& pLeft, const KString& pRight);
KString operator+(const KString& pLeft, char pRight);
KString operator+(const KString& pLeft, const char* pRight);
KString operator+(const KString& pLeft, int pRight);

// FNV-1a over the bytes of a zero-terminated text: the hash of the tables
// that find things by name.
inline size_t KTextHash(const char* pText)
{
    size_t lHash = 14695981039346656037ull;
    for (const unsigned char* lByte = reinterpret_cast<const unsigned char*>(pText); *lByte; ++lByte)
    {
        lHash = (lHash ^ *lByte) * 1099511628211ull;
    }
    return lHash;
}

// Whether pChar is one of the characters of the zero-terminated set pSet; never
// for a null set. Narrow and wide texts share it.
template <typename C>
bool CharInSet(C pChar, const C* pSet)
{
    if (!pSet)
    {
        return false;
    }
    for (; *pSet; ++pSet)
    {
        if (*pSet == pChar)
        {
            return true;
        }
    }
    return false;
}

// A pointer array of heap strings owned by the array's holder.
class KStringPointerArray : public KPointerArray
{
public:
    KString* GetAt(int pIndex) const { return static_cast<KString*>(KPointerArray::GetAt(pIndex)); }
    // Destroys every string from the last to the first, then clears the array.
    void DeleteAndClear();
};

#endif
