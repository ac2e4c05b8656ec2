// KDataType: the run-time type of a low-level property value, with its size,
// component count, base type (the family it belongs to), default value, text
// form and component names. The library's instances are constant data, usable
// from any static initializer, and are found by name in a sorted registry.
#ifndef FBXFILESDK_OBJECT_KDATATYPE_H
#define FBXFILESDK_OBJECT_KDATATYPE_H

class KDataType
{
public:
    // A type of size 0 and no components, its own base; pRegister adds it to
    // the registry of names until it is destroyed.
    KDataType(const char* pName, bool pRegister);
    virtual ~KDataType();
    KDataType(const KDataType&) = delete;
    KDataType& operator=(const KDataType&) = delete;

    // Each answers false (or null) here; the families give them meaning.
    virtual bool SetDefaultValue(void* pValue) const;
    // False when the text does not hold a value of the type.
    virtual bool ValueFromString(const char* pText, void* pValue) const;
    // Writes at most pBufferSize bytes, the terminating zero included, so a
    // short buffer gets the start of the text.
    virtual bool ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const;
    virtual const char* GetMemberName(int pIndex) const;

    const char* GetName() const { return mName; }
    int GetSize() const { return mSize; }
    int GetComponentCount() const { return mComponentCount; }
    const KDataType* GetBaseType() const { return mBaseType ? mBaseType : this; }

protected:
    // A null base type makes the type its own base: the families. Constant
    // initialization keeps the library's instances valid before any code runs;
    // the registry takes them in on its first use.
    constexpr KDataType(const char* pName, int pSize, int pComponentCount, const KDataType* pBaseType)
        : mSize(pSize), mComponentCount(pComponentCount), mName(pName), mBaseType(pBaseType)
    {
    }

private:
    int mSize;
    int mComponentCount;
    const char* mName;
    const KDataType* mBaseType;
};

// One double.
class KDataTypeNumber : public KDataType
{
public:
    constexpr KDataTypeNumber(const char* pName, const KDataType* pBaseType) : KDataType(pName, 8, 1, pBaseType) {}

    bool SetDefaultValue(void* pValue) const override;
    bool ValueFromString(const char* pText, void* pValue) const override;
    bool ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const override;
    const char* GetMemberName(int pIndex) const override;
};

// A KTime; its text is the time code or frame of the global time mode.
class KDataTypeTime : public KDataType
{
public:
    constexpr KDataTypeTime(const char* pName, const KDataType* pBaseType) : KDataType(pName, 8, 0, pBaseType) {}

    bool SetDefaultValue(void* pValue) const override;
    bool ValueFromString(const char* pText, void* pValue) const override;
    bool ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const override;
    const char* GetMemberName(int pIndex) const override;
};

// A run of doubles as many as the components, written "{x,y,z}" and so on,
// the members named "x", "y", "z", "w" in turn. pMemberNames (pMemberCount of
// them) replaces those names for a leaf with names of its own. The vector
// families differ only in their count.
class KDataTypeVectorBase : public KDataType
{
public:
    bool SetDefaultValue(void* pValue) const override;
    bool ValueFromString(const char* pText, void* pValue) const override;
    bool ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const override;
    const char* GetMemberName(int pIndex) const override;

protected:
    constexpr KDataTypeVectorBase(const char* pName, int pComponentCount, const KDataType* pBaseType,
                                  const char* const* pMemberNames, int pMemberCount)
        : KDataType(pName, 8 * pComponentCount, pComponentCount, pBaseType), mMemberNames(pMemberNames),
          mMemberCount(pMemberCount)
    {
    }

private:
    const char* const* mMemberNames;
    int mMemberCount;
};

// Three doubles, written "{x,y,z}".
class KDataTypeVector : public KDataTypeVectorBase
{
public:
    constexpr KDataTypeVector(const char* pName, const KDataType* pBaseType, const char* const* pMemberNames = nullptr,
                              int pMemberCount = 0)
        : KDataTypeVectorBase(pName, 3, pBaseType, pMemberNames, pMemberCount)
    {
    }
};

