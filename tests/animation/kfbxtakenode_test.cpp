// Tests of KFbxTakeNode: channel lookups by path and by data type over several tree
// layouts, the "Curve not found" record, animated-channel queries, key intervals and
// the independence of a copied take node's curves.
#include "fbxfilesdk/animation/kfbxtakenode.h"

#include <gtest/gtest.h>

#include <functional>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "tests/animation/kfcurvetesting.h"

namespace {

// Adds a child channel, with a curve when asked, and returns it.
KFCurveNode* Channel(KFCurveNode* pParent, const char* pName, bool pWithCurve = true,
                     const KDataType* pDataType = nullptr)
{
    // The data type given here is what GetCurveByPathAndDataType and typed getters such as
    // GetVisibility match in the tests below; by default the channel is created with none.
    KFCurveNode* lNode = KFCurveNode::Create(pName, pDataType);
    // A node made without a curve serves only as a path level: TransformGettersReachTheirLeaves
    // shows that a curveless leaf makes a getter return null.
    if (pWithCurve)
    {
        lNode->FCurveSet(KFCurve::Create());
    }
    // Children are appended in call order, and the tests depend on that order, because a lookup
    // returns the first match in depth-first order.
    pParent->Add(lNode);
    return lNode;
}

// The parent gets no curve and holds X, Y and Z at child indexes 0, 1 and 2, which CurveAt then
// addresses. A given data type goes on the parent only, and PathLevelsSearchTheWholeSubtree relies
// on that for Position.
KFCurveNode* Vector(KFCurveNode* pParent, const char* pName, const KDataType* pDataType = nullptr)
{
    KFCurveNode* lNode = Channel(pParent, pName, false, pDataType);
    Channel(lNode, "X");
    Channel(lNode, "Y");
    Channel(lNode, "Z");
    return lNode;
}

// For a Vector parent, pChild 0, 1 and 2 give the X, Y and Z curves; a child made without a curve
// yields null.
KFCurve* CurveAt(KFCurveNode* pNode, int pChild)
{
    return pNode->Get(pChild)->FCurveGet();
}

TEST(KFbxTakeNode, FreshTakeNodeHasAnEmptyDefaultsRootAndFindsNothing)
{
    KFbxTakeNode lTake("Take 001");
    EXPECT_STREQ(lTake.GetName(), "Take 001");
    ASSERT_NE(lTake.GetKFCurveNode(), nullptr);
    EXPECT_STREQ(lTake.GetKFCurveNode()->GetName(), "Defaults");
    EXPECT_EQ(lTake.GetKFCurveNode()->GetCount(), 0);

    // A take on which no lookup has failed reports error ID -1.
    EXPECT_EQ(lTake.GetError().GetLastErrorID(), -1);
    // The getters come from the transform, colour, light, camera, texture and background families,
    // and on an empty Defaults root each one fails the same way.
    const std::function<KFCurve*(KFbxTakeNode&)> lGetters[] = {
        &KFbxTakeNode::GetTranslationX, &KFbxTakeNode::GetRotationY,      &KFbxTakeNode::GetScalingZ,
        &KFbxTakeNode::GetColorR,       &KFbxTakeNode::GetLightIntensity, &KFbxTakeNode::GetCameraRoll,
        &KFbxTakeNode::GetCameraIndex,  &KFbxTakeNode::GetTextureAlpha,   &KFbxTakeNode::GetBackgroundColorB,
    };
    for (const auto& lGetter : lGetters)
    {
        // Clearing before each call shows that every getter records the error itself rather than
        // leaving the previous one in place.
        lTake.GetError().Clear();
        EXPECT_EQ(lGetter(lTake), nullptr);
        EXPECT_EQ(lTake.GetError().GetLastErrorID(), KFbxTakeNode::eCURVE_NOT_FOUND);
        EXPECT_STREQ(lTake.GetError().GetLastErrorString(), "Curve not found");
    }
    EXPECT_EQ(lTake.GetCurveByPath(nullptr, nullptr, nullptr), nullptr);
}

// Defaults / Transform / {T, R, S} / {X, Y, Z} as the nodes have it.
TEST(KFbxTakeNode, TransformGettersReachTheirLeaves)
{
    KFbxTakeNode lTake("Default");
    KFCurveNode* lTransform = Channel(lTake.GetKFCurveNode(), "Transform", false);
    KFCurveNode* lT = Vector(lTransform, "T");
    KFCurveNode* lR = Vector(lTransform, "R");
    KFCurveNode* lS = Vector(lTransform, "S");

    struct Case
    {
        // A member-function pointer lets one loop check all nine transform getters against their
        // leaves.
        KFCurve* (KFbxTakeNode::*mGetter)();
        KFCurveNode* mChannel;
        int mChild;
    } const lCases[] = {
        {&KFbxTakeNode::GetTranslationX, lT, 0}, {&KFbxTakeNode::GetTranslationY, lT, 1},
        {&KFbxTakeNode::GetTranslationZ, lT, 2}, {&KFbxTakeNode::GetRotationX, lR, 0},
        {&KFbxTakeNode::GetRotationY, lR, 1},    {&KFbxTakeNode::GetRotationZ, lR, 2},
        {&KFbxTakeNode::GetScalingX, lS, 0},     {&KFbxTakeNode::GetScalingY, lS, 1},
        {&KFbxTakeNode::GetScalingZ, lS, 2},
    };
    for (const Case& lCase : lCases)
    {
        // The test compares pointers, so each getter must return the very curve held in the tree.
        EXPECT_EQ((lTake.*lCase.mGetter)(), CurveAt(lCase.mChannel, lCase.mChild));
    }
    // Successful lookups leave the error ID at -1.
    EXPECT_EQ(lTake.GetError().GetLastErrorID(), -1);

    // A leaf without a curve is no channel to animate.
    KFCurve::Destroy(lT->Get(0)->FCurveSet(nullptr));
    EXPECT_EQ(lTake.GetTranslationX(), nullptr);
    EXPECT_STREQ(lTake.GetError().GetLastErrorString(), "Curve not found");
}

// Each level searches the whole subtree below the node reached so far.
TEST(KFbxTakeNode, PathLevelsSearchTheWholeSubtree)
{
    KFbxTakeNode lTake("Default");
    KFCurveNode* lRoot = lTake.GetKFCurveNode();
    KFCurveNode* lLight = Channel(lRoot, "Light", false);
    KFCurveNode* lGroup = Channel(lLight, "Group", false);
    KFCurveNode* lIntensity = Channel(lGroup, "Intensity");
    KFCurveNode* lColor = Vector(lGroup, "Color");
    Channel(lRoot, "Roll");
    // The same name deeper inside an earlier sibling is found first (depth first).
    KFCurveNode* lEarlyFog = Channel(lLight, "Fog");
    Channel(lRoot, "Fog");
    // A translation under another name, recognised by its data type.
    KFCurveNode* lTransform = Channel(lRoot, "Transform", false);
    KFCurveNode* lPosition = Vector(lTransform, "Position", KDataTypeLclTranslation);

    // Intensity sits two levels down, under Light and then Group, and the getter still finds it.
    EXPECT_EQ(lTake.GetLightIntensity(), lIntensity->FCurveGet());
    EXPECT_EQ(lTake.GetColorG(), CurveAt(lColor, 1));
    // The Fog channel under Light wins over the one on the root, because Light was added first and
    // is searched to its depth before the later root sibling.
    EXPECT_EQ(lTake.GetLightFog(), lEarlyFog->FCurveGet());
    // The getter finds the Position node through KDataTypeLclTranslation, although it is not named
    // T.
    EXPECT_EQ(lTake.GetTranslationZ(), CurveAt(lPosition, 2));
    // The lowercase "intensity" still matches, so the test expects names to be compared without
    // regard to case.
    EXPECT_EQ(lTake.GetCurveByPath("intensity"), lIntensity->FCurveGet());
    // A null level is skipped, so the lookup runs as a two-level path.
    EXPECT_EQ(lTake.GetCurveByPath(nullptr, "Light", "Intensity"), lIntensity->FCurveGet());
    // The middle level is null, and "z" matches the Z leaf below Color.
    EXPECT_EQ(lTake.GetCurveByPath("Color", nullptr, "z"), CurveAt(lColor, 2));
    // A later level looks only below the earlier one.
    EXPECT_EQ(lTake.GetCurveByPath("Transform", "Intensity"), nullptr);
    // Roll is a sibling of Light on the root, not below it, so the narrowed search fails.
    EXPECT_EQ(lTake.GetCurveByPath("Light", "Roll"), nullptr);
    // Roll is a leaf, so there is no subtree left for "X" to match in.
    EXPECT_EQ(lTake.GetCurveByPath("Roll", "X"), nullptr);
    EXPECT_EQ(lTake.GetCameraFieldOfView(), nullptr);
}

TEST(KFbxTakeNode, DataTypeLevelFindsTheFirstChannelOfThatType)
{
    KFbxTakeNode lTake("Default");
    KFCurveNode* lRoot = lTake.GetKFCurveNode();
    KFCurveNode* lFirst = Channel(lRoot, "First", false);
    KFCurveNode* lDeep = Channel(Channel(lFirst, "Inner", false), "Shown", true, KDataTypeVisibility);
    KFCurveNode* lSecond = Channel(lRoot, "Second", false);
    KFCurveNode* lOther = Channel(lSecond, "Shown", true, KDataTypeVisibility);

    // With no path given, the depth-first order reaches the Visibility channel under First/Inner
    // before the shallower one under Second.
    EXPECT_EQ(lTake.GetCurveByPathAndDataType(nullptr, nullptr, KDataTypeVisibility), lDeep->FCurveGet());
    // Naming Second as the first level confines the search to that subtree.
    EXPECT_EQ(lTake.GetCurveByPathAndDataType("Second", nullptr, KDataTypeVisibility), lOther->FCurveGet());
    EXPECT_EQ(lTake.GetCurveByPathAndDataType("First", "Inner", KDataTypeVisibility), lDeep->FCurveGet());
    EXPECT_EQ(lTake.GetVisibility(), lDeep->FCurveGet());
    EXPECT_EQ(lTake.GetIKReachRotation(), nullptr);
    KFCurveNode* lReach = Channel(lSecond, "Reach", true, KDataTypeIKReachRotation);
    // A channel added after an earlier failed lookup is found on the next call.
    EXPECT_EQ(lTake.GetIKReachRotation(), lReach->FCurveGet());
    // A channel typed as IK reach rotation does not satisfy the translation query.
    EXPECT_EQ(lTake.GetIKReachTranslation(), nullptr);

    lTake.GetError().Clear();
    EXPECT_EQ(lTake.GetCurveByPathAndDataType("Missing", nullptr, KDataTypeVisibility), nullptr);
    EXPECT_STREQ(lTake.GetError().GetLastErrorString(), "Curve not found");
    // The tree here holds no channel of the LclTranslation type.
    EXPECT_EQ(lTake.GetCurveByPathAndDataType(nullptr, nullptr, KDataTypeLclTranslation), nullptr);

    // The channel exists but has no key yet, so it does not count as animated.
    EXPECT_FALSE(lTake.IsDataTypeChannelAnimated("Second", nullptr, KDataTypeVisibility));
    AddKey(*lOther->FCurveGet(), 1.0, 1.0f, KFCURVE_INTERPOLATION_LINEAR);
    EXPECT_TRUE(lTake.IsDataTypeChannelAnimated("Second", nullptr, KDataTypeVisibility));
    // Keys under Second do not make the keyless channel under First count as animated.
    EXPECT_FALSE(lTake.IsDataTypeChannelAnimated("First", nullptr, KDataTypeVisibility));
}

TEST(KFbxTakeNode, ChannelIsAnimatedOnlyOnceItHasAKey)
{
    KFbxTakeNode lTake("Default");
    KFCurveNode* lRoll = Channel(lTake.GetKFCurveNode(), "Roll");

    EXPECT_FALSE(lTake.IsChannelAnimated("Roll"));
    // A missing channel gives false, as a keyless one does, but it also records eCURVE_NOT_FOUND.
    EXPECT_FALSE(lTake.IsChannelAnimated("Missing"));
    EXPECT_EQ(lTake.GetError().GetLastErrorID(), KFbxTakeNode::eCURVE_NOT_FOUND);
    AddKey(*lRoll->FCurveGet(), 0.0, 3.0f, KFCURVE_INTERPOLATION_LINEAR);
    EXPECT_TRUE(lTake.IsChannelAnimated("Roll"));
}

TEST(KFbxTakeNode, AnimationIntervalWidensThePairByTheKeys)
{
    KFbxTakeNode lTake("Default");
    KTime lStart = Seconds(10.0);
    KTime lStop = Seconds(20.0);
    // With no keys the call returns false and leaves the pair untouched at 10 s and 20 s.
    EXPECT_FALSE(lTake.GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(lStart, Seconds(10.0));
    EXPECT_EQ(lStop, Seconds(20.0));

    KFCurveNode* lColor = Vector(lTake.GetKFCurveNode(), "Color");
    AddKey(*CurveAt(lColor, 0), 2.0, 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(*CurveAt(lColor, 2), 0.0, 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(*CurveAt(lColor, 2), 5.0, 1.0f, KFCURVE_INTERPOLATION_LINEAR);
    // The keys at 2 s, 0 s and 5 s are spread across the X and Z curves. Their minimum of 0 s
    // pulls the start down from 10 s, and their maximum of 5 s lies inside 20 s, so the stop stays
    // at 20 s.
    ASSERT_TRUE(lTake.GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(lStart, Seconds(0.0));
    EXPECT_EQ(lStop, Seconds(20.0));
}

TEST(KFbxTakeNode, CopyOwnsItsOwnChannelsAndCurves)
{
    KFbxTakeNode lTake("Default");
    KFCurveNode* lIntensity = Channel(lTake.GetKFCurveNode(), "Intensity");
    lIntensity->FCurveGet()->SetValue(50.0f);
    AddKey(*lIntensity->FCurveGet(), 1.0, 20.0f, KFCURVE_INTERPOLATION_LINEAR);

    // The copy is made on the heap so it can be destroyed while the original still has to work.
    KFbxTakeNode* lCopy = new KFbxTakeNode(lTake);
    EXPECT_STREQ(lCopy->GetName(), "Default");
    lCopy->SetName("Take 001");
    EXPECT_STREQ(lCopy->GetName(), "Take 001");
    EXPECT_STREQ(lTake.GetName(), "Default");

    KFCurve* lCopied = lCopy->GetLightIntensity();
    ASSERT_NE(lCopied, nullptr);
    // A different pointer with the same value and key count shows that the copy made its own curve
    // rather than sharing one.
    EXPECT_NE(lCopied, lIntensity->FCurveGet());
    EXPECT_FLOAT_EQ(lCopied->GetValue(), 50.0f);
    ASSERT_EQ(lCopied->KeyGetCount(), 1);
    AddKey(*lCopied, 2.0, 30.0f, KFCURVE_INTERPOLATION_LINEAR);
    // Adding a key to the copy leaves the original curve with its single key.
    EXPECT_EQ(lIntensity->FCurveGet()->KeyGetCount(), 1);

    // The original's tree outlives the copy.
    delete lCopy;
    EXPECT_EQ(lTake.GetLightIntensity(), lIntensity->FCurveGet());
    // Destroying the copy removed none of the original's keys.
    EXPECT_EQ(lIntensity->FCurveGet()->KeyGetCount(), 1);
}

} // namespace
