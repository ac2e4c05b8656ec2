// Tests of textures: mapping and texture-use codes, the transform held in the
// default take and the properties, file names shared with a video, equality
// and copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#include "tests/object/kfbxsdkmanagertesting.h"
#include "tests/scene/taketesting.h"

namespace {

using TextureTest = objtest::ManagerTest;

int CurrentMappingType(const KFbxTexture* pTexture)
{
    int lValue = -1;
    pTexture->FindProperty("CurrentMappingType").Get(&lValue, eFbxInt);
    return lValue;
}

int TextureTypeUse(const KFbxTexture* pTexture)
{
    int lValue = -1;
    pTexture->FindProperty("TextureTypeUse").Get(&lValue, eFbxInt);
    return lValue;
}

// A new texture must hold these reset values and exactly one take, whose root curve node has four
// channels in the order Translation, Rotation, Scaling, Alpha.
TEST_F(TextureTest, NewTextureHasTheResetValuesAndFourChannels)
{
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    EXPECT_EQ(KFbxTexture::eUV, lTexture->GetMappingType());
    // The stored mapping property uses its own code set, so a texture whose GetMappingType is eUV
    // reads 0 from the property, not eUV.
    EXPECT_EQ(0, CurrentMappingType(lTexture));
    EXPECT_EQ(KFbxTexture::eADDITIVE, lTexture->GetBlendMode());
    EXPECT_EQ(1.0, lTexture->GetDefaultAlpha());
    KVector4 lS;
    lTexture->GetDefaultS(lS);
    EXPECT_EQ(1.0, lS[0]);
    // Only the U and W scale components are checked here; the V component's reset value comes from
    // the take curve check at the end.
    EXPECT_EQ(1.0, lS[2]);
    EXPECT_STREQ("TextureVideoClip", lTexture->GetTypeName().Buffer());
    EXPECT_EQ(1.0, lTexture->GetUVScaling()[0]);
    EXPECT_EQ(1.0, lTexture->GetUVScaling()[1]);
    EXPECT_STREQ("", lTexture->GetFileName());
    EXPECT_STREQ("Texture::", lTexture->GetOwnNameSpacePrefix().Buffer());

    // ASSERT rather than EXPECT, because the next line dereferences the default take node and
    // would crash on a texture without takes.
    ASSERT_EQ(1, lTexture->GetTakeNodeCount());
    KFCurveNode* lRoot = lTexture->GetDefaultTakeNode()->GetKFCurveNode();
    // Asserted so that the loop below, which indexes children 0 to 3, never reads past the root's
    // children.
    ASSERT_EQ(4, lRoot->GetCount());
    const char* const lNames[] = {"Translation", "Rotation", "Scaling", "Alpha"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(lNames[i], lRoot->Get(i)->GetName());
    }
    EXPECT_EQ(1.0f, lTexture->GetDefaultTakeNode()->GetTextureScalingY()->GetValue());
    EXPECT_EQ(1.0f, lTexture->GetDefaultTakeNode()->GetTextureAlpha()->GetValue());
}

// Each case sets an optional planar normal before SetMappingType and another after it, where -1
// means skip. For example, {2, ePLANAR, -1} gives eUMT_XY, and {-1, ePLANAR, 0} gives eUMT_YZ, so
// the stored code follows the normal whichever call comes first.
TEST_F(TextureTest, MappingTypeFollowsTheCodeAndThePlanarNormalInEitherOrder)
{
    struct Case
    {
        int mFirstNormal;
        int mMappingType;
        int mLaterNormal;
        int mExpected;
    } const lCases[] = {
        {2, KFbxTexture::ePLANAR, -1, KFbxTexture::eUMT_XY},
        {-1, KFbxTexture::ePLANAR, 0, KFbxTexture::eUMT_YZ},
        {-1, KFbxTexture::ePLANAR, 1, KFbxTexture::eUMT_XZ},
        {-1, KFbxTexture::eCYLINDRICAL, 1, KFbxTexture::eUMT_CYLINDRICAL},
        {-1, KFbxTexture::eNULL, -1, KFbxTexture::eUMT_NO_MAPPING},
        {-1, 9, -1, KFbxTexture::eUMT_NO_MAPPING},
        {-1, KFbxTexture::eENVIRONMENT, -1, KFbxTexture::eUMT_ENVIRONMENT},
        {-1, KFbxTexture::eSPHERICAL, -1, KFbxTexture::eUMT_SPHERICAL},
        {-1, KFbxTexture::eBOX, -1, KFbxTexture::eUMT_BOX},
        {-1, KFbxTexture::eFACE, -1, KFbxTexture::eUMT_FACE},
        {-1, KFbxTexture::eUV, -1, KFbxTexture::eUMT_UV},
        // A planar normal outside the list leaves the value as it was.
        {7, KFbxTexture::ePLANAR, -1, KFbxTexture::eUMT_UV},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(testing::Message() << lCase.mMappingType << " " << lCase.mFirstNormal << " "
                                        << lCase.mLaterNormal);
        // Each case gets a fresh texture, and the texture is destroyed at the end of the case, so
        // no normal or mapping code carries into the next case.
        KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
        if (lCase.mFirstNormal >= 0)
        {
            lTexture->SetPlanarMappingNormal(lCase.mFirstNormal);
        }
        lTexture->SetMappingType(lCase.mMappingType);
        if (lCase.mLaterNormal >= 0)
        {
            lTexture->SetPlanarMappingNormal(lCase.mLaterNormal);
        }
        EXPECT_EQ(lCase.mExpected, CurrentMappingType(lTexture));
        // GetMappingType returns the code exactly as it was passed, even 9, which has no mapping
        // of its own and stores eUMT_NO_MAPPING.
        EXPECT_EQ(lCase.mMappingType, lTexture->GetMappingType());
        lTexture->Destroy();
    }
    // Name lookup accepts index 7, but 11 and -1 are outside the table and return null instead of
    // a name.
    EXPECT_STREQ("Projection", KFbxTexture::GetMappingTypeName(7));
    EXPECT_EQ(nullptr, KFbxTexture::GetMappingTypeName(11));
    EXPECT_EQ(nullptr, KFbxTexture::GetMappingTypeName(-1));
}

// SetTextureUse stores a different number than it is given: code 1 becomes 3 and code 3 becomes 1,
// while 0 and 5 are kept. Codes 7 and -1 fall back to 0 and read back as 0. GetTextureUse turns
// the stored number back into the original code.
TEST_F(TextureTest, TextureUseCodesMapToThePropertyAndBack)
{
    struct Case
    {
        int mCode;
        int mProperty;
        int mReadBack;
        const char* mName;
    } const lCases[] = {
        {0, 0, 0, "Color"},      {1, 3, 1, "Shadow Map"},
        {2, 4, 2, "Light Map"},  {3, 1, 3, "Spherical Reflection Map"},
        {4, 2, 4, "Sphere Map"}, {5, 5, 5, "Bump Map (NormalMap)"},
        {7, 0, 0, "Color"},      {-1, 0, 0, "Color"},
    };
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    // One texture is reused for every case, so each SetTextureUse must overwrite the value from
    // the case before it.
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mCode);
        lTexture->SetTextureUse(lCase.mCode);
        EXPECT_EQ(lCase.mProperty, TextureTypeUse(lTexture));
        EXPECT_EQ(lCase.mReadBack, lTexture->GetTextureUse());
        // Names are looked up by the stored property value, not by the code passed in, so {1, 3}
        // is named by index 3.
        EXPECT_STREQ(lCase.mName, KFbxTexture::GetTextureUseName(lCase.mProperty));
    }
    // Six names cover property values 0 to 5, so 6 is past the end.
    EXPECT_EQ(nullptr, KFbxTexture::GetTextureUseName(6));

    lTexture->SetMaterialUse(2);
    // Any nonzero material use reads back as 1 here; this call passes 2.
    EXPECT_EQ(1, lTexture->GetMaterialUse());
    lTexture->SetMaterialUse(0);
    EXPECT_EQ(0, lTexture->GetMaterialUse());
}

