// KFCurveKey and KFCurve: one animation function curve of time-ordered keys with
// their interpolation, tangents, extrapolation, evaluation cache and change events.
// Channel trees hold one curve per animated component; the FBX readers fill them
// and the import filters and layer merges edit them.
#ifndef FBXFILESDK_ANIMATION_KFCURVE_H
#define FBXFILESDK_ANIMATION_KFCURVE_H

#include <cstdint>
#include <cstring>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

// Interpolation of the segment that starts at a key (flag bits 0x0e).
const uint32_t KFCURVE_INTERPOLATION_CONSTANT = 0x00000002;
const uint32_t KFCURVE_INTERPOLATION_LINEAR = 0x00000004;
const uint32_t KFCURVE_INTERPOLATION_CUBIC = 0x00000008;
const uint32_t KFCURVE_INTERPOLATION_ALL = 0x0000000e;

// Constant keys: whether the segment holds this key's value or the next one's.
const uint32_t KFCURVE_CONSTANT_STANDARD = 0x00000000;
const uint32_t KFCURVE_CONSTANT_NEXT = 0x00000100;
const uint32_t KFCURVE_CONSTANT_ALL = 0x00000100;

// Tangent modes of cubic keys.
const uint32_t KFCURVE_TANGEANT_AUTO = 0x00000100;
const uint32_t KFCURVE_TANGEANT_TCB = 0x00000200;
const uint32_t KFCURVE_TANGEANT_USER = 0x00000400;
const uint32_t KFCURVE_GENERIC_BREAK = 0x00000800;
const uint32_t KFCURVE_TANGEANT_BREAK = KFCURVE_TANGEANT_USER | KFCURVE_GENERIC_BREAK;
const uint32_t KFCURVE_TANGEANT_AUTO_BREAK = KFCURVE_TANGEANT_AUTO | KFCURVE_GENERIC_BREAK;
const uint32_t KFCURVE_GENERIC_CLAMP = 0x00001000;
const uint32_t KFCURVE_TANGEANT_ALL = 0x00000f00;
const uint32_t KFCURVE_TANGEANT_ALL_EXTENDED = 0x00001f00;

const uint32_t KFCURVE_SELECT_POINT = 0x00010000;
const uint32_t KFCURVE_SELECT_ALL = 0x00070000;
const uint32_t KFCURVE_KEY_SET_CLEARED = 0x00300000;

const uint32_t KFCURVE_WEIGHTED_NONE = 0x00000000;
const uint32_t KFCURVE_WEIGHTED_RIGHT = 0x01000000;
const uint32_t KFCURVE_WEIGHTED_NEXT_LEFT = 0x02000000;
const uint32_t KFCURVE_WEIGHTED_ALL = 0x03000000;

const uint32_t KFCURVE_VELOCITY_NONE = 0x00000000;
const uint32_t KFCURVE_VELOCITY_RIGHT = 0x10000000;
const uint32_t KFCURVE_VELOCITY_NEXT_LEFT = 0x20000000;
const uint32_t KFCURVE_VELOCITY_ALL = 0x30000000;

// Data items of a key (KFCurveKey::GetDataFloat).
enum
{
    KFCURVEKEY_RIGHT_SLOPE = 0,
    KFCURVEKEY_NEXT_LEFT_SLOPE = 1,
    KFCURVEKEY_RIGHT_WEIGHT = 2,
    KFCURVEKEY_NEXT_LEFT_WEIGHT = 3,
    KFCURVEKEY_RIGHT_VELOCITY = 4,
    KFCURVEKEY_NEXT_LEFT_VELOCITY = 5,
    KFCURVEKEY_RIGHT_AUTO = 0,
    KFCURVEKEY_NEXT_LEFT_AUTO = 1
};

// Raw data words of a TCB key.
enum
{
    KFCURVEKEY_TCB_TENSION = 0,
    KFCURVEKEY_TCB_CONTINUITY = 1,
    KFCURVEKEY_TCB_BIAS = 2
};

