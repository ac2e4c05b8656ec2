// Tests of surface materials: the defaults of each class, equality asked
// either way round, the generic copy and clones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "tests/object/kfbxsdkmanagertesting.h"
#include "tests/scene/taketesting.h"

namespace {

using MaterialTest = objtest::ManagerTest;

double Number(const KFbxObject* pObject, const char* pName)
{
    // Starts at -1 so that a missing property shows up as -1, along with a failure that names it.
    double lValue = -1.0;
    EXPECT_TRUE(pObject->FindProperty(pName).Get(&lValue, eFbxDouble)) << pName;
    return lValue;
}

double FirstComponent(const KFbxObject* pObject, const char* pName)
{
    // Validity is checked without an early return, so the first component is still read from an
    // invalid property and the test goes on.
    KFbxProperty lProperty = pObject->FindProperty(pName);
    EXPECT_TRUE(lProperty.IsValid()) << pName;
    return lProperty.GetDouble3()[0];
}

TEST_F(MaterialTest, EachClassStartsWithItsDefaults)
{
    KFbxSurfaceMaterial* lPlain = KFbxSurfaceMaterial::Create(mManager, "m");
    // A plain material has only two properties, ShadingModel and MultiLayer, and an empty type
    // name. It already holds one take at creation.
    EXPECT_EQ(2, lPlain->GetPropertyCount());
    EXPECT_STREQ("unknown", lPlain->GetShadingModel().Get().Buffer());
    EXPECT_FALSE(lPlain->GetMultiLayer().Get());
    EXPECT_STREQ("", lPlain->GetTypeName().Buffer());
    EXPECT_STREQ("Material::", lPlain->GetOwnNameSpacePrefix().Buffer());
    EXPECT_EQ(1, lPlain->GetTakeNodeCount());

    KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "l");
    // Lambert has 11 properties: the two of the base and nine of its own.
    EXPECT_EQ(11, lLambert->GetPropertyCount());
    EXPECT_STREQ("Lambert", lLambert->GetShadingModel().Get().Buffer());
    EXPECT_EQ(0.8, lLambert->GetDiffuseColor().Get()[2]);
    EXPECT_EQ(1.0, lLambert->GetEmissiveFactor().Get());
    // Bump is a triple, and only its first component, 0, is checked.
    EXPECT_EQ(0.0, FirstComponent(lLambert, "Bump"));

    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "p");
    // Phong has 16 properties: Lambert's 11 and five more.
    EXPECT_EQ(16, lPhong->GetPropertyCount());
    struct Case
    {
        const char* mName;
        double mValue;
    } const lCases[] = {
        {"DiffuseColor", 0.8},  {"AmbientColor", 0.2},    {"SpecularColor", 0.2},
        {"EmissiveColor", 0.0}, {"ReflectionColor", 0.0}, {"TransparentColor", 0.0},
    };
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(lCase.mValue, FirstComponent(lPhong, lCase.mName)) << lCase.mName;
    }
    // These are scalar properties, read through Number rather than as triples.
    EXPECT_EQ(20.0, Number(lPhong, "ShininessExponent"));
    EXPECT_EQ(0.0, Number(lPhong, "TransparencyFactor"));
    EXPECT_EQ(1.0, Number(lPhong, "ReflectionFactor"));
    EXPECT_EQ(1.0, Number(lPhong, "SpecularFactor"));
    EXPECT_STREQ("Phong", lPhong->GetShadingModel().Get().Buffer());
    EXPECT_FALSE(lPhong->GetMultiLayer().Get());
}

// Callers enumerate a material's properties: each class lists its own after
// its base's, in this order, and a new material holds only its default take.
TEST_F(MaterialTest, PropertiesAreListedBaseFirstInOrder)
{
    // The expected names in order: the base's two, then Lambert's nine. Phong's list is this one
    // with its five names appended.
    const std::vector<std::string> lLambertNames = {
        "ShadingModel", "MultiLayer",    "EmissiveColor", "EmissiveFactor",   "AmbientColor",      "AmbientFactor",
        "DiffuseColor", "DiffuseFactor", "Bump",          "TransparentColor", "TransparencyFactor"};
    std::vector<std::string> lPhongNames = lLambertNames;
    for (const char* lName :
         {"SpecularColor", "SpecularFactor", "ShininessExponent", "ReflectionColor", "ReflectionFactor"})
    {
        lPhongNames.push_back(lName);
    }
    // Each case pairs a new material with a pointer to the names it must list, in the same order.
    const std::pair<KFbxSurfaceMaterial*, const std::vector<std::string>*> lCases[] = {
        {KFbxSurfaceLambert::Create(mManager, "l"), &lLambertNames},
        {KFbxSurfacePhong::Create(mManager, "p"), &lPhongNames},
    };
    for (const auto& lCase : lCases)
    {
        ASSERT_NE(lCase.first, nullptr);
        std::vector<std::string> lNames;
        // Names are read by index, so the comparison checks both the set of properties and their
        // order.
        for (int i = 0; i < lCase.first->GetPropertyCount(); ++i)
        {
            lNames.push_back(lCase.first->GetProperty(i).GetName().Buffer());
        }
        EXPECT_EQ(lNames, *lCase.second) << lCase.first->GetName();
        EXPECT_EQ(1, lCase.first->GetTakeNodeCount()) << lCase.first->GetName();
    }
}

