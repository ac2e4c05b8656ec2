// The field interface of KFbx: reads walk the parsed tree of the open section
// (current block, current field, its instance at the read cursor and a value
// cursor in it); writes go through the field writer to the current stream.
#include <algorithm>
#include <climits>
#include <cmath>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"
#include "fbxfilesdk/fileio/kfbxfieldtree.h"

namespace {
constexpr double kTicksPerSecond = 46186158000.0;
// 2^63: the first double past the range of a 64-bit tick count.
constexpr double kTickRangeEnd = 9223372036854775808.0;

// Seconds to whole ticks, clamped to the range of KTime; NaN reads as 0.
KTime TimeFromSeconds(double pSeconds)
{
    // Ticks are taken in double, so a large count of seconds cannot overflow an integer here. For
    // example, 0.5 seconds gives 23093079000 ticks.
    double ticks = pSeconds * kTicksPerSecond;
    // NaN compares false against both bounds below and would reach the cast, so it is caught
    // first.
    if (std::isnan(ticks))
    {
        return KTime(0);
    }
    // The bounds are checked before the cast, because casting a double outside the int64_t range
    // is undefined. 2^63 is exact in a double, and an infinite input lands here or in the next
    // test.
    if (ticks >= kTickRangeEnd)
    {
        return KTIME_INFINITE;
    }
    if (ticks <= -kTickRangeEnd)
    {
        return KTIME_MINUS_INFINITE;
    }
    // The cast truncates toward zero, so 1.7 ticks becomes 1 and -1.7 becomes -1.
    int64_t whole = static_cast<int64_t>(ticks);
    // A count that still lies below the minus-infinite tick value is raised to it, so no finite
    // time falls beneath that value.
    return KTime(whole < KTIME_MINUS_INFINITE.Get() ? KTIME_MINUS_INFINITE.Get() : whole);
}

// Makes the field of that name the block's current one; null when absent.
KFbxField* SelectField(KFbxFieldBlock* pBlock, const char* pFieldName)
{
    if (pBlock == nullptr || pFieldName == nullptr)
    {
        return nullptr;
    }
    int index = -1;
    // The block's current field changes only when the name is found; a missing name leaves the
    // earlier field current.
    KFbxField* field = pBlock->FindField(pFieldName, &index);
    if (field != nullptr)
    {
        pBlock->SetCurrentField(index);
    }
    return field;
}

// Rewinds the values of the instance at the field's read cursor; false when
// there is none there.
bool RewindCurrentInstance(KFbxField* pField)
{
    KFbxFieldInstance* instance = pField->GetCurrentInstance();
    if (instance == nullptr)
    {
        return false;
    }
    // With the value cursor at 0, the next FieldRead* call takes the instance's first value.
    instance->mValueCursor = 0;
    return true;
}
} // namespace

// The writer is bound again on every call, so it always uses the present stream, format, byte
// order and error object. Each FieldWrite* method in this file reaches the stream through here.
KFbxFieldWriter& KFbx::Writer()
{
    // A file read into memory was opened for reading: its bytes are the
    // file's copy, which the values read lie in, and a write to them would
    // reach no file. Writes fail as they do on the file itself.
    mFieldWriter.Bind(mCurrentStream, mBinary, mBigEndian, &mError, mFileBuffer == nullptr);
    return mFieldWriter;
}

// Returns null when there is no block, when the block has no current field, or when the field has
// no instance at its read cursor.
KFbxFieldInstance* KFbx::CurrentInstance() const
{
    if (mCurrentBlock == nullptr)
    {
        return nullptr;
    }
    KFbxField* field = mCurrentBlock->GetCurrentField();
    return field != nullptr ? field->GetCurrentInstance() : nullptr;
}

