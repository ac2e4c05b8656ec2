// Animation records of FBX files: "Channel" trees read into KFCurveNode trees
// and the curve record of each leaf ("Default", "KeyVer", "KeyCount", "Key",
// the extrapolations) read into a KFCurve, in both encodings and every key
// format version, with the repair of the oldest key forms. The curves' and
// channel trees' reading of themselves from the tokenizer: defined with the
// file layer, so that the curves themselves link without it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/animation/kftimewarp.h"
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"
#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "fbxfilesdk/object/kdatatype.h"

namespace {

// Key format versions from which the key encoding changed.
constexpr int kKeyVersionNew = 4000;
constexpr int kKeyVersionWeights = 4002;
constexpr int kKeyVersionConstantMode = 4004;
constexpr int kKeyVersionClamp = 4005;
// The section version whose transform channels were typed by name only.
constexpr uint32_t kSectionVersionUntypedLayers = 4000;
// A key's values take at least a time, a value and an interpolation letter.
constexpr int kSmallestKeyValueCount = 3;
// A key whose left and right auto values sum to less than this is smooth.
constexpr double kAutoBreakTolerance = 0.001;
// The auto value that stands for the slope of a linear segment.
constexpr float kLinearAutoValue = 100.0f;

bool IsCubic(const KFCurveKey* pKey)
{
    return pKey->GetInterpolation() == KFCURVE_INTERPOLATION_CUBIC;
}

bool IsCubicMode(const KFCurveKey* pKey, uint32_t pMode)
{
    return IsCubic(pKey) && pKey->GetTangentMode() == pMode;
}

bool IsCubicTcb(const KFCurveKey* pKey)
{
    return IsCubicMode(pKey, KFCURVE_TANGEANT_TCB);
}

bool IsCubicUserOrBreak(const KFCurveKey* pKey)
{
    return IsCubicMode(pKey, KFCURVE_TANGEANT_USER) || IsCubicMode(pKey, KFCURVE_TANGEANT_BREAK);
}

double SecondsBetween(KTime pFrom, KTime pTo)
{
    return pTo.GetSecondDouble() - pFrom.GetSecondDouble();
}

// A TCB key's data words hold its tension, continuity and bias, which a
// weight written there would overwrite.
void ResetNextLeftWeight(KFCurveKey* pKey)
{
    if (IsCubicTcb(pKey))
    {
        return;
    }
    pKey->SetTangentWeightMode(KFCURVE_WEIGHTED_NONE, KFCURVE_WEIGHTED_NEXT_LEFT);
    pKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
}

int ExtrapolationMode(char pLetter)
{
    switch (pLetter)
    {
    case 'C': return KFCURVE_EXTRAPOLATION_CONST;
    case 'R': return KFCURVE_EXTRAPOLATION_REPETITION;
    case 'M': return KFCURVE_EXTRAPOLATION_MIRROR_REPETITION;
    case 'K': return KFCURVE_EXTRAPOLATION_KEEP_SLOPE;
    default: return 0;
    }
}

// The "Type" and "Repetition" of an extrapolation block; false when the
// block is absent or cannot be entered.
bool ReadExtrapolation(KFbx& pFile, const char* pFieldName, int& pMode, int& pCount)
{
    if (!pFile.FieldReadBegin(pFieldName))
    {
        return false;
    }
    bool lRead = pFile.FieldReadBlockBegin();
    if (lRead)
    {
        pMode = ExtrapolationMode(pFile.FieldReadNamedB("Type", '0'));
        pCount = pFile.FieldReadNamedI("Repetition", 0);
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    return lRead;
}

bool IsOldFormLetter(char pLetter)
{
    return pLetter == 'T' || pLetter == 'B' || pLetter == 'H' || pLetter == 'I' || pLetter == 'O' || pLetter == 'R';
}

} // namespace

// Reads the values of one "Key" field, key by key, into the curve.
class KFCurve::KeyListReader
{
public:
    KeyListReader(KFbx& pFile, KFCurve& pCurve, int pVersion)
        : mFile(pFile), mCurve(pCurve), mVersion(pVersion), mBinary(pFile.IsBinary()),
          mAsciiTicks(!mBinary && pFile.GetSectionVersion(pFile.GetCurrentSectionIndex()) >= kFbxTicksSectionVersion)
    {
        // The keys of the usual shapes, as the letters below make them from
        // an appended key.
        mLinear = AppendedKey();
        mLinear.SetInterpolation(KFCURVE_INTERPOLATION_LINEAR);
        mLinear.SetTangentMode(0);
        mConstant = AppendedKey();
        mConstant.SetInterpolation(KFCURVE_INTERPOLATION_CONSTANT);
        mConstant.SetTangentMode(0);
    }

