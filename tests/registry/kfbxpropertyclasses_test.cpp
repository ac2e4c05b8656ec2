// Public properties that need the classes above the object layer: stream
// values held in memory blocks, and the mirrors and object lists of nodes.
#include <gtest/gtest.h>
#include "tests/object/kfbxsdkmanagertesting.h"
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
using objtest::KFbxPropertyTest;

TEST_F(KFbxPropertyTest, AStreamPropertyKeepsItsOwnCopyOfTheBlock)
{
    KFbxProperty lStream = Make("MBVersion60", DTStream);
    ASSERT_TRUE(lStream.IsValid());
    EXPECT_EQ(lStream.GetKProperty(), nullptr);

    KFbxMemoryBlock lBlock;
    void* lBytes = KMemoryAlloc(3);
    ASSERT_NE(lBytes, nullptr);
    std::memcpy(lBytes, "abc", 3);
    ASSERT_TRUE(lBlock.SetData(lBytes, 3));
    ASSERT_TRUE(lStream.Set(&lBlock, eFbxStream));
    // The caller's block changes after the value was stored: the stored one does not.
    ASSERT_TRUE(lBlock.SetData(nullptr, 0));

    KFbxMemoryBlock lOut;
    ASSERT_TRUE(lStream.Get(&lOut, eFbxStream));
    ASSERT_EQ(lOut.GetSize(), 3u);
    EXPECT_EQ(std::memcmp(lOut.GetData(), "abc", 3), 0);
    KFbxMemoryBlock lAgain;
    ASSERT_TRUE(lStream.Get(&lAgain, eFbxStream));
    EXPECT_NE(lAgain.GetData(), lOut.GetData());

    // Stream values are neither compared nor copied between properties, and
    // the owner's destruction frees the stored bytes (the leak check sees it).
    KFbxProperty lOther = Make("other", DTStream);
    EXPECT_FALSE(lOther.CopyValue(lStream));
    EXPECT_FALSE(lOther.CompareValue(lStream));
    ASSERT_TRUE(lStream.Set(&lBlock, eFbxStream));
    ASSERT_TRUE(lStream.Get(&lOut, eFbxStream));
    EXPECT_EQ(lOut.GetSize(), 0u);
    ASSERT_TRUE(lStream.Set(&lAgain, eFbxStream));
}

