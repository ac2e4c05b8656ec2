// KStringList: lookup and copying of the library's string list.
#include "fbxfilesdk/foundation/kstringlist.h"

#include <cstring>

// The base starts empty, and its own copying is deleted, so CopyFrom is what gives the new list
// its items.
KStringList::KStringList(const KStringList& pOther) : KStringListTemplate<KStringListItem>()
{
    CopyFrom(pOther);
}

KStringList& KStringList::operator=(const KStringList& pOther)
{
    if (this != &pOther)
    {
        CopyFrom(pOther);
    }
    return *this;
}

int KStringList::Find(const char* pText) const
{
    // A null text answers -1 before strcmp, which must not be given null.
    if (!pText)
    {
        return -1;
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        if (std::strcmp(GetStringAt(i), pText) == 0)
        {
            return i;
        }
    }
    return -1;
}

void KStringList::CopyFrom(const KStringList& pOther)
{
    if (this == &pOther)
    {
        return;
    }
    // The old items go first; each copy is appended in order, and an item whose Add fails is left
    // out without notice.
    Clear();
    for (int i = 0; i < pOther.GetCount(); ++i)
    {
        Add(pOther.GetStringAt(i), pOther.GetReferenceAt(i));
    }
}
