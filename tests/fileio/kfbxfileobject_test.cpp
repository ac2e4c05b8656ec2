// The FBX file object: its interfaces, and the name table that finds objects
// by the names they carry in a file.
#include "fbxfilesdk/fileio/kfbxfileobject.h"

#include <gtest/gtest.h>

#include "tests/object/kobjecttesting.h"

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
} // namespace