// Extrapolation modes before the first and after the last key.
const int KFCURVE_EXTRAPOLATION_CONST = 1;
const int KFCURVE_EXTRAPOLATION_REPETITION = 2;
const int KFCURVE_EXTRAPOLATION_MIRROR_REPETITION = 3;
const int KFCURVE_EXTRAPOLATION_KEEP_SLOPE = 4;

// Change-event bits; 0x10 marks a key-level change, the others say what changed.
const uint32_t KFCURVEEVENT_NONE = 0x0000;
const uint32_t KFCURVEEVENT_VALUE = 0x0001;
const uint32_t KFCURVEEVENT_DESTROY = 0x0200;
const uint32_t KFCURVEEVENT_KEY = 0x0010;
const uint32_t KFCURVEEVENT_KEYADD = 0x0800;
const uint32_t KFCURVEEVENT_KEYREMOVE = 0x1000;
const uint32_t KFCURVEEVENT_EDITVALUE = 0x2000;
const uint32_t KFCURVEEVENT_EDITTIME = 0x4000;
const uint32_t KFCURVEEVENT_EDITOTHER = 0x8000;

// Insertion modes of KFCurve::KeyInsert.
const int KFCURVE_CONTINUITY = 0x000000;
const int KFCURVE_CONTINUITY_FLAT = 0x100000;
const int KFCURVE_CONTINUITY_BREAK = 0x200000;
const int KFCURVE_CONTINUITY_INSERT = 0x400000;

// The weight a side has when it is not weighted.
const float KFCURVE_DEFAULT_WEIGHT = 1.0f / 3.0f;

// Weights are stored clamped to this range.
const float KFCURVE_MIN_WEIGHT = 0.00010001f;
const float KFCURVE_MAX_WEIGHT = 0.99f;

class KFCurve;
class KFbx;

// The changes accumulated since the last delivery to the callbacks.
struct KFCurveEvent
{
    KFCurveEvent() { Clear(); }
    void Clear();
    void Add(uint32_t pWhat, int pIndex);

    uint32_t mType;
    int mKeyIndexStart;
    int mKeyIndexStop;
    int mEventCount;
};

typedef void (*KFCurveCallback)(KFCurve* pCurve, KFCurveEvent* pEvent, void* pObject);

class KFCurveKey
{
public:
    void Init();

    void Set(KTime pTime, float pValue, uint32_t pInterpolation = KFCURVE_INTERPOLATION_CUBIC,
             uint32_t pTangentMode = KFCURVE_TANGEANT_AUTO, float pData0 = 0.0f, float pData1 = 0.0f,
             uint32_t pTangentWeightMode = KFCURVE_WEIGHTED_NONE, float pWeight0 = KFCURVE_DEFAULT_WEIGHT,
             float pWeight1 = KFCURVE_DEFAULT_WEIGHT, float pVelocity0 = 0.0f, float pVelocity1 = 0.0f);
    void SetTCB(KTime pTime, float pValue, float pTension = 0.0f, float pContinuity = 0.0f, float pBias = 0.0f);

    float GetValue() const { return mValue; }
    void SetValue(float pValue) { mValue = pValue; }
    void IncValue(float pValue);
    void MultValue(float pValue);

    KTime GetTime() const
    {
        int64_t lTicks;
        std::memcpy(&lTicks, mTime, sizeof(lTicks));
        return KTime(lTicks);
    }
    void SetTime(KTime pTime)
    {
        const int64_t lTicks = pTime.Get();
        std::memcpy(mTime, &lTicks, sizeof(lTicks));
    }

    uint32_t GetInterpolation() const { return mFlags & KFCURVE_INTERPOLATION_ALL; }
    void SetInterpolation(uint32_t pInterpolation);

    uint32_t GetConstantMode() const { return mFlags & KFCURVE_CONSTANT_ALL; }
    void SetConstantMode(uint32_t pMode);

    uint32_t GetTangentMode(bool pIncludeOverrides = false) const;
    void SetTangentMode(uint32_t pTangentMode);
    void SetBreak(bool pVal);

    uint32_t GetTangentWeightMode() const { return mFlags & KFCURVE_WEIGHTED_ALL; }
    void SetTangentWeightMode(uint32_t pTangentWeightMode, uint32_t pMask = KFCURVE_WEIGHTED_ALL);

