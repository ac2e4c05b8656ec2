// Tests of KFbxTakeNodeContainer: take selection and removal, take copies, key
// intervals, container copies, property channels with their defaults pushed both
// ways, and the property-curve links that end with their curve or their property.
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/foundation/memorytesting.h"
#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxdatatype.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugclass.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/animation/kfcurvetesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// The error record's message table, of which the record is told there is 1 entry; the strings the
// tests compare, such as "Index out of range" or "Take node already exists", are not among its
// entries.
const char* const kMessages[] = {"Take node error"};

// An animatable object as the scene classes make them: its own error record, the
// default take added at construction, and a "Transform" channel group of its own.
class Animated : public KFbxTakeNodeContainer
{
public:
    // Builds the object in the order the tests depend on: Construct, then the default take, so
    // take 0 is "Default", is current and has the Transform/T curves the tests read, and only then
    // the manager's registration. The destructor is protected, so each test ends the object with
    // Destroy.
    static Animated* New(KFbxSdkManager* pManager, const char* pName = "animated")
    {
        Animated* lObject = new Animated(pManager, pName);
        lObject->Construct();
        lObject->AddDefaultTakeNode();
        pManager->AddObject(lObject);
        return lObject;
    }

    // The object supplies its own channels to a take through this override: the Transform and T
    // groups are asked for with false, while X, Y and Z use the default argument, and the tests
    // then reach curves on X, Y and Z through GetTranslationX and its siblings.
    void AddChannels(KFbxTakeNode* pTakeNode) override
    {
        KFCurveNode* lTransform = pTakeNode->GetKFCurveNode()->FindOrCreate("Transform", false);
        KFCurveNode* lT = lTransform->FindOrCreate("T", false);
        lT->FindOrCreate("X");
        lT->FindOrCreate("Y");
        lT->FindOrCreate("Z");
    }

    const char* LastError() const { return mErrorRecord.GetLastErrorString(); }
    void ClearError() { mErrorRecord.Clear(); }

    // Handed by address to the base class in the constructor below, so the container's refusals
    // are recorded here; LastError reads the latest string and ClearError resets it before a
    // checked call.
    KErrorState mErrorRecord{kMessages, 1};

protected:
    Animated(KFbxSdkManager* pManager, const char* pName) : KFbxTakeNodeContainer(pManager, pName, &mErrorRecord) {}
    ~Animated() override = default;
};

// Fixture from the manager tests; it supplies mManager, which each test uses to create its
// objects.
class TakeNodeContainerTest : public objtest::ManagerTest
{
protected:
    // A property that is animatable before its object sees it, as the scene
    // classes declare theirs. The handle outlives the object.
    KFbxProperty* AddAnimatable(KFbxObject* pObject, const char* pName, const KFbxDataType& pDataType)
    {
        // The handle is owned by mHandles, so the property lives until the fixture is torn down,
        // after the test has destroyed its object. The flag is set before RegisterProperty because
        // registration is what makes channels and links: the "Plain" property in
        // AnimatablePropertyGetsChannelsInEveryTake is registered without it and gets no channel.
        mHandles.emplace_back(new KFbxProperty(mManager, pName, pDataType));
        KFbxProperty* lProperty = mHandles.back().get();
        lProperty->ModifyFlag(eKFbxPropertyAnimatable, true);
        pObject->RegisterProperty(*lProperty);
        return lProperty;
    }

    // Owns every property handle a test creates, in creation order, and releases them only when
    // the fixture itself is destroyed.
    std::vector<std::unique_ptr<KFbxProperty>> mHandles;
};

// Names in index order, so comparing with a vector checks the count, the order and the exact
// spelling at once.
std::vector<std::string> TakeNames(const KFbxTakeNodeContainer* pContainer)
{
    std::vector<std::string> lNames;
    for (int i = 0; i < pContainer->GetTakeNodeCount(); ++i)
    {
        lNames.push_back(pContainer->GetTakeNodeName(i));
    }
    return lNames;
}

// Counts the notices a curve delivers.
void CountNotice(KFCurve*, KFCurveEvent*, void* pCount)
{
    // The user data is the address of an int given at registration; every notice, whatever its
    // type, adds one to it.
    ++*static_cast<int*>(pCount);
}

TEST_F(TakeNodeContainerTest, PlainContainerHasNoTakeUntilOneIsAdded)
{
    // Create gives a bare container: unlike Animated::New it adds no default take, so every take
    // query below reports the empty state.
    KFbxTakeNodeContainer* lContainer = KFbxTakeNodeContainer::Create(mManager, "plain");
    ASSERT_NE(lContainer, nullptr);
    // A container answers for its own take nodes, so the lookup returns the object itself.
    EXPECT_EQ(lContainer->GetTakeNodeContainer(), lContainer);
    EXPECT_NE(lContainer->GetInternal(), nullptr);
    EXPECT_TRUE(lContainer->GetInternal()->Is(gPlugClassIndex_KFbxTakeNodeContainer_internal));
    EXPECT_EQ(lContainer->GetTakeNodeCount(), 0);
    // -1 is the index reported when no take is current; the current and default take lookups then
    // both return null.
    EXPECT_EQ(lContainer->GetCurrentTakeNodeIndex(), -1);
    EXPECT_EQ(lContainer->GetCurrentTakeNode(), nullptr);
    EXPECT_EQ(lContainer->GetDefaultTakeNode(), nullptr);
    // Without an error record the answers are the same.
    EXPECT_FALSE(lContainer->SetCurrentTakeNodeByIndex(0));
    // A null name is refused with a null take, and the count stays 0.
    EXPECT_EQ(lContainer->AddTakeNode(nullptr), nullptr);

    // The first default take is named "Default", becomes current and is what GetDefaultTakeNode
    // returns from then on.
    KFbxTakeNode* lDefault = lContainer->AddDefaultTakeNode();
    ASSERT_NE(lDefault, nullptr);
    EXPECT_EQ(lContainer->GetCurrentTakeNode(), lDefault);
    EXPECT_EQ(lContainer->GetDefaultTakeNode(), lDefault);
    EXPECT_STREQ(lDefault->GetName(), "Default");
    lContainer->Destroy();
}

