// Tests of plug connections: the logged ask-and-tell sequences of connect,
// disconnect and replace, refusals that change nothing, views, one-sided
// connections, parent links and destruction.
#include "fbxfilesdk/object/kplug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kplugtesting.h"

using objtest::Destinations;
using objtest::Event;
using objtest::PlugSystemScope;
using objtest::Recorder;
using objtest::Sources;
using objtest::TestPlug;

namespace {
KPlugFilter* DataPlugFilter()
{
    return KPlugClassGetFilter(gPlugClassIndex_KDataPlug);
}

KPlugFilter* PlugListFilter()
{
    return KPlugClassGetFilter(gPlugClassIndex_KPlugList);
}

// A source and a destination, each with a view that accepts the other end and
// the destination with a second view that accepts nothing of them.
struct ViewedPair
{
    // Declared first so that it outlives the plugs that report to it.
    Recorder mLog;
    TestPlug mSource;
    TestPlug mDestination;
    KPlug* mSourceView;
    KPlug* mDestinationView;
    KPlug* mRefusingView;

    ViewedPair()
    {
        mSourceView = mSource.GetFilteredView(DataPlugFilter());
        mDestinationView = mDestination.GetFilteredView(DataPlugFilter());
        mRefusingView = mDestination.GetFilteredView(PlugListFilter());
        for (KPlug* lPlug : {static_cast<KPlug*>(&mSource), static_cast<KPlug*>(&mDestination), mSourceView,
                             mDestinationView, mRefusingView})
        {
            mLog.Watch(lPlug);
        }
    }
};
} // namespace

TEST(KPlugTest, ConnectAsksBothEndsThenTellsEndsAndViews)
{
    ViewedPair p;
    KPlug* S = &p.mSource;
    KPlug* D = &p.mDestination;
    KPlug* Sv = p.mSourceView;
    KPlug* Dv = p.mDestinationView;
    ASSERT_TRUE(KPlug::Connect(S, D, 0));

    const std::vector<Event> kExpected = {
        {0, D, -1, S},  {1, S, -1, D},  {2, D, -1, S}, {3, S, -1, D}, {0, Dv, -1, S}, {1, Sv, -1, D},
        {2, Dv, -1, S}, {3, Sv, -1, D}, {4, D, 0, S},  {5, S, 0, D},  {4, Dv, 0, S},  {5, Sv, 0, D},
    };
    EXPECT_EQ(p.mLog.mEvents, kExpected);
    EXPECT_EQ(Sources(*D), std::vector<KPlug*>{S});
    EXPECT_EQ(Destinations(*S), std::vector<KPlug*>{D});
    EXPECT_EQ(Sources(*Dv), std::vector<KPlug*>{S});
    EXPECT_EQ(Destinations(*Sv), std::vector<KPlug*>{D});
    EXPECT_EQ(p.mRefusingView->GetSrcCount(), 0);
}

TEST(KPlugTest, DisconnectTellsEndsThenViewsWithTheirIndexes)
{
    ViewedPair p;
    KPlug* S = &p.mSource;
    KPlug* D = &p.mDestination;
    KPlug* Sv = p.mSourceView;
    KPlug* Dv = p.mDestinationView;
    TestPlug lOther;
    ASSERT_TRUE(D->ConnectSrc(&lOther));
    ASSERT_TRUE(KPlug::Connect(S, D, 0));
    p.mLog.mEvents.clear();

    ASSERT_TRUE(D->DisconnectSrc(S));
    const std::vector<Event> kExpected = {
        {6, D, 1, S}, {7, S, 0, D}, {6, Dv, -1, S}, {7, Sv, -1, D},
        {8, D, 1, S}, {9, S, 0, D}, {8, Dv, 1, S},  {9, Sv, 0, D},
    };
    EXPECT_EQ(p.mLog.mEvents, kExpected);
    EXPECT_EQ(Sources(*D), std::vector<KPlug*>{&lOther});
    EXPECT_EQ(Sources(*Dv), std::vector<KPlug*>{&lOther});
    EXPECT_EQ(S->GetDstCount(), 0);
    EXPECT_EQ(Sv->GetDstCount(), 0);

    p.mLog.mEvents.clear();
    EXPECT_FALSE(D->DisconnectSrc(S));
    EXPECT_FALSE(S->DisconnectDstAt(0));
    EXPECT_TRUE(p.mLog.mEvents.empty());
}

// A destination that puts a new first source in front while it is told that a
// source is about to go.
class FrontInsertingPlug : public TestPlug
{
public:
    bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                               uint8_t pFlags, KPlug* pExtra) override
    {
        if (pSender == this && pKind == eKPlugBeforeSrcDisconnect && mInsert)
        {
            KPlug* lInsert = mInsert;
            mInsert = nullptr;
            ConnectSrcAt(0, lInsert);
        }
        return TestPlug::NotifyConnectionEvent(pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
    }

    KPlug* mInsert = nullptr;
};

TEST(KPlugTest, DisconnectFindsTheEntryAgainAfterHandlersMovedIt)
{
    Recorder lLog;
    TestPlug lFirst;
    TestPlug lGoing;
    TestPlug lInserted;
    FrontInsertingPlug lDestination;
    KPlug* lView = lDestination.GetFilteredView(DataPlugFilter());
    ASSERT_TRUE(lDestination.ConnectSrc(&lFirst));
    ASSERT_TRUE(lDestination.ConnectSrc(&lGoing));
    lLog.Watch(&lDestination);
    lLog.Watch(lView);
    lDestination.mInsert = &lInserted;

    ASSERT_TRUE(lDestination.DisconnectSrc(&lGoing));
    const std::vector<KPlug*> kLeft = {&lInserted, &lFirst};
    EXPECT_EQ(Sources(lDestination), kLeft);
    EXPECT_EQ(Sources(*lView), kLeft);
    EXPECT_EQ(lGoing.GetDstCount(), 0);
    EXPECT_EQ(Destinations(lFirst), std::vector<KPlug*>{&lDestination});
    // The after events give the places the entry had when it was removed.
    std::vector<Event> lAfter;
    for (const Event& lEvent : lLog.mEvents)
    {
        if (lEvent.mKind == eKPlugAfterSrcDisconnect)
        {
            lAfter.push_back(lEvent);
        }
    }
    const std::vector<Event> kAfter = {{8, &lDestination, 2, &lGoing}, {8, lView, 2, &lGoing}};
    EXPECT_EQ(lAfter, kAfter);
}

TEST(KPlugTest, OneSidedConnectionIsRecordedAskedAndToldAtTheDestinationOnly)
{
    Recorder lLog;
    PlugSystemScope lSystem;
    TestPlug* S = new TestPlug;
    TestPlug D;
    D.SetStateFlag(eKPlugOneSidedTarget, true);
    KPlug* Sv = S->GetFilteredView(DataPlugFilter());
    lLog.Watch(S);
    lLog.Watch(Sv);
    lLog.Watch(&D);

    ASSERT_TRUE(KPlug::Connect(S, &D, 0));
    const std::vector<Event> kExpected = {{0, &D, -1, S}, {2, &D, -1, S}, {4, &D, 0, S}};
    EXPECT_EQ(lLog.mEvents, kExpected);
    EXPECT_EQ(D.GetSrcFlags(0), kKPlugConnectionOneSided);
    EXPECT_EQ(S->GetDstCount(), 0);
    EXPECT_EQ(Sv->GetDstCount(), 0);

    // The source lists nothing, yet its destruction must not leave the
    // destination pointing at it.
    delete S;
    EXPECT_EQ(D.GetSrcCount(), 0);
}

