// Tests of world ids: lowest free id reuse for objects and for their
// registered properties, also when an object is destroyed.
#include "fbxfilesdk/object/kworld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fbxfilesdk/object/kobject.h"
#include "tests/object/kobjecttesting.h"

using objtest::Release;

namespace {
// Allocates with new and registers in the world through Construct. Each object made here is handed
// to Release at the end of its test.
KObject* NewObject(KWorld* pWorld)
{
    KObject* lObject = new KObject;
    lObject->Construct(pWorld);
    return lObject;
}

// Only properties flagged as registered get a world id. The flag must be set before the owner's
// Construct, because that is when ids are assigned.
KProperty* RegisteredProperty(KObject* pObject, const char* pName)
{
    KProperty* lProperty = pObject->CreateProperty(pName, eKPropertyInt, nullptr, false, false, nullptr, false);
    lProperty->GetInfo().SetFlag(eKPropertyInfoRegistered, true);
    return lProperty;
}
} // namespace

// Ids are handed out from 0 in creation order, and a freed id goes to the next new object before
// any fresh one. With 0, 1 and 2 taken and 1 freed, the fourth object gets 1. Once 0 is freed by a
// release, the fifth gets 0 and the sixth gets 3.
TEST(KWorldTest, ObjectIdsAreReusedLowestFirst)
{
    KWorld* lWorld = KWorld::Create();
    ASSERT_NE(lWorld, nullptr);
    KObject* lObjects[3];
    for (int i = 0; i < 3; ++i)
    {
        lObjects[i] = NewObject(lWorld);
        EXPECT_EQ(lObjects[i]->GetWorldId(), i);
        EXPECT_EQ(lObjects[i]->GetWorld(), lWorld);
        EXPECT_EQ(lWorld->GetObject(i), lObjects[i]);
    }
    // Unregistering detaches the object (id -1, no world) but does not delete it. It stays in
    // lObjects and is still released at the end.
    lWorld->UnregisterObject(lObjects[1]);
    EXPECT_EQ(lObjects[1]->GetWorldId(), -1);
    EXPECT_EQ(lObjects[1]->GetWorld(), nullptr);
    EXPECT_EQ(lWorld->GetObject(1), nullptr);
    KObject* lFourth = NewObject(lWorld);
    EXPECT_EQ(lFourth->GetWorldId(), 1);

    // Destroying an object frees its id too.
    Release(lObjects[0]);
    KObject* lFifth = NewObject(lWorld);
    EXPECT_EQ(lFifth->GetWorldId(), 0);
    KObject* lSixth = NewObject(lWorld);
    // Ids 0 (fifth), 1 (fourth) and 2 are all taken, so the lowest free id is the next fresh one.
    EXPECT_EQ(lSixth->GetWorldId(), 3);

    for (KObject* lObject : {lObjects[1], lObjects[2], lFourth, lFifth, lSixth})
    {
        Release(lObject);
    }
    KWorldDestroy(lWorld);
}

// The 70 objects get ids 0 to 69, so each vector index equals its id. Freeing 40, 3, 69 and 65 in
// that scattered order must give them back sorted as 3, 40, 65, 69, then fresh 70 and 71.
TEST(KWorldTest, IdsFreedInAnyOrderComeBackLowestFirst)
{
    KWorld* lWorld = KWorld::Create();
    ASSERT_NE(lWorld, nullptr);
    std::vector<KObject*> lObjects;
    for (int i = 0; i < 70; ++i)
    {
        lObjects.push_back(NewObject(lWorld));
    }
    // The highest id given back too: the ids past it are still taken afresh.
    for (int lId : {40, 3, 69, 65})
    {
        // The unregistered objects stay in the vector and are released with the rest.
        lWorld->UnregisterObject(lObjects[size_t(lId)]);
    }
    for (int lId : {3, 40, 65, 69, 70, 71})
    {
        lObjects.push_back(NewObject(lWorld));
        EXPECT_EQ(lObjects.back()->GetWorldId(), lId);
    }
    for (KObject* lObject : lObjects)
    {
        Release(lObject);
    }
    KWorldDestroy(lWorld);
}