    uint32_t GetTangentVelocityMode() const { return mFlags & KFCURVE_VELOCITY_ALL; }
    void SetTangentVelocityMode(uint32_t pTangentVelocityMode, uint32_t pMask = KFCURVE_VELOCITY_ALL);

    bool GetSelected() const { return (mFlags & KFCURVE_SELECT_POINT) != 0; }
    void SetSelected(bool pSelected);

    // Items 0 and 1 are floats; items 2 to 5 are signed 16-bit numbers scaled by 9999.
    float GetDataFloat(int pIndex) const;
    void SetDataFloat(int pIndex, float pValue);
    // The four data words read as floats (tension, continuity and bias of a TCB key).
    float GetRawDataFloat(int pIndex) const;
    void SetRawDataFloat(int pIndex, float pValue);

    void MultDerivative(float pMultValue);

    uint32_t GetFlags() const { return mFlags; }

private:
    friend class KFCurve;

    float mValue = 0.0f;
    // The time's ticks in two words: on 4-byte alignment the record takes 32
    // bytes instead of 40, which is most of a curve's memory.
    uint32_t mTime[2] = {};
    uint32_t mFlags = 0;
    uint32_t mData[4] = {};
};

// One side of one key as the tangent operations read and write it.
struct KFCurveTangent
{
    KFCurveTangent() { Init(); }
    void Init();

    float mDerivative;
    float mWeight;
    bool mWeighted;
    float mVelocity;
    bool mHasVelocity;
    float mAuto;
};

class KFCurve : public KMemoryCounted
{
public:
    KFCurve();
    virtual ~KFCurve();
    KFCurve(const KFCurve&) = delete;
    KFCurve& operator=(const KFCurve&) = delete;

    static KFCurve* Create();
    static void Destroy(KFCurve* pCurve);

    // Curve attributes.
    float GetValue() const { return mValue; }
    void SetValue(float pValue);
    float* GetColor() { return mColor; }
    const float* GetColor() const { return mColor; }
    void SetColor(const float* pColor);
    void SetColor(float pRed, float pGreen, float pBlue);
    uint32_t GetUserWord() const { return mUserWord; }
    void SetUserWord(uint32_t pWord) { mUserWord = pWord; }

    // Key storage.
    int KeyGetCount() const { return mKeyCount; }
    // Makes room for pKeyCount keys; false when the memory could not be obtained.
    bool ResizeKeyBuffer(int pKeyCount);
    // Pending keys join the blocks first (FlushPendingKeys does nothing when
    // none wait).
    KFCurveKey* KeyGetPtr(int pIndex)
    {
        if (mPending)
        {
            FlushPendingKeys();
        }
        ReachSlot(pIndex);
        return StoredKey(pIndex);
    }
    const KFCurveKey* KeyGetPtr(int pIndex) const
    {
        if (mPending)
        {
            FlushPendingKeys();
        }
        ReachSlot(pIndex);
        return StoredKey(pIndex);
    }
    KFCurveKey KeyGet(int pIndex) const { return *KeyGetPtr(pIndex); }

    // Adding, replacing and removing keys; KeyAdd returns -1 when no room could be made.
    int KeyAdd(KTime pTime, const KFCurveKey& pKey, int* pLast = nullptr);
    bool KeyReplace(int pIndex, const KFCurveKey& pKey);
    bool KeyReplaceFromCurve(int pIndex, const KFCurve& pSourceCurve, int pSourceIndex);
    int KeyAppendFast(KTime pTime, float pValue)
    {
        if (KFCurveKey* lKey = AppendSlot())
        {
            *lKey = AppendedKey();
            lKey->SetTime(pTime);
            lKey->SetValue(pValue);
            return mKeyCount - 1;
        }
        return KeyAppendFastGrowing(pTime, pValue);
    }
    int KeyAddFromCurveEvaluation(KTime pTime, int* pLast = nullptr);
    void KeyClear();
    bool KeyRemoveAt(int pIndex);
    bool KeyRemove(int pStartIndex, int pStopIndex);
    bool KeyRemoveInsideSpan(KTime pStart, KTime pStop);
    void CopyFrom(const KFCurve& pSource, bool pWithKeys = true);
    // A new curve; over a finite span it holds the keys inside the span.
    KFCurve* Clone(KTime pStart, KTime pStop) const;

