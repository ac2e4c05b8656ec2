// Layers and layer elements of the FBX readers: the element blocks of a
// geometry ("LayerElement..."), the "Layer" blocks that gather them into the
// geometry's layers, the "GeometryLayer" texture layers of old files, and the
// check after connections that keeps every layer element within its arrays.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

namespace {
// Element blocks from this version on carry a "Name".
constexpr int32_t kNamedElementVersion = 101;
// "TextureMode" and "UVMode" codes of the old layout's texture layers.
constexpr int32_t kTextureModeNone = 0;
// ReadLayerTextureInfo turns this code into eALL_SAME, and kTextureModeByPolygon into eBY_POLYGON
// but only on a mesh. Any code other than these two and kTextureModeNone leaves the mapping eNONE
// and marks the layer as not accepted.
constexpr int32_t kTextureModeAllSame = 2;
constexpr int32_t kTextureModeByPolygon = 6;
// Used as the blend mode when a texture layer has no "TextureBlendMode" field. The int that is
// read is cast straight to EBlendMode.
constexpr int32_t kDefaultTextureBlendMode = 2;
// The by-vertex pair maps to eBY_CONTROL_POINT. The by-polygon-vertex pair maps to
// eBY_POLYGON_VERTEX, on meshes only. Each Indexed code also switches the UVs to eINDEX_TO_DIRECT
// and reads "UVId".
constexpr int32_t kUVModeByVertex = 3;
constexpr int32_t kUVModeByVertexIndexed = 4;
constexpr int32_t kUVModeByPolygonVertex = 7;
constexpr int32_t kUVModeByPolygonVertexIndexed = 8;

// Turns a "MappingInformationType" text into an EMappingMode value. The FBX 6 reader passes its
// own parser, which adds "ByEdge" in front of the shared table.
typedef int (*MappingParser)(const char* pText);

// What a list of elements holds, and so which layer slot it fills.
enum class ElementKind
{
    // StoreElement, IsElementSound and the FBX 6 ReadLayers switch on these kinds. The first four
    // are the lists SharedElementLists makes for both readers, in this order.
    eMaterial,
    eNormal,
    eColor,
    ePolygonGroup,
    eTexture,
    eUV,
    eSmoothing,
    eUserData,
    eVisibility
};

// The material channels: the texture and UV block names of each.
struct Channel
{
    // The layer slot that both lists of the channel fill. SetTextures and SetUVs take it to pick
    // the channel.
    KFbxLayerElementType mType;
    // Each block name is also the "Type" text a "Layer" block uses to name the list;
    // StoreLayerElement compares the two with strcmp.
    const char* mTextureBlock;
    const char* mUVBlock;
};
// The FBX 6 reader makes one texture list and one UV list per entry, with all texture lists before
// all UV lists. The old reader spells out only the diffuse names in its own ReadLayers. Both
// validators walk this table for each layer's UV and texture slots.
constexpr Channel kChannels[] = {
    {KFbxLayerElement::eDIFFUSE_TEXTURES, "LayerElementTexture", "LayerElementUV"},
    {KFbxLayerElement::eEMISSIVE_TEXTURES, "LayerElementEmissive_Textures", "LayerElementEmissiveUV"},
    {KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES, "LayerElementEmissiveFactorTextures", "LayerElementEmissiveFactorUV"},
    {KFbxLayerElement::eAMBIENT_TEXTURES, "LayerElementAmbientTextures", "LayerElementAmbientUV"},
    {KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES, "LayerElementAmbientFactorTextures", "LayerElementAmbientFactorUV"},
    {KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES, "LayerElementDiffuseFactorTextures", "LayerElementDiffuseFactorUV"},
    {KFbxLayerElement::eSPECULAR_TEXTURES, "LayerElementSpecularTextures", "LayerElementSpecularUV"},
    {KFbxLayerElement::eNORMALMAP_TEXTURES, "LayerElementNormalMapTextures", "LayerElementNormalMapUV"},
    {KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES, "LayerElementSpecularFactorTextures", "LayerElementSpecularFactorUV"},
    {KFbxLayerElement::eSHININESS_TEXTURES, "LayerElementShininessTextures", "LayerElementShininessUV"},
    {KFbxLayerElement::eBUMP_TEXTURES, "LayerElementBumpTextures", "LayerElementBumpUV"},
    {KFbxLayerElement::eTRANSPARENT_TEXTURES, "LayerElementTransparentTextures", "LayerElementTransparentUV"},
    {KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES, "LayerElementTransparencyFactorTextures",
     "LayerElementTransparencyFactorUV"},
    {KFbxLayerElement::eREFLECTION_TEXTURES, "LayerElementReflectionTextures", "LayerElementReflectionUV"},
    {KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES, "LayerElementReflectionFactorTextures",
     "LayerElementReflectionFactorUV"},
};

// One list of a geometry's elements, named by the block name that "Type"
// gives in a "Layer" block.
struct ElementList
{
    ElementList(const char* pBlockName, ElementKind pKind, KFbxLayerElementType pChannel)
        : mBlockName(pBlockName), mKind(pKind), mChannel(pChannel)
    {
    }

