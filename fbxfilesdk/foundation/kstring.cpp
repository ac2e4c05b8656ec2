// KString: every setter prepares the new buffer first, copies (possibly from
// its own old text) and only then frees the old heap block, so a string may be
// assigned from or concatenated with its own text. Heap blocks come from the
// library's allocation entry points.
#include "fbxfilesdk/foundation/kstring.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kplatform.h"

namespace {
// Shared by all strings; constant-initialised so that strings built by other
// files' static constructors find them ready.
char gEmptyBuffer[1] = {0};
// Only its address matters: a string whose data points here is invalid.
char gInvalidMarker[1] = {0};
// Handed out by out-of-range indexing; reset to 0 every time. One per thread,
// as a caller may write through it.
thread_local char gScratch = 0;

// Work buffer of FindAndReplace; the part before the occurrence and the new
// text must fit it.
const int kReplaceBufferSize = 4096;

// The length of a text, or -1 when it is too long to be a string's.
int TextLength(const char* pText)
{
    const size_t lLength = strlen(pText);
    return lLength < size_t(INT_MAX) ? int(lLength) : -1;
}

int ClampStart(int pStart, int pLength)
{
    return pStart < 0 ? 0 : (pStart > pLength ? pLength : pStart);
}

// A copy of the text with pMap applied to every character, read as unsigned.
KString WithEachCharacter(const KString& pText, int (*pMap)(int))
{
    KString lResult(pText);
    for (int i = 0; i < lResult.GetLen(); ++i)
    {
        lResult[i] = char(pMap(static_cast<unsigned char>(lResult[i])));
    }
    return lResult;
}
} // namespace

KString::KString()
{
    Init();
}

KString::KString(const char* pText)
{
    Init();
    *this = pText;
}

KString::KString(const char* pText, int pLength)
{
    Init();
    if (!pText)
    {
        Invalidate();
        return;
    }
    AssignBuffer(pLength, pText);
}

KString::KString(const KString& pOther)
{
    Init();
    *this = pOther;
}

KString::KString(int pValue)
{
    Init();
    *this = pValue;
}

KString::KString(double pValue)
{
    Init();
    AssignFormattedDouble(pValue);
}

KString::KString(char pChar, int pCount)
{
    Init();
    if (pCount >= 1 && Allocate(pCount))
    {
        memset(mData, pChar, size_t(pCount));
    }
}

// Only the heap block is let go: the fields are not cleared, as nothing reads
// them again, so that a string whose fields straddle a cache line does not
// write the line it need not read.
KString::~KString()
{
    if (OnHeap())
    {
        KMemoryFree(mData);
    }
}

bool KString::IsOK() const
{
    return mData != gInvalidMarker;
}

char& KString::operator[](int pIndex)
{
    if (pIndex < 0 || pIndex >= mLength)
    {
        gScratch = 0;
        return gScratch;
    }
    return mData[pIndex];
}

char KString::operator[](int pIndex) const
{
    return pIndex < 0 || pIndex >= mLength ? 0 : mData[pIndex];
}

KString* KString::Create()
{
    return new (std::nothrow) KString;
}

KString* KString::CreateIfNull(KString* pString)
{
    return pString ? pString : Create();
}

void KString::Destroy(KString* pString)
{
    delete pString;
}

KString* KString::DestroyIfEmpty(KString* pString)
{
    if (pString && pString->mData[0] == '\0')
    {
        Destroy(pString);
        return nullptr;
    }
    return pString;
}

const KString* KString::GetOrEmpty(const KString* pString)
{
    if (pString)
    {
        return pString;
    }
    static const KString lEmpty;
    return &lEmpty;
}

void KString::Init()
{
    mData = gEmptyBuffer;
    mLength = 0;
    mCapacity = 0;
}

bool KString::OnHeap() const
{
    return mData != gEmptyBuffer && mData != gInvalidMarker && mData != mInline;
}

void KString::DetachBuffer(char*& pOld)
{
    pOld = OnHeap() ? mData : nullptr;
    Init();
}

