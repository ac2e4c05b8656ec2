// Animation records of FBX files: keys of every key format version in both
// encodings, unusable and hostile key lists, the repair of the oldest key
// forms, and the channel trees that "Channel" records are read into.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/animation/kftimewarp.h"
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kpointermap.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/memorytesting.h"
#include "tests/foundation/tempfolder.h"

using fbxtest::WriteBytes;
using fbxtest::WriteInMemory;

namespace {

constexpr int64_t kSecond = 46186158000LL;

// One value of a "Key" list with its binary type.
struct Value
{
    char mType;
    int64_t mTicks;
    double mNumber;
};

Value T(int64_t pTicks)
{
    return {'L', pTicks, 0.0};
}
Value N(double pNumber)
{
    return {'D', 0, pNumber};
}
Value C(char pLetter)
{
    return {'C', pLetter, 0.0};
}
Value F(float pNumber)
{
    return {'F', 0, pNumber};
}
// A text or an integer, which no key takes.
Value Text()
{
    return {'S', 0, 0.0};
}
Value I(int32_t pNumber)
{
    return {'I', pNumber, 0.0};
}

void WriteValues(KFbx& pFile, const std::vector<Value>& pValues)
{
    for (const Value& lValue : pValues)
    {
        switch (lValue.mType)
        {
        case 'L': pFile.FieldWriteLL(lValue.mTicks); break;
        case 'C': pFile.FieldWriteCH(static_cast<char>(lValue.mTicks)); break;
        case 'F': pFile.FieldWriteF(static_cast<float>(lValue.mNumber)); break;
        case 'S': pFile.FieldWriteC("stray text"); break;
        case 'I': pFile.FieldWriteI(static_cast<int32_t>(lValue.mTicks)); break;
        default: pFile.FieldWriteD(lValue.mNumber); break;
        }
    }
}

void WriteField(KFbx& pFile, const char* pName, const std::function<void()>& pValues,
                const std::function<void()>& pBlock = nullptr)
{
    pFile.FieldWriteBegin(pName);
    pValues();
    if (pBlock)
    {
        pFile.FieldWriteBlockBegin();
        pBlock();
        pFile.FieldWriteBlockEnd();
    }
    pFile.FieldWriteEnd();
}

// The curve record of a channel body.
void WriteCurve(KFbx& pFile, double pDefault, int pKeyVersion, int pKeyCount, const std::vector<Value>& pKeys)
{
    WriteField(pFile, "Default", [&] { pFile.FieldWriteD(pDefault); });
    WriteField(pFile, "KeyVer", [&] { pFile.FieldWriteI(pKeyVersion); });
    WriteField(pFile, "KeyCount", [&] { pFile.FieldWriteI(pKeyCount); });
    WriteField(pFile, "Key", [&] { WriteValues(pFile, pKeys); });
}

void WriteExtrapolation(KFbx& pFile, const char* pName, char pType, int pRepetition)
{
    WriteField(
        pFile, pName, [] {},
        [&] {
            WriteField(pFile, "Type", [&] { pFile.FieldWriteCH(pType); });
            WriteField(pFile, "Repetition", [&] { pFile.FieldWriteI(pRepetition); });
        });
}

// A file written in either encoding and opened again, its main section
// current.
class RecordFile
{
public:
    // pEdit, when given, changes the written bytes before they are read.
    bool Open(const std::function<void(KFbx&)>& pWrite, bool pBinary,
              const std::function<void(std::string&)>& pEdit = nullptr)
    {
        std::string lBytes = WriteInMemory(pWrite, pBinary);
        if (pEdit)
        {
            pEdit(lBytes);
        }
        std::string lPath = mFolder.Path() + "/records.fbx";
        WriteBytes(lPath, lBytes);
        return !lBytes.empty() && mFile.ProjectOpen(lPath.c_str(), false, true, nullptr);
    }
    KFbx& File() { return mFile; }

private:
    TempFolder mFolder{"kfcurvefbx"};
    KFbx mFile;
};

// The curve of a single top-level channel holding the given curve record.
KFCurve* ReadCurve(RecordFile& pFile, bool pBinary, const std::function<void(KFbx&)>& pBody, bool pOnlyDefaults = false,
                   const std::function<void(std::string&)>& pEdit = nullptr)
{
    bool lOpened = pFile.Open(
        [&](KFbx& pOut) {
            WriteField(
                pOut, "Channel", [&] { pOut.FieldWriteC("X"); }, [&] { pBody(pOut); });
        },
        pBinary, pEdit);
    EXPECT_TRUE(lOpened);
    if (!lOpened || !pFile.File().FieldReadBegin("Channel") || !pFile.File().FieldReadBlockBegin() ||
        !pFile.File().FieldReadBegin("Default"))
    {
        return nullptr;
    }
    KFCurve* lCurve = KFCurve::Create();
    lCurve->FbxRetrieve(pFile.File(), pOnlyDefaults, false);
    return lCurve;
}

struct ExpectedKey
{
    int64_t mTicks;
    float mValue;
    uint32_t mInterpolation;
    // Tangent mode with the break and clamp bits, or the constant mode.
    uint32_t mMode;
    uint32_t mWeightMode;
    // Data items 0 to 3 (slopes or auto values, then weights).
    float mData[4];
};

const float kThird = KFCURVE_DEFAULT_WEIGHT;
constexpr uint32_t kCubic = KFCURVE_INTERPOLATION_CUBIC;
constexpr uint32_t kLinear = KFCURVE_INTERPOLATION_LINEAR;
constexpr uint32_t kConstant = KFCURVE_INTERPOLATION_CONSTANT;

struct KeyCase
{
    const char* mName;
    int mKeyVersion;
    int mKeyCount;
    std::vector<Value> mValues;
    std::vector<ExpectedKey> mExpected;
    bool mBinaryOnly;
};

std::vector<KeyCase> KeyCases()
{
    return {
        {"UserSlopesWithoutWeightsOrClamp",
         4005,
         2,
         {T(10), N(1), C('U'), C('s'), N(0.5), N(-0.5), C('n'), T(20), N(2), C('U'), C('s'), N(1.5), N(2.5), C('n')},
         {{10, 1, kCubic, KFCURVE_TANGEANT_USER, 0, {0.5f, -0.5f, kThird, kThird}},
          {20, 2, kCubic, KFCURVE_TANGEANT_USER, 0, {1.5f, 2.5f, kThird, kThird}}},
         false},
        {"AutoTakesAClampLetter",
         4005,
         2,
         {T(10), N(1), C('U'), C('a'), C('c'), T(20), N(2), C('U'), C('a'), C('x')},
         {{10, 1, kCubic, KFCURVE_TANGEANT_AUTO | KFCURVE_GENERIC_CLAMP, 0, {0, 0, kThird, kThird}},
          {20, 2, kCubic, KFCURVE_TANGEANT_AUTO, 0, {0, 0, kThird, kThird}}},
         false},
        {"ConstantNextFrom4004",
         4004,
         2,
         {T(10), N(1), C('C'), C('n'), T(20), N(2), C('L')},
         {{10, 1, kConstant, KFCURVE_CONSTANT_NEXT, 0, {0, 0, kThird, kThird}},
          {20, 2, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         false},
        {"ConstantWithoutModeBefore4004",
         4003,
         2,
         {T(10), N(1), C('C'), T(20), N(2), C('Z')},
         {{10, 1, kConstant, KFCURVE_CONSTANT_STANDARD, 0, {0, 0, kThird, kThird}},
          {20, 2, kConstant, KFCURVE_CONSTANT_STANDARD, 0, {0, 0, kThird, kThird}}},
         false},
        {"TcbAutoDataAndWeights",
         4005,
         3,
         {T(10),  N(1),    C('U'), C('t'), N(0.25), N(0.5), N(-0.5), T(20), N(2), C('U'), C('d'), N(7),
          C('r'), N(0.25), C('c'), T(30),  N(3),    C('U'), C('b'),  N(1),  N(2), C('a'), N(0.5), N(0.75)},
         {{10, 1, kCubic, KFCURVE_TANGEANT_TCB, 0, {0.25f, 0.5f, -0.5f, 0}},
          {20, 2, kCubic, KFCURVE_TANGEANT_AUTO | KFCURVE_GENERIC_CLAMP, KFCURVE_WEIGHTED_RIGHT, {0, 7, 0.25f, kThird}},
          {30, 3, kCubic, KFCURVE_TANGEANT_BREAK, KFCURVE_WEIGHTED_ALL, {1, 2, 0.5f, 0.75f}}},
         false},
        {"AutoBreakAndAutoByTheirAutoValues",
         4005,
         3,
         {T(10),   N(1),   C('U'), C('p'), N(0),  N(0.5), C('n'), C('n'), T(20),    N(2), C('U'), C('p'), N(0.5),
          N(0.25), C('l'), N(0.5), C('n'), T(30), N(3),   C('U'), C('q'), N(-0.25), N(0), C('n'), C('c')},
         {{10, 1, kCubic, KFCURVE_TANGEANT_AUTO, 0, {0, 0.5f, kThird, kThird}},
          {20, 2, kCubic, KFCURVE_TANGEANT_AUTO_BREAK, KFCURVE_WEIGHTED_NEXT_LEFT, {0.5f, 0.25f, kThird, 0.5f}},
          {30, 3, kCubic, KFCURVE_TANGEANT_AUTO_BREAK | KFCURVE_GENERIC_CLAMP, 0, {-0.25f, 0, kThird, kThird}}},
         false},
        {"NoWeightLettersBefore4002",
         4001,
         2,
         {T(10), N(1), C('U'), C('s'), N(0.5), N(-0.5), T(20), N(2), C('U'), C('b'), N(1.5), N(2.5)},
         {{10, 1, kCubic, KFCURVE_TANGEANT_USER, 0, {0.5f, -0.5f, kThird, kThird}},
          {20, 2, kCubic, KFCURVE_TANGEANT_BREAK, 0, {1.5f, 2.5f, kThird, kThird}}},
         false},
        // From 4002 an auto key takes back the weight of its left side.
        {"AutoResetsTheLeftWeightFrom4002",
         4002,
         2,
         {T(10), N(1), C('U'), C('s'), N(0.5), N(-0.5), C('a'), N(0.5), N(0.75), T(20), N(2), C('U'), C('a')},
         {{10, 1, kCubic, KFCURVE_TANGEANT_USER, KFCURVE_WEIGHTED_RIGHT, {0.5f, 0, 0.5f, kThird}},
          {20, 2, kCubic, KFCURVE_TANGEANT_AUTO, 0, {0, 0, kThird, kThird}}},
         false},
        {"Version4000AutoCarriesItsLeftValue",
         4000,
         2,
         {T(10), N(1), C('U'), C('a'), N(3), T(20), N(2), C('U'), C('a'), N(4)},
         {{10, 1, kCubic, KFCURVE_TANGEANT_AUTO, 0, {0, 3, kThird, kThird}},
          {20, 2, kCubic, KFCURVE_TANGEANT_AUTO, 0, {0, 4, kThird, kThird}}},
         false},
        {"LinearBefore4004GivesAutoItsLinearSide",
         4003,
         3,
         {T(10), N(1), C('U'), C('a'), T(20), N(2), C('L'), T(30), N(3), C('U'), C('a')},
         {{10, 1, kCubic, KFCURVE_TANGEANT_AUTO, 0, {0, 100, kThird, kThird}},
          {20, 2, kLinear, 0, 0, {0, 0, kThird, kThird}},
          {30, 3, kCubic, KFCURVE_TANGEANT_AUTO, 0, {-100, 0, kThird, kThird}}},
         false},
        {"OldAutoAfterConstantBecomesFlatUser",
         0,
         2,
         {T(0), N(1), C('C'), T(kSecond), N(3), C('H'), C('a')},
         {{0, 1, kConstant, 0, 0, {0, 0, kThird, kThird}},
          {kSecond, 3, kCubic, KFCURVE_TANGEANT_USER, 0, {0, 0, kThird, kThird}}},
         false},
        {"OldBezierHandlesBecomeSlopes",
         0,
         2,
         {T(0), N(0), C('B'), C('b'), N(9), N(1), T(kSecond), N(3), C('B'), C('b'), N(2), N(5)},
         {{0, 0, kCubic, KFCURVE_TANGEANT_BREAK, 0, {3, 3, kThird, kThird}},
          {kSecond, 3, kCubic, KFCURVE_TANGEANT_USER, 0, {3, 0, kThird, kThird}}},
         false},
        {"OldBezierAtEqualTimesDoesNotDivide",
         0,
         2,
         {T(10), N(0), C('B'), C('b'), N(9), N(1), T(10), N(3), C('B'), C('b'), N(2), N(5)},
         {{10, 0, kCubic, KFCURVE_TANGEANT_AUTO, 0, {0, 0, kThird, kThird}}},
         false},
        // The first key takes over the left side that the dropped key held
        // for the last one (its slope from 5 down to 2 over a second).
        {"EqualTimesKeepTheFirstKey",
         4005,
         3,
         {T(0), N(1), C('L'), T(0), N(5), C('L'), T(kSecond), N(2), C('L')},
         {{0, 1, kLinear, 0, 0, {0, -3, kThird, kThird}}, {kSecond, 2, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         false},
        // The dropped key held the left side of the key after it; the key
        // before takes it over.
        {"ADroppedKeyHandsOnTheLeftSideAfterIt",
         4005,
         3,
         {T(10), N(1), C('U'), C('s'), N(0.5), N(2),   C('n'), T(10),  N(5),   C('U'), C('s'),
          N(3),  N(4), C('n'), T(20),  N(2),   C('U'), C('s'), N(1.5), N(2.5), C('n')},
         {{10, 1, kCubic, KFCURVE_TANGEANT_USER, 0, {0.5f, 4, kThird, kThird}},
          {20, 2, kCubic, KFCURVE_TANGEANT_USER, 0, {1.5f, 2.5f, kThird, kThird}}},
         false},
        // A key after a dropped one must still come after the keys kept, or
        // the curve would run back in time (and the old-form repair would
        // divide by the zero time between two kept keys).
        {"KeysNotAfterTheLastKeptOneAreDropped",
         0,
         4,
         {T(0), N(1), C('C'), T(kSecond), N(3), C('H'), C('a'), T(kSecond / 2), N(7), C('C'), T(kSecond), N(5), C('C')},
         {{0, 1, kConstant, 0, 0, {0, 0, kThird, kThird}},
          {kSecond, 3, kCubic, KFCURVE_TANGEANT_USER, 0, {0, 0, kThird, kThird}}},
         false},
        // A key dropped for its letter, followed by one dropped for its time:
        // on removal the first shares its time with the next key kept, and
        // the left side handed on to the key before must not divide by the
        // zero time between them.
        {"ADroppedKeyAtTheTimeOfTheNextKeptOneHandsOnAFiniteSide",
         4005,
         4,
         {T(0),   N(1),           C('U'),     C('s'), N(0.5), N(2),   C('n'), T(2 * kSecond),
          N(5),   C('X'),         T(kSecond), N(7),   C('U'), C('s'), N(3),   N(4),
          C('n'), T(2 * kSecond), N(2),       C('U'), C('s'), N(1.5), N(2.5), C('n')},
         {{0, 1, kCubic, KFCURVE_TANGEANT_USER, 0, {0.5f, 0, kThird, kThird}},
          {2 * kSecond, 2, kCubic, KFCURVE_TANGEANT_USER, 0, {1.5f, 2.5f, kThird, kThird}}},
         false},
        // Linear and constant keys with and without a mode letter (binary
        // lists may leave it out), around keys dropped for their letter and
        // for their time. The first key's next-left side is the slope of the
        // linear segment up to 40 ticks, 3 a tick, that the dropped keys hand
        // back.
        {"UsualKeysAroundDroppedOnes",
         4005,
         6,
         {T(10), N(1), C('L'), T(30), N(3), C('X'), T(20), N(2), C('C'), T(40), N(4), C('C'), T(50), N(5), C('A'),
          C('n'), T(60), N(6), C('L')},
         {{10, 1, kLinear, 0, 0, {0, 4618615808.0f, kThird, kThird}},
          {40, 4, kConstant, KFCURVE_CONSTANT_STANDARD, 0, {0, 0, kThird, kThird}},
          {50, 5, kConstant, KFCURVE_CONSTANT_NEXT, 0, {0, 0, kThird, kThird}},
          {60, 6, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         true},
        {"UnknownLettersDropTheKey",
         4005,
         3,
         {T(10), N(1), C('L'), T(20), N(2), C('U'), C('w'), T(30), N(3), C('X')},
         {{10, 1, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         false},
        {"SmallestTimeDropsTheKey",
         4005,
         2,
         {T(INT64_MIN), N(1), C('L'), T(20), N(2), C('L')},
         {{20, 2, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         false},
        {"StrayValuesBeforeATimeAreSkipped",
         4005,
         2,
         {T(10), N(1), C('L'), N(99), C('x'), T(20), N(2), C('L')},
         {{10, 1, kLinear, 0, 0, {0, 0, kThird, kThird}}, {20, 2, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         true},
        // Values of every width lie between the keys; the list is walked
        // over them to the next time.
        {"TextsAndIntegersBeforeATimeAreSkippedAndFloatsRead",
         4005,
         3,
         {T(10), F(1.5f), C('L'), Text(), I(7), Text(), T(20), N(2), C('L'), I(1), T(30), F(3), C('L')},
         {{10, 1.5f, kLinear, 0, 0, {0, 0, kThird, kThird}},
          {20, 2, kLinear, 0, 0, {0, 0, kThird, kThird}},
          {30, 3, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         true},
        // A list that starts with a number gives its times in seconds.
        {"TimesInSecondsWhenTheFirstValueIsANumber",
         4005,
         2,
         {N(1), N(5), C('L'), Text(), N(2), N(6), C('L')},
         {{kSecond, 5, kLinear, 0, 0, {0, 0, kThird, kThird}}, {2 * kSecond, 6, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         true},
        {"ValuesOfTheWrongTypeDropTheKey",
         4005,
         2,
         {T(10), C('L'), C('L'), T(20), N(2), C('L')},
         {{20, 2, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         true},
        {"CountBeyondTheValuesStopsAtThem",
         4005,
         INT_MAX,
         {T(10), N(1), C('L'), T(20), N(2)},
         {{10, 1, kLinear, 0, 0, {0, 0, kThird, kThird}}},
         false},
    };
}

class KeyTable : public testing::TestWithParam<bool>
{
};

TEST_P(KeyTable, KeysOfEveryVersionAndEncoding)
{
    const bool lBinary = GetParam();
    for (const KeyCase& lCase : KeyCases())
    {
        if (lCase.mBinaryOnly && !lBinary)
        {
            continue;
        }
        SCOPED_TRACE(lCase.mName);
        RecordFile lFile;
        KFCurve* lCurve = ReadCurve(lFile, lBinary, [&](KFbx& pOut) {
            WriteCurve(pOut, 0.0, lCase.mKeyVersion, lCase.mKeyCount, lCase.mValues);
        });
        ASSERT_NE(lCurve, nullptr);
        ASSERT_EQ(lCurve->KeyGetCount(), int(lCase.mExpected.size()));
        for (int i = 0; i < lCurve->KeyGetCount(); ++i)
        {
            SCOPED_TRACE(i);
            const ExpectedKey& lKey = lCase.mExpected[size_t(i)];
            EXPECT_EQ(lCurve->KeyGetTime(i).Get(), lKey.mTicks);
            EXPECT_FLOAT_EQ(lCurve->KeyGetValue(i), lKey.mValue);
            EXPECT_EQ(lCurve->KeyGetInterpolation(i), lKey.mInterpolation);
            const KFCurveKey* lStored = lCurve->KeyGetPtr(i);
            EXPECT_EQ(lKey.mInterpolation == kConstant ? lStored->GetConstantMode() : lStored->GetTangentMode(true),
                      lKey.mMode);
            EXPECT_EQ(lStored->GetTangentWeightMode(), lKey.mWeightMode);
            EXPECT_EQ(lStored->GetFlags() & (KFCURVE_SELECT_ALL | KFCURVE_KEY_SET_CLEARED), 0u);
            for (int lItem = 0; lItem < 4; ++lItem)
            {
                const float lRead =
                    lStored->GetTangentMode() == KFCURVE_TANGEANT_TCB && lKey.mInterpolation == kCubic && lItem < 3
                        ? lStored->GetRawDataFloat(lItem)
                        : lStored->GetDataFloat(lItem);
                if (lKey.mMode == KFCURVE_TANGEANT_TCB && lItem == 3)
                {
                    continue;
                }
                EXPECT_NEAR(lRead, lKey.mData[lItem], 1e-4) << "item " << lItem;
            }
        }
        EXPECT_TRUE(lCurve->IsCallbackEnabled());
        KFCurve::Destroy(lCurve);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, KeyTable, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& pInfo) { return pInfo.param ? "Binary" : "Ascii"; });

// Each request of reading a key list with unusable keys refused in turn: the
// read answers true with the usable keys alone, or false with no key, never
// with some keys missing or an unusable one kept.
TEST(KFCurveFbx, AKeyListReadRefusedItsMemoryKeepsNoKeyAndAnswersFalse)
{
    const std::vector<Value> lKeys = {T(0),   N(1),           C('C'), T(kSecond), N(3),       C('H'),
                                      C('a'), T(kSecond / 2), N(7),   C('C'),     T(kSecond), N(5),
                                      C('C'), T(2 * kSecond), N(4),   C('C')};
    const std::vector<int64_t> lWhole = {0, kSecond, 2 * kSecond};
    for (const bool lBinary : {false, true})
    {
        SCOPED_TRACE(lBinary ? "binary" : "ascii");
        uint64_t lFalse = 0;
        for (uint64_t lRequest = 1;; ++lRequest)
        {
            RecordFile lFile;
            ASSERT_TRUE(lFile.Open(
                [&](KFbx& pOut) {
                    WriteField(
                        pOut, "Channel", [&] { pOut.FieldWriteC("X"); }, [&] { WriteCurve(pOut, 0.0, 0, 5, lKeys); });
                },
                lBinary));
            KFbx& lIn = lFile.File();
            ASSERT_TRUE(lIn.FieldReadBegin("Channel") && lIn.FieldReadBlockBegin() && lIn.FieldReadBegin("Default"))
                << lRequest;
            KFCurve* lCurve = KFCurve::Create();
            bool lRead = false;
            bool lRefused = false;
            {
                const AllocationMeter lMeter(lRequest);
                lRead = lCurve->FbxRetrieve(lIn, false, false);
                lRefused = lMeter.Failed();
            }
            std::vector<int64_t> lTimes;
            for (int i = 0; i < lCurve->KeyGetCount(); ++i)
            {
                lTimes.push_back(lCurve->KeyGetTime(i).Get());
            }
            KFCurve::Destroy(lCurve);
            EXPECT_EQ(lRead, !lRefused) << lRequest;
            EXPECT_EQ(lTimes, lRead ? lWhole : std::vector<int64_t>()) << lRequest;
            lFalse += lRead ? 0 : 1;
            if (!lRefused)
            {
                break;
            }
        }
        EXPECT_GT(lFalse, 0u);
    }
}

// Keys of the usual shape are decoded in runs straight into the key blocks,
// from binary values and from ASCII texts alike. Runs that cross blocks, are
// broken by a key of another shape or by a dropped key, and end at the key
// count must store the same words in both encodings.
TEST(KFCurveFbx, BinaryKeyRunsStoreWhatTheAsciiReadingStores)
{
    std::vector<Value> lKeys;
    for (int i = 0; i < 90; ++i)
    {
        lKeys.push_back(T(10 * (i + 1) - (i == 60 ? 20 : 0)));
        lKeys.push_back(N(0.5 * i));
        if (i == 30)
        {
            lKeys.insert(lKeys.end(), {C('U'), C('a'), C('c')});
        }
        else if (i % 7 == 3)
        {
            lKeys.insert(lKeys.end(), {C(i % 2 ? 'C' : 'A'), C(i % 3 ? 'n' : 's')});
        }
        else
        {
            lKeys.push_back(C('L'));
        }
    }
    KFCurve* lRead[2] = {};
    RecordFile lFiles[2];
    for (bool lBinary : {false, true})
    {
        lRead[lBinary] =
            ReadCurve(lFiles[lBinary], lBinary, [&](KFbx& pOut) { WriteCurve(pOut, 0.0, 4005, 85, lKeys); });
        ASSERT_NE(lRead[lBinary], nullptr);
    }
    // Key 60 runs back in time and is dropped; the count stops the read
    // before the last five.
    ASSERT_EQ(lRead[1]->KeyGetCount(), 84);
    ASSERT_EQ(lRead[0]->KeyGetCount(), lRead[1]->KeyGetCount());
    EXPECT_EQ(lRead[0]->GetPendingChanges(), lRead[1]->GetPendingChanges());
    for (int i = 0; i < lRead[1]->KeyGetCount(); ++i)
    {
        SCOPED_TRACE(i);
        const KFCurveKey* lAscii = lRead[0]->KeyGetPtr(i);
        const KFCurveKey* lBinary = lRead[1]->KeyGetPtr(i);
        EXPECT_EQ(lBinary->GetTime().Get(), lAscii->GetTime().Get());
        EXPECT_EQ(lBinary->GetValue(), lAscii->GetValue());
        EXPECT_EQ(lBinary->GetFlags(), lAscii->GetFlags());
        for (int lWord = 0; lWord < 4; ++lWord)
        {
            const float lAsciiWord = lAscii->GetRawDataFloat(lWord);
            const float lBinaryWord = lBinary->GetRawDataFloat(lWord);
            EXPECT_EQ(std::memcmp(&lAsciiWord, &lBinaryWord, sizeof(float)), 0) << "word " << lWord;
        }
    }
    EXPECT_EQ(lRead[1]->KeyGetTime(59).Get(), 600);
    EXPECT_EQ(lRead[1]->KeyGetTime(60).Get(), 620);
    EXPECT_EQ(lRead[1]->KeyGetInterpolation(30), kCubic);
    KFCurve::Destroy(lRead[0]);
    KFCurve::Destroy(lRead[1]);
}

// Keys decoded straight into the key blocks count as written there: a write
// past the count afterwards clears only the slots it skips.
TEST(KFCurveFbx, KeysReadIntoTheBlocksSurviveAWritePastTheCount)
{
    std::vector<Value> lKeys;
    for (int i = 0; i < 30; ++i)
    {
        lKeys.insert(lKeys.end(), {T(10 * (i + 1)), N(i + 1), C('L')});
    }
    for (bool lBinary : {false, true})
    {
        SCOPED_TRACE(lBinary ? "binary" : "ascii");
        RecordFile lFile;
        KFCurve* lCurve = ReadCurve(lFile, lBinary, [&](KFbx& pOut) { WriteCurve(pOut, 0.0, 4005, 30, lKeys); });
        ASSERT_NE(lCurve, nullptr);
        ASSERT_EQ(lCurve->KeyGetCount(), 30);
        ASSERT_TRUE(lCurve->ResizeKeyBuffer(60));
        lCurve->KeySet(55, KTime(10000), 1.0f);
        ASSERT_EQ(lCurve->KeyGetCount(), 56);
        for (int i = 0; i < 30; ++i)
        {
            EXPECT_EQ(lCurve->KeyGetValue(i), float(i + 1)) << i;
            EXPECT_EQ(lCurve->KeyGetTime(i).Get(), 10 * (i + 1)) << i;
        }
        for (int i = 30; i < 55; ++i)
        {
            EXPECT_EQ(lCurve->KeyGetTime(i).Get(), 0) << i;
            EXPECT_EQ(lCurve->KeyGetPtr(i)->GetFlags(), 0u) << i;
        }
        KFCurve::Destroy(lCurve);
    }
}

// ASCII keys of the usual shape are read from their texts as the values'
// getters read them: a sign, leading zeros, an exponent, quotes, a word whose
// first character is the letter. A constant key whose mode letter would lie
// past the last value reads past it and is dropped.
TEST(KFCurveFbx, AsciiKeyTextsReadAsTheirValues)
{
    RecordFile lFile;
    KFCurve* lCurve = ReadCurve(
        lFile, false, [](KFbx& pOut) { WriteCurve(pOut, 0.0, 4005, 5, {Text()}); }, false,
        [](std::string& pBytes) {
            const std::string lStray = "\"stray text\"";
            const size_t lAt = pBytes.find(lStray);
            ASSERT_NE(lAt, std::string::npos);
            pBytes.replace(lAt, lStray.size(), "+10,1e0,Linear,\"20\",2.5,C,n,030,-0,Z,\"nx\",40,5,L,50,7,A");
        });
    ASSERT_NE(lCurve, nullptr);
    ASSERT_EQ(lCurve->KeyGetCount(), 4);
    const int64_t lTicks[] = {10, 20, 30, 40};
    const float lValues[] = {1.0f, 2.5f, -0.0f, 5.0f};
    const uint32_t lInterpolations[] = {kLinear, kConstant, kConstant, kLinear};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(lCurve->KeyGetTime(i).Get(), lTicks[i]);
        EXPECT_EQ(lCurve->KeyGetValue(i), lValues[i]);
        EXPECT_EQ(std::signbit(lCurve->KeyGetValue(i)), std::signbit(lValues[i]));
        EXPECT_EQ(lCurve->KeyGetInterpolation(i), lInterpolations[i]);
    }
    EXPECT_EQ(lCurve->KeyGetPtr(1)->GetConstantMode(), KFCURVE_CONSTANT_NEXT);
    EXPECT_EQ(lCurve->KeyGetPtr(2)->GetConstantMode(), KFCURVE_CONSTANT_NEXT);
    KFCurve::Destroy(lCurve);
}

// An old auto key after a TCB key takes the TCB tangent of its predecessor
// for its left side; its user slopes then keep that left slope.
TEST(KFCurveFbx, OldAutoKeyAfterTcbTakesTheTcbLeftSlope)
{
    const std::vector<Value> lKeys = {T(0),       N(0),   C('T'),         N(0.5), N(0.25),        N(-0.5),
                                      T(kSecond), N(2),   C('H'),         C('a'), T(2 * kSecond), N(1),
                                      C('H'),     C('a'), T(3 * kSecond), N(3),   C('H'),         C('a')};
    // The left slope of key 1 when it is a TCB key with key 0's parameters,
    // and when it is still the auto key it was read as.
    KFCurve* lReference = KFCurve::Create();
    lReference->ResizeKeyBuffer(4);
    lReference->KeySetTCB(0, KTime(0), 0.0f, 0.5f, 0.25f, -0.5f);
    lReference->KeySetTCB(1, KTime(kSecond), 2.0f, 0.5f, 0.25f, -0.5f);
    lReference->KeySet(2, KTime(2 * kSecond), 1.0f);
    lReference->KeySet(3, KTime(3 * kSecond), 3.0f);
    const float lTcbLeft = lReference->KeyGetLeftDerivative(1);
    lReference->KeySet(1, KTime(kSecond), 2.0f);
    ASSERT_GT(std::fabs(lTcbLeft - lReference->KeyGetLeftDerivative(1)), 1e-3f);
    KFCurve::Destroy(lReference);

    for (bool lBinary : {false, true})
    {
        SCOPED_TRACE(lBinary);
        RecordFile lFile;
        KFCurve* lCurve = ReadCurve(lFile, lBinary, [&](KFbx& pOut) { WriteCurve(pOut, 0.0, 0, 4, lKeys); });
        ASSERT_NE(lCurve, nullptr);
        ASSERT_EQ(lCurve->KeyGetCount(), 4);
        EXPECT_EQ(lCurve->KeyGetPtr(1)->GetTangentMode(), KFCURVE_TANGEANT_USER);
        EXPECT_NEAR(lCurve->KeyGetPtr(1)->GetDataFloat(KFCURVEKEY_RIGHT_SLOPE), lTcbLeft, 1e-4);
        KFCurve::Destroy(lCurve);
    }
}

TEST(KFCurveFbx, DefaultsExtrapolationsAndCounts)
{
    for (bool lBinary : {false, true})
    {
        SCOPED_TRACE(lBinary);
        // No keys: the extrapolations are not read.
        {
            RecordFile lFile;
            KFCurve* lCurve = ReadCurve(lFile, lBinary, [](KFbx& pOut) {
                WriteCurve(pOut, 5.0, 4005, 0, {});
                WriteExtrapolation(pOut, "Pre-Extrapolation", 'R', 3);
            });
            ASSERT_NE(lCurve, nullptr);
            EXPECT_FLOAT_EQ(lCurve->GetValue(), 5.0f);
            EXPECT_EQ(lCurve->KeyGetCount(), 0);
            EXPECT_EQ(lCurve->GetPreExtrapolation(), KFCURVE_EXTRAPOLATION_CONST);
            KFCurve::Destroy(lCurve);
        }
        // Keys: both extrapolations, -1 repetitions kept as read.
        {
            RecordFile lFile;
            KFCurve* lCurve = ReadCurve(lFile, lBinary, [](KFbx& pOut) {
                WriteCurve(pOut, 5.0, 4005, 1, {T(10), N(1), C('L')});
                WriteExtrapolation(pOut, "Pre-Extrapolation", 'M', 2);
                WriteExtrapolation(pOut, "Post-Extrapolation", 'K', -1);
            });
            ASSERT_NE(lCurve, nullptr);
            EXPECT_EQ(lCurve->KeyGetCount(), 1);
            EXPECT_EQ(lCurve->GetPreExtrapolation(), KFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
            EXPECT_EQ(lCurve->GetPreExtrapolationCount(), 2);
            EXPECT_EQ(lCurve->GetPostExtrapolation(), KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
            EXPECT_EQ(lCurve->GetPostExtrapolationCount(), -1);
            KFCurve::Destroy(lCurve);
        }
        // Only defaults: the keys stay unread and the callbacks come back on.
        {
            RecordFile lFile;
            KFCurve* lCurve = ReadCurve(
                lFile, lBinary,
                [](KFbx& pOut) {
                    WriteCurve(pOut, 2.5, 4005, 1, {T(10), N(1), C('L')});
                },
                true);
            ASSERT_NE(lCurve, nullptr);
            EXPECT_FLOAT_EQ(lCurve->GetValue(), 2.5f);
            EXPECT_EQ(lCurve->KeyGetCount(), 0);
            EXPECT_TRUE(lCurve->IsCallbackEnabled());
            KFCurve::Destroy(lCurve);
        }
        // Hostile counts: a huge count reserves only what the values hold; a
        // negative one reads no keys.
        for (int lCount : {INT_MAX, -5})
        {
            RecordFile lFile;
            KFCurve* lCurve = ReadCurve(lFile, lBinary, [&](KFbx& pOut) {
                WriteCurve(pOut, 0.0, 4005, lCount, {T(10), N(1), C('L'), T(20), N(2), C('L')});
            });
            ASSERT_NE(lCurve, nullptr);
            EXPECT_EQ(lCurve->KeyGetCount(), lCount > 0 ? 2 : 0);
            EXPECT_LT(lCurve->GetKeyCapacity(), 100000);
            KFCurve::Destroy(lCurve);
        }
    }
}

// ---------------------------------------------------------------------------
// Channel trees

void WriteLeaf(KFbx& pOut, const char* pName, double pDefault, const std::function<void()>& pMore = nullptr)
{
    WriteField(
        pOut, "Channel", [&] { pOut.FieldWriteC(pName); },
        [&] {
            WriteCurve(pOut, pDefault, 4005, 0, {});
            if (pMore)
            {
                pMore();
            }
        });
}

void WriteVector(KFbx& pOut, const char* pName, double pX, const std::function<void()>& pMore = nullptr)
{
    WriteField(
        pOut, "Channel", [&] { pOut.FieldWriteC(pName); },
        [&] {
            WriteLeaf(pOut, "X", pX);
            WriteLeaf(pOut, "Y", 0.0);
            WriteLeaf(pOut, "Z", 0.0);
            if (pMore)
            {
                pMore();
            }
        });
}

KFCurveNode* VectorOf(const char* pName, const KDataType* pType)
{
    KFCurveNode* lNode = KFCurveNode::Create(pName, pType);
    for (const char* lLeaf : {"X", "Y", "Z"})
    {
        KFCurveNode* lChild = KFCurveNode::Create(lLeaf, gDataTypeNumber);
        lChild->FCurveSet(KFCurve::Create());
        lNode->Add(lChild);
    }
    return lNode;
}

float DefaultOf(const KFCurveNode* pNode)
{
    return pNode && pNode->FCurveGet() ? pNode->FCurveGet()->GetValue() : -1.0f;
}

TEST(KFCurveNodeFbx, ChannelsFindTheirChildrenOrAreSkipped)
{
    for (bool lBinary : {false, true})
    {
        SCOPED_TRACE(lBinary);
        RecordFile lFile;
        ASSERT_TRUE(lFile.Open(
            [](KFbx& pOut) {
                // A curve read for a node that has children is not kept.
                WriteVector(pOut, "T", 1.0, [&] { WriteCurve(pOut, 9.0, 4005, 0, {}); });
                WriteVector(pOut, "Visibility (old name)", 2.0);
                WriteLeaf(pOut, "Unknown", 3.0);
            },
            lBinary));
        KFCurveNode lRoot("Root", "Root", nullptr);
        KFCurveNode* lTranslation = VectorOf("Position", KDataTypeLclTranslation);
        KFCurveNode* lVisibility = VectorOf("Visibility", gDataTypeVector);
        lRoot.Add(lTranslation);
        lRoot.Add(lVisibility);
        KFbx& lIn = lFile.File();

        EXPECT_EQ(KFCurveNode::FbxRetrieveChannel(lIn, &lRoot, false, false, false), lTranslation);
        EXPECT_FLOAT_EQ(DefaultOf(lTranslation->Get(0)), 1.0f);
        EXPECT_EQ(lTranslation->FCurveGet(), nullptr);
        EXPECT_EQ(lTranslation->GetLayerType(), KFCL_ADD);
        EXPECT_EQ(KFCurveNode::FbxRetrieveChannel(lIn, &lRoot, false, false, false), lVisibility);
        EXPECT_FLOAT_EQ(DefaultOf(lVisibility->Get(0)), 2.0f);
        // Without creation a channel that matches nothing is skipped whole.
        EXPECT_EQ(KFCurveNode::FbxRetrieveChannel(lIn, &lRoot, false, false, false), nullptr);
        EXPECT_EQ(lRoot.GetCount(), 2);
    }
}

// A created node gets the children its record names even when the record
// also has a curve; like any node with children, it does not keep that curve.
TEST(KFCurveNodeFbx, ACreatedNodeReadsItsChildrenBeforeKeepingACurve)
{
    for (bool lBinary : {false, true})
    {
        SCOPED_TRACE(lBinary);
        RecordFile lFile;
        ASSERT_TRUE(lFile.Open(
            [](KFbx& pOut) { WriteVector(pOut, "T", 1.0, [&] { WriteCurve(pOut, 9.0, 4005, 0, {}); }); }, lBinary));
        KFCurveNode* lT = KFCurveNode::FbxRetrieveNew(lFile.File(), false, false);
        ASSERT_NE(lT, nullptr);
        EXPECT_EQ(lT->FCurveGet(), nullptr);
        ASSERT_EQ(lT->GetCount(), 3);
        EXPECT_FLOAT_EQ(DefaultOf(lT->Get(0)), 1.0f);
        delete lT;
    }
}

TEST(KFCurveNodeFbx, CreatedTreesGetLayerTypesWarpsAndLayers)
{
    for (bool lBinary : {false, true})
    {
        SCOPED_TRACE(lBinary);
        KPointerMap lWarps(20);
        KFCurveNode* lWarp = KFCurveNode::Create("Warp", nullptr);
        ASSERT_TRUE(AddTimeWarpToSet(lWarps, 7, lWarp));
        SetTimeWarpSet(&lWarps);

        RecordFile lFile;
        ASSERT_TRUE(lFile.Open(
            [](KFbx& pOut) {
                WriteField(
                    pOut, "Channel", [&] { pOut.FieldWriteC("Transform"); },
                    [&] {
                        WriteVector(pOut, "T", 1.0, [&] {
                            WriteField(
                                pOut, "LayerChannel", [] {},
                                [&] {
                                    WriteField(pOut, "LayerID", [&] { pOut.FieldWriteI(1); });
                                    WriteField(
                                        pOut, "Channel", [&] { pOut.FieldWriteC("X"); },
                                        [&] {
                                            WriteCurve(pOut, 4.0, 4005, 0, {});
                                            WriteField(pOut, "LayerID", [&] { pOut.FieldWriteI(1); });
                                        });
                                });
                        });
                        WriteField(
                            pOut, "Channel", [&] { pOut.FieldWriteC("R"); },
                            [&] {
                                WriteLeaf(pOut, "X", 0.0,
                                          [&] { WriteField(pOut, "TimeWarpID", [&] { pOut.FieldWriteI(7); }); });
                                WriteLeaf(pOut, "Y", 0.0);
                                WriteLeaf(pOut, "Z", 0.0);
                            });
                        WriteVector(pOut, "S", 1.0);
                    });
            },
            lBinary));
        KFCurveNode* lTransform = KFCurveNode::FbxRetrieveNew(lFile.File(), false, false);
        ASSERT_NE(lTransform, nullptr);
        ASSERT_EQ(lTransform->GetCount(), 3);
        KFCurveNode* lT = lTransform->Get(0);
        KFCurveNode* lR = lTransform->Get(1);
        EXPECT_EQ(lT->GetLayerType(), KFCL_ADD);
        EXPECT_EQ(lR->GetLayerType(), KFCL_EULER_XYZ);
        EXPECT_EQ(lTransform->Get(2)->GetLayerType(), KFCL_MULT);
        EXPECT_EQ(lR->GetTimeWarp(), lWarp);
        EXPECT_EQ(lR->Get(0)->GetTimeWarp(), nullptr);

        KFCurveNode* lLayer = lT->GetNextLayer();
        ASSERT_NE(lLayer, nullptr);
        EXPECT_EQ(lLayer->GetLayerID(), 1);
        EXPECT_EQ(lLayer->GetLayerRoot(), lT);
        EXPECT_STREQ(lLayer->GetName(), "T");
        ASSERT_EQ(lLayer->GetCount(), 1);
        EXPECT_EQ(lLayer->Get(0)->GetInfo(), lT->Get(0)->GetInfo());
        EXPECT_EQ(lLayer->Get(0)->GetLayerRoot(), lT->Get(0));
        EXPECT_FLOAT_EQ(DefaultOf(lLayer->Get(0)), 4.0f);

        SetTimeWarpSet(nullptr);
        delete lTransform;
        ClearTimeWarpSet(lWarps);
    }
}

// A channel read again replaces its layer as it replaces its curve: the
// chain neither gains a second layer of the same id per repeat nor loses
// the old one to a leak.
TEST(KFCurveNodeFbx, ARereadLayerReplacesTheChainAlreadyThere)
{
    RecordFile lFile;
    ASSERT_TRUE(lFile.Open(
        [](KFbx& pOut) {
            for (double lValue : {1.0, 2.0})
            {
                WriteVector(pOut, "T", 0.0, [&] {
                    WriteField(
                        pOut, "LayerChannel", [] {},
                        [&] {
                            WriteField(pOut, "LayerID", [&] { pOut.FieldWriteI(1); });
                            WriteLeaf(pOut, "X", lValue,
                                      [&] { WriteField(pOut, "LayerID", [&] { pOut.FieldWriteI(1); }); });
                        });
                });
            }
        },
        true));
    KFCurveNode lRoot("Root", "Root", nullptr);
    ASSERT_NE(KFCurveNode::FbxRetrieveChannel(lFile.File(), &lRoot, false, true, false), nullptr);
    ASSERT_NE(KFCurveNode::FbxRetrieveChannel(lFile.File(), &lRoot, false, true, false), nullptr);
    ASSERT_EQ(lRoot.GetCount(), 1);
    KFCurveNode* lLayer = lRoot.Get(0)->GetNextLayer();
    ASSERT_NE(lLayer, nullptr);
    EXPECT_EQ(lLayer->GetLayerID(), 1);
    EXPECT_EQ(lLayer->GetNextLayer(), nullptr);
    ASSERT_EQ(lLayer->GetCount(), 1);
    EXPECT_FLOAT_EQ(DefaultOf(lLayer->Get(0)), 2.0f);
}

} // namespace