// The block keeps its current field as a pointer, so the field's index is found by comparing
// pointers, and that index gives the name. Returns "" when no field is current.
const char* KFbx::CurrentFieldName() const
{
    KFbxField* lField = mCurrentBlock != nullptr ? mCurrentBlock->GetCurrentField() : nullptr;
    for (int i = 0; lField != nullptr && i < mCurrentBlock->GetFieldCount(); ++i)
    {
        if (mCurrentBlock->GetField(i) == lField)
        {
            return mCurrentBlock->GetFieldName(i);
        }
    }
    return "";
}

// This does not move the field's read cursor. Successive FieldReadBegin/FieldReadEnd pairs on one
// name therefore read its instances 0, 1, 2 in turn, and NextInstance never moves the cursor past
// the instance count.
bool KFbx::FieldReadBegin(const char* pFieldName)
{
    KFbxField* field = SelectField(mCurrentBlock, pFieldName);
    return field != nullptr && RewindCurrentInstance(field);
}

// The field becomes current even when pInstance does not exist; only the return value tells the
// caller that nothing is there.
bool KFbx::FieldReadBeginAt(const char* pFieldName, int pInstance)
{
    KFbxField* field = SelectField(mCurrentBlock, pFieldName);
    if (field == nullptr)
    {
        return false;
    }
    field->SetCurrentInstance(pInstance);
    return RewindCurrentInstance(field);
}

// The instance is checked before anything changes, so a false result leaves the current field and
// its cursors as they were.
bool KFbx::FieldReadBeginIndex(int pFieldIndex, int pInstance)
{
    if (mCurrentBlock == nullptr)
    {
        return false;
    }
    KFbxField* field = mCurrentBlock->GetField(pFieldIndex);
    KFbxFieldInstance* instance = field != nullptr ? field->GetInstance(pInstance) : nullptr;
    if (instance == nullptr)
    {
        return false;
    }
    mCurrentBlock->SetCurrentField(pFieldIndex);
    field->SetCurrentInstance(pInstance);
    instance->mValueCursor = 0;
    return true;
}

void KFbx::FieldReadEnd()
{
    KFbxField* field = mCurrentBlock != nullptr ? mCurrentBlock->GetCurrentField() : nullptr;
    if (field != nullptr)
    {
        // This advances to the next instance whether or not all of its values were taken.
        field->NextInstance();
    }
}

bool KFbx::FieldReadIsBlock()
{
    KFbxFieldInstance* instance = CurrentInstance();
    // A nested offset of 0 marks an instance that holds no block.
    return instance != nullptr && instance->mNestedOffset != 0;
}

bool KFbx::FieldReadBlockBegin()
{
    KFbxFieldInstance* instance = CurrentInstance();
    if (instance == nullptr || instance->mNestedOffset == 0)
    {
        return false;
    }
    // A level too deep or unreadable is freed at once, so that false always
    // means nothing was entered and the caller owes no FieldReadBlockEnd.
    KFbxFieldBlock* child = mCurrentBlock->OpenChildBlock(instance->mNestedOffset, instance->mNestedLimit);
    // The child is null when the depth limit is reached or its allocation fails.
    if (child == nullptr || !child->Parse())
    {
        mCurrentBlock->CloseChildBlock();
        // The child is already closed and mCurrentBlock is still the parent, so the message names
        // the parent's field that holds the block.
        NoteUnreadableBlock();
        return false;
    }
    // The child stays current until FieldReadBlockEnd makes its parent current again.
    mCurrentBlock = child;
    return true;
}

// This opens the nested block, visits it and closes it again without changing mCurrentBlock, so no
// FieldReadBlockEnd is owed. The instances handed to pVisit belong to the child, which is recycled
// on close, so they must not be kept past the call.
bool KFbx::FieldReadBlockEach(const char* pFieldName, const std::function<void(KFbxFieldInstance&)>& pVisit)
{
    KFbxFieldInstance* instance = CurrentInstance();
    if (instance == nullptr || instance->mNestedOffset == 0 || pFieldName == nullptr)
    {
        return false;
    }
    KFbxFieldBlock* child = mCurrentBlock->OpenChildBlock(instance->mNestedOffset, instance->mNestedLimit);
    const bool read = child != nullptr && child->ParseEach(pFieldName, pVisit);
    mCurrentBlock->CloseChildBlock();
    if (!read)
    {
        NoteUnreadableBlock();
    }
    return read;
}

