// KDataType: the run-time type of a low-level property value, with its size,
// component count and base type (the family it belongs to). The instances
// are constant data, usable from any static initializer.
#ifndef FBXFILESDK_OBJECT_KDATATYPE_H
#define FBXFILESDK_OBJECT_KDATATYPE_H

class KDataType
{
public:
    // A null base type makes the type its own base: the families.
    constexpr KDataType(const char* pName, int pSize, int pComponentCount, const KDataType* pBaseType)
        : mSize(pSize), mComponentCount(pComponentCount), mName(pName), mBaseType(pBaseType)
    {
    }
    virtual ~KDataType() = default;
    KDataType(const KDataType&) = delete;
    KDataType& operator=(const KDataType&) = delete;

    const char* GetName() const { return mName; }
    int GetSize() const { return mSize; }
    int GetComponentCount() const { return mComponentCount; }
    const KDataType* GetBaseType() const { return mBaseType ? mBaseType : this; }

private:
    int mSize;
    int mComponentCount;
    const char* mName;
    const KDataType* mBaseType;
};

// The families.
extern const KDataType* const gDataTypeNumber;
extern const KDataType* const gDataTypeTime;
extern const KDataType* const gDataTypeVector;
extern const KDataType* const gDataTypeVector4;
extern const KDataType* const gDataTypeMatrix;
// Leaves that properties tell apart by identity.
extern const KDataType* const gDataTypeAction;
extern const KDataType* const gDataTypeBool;
extern const KDataType* const gDataTypeInteger;
extern const KDataType* const gDataTypeEnum;
extern const KDataType* const gDataTypeColor;
extern const KDataType* const gDataTypeColorAndAlpha;

#endif