    // Single keys.
    float KeyGetValue(int pIndex) const { return KeyGetPtr(pIndex)->GetValue(); }
    KTime KeyGetTime(int pIndex) const { return KeyGetPtr(pIndex)->GetTime(); }
    uint32_t KeyGetInterpolation(int pIndex) const { return KeyGetPtr(pIndex)->GetInterpolation(); }
    uint32_t KeyGetConstantMode(int pIndex) const { return KeyGetPtr(pIndex)->GetConstantMode(); }
    uint32_t KeyGetTangentMode(int pIndex, bool pIncludeOverrides = false) const;
    uint32_t KeyGetTangentWeightMode(int pIndex) const;
    uint32_t KeyGetTangentVelocityMode(int pIndex) const;
    float KeyGetDataFloat(int pIndex, int pItem) const { return KeyGetPtr(pIndex)->GetDataFloat(pItem); }
    float KeyGetRawDataFloat(int pIndex, int pItem) const;
    bool KeyGetSelected(int pIndex) const { return KeyGetPtr(pIndex)->GetSelected(); }

    void KeySetValue(int pIndex, float pValue);
    void KeyIncValue(int pIndex, float pValue);
    void KeyMultValue(int pIndex, float pValue);
    void KeySetTime(int pIndex, KTime pTime);
    void KeySetInterpolation(int pIndex, uint32_t pInterpolation);
    void KeySetConstantMode(int pIndex, uint32_t pMode);
    void KeySetTangentMode(int pIndex, uint32_t pTangentMode);
    void KeySetTangentWeightMode(int pIndex, uint32_t pMode, uint32_t pMask = KFCURVE_WEIGHTED_ALL);
    void KeySetTangentVelocityMode(int pIndex, uint32_t pMode, uint32_t pMask = KFCURVE_VELOCITY_ALL);
    void KeySetDataFloat(int pIndex, int pItem, float pValue);
    void KeySetRawDataFloat(int pIndex, int pItem, float pValue);
    void KeySetBreak(int pIndex, bool pVal);
    void KeySet(int pIndex, KTime pTime, float pValue, uint32_t pInterpolation = KFCURVE_INTERPOLATION_CUBIC,
                uint32_t pTangentMode = KFCURVE_TANGEANT_AUTO, float pData0 = 0.0f, float pData1 = 0.0f,
                uint32_t pTangentWeightMode = KFCURVE_WEIGHTED_NONE, float pWeight0 = KFCURVE_DEFAULT_WEIGHT,
                float pWeight1 = KFCURVE_DEFAULT_WEIGHT, float pVelocity0 = 0.0f, float pVelocity1 = 0.0f);
    void KeySetTCB(int pIndex, KTime pTime, float pValue, float pTension = 0.0f, float pContinuity = 0.0f,
                   float pBias = 0.0f);

    // Slopes (value units per second), weights, velocities and Bezier handles.
    float KeyGetRightDerivative(int pIndex) const;
    float KeyGetLeftDerivative(int pIndex) const;
    void KeyGetClampState(int pIndex, bool& pLeftClamped, bool& pRightClamped) const;
    bool KeyIsRightTangentWeighted(int pIndex) const;
    bool KeyIsLeftTangentWeighted(int pIndex) const;
    float KeyGetRightTangentWeight(int pIndex) const;
    float KeyGetLeftTangentWeight(int pIndex) const;
    bool KeyIsRightTangentVelocity(int pIndex) const;
    bool KeyIsLeftTangentVelocity(int pIndex) const;
    float KeyGetRightTangentVelocity(int pIndex) const;
    float KeyGetLeftTangentVelocity(int pIndex) const;
    float KeyGetRightBezierValue(int pIndex) const;
    float KeyGetLeftBezierValue(int pIndex) const;