// A source whose only connections are one-sided lists neither sources nor
// destinations, and has no view to walk either: its destruct step and its
// destructor must still take it out of its destinations' lists.
TEST(KPlugTest, ASourceWithOnlyOneSidedConnectionsLeavesItsDestinationsWhenItGoes)
{
    for (const bool lDestructFirst : {false, true})
    {
        SCOPED_TRACE(lDestructFirst ? "destruct step, then delete" : "delete alone");
        PlugSystemScope lSystem;
        TestPlug* S = new TestPlug;
        TestPlug D1;
        TestPlug D2;
        D1.SetStateFlag(eKPlugOneSidedTarget, true);
        D2.SetStateFlag(eKPlugOneSidedTarget, true);
        ASSERT_TRUE(KPlug::Connect(S, &D1, 0));
        ASSERT_TRUE(KPlug::Connect(S, &D2, 0));
        ASSERT_EQ(S->GetSrcCount() + S->GetDstCount() + S->GetViewCount(), 0);
        ASSERT_EQ(D1.GetSrcCount(), 1);
        ASSERT_EQ(D2.GetSrcCount(), 1);
        if (lDestructFirst)
        {
            S->Destruct();
            EXPECT_EQ(D1.GetSrcCount(), 0);
            EXPECT_EQ(D2.GetSrcCount(), 0);
        }
        delete S;
        EXPECT_EQ(D1.GetSrcCount(), 0);
        EXPECT_EQ(D2.GetSrcCount(), 0);
    }
}

TEST(KPlugTest, RefusedConnectionsChangeNothingAndTellNothing)
{
    struct Case
    {
        const char* mName;
        bool mSelf;
        bool mNullSource;
        bool mNullDestination;
        uint32_t mDestinationBitsCleared;
        uint32_t mSourceBitsCleared;
        bool mDestinationFilterRefuses;
        int mDestinationRefusedKind;
        int mSourceRefusedKind;
    };
    const Case kCases[] = {
        {"self", true, false, false, 0, 0, false, -1, -1},
        {"null source", false, true, false, 0, 0, false, -1, -1},
        {"null destination", false, false, true, 0, 0, false, -1, -1},
        {"destination takes no sources", false, false, false, eKPlugAcceptsSources, 0, false, -1, -1},
        {"source takes no destinations", false, false, false, 0, eKPlugAcceptsDestinations, false, -1, -1},
        {"filter", false, false, false, 0, 0, true, -1, -1},
        {"destination refuses", false, false, false, 0, 0, false, 0, -1},
        {"source refuses", false, false, false, 0, 0, false, -1, 1},
    };
    for (const Case& lCase : kCases)
    {
        Recorder lLog;
        TestPlug lSource;
        TestPlug lDestination;
        TestPlug lExisting;
        ASSERT_TRUE(lDestination.ConnectSrc(&lExisting));
        lDestination.SetStateFlag(lCase.mDestinationBitsCleared, false);
        lSource.SetStateFlag(lCase.mSourceBitsCleared, false);
        if (lCase.mDestinationFilterRefuses)
        {
            lDestination.SetConnectionFilter(PlugListFilter(), 0);
        }
        lDestination.mRefuseKind = lCase.mDestinationRefusedKind;
        lSource.mRefuseKind = lCase.mSourceRefusedKind;
        lLog.Watch(&lSource);
        lLog.Watch(&lDestination);

        KPlug* lFrom = lCase.mNullSource ? nullptr : &lSource;
        KPlug* lTo = lCase.mNullDestination ? nullptr : (lCase.mSelf ? &lSource : &lDestination);
        EXPECT_FALSE(KPlug::Connect(lFrom, lTo, 0)) << lCase.mName;
        for (const Event& lEvent : lLog.mEvents)
        {
            EXPECT_LE(lEvent.mKind, 1) << lCase.mName;
        }
        if (lCase.mSelf || lCase.mNullSource || lCase.mNullDestination)
        {
            EXPECT_TRUE(lLog.mEvents.empty()) << lCase.mName;
        }
        EXPECT_EQ(Sources(lDestination), std::vector<KPlug*>{&lExisting}) << lCase.mName;
        EXPECT_EQ(lSource.GetDstCount(), 0) << lCase.mName;
        EXPECT_EQ(lSource.GetSrcCount(), 0) << lCase.mName;
    }
}

// A plug connected to itself, directly or through a view of itself, would
// take two entries in one list. It is refused before any room is asked for:
// with the list full, no request is made and a refused one could change
// nothing.
TEST(KPlugTest, ASelfConnectionIsRefusedAndTakesNoMemory)
{
    struct Case
    {
        const char* mName;
        bool mFromView;
        bool mToView;
        uint8_t mFlags;
    };
    const Case kCases[] = {
        {"plug to itself", false, false, 0},
        {"one-sided", false, false, kKPlugConnectionOneSided},
        {"view to its plug", true, false, 0},
        {"plug to its view", false, true, 0},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        Recorder lLog;
        TestPlug P;
        TestPlug lSource;
        TestPlug lDestination;
        TestPlug lExtra;
        // Three entries: the list's first block has room for one more only.
        ASSERT_TRUE(P.ConnectSrc(&lSource));
        ASSERT_TRUE(P.ConnectSrc(&lExtra));
        ASSERT_TRUE(P.ConnectDst(&lDestination));
        KPlug* lView = P.GetFilteredView(DataPlugFilter());
        ASSERT_NE(lView, nullptr);
        const std::vector<KPlug*> lSources = Sources(P);
        const std::vector<KPlug*> lDestinations = Destinations(P);
        const std::vector<KPlug*> lViewSources = Sources(*lView);
        const std::vector<KPlug*> lViewDestinations = Destinations(*lView);
        KPlug* lFrom = lCase.mFromView ? lView : &P;
        KPlug* lTo = lCase.mToView ? lView : &P;
        lLog.Watch(&P);
        lLog.Watch(lView);
        ForEachRefusedRequest(
            [&] {
                lLog.mEvents.clear();
                const bool lConnected = KPlug::Connect(lFrom, lTo, lCase.mFlags);
                for (const Event& lEvent : lLog.mEvents)
                {
                    EXPECT_LE(lEvent.mKind, eKPlugAskDestination);
                }
                return lConnected;
            },
            [&](bool pConnected, bool pRefused, uint64_t pRequest) {
                EXPECT_FALSE(pConnected) << "request " << pRequest;
                EXPECT_FALSE(pRefused) << "request " << pRequest;
                EXPECT_EQ(Sources(P), lSources) << "request " << pRequest;
                EXPECT_EQ(Destinations(P), lDestinations) << "request " << pRequest;
                EXPECT_EQ(Sources(*lView), lViewSources) << "request " << pRequest;
                EXPECT_EQ(Destinations(*lView), lViewDestinations) << "request " << pRequest;
            });
    }
}

TEST(KPlugTest, ReplaceSourceSendsBeforeAndAfterPairsAroundTheExchange)
{
    Recorder lLog;
    TestPlug D;
    TestPlug lFirst;
    TestPlug A;
    TestPlug lLast;
    TestPlug B;
    ASSERT_TRUE(D.ConnectSrc(&lFirst));
    ASSERT_TRUE(D.ConnectSrc(&A));
    ASSERT_TRUE(D.ConnectSrc(&lLast));
    lLog.Watch(&D);
    lLog.Watch(&A);
    lLog.Watch(&B);

    ASSERT_TRUE(D.ReplaceSrc(&A, &B, -1));
    const std::vector<Event> kExpected = {
        {12, &D, -1, &A}, {10, &A, -1, &D},                                    // before pair
        {6, &D, 1, &A},   {7, &A, 0, &D},   {8, &D, 1, &A},   {9, &A, 0, &D},  // disconnection
        {0, &D, -1, &B},  {1, &B, -1, &D},  {2, &D, -1, &B},  {3, &B, -1, &D}, // connection
        {4, &D, 1, &B},   {5, &B, 0, &D},   {13, &D, -1, &A}, {11, &A, -1, &D} // after pair
    };
    EXPECT_EQ(lLog.mEvents, kExpected);
    EXPECT_EQ(Sources(D), (std::vector<KPlug*>{&lFirst, &B, &lLast}));
    EXPECT_EQ(A.GetDstCount(), 0);

    lLog.mEvents.clear();
    EXPECT_FALSE(D.ReplaceSrc(&A, &B, -1));
    EXPECT_TRUE(lLog.mEvents.empty());
}