void KFbx::NoteUnreadableBlock()
{
    // The corruption is what refuses the file, so it replaces a pending data
    // error; an earlier corruption is kept, as it names the first block a
    // reader stopped at.
    if (mError.GetLastErrorID() != eFileCorrupted)
    {
        // For a field named Model, the text reads: File is corrupted: block "Model" cannot be read
        // in.
        KString lText("File is corrupted: block \"");
        lText += CurrentFieldName();
        lText += "\" cannot be read in";
        SetErrorWithPath(eFileCorrupted, lText.Buffer());
    }
}

void KFbx::FieldReadBlockEnd()
{
    // At the top level this does nothing, so an unmatched end cannot leave the tree.
    if (mCurrentBlock == nullptr || mCurrentBlock->GetParent() == nullptr)
    {
        return;
    }
    mCurrentBlock = mCurrentBlock->GetParent();
    // The parent closes the child, which is then emptied and kept as its spare for the next nested
    // block.
    mCurrentBlock->CloseChildBlock();
}

// Only the current block is rewound: its child is closed, its first field becomes current, and the
// cursors of every field are reset.
void KFbx::FieldReadResetPosition()
{
    if (mCurrentBlock != nullptr)
    {
        mCurrentBlock->Rewind();
    }
}

int KFbx::FieldGetCount()
{
    return mCurrentBlock != nullptr ? mCurrentBlock->GetFieldCount() : 0;
}

int KFbx::FieldGetInstanceCount(const char* pFieldName)
{
    if (mCurrentBlock == nullptr || pFieldName == nullptr)
    {
        return 0;
    }
    // A null index pointer is passed, so counting does not change the current field.
    KFbxField* field = mCurrentBlock->FindField(pFieldName, nullptr);
    return field != nullptr ? field->GetInstanceCount() : 0;
}

const char* KFbx::FieldGetName(int pFieldIndex)
{
    const char* name = mCurrentBlock != nullptr ? mCurrentBlock->GetFieldName(pFieldIndex) : nullptr;
    // An index out of range gives "", not null.
    return name != nullptr ? name : "";
}

int KFbx::FieldReadGetCount()
{
    KFbxFieldInstance* instance = CurrentInstance();
    return instance != nullptr ? instance->GetValueCount() : 0;
}

int KFbx::FieldReadGetRemain()
{
    KFbxFieldInstance* instance = CurrentInstance();
    // Counts the values not yet taken by the FieldRead* calls.
    return instance != nullptr ? instance->GetValueCount() - instance->mValueCursor : 0;
}

char KFbx::FieldReadGetType()
{
    KFbxFieldInstance* instance = CurrentInstance();
    return instance != nullptr ? instance->GetValueType(instance->mValueCursor) : 'S';
}

char KFbx::FieldReadCH()
{
    KFbxFieldInstance* instance = CurrentInstance();
    // Each read takes the value at the cursor and moves past it. Without an instance, the read
    // returns zero or "" and advances nothing.
    return instance != nullptr ? instance->GetByte(instance->TakeValue()) : 0;
}

const char* KFbx::FieldReadC()
{
    KFbxFieldInstance* instance = CurrentInstance();
    return instance != nullptr ? instance->GetString(instance->TakeValue()) : "";
}

int32_t KFbx::FieldReadI()
{
    KFbxFieldInstance* instance = CurrentInstance();
    return instance != nullptr ? instance->GetInt(instance->TakeValue()) : 0;
}

int64_t KFbx::FieldReadLL()
{
    KFbxFieldInstance* instance = CurrentInstance();
    return instance != nullptr ? instance->GetInt64(instance->TakeValue()) : 0;
}

float KFbx::FieldReadF()
{
    KFbxFieldInstance* instance = CurrentInstance();
    return instance != nullptr ? instance->GetFloat(instance->TakeValue()) : 0.0f;
}

