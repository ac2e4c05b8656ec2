// The phase-time record of FBX reads, one per thread, and the timer that fills it.
#include "fbxfilesdk/fileio/kfbxreadphasetimes.h"

#include <chrono>

namespace {
// Per thread: reads of other threads never add to a record they were not given.
thread_local KFbxReadPhaseTimes* gReadPhaseTimes = nullptr;

int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void KFbxReadPhaseTimes::Set(KFbxReadPhaseTimes* pTimes)
{
    gReadPhaseTimes = pTimes;
}

KFbxReadPhaseTimes* KFbxReadPhaseTimes::Get()
{
    return gReadPhaseTimes;
}

KFbxReadPhaseTimer::KFbxReadPhaseTimer(double KFbxReadPhaseTimes::*pPhase)
    : mTimes(gReadPhaseTimes), mPhase(pPhase), mStart(0), mTokensAtStart(0.0)
{
    if (mTimes)
    {
        mStart = NowNanoseconds();
        mTokensAtStart = mTimes->mTokens;
    }
}

KFbxReadPhaseTimer::~KFbxReadPhaseTimer()
{
    if (mTimes)
    {
        const double lElapsed = static_cast<double>(NowNanoseconds() - mStart) * 1e-9;
        const double lTokens = mPhase == &KFbxReadPhaseTimes::mTokens ? 0.0 : mTimes->mTokens - mTokensAtStart;
        mTimes->*mPhase += lElapsed - lTokens;
    }
}
