// Layers and layer elements of the FBX readers: element blocks and their
// texts, the "Layer" blocks that store them, user-data columns, the texture
// layers of old files, and the check that drops elements whose arrays do not
// hold what their mapping needs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::InBlock;
using fbxtest::ReaderTest;

namespace {
// Fixture that feeds small text snippets to either reader's ReadLayers or
// ReadGeometryLayerTextureInfo and builds the geometries they fill.
class KFbxReaderLayersTest : public ReaderTest
{
protected:
    // A mesh of pPoints control points and the polygons given as runs of
    // control-point indices; with polygons it has layer 0 already.
    KFbxMesh* MakeMesh(int pPoints, const std::vector<std::vector<int>>& pPolygons = {})
    {
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
        lMesh->InitControlPoints(pPoints);
        for (const auto& lPolygon : pPolygons)
        {
            // Each polygon opens with BeginPolygon; every following AddPolygon appends one
            // control-point index to it.
            lMesh->BeginPolygon();
            for (int lIndex : lPolygon)
            {
                lMesh->AddPolygon(lIndex);
            }
        }
        return lMesh;
    }

    // Runs pRead inside the block of the snippet's "Geometry" field, in the
    // file of the FBX 6 reader (pFbx6) or of the reader of older files.
    void InGeometryBlock(const std::string& pFields, bool pFbx6, const std::function<void()>& pRead)
    {
        // Wraps the fields in a "Geometry" block, written as version 6100 for the FBX 6 reader and
        // as 5800 for the older reader.
        ASSERT_TRUE(Open("Geometry: \"Geometry::G\", \"Mesh\" {\n" + pFields + "\n}\n", pFbx6 ? 6100 : 5800));
        IFbxObject& lFile = pFbx6 ? mReader6->File() : mReader->File();
        // Forces the new layout whatever the version would otherwise select.
        lFile.SetOldLayoutFlag(false);
        // Runs pRead while the file is positioned inside the "Geometry" block, which is where the
        // layer readers expect to start.
        InBlock(lFile, "Geometry", pRead);
    }

    void ReadLayers6(const std::string& pFields, KFbxGeometry* pGeometry)
    {
        // Each read must report success; what it built is checked on the geometry afterwards.
        InGeometryBlock(pFields, true, [&] { EXPECT_TRUE(mReader6->ReadLayers(pGeometry)); });
    }
    void ReadLayersOld(const std::string& pFields, KFbxGeometry* pGeometry)
    {
        InGeometryBlock(pFields, false, [&] { EXPECT_TRUE(mReader->ReadLayers(pGeometry)); });
    }