    // Reads up to pCount keys; the indices of the unusable ones go to pBad.
    void Read(int pCount, KMemoryVector<int>& pBad)
    {
        mValues = mFile.CurrentInstance();
        if (mValues == nullptr)
        {
            return;
        }
        if (mBinary)
        {
            mWalk.emplace(*mValues);
        }
        mTimeType = Type();
        char lPreviousLetter = 0;
        int i = 0;
        while (i < pCount && Remain() > 0)
        {
            const int lCommon = ReadCommonKeys(pCount - i, lPreviousLetter);
            if (lCommon < 0)
            {
                break;
            }
            if (lCommon > 0)
            {
                i += lCommon;
                continue;
            }
            ++i;
            int lIndex = mCurve.KeyAppendFast(KTime(0), 0.0f);
            if (lIndex < 0)
            {
                break;
            }
            char lLetter = 0;
            KFCurveKey* lKey = Key(lIndex);
            bool lGood = ReadKey(lKey, lIndex, lLetter, lPreviousLetter);
            // Reads past the last value gave zeros, not the file's values.
            if (!lGood || Remain() < 0)
            {
                pBad.push_back(lIndex);
            }
            else
            {
                mLastKept = lKey->GetTime();
                mHasKept = true;
            }
            mPreviousTime = lKey->GetTime();
            lPreviousLetter = lLetter;
        }
        if (mWalk)
        {
            mWalk->Sync();
        }
    }

private:
    // Keys of the usual shape, a time in ticks, a value and 'L' or 'C' (with
    // its constant-mode letter when there is one), in a key format from 4004
    // on and each later than every key before it: decoded straight into the
    // curve's blocks, as the general reading below would store them, as long
    // as they come and up to pMax. How many were taken; 0 when the next key
    // is of another shape (nothing is taken), -1 when no room could be made
    // for a key, as KeyAppendFast's -1, which ends the read.
    int ReadCommonKeys(int pMax, char& pLetter)
    {
        if (mVersion < kKeyVersionConstantMode)
        {
            return 0;
        }
        if (mWalk)
        {
            if (mTimeType != 'L')
            {
                return 0;
            }
            // The walk is copied so that it stays in registers while keys
            // are written.
            KFbxValueWalk lWalk = *mWalk;
            const int lTaken = DecodeKeyRun(lWalk, pMax, pLetter);
            mWalk.emplace(lWalk);
            return lTaken;
        }
        if (!mAsciiTicks)
        {
            return 0;
        }
        KFbxAsciiValueWalk lWalk(*mValues);
        const int lTaken = DecodeKeyRun(lWalk, pMax, pLetter);
        lWalk.Sync();
        return lTaken;
    }

    // ReadCommonKeys over the values of either encoding.
    template <typename Walk>
    int DecodeKeyRun(Walk& pWalk, int pMax, char& pLetter)
    {
        // A time must pass the previous key's and the last kept one's.
        int64_t lBound = INT64_MIN;
        if (mCurve.KeyGetCount() > 0)
        {
            lBound = mPreviousTime.Get();
        }
        if (mHasKept)
        {
            lBound = std::max(lBound, mLastKept.Get());
        }
        int lTaken = 0;
        int lRoom = 0;
        int lUncounted = 0;
        KFCurveKey* lKey = nullptr;
        int64_t lTicks = 0;
        double lValue = 0.0;
        char lLetter = 0;
        while (lTaken < pMax && pWalk.PeekKeyHead(lTicks, lValue, lLetter))
        {
            const bool lConstant = lLetter == 'C' || lLetter == 'A' || lLetter == 'Z';
            if ((!lConstant && lLetter != 'L') || !(lTicks > lBound))
            {
                break;
            }
            if (lRoom == 0)
            {
                mCurve.CountAppended(lUncounted);
                lUncounted = 0;
                lKey = mCurve.AppendRoom(lRoom);
                if (!lKey)
                {
                    break;
                }
            }
            pWalk.SkipKeyHead();
            *lKey = lConstant ? mConstant : mLinear;
            lKey->SetTime(KTime(lTicks));
            lKey->SetValue(static_cast<float>(lValue));
            char lMode = 0;
            if (lConstant && pWalk.TakeModeLetter(lMode))
            {
                lKey->SetConstantMode(lMode == 'n' ? KFCURVE_CONSTANT_NEXT : KFCURVE_CONSTANT_STANDARD);
            }
            lBound = lTicks;
            pLetter = lLetter;
            ++lKey;
            --lRoom;
            ++lUncounted;
            ++lTaken;
        }
        mCurve.CountAppended(lUncounted);
        if (lTaken > 0)
        {
            mLastKept = KTime(lBound);
            mPreviousTime = mLastKept;
            mHasKept = true;
        }
        return lRoom < 0 ? -1 : lTaken;
    }

    // Values not yet taken; negative once reads went past the last value.
    // Binary values are walked in order from the list.
    int Remain() const { return mWalk ? mWalk->Remain() : mValues->GetValueCount() - mValues->mValueCursor; }
    // The type letter of the next value; ASCII values are all text.
    char Type() const { return mWalk ? mWalk->Type() : 'S'; }
    bool NextIsLetter() const { return !mBinary || Type() == 'C'; }
    void Skip()
    {
        if (mWalk)
        {
            mWalk->Skip();
        }
        else
        {
            mValues->TakeValue();
        }
    }
    float ReadFloat()
    {
        return static_cast<float>(mWalk ? mWalk->TakeDouble() : mValues->GetDouble(mValues->TakeValue()));
    }
    char ReadLetter() { return mWalk ? mWalk->TakeByte() : mValues->GetByte(mValues->TakeValue()); }
    // A binary time in ticks is taken here; the other forms need the file's
    // version, and so the file reads them at the instance's cursor.
    KTime ReadTime()
    {
        if (!mWalk)
        {
            return mFile.FieldReadT();
        }
        if (mWalk->Type() == 'L')
        {
            return KTime(mWalk->TakeInt64());
        }
        mWalk->Sync();
        const KTime lTime = mFile.FieldReadT();
        mWalk->Reload();
        return lTime;
    }

