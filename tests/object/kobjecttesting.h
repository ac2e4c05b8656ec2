// Shared helpers of the object tests that make and release plain objects: a
// named object, its release, and a set of objects released in reverse order
// at the end of a test.
#ifndef TESTS_OBJECT_KOBJECTTESTING_H
#define TESTS_OBJECT_KOBJECTTESTING_H

#include <vector>

#include "fbxfilesdk/object/kobject.h"

namespace objtest {
inline KObject* NewObject(const char* pName)
{
    KObject* lObject = new KObject;
    lObject->SetName(pName);
    return lObject;
}

inline void Release(KObject* pObject)
{
    pObject->Destruct();
    pObject->Destroy(0);
}

// Objects released at the end of a test, in reverse order.
struct Objects
{
    std::vector<KObject*> mItems;
    template <class T>
    T* Add(T* pObject)
    {
        mItems.push_back(pObject);
        return pObject;
    }
    KObject* Make(const char* pName) { return Add(NewObject(pName)); }
    ~Objects()
    {
        for (auto lIt = mItems.rbegin(); lIt != mItems.rend(); ++lIt)
        {
            Release(*lIt);
        }
    }
};
} // namespace objtest

#endif
