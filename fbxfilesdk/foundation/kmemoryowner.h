// KMemoryDelete and KMemoryOwner: the one deleter of the scene library's owning
// members and locals, so that an owner states the library's way of freeing
// (through KMemoryCounted's delete where a class derives from it) rather than
// a hand-placed delete.
#ifndef FBXFILESDK_FOUNDATION_KMEMORYOWNER_H
#define FBXFILESDK_FOUNDATION_KMEMORYOWNER_H

#include <memory>

// An object made with new (std::nothrow) goes by delete, which hands a
// KMemoryCounted object's block back to the entry points of kmemory.h; an
// array made with new[] goes by delete[].
template <class T>
struct KMemoryDelete
{
    void operator()(T* pObject) const noexcept { delete pObject; }
};

template <class T>
struct KMemoryDelete<T[]>
{
    void operator()(T* pArray) const noexcept { delete[] pArray; }
};

template <class T>
using KMemoryOwner = std::unique_ptr<T, KMemoryDelete<T>>;

#endif
