// Layer elements: each kind fixes the item size of its direct array; the
// user-data element manages one data array per column besides.
#include "fbxfilesdk/geometry/kfbxlayerelement.h"

#include <cstdint>
#include <new>

class KFbxSurfaceMaterial;
class KFbxTexture;

namespace {
// The growth step of every direct, index and column array made in this file.
const int kElementStep = 16;

// Bytes per item of a user-data column, 0 for a type without data.
int ColumnItemSize(const KFbxDataType& pType)
{
    switch (pType.GetType())
    {
    case eFbxBool: return 1;
    case eFbxInt:
    case eFbxFloat: return 4;
    case eFbxDouble: return 8;
    default: return 0;
    }
}
} // namespace

// Every element starts unmapped and referring directly.
KFbxLayerElement::KFbxLayerElement() : mMappingMode(eNONE), mReferenceMode(eDIRECT) {}

int* KFbxLayerElement::GetIndices(KFbxLayerElementTemplate* pElement)
{
    // Both "Index" and "IndexToDirect" get the index array's storage.
    if (!pElement || pElement->GetReferenceMode() == eDIRECT)
    {
        return nullptr;
    }
    return static_cast<int*>(pElement->GetIndexArray().GetData());
}

// Index items are 32-bit ints whatever the kind; only the direct array's item size varies.
KFbxLayerElementTemplate::KFbxLayerElementTemplate(int pItemSize)
    : mDirectArray(kElementStep, pItemSize), mIndexArray(kElementStep, int(sizeof(int32_t)))
{
}

bool KFbxLayerElementTemplate::CopyFrom(const KFbxLayerElementTemplate& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    if (!mDirectArray.CopyFrom4ByteItems(pOther.mDirectArray) || !mIndexArray.CopyFrom4ByteItems(pOther.mIndexArray))
    {
        return false;
    }
    // The modes and name are copied only once both arrays have been copied.
    mMappingMode = pOther.mMappingMode;
    mReferenceMode = pOther.mReferenceMode;
    mName = pOther.mName;
    return true;
}

KFbxLayerElementNormal::KFbxLayerElementNormal() : KFbxLayerElementTemplate(int(sizeof(KVector4))) {}

KFbxLayerElementMaterial::KFbxLayerElementMaterial() : KFbxLayerElementTemplate(int(sizeof(KFbxSurfaceMaterial*))) {}

KFbxLayerElementPolygonGroup::KFbxLayerElementPolygonGroup() : KFbxLayerElementTemplate(int(sizeof(int32_t))) {}

KFbxLayerElementUV::KFbxLayerElementUV() : KFbxLayerElementTemplate(int(sizeof(KVector2))) {}

KFbxLayerElementVertexColor::KFbxLayerElementVertexColor() : KFbxLayerElementTemplate(int(sizeof(KColorRGBA))) {}

KFbxLayerElementSmoothing::KFbxLayerElementSmoothing() : KFbxLayerElementTemplate(int(sizeof(bool))) {}

KFbxLayerElementVisibility::KFbxLayerElementVisibility() : KFbxLayerElementTemplate(int(sizeof(bool))) {}

KFbxLayerElementTexture::KFbxLayerElementTexture()
    : KFbxLayerElementTemplate(int(sizeof(KFbxTexture*))), mChannelDataType(nullptr), mBlendMode(eTRANSLUCENT),
      mAlpha(1.0)
{
    // This overrides the "Direct" default that the head's constructor sets.
    mReferenceMode = eINDEX_TO_DIRECT;
}

KFbxLayerElementTexture& KFbxLayerElementTexture::operator=(const KFbxLayerElementTexture& pOther)
{
    CopyTextureFrom(pOther);
    return *this;
}

bool KFbxLayerElementTexture::CopyTextureFrom(const KFbxLayerElementTexture& pOther)
{
    // The texture fields are copied first, so they are set even when the array copy then fails.
    mChannelDataType = pOther.mChannelDataType;
    mBlendMode = pOther.mBlendMode;
    mAlpha = pOther.mAlpha;
    return CopyFrom(pOther);
}

void KFbxLayerElementTexture::ResetMapping(EMappingMode pMode)
{
    mReferenceMode = eINDEX_TO_DIRECT;
    mIndexArray.Clear();
    // "ByPolygon" leaves the index array empty.
    if (pMode == eBY_POLYGON)
    {
        mMappingMode = eBY_POLYGON;
        return;
    }
    // Every other mode, eBY_CONTROL_POINT included, becomes "AllSame", with a single index 0
    // pointing at the first direct item.
    mMappingMode = eALL_SAME;
    const int32_t lZero = 0;
    mIndexArray.AddPointer(&lZero);
}

// The direct array's items are pointers, one per column, each to that column's data array.
KFbxLayerElementUserData::KFbxLayerElementUserData() : KFbxLayerElementTemplate(int(sizeof(KDynamicArray*))), mId(0) {}