TEST(KPlugTest, ReplaceDestinationMirrorsTheSourceSideAndPlacesInTheNewPlug)
{
    Recorder lLog;
    TestPlug S;
    TestPlug lFirst;
    TestPlug A;
    TestPlug lLast;
    TestPlug B;
    TestPlug lOwnOfB;
    ASSERT_TRUE(S.ConnectDst(&lFirst));
    ASSERT_TRUE(S.ConnectDst(&A));
    ASSERT_TRUE(S.ConnectDst(&lLast));
    ASSERT_TRUE(B.ConnectSrc(&lOwnOfB));
    lLog.Watch(&S);
    lLog.Watch(&A);
    lLog.Watch(&B);

    // The old plug is the destination end (12, 13), this plug the source end
    // (10, 11); S goes before B's source at index 0.
    ASSERT_TRUE(S.ReplaceDst(&A, &B, 0));
    const std::vector<Event> kExpected = {
        {12, &A, -1, &S}, {10, &S, -1, &A},                                    // before pair
        {6, &A, 0, &S},   {7, &S, 1, &A},   {8, &A, 0, &S},   {9, &S, 1, &A},  // disconnection
        {0, &B, -1, &S},  {1, &S, -1, &B},  {2, &B, -1, &S},  {3, &S, -1, &B}, // connection
        {4, &B, 0, &S},   {5, &S, 1, &B},   {13, &A, -1, &S}, {11, &S, -1, &A} // after pair
    };
    EXPECT_EQ(lLog.mEvents, kExpected);
    EXPECT_EQ(Destinations(S), (std::vector<KPlug*>{&lFirst, &B, &lLast}));
    EXPECT_EQ(Sources(B), (std::vector<KPlug*>{&S, &lOwnOfB}));
    EXPECT_EQ(A.GetSrcCount(), 0);
}

TEST(KPlugTest, ReplacementWhoseDisconnectionFailsStillSendsBothPairs)
{
    Recorder lLog;
    TestPlug D;
    TestPlug A;
    TestPlug B;
    ASSERT_TRUE(D.ConnectSrc(&A));
    // A no longer accepts D, so the disconnection is refused.
    A.SetConnectionFilter(PlugListFilter(), 0);
    lLog.Watch(&D);
    lLog.Watch(&A);
    lLog.Watch(&B);

    EXPECT_FALSE(D.ReplaceSrc(&A, &B, -1));
    EXPECT_EQ(lLog.Kinds(), (std::vector<int>{12, 10, 13, 11}));
    EXPECT_EQ(Sources(D), std::vector<KPlug*>{&A});
    EXPECT_EQ(B.GetDstCount(), 0);
    A.SetConnectionFilter(nullptr, 0);
}

TEST(KPlugTest, ViewsCreatedLateMirrorAndPlaceEntriesInTheParentsOrder)
{
    Recorder lLog;
    TestPlug D;
    TestPlug S1;
    TestPlug P(&gPlugClassInfo_KPlugList);
    TestPlug S2;
    ASSERT_TRUE(D.ConnectSrc(&S1));
    ASSERT_TRUE(D.ConnectSrc(&P));
    ASSERT_TRUE(D.ConnectSrc(&S2));

    KPlug* lView = D.GetFilteredView(DataPlugFilter());
    ASSERT_NE(lView, &D);
    EXPECT_EQ(D.GetFilteredView(DataPlugFilter()), lView);
    // No filter, "None" and KPlug's read the plug's own lists; any other
    // class has a view of its own, made only when asked for.
    for (KPlugFilter* lOwn : {static_cast<KPlugFilter*>(nullptr), KPlugClassGetFilter(gPlugClassIndex_None),
                              KPlugClassGetFilter(gPlugClassIndex_KPlug)})
    {
        EXPECT_EQ(D.FindFilteredView(lOwn), &D);
        EXPECT_EQ(D.GetFilteredView(lOwn), &D);
    }
    EXPECT_EQ(D.FindFilteredView(DataPlugFilter()), lView);
    EXPECT_EQ(D.FindFilteredView(PlugListFilter()), nullptr);
    EXPECT_EQ(D.GetViewCount(), 1);
    EXPECT_EQ(Sources(*lView), (std::vector<KPlug*>{&S1, &S2}));
    EXPECT_EQ(D.GetSrcCountFiltered(gPlugClassIndex_KDataPlug), 2);
    EXPECT_EQ(D.GetSrcAtFiltered(1, gPlugClassIndex_KDataPlug), &S2);
    EXPECT_EQ(D.GetSrcCountFiltered(-1), 3);

    lLog.Watch(lView);
    TestPlug P2(&gPlugClassInfo_KPlugList);
    ASSERT_TRUE(D.ConnectSrc(&P2));
    EXPECT_TRUE(lLog.mEvents.empty());
    EXPECT_EQ(lView->GetSrcCount(), 2);

    // Before S2 in the parent: after S1 in the view.
    TestPlug S3;
    ASSERT_TRUE(D.ConnectSrcAt(2, &S3));
    EXPECT_EQ(Sources(D), (std::vector<KPlug*>{&S1, &P, &S3, &S2, &P2}));
    EXPECT_EQ(Sources(*lView), (std::vector<KPlug*>{&S1, &S3, &S2}));
    EXPECT_EQ(lLog.mEvents.back(), (Event{4, lView, 1, &S3}));

    // Connecting before a plug that is not a source appends.
    TestPlug S4;
    ASSERT_TRUE(KPlug::ConnectAt(&S4, -1, &D, 99, 0));
    EXPECT_EQ(D.GetSrc(D.GetSrcCount() - 1), &S4);
}

// A destination without views takes a connection without looking for views
// at all; a view made by a listener in the middle of that connection, before
// or after the entry is in, still mirrors it exactly once.
TEST(KPlugTest, AViewMadeDuringAConnectionMirrorsIt)
{
    for (const int lKind : {eKPlugBeforeSrcConnect, eKPlugAfterSrcConnect})
    {
        struct Maker
        {
            int mKind;
            KPlug* mView = nullptr;
        } lMaker = {lKind};
        TestPlug D;
        TestPlug S1;
        TestPlug S2;
        D.AddListener(&lMaker, nullptr, nullptr,
                      [](void* pReceiver, const KPlugRoute*, int pKind, KPlug* pSender, int, KPlug*, uint8_t, KPlug*) {
                          Maker* lMaker = static_cast<Maker*>(pReceiver);
                          if (pKind == lMaker->mKind && !lMaker->mView)
                          {
                              lMaker->mView = pSender->GetFilteredView(DataPlugFilter());
                          }
                      });
        ASSERT_TRUE(D.ConnectSrc(&S1));
        ASSERT_NE(lMaker.mView, nullptr) << lKind;
        EXPECT_EQ(Sources(*lMaker.mView), (std::vector<KPlug*>{&S1})) << lKind;
        ASSERT_TRUE(D.ConnectSrc(&S2));
        EXPECT_EQ(Sources(*lMaker.mView), (std::vector<KPlug*>{&S1, &S2})) << lKind;
        ASSERT_TRUE(D.DisconnectSrc(&S1));
        EXPECT_EQ(Sources(*lMaker.mView), (std::vector<KPlug*>{&S2})) << lKind;
    }
}