double KFbx::FieldReadD()
{
    KFbxFieldInstance* instance = CurrentInstance();
    return instance != nullptr ? instance->GetDouble(instance->TakeValue()) : 0.0;
}

const void* KFbx::FieldReadR(uint32_t* pSize)
{
    KFbxFieldInstance* instance = CurrentInstance();
    if (instance == nullptr)
    {
        *pSize = 0;
        return nullptr;
    }
    return instance->GetRaw(instance->TakeValue(), pSize);
}

KTime KFbx::FieldReadT()
{
    KFbxFieldInstance* instance = CurrentInstance();
    if (instance == nullptr)
    {
        return KTime(0);
    }
    // A binary 64-bit value holds ticks; any other binary value falls through to the seconds path.
    if (mBinary && instance->GetValueType(instance->mValueCursor) == 'L')
    {
        return KTime(instance->GetInt64(instance->TakeValue()));
    }
    // ASCII sections from kFbxTicksSectionVersion on store times as tick counts.
    if (!mBinary && GetSectionVersion(mCurrentSection) >= kFbxTicksSectionVersion)
    {
        return KTime(instance->GetInt64(instance->TakeValue()));
    }
    // Older sections store seconds, so 1.5 becomes 69279237000 ticks.
    return TimeFromSeconds(instance->GetDouble(instance->TakeValue()));
}

namespace {
// pCount values of the current instance, or zeros without one.
template <typename T, typename Take>
void ReadValues(KFbxFieldInstance* pInstance, T* pValues, int pCount, Take pTake)
{
    // Without an instance, the array is filled with zeros, so the caller never reads stale values.
    if (pInstance != nullptr)
    {
        (pInstance->*pTake)(pValues, pCount);
        return;
    }
    for (int i = 0; i < pCount; ++i)
    {
        pValues[i] = T(0);
    }
}
} // namespace

void KFbx::FieldReadDn(double* pValue, int pCount)
{
    ReadValues(CurrentInstance(), pValue, pCount, &KFbxFieldInstance::TakeDoubles);
}

void KFbx::FieldReadIn(int32_t* pValue, int pCount)
{
    ReadValues(CurrentInstance(), pValue, pCount, &KFbxFieldInstance::TakeInts);
}

void KFbx::FieldReadDnItems(double* pItems, int pItemCount, int pWidth, int pStride)
{
    if (KFbxFieldInstance* instance = CurrentInstance())
    {
        instance->TakeDoubleItems(pItems, pItemCount, pWidth, pStride);
        return;
    }
    for (int i = 0; i < pItemCount; ++i)
    {
        // Item i starts at i*pStride, multiplied in 64 bits so a large count does not overflow an
        // int. With 3 items, width 3 and stride 4, elements 0-2, 4-6 and 8-10 are zeroed, and the
        // gaps are left untouched.
        std::fill_n(pItems + static_cast<int64_t>(i) * pStride, pWidth, 0.0);
    }
}

namespace {
// A whole-field read: the default when the field is absent.
template <typename T, typename Read>
T ReadNamed(KFbx& pFile, const char* pFieldName, T pDefault, Read pRead)
{
    // FieldReadBegin reads the instance at the field's read cursor, and FieldReadEnd advances it.
    // Named reads of one name repeated in a row therefore return its successive instances.
    if (!pFile.FieldReadBegin(pFieldName))
    {
        return pDefault;
    }
    T value = pRead();
    pFile.FieldReadEnd();
    return value;
}
} // namespace

char KFbx::FieldReadNamedB(const char* pFieldName, char pDefault)
{
    return ReadNamed(*this, pFieldName, pDefault, [this] { return FieldReadCH(); });
}

const char* KFbx::FieldReadNamedC(const char* pFieldName, const char* pDefault)
{
    return ReadNamed(*this, pFieldName, pDefault, [this] { return FieldReadC(); });
}

int32_t KFbx::FieldReadNamedI(const char* pFieldName, int32_t pDefault)
{
    return ReadNamed(*this, pFieldName, pDefault, [this] { return FieldReadI(); });
}