    // pCount textures named T0, T1, ... for the old layout's texture list.
    KPointerArray MakeTextures(int pCount)
    {
        // The position in this array is the id that "TextureId" values refer to, so T3 answers id
        // 3.
        KPointerArray lTextures;
        for (int i = 0; i < pCount; ++i)
        {
            lTextures.Add(KFbxTexture::Create(mManager, ("T" + std::to_string(i)).c_str()));
        }
        return lTextures;
    }
};

// A "Layer" block that stores element pTypedIndex of the list pType.
std::string LayerOf(int pLayer, const std::string& pType, int pTypedIndex = 0)
{
    // Builds "Layer: n" with one "LayerElement" whose "Type" names a list of element blocks and
    // whose "TypedIndex" chooses the entry of that list, counted from 0.
    return "Layer: " + std::to_string(pLayer) + " {\nVersion: 100\nLayerElement: {\nType: \"" + pType +
           "\"\nTypedIndex: " + std::to_string(pTypedIndex) + "\n}\n}\n";
}

// Copies GetCount() ints out of the raw storage, so it only fits arrays whose items are int.
std::vector<int> IntsOf(const KDynamicArray& pArray)
{
    const int* lItems = static_cast<const int*>(pArray.GetData());
    return std::vector<int>(lItems, lItems + pArray.GetCount());
}

// Texts are matched exactly: "byvertice" maps to eNONE, and "index" or "IndexToDirect " (trailing
// blank) or an empty text all fall back to eDIRECT; "ByEdge" is known only to the FBX 6 reader,
// while the older one maps it to eNONE.
TEST_F(KFbxReaderLayersTest, MappingAndReferenceTextsByReader)
{
    const struct
    {
        const char* mMapping;
        const char* mReference;
        KFbxLayerElement::EMappingMode mMapping6;
        KFbxLayerElement::EMappingMode mMappingOld;
        KFbxLayerElement::EReferenceMode mReferenceMode;
    } kCases[] = {
        {"ByVertice", "Direct", KFbxLayerElement::eBY_CONTROL_POINT, KFbxLayerElement::eBY_CONTROL_POINT,
         KFbxLayerElement::eDIRECT},
        {"ByPolygonVertex", "IndexToDirect", KFbxLayerElement::eBY_POLYGON_VERTEX, KFbxLayerElement::eBY_POLYGON_VERTEX,
         KFbxLayerElement::eINDEX_TO_DIRECT},
        {"ByPolygon", "Index", KFbxLayerElement::eBY_POLYGON, KFbxLayerElement::eBY_POLYGON, KFbxLayerElement::eINDEX},
        {"ByEdge", "", KFbxLayerElement::eBY_EDGE, KFbxLayerElement::eNONE, KFbxLayerElement::eDIRECT},
        {"AllSame", "index", KFbxLayerElement::eALL_SAME, KFbxLayerElement::eALL_SAME, KFbxLayerElement::eDIRECT},
        {"byvertice", "IndexToDirect ", KFbxLayerElement::eNONE, KFbxLayerElement::eNONE, KFbxLayerElement::eDIRECT},
        {"", "", KFbxLayerElement::eNONE, KFbxLayerElement::eNONE, KFbxLayerElement::eDIRECT},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(std::string(lCase.mMapping) + "/" + lCase.mReference);
        const std::string lFields = std::string("LayerElementUV: 0 {\nMappingInformationType: \"") + lCase.mMapping +
                                    "\"\nReferenceInformationType: \"" + lCase.mReference + "\"\nUV: 0,0\n}\n" +
                                    LayerOf(0, "LayerElementUV");
        // The same snippet goes through both readers, each time into a new one-point mesh.
        for (bool lFbx6 : {true, false})
        {
            KFbxMesh* lMesh = MakeMesh(1);
            lFbx6 ? ReadLayers6(lFields, lMesh) : ReadLayersOld(lFields, lMesh);
            ASSERT_NE(lMesh->GetLayer(0), nullptr);
            const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
            ASSERT_NE(lUVs, nullptr);
            EXPECT_EQ(lUVs->GetMappingMode(), lFbx6 ? lCase.mMapping6 : lCase.mMappingOld);
            EXPECT_EQ(lUVs->GetReferenceMode(), lCase.mReferenceMode);
        }
    }
}

TEST_F(KFbxReaderLayersTest, ElementValuesAndTheirIndexFields)
{
    KFbxMesh* lMesh = MakeMesh(3);
    ReadLayers6(R"(LayerElementNormal: 0 {
Version: 101
Name: "Normals::Smooth"
MappingInformationType: "ByVertice"
Normals: 1,2,3, 4,5,6, 7
}
LayerElementUV: 0 {
Version: 100
Name: "Ignored"
ReferenceInformationType: "IndexToDirect"
UV: 0.5,1, 2,3, 4,5, 6
UVIndex: 2,0,1
}
LayerElementColor: 0 {
ReferenceInformationType: "Direct"
Colors: 0.1,0.2,0.3,2, -1,0,0,1
ColorIndex: 1,0
}
LayerElementMaterial: 0 {
ReferenceInformationType: "Direct"
Materials: 4,5
}
LayerElementPolygonGroup: 0 {
PolygonGroup: 7
}
LayerElementSmoothing: 0 {
ReferenceInformationType: "IndexToDirect"
Smoothing: 0,3,-1
}
LayerElementVisibility: 0 {
Visibility: 1,0
}
Layer: 0 {
LayerElement: {
Type: "LayerElementNormal"
}
LayerElement: {
Type: "LayerElementUV"
}
LayerElement: {
Type: "LayerElementColor"
}
LayerElement: {
Type: "LayerElementMaterial"
}
LayerElement: {
Type: "LayerElementPolygonGroup"
}
LayerElement: {
Type: "LayerElementSmoothing"
}
LayerElement: {
Type: "LayerElementVisibility"
}
})",
                lMesh);
    const KFbxLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer, nullptr);

    const KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    // The "Normals::" prefix of the name is dropped.
    EXPECT_STREQ(lNormals->GetName(), "Smooth");
    // Seven values make two whole triples, and the trailing 7 is not read.
    ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 2);
    const KVector4& lSecond = static_cast<const KVector4*>(lNormals->GetDirectArray().GetData())[1];
    EXPECT_EQ(lSecond[0], 4.0);
    EXPECT_EQ(lSecond[2], 6.0);
    // Each normal is widened to four components with 0 as the last one.
    EXPECT_EQ(lSecond[3], 0.0);

    const KFbxLayerElementUV* lUVs = lLayer->GetUVs();
    ASSERT_NE(lUVs, nullptr);
    // This UV block's "Name" is not applied, so the name stays empty.
    EXPECT_STREQ(lUVs->GetName(), "");
    // Seven values give three whole pairs, and the trailing 6 is left over.
    ASSERT_EQ(lUVs->GetDirectArray().GetCount(), 3);
    EXPECT_EQ(static_cast<const KVector2*>(lUVs->GetDirectArray().GetData())[0][0], 0.5);
    EXPECT_EQ(IntsOf(lUVs->GetIndexArray()), (std::vector<int>{2, 0, 1}));

    const KFbxLayerElementVertexColor* lColors = lLayer->GetVertexColors();
    ASSERT_NE(lColors, nullptr);
    ASSERT_EQ(lColors->GetDirectArray().GetCount(), 2);
    // Colours are kept as the file gives them.
    EXPECT_EQ(static_cast<const KColorRGBA*>(lColors->GetDirectArray().GetData())[0].mAlpha, 2.0);
    EXPECT_EQ(static_cast<const KColorRGBA*>(lColors->GetDirectArray().GetData())[1].mRed, -1.0);
    // With "Direct" reference the "ColorIndex" field is not read.
    EXPECT_EQ(lColors->GetIndexArray().GetCount(), 0);

    ASSERT_NE(lLayer->GetMaterials(), nullptr);
    // Material numbers go into the index array, not the direct array.
    EXPECT_EQ(IntsOf(lLayer->GetMaterials()->GetIndexArray()), (std::vector<int>{4, 5}));
    ASSERT_NE(lLayer->GetPolygonGroups(), nullptr);
    EXPECT_EQ(IntsOf(lLayer->GetPolygonGroups()->GetIndexArray()), (std::vector<int>{7}));

    const KFbxLayerElementSmoothing* lSmoothing = lLayer->GetSmoothing();
    ASSERT_NE(lSmoothing, nullptr);
    // Although the block says "IndexToDirect", smoothing ends up eDIRECT, and the values become
    // flags by zero versus non-zero: 0, 3 and -1 read as false, true and true.
    EXPECT_EQ(lSmoothing->GetReferenceMode(), KFbxLayerElement::eDIRECT);
    const bool* lFlags = static_cast<const bool*>(lSmoothing->GetDirectArray().GetData());
    ASSERT_EQ(lSmoothing->GetDirectArray().GetCount(), 3);
    EXPECT_FALSE(lFlags[0]);
    EXPECT_TRUE(lFlags[1]);
    EXPECT_TRUE(lFlags[2]);
    ASSERT_NE(lLayer->GetVisibility(), nullptr);
    EXPECT_EQ(lLayer->GetVisibility()->GetDirectArray().GetCount(), 2);
}