    // Tangent editing.
    float KeyGetRightAuto(int pIndex, bool pApplyClamp = false) const;
    float KeyGetLeftAuto(int pIndex, bool pApplyClamp = false) const;
    void KeySetRightDerivative(int pIndex, float pValue);
    void KeySetRightAuto(int pIndex, float pValue);
    void KeySetLeftDerivative(int pIndex, float pValue);
    void KeySetLeftAuto(int pIndex, float pValue);
    void KeySetRightTangentWeightedMode(int pIndex, bool pWeighted);
    void KeySetLeftTangentWeightedMode(int pIndex, bool pWeighted);
    void KeySetRightTangentWeight(int pIndex, float pWeight);
    void KeySetLeftTangentWeight(int pIndex, float pWeight);
    void KeySetRightTangentVelocityMode(int pIndex, bool pVelocity);
    void KeySetLeftTangentVelocityMode(int pIndex, bool pVelocity);
    void KeySetRightTangentVelocity(int pIndex, float pVelocity);
    void KeySetLeftTangentVelocity(int pIndex, float pVelocity);
    KFCurveTangent KeyGetRightTangentInfo(int pIndex) const;
    KFCurveTangent KeyGetLeftTangentInfo(int pIndex) const;
    void KeySetRightTangentInfo(int pIndex, float pDerivative, float pWeight, bool pWeighted, float pVelocity,
                                bool pHasVelocity, float pAuto, bool pForceDerivative = false);
    void KeySetLeftTangentInfo(int pIndex, float pDerivative, float pWeight, bool pWeighted, float pVelocity,
                               bool pHasVelocity, float pAuto, bool pForceDerivative = false);
    bool KeyHasDefaultAutoTangents(int pIndex) const;
    void KeyMultDerivative(int pIndex, float pMultValue);

    // Evaluation and extrapolation.
    float Evaluate(KTime pTime, int* pLast = nullptr);
    float EvaluateCached(KTime pTime, int* pLast = nullptr);
    float EvaluateIndex(double pIndex) const;
    double KeyFind(KTime pTime, int* pLast = nullptr);
    double KeyFindExtrapolated(KTime pTime, int* pLast = nullptr);
    typedef float (*WeightedTimeFunction)(float pX, float pTarget, float pP1, float pP2);
    static float SolveWeightedTimeBezier(WeightedTimeFunction pFunction, float pLow, float pHigh, float pTarget,
                                         float pP1, float pP2);
    static float EvaluateWeightedTimeBezier(float pX, float pTarget, float pP1, float pP2);
    bool ResetEvaluationCache();
    bool SetEvaluationCache(KTime pTime, double pValue);
    bool IsEvaluationCacheValid() const;
    float GetEvaluationCacheValue() const { return mCacheValue; }

    int GetPreExtrapolation() const { return mPreExtrapolation; }
    void SetPreExtrapolation(int pMode);
    int GetPreExtrapolationCount() const { return mPreExtrapolationCount; }
    void SetPreExtrapolationCount(int pCount);
    int GetPostExtrapolation() const { return mPostExtrapolation; }
    void SetPostExtrapolation(int pMode);
    int GetPostExtrapolationCount() const { return mPostExtrapolationCount; }
    void SetPostExtrapolationCount(int pCount);

    // Change events and callbacks. False when the callback could not be
    // stored: an object that relies on hearing of the curve's destruction
    // must not keep the curve then.
    bool CallbackRegister(KFCurveCallback pCallback, void* pObject);
    void CallbackUnregister(KFCurveCallback pCallback, void* pObject);
    void CallbackAddEvent(uint32_t pWhat, int pIndex);
    void CallbackEnable(bool pEnable);
    bool IsCallbackEnabled() const { return mCallbackEnabled; }
    void KeyModifyBegin();
    void KeyModifyEnd();
    // The counter only tells that something changed; it wraps around at its limits.
    void AddPendingChanges(int pCount)
    {
        mPendingChanges = static_cast<int>(static_cast<uint32_t>(mPendingChanges) + static_cast<uint32_t>(pCount));
    }
    int GetPendingChanges() const { return mPendingChanges; }
    void ClearEvent() { mEvent.Clear(); }
    const KFCurveEvent& GetEvent() const { return mEvent; }

