// Helpers shared by the KFCurve tests: times in seconds, key records built and
// added in one call, and a recorder of the change events a curve delivers.
#ifndef TESTS_ANIMATION_KFCURVETESTING_H
#define TESTS_ANIMATION_KFCURVETESTING_H

#include <cstdint>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"

const int64_t kSecond = 46186158000LL;

inline KTime Seconds(double pSeconds)
{
    return KTime(static_cast<int64_t>(pSeconds * static_cast<double>(kSecond)));
}

// A key record at pTime; the other arguments as KFCurveKey::Set takes them.
inline KFCurveKey MakeKeyAt(KTime pTime, float pValue, uint32_t pInterpolation = KFCURVE_INTERPOLATION_CUBIC,
                            uint32_t pMode = KFCURVE_TANGEANT_AUTO, float pData0 = 0.0f, float pData1 = 0.0f)
{
    KFCurveKey lKey;
    lKey.Init();
    lKey.Set(pTime, pValue, pInterpolation, pMode, pData0, pData1);
    return lKey;
}

inline KFCurveKey MakeKey(double pSeconds, float pValue, uint32_t pInterpolation = KFCURVE_INTERPOLATION_CUBIC,
                          uint32_t pMode = KFCURVE_TANGEANT_AUTO, float pData0 = 0.0f, float pData1 = 0.0f)
{
    return MakeKeyAt(Seconds(pSeconds), pValue, pInterpolation, pMode, pData0, pData1);
}

// Adds the record MakeKey gives at its own time.
inline void AddKey(KFCurve& pCurve, double pSeconds, float pValue,
                   uint32_t pInterpolation = KFCURVE_INTERPOLATION_CUBIC, uint32_t pMode = KFCURVE_TANGEANT_AUTO,
                   float pData0 = 0.0f, float pData1 = 0.0f)
{
    pCurve.KeyAdd(Seconds(pSeconds), MakeKey(pSeconds, pValue, pInterpolation, pMode, pData0, pData1));
}

// Keeps a copy of every event record delivered to Callback, in order.
struct Recorder
{
    std::vector<KFCurveEvent> mEvents;

    static void Callback(KFCurve*, KFCurveEvent* pEvent, void* pObject)
    {
        static_cast<Recorder*>(pObject)->mEvents.push_back(*pEvent);
    }
};

#endif