TEST_F(KFbxPropertyTest, MirrorsMadeOnFirstUseStandWhereTheyWerePromised)
{
    // Internal properties promised a handle, then the list is changed in
    // each way before anything has looked at it.
    KFbxObject_internal* lInternal = mOwner->GetInternal();
    lInternal->CreateProperty("a", eKPropertyDouble, nullptr, false, false, nullptr, false);
    lInternal->CreateProperty("b", eKPropertyDouble, nullptr, false, false, nullptr, false);
    mOwner->MirrorInternalProperties();
    KProperty* lUnpromised = lInternal->CreateProperty("c", eKPropertyDouble, nullptr, false, false, nullptr, false);
    ASSERT_TRUE(KFbxProperty::Create(mOwner, "user", DTNumber).IsValid());
    lUnpromised->SetDouble(4.0);

    const auto lNames = [this] {
        std::vector<std::string> lList;
        for (int i = 0; i < mOwner->GetPropertyCount(); ++i)
        {
            lList.push_back(mOwner->GetProperty(i).GetName().Buffer());
        }
        return lList;
    };
    EXPECT_EQ(lNames(), (std::vector<std::string>{"a", "b", "user"}));
    mOwner->MirrorInternalProperties();
    EXPECT_EQ(lNames(), (std::vector<std::string>{"a", "b", "user", "c"}));
    double lValue = 0.0;
    ASSERT_TRUE(mOwner->FindProperty("c").Get(&lValue, eFbxDouble));
    EXPECT_EQ(lValue, 4.0);

    // A property registered unchecked, before anything has used the list,
    // still stands after the handles promised before it.
    KFbxObject* lUnchecked = KFbxObject::Create(mManager, "unchecked");
    lUnchecked->GetInternal()->CreateProperty("p", eKPropertyDouble, nullptr, false, false, nullptr, false);
    lUnchecked->MirrorInternalProperties();
    ASSERT_TRUE(KFbxProperty::Create(lUnchecked, "late", DTNumber, "", true).IsValid());
    ASSERT_EQ(lUnchecked->GetPropertyCount(), 2);
    EXPECT_STREQ(lUnchecked->GetProperty(0).GetName().Buffer(), "p");
    EXPECT_STREQ(lUnchecked->GetProperty(1).GetName().Buffer(), "late");
    lUnchecked->Destroy();

    // A property leaving the private part first makes the promised handles,
    // each for the property it was promised for.
    KFbxObject* lOther = KFbxObject::Create(mManager, "other");
    KObject* lOtherInternal = lOther->GetInternal();
    KProperty* lFirst = lOtherInternal->CreateProperty("x", eKPropertyDouble, nullptr, false, false, nullptr, false);
    KProperty* lSecond = lOtherInternal->CreateProperty("y", eKPropertyDouble, nullptr, false, false, nullptr, false);
    lOther->MirrorInternalProperties();
    lOtherInternal->CreateProperty("z", eKPropertyDouble, nullptr, false, false, nullptr, false);
    ASSERT_TRUE(lOtherInternal->DestroyProperty(lFirst));
    ASSERT_EQ(lOther->GetPropertyCount(), 2);
    EXPECT_STREQ(lOther->GetProperty(0).GetName().Buffer(), "x");
    EXPECT_TRUE(lOther->GetProperty(1).IsMirrorOf(lSecond));
    lOther->Destroy();

    // A handle copies the flags and limits its property had when promised,
    // not ones set on the property afterwards.
    KFbxObject* lThird = KFbxObject::Create(mManager, "third");
    KProperty* lChanged =
        lThird->GetInternal()->CreateProperty("w", eKPropertyDouble, nullptr, false, false, nullptr, false);
    lThird->MirrorInternalProperties();
    lChanged->SetFlag(eKFbxPropertyFlag8, true);
    lChanged->SetMinMax(1.0, 2.0);
    KFbxProperty lChangedHandle = lThird->FindProperty("w");
    ASSERT_TRUE(lChangedHandle.IsMirrorOf(lChanged));
    EXPECT_FALSE(lChangedHandle.GetFlag(eKFbxPropertyFlag8));
    EXPECT_EQ(lChangedHandle.GetMinLimit(), 0.0);
    EXPECT_EQ(lChangedHandle.GetMaxLimit(), 100.0);
    lThird->Destroy();

    // An object nobody asked for its properties goes without making them.
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    lNode->Destroy();
}

TEST_F(KFbxPropertyTest, ConnectionsThroughTheHandleReachTheMirroredObjectList)
{
    // An internal list that watches its sources and takes animatable objects
    // only, published by the owner's mirroring.
    KPropertyObjectList* lWatcher = new KPropertyObjectList;
    lWatcher->Init(mOwner->GetInternal(), "Targets", nullptr, false, nullptr, 0);
    mOwner->GetInternal()->AddProperty(lWatcher);
    lWatcher->SetClassFilter(-1, gPlugClassIndex_KFbxTakeNodeContainer_internal);
    mOwner->MirrorInternalProperties();
    KFbxProperty lTargets = mOwner->FindProperty("Targets");
    ASSERT_TRUE(lTargets.IsMirrorOf(lWatcher));

    KFbxNode* lNode = KFbxNode::Create(mManager, "target");
    KFbxObject* lPlain = KFbxObject::Create(mManager, "plain");
    ASSERT_TRUE(lTargets.ConnectSrcObject(lNode));
    EXPECT_FALSE(lTargets.ConnectSrcObject(lPlain));

    // Both sides read one connection list.
    EXPECT_EQ(lWatcher->GetCount(), 1);
    EXPECT_EQ(lWatcher->GetAt(0), lNode->GetInternal());
    EXPECT_EQ(lTargets.GetSrcObjectCount(), 1);
    EXPECT_TRUE(lTargets.IsConnectedSrcObject(lNode));
    EXPECT_FALSE(lTargets.IsConnectedSrcObject(lPlain));
    EXPECT_EQ(lPlain->GetDstObjectCount(), 0);

    // What the internal side adds, the handle sees; what the handle
    // disconnects, the internal side loses.
    KFbxNode* lSecond = KFbxNode::Create(mManager, "second");
    ASSERT_TRUE(lWatcher->Add(lSecond->GetInternal()));
    EXPECT_EQ(lTargets.FindSrcObject(KFbxNode::ClassId, "second"), lSecond);
    EXPECT_TRUE(lTargets.DisconnectSrcObject(lNode));
    EXPECT_EQ(lWatcher->GetCount(), 1);
    EXPECT_EQ(lWatcher->GetAt(0), lSecond->GetInternal());
}
} // namespace
