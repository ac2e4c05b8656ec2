// Small helpers shared by the KFCurve sources: the one single-precision rounding
// point of the curve maths, saturating tick arithmetic, chord slopes between keys
// and tests of a key's kind, and the 120 fps step of merging and refinement.
// Internal to the curve; nothing outside fbxfilesdk/animation/kfcurve*.cpp uses it.
#ifndef FBXFILESDK_ANIMATION_KFCURVEMATH_H
#define FBXFILESDK_ANIMATION_KFCURVEMATH_H

#include <cstdint>
#include <limits>

#include "fbxfilesdk/animation/kfcurve.h"

namespace kfcurve {

// Curve values and slopes are floats while the maths runs in double: every place
// where a result is stored or passed on as a float goes through here.
inline float RoundToFloat(double pValue)
{
    return static_cast<float>(pValue);
}

// One frame at 120 frames per second: the finest step of the layer merge and of
// refining a curve against a reference.
const KTime kStep120(KTIME_ONE_SECOND.Get() / 120);
const int64_t kMaxTicks = std::numeric_limits<int64_t>::max();
const int64_t kMinTicks = std::numeric_limits<int64_t>::min();

inline int64_t Ticks(KTime pTime)
{
    return pTime.Get();
}

// Time sums and differences can reach the infinities; they stop there instead of
// wrapping around.
inline int64_t SaturatingAdd(int64_t pA, int64_t pB)
{
    int64_t lResult;
    if (__builtin_add_overflow(pA, pB, &lResult))
    {
        return pB > 0 ? kMaxTicks : kMinTicks;
    }
    return lResult;
}

inline int64_t SaturatingSub(int64_t pA, int64_t pB)
{
    int64_t lResult;
    if (__builtin_sub_overflow(pA, pB, &lResult))
    {
        return pB < 0 ? kMaxTicks : kMinTicks;
    }
    return lResult;
}

inline int64_t SaturatingMul(int64_t pA, int64_t pB)
{
    int64_t lResult;
    if (__builtin_mul_overflow(pA, pB, &lResult))
    {
        return ((pA < 0) != (pB < 0)) ? kMinTicks : kMaxTicks;
    }
    return lResult;
}

inline KTime TimeAdd(KTime pA, KTime pB)
{
    return KTime(SaturatingAdd(Ticks(pA), Ticks(pB)));
}

inline KTime TimeSub(KTime pA, KTime pB)
{
    return KTime(SaturatingSub(Ticks(pA), Ticks(pB)));
}

// Seconds between two times (pLater - pEarlier). The difference of two tick counts
// can need 65 bits; it is taken wide so that keys spread over the whole range keep
// their true distance.
inline double SecondsBetween(KTime pLater, KTime pEarlier)
{
    __int128 lDifference = static_cast<__int128>(Ticks(pLater)) - Ticks(pEarlier);
    return static_cast<double>(lDifference) / static_cast<double>(KTIME_ONE_SECOND.Get());
}

// The chord from key pFrom to key pTo scaled by a factor: the slope of a linear
// segment at factor 1, the Kochanek-Bartels pieces of a TCB slope otherwise.
inline float ScaledChordSlope(const KFCurve& pCurve, int pFrom, int pTo, double pFactor)
{
    const KFCurveKey* lFrom = pCurve.KeyGetPtr(pFrom);
    const KFCurveKey* lTo = pCurve.KeyGetPtr(pTo);
    return RoundToFloat((static_cast<double>(lTo->GetValue()) - lFrom->GetValue()) * pFactor /
                        SecondsBetween(lTo->GetTime(), lFrom->GetTime()));
}

// Keys at one time (a jump, which files and KeyAppendFast allow) have no chord
// between them: each key of such a pair is an end key on the side of the jump,
// so that the curve on either side keeps its own values and finite slopes.
inline bool HasKeyBefore(const KFCurve& pCurve, int pIndex)
{
    return pIndex > 0 && pCurve.KeyGetPtr(pIndex - 1)->GetTime() != pCurve.KeyGetPtr(pIndex)->GetTime();
}

inline bool HasKeyAfter(const KFCurve& pCurve, int pIndex)
{
    return pIndex >= 0 && pIndex < pCurve.KeyGetCount() - 1 &&
           pCurve.KeyGetPtr(pIndex + 1)->GetTime() != pCurve.KeyGetPtr(pIndex)->GetTime();
}

inline bool IsMinusInfinite(KTime pTime)
{
    return Ticks(pTime) <= Ticks(KTIME_MINUS_INFINITE);
}

inline bool IsInfinite(KTime pTime)
{
    return Ticks(pTime) == kMaxTicks;
}

inline bool IsCubic(const KFCurveKey& pKey)
{
    return pKey.GetInterpolation() == KFCURVE_INTERPOLATION_CUBIC;
}

inline uint32_t TangentOf(const KFCurveKey& pKey)
{
    return pKey.GetTangentMode();
}

inline bool IsUserMode(uint32_t pMode)
{
    return pMode == KFCURVE_TANGEANT_USER || pMode == KFCURVE_TANGEANT_BREAK;
}

inline bool IsAutoMode(uint32_t pMode)
{
    return pMode == KFCURVE_TANGEANT_AUTO || pMode == KFCURVE_TANGEANT_AUTO_BREAK;
}

inline bool IsTcbMode(uint32_t pMode)
{
    return pMode == KFCURVE_TANGEANT_TCB;
}

inline bool IsCubicAuto(const KFCurveKey& pKey)
{
    return IsCubic(pKey) && IsAutoMode(TangentOf(pKey));
}

inline bool IsCubicUser(const KFCurveKey& pKey)
{
    return IsCubic(pKey) && IsUserMode(TangentOf(pKey));
}

inline bool IsCubicTcb(const KFCurveKey& pKey)
{
    return IsCubic(pKey) && IsTcbMode(TangentOf(pKey));
}

} // namespace kfcurve

#endif