TEST_F(TextureTest, EnumPropertiesNameTheirValues)
{
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    lTexture->SetWrapMode(KFbxTexture::eCLAMP, KFbxTexture::eREPEAT);
    EXPECT_EQ(KFbxTexture::eCLAMP, lTexture->GetWrapModeU());
    EXPECT_EQ(KFbxTexture::eREPEAT, lTexture->GetWrapModeV());
    lTexture->SetBlendMode(KFbxTexture::eMODULATE2);
    EXPECT_EQ(KFbxTexture::eMODULATE2, lTexture->GetBlendMode());

    // The cast to KFbxTexture_internal reaches the raw property objects, which expose their enum
    // texts and value types.
    KFbxTexture_internal* lInternal = static_cast<KFbxTexture_internal*>(lTexture->GetInternal());
    // Enum texts are indexed by position in the property's list, the same index space that
    // GetBlendModeName and GetWrapModeNameV reject past the end below.
    EXPECT_STREQ("Modulate2", lInternal->CurrentTextureBlendMode.GetEnumText(3));
    EXPECT_STREQ("Clamp", lInternal->WrapModeV.GetEnumText(1));
    EXPECT_EQ(eKPropertyEnum, lInternal->CurrentMappingType.GetValueType());
    EXPECT_EQ(nullptr, KFbxTexture::GetBlendModeName(4));
    EXPECT_EQ(nullptr, KFbxTexture::GetWrapModeNameV(2));
}