    KFCurveKey* Key(int pIndex) { return mCurve.KeyGetPtr(pIndex); }

    // pKey comes fresh from KeyAppendFast: time 0, value 0, cubic, auto.
    bool ReadKey(KFCurveKey* pKey, int pIndex, char& pLetter, char pPreviousLetter)
    {
        KFCurveKey* lPrevious = pIndex > 0 ? Key(pIndex - 1) : nullptr;
        mReadClamp = false;
        bool lGood = true;

        KTime lTime = KTIME_INFINITE;
        if (mBinary)
        {
            while (Remain() > 0 && Type() != mTimeType)
            {
                Skip();
            }
        }
        if (mBinary && Type() != mTimeType)
        {
            lGood = false;
        }
        else
        {
            lTime = ReadTime();
            lGood = lTime.Get() != INT64_MIN;
        }
        pKey->SetTime(lTime);

        const char lValueType = Type();
        if (mBinary && lValueType != 'D' && lValueType != 'F')
        {
            lGood = false;
        }
        else
        {
            pKey->SetValue(ReadFloat());
        }

        if (mBinary && Type() != 'C')
        {
            lGood = false;
        }
        else
        {
            pLetter = ReadLetter();
            if (!ApplyLetter(pKey, lPrevious, pIndex, pLetter, pPreviousLetter))
            {
                lGood = false;
            }
        }

        if (lPrevious && !(pKey->GetTime() > lPrevious->GetTime()))
        {
            lGood = false;
        }
        // After a dropped key the time must also pass the last key kept, or
        // the curve would run back in time.
        if (mHasKept && !(pKey->GetTime() > mLastKept))
        {
            lGood = false;
        }
        if (mReadClamp && ReadLetter() == 'c')
        {
            pKey->SetTangentMode(pKey->GetTangentMode(true) | KFCURVE_GENERIC_CLAMP);
        }
        return lGood;
    }