// The counterpart of the "Direct" case above: with "IndexToDirect" the colour indices are read.
TEST_F(KFbxReaderLayersTest, ColourIndicesOnlyWithIndexToDirect)
{
    KFbxMesh* lMesh = MakeMesh(2);
    ReadLayers6("LayerElementColor: 0 {\nReferenceInformationType: \"IndexToDirect\"\nColors: 1,1,1,1\n"
                "ColorIndex: 0,0\n}\n" +
                    LayerOf(0, "LayerElementColor"),
                lMesh);
    ASSERT_NE(lMesh->GetLayer(0)->GetVertexColors(), nullptr);
    EXPECT_EQ(IntsOf(lMesh->GetLayer(0)->GetVertexColors()->GetIndexArray()), (std::vector<int>{0, 0}));
}

// Only a texture block with "IndexToDirect" and ids joins the numbered list, so in the first case
// kListed is TypedIndex 0; when none qualifies, the layer still gets a default element for the
// whole geometry.
TEST_F(KFbxReaderLayersTest, TextureElementsAreListedOnlyWithIds)
{
    const std::string kDirect =
        "LayerElementTexture: 0 {\nReferenceInformationType: \"Direct\"\nTextureId: 0\nBlendMode: \"Add\"\n}\n";
    const std::string kEmpty = "LayerElementTexture: 1 {\nReferenceInformationType: \"IndexToDirect\"\n}\n";
    const std::string kListed = "LayerElementTexture: 2 {\nReferenceInformationType: \"IndexToDirect\"\n"
                                "BlendMode: \"Modulate2\"\nTextureAlpha: 0.5\nTextureId: 3,4\n}\n";
    const struct
    {
        std::string mFields;
        bool mDefault;
    } kCases[] = {
        {kDirect + kEmpty + kListed, false},
        {kDirect + kEmpty, true},
        {"", true},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        KFbxMesh* lMesh = MakeMesh(1);
        ReadLayers6(lCase.mFields + LayerOf(0, "LayerElementTexture"), lMesh);
        const KFbxLayerElementTexture* lTextures = lMesh->GetLayer(0)->GetDiffuseTextures();
        ASSERT_NE(lTextures, nullptr);
        if (lCase.mDefault)
        {
            // The default element holds no indices and applies to all of the geometry.
            EXPECT_EQ(lTextures->GetMappingMode(), KFbxLayerElement::eALL_SAME);
            EXPECT_EQ(lTextures->GetReferenceMode(), KFbxLayerElement::eDIRECT);
            EXPECT_EQ(lTextures->GetIndexArray().GetCount(), 0);
        }
        else
        {
            EXPECT_EQ(IntsOf(lTextures->GetIndexArray()), (std::vector<int>{3, 4}));
            // "Modulate2" is read as eMODULATE2.
            EXPECT_EQ(lTextures->GetBlendMode(), KFbxLayerElementTexture::eMODULATE2);
            EXPECT_EQ(lTextures->GetAlpha(), 0.5);
        }
    }
}

// The file's alpha is clamped into 0..1, e.g. 1.5 becomes 1 and -0.2 becomes 0; a block without
// "TextureAlpha" gives 0.
TEST_F(KFbxReaderLayersTest, TextureAlphaIsKeptWithinZeroAndOne)
{
    const struct
    {
        const char* mAlpha;
        double mExpected;
    } kCases[] = {{"TextureAlpha: 1.5", 1.0}, {"TextureAlpha: -0.2", 0.0}, {"TextureAlpha: 0.25", 0.25}, {"", 0.0}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mAlpha);
        KFbxMesh* lMesh = MakeMesh(1);
        ReadLayers6(std::string("LayerElementTexture: 0 {\nReferenceInformationType: \"IndexToDirect\"\n") +
                        lCase.mAlpha + "\nTextureId: 0\n}\n" + LayerOf(0, "LayerElementTexture"),
                    lMesh);
        ASSERT_NE(lMesh->GetLayer(0)->GetDiffuseTextures(), nullptr);
        EXPECT_EQ(lMesh->GetLayer(0)->GetDiffuseTextures()->GetAlpha(), lCase.mExpected);
    }
}

// "LayerElementEmissive_Textures" fills the emissive channel and "LayerElementBumpUV" the bump
// UVs, while a type with no blocks at all, like the specular one, still gets a texture element.
TEST_F(KFbxReaderLayersTest, ChannelBlocksFillTheirChannels)
{
    KFbxMesh* lMesh = MakeMesh(1);
    ReadLayers6("LayerElementEmissive_Textures: 0 {\nReferenceInformationType: \"Index\"\nTextureId: 0\n}\n"
                "LayerElementBumpUV: 0 {\nUV: 1,2\n}\n"
                "Layer: 0 {\nLayerElement: {\nType: \"LayerElementEmissive_Textures\"\n}\n"
                "LayerElement: {\nType: \"LayerElementBumpUV\"\n}\n"
                "LayerElement: {\nType: \"LayerElementSpecularTextures\"\n}\n"
                "LayerElement: {\nType: \"LayerElementEmissiveTextures\"\n}\n}\n",
                lMesh);
    const KFbxLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer->GetEmissiveTextures(), nullptr);
    // The channel is identified by the address of its data type.
    EXPECT_EQ(lLayer->GetEmissiveTextures()->GetChannelDataType(), &DTEmissive);
    EXPECT_EQ(lLayer->GetEmissiveTextures()->GetReferenceMode(), KFbxLayerElement::eINDEX);
    ASSERT_NE(lLayer->GetBumpUVs(), nullptr);
    EXPECT_EQ(lLayer->GetBumpUVs()->GetDirectArray().GetCount(), 1);
    // Bump UVs do not also fill the ordinary UV element.
    EXPECT_EQ(lLayer->GetUVs(), nullptr);
    // A channel without elements gets one texture element for the whole geometry.
    ASSERT_NE(lLayer->GetSpecularTextures(), nullptr);
    EXPECT_EQ(lLayer->GetSpecularTextures()->GetMappingMode(), KFbxLayerElement::eALL_SAME);
    // The diffuse channel is not named in the layer, so it gets nothing.
    EXPECT_EQ(lLayer->GetDiffuseTextures(), nullptr);
}

