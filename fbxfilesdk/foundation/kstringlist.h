// KStringList: an ordered list of owned texts, each with a pointer-sized user
// word the list never interprets. Enum properties keep their value names in
// one, and a list converts to and from one text with items separated by "~".
#ifndef FBXFILESDK_FOUNDATION_KSTRINGLIST_H
#define FBXFILESDK_FOUNDATION_KSTRINGLIST_H

#include <cstdint>
#include <new>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kstring.h"

struct KStringListItem
{
    KStringListItem(const char* pText, intptr_t pReference) : mString(pText), mReference(pReference) {}

    KString mString;
    intptr_t mReference;
};

template <class Item>
class KStringListTemplate
{
public:
    KStringListTemplate() : mList(16) {}
    virtual ~KStringListTemplate() { ClearItems(); }
    KStringListTemplate(const KStringListTemplate&) = delete;
    KStringListTemplate& operator=(const KStringListTemplate&) = delete;

    // False for an index outside the items; the item keeps its user word.
    virtual bool SetStringAt(int pIndex, const char* pText)
    {
        if (pIndex < 0 || pIndex >= GetCount())
        {
            return false;
        }
        GetItemAt(pIndex)->mString = pText;
        return true;
    }

    // An index past the end appends. The index the item stands at; -1, with
    // nothing changed, for a negative index or when memory runs out.
    virtual int InsertAt(int pIndex, const char* pText, intptr_t pReference)
    {
        if (pIndex < 0)
        {
            return -1;
        }
        Item* lItem = new (std::nothrow) Item(pText, pReference);
        if (!lItem)
        {
            return -1;
        }
        const int lIndex = mList.InsertAt(pIndex, lItem);
        if (lIndex < 0)
        {
            delete lItem;
        }
        return lIndex;
    }

    // False, with nothing changed, for an index outside the items.
    virtual bool RemoveAt(int pIndex)
    {
        if (pIndex < 0 || pIndex >= GetCount())
        {
            return false;
        }
        delete GetItemAt(pIndex);
        mList.RemoveAt(pIndex);
        return true;
    }

    virtual void Clear() { ClearItems(); }

    // Appends the items' texts to pText, "~" between two items.
    virtual void GetText(KString& pText) const
    {
        for (int i = 0; i < GetCount(); ++i)
        {
            if (i > 0)
            {
                pText += "~";
            }
            pText += GetItemAt(i)->mString;
        }
    }

    // Replaces the items by the pieces of pText between "~" separators; a
    // separator at the very end adds no empty piece. The index of the last
    // item appended, 0 when none was. The text is copied before the items
    // go, since it may be one of theirs.
    virtual int SetText(const char* pText)
    {
        const KString lText(pText);
        Clear();
        int lLast = 0;
        const char* lStart = lText.Buffer();
        const char* lEnd = lStart + lText.GetLen();
        const char* lPiece = lStart;
        while (lPiece < lEnd)
        {
            const char* lStop = lPiece;
            while (lStop < lEnd && *lStop != '~')
            {
                ++lStop;
            }
            const KString lItem(lPiece, int(lStop - lPiece));
            const int lIndex = Add(lItem.Buffer(), 0);
            if (lIndex >= 0)
            {
                lLast = lIndex;
            }
            lPiece = lStop + 1;
        }
        return lLast;
    }

    int Add(const char* pText, intptr_t pReference) { return InsertAt(GetCount(), pText, pReference); }
    int GetCount() const { return mList.GetCount(); }
    Item* GetItemAt(int pIndex) const { return static_cast<Item*>(mList.GetAt(pIndex)); }
    // The text of the item at pIndex; null outside the items.
    const char* GetStringAt(int pIndex) const
    {
        Item* lItem = GetItemAt(pIndex);
        return lItem ? lItem->mString.Buffer() : nullptr;
    }
    intptr_t GetReferenceAt(int pIndex) const
    {
        Item* lItem = GetItemAt(pIndex);
        return lItem ? lItem->mReference : 0;
    }

private:
    void ClearItems()
    {
        for (int i = 0; i < GetCount(); ++i)
        {
            delete GetItemAt(i);
        }
        mList.Clear();
    }

    KPointerArray mList;
};

class KStringList : public KStringListTemplate<KStringListItem>
{
public:
    KStringList() = default;
    KStringList(const KStringList& pOther);
    KStringList& operator=(const KStringList& pOther);

    // The index of the first item whose text equals pText exactly; -1 when none.
    int Find(const char* pText) const;
    // Replaces the items by copies of pOther's texts and user words.
    void CopyFrom(const KStringList& pOther);
};

#endif