    // The interpolation letter and what follows it; false for an unknown
    // letter.
    bool ApplyLetter(KFCurveKey* pKey, KFCurveKey* pPrevious, int pIndex, char pLetter, char pPreviousLetter)
    {
        mReadClamp = false;
        switch (pLetter)
        {
        case 'C':
        case 'A':
        case 'Z':
            pKey->SetInterpolation(KFCURVE_INTERPOLATION_CONSTANT);
            pKey->SetTangentMode(0);
            if (mVersion >= kKeyVersionConstantMode && NextIsLetter())
            {
                pKey->SetConstantMode(ReadLetter() == 'n' ? KFCURVE_CONSTANT_NEXT : KFCURVE_CONSTANT_STANDARD);
            }
            SetLeftAutoAfterAuto(pPrevious);
            return true;
        case 'L':
            pKey->SetInterpolation(KFCURVE_INTERPOLATION_LINEAR);
            pKey->SetTangentMode(0);
            SetLeftAutoAfterAuto(pPrevious);
            return true;
        case 'U': return ReadCubic(pKey, pPrevious, pIndex);
        default: break;
        }
        if (!IsOldFormLetter(pLetter))
        {
            return false;
        }
        ReadOldForm(pKey, pPrevious, pLetter);
        if (pPrevious && pPreviousLetter == 'B')
        {
            // Old files kept Bezier handle values; slopes are what the keys hold.
            double lSeconds = SecondsBetween(pPrevious->GetTime(), pKey->GetTime());
            float lRight = 0.0f;
            float lLeft = 0.0f;
            if (lSeconds > 0.0)
            {
                lRight = static_cast<float>((pPrevious->GetDataFloat(KFCURVEKEY_RIGHT_SLOPE) - pPrevious->GetValue()) *
                                            3.0 / lSeconds);
                if (pLetter == 'B')
                {
                    lLeft = static_cast<float>(
                        (pPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE) - pKey->GetValue()) * -3.0 / lSeconds);
                }
            }
            pPrevious->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lRight);
            pPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lLeft);
        }
        return true;
    }

    // Before version 4004 a constant or linear key after an auto key left
    // that key's left auto value unset: it takes the value of a linear side.
    void SetLeftAutoAfterAuto(KFCurveKey* pPrevious)
    {
        if (mVersion < kKeyVersionConstantMode && pPrevious && IsCubic(pPrevious) &&
            (pPrevious->GetTangentMode() & KFCURVE_TANGEANT_AUTO))
        {
            pPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_AUTO, kLinearAutoValue);
        }
    }

    bool ReadCubic(KFCurveKey* pKey, KFCurveKey* pPrevious, int pIndex)
    {
        pKey->SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
        char lTangent =
            NextIsLetter() ? static_cast<char>(std::tolower(static_cast<unsigned char>(ReadLetter()))) : 'a';
        bool lWeights = false;
        switch (lTangent)
        {
        case 'a':
            pKey->SetTangentMode(KFCURVE_TANGEANT_AUTO);
            if (mVersion >= kKeyVersionWeights && pPrevious)
            {
                ResetNextLeftWeight(pPrevious);
            }
            pKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_AUTO, 0.0f);
            pKey->SetDataFloat(KFCURVEKEY_RIGHT_AUTO,
                               mVersion < kKeyVersionConstantMode && pPrevious &&
                                       pPrevious->GetInterpolation() == KFCURVE_INTERPOLATION_LINEAR
                                   ? -kLinearAutoValue
                                   : 0.0f);
            if (mVersion < kKeyVersionConstantMode && pPrevious && IsCubic(pPrevious) &&
                (pPrevious->GetTangentMode() & KFCURVE_TANGEANT_USER))
            {
                pPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
            }
            if (mVersion == kKeyVersionNew)
            {
                pKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_AUTO, ReadFloat());
            }
            mReadClamp = mVersion >= kKeyVersionClamp;
            break;
        case 'd':
            pKey->SetTangentMode(KFCURVE_TANGEANT_AUTO);
            if (mVersion >= kKeyVersionWeights && pPrevious)
            {
                ResetNextLeftWeight(pPrevious);
            }
            pKey->SetDataFloat(KFCURVEKEY_RIGHT_AUTO, 0.0f);
            pKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_AUTO, ReadFloat());
            lWeights = mVersion >= kKeyVersionWeights;
            mReadClamp = mVersion >= kKeyVersionClamp;
            break;
        case 't':
            pKey->SetTangentMode(KFCURVE_TANGEANT_TCB);
            ReadTcb(pKey);
            break;
        case 's':
        case 'b':
            pKey->SetTangentMode(lTangent == 's' ? KFCURVE_TANGEANT_USER : KFCURVE_TANGEANT_BREAK);
            ReadSlopes(pKey);
            if (mVersion < kKeyVersionNew && pPrevious && IsCubicMode(pPrevious, KFCURVE_TANGEANT_AUTO))
            {
                pPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, pKey->GetDataFloat(KFCURVEKEY_RIGHT_SLOPE));
            }
            lWeights = mVersion >= kKeyVersionWeights;
            break;
        case 'q':
            pKey->SetTangentMode(KFCURVE_TANGEANT_AUTO_BREAK);
            ReadSlopes(pKey);
            lWeights = true;
            mReadClamp = mVersion >= kKeyVersionClamp;
            break;
        case 'p':
        {
            pKey->SetTangentMode(KFCURVE_TANGEANT_AUTO);
            ReadSlopes(pKey);
            if (pPrevious)
            {
                float lSum = static_cast<float>(static_cast<double>(mCurve.KeyGetLeftAuto(pIndex)) +
                                                static_cast<double>(mCurve.KeyGetRightAuto(pIndex)));
                if (std::fabs(static_cast<double>(lSum)) > kAutoBreakTolerance)
                {
                    pKey->SetTangentMode(KFCURVE_TANGEANT_AUTO_BREAK);
                }
            }
            lWeights = true;
            mReadClamp = mVersion >= kKeyVersionClamp;
            break;
        }
        default: return false;
        }
        if (lWeights)
        {
            ReadWeights(pKey);
        }
        return true;
    }

    void ReadTcb(KFCurveKey* pKey)
    {
        pKey->SetRawDataFloat(KFCURVEKEY_TCB_TENSION, ReadFloat());
        pKey->SetRawDataFloat(KFCURVEKEY_TCB_CONTINUITY, ReadFloat());
        pKey->SetRawDataFloat(KFCURVEKEY_TCB_BIAS, ReadFloat());
    }

    void ReadSlopes(KFCurveKey* pKey)
    {
        pKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, ReadFloat());
        pKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, ReadFloat());
    }

    void ReadWeights(KFCurveKey* pKey)
    {
        switch (ReadLetter())
        {
        case 'r':
            pKey->SetTangentWeightMode(KFCURVE_WEIGHTED_RIGHT);
            pKey->SetDataFloat(KFCURVEKEY_RIGHT_WEIGHT, ReadFloat());
            break;
        case 'l':
            pKey->SetTangentWeightMode(KFCURVE_WEIGHTED_NEXT_LEFT);
            pKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT, ReadFloat());
            break;
        case 'a':
            pKey->SetTangentWeightMode(KFCURVE_WEIGHTED_ALL);
            pKey->SetDataFloat(KFCURVEKEY_RIGHT_WEIGHT, ReadFloat());
            pKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT, ReadFloat());
            break;
        default: pKey->SetTangentWeightMode(KFCURVE_WEIGHTED_NONE); break;
        }
    }

    // The cubic letters of files before key version 4000. The slopes they
    // give the previous key are only written when there is one.
    void ReadOldForm(KFCurveKey* pKey, KFCurveKey* pPrevious, char pLetter)
    {
        pKey->SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
        if (pLetter == 'T')
        {
            pKey->SetTangentMode(KFCURVE_TANGEANT_TCB);
            ReadTcb(pKey);
            return;
        }
        bool lPreviousTakesSlope = pPrevious && !IsCubicTcb(pPrevious);
        switch (ReadLetter())
        {
        case 'a':
        case 'A': pKey->SetTangentMode(KFCURVE_TANGEANT_AUTO); break;
        case 'b':
        case 'B':
        {
            pKey->SetTangentMode(KFCURVE_TANGEANT_BREAK);
            float lLeft = ReadFloat();
            float lRight = ReadFloat();
            if (lPreviousTakesSlope)
            {
                pPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lLeft);
            }
            pKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lRight);
            break;
        }
        default:
        {
            pKey->SetTangentMode(KFCURVE_TANGEANT_USER);
            float lSlope = ReadFloat();
            if (lPreviousTakesSlope)
            {
                pPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lSlope);
            }
            pKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lSlope);
            break;
        }
        }
    }

    KFbx& mFile;
    KFbxFieldInstance* mValues = nullptr;
    std::optional<KFbxValueWalk> mWalk;
    KFCurve& mCurve;
    int mVersion;
    bool mBinary;
    // ASCII times are written in ticks, as FieldReadT reads them.
    bool mAsciiTicks;
    char mTimeType = 'S';
    bool mReadClamp = false;
    KTime mLastKept;
    bool mHasKept = false;
    // The time of the key read last, kept or not.
    KTime mPreviousTime;
    KFCurveKey mLinear;
    KFCurveKey mConstant;
};