TEST_F(TextureTest, TransformSettersWriteCurvesAndProperties)
{
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    // SetDefaultT writes both the Translation property and the default take curve. The property's
    // fourth component reads 1.0, so the 9.0 passed in is not stored.
    lTexture->SetDefaultT(KVector4(1.0, 2.0, 3.0, 9.0));
    const fbxDouble4 lT = lTexture->FindProperty("Translation").GetDouble4();
    EXPECT_EQ(1.0, lT[0]);
    EXPECT_EQ(3.0, lT[2]);
    EXPECT_EQ(1.0, lT[3]);
    EXPECT_EQ(2.0, lTexture->GetTranslationV());
    // Curves hold floats, so the curve is compared with 2.0f, while the property getter returns
    // the double.
    EXPECT_EQ(2.0f, lTexture->GetDefaultTakeNode()->GetTextureTranslationY()->GetValue());

    // SetScale sets only U and V. GetDefaultS then fills components 0 to 2 and leaves lS[3] as the
    // caller's 7.0.
    lTexture->SetScale(2.0, 3.0);
    KVector4 lS(0.0, 0.0, 0.0, 7.0);
    lTexture->GetDefaultS(lS);
    EXPECT_EQ(2.0, lS[0]);
    EXPECT_EQ(3.0, lS[1]);
    EXPECT_EQ(1.0, lS[2]);
    EXPECT_EQ(7.0, lS[3]);

    lTexture->SetRotation(0.0, 0.0, 45.0);
    EXPECT_EQ(45.0, lTexture->GetRotationW());

    // The alpha is read from its property, at full precision.
    lTexture->SetDefaultAlpha(0.1);
    EXPECT_EQ(0.1, lTexture->GetDefaultAlpha());
    // The curve holds 0.1 rounded to float, so it is compared with 0.1f, while the getter above
    // returned the exact double.
    EXPECT_EQ(0.1f, lTexture->GetDefaultTakeNode()->GetTextureAlpha()->GetValue());

    // A key-free change of the default curve drives the property of the same name.
    lTexture->GetDefaultTakeNode()->GetTextureRotationX()->SetValue(30.0f);
    EXPECT_EQ(30.0, lTexture->FindProperty("Rotation").GetDouble3()[0]);
}