// A view made while one of its mirrored entries is refused memory would miss
// that connection for as long as it is kept (a manager that then cannot see
// its scene destroys the scene's nodes first): it is not kept, and the next
// request makes it whole. Sources of both kinds, past the first list growth.
TEST(KPlugTest, AViewRefusedAnEntryIsNotKeptAndIsMadeWholeLater)
{
    uint64_t lRefusals = 0;
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        TestPlug D;
        std::vector<std::unique_ptr<TestPlug>> lSources;
        std::vector<KPlug*> lData;
        for (int i = 0; i < 12; ++i)
        {
            lSources.push_back(
                std::make_unique<TestPlug>(i % 3 == 0 ? &gPlugClassInfo_KPlugList : &gPlugClassInfo_KDataPlug));
            ASSERT_TRUE(D.ConnectSrc(lSources.back().get()));
            if (i % 3 != 0)
            {
                lData.push_back(lSources.back().get());
            }
        }
        KPlug* lView = nullptr;
        bool lRefused = false;
        {
            const AllocationMeter lMeter(lRequest);
            lView = D.GetFilteredView(DataPlugFilter());
            lRefused = lMeter.Failed();
        }
        if (lView)
        {
            EXPECT_EQ(Sources(*lView), lData) << "request " << lRequest;
        }
        else
        {
            EXPECT_TRUE(lRefused) << "request " << lRequest;
            EXPECT_EQ(D.FindFilteredView(DataPlugFilter()), nullptr) << "request " << lRequest;
            EXPECT_EQ(D.GetViewCount(), 0) << "request " << lRequest;
            KPlug* lLater = D.GetFilteredView(DataPlugFilter());
            ASSERT_NE(lLater, nullptr);
            EXPECT_EQ(Sources(*lLater), lData) << "request " << lRequest;
        }
        if (!lRefused)
        {
            break;
        }
        ++lRefusals;
    }
    EXPECT_GT(lRefusals, 1u);
}

TEST(KPlugTest, ConnectingToAViewConnectsItsParent)
{
    Recorder lLog;
    TestPlug D;
    TestPlug S;
    KPlug* lView = D.GetFilteredView(DataPlugFilter());
    lLog.Watch(lView);
    lLog.Watch(&D);
    ASSERT_TRUE(KPlug::Connect(&S, lView, 0));
    EXPECT_EQ(Sources(D), std::vector<KPlug*>{&S});
    EXPECT_EQ(Sources(*lView), std::vector<KPlug*>{&S});
    EXPECT_EQ(Destinations(S), std::vector<KPlug*>{&D});
    ASSERT_GE(lLog.mEvents.size(), 2u);
    EXPECT_EQ(lLog.mEvents[0], (Event{0, lView, -1, &S}));
    EXPECT_EQ(lLog.mEvents[1], (Event{0, &D, -1, &S}));

    ASSERT_TRUE(lView->DisconnectSrcAt(0));
    EXPECT_EQ(D.GetSrcCount(), 0);
    EXPECT_EQ(S.GetDstCount(), 0);
}

TEST(KPlugTest, SetSrcAtAppendsAtTheCountAndReplacesInside)
{
    TestPlug D;
    TestPlug A;
    TestPlug B;
    TestPlug C;
    EXPECT_TRUE(D.SetSrcAt(0, &A));
    EXPECT_TRUE(D.SetSrcAt(1, &B));
    EXPECT_EQ(Sources(D), (std::vector<KPlug*>{&A, &B}));
    EXPECT_TRUE(D.SetSrcAt(0, &C));
    EXPECT_EQ(Sources(D), (std::vector<KPlug*>{&C, &B}));
    EXPECT_FALSE(D.SetSrcAt(-1, &A));
    EXPECT_EQ(A.GetDstCount(), 0);
}

// Whichever end must grow, a source's empty list or a destination whose
// room is full, a refused growth leaves both lists as they were.
TEST(KPlugTest, FailedGrowthOfAConnectionListKeepsEveryListAsItWas)
{
    const auto lConnectRefusingGrowth = [](KPlug* pSource, KPlug* pDestination) {
        const KMemoryFunctions lSaved = KMemoryGetFunctions();
        KMemoryFunctions lFailing = lSaved;
        // A list's first block is allocated, its growth reallocated.
        lFailing.mAlloc = [](size_t) -> void* { return nullptr; };
        lFailing.mRealloc = [](void*, size_t) -> void* { return nullptr; };
        KMemorySetFunctions(lFailing);
        const bool lConnected = KPlug::Connect(pSource, pDestination, 0);
        KMemorySetFunctions(lSaved);
        return lConnected;
    };
    struct Case
    {
        int mHeld;           // sources the destination holds already
        bool mSourceHasRoom; // whether the source holds an entry already
        bool mConnects;
    };
    // A list takes room for four entries at first, seven when it grows.
    const Case kCases[] = {{1, false, false}, {1, true, true}, {4, true, false}, {6, true, true}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << lCase.mHeld << " held, source has room " << lCase.mSourceHasRoom);
        TestPlug D;
        TestPlug S;
        TestPlug lExtra;
        std::vector<TestPlug> lOthers(size_t(lCase.mHeld));
        for (TestPlug& lOther : lOthers)
        {
            ASSERT_TRUE(D.ConnectSrc(&lOther));
        }
        if (lCase.mSourceHasRoom)
        {
            ASSERT_TRUE(S.ConnectSrc(&lExtra));
        }
        std::vector<KPlug*> lExpected = Sources(D);
        if (lCase.mConnects)
        {
            lExpected.push_back(&S);
        }
        EXPECT_EQ(lConnectRefusingGrowth(&S, &D), lCase.mConnects);
        EXPECT_EQ(Sources(D), lExpected);
        EXPECT_EQ(Destinations(S), lCase.mConnects ? std::vector<KPlug*>{&D} : std::vector<KPlug*>{});
    }
}

// A long list, with plugs held several times, stays in order and finds the
// last entry of each plug through insertions and removals at the front, the
// middle and the end.
TEST(KPlugTest, LongListsFindTheLastEntryOfEachPlugThroughChanges)
{
    TestPlug lDestination;
    std::vector<TestPlug> lPlugs(48);
    std::vector<KPlug*> lModel;
    std::mt19937 lRandom(17);
    const auto lCheck = [&](int pStep) {
        ASSERT_EQ(Sources(lDestination), lModel) << pStep;
        for (TestPlug& lPlug : lPlugs)
        {
            int lLast = -1;
            for (size_t i = 0; i < lModel.size(); ++i)
            {
                lLast = lModel[i] == &lPlug ? int(i) : lLast;
            }
            ASSERT_EQ(lDestination.FindSrc(&lPlug), lLast) << pStep;
        }
    };
    for (int lStep = 0; lStep < 1500; ++lStep)
    {
        // Grow to about a hundred entries, then shrink to none.
        const bool lGrow = lStep < 700 ? lRandom() % 4 != 0 : lRandom() % 4 == 0;
        if (lGrow || lModel.empty())
        {
            KPlug* lPlug = &lPlugs[lRandom() % lPlugs.size()];
            const int lAt = int(lRandom() % (lModel.size() + 1));
            // The new entry goes before the last entry of the plug at the index.
            int lBefore = int(lModel.size());
            for (size_t i = 0; lAt < int(lModel.size()) && i < lModel.size(); ++i)
            {
                lBefore = lModel[i] == lModel[size_t(lAt)] ? int(i) : lBefore;
            }
            ASSERT_TRUE(lDestination.ConnectSrcAt(lAt, lPlug));
            lModel.insert(lModel.begin() + lBefore, lPlug);
        }
        else
        {
            // Disconnecting a plug removes its last entry.
            KPlug* lPlug = lModel[lRandom() % lModel.size()];
            ASSERT_TRUE(lDestination.DisconnectSrc(lPlug));
            for (size_t i = lModel.size(); i-- > 0;)
            {
                if (lModel[i] == lPlug)
                {
                    lModel.erase(lModel.begin() + long(i));
                    break;
                }
            }
        }
        lCheck(lStep);
    }
}