    // Shape-keeping insertion.
    float EvaluateLeftDerivative(KTime pTime, int* pLast = nullptr);
    float EvaluateRightDerivative(KTime pTime, int* pLast = nullptr);
    bool KeyInsert(int* pLast, uint32_t pInterpolation, uint32_t pTangentMode, int pInsertMode, bool pOverwrite,
                   KTime pTime, double pIndexTolerance);
    // The index of the key at pTime; -1 when no key could be added there.
    int KeyAddKeepingShape(KTime pTime, int* pLast = nullptr);

    // Span replacement between curves.
    void ReplaceKeysOverSpan(const KFCurve& pSource, KTime pStart, KTime pStop, bool pExactSpan, bool pFillWhenEmpty,
                             KTime pOffset);
    void ReplaceKeysOverSpanEuler(const KFCurve& pSource, KTime pStart, KTime pStop, float pValueOffset,
                                  float pAfterOffset, bool pMirrorValues, bool pMirrorAfter, bool pExactSpan,
                                  bool pFillWhenEmpty, KTime pOffset);
    void ReplaceKeysOverSpanQuaternion(const KFCurve& pSource, KTime pStart, KTime pStop, float pScaleAtStart,
                                       float pScaleAtStop, bool pExactSpan, bool pFillWhenEmpty, KTime pOffset);

    // Reading the curve record of a channel in an FBX file ("Default", "KeyVer",
    // "KeyCount", "Key", the extrapolations and "Color"). FbxRetrieveDefault
    // reads into pCurve, or into a new curve when it is null, and answers null
    // when the block has no "Default"; FbxRetrieve expects "Default" to be the
    // current field. With pOnlyDefaults only the default value is taken.
    // FbxRetrieve answers false, the curve then without keys, when the read
    // was refused memory part-way.
    static KFCurve* FbxRetrieveDefault(KFbx& pFile, KFCurve* pCurve, bool pOnlyDefaults, bool pWithColor);
    [[nodiscard]] static KFCurve* FbxRetrieveNew(KFbx& pFile, bool pOnlyDefaults, bool pWithColor);
    bool FbxRetrieve(KFbx& pFile, bool pOnlyDefaults, bool pWithColor);

    // Storage figures, for callers that reserve and for tests of the block layout.
    static constexpr int kKeysPerBlock = 25;
    int GetKeyCapacity() const { return mKeyCapacity; }
    int GetLastBlockIndex() const { return mLastBlockIndex; }

private:
    friend class KFCurveBackup;
    struct SpanVariant;
    struct PendingKeys;
    class KeyListReader;

    // The record every key appended by KeyAppendFast starts as: cubic, auto
    // tangents, unweighted.
    static const KFCurveKey& AppendedKey();
    // The slot of a key appended after the last one, counted in (cache time
    // reset, one pending change) when a block already holds it and no key
    // waits to be merged; null, with nothing changed, otherwise.
    KFCurveKey* AppendSlot()
    {
        const int lSlot = mKeyCount + mFirstSlot;
        if (mPending || lSlot >= mKeyCapacity || lSlot / kKeysPerBlock > mLastBlockIndex)
        {
            return nullptr;
        }
        ++mKeyCount;
        if (lSlot >= mWrittenSlots)
        {
            mWrittenSlots = lSlot + 1;
        }
        mCacheTime = KTIME_INFINITE;
        AddPendingChanges(1);
        return &mBlocks[lSlot / kKeysPerBlock][lSlot % kKeysPerBlock];
    }
    int KeyAppendFastGrowing(KTime pTime, float pValue);
    // The slot of a key appended after the last one and pRoom, how many slots
    // from it on lie in its block, room made as KeyAppendFast makes it. Null
    // when keys wait to be merged (pRoom 0) or no room could be made (pRoom
    // -1). Keys written there count once CountAppended counts them in.
    KFCurveKey* AppendRoom(int& pRoom);
    // Counts in the next pCount keys written at AppendRoom's slots, as as
    // many KeyAppendFast calls would.
    void CountAppended(int pCount)
    {
        if (pCount > 0)
        {
            mKeyCount += pCount;
            NoteSlotsWritten(mKeyCount + mFirstSlot);
            mCacheTime = KTIME_INFINITE;
            AddPendingChanges(pCount);
        }
    }