// Take nodes and their curve nodes are counted: with any one request refused a
// new take is either whole (its root there) or not made, never a crash.
TEST_F(TakeNodeContainerTest, ATakeRefusedItsMemoryIsNotMade)
{
    KFbxTakeNodeContainer* lContainer = KFbxTakeNodeContainer::Create(mManager, "refusing");
    ASSERT_NE(lContainer, nullptr);
    // A default take is in place first, so each new take below is built by copying it, as
    // NewTakeCopiesTheDefaultTakesChannels shows.
    ASSERT_NE(lContainer->AddDefaultTakeNode(), nullptr);
    // A name of its own for every run: a take made whole stays.
    uint64_t lRun = 0;
    // The first callback makes Take1, Take2 and so on, one name per run; the second receives that
    // take, whether a request was refused and which request it was, and checks that a returned
    // take has its root curve node and that a run with nothing refused did return one.
    ForEachRefusedRequest([&] { return lContainer->AddTakeNode(("Take" + std::to_string(++lRun)).c_str()); },
                          [](KFbxTakeNode* pTake, bool pRefused, uint64_t pRequest) {
                              if (pTake)
                              {
                                  EXPECT_NE(pTake->GetKFCurveNode(), nullptr) << "request " << pRequest;
                              }
                              if (!pRefused)
                              {
                                  EXPECT_NE(pTake, nullptr);
                              }
                          });
    lContainer->Destroy();
}

TEST_F(TakeNodeContainerTest, TakeSelectionByNameAndIndex)
{
    Animated* lObject = Animated::New(mManager);
    ASSERT_EQ(lObject->GetTakeNodeCount(), 1);
    // Animated::New leaves the default take at index 0 as the current one.
    EXPECT_EQ(lObject->GetCurrentTakeNodeIndex(), 0);

    KFbxTakeNode* lTake = lObject->AddTakeNode("Take 001");
    ASSERT_NE(lTake, nullptr);
    // Adding a take does not change which take is current.
    EXPECT_EQ(lObject->GetCurrentTakeNodeIndex(), 0);
    // A second take of the same name is refused with null and an error; the list keeps one "Take
    // 001".
    EXPECT_EQ(lObject->AddTakeNode("Take 001"), nullptr);
    EXPECT_STREQ(lObject->LastError(), "Take node already exists");
    EXPECT_EQ(TakeNames(lObject), (std::vector<std::string>{"Default", "Take 001"}));

    // A null mName selects by mIndex; mCurrent is the index after the call. A refused selection
    // ends on 0, the default take, not on take 1, which each run selects first: "Take 002" fails
    // and the index goes from 1 to 0. Names match exactly, so "take 001" is refused, and both -1
    // and 5 lie outside 0 to 1.
    struct Case
    {
        const char* mName; // null: select by index
        int mIndex;
        bool mResult;
        int mCurrent;
        const char* mError;
    } const lCases[] = {
        {"Take 001", 0, true, 1, ""},
        {"Take 002", 0, false, 0, "Unknown take node name"},
        {"take 001", 0, false, 0, "Unknown take node name"},
        {nullptr, 1, true, 1, ""},
        {nullptr, 5, false, 0, "Index out of range"},
        {nullptr, -1, false, 0, "Index out of range"},
        {"Default", 0, true, 0, ""},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName ? lCase.mName : std::to_string(lCase.mIndex));
        // Take 1 is made current and the error cleared before each call, so what a case reads was
        // set by its own call alone.
        lObject->SetCurrentTakeNodeByIndex(1);
        lObject->ClearError();
        bool lResult =
            lCase.mName ? lObject->SetCurrentTakeNode(lCase.mName) : lObject->SetCurrentTakeNodeByIndex(lCase.mIndex);
        EXPECT_EQ(lResult, lCase.mResult);
        EXPECT_EQ(lObject->GetCurrentTakeNodeIndex(), lCase.mCurrent);
        EXPECT_STREQ(lObject->LastError(), lCase.mError);
        // Whatever the outcome, the current take pointer agrees with the take at the current
        // index.
        EXPECT_EQ(lObject->GetCurrentTakeNode(), lObject->GetTakeNode(lCase.mCurrent));
    }

    // With two takes, -1 and 2 lie one step outside each end of 0 to 1; both lookups return null
    // and record the same error, cleared before each so each call is seen alone.
    for (int lBad : {-1, 2})
    {
        lObject->ClearError();
        EXPECT_EQ(lObject->GetTakeNode(lBad), nullptr);
        EXPECT_STREQ(lObject->LastError(), "Take node does not exist");
        lObject->ClearError();
        EXPECT_EQ(lObject->GetTakeNodeName(lBad), nullptr);
        EXPECT_STREQ(lObject->LastError(), "Take node does not exist");
    }
    lObject->Destroy();
}