// A texture's take 0 is made when first asked for; it must then hold, and
// the texture must then read, what they would have had it been made with the
// texture: curve defaults as floats, properties at full precision.
TEST_F(TextureTest, TakeZeroAskedForLateHoldsWhatItWouldHaveHeldFromTheStart)
{
    // Four doubles, because SetDoubles below writes a whole vector; lTenth[1] (0.2) is also used
    // as an alpha value.
    const double lTenth[4] = {0.1, 0.2, 0.3, 1.0};
    const double lSeven = 7.0;
    const fbxDouble3 lVector = {{0.1, 0.7, 2.5}};
    // Each case is a change applied to a new texture. Where the change refers to another case's
    // values, it captures the constants above by reference.
    const std::vector<std::pair<const char*, std::function<void(KFbxTexture*)>>> lCases = {
        {"nothing", [](KFbxTexture*) {}},
        {"the setters",
         [](KFbxTexture* pTexture) {
             pTexture->SetTranslation(0.1, 2.5);
             pTexture->SetRotation(0.0, 0.3, 45.0);
             pTexture->SetScale(0.7, 3.0);
             pTexture->SetDefaultAlpha(0.1);
         }},
        {"through the properties",
         [&](KFbxTexture* pTexture) {
             for (const char* lName : {"Translation", "Rotation", "Scaling"})
             {
                 KFbxProperty lProperty = pTexture->FindProperty(lName);
                 // The properties are made animatable before the value is set, so the value must
                 // reach take 0 whether or not take 0 exists yet.
                 lProperty.ModifyFlag(eKFbxPropertyAnimatable, true);
                 lProperty.Set(&lVector, eFbxDouble3);
             }
             pTexture->FindProperty("Texture alpha").Set(&lTenth[1], eFbxDouble);
         }},
        {"below the properties, then reset",
         [&](KFbxTexture* pTexture) {
             // SetDoubles writes beneath the KFbxProperty layer. Reset must then bring the early
             // and late textures back to the same state.
             pTexture->FindProperty("Translation").GetKProperty()->SetDoubles(lTenth);
             pTexture->SetScale(2.0, 2.0);
             pTexture->Reset();
         }},
        {"a property named like a component",
         [&](KFbxTexture* pTexture) {
             // A user property named like a curve channel component, to check that it is not taken
             // for the X channel of the default take.
             KFbxProperty lX = KFbxProperty::Create(pTexture, "X", DTNumber);
             lX.ModifyFlag(eKFbxPropertyAnimatable, true);
             lX.Set(&lSeven, eFbxDouble);
         }},
        {"properties made animatable after they were added",
         [&](KFbxTexture* pTexture) {
             KFbxProperty lGlow = KFbxProperty::Create(pTexture, "Glow", DTNumber);
             lGlow.Set(&lSeven, eFbxDouble);
             // The flag is turned on only after the value is set, and alpha's flag is turned off,
             // so take 0 must follow the flags as they stand when it is made.
             lGlow.ModifyFlag(eKFbxPropertyAnimatable, true);
             pTexture->FindProperty("Texture alpha").ModifyFlag(eKFbxPropertyAnimatable, false);
             pTexture->GetInternal()->CreateProperty("Shine", eKPropertyDouble, nullptr, true, false)->SetDouble(7.0);
         }},
        {"a copy",
         [&](KFbxTexture* pTexture) {
             KFbxTexture* lSource = KFbxTexture::Create(mManager, "source");
             lSource->SetTranslation(0.1, 0.2);
             pTexture->SetScale(3.0, 3.0);
             // The target's own scale is set first, so CopyFrom must replace it, not merge with
             // it.
             pTexture->CopyFrom(*lSource);
         }},
    };
    for (const auto& [lName, lChange] : lCases)
    {
        SCOPED_TRACE(lName);
        std::string lDescriptions[2];
        // Pass 0 forces take 0 into being before the change; pass 1 leaves it to be made at the
        // first later request. The two descriptions must match.
        for (int lLate = 0; lLate < 2; ++lLate)
        {
            KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
            if (!lLate)
            {
                ASSERT_NE(nullptr, lTexture->GetDefaultTakeNode());
            }
            lChange(lTexture);
            KVector4 lT, lR, lS;
            lTexture->GetDefaultT(lT);
            lTexture->GetDefaultR(lR);
            lTexture->GetDefaultS(lS);
            // Nine values at %.17g take at most 24 characters each, about 225 with the separators,
            // so 256 bytes is enough.
            char lRead[256];
            // %.17g prints enough digits to tell any two doubles apart, so a value rounded to
            // float never reads the same as the full-precision one.
            std::snprintf(lRead, sizeof(lRead), "%.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", lT[0], lT[1], lR[1],
                          lR[2], lS[0], lS[1], lTexture->GetDefaultAlpha());
            const fbxDouble3 lProperty = lTexture->FindProperty("Translation").GetDouble3();
            // The text is appended after what is already there, with only the space that is left.
            std::snprintf(lRead + std::strlen(lRead), sizeof(lRead) - std::strlen(lRead), "%.17g %.17g\n",
                          lProperty[0], lProperty[1]);
            // The helper's account of every take is appended, so the comparison covers the curves
            // as well as the getters.
            lDescriptions[lLate] = lRead + scenetest::DescribeTakes(lTexture);
        }
        EXPECT_EQ(lDescriptions[0], lDescriptions[1]);
    }
}