KFbxLayerElementUserData::KFbxLayerElementUserData(int pId, int pColumnCount, const KFbxDataType* pDataTypes,
                                                   const char* const* pNames)
    : KFbxLayerElementUserData()
{
    mId = pId;
    // Null types or names force zero columns; a negative count already skips the loop.
    if (!pDataTypes || !pNames)
    {
        pColumnCount = 0;
    }
    for (int i = 0; i < pColumnCount; ++i)
    {
        KString* lName = new (std::nothrow) KString(pNames[i] ? pNames[i] : "");
        // If a name cannot be stored, the whole element is cleared, dropping the columns added so
        // far.
        if (!lName || mNames.Add(lName) < 0)
        {
            KString::Destroy(lName);
            Clear();
            return;
        }
        // Names and types are added in step, so GetColumnCount, which counts types, matches the
        // names.
        if (mDataTypes.Add(pDataTypes[i]) < 0)
        {
            Clear();
            return;
        }
    }
    // Data arrays are made only after every column's type is known.
    if (!AllocateColumns())
    {
        Clear();
    }
}

KFbxLayerElementUserData::~KFbxLayerElementUserData()
{
    Clear();
}

KFbxLayerElementUserData& KFbxLayerElementUserData::operator=(const KFbxLayerElementUserData& pOther)
{
    // Self-assignment is skipped; a failed copy leaves this element cleared.
    if (this != &pOther && !CopyFrom(pOther))
    {
        Clear();
    }
    return *this;
}

bool KFbxLayerElementUserData::CopyFrom(const KFbxLayerElementUserData& pOther)
{
    // The head (modes and name) stays this element's: a layer copy sets it
    // itself, and a manager's copy carries its own name.
    Clear();
    mId = pOther.mId;
    for (int i = 0; i < pOther.mNames.GetCount(); ++i)
    {
        KString* lName = new (std::nothrow) KString(*pOther.mNames.GetAt(i));
        if (!lName || mNames.Add(lName) < 0)
        {
            KString::Destroy(lName);
            return false;
        }
    }
    // With the types copied, AllocateColumns gives this element the same columns with data arrays
    // as the source.
    if (!mDataTypes.CopyFrom4ByteItems(pOther.mDataTypes) || !AllocateColumns())
    {
        return false;
    }
    for (int i = 0; i < GetColumnCount(); ++i)
    {
        KDynamicArray* lColumn = GetColumnData(i);
        const KDynamicArray* lSource = pOther.GetColumnData(i);
        // Column data is copied only where both sides have an array, which the equal types make
        // the same columns.
        if (lColumn && lSource && !lColumn->CopyFrom4ByteItems(*lSource))
        {
            return false;
        }
    }
    // The index array is copied last; its failure is the result.
    return mIndexArray.CopyFrom4ByteItems(pOther.mIndexArray);
}

bool KFbxLayerElementUserData::AllocateColumns()
{
    // Old column arrays are freed first, so calling this again does not leak them.
    FreeColumnData();
    const int lCount = GetColumnCount();
    // The direct array gets one pointer slot per column.
    if (!mDirectArray.Resize(lCount))
    {
        return false;
    }
    KDynamicArray** lColumns = static_cast<KDynamicArray**>(mDirectArray.GetData());
    for (int i = 0; i < lCount; ++i)
    {
        const int lItemSize = ColumnItemSize(GetDataType(i));
        if (lItemSize == 0)
        {
            continue;
        }
        lColumns[i] = new (std::nothrow) KDynamicArray(kElementStep, lItemSize);
        // A failed allocation leaves earlier columns' arrays in place; the constructor then calls
        // Clear to free them.
        if (!lColumns[i])
        {
            return false;
        }
    }
    return true;
}

void KFbxLayerElementUserData::FreeColumnData()
{
    KDynamicArray** lColumns = static_cast<KDynamicArray**>(mDirectArray.GetData());
    for (int i = 0; i < mDirectArray.GetCount(); ++i)
    {
        // Each column array is deleted and its slot nulled before the direct array is emptied.
        delete lColumns[i];
        lColumns[i] = nullptr;
    }
    mDirectArray.Clear();
}

void KFbxLayerElementUserData::Clear()
{
    // Column data goes first, while the direct array still holds the pointers to free.
    FreeColumnData();
    mNames.DeleteAndClear();
    mIndexArray.Clear();
    mDataTypes.Clear();
}

bool KFbxLayerElementUserData::ResizeAllDirectArrays(int pCount)
{
    // A negative count is refused before any column is resized.
    if (pCount < 0)
    {
        return false;
    }
    for (int i = 0; i < GetColumnCount(); ++i)
    {
        KDynamicArray* lColumn = GetColumnData(i);
        if (lColumn && !lColumn->SetCount(pCount))
        {
            return false;
        }
    }
    return true;
}

KFbxDataType KFbxLayerElementUserData::GetDataType(int pColumn) const
{
    return mDataTypes.GetAt(pColumn);
}

const char* KFbxLayerElementUserData::GetColumnName(int pColumn) const
{
    const KString* lName = mNames.GetAt(pColumn);
    return lName ? lName->Buffer() : nullptr;
}

KDynamicArray* KFbxLayerElementUserData::GetColumnData(int pColumn)
{
    // Bounds come from the direct array, which after a failed allocation can be shorter than the
    // column count.
    if (pColumn < 0 || pColumn >= mDirectArray.GetCount())
    {
        return nullptr;
    }
    return static_cast<KDynamicArray**>(mDirectArray.GetData())[pColumn];
}

const KDynamicArray* KFbxLayerElementUserData::GetColumnData(int pColumn) const
{
    // The non-const overload only reads, so casting away const here changes nothing.
    return const_cast<KFbxLayerElementUserData*>(this)->GetColumnData(pColumn);
}