// The normals blocks differ in their first normal's Y (0 for element 0, 1 for element 1), which
// shows which one a layer took; each case lists the layer count and, per layer, the expected Y or
// -1 for no normals.
TEST_F(KFbxReaderLayersTest, LayerIndicesInAndOutOfRange)
{
    const std::string kNormals = "LayerElementNormal: 0 {\nNormals: 0,0,1\n}\nLayerElementNormal: 1 {\nNormals: "
                                 "0,1,0\n}\n";
    const struct
    {
        std::string mLayers;
        int mLayerCount;
        std::vector<int> mNormalsOfLayers;
    } kCases[] = {
        {LayerOf(0, "LayerElementNormal"), 1, {0}},
        {LayerOf(0, "LayerElementNormal") + LayerOf(0, "LayerElementNormal", 1), 1, {1}},
        {LayerOf(1, "LayerElementNormal", 1) + LayerOf(0, "LayerElementNormal"), 2, {0, 1}},
        {LayerOf(-1, "LayerElementNormal"), 0, {}},
        {LayerOf(2, "LayerElementNormal"), 0, {}},
        {LayerOf(2147483647, "LayerElementNormal") + LayerOf(0, "LayerElementNormal", 1), 1, {1}},
        {LayerOf(0, "LayerElementNormal", 2), 1, {-1}},
        {LayerOf(0, "LayerElementNormal", -1), 1, {-1}},
        {LayerOf(0, "LayerElementNormals"), 1, {-1}},
        {"Layer: 0 {\n}\n", 0, {}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mLayers);
        // A NURBS surface starts with no layers, so every layer counted was made by the read.
        KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
        ReadLayers6(kNormals + lCase.mLayers, lNurb);
        ASSERT_EQ(lNurb->GetLayerCount(), lCase.mLayerCount);
        for (int l = 0; l < lCase.mLayerCount; ++l)
        {
            const KFbxLayerElementNormal* lNormals = lNurb->GetLayer(l)->GetNormals();
            if (lCase.mNormalsOfLayers[size_t(l)] < 0)
            {
                EXPECT_EQ(lNormals, nullptr);
                continue;
            }
            ASSERT_NE(lNormals, nullptr);
            // The Y of the first normal shows which normals block the layer took.
            const double lY = static_cast<const KVector4*>(lNormals->GetDirectArray().GetData())[0][1];
            EXPECT_EQ(lY, double(lCase.mNormalsOfLayers[size_t(l)]));
        }
    }
}

// The older reader leaves smoothing, bump UVs and bump textures out of the layer but reads polygon
// groups, and a material type named without a block still gets an element that applies to all of
// the geometry.
TEST_F(KFbxReaderLayersTest, OlderReaderKnowsSixKindsAndTheDiffuseChannel)
{
    KFbxMesh* lMesh = MakeMesh(1);
    ReadLayersOld("LayerElementSmoothing: 0 {\nSmoothing: 1\n}\n"
                  "LayerElementBumpUV: 0 {\nUV: 1,2\n}\n"
                  "LayerElementPolygonGroup: 0 {\nPolygonGroup: 3\n}\n"
                  "Layer: 0 {\nLayerElement: {\nType: \"LayerElementSmoothing\"\n}\n"
                  "LayerElement: {\nType: \"LayerElementBumpUV\"\n}\n"
                  "LayerElement: {\nType: \"LayerElementPolygonGroup\"\n}\n"
                  "LayerElement: {\nType: \"LayerElementBumpTextures\"\n}\n"
                  "LayerElement: {\nType: \"LayerElementMaterial\"\n}\n}\n",
                  lMesh);
    const KFbxLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer, nullptr);
    EXPECT_EQ(lLayer->GetSmoothing(), nullptr);
    EXPECT_EQ(lLayer->GetBumpUVs(), nullptr);
    EXPECT_EQ(lLayer->GetBumpTextures(), nullptr);
    ASSERT_NE(lLayer->GetPolygonGroups(), nullptr);
    ASSERT_NE(lLayer->GetMaterials(), nullptr);
    EXPECT_EQ(lLayer->GetMaterials()->GetMappingMode(), KFbxLayerElement::eALL_SAME);
}

// ---------------------------------------------------------------------------
// User data.
// ---------------------------------------------------------------------------

std::string UserDataBlock(int pNumber, const std::vector<std::pair<std::string, std::string>>& pColumns,
                          const std::string& pExtra = "")
{
    // The block's id is its number plus 10, and each column is named after its type with "Column"
    // appended, e.g. "IntegerColumn".
    std::string lBlock = "LayerElementUserData: " + std::to_string(pNumber) +
                         " {\nUserDataId: " + std::to_string(pNumber + 10) +
                         "\nMappingInformationType: \"ByVertice\"\n" + pExtra;
    for (const auto& lColumn : pColumns)
    {
        lBlock += "UserDataArray: {\nUserDataType: \"" + lColumn.first + "\"\nUserDataName: \"" + lColumn.first +
                  "Column\"\nUserData: " + lColumn.second + "\n}\n";
    }
    return lBlock + "}\n";
}