TEST_F(TextureTest, TransformWithoutTakeNodesFallsBackToTheProperties)
{
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    // Removing the channels leaves take 0 without them.
    KFCurveNode* lRoot = lTexture->GetDefaultTakeNode()->GetKFCurveNode();
    // Always deleting index 0 empties the root whatever its count.
    while (lRoot->GetCount() > 0)
    {
        lRoot->Delete(0);
    }
    // With no channels left, the setters and getters still work through the properties alone.
    lTexture->SetTranslation(4.0, 5.0);
    EXPECT_EQ(5.0, lTexture->GetTranslationV());
    lTexture->SetDefaultAlpha(0.5);
    EXPECT_EQ(0.5, lTexture->GetDefaultAlpha());

    KFbxTexture* lCopy = KFbxTexture::Create(mManager, "c");
    // After DestroyDependents the texture has no takes and no internal object, so the setters
    // below change nothing and the getters return 0.
    lCopy->DestroyDependents(false, false);
    EXPECT_EQ(0, lCopy->GetTakeNodeCount());
    EXPECT_EQ(nullptr, lCopy->GetInternal());
    lCopy->SetScale(2.0, 2.0);
    EXPECT_EQ(0.0, lCopy->GetScaleU());
    lCopy->SetBlendMode(2);
    EXPECT_EQ(0, lCopy->GetBlendMode());
    lCopy->Destroy();
}