TEST_F(TakeNodeContainerTest, RemovingATakeKeepsTheCurrentTakeNode)
{
    // mCurrent is selected and mRemoved removed out of Default, "Take 1" and "Take 2";
    // mCurrentName is the current take afterwards. Removing the current take 2 leaves take 1
    // current; removing take 1 keeps "Take 2" current though its index falls from 2 to 1; indices
    // 0, 3 and -1 are refused and change nothing.
    struct Case
    {
        int mCurrent;
        int mRemoved;
        bool mResult;
        const char* mCurrentName;
        const char* mError;
    } const lCases[] = {
        {2, 2, true, "Take 1", ""},
        {2, 1, true, "Take 2", ""},
        {1, 2, true, "Take 1", ""},
        {2, 0, false, "Take 2", "Cannot remove default take node"},
        {2, 3, false, "Take 2", "Index out of range"},
        {2, -1, false, "Take 2", "Index out of range"},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(std::to_string(lCase.mCurrent) + " " + std::to_string(lCase.mRemoved));
        // A fresh object for each case, so removals do not add up across cases.
        Animated* lObject = Animated::New(mManager);
        lObject->AddTakeNode("Take 1");
        lObject->AddTakeNode("Take 2");
        lObject->SetCurrentTakeNodeByIndex(lCase.mCurrent);
        EXPECT_EQ(lObject->RemoveTakeNode(lCase.mRemoved), lCase.mResult);
        EXPECT_STREQ(lObject->LastError(), lCase.mError);
        // A successful removal takes the count from 3 to 2.
        EXPECT_EQ(lObject->GetTakeNodeCount(), lCase.mResult ? 2 : 3);
        ASSERT_NE(lObject->GetCurrentTakeNode(), nullptr);
        EXPECT_STREQ(lObject->GetCurrentTakeNode()->GetName(), lCase.mCurrentName);
        lObject->Destroy();
    }
}

TEST_F(TakeNodeContainerTest, NewTakeCopiesTheDefaultTakesChannels)
{
    Animated* lObject = Animated::New(mManager);
    KFbxTakeNode* lDefault = lObject->GetDefaultTakeNode();
    KFCurve* lDefaultX = lDefault->GetTranslationX();
    ASSERT_NE(lDefaultX, nullptr);
    // The default value 4 and a key at 1 s with value 2 give the default take's X curve state that
    // a new take must carry.
    lDefaultX->SetValue(4.0f);
    AddKey(*lDefaultX, 1.0, 2.0f, KFCURVE_INTERPOLATION_LINEAR);

    KFbxTakeNode* lTake = lObject->AddTakeNode("Take 001");
    ASSERT_NE(lTake, nullptr);
    EXPECT_STREQ(lTake->GetName(), "Take 001");
    KFCurve* lCopyX = lTake->GetTranslationX();
    ASSERT_NE(lCopyX, nullptr);
    // The new take holds a curve of its own: the key added to it below leaves the default take's
    // curve at one key.
    EXPECT_NE(lCopyX, lDefaultX);
    EXPECT_FLOAT_EQ(lCopyX->GetValue(), 4.0f);
    EXPECT_EQ(lCopyX->KeyGetCount(), 1);
    AddKey(*lCopyX, 2.0, 3.0f, KFCURVE_INTERPOLATION_LINEAR);
    EXPECT_EQ(lDefaultX->KeyGetCount(), 1);

    // Without a default take, the object's own channels fill the new take.
    KFbxTakeNodeContainer* lPlain = KFbxTakeNodeContainer::Create(mManager, "plain");
    KFbxTakeNode* lFresh = lPlain->AddTakeNode("Take 001");
    ASSERT_NE(lFresh, nullptr);
    // Zero children: the base container supplies no channels of its own, and there is no default
    // take to copy.
    EXPECT_EQ(lFresh->GetKFCurveNode()->GetCount(), 0);
    lPlain->Destroy();
    lObject->Destroy();
}