// Bool, Integer, Float, Number and Real columns become bool, int, float, double and double arrays;
// the Bool value 2 reads as true, and column 5 does not exist, so its type is invalid.
TEST_F(KFbxReaderLayersTest, UserDataColumnsByType)
{
    KFbxMesh* lMesh = MakeMesh(2);
    ReadLayers6(
        UserDataBlock(
            0, {{"Bool", "0,2"}, {"Integer", "-3,4"}, {"Float", "0.5,1"}, {"Number", "1.25,2"}, {"Real", "7,8"}}) +
            LayerOf(0, "LayerElementUserData"),
        lMesh);
    const KFbxLayerElementUserData* lUserData = lMesh->GetLayer(0)->GetUserData();
    ASSERT_NE(lUserData, nullptr);
    EXPECT_EQ(lUserData->GetId(), 10);
    EXPECT_EQ(lUserData->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
    ASSERT_EQ(lUserData->GetColumnCount(), 5);
    EXPECT_STREQ(lUserData->GetColumnName(1), "IntegerColumn");
    EXPECT_EQ(lUserData->GetDataType(3), DTNumber);
    EXPECT_FALSE(lUserData->GetDataType(5).IsValid());
    for (int c = 0; c < 5; ++c)
    {
        ASSERT_NE(lUserData->GetColumnData(c), nullptr);
        EXPECT_EQ(lUserData->GetColumnData(c)->GetCount(), 2);
    }
    EXPECT_TRUE(static_cast<const bool*>(lUserData->GetColumnData(0)->GetData())[1]);
    EXPECT_EQ(static_cast<const int*>(lUserData->GetColumnData(1)->GetData())[0], -3);
    EXPECT_EQ(static_cast<const float*>(lUserData->GetColumnData(2)->GetData())[0], 0.5f);
    EXPECT_EQ(static_cast<const double*>(lUserData->GetColumnData(3)->GetData())[0], 1.25);
    EXPECT_EQ(static_cast<const double*>(lUserData->GetColumnData(4)->GetData())[1], 8.0);
}

// The shorter column is padded with zeros to 5 entries, which is both the longer column's length
// and the mesh's control-point count, and neither column loses a value.
TEST_F(KFbxReaderLayersTest, UserDataColumnsOfUnequalLengthKeepEveryValue)
{
    const struct
    {
        const char* mFirst;
        const char* mSecond;
    } kCases[] = {{"1,2,3", "4,5,6,7,8"}, {"1,2,3,4,5", "6,7,8"}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFirst);
        KFbxMesh* lMesh = MakeMesh(5);
        ReadLayers6(UserDataBlock(0, {{"Integer", lCase.mFirst}, {"Integer", lCase.mSecond}}) +
                        LayerOf(0, "LayerElementUserData"),
                    lMesh);
        const KFbxLayerElementUserData* lUserData = lMesh->GetLayer(0)->GetUserData();
        ASSERT_NE(lUserData, nullptr);
        std::vector<int> lValues;
        for (int c = 0; c < 2; ++c)
        {
            ASSERT_EQ(lUserData->GetColumnData(c)->GetCount(), 5);
            const std::vector<int> lColumn = IntsOf(*lUserData->GetColumnData(c));
            lValues.insert(lValues.end(), lColumn.begin(), lColumn.end());
        }
        // Case one pads the first column (1,2,3 then 0,0); case two pads the second (6,7,8 then
        // 0,0).
        const std::vector<int> lExpected = std::string(lCase.mFirst) == "1,2,3"
                                               ? std::vector<int>{1, 2, 3, 0, 0, 4, 5, 6, 7, 8}
                                               : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
        EXPECT_EQ(lValues, lExpected);
    }
}

TEST_F(KFbxReaderLayersTest, UserDataWithAnotherColumnTypeIsDroppedWhole)
{
    KFbxMesh* lMesh = MakeMesh(1);
    // Counted before the read so that leftovers can be spotted afterwards.
    const int lBefore = mManager->GetLayerElementCount(KFbxSdkManager::eLayerElementUserData);
    ReadLayers6(UserDataBlock(0, {{"Integer", "1"}, {"Vector", "1,2,3"}}) +
                    UserDataBlock(1, {{"Float", "2"}},
                                  "ReferenceInformationType: \"IndexToDirect\"\n"
                                  "UserDataIndex: 0\n") +
                    LayerOf(0, "LayerElementUserData"),
                lMesh);
    // The "Vector" column discards block 0 entirely, leaving only one new user-data element in the
    // manager.
    EXPECT_EQ(mManager->GetLayerElementCount(KFbxSdkManager::eLayerElementUserData), lBefore + 1);
    const KFbxLayerElementUserData* lUserData = lMesh->GetLayer(0)->GetUserData();
    ASSERT_NE(lUserData, nullptr);
    // Block 1 moves up to TypedIndex 0, and its id is 1 plus 10.
    EXPECT_EQ(lUserData->GetId(), 11);
    EXPECT_EQ(IntsOf(lUserData->GetIndexArray()), (std::vector<int>{0}));
}