namespace {

// Unusable keys go from the highest index down, each through the curve's own
// removal, which hands the left side of the key after it to the key before.
void RemoveKeysAt(KFCurve& pCurve, const KMemoryVector<int>& pIndices)
{
    for (auto lIndex = pIndices.rbegin(); lIndex != pIndices.rend(); ++lIndex)
    {
        pCurve.KeyRemoveAt(*lIndex);
    }
}

// Each key from the last down to the second takes the tangents its own
// mode and the key before it meant.
void RepairKeysFromTheirPrevious(KFCurve& pCurve)
{
    const int lLast = pCurve.KeyGetCount() - 1;
    for (int i = lLast; i >= 1; --i)
    {
        KFCurveKey* lKey = pCurve.KeyGetPtr(i);
        KFCurveKey* lPrevious = pCurve.KeyGetPtr(i - 1);
        const bool lHasNext = i < lLast;
        if (IsCubicMode(lKey, KFCURVE_TANGEANT_USER) && IsCubicTcb(lPrevious))
        {
            lKey->SetTangentMode(KFCURVE_TANGEANT_BREAK);
        }
        else if (lKey->GetInterpolation() == KFCURVE_INTERPOLATION_LINEAR && IsCubicTcb(lPrevious))
        {
            float lSlope = pCurve.KeyGetRightDerivative(i);
            lKey->SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
            lKey->SetTangentMode(KFCURVE_TANGEANT_BREAK);
            lKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lSlope);
            lKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lSlope);
        }
        else if (IsCubicMode(lKey, KFCURVE_TANGEANT_AUTO))
        {
            float lNextSlope = 0.0f;
            if (lHasNext && i + 1 < lLast)
            {
                lNextSlope = pCurve.KeyGetRightDerivative(i + 1);
            }
            else if (lHasNext)
            {
                const KFCurveKey* lNext = pCurve.KeyGetPtr(i + 1);
                lNextSlope = static_cast<float>((static_cast<double>(lNext->GetValue()) - lKey->GetValue()) /
                                                SecondsBetween(lKey->GetTime(), lNext->GetTime()));
            }
            if (IsCubicUserOrBreak(lPrevious))
            {
                float lLeft = lPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE);
                lKey->SetTangentMode(KFCURVE_TANGEANT_USER);
                lKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lLeft);
                lKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lNextSlope);
            }
            else if (IsCubicTcb(lPrevious))
            {
                lKey->SetTangentMode(KFCURVE_TANGEANT_TCB);
                for (int lItem = KFCURVEKEY_TCB_TENSION; lItem <= KFCURVEKEY_TCB_BIAS; ++lItem)
                {
                    lKey->SetRawDataFloat(lItem, lPrevious->GetRawDataFloat(lItem));
                }
                if (lHasNext)
                {
                    // The left side continues the TCB segment before it.
                    const float lLeft = pCurve.KeyGetLeftDerivative(i);
                    lKey->SetTangentMode(KFCURVE_TANGEANT_USER);
                    lKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lLeft);
                    lKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lNextSlope);
                }
            }
            else if (lPrevious->GetInterpolation() == KFCURVE_INTERPOLATION_CONSTANT)
            {
                lKey->SetTangentMode(KFCURVE_TANGEANT_USER);
                lKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, 0.0f);
                lKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lNextSlope);
            }
        }
    }
}

