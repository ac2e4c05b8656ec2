// Tests of properties: conversions by kind, text forms, unique names, refused
// renames, limits and flags events, owner setters, creation by kind, reference
// properties and clones.
#include "fbxfilesdk/object/kproperty.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kobject.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kplugtesting.h"

using objtest::Recorder;

namespace {
// An object released the way the library releases objects: destruct step, then delete.
struct ObjectScope
{
    // The destructor runs Destruct before Destroy, the same order the refusing object below
    // follows by hand.
    KObject* mObject;
    ObjectScope() : mObject(new KObject) { mObject->Construct(nullptr); }
    ~ObjectScope()
    {
        mObject->Destruct();
        mObject->Destroy(0);
    }
    // Lets tests call KObject members on the scope as on a pointer.
    KObject* operator->() const { return mObject; }
};

// An object that refuses every rename of its properties.
class RenameRefusingObject : public KObject
{
public:
    // Refuses only name-changing events whose sender is another plug, such as one of its
    // properties; its own events still go on to KObject.
    bool NotifyPlugEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1, const void* pWord2,
                         const void* pWord3) override
    {
        if (pKind == eKPlugNameChanging && pSender != this)
        {
            return false;
        }
        return KObject::NotifyPlugEvent(pRoute, pKind, pSender, pWord1, pWord2, pWord3);
    }
};
} // namespace

TEST(KPropertyTest, ConversionsFollowTheKind)
{
    // Each row gives, for one kind, whether SetInt(3) is accepted, what GetInt then reads, whether
    // SetDouble(2.9) is accepted, what GetDouble reads and whether GetDoubles succeeds.
    struct Case
    {
        KPropertyValueType mKind;
        bool mSetIntResult;
        int mIntAfterSetInt3;
        bool mSetDoubleResult;
        double mDoubleAfterSetDouble;
        bool mGetDoublesResult;
    };
    // Bool and Action keep 3 as 1; Int and Enum read 2.9 back as 2.0; Double refuses SetInt and
    // keeps 0; Vector3D is read only through GetDoubles; String, Time and Reference refuse all of
    // these.
    const Case kCases[] = {
        {eKPropertyInt, true, 3, true, 2.0, true},          {eKPropertyEnum, true, 3, true, 2.0, true},
        {eKPropertyBool, true, 1, true, 1.0, true},         {eKPropertyAction, true, 1, true, 1.0, true},
        {eKPropertyDouble, false, 0, true, 2.9, true},      {eKPropertyVector3D, false, 0, false, 0.0, true},
        {eKPropertyString, false, 0, false, 0.0, false},    {eKPropertyTime, false, 0, false, 0.0, false},
        {eKPropertyReference, false, 0, false, 0.0, false},
    };
    for (const Case& lCase : kCases)
    {
        // A fresh object per kind, so the shared name P never collides.
        ObjectScope lObject;
        // As the tests use them, a true fourth argument makes the property animatable, a true
        // fifth marks it a user property, the sixth is the property a reference points to, and a
        // true seventh returns an existing property of that name.
        KProperty* lProperty = lObject->CreateProperty("P", lCase.mKind, nullptr, false, false, nullptr, false);
        ASSERT_NE(lProperty, nullptr) << lCase.mKind;
        EXPECT_EQ(lProperty->SetInt(3), lCase.mSetIntResult) << lCase.mKind;
        EXPECT_EQ(lProperty->GetInt(), lCase.mIntAfterSetInt3) << lCase.mKind;
        EXPECT_EQ(lProperty->SetDouble(2.9), lCase.mSetDoubleResult) << lCase.mKind;
        EXPECT_DOUBLE_EQ(lProperty->GetDouble(), lCase.mDoubleAfterSetDouble) << lCase.mKind;
        double lOut[4] = {-1, -1, -1, -1};
        EXPECT_EQ(lProperty->GetDoubles(lOut), lCase.mGetDoublesResult) << lCase.mKind;
    }
}

