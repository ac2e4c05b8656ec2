// The first property of each name, kept for objects with many properties so
// that a look-up by name is a map search instead of a scan. Running out of
// memory answers false or null rather than throwing: the owner then drops the
// index and scans.
#ifndef FBXFILESDK_OBJECT_KPROPERTYNAMEINDEX_H
#define FBXFILESDK_OBJECT_KPROPERTYNAMEINDEX_H

#include <new>
#include <string>
#include <unordered_map>

template <class T>
class KFirstPropertyByName
{
public:
    // A later property of a name already listed leaves the first in place.
    bool Add(const char* pName, T* pProperty)
    {
        try
        {
            mFirst.emplace(pName, pProperty);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }

    T* Find(const char* pName) const
    {
        try
        {
            const auto lFound = mFirst.find(pName);
            return lFound == mFirst.end() ? nullptr : lFound->second;
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

private:
    std::unordered_map<std::string, T*> mFirst;
};

#endif
