// Public properties: creation and lookup on an object, values through the
// mirror for every value type, conversions between types, comparison and
// copy, enums, flags and limits, connections, and destruction.
#include <gtest/gtest.h>

#include "tests/object/kfbxsdkmanagertesting.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/object/kproperty.h"
#include "tests/foundation/memorytesting.h"

namespace {
using objtest::KFbxPropertyTest;
// An object that logs property registration and the connection events it is told.
class WatchingObject : public KFbxObject
{
public:
    // The constructor is private, so Make is the only way to build one. It constructs the object,
    // runs Construct, then adds it to the manager.
    static WatchingObject* Make(KFbxSdkManager* pManager)
    {
        WatchingObject* lObject = new WatchingObject(pManager, "watching");
        lObject->Construct();
        pManager->AddObject(lObject);
        return lObject;
    }

    // Logs each added property's name in arrival order, then forwards to the base so the object's
    // own handling still runs.
    void PropertyAdded(KFbxProperty& pProperty) override
    {
        mAdded.push_back(pProperty.GetName().Buffer());
        KFbxObject::PropertyAdded(pProperty);
    }
    // Logs only once a test has pointed mRemoved at a vector; otherwise it just forwards.
    void PropertyRemoved(KFbxProperty& pProperty) override
    {
        if (mRemoved)
        {
            mRemoved->push_back(pProperty.GetName().Buffer());
        }
        KFbxObject::PropertyRemoved(pProperty);
    }
    // Logs the destination of every connect event, then returns the base answer, so whether the
    // connection proceeds is left to the base class.
    bool ConnectNotify(const KFbxConnectEvent& pEvent) override
    {
        mEventDestinations.push_back(pEvent.mDst);
        return KFbxObject::ConnectNotify(pEvent);
    }