TEST(KPropertyTest, DoublesOfVectorsAndAnimatableNumbersAreTheRawValue)
{
    ObjectScope lObject;
    KProperty* lVector = lObject->CreateProperty("V", eKPropertyVector3D, nullptr, false, false, nullptr, false);
    const double kIn[4] = {1, 2, 3, 4};
    // Four doubles go into a triple, and the fourth is kept, as the read of lOut[3] shows.
    ASSERT_TRUE(lVector->SetDoubles(kIn));
    double lOut[4] = {};
    ASSERT_TRUE(lVector->GetDoubles(lOut));
    EXPECT_EQ(lOut[3], 4.0);

    // An animatable int keeps its kind's rule: its raw bytes are no double.
    KProperty* lInt = lObject->CreateProperty("I", eKPropertyInt, nullptr, true, false, nullptr, false);
    // SetDoubles on an int converts the first double, so GetInt reads 1.
    ASSERT_TRUE(lInt->SetDoubles(kIn));
    ASSERT_TRUE(lInt->GetDoubles(lOut));
    EXPECT_EQ(lOut[0], 1.0);
    EXPECT_EQ(lInt->GetInt(), 1);

    KProperty* lInteger = lObject->CreateProperty("Big", eKPropertyInt, nullptr, false, false, nullptr, false);
    // Out-of-range doubles are clamped: 1e30 becomes 2147483647 and NaN becomes 0.
    EXPECT_TRUE(lInteger->SetDouble(1e30));
    EXPECT_EQ(lInteger->GetInt(), 2147483647);
    EXPECT_TRUE(lInteger->SetDouble(NAN));
    EXPECT_EQ(lInteger->GetInt(), 0);
}

TEST(KPropertyTest, FromStringReadsTextByKind)
{
    struct Case
    {
        KPropertyValueType mKind;
        const char* mText;
        bool mResult;
        const char* mShownAfter;
    };
    // Ints read a leading decimal number after spaces and ignore what follows, text without a
    // number still succeeds as 0, bools take TRUE or false in any case and show True or False, and
    // enum, vector and reference kinds refuse text.
    const Case kCases[] = {
        {eKPropertyInt, "  -42xyz", true, "-42"},
        {eKPropertyInt, "abc", true, "0"},
        {eKPropertyBool, "TRUE", true, "True"},
        {eKPropertyBool, "false", true, "False"},
        {eKPropertyBool, "yes", false, "False"},
        {eKPropertyString, "some text", true, "some text"},
        {eKPropertyEnum, "1", false, ""},
        {eKPropertyVector3D, "{1,2,3}", false, "{0.000000,0.000000,0.000000}"},
        {eKPropertyReference, "x", false, "?"},
    };
    for (const Case& lCase : kCases)
    {
        ObjectScope lObject;
        KProperty* lProperty = lObject->CreateProperty("P", lCase.mKind, nullptr, false, false, nullptr, false);
        EXPECT_EQ(lProperty->FromString(lCase.mText), lCase.mResult) << lCase.mText;
        EXPECT_STREQ(lProperty->ToString().Buffer(), lCase.mShownAfter) << lCase.mText;
    }

    ObjectScope lObject;
    KProperty* lDouble = lObject->CreateProperty("D", eKPropertyDouble, nullptr, false, false, nullptr, false);
    // Only decimal text is read: hexadecimal, "inf" and "nan" stop at their
    // first character that is not part of a decimal number.
    const struct
    {
        const char* mText;
        double mValue;
    } kNumbers[] = {{" 2.5e1x", 25.0}, {"-.5", -0.5}, {"3e", 3.0}, {"0x10", 0.0},
                    {"inf", 0.0},      {"nan", 0.0},  {"", 0.0}};
    for (const auto& lNumber : kNumbers)
    {
        // Preset to 7.0 so the rows show that text without a number, even empty text, sets 0
        // instead of keeping the old value.
        ASSERT_TRUE(lDouble->SetDouble(7.0));
        EXPECT_TRUE(lDouble->FromString(lNumber.mText)) << lNumber.mText;
        EXPECT_DOUBLE_EQ(lDouble->GetDouble(), lNumber.mValue) << lNumber.mText;
    }
    // Null text is the one input refused.
    EXPECT_FALSE(lDouble->FromString(nullptr));

    KProperty* lTime = lObject->CreateProperty("T", eKPropertyTime, nullptr, false, false, nullptr, false);
    // The time is written as text, zeroed, then read back from that text; the ticks must match
    // exactly.
    KTime lSet(KTime(46186158000LL) * 2);
    ASSERT_TRUE(lTime->SetValue(&lSet));
    const KString lText = lTime->ToString();
    KTime lZero;
    ASSERT_TRUE(lTime->SetValue(&lZero));
    EXPECT_TRUE(lTime->FromString(lText.Buffer()));
    KTime lRead;
    lTime->GetValue(&lRead);
    EXPECT_EQ(lRead.Get(), lSet.Get()) << lText.Buffer();
}