TEST_F(TextureTest, FileNamesFollowTheConnectedVideo)
{
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
    ASSERT_TRUE(lVideo->SetFileName("/maps/wood.png"));
    ASSERT_TRUE(lVideo->SetRelativeFileName("maps/wood.png"));
    // After the connection, the texture reads both paths from the video, and its media name is the
    // video object's name.
    ASSERT_TRUE(lTexture->ConnectSrcObject(lVideo));
    EXPECT_STREQ("/maps/wood.png", lTexture->GetFileName());
    EXPECT_STREQ("maps/wood.png", lTexture->GetRelativeFileName());
    EXPECT_STREQ("clip", lTexture->GetMediaName().Buffer());

    // Setting a name on either object changes what both read, whichever side the call is made on.
    EXPECT_TRUE(lTexture->SetFileName("/maps/stone.png"));
    EXPECT_STREQ("/maps/stone.png", lVideo->GetFileName());
    EXPECT_TRUE(lVideo->SetFileName("/maps/iron.png"));
    EXPECT_STREQ("/maps/iron.png", lTexture->GetFileName());
    EXPECT_TRUE(lTexture->SetRelativeFileName("iron.png"));
    EXPECT_STREQ("iron.png", lVideo->GetRelativeFileName());

    // Empty or null names are refused with false, and the names checked on both the texture and
    // the video stay as they were.
    EXPECT_FALSE(lTexture->SetFileName(""));
    EXPECT_FALSE(lTexture->SetFileName(nullptr));
    EXPECT_FALSE(lTexture->SetRelativeFileName(""));
    EXPECT_STREQ("/maps/iron.png", lTexture->GetFileName());
    EXPECT_STREQ("/maps/iron.png", lVideo->GetFileName());
}

// Names are compared with their trailing digits and whitespace ignored. For example, "wood\t7 "
// matches "wood", and "12" matches " 3" because nothing is left of either. "wood1a" does not match
// "wood1" because it ends in a letter, and the comparison is case-sensitive.
TEST_F(TextureTest, EqualityIgnoresTrailingNumbersOfTheNames)
{
    struct Case
    {
        const char* mFirst;
        const char* mSecond;
        bool mEqual;
    } const lCases[] = {
        {"wood 01", "wood 02", true}, {"wood1", "wood1a", false}, {"wood", "wood\t7 ", true},
        {"12", " 3", true},           {"wood", "Wood", false},    {"wood01", "wood02", true},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(testing::Message() << lCase.mFirst << "|" << lCase.mSecond);
        KFbxTexture* lA = KFbxTexture::Create(mManager, lCase.mFirst);
        KFbxTexture* lB = KFbxTexture::Create(mManager, lCase.mSecond);
        EXPECT_EQ(lCase.mEqual, lA->IsEqual(*lB));
        // Checked both ways, because equality must not depend on which texture makes the call.
        EXPECT_EQ(lCase.mEqual, lB->IsEqual(*lA));
        lA->Destroy();
        lB->Destroy();
    }
}