// Entries leaving a long list one after another along it, in walks of
// several shapes, with entries added among them now and then on both sides:
// both sides keep their order, and every plug is found where it stands,
// whether the removals are on the sources, ahead of the destinations, or on
// the destinations.
TEST(KPlugTest, WalksOfRemovalsAlongLongListsKeepOrderAndSearches)
{
    struct Walk
    {
        const char* mName;
        // The index of the k-th removal from a side of pCount entries.
        int (*mAt)(int pK, int pCount);
    };
    const Walk lWalks[] = {
        {"forward, every other", [](int pK, int) { return pK; }},
        {"backward", [](int pK, int) { return 45 - pK; }},
        {"out from the middle both ways", [](int pK, int pCount) { return pCount / 2 + (pK % 2 ? pK : -pK) / 3; }},
        {"leaps", [](int pK, int pCount) { return pK * 37 % pCount; }},
        {"forward, then from the front", [](int pK, int) { return pK < 20 ? 30 + pK : 0; }},
    };
    constexpr int kStart = 60;
    for (const Walk& lWalk : lWalks)
    {
        for (const bool lSources : {true, false})
        {
            SCOPED_TRACE(std::string(lWalk.mName) + (lSources ? ", sources" : ", destinations"));
            TestPlug lHub;
            std::vector<std::unique_ptr<TestPlug>> lPool;
            std::vector<KPlug*> lSrcModel;
            std::vector<KPlug*> lDstModel;
            const auto lNew = [&lPool]() {
                lPool.push_back(std::make_unique<TestPlug>());
                return lPool.back().get();
            };
            // Adds a new plug at pAt of one side (the end when pAt is the count).
            const auto lAdd = [&](bool pSide, int pAt) {
                std::vector<KPlug*>& lModel = pSide ? lSrcModel : lDstModel;
                KPlug* lPlug = lNew();
                ASSERT_TRUE(pSide ? lHub.ConnectSrcAt(pAt, lPlug) : lHub.ConnectDstAt(pAt, lPlug));
                lModel.insert(lModel.begin() + pAt, lPlug);
            };
            for (int i = 0; i < kStart; ++i)
            {
                lAdd(true, i);
                lAdd(false, i);
            }
            std::vector<KPlug*>& lWalked = lSources ? lSrcModel : lDstModel;
            std::vector<KPlug*>& lOther = lSources ? lDstModel : lSrcModel;
            int lLastAt = 0;
            for (int lK = 0; lK < 40; ++lK)
            {
                const int lCount = int(lWalked.size());
                const int lAt = std::min(std::max(lWalk.mAt(lK, lCount), 0), lCount - 1);
                ASSERT_TRUE(lSources ? lHub.DisconnectSrcAt(lAt) : lHub.DisconnectDstAt(lAt)) << lK;
                lWalked.erase(lWalked.begin() + lAt);
                lLastAt = lAt;
                switch (lK % 6)
                {
                case 1: lAdd(lSources, lLastAt); break;
                case 2: lAdd(!lSources, int(lOther.size()) / 2); break;
                case 3: lAdd(lSources, int(lWalked.size())); break;
                case 5: lAdd(lSources, lK % 4 == 1 ? 0 : std::min(lLastAt + 3, int(lWalked.size()))); break;
                default: break;
                }
                ASSERT_EQ(Sources(lHub), lSrcModel) << lK;
                ASSERT_EQ(Destinations(lHub), lDstModel) << lK;
                for (const std::unique_ptr<TestPlug>& lPlug : lPool)
                {
                    const auto lSrcAt = std::find(lSrcModel.begin(), lSrcModel.end(), lPlug.get());
                    const auto lDstAt = std::find(lDstModel.begin(), lDstModel.end(), lPlug.get());
                    ASSERT_EQ(lHub.FindSrc(lPlug.get()),
                              lSrcAt == lSrcModel.end() ? -1 : int(lSrcAt - lSrcModel.begin()))
                        << lK;
                    ASSERT_EQ(lHub.FindDst(lPlug.get()),
                              lDstAt == lDstModel.end() ? -1 : int(lDstAt - lDstModel.begin()))
                        << lK;
                }
            }
        }
    }
}

// Entries put at the front, in the middle and at the end of both sides, with
// removals that open a gap at the front: every entry keeps its own flags at
// both ends as the list grows, closes up and moves into a larger block.
TEST(KPlugTest, EachEntryKeepsItsFlagsAsTheListGrowsAndMoves)
{
    TestPlug lHub;
    std::vector<std::unique_ptr<TestPlug>> lPlugs;
    std::vector<std::pair<KPlug*, uint8_t>> lSources;
    std::vector<std::pair<KPlug*, uint8_t>> lDestinations;
    const auto lCheck = [&](int pStep) {
        ASSERT_EQ(lHub.GetSrcCount(), int(lSources.size())) << pStep;
        ASSERT_EQ(lHub.GetDstCount(), int(lDestinations.size())) << pStep;
        for (size_t i = 0; i < lSources.size(); ++i)
        {
            ASSERT_EQ(lHub.GetSrc(int(i)), lSources[i].first) << pStep;
            ASSERT_EQ(lHub.GetSrcFlags(int(i)), lSources[i].second) << pStep;
            ASSERT_EQ(lSources[i].first->GetDstFlags(lSources[i].first->FindDst(&lHub)), lSources[i].second) << pStep;
        }
        for (size_t i = 0; i < lDestinations.size(); ++i)
        {
            ASSERT_EQ(lHub.GetDst(int(i)), lDestinations[i].first) << pStep;
            ASSERT_EQ(lHub.GetDstFlags(int(i)), lDestinations[i].second) << pStep;
            ASSERT_EQ(lDestinations[i].first->GetSrcFlags(lDestinations[i].first->FindSrc(&lHub)),
                      lDestinations[i].second)
                << pStep;
        }
    };
    for (int lStep = 0; lStep < 120; ++lStep)
    {
        // Any flags but the one-sided bit, which changes how a connection is kept.
        const uint8_t lFlags = uint8_t((lStep * 37 + 1) & ~kKPlugConnectionOneSided);
        const bool lSource = lStep % 2 == 0;
        std::vector<std::pair<KPlug*, uint8_t>>& lSide = lSource ? lSources : lDestinations;
        const int lAt = lStep % 3 == 0 ? 0 : lStep % 3 == 1 ? int(lSide.size() / 2) : -1;
        lPlugs.push_back(std::make_unique<TestPlug>());
        KPlug* lPlug = lPlugs.back().get();
        ASSERT_TRUE(lSource ? lHub.ConnectSrcAt(lAt, lPlug, lFlags) : lHub.ConnectDstAt(lAt, lPlug, lFlags));
        lSide.insert(lAt < 0 || lAt >= int(lSide.size()) ? lSide.end() : lSide.begin() + lAt, {lPlug, lFlags});
        if (lStep % 5 == 4 && lSources.size() > 1)
        {
            ASSERT_TRUE(lHub.DisconnectSrcAt(1));
            lSources.erase(lSources.begin() + 1);
        }
        lCheck(lStep);
    }
}
// Random insertions and removals at any index of either side of one hub,
// mixed with growth from short lists to long ones (past where the list
// counts its plugs) and back, checked at every step against a plain model
// of plugs and flags: both sides keep their order and every entry its flags,
// and the search of every plug answers its last entry on each side.
TEST(KPlugTest, ListsMatchAPlainModelThroughRandomChangesAtAnyIndex)
{
    struct Entry
    {
        KPlug* mPlug;
        uint8_t mFlags;
    };
    TestPlug lHub;
    std::vector<std::unique_ptr<TestPlug>> lPool;
    for (int i = 0; i < 150; ++i)
    {
        lPool.push_back(std::make_unique<TestPlug>());
    }
    std::vector<Entry> lModels[2];
    std::mt19937 lRandom(43);
    const auto lLast = [](const std::vector<Entry>& pModel, const KPlug* pPlug) {
        for (size_t i = pModel.size(); i-- > 0;)
        {
            if (pModel[i].mPlug == pPlug)
            {
                return int(i);
            }
        }
        return -1;
    };
    size_t lTarget = 0;
    size_t lLongest = 0;
    for (int lStep = 0; lStep < 12000; ++lStep)
    {
        if (lStep % 400 == 0)
        {
            // Alternately short and long lists.
            lTarget = lStep % 800 == 0 ? 2 + lRandom() % 10 : 40 + lRandom() % 160;
        }
        const bool lSources = lRandom() % 2 == 0;
        std::vector<Entry>& lModel = lModels[lSources ? 0 : 1];
        const size_t lTotal = lModels[0].size() + lModels[1].size();
        const bool lGrow = lModel.empty() || (lTotal < lTarget ? lRandom() % 4 != 0 : lRandom() % 4 == 0);
        if (lGrow)
        {
            // Mostly plugs held once, some held several times.
            KPlug* lPlug = lPool[lRandom() % lPool.size()].get();
            const uint8_t lFlags = uint8_t(lRandom() & ~unsigned(kKPlugConnectionOneSided));
            const int lAt = int(lRandom() % (lModel.size() + 2)) - 1;
            // Outside the list appends; otherwise the new entry goes before the
            // last entry of the plug standing at the index.
            const int lBefore =
                lAt < 0 || lAt >= int(lModel.size()) ? int(lModel.size()) : lLast(lModel, lModel[size_t(lAt)].mPlug);
            ASSERT_TRUE(lSources ? lHub.ConnectSrcAt(lAt, lPlug, lFlags) : lHub.ConnectDstAt(lAt, lPlug, lFlags))
                << lStep;
            lModel.insert(lModel.begin() + lBefore, {lPlug, lFlags});
        }
        else
        {
            // Removing at an index removes the last entry of the plug there.
            const int lAt = int(lRandom() % lModel.size());
            ASSERT_TRUE(lSources ? lHub.DisconnectSrcAt(lAt) : lHub.DisconnectDstAt(lAt)) << lStep;
            lModel.erase(lModel.begin() + lLast(lModel, lModel[size_t(lAt)].mPlug));
        }
        lLongest = std::max(lLongest, lModels[0].size() + lModels[1].size());
        ASSERT_EQ(lHub.GetSrcCount(), int(lModels[0].size())) << lStep;
        ASSERT_EQ(lHub.GetDstCount(), int(lModels[1].size())) << lStep;
        for (size_t i = 0; i < lModels[0].size(); ++i)
        {
            ASSERT_EQ(lHub.GetSrc(int(i)), lModels[0][i].mPlug) << lStep << " source " << i;
            ASSERT_EQ(lHub.GetSrcFlags(int(i)), lModels[0][i].mFlags) << lStep << " source " << i;
        }
        for (size_t i = 0; i < lModels[1].size(); ++i)
        {
            ASSERT_EQ(lHub.GetDst(int(i)), lModels[1][i].mPlug) << lStep << " destination " << i;
            ASSERT_EQ(lHub.GetDstFlags(int(i)), lModels[1][i].mFlags) << lStep << " destination " << i;
        }
        for (const std::unique_ptr<TestPlug>& lPlug : lPool)
        {
            ASSERT_EQ(lHub.FindSrc(lPlug.get()), lLast(lModels[0], lPlug.get())) << lStep;
            ASSERT_EQ(lHub.FindDst(lPlug.get()), lLast(lModels[1], lPlug.get())) << lStep;
            ASSERT_EQ(lHub.IsConnectedSrc(lPlug.get()), lLast(lModels[0], lPlug.get()) >= 0) << lStep;
            ASSERT_EQ(lHub.IsConnectedDst(lPlug.get()), lLast(lModels[1], lPlug.get()) >= 0) << lStep;
        }
    }
    // Long enough for the list to count its plugs.
    EXPECT_GT(lLongest, 64u);
}