    std::vector<std::string> mAdded;
    // Outlives the object, which logs into it while it is destroyed.
    std::vector<std::string>* mRemoved = nullptr;
    // Destinations in arrival order; tests clear it just before the connection they check.
    std::vector<KFbxPlug*> mEventDestinations;

private:
    WatchingObject(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}
};

TEST_F(KFbxPropertyTest, ValuesRoundTripThroughTheMirrorForEveryType)
{
    KFbxProperty lBool = Make("bool", DTBool);
    KFbxProperty lInt = Make("int", DTInteger);
    KFbxProperty lDouble = Make("double", DTNumber);
    KFbxProperty lVector = Make("vector", DTVector);
    KFbxProperty lVector4 = Make("vector4", DTVector4);
    KFbxProperty lMatrix = Make("matrix", DTMatrix);
    KFbxProperty lString = Make("string", DTKString);
    KFbxProperty lTime = Make("time", DTTime);
    for (const KFbxProperty* lProperty : {&lBool, &lInt, &lDouble, &lVector, &lVector4, &lMatrix, &lString, &lTime})
    {
        // Each data type here must produce a mirror, since later lines dereference GetKProperty()
        // without checking.
        ASSERT_NE(lProperty->GetKProperty(), nullptr) << lProperty->GetName().Buffer();
    }

    const bool kTrue = true;
    bool lBoolOut = false;
    ASSERT_TRUE(lBool.Set(&kTrue, eFbxBool));
    // The bool mirror holds true as the integer 1.
    EXPECT_EQ(lBool.GetKProperty()->GetInt(), 1);
    EXPECT_TRUE(lBool.Get(&lBoolOut, eFbxBool));
    EXPECT_TRUE(lBoolOut);

    const int kInt = -42;
    int lIntOut = 0;
    ASSERT_TRUE(lInt.Set(&kInt, eFbxInt));
    EXPECT_TRUE(lInt.Get(&lIntOut, eFbxInt));
    EXPECT_EQ(lIntOut, -42);

    const fbxDouble3 kVector = {{1.0, 2.0, 3.0}};
    ASSERT_TRUE(lVector.Set(&kVector, eFbxDouble3));
    const fbxDouble3 lVectorOut = lVector.GetDouble3();
    EXPECT_EQ(lVectorOut[0], 1.0);
    EXPECT_EQ(lVectorOut[2], 3.0);
    // Four slots are needed because reading a DTVector mirror also fills a fourth component, which
    // the test expects to be 1.0.
    double lMirrored[4] = {};
    lVector.GetKProperty()->GetValue(lMirrored);
    EXPECT_EQ(lMirrored[2], 3.0);
    EXPECT_EQ(lMirrored[3], 1.0);

    const fbxDouble4 kVector4 = {{4.0, 5.0, 6.0, 7.0}};
    ASSERT_TRUE(lVector4.Set(&kVector4, eFbxDouble4));
    EXPECT_EQ(lVector4.GetDouble4()[3], 7.0);

    fbxDouble44 lMatrixIn{};
    for (int i = 0; i < 16; ++i)
    {
        // Fills the matrix row by row: element i goes to row i/4, column i%4. So [1][2] holds 6
        // and [3][3] holds 15.
        lMatrixIn[i / 4][i % 4] = i;
    }
    ASSERT_TRUE(lMatrix.Set(&lMatrixIn, eFbxDouble44));
    EXPECT_EQ(lMatrix.GetDouble44()[3][3], 15.0);
    EXPECT_EQ(lMatrix.GetDouble44()[1][2], 6.0);

    const KString kText("hello");
    ASSERT_TRUE(lString.Set(&kText, eFbxString));
    EXPECT_STREQ(lString.GetKProperty()->ToString().Buffer(), "hello");
    // A value parsed into the mirror is read back through the handle.
    EXPECT_TRUE(lString.GetKProperty()->FromString("world"));
    EXPECT_STREQ(lString.GetString().Buffer(), "world");

    const KTime kTime(123456789);
    ASSERT_TRUE(lTime.Set(&kTime, eFbxTime));
    EXPECT_EQ(lTime.GetTime().Get(), 123456789);

    // Sets 2.0 from kVector[1], then overwrites it through the mirror with 3.0. Get returning 3.0
    // shows the handle reads the mirror.
    ASSERT_TRUE(lDouble.Set(&kVector[1], eFbxDouble));
    lDouble.GetKProperty()->SetDouble(3.0);
    double lDoubleOut = 0.0;
    EXPECT_TRUE(lDouble.Get(&lDoubleOut, eFbxDouble));
    EXPECT_EQ(lDoubleOut, 3.0);
}

// Every registered data type keeps a value of its own code through the
// mirror, whatever kind the mirror was made as.
TEST_F(KFbxPropertyTest, EveryRegisteredDataTypeKeepsItsValues)
{
    // At least one registered type is required, or the loop would check nothing.
    ASSERT_GT(KFbxGetDataTypeCount(), 0);
    for (int i = 0; i < KFbxGetDataTypeCount(); ++i)
    {
        const KFbxDataType lDataType = KFbxGetDataTypeAt(i);
        SCOPED_TRACE(lDataType.GetName());
        // Each property is named after its data type, so SCOPED_TRACE and the property name point
        // to the same type.
        KFbxProperty lProperty = Make(lDataType.GetName(), lDataType);
        ASSERT_TRUE(lProperty.IsValid());
        switch (lDataType.GetType())
        {
        case eFbxBool:
        case eFbxInt:
        case eFbxEnum:
        case eFbxFloat:
        case eFbxDouble:
        {
            // What each code keeps of 2.9, and of a number far beyond an int.
            const EFbxType lType = lDataType.GetType();
            const bool lIsInt = lType == eFbxInt || lType == eFbxEnum;
            // What each code keeps of 2.9. Bool keeps 1.0, because any nonzero value is true. Int
            // and enum truncate to 2.0. Float keeps the nearest float, 2.9f, widened. Double keeps
            // 2.9 exactly.
            const double lKept = lType == eFbxBool ? 1.0 : lIsInt ? 2.0 : lType == eFbxFloat ? double(2.9f) : 2.9;
            const double kValue = 2.9;
            double lOut = 0.0;
            ASSERT_TRUE(lProperty.Set(&kValue, eFbxDouble));
            ASSERT_TRUE(lProperty.Get(&lOut, eFbxDouble));
            EXPECT_EQ(lOut, lKept);
            // Types without a data type of their own have no mirror.
            if (KProperty* lMirror = lProperty.GetKProperty())
            {
                EXPECT_EQ(lMirror->GetDouble(), lKept);
            }
            const double kHuge = 1e30;
            int lIntOut = 0;
            ASSERT_TRUE(lProperty.Set(&kHuge, eFbxDouble));
            ASSERT_TRUE(lProperty.Get(&lIntOut, eFbxInt));
            // 1e30 is beyond int range, so reading it as an int saturates at INT_MAX. A bool holds
            // only 1.
            EXPECT_EQ(lIntOut, lType == eFbxBool ? 1 : INT_MAX);
            break;
        }
        case eFbxDouble3:
        case eFbxDouble4:
        {
            // Writes four components as Double4. A Double3 type keeps only the first three, so
            // lCount limits the comparison to what the type holds.
            const fbxDouble4 kValue = {{1.5, -2.0, 3.25, 4.0}};
            ASSERT_TRUE(lProperty.Set(&kValue, eFbxDouble4));
            const fbxDouble4 lOut = lProperty.GetDouble4();
            const int lCount = lDataType.GetType() == eFbxDouble3 ? 3 : 4;
            for (int c = 0; c < lCount; ++c)
            {
                EXPECT_EQ(lOut[c], kValue[c]) << c;
            }
            break;
        }
        case eFbxDouble44:
        {
            fbxDouble44 lValue{};
            for (int c = 0; c < 16; ++c)
            {
                // Element c gets c + 0.5 at row c/4, column c%4. So [2][1] is c=9, giving 9.5, and
                // [3][3] is c=15, giving 15.5.
                lValue[c / 4][c % 4] = c + 0.5;
            }
            ASSERT_TRUE(lProperty.Set(&lValue, eFbxDouble44));
            EXPECT_EQ(lProperty.GetDouble44()[2][1], 9.5);
            EXPECT_EQ(lProperty.GetDouble44()[3][3], 15.5);
            break;
        }
        case eFbxString:
        {
            const KString kText("text");
            ASSERT_TRUE(lProperty.Set(&kText, eFbxString));
            EXPECT_STREQ(lProperty.GetString().Buffer(), "text");
            break;
        }
        case eFbxTime:
        {
            // A negative time checks that the sign survives the round trip.
            const KTime kTime(-987654321);
            ASSERT_TRUE(lProperty.Set(&kTime, eFbxTime));
            EXPECT_EQ(lProperty.GetTime().Get(), -987654321);
            break;
        }
        default:
            // References, streams and value-less types hold no number to keep.
            break;
        }
    }
}

TEST_F(KFbxPropertyTest, AFloatKeepsOnlyTheFloatPrecisionOfTheMirror)
{
    KFbxProperty lFloat = Make("float", DTFloat);
    ASSERT_NE(lFloat.GetKProperty(), nullptr);
    // Sets the mirror as a double, but a float property stores only float precision.
    lFloat.GetKProperty()->SetDouble(0.1);
    float lOut = 0.0f;
    ASSERT_TRUE(lFloat.Get(&lOut, eFbxFloat));
    EXPECT_EQ(lOut, 0.1f);
    double lWide = 0.0;
    ASSERT_TRUE(lFloat.Get(&lWide, eFbxDouble));
    EXPECT_EQ(lWide, double(0.1f));
    // 0.1 has no exact binary form, so 0.1f widened to double differs from 0.1.
    EXPECT_NE(lWide, 0.1);
}

TEST_F(KFbxPropertyTest, OtherTypeCodesConvertOrAreRefused)
{
    KFbxProperty lDouble = Make("double", DTNumber);
    KFbxProperty lInt = Make("int", DTInteger);
    KFbxProperty lFloat = Make("float", DTFloat);
    KFbxProperty lBool = Make("bool", DTBool);
    KFbxProperty lVector = Make("vector", DTVector);
    KFbxProperty lVector4 = Make("vector4", DTVector4);
    KFbxProperty lString = Make("string", DTKString);
    KFbxProperty lStream = Make("stream", DTStream);

    const int kSeven = 7;
    double lDoubleOut = 0.0;
    // An int code written into a double property is converted to 7.0.
    ASSERT_TRUE(lDouble.Set(&kSeven, eFbxInt));
    ASSERT_TRUE(lDouble.Get(&lDoubleOut, eFbxDouble));
    EXPECT_EQ(lDoubleOut, 7.0);

    const double kValue = 2.9;
    int lIntOut = 0;
    bool lBoolOut = false;
    ASSERT_TRUE(lDouble.Set(&kValue, eFbxDouble));
    // Reading 2.9 with the enum code truncates it to 2; reading it as bool gives true, since the
    // value is nonzero.
    EXPECT_TRUE(lDouble.Get(&lIntOut, eFbxEnum));
    EXPECT_EQ(lIntOut, 2);
    EXPECT_TRUE(lDouble.Get(&lBoolOut, eFbxBool));
    EXPECT_TRUE(lBoolOut);

    const double kHuge = 1e300;
    ASSERT_TRUE(lInt.Set(&kHuge, eFbxDouble));
    EXPECT_TRUE(lInt.Get(&lIntOut, eFbxInt));
    // 1e300 written into an int property saturates at INT_MAX.
    EXPECT_EQ(lIntOut, INT_MAX);
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(lInt.Set(&kNan, eFbxDouble));
    EXPECT_TRUE(lInt.Get(&lIntOut, eFbxInt));
    // NaN read back as an int yields 0.
    EXPECT_EQ(lIntOut, 0);
    ASSERT_TRUE(lFloat.Set(&kHuge, eFbxDouble));
    float lFloatOut = 0.0f;
    EXPECT_TRUE(lFloat.Get(&lFloatOut, eFbxFloat));
    // 1e300 is beyond float range, so the float property holds infinity.
    EXPECT_TRUE(std::isinf(lFloatOut));

    const double kZero = 0.0;
    ASSERT_TRUE(lBool.Set(&kZero, eFbxDouble));
    EXPECT_TRUE(lBool.Get(&lBoolOut, eFbxBool));
    EXPECT_FALSE(lBoolOut);

    const fbxDouble3 kThree = {{1.0, 2.0, 3.0}};
    // A Double3 written into a Double4 property is widened, with 1.0 as the fourth component.
    ASSERT_TRUE(lVector4.Set(&kThree, eFbxDouble3));
    const fbxDouble4 lWidened = lVector4.GetDouble4();
    EXPECT_EQ(lWidened[2], 3.0);
    EXPECT_EQ(lWidened[3], 1.0);
    const fbxDouble4 kFour = {{5.0, 6.0, 7.0, 8.0}};
    // A Double4 written into a Double3 property drops the 8.0; reading it back as Double4 shows
    // 1.0 in the fourth place.
    ASSERT_TRUE(lVector.Set(&kFour, eFbxDouble4));
    EXPECT_EQ(lVector.GetDouble3()[2], 7.0);
    EXPECT_EQ(lVector.GetDouble4()[3], 1.0);

    KString lText;
    // Refused pairings: an int into a string, a string out of a double, a scalar into a vector,
    // the reference code, and any value into or out of a stream.
    EXPECT_FALSE(lString.Set(&kSeven, eFbxInt));
    EXPECT_FALSE(lDouble.Get(&lText, eFbxString));
    EXPECT_FALSE(lVector.Set(&kValue, eFbxDouble));
    EXPECT_FALSE(lDouble.Set(&kSeven, eFbxReference));
    EXPECT_FALSE(lStream.Set(&kSeven, eFbxInt));
    EXPECT_FALSE(lStream.Get(&lIntOut, eFbxInt));
    EXPECT_EQ(lStream.GetKProperty(), nullptr);
    // Reading a string property as Double3 gives zeros, not a failure; reading a double property
    // as a string gives an empty string.
    EXPECT_EQ(KFbxPropertyGetDouble3(lString)[0], 0.0);
    EXPECT_STREQ(lDouble.GetString().Buffer(), "");
    // A default-constructed handle is invalid and refuses every Set.
    EXPECT_FALSE(KFbxProperty().Set(&kSeven, eFbxInt));
}

TEST_F(KFbxPropertyTest, CompareAndCopyWorkByTheOwnType)
{
    KFbxProperty lA = Make("a", DTNumber);
    KFbxProperty lB = Make("b", DTNumber);
    KFbxProperty lText = Make("text", DTKString);
    KFbxProperty lOtherText = Make("other", DTKString);
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    lA.Set(&kNan, eFbxDouble);
    lB.Set(&kNan, eFbxDouble);
    // NaN never equals NaN, so two NaN values compare unequal.
    EXPECT_FALSE(lA.CompareValue(lB));

    const double kValue = 1.5;
    lA.Set(&kValue, eFbxDouble);
    EXPECT_FALSE(lA.CompareValue(lB));
    // After the copy, both hold 1.5 and compare equal.
    EXPECT_TRUE(lB.CopyValue(lA));
    EXPECT_TRUE(lA.CompareValue(lB));

    const KString kWord("word");
    lText.Set(&kWord, eFbxString);
    EXPECT_TRUE(lOtherText.CopyValue(lText));
    EXPECT_TRUE(lOtherText.CompareValue(lText));
    // Copying a string into a number property is refused, and an invalid handle compares unequal
    // to anything.
    EXPECT_FALSE(lA.CopyValue(lText));
    EXPECT_FALSE(KFbxProperty().CompareValue(lA));
}

TEST_F(KFbxPropertyTest, CreateReturnsTheExistingPropertyOfThatNameWhateverItsType)
{
    KFbxProperty lFirst = Make("shared", DTNumber);
    // Creating under a taken name returns the first property. It keeps DTNumber and adds no entry.
    KFbxProperty lAgain = Make("shared", DTKString);
    EXPECT_EQ(lAgain, lFirst);
    EXPECT_EQ(lAgain.GetPropertyDataType(), DTNumber);
    EXPECT_EQ(mOwner->GetPropertyCount(), 1);

    // The last argument set to true forces a second property of the same name.
    KFbxProperty lForced = KFbxProperty::Create(mOwner, "shared", DTKString, "", true);
    EXPECT_NE(lForced, lFirst);
    EXPECT_EQ(mOwner->GetPropertyCount(), 2);
    // With no owner object, both Create and FindOrCreate give an invalid handle.
    EXPECT_EQ(KFbxProperty::Create(nullptr, "x", DTNumber).IsValid(), false);
    EXPECT_EQ(KFbxProperty::FindOrCreate(nullptr, "x", DTNumber).IsValid(), false);

    // Indices past either end give an invalid handle, never a read outside the list.
    EXPECT_EQ(mOwner->GetProperty(1), lForced);
    EXPECT_FALSE(mOwner->GetProperty(2).IsValid());
    EXPECT_FALSE(mOwner->GetProperty(-1).IsValid());
}

// Refused any one request, a creation answers no handle and leaves the
// object's lists as they were, or a handle listed on both sides of the object.
TEST_F(KFbxPropertyTest, ACreationRefusedMemoryAnswersNoHandleOrAWholeOne)
{
    ForEachRefusedRequest([&] { return KFbxProperty::Create(mOwner, "made", DTNumber); },
                          [&](KFbxProperty pMade, bool pRefused, uint64_t pRequest) {
                              SCOPED_TRACE(pRequest);
                              if (!pMade.IsValid())
                              {
                                  EXPECT_TRUE(pRefused);
                                  EXPECT_EQ(0, mOwner->GetPropertyCount());
                                  EXPECT_EQ(0, mOwner->GetInternal()->GetPropertyCount());
                                  return;
                              }
                              // A handle that was made must have a mirror listed internally under
                              // the same name.
                              ASSERT_NE(nullptr, pMade.GetKProperty());
                              EXPECT_EQ(pMade.GetKProperty(), mOwner->GetInternal()->FindProperty("made"));
                              // Destroying it resets the object to empty, so a later refused run
                              // can still expect a count of 0.
                              pMade.Destroy();
                          });
}

TEST_F(KFbxPropertyTest, FindOrCreateMarksItsPropertyAndDestroyReleasesIt)
{
    KFbxProperty lMade = KFbxProperty::FindOrCreate(mOwner, "made", DTNumber);
    ASSERT_TRUE(lMade.IsValid());
    // FindOrCreate marks the property it returns with eKFbxPropertyFoundOrCreated.
    EXPECT_TRUE(lMade.GetFlag(eKFbxPropertyFoundOrCreated));
    // A second FindOrCreate with another type returns the same property and makes no new internal
    // one.
    EXPECT_EQ(KFbxProperty::FindOrCreate(mOwner, "made", DTBool), lMade);
    EXPECT_EQ(mOwner->GetInternal()->GetPropertyCount(), 1);

    lMade.Destroy();
    EXPECT_FALSE(lMade.IsValid());
    EXPECT_EQ(mOwner->GetPropertyCount(), 0);
    EXPECT_EQ(mOwner->GetInternal()->GetPropertyCount(), 0);
    // Destroying an already-destroyed handle must do nothing further.
    lMade.Destroy();
}

TEST_F(KFbxPropertyTest, LookupsByNameTypeRangeAndMirror)
{
    const char* const kNames[] = {"p0", "p1", "p2", "p3", "p4", "p5"};
    for (const char* lName : kNames)
    {
        Make(lName, DTNumber);
    }
    KFbxProperty lText = Make("Text", DTKString);

    // With bounds 3 and 5, p1 and p4 are found but p5 is not. Equal bounds 5 and 5, or a negative
    // first bound, find nothing. A second bound of 50, past the seven properties, still finds p1.
    EXPECT_EQ(mOwner->FindPropertyInRange("p1", 3, 5).GetName(), "p1");
    EXPECT_EQ(mOwner->FindPropertyInRange("p4", 3, 5).GetName(), "p4");
    EXPECT_FALSE(mOwner->FindPropertyInRange("p5", 3, 5).IsValid());
    EXPECT_FALSE(mOwner->FindPropertyInRange("p1", 5, 5).IsValid());
    EXPECT_FALSE(mOwner->FindPropertyInRange("p1", -1, 5).IsValid());
    EXPECT_TRUE(mOwner->FindPropertyInRange("p1", 0, 50).IsValid());

    // By default, "text" does not match "Text"; passing false as the second argument makes the
    // match ignore case.
    EXPECT_FALSE(mOwner->FindProperty("text").IsValid());
    EXPECT_EQ(mOwner->FindProperty("text", false), lText);
    EXPECT_FALSE(mOwner->FindProperty(nullptr).IsValid());
    EXPECT_EQ(mOwner->FindPropertyOfType("Text", DTKString), lText);
    EXPECT_FALSE(mOwner->FindPropertyOfType("Text", DTNumber).IsValid());
    // Text was the seventh property made, so it sits at index 6.
    EXPECT_EQ(mOwner->GetProperty(6), lText);

    // The lookup by mirror returns a pointer to the handle the object holds, and KFbxGetPublicPlug
    // maps the internal plug back to that same pointer.
    KFbxProperty* lByMirror = mOwner->FindPropertyOfKProperty(lText.GetKProperty());
    ASSERT_NE(lByMirror, nullptr);
    EXPECT_EQ(*lByMirror, lText);
    EXPECT_EQ(mOwner->FindPropertyOfKProperty(nullptr), nullptr);
    EXPECT_EQ(KFbxGetPublicPlug(lText.GetInternalPlug()), lByMirror);
}

TEST_F(KFbxPropertyTest, RegisteringTwiceKeepsOneEntryAndDestructionGoesLastToFirst)
{
    std::vector<std::string> lRemoved;
    WatchingObject* lObject = WatchingObject::Make(mManager);
    lObject->mRemoved = &lRemoved;
    KFbxProperty lFirst = KFbxProperty::Create(lObject, "first", DTNumber);
    KFbxProperty::Create(lObject, "second", DTBool);
    KFbxProperty::Create(lObject, "third", DTKString);
    // Registering a handle that is already listed adds no second entry and no second PropertyAdded
    // call.
    lObject->RegisterProperty(lFirst);
    EXPECT_EQ(lObject->GetPropertyCount(), 3);
    EXPECT_EQ(lObject->mAdded, (std::vector<std::string>{"first", "second", "third"}));

    lObject->Destroy();
    // Destruction removes properties in the reverse of their creation order.
    EXPECT_EQ(lRemoved, (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(KFbxPropertyTest, AListedPropertyIsNotListedAgainWhateverElseHoldsIt)
{
    // Listed with two objects, then let go by one: the other still holds it.
    KFbxObject* lOther = KFbxObject::Create(mManager, "other");
    KFbxProperty lShared = Make("shared", DTNumber);
    ASSERT_TRUE(lOther->RegisterProperty(lShared));
    ASSERT_TRUE(lOther->RegisterProperty(lShared));
    EXPECT_EQ(lOther->GetPropertyCount(), 1);
    lOther->UnregisterProperty(lShared);
    // Make already listed the property on mOwner, so registering it there again keeps a single
    // entry.
    ASSERT_TRUE(mOwner->RegisterProperty(lShared));
    EXPECT_EQ(mOwner->GetPropertyCount(), 1);
    ASSERT_TRUE(lOther->RegisterProperty(lShared));
    EXPECT_EQ(lOther->GetPropertyCount(), 1);
    lOther->UnregisterProperty(lShared);

    // Past the size where names are indexed, and with an internal property
    // that a handle made by name already mirrors.
    KFbxObject* lMany = KFbxObject::Create(mManager, "many");
    for (int i = 0; i < 300; ++i)
    {
        KFbxProperty::Create(lMany, ("p" + std::to_string(i)).c_str(), DTNumber);
    }
    KFbxProperty lLate = lMany->GetProperty(200);
    // Registering a handle fetched by index adds no entry, even with names indexed.
    ASSERT_TRUE(lMany->RegisterProperty(lLate));
    // Every internal property already has a mirror, so this pass adds nothing and the count stays
    // 300.
    lMany->MirrorInternalProperties();
    EXPECT_EQ(lMany->GetPropertyCount(), 300);
    lMany->GetInternal()->CreateProperty("inner", eKPropertyDouble, nullptr, false, false, nullptr, false);
    // Repeated passes mirror the new internal "inner" once, appending it at index 300.
    lMany->MirrorInternalProperties();
    lMany->MirrorInternalProperties();
    ASSERT_EQ(lMany->GetPropertyCount(), 301);
    EXPECT_STREQ(lMany->GetProperty(300).GetName().Buffer(), "inner");
    lMany->Destroy();
    lOther->Destroy();
}

TEST_F(KFbxPropertyTest, AHandleDestroyedWhileListedTwiceCanStillBeUnlisted)
{
    // Destroying it tells only the object that listed it last: the other
    // still holds the emptied handle until asked to let it go.
    KFbxObject* lOther = KFbxObject::Create(mManager, "other");
    // Constructing the handle with an owner lists it on mOwner; lOther lists it second.
    KFbxProperty lShared(mOwner, "shared", DTNumber);
    ASSERT_TRUE(lOther->RegisterProperty(lShared));
    lShared.Destroy();
    ASSERT_FALSE(lShared.IsValid());
    for (KFbxObject* lObject : {mOwner, lOther})
    {
        // Both objects must drop the emptied handle when asked, leaving each with no properties.
        lObject->UnregisterProperty(lShared);
        EXPECT_EQ(lObject->GetPropertyCount(), 0);
    }
    lOther->Destroy();
}

TEST_F(KFbxPropertyTest, LabelsLimitsFlagsAndUserData)
{
    KFbxProperty lPlain = Make("plain", DTNumber);
    // The fourth argument sets a label, which also reaches the mirror; without one, the label is
    // the name.
    KFbxProperty lLabelled = KFbxProperty::Create(mOwner, "named", DTNumber, "Nice Name");
    EXPECT_STREQ(lPlain.GetLabel().Buffer(), "plain");
    EXPECT_STREQ(lLabelled.GetLabel().Buffer(), "Nice Name");
    EXPECT_STREQ(lLabelled.GetKProperty()->GetLabel(), "Nice Name");

    // With no limit set, the minimum is negative infinity.
    EXPECT_EQ(lPlain.GetMinLimit(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(lPlain.SetMinLimit(-1.0));
    EXPECT_TRUE(lPlain.SetMaxLimit(9.0));
    EXPECT_EQ(lPlain.GetKProperty()->GetMin(), -1.0);
    EXPECT_EQ(lPlain.GetKProperty()->GetMax(), 9.0);
    EXPECT_EQ(lPlain.GetMaxLimit(), 9.0);

    // A two-bit mask sets both flags at once. The mirror shows animatable through IsAnimatable and
    // flag 8 through GetFlag(8).
    EXPECT_TRUE(lPlain.ModifyFlag(eKFbxPropertyAnimatable | eKFbxPropertyFlag8, true));
    EXPECT_TRUE(lPlain.GetFlag(eKFbxPropertyAnimatable));
    EXPECT_TRUE(lPlain.GetKProperty()->IsAnimatable());
    EXPECT_TRUE(lPlain.GetKProperty()->GetFlag(8));
    lPlain.ModifyFlag(eKFbxPropertyPublic, true);
    // The public flag maps to the mirror's public info flag.
    EXPECT_TRUE(lPlain.GetKProperty()->HasInfoFlag(eKPropertyInfoPublic));
    lPlain.ModifyFlag(eKFbxPropertyAnimatable, false);
    EXPECT_FALSE(lPlain.GetFlag(eKFbxPropertyAnimatable));
    EXPECT_FALSE(lPlain.GetKProperty()->IsAnimatable());

    int lData = 0;
    lPlain.SetUserDataPtr(&lData);
    lPlain.SetUserTag(5);
    // A copy of the handle shares its user data pointer, tag, owner and manager.
    KFbxProperty lCopy = lPlain;
    EXPECT_EQ(lCopy.GetUserDataPtr(), &lData);
    EXPECT_EQ(lCopy.GetUserTag(), 5);
    EXPECT_EQ(lCopy.GetObject(), mOwner);
    EXPECT_EQ(lCopy.GetFbxSdkManager(), mManager);
}

TEST_F(KFbxPropertyTest, EnumTextsBelongToEnumPropertiesOnly)
{
    KFbxProperty lEnum = Make("enum", DTEnum);
    KFbxProperty lNumber = Make("number", DTNumber);
    // AddEnumValue returns the new entry's index; a property that is not an enum answers -1.
    EXPECT_EQ(lEnum.AddEnumValue("off"), 0);
    EXPECT_EQ(lEnum.AddEnumValue("on"), 1);
    EXPECT_EQ(lNumber.AddEnumValue("x"), -1);
    EXPECT_EQ(lEnum.GetEnumCount(), 2);
    EXPECT_STREQ(lEnum.GetEnumValue(1), "on");
    // Indices outside 0..count-1, or any index on a non-enum, give null.
    EXPECT_EQ(lEnum.GetEnumValue(2), nullptr);
    EXPECT_EQ(lEnum.GetEnumValue(-1), nullptr);
    EXPECT_EQ(lNumber.GetEnumValue(0), nullptr);
    ASSERT_NE(lEnum.GetKProperty()->GetInfo().mEnumList, nullptr);
    EXPECT_EQ(lEnum.GetKProperty()->GetInfo().mEnumList->GetCount(), 2);

    // A typed view over an existing enum handle reads and writes the same mirror.
    KFbxTypedProperty<int> lTyped(lEnum);
    EXPECT_TRUE(lTyped.Set(1));
    EXPECT_EQ(lEnum.GetKProperty()->GetInt(), 1);
    EXPECT_EQ(lTyped.Get(), 1);
}

TEST_F(KFbxPropertyTest, TypedMembersRegisterWithTheirOwner)
{
    // Typed members built with an owner register themselves with it, just as Create does.
    KFbxTypedProperty<double> lIntensity(mOwner, "Intensity", DTNumber);
    KFbxTypedProperty<fbxDouble3> lColor(mOwner, "Color", DTColor);
    KFbxTypedProperty<KString> lName(mOwner, "Label", DTKString);
    KFbxTypedProperty<bool> lShow(mOwner, "Show", DTBool);
    EXPECT_TRUE(lIntensity.Set(75.0));
    EXPECT_TRUE(lColor.Set(fbxDouble3{{0.5, 0.25, 1.0}}));
    EXPECT_TRUE(lName.Set(KString("lamp")));
    EXPECT_TRUE(lShow.Set(true));
    EXPECT_EQ(mOwner->FindProperty("Intensity").GetKProperty()->GetDouble(), 75.0);
    EXPECT_EQ(lColor.Get()[1], 0.25);
    EXPECT_STREQ(lName.Get().Buffer(), "lamp");
    EXPECT_TRUE(lShow.Get());
    // A typed property reports the class id of KFbxProperty itself.
    EXPECT_EQ(lShow.GetClassId(), KFbxProperty::ClassId);

    // Members are destroyed with their owner's properties, never deleted.
    lShow.Destroy();
    EXPECT_FALSE(lShow.IsValid());
    // Four members were made and one destroyed, leaving 3 listed.
    EXPECT_EQ(mOwner->GetPropertyCount(), 3);
    mOwner->Destroy();
    mOwner = nullptr;
}

TEST_F(KFbxPropertyTest, InternalPropertiesGetPublicMirrors)
{
    KFbxObject_internal* lInternal = mOwner->GetInternal();
    KProperty* lIntensity =
        lInternal->CreatePropertyAnimatable("Intensity", eKPropertyDouble, KDataTypeFindByName("Intensity"), true);
    KProperty* lCount = lInternal->CreatePropertyAnimatable("Count", eKPropertyInt, nullptr, false);
    ASSERT_NE(lIntensity, nullptr);
    ASSERT_NE(lCount, nullptr);
    // Count gets one enum entry, so its public mirror can report an enum count of 1.
    lCount->GetEnumList(true)->Add("a", 0);

    mOwner->MirrorInternalProperties();
    mOwner->MirrorInternalProperties();
    // The second pass adds nothing, so exactly two public properties exist.
    ASSERT_EQ(mOwner->GetPropertyCount(), 2);
    KFbxProperty lPublic = mOwner->FindProperty("Intensity");
    ASSERT_TRUE(lPublic.IsMirrorOf(lIntensity));
    EXPECT_TRUE(lPublic.GetFlag(eKFbxPropertyAnimatable));
    EXPECT_STREQ(lPublic.GetPropertyDataType().GetName(), "Intensity");
    // The public side takes the animatable flag, the data type name and the maximum from the
    // internal property, and writes through to it.
    EXPECT_EQ(lPublic.GetMaxLimit(), lIntensity->GetMax());
    const double kValue = 50.0;
    ASSERT_TRUE(lPublic.Set(&kValue, eFbxDouble));
    EXPECT_EQ(lIntensity->GetDouble(), 50.0);

    KFbxProperty lCountPublic = mOwner->FindProperty("Count");
    // With no data type, an eKPropertyInt property is seen as DTInteger, and it is not animatable
    // because it was created with false.
    EXPECT_EQ(lCountPublic.GetPropertyDataType(), DTInteger);
    EXPECT_FALSE(lCountPublic.GetFlag(eKFbxPropertyAnimatable));
    EXPECT_EQ(lCountPublic.GetEnumCount(), 1);
}

// A mirror's internal type is the one the registry holds for the data type's
// name when the mirror is made, however often that data type was asked for.
TEST_F(KFbxPropertyTest, MirrorsTakeTheInternalTypeRegisteredWhenTheyAreMade)
{
    // A data type whose name nothing has registered yet, with a double value code.
    const KFbxDataType lHide("Zebra hide", eFbxDouble);
    KFbxObject_internal* lInternal = mOwner->GetInternal();
    // Neither an internal type nor a value type of that name: no mirror.
    EXPECT_EQ(KFbxCreateMirror(lInternal, "before", lHide), nullptr);
    {
        KDataTypeNumber lType("Zebra hide", gDataTypeNumber);
        // The test requires the registry add to answer null for this new name.
        ASSERT_EQ(KDataTypeRegistryAdd(&lType), nullptr);
        KProperty* lDuring = KFbxCreateMirror(lInternal, "during", lHide);
        ASSERT_NE(lDuring, nullptr);
        EXPECT_EQ(lDuring->GetDataType(), &lType);
        EXPECT_EQ(lDuring->GetValueType(), eKPropertyDouble);
        // The mirror refers to lType, so it is destroyed before lType leaves scope.
        EXPECT_TRUE(lInternal->DestroyProperty(lDuring));
    }
    // With lType gone, the name no longer yields a mirror.
    EXPECT_EQ(KFbxCreateMirror(lInternal, "after", lHide), nullptr);
}

TEST_F(KFbxPropertyTest, HandlesConnectSourceObjectsAndTellTheOwner)
{
    WatchingObject* lObject = WatchingObject::Make(mManager);
    KFbxProperty lList = KFbxProperty::Create(lObject, "list", DTObject);
    KFbxObject* lSource = KFbxObject::Create(mManager, "source");

    lObject->mEventDestinations.clear();
    // The owner hears three connect events, each naming the property handle as destination.
    ASSERT_TRUE(lList.ConnectSrcObject(lSource));
    EXPECT_EQ(lObject->mEventDestinations.size(), 3u);
    for (KFbxPlug* lDestination : lObject->mEventDestinations)
    {
        EXPECT_EQ(lDestination, &lList);
    }
    EXPECT_TRUE(lList.IsConnectedSrcObject(lSource));
    EXPECT_EQ(lList.GetSrcObjectCount(), 1);
    EXPECT_EQ(lList.GetSrcObject(KFbxObject::ClassId, 0), lSource);
    EXPECT_EQ(lList.FindSrcObject(KFbxObject::ClassId, "source"), lSource);
    // The source belongs to the property, not to its owning object.
    EXPECT_EQ(lObject->GetSrcObjectCount(), 0);
    EXPECT_TRUE(lList.DisconnectAllSrcObject());
    EXPECT_EQ(lList.GetSrcObjectCount(), 0);
    // Disconnecting all sources empties the list, and the same source can then be connected again.
    ASSERT_TRUE(lList.ConnectSrcObject(lSource));

    KFbxProperty lLoose(mManager, "loose", DTObject);
    // A handle made on the manager rather than on an object refuses the connection, and it is
    // destroyed explicitly.
    EXPECT_FALSE(lLoose.ConnectSrcObject(lSource));
    lLoose.Destroy();
}

TEST_F(KFbxPropertyTest, AHandleConnectsItsPropertyAsASourceOfAnObject)
{
    WatchingObject* lObject = WatchingObject::Make(mManager);
    KFbxProperty lSize = KFbxProperty::Create(lObject, "size", DTNumber);
    KFbxObject* lTarget = KFbxObject::Create(mManager, "target");

    lObject->mEventDestinations.clear();
    ASSERT_TRUE(lSize.ConnectDstObject(lTarget));
    // The owner hears the ask, before and after steps with the object as destination.
    EXPECT_EQ(lObject->mEventDestinations, (std::vector<KFbxPlug*>{lTarget, lTarget, lTarget}));
    EXPECT_TRUE(lSize.IsConnectedDstObject(lTarget));
    // At the plug level, the target lists the property's connection plug as a source.
    EXPECT_TRUE(lTarget->GetInternalPlug()->IsConnectedSrc(lSize.GetConnectionPlug()));
    // A property is no object source: object counts do not see it.
    EXPECT_EQ(lTarget->GetSrcObjectCount(), 0);
    EXPECT_FALSE(lSize.IsConnectedDstObject(lObject));
    // A null target and an invalid handle are both refused.
    EXPECT_FALSE(lSize.ConnectDstObject(nullptr));
    EXPECT_FALSE(KFbxProperty().ConnectDstObject(lTarget));
    EXPECT_FALSE(KFbxProperty().IsConnectedDstObject(lTarget));
}

TEST_F(KFbxPropertyTest, FlagEightAgreesWithTheMirrorWhateverTheOrderOfChanges)
{
    KFbxProperty lProperty = Make("flags", DTNumber);
    ASSERT_NE(lProperty.GetKProperty(), nullptr);
    // As a reader sets and clears flags one by one from a flag text.
    const struct
    {
        int mMask;
        bool mOn;
    } kSteps[] = {{eKFbxPropertyFlag8, true},  {eKFbxPropertyAnimatable, true},  {eKFbxPropertyUser, false},
                  {eKFbxPropertyFlag8, false}, {eKFbxPropertyAnimatable, false}, {eKFbxPropertyFlag8, true},
                  {eKFbxPropertyUser, true}};
    for (const auto& lStep : kSteps)
    {
        lProperty.ModifyFlag(lStep.mMask, lStep.mOn);
        EXPECT_EQ(lProperty.GetFlag(eKFbxPropertyFlag8), lProperty.GetKProperty()->GetFlag(eKFbxPropertyFlag8))
            << lStep.mMask << " " << lStep.mOn;
    }
    EXPECT_TRUE(lProperty.GetKProperty()->GetFlag(eKFbxPropertyFlag8));
}

TEST_F(KFbxPropertyTest, ThePropertyClassCreatesUnregisteredHandles)
{
    // Creating by class id through the manager gives an unowned handle with no data type, counted
    // as a source of the manager.
    KFbxPlug* lPlug = mManager->CreateObject(KFbxProperty::ClassId, "free");
    ASSERT_NE(lPlug, nullptr);
    EXPECT_TRUE(lPlug->Is(KFbxProperty::ClassId));
    EXPECT_EQ(mManager->GetSrcObjectCount(), 1);
    KFbxProperty* lProperty = static_cast<KFbxProperty*>(lPlug);
    EXPECT_EQ(lProperty->GetName(), "free");
    EXPECT_FALSE(lProperty->GetPropertyDataType().IsValid());
    EXPECT_EQ(lProperty->GetObject(), nullptr);
    // Nothing owns this handle, so the test destroys it itself.
    lProperty->Destroy();
}
} // namespace