// Each case changes one attribute on the second of two textures with the same name. The first four
// attributes do not count toward equality; every attribute from "file name" on does.
TEST_F(TextureTest, EqualityComparesTheLookOnly)
{
    struct Case
    {
        const char* mWhat;
        // A plain function pointer works here because none of the lambdas captures anything.
        void (*mChange)(KFbxTexture*);
        bool mEqual;
    } const lCases[] = {
        {"relative name", [](KFbxTexture* t) { t->SetRelativeFileName("x.png"); }, true},
        {"wrap modes", [](KFbxTexture* t) { t->SetWrapMode(1, 1); }, true},
        {"blend mode", [](KFbxTexture* t) { t->SetBlendMode(0); }, true},
        {"translation z", [](KFbxTexture* t) { t->SetDefaultT(KVector4(0.0, 0.0, 5.0, 1.0)); }, true},
        {"file name", [](KFbxTexture* t) { t->SetFileName("x.png"); }, false},
        {"translation u", [](KFbxTexture* t) { t->SetTranslation(0.5, 0.0); }, false},
        {"rotation w", [](KFbxTexture* t) { t->SetRotation(0.0, 0.0, 1.0); }, false},
        {"alpha", [](KFbxTexture* t) { t->SetDefaultAlpha(0.5); }, false},
        {"cropping", [](KFbxTexture* t) { t->SetCropping(0, 0, 0, 1); }, false},
        {"swap", [](KFbxTexture* t) { t->SetSwapUV(true); }, false},
        {"planar normal", [](KFbxTexture* t) { t->SetPlanarMappingNormal(1); }, false},
        {"uv scaling", [](KFbxTexture* t) { t->SetUVScaling(KVector2(1.0, 2.0)); }, false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxTexture* lA = KFbxTexture::Create(mManager, "t");
        KFbxTexture* lB = KFbxTexture::Create(mManager, "t");
        lCase.mChange(lB);
        EXPECT_EQ(lCase.mEqual, lA->IsEqual(*lB));
        lA->Destroy();
        lB->Destroy();
    }
}

TEST_F(TextureTest, CloneCopiesTheLookAndLinksItsOwnCurves)
{
    // Clone(1) on a texture returns null; only Clone(2) below makes a copy.
    EXPECT_EQ(nullptr, KFbxTexture::Create(mManager, "t")->Clone(1));

    KFbxTexture* lSource = KFbxTexture::Create(mManager, "t");
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, "v");
    lSource->SetFileName("/a.png");
    lSource->SetRelativeFileName("a.png");
    lSource->SetMappingType(KFbxTexture::ePLANAR);
    lSource->SetPlanarMappingNormal(KFbxTexture::ePLANAR_NORMAL_Y);
    lSource->SetCropping(1, 2, 3, 4);
    lSource->SetTextureUse(KFbxTexture::eUSE_LIGHT_MAP);
    lSource->SetBlendMode(KFbxTexture::eMODULATE);
    lSource->SetTranslation(0.25, 0.5);
    lSource->SetDefaultAlpha(0.3);
    lSource->SetUVTranslation(KVector2(3.0, 4.0));

    // Clone returns the base type, so the result is cast back to use the texture getters.
    KFbxTexture* lCopy = static_cast<KFbxTexture*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_TRUE(lCopy->IsEqual(*lSource));
    EXPECT_TRUE(lSource->IsEqual(*lCopy));
    // The transform and alpha properties agree with the copied default curves.
    EXPECT_EQ(0.3, lCopy->GetDefaultAlpha());
    EXPECT_EQ(0.5, lCopy->FindProperty("Translation").GetDouble3()[1]);
    // A video without a path leaves the copied file name alone.
    ASSERT_TRUE(lCopy->ConnectSrcObject(lVideo));
    EXPECT_STREQ("/a.png", lCopy->GetFileName());
    // Unlike the full path, the relative name now reads the connected video's empty one.
    EXPECT_STREQ("", lCopy->GetRelativeFileName());
    // A planar mapping with a Y normal is stored as eUMT_XZ.
    EXPECT_EQ(KFbxTexture::eUMT_XZ, CurrentMappingType(lCopy));
    EXPECT_EQ(4, lCopy->GetCropping4());
    EXPECT_EQ(KFbxTexture::eUSE_LIGHT_MAP, lCopy->GetTextureUse());
    EXPECT_EQ(KFbxTexture::eMODULATE, lCopy->GetBlendMode());
    EXPECT_EQ(0.5, lCopy->GetTranslationV());
    EXPECT_EQ(4.0, lCopy->GetUVTranslation()[1]);

    // The copy's default curves drive the copy's properties, not the source's.
    lCopy->GetDefaultTakeNode()->GetTextureTranslationX()->SetValue(8.0f);
    EXPECT_EQ(8.0, lCopy->FindProperty("Translation").GetDouble3()[0]);
    EXPECT_EQ(0.25, lSource->FindProperty("Translation").GetDouble3()[0]);
    // Destroying the source must not break the link between the copy's curve and its property, as
    // the write after this line shows.
    lSource->Destroy();
    EXPECT_EQ(8.0, lCopy->GetTranslationU());
    lCopy->GetDefaultTakeNode()->GetTextureTranslationX()->SetValue(9.0f);
    EXPECT_EQ(9.0, lCopy->FindProperty("Translation").GetDouble3()[0]);
}

} // namespace