void KString::FreeBuffer()
{
    char* lOld;
    DetachBuffer(lOld);
    KMemoryFree(lOld);
}

KString& KString::Clear()
{
    FreeBuffer();
    return *this;
}

void KString::Invalidate()
{
    FreeBuffer();
    mData = gInvalidMarker;
}

bool KString::PrepareBuffer(int pLength, char*& pOld)
{
    DetachBuffer(pOld);
    if (pLength < 0)
    {
        mData = gInvalidMarker;
        return false;
    }
    if (pLength == 0)
    {
        mData = mInline;
        mInline[0] = '\0';
        return true;
    }
    if (pLength + 1 < kInlineSize)
    {
        mData = mInline;
    }
    else
    {
        char* lBlock = static_cast<char*>(KMemoryAlloc(size_t(pLength) + 1));
        if (!lBlock)
        {
            mData = gInvalidMarker;
            return false;
        }
        mData = lBlock;
    }
    mLength = pLength;
    mCapacity = pLength;
    return true;
}

bool KString::AllocBuffer(int pLength, char*& pOld)
{
    if (!PrepareBuffer(pLength, pOld))
    {
        return false;
    }
    mData[mLength] = '\0';
    return true;
}

bool KString::Allocate(int pLength)
{
    char* lOld;
    const bool lDone = AllocBuffer(pLength, lOld);
    KMemoryFree(lOld);
    return lDone;
}

bool KString::AssignBuffer(int pLength, const char* pSource)
{
    return AssignConcat(pLength, pSource, 0, nullptr);
}

bool KString::AssignConcat(int pFirstLength, const char* pFirst, int pSecondLength, const char* pSecond)
{
    const long long lTotal = static_cast<long long>(pFirstLength) + pSecondLength;
    char* lOld;
    const bool lDone = PrepareBuffer(lTotal < INT_MAX ? int(lTotal) : -1, lOld);
    if (lDone)
    {
        // Either text may be this string's own: the old heap block is still
        // alive, and an inline first text is moved onto itself. The terminator
        // goes in last, as it could cut a source that is a later part of this
        // string's inline text.
        if (pFirstLength > 0)
        {
            memmove(mData, pFirst, size_t(pFirstLength));
        }
        if (pSecondLength > 0)
        {
            memmove(mData + pFirstLength, pSecond, size_t(pSecondLength));
        }
        mData[lTotal] = '\0';
    }
    KMemoryFree(lOld);
    return lDone;
}

bool KString::AppendBuffer(int pLength, const char* pSource)
{
    if (!IsOK())
    {
        return false;
    }
    if (pLength < 0)
    {
        Invalidate();
        return false;
    }
    const long long lTotal = mLength + static_cast<long long>(pLength);
    // The inline buffer has room for its longest text whatever length it was
    // prepared for.
    const int lRoom = mData == mInline ? kInlineSize - 2 : mCapacity;
    if (lTotal <= lRoom)
    {
        memmove(mData + mLength, pSource, size_t(pLength));
        mLength = int(lTotal);
        mData[mLength] = '\0';
        return true;
    }
    if (lTotal + 1 < kInlineSize || lTotal >= INT_MAX)
    {
        return AssignConcat(mLength, mData, pLength, pSource);
    }
    // A text built by many appends would otherwise be copied whole at every
    // one: a buffer grows to at least twice its capacity, a heap block in place
    // where the allocator can.
    const long long lCapacity = std::min(std::max(lTotal, 2LL * mCapacity), static_cast<long long>(INT_MAX) - 1);
    char* lBlock;
    if (mData != mInline && mData != gEmptyBuffer)
    {
        // The source may be this string's own text, which a moved block leaves.
        const uintptr_t lStart = reinterpret_cast<uintptr_t>(mData);
        const uintptr_t lSource = reinterpret_cast<uintptr_t>(pSource);
        const bool lOwnSource = lSource >= lStart && lSource < lStart + uintptr_t(mLength);
        lBlock = static_cast<char*>(KMemoryRealloc(mData, size_t(lCapacity) + 1));
        if (!lBlock)
        {
            Invalidate();
            return false;
        }
        if (lOwnSource)
        {
            pSource = lBlock + (lSource - lStart);
        }
    }
    else
    {
        lBlock = static_cast<char*>(KMemoryAlloc(size_t(lCapacity) + 1));
        if (!lBlock)
        {
            Invalidate();
            return false;
        }
        memcpy(lBlock, mData, size_t(mLength));
    }
    memmove(lBlock + mLength, pSource, size_t(pLength));
    lBlock[lTotal] = '\0';
    mData = lBlock;
    mLength = int(lTotal);
    mCapacity = int(lCapacity);
    return true;
}