// Ids taken and given back in a long mixed run, the highest ones and whole
// runs at the top included, come back exactly as the lowest free id.
TEST(KWorldTest, MixedTakesAndGivesAlwaysAnswerTheLowestFreeId)
{
    KWorld* lWorld = KWorld::Create();
    ASSERT_NE(lWorld, nullptr);
    std::vector<KObject*> lById;
    uint32_t lSeed = 12345;
    // A fixed-seed linear congruential generator, so every run replays the same sequence. It uses
    // the bits above 16, reduced into [0, pBound). pBound must not be zero, and callers only pass
    // the vector size when it is non-empty.
    const auto lNext = [&lSeed](uint32_t pBound) {
        lSeed = lSeed * 1103515245u + 12345u;
        return (lSeed >> 16) % pBound;
    };
    // The model of the world: the first null slot in lById, or its size when every slot is filled.
    const auto lLowestFree = [&lById] {
        size_t lId = 0;
        while (lId < lById.size() && lById[lId])
        {
            ++lId;
        }
        return int(lId);
    };
    // Each take checks the world against the model, then records the object at its id, growing
    // lById with null slots when needed. A failed ASSERT returns only from this lambda.
    const auto lTake = [&] {
        const int lExpected = lLowestFree();
        KObject* lObject = NewObject(lWorld);
        ASSERT_EQ(lObject->GetWorldId(), lExpected);
        if (size_t(lExpected) >= lById.size())
        {
            lById.resize(size_t(lExpected) + 1, nullptr);
        }
        lById[size_t(lExpected)] = lObject;
    };
    // Indices past the end or at an empty slot are ignored, so random picks may hit gaps.
    // Releasing a live object gives its id back.
    const auto lGive = [&](size_t pId) {
        if (pId < lById.size() && lById[pId])
        {
            Release(lById[pId]);
            lById[pId] = nullptr;
        }
    };
    for (int lRound = 0; lRound < 40; ++lRound)
    {
        // Each round takes 1 to 60 ids.
        for (uint32_t i = 0, n = 1 + lNext(60); i < n; ++i)
        {
            lTake();
        }
        switch (lNext(3))
        {
        case 0: // a few anywhere
            for (uint32_t i = 0, n = lNext(10); i < n && !lById.empty(); ++i)
            {
                lGive(lNext(uint32_t(lById.size())));
            }
            break;
        case 1: // the top run, highest first
            // Walks down from the top slot for at most n steps, counting empty slots toward n.
            for (size_t i = lById.size(), n = lNext(20); i > 0 && n > 0; --i, --n)
            {
                lGive(i - 1);
            }
            break;
        default: // the top run, lowest first, then one below it
            // Starts n slots below the top, or at 0 when n reaches the size, then frees one random
            // slot below.
            for (size_t n = lNext(20), i = lById.size() > n ? lById.size() - n : 0; i < lById.size(); ++i)
            {
                lGive(i);
            }
            lGive(lById.empty() ? 0 : lNext(uint32_t(lById.size())));
            break;
        }
    }
    // After everything is given back, the lowest free id must be 0 again.
    for (size_t i = 0; i < lById.size(); ++i)
    {
        lGive(i);
    }
    lById.clear();
    lTake();
    lGive(0);
    KWorldDestroy(lWorld);
}

// Registered properties are numbered in creation order (A gets 0, B gets 1). The unregistered one
// keeps the 0xFFFF marker.
TEST(KWorldTest, RegisteredPropertiesGetIdsThatGoBackForReuse)
{
    KWorld* lWorld = KWorld::Create();
    KObject* lFirst = new KObject;
    KProperty* lA = RegisteredProperty(lFirst, "A");
    KProperty* lPlain = lFirst->CreateProperty("Plain", eKPropertyInt, nullptr, false, false, nullptr, false);
    KProperty* lB = RegisteredProperty(lFirst, "B");
    lFirst->Construct(lWorld);
    EXPECT_EQ(lA->GetInfo().mWorldId, 0);
    EXPECT_EQ(lB->GetInfo().mWorldId, 1);
    EXPECT_EQ(lPlain->GetInfo().mWorldId, 0xFFFF);
    EXPECT_EQ(lWorld->GetProperty(1), lB);

    // Unregistering the owner takes its properties' ids away and clears their world slots. The
    // object itself stays alive until the end.
    lWorld->UnregisterObject(lFirst);
    EXPECT_EQ(lA->GetInfo().mWorldId, 0xFFFF);
    EXPECT_EQ(lWorld->GetProperty(0), nullptr);

    // The object's destruct step drops its properties before it leaves the
    // world; their ids must come back all the same.
    KObject* lSecond = new KObject;
    RegisteredProperty(lSecond, "C");
    lSecond->Construct(lWorld);
    Release(lSecond);
    KObject* lThird = new KObject;
    KProperty* lD = RegisteredProperty(lThird, "D");
    lThird->Construct(lWorld);
    // D can only get 0 if both A's id and C's id were returned.
    EXPECT_EQ(lD->GetInfo().mWorldId, 0);

    Release(lThird);
    Release(lFirst);
    KWorldDestroy(lWorld);
}

// Destroying the current world resets the current world to null. Destroying null is accepted.
TEST(KWorldTest, CurrentWorldIsClearedWhenDestroyed)
{
    KWorld* lWorld = KWorld::Create();
    KWorldSetCurrent(lWorld);
    EXPECT_EQ(KWorldGetCurrent(), lWorld);
    KWorldDestroy(lWorld);
    EXPECT_EQ(KWorldGetCurrent(), nullptr);
    KWorldDestroy(nullptr);
}