    // Serves both as the block name read inside the geometry and as the "Type" a layer element
    // names. Every caller passes a string literal or a kChannels entry, so the text outlives the
    // list.
    const char* mBlockName;
    ElementKind mKind;
    // Only texture and UV lists use this when storing. For the other kinds StoreElement ignores
    // it.
    KFbxLayerElementType mChannel;
    // The elements in block order, so "TypedIndex" n picks the n-th listed block. The entries are
    // untyped, and StoreElement casts them back by kind.
    KPointerArray mElements;
};

// "Version", "Name", the mapping and the reference of the element block
// being read.
void ReadElementHead(KFbx& pFile, KFbxLayerElement& pElement, MappingParser pParseMapping, bool pKeepDirect)
{
    // Older blocks have no "Name", and their elements keep the "" they were created with. The name
    // that is read has its prefix stripped before it is set.
    if (pFile.FieldReadNamedI("Version", 0) >= kNamedElementVersion)
    {
        pElement.SetName(KFbxObject::StripPrefixFromName(pFile.FieldReadNamedC("Name", "")).Buffer());
    }
    // An unknown or missing mapping text parses to eNONE. NeededItems gives eNONE -1, so the later
    // check asks for no minimum count.
    pElement.SetMappingMode(
        KFbxLayerElement::EMappingMode(pParseMapping(pFile.FieldReadNamedC("MappingInformationType", ""))));
    // An unknown or missing reference text parses to eDIRECT.
    const int lReference = KFbxReaderFbx::ParseReferenceMode(pFile.FieldReadNamedC("ReferenceInformationType", ""));
    // With pKeepDirect the reference mode the manager created the element with stays. Only
    // smoothing passes true; every other caller passes false.
    if (!pKeepDirect)
    {
        pElement.SetReferenceMode(KFbxLayerElement::EReferenceMode(lReference));
    }
}

// Reads every block named pBlockName of the current block: pCreate makes the
// element, pBody reads its values inside the entered block and tells whether
// it is listed. An element whose block cannot be entered is listed with its
// defaults when pListUnread.
template <class Create, class Body>
void ReadElementBlocks(KFbx& pFile, const char* pBlockName, KPointerArray& pElements, MappingParser pParseMapping,
                       bool pKeepDirect, bool pListUnread, Create pCreate, Body pBody)
{
    // Each pass consumes one instance of the block. The loop ends once FieldReadBegin finds no
    // instance left.
    while (pFile.FieldReadBegin(pBlockName))
    {
        // pCreate may give null. The block is still consumed, with its begin and end paired, but
        // nothing is listed.
        KFbxLayerElementTemplate* lElement = pCreate();
        // The element's number: elements are numbered by their order instead.
        pFile.FieldReadI();
        // pListUnread decides what a block that cannot be entered yields. True lists the element
        // with its defaults, so the elements after it keep their TypedIndex positions. False,
        // which textures pass, leaves it out.
        bool lListed = pListUnread;
        if (lElement && pFile.FieldReadBlockBegin())
        {
            ReadElementHead(pFile, *lElement, pParseMapping, pKeepDirect);
            // pBody's verdict replaces the default, so it can leave out a block that was read in
            // full, such as a texture block without ids.
            lListed = pBody(*lElement);
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
        if (lElement && lListed)
        {
            pElements.Add(lElement);
        }
    }
}

// Appends pCount items that the caller fills at once; the index of the first,
// or -1 when the array cannot hold them.
int Grow(KDynamicArray& pArray, int pCount)
{
    // lStart is both the old count and the index of the first new item.
    const int lStart = pArray.GetCount();
    // The int64_t sum keeps a count near INT32_MAX from wrapping. With 2,000,000,000 items and
    // pCount 200,000,000 the sum is 2,200,000,000, which is above INT32_MAX, so -1 is returned. A
    // zero count skips AddUnfilled and returns the current count.
    if (pCount < 0 || int64_t(lStart) + pCount > INT32_MAX || (pCount > 0 && !pArray.AddUnfilled(pCount)))
    {
        return -1;
    }
    return lStart;
}

// The int values of the field appended to pArray.
void AppendInts(KFbx& pFile, const char* pFieldName, KDynamicArray& pArray)
{
    // A missing field leaves the array as it was.
    if (!pFile.FieldReadBegin(pFieldName))
    {
        return;
    }
    const int lCount = pFile.FieldReadGetCount();
    // Grow gives -1 for a negative or too large count. Then nothing is read, but the field is
    // still closed.
    const int lStart = Grow(pArray, lCount);
    if (lStart >= 0 && lCount > 0)
    {
        // The new items are filled in place, read as a block of lCount int32_t values.
        pFile.FieldReadIn(static_cast<int32_t*>(pArray.ItemAt(lStart)), lCount);
    }
    pFile.FieldReadEnd();
}

// The int values of the field as one-byte flags (value != 0) replacing the
// direct array.
void ReadFlags(KFbx& pFile, const char* pFieldName, KDynamicArray& pArray)
{
    if (!pFile.FieldReadBegin(pFieldName))
    {
        return;
    }
    const int lCount = pFile.FieldReadGetCount();
    // Resize sets the array to exactly lCount items, so any earlier flags are dropped. When Resize
    // fails, no value is read and the field is only closed.
    if (pArray.Resize(lCount))
    {
        for (int i = 0; i < lCount; ++i)
        {
            *static_cast<bool*>(pArray.ItemAt(i)) = pFile.FieldReadI() != 0;
        }
    }
    pFile.FieldReadEnd();
}

// The values of the field, pWidth to an item, appended to pArray: decoded
// straight into the items, whose doubles after the first pWidth become 0; a
// last item without all its values is dropped.
template <class Item>
void AppendItems(KFbx& pFile, const char* pFieldName, int pWidth, KDynamicArray& pArray)
{
    // The item must be a run of doubles, because the decoder writes raw doubles into it, kStride
    // doubles apart.
    static_assert(std::is_standard_layout<Item>::value && sizeof(Item) % sizeof(double) == 0,
                  "the item is a row of doubles");
    // The item's size in doubles. For a 4-double item read 3 wide, the values a b c d e f fill
    // item 0 with a b c 0 and item 1 with d e f 0.
    constexpr int kStride = static_cast<int>(sizeof(Item) / sizeof(double));
    if (!pFile.FieldReadBegin(pFieldName))
    {
        return;
    }
    // Integer division drops a trailing partial item: 7 values at width 3 give 2 items, and the
    // 7th value is not read.
    const int lCount = pFile.FieldReadGetCount() / pWidth;
    const int lStart = Grow(pArray, lCount);
    if (lStart >= 0 && lCount > 0)
    {
        double* lItems = static_cast<double*>(pArray.ItemAt(lStart));
        // Each item gets its first pWidth doubles from the field; the loop below zeroes the rest
        // of each new item.
        pFile.FieldReadDnItems(lItems, lCount, pWidth, kStride);
        // The loop runs no times when pWidth is not below kStride. With kStride 4 and pWidth 3,
        // each new item's fourth double is set to 0.0.
        for (size_t i = 0; pWidth < kStride && i < size_t(lCount); ++i)
        {
            std::fill(lItems + i * kStride + pWidth, lItems + (i + 1) * kStride, 0.0);
        }
    }
    pFile.FieldReadEnd();
}

// Clamps to [0, 1]: 1.7 gives 1.0, -0.2 gives 0.0 and 0.4 stays 0.4. The negated test is what
// sends NaN to the first branch, because every comparison with NaN is false.
double ClampUnit(double pValue)
{
    // A NaN is no alpha at all: it reads as transparent.
    return !(pValue > 0.0) ? 0.0 : (pValue > 1.0 ? 1.0 : pValue);
}

// Both index modes reach items through the index array. Only eDIRECT reads the direct array item
// by item.
bool IsIndexed(const KFbxLayerElement& pElement)
{
    return pElement.GetReferenceMode() == KFbxLayerElement::eINDEX ||
           pElement.GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT;
}

// The flag elements of the FBX 6 reader: each block's pFieldName values as
// flags in its direct array.
template <class Create>
void ReadFlagElements(KFbx& pFile, const char* pBlockName, const char* pFieldName, KPointerArray& pElements,
                      bool pKeepDirect, Create pCreate)
{
    // Always uses the FBX 6 mapping parser, so "ByEdge" parses, and a block that cannot be entered
    // is still listed with its defaults.
    ReadElementBlocks(pFile, pBlockName, pElements, KFbxReaderFbx6::ParseMappingMode, pKeepDirect, true, pCreate,
                      [&pFile, pFieldName](KFbxLayerElementTemplate& pElement) {
                          ReadFlags(pFile, pFieldName, pElement.GetDirectArray());
                          return true;
                      });
}

// The element lists both readers start with, in the order layers take them,
// with room for pMore lists after them: lists moved as the vector grows would
// copy their element arrays.
constexpr size_t kSharedElementLists = 4;
// The order matters: the old reader's ReadLayers fills lists 0 to 3 by position as material,
// normal, color and polygon group.
std::vector<ElementList> SharedElementLists(size_t pMore)
{
    std::vector<ElementList> lLists;
    lLists.reserve(kSharedElementLists + pMore);
    lLists.emplace_back("LayerElementMaterial", ElementKind::eMaterial, KFbxLayerElement::eMATERIAL);
    lLists.emplace_back("LayerElementNormal", ElementKind::eNormal, KFbxLayerElement::eNORMAL);
    lLists.emplace_back("LayerElementColor", ElementKind::eColor, KFbxLayerElement::eVERTEX_COLOR);
    lLists.emplace_back("LayerElementPolygonGroup", ElementKind::ePolygonGroup, KFbxLayerElement::ePOLYGON_GROUP);
    return lLists;
}

// The element readers shared by both FBX readers; pParseMapping is the
// reader's own mapping table.
void ReadMaterials(KFbx& pFile, KFbxSdkManager& pManager, KPointerArray& pElements, MappingParser pParseMapping)
{
    // Material blocks are listed even when they cannot be entered. Their objects come later from
    // the node's connections, which IsElementSound allows for.
    ReadElementBlocks(
        pFile, "LayerElementMaterial", pElements, pParseMapping, false, true,
        [&pManager] { return pManager.CreateLayerElementMaterial(""); },
        [&pFile](KFbxLayerElementTemplate& pElement) {
            // The material numbers go into the index array whatever reference mode the block
            // names.
            AppendInts(pFile, "Materials", pElement.GetIndexArray());
            return true;
        });
}

void ReadNormals(KFbx& pFile, KFbxSdkManager& pManager, KPointerArray& pElements, MappingParser pParseMapping)
{
    ReadElementBlocks(
        pFile, "LayerElementNormal", pElements, pParseMapping, false, true,
        [&pManager] { return pManager.CreateLayerElementNormal(""); },
        [&pFile](KFbxLayerElementTemplate& pElement) {
            // Normals are three values each in the file. Each fills the first three doubles of a
            // KVector4, and the rest is zeroed.
            AppendItems<KVector4>(pFile, "Normals", 3, pElement.GetDirectArray());
            return true;
        });
}

void ReadColors(KFbx& pFile, KFbxSdkManager& pManager, KPointerArray& pElements, MappingParser pParseMapping)
{
    ReadElementBlocks(
        pFile, "LayerElementColor", pElements, pParseMapping, false, true,
        [&pManager] { return pManager.CreateLayerElementVertexColor(""); },
        [&pFile](KFbxLayerElementTemplate& pElement) {
            // Colors are four values each. The index array is read only for IndexToDirect, so an
            // "Index" color element gets no indices from the file.
            AppendItems<KColorRGBA>(pFile, "Colors", 4, pElement.GetDirectArray());
            if (pElement.GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT)
            {
                AppendInts(pFile, "ColorIndex", pElement.GetIndexArray());
            }
            return true;
        });
}

void ReadPolygonGroups(KFbx& pFile, KFbxSdkManager& pManager, KPointerArray& pElements, MappingParser pParseMapping)
{
    ReadElementBlocks(
        pFile, "LayerElementPolygonGroup", pElements, pParseMapping, false, true,
        [&pManager] { return pManager.CreateLayerElementPolygonGroup(""); },
        [&pFile](KFbxLayerElementTemplate& pElement) {
            // Group numbers are kept in the index array. IsElementSound accepts them when indexed,
            // or as a direct array long enough for the mapping.
            AppendInts(pFile, "PolygonGroup", pElement.GetIndexArray());
            return true;
        });
}

// pBlockName lets the FBX 6 reader use this one call for every channel's UV block name in
// kChannels.
void ReadUVs(KFbx& pFile, KFbxSdkManager& pManager, KPointerArray& pElements, MappingParser pParseMapping,
             const char* pBlockName)
{
    ReadElementBlocks(
        pFile, pBlockName, pElements, pParseMapping, false, true,
        [&pManager] { return pManager.CreateLayerElementUV(""); },
        [&pFile](KFbxLayerElementTemplate& pElement) {
            // Two values per coordinate go into KVector2 items, and an odd trailing value is
            // dropped.
            AppendItems<KVector2>(pFile, "UV", 2, pElement.GetDirectArray());
            if (pElement.GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT)
            {
                AppendInts(pFile, "UVIndex", pElement.GetIndexArray());
            }
            return true;
        });
}

// A texture element is listed only with texture ids to refer through; one
// that cannot be read is not listed either.
void ReadTextures(KFbx& pFile, KFbxSdkManager& pManager, KPointerArray& pElements, MappingParser pParseMapping,
                  const char* pBlockName)
{
    // Passes false for pListUnread, so a texture block that cannot be entered is not listed.
    ReadElementBlocks(
        pFile, pBlockName, pElements, pParseMapping, false, false,
        [&pManager] { return pManager.CreateLayerElementTexture(""); },
        [&pFile](KFbxLayerElementTemplate& pElement) {
            KFbxLayerElementTexture& lTexture = static_cast<KFbxLayerElementTexture&>(pElement);
            // An unknown or missing blend text parses to eTRANSLUCENT.
            lTexture.SetBlendMode(KFbxLayerElementTexture::EBlendMode(
                KFbxReaderFbx::ParseTextureBlendMode(pFile.FieldReadNamedC("BlendMode", ""))));
            // A missing "TextureAlpha" reads as 0.0 and stays 0.0 after clamping.
            lTexture.SetAlpha(ClampUnit(pFile.FieldReadNamedD("TextureAlpha", 0.0)));
            // A direct texture element is never listed, because it has no ids to refer through.
            if (!IsIndexed(lTexture))
            {
                return false;
            }
            KDynamicArray& lIndices = lTexture.GetIndexArray();
            // The element is listed only when the field added at least one id. A field that is
            // missing or empty, or whose count Grow refuses, leaves the count at lBefore and drops
            // the element.
            const int lBefore = lIndices.GetCount();
            AppendInts(pFile, "TextureId", lIndices);
            return lIndices.GetCount() > lBefore;
        });
}

// Stores an element into the layer's slot of the list's kind.
void StoreElement(KFbxLayer& pLayer, const ElementList& pList, void* pElement)
{
    // Each case casts the untyped entry back to the type its kind was created as. The list's kind,
    // not the element, picks the setter.
    switch (pList.mKind)
    {
    case ElementKind::eMaterial: pLayer.SetMaterials(static_cast<KFbxLayerElementMaterial*>(pElement)); break;
    case ElementKind::eNormal: pLayer.SetNormals(static_cast<KFbxLayerElementNormal*>(pElement)); break;
    case ElementKind::eColor: pLayer.SetVertexColors(static_cast<KFbxLayerElementVertexColor*>(pElement)); break;
    case ElementKind::ePolygonGroup:
        pLayer.SetPolygonGroups(static_cast<KFbxLayerElementPolygonGroup*>(pElement));
        break;
    case ElementKind::eTexture:
        // Textures and UVs also need the list's channel: the texture setter takes it first, the UV
        // setter second.
        pLayer.SetTextures(pList.mChannel, static_cast<KFbxLayerElementTexture*>(pElement));
        break;
    case ElementKind::eUV: pLayer.SetUVs(static_cast<KFbxLayerElementUV*>(pElement), pList.mChannel); break;
    case ElementKind::eSmoothing: pLayer.SetSmoothing(static_cast<KFbxLayerElementSmoothing*>(pElement)); break;
    case ElementKind::eUserData: pLayer.SetUserData(static_cast<KFbxLayerElementUserData*>(pElement)); break;
    case ElementKind::eVisibility: pLayer.SetVisibility(static_cast<KFbxLayerElementVisibility*>(pElement)); break;
    }
}

// The element a layer gets for a material or texture list that holds none:
// one object for the whole geometry, taken from the node's connections.
[[nodiscard]] KFbxLayerElementTemplate* CreateAllSameElement(KFbxSdkManager& pManager, ElementKind pKind)
{
    // Kinds other than material and texture give null, and StoreLayerElement then stores nothing.
    KFbxLayerElementTemplate* lElement = nullptr;
    if (pKind == ElementKind::eMaterial)
    {
        lElement = pManager.CreateLayerElementMaterial("");
    }
    else if (pKind == ElementKind::eTexture)
    {
        lElement = pManager.CreateLayerElementTexture("");
    }
    if (lElement)
    {
        // eALL_SAME with eDIRECT asks for one object, which NeededItems counts as 1. Until
        // resolution adds that object the direct array is empty, and the unresolved check accepts
        // this because the element is not indexed.
        lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
        lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
    }
    return lElement;
}

// One "LayerElement" block of a "Layer": the listed element it names is
// stored into layer pLayer, which is made (with any layer before it) here.
void StoreLayerElement(KFbx& pFile, KFbxSdkManager& pManager, KFbxGeometry& pGeometry, int pLayer,
                       std::vector<ElementList>& pLists)
{
    // Layers are made in order until index pLayer exists, so asking for layer 3 of a geometry with
    // one layer makes layers 1, 2 and 3. A failed CreateLayer returns without storing anything.
    while (pGeometry.GetLayerCount() <= pLayer)
    {
        if (pGeometry.CreateLayer() < 0)
        {
            return;
        }
    }
    KFbxLayer* lLayer = pGeometry.GetLayer(pLayer);
    const char* lType = pFile.FieldReadNamedC("Type", "");
    // "Type" names the list by its block name, and "TypedIndex" is the element's position in that
    // list.
    const int32_t lTypedIndex = pFile.FieldReadNamedI("TypedIndex", 0);
    for (ElementList& lList : pLists)
    {
        if (std::strcmp(lType, lList.mBlockName) != 0)
        {
            continue;
        }
        // A valid index stores the listed element. An index out of range stores nothing, except
        // index 0 into an empty list, handled below.
        if (lTypedIndex >= 0 && lTypedIndex < lList.mElements.GetCount())
        {
            StoreElement(*lLayer, lList, lList.mElements.GetAt(lTypedIndex));
        }
        else if (lTypedIndex == 0 && lList.mElements.GetCount() == 0)
        {
            // For lists other than material and texture, CreateAllSameElement gives null and the
            // layer slot is left as it was.
            if (KFbxLayerElementTemplate* lElement = CreateAllSameElement(pManager, lList.mKind))
            {
                StoreElement(*lLayer, lList, lElement);
            }
        }
        // Only the first list whose name matches is used. A "Type" that no list has leaves the
        // layer unchanged.
        return;
    }
}

// The "Layer" blocks of the geometry block. Layer indices run from 0 without
// gaps; an index beyond the layers there can be (those the geometry has and
// one per "Layer" block) would only make empty layers, and is skipped.
void AssembleLayers(KFbx& pFile, KFbxSdkManager& pManager, KFbxGeometry& pGeometry, std::vector<ElementList>& pLists)
{
    // lLimit is fixed before any "Layer" block is read. A geometry with 1 layer and 3 "Layer"
    // blocks accepts indices 0 to 3, so an index of 1000000 cannot make a million empty layers.
    const int64_t lLimit = int64_t(pGeometry.GetLayerCount()) + pFile.FieldGetInstanceCount("Layer");
    while (pFile.FieldReadBegin("Layer"))
    {
        // The layer index comes before the block. A negative index, one at or past lLimit, or a
        // block that cannot be entered skips the whole "Layer".
        const int32_t lLayer = pFile.FieldReadI();
        if (lLayer >= 0 && lLayer < lLimit && pFile.FieldReadBlockBegin())
        {
            // Each "LayerElement" is its own block. Only StoreLayerElement makes layers, so a
            // "Layer" without elements makes none.
            while (pFile.FieldReadBegin("LayerElement"))
            {
                if (pFile.FieldReadBlockBegin())
                {
                    StoreLayerElement(pFile, pManager, pGeometry, lLayer, pLists);
                    pFile.FieldReadBlockEnd();
                }
                pFile.FieldReadEnd();
            }
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
}

// ---------------------------------------------------------------------------
// User data.
// ---------------------------------------------------------------------------

bool IsUserDataColumnType(const KFbxDataType& pType)
{
    // Only these four types have a case in ReadUserDataValues. A column of any other type makes
    // ReadUserDataColumns report false, so no element is made.
    switch (pType.GetType())
    {
    case eFbxBool:
    case eFbxInt:
    case eFbxFloat:
    case eFbxDouble: return true;
    default: return false;
    }
}

// The columns of the current user-data block; false when one is of a type
// that a column cannot hold.
bool ReadUserDataColumns(KFbx& pFile, KTypedArray<KFbxDataType>& pTypes, KStringPointerArray& pNames)
{
    // lValid gathers failures while the loop goes on, so every "UserDataArray" block is consumed.
    bool lValid = true;
    while (pFile.FieldReadBegin("UserDataArray"))
    {
        KFbxDataType lType;
        KString lName;
        if (pFile.FieldReadBlockBegin())
        {
            lName = pFile.FieldReadNamedC("UserDataName", "");
            lType = KFbxGetDataType(pFile.FieldReadNamedC("UserDataType", ""));
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
        // The name goes to the heap because pNames holds pointers. ReadUserDataElement frees them
        // all with DeleteAndClear after the manager call.
        KString* lCopy = new (std::nothrow) KString(lName);
        // When the array refuses the pointer, the copy is destroyed here, since the array does not
        // hold it.
        if (lCopy && pNames.Add(lCopy) < 0)
        {
            KString::Destroy(lCopy);
            lCopy = nullptr;
        }
        // Short-circuit: a failed name copy skips pTypes.Add, so the two arrays can differ in
        // length. lValid is then false, and no element is made from them.
        if (!lCopy || pTypes.Add(lType) < 0 || !IsUserDataColumnType(lType))
        {
            lValid = false;
        }
    }
    return lValid;
}

// Column pColumn's values from its "UserData" field. Every column keeps one
// count: the largest any column has read so far, so that no column loses
// values that another column's shorter field would cut.
void ReadUserDataValues(KFbx& pFile, KFbxLayerElementUserData& pElement, int pColumn, int& pRowCount)
{
    // Without column data the "UserData" field is not opened at all.
    KDynamicArray* lColumn = pElement.GetColumnData(pColumn);
    if (!lColumn || !pFile.FieldReadBegin("UserData"))
    {
        return;
    }
    const int lCount = pFile.FieldReadGetCount();
    // All columns share one row count. With columns of 5 and then 8 values, the first resizes
    // every column to 5 and the second to 8. A third column of 3 values reads 3 and leaves the
    // count at 8.
    if (lCount > pRowCount && pElement.ResizeAllDirectArrays(lCount))
    {
        pRowCount = lCount;
    }
    // If the resize failed, only the rows every column already has are read, so no write passes
    // the arrays' size.
    const int lRead = lCount < pRowCount ? lCount : pRowCount;
    // The element's own column type, not the file, picks how each value is decoded and stored.
    const EFbxType lType = pElement.GetDataType(pColumn).GetType();
    for (int i = 0; i < lRead; ++i)
    {
        void* lItem = lColumn->ItemAt(i);
        switch (lType)
        {
        case eFbxBool: *static_cast<bool*>(lItem) = pFile.FieldReadI() != 0; break;
        case eFbxInt: *static_cast<int32_t*>(lItem) = pFile.FieldReadI(); break;
        case eFbxFloat: *static_cast<float*>(lItem) = pFile.FieldReadF(); break;
        // eFbxDouble lands here; the other types were refused when the columns were read.
        default: *static_cast<double*>(lItem) = pFile.FieldReadD(); break;
        }
    }
    pFile.FieldReadEnd();
}

// The user-data element of the entered block, or null when a column has a
// type a column cannot hold (or memory runs out).
[[nodiscard]] KFbxLayerElementUserData* ReadUserDataElement(KFbx& pFile, KFbxSdkManager& pManager)
{
    // The id is read before the columns so that it can be passed when the element is made.
    const int32_t lId = pFile.FieldReadNamedI("UserDataId", 0);
    KTypedArray<KFbxDataType> lTypes;
    KStringPointerArray lNames;
    KFbxLayerElementUserData* lElement = nullptr;
    if (ReadUserDataColumns(pFile, lTypes, lNames))
    {
        // Called only when every column read is valid. The manager builds the columns from the
        // types and names.
        lElement = pManager.CreateLayerElementUserData("", lId, lTypes, lNames);
    }
    // The name copies are freed on every path, after the manager call.
    lNames.DeleteAndClear();
    // An element whose column count differs from the types read is refused, so the column indices
    // used below stay within its columns.
    if (!lElement || lElement->GetColumnCount() != lTypes.GetCount())
    {
        return nullptr;
    }
    // The head fields are read after the columns. The second walk over "UserDataArray" blocks, for
    // values, needs the position reset after the first walk and the head.
    ReadElementHead(pFile, *lElement, KFbxReaderFbx6::ParseMappingMode, false);
    pFile.FieldReadResetPosition();
    int lRowCount = 0;
    // Columns are numbered by block order, which is the same order their types were read in.
    for (int lColumn = 0; pFile.FieldReadBegin("UserDataArray"); ++lColumn)
    {
        if (pFile.FieldReadBlockBegin())
        {
            ReadUserDataValues(pFile, *lElement, lColumn, lRowCount);
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
    // Only IndexToDirect user data reads "UserDataIndex". The later check needs every index to be
    // a row of each column.
    if (lElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT)
    {
        AppendInts(pFile, "UserDataIndex", lElement->GetIndexArray());
    }
    return lElement;
}

// ---------------------------------------------------------------------------
// The check after connections.
// ---------------------------------------------------------------------------

// What the mappings of a geometry's elements count.
struct MappingCounts
{
    // Whether the geometry is a mesh. Only then do the polygon, polygon-vertex and edge counts
    // apply.
    bool mMesh;
    int mControlPoints;
    int mPolygonVertices;
    int mPolygons;
    int mEdges;
};

// A non-mesh geometry gets only its control point count; the polygon counts stay 0 and mMesh stays
// false.
MappingCounts CountsOf(const KFbxGeometry& pGeometry)
{
    MappingCounts lCounts = {false, pGeometry.GetControlPointsCount(), 0, 0, 0};
    if (pGeometry.Is(KFbxMesh::ClassId))
    {
        const KFbxMesh& lMesh = static_cast<const KFbxMesh&>(pGeometry);
        lCounts.mMesh = true;
        lCounts.mPolygons = lMesh.GetPolygonCount();
        lCounts.mEdges = lMesh.GetEdgeCount();
        // Polygon vertices are summed over the polygons: two triangles and a quad count 3 + 3 + 4
        // = 10.
        for (int i = 0; i < lCounts.mPolygons; ++i)
        {
            lCounts.mPolygonVertices += lMesh.GetPolygonSize(i);
        }
    }
    return lCounts;
}

// The items an element of the mapping needs; -1 when the geometry gives the
// mapping no count (no mapping, or one of polygons on a surface).
int NeededItems(KFbxLayerElement::EMappingMode pMapping, const MappingCounts& pCounts)
{
    // A cube mesh with 8 control points and 6 quads needs 8 items for eBY_CONTROL_POINT, 24 for
    // eBY_POLYGON_VERTEX and 6 for eBY_POLYGON.
    switch (pMapping)
    {
    case KFbxLayerElement::eBY_CONTROL_POINT: return pCounts.mControlPoints;
    case KFbxLayerElement::eBY_POLYGON_VERTEX: return pCounts.mMesh ? pCounts.mPolygonVertices : -1;
    case KFbxLayerElement::eBY_POLYGON: return pCounts.mMesh ? pCounts.mPolygons : -1;
    case KFbxLayerElement::eBY_EDGE: return pCounts.mMesh ? pCounts.mEdges : -1;
    // eALL_SAME needs exactly one item, whatever the geometry.
    case KFbxLayerElement::eALL_SAME: return 1;
    default: return -1;
    }
}

// True when every index lies in [pLow, pCount). An empty index array passes, and with pLow 0 and
// pCount 0 any index fails.
bool IndicesWithin(const KDynamicArray& pIndices, int pLow, int pCount)
{
    const int32_t* lItems = static_cast<const int32_t*>(pIndices.GetData());
    for (int i = 0; i < pIndices.GetCount(); ++i)
    {
        if (lItems[i] < pLow || lItems[i] >= pCount)
        {
            return false;
        }
    }
    return true;
}

// Whether the element's arrays hold what its mapping and references need.
// Materials and textures name objects that the scene's resolution fills in
// from the node's connections (pResolved once it has), and may name a
// missing one as -1; polygon groups hold their numbers in the index array.
bool IsElementSound(KFbxLayerElementTemplate& pElement, ElementKind pKind, const MappingCounts& pCounts,
                    bool pResolved = false)
{
    const int lNeeded = NeededItems(pElement.GetMappingMode(), pCounts);
    const KDynamicArray& lIndices = pElement.GetIndexArray();
    const bool lIndexed = IsIndexed(pElement);
    // An indexed element needs one index per mapped item. With a needed count of -1 this test
    // never fails.
    if (lIndexed && lIndices.GetCount() < lNeeded)
    {
        return false;
    }
    switch (pKind)
    {
    case ElementKind::eMaterial:
    case ElementKind::eTexture:
    {
        // The direct array holds the objects; before resolution it may still be empty.
        const int lObjects = pElement.GetDirectArray().GetCount();
        if (!pResolved)
        {
            // Before resolution, only indexed elements with objects already present are
            // range-checked, and -1 is a valid index. Indices {-1, 0, 2} pass with 3 objects; {3}
            // does not.
            return !lIndexed || lObjects == 0 || IndicesWithin(lIndices, -1, lObjects);
        }
        // A node without objects enough leaves a direct element short, and
        // the resolution leaves indices only into the element's own objects.
        if (!lIndexed)
        {
            // A direct element needs one object per mapped item: by polygon on a mesh of 6
            // polygons, it needs 6.
            return lObjects >= lNeeded;
        }
        // Once resolved, eINDEX elements pass, and IndexToDirect elements must keep every index in
        // -1 to lObjects - 1.
        return pElement.GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT ||
               IndicesWithin(lIndices, -1, lObjects);
    }
    // Polygon groups pass whenever indexed, since their index count was checked above. A direct
    // group needs as many items as the mapping.
    case ElementKind::ePolygonGroup: return lIndexed || pElement.GetDirectArray().GetCount() >= lNeeded;
    case ElementKind::eUserData:
    {
        // Each column is checked on its own. An indexed element needs every index to be a row of
        // each column; a direct one needs each column to be as long as the mapping.
        KFbxLayerElementUserData& lUserData = static_cast<KFbxLayerElementUserData&>(pElement);
        for (int i = 0; i < lUserData.GetColumnCount(); ++i)
        {
            const KDynamicArray* lColumn = lUserData.GetColumnData(i);
            const int lRows = lColumn ? lColumn->GetCount() : 0;
            if (lIndexed ? !IndicesWithin(lIndices, 0, lRows) : lRows < lNeeded)
            {
                return false;
            }
        }
        return true;
    }
    default:
    {
        // Normals, colors, UVs, smoothing and visibility: indices must address direct items from
        // 0, and a direct element needs at least as many items as the mapping asks.
        const int lItems = pElement.GetDirectArray().GetCount();
        return lIndexed ? IndicesWithin(lIndices, 0, lItems) : lItems >= lNeeded;
    }
    }
}

// Empties the slot (through pSet) when its element fails the check; false
// when it did.
template <class Element, class Set>
bool KeepSound(Element* pElement, ElementKind pKind, const MappingCounts& pCounts, Set pSet, bool pResolved = false)
{
    // A null slot counts as kept, so empty slots do not lower the result.
    if (!pElement || IsElementSound(*pElement, pKind, pCounts, pResolved))
    {
        return true;
    }
    // The caller's setter empties the slot, so the element leaves the layer and the caller's
    // result turns false.
    pSet(static_cast<Element*>(nullptr));
    return false;
}

// KeepSound over the layer's material and texture elements.
bool KeepSoundObjects(KFbxLayer& pLayer, const MappingCounts& pCounts, bool pResolved)
{
    KFbxLayer* lLayer = &pLayer;
    // The material slot is checked first, then every texture channel of kChannels. &= keeps
    // checking after a failure, so every slot that fails is emptied.
    bool lKept = KeepSound(
        lLayer->GetMaterials(), ElementKind::eMaterial, pCounts,
        [lLayer](KFbxLayerElementMaterial* pNone) { lLayer->SetMaterials(pNone); }, pResolved);
    for (const Channel& lChannel : kChannels)
    {
        const KFbxLayerElementType lType = lChannel.mType;
        lKept &= KeepSound(
            lLayer->GetTextures(lType), ElementKind::eTexture, pCounts,
            [lLayer, lType](KFbxLayerElementTexture* pNone) { lLayer->SetTextures(lType, pNone); }, pResolved);
    }
    return lKept;
}

// ---------------------------------------------------------------------------
// Old-layout texture layers.
// ---------------------------------------------------------------------------

// pCount ids from the field, each handed to pStore; ids the field does not
// hold, and ids outside 0 to pLimit - 1, are taken as 0. False when any was.
template <class Store>
bool ReadIdsWithin(KFbx& pFile, const char* pFieldName, int pCount, int pLimit, Store pStore)
{
    // lAccepted turns false for any missing or out-of-range id, but every slot still gets a value.
    bool lAccepted = true;
    const bool lHasIds = pFile.FieldReadBegin(pFieldName);
    // Without the field every id counts as missing.
    const int lPresent = lHasIds ? pFile.FieldReadGetCount() : 0;
    for (int i = 0; i < pCount; ++i)
    {
        // -1 marks an id past the field's values and fails the range test like any bad id. With
        // pCount 4, a field of {1, 9} and pLimit 3, this stores 1, 0, 0, 0 and returns false.
        int32_t lId = i < lPresent ? pFile.FieldReadI() : -1;
        if (lId < 0 || lId >= pLimit)
        {
            lAccepted = false;
            lId = 0;
        }
        pStore(lId);
    }
    // The field is closed only when it was opened.
    if (lHasIds)
    {
        pFile.FieldReadEnd();
    }
    return lAccepted;
}

// The textures of the model's list that "TextureId" names, by polygon (each
// texture in the direct array once) or one for the whole geometry.
bool ReadLayerTextureIds(KFbx& pFile, KFbxLayerElementTexture& pElement, const KPointerArray& pTextures, int pPolygons)
{
    KDynamicArray& lIndices = pElement.GetIndexArray();
    const int lTextureCount = pTextures.GetCount();
    // Every mapping but by-polygon reads a single id, so eALL_SAME and eNONE both take this path.
    if (pElement.GetMappingMode() != KFbxLayerElement::eBY_POLYGON)
    {
        const int32_t lId = pFile.FieldReadNamedI("TextureId", 0);
        // An id out of range adds nothing and still returns true, and the element is then left
        // without a texture.
        if (lId >= 0 && lId < lTextureCount)
        {
            void* lTexture = pTextures.GetAt(lId);
            // The position AddPointer returns becomes the element's one index.
            const int lPosition = pElement.GetDirectArray().AddPointer(&lTexture);
            lIndices.AddPointer(&lPosition);
        }
        return true;
    }
    // A mesh without polygons needs no ids.
    if (pPolygons <= 0)
    {
        return true;
    }
    // lPositions maps a texture id to its place in the direct array, so each texture is added
    // once. Starting from an empty array, ids 2, 0, 2 add textures 2 and 0 at positions 0 and 1,
    // with indices 0, 1, 0.
    std::vector<int> lPositions(size_t(lTextureCount), -1);
    return ReadIdsWithin(pFile, "TextureId", pPolygons, lTextureCount, [&](int32_t pId) {
        // With no textures every id was refused and turned into 0, which lPositions cannot hold.
        // No index is added, and ReadIdsWithin's result is false.
        if (lTextureCount == 0)
        {
            return;
        }
        if (lPositions[size_t(pId)] < 0)
        {
            void* lTexture = pTextures.GetAt(pId);
            lPositions[size_t(pId)] = pElement.GetDirectArray().AddPointer(&lTexture);
        }
        // One index is added per polygon, in polygon order.
        lIndices.AddPointer(&lPositions[size_t(pId)]);
    });
}

// "UVCount" pairs of "UV" appended to the coordinates. Only the pairs the
// field holds are read; a count that is negative or beyond them is refused.
bool ReadLayerUVPairs(KFbx& pFile, KFbxLayerElementUV& pUVs)
{
    // The number of pairs the block claims to hold.
    const int32_t lUVCount = pFile.FieldReadNamedI("UVCount", 0);
    // A zero count, or no "UV" field, adds nothing and is accepted.
    if (lUVCount == 0 || !pFile.FieldReadBegin("UV"))
    {
        return true;
    }
    const int lPairs = pFile.FieldReadGetCount() / 2;
    // The count read is clamped to the pairs present. UVCount 10 with 14 values reads 7 pairs and
    // returns false; UVCount -3 reads none and returns false.
    const int lRead = lUVCount < 0 ? 0 : (lUVCount < lPairs ? lUVCount : lPairs);
    KDynamicArray& lDirect = pUVs.GetDirectArray();
    // When Grow refuses, no pair is read, but the field is still closed.
    const int lStart = Grow(lDirect, lRead);
    for (int i = 0; lStart >= 0 && i < lRead; ++i)
    {
        const double lU = pFile.FieldReadD();
        const double lV = pFile.FieldReadD();
        static_cast<KVector2*>(lDirect.ItemAt(lStart + i))->Set(lU, lV);
    }
    pFile.FieldReadEnd();
    return lRead == lUVCount;
}

// "UVId": one index into the coordinates per item of the mapping.
bool ReadLayerUVIds(KFbx& pFile, KFbxLayerElementUV& pUVs, int pNeeded)
{
    // A geometry with no mapped items reads no "UVId".
    if (pNeeded <= 0)
    {
        return true;
    }
    KDynamicArray& lIndices = pUVs.GetIndexArray();
    // Ids are checked against the coordinates already read, so ReadLayerUVPairs must run first.
    // Ids past those coordinates become 0.
    const int lCoordinates = pUVs.GetDirectArray().GetCount();
    return ReadIdsWithin(pFile, "UVId", pNeeded, lCoordinates,
                         [&lIndices](int32_t pIndex) { lIndices.AddPointer(&pIndex); });
}
} // namespace

// ---------------------------------------------------------------------------
// Texts.
// ---------------------------------------------------------------------------

int KFbxReaderFbx6::ParseMappingMode(const char* pText)
{
    // The FBX 6 reader adds "ByEdge"; every other text goes on to the shared table.
    if (pText && std::strcmp(pText, "ByEdge") == 0)
    {
        return KFbxLayerElement::eBY_EDGE;
    }
    return KFbxReaderFbx::ParseMappingMode(pText);
}

// The match is exact and case-sensitive. Null, unknown text and "ByEdge" all give eNONE here.
int KFbxReaderFbx::ParseMappingMode(const char* pText)
{
    const struct
    {
        const char* mText;
        KFbxLayerElement::EMappingMode mMode;
    } kModes[] = {{"ByVertice", KFbxLayerElement::eBY_CONTROL_POINT},
                  {"ByPolygonVertex", KFbxLayerElement::eBY_POLYGON_VERTEX},
                  {"ByPolygon", KFbxLayerElement::eBY_POLYGON},
                  {"AllSame", KFbxLayerElement::eALL_SAME}};
    for (const auto& lMode : kModes)
    {
        if (pText && std::strcmp(pText, lMode.mText) == 0)
        {
            return lMode.mMode;
        }
    }
    return KFbxLayerElement::eNONE;
}

// Null, or any text other than the two index names, gives eDIRECT.
int KFbxReaderFbx::ParseReferenceMode(const char* pText)
{
    if (pText && std::strcmp(pText, "Index") == 0)
    {
        return KFbxLayerElement::eINDEX;
    }
    if (pText && std::strcmp(pText, "IndexToDirect") == 0)
    {
        return KFbxLayerElement::eINDEX_TO_DIRECT;
    }
    return KFbxLayerElement::eDIRECT;
}

// Unknown or missing text gives eTRANSLUCENT, and so does an empty "BlendMode" field.
int KFbxReaderFbx::ParseTextureBlendMode(const char* pText)
{
    const struct
    {
        const char* mText;
        KFbxLayerElementTexture::EBlendMode mMode;
    } kModes[] = {{"Add", KFbxLayerElementTexture::eADD},
                  {"Modulate", KFbxLayerElementTexture::eMODULATE},
                  {"Modulate2", KFbxLayerElementTexture::eMODULATE2},
                  {"MaxBlend", KFbxLayerElementTexture::eMAXBLEND}};
    for (const auto& lMode : kModes)
    {
        if (pText && std::strcmp(pText, lMode.mText) == 0)
        {
            return lMode.mMode;
        }
    }
    return KFbxLayerElementTexture::eTRANSLUCENT;
}

// ---------------------------------------------------------------------------
// FBX 6 files.
// ---------------------------------------------------------------------------

bool KFbxReaderFbx6::ReadLayers(KFbxGeometry* pGeometry)
{
    // Without a geometry or a file there is nothing to read, and true is still returned.
    if (!pGeometry || !mFileObject)
    {
        return true;
    }
    // A texture and a UV list per channel, then smoothing, user data and visibility.
    constexpr size_t kChannelCount = sizeof(kChannels) / sizeof(kChannels[0]);
    // The capacity is 4 + 2 * 15 + 3 = 37, which covers every list added below, so no list moves
    // after it is made.
    std::vector<ElementList> lLists = SharedElementLists(2 * kChannelCount + 3);
    // All texture lists come before all UV lists. The order only decides the order the blocks are
    // read in, since layers find lists by name.
    for (const Channel& lChannel : kChannels)
    {
        lLists.emplace_back(lChannel.mTextureBlock, ElementKind::eTexture, lChannel.mType);
    }
    for (const Channel& lChannel : kChannels)
    {
        lLists.emplace_back(lChannel.mUVBlock, ElementKind::eUV, lChannel.mType);
    }
    lLists.emplace_back("LayerElementSmoothing", ElementKind::eSmoothing, KFbxLayerElement::eSMOOTHING);
    lLists.emplace_back("LayerElementUserData", ElementKind::eUserData, KFbxLayerElement::eUSER_DATA);
    lLists.emplace_back("LayerElementVisibility", ElementKind::eVisibility, KFbxLayerElement::eVISIBILITY);
    // Each list reads all of its blocks before any "Layer" block is read, so every TypedIndex
    // refers to a complete list.
    for (ElementList& lList : lLists)
    {
        switch (lList.mKind)
        {
        case ElementKind::eMaterial: ReadLayerElementMaterial(lList.mElements); break;
        case ElementKind::eNormal: ReadLayerElementNormal(lList.mElements); break;
        case ElementKind::eColor: ReadLayerElementColor(lList.mElements); break;
        case ElementKind::ePolygonGroup: ReadLayerElementPolygonGroup(lList.mElements); break;
        case ElementKind::eTexture: ReadLayerElementTexture(lList.mElements, lList.mBlockName); break;
        case ElementKind::eUV: ReadLayerElementUV(lList.mElements, lList.mBlockName); break;
        case ElementKind::eSmoothing: ReadLayerElementSmoothing(lList.mElements); break;
        case ElementKind::eUserData: ReadLayerElementUserData(lList.mElements); break;
        case ElementKind::eVisibility: ReadLayerElementVisibility(lList.mElements); break;
        }
    }
    // Layers are built only after every list has been read.
    AssembleLayers(*mFileObject, mManager, *pGeometry, lLists);
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementMaterial(KPointerArray& pElements)
{
    // ParseMappingMode here is the FBX 6 one, which accepts "ByEdge"; each FBX 6 wrapper below
    // passes it the same way.
    ReadMaterials(*mFileObject, mManager, pElements, ParseMappingMode);
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementNormal(KPointerArray& pElements)
{
    ReadNormals(*mFileObject, mManager, pElements, ParseMappingMode);
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementColor(KPointerArray& pElements)
{
    ReadColors(*mFileObject, mManager, pElements, ParseMappingMode);
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementPolygonGroup(KPointerArray& pElements)
{
    ReadPolygonGroups(*mFileObject, mManager, pElements, ParseMappingMode);
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementSmoothing(KPointerArray& pElements)
{
    // Smoothing flags are always direct, whatever the block says.
    ReadFlagElements(*mFileObject, "LayerElementSmoothing", "Smoothing", pElements, true,
                     [this] { return mManager.CreateLayerElementSmoothing(""); });
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementVisibility(KPointerArray& pElements)
{
    // Unlike smoothing, visibility keeps the reference mode its block names.
    ReadFlagElements(*mFileObject, "LayerElementVisibility", "Visibility", pElements, false,
                     [this] { return mManager.CreateLayerElementVisibility(""); });
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementUserData(KPointerArray& pElements)
{
    KFbx& lFile = *mFileObject;
    while (lFile.FieldReadBegin("LayerElementUserData"))
    {
        // The element number is read and ignored; elements are numbered by their order.
        lFile.FieldReadI();
        if (!lFile.FieldReadBlockBegin())
        {
            // Listed all the same, so that the elements after it keep their
            // numbers.
            lFile.FieldReadEnd();
            pElements.Add(nullptr);
            continue;
        }
        // An element refused for a bad column type or for lack of memory is not listed, unlike a
        // block that cannot be entered, so the elements after it move down one place.
        KFbxLayerElementUserData* lElement = ReadUserDataElement(lFile, mManager);
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
        if (lElement)
        {
            pElements.Add(lElement);
        }
    }
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementTexture(KPointerArray& pElements, const char* pBlockName)
{
    ReadTextures(*mFileObject, mManager, pElements, ParseMappingMode, pBlockName);
    return true;
}

bool KFbxReaderFbx6::ReadLayerElementUV(KPointerArray& pElements, const char* pBlockName)
{
    ReadUVs(*mFileObject, mManager, pElements, ParseMappingMode, pBlockName);
    return true;
}

bool KFbxReaderFbx6::ValidateLayerElements(KFbxGeometry* pGeometry)
{
    if (!pGeometry)
    {
        return true;
    }
    // The counts are computed once and used for every slot of every layer.
    const MappingCounts lCounts = CountsOf(*pGeometry);
    bool lKept = true;
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
    {
        KFbxLayer* lLayer = pGeometry->GetLayer(l);
        lKept &= KeepSound(lLayer->GetNormals(), ElementKind::eNormal, lCounts,
                           [lLayer](KFbxLayerElementNormal* pNone) { lLayer->SetNormals(pNone); });
        lKept &= KeepSound(lLayer->GetPolygonGroups(), ElementKind::ePolygonGroup, lCounts,
                           [lLayer](KFbxLayerElementPolygonGroup* pNone) { lLayer->SetPolygonGroups(pNone); });
        lKept &= KeepSound(lLayer->GetVertexColors(), ElementKind::eColor, lCounts,
                           [lLayer](KFbxLayerElementVertexColor* pNone) { lLayer->SetVertexColors(pNone); });
        lKept &= KeepSound(lLayer->GetSmoothing(), ElementKind::eSmoothing, lCounts,
                           [lLayer](KFbxLayerElementSmoothing* pNone) { lLayer->SetSmoothing(pNone); });
        lKept &= KeepSound(lLayer->GetUserData(), ElementKind::eUserData, lCounts,
                           [lLayer](KFbxLayerElementUserData* pNone) { lLayer->SetUserData(pNone); });
        lKept &= KeepSound(lLayer->GetVisibility(), ElementKind::eVisibility, lCounts,
                           [lLayer](KFbxLayerElementVisibility* pNone) { lLayer->SetVisibility(pNone); });
        for (const Channel& lChannel : kChannels)
        {
            const KFbxLayerElementType lType = lChannel.mType;
            lKept &= KeepSound(lLayer->GetUVs(lType), ElementKind::eUV, lCounts,
                               [lLayer, lType](KFbxLayerElementUV* pNone) { lLayer->SetUVs(pNone, lType); });
        }
        // Materials and textures are checked as unresolved, so only indexed elements with objects
        // already present are range-checked here.
        lKept &= KeepSoundObjects(*lLayer, lCounts, false);
    }
    // False when any slot of any layer was emptied.
    return lKept;
}

void KFbxReaderFbx6::ValidateResolvedObjects(KFbxScene* pScene)
{
    for (int g = 0; pScene && g < pScene->GetGeometryCount(); ++g)
    {
        KFbxGeometry* lGeometry = pScene->GetGeometry(g);
        // A null geometry gets zero counts, but its layer loop does not run.
        const MappingCounts lCounts = lGeometry ? CountsOf(*lGeometry) : MappingCounts();
        for (int l = 0; lGeometry && l < lGeometry->GetLayerCount(); ++l)
        {
            // False when an element was dropped, which is what this pass is for.
            KeepSoundObjects(*lGeometry->GetLayer(l), lCounts, true);
        }
    }
}

// ---------------------------------------------------------------------------
// Files before version 6.
// ---------------------------------------------------------------------------

bool KFbxReaderFbx::ReadLayers(KFbxGeometry* pGeometry)
{
    if (!pGeometry || !mFileObject)
    {
        return true;
    }
    // The capacity is 4 + 2 = 6: the texture and UV lists are for the diffuse channel only.
    std::vector<ElementList> lLists = SharedElementLists(2);
    lLists.emplace_back("LayerElementTexture", ElementKind::eTexture, KFbxLayerElement::eDIFFUSE_TEXTURES);
    lLists.emplace_back("LayerElementUV", ElementKind::eUV, KFbxLayerElement::eDIFFUSE_TEXTURES);
    // The lists are read by position, which depends on SharedElementLists' order and the two lists
    // added above.
    ReadLayerElementMaterial(lLists[0].mElements);
    ReadLayerElementNormal(lLists[1].mElements);
    ReadLayerElementColor(lLists[2].mElements);
    ReadLayerElementPolygonGroup(lLists[3].mElements);
    ReadLayerElementTexture(lLists[4].mElements);
    ReadLayerElementUV(lLists[5].mElements);
    AssembleLayers(*mFileObject, mManager, *pGeometry, lLists);
    return true;
}

bool KFbxReaderFbx::ReadLayerElementMaterial(KPointerArray& pElements)
{
    ReadMaterials(*mFileObject, mManager, pElements, ParseMappingMode);
    return true;
}

bool KFbxReaderFbx::ReadLayerElementNormal(KPointerArray& pElements)
{
    ReadNormals(*mFileObject, mManager, pElements, ParseMappingMode);
    return true;
}

bool KFbxReaderFbx::ReadLayerElementColor(KPointerArray& pElements)
{
    ReadColors(*mFileObject, mManager, pElements, ParseMappingMode);
    return true;
}

bool KFbxReaderFbx::ReadLayerElementTexture(KPointerArray& pElements)
{
    ReadTextures(*mFileObject, mManager, pElements, ParseMappingMode, "LayerElementTexture");
    return true;
}

bool KFbxReaderFbx::ReadLayerElementUV(KPointerArray& pElements)
{
    ReadUVs(*mFileObject, mManager, pElements, ParseMappingMode, "LayerElementUV");
    return true;
}

bool KFbxReaderFbx::ReadLayerElementPolygonGroup(KPointerArray& pElements)
{
    ReadPolygonGroups(*mFileObject, mManager, pElements, ParseMappingMode);
    return true;
}

bool KFbxReaderFbx::ReadGeometryLayerTextureInfo(KFbxGeometry* pGeometry, const KPointerArray& pTextures)
{
    if (!pGeometry || !mFileObject)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    bool lAccepted = true;
    // Counted before the loop, so only a geometry with no "GeometryLayer" at all gets the fallback
    // below.
    const bool lHasLayers = lFile.FieldGetInstanceCount("GeometryLayer") > 0;
    while (lFile.FieldReadBegin("GeometryLayer"))
    {
        if (lFile.FieldReadBlockBegin())
        {
            if (lFile.FieldReadBegin("LayerTextureInfo"))
            {
                if (lFile.FieldReadBlockBegin())
                {
                    // Each "LayerTextureInfo" gets a new layer at the end, not a layer index from
                    // the file.
                    const int lLayer = pGeometry->CreateLayer();
                    if (lLayer >= 0)
                    {
                        // A failure in one layer still lets the later layers be read.
                        lAccepted &= ReadLayerTextureInfo(pGeometry, lLayer, pTextures);
                    }
                    lFile.FieldReadBlockEnd();
                }
                lFile.FieldReadEnd();
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    // Without "GeometryLayer" blocks, each of the model's textures goes into layer 0 of a mesh, in
    // list order.
    if (!lHasLayers && pGeometry->Is(KFbxMesh::ClassId))
    {
        for (int i = 0; i < pTextures.GetCount(); ++i)
        {
            pGeometry->AddTextureToLayer(static_cast<KFbxTexture*>(pTextures.GetAt(i)), 0);
        }
    }
    return lAccepted;
}

bool KFbxReaderFbx::ReadLayerTextureInfo(KFbxGeometry* pGeometry, int pLayer, const KPointerArray& pTextures)
{
    KFbxLayer* lLayer = pGeometry ? pGeometry->GetLayer(pLayer) : nullptr;
    if (!lLayer || !mFileObject)
    {
        return false;
    }
    KFbx& lFile = *mFileObject;
    KFbxMesh* lMesh = pGeometry->Is(KFbxMesh::ClassId) ? static_cast<KFbxMesh*>(pGeometry) : nullptr;
    // A layer that already has a diffuse texture element reuses it; otherwise one is made. A make
    // that fails returns false below.
    if (!lLayer->GetDiffuseTextures())
    {
        lLayer->SetDiffuseTextures(mManager.CreateLayerElementTexture(""));
    }
    KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures();
    if (!lTextures)
    {
        return false;
    }
    bool lAccepted = true;
    // The old layout always refers through indices into the direct array of textures.
    lTextures->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    const int32_t lTextureMode = lFile.FieldReadNamedI("TextureMode", kTextureModeNone);
    KFbxLayerElement::EMappingMode lMapping = KFbxLayerElement::eNONE;
    // Mode 2 gives eALL_SAME, and mode 6 gives eBY_POLYGON on a mesh. Mode 6 on a non-mesh, or any
    // code but 0, leaves eNONE and refuses the layer.
    if (lTextureMode == kTextureModeAllSame)
    {
        lMapping = KFbxLayerElement::eALL_SAME;
    }
    else if (lTextureMode == kTextureModeByPolygon && lMesh)
    {
        lMapping = KFbxLayerElement::eBY_POLYGON;
    }
    else if (lTextureMode != kTextureModeNone)
    {
        lAccepted = false;
    }
    lTextures->SetMappingMode(lMapping);
    lTextures->SetBlendMode(
        KFbxLayerElementTexture::EBlendMode(lFile.FieldReadNamedI("TextureBlendMode", kDefaultTextureBlendMode)));
    // Only a mesh gives a polygon count. The ids are read whatever the mapping.
    lAccepted &= ReadLayerTextureIds(lFile, *lTextures, pTextures, lMesh ? lMesh->GetPolygonCount() : 0);

    const int32_t lUVMode = lFile.FieldReadNamedI("UVMode", 0);
    // UVMode 0 means no UVs, so the textures alone decide the result.
    if (lUVMode == 0)
    {
        return lAccepted;
    }
    KFbxLayerElementUV* lUVs = mManager.CreateLayerElementUV("");
    if (!lUVs)
    {
        return false;
    }
    // Stored into the layer before the mode is checked, so a refused mode still leaves this empty
    // UV element in the layer.
    lLayer->SetUVs(lUVs);
    if (lUVMode == kUVModeByVertex || lUVMode == kUVModeByVertexIndexed)
    {
        lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    }
    else if (lMesh && (lUVMode == kUVModeByPolygonVertex || lUVMode == kUVModeByPolygonVertexIndexed))
    {
        lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    }
    else
    {
        // An unknown UV mode, or a polygon-vertex mode on a non-mesh, refuses the layer.
        return false;
    }
    // Pairs come before ids, because ReadLayerUVIds checks the ids against the pairs read.
    lAccepted &= ReadLayerUVPairs(lFile, *lUVs);
    if (lUVMode == kUVModeByVertexIndexed || lUVMode == kUVModeByPolygonVertexIndexed)
    {
        lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        // By control point needs one id per control point; by polygon vertex needs one per polygon
        // corner.
        const MappingCounts lCounts = CountsOf(*pGeometry);
        const bool lByPoint = lUVs->GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT;
        lAccepted &= ReadLayerUVIds(lFile, *lUVs, lByPoint ? lCounts.mControlPoints : lCounts.mPolygonVertices);
    }
    return lAccepted;
}