namespace {
const int kFormatFieldDigits = 2;

// Skips up to kFormatFieldDigits digits; false when there are more.
bool SkipFormatDigits(const char*& pText)
{
    for (int i = 0; i < kFormatFieldDigits && *pText >= '0' && *pText <= '9'; ++i)
    {
        ++pText;
    }
    return !(*pText >= '0' && *pText <= '9');
}

// True when pFormat holds nothing but text, "%%" and at most one integer
// conversion.
bool IsOneIntegerFormat(const char* pFormat)
{
    int lConversions = 0;
    for (const char* lText = pFormat; *lText; ++lText)
    {
        if (*lText != '%')
        {
            continue;
        }
        ++lText;
        if (*lText == '%')
        {
            continue;
        }
        while (CharInSet(*lText, "-+ #0"))
        {
            ++lText;
        }
        if (!SkipFormatDigits(lText))
        {
            return false;
        }
        if (*lText == '.')
        {
            ++lText;
            if (!SkipFormatDigits(lText))
            {
                return false;
            }
        }
        if ((*lText != 'd' && *lText != 'i') || ++lConversions > 1)
        {
            return false;
        }
    }
    return true;
}
} // namespace

KString KString::FormatInt(const char* pFormat, int pValue)
{
    KString lResult;
    if (!pFormat || !IsOneIntegerFormat(pFormat))
    {
        lResult.Invalidate();
        return lResult;
    }
    const int lLength = snprintf(nullptr, 0, pFormat, pValue);
    char* lOld = nullptr;
    const bool lDone = lLength >= 0 && lResult.AllocBuffer(lLength, lOld);
    if (lDone)
    {
        snprintf(lResult.mData, size_t(lLength) + 1, pFormat, pValue);
    }
    KMemoryFree(lOld);
    if (!lDone)
    {
        lResult.Invalidate();
    }
    return lResult;
}

bool KString::AssignFormattedDouble(double pValue)
{
    // Sized from the text itself: "%f" of a large magnitude runs to hundreds of digits.
    const int lLength = snprintf(nullptr, 0, "%f", pValue);
    char* lOld;
    const bool lDone = AllocBuffer(lLength, lOld);
    if (lDone)
    {
        snprintf(mData, size_t(lLength) + 1, "%f", pValue);
    }
    KMemoryFree(lOld);
    return lDone;
}

KString& KString::operator=(const KString& pOther)
{
    if (!pOther.IsOK())
    {
        Invalidate();
    }
    else
    {
        AssignBuffer(pOther.mLength, pOther.mData);
    }
    return *this;
}

KString& KString::operator=(const char* pText)
{
    if (!pText)
    {
        Invalidate();
    }
    else
    {
        AssignBuffer(TextLength(pText), pText);
    }
    return *this;
}

KString& KString::operator=(int pValue)
{
    char lText[20];
    const int lLength = snprintf(lText, sizeof(lText), "%d", pValue);
    AssignBuffer(lLength, lText);
    return *this;
}

KString& KString::operator=(double pValue)
{
    AssignFormattedDouble(pValue);
    return *this;
}

KString& KString::operator=(char pChar)
{
    if (Allocate(1))
    {
        mData[0] = pChar;
    }
    return *this;
}