TEST_F(MaterialTest, EqualityNeedsTheSamePropertiesOnBothSides)
{
    KFbxSurfaceLambert* lFirst = KFbxSurfaceLambert::Create(mManager, "first");
    KFbxSurfaceLambert* lSecond = KFbxSurfaceLambert::Create(mManager, "second");
    // Two Lambert materials with equal values are equal despite different names. A single changed
    // factor breaks equality in both directions.
    EXPECT_TRUE(lFirst->IsEqual(*lSecond));
    lSecond->GetAmbientFactor().Set(0.5);
    EXPECT_FALSE(lFirst->IsEqual(*lSecond));
    EXPECT_FALSE(lSecond->IsEqual(*lFirst));

    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "p");
    // Lambert and Phong have different sets of properties, so they are unequal whichever side
    // asks.
    EXPECT_FALSE(lFirst->IsEqual(*lPhong));
    EXPECT_FALSE(lPhong->IsEqual(*lFirst));

    // A plain material whose two values match a Phong's is still no Phong.
    KFbxSurfaceMaterial* lPlain = KFbxSurfaceMaterial::Create(mManager, "m");
    lPlain->GetShadingModel().Set(KString("Phong"));
    // The plain material has 2 properties against Phong's 16, so matching values in the two it has
    // is not enough.
    EXPECT_FALSE(lPlain->IsEqual(*lPhong));
    EXPECT_FALSE(lPhong->IsEqual(*lPlain));

    KFbxSurfaceMaterial* lOther = KFbxSurfaceMaterial::Create(mManager, "n");
    lOther->GetShadingModel().Set(KString("Phong"));
    // Two plain materials compare value by value. A difference in MultiLayer alone makes them
    // unequal.
    EXPECT_TRUE(lPlain->IsEqual(*lOther));
    lOther->GetMultiLayer().Set(true);
    EXPECT_FALSE(lPlain->IsEqual(*lOther));
}

TEST_F(MaterialTest, GenericCopyBringsEveryPropertyOfTheSource)
{
    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "p");
    lPhong->GetShininessExponent().Set(42.0);
    KFbxSurfaceMaterial* lPlain = KFbxSurfaceMaterial::Create(mManager, "m");
    // CopyFrom adds every source property to the plain material, taking it from 2 properties to
    // 16. After that, equality holds both ways even though the classes differ.
    lPlain->CopyFrom(*lPhong);
    EXPECT_EQ(16, lPlain->GetPropertyCount());
    EXPECT_STREQ("Phong", lPlain->GetShadingModel().Get().Buffer());
    EXPECT_EQ(42.0, Number(lPlain, "ShininessExponent"));
    EXPECT_EQ(0.2, FirstComponent(lPlain, "SpecularColor"));
    EXPECT_TRUE(lPlain->IsEqual(*lPhong));
    EXPECT_TRUE(lPhong->IsEqual(*lPlain));
}

TEST_F(MaterialTest, CloneKeepsClassValuesAndName)
{
    KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "wood");
    lLambert->GetDiffuseColor().Set(fbxDouble3{{0.1, 0.2, 0.3}});
    // As with skeletons, argument 1 yields no clone and argument 2 yields one.
    EXPECT_EQ(nullptr, lLambert->Clone(1));
    KFbxObject* lCopy = lLambert->Clone(2);
    ASSERT_NE(nullptr, lCopy);
    ASSERT_TRUE(lCopy->Is(KFbxSurfaceLambert::ClassId));
    EXPECT_STREQ("wood", lCopy->GetName());
    EXPECT_EQ(0.3, static_cast<KFbxSurfaceLambert*>(lCopy)->GetDiffuseColor().Get()[2]);
    EXPECT_TRUE(lLambert->IsEqual(*static_cast<KFbxSurfaceLambert*>(lCopy)));
    // The copy keeps its 11 properties after the source is destroyed.
    lLambert->Destroy();
    EXPECT_EQ(11, lCopy->GetPropertyCount());

    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "p");
    lPhong->GetReflectionFactor().Set(0.25);
    KFbxObject* lPhongCopy = lPhong->Clone(2);
    ASSERT_NE(nullptr, lPhongCopy);
    ASSERT_TRUE(lPhongCopy->Is(KFbxSurfacePhong::ClassId));
    EXPECT_EQ(0.25, Number(lPhongCopy, "ReflectionFactor"));
}

