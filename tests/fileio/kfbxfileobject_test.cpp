// The FBX file object: its interfaces, and the name table that finds objects
// by the names they carry in a file.
#include "fbxfilesdk/fileio/kfbxfileobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kproperty.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kobjecttesting.h"

using namespace fbxtest;

namespace {
struct FileObject
{
    IFbxObject* mFile = IFbxObject::Create();
    ~FileObject() { mFile->Destroy(0); }
};

TEST(IFbxObject, AnswersItsInterfaces)
{
    FileObject lObject;
    IFbxObject* lFile = lObject.mFile;
    ASSERT_NE(lFile, nullptr);
    EXPECT_EQ(lFile->GetInterface(kInterfaceIKObject, 0), lFile);
    EXPECT_EQ(lFile->GetInterface(kInterfaceIFbxObject, 0), lFile);
    IFBObjectHolder* lHolder = static_cast<IFBObjectHolder*>(lFile->GetInterface(kInterfaceIFBObjectHolder, 0));
    ASSERT_EQ(lHolder, static_cast<IFBObjectHolder*>(lFile));
    EXPECT_EQ(lHolder->GetKFbx(), static_cast<KFbx*>(lFile));
    EXPECT_EQ(lFile->GetInterface(7, 0), nullptr);
    EXPECT_FALSE(lFile->IsOldLayout());
    lFile->SetOldLayoutFlag(true);
    EXPECT_TRUE(lFile->IsOldLayout());
}

TEST(IFbxObject, FindsObjectsByFileAndOwnNames)
{
    objtest::Objects lObjects;
    KObject* lCube = lObjects.Make("Cube");
    KObject* lSphere = lObjects.Make("Sphere");
    KObject* lLight = lObjects.Make("Light");
    FileObject lObject;
    IFbxObject* lFile = lObject.mFile;

    lFile->RegisterObject("Model::Cube", lCube);
    EXPECT_EQ(lFile->FindObject("Model::Cube"), lCube);
    EXPECT_EQ(lFile->FindObject("Cube"), lCube);
    // Names are matched with case.
    EXPECT_EQ(lFile->FindObject("model::cube"), nullptr);

    // A '&'-framed suffix is dropped from full names, and only from those.
    lFile->RegisterObject("Model::Sphere&abc&", lSphere);
    EXPECT_EQ(lFile->FindObject("Model::Sphere"), lSphere);
    EXPECT_EQ(lFile->FindObject("Model::Sphere&xyz&"), lSphere);
    EXPECT_EQ(lFile->FindObject("Sphere"), lSphere);
    lFile->RegisterObject("Light&abc&", lLight);
    EXPECT_EQ(lFile->FindObject("Light&abc&"), lLight);
    EXPECT_EQ(lFile->FindObject("Light"), nullptr);

    // An object's own name already in the table is not added again.
    lFile->RegisterObject("Geometry::Cube", lSphere);
    EXPECT_EQ(lFile->FindObject("Cube"), lCube);
    EXPECT_EQ(lFile->FindObject("Geometry::Cube"), lSphere);

    EXPECT_TRUE(lFile->RemoveObject("Model::Cube"));
    EXPECT_EQ(lFile->FindObject("Model::Cube"), nullptr);
    EXPECT_FALSE(lFile->RemoveObject("Model::Cube"));
    lFile->RegisterObject("Null::Nothing", nullptr);
    EXPECT_EQ(lFile->FindObject("Null::Nothing"), nullptr);
}

// The hashed index answers every name as the table's own search does, and
// follows the table when it changes or another is put in its place.
TEST(IFbxObject, NameIndexAnswersAsTheTable)
{
    objtest::Objects lObjects;
    KObject* lCube = lObjects.Make("Cube");
    KObject* lSphere = lObjects.Make("Sphere");
    KObject* lOther = lObjects.Make("Other");
    FileObject lObject;
    IFbxObject* lFile = lObject.mFile;
    lFile->RegisterObject("Model::Cube", lCube);
    lFile->RegisterObject("Model::Sphere&abc&", lSphere);
    lFile->RegisterObject("Light&abc&", lOther);
    // Nothing is left of this one once its suffix goes: it stands whole.
    lFile->RegisterObject("&::&&", lOther);
    // Equal keys: the first registered answers.
    lFile->RegisterObject("Model::Twice", lCube);
    lFile->RegisterObject("Model::Twice", lSphere);

    const char* const kNames[] = {"Model::Cube",
                                  "Cube",
                                  "model::cube",
                                  "Model::Sphere",
                                  "Model::Sphere&xyz&",
                                  "Sphere",
                                  "Light&abc&",
                                  "Light",
                                  "&::&&",
                                  "",
                                  "Model::Twice",
                                  "Model::Twic",
                                  "Model::Cube&",
                                  "Model::Cube&1234&",
                                  "Model::Cubes",
                                  "::&12&"};
    IFbxObject::NameIndex lIndex(*lFile);
    const auto lAgree = [&] {
        for (const char* lName : kNames)
        {
            SCOPED_TRACE(lName);
            EXPECT_EQ(lIndex.Find(lName), lFile->FindObject(lName));
        }
        EXPECT_EQ(lIndex.Find(nullptr), nullptr);
    };
    lAgree();
    EXPECT_EQ(lIndex.Find("Model::Twice"), lCube);
    EXPECT_EQ(lIndex.Find("Model::Sphere&xyz&"), lSphere);

    // Changed after the first look-up.
    lFile->RegisterObject("Model::Cubes", lOther);
    EXPECT_TRUE(lFile->RemoveObject("Model::Cube"));
    lAgree();
    EXPECT_EQ(lIndex.Find("Model::Cubes"), lOther);
    EXPECT_EQ(lIndex.Find("Model::Cube"), nullptr);

    // Another table in place of the own one, then the own one back.
    KStringKeyTable lTable(4);
    lTable.SetCaseSensitive(true);
    lFile->SetNameTable(&lTable);
    lFile->RegisterObject("Model::Cube", lSphere);
    lAgree();
    EXPECT_EQ(lIndex.Find("Model::Cube"), lSphere);
    lFile->SetNameTable(nullptr);
    lAgree();
    EXPECT_EQ(lIndex.Find("Model::Cube"), nullptr);
}

// Without memory for its hash the index still answers every name, and the
// refusal is no failure: an import that read the whole file must not report
// that memory ran out.
TEST(IFbxObject, NameIndexWithoutMemoryAnswersAndCountsNoFailure)
{
    objtest::Objects lObjects;
    KObject* lCube = lObjects.Make("Cube");
    FileObject lObject;
    IFbxObject* lFile = lObject.mFile;
    lFile->RegisterObject("Model::Cube", lCube);
    IFbxObject::NameIndex lIndex(*lFile);
    const size_t lFailures = KMemoryGetFailureCount();
    {
        const KMemoryLimitScope lNoMemory(0);
        EXPECT_EQ(lIndex.Find("Model::Cube"), lCube);
        EXPECT_EQ(lIndex.Find("Model::Sphere"), nullptr);
    }
    EXPECT_EQ(KMemoryGetFailureCount(), lFailures);
    // With memory again, the hash is taken and answers the same.
    EXPECT_EQ(lIndex.Find("Model::Cube"), lCube);
}

// An object is found by its full name too when that is the shorter; a full
// name that could not be composed for want of memory adds no name at all.
TEST(IFbxObject, FullNamesRefusedTheirMemoryAddNoName)
{
    objtest::Objects lObjects;
    const std::string lLong(200, 'x');
    KObject* lRigged = lObjects.Make(lLong.c_str());
    lRigged->SetNameSpace("Rig");
    KObject* lCube = lObjects.Make("Cube");
    FileObject lObject;
    IFbxObject* lFile = lObject.mFile;
    lFile->RegisterObject("Model::Cube", lCube);
    lFile->RegisterObject(("Model::Rig:" + lLong + "&abc&").c_str(), lRigged);
    EXPECT_EQ(lFile->FindObject(("Rig:" + lLong).c_str()), lRigged);

    FileObject lStarved;
    IFbxObject* lShortOfMemory = lStarved.mFile;
    lShortOfMemory->RegisterObject("Model::Cube", lCube);
    const size_t lFailures = KMemoryGetFailureCount();
    {
        // Room for a short key, none for the long full name.
        const KMemoryLimitScope lLittleMemory(64);
        lShortOfMemory->RegisterObject(("Model::Rig:" + lLong).c_str(), lRigged);
    }
    EXPECT_NE(KMemoryGetFailureCount(), lFailures);
    EXPECT_EQ(lShortOfMemory->FindObject(""), nullptr);
    EXPECT_EQ(lShortOfMemory->FindObject("Cube"), lCube);
}

// Names go by the object they hold, whatever their text: every name of a
// listed object, none of another.
TEST(IFbxObject, RemovesEveryNameOfTheListedObjects)
{
    objtest::Objects lObjects;
    KObject* lCube = lObjects.Make("Cube");
    KObject* lSphere = lObjects.Make("Sphere");
    KObject* lLight = lObjects.Make("Light");
    FileObject lObject;
    IFbxObject* lFile = lObject.mFile;
    // Case-sensitive, as a reader's table is, so that the name index below
    // answers from its own hash.
    KStringKeyTable lTable(4);
    lTable.SetCaseSensitive(true);
    lFile->SetNameTable(&lTable);
    lFile->RegisterObject("Model::Cube", lCube);
    lFile->RegisterObject("Model::Sphere&abc&", lSphere);
    lFile->RegisterObject("Model::Light", lLight);
    lFile->RegisterObject("Other", lCube);
    // Found once, so that the later names wait unsorted behind the others.
    ASSERT_EQ(lFile->FindObject("Cube"), lCube);
    lFile->RegisterObject("Late", lSphere);
    lFile->RegisterObject("Kept", lLight);

    // A name index built before the removal follows it.
    IFbxObject::NameIndex lIndex(*lFile);
    ASSERT_EQ(lIndex.Find("Model::Cube"), lCube);

    const IKObject* lGone[] = {lCube, lSphere};
    std::sort(std::begin(lGone), std::end(lGone), std::less<const IKObject*>());
    lFile->RemoveObjectNames(lGone, 2);
    for (const char* lName : {"Model::Cube", "Cube", "Other", "Model::Sphere", "Sphere", "Late"})
    {
        EXPECT_EQ(lFile->FindObject(lName), nullptr) << lName;
        EXPECT_EQ(lIndex.Find(lName), nullptr) << lName;
    }
    for (const char* lName : {"Model::Light", "Light", "Kept"})
    {
        EXPECT_EQ(lFile->FindObject(lName), lLight) << lName;
        EXPECT_EQ(lIndex.Find(lName), lLight) << lName;
    }
    lFile->SetNameTable(nullptr);
}

// Opens a binary file whose main section holds pRecords and leaves the file
// object on its top level.
void OpenWith(IFbxObject& pFile, TempFolder& pFolder, const std::vector<Record>& pRecords)
{
    std::vector<Record> lTopLevel = {HeaderExtension(1003, 6100)};
    lTopLevel.insert(lTopLevel.end(), pRecords.begin(), pRecords.end());
    const std::string lPath = pFolder.Path() + "/properties.fbx";
    WriteBytes(lPath, BinaryFile(6100, lTopLevel));
    ASSERT_TRUE(pFile.ProjectOpen(lPath.c_str(), false, true, nullptr));
}

double Double(KObject* pObject, const char* pName)
{
    KProperty* lProperty = pObject->FindProperty(pName);
    return lProperty ? lProperty->GetDouble() : -1.0;
}

TEST(IFbxObject, ReadsPropertyBlocksIntoObjects)
{
    TempFolder lFolder("kfbxfileobject");
    objtest::Objects lObjects;
    KObject* lObject = lObjects.Make("Cube");
    FileObject lHolder;
    IFbxObject& lFile = *lHolder.mFile;
    const auto lProperty = [](const char* pName, const char* pType, const char* pFlags,
                              std::vector<std::string> pValues) {
        std::vector<std::string> lValues = {TextValue(pName), TextValue(pType), TextValue(pFlags)};
        lValues.insert(lValues.end(), pValues.begin(), pValues.end());
        return Field("Property", lValues);
    };
    OpenWith(lFile, lFolder,
             {Block("Properties60",
                    {lProperty("Size", "double", "", {DoubleValue(2.5)}), lProperty("Count", "int", "", {IntValue(3)}),
                     lProperty("Shown", "bool", "+", {IntValue(5)}),
                     lProperty("Tint", "ColorRGB", "", {DoubleValue(0.25), DoubleValue(0.5), DoubleValue(1.0)}),
                     lProperty("Scale", "float", "", {DoubleValue(1.5)}),
                     lProperty("Label", "KString", "", {TextValue("hello")}),
                     lProperty("Weight", "Number", "UA", {DoubleValue(0.5), DoubleValue(-1.0), DoubleValue(10.0)})})});
    EXPECT_TRUE(lFile.ReadProperties(nullptr, lObject));

    EXPECT_EQ(Double(lObject, "Size"), 2.5);
    EXPECT_EQ(Double(lObject, "Count"), 3.0);
    EXPECT_EQ(Double(lObject, "Shown"), 1.0);
    EXPECT_TRUE(lObject->FindProperty("Shown")->GetFlag(8));
    EXPECT_TRUE(lObject->FindProperty("Size")->HasInfoFlag(eKPropertyInfoPublic));
    double lTint[4] = {};
    ASSERT_TRUE(lObject->FindProperty("Tint")->GetDoubles(lTint));
    EXPECT_EQ(lTint[1], 0.5);
    EXPECT_EQ(lTint[2], 1.0);
    // The float entry before it takes no value and disturbs nothing.
    EXPECT_STREQ(lObject->FindProperty("Label")->ToString().Buffer(), "hello");
    KProperty* lWeight = lObject->FindProperty("Weight");
    ASSERT_NE(lWeight, nullptr);
    EXPECT_TRUE(lWeight->IsAnimatable());
    EXPECT_TRUE(lWeight->IsInfoFlag64());
    EXPECT_EQ(lWeight->GetDouble(), 0.5);
    EXPECT_EQ(lWeight->GetMin(), -1.0);
    EXPECT_EQ(lWeight->GetMax(), 10.0);
}

TEST(IFbxObject, ReadsBlocksWithoutPropertyFieldsFieldByField)
{
    TempFolder lFolder("kfbxfileobject");
    objtest::Objects lObjects;
    KObject* lExisting = lObjects.Make("Existing");
    KObject* lObject = lObjects.Make("Cube");
    FileObject lHolder;
    IFbxObject& lFile = *lHolder.mFile;
    OpenWith(lFile, lFolder,
             {Block("Properties60", {Field("Size", {TextValue("double"), TextValue(""), DoubleValue(4.0)}),
                                     Field("Count", {TextValue("int"), TextValue(""), IntValue(9)})})});
    // Properties of the list are used before new ones are made.
    lExisting->CreateProperty("Count", eKPropertyInt, nullptr, false, false, nullptr, true);
    EXPECT_TRUE(lFile.ReadProperties(lExisting, lObject));
    EXPECT_EQ(Double(lExisting, "Count"), 9.0);
    EXPECT_EQ(lObject->FindProperty("Count"), nullptr);
    EXPECT_EQ(Double(lObject, "Size"), 4.0);
}

TEST(IFbxObject, ReadsTheOldLayoutByPropertyName)
{
    TempFolder lFolder("kfbxfileobject");
    objtest::Objects lObjects;
    KObject* lObject = lObjects.Make("Cube");
    lObject->CreateProperty("Size", eKPropertyDouble, nullptr, false, false, nullptr, true);
    lObject->CreateProperty("Count", eKPropertyInt, nullptr, false, false, nullptr, true);
    lObject->CreateProperty("Hidden", eKPropertyInt, nullptr, false, false, nullptr, true)->SetFlag(16, true);
    FileObject lHolder;
    IFbxObject& lFile = *lHolder.mFile;
    lFile.SetOldLayoutFlag(true);
    for (int lVersion : {99, 100})
    {
        OpenWith(lFile, lFolder,
                 {Block("Properties", {Field("Version", {IntValue(lVersion)}), Field("Size", {DoubleValue(7.5)}),
                                       Field("Count", {IntValue(4)}), Field("Hidden", {IntValue(1)})})});
        EXPECT_TRUE(lFile.ReadProperties(lObject, nullptr));
        EXPECT_EQ(Double(lObject, "Size"), lVersion >= 100 ? 7.5 : 0.0) << lVersion;
        EXPECT_EQ(Double(lObject, "Count"), lVersion >= 100 ? 4.0 : 0.0) << lVersion;
        EXPECT_EQ(Double(lObject, "Hidden"), 0.0);
    }
}
} // namespace

namespace {
TEST(IFbxObject, AnOldLayoutPropertyTakesOneOccurrenceOfItsName)
{
    TempFolder lFolder("kfbxfileobject");
    objtest::Objects lObjects;
    KObject* lObject = lObjects.Make("Cube");
    KProperty* lSize = lObject->CreateProperty("Size", eKPropertyDouble, nullptr, false, false);
    FileObject lHolder;
    IFbxObject& lFile = *lHolder.mFile;
    OpenWith(lFile, lFolder, {Field("Size", {DoubleValue(1.5)}), Field("Size", {DoubleValue(2.5)})});
    ASSERT_TRUE(lFile.FieldReadProperty(lSize));
    EXPECT_EQ(lSize->GetDouble(), 1.5);
    // The second occurrence is still there for the next read.
    ASSERT_TRUE(lFile.FieldReadProperty(lSize));
    EXPECT_EQ(lSize->GetDouble(), 2.5);
    EXPECT_FALSE(lFile.FieldReadProperty(lSize));
}
} // namespace