KString& KString::Assign(const char* pText, int pLength)
{
    if (!pText || pLength < 0)
    {
        Invalidate();
        return *this;
    }
    // A heap buffer large enough takes the text in place, unless the text is
    // its own: a scratch text filled again and again then allocates nothing.
    const uintptr_t lStart = reinterpret_cast<uintptr_t>(mData);
    const uintptr_t lSource = reinterpret_cast<uintptr_t>(pText);
    const bool lOwnSource = lSource >= lStart && lSource <= lStart + uintptr_t(mLength);
    if (IsOK() && mData != mInline && mData != gEmptyBuffer && pLength <= mCapacity && !lOwnSource)
    {
        memcpy(mData, pText, size_t(pLength));
        mLength = pLength;
        mData[mLength] = '\0';
        return *this;
    }
    // A short text into a string with no heap block goes inline at once.
    if ((mData == mInline || mData == gEmptyBuffer) && pLength + 1 < kInlineSize)
    {
        memmove(mInline, pText, size_t(pLength));
        mData = mInline;
        mLength = pLength;
        mCapacity = pLength;
        mInline[pLength] = '\0';
        return *this;
    }
    AssignBuffer(pLength, pText);
    return *this;
}

KString& KString::Append(const char* pText, int pLength)
{
    if (!pText)
    {
        Invalidate();
    }
    else
    {
        AppendBuffer(pLength, pText);
    }
    return *this;
}

KString& KString::operator+=(const char* pText)
{
    if (!pText)
    {
        Invalidate();
    }
    else
    {
        AppendBuffer(TextLength(pText), pText);
    }
    return *this;
}

KString& KString::operator+=(const KString& pOther)
{
    if (!pOther.IsOK())
    {
        Invalidate();
    }
    else
    {
        AppendBuffer(pOther.mLength, pOther.mData);
    }
    return *this;
}

KString& KString::operator+=(char pChar)
{
    AppendBuffer(1, &pChar);
    return *this;
}

KString& KString::operator+=(int pValue)
{
    char lText[20];
    const int lLength = snprintf(lText, sizeof(lText), "%d", pValue);
    AppendBuffer(lLength, lText);
    return *this;
}

KString operator+(const KString& pLeft, const KString& pRight)
{
    KString lResult;
    if (!pLeft.IsOK() || !pRight.IsOK())
    {
        lResult.Invalidate();
    }
    else
    {
        lResult.AssignConcat(pLeft.mLength, pLeft.mData, pRight.mLength, pRight.mData);
    }
    return lResult;
}

KString operator+(const KString& pLeft, char pRight)
{
    return pLeft + KString(&pRight, 1);
}

KString operator+(const KString& pLeft, const char* pRight)
{
    return pLeft + KString(pRight);
}

KString operator+(const KString& pLeft, int pRight)
{
    return pLeft + KString(pRight);
}

int KString::FindChar(char pChar, int pStart) const
{
    for (int i = ClampStart(pStart, mLength); i < mLength; ++i)
    {
        if (mData[i] == pChar)
        {
            return i;
        }
    }
    return -1;
}

int KString::ReverseFindChar(char pChar) const
{
    for (int i = mLength - 1; i >= 0; --i)
    {
        if (mData[i] == pChar)
        {
            return i;
        }
    }
    return -1;
}

int KString::FindOneOf(const char* pSet, int pStart) const
{
    if (!pSet)
    {
        return -1;
    }
    for (int i = ClampStart(pStart, mLength); i < mLength; ++i)
    {
        if (IsCharInSet(mData[i], pSet))
        {
            return i;
        }
    }
    return -1;
}

int KString::Find(const char* pText, int pStart) const
{
    if (!pText)
    {
        return 0;
    }
    const char* lFound = strstr(mData + ClampStart(pStart, mLength), pText);
    return lFound ? int(lFound - mData) : -1;
}

int KString::Compare(const char* pText) const
{
    // strcmp compares as unsigned characters; only its sign is kept.
    const int lOrder = strcmp(mData, pText ? pText : "");
    return lOrder < 0 ? -1 : (lOrder > 0 ? 1 : 0);
}

int KString::CompareNoCase(const char* pText) const
{
    return KStrCaseCmp(mData, pText ? pText : "");
}

bool KString::IsCharInSet(char pChar, const char* pSet)
{
    return CharInSet(pChar, pSet);
}

