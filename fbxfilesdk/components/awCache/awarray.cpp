// The growable array of the vertex-cache file layer. Growth copies the elements through
// the type record into new storage rather than moving their bytes, so elements that own
// memory (strings) stay valid.
#include "fbxfilesdk/components/awCache/awarray.h"

#include "fbxfilesdk/components/awCache/awstring.h"

#include <cstring>
#include <limits>
#include <new>

namespace awOS {

namespace {

// Small arrays grow by a fixed step, larger ones double.
constexpr int32_t kLinearGrowthLimit = 32;
// Example: capacity runs 0, 8, 16, 24, 32 in steps, then 64, 128 by doubling.
constexpr int32_t kLinearGrowthStep = 8;

void CopyPointer(void* destination, const void* source)
{
    std::memcpy(destination, source, sizeof(void*));
}

// A zero or negative count copies nothing.
void CopyPointers(void* destination, const void* source, int32_t count)
{
    if (count > 0)
    {
        std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(void*));
    }
}

// Copy-constructs in place, so the destination must be raw storage, never a live string.
void CopyString(void* destination, const void* source)
{
    new (destination) awString::IString(*static_cast<const awString::IString*>(source));
}

void CopyStrings(void* destination, const void* source, int32_t count)
{
    auto* to = static_cast<awString::IString*>(destination);
    const auto* from = static_cast<const awString::IString*>(source);
    for (int32_t i = 0; i < count; ++i)
    {
        new (to + i) awString::IString(from[i]);
    }
}

// Runs destructors only; the array releases the storage itself.
void DestroyStrings(void* items, int32_t count)
{
    auto* strings = static_cast<awString::IString*>(items);
    for (int32_t i = 0; i < count; ++i)
    {
        strings[i].~IString();
    }
}

} // namespace

// Pointers need no destroy step, so Clear and Free leave whatever they point to alone.
const ArrayElementType PointerElementType = {CopyPointer, CopyPointers, nullptr, sizeof(void*)};
const ArrayElementType StringElementType = {CopyString, CopyStrings, DestroyStrings, sizeof(awString::IString)};

Array::Array(const ArrayElementType& type) : mType(&type) {}

Array::~Array()
{
    Free();
}

// Returns true at once while there is room; every false return leaves items, count and capacity as
// they were.
bool Array::GrowIfFull()
{
    if (mCount < mCapacity)
    {
        return true;
    }
    int32_t newCapacity = 0;
    // Below 32 the capacity grows by 8; up to half the int32 range it doubles; beyond that
    // doubling would overflow, so growth is refused.
    if (mCapacity < kLinearGrowthLimit)
    {
        newCapacity = mCapacity + kLinearGrowthStep;
    }
    else if (mCapacity <= std::numeric_limits<int32_t>::max() / 2)
    {
        newCapacity = mCapacity * 2;
    }
    else
    {
        return false;
    }
    // Refuses a byte count that would overflow size_t, before anything is allocated.
    if (static_cast<size_t>(newCapacity) > std::numeric_limits<size_t>::max() / mType->elementSize)
    {
        return false;
    }
    auto* storage = static_cast<unsigned char*>(
        ::operator new(static_cast<size_t>(newCapacity) * mType->elementSize, std::nothrow));
    if (storage == nullptr)
    {
        return false;
    }
    // The elements are copied into the new storage before the old ones are destroyed and freed, so
    // a failed allocation above never touches them.
    if (mItems != nullptr)
    {
        mType->copyRange(storage, mItems, mCount);
        if (mType->destroy != nullptr && mCount > 0)
        {
            mType->destroy(mItems, mCount);
        }
        ::operator delete(mItems);
    }
    mItems = storage;
    mCapacity = newCapacity;
    return true;
}

bool Array::Append(void* value)
{
    // Only element types the size of a pointer accept a raw pointer value.
    if (mType->elementSize != sizeof(void*) || !GrowIfFull())
    {
        return false;
    }
    // Stores the pointer value itself, not what it points to; AppendCopy instead copies the
    // element at source through the type record.
    std::memcpy(mItems + static_cast<size_t>(mCount) * mType->elementSize, &value, sizeof(void*));
    ++mCount;
    return true;
}

bool Array::AppendCopy(const void* source)
{
    if (!GrowIfFull())
    {
        return false;
    }
    mType->copy(mItems + static_cast<size_t>(mCount) * mType->elementSize, source);
    ++mCount;
    return true;
}

void Array::Clear()
{
    // Destroys the elements but keeps the storage and capacity for reuse.
    if (mType->destroy != nullptr && mCount > 0)
    {
        mType->destroy(mItems, mCount);
    }
    mCount = 0;
}

void Array::Free()
{
    if (mItems == nullptr)
    {
        return;
    }
    Clear();
    ::operator delete(mItems);
    // Capacity returns to 0, so the next append restarts growth at 8.
    mItems = nullptr;
    mCapacity = 0;
}

int32_t Array::GetCount() const
{
    return mCount;
}

int32_t Array::GetCapacity() const
{
    return mCapacity;
}

void* Array::GetItem(int32_t index) const
{
    if (index < 0 || index >= mCount)
    {
        return nullptr;
    }
    // The address points into the current storage and goes stale once a later append grows it.
    return mItems + static_cast<size_t>(index) * mType->elementSize;
}

} // namespace awOS