    void ResetCacheTime();
    // Slots up to pEnd now hold records written there.
    void NoteSlotsWritten(int pEnd) const
    {
        if (pEnd > mWrittenSlots)
        {
            mWrittenSlots = pEnd;
        }
    }
    // A slot handed out is cleared first when nothing was written there
    // since its block was allocated, as are the unwritten slots before it:
    // a key that was never written reads as zeros.
    void ReachSlot(int pIndex) const
    {
        const unsigned lSlot = static_cast<unsigned>(pIndex) + static_cast<unsigned>(mFirstSlot);
        if (lSlot >= static_cast<unsigned>(mWrittenSlots))
        {
            ClearSlotsThrough(lSlot);
        }
    }
    // Clears the slots from mWrittenSlots through pSlot, as far as blocks
    // are allocated.
    void ClearSlotsThrough(unsigned pSlot) const;
    KFCurveKey* StoredKey(int pIndex) const
    {
        const unsigned lSlot = static_cast<unsigned>(pIndex + mFirstSlot);
        return &mBlocks[lSlot / kKeysPerBlock][lSlot % kKeysPerBlock];
    }
    bool HasPendingKeys() const;
    void FlushPendingKeys() const;
    int AddPendingKey(const KFCurveKey& pKey, int* pLast, int pPosition);
    void MoveKeysDown(int pTo, int pFrom);
    // Whether key pIndex has a slot in an allocated block.
    bool HasSlot(int pIndex) const;
    // Moves the keys back to slot 0.
    void MoveKeysToFirstSlot();
    void ReleaseBlocks();
    // For each block of the table, the allocation to free with it: the block
    // itself, or for a run of blocks allocated at once its first block's
    // entry holds the run and the others null. Beside the block pointers.
    KFCurveKey** BlockOwners() const { return mBlocks + mTableLength; }
    // Whether block pBlock was allocated by itself, not in a run.
    bool IsBlockAlone(int pBlock) const;
    void NoteKeyWritten(int pIndex);
    float SlopeInsideSegment(double pIndex, int pA, int pB) const;
    float EvaluateDerivative(KTime pTime, int* pLast, float (KFCurve::*pKeySide)(int) const);
    void ReplaceKeysOverSpanImpl(const KFCurve& pSource, KTime pStart, KTime pStop, bool pExactSpan,
                                 bool pFillWhenEmpty, KTime pOffset, const SpanVariant& pVariant);
    // The phases of ReplaceKeysOverSpanImpl.
    struct SpanPlan;
    void PlanSpan(const KFCurve& pSource, KTime pStart, KTime pStop, bool pExactSpan, KTime pOffset, bool pQuaternion,
                  SpanPlan& pPlan);
    void CopySpanKeys(const KFCurve& pSource, KTime pOffset, const SpanVariant& pVariant, SpanPlan& pPlan);
    void JoinSpanSeams(const SpanPlan& pPlan, bool pQuaternion);
    void ShiftKeysAfterSpan(const SpanPlan& pPlan, float pAfterOffset, bool pMirrorAfter);
    void FillEmptySpan(float pFlat, bool pOpenStart, bool pOpenStop, const SpanPlan& pPlan);
    int KeyIndexAt(KTime pTime);
    // The phases of KeyInsert.
    struct InsertPlan;
    void PlanInsertedKey(InsertPlan& pPlan, uint32_t pInterpolation, uint32_t pTangentMode, int pInsertMode) const;
    bool FindInsertNeighbours(InsertPlan& pPlan, double pIndexTolerance);
    bool PlaceInsertedKey(InsertPlan& pPlan, int* pLast, bool pOverwrite);
    void MakeInsertedKeyCorner(InsertPlan& pPlan);
    void JoinInsertedKey(InsertPlan& pPlan);
    void GiveBackOuterSide(int pNeighbour, const KFCurveTangent& pSide, bool pBefore);
    bool SplitWeightedSegment(InsertPlan& pPlan);
    void KeepShapeAroundInsertedKey(InsertPlan& pPlan);
    void ApplyRightTangent(int pIndex, const KFCurveTangent& pTangent, bool pForceDerivative);
    void ApplyLeftTangent(int pIndex, const KFCurveTangent& pTangent, bool pForceDerivative);
    void DeliverEvent();