// Two long-listed hubs and a pool of plugs under random connects at an
// index, from either end, disconnects by plug and by index, replacements,
// settings in place and deletions: every search on every list answers the
// last entry of the plug that a scan finds, on both sides, and both ends
// hold each connection equally often.
TEST(KPlugTest, SearchesMatchAScanThroughEveryKindOfChange)
{
    std::vector<std::unique_ptr<TestPlug>> lPlugs;
    for (int i = 0; i < 40; ++i)
    {
        lPlugs.push_back(std::make_unique<TestPlug>());
    }
    std::mt19937 lRandom(29);
    const auto lPick = [&]() -> KPlug* { return lPlugs[lRandom() % lPlugs.size()].get(); };
    const auto lIndex = [&](int pCount) { return int(lRandom() % unsigned(pCount + 2)) - 1; };
    const auto lLast = [](const KPlug& pList, const KPlug* pPlug, bool pSources) {
        int lAt = -1;
        const int lCount = pSources ? pList.GetSrcCount() : pList.GetDstCount();
        for (int i = 0; i < lCount; ++i)
        {
            lAt = (pSources ? pList.GetSrc(i) : pList.GetDst(i)) == pPlug ? i : lAt;
        }
        return lAt;
    };
    const auto lHeld = [](const KPlug& pList, const KPlug* pPlug, bool pSources) {
        int lHeld = 0;
        const int lCount = pSources ? pList.GetSrcCount() : pList.GetDstCount();
        for (int i = 0; i < lCount; ++i)
        {
            lHeld += (pSources ? pList.GetSrc(i) : pList.GetDst(i)) == pPlug ? 1 : 0;
        }
        return lHeld;
    };
    int lLongest = 0;
    for (int lStep = 0; lStep < 4000; ++lStep)
    {
        // The first two plugs are the hubs; each step changes one of them.
        KPlug* lHub = lPlugs[lRandom() % 2].get();
        KPlug* lPlug = lPick();
        const bool lShrink = lStep % 1000 >= 700;
        switch (lRandom() % (lShrink ? 11 : 8))
        {
        case 0: lHub->ConnectSrcAt(lIndex(lHub->GetSrcCount()), lPlug); break;
        case 1: lHub->ConnectDstAt(lIndex(lHub->GetDstCount()), lPlug); break;
        case 2: lPlug->ConnectDst(lHub); break;
        case 3:
            if (lHub->GetSrcCount() > 0)
            {
                lHub->ReplaceSrc(lHub->GetSrc(int(lRandom() % unsigned(lHub->GetSrcCount()))), lPlug,
                                 lIndex(lPlug->GetDstCount()));
            }
            break;
        case 4:
            if (lHub->GetDstCount() > 0)
            {
                lHub->ReplaceDst(lHub->GetDst(int(lRandom() % unsigned(lHub->GetDstCount()))), lPlug,
                                 lIndex(lPlug->GetSrcCount()));
            }
            break;
        case 5: lHub->SetSrcAt(lIndex(lHub->GetSrcCount()), lPlug); break;
        case 6: lHub->SetDstAt(lIndex(lHub->GetDstCount()), lPlug); break;
        case 7: lHub->DisconnectSrc(lPlug); break;
        case 8: lHub->DisconnectDstAt(lIndex(lHub->GetDstCount())); break;
        case 9: lHub->DisconnectSrcAt(lIndex(lHub->GetSrcCount())); break;
        default:
            // Deleting a pool plug (never a hub) ends all its connections.
            lPlugs[2 + lRandom() % (lPlugs.size() - 2)] = std::make_unique<TestPlug>();
            break;
        }
        lLongest = std::max(lLongest, lHub->GetSrcCount() + lHub->GetDstCount());
        for (const std::unique_ptr<TestPlug>& lList : lPlugs)
        {
            for (const std::unique_ptr<TestPlug>& lOther : lPlugs)
            {
                ASSERT_EQ(lList->FindSrc(lOther.get()), lLast(*lList, lOther.get(), true)) << lStep;
                ASSERT_EQ(lList->FindDst(lOther.get()), lLast(*lList, lOther.get(), false)) << lStep;
                ASSERT_EQ(lList->IsConnectedSrc(lOther.get()), lHeld(*lList, lOther.get(), true) > 0) << lStep;
                ASSERT_EQ(lList->IsConnectedDst(lOther.get()), lHeld(*lList, lOther.get(), false) > 0) << lStep;
                ASSERT_EQ(lHeld(*lList, lOther.get(), true), lHeld(*lOther, lList.get(), false)) << lStep;
            }
        }
    }
    // Long enough for the lists to count their plugs.
    EXPECT_GT(lLongest, 64);
}

