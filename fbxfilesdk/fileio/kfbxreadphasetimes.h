// KFbxReadPhaseTimes: where an FBX 6 read spends its time, for the import
// benchmark. A caller sets a record for its thread; while one is set, the
// field tree and the read sequence of that thread's reads add their elapsed
// seconds to it. With none set (the normal case) the timers cost one pointer
// test.
#ifndef FBXFILESDK_FILEIO_KFBXREADPHASETIMES_H
#define FBXFILESDK_FILEIO_KFBXREADPHASETIMES_H

#include <cstdint>

struct KFbxReadPhaseTimes
{
    // Reading and splitting the file's levels into fields and values.
    double mTokens = 0.0;
    // Definitions, objects and their property blocks, less their tokens.
    double mObjects = 0.0;
    // Relations and connections, less their tokens.
    double mConnections = 0.0;
    // Takes, less their tokens.
    double mTakes = 0.0;

    // This thread's record being filled, or null; the caller keeps it alive
    // while set.
    static void Set(KFbxReadPhaseTimes* pTimes);
    static KFbxReadPhaseTimes* Get();
};

// Adds the seconds of its lifetime to one phase of the record set when it
// was made; the token time spent meanwhile goes to the tokens alone.
class KFbxReadPhaseTimer
{
public:
    explicit KFbxReadPhaseTimer(double KFbxReadPhaseTimes::*pPhase);
    ~KFbxReadPhaseTimer();
    KFbxReadPhaseTimer(const KFbxReadPhaseTimer&) = delete;
    KFbxReadPhaseTimer& operator=(const KFbxReadPhaseTimer&) = delete;

private:
    KFbxReadPhaseTimes* mTimes;
    double KFbxReadPhaseTimes::*mPhase;
    int64_t mStart;
    double mTokensAtStart;
};

#endif