// Four doubles, written "{x,y,z,w}".
class KDataTypeVector4 : public KDataTypeVectorBase
{
public:
    constexpr KDataTypeVector4(const char* pName, const KDataType* pBaseType, const char* const* pMemberNames = nullptr,
                               int pMemberCount = 0)
        : KDataTypeVectorBase(pName, 4, pBaseType, pMemberNames, pMemberCount)
    {
    }
};

// Sixteen doubles, written as sixteen numbers between braces.
class KDataTypeMatrix : public KDataType
{
public:
    constexpr KDataTypeMatrix(const char* pName, const KDataType* pBaseType) : KDataType(pName, 128, 16, pBaseType) {}

    bool SetDefaultValue(void* pValue) const override;
    bool ValueFromString(const char* pText, void* pValue) const override;
    bool ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const override;
    const char* GetMemberName(int pIndex) const override;
};

// Adds a type to the registry of names and returns the type that already had
// its name, or null. A full registry adds nothing.
const KDataType* KDataTypeRegistryAdd(const KDataType* pDataType);
// The registered type of a name ("Trigger" is the "Action" type); null when absent.
const KDataType* KDataTypeFindByName(const char* pName);
// Changes whenever a type joins or leaves the registry: a name's answer kept
// under one value holds while it lasts.
unsigned KDataTypeRegistryGeneration();
// The number of decimals of numeric texts, read once from the settings file.
int KDataTypeGetDecimalCount();

// The families.
extern const KDataType* const gDataTypeNumber;
extern const KDataType* const gDataTypeTime;
extern const KDataType* const gDataTypeVector;
extern const KDataType* const gDataTypeVector4;
extern const KDataType* const gDataTypeMatrix;

// Numbers.
extern const KDataType* const KDataTypeReal;
extern const KDataType* const KDataTypeInteger;
extern const KDataType* const KDataTypeFloat;
extern const KDataType* const KDataTypeAction;
extern const KDataType* const KDataTypeIntensity;
extern const KDataType* const KDataTypeConeAngle;
extern const KDataType* const KDataTypeFog;
extern const KDataType* const KDataTypeShape;
extern const KDataType* const KDataTypeFieldOfView;
extern const KDataType* const KDataTypeFieldOfViewX;
extern const KDataType* const KDataTypeFieldOfViewY;
extern const KDataType* const KDataTypeOpticalCenterX;
extern const KDataType* const KDataTypeOpticalCenterY;
extern const KDataType* const KDataTypeRoll;
extern const KDataType* const KDataTypeCameraIndex;
extern const KDataType* const KDataTypeTimeWarp;
extern const KDataType* const KDataTypeVisibility;
extern const KDataType* const KDataTypeBool;
extern const KDataType* const KDataTypeEnum;
extern const KDataType* const KDataTypeOcclusion;
extern const KDataType* const KDataTypeWeight;
extern const KDataType* const KDataTypeIKReachTranslation;
extern const KDataType* const KDataTypeIKReachRotation;

// Three doubles.
extern const KDataType* const KDataTypeColor;
extern const KDataType* const KDataTypeTranslationUV;
extern const KDataType* const KDataTypeScalingUV;
extern const KDataType* const KDataTypeColorHSB;
extern const KDataType* const KDataTypeTranslation;
extern const KDataType* const KDataTypeScaling;
extern const KDataType* const KDataTypeRotation;
extern const KDataType* const KDataTypeLclTranslation;
extern const KDataType* const KDataTypeLclScaling;
extern const KDataType* const KDataTypeLclRotation;
extern const KDataType* const KDataTypeOrientation;
extern const KDataType* const KDataTypeLookAt;

// Four doubles.
extern const KDataType* const KDataTypeColorAndAlpha;
extern const KDataType* const KDataTypeQuaternion;
extern const KDataType* const KDataTypeLclQuaternion;

// Matrices.
extern const KDataType* const KDataTypeMatrixTranslation;
extern const KDataType* const KDataTypeMatrixScaling;
extern const KDataType* const KDataTypeMatrixRotation;
extern const KDataType* const KDataTypeMatrixTransformation;

#endif