TEST(KPlugTest, ParentLinksAndDestructionOfChildren)
{
    PlugSystemScope lSystem;
    TestPlug* lParent = new TestPlug;
    TestPlug lOtherParent;
    TestPlug lChild;
    EXPECT_TRUE(lParent->AddChild(&lChild));
    EXPECT_FALSE(lParent->AddChild(&lChild));
    EXPECT_FALSE(lOtherParent.RemoveChild(&lChild));
    EXPECT_EQ(lChild.GetParent(), lParent);

    // A view that is no event root is only detached when its parent goes; an
    // event-root view is destroyed.
    TestPlug lDetachedView;
    lDetachedView.SetConnectionFilter(DataPlugFilter(), eKPlugView);
    EXPECT_TRUE(lParent->AddChild(&lDetachedView));
    EXPECT_EQ(lParent->GetViewCount(), 1);
    KPlug* lOwnedView = lParent->GetFilteredView(PlugListFilter());
    EXPECT_EQ(lParent->GetViewCount(), 2);
    const HdlKObject lOwnedHandle = HdlKObject::Of(lOwnedView);

    const int lLiveBefore = KPlugGetLiveCount();
    lParent->Destruct();
    EXPECT_EQ(KPlugGetLiveCount(), lLiveBefore - 1);
    EXPECT_EQ(lDetachedView.GetParent(), nullptr);
    EXPECT_EQ(lParent->GetViewCount(), 0);
    EXPECT_TRUE(lParent->HasStateFlag(eKPlugDestroying));
    EXPECT_FALSE(lOwnedHandle.IsAlive());
    lParent->Destroy(0);
}

TEST(KPlugTest, ListenerThatDeactivatesItselfHearsNothingMore)
{
    TestPlug D;
    TestPlug S;
    struct Counter
    {
        int mCalls = 0;
        KPlugListener* mSelf = nullptr;
    } lCounter;
    lCounter.mSelf = D.AddListener(&lCounter, nullptr, nullptr,
                                   [](void* pReceiver, const KPlugRoute*, int, KPlug*, int, KPlug*, uint8_t, KPlug*) {
                                       Counter* lThis = static_cast<Counter*>(pReceiver);
                                       ++lThis->mCalls;
                                       KPlug::DeactivateListener(lThis->mSelf);
                                   });
    ASSERT_TRUE(D.ConnectSrc(&S));
    EXPECT_EQ(lCounter.mCalls, 1);
}

TEST(KPlugTest, EventsClimbToTheFirstEventRootWithTheirRoute)
{
    TestPlug lRoot;
    TestPlug lMiddle;
    TestPlug lLeaf;
    TestPlug lSource;
    lRoot.AddChild(&lMiddle);
    lMiddle.AddChild(&lLeaf);
    struct Seen
    {
        std::vector<KPlug*> mRoute;
    } lSeen;
    lRoot.AddListener(&lSeen, nullptr, nullptr,
                      [](void* pReceiver, const KPlugRoute* pRoute, int pKind, KPlug*, int, KPlug*, uint8_t, KPlug*) {
                          if (pKind == eKPlugAfterSrcConnect)
                          {
                              for (const KPlugRoute* lLink = pRoute; lLink; lLink = lLink->mPrevious)
                              {
                                  static_cast<Seen*>(pReceiver)->mRoute.push_back(lLink->mPlug);
                              }
                          }
                      });
    ASSERT_TRUE(lLeaf.ConnectSrc(&lSource));
    EXPECT_EQ(lSeen.mRoute, (std::vector<KPlug*>{&lMiddle, &lLeaf}));
    lMiddle.RemoveChild(&lLeaf);
    lRoot.RemoveChild(&lMiddle);
}

TEST(KPlugTest, ViewsOfViewsFollowLaterConnectionsAndDisconnections)
{
    Recorder lLog;
    TestPlug D;
    TestPlug P1(&gPlugClassInfo_KProperty);
    TestPlug L1(&gPlugClassInfo_KPropertyObjectList);
    ASSERT_TRUE(D.ConnectSrc(&P1));
    ASSERT_TRUE(D.ConnectSrc(&L1));
    KPlug* lProperties = D.GetFilteredView(KPlugClassGetFilter(gPlugClassIndex_KProperty));
    KPlug* lLists = lProperties->GetFilteredView(KPlugClassGetFilter(gPlugClassIndex_KPropertyObjectList));
    ASSERT_NE(lLists, lProperties);
    EXPECT_EQ(Sources(*lLists), std::vector<KPlug*>{&L1});
    lLog.Watch(lLists);

    // Placed by the order of the viewed view, which follows the parent's.
    TestPlug S;
    TestPlug L2(&gPlugClassInfo_KPropertyObjectList);
    ASSERT_TRUE(D.ConnectSrc(&S));
    ASSERT_TRUE(D.ConnectSrcAt(0, &L2));
    EXPECT_EQ(Sources(*lProperties), (std::vector<KPlug*>{&L2, &P1, &L1}));
    EXPECT_EQ(Sources(*lLists), (std::vector<KPlug*>{&L2, &L1}));
    EXPECT_EQ(lLog.mEvents, (std::vector<Event>{{0, lLists, -1, &L2}, {2, lLists, -1, &L2}, {4, lLists, 0, &L2}}));

    lLog.mEvents.clear();
    ASSERT_TRUE(D.DisconnectSrc(&L1));
    EXPECT_EQ(Sources(*lLists), std::vector<KPlug*>{&L2});
    EXPECT_EQ(lLog.mEvents, (std::vector<Event>{{6, lLists, -1, &L1}, {8, lLists, 1, &L1}}));

    // Connecting to the innermost view connects the plug at the top.
    TestPlug L3(&gPlugClassInfo_KPropertyObjectList);
    ASSERT_TRUE(KPlug::Connect(&L3, lLists, 0));
    EXPECT_EQ(D.GetSrc(D.GetSrcCount() - 1), &L3);
    EXPECT_EQ(Sources(*lLists), (std::vector<KPlug*>{&L2, &L3}));

    // Replacing tells the innermost view with the view it views as sender.
    lLog.mEvents.clear();
    TestPlug L5(&gPlugClassInfo_KPropertyObjectList);
    ASSERT_TRUE(D.ReplaceSrc(&L2, &L5, -1));
    EXPECT_EQ(Sources(*lLists), (std::vector<KPlug*>{&L5, &L3}));
    EXPECT_EQ(lLog.mEvents.front(), (Event{12, lProperties, -1, &L2}));
    EXPECT_EQ(lLog.mEvents.back(), (Event{13, lProperties, -1, &L2}));

    // A plug that goes away without disconnecting leaves no trace in them.
    {
        TestPlug L4(&gPlugClassInfo_KPropertyObjectList);
        ASSERT_TRUE(D.ConnectSrc(&L4));
        L4.SetStateFlag(eKPlugAcceptsDestinations, false);
    }
    EXPECT_EQ(Sources(*lLists), (std::vector<KPlug*>{&L5, &L3}));
}

namespace {
// A view of pPlug, a view of that view, and so on pDepth deep; shorter when
// a view cannot be made.
std::vector<KPlug*> ViewOfViews(KPlug& pPlug, int pDepth)
{
    std::vector<KPlug*> lViews;
    KPlug* lViewed = &pPlug;
    for (int i = 0; i < pDepth && (lViewed = lViewed->GetFilteredView(DataPlugFilter())) != nullptr; ++i)
    {
        lViews.push_back(lViewed);
    }
    return lViews;
}
} // namespace