// An auto key before a key that is not auto keeps the slopes it has now.
void FixAutoKeysBeforeOthers(KFCurve& pCurve)
{
    const int lCount = pCurve.KeyGetCount();
    for (int i = 0; i + 1 < lCount; ++i)
    {
        KFCurveKey* lKey = pCurve.KeyGetPtr(i);
        if (IsCubicMode(lKey, KFCURVE_TANGEANT_AUTO) && !IsCubicMode(pCurve.KeyGetPtr(i + 1), KFCURVE_TANGEANT_AUTO))
        {
            float lRight = pCurve.KeyGetRightDerivative(i);
            float lNextRight = pCurve.KeyGetRightDerivative(i + 1);
            lKey->SetTangentMode(KFCURVE_TANGEANT_USER);
            lKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lRight);
            lKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lNextRight);
        }
    }
}

// A TCB key after a user or broken key keeps its slopes as broken tangents.
void FixTcbKeysAfterUserKeys(KFCurve& pCurve)
{
    const int lLast = pCurve.KeyGetCount() - 1;
    for (int i = lLast; i >= 1; --i)
    {
        KFCurveKey* lKey = pCurve.KeyGetPtr(i);
        if (!IsCubicTcb(lKey) || !IsCubicUserOrBreak(pCurve.KeyGetPtr(i - 1)))
        {
            continue;
        }
        float lRight = pCurve.KeyGetRightDerivative(i);
        double lLeft = i < lLast ? pCurve.KeyGetLeftDerivative(i + 1) : 0.0;
        if (i < lLast && !IsCubicTcb(pCurve.KeyGetPtr(i + 1)))
        {
            const KFCurveKey* lNext = pCurve.KeyGetPtr(i + 1);
            const double lTension = lKey->GetRawDataFloat(KFCURVEKEY_TCB_TENSION);
            const double lContinuity = lKey->GetRawDataFloat(KFCURVEKEY_TCB_CONTINUITY);
            const double lBias = lKey->GetRawDataFloat(KFCURVEKEY_TCB_BIAS);
            const double lB = (static_cast<double>(lNext->GetValue()) - lKey->GetValue()) * (1.0 + lBias) *
                              (1.0 - lContinuity) / SecondsBetween(lKey->GetTime(), lNext->GetTime());
            if (i + 1 < lLast)
            {
                const KFCurveKey* lAfter = pCurve.KeyGetPtr(i + 2);
                const double lA = (static_cast<double>(lAfter->GetValue()) - lNext->GetValue()) * (1.0 + lContinuity) *
                                  (1.0 - lBias) / SecondsBetween(lNext->GetTime(), lAfter->GetTime());
                lLeft = (lA + lB) * (1.0 - lTension) * 0.5;
            }
            else
            {
                lLeft = (1.0 - lTension) * lB;
            }
        }
        lKey->SetTangentMode(KFCURVE_TANGEANT_BREAK);
        lKey->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lRight);
        lKey->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, static_cast<float>(lLeft));
    }
}

// Files before key version 4000 left much of the tangents to be worked out
// from the neighbouring keys; this gives the keys the tangents they meant.
void RepairOldKeys(KFCurve& pCurve)
{
    const int lLast = pCurve.KeyGetCount() - 1;
    pCurve.KeyGetPtr(lLast)->SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
    pCurve.KeyGetPtr(lLast)->SetTangentMode(KFCURVE_TANGEANT_AUTO);
    RepairKeysFromTheirPrevious(pCurve);
    FixAutoKeysBeforeOthers(pCurve);
    FixTcbKeysAfterUserKeys(pCurve);
}

} // namespace

// ---------------------------------------------------------------------------
// Curves

KFCurve* KFCurve::FbxRetrieveDefault(KFbx& pFile, KFCurve* pCurve, bool pOnlyDefaults, bool pWithColor)
{
    if (!pFile.FieldReadBegin("Default"))
    {
        return nullptr;
    }
    KFCurve* lCurve = pCurve ? pCurve : KFCurve::Create();
    if (!lCurve)
    {
        pFile.FieldReadEnd();
        return nullptr;
    }
    lCurve->KeyClear();
    // Refused, the curve is left without keys and the failure is counted,
    // which the read that asked reports.
    (void)lCurve->FbxRetrieve(pFile, pOnlyDefaults, pWithColor);
    return lCurve;
}

KFCurve* KFCurve::FbxRetrieveNew(KFbx& pFile, bool pOnlyDefaults, bool pWithColor)
{
    return FbxRetrieveDefault(pFile, nullptr, pOnlyDefaults, pWithColor);
}