// An element block without its nested block still takes its number: normals
// and user data are listed (with defaults, or as none), a texture is not.
TEST_F(KFbxReaderLayersTest, ElementBlocksThatCannotBeEnteredKeepTheNumbering)
{
    KFbxMesh* lMesh = MakeMesh(1);
    ReadLayers6("LayerElementNormal: 0\nLayerElementNormal: 1 {\nNormals: 0,1,0\n}\n"
                "LayerElementTexture: 0\nLayerElementTexture: 1 {\nReferenceInformationType: \"IndexToDirect\"\n"
                "TextureId: 3\n}\n"
                "LayerElementUserData: 0\n" +
                    UserDataBlock(1, {{"Integer", "5"}}) + LayerOf(0, "LayerElementNormal", 1) +
                    LayerOf(0, "LayerElementTexture") + LayerOf(0, "LayerElementUserData", 1) +
                    LayerOf(1, "LayerElementNormal") + LayerOf(1, "LayerElementUserData"),
                lMesh);
    ASSERT_EQ(lMesh->GetLayerCount(), 2);
    const KFbxLayer* lFirst = lMesh->GetLayer(0);
    ASSERT_NE(lFirst->GetNormals(), nullptr);
    EXPECT_EQ(lFirst->GetNormals()->GetDirectArray().GetCount(), 1);
    ASSERT_NE(lFirst->GetDiffuseTextures(), nullptr);
    // The block-less "LayerElementTexture: 0" takes no slot, so TypedIndex 0 is the block with id
    // 3.
    EXPECT_EQ(IntsOf(lFirst->GetDiffuseTextures()->GetIndexArray()), (std::vector<int>{3}));
    ASSERT_NE(lFirst->GetUserData(), nullptr);
    EXPECT_EQ(lFirst->GetUserData()->GetId(), 11);
    const KFbxLayer* lSecond = lMesh->GetLayer(1);
    ASSERT_NE(lSecond->GetNormals(), nullptr);
    // The block-less normals entry is listed with no mapping and no values.
    EXPECT_EQ(lSecond->GetNormals()->GetMappingMode(), KFbxLayerElement::eNONE);
    EXPECT_EQ(lSecond->GetNormals()->GetDirectArray().GetCount(), 0);
    // The block-less user-data entry is listed as none, so TypedIndex 0 yields nothing.
    EXPECT_EQ(lSecond->GetUserData(), nullptr);
}

// ---------------------------------------------------------------------------
// Old-layout texture layers.
// ---------------------------------------------------------------------------

TEST_F(KFbxReaderLayersTest, TextureLayerByPolygonKeepsEachTextureOnce)
{
    // Four triangles, so four texture ids are expected by polygon, against ten textures T0 to T9.
    KFbxMesh* lMesh = MakeMesh(4, {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}, {0, 1, 3}});
    const KPointerArray lTextures = MakeTextures(10);
    const struct
    {
        const char* mIds;
        bool mAccepted;
        std::vector<int> mDirect;
        std::vector<int> mIndices;
    } kCases[] = {
        {"7,7,9,7", true, {7, 9}, {0, 0, 1, 0}},
        {"7,10,9,-1", false, {7, 0, 9}, {0, 1, 2, 1}},
        {"9,9", false, {9, 0}, {0, 0, 1, 1}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mIds);
        bool lAccepted = false;
        // Each read appends one new layer, so the number before the read is the index of the layer
        // it makes.
        const int lLayer = lMesh->GetLayerCount();
        InGeometryBlock(std::string("GeometryLayer: {\nLayerTextureInfo: {\nTextureMode: 6\nTextureBlendMode: 1\n"
                                    "TextureIdCount: 4\nTextureId: ") +
                            lCase.mIds + "\n}\n}\n",
                        false, [&] { lAccepted = mReader->ReadGeometryLayerTextureInfo(lMesh, lTextures); });
        EXPECT_EQ(lAccepted, lCase.mAccepted);
        ASSERT_EQ(lMesh->GetLayerCount(), lLayer + 1);
        const KFbxLayerElementTexture* lElement = lMesh->GetLayer(lLayer)->GetDiffuseTextures();
        ASSERT_NE(lElement, nullptr);
        EXPECT_EQ(lElement->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
        EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
        EXPECT_EQ(lElement->GetBlendMode(), KFbxLayerElementTexture::eADD);
        std::vector<int> lDirect;
        for (int i = 0; i < lElement->GetDirectArray().GetCount(); ++i)
        {
            // Maps each stored pointer back to its position in lTextures, which is its texture id.
            const void* lTexture = static_cast<void* const*>(lElement->GetDirectArray().GetData())[i];
            for (int t = 0; t < lTextures.GetCount(); ++t)
            {
                if (lTextures.GetAt(t) == lTexture)
                {
                    lDirect.push_back(t);
                }
            }
        }
        EXPECT_EQ(lDirect, lCase.mDirect);
        EXPECT_EQ(IntsOf(lElement->GetIndexArray()), lCase.mIndices);
    }
}

