// Shared helpers of the object tests: a plug whose class and answers a test
// chooses, a recorder that logs connection events through plug listeners, and
// the lists of a plug's connections.
#ifndef TESTS_OBJECT_KPLUGTESTING_H
#define TESTS_OBJECT_KPLUGTESTING_H

#include <ostream>
#include <vector>

#include "fbxfilesdk/object/kplug.h"

namespace objtest {
// A plug of a chosen class that can refuse one connection-event kind sent to it.
class TestPlug : public KPlug
{
public:
    explicit TestPlug(KPlugClassInfo* pInfo = &gPlugClassInfo_KDataPlug) : mInfo(pInfo) {}
    KPlugClassInfo* GetClassInfo() const override { return mInfo; }
    bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                               uint8_t pFlags, KPlug* pExtra) override
    {
        if (pSender == this && pKind == mRefuseKind)
        {
            return false;
        }
        return KPlug::NotifyConnectionEvent(pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
    }

    KPlugClassInfo* mInfo;
    int mRefuseKind = -1;
};

struct Event
{
    int mKind;
    KPlug* mSender;
    int mIndex;
    KPlug* mOther;

    bool operator==(const Event& pOther) const
    {
        return mKind == pOther.mKind && mSender == pOther.mSender && mIndex == pOther.mIndex && mOther == pOther.mOther;
    }
};

inline void PrintTo(const Event& pEvent, std::ostream* pStream)
{
    *pStream << "{" << pEvent.mKind << ", " << pEvent.mSender << ", " << pEvent.mIndex << ", " << pEvent.mOther << "}";
}

// Logs, in one sequence, the connection events of every plug it watches.
struct Recorder
{
    std::vector<Event> mEvents;

    // Records connection, value and plug events; the last two with index -1
    // and no other plug.
    void Watch(KPlug* pPlug) { pPlug->AddListener(this, &OnWordEvent, &OnWordEvent, &OnConnection); }

    static void OnWordEvent(void* pReceiver, const KPlugRoute*, int pKind, KPlug* pSender, const void*, const void*,
                            const void*)
    {
        static_cast<Recorder*>(pReceiver)->mEvents.push_back({pKind, pSender, -1, nullptr});
    }

    static void OnConnection(void* pReceiver, const KPlugRoute*, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                             uint8_t, KPlug*)
    {
        static_cast<Recorder*>(pReceiver)->mEvents.push_back({pKind, pSender, pIndex, pOther});
    }

    // The kinds alone, for tests where the full records add nothing.
    std::vector<int> Kinds() const
    {
        std::vector<int> lKinds;
        for (const Event& lEvent : mEvents)
        {
            lKinds.push_back(lEvent.mKind);
        }
        return lKinds;
    }

    int Count(int pKind) const
    {
        int lCount = 0;
        for (const Event& lEvent : mEvents)
        {
            lCount += lEvent.mKind == pKind ? 1 : 0;
        }
        return lCount;
    }
};

// The plugs of a plug's source or destination list, in order.
inline std::vector<KPlug*> Sources(const KPlug& pPlug)
{
    std::vector<KPlug*> lPlugs;
    for (int i = 0; i < pPlug.GetSrcCount(); ++i)
    {
        lPlugs.push_back(pPlug.GetSrc(i));
    }
    return lPlugs;
}

inline std::vector<KPlug*> Destinations(const KPlug& pPlug)
{
    std::vector<KPlug*> lPlugs;
    for (int i = 0; i < pPlug.GetDstCount(); ++i)
    {
        lPlugs.push_back(pPlug.GetDst(i));
    }
    return lPlugs;
}

// Keeps the plug system running for a test.
struct PlugSystemScope
{
    PlugSystemScope() { KPlugSystemInit(); }
    ~PlugSystemScope() { KPlugSystemRelease(); }
};
} // namespace objtest

#endif