bool KFCurve::FbxRetrieve(KFbx& pFile, bool pOnlyDefaults, bool pWithColor)
{
    const size_t lFailures = KMemoryGetFailureCount();
    CallbackEnable(false);
    KeyClear();
    SetValue(static_cast<float>(pFile.FieldReadD()));
    pFile.FieldReadEnd();
    if (!pOnlyDefaults)
    {
        const int lVersion = pFile.FieldReadNamedI("KeyVer", 0);
        // A negative count stands for no keys.
        const int lCount = std::max(pFile.FieldReadNamedI("KeyCount", 0), 0);
        KMemoryVector<int> lBad;
        if (lCount > 0 && pFile.FieldReadBegin("Key"))
        {
            // The count in the file is only trusted as far as the values go.
            const int lRoom = pFile.FieldReadGetRemain() / kSmallestKeyValueCount;
            ResizeKeyBuffer(lCount < lRoom ? lCount : lRoom);
            KeyModifyBegin();
            if (!KMemoryTry([&] { KeyListReader(pFile, *this, lVersion).Read(lCount, lBad); }))
            {
                lBad.clear();
            }
            pFile.FieldReadEnd();
            KeyModifyEnd();
        }
        if (lCount > 0)
        {
            int lMode = 0;
            int lRepetition = 0;
            if (ReadExtrapolation(pFile, "Pre-Extrapolation", lMode, lRepetition))
            {
                SetPreExtrapolation(lMode);
                SetPreExtrapolationCount(lRepetition);
            }
            if (ReadExtrapolation(pFile, "Post-Extrapolation", lMode, lRepetition))
            {
                SetPostExtrapolation(lMode);
                SetPostExtrapolationCount(lRepetition);
            }
        }
        if (pWithColor && pFile.FieldReadBegin("Color"))
        {
            double lColor[3];
            pFile.FieldReadDn(lColor, 3);
            SetColor(static_cast<float>(lColor[0]), static_cast<float>(lColor[1]), static_cast<float>(lColor[2]));
            pFile.FieldReadEnd();
        }
        RemoveKeysAt(*this, lBad);
        if (lVersion < kKeyVersionNew && KeyGetCount() > 0)
        {
            RepairOldKeys(*this);
        }
    }
    // Refused memory part-way (for a key, or for the list of unusable keys,
    // which the curve would then keep), the curve keeps no key rather than
    // some, and the read answers false.
    const bool lRead = KMemoryGetFailureCount() == lFailures;
    if (!lRead)
    {
        KeyClear();
    }
    ClearEvent();
    CallbackEnable(true);
    return lRead;
}

// ---------------------------------------------------------------------------
// Channel trees

namespace {

bool DataTypeIs(const KFCurveNode* pNode, const char* pName)
{
    const KDataType* lType = pNode->GetDataType();
    return lType && std::strcmp(lType->GetName(), pName) == 0;
}

const char* TransformDataTypeOf(const char* pChannelName)
{
    if (std::strcmp(pChannelName, "R") == 0)
    {
        return "Lcl Rotation";
    }
    if (std::strcmp(pChannelName, "S") == 0)
    {
        return "Lcl Scaling";
    }
    if (std::strcmp(pChannelName, "T") == 0)
    {
        return "Lcl Translation";
    }
    return nullptr;
}

// The child a channel of that name reads into, or null.
KFCurveNode* MatchingChild(const KFCurveNode* pParent, const char* pName)
{
    if (const char* lType = TransformDataTypeOf(pName))
    {
        for (int i = 0; i < pParent->GetCount(); ++i)
        {
            if (DataTypeIs(pParent->Get(i), lType))
            {
                return pParent->Get(i);
            }
        }
    }
    if (KFCurveNode* lChild = pParent->Get(pParent->FindIndexByName(pName)))
    {
        return lChild;
    }
    // "Name (remark)" reaches the child "Name".
    const char* lParenthesis = std::strchr(pName, '(');
    if (!lParenthesis)
    {
        return nullptr;
    }
    size_t lLength = size_t(lParenthesis - pName);
    for (int lSpaces = 0; lSpaces < 2 && lLength > 0 && pName[lLength - 1] == ' '; ++lSpaces)
    {
        lLength--;
    }
    return pParent->Get(pParent->FindIndexByName(KString(pName, static_cast<int>(lLength)).Buffer()));
}

bool IsComponentName(const char* pName)
{
    return std::strcmp(pName, "X") == 0 || std::strcmp(pName, "Y") == 0 || std::strcmp(pName, "Z") == 0;
}

} // namespace

KFCurveNode* KFCurveNode::FbxRetrieveChannel(KFbx& pFile, KFCurveNode* pParent, bool pOnlyDefaults, bool pCreate,
                                             bool pWithColor)
{
    // Channels that match nothing are skipped in this loop, one after the
    // other, rather than by a call per skipped channel.
    while (pFile.FieldReadBegin("Channel"))
    {
        const KString lName(pFile.FieldReadC());
        KFCurveNode* lNode = pParent ? MatchingChild(pParent, lName.Buffer()) : nullptr;
        if (!lNode)
        {
            if ((pParent && pParent->FCurveGet()) || !pCreate)
            {
                pFile.FieldReadEnd();
                pWithColor = false;
                continue;
            }
            lNode = MakeNode(lName.Buffer(), lName.Buffer(), nullptr, KFCL_NOLAYER, 0);
            // A channel refused its memory ends the read of the list; the
            // refusal is counted, so the read as a whole fails.
            if (!lNode || (pParent && !pParent->AddOrDelete(lNode)))
            {
                pFile.FieldReadEnd();
                return nullptr;
            }
        }
        lNode->FbxInternalRetrieve(pFile, pOnlyDefaults, pCreate, pWithColor);
        pFile.FieldReadEnd();

        if (lNode->mLayerID >= 1 && pParent)
        {
            KFCurveNode* lRoot = pParent->mLayerRoot;
            if (KFCurveNode* lBase = lRoot->Get(lRoot->FindIndexByName(lName.Buffer())))
            {
                lNode->mLayerRoot = lBase;
                lNode->SetInfo(lBase->GetInfo());
            }
        }
        return lNode;
    }
    return nullptr;
}