TEST_F(TakeNodeContainerTest, AnimatedInAnyTakeIgnoresTheDefaultTake)
{
    Animated* lObject = Animated::New(mManager);
    AddKey(*lObject->GetDefaultTakeNode()->GetTranslationX(), 0.0, 1.0f, KFCURVE_INTERPOLATION_LINEAR);
    // Only the default take has a key, and it is not counted.
    EXPECT_FALSE(lObject->IsChannelAnimatedInAnyTake("Transform", "T", "X"));

    KFbxTakeNode* lTake = lObject->AddTakeNode("Take 001");
    lObject->AddTakeNode("Take 002");
    // The copy of take 0 carries its key.
    EXPECT_TRUE(lObject->IsChannelAnimatedInAnyTake("Transform", "T", "X"));
    lTake->GetTranslationX()->KeyClear();
    // Take 1's keys are gone, but take 2, also a copy of the default take, still has the key.
    EXPECT_TRUE(lObject->IsChannelAnimatedInAnyTake("Transform", "T", "X"));
    lObject->GetTakeNode(2)->GetTranslationX()->KeyClear();
    // With the keys of both non-default takes cleared, nothing counts.
    EXPECT_FALSE(lObject->IsChannelAnimatedInAnyTake("T", nullptr, "X"));
    AddKey(*lTake->GetTranslationZ(), 1.0, 1.0f, KFCURVE_INTERPOLATION_LINEAR);
    // A key on Z in take 1 is found under the same short path, so T with a null middle name
    // reaches the Transform/T channels.
    EXPECT_TRUE(lObject->IsChannelAnimatedInAnyTake("T", nullptr, "Z"));
    // No channel of the visibility data type exists in any take, so the answer is false.
    EXPECT_FALSE(lObject->IsDataTypeChannelAnimatedInAnyTake("Transform", nullptr, KDataTypeVisibility));
    lObject->Destroy();
}