namespace {
// Views of views, pLevels levels below pPlug, listed level by level in list
// order: two views of each view but every third one, which has none, so that
// the levels are uneven.
std::vector<KPlug*> BranchedViews(KPlug& pPlug, int pLevels)
{
    std::vector<KPlug*> lAll;
    std::vector<KPlug*> lLevel{&pPlug};
    for (int l = 0; l < pLevels; ++l)
    {
        std::vector<KPlug*> lNext;
        for (size_t i = 0; i < lLevel.size(); ++i)
        {
            for (KPlugFilter* lFilter : {DataPlugFilter(), PlugListFilter()})
            {
                KPlug* lView = i % 3 == 2 ? nullptr : lLevel[i]->GetFilteredView(lFilter);
                if (lView)
                {
                    lNext.push_back(lView);
                }
            }
        }
        lAll.insert(lAll.end(), lNext.begin(), lNext.end());
        lLevel = lNext;
    }
    return lAll;
}

// Tells each replace event of a view, by the view that heard it.
struct ReplaceHeard
{
    std::vector<std::pair<int, KPlug*>>* mLog;
    KPlug* mView;

    static void OnWord(void*, const KPlugRoute*, int, KPlug*, const void*, const void*, const void*) {}
    static void OnConnection(void* pReceiver, const KPlugRoute*, int pKind, KPlug*, int, KPlug*, uint8_t, KPlug*)
    {
        const ReplaceHeard* lHeard = static_cast<const ReplaceHeard*>(pReceiver);
        lHeard->mLog->push_back({pKind, lHeard->mView});
    }
};
} // namespace

// Without memory to list them, the views of an uneven tree still hear a
// replace in the order of the list, and a plug destroyed then leaves none of
// them holding it.
TEST(KPlugTest, ViewsWithoutMemoryForTheirListHearAReplaceInListOrder)
{
    TestPlug D;
    const std::vector<KPlug*> lViews = BranchedViews(D, 11);
    ASSERT_GT(lViews.size(), size_t(200));
    std::vector<std::pair<int, KPlug*>> lLog;
    std::vector<ReplaceHeard> lHeard;
    lHeard.reserve(lViews.size());
    for (KPlug* lView : lViews)
    {
        lHeard.push_back({&lLog, lView});
        lView->AddListener(&lHeard.back(), &ReplaceHeard::OnWord, &ReplaceHeard::OnWord, &ReplaceHeard::OnConnection);
    }
    auto* A = new TestPlug;
    TestPlug B;
    ASSERT_TRUE(D.ConnectSrc(A));
    lLog.clear();
    {
        const ScopedMemoryFunctions lRefuse(&FailingAlloc);
        EXPECT_FALSE(D.ReplaceSrc(A, &B, -1));
    }
    std::vector<std::pair<int, KPlug*>> lExpected;
    for (const int lKind : {eKPlugBeforeReplaceAtDestination, eKPlugAfterReplaceAtDestination})
    {
        for (KPlug* lView : lViews)
        {
            lExpected.push_back({lKind, lView});
        }
    }
    EXPECT_EQ(lLog, lExpected);

    {
        const ScopedMemoryFunctions lRefuse(&FailingAlloc);
        delete A;
    }
    for (KPlug* lView : lViews)
    {
        ASSERT_EQ(lView->GetSrcCount(), 0);
    }
}

// More views than one change's lists hold on the stack: every view still
// takes and drops the entry, and hears its events in order.
TEST(KPlugTest, VeryManyViewsAllFollowAConnectionAndItsRemoval)
{
    constexpr int kDepth = 200;
    Recorder lLog;
    TestPlug D;
    TestPlug S;
    const std::vector<KPlug*> lViews = ViewOfViews(D, kDepth);
    ASSERT_EQ(lViews.size(), size_t(kDepth));
    for (KPlug* lView : lViews)
    {
        lLog.Watch(lView);
    }

    ASSERT_TRUE(D.ConnectSrc(&S));
    std::vector<Event> lExpected;
    for (const int lKind : {0, 2, 4})
    {
        for (KPlug* lView : lViews)
        {
            lExpected.push_back({lKind, lView, lKind == 4 ? 0 : -1, &S});
        }
    }
    EXPECT_EQ(lLog.mEvents, lExpected);
    for (KPlug* lView : lViews)
    {
        EXPECT_EQ(Sources(*lView), std::vector<KPlug*>{&S});
    }

    lLog.mEvents.clear();
    ASSERT_TRUE(D.DisconnectSrc(&S));
    lExpected.clear();
    for (const int lKind : {6, 8})
    {
        for (KPlug* lView : lViews)
        {
            lExpected.push_back({lKind, lView, lKind == 8 ? 0 : -1, &S});
        }
    }
    EXPECT_EQ(lLog.mEvents, lExpected);
    for (KPlug* lView : lViews)
    {
        EXPECT_EQ(lView->GetSrcCount(), 0);
    }
}

// Past the stack buffer the view lists take heap memory: refused, a connect
// or disconnect answers false and changes nothing, a plug destroyed then
// still leaves no view holding it, and no exception leaves the library.
TEST(KPlugTest, VeryManyViewsWithTheirListsRefused)
{
    constexpr int kDepth = 200;
    TestPlug D;
    const std::vector<KPlug*> lViews = ViewOfViews(D, kDepth);
    ASSERT_EQ(lViews.size(), size_t(kDepth));
    const auto lHeldBy = [&](const std::vector<KPlug*>& pExpected) {
        EXPECT_EQ(Sources(D), pExpected);
        for (KPlug* lView : lViews)
        {
            EXPECT_EQ(Sources(*lView), pExpected);
        }
    };
    auto* S = new TestPlug;
    {
        const ScopedMemoryFunctions lRefuse(&FailingAlloc);
        const size_t lFailures = KMemoryGetFailureCount();
        EXPECT_FALSE(D.ConnectSrc(S));
        EXPECT_NE(KMemoryGetFailureCount(), lFailures);
    }
    lHeldBy({});
    ASSERT_TRUE(D.ConnectSrc(S));
    {
        const ScopedMemoryFunctions lRefuse(&FailingAlloc);
        EXPECT_FALSE(D.DisconnectSrc(S));
        lHeldBy({S});
        delete S;
    }
    lHeldBy({});
}

namespace {
// A destination that counts the bracket around its disconnections and, once
// told that a source is about to go, refuses every allocation: the views'
// entries can then not be listed again.
class RefusingOnceToldPlug : public TestPlug
{
public:
    bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                               uint8_t pFlags, KPlug* pExtra) override
    {
        if (pSender == this && pKind == eKPlugBeforeSrcDisconnect && mArmed)
        {
            mRefuse.emplace(&FailingAlloc);
        }
        return TestPlug::NotifyConnectionEvent(pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
    }
    void BeforeDisconnect() override { ++mOpened; }
    void AfterDisconnect() override { ++mClosed; }

    bool mArmed = false;
    std::optional<ScopedMemoryFunctions> mRefuse;
    int mOpened = 0;
    int mClosed = 0;
};
} // namespace

TEST(KPlugTest, ADisconnectionRefusedAfterItsBeforeEventsClosesTheBracketAndKeepsEveryList)
{
    // Enough views that listing their entries needs more than the stack room.
    constexpr int kDepth = 200;
    RefusingOnceToldPlug D;
    const std::vector<KPlug*> lViews = ViewOfViews(D, kDepth);
    ASSERT_EQ(lViews.size(), size_t(kDepth));
    TestPlug S;
    ASSERT_TRUE(D.ConnectSrc(&S));
    Recorder lLog;
    lLog.Watch(&D);

    D.mArmed = true;
    EXPECT_FALSE(D.DisconnectSrc(&S));
    D.mRefuse.reset();
    EXPECT_EQ(D.mOpened, 1);
    EXPECT_EQ(D.mClosed, 1);
    EXPECT_EQ(lLog.Count(eKPlugBeforeSrcDisconnect), 1);
    EXPECT_EQ(lLog.Count(eKPlugAfterSrcDisconnect), 0);
    EXPECT_EQ(Sources(D), std::vector<KPlug*>{&S});
    EXPECT_EQ(Destinations(S), std::vector<KPlug*>{&D});
    for (KPlug* lView : lViews)
    {
        EXPECT_EQ(Sources(*lView), std::vector<KPlug*>{&S});
    }

    D.mArmed = false;
    EXPECT_TRUE(D.DisconnectSrc(&S));
    EXPECT_EQ(D.mClosed, 2);
}