int64_t KFbx::FieldReadNamedLL(const char* pFieldName, int64_t pDefault)
{
    return ReadNamed(*this, pFieldName, pDefault, [this] { return FieldReadLL(); });
}

double KFbx::FieldReadNamedD(const char* pFieldName, double pDefault)
{
    return ReadNamed(*this, pFieldName, pDefault, [this] { return FieldReadD(); });
}

void KFbx::FieldReadNamedDn(const char* pFieldName, double* pValue, const double* pDefault, int pCount)
{
    if (!FieldReadBegin(pFieldName))
    {
        // When the field is absent and pDefault is null, pValue is left untouched.
        for (int i = 0; pDefault != nullptr && i < pCount; ++i)
        {
            pValue[i] = pDefault[i];
        }
        return;
    }
    FieldReadDn(pValue, pCount);
    FieldReadEnd();
}

KTime KFbx::FieldReadNamedT(const char* pFieldName)
{
    return ReadNamed(*this, pFieldName, KTime(0), [this] { return FieldReadT(); });
}

void KFbx::FieldReadNamedTS(const char* pFieldName, KTime& pStart, KTime& pStop)
{
    if (!FieldReadBegin(pFieldName))
    {
        pStart = KTime(0);
        pStop = KTime(0);
        return;
    }
    // The start and stop times are the first two values of the same instance.
    pStart = FieldReadT();
    pStop = FieldReadT();
    FieldReadEnd();
}

void KFbx::FieldWriteBegin(const char* pFieldName)
{
    Writer().FieldWriteBegin(pFieldName);
}

void KFbx::FieldWriteCH(char pValue)
{
    Writer().FieldWriteCH(pValue);
}

void KFbx::FieldWriteI(int32_t pValue)
{
    Writer().FieldWriteI(pValue);
}

void KFbx::FieldWriteLL(int64_t pValue)
{
    Writer().FieldWriteLL(pValue);
}

void KFbx::FieldWriteF(float pValue)
{
    Writer().FieldWriteF(pValue);
}

void KFbx::FieldWriteD(double pValue)
{
    Writer().FieldWriteD(pValue);
}

void KFbx::FieldWriteC(const char* pValue)
{
    Writer().FieldWriteC(pValue);
}

bool KFbx::FieldWriteR(uint32_t pSize)
{
    return Writer().FieldWriteR(pSize);
}

bool KFbx::FieldWriteRawBytes(const void* pBytes, uint32_t pSize)
{
    return Writer().FieldWriteRawBytes(pBytes, pSize);
}

bool KFbx::FieldWriteRaw(const void* pBytes, uint32_t pSize)
{
    return Writer().FieldWriteRaw(pBytes, pSize);
}

void KFbx::FieldWriteT(KTime pTime)
{
    // Each time value is written with the section version, the same version FieldReadT uses to
    // choose how ASCII times are read.
    Writer().FieldWriteT(pTime, GetSectionVersion(mCurrentSection));
}

void KFbx::FieldWriteTS(KTime pStart, KTime pStop)
{
    // The two times go into the current field as consecutive values, as FieldReadNamedTS expects.
    FieldWriteT(pStart);
    FieldWriteT(pStop);
}

void KFbx::FieldWriteBlockBegin()
{
    Writer().FieldWriteBlockBegin();
}

void KFbx::FieldWriteBlockEnd()
{
    Writer().FieldWriteBlockEnd();
}

void KFbx::FieldWriteEnd()
{
    Writer().FieldWriteEnd();
}

void KFbx::FieldWriteNamedC(const char* pFieldName, const KString& pValue)
{
    // Writes a whole field holding one string value.
    FieldWriteBegin(pFieldName);
    FieldWriteC(pValue.Buffer());
    FieldWriteEnd();
}

void KFbx::WriteIndentation()
{
    Writer().WriteIndentation();
}

void KFbx::WriteComment(const char* pText)
{
    Writer().WriteComment(pText);
}