    float mColor[3];
    float mValue;
    int mPendingChanges;
    bool mCallbackEnabled;
    // Set while a KFCurveBackup whose owner puts the curve back after a
    // refusal holds a copy of it: a span replacement then makes none of its own.
    bool mKeptAside = false;
    int mModificationNesting;
    KFCurveKey** mBlocks;
    int mKeyCount;
    int mKeyCapacity;
    // Block pointers the table holds; at least capacity / 25.
    int mTableLength;
    // Keys added inside the key range that are not yet in the blocks: they count
    // in the key count and join the blocks before any key is read. Mutable since
    // reading a key through a const curve joins them too.
    mutable KMemoryOwner<PendingKeys> mPending;
    int mLastBlockIndex;
    // Slot of key 0: removing keys near the front moves the keys before them
    // up and this on, instead of every key behind down. The keys are moved
    // back to slot 0 once it passes the key count, which keeps removing the
    // first key over and over linear.
    int mFirstSlot;
    // Slots below this, in allocated blocks, hold a record written there or
    // zeros; the blocks come from the allocator uncleared, and a slot above
    // it is cleared only when it is reached (ReachSlot). Keys appended in
    // order, as a file's are, are never cleared before they are written.
    mutable int mWrittenSlots;
    int mPreExtrapolation;
    int mPreExtrapolationCount;
    int mPostExtrapolation;
    int mPostExtrapolationCount;
    uint32_t mUserWord;
    int mLastKeyIndex;
    KTime mCacheTime;
    float mCacheValue;
    KFCurveEvent mEvent;
    // Each listener's function and object side by side: registering one
    // takes one array, not one for each half.
    struct Listener
    {
        KFCurveCallback mFunction;
        void* mObject;
    };
    Listener ListenerAt(int pIndex) const;
    KDynamicArray mListeners;
};

// Chord slopes around a key and the automatic slopes made from them.
void ComputeNeighbourSlopes(double& pLeftSlope, double& pRightSlope, const KFCurve& pCurve, int pIndex);
double AutoBlendSlopes(double pAuto, double pFirst, double pSecond);
void AutoLeftDerivative(double& pResult, double pAuto, double pLeftSlope, double pRightSlope);
void AutoRightDerivative(double& pResult, double pAuto, double pLeftSlope, double pRightSlope);
void AutoLeftDerivativeAt(double& pResult, double pAuto, const KFCurve& pCurve, int pIndex);
void AutoRightDerivativeAt(double& pResult, double pAuto, const KFCurve& pCurve, int pIndex);

// Auto values that give wanted slopes (the inverse of the functions above).
void AutoValueFromLeftDerivative(double& pAuto, double pDerivative, double pLeftSlope, double pRightSlope);
void AutoValueFromRightDerivative(double& pAuto, double pDerivative, double pLeftSlope, double pRightSlope);
void AutoValueFromLeftDerivativeAt(double& pAuto, double pDerivative, const KFCurve& pCurve, int pIndex);
void AutoValueFromRightDerivativeAt(double& pAuto, double pDerivative, const KFCurve& pCurve, int pIndex);
void AutoValuesFromDerivatives(double& pLeftAuto, double& pRightAuto, double pLeftDerivative, double pRightDerivative,
                               double pLeftSlope, double pRightSlope);
void AutoValuesFromDerivativesAt(double& pLeftAuto, double& pRightAuto, double pLeftDerivative, double pRightDerivative,
                                 const KFCurve& pCurve, int pIndex);

// Tension, continuity and bias that give wanted slopes at a key; the tension is kept
// unless it is (almost) 1.
void ComputeTcbFromDerivatives(double& pTension, double& pContinuity, double& pBias, double pLeftDerivative,
                               double pRightDerivative, const KFCurve& pCurve, int pIndex);

#endif