int KString::GetTokenCount(const char* pDelimiters) const
{
    int lCount = 0;
    bool lInToken = false;
    for (int i = 0; i < mLength; ++i)
    {
        const bool lDelimiter = IsCharInSet(mData[i], pDelimiters);
        if (!lDelimiter && !lInToken)
        {
            ++lCount;
        }
        lInToken = !lDelimiter;
    }
    return lCount;
}

KString KString::GetToken(int pIndex, const char* pDelimiters) const
{
    int lToken = -1;
    for (int i = 0; i < mLength && pIndex >= 0; ++i)
    {
        if (IsCharInSet(mData[i], pDelimiters))
        {
            continue;
        }
        int lEnd = i;
        while (lEnd < mLength && !IsCharInSet(mData[lEnd], pDelimiters))
        {
            ++lEnd;
        }
        if (++lToken == pIndex)
        {
            return KString(mData + i, lEnd - i);
        }
        i = lEnd;
    }
    return KString();
}

bool KString::FindAndReplace(const char* pFind, const char* pReplace, int pStart)
{
    if (!pFind || !pReplace || !*pFind)
    {
        return false;
    }
    const int lAt = Find(pFind, pStart);
    if (lAt < 0 || lAt >= kReplaceBufferSize)
    {
        return false;
    }
    const size_t lFindLength = strlen(pFind);
    const size_t lReplaceLength = strlen(pReplace);
    const size_t lTailLength = size_t(mLength) - size_t(lAt) - lFindLength;
    const size_t lNewLength = size_t(lAt) + lReplaceLength + lTailLength;
    if (lNewLength + 1 > size_t(kReplaceBufferSize))
    {
        return false;
    }
    char lWork[kReplaceBufferSize];
    memcpy(lWork, mData, size_t(lAt));
    memcpy(lWork + lAt, pReplace, lReplaceLength);
    memcpy(lWork + lAt + lReplaceLength, mData + lAt + lFindLength, lTailLength);
    return AssignBuffer(int(lNewLength), lWork);
}

bool KString::CopySubString(KString& pDest, int pCount, int pStart) const
{
    if (pStart > mLength || pCount < 0 || pStart < 0 || !IsOK())
    {
        pDest.Invalidate();
        return false;
    }
    if (static_cast<long long>(pStart) + pCount > mLength)
    {
        pCount = mLength - pStart;
    }
    // pDest may be this string: the source pointer is taken before it changes.
    return pDest.AssignBuffer(pCount, mData + pStart);
}

KString KString::Mid(int pStart, int pCount) const
{
    KString lResult;
    CopySubString(lResult, pCount, pStart);
    return lResult;
}

KString KString::MidToEnd(int pStart) const
{
    KString lResult;
    CopySubString(lResult, mLength, pStart);
    return lResult;
}

KString KString::Left(int pCount) const
{
    KString lResult;
    CopySubString(lResult, pCount, 0);
    return lResult;
}

KString KString::Right(int pCount) const
{
    KString lResult;
    CopySubString(lResult, pCount, pCount < 0 || pCount > mLength ? 0 : mLength - pCount);
    return lResult;
}

KString KString::Upper() const
{
    return WithEachCharacter(*this, toupper);
}

KString KString::Lower() const
{
    return WithEachCharacter(*this, tolower);
}

KString KString::Trim(int pSide) const
{
    if (!IsOK())
    {
        return *this;
    }
    int lBegin = 0;
    int lEnd = mLength;
    if (pSide != 0)
    {
        while (lBegin < lEnd && isspace(static_cast<unsigned char>(mData[lBegin])))
        {
            ++lBegin;
        }
    }
    if (pSide != 1)
    {
        while (lEnd > lBegin && isspace(static_cast<unsigned char>(mData[lEnd - 1])))
        {
            --lEnd;
        }
    }
    return KString(mData + lBegin, lEnd - lBegin);
}

void KStringPointerArray::DeleteAndClear()
{
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        if (KString* lString = GetAt(i))
        {
            KString::Destroy(lString);
            (*this)[i] = nullptr;
        }
    }
    Clear();
}
