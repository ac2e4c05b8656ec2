// Name text functions. A search for the last separator steps over each hit
// by a fixed amount, so a run of more colons than the separator holds is cut
// at a fixed place, not at the run's true end.
#include "fbxfilesdk/object/kobjectname.h"

#include <cstring>

namespace {
const char* TextOr(const char* pText)
{
    return pText ? pText : "";
}

// The last hit of pSeparator in pText, each new search starting pStep
// characters after the previous hit; -1 when there is none.
int FindLast(const char* pText, const char* pSeparator, int pStep)
{
    int lLast = -1;
    const char* lFrom = pText;
    while (const char* lHit = std::strstr(lFrom, pSeparator))
    {
        lLast = int(lHit - pText);
        lFrom = lHit + pStep;
    }
    return lLast;
}

// Takes the part before the last separator out of pRest.
KString TakePart(KString& pRest, const char* pSeparator, int pStep)
{
    const int lAt = FindLast(pRest.Buffer(), pSeparator, pStep);
    if (lAt < 0)
    {
        return KString();
    }
    KString lPart = pRest.Left(lAt);
    pRest = pRest.MidToEnd(lAt + int(std::strlen(pSeparator)));
    return lPart;
}

bool EndsWith(const char* pText, size_t pLength, const char* pPiece, size_t pPieceLength)
{
    return pPieceLength <= pLength && std::strncmp(pText + pLength - pPieceLength, pPiece, pPieceLength) == 0;
}
} // namespace

KString KObjectComposeName(const char*, const char* pClass, const char* pNameSpace, const char* pName)
{
    KString lName;
    if (pClass && *pClass)
    {
        lName += pClass;
        lName += "::";
    }
    if (pNameSpace && *pNameSpace)
    {
        lName += pNameSpace;
        lName += ":";
    }
    lName += TextOr(pName);
    return lName;
}

void KObjectSplitName(const char* pFullName, KString& pOuter, KString& pClass, KString& pNameSpace, KString& pName)
{
    KString lRest(TextOr(pFullName));
    pOuter = TakePart(lRest, ":::", 2);
    pClass = TakePart(lRest, "::", 2);
    pNameSpace = TakePart(lRest, ":", 1);
    pName = lRest;
}

KString KObjectAppendNamePart(const char* pPrefix, const char* pPart)
{
    const char* lPrefix = TextOr(pPrefix);
    const char* lPart = TextOr(pPart);
    KString lResult;
    const KString lPrefixed = KString(lPrefix) + ":";
    if (*lPrefix && !std::strstr(lPart, lPrefixed.Buffer()))
    {
        if (!*lPart)
        {
            lResult = lPrefix;
        }
        else if (*lPart == ':')
        {
            lResult = KString(lPrefix) + lPart;
        }
        else
        {
            lResult = lPrefixed + lPart;
        }
    }
    else
    {
        lResult = *lPart == ':' ? lPart + 1 : lPart;
    }
    if (lResult.GetLen() > 0 && lResult[lResult.GetLen() - 1] == ':')
    {
        lResult = lResult.Left(lResult.GetLen() - 1);
    }
    return lResult;
}

KString KObjectStripNamePrefix(const char* pReference, const char* pName)
{
    const char* lReference = TextOr(pReference);
    const char* lName = TextOr(pName);
    const size_t lReferenceLength = std::strlen(lReference);
    const size_t lNameLength = std::strlen(lName);
    size_t lPiece = lNameLength;
    while (lPiece > 0)
    {
        if (EndsWith(lReference, lReferenceLength, lName, lPiece))
        {
            return lPiece + 1 < lNameLength ? KString(lName + lPiece + 1) : KString();
        }
        // Cut at the last ":" of the piece that is not its first character.
        size_t lCut = 0;
        for (size_t i = lPiece - 1; i > 0; --i)
        {
            if (lName[i] == ':')
            {
                lCut = i;
                break;
            }
        }
        lPiece = lCut;
    }
    return KString(lName);
}
