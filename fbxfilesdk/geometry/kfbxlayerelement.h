// Layer elements: the records that attach data (normals, materials, texture
// coordinates, colours, flags, user columns...) to the control points,
// polygon vertices, polygons or edges of a geometry. They are plain records,
// not scene objects: the SDK manager creates them, keeps them in one pool per
// kind and deletes them (through the kind's own type) when it is destroyed.
#ifndef FBXFILESDK_GEOMETRY_KFBXLAYERELEMENT_H
#define FBXFILESDK_GEOMETRY_KFBXLAYERELEMENT_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kfbxdatatype.h"

class KFbxLayerElementTemplate;

// The head of every element: how its items map onto the geometry and how
// they are referenced, and a name.
class KFbxLayerElement
{
public:
    enum EMappingMode : int
    {
        eNONE = 0,
        eBY_CONTROL_POINT = 1,
        eBY_POLYGON_VERTEX = 2,
        eBY_POLYGON = 3,
        eBY_EDGE = 4,
        eALL_SAME = 5
    };
    enum EReferenceMode : int
    {
        eDIRECT = 0,
        eINDEX = 1,
        eINDEX_TO_DIRECT = 2
    };
    // The kinds of element; 3 and 10 to 23 also name the material channels
    // whose textures and texture coordinates a layer holds.
    enum ELayerElementType : int
    {
        eUNDEFINED = 0,
        eNORMAL = 1,
        eMATERIAL = 2,
        eDIFFUSE_TEXTURES = 3,
        ePOLYGON_GROUP = 4,
        eUV = 5,
        eVERTEX_COLOR = 6,
        eSMOOTHING = 7,
        eUSER_DATA = 8,
        eVISIBILITY = 9,
        eEMISSIVE_TEXTURES = 10,
        eEMISSIVE_FACTOR_TEXTURES = 11,
        eAMBIENT_TEXTURES = 12,
        eAMBIENT_FACTOR_TEXTURES = 13,
        eDIFFUSE_FACTOR_TEXTURES = 14,
        eSPECULAR_TEXTURES = 15,
        eNORMALMAP_TEXTURES = 16,
        eSPECULAR_FACTOR_TEXTURES = 17,
        eSHININESS_TEXTURES = 18,
        eBUMP_TEXTURES = 19,
        eTRANSPARENT_TEXTURES = 20,
        eTRANSPARENCY_FACTOR_TEXTURES = 21,
        eREFLECTION_TEXTURES = 22,
        eREFLECTION_FACTOR_TEXTURES = 23
    };

    KFbxLayerElement();

    // The index array's storage when the element refers through it (reference
    // mode "Index" or "IndexToDirect"); null otherwise and for a null element.
    static int* GetIndices(KFbxLayerElementTemplate* pElement);

    EMappingMode GetMappingMode() const { return mMappingMode; }
    void SetMappingMode(EMappingMode pMode) { mMappingMode = pMode; }
    EReferenceMode GetReferenceMode() const { return mReferenceMode; }
    void SetReferenceMode(EReferenceMode pMode) { mReferenceMode = pMode; }
    const char* GetName() const { return mName.Buffer(); }
    void SetName(const char* pName) { mName = pName; }

protected:
    EMappingMode mMappingMode;
    EReferenceMode mReferenceMode;
    KString mName;
};

typedef KFbxLayerElement::ELayerElementType KFbxLayerElementType;

// An element with data: the direct array of the kind's items and the index
// array of ints that refers into it, both growing by 16 items.
class KFbxLayerElementTemplate : public KFbxLayerElement
{
public:
    explicit KFbxLayerElementTemplate(int pItemSize);

    KDynamicArray& GetDirectArray() { return mDirectArray; }
    const KDynamicArray& GetDirectArray() const { return mDirectArray; }
    KDynamicArray& GetIndexArray() { return mIndexArray; }
    const KDynamicArray& GetIndexArray() const { return mIndexArray; }

    // The modes, the name and copies of both arrays; false (with the arrays
    // left as they were) when memory runs out.
    bool CopyFrom(const KFbxLayerElementTemplate& pOther);

protected:
    KDynamicArray mDirectArray;
    KDynamicArray mIndexArray;
};

// Items: KVector4.
class KFbxLayerElementNormal : public KFbxLayerElementTemplate
{
public:
    KFbxLayerElementNormal();
};

// Items: KFbxSurfaceMaterial pointers.
class KFbxLayerElementMaterial : public KFbxLayerElementTemplate
{
public:
    KFbxLayerElementMaterial();
};

// Items: int group numbers.
class KFbxLayerElementPolygonGroup : public KFbxLayerElementTemplate
{
public:
    KFbxLayerElementPolygonGroup();
};