KFCurveNode* KFCurveNode::FbxRetrieveNew(KFbx& pFile, bool pOnlyDefaults, bool pWithColor)
{
    return FbxRetrieveChannel(pFile, nullptr, pOnlyDefaults, true, pWithColor);
}

bool KFCurveNode::FbxInternalRetrieve(KFbx& pFile, bool pOnlyDefaults, bool pCreate, bool pWithColor)
{
    // The tokenizer bounds how deep blocks nest, and with it how deep the
    // channels and layer channels below read.
    if (!pFile.FieldReadBlockBegin())
    {
        return true;
    }
    const KString lUserName(pFile.FieldReadNamedC("UserName", ""));
    if (!lUserName.IsEmpty() && mInfo)
    {
        mInfo->mUserName = lUserName;
    }
    // A new curve waits for the child channels: set at once, it would make a
    // node without children yet a leaf, and the record's children would be
    // skipped as channels under a leaf.
    KFCurve* lNewCurve = nullptr;
    if (mCurve)
    {
        KFCurve::FbxRetrieveDefault(pFile, mCurve, pOnlyDefaults, pWithColor);
        InvalidateCaches();
    }
    else
    {
        lNewCurve = KFCurve::FbxRetrieveNew(pFile, pOnlyDefaults, pWithColor);
    }
    mLayerID = pFile.FieldReadNamedI("LayerID", 0);
    SetLayerType(pFile.FieldReadNamedI("LayerType", KFCL_NOLAYER));

    while (FbxRetrieveChannel(pFile, this, pOnlyDefaults, pCreate, pWithColor))
    {
    }
    if (lNewCurve && GetCount() == 0)
    {
        FCurveSet(lNewCurve);
    }
    else
    {
        KFCurve::Destroy(lNewCurve);
    }
    FbxRetrieveLayerChannel(pFile, this, pOnlyDefaults);

    const int lWarpId = pFile.FieldReadNamedI("TimeWarpID", 0);
    if (lWarpId != 0)
    {
        if (KFCurveNode* lWarp = GetTimeWarpById(lWarpId))
        {
            // A component's warp belongs to the vector it is part of.
            if (mParent && mLayerID == 0 && IsComponentName(GetName()))
            {
                mParent->SetTimeWarp(lWarp);
            }
            else
            {
                SetTimeWarp(lWarp);
            }
        }
    }
    pFile.FieldReadBlockEnd();

    const char* lName = GetName();
    if (DataTypeIs(this, "Lcl Rotation") || std::strcmp(lName, "R") == 0)
    {
        if (GetCount() == 3)
        {
            SetLayerType(KFCL_EULER_XYZ);
        }
        else if (mLayerType == KFCL_EULER_XYZ)
        {
            mLayerType = KFCL_NOLAYER;
        }
    }
    if (DataTypeIs(this, "Lcl Translation") || std::strcmp(lName, "T") == 0 || std::strstr(lName, "Translation"))
    {
        SetLayerType(KFCL_ADD);
    }
    if (DataTypeIs(this, "Lcl Scaling") || std::strcmp(lName, "S") == 0 || std::strstr(lName, "Scaling"))
    {
        SetLayerType(KFCL_MULT);
    }

    if (mLayerType != KFCL_NOLAYER &&
        pFile.GetSectionVersion(pFile.GetCurrentSectionIndex()) == kSectionVersionUntypedLayers)
    {
        static const char* const kKinds[][2] = {{"R", "Lcl Rotation"}, {"T", "Lcl Translation"}, {"S", "Lcl Scaling"}};
        for (const auto& lKind : kKinds)
        {
            if (std::strstr(lName, lKind[0]) && std::strcmp(lName, lKind[0]) != 0 && DataTypeIs(this, lKind[1]))
            {
                mLayerType = KFCL_NOLAYER;
            }
        }
    }
    return true;
}

KFCurveNode* KFCurveNode::FbxRetrieveLayerChannel(KFbx& pFile, KFCurveNode* pBase, bool pOnlyDefaults)
{
    if (!pBase || !pFile.FieldReadBegin("LayerChannel"))
    {
        return nullptr;
    }
    KFCurveNode* lLayer = CreateCopy(pBase);
    if (!lLayer)
    {
        pFile.FieldReadEnd();
        return nullptr;
    }
    // A chain already there (the channel read twice) is replaced, as its
    // curve is: kept behind, it would apply its layers twice and grow by one
    // per repeat of the channel.
    pBase->SetNextLayer(lLayer, true);
    lLayer->mLayerRoot = pBase->mLayerRoot;
    lLayer->FbxInternalRetrieve(pFile, pOnlyDefaults, true, false);
    pFile.FieldReadEnd();
    return lLayer;
}