// Each case gives the geometry kind, the texture-info fields, whether the read is accepted, and
// the expected diffuse mapping, index count and UV element; a UV count of -1 means no UV element
// is expected.
TEST_F(KFbxReaderLayersTest, TextureLayerModesAndCoordinates)
{
    const struct
    {
        bool mMesh;
        const char* mFields;
        bool mAccepted;
        KFbxLayerElement::EMappingMode mTextureMapping;
        int mTextureIndices;
        KFbxLayerElement::EMappingMode mUVMapping;
        KFbxLayerElement::EReferenceMode mUVReference;
        int mUVCount;
        std::vector<int> mUVIndices;
    } kCases[] = {
        {true,
         "TextureMode: 2\nTextureId: 1",
         true,
         KFbxLayerElement::eALL_SAME,
         1,
         KFbxLayerElement::eNONE,
         KFbxLayerElement::eDIRECT,
         -1,
         {}},
        {true,
         "TextureMode: 2\nTextureId: 3",
         true,
         KFbxLayerElement::eALL_SAME,
         0,
         KFbxLayerElement::eNONE,
         KFbxLayerElement::eDIRECT,
         -1,
         {}},
        {false,
         "TextureMode: 6",
         false,
         KFbxLayerElement::eNONE,
         1,
         KFbxLayerElement::eNONE,
         KFbxLayerElement::eDIRECT,
         -1,
         {}},
        {true,
         "UVMode: 3\nUVCount: 2\nUV: 0,0,1,1,2,2",
         true,
         KFbxLayerElement::eNONE,
         1,
         KFbxLayerElement::eBY_CONTROL_POINT,
         KFbxLayerElement::eDIRECT,
         2,
         {}},
        {true,
         "UVMode: 4\nUVCount: 3\nUV: 0,0,1,1,2,2\nUVIdCount: 3\nUVId: 2,0,1",
         true,
         KFbxLayerElement::eNONE,
         1,
         KFbxLayerElement::eBY_CONTROL_POINT,
         KFbxLayerElement::eINDEX_TO_DIRECT,
         3,
         {2, 0, 1}},
        {true,
         "UVMode: 4\nUVCount: 2\nUV: 0,0,1,1\nUVId: 2,-1",
         false,
         KFbxLayerElement::eNONE,
         1,
         KFbxLayerElement::eBY_CONTROL_POINT,
         KFbxLayerElement::eINDEX_TO_DIRECT,
         2,
         {0, 0, 0}},
        {true,
         "UVMode: 8\nUVCount: 5\nUV: 0,0,1,1,2,2",
         false,
         KFbxLayerElement::eNONE,
         1,
         KFbxLayerElement::eBY_POLYGON_VERTEX,
         KFbxLayerElement::eINDEX_TO_DIRECT,
         3,
         {0, 0, 0}},
        {true,
         "UVMode: 7\nUVCount: -4\nUV: 0,0,1,1",
         false,
         KFbxLayerElement::eNONE,
         1,
         KFbxLayerElement::eBY_POLYGON_VERTEX,
         KFbxLayerElement::eDIRECT,
         0,
         {}},
        {false,
         "UVMode: 7\nUVCount: 1\nUV: 0,0",
         false,
         KFbxLayerElement::eNONE,
         1,
         KFbxLayerElement::eNONE,
         KFbxLayerElement::eDIRECT,
         0,
         {}},
        {true,
         "UVMode: 5",
         false,
         KFbxLayerElement::eNONE,
         1,
         KFbxLayerElement::eNONE,
         KFbxLayerElement::eDIRECT,
         0,
         {}},
    };
    // Only ids 0 and 1 exist, so "TextureId: 3" has no texture and leaves no index.
    const KPointerArray lTextures = MakeTextures(2);
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        // The mesh has one triangle over 3 points; the surface gets 3 control points below but no
        // polygons.
        KFbxGeometry* lGeometry = lCase.mMesh ? static_cast<KFbxGeometry*>(MakeMesh(3, {{0, 1, 2}}))
                                              : static_cast<KFbxGeometry*>(KFbxNurb::Create(mManager, ""));
        if (!lCase.mMesh)
        {
            lGeometry->InitControlPoints(3);
        }
        // Starts opposite to the expected result, so a lambda that never ran cannot pass by
        // accident.
        bool lAccepted = !lCase.mAccepted;
        InGeometryBlock(std::string("GeometryLayer: {\nLayerTextureInfo: {\n") + lCase.mFields + "\n}\n}\n", false,
                        [&] { lAccepted = mReader->ReadGeometryLayerTextureInfo(lGeometry, lTextures); });
        EXPECT_EQ(lAccepted, lCase.mAccepted);
        // The last layer is the one this read added.
        const KFbxLayer* lLayer = lGeometry->GetLayer(lGeometry->GetLayerCount() - 1);
        ASSERT_NE(lLayer, nullptr);
        ASSERT_NE(lLayer->GetDiffuseTextures(), nullptr);
        EXPECT_EQ(lLayer->GetDiffuseTextures()->GetMappingMode(), lCase.mTextureMapping);
        EXPECT_EQ(lLayer->GetDiffuseTextures()->GetIndexArray().GetCount(), lCase.mTextureIndices);
        const KFbxLayerElementUV* lUVs = lLayer->GetUVs();
        if (lCase.mUVCount < 0)
        {
            EXPECT_EQ(lUVs, nullptr);
            continue;
        }
        ASSERT_NE(lUVs, nullptr);
        EXPECT_EQ(lUVs->GetMappingMode(), lCase.mUVMapping);
        EXPECT_EQ(lUVs->GetReferenceMode(), lCase.mUVReference);
        EXPECT_EQ(lUVs->GetDirectArray().GetCount(), lCase.mUVCount);
        EXPECT_EQ(IntsOf(lUVs->GetIndexArray()), lCase.mUVIndices);
    }
}

// With no "GeometryLayer" block the mesh gets both textures in layer 0, while the NURBS surface
// gets no layer; both reads still succeed.
TEST_F(KFbxReaderLayersTest, WithoutGeometryLayersTheModelTexturesGoToLayerZeroOfAMesh)
{
    const KPointerArray lTextures = MakeTextures(2);
    KFbxMesh* lMesh = MakeMesh(3);
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
    InGeometryBlock("Vertices: 0,0,0", false, [&] {
        EXPECT_TRUE(mReader->ReadGeometryLayerTextureInfo(lMesh, lTextures));
        EXPECT_TRUE(mReader->ReadGeometryLayerTextureInfo(lNurb, lTextures));
    });
    EXPECT_EQ(lMesh->GetTextureCount(0), 2);
    EXPECT_EQ(lMesh->GetTexture(1, 0), lTextures.GetAt(1));
    EXPECT_EQ(lNurb->GetLayerCount(), 0);
}

// ---------------------------------------------------------------------------
// The check after connections.
// ---------------------------------------------------------------------------