// Take 0 is made when first asked for: it then holds what it would have held
// had it been made with the material, whatever was done to the material's
// properties in between.
TEST_F(MaterialTest, TakeZeroAskedForLateHoldsWhatItWouldHaveHeldFromTheStart)
{
    // Kept in a named local because Set takes its address and the lambdas below capture it by
    // reference.
    const double lSeven = 7.0;
    using Make = std::function<KFbxSurfaceMaterial*(KFbxSdkManager*)>;
    const Make lPlain = [](KFbxSdkManager* pManager) { return KFbxSurfaceMaterial::Create(pManager, "m"); };
    const Make lPhong = [](KFbxSdkManager* pManager) { return KFbxSurfacePhong::Create(pManager, "p"); };
    const Make lLambert = [](KFbxSdkManager* pManager) { return KFbxSurfaceLambert::Create(pManager, "l"); };
    const auto lNothing = [](KFbxSurfaceMaterial*) {};
    struct Case
    {
        const char* mName;
        Make mMake;
        std::function<void(KFbxSurfaceMaterial*)> mChange;
    };
    const std::vector<Case> lCases = {
        {"a plain material", lPlain, lNothing},
        {"a phong", lPhong, lNothing},
        {"a property made animatable, then given a value", lLambert,
         [&](KFbxSurfaceMaterial* pMaterial) {
             KFbxProperty lGlow = KFbxProperty::Create(pMaterial, "Glow", DTNumber);
             lGlow.ModifyFlag(eKFbxPropertyAnimatable, true);
             lGlow.Set(&lSeven, eFbxDouble);
         }},
        // A property gets its channel as it is added, or never.
        {"a property given a value, then made animatable", lLambert,
         [&](KFbxSurfaceMaterial* pMaterial) {
             KFbxProperty lGlow = KFbxProperty::Create(pMaterial, "Glow", DTNumber);
             lGlow.Set(&lSeven, eFbxDouble);
             lGlow.ModifyFlag(eKFbxPropertyAnimatable, true);
         }},
        {"a class property made animatable", lPhong,
         [](KFbxSurfaceMaterial* pMaterial) {
             pMaterial->FindProperty("DiffuseColor").ModifyFlag(eKFbxPropertyAnimatable, true);
             pMaterial->FindProperty("ShininessExponent").ModifyFlag(eKFbxPropertyAnimatable, true);
         }},
        {"a private property added animatable", lPlain,
         [](KFbxSurfaceMaterial* pMaterial) {
             // Adds a double property through the private part with the flags given here, then
             // sets it to 7.
             pMaterial->GetInternal()->CreateProperty("Glow", eKPropertyDouble, nullptr, true, false)->SetDouble(7.0);
         }},
        {"an animatable property added, then made not animatable", lLambert,
         [&](KFbxSurfaceMaterial* pMaterial) {
             KFbxProperty lGlow = KFbxProperty::Create(pMaterial, "Glow", DTNumber);
             lGlow.ModifyFlag(eKFbxPropertyAnimatable, true);
             lGlow.ModifyFlag(eKFbxPropertyAnimatable, false);
             // Glow is animatable only briefly before the flag is cleared. A second property,
             // Late, is added and then made animatable.
             KFbxProperty::Create(pMaterial, "Late", DTNumber).ModifyFlag(eKFbxPropertyAnimatable, true);
         }},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        std::string lDescriptions[2];
        // Pass 0 asks for the default take before the change, and pass 1 does not. The two take
        // descriptions must come out identical.
        for (int lLate = 0; lLate < 2; ++lLate)
        {
            // Each pass builds a new material, so the first pass leaves nothing behind for the
            // second.
            KFbxSurfaceMaterial* lMaterial = lCase.mMake(mManager);
            if (!lLate)
            {
                // This request is what creates take 0 ahead of the change in the early pass.
                ASSERT_NE(nullptr, lMaterial->GetDefaultTakeNode());
            }
            lCase.mChange(lMaterial);
            lDescriptions[lLate] = scenetest::DescribeTakes(lMaterial);
        }
        EXPECT_EQ(lDescriptions[0], lDescriptions[1]);
    }
}

TEST_F(MaterialTest, DestroyDependentsClearsThePrivatePart)
{
    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "p");
    ASSERT_NE(nullptr, lPhong->GetInternal());
    // After DestroyDependents the private part is null and no take remains, yet Destroy is still
    // called on the object itself.
    lPhong->DestroyDependents(false, false);
    EXPECT_EQ(nullptr, lPhong->GetInternal());
    EXPECT_EQ(0, lPhong->GetTakeNodeCount());
    lPhong->Destroy();
}

} // namespace