// Items: KVector2.
class KFbxLayerElementUV : public KFbxLayerElementTemplate
{
public:
    KFbxLayerElementUV();
};

// Items: KColorRGBA.
class KFbxLayerElementVertexColor : public KFbxLayerElementTemplate
{
public:
    KFbxLayerElementVertexColor();
};

// Items: one-byte bools.
class KFbxLayerElementSmoothing : public KFbxLayerElementTemplate
{
public:
    KFbxLayerElementSmoothing();
};

// Items: one-byte bools.
class KFbxLayerElementVisibility : public KFbxLayerElementTemplate
{
public:
    KFbxLayerElementVisibility();
};

// Items: KFbxTexture pointers. A texture element starts indexed to direct,
// translucent and fully opaque.
class KFbxLayerElementTexture : public KFbxLayerElementTemplate
{
public:
    enum EBlendMode : int
    {
        eTRANSLUCENT = 0,
        eADD = 1,
        eMODULATE = 2,
        eMODULATE2 = 3,
        eMAXBLEND = 4
    };

    KFbxLayerElementTexture();
    KFbxLayerElementTexture(const KFbxLayerElementTexture&) = delete;
    // The channel, blend mode and alpha, then the head and arrays as CopyFrom.
    KFbxLayerElementTexture& operator=(const KFbxLayerElementTexture& pOther);
    // The same copy; false when memory for the arrays runs out.
    bool CopyTextureFrom(const KFbxLayerElementTexture& pOther);

    EBlendMode GetBlendMode() const { return mBlendMode; }
    void SetBlendMode(EBlendMode pMode) { mBlendMode = pMode; }
    double GetAlpha() const { return mAlpha; }
    void SetAlpha(double pAlpha) { mAlpha = pAlpha; }
    // The data type of the material channel the element serves; null until
    // it is stored into a layer.
    const KFbxDataType* GetChannelDataType() const { return mChannelDataType; }
    void SetChannelDataType(const KFbxDataType* pType) { mChannelDataType = pType; }

    // Refers through the index array again: reference "IndexToDirect" and
    // an empty index array, mapped "ByPolygon" for that mode (BeginPolygon
    // fills the indices) and "AllSame" with one index 0 for any other. The
    // direct array is left alone.
    void ResetMapping(EMappingMode pMode);

protected:
    const KFbxDataType* mChannelDataType;
    EBlendMode mBlendMode;
    double mAlpha;
};

// User columns: an id, and per column a data type, a name and a data array.
// The direct array holds one KDynamicArray pointer per column; the element
// owns those arrays and the names. Columns of bool, int, float and double data
// types get arrays of one, four, four and eight bytes per item; a column of any
// other type has no data array.
class KFbxLayerElementUserData : public KFbxLayerElementTemplate
{
public:
    // An element with id 0 and no columns.
    KFbxLayerElementUserData();
    // pColumnCount columns of the given data types and names (copied; a null
    // name counts as ""); each column gets its data array. A negative count,
    // or a null array of types or names, gives no columns; so does running out
    // of memory, which the caller can tell from GetColumnCount.
    KFbxLayerElementUserData(int pId, int pColumnCount, const KFbxDataType* pDataTypes, const char* const* pNames);
    ~KFbxLayerElementUserData();
    KFbxLayerElementUserData(const KFbxLayerElementUserData&) = delete;
    // A copy of the id, the column types, names and data, and the index array;
    // the modes and the name are left alone. When memory runs out this
    // element is left cleared.
    KFbxLayerElementUserData& operator=(const KFbxLayerElementUserData& pOther);

    // Gives every column a new, empty data array by its data type (replacing
    // any it had); false when memory runs out.
    bool AllocateColumns();
    // Frees every column's data array and name and empties the column, index,
    // type and name arrays.
    void Clear();
    // Sets the data array of every column that has one to pCount items, new
    // items zero; false when memory runs out or pCount is negative (the
    // columns resized before stay so).
    bool ResizeAllDirectArrays(int pCount);

    int GetId() const { return mId; }
    int GetColumnCount() const { return mDataTypes.GetCount(); }
    // The data type of a column; the undefined data type outside the columns.
    KFbxDataType GetDataType(int pColumn) const;
    // The name of a column; null outside the columns.
    const char* GetColumnName(int pColumn) const;
    // The data array of a column; null outside the columns and for a column
    // of a type without data.
    KDynamicArray* GetColumnData(int pColumn);
    const KDynamicArray* GetColumnData(int pColumn) const;

private:
    bool CopyFrom(const KFbxLayerElementUserData& pOther);
    void FreeColumnData();

    int mId;
    KTypedArray<KFbxDataType> mDataTypes;
    KStringPointerArray mNames;
};

#endif