TEST(KPropertyTest, ToStringShowsVectorsEnumsAndObjects)
{
    ObjectScope lObject;
    KProperty* lColor = lObject->CreateProperty("C", eKPropertyColorRGB, nullptr, false, false, nullptr, false);
    const double kColor[4] = {0.5, 0.25, 1.0, 1.0};
    lColor->SetDoubles(kColor);
    // Every component given is shown, including the fourth, with six decimals.
    EXPECT_STREQ(lColor->ToString().Buffer(), "{0.500000,0.250000,1.000000,1.000000}");

    KProperty* lRgba = lObject->CreateProperty("A", eKPropertyColorRGBA, nullptr, false, false, nullptr, false);
    EXPECT_STREQ(lRgba->ToString().Buffer(), "{0.000000,0.000000,0.000000,0.000000}");
    // The widest numbers are shown whole, not cut off.
    const double kHuge[4] = {-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    lRgba->SetDoubles(kHuge);
    const KString lHuge = lRgba->ToString();
    // -DBL_MAX written with six decimals takes 317 characters with its sign; four of them, two
    // braces and three commas make 4 * 317 + 5.
    EXPECT_EQ(lHuge.GetLen(), 4 * 317 + 5);
    EXPECT_EQ(lHuge[lHuge.GetLen() - 1], '}');

    KProperty* lEnum = lObject->CreateProperty("E", eKPropertyEnum, nullptr, false, false, nullptr, false);
    // The list text separates names with ~, so Off is 0, On is 1 and index 2 has no text.
    lEnum->GetEnumList(true)->SetText("Off~On");
    lEnum->SetInt(1);
    EXPECT_STREQ(lEnum->ToString().Buffer(), "On");
    EXPECT_EQ(lEnum->GetEnumValue("Off"), 0);
    EXPECT_EQ(lEnum->GetEnumText(2), nullptr);

    KProperty* lLink = lObject->CreateProperty("O", eKPropertyObject, nullptr, false, false, nullptr, false);
    // With no target, the text depends only on the ObjectList info flag.
    EXPECT_STREQ(lLink->ToString().Buffer(), "Object!");
    lLink->GetInfo().SetFlag(eKPropertyInfoObjectList, true);
    EXPECT_STREQ(lLink->ToString().Buffer(), "ObjectList!");
    ObjectScope lTarget;
    lTarget->SetName("Cube");
    KObject* lTargetObject = lTarget.mObject;
    // SetValue takes the address of the object pointer; once set, the text is the target's name.
    lLink->SetValue(&lTargetObject);
    EXPECT_STREQ(lLink->ToString().Buffer(), "Cube");
}

TEST(KPropertyTest, MakeNameUniqueTrimsAndNumbers)
{
    struct Case
    {
        std::vector<const char*> mTaken;
        const char* mName;
        const char* mResult;
    };
    // A trailing number after a space is counted up past taken names, Pos 1 taken gives Pos 2; a
    // number glued to the name is counted up, Pos5 to Pos6; spaces around the name are trimmed
    // first, and a name of spaces alone becomes 1, or 2 when 1 is taken.
    const Case kCases[] = {
        {{"Pos", "Pos 1"}, "Pos", "Pos 2"}, {{"Pos5"}, "Pos5", "Pos6"},  {{}, "   ", "1"}, {{"1"}, "  ", "2"},
        {{"Other"}, "  Free  ", "Free"},    {{"Pos"}, " Pos ", "Pos 1"},
    };
    for (const Case& lCase : kCases)
    {
        ObjectScope lObject;
        for (const char* lTaken : lCase.mTaken)
        {
            lObject->CreateProperty(lTaken, eKPropertyInt, nullptr, false, false, nullptr, false);
        }
        // The renamed property's own name appears in no case, so only the taken names clash.
        KProperty* lProperty = lObject->CreateProperty("Self", eKPropertyInt, nullptr, false, false, nullptr, false);
        KString lName(lCase.mName);
        lProperty->MakeNameUnique(lName);
        EXPECT_STREQ(lName.Buffer(), lCase.mResult) << lCase.mName;
    }
}

TEST(KPropertyTest, RenameSendsEventsAndARefusedOneKeepsTheName)
{
    Recorder lLog;
    ObjectScope lObject;
    lLog.Watch(lObject.mObject);
    KProperty* lProperty = lObject->CreateProperty("Old", eKPropertyInt, nullptr, false, false, nullptr, false);
    // Drops the creation's events, so only the rename's events are compared.
    lLog.mEvents.clear();
    // The quotes around the new name are dropped, and the changing event comes before the changed
    // one.
    EXPECT_TRUE(lProperty->SetName("\"New\"", false));
    EXPECT_STREQ(lProperty->GetName(), "New");
    EXPECT_EQ(lLog.Kinds(), (std::vector<int>{eKPlugNameChanging, eKPlugNameChanged}));

    // Built and released by hand because its type differs from ObjectScope's; Destruct still
    // precedes Destroy.
    RenameRefusingObject* lRefusing = new RenameRefusingObject;
    lRefusing->Construct(nullptr);
    Recorder lRefusingLog;
    lRefusingLog.Watch(lRefusing);
    KProperty* lKept = lRefusing->CreateProperty("Kept", eKPropertyInt, nullptr, false, false, nullptr, false);
    // The owner refuses the name-changing event, so SetName fails, Kept stays and no changed event
    // follows.
    EXPECT_FALSE(lKept->SetName("Other", false));
    EXPECT_STREQ(lKept->GetName(), "Kept");
    EXPECT_EQ(lRefusingLog.Count(eKPlugNameChanged), 0);
    lRefusing->Destruct();
    lRefusing->Destroy(0);

    // A name that cannot be stored is no rename either.
    lLog.mEvents.clear();
    bool lRenamed = true;
    {
        // The failing allocation is in place only inside this block, so the steps before and after
        // allocate normally.
        const ScopedMemoryFunctions lFailing(&FailingAlloc);
        lRenamed = lProperty->SetName("Third", false);
    }
    EXPECT_FALSE(lRenamed);
    EXPECT_STREQ(lProperty->GetName(), "New");
    EXPECT_EQ(lLog.Count(eKPlugNameChanged), 0);
}

TEST(KPropertyTest, LimitsAndFlagsSendEventOnlyOnChange)
{
    Recorder lLog;
    ObjectScope lObject;
    lLog.Watch(lObject.mObject);
    KProperty* lProperty = lObject->CreateProperty("P", eKPropertyDouble, nullptr, false, false, nullptr, false);
    lLog.mEvents.clear();
    // Limits equal to the current ones send no flags event; only a real change, to 50, counts one.
    EXPECT_TRUE(lProperty->SetMinMax(0.0, 100.0));
    EXPECT_EQ(lLog.Count(eKPlugFlagsChanged), 0);
    EXPECT_TRUE(lProperty->SetMinMax(0.0, 50.0));
    EXPECT_EQ(lLog.Count(eKPlugFlagsChanged), 1);
    EXPECT_EQ(lProperty->GetMax(), 50.0);
    // Setting flag 4 is a change too and brings the count to 2.
    lProperty->SetFlag(4, true);
    EXPECT_TRUE(lProperty->GetFlag(4));
    EXPECT_EQ(lLog.Count(eKPlugFlagsChanged), 2);
}

TEST(KPropertyTest, LabelIsACopyThatEmptyTextClears)
{
    ObjectScope lObject;
    KProperty* lProperty = lObject->CreateProperty("P", eKPropertyDouble, nullptr, false, false, nullptr, false);
    // A writable buffer changed after the call shows that SetLabel keeps its own copy.
    char lText[] = "Nice Name";
    lProperty->SetLabel(lText);
    lText[0] = 'X';
    EXPECT_STREQ(lProperty->GetLabel(), "Nice Name");
    // Its own label as the new text: the copy is taken before the old one goes.
    lProperty->SetLabel(lProperty->GetLabel());
    EXPECT_STREQ(lProperty->GetLabel(), "Nice Name");
    // Empty text clears the label to null rather than storing an empty string.
    lProperty->SetLabel("");
    EXPECT_EQ(lProperty->GetLabel(), nullptr);
}

TEST(KPropertyTest, LabelThatRepeatsTheNameKeepsItsTextThroughRenames)
{
    ObjectScope lObject;
    // Quotes around a name are removed at creation, as with SetName.
    KProperty* lProperty = lObject->CreateProperty("\"P\"", eKPropertyDouble, nullptr, false, false, nullptr, false);
    ASSERT_NE(lProperty, nullptr);
    EXPECT_STREQ(lProperty->GetName(), "P");
    // Each step renames a name of another storage (made with the property, a
    // copy of a rename, a borrowed one) while the label repeats it.
    lProperty->SetLabel("P");
    // The label repeats the name; renaming leaves the label at the old text.
    EXPECT_TRUE(lProperty->SetName("Q", false));
    EXPECT_STREQ(lProperty->GetName(), "Q");
    EXPECT_STREQ(lProperty->GetLabel(), "P");
    // The label is set from the very buffer GetName returns, then renamed again; the label must
    // still read Q.
    lProperty->SetLabel(lProperty->GetName());
    EXPECT_TRUE(lProperty->SetName("R", false));
    EXPECT_STREQ(lProperty->GetLabel(), "Q");
    lProperty->SetLabel("R");
    // SetNameAndValueType changes the name and keeps the kind double; the label keeps R.
    lProperty->SetNameAndValueType("Borrowed", eKPropertyDouble);
    EXPECT_STREQ(lProperty->GetName(), "Borrowed");
    EXPECT_STREQ(lProperty->GetLabel(), "R");
    // Its own label as the new text, then a label of its own again.
    lProperty->SetLabel(lProperty->GetLabel());
    EXPECT_STREQ(lProperty->GetLabel(), "R");
    lProperty->SetLabel("Other");
    EXPECT_STREQ(lProperty->GetLabel(), "Other");
    // Destroyed while the label repeats a name copied by a rename.
    KProperty* lShared = lObject->CreateProperty("S", eKPropertyInt, nullptr, false, false, nullptr, false);
    ASSERT_NE(lShared, nullptr);
    EXPECT_TRUE(lShared->SetName("T", false));
    lShared->SetLabel("T");
    EXPECT_STREQ(lShared->GetLabel(), "T");
}

TEST(KPropertyTest, LabelOfTheFirstNameOutlivesTwoRenames)
{
    // The label repeats the name made with the property; two renames later
    // it still reads that text, and neither rename nor the property's end
    // frees it (the name it repeated was never a copy of its own).
    for (const char* lSecondLabel : {static_cast<const char*>(nullptr), "Own"})
    {
        ObjectScope lObject;
        KProperty* lProperty = lObject->CreateProperty("P", eKPropertyDouble, nullptr, false, false, nullptr, false);
        ASSERT_NE(lProperty, nullptr);
        lProperty->SetLabel("P");
        EXPECT_TRUE(lProperty->SetName("Q", false));
        EXPECT_TRUE(lProperty->SetName("R", false));
        EXPECT_STREQ(lProperty->GetName(), "R");
        EXPECT_STREQ(lProperty->GetLabel(), "P");
        if (lSecondLabel)
        {
            lProperty->SetLabel(lSecondLabel);
            EXPECT_STREQ(lProperty->GetLabel(), lSecondLabel);
        }
    }
}

namespace {
// Written by the setter so the test sees the value it was handed.
double gSetterReceived = 0.0;
// The getter ignores the stored value and answers 7.0.
double ReadOwnerValue(KPlug*)
{
    return 7.0;
}
void WriteOwnerValue(KPlug*, double pValue)
{
    gSetterReceived = pValue;
}
} // namespace

TEST(KPropertyTest, BoundPropertyGoesThroughItsOwnerYetSendsValueEvents)
{
    Recorder lLog;
    ObjectScope lObject;
    lLog.Watch(lObject.mObject);
    KPropertyTemplate<double> lEmbedded;
    // Reads go to ReadOwnerValue, writes to WriteOwnerValue, and the object becomes the parent.
    lEmbedded.InitCallbackProperty("Bound", lObject.mObject, &ReadOwnerValue, &WriteOwnerValue);
    EXPECT_EQ(lEmbedded.GetParent(), lObject.mObject);

    const double lValue = 3.5;
    // The write reaches the setter, leaves the stored value at 0.0 and still sends the changing
    // and changed value events to the owner's listeners.
    EXPECT_TRUE(lEmbedded.SetValue(&lValue));
    EXPECT_EQ(gSetterReceived, 3.5);
    EXPECT_EQ(lEmbedded.GetStoredValue(), 0.0);
    EXPECT_EQ(lLog.Kinds(), (std::vector<int>{eKPlugValueChanging, eKPlugValueChanged}));
    // GetDouble comes from the getter, so it reads 7.0 though 3.5 was set.
    EXPECT_EQ(lEmbedded.GetDouble(), 7.0);
    // lEmbedded is destroyed before lObject, so it is taken out of the object's children first.
    lObject->RemoveChild(&lEmbedded);
}

TEST(KPropertyTest, CreatePropertyNamesKindsAndReturnsExisting)
{
    ObjectScope lObject;
    // Without the last flag, the same name gives numbered copies from 0 whatever the kind; with
    // it, the first Size comes back even when a string is asked for.
    KProperty* lFirst = lObject->CreateProperty("Size", eKPropertyInt, nullptr, false, false, nullptr, false);
    KProperty* lSecond = lObject->CreateProperty("Size", eKPropertyInt, nullptr, false, false, nullptr, false);
    KProperty* lThird = lObject->CreateProperty("Size", eKPropertyDouble, nullptr, false, false, nullptr, false);
    EXPECT_STREQ(lFirst->GetName(), "Size");
    EXPECT_STREQ(lSecond->GetName(), "Size 0");
    EXPECT_STREQ(lThird->GetName(), "Size 1");
    EXPECT_EQ(lObject->CreateProperty("Size", eKPropertyString, nullptr, false, false, nullptr, true), lFirst);

    // Vector4D is made as Vector3D and Matrix4x4 as Unknown, while the kinds in the loop below are
    // refused with null.
    EXPECT_EQ(lObject->CreateProperty("V", eKPropertyVector4D, nullptr, false, false, nullptr, false)->GetValueType(),
              eKPropertyVector3D);
    EXPECT_EQ(lObject->CreateProperty("M", eKPropertyMatrix4x4, nullptr, false, false, nullptr, false)->GetValueType(),
              eKPropertyUnknown);
    for (KPropertyValueType lKind : {eKPropertyUnknown, eKPropertyFloat, eKPropertyCharPtr, eKPropertyEvent})
    {
        EXPECT_EQ(lObject->CreateProperty("X", lKind, nullptr, false, false, nullptr, false), nullptr) << lKind;
    }
    EXPECT_TRUE(
        lObject->CreateProperty("Anim", eKPropertyDouble, nullptr, true, false, nullptr, false)->IsAnimatable());

    // With this flag a user property is refused, but a user reference property is still made.
    lObject->SetObjectFlags(eKObjectRefusesUserProperties);
    EXPECT_EQ(lObject->CreateProperty("U", eKPropertyInt, nullptr, false, true, nullptr, false), nullptr);
    EXPECT_NE(lObject->CreateProperty("R", eKPropertyReference, nullptr, false, true, nullptr, false), nullptr);
}

TEST(KPropertyTest, DestroyingAReferencedPropertyDestroysItsReferences)
{
    ObjectScope lLight;
    ObjectScope lFirst;
    ObjectScope lSecond;
    KProperty* lIntensity =
        lLight->CreateProperty("Intensity", eKPropertyDouble, nullptr, false, false, nullptr, false);
    // Both references name Intensity as the property they refer to, which gives Intensity two
    // destination properties.
    KProperty* lRef1 = lFirst->CreateProperty("R", eKPropertyReference, nullptr, false, true, lIntensity, false);
    lSecond->CreateProperty("R", eKPropertyReference, nullptr, false, true, lIntensity, false);
    EXPECT_EQ(lRef1->GetReferencedProperty(), lIntensity);
    EXPECT_EQ(lIntensity->GetDstPropertyCount(), 2);

    // Destroying the referenced property removes both references from their objects.
    EXPECT_TRUE(lLight->DestroyProperty(lIntensity));
    EXPECT_EQ(lFirst->GetPropertyCount(), 0);
    EXPECT_EQ(lSecond->GetPropertyCount(), 0);

    // A reference disconnected from what it refers to is destroyed too.
    KProperty* lOther = lLight->CreateProperty("Other", eKPropertyDouble, nullptr, false, false, nullptr, false);
    KProperty* lRef = lFirst->CreateProperty("R", eKPropertyReference, nullptr, false, true, lOther, false);
    ASSERT_EQ(lFirst->GetPropertyCount(), 1);
    // Cutting the link from the referenced side is enough to destroy the reference.
    lOther->DisconnectDst(lRef);
    EXPECT_EQ(lFirst->GetPropertyCount(), 0);
}

TEST(KPropertyTest, PropertyWithoutOwnershipIsOnlyDisconnected)
{
    ObjectScope lObject;
    ObjectScope lSource;
    KPropertyTemplate<int> lEmbedded;
    // Bound with no getter or setter, then added to an object that does not own it.
    lEmbedded.InitCallbackProperty("Embedded", lObject.mObject, nullptr, nullptr);
    lObject->AddProperty(&lEmbedded);
    ASSERT_TRUE(lEmbedded.ConnectSrc(lSource.mObject));
    // Destroying it at index 0 only detaches it: the count drops and the source link is cut on
    // both sides, while the stack object lives on.
    ASSERT_TRUE(lObject->DestroyPropertyAt(0));
    EXPECT_EQ(lObject->GetPropertyCount(), 0);
    EXPECT_EQ(lEmbedded.GetSrcCount(), 0);
    EXPECT_EQ(lSource->GetDstCount(), 0);
    lObject->RemoveChild(&lEmbedded);
}

TEST(KPropertyTest, CloneIntoFindsAFreeNameAndKeepsLimits)
{
    ObjectScope lFrom;
    ObjectScope lTo;
    // An enum user property with limits, cloned into an object that already has Name and Name 0.
    KProperty* lProperty = lFrom->CreateProperty("Name", eKPropertyEnum, nullptr, false, true, nullptr, false);
    lProperty->SetMinMax(-1.0, 1.0);
    lTo->CreateProperty("Name", eKPropertyInt, nullptr, false, false, nullptr, false);
    lTo->CreateProperty("Name 0", eKPropertyInt, nullptr, false, false, nullptr, false);
    KProperty* lClone = lProperty->CloneInto(lTo.mObject);
    ASSERT_NE(lClone, nullptr);
    // With Name and Name 0 taken the clone is Name 0 1; it keeps the kind, what IsInfoFlag64
    // reports, the minimum, and takes the target as its object.
    EXPECT_STREQ(lClone->GetName(), "Name 0 1");
    EXPECT_EQ(lClone->GetValueType(), eKPropertyEnum);
    EXPECT_TRUE(lClone->IsInfoFlag64());
    EXPECT_EQ(lClone->GetMin(), -1.0);
    EXPECT_EQ(lClone->GetObject(), lTo.mObject);

    KProperty* lAnimated = lFrom->CreateProperty("A", eKPropertyDouble, nullptr, true, false, nullptr, false);
    // Animatable properties are not cloned, and neither is a property sent to a null target.
    EXPECT_EQ(lAnimated->CloneInto(lTo.mObject), nullptr);
    EXPECT_EQ(lProperty->CloneInto(nullptr), nullptr);
}

TEST(KPropertyTest, CopyValueBetweenEqualKindsOnly)
{
    ObjectScope lObject;
    KProperty* lText = lObject->CreateProperty("S", eKPropertyString, nullptr, false, false, nullptr, false);
    KProperty* lOtherText = lObject->CreateProperty("S2", eKPropertyString, nullptr, false, false, nullptr, false);
    KProperty* lNumber = lObject->CreateProperty("D", eKPropertyDouble, nullptr, false, false, nullptr, false);
    lText->FromString("copied");
    // Assign between two string properties copies the text.
    lOtherText->Assign(lText);
    EXPECT_STREQ(lOtherText->ToString().Buffer(), "copied");
    lNumber->SetDouble(4.0);
    // CopyValue from a string into a double changes nothing; the double keeps 4.0.
    lNumber->CopyValue(lText);
    EXPECT_EQ(lNumber->GetDouble(), 4.0);
}

TEST(KPropertyTest, ValueKindNamesAndDataTypes)
{
    // Kind names match only with the exact case; Action counts as numeric, Time does not, and a
    // null data type gives Unknown.
    EXPECT_EQ(KPropertyValueTypeFromName("ColorRGB"), eKPropertyColorRGB);
    EXPECT_EQ(KPropertyValueTypeFromName("colorrgb"), eKPropertyUnknown);
    EXPECT_EQ(KPropertyValueTypeFromName("Matrix4x4"), eKPropertyMatrix4x4);
    EXPECT_TRUE(KPropertyValueTypeIsNumeric(eKPropertyAction));
    EXPECT_FALSE(KPropertyValueTypeIsNumeric(eKPropertyTime));
    EXPECT_TRUE(KPropertyValueTypeIsVector(eKPropertyVector4D));
    EXPECT_EQ(KPropertyValueTypeFromDataType(nullptr), eKPropertyUnknown);
}

namespace {
// A plain int enum whose values 0 and 1 the bound Order property carries.
enum TestOrder : int
{
    eTestFirst = 0,
    eTestSecond = 1
};

// An owner whose property members are bound to Set/Get pairs of its own
// virtual operations, the way the scene classes bind their typed properties.
class BoundOwner : public KObject
{
public:
    // Construct runs first; then each member property is bound to a setter and getter of this
    // object given as template arguments.
    BoundOwner()
    {
        Construct(nullptr);
        mOffset.InitCallbackProperty<&BoundOwner::SetOffset, &BoundOwner::GetOffset>("Offset", this);
        mTint.InitCallbackProperty<&BoundOwner::SetTint, &BoundOwner::GetTint>("Tint", this);
        mOrder.InitCallbackProperty<&BoundOwner::SetOrder, &BoundOwner::GetOrder>("Order", this);
    }
    // The member properties leave the children, in reverse order of binding, before the members
    // themselves are destroyed.
    ~BoundOwner() override
    {
        RemoveChild(&mOrder);
        RemoveChild(&mTint);
        RemoveChild(&mOffset);
    }

    // The triple setters take a fourth double besides the vector and record it, so the tests see
    // what the property passes on.
    virtual void SetOffset(KgeTVector pValue, double pFourth)
    {
        mOffsetValue = pValue;
        mFourth = pFourth;
    }
    virtual KgeTVector GetOffset() { return mOffsetValue; }
    virtual void SetTint(KgeRGBVector pValue, double pFourth)
    {
        mTintValue = pValue;
        mFourth = pFourth;
    }
    virtual KgeRGBVector GetTint() const { return mTintValue; }
    virtual void SetOrder(TestOrder pValue) { mOrderValue = pValue; }
    virtual TestOrder GetOrder() { return mOrderValue; }

    KPropertyTemplate<KgeTVector> mOffset;
    KPropertyTemplate<KgeRGBVector> mTint;
    KPropertyTemplate<TestOrder> mOrder;
    // Values the getters answer before any write: offset 1, 2, 3 and order eTestSecond.
    KgeTVector mOffsetValue{1.0, 2.0, 3.0};
    KgeRGBVector mTintValue;
    TestOrder mOrderValue = eTestSecond;
    double mFourth = 0.0;
};
} // namespace

TEST(KPropertyTest, TripleBoundToOwnerOperationsReceivesFourthComponentOne)
{
    BoundOwner lOwner;
    // A KgeTVector member becomes a Vector3D property and a KgeRGBVector one a ColorRGB property.
    EXPECT_EQ(lOwner.mOffset.GetValueType(), eKPropertyVector3D);
    EXPECT_EQ(lOwner.mTint.GetValueType(), eKPropertyColorRGB);

    // Four doubles in, whatever their fourth: the setter sees x, y, z and 1.0.
    const double lIn[4] = {4.0, 5.0, 6.0, 9.0};
    EXPECT_TRUE(lOwner.mOffset.SetDoubles(lIn));
    EXPECT_EQ(lOwner.mOffsetValue.mData[2], 6.0);
    // The setter's fourth is 1.0 though the input's fourth was 9.0.
    EXPECT_EQ(lOwner.mFourth, 1.0);

    // Reading goes through the getter; the fourth stays the stored 1.0.
    lOwner.mOffsetValue = KgeTVector(7.0, 8.0, 9.0);
    double lOut[4] = {};
    EXPECT_TRUE(lOwner.mOffset.GetDoubles(lOut));
    EXPECT_EQ(std::vector<double>(lOut, lOut + 4), (std::vector<double>{7.0, 8.0, 9.0, 1.0}));
    // The text of a triple shows three components only.
    EXPECT_STREQ(lOwner.mOffset.ToString().Buffer(), "{7.000000,8.000000,9.000000}");

    lOwner.mFourth = 0.0;
    const double lColour[4] = {0.25, 0.5, 0.75, 0.0};
    // Four doubles through SetValue pass on a fourth of 1.0 again, after mFourth was reset to 0.
    EXPECT_TRUE(lOwner.mTint.SetValue(lColour));
    EXPECT_EQ(lOwner.mTintValue.mData[1], 0.5);
    EXPECT_EQ(lOwner.mFourth, 1.0);
    EXPECT_TRUE(lOwner.mTint.GetDoubles(lOut));
    EXPECT_EQ(lOut[2], 0.75);

    // Unbound, a triple property stores its four doubles, (0, 0, 0, 1) at first.
    KPropertyTemplate<KgeTVector>* lOwned =
        new KPropertyTemplate<KgeTVector>(&lOwner, "Owned", nullptr, false, nullptr, 0);
    EXPECT_EQ(lOwner.FindProperty("Owned"), lOwned);
    EXPECT_TRUE(lOwned->GetDoubles(lOut));
    EXPECT_EQ(std::vector<double>(lOut, lOut + 4), (std::vector<double>{0.0, 0.0, 0.0, 1.0}));
    EXPECT_TRUE(lOwned->SetDoubles(lIn));
    // Stored rather than bound, the fourth input is kept as given: 9.0.
    EXPECT_EQ(lOwned->GetStoredValue().mData[3], 9.0);
}

TEST(KPropertyTest, EnumBoundToOwnerOperationsIsReadAndWrittenAsInt)
{
    BoundOwner lOwner;
    // An enum member becomes an Enum property and reads the preset eTestSecond as 1.
    EXPECT_EQ(lOwner.mOrder.GetValueType(), eKPropertyEnum);
    EXPECT_EQ(lOwner.mOrder.GetInt(), 1);
    EXPECT_TRUE(lOwner.mOrder.SetInt(0));
    EXPECT_EQ(lOwner.mOrderValue, eTestFirst);
    // A value the enumeration does not name still passes as the int it is.
    EXPECT_TRUE(lOwner.mOrder.SetDouble(42.0));
    EXPECT_EQ(int(lOwner.mOrderValue), 42);
    EXPECT_EQ(lOwner.mOrder.GetDouble(), 42.0);
}
