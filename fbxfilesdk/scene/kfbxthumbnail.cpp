// KFbxThumbnail: the image record and the byte count of each format and size.
#include "fbxfilesdk/scene/kfbxthumbnail.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {

const size_t kSmallPixelCount = 64 * 64;
const size_t kLargePixelCount = 128 * 128;
const size_t kRgbBytes = 3;
const size_t kRgbaBytes = 4;

// Bytes per pixel times the pixel count. Any format other than eRGB_24 counts 4 bytes, and any
// size other than e64x64 or e128x128 gives 0. For example, eRGBA_32 at e128x128 gives 4 * 16384 =
// 65536 bytes, and eRGB_24 at e64x64 gives 3 * 4096 = 12288.
size_t ComputeSizeInBytes(int32_t pDataFormat, int32_t pSize)
{
    const size_t lPixelBytes = pDataFormat == KFbxThumbnail::eRGB_24 ? kRgbBytes : kRgbaBytes;
    switch (pSize)
    {
    case KFbxThumbnail::e64x64: return lPixelBytes * kSmallPixelCount;
    case KFbxThumbnail::e128x128: return lPixelBytes * kLargePixelCount;
    default: return 0;
    }
}

} // namespace

// Starts with no image size, so a new thumbnail has no buffer until SetSize is called.
struct KFbxThumbnail::Record
{
    int32_t mDataFormat = eRGB_24;
    int32_t mSize = eNOT_SET;
    KMemoryOwner<uint8_t[]> mImageData;
};

KFBXOBJECT_IMPLEMENT(KFbxThumbnail)

KFbxThumbnail::KFbxThumbnail(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mData(new (std::nothrow) Record)
{
}

KFbxThumbnail::~KFbxThumbnail() = default;

// Callers check mData first. The old buffer is released before the new one is made, so its bytes
// are lost even when the count is unchanged. A zero count, or a failed nothrow allocation, leaves
// the buffer null. The () zero-fills the new bytes.
void KFbxThumbnail::Reallocate()
{
    mData->mImageData.reset();
    const size_t lBytes = ComputeSizeInBytes(mData->mDataFormat, mData->mSize);
    if (lBytes != 0)
    {
        mData->mImageData.reset(new (std::nothrow) uint8_t[lBytes]());
    }
}

void KFbxThumbnail::SetDataFormat(int32_t pDataFormat)
{
    if (!mData)
    {
        return;
    }
    // Both counts are computed before the new format is stored. The buffer is remade only when the
    // byte count changes, so moving from eRGBA_32 to any other non-eRGB_24 value keeps the buffer
    // and its bytes.
    const bool lResize =
        ComputeSizeInBytes(pDataFormat, mData->mSize) != ComputeSizeInBytes(mData->mDataFormat, mData->mSize);
    mData->mDataFormat = pDataFormat;
    if (lResize)
    {
        Reallocate();
    }
}

int32_t KFbxThumbnail::GetDataFormat() const
{
    return mData ? mData->mDataFormat : eRGB_24;
}

void KFbxThumbnail::SetSize(int32_t pSize)
{
    if (!mData)
    {
        return;
    }
    mData->mSize = pSize;
    // Reallocates on every call, so setting the same size again zeroes the image.
    Reallocate();
}

int32_t KFbxThumbnail::GetSize() const
{
    return mData ? mData->mSize : eNOT_SET;
}

size_t KFbxThumbnail::GetSizeInBytes() const
{
    // A buffer that could not be had reports no bytes rather than a size
    // that the missing buffer does not have.
    if (!mData || (!mData->mImageData && ComputeSizeInBytes(mData->mDataFormat, mData->mSize) != 0))
    {
        return 0;
    }
    return ComputeSizeInBytes(mData->mDataFormat, mData->mSize);
}

uint8_t* KFbxThumbnail::GetImageData() const
{
    return mData ? mData->mImageData.get() : nullptr;
}