TEST_F(KFbxReaderLayersTest, ElementsWhoseArraysDisagreeWithTheirMappingAreDropped)
{
    // Each case returns its element through one of these getters so that any element kind can be
    // checked the same way.
    typedef std::function<const KFbxLayerElement*(const KFbxLayer&)> Getter;
    const Getter kNormals = [](const KFbxLayer& pLayer) { return pLayer.GetNormals(); };
    const Getter kUVs = [](const KFbxLayer& pLayer) { return pLayer.GetUVs(); };
    const Getter kColors = [](const KFbxLayer& pLayer) { return pLayer.GetVertexColors(); };
    const Getter kMaterials = [](const KFbxLayer& pLayer) { return pLayer.GetMaterials(); };
    const Getter kTextures = [](const KFbxLayer& pLayer) { return pLayer.GetDiffuseTextures(); };
    const Getter kGroups = [](const KFbxLayer& pLayer) { return pLayer.GetPolygonGroups(); };
    const Getter kSmoothing = [](const KFbxLayer& pLayer) { return pLayer.GetSmoothing(); };
    const Getter kUserData = [](const KFbxLayer& pLayer) { return pLayer.GetUserData(); };
    // The mesh has 4 control points and 2 triangles: 6 polygon vertices.
    const struct
    {
        std::string mElement;
        const char* mType;
        Getter mGet;
        // Counts must match the mapping: by control point 4, by polygon 2, by polygon vertex 6.
        // Every index must also stay inside the direct array, and an all-same element needs a
        // value.
        bool mKept;
    } kCases[] = {
        {"LayerElementNormal: 0 {\nMappingInformationType: \"ByVertice\"\nNormals: 0,0,1,0,0,1,0,0,1\n}",
         "LayerElementNormal", kNormals, false},
        {"LayerElementNormal: 0 {\nMappingInformationType: \"ByVertice\"\nNormals: 0,0,1,0,0,1,0,0,1,0,0,1\n}",
         "LayerElementNormal", kNormals, true},
        {"LayerElementNormal: 0 {\nMappingInformationType: \"ByPolygonVertex\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nNormals: 0,0,1\n}",
         "LayerElementNormal", kNormals, false},
        {"LayerElementUV: 0 {\nMappingInformationType: \"ByPolygonVertex\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nUV: 0,0,1,1\nUVIndex: 0,1,1,0,1,0\n}",
         "LayerElementUV", kUVs, true},
        {"LayerElementUV: 0 {\nMappingInformationType: \"ByPolygonVertex\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nUV: 0,0,1,1\nUVIndex: 0,1,2,0,1,0\n}",
         "LayerElementUV", kUVs, false},
        {"LayerElementUV: 0 {\nMappingInformationType: \"ByPolygonVertex\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nUV: 0,0,1,1\nUVIndex: 0,1,1,0,1\n}",
         "LayerElementUV", kUVs, false},
        {"LayerElementColor: 0 {\nMappingInformationType: \"AllSame\"\n}", "LayerElementColor", kColors, false},
        {"LayerElementColor: 0 {\nMappingInformationType: \"ByPolygon\"\nColors: 1,1,1,1,0,0,0,1\n}",
         "LayerElementColor", kColors, true},
        {"LayerElementMaterial: 0 {\nMappingInformationType: \"ByPolygon\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nMaterials: 3\n}",
         "LayerElementMaterial", kMaterials, false},
        // Materials and textures name the node's objects, which the element
        // does not hold yet.
        {"LayerElementMaterial: 0 {\nMappingInformationType: \"ByPolygon\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nMaterials: 3,-1\n}",
         "LayerElementMaterial", kMaterials, true},
        {"", "LayerElementTexture", kTextures, true},
        {"LayerElementPolygonGroup: 0 {\nMappingInformationType: \"ByPolygon\"\n"
         "ReferenceInformationType: \"Index\"\nPolygonGroup: 5,-7\n}",
         "LayerElementPolygonGroup", kGroups, true},
        {"LayerElementSmoothing: 0 {\nMappingInformationType: \"ByEdge\"\nSmoothing: 1\n}", "LayerElementSmoothing",
         kSmoothing, true},
        {"LayerElementSmoothing: 0 {\nMappingInformationType: \"ByPolygon\"\nSmoothing: 1\n}", "LayerElementSmoothing",
         kSmoothing, false},
        {UserDataBlock(0, {{"Integer", "1,2,3,4"}}), "LayerElementUserData", kUserData, true},
        {UserDataBlock(0, {{"Integer", "1,2,3"}}), "LayerElementUserData", kUserData, false},
        {UserDataBlock(0, {{"Integer", "1,2"}},
                       "ReferenceInformationType: \"IndexToDirect\"\n"
                       "UserDataIndex: 0,1,1,2\n"),
         "LayerElementUserData", kUserData, false},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mElement);
        KFbxMesh* lMesh = MakeMesh(4, {{0, 1, 2}, {0, 2, 3}});
        ReadLayers6(lCase.mElement + "\n" + LayerOf(0, lCase.mType), lMesh);
        ASSERT_NE(lCase.mGet(*lMesh->GetLayer(0)), nullptr);
        // The call returns true exactly when it dropped nothing, and each case holds a single
        // element.
        EXPECT_EQ(KFbxReaderFbx6::ValidateLayerElements(lMesh), lCase.mKept);
        EXPECT_EQ(lCase.mGet(*lMesh->GetLayer(0)) != nullptr, lCase.mKept);
    }
}

// On a surface only by-control-point elements are compared: the one normal by polygon vertex
// stays, while one UV for two control points is dropped and the call reports false.
TEST_F(KFbxReaderLayersTest, SurfaceElementsAreCheckedByControlPointOnly)
{
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
    lNurb->InitControlPoints(2);
    ReadLayers6("LayerElementNormal: 0 {\nMappingInformationType: \"ByPolygonVertex\"\nNormals: 0,0,1\n}\n"
                "LayerElementUV: 0 {\nMappingInformationType: \"ByVertice\"\nUV: 0,0\n}\n"
                "Layer: 0 {\nLayerElement: {\nType: \"LayerElementNormal\"\n}\n"
                "LayerElement: {\nType: \"LayerElementUV\"\n}\n}\n",
                lNurb);
    EXPECT_FALSE(KFbxReaderFbx6::ValidateLayerElements(lNurb));
    EXPECT_NE(lNurb->GetLayer(0)->GetNormals(), nullptr);
    EXPECT_EQ(lNurb->GetLayer(0)->GetUVs(), nullptr);
}
} // namespace
