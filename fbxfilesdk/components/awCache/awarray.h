// awOS::Array: the growable array of the vertex-cache file layer. Its elements live in raw
// storage and are copied and destroyed through a type record, so one array type serves
// pointers (the file factory's list) and strings (directory listings) alike.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWARRAY_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWARRAY_H

#include <cstddef>
#include <cstdint>

namespace awOS {

struct ArrayElementType
{
    // Constructs a copy of the source in uninitialised storage.
    void (*copy)(void* destination, const void* source);
    // The same for count adjacent elements.
    void (*copyRange)(void* destination, const void* source, int32_t count);
    // Destroys count adjacent elements; null for elements that need nothing.
    void (*destroy)(void* items, int32_t count);
    size_t elementSize;
};

// Pointer-sized elements, copied as they are.
extern const ArrayElementType PointerElementType;
// awString::IString elements.
extern const ArrayElementType StringElementType;

class Array
{
public:
    explicit Array(const ArrayElementType& type);
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array();

    // For arrays of pointers. These answer false, leaving the array as it was, when the
    // storage cannot grow (or the array does not hold pointers).
    bool Append(void* value);
    bool AppendCopy(const void* source);
    void Clear();
    void Free();

    int32_t GetCount() const;
    int32_t GetCapacity() const;
    // The element at index, or null outside the array.
    void* GetItem(int32_t index) const;
    template <class T>
    T* GetItemAs(int32_t index) const
    {
        return static_cast<T*>(GetItem(index));
    }

private:
    bool GrowIfFull();

    unsigned char* mItems = nullptr;
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    const ArrayElementType* mType;
};

} // namespace awOS

#endif