TEST_F(TakeNodeContainerTest, AnimationIntervalOfTheCurrentTake)
{
    Animated* lObject = Animated::New(mManager);
    KTime lStart = Seconds(10.0);
    KTime lStop = Seconds(20.0);
    // With no keys in the current (default) take the call returns false and leaves both times as
    // passed in.
    EXPECT_FALSE(lObject->GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(lStart, Seconds(10.0));
    EXPECT_EQ(lStop, Seconds(20.0));

    KFbxTakeNode* lTake = lObject->AddTakeNode("Take 001");
    AddKey(*lTake->GetTranslationY(), 0.0, 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(*lTake->GetTranslationY(), 5.0, 1.0f, KFCURVE_INTERPOLATION_LINEAR);
    // The keys are in Take 001 but the default take is still current, so the answer stays false.
    EXPECT_FALSE(lObject->GetAnimationInterval(lStart, lStop));
    lObject->SetCurrentTakeNode("Take 001");
    // The interval widens what was passed in: start goes from 10 s to the first key at 0 s, while
    // stop stays 20 s because the last key, at 5 s, lies before it.
    EXPECT_TRUE(lObject->GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(lStart, Seconds(0.0));
    EXPECT_EQ(lStop, Seconds(20.0));

    lObject->DestroyDependents(false, false);
    // DestroyDependents removes the takes, so there is no current take to read.
    EXPECT_FALSE(lObject->GetAnimationInterval(lStart, lStop));
    lObject->Destroy();
}

TEST_F(TakeNodeContainerTest, DestroyedDependentsLeaveNoTake)
{
    Animated* lObject = Animated::New(mManager);
    lObject->AddTakeNode("Take 001");
    KFbxProperty* lIntensity = AddAnimatable(lObject, "Intensity", DTNumber);
    // The animatable Intensity property has a linked channel, so there is at least one link to
    // remove.
    ASSERT_GT(lObject->GetPropertyCurveLinkCount(), 0);
    ASSERT_TRUE(lIntensity->IsValid());

    // Every take, the default one included, and every property-curve link go.
    lObject->DestroyDependents(false, false);
    EXPECT_EQ(lObject->GetTakeNodeCount(), 0);
    EXPECT_EQ(lObject->GetCurrentTakeNodeIndex(), -1);
    EXPECT_EQ(lObject->GetPropertyCurveLinkCount(), 0);
    lObject->ClearError();
    // GetDefaultTakeNode returns null without recording an error, as the ID of -1 after ClearError
    // shows, while GetCurrentTakeNode records "Take node does not exist".
    EXPECT_EQ(lObject->GetDefaultTakeNode(), nullptr);
    EXPECT_EQ(lObject->mErrorRecord.GetLastErrorID(), -1);
    EXPECT_EQ(lObject->GetCurrentTakeNode(), nullptr);
    EXPECT_STREQ(lObject->LastError(), "Take node does not exist");
    lObject->Destroy();
}

TEST_F(TakeNodeContainerTest, CopyFromReplacesTheTakesByDeepCopies)
{
    Animated* lSource = Animated::New(mManager, "source");
    KFbxTakeNode* lTake = lSource->AddTakeNode("Take 001");
    AddKey(*lTake->GetTranslationX(), 1.0, 7.0f, KFCURVE_INTERPOLATION_LINEAR);
    lSource->SetCurrentTakeNodeByIndex(1);

    Animated* lTarget = Animated::New(mManager, "target");
    // The target's own extra takes must be gone after the copy.
    lTarget->AddTakeNode("Other");
    lTarget->AddTakeNode("Another");
    // CopyFrom replaces the target's takes with the source's, takes the source's name and current
    // index, and returns the target.
    EXPECT_EQ(lTarget->CopyFrom(lSource), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "source");
    EXPECT_EQ(TakeNames(lTarget), (std::vector<std::string>{"Default", "Take 001"}));
    EXPECT_EQ(lTarget->GetCurrentTakeNodeIndex(), 1);
    KFCurve* lCopied = lTarget->GetCurrentTakeNode()->GetTranslationX();
    ASSERT_NE(lCopied, nullptr);
    // A deep copy: the curve is a different object with the same single key.
    EXPECT_NE(lCopied, lTake->GetTranslationX());
    EXPECT_EQ(lCopied->KeyGetCount(), 1);

    // Copying an object onto itself returns it with its two takes intact.
    EXPECT_EQ(lTarget->CopyFrom(lTarget), lTarget);
    EXPECT_EQ(lTarget->GetTakeNodeCount(), 2);
    lSource->Destroy();
    lTarget->Destroy();
}

// The channels a property gets from its data type, in every take, with the
// property's value as their defaults.
TEST_F(TakeNodeContainerTest, AnimatablePropertyGetsChannelsInEveryTake)
{
    Animated* lObject = Animated::New(mManager);
    lObject->AddTakeNode("Take 001");

    // mChildren and mLastChild describe the channel node a property gets, mLinks the links it
    // adds. The running total after the four cases is 1 + 3 + 3 + 16 = 23 though two takes hold
    // channels, so each property is linked in one take only.
    struct Case
    {
        const char* mName;
        const KFbxDataType* mDataType;
        int mChildren;
        const char* mLastChild;
        int mLinks;
    } const lCases[] = {
        {"Intensity", &DTNumber, 0, nullptr, 1},
        {"Color", &DTColor, 3, "Z", 3},
        {"Offset", &DTVector, 3, "Z", 3},
        {"Frame", &DTMatrix, 16, "F", 16},
    };
    int lLinks = 0;
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        KFbxProperty* lProperty = AddAnimatable(lObject, lCase.mName, *lCase.mDataType);
        // Registering an animatable property sets this flag on it.
        EXPECT_TRUE(lProperty->GetFlag(eKFbxPropertyFlag8));
        lLinks += lCase.mLinks;
        EXPECT_EQ(lObject->GetPropertyCurveLinkCount(), lLinks);
        for (int t = 0; t < 2; ++t)
        {
            KFCurveNode* lChannel = lObject->GetTakeNode(t)->GetKFCurveNode()->FindByPath(lCase.mName);
            ASSERT_NE(lChannel, nullptr);
            EXPECT_EQ(lChannel->GetCount(), lCase.mChildren);
            // A number gets a single channel with a curve of its own; compound types get a node
            // without a curve whose children hold the components.
            if (lCase.mChildren == 0)
            {
                EXPECT_NE(lChannel->FCurveGet(), nullptr);
            }
            else
            {
                EXPECT_EQ(lChannel->FCurveGet(), nullptr);
                EXPECT_STREQ(lChannel->Get(lCase.mChildren - 1)->GetName(), lCase.mLastChild);
            }
        }
    }
    mHandles.emplace_back(new KFbxProperty(mManager, "Plain", DTNumber));
    lObject->RegisterProperty(*mHandles.back());
    // Registered without the animatable flag, the property gets no channel in the default take.
    EXPECT_EQ(lObject->GetDefaultTakeNode()->GetKFCurveNode()->FindByPath("Plain"), nullptr);

    // The local translation goes into the object's own "T" channel.
    KFbxProperty* lTranslation = AddAnimatable(lObject, "Lcl Translation", DTLclTranslation);
    fbxDouble3 lValue = {{1.0, 2.0, 3.0}};
    // The value is set after registration and still reaches the default take's T curves, which are
    // linked to it.
    lTranslation->Set(&lValue, eFbxDouble3);
    KFbxTakeNode* lDefault = lObject->GetDefaultTakeNode();
    EXPECT_EQ(lDefault->GetKFCurveNode()->FindByPath("Lcl Translation"), nullptr);
    EXPECT_FLOAT_EQ(lDefault->GetTranslationX()->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(lDefault->GetTranslationZ()->GetValue(), 3.0f);
    // Take 001 was copied before the property existed and is not driven by it: its Y keeps 0, not
    // 2.
    EXPECT_FLOAT_EQ(lObject->GetTakeNode(1)->GetTranslationY()->GetValue(), 0.0f);
    lObject->Destroy();
}

TEST_F(TakeNodeContainerTest, DefaultsFlowBetweenPropertyAndLinkedCurves)
{
    Animated* lObject = Animated::New(mManager);
    KFbxProperty* lIntensity = AddAnimatable(lObject, "Intensity", DTNumber);
    KFbxProperty* lColor = AddAnimatable(lObject, "Color", DTColor);
    KFbxTakeNode* lDefault = lObject->GetDefaultTakeNode();
    // These reach the curves made for the Intensity property and the Color property's Y component.
    KFCurve* lIntensityCurve = lDefault->GetLightIntensity();
    KFCurve* lGreen = lDefault->GetColorG();
    ASSERT_NE(lIntensityCurve, nullptr);
    ASSERT_NE(lGreen, nullptr);

    // Property to curves: a set value becomes the defaults, without a notice.
    int lNotices = 0;
    // Counts every notice the green curve delivers, to show below that pushes from the property
    // deliver none.
    lGreen->CallbackRegister(&CountNotice, &lNotices);
    double lIntensityValue = 75.0;
    lIntensity->Set(&lIntensityValue, eFbxDouble);
    fbxDouble3 lRgb = {{0.25, 0.5, 0.75}};
    lColor->Set(&lRgb, eFbxDouble3);
    EXPECT_FLOAT_EQ(lIntensityCurve->GetValue(), 75.0f);
    EXPECT_FLOAT_EQ(lDefault->GetColorR()->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(lGreen->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(lDefault->GetColorB()->GetValue(), 0.75f);
    // An explicit push of the colour into its channel node, also silent.
    lObject->SetChannelDefaultsFromProperty(lColor, lDefault->GetKFCurveNode()->FindByPath("Color"));
    EXPECT_EQ(lNotices, 0);

    // Curves to property: one component changes, the others stay.
    lGreen->SetValue(0.125f);
    // Setting the curve's value delivers exactly one notice, and the property follows the change.
    EXPECT_EQ(lNotices, 1);
    fbxDouble3 lRead = lColor->GetDouble3();
    // Red and blue keep 0.25 and 0.75; both survive float storage unchanged, so they compare
    // exactly.
    EXPECT_DOUBLE_EQ(lRead[0], 0.25);
    EXPECT_DOUBLE_EQ(lRead[1], 0.125);
    EXPECT_DOUBLE_EQ(lRead[2], 0.75);
    lIntensityCurve->SetValue(10.0f);
    double lReadIntensity = 0.0;
    ASSERT_TRUE(lIntensity->Get(&lReadIntensity, eFbxDouble));
    EXPECT_DOUBLE_EQ(lReadIntensity, 10.0);

    // A value changed beneath the public property reaches the curves when the
    // object links its properties to a take's channels.
    lIntensity->GetKProperty()->SetDouble(40.0);
    // Writing through the KProperty passes no link, so the curve still holds 10 until
    // LinkPropertiesToChannels copies the property values into the default take's curves.
    EXPECT_FLOAT_EQ(lIntensityCurve->GetValue(), 10.0f);
    lObject->LinkPropertiesToChannels(lDefault);
    EXPECT_FLOAT_EQ(lIntensityCurve->GetValue(), 40.0f);

    // Curves of other takes drive nothing.
    KFbxTakeNode* lTake = lObject->AddTakeNode("Take 001");
    // A curve of a non-default take writes nothing to the property, which stays at 40.
    lTake->GetLightIntensity()->SetValue(99.0f);
    ASSERT_TRUE(lIntensity->Get(&lReadIntensity, eFbxDouble));
    EXPECT_DOUBLE_EQ(lReadIntensity, 40.0);
    lGreen->CallbackUnregister(&CountNotice, &lNotices);
    lObject->Destroy();
}

TEST_F(TakeNodeContainerTest, AnObjectLinksItsPropertiesThroughTheContainerHoldingItsAnimation)
{
    // An object whose animation lives in another object, as an attribute's in its node.
    class Attribute : public KFbxObject
    {
    public:
        Attribute(KFbxSdkManager* pManager, KFbxObject* pHolder) : KFbxObject(pManager, "attribute"), mHolder(pHolder)
        {
        }
        // Names the holder as the object whose takes hold this attribute's animation.
        KFbxObject* GetTakeNodeContainer() override { return mHolder; }

    private:
        KFbxObject* mHolder;
    };
    Animated* lHolder = Animated::New(mManager);
    // Built by hand in the order Animated::New uses, construct and then hand to the manager;
    // Destroy ends it below.
    Attribute* lAttribute = new Attribute(mManager, lHolder);
    lAttribute->Construct();
    mManager->AddObject(lAttribute);
    KFbxProperty* lIntensity = AddAnimatable(lAttribute, "Intensity", DTNumber);
    KFbxTakeNode* lDefault = lHolder->GetDefaultTakeNode();
    // The Intensity channel is fetched from the holder's default take, or made there with a curve
    // if absent.
    KFCurve* lCurve = lDefault->GetKFCurveNode()->FindOrCreate("Intensity", true)->FCurveGet();
    ASSERT_NE(lCurve, nullptr);

    lIntensity->GetKProperty()->SetDouble(40.0);
    lAttribute->LinkPropertiesToChannels(lDefault);
    // The attribute's value 40 reaches a curve in the holder's take.
    EXPECT_FLOAT_EQ(lCurve->GetValue(), 40.0f);
    lAttribute->Destroy();
    lHolder->Destroy();
}

// Linking a whole property list finds, for each property in order, the channel
// a search of the tree finds: a name in any case, the first match in the
// search's order (a child before what follows it), a local transform by its
// short channel, and components that an earlier property's link made.
TEST_F(TakeNodeContainerTest, LinkingAPropertyListFindsTheChannelsATreeSearchFinds)
{
    KFbxTakeNodeContainer* lContainer = KFbxTakeNodeContainer::Create(mManager, "linked");
    ASSERT_NE(lContainer, nullptr);
    KFbxTakeNode* lTake = lContainer->AddDefaultTakeNode();
    ASSERT_NE(lTake, nullptr);
    KFCurveNode* lRoot = lTake->GetKFCurveNode();
    // Tint has no components yet; they come before the group's in search order.
    KFCurveNode* lTint = lRoot->FindOrCreate("Tint", false);
    KFCurveNode* lGroup = lRoot->FindOrCreate("Group", false);
    KFCurve* lInnerWeight = lGroup->FindOrCreate("Weight", true)->FCurveGet();
    KFCurveNode* lT = lGroup->FindOrCreate("T", false);
    for (const char* lAxis : {"X", "Y", "Z"})
    {
        lT->FindOrCreate(lAxis, true);
    }
    // The outer Weight is the root's third child, after Group; its value -1 shows whether any
    // write reached it.
    KFCurve* lOuterWeight = lRoot->FindOrCreate("Weight", true)->FCurveGet();
    lOuterWeight->SetValue(-1.0f);

    struct Case
    {
        const char* mName;
        const KFbxDataType& mType;
        fbxDouble3 mValue;
    };
    // "weight" finds Group/Weight before the root's Weight and sets 3, the translation fills
    // Group/T with 1, 2 and 3, "Tint" gets X, Y and Z made under Tint, "x" then finds Tint/X first
    // and overwrites 0.25 with 8, and "Nowhere" finds nothing.
    const Case kCases[] = {
        {"weight", DTNumber, {{3.0, 0.0, 0.0}}},
        {"Lcl Translation", DTVector3D, {{1.0, 2.0, 3.0}}},
        {"Tint", DTColor, {{0.25, 0.5, 0.75}}},
        {"x", DTNumber, {{8.0, 0.0, 0.0}}},
        {"Nowhere", DTNumber, {{5.0, 0.0, 0.0}}},
    };
    for (const Case& lCase : kCases)
    {
        mHandles.emplace_back(new KFbxProperty(mManager, lCase.mName, lCase.mType));
        KFbxProperty* lProperty = mHandles.back().get();
        ASSERT_TRUE(lContainer->RegisterProperty(*lProperty));
        // Numbers are set as one double; the vector and the colour as three.
        if (lCase.mType == DTNumber)
        {
            ASSERT_TRUE(lProperty->Set(&lCase.mValue[0], eFbxDouble));
        }
        else
        {
            ASSERT_TRUE(lProperty->Set(&lCase.mValue, eFbxDouble3));
        }
    }
    lContainer->LinkPropertiesToChannels(lTake);

    EXPECT_FLOAT_EQ(lInnerWeight->GetValue(), 3.0f);
    EXPECT_FLOAT_EQ(lOuterWeight->GetValue(), -1.0f);
    EXPECT_FLOAT_EQ(lT->Get(0)->FCurveGet()->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(lT->Get(1)->FCurveGet()->GetValue(), 2.0f);
    EXPECT_FLOAT_EQ(lT->Get(2)->FCurveGet()->GetValue(), 3.0f);
    ASSERT_EQ(lTint->GetCount(), 3);
    EXPECT_FLOAT_EQ(lTint->Get(0)->FCurveGet()->GetValue(), 8.0f);
    // Tint/Y and Tint/Z keep the colour's 0.5 and 0.75; only X was taken over by "x", linked later
    // in the list.
    EXPECT_FLOAT_EQ(lTint->Get(1)->FCurveGet()->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(lTint->Get(2)->FCurveGet()->GetValue(), 0.75f);
    // Still Tint, Group and Weight alone: an unmatched name adds no root channel.
    EXPECT_EQ(lRoot->GetCount(), 3);
    lContainer->Destroy();
}

TEST_F(TakeNodeContainerTest, DestroyedCurveDropsItsLink)
{
    Animated* lObject = Animated::New(mManager);
    KFbxProperty* lColor = AddAnimatable(lObject, "Color", DTColor);
    // A colour gives three links, one per component.
    ASSERT_EQ(lObject->GetPropertyCurveLinkCount(), 3);
    KFCurveNode* lGreenNode = lObject->GetDefaultTakeNode()->GetKFCurveNode()->FindByPath("Color/Y");
    ASSERT_NE(lGreenNode, nullptr);
    // The node gives up the curve it held, which is then destroyed here.
    KFCurve* lGreen = lGreenNode->FCurveSet(nullptr);
    KFCurve::Destroy(lGreen);
    // Destroying the curve removes the link to it, taking the count from 3 to 2.
    ASSERT_EQ(lObject->GetPropertyCurveLinkCount(), 2);
    for (int i = 0; i < lObject->GetPropertyCurveLinkCount(); ++i)
    {
        // No remaining link is on component 1, the one whose curve went.
        EXPECT_NE(lObject->GetPropertyCurveLink(i)->mComponent, 1);
    }

    // A link that is not the container's is left alone.
    KFbxPropertyCurveLink lForeign = {lColor->GetKProperty(), 0, nullptr, lObject};
    KFbxPropertyCurveLink* lForeignPointer = &lForeign;
    // Passed as the address of its pointer; for this link the pointer comes back unchanged.
    lObject->RemovePropertyCurveLink(&lForeignPointer);
    EXPECT_EQ(lForeignPointer, &lForeign);
    EXPECT_EQ(lObject->GetPropertyCurveLinkCount(), 2);
    lObject->Destroy();
}

TEST_F(TakeNodeContainerTest, RemovedPropertyLosesItsLinksAndChannels)
{
    Animated* lObject = Animated::New(mManager);
    lObject->AddTakeNode("Take 001");
    KFbxProperty* lIntensity = AddAnimatable(lObject, "Intensity", DTNumber);
    KFbxProperty* lColor = AddAnimatable(lObject, "Color", DTColor);
    // One link for Intensity plus three for Color; the second take does not double the count.
    ASSERT_EQ(lObject->GetPropertyCurveLinkCount(), 4);

    // Unregistering Color drops its three links and its channels in both takes, while Intensity's
    // stay.
    lObject->UnregisterProperty(*lColor);
    EXPECT_EQ(lObject->GetPropertyCurveLinkCount(), 1);
    EXPECT_EQ(lObject->GetPropertyCurveLink(0)->mProperty, lIntensity->GetKProperty());
    for (int t = 0; t < 2; ++t)
    {
        EXPECT_EQ(lObject->GetTakeNode(t)->GetColorG(), nullptr);
        EXPECT_NE(lObject->GetTakeNode(t)->GetLightIntensity(), nullptr);
    }
    // The remaining link still drives its property.
    lObject->GetDefaultTakeNode()->GetLightIntensity()->SetValue(3.0f);
    double lValue = 0.0;
    ASSERT_TRUE(lIntensity->Get(&lValue, eFbxDouble));
    // The value 3 passes through a float curve unchanged, so it compares exactly.
    EXPECT_DOUBLE_EQ(lValue, 3.0);
    lColor->Destroy();
    lObject->Destroy();
}

// The channels that an object's own AddChannels makes for its low-level properties.
TEST_F(TakeNodeContainerTest, LowLevelPropertyChannelIsLinkedOnlyInTheDefaultTake)
{
    Animated* lObject = Animated::New(mManager);
    KFbxTakeNode* lTake = lObject->AddTakeNode("Take 001");
    KFbxProperty lRoll = KFbxProperty::Create(lObject, "Roll", DTNumber);
    KFbxProperty lTint = KFbxProperty::Create(lObject, "Tint", DTColor);
    double lRollValue = 30.0;
    lRoll.Set(&lRollValue, eFbxDouble);
    fbxDouble3 lTintValue = {{0.1, 0.2, 0.3}};
    lTint.Set(&lTintValue, eFbxDouble3);
    // No link exists until CreatePropertyChannel is called.
    ASSERT_EQ(lObject->GetPropertyCurveLinkCount(), 0);

    // Channels are made in both takes, each with the property values as defaults; links are made
    // only for the default take, so two takes give 1 + 3 = 4 links, not 8.
    for (KFbxTakeNode* lTakeNode : {lObject->GetDefaultTakeNode(), lTake})
    {
        lObject->CreatePropertyChannel(lRoll.GetKProperty(), lTakeNode);
        lObject->CreatePropertyChannel(lTint.GetKProperty(), lTakeNode);
        KFCurve* lRollCurve = lTakeNode->GetCameraRoll();
        ASSERT_NE(lRollCurve, nullptr);
        EXPECT_FLOAT_EQ(lRollCurve->GetValue(), 30.0f);
        KFCurve* lBlue = lTakeNode->GetCurveByPath("Tint", "Z");
        ASSERT_NE(lBlue, nullptr);
        EXPECT_FLOAT_EQ(lBlue->GetValue(), 0.3f);
    }
    EXPECT_EQ(lObject->GetPropertyCurveLinkCount(), 4);
    // A second call finds the channel and adds nothing.
    lObject->CreatePropertyChannel(lRoll.GetKProperty(), lObject->GetDefaultTakeNode());
    EXPECT_EQ(lObject->GetPropertyCurveLinkCount(), 4);

    lObject->GetDefaultTakeNode()->GetCurveByPath("Tint", "X")->SetValue(0.5f);
    EXPECT_DOUBLE_EQ(lTint.GetDouble3()[0], 0.5);
    // The other components keep their double values: 0.2 held in a float would differ by about
    // 3e-9, far beyond the 1e-12 allowed.
    EXPECT_NEAR(lTint.GetDouble3()[1], 0.2, 1e-12);
    // The take's roll curve is not linked, so the property keeps 30.
    lTake->GetCameraRoll()->SetValue(1.0f);
    double lRead = 0.0;
    ASSERT_TRUE(lRoll.Get(&lRead, eFbxDouble));
    EXPECT_DOUBLE_EQ(lRead, 30.0);
    lObject->Destroy();
}

// Take names match exactly: a take that is only named like the default take in
// another case is an ordinary take whose curves stay apart from the property.
TEST_F(TakeNodeContainerTest, PropertyChannelIsLinkedOnlyInTheTakeNamedExactlyDefault)
{
    Animated* lObject = Animated::New(mManager);
    // "DEFAULT" differs from "Default" in case only, so it is accepted as a new take, not refused
    // as a duplicate.
    KFbxTakeNode* lTake = lObject->AddTakeNode("DEFAULT");
    ASSERT_NE(lTake, nullptr);
    KFbxProperty lRoll = KFbxProperty::Create(lObject, "Roll", DTNumber);
    lObject->CreatePropertyChannel(lRoll.GetKProperty(), lTake);
    ASSERT_NE(lTake->GetCameraRoll(), nullptr);
    // A channel is made in that take but no link, since it is not the default take.
    EXPECT_EQ(lObject->GetPropertyCurveLinkCount(), 0);

    lTake->GetCameraRoll()->SetValue(7.0f);
    double lRead = -1.0;
    ASSERT_TRUE(lRoll.Get(&lRead, eFbxDouble));
    // The 7 written to the take's curve never reaches the property, which still reads the 0 it was
    // created with.
    EXPECT_DOUBLE_EQ(lRead, 0.0);
    lObject->Destroy();
}

} // namespace
