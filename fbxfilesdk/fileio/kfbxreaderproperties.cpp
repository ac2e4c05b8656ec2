// Property blocks of the two FBX readers: the "Properties60" lines of version 6
// files, the "Properties" and "UserProperty" blocks of older files, the value
// routines they share, and the copy of a block that a reader does not decode
// into a "Stream" property, so that its content survives in memory.
#include <cstring>
#include <limits>
#include <utility>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

namespace {
// Property type codes of the file readers (KFbxGetPropertyTypeFromDataType).
constexpr int kTypeCodeBool = 1;
constexpr int kTypeCodeReal = 2;
constexpr int kTypeCodeColor = 3;
constexpr int kTypeCodeInteger = 4;
constexpr int kTypeCodeVector = 5;
constexpr int kTypeCodeEnum = 6;
// Property blocks of older files below this version are not read.
constexpr int kPropertiesBlockVersion = 100;
constexpr int kDefaultObjectVersion = 100;
// The fields no stored block keeps, at any depth: they name the file that
// was read, not the content.
const char* const kNeverStored[] = {"CreationTime", "Creator", "FileId"};

// A type name of a file: the data types registered by name first, then the
// file's own type names.
KFbxDataType FindDataTypeOfName(const char* pTypeName)
{
    const KFbxDataType lRegistered = KFbxGetDataType(pTypeName);
    return lRegistered.IsValid() ? lRegistered : KFbxGetDataTypeFromName(pTypeName);
}

// The same, answered from the last few type names asked for: a file's lines
// repeat a few of them. An answer is kept with the registrations it was
// found under, and only for a short name, kept whole.
KFbxDataType DataTypeOfName(const char* pTypeName)
{
    struct Kept
    {
        char mText[16];
        unsigned mGeneration;
        KFbxDataType mDataType;
    };
    constexpr int kKeptCount = 4;
    thread_local Kept tKept[kKeptCount] = {};
    thread_local int tNextKept = 0;
    const size_t lSize = std::strlen(pTypeName) + 1;
    if (lSize > sizeof(Kept::mText))
    {
        return FindDataTypeOfName(pTypeName);
    }
    const unsigned lGeneration = KFbxDataTypeRegistryGeneration();
    for (const Kept& lKept : tKept)
    {
        if (lKept.mGeneration == lGeneration && std::memcmp(lKept.mText, pTypeName, lSize) == 0)
        {
            return lKept.mDataType;
        }
    }
    const KFbxDataType lDataType = FindDataTypeOfName(pTypeName);
    Kept& lKept = tKept[tNextKept];
    tNextKept = (tNextKept + 1) % kKeptCount;
    std::memcpy(lKept.mText, pTypeName, lSize);
    lKept.mGeneration = lGeneration;
    lKept.mDataType = lDataType;
    return lDataType;
}

// A text of a property line kept past the reads that follow it (a text read
// may be gone at the next read): in place when short, on the heap otherwise.
class LineText
{
public:
    explicit LineText(const char* pText)
    {
        const char* lText = pText ? pText : "";
        const size_t lSize = std::strlen(lText) + 1;
        if (lSize > sizeof(mShort))
        {
            mLong = static_cast<char*>(KMemoryAlloc(lSize));
        }
        char* lCopy = lSize <= sizeof(mShort) ? mShort : mLong;
        // A long text refused its memory reads as an empty one.
        mText = lCopy ? static_cast<const char*>(std::memcpy(lCopy, lText, lSize)) : "";
    }
    ~LineText() { KMemoryFree(mLong); }
    LineText(const LineText&) = delete;
    LineText& operator=(const LineText&) = delete;

    const char* Get() const { return mText; }

private:
    static constexpr size_t kShortSize = 64;
    char mShort[kShortSize];
    char* mLong = nullptr;
    const char* mText;
};

// The data type a line's type text names, looked up only when wanted. A line
// whose property is found needs only to know whether it names an action or
// an event, and only the texts "Action" and "event" can: a registered data
// type carries the name it is found by, and the file's own names give those
// two only for these texts.
class LineDataType
{
public:
    explicit LineDataType(const char* pText)
        : mText(pText), mMayBeActionOrEvent((mText.Get()[0] == 'A' && std::strcmp(mText.Get(), "Action") == 0) ||
                                            (mText.Get()[0] == 'e' && std::strcmp(mText.Get(), "event") == 0))
    {
    }

    const KFbxDataType& Get() const
    {
        if (!mKnown)
        {
            mDataType = DataTypeOfName(mText.Get());
            mKnown = true;
        }
        return mDataType;
    }
    bool IsActionOrEvent() const { return mMayBeActionOrEvent && (Get() == DTAction || Get() == DTEvent); }

private:
    LineText mText;
    // Looked up on first use, which may come through a const line.
    mutable KFbxDataType mDataType;
    bool mMayBeActionOrEvent;
    mutable bool mKnown = false;
};

// Reads the value at the field's value cursor as a value of pType and hands
// it to pSet with its type; value types without a value in the file read
// nothing.
template <class SetValue>
void ReadPropertyValue(KFbx& pFile, EFbxType pType, SetValue pSet)
{
    switch (pType)
    {
    case eFbxBool:
    {
        const bool lValue = pFile.FieldReadI() != 0;
        pSet(&lValue, eFbxBool);
        break;
    }
    case eFbxInt:
    case eFbxEnum:
    {
        const int lValue = pFile.FieldReadI();
        pSet(&lValue, eFbxInt);
        break;
    }
    case eFbxFloat:
    {
        const float lValue = pFile.FieldReadF();
        pSet(&lValue, eFbxFloat);
        break;
    }
    case eFbxDouble:
    {
        const double lValue = pFile.FieldReadD();
        pSet(&lValue, eFbxDouble);
        break;
    }
    case eFbxDouble3:
    {
        fbxDouble3 lValue;
        pFile.FieldReadDn(lValue.mData, 3);
        pSet(&lValue, eFbxDouble3);
        break;
    }
    case eFbxDouble4:
    {
        fbxDouble4 lValue;
        pFile.FieldReadDn(lValue.mData, 4);
        pSet(&lValue, eFbxDouble4);
        break;
    }
    case eFbxDouble44:
    {
        fbxDouble44 lValue;
        for (int lRow = 0; lRow < 4; ++lRow)
        {
            pFile.FieldReadDn(lValue[lRow].mData, 4);
        }
        pSet(&lValue, eFbxDouble44);
        break;
    }
    case eFbxString:
    {
        const KString lValue(pFile.FieldReadC());
        pSet(&lValue, eFbxString);
        break;
    }
    case eFbxTime:
    {
        const KTime lValue = pFile.FieldReadT();
        pSet(&lValue, eFbxTime);
        break;
    }
    default: break;
    }
}

// The value at the field's value cursor read as pType, in room for the
// widest value a promised property is compared with.
fbxDouble3 ReadPromisedValue(KFbx& pFile, EFbxType pType)
{
    fbxDouble3 lValue = {{0.0, 0.0, 0.0}};
    ReadPropertyValue(pFile, pType, [&lValue](const void* pValue, EFbxType pReadType) {
        std::memcpy(lValue.mData, pValue, size_t(KFbxTypeSizeOf(pReadType)));
    });
    return lValue;
}

// Opens line pIndex again and passes its name, type and flags, so that its
// value is read as any other line's; false when it cannot be opened.
bool ReadLineAgain(KFbx& pFile, int pIndex)
{
    pFile.FieldReadEnd();
    if (!pFile.FieldReadBeginAt("Property", pIndex))
    {
        return false;
    }
    for (int lText = 0; lText < 3; ++lText)
    {
        pFile.FieldReadC();
    }
    return true;
}

// Whether ReadPropertyValue reads and sets a value of the type.
bool LineHoldsValueOf(EFbxType pType)
{
    return pType != eFbxUndefined && pType != eFbxReference && pType != eFbxStream;
}

// The value at the field's value cursor by the property's own value type.
void ReadPropertyValue(KFbx& pFile, KFbxProperty& pProperty)
{
    ReadPropertyValue(pFile, pProperty.GetPropertyDataType().GetType(),
                      [&pProperty](const void* pValue, EFbxType pType) { pProperty.Set(pValue, pType); });
}

// The enum names of a '~'-separated text: every piece, empty ones included,
// except after a '~' that ends the text; an empty text gives one empty name.
template <class AddName>
void AddEnumNames(const char* pText, AddName pAdd)
{
    const char* lStart = pText;
    for (;;)
    {
        const char* lEnd = std::strchr(lStart, '~');
        if (!lEnd)
        {
            if (*lStart || lStart == pText)
            {
                pAdd(lStart);
            }
            return;
        }
        pAdd(KString(lStart, int(lEnd - lStart)).Buffer());
        lStart = lEnd + 1;
    }
}

// The property a line names among the object's first pLimit ones (those it had
// when its block began): the first of that name at or after pCursor, else the
// first of that name. Lines that follow the object's property order hit the
// cursor itself; otherwise the object's own name look-up answers, and only a
// name that occurs more than once, or past the limit, needs the walk.
KFbxProperty FindFromCursor(const KFbxObject* pObject, const char* pName, int pCursor, int pLimit)
{
    if (!pObject || pCursor < 0 || pCursor >= pLimit)
    {
        return KFbxProperty();
    }
    const KFbxProperty lAtCursor = pObject->GetProperty(pCursor);
    if (lAtCursor.IsValid() && lAtCursor.GetName().Compare(pName) == 0)
    {
        return lAtCursor;
    }
    const KFbxProperty lFirst = pObject->FindProperty(pName);
    if (!lFirst.IsValid())
    {
        return lFirst;
    }
    // The first of the name at or after the cursor and below the limit is the
    // answer whatever comes before the cursor.
    for (int i = pCursor + 1; i < pLimit; ++i)
    {
        if (pObject->GetProperty(i) == lFirst)
        {
            return lFirst;
        }
    }
    return pObject->FindPropertyInRange(pName, pCursor, pLimit);
}

// The same answer among private properties that stand where their handles
// will, as an index: the first of the name from the cursor round to it.
// Promised properties are compared by name and none is made. pAbsent, when
// given, tells whether no private property has the name at all.
int FindPrivateFromCursor(const KObject* pInternal, const char* pName, int pCursor, int pLimit,
                          bool* pAbsent = nullptr)
{
    if (pAbsent)
    {
        *pAbsent = false;
    }
    if (pCursor < 0 || pCursor >= pLimit)
    {
        return -1;
    }
    const auto lNamed = [pInternal, pName](int pIndex) {
        const char* lName = pInternal->GetPropertyNameAt(pIndex);
        return lName && lName[0] == pName[0] && std::strcmp(lName, pName) == 0;
    };
    if (lNamed(pCursor))
    {
        return pCursor;
    }
    const int lFirst = pInternal->FindPropertyIndexByName(pName);
    if (pAbsent)
    {
        *pAbsent = lFirst < 0;
    }
    if (lFirst < 0 || lFirst >= pLimit)
    {
        return -1;
    }
    // Before the cursor, the first of the name is the answer only when no
    // other stands between the cursor and the limit.
    for (int i = pCursor + 1; lFirst < pCursor && i < pLimit; ++i)
    {
        if (lNamed(i))
        {
            return i;
        }
    }
    return lFirst;
}

// While a line writes a private property: its events climb only to the
// object's private part, and are spared when nothing there would hear them.
class QuietPrivate
{
public:
    explicit QuietPrivate(KObject* pInternal)
        : mInternal(pInternal), mOuter(pInternal && pInternal->SetQuietWhileUnheard())
    {
    }
    ~QuietPrivate()
    {
        if (mInternal)
        {
            mInternal->SetMakingQuietly(mOuter);
        }
    }
    QuietPrivate(const QuietPrivate&) = delete;
    QuietPrivate& operator=(const QuietPrivate&) = delete;

private:
    KObject* mInternal;
    bool mOuter;
};

// The property a line sets: a listed handle, or a private property whose
// handle is still to come, written as that handle would be.
struct LineTarget
{
    KFbxProperty mHandle;
    KFbxObject* mObject = nullptr;
    // The object when it is a node.
    KFbxNode* mNode = nullptr;
    KProperty* mPrivate = nullptr;
    KFbxDataType mDataType;
    EFbxType mType = eFbxUndefined;

    bool IsValid() const { return mPrivate || mHandle.IsValid(); }
    KFbxDataType DataType() const { return mPrivate ? mDataType : mHandle.GetPropertyDataType(); }
    void ModifyFlags(bool pAnimatable, bool pUser, bool pPlus)
    {
        const QuietPrivate lQuiet(mPrivate ? mObject->GetInternal() : nullptr);
        const int lOn = (pAnimatable ? eKFbxPropertyAnimatable : 0) | (pUser ? eKFbxPropertyUser : 0);
        const int lOff = (eKFbxPropertyAnimatable | eKFbxPropertyUser) & ~lOn;
        const auto lModify = [this](int pMask, bool pSet) {
            if (pMask == 0)
            {
                return;
            }
            if (mPrivate)
            {
                KFbxSetMirrorFlag(mPrivate, pMask, pSet);
            }
            else
            {
                mHandle.ModifyFlag(pMask, pSet);
            }
        };
        lModify(lOn, true);
        lModify(lOff, false);
        // Flag 8 goes last: its change is the one listeners are told of, and
        // they find every flag as the line leaves it.
        lModify(eKFbxPropertyFlag8, pPlus);
    }
    void Set(const void* pValue, EFbxType pType)
    {
        if (!mPrivate)
        {
            mHandle.Set(pValue, pType);
        }
        else if (WritePrivate(pValue, pType) && mPrivate->IsAnimatable() &&
                 !(mNode && mNode->CreateCurveNodeForPrivate(mPrivate)))
        {
            // Only an animatable property has curve-node work, and a node's
            // promised take 0 most often keeps it without a handle.
            KFbxPassingHandle lHandle(mObject, mPrivate);
            mObject->CreateCurveNodeForProperty(lHandle.Get());
        }
    }
    // The value written into the private property, which only then may
    // need its curve node.
    bool WritePrivate(const void* pValue, EFbxType pType)
    {
        const QuietPrivate lQuiet(mObject->GetInternal());
        return KFbxSetHoldingMirrorAsHandle(mPrivate, mType, pValue, pType);
    }
    int GetInt() const
    {
        int lValue = 0;
        if (mPrivate)
        {
            KFbxGetMirrorAsHandle(mPrivate, mType, &lValue, eFbxInt);
        }
        else
        {
            mHandle.Get(&lValue, eFbxInt);
        }
        return lValue;
    }
    void SetLimits(double pMin, double pMax)
    {
        if (!mPrivate)
        {
            mHandle.SetMinLimit(pMin);
            mHandle.SetMaxLimit(pMax);
            return;
        }
        const QuietPrivate lQuiet(mObject->GetInternal());
        mPrivate->SetMin(pMin);
        mPrivate->SetMax(pMax);
    }
    void AddEnumValue(const char* pText)
    {
        if (!mPrivate)
        {
            mHandle.AddEnumValue(pText);
        }
        else if (mType == eFbxEnum)
        {
            if (KStringList* lEnums = mPrivate->GetEnumList(true))
            {
                lEnums->Add(pText, 0);
            }
        }
    }
};

// An object whose properties a block's lines name, with the count it had when
// the block began and a cursor into that order: lines that follow it find
// their property right at the cursor, which steps on at each line that finds
// one of the object's properties and wraps at the count. A node and its
// attribute each have their own, so the lines of either may come first, and
// as many of them as there are. A node, or a node attribute, whose handles
// are all still promised has its lines written straight into its private
// properties: the i-th private property is the i-th handle to come. The only
// work a node's handles do when listed, the channels of the animatable ones,
// is done here as it would have been when the block began; an attribute's
// do none.
class LineOwner
{
public:
    LineOwner(KFbxObject* pObject, bool pNode) : mObject(pObject)
    {
        if (!mObject)
        {
            return;
        }
        const KFbxClassId& lClass = pNode ? KFbxNode::ClassId : KFbxNodeAttribute::ClassId;
        if (!mObject->Is(lClass) || !mObject->AreHandlesOnlyPromised())
        {
            mCount = mObject->GetPropertyCount();
            return;
        }
        mPrivate = true;
        mNode = pNode ? static_cast<KFbxNode*>(mObject) : nullptr;
        mObject->SetWritingPrivately(true);
        KFbxObject_internal* lInternal = mObject->GetInternal();
        mCount = lInternal->GetPropertyCount();
        // A node does now the work its handles would do if listed; should
        // that work make them after all, the lines go to the handles.
        if (mNode)
        {
            (void)mNode->SettlePromisedHandles();
        }
        else
        {
            mObject->SettleHandlesUpTo(mCount);
        }
    }
    ~LineOwner()
    {
        if (mPrivate)
        {
            mObject->SetWritingPrivately(false);
        }
    }
    LineOwner(const LineOwner&) = delete;
    LineOwner& operator=(const LineOwner&) = delete;

    void StepCursor() { mCursor = mCursor + 1 >= mCount ? 0 : mCursor + 1; }

    // Whether the lines are written privately now: making the handles, or
    // listening to the object, ends it.
    bool IsPrivate() const { return mPrivate && mObject->AreHandlesOnlyPromised(); }

    LineTarget Find(const char* pName) { return IsPrivate() ? TargetAt(FindPrivate(pName)) : FindHandle(pName); }

    // The listed handle a line names, when the lines are not written privately.
    LineTarget FindHandle(const char* pName) const
    {
        LineTarget lTarget;
        lTarget.mHandle = FindFromCursor(mObject, pName, mCursor, mCount);
        return lTarget;
    }

    // The index of the private property a line names, made or promised,
    // without making it; -1 for none. Only while the lines are written
    // privately. pUnusedAt, when given, is the private property count when no
    // private property had the name at all, -1 otherwise: Create needs no
    // second look-up while the count stays the same.
    int FindPrivate(const char* pName, int* pUnusedAt = nullptr) const
    {
        bool lAbsent = false;
        const int lIndex = FindPrivateFromCursor(mObject->GetInternal(), pName, mCursor, mCount, &lAbsent);
        if (pUnusedAt)
        {
            *pUnusedAt = lAbsent ? mObject->GetInternal()->GetPropertyCount() : -1;
        }
        return lIndex;
    }

    // The private property at an index FindPrivate gave, made if promised.
    LineTarget TargetAt(int pIndex)
    {
        LineTarget lTarget;
        KProperty* lProperty = pIndex >= 0 ? mObject->GetInternal()->GetProperty(pIndex) : nullptr;
        if (lProperty)
        {
            SetPrivate(lTarget, lProperty);
        }
        return lTarget;
    }

    // The node whose lines are written privately, if they are; null otherwise.
    KFbxNode* PrivateNode() const { return mNode; }

    // A property a line names that the object does not have; made private
    // only when the line gives all its handle would have been given, and the
    // private property takes the line's name (not numbered after one of that
    // name made by an earlier line).
    // pUnusedAt: what FindPrivate gave for the name. While the lines are
    // written privately nothing outside the reader reaches the private
    // properties (that would go through the handles, and end it), and the
    // reader renames none: one made or gone since changes the count.
    LineTarget Create(const char* pName, const KFbxDataType& pDataType, bool pLimits, int pUnusedAt)
    {
        LineTarget lTarget;
        if (IsPrivate() && pLimits)
        {
            KFbxObject_internal* lInternal = mObject->GetInternal();
            const bool lUnused = pUnusedAt >= 0 && lInternal->GetPropertyCount() == pUnusedAt;
            KProperty* lProperty = nullptr;
            {
                const QuietPrivate lQuiet(lInternal);
                lProperty = KFbxCreateMirror(lInternal, pName, pDataType, lUnused);
            }
            if (lProperty && std::strcmp(lProperty->GetName(), pName) == 0 &&
                KFbxHandleDataTypeOf(lProperty) == pDataType && KFbxMirrorHoldsValue(lProperty, pDataType.GetType()))
            {
                // A new handle without a label gives its private property its name as one.
                lProperty->SetLabel(pName);
                const int lSettled = mObject->GetInternal()->GetPropertyCount();
                mObject->MirrorInternalProperties();
                mObject->SettleHandlesUpTo(lSettled);
                SetPrivateOfType(lTarget, lProperty, pDataType);
                return lTarget;
            }
            // Gone again before its handle is made, the handles listed first.
            if (lProperty)
            {
                // False only for a property the object does not hold, and
                // this one was just made on it.
                (void)mObject->GetInternal()->DestroyProperty(lProperty);
            }
        }
        lTarget.mHandle = KFbxProperty::Create(mObject, pName, pDataType, "", true);
        return lTarget;
    }

private:
    void SetPrivate(LineTarget& pTarget, KProperty* pProperty)
    {
        const KFbxDataType lDataType = KFbxHandleDataTypeOf(pProperty);
        // A line gives a property of a type without values (an object
        // reference, a stream) only its flags, which the private property
        // keeps for its handle as well.
        if (KFbxMirrorHoldsValue(pProperty, lDataType.GetType()) || !LineHoldsValueOf(lDataType.GetType()))
        {
            SetPrivateOfType(pTarget, pProperty, lDataType);
            return;
        }
        // Only the handle would hold the value: the handles are made now.
        if (const KFbxProperty* lHandle = mObject->FindPropertyOfKProperty(pProperty))
        {
            pTarget.mHandle = *lHandle;
        }
    }

    // A private property known to hold a value of its handle's data type.
    void SetPrivateOfType(LineTarget& pTarget, KProperty* pProperty, const KFbxDataType& pDataType) const
    {
        pTarget.mObject = mObject;
        pTarget.mNode = mNode;
        pTarget.mPrivate = pProperty;
        pTarget.mDataType = pDataType;
        pTarget.mType = pDataType.GetType();
    }

    KFbxObject* mObject;
    KFbxNode* mNode = nullptr;
    bool mPrivate = false;
    int mCount = 0;
    int mCursor = 0;
};

bool IsExcluded(const char* pName, const char* pExcludedNames)
{
    for (const char* lName = pExcludedNames; lName && *lName; lName += std::strlen(lName) + 1)
    {
        if (std::strcmp(lName, pName) == 0)
        {
            return true;
        }
    }
    for (const char* lName : kNeverStored)
    {
        if (std::strcmp(lName, pName) == 0)
        {
            return true;
        }
    }
    return false;
}

// The node attribute whose properties a node's block may also name.
KFbxObject* AttributeOf(KFbxObject* pObject)
{
    if (!pObject || !pObject->Is(KFbxNode::ClassId))
    {
        return nullptr;
    }
    return pObject->GetSrcObject(KFbxNodeAttribute::ClassId, 0);
}

// A "Property" line's name, type and flag letters, read in that order, and
// where the name stands among the private properties of an object whose
// lines are written privately.
struct PropertyLine
{
    PropertyLine(KFbx& pFile, const LineOwner& pOwn)
        : mName(pFile.FieldReadC()), mDataType(pFile.FieldReadC()), mOwnPrivate(pOwn.IsPrivate())
    {
        for (const char* lFlag = pFile.FieldReadC(); *lFlag; ++lFlag)
        {
            mAnimatable = mAnimatable || *lFlag == 'A';
            mUser = mUser || *lFlag == 'U';
            mPlus = mPlus || *lFlag == '+';
        }
        mSlot = mOwnPrivate ? pOwn.FindPrivate(mName.Get(), &mUnusedAt) : -1;
    }

    const char* Name() const { return mName.Get(); }

    LineText mName;
    LineDataType mDataType;
    bool mAnimatable = false;
    bool mUser = false;
    bool mPlus = false;
    // Whether the object's lines were written privately when the line began,
    // and what FindPrivate gave for the name then.
    bool mOwnPrivate;
    int mSlot = -1;
    int mUnusedAt = -1;
};

// What a line does after the steps that may leave a promised property as it
// is.
enum class ELineAfterPromised
{
    // Its property is looked for, the object's first.
    eFind,
    // Its property is looked for past the object's own, whose private
    // property was refused its memory.
    eFindPastOwn,
    // It is read whole.
    eDone,
    // It could not be opened again, and is ended already.
    eLost
};

// One pass over a "Properties60" block's lines, each finding its property on
// the object, or on a node's attribute, or making one on the object, then
// setting its flags and values.
class PropertyLineReader
{
public:
    PropertyLineReader(KFbx& pFile, KFbxObject* pObject)
        : mFile(pFile), mOwn(pObject, true),
          mAttribute(pObject->Is(KFbxNode::ClassId) ? static_cast<KFbxNode*>(pObject)->GetNodeAttribute() : nullptr,
                     false)
    {
    }

    void ReadLine(int pIndex)
    {
        if (!mFile.FieldReadBeginAt("Property", pIndex))
        {
            return;
        }
        const PropertyLine lLine(mFile, mOwn);
        const ELineAfterPromised lAfter = ReadPromised(lLine, pIndex);
        if (lAfter == ELineAfterPromised::eLost)
        {
            return;
        }
        if (lAfter != ELineAfterPromised::eDone)
        {
            LineTarget lProperty = FindOrMake(lLine, lAfter == ELineAfterPromised::eFindPastOwn);
            if (lProperty.IsValid())
            {
                ReadInto(lLine, lProperty);
            }
        }
        mFile.FieldReadEnd();
    }

private:
    // A line for a node's property that is still promised is read before the
    // property is made: a line that gives what the making would give leaves
    // it promised.
    ELineAfterPromised ReadPromised(const PropertyLine& pLine, int pIndex)
    {
        KFbxNode* const lNode = pLine.mOwnPrivate ? mOwn.PrivateNode() : nullptr;
        if (pLine.mSlot < 0 || !lNode)
        {
            return ELineAfterPromised::eFind;
        }
        if (pLine.mAnimatable && pLine.mPlus && !pLine.mUser && !pLine.mDataType.IsActionOrEvent())
        {
            return ReadPromisedChannel(pLine, *lNode, pIndex);
        }
        if (!pLine.mAnimatable && !pLine.mUser && !pLine.mPlus && !pLine.mDataType.IsActionOrEvent())
        {
            return ReadPromisedBound(pLine, *lNode, pIndex);
        }
        return ELineAfterPromised::eFind;
    }

    // A channel property that the node and take 0 still promise: left so
    // when the line gives the value the making would, set privately otherwise.
    ELineAfterPromised ReadPromisedChannel(const PropertyLine& pLine, KFbxNode& pNode, int pIndex)
    {
        const EFbxType lType = pNode.PromisedChannelValueType(pLine.mSlot);
        if (lType == eFbxUndefined)
        {
            return ELineAfterPromised::eFind;
        }
        const fbxDouble3 lValue = ReadPromisedValue(mFile, lType);
        if (pNode.PromisedChannelKeeps(pLine.mSlot, lValue.mData))
        {
            mOwn.StepCursor();
            return ELineAfterPromised::eDone;
        }
        LineTarget lChannel = mOwn.TargetAt(pLine.mSlot);
        if (lChannel.IsValid())
        {
            mOwn.StepCursor();
            lChannel.ModifyFlags(pLine.mAnimatable, pLine.mUser, pLine.mPlus);
            lChannel.Set(lValue.mData, lType);
            return ELineAfterPromised::eDone;
        }
        // Refused its memory: the line is read again as any other whose
        // property was not found.
        return ReadLineAgain(mFile, pIndex) ? ELineAfterPromised::eFindPastOwn : ELineAfterPromised::eLost;
    }

    // A bound property still promised, given the flags its making gives and
    // the value it holds already: the line would change nothing, and the
    // property stays promised.
    ELineAfterPromised ReadPromisedBound(const PropertyLine& pLine, KFbxNode& pNode, int pIndex)
    {
        KFbxNode_internal* const lBound = pNode.GetNodeInternal();
        const EFbxType lType = lBound ? lBound->PromisedValueType(pLine.mSlot) : eFbxUndefined;
        if (lType == eFbxUndefined)
        {
            return ELineAfterPromised::eFind;
        }
        if (lBound->PromisedValueHolds(pLine.mSlot, ReadPromisedValue(mFile, lType).mData))
        {
            mOwn.StepCursor();
            return ELineAfterPromised::eDone;
        }
        // Read again as any other line.
        return ReadLineAgain(mFile, pIndex) ? ELineAfterPromised::eFind : ELineAfterPromised::eLost;
    }

    // The property a line names: the object's, else its attribute's, else a
    // new one of the object. Each cursor steps at the lines its owner answers.
    LineTarget FindOrMake(const PropertyLine& pLine, bool pPastOwn)
    {
        if (!pPastOwn)
        {
            LineTarget lOwn = pLine.mOwnPrivate ? mOwn.TargetAt(pLine.mSlot) : mOwn.FindHandle(pLine.Name());
            if (lOwn.IsValid())
            {
                mOwn.StepCursor();
                return lOwn;
            }
        }
        LineTarget lAttribute = mAttribute.Find(pLine.Name());
        if (lAttribute.IsValid())
        {
            mAttribute.StepCursor();
            return lAttribute;
        }
        const KFbxDataType& lDataType = pLine.mDataType.Get();
        const int lTypeCode = KFbxGetPropertyTypeFromDataType(lDataType);
        const bool lLimits =
            pLine.mUser && (lTypeCode == kTypeCodeBool || lTypeCode == kTypeCodeReal || lTypeCode == kTypeCodeInteger);
        return mOwn.Create(pLine.Name(), lDataType, lLimits, pLine.mUnusedAt);
    }

    // The line's flags, then its value, then a user property's limits or
    // enum names.
    void ReadInto(const PropertyLine& pLine, LineTarget& pProperty)
    {
        pProperty.ModifyFlags(pLine.mAnimatable, pLine.mUser, pLine.mPlus);
        if (!pLine.mDataType.IsActionOrEvent())
        {
            ReadPropertyValue(mFile, pProperty.DataType().GetType(),
                              [&pProperty](const void* pValue, EFbxType pType) { pProperty.Set(pValue, pType); });
        }
        if (!pLine.mUser)
        {
            return;
        }
        switch (KFbxGetPropertyTypeFromDataType(pProperty.DataType()))
        {
        case kTypeCodeBool:
        case kTypeCodeReal:
        case kTypeCodeInteger:
        {
            const double lMin = mFile.FieldReadD();
            const double lMax = mFile.FieldReadD();
            pProperty.SetLimits(lMin, lMax);
            break;
        }
        case kTypeCodeEnum:
        {
            // Adding names may reset the value: it is set again after them.
            const int lValue = pProperty.GetInt();
            AddEnumNames(mFile.FieldReadC(), [&pProperty](const char* pText) { pProperty.AddEnumValue(pText); });
            pProperty.Set(&lValue, eFbxInt);
            break;
        }
        default: break;
        }
    }

    KFbx& mFile;
    LineOwner mOwn;
    LineOwner mAttribute;
};
} // namespace

// ---------------------------------------------------------------------------
// FBX 6

bool KFbxReaderFbx6::ReadProperties(KFbxObject* pObject, IFbxObject* pFileObject)
{
    IFbxObject* lFile = pFileObject ? pFileObject : mFileObject;
    if (!lFile || !pObject || !lFile->FieldReadBegin("Properties60"))
    {
        return false;
    }
    if (lFile->FieldReadBlockBegin())
    {
        PropertyLineReader lReader(*lFile, pObject);
        const int lCount = lFile->FieldGetInstanceCount("Property");
        for (int i = 0; i < lCount; ++i)
        {
            lReader.ReadLine(i);
        }
        lFile->FieldReadBlockEnd();
    }
    lFile->FieldReadEnd();
    return true;
}

bool KFbxReaderFbx6::StoreBlockInMemory(KFbxObject* pObject, IFbxObject* pFileObject, const char* pPropertyName,
                                        const char* pExcludedNames, const char* pBlockName)
{
    IFbxObject* lFile = pFileObject ? pFileObject : mFileObject;
    if (!pObject || !lFile)
    {
        return true;
    }
    const size_t lFailures = KMemoryGetFailureCount();
    KFbxMemoryBlock lBlock;
    if (!lBlock.BeginWrite())
    {
        // A fresh block fails to start only for memory; its record and
        // writer are not requested through the counted entry points.
        if (KMemoryGetFailureCount() == lFailures)
        {
            KMemoryNoteFailure();
        }
        return false;
    }
    if (pBlockName)
    {
        lBlock.FieldWriteBegin(pBlockName);
        lBlock.FieldWriteBlockBegin();
    }
    CopyBlockToMemoryBlock(lBlock, lFile, pExcludedNames);
    if (pBlockName)
    {
        lBlock.FieldWriteBlockEnd();
        lBlock.FieldWriteEnd();
    }
    // A copy that cannot be kept (too large for a block, or memory refused)
    // is stored empty.
    const bool lKept = lBlock.EndWrite();
    KFbxProperty lProperty = pObject->FindProperty(pPropertyName);
    if (!lProperty.IsValid())
    {
        lProperty = KFbxProperty::Create(pObject, pPropertyName, DTStream, "");
    }
    lProperty.Set(&lBlock, eFbxStream);
    if (!lKept && KMemoryGetFailureCount() == lFailures)
    {
        mError.SetLastError(eUnidentifiedError, "A block of the file is too large to keep in memory");
        return false;
    }
    return KMemoryGetFailureCount() == lFailures;
}

// Nested blocks are copied by recursion: the tokenizer refuses to enter a
// block past its depth bound, which bounds the recursion too.
void KFbxReaderFbx6::CopyBlockToMemoryBlock(KFbxMemoryBlock& pBlock, IFbxObject* pFileObject,
                                            const char* pExcludedNames)
{
    IFbxObject* lFile = pFileObject ? pFileObject : mFileObject;
    if (!lFile)
    {
        return;
    }
    const int lFieldCount = lFile->FieldGetCount();
    for (int i = 0; i < lFieldCount; ++i)
    {
        const KString lName(lFile->FieldGetName(i));
        if (IsExcluded(lName.Buffer(), pExcludedNames))
        {
            continue;
        }
        const int lInstanceCount = lFile->FieldGetInstanceCount(lName.Buffer());
        for (int j = 0; j < lInstanceCount; ++j)
        {
            if (!lFile->FieldReadBeginIndex(i, j))
            {
                continue;
            }
            pBlock.FieldWriteBegin(lName.Buffer());
            CopyFieldToMemoryBlock(pBlock, lFile);
            if (lFile->FieldReadIsBlock() && lFile->FieldReadBlockBegin())
            {
                pBlock.FieldWriteBlockBegin();
                CopyBlockToMemoryBlock(pBlock, lFile, nullptr);
                pBlock.FieldWriteBlockEnd();
                lFile->FieldReadBlockEnd();
            }
            pBlock.FieldWriteEnd();
        }
    }
}

void KFbxReaderFbx6::CopyFieldToMemoryBlock(KFbxMemoryBlock& pBlock, IFbxObject* pFileObject)
{
    IFbxObject* lFile = pFileObject ? pFileObject : mFileObject;
    if (!lFile)
    {
        return;
    }
    const int lCount = lFile->FieldReadGetCount();
    for (int i = 0; i < lCount; ++i)
    {
        switch (lFile->FieldReadGetType())
        {
        case 'B': pBlock.FieldWriteI(lFile->FieldReadI() != 0 ? 1 : 0); break;
        case 'C': pBlock.FieldWriteCH(lFile->FieldReadCH()); break;
        case 'D': pBlock.FieldWriteD(lFile->FieldReadD()); break;
        case 'F': pBlock.FieldWriteF(lFile->FieldReadF()); break;
        case 'I': pBlock.FieldWriteI(lFile->FieldReadI()); break;
        case 'L': pBlock.FieldWriteLL(lFile->FieldReadLL()); break;
        case 'S': pBlock.FieldWriteString(KString(lFile->FieldReadC())); break;
        case 'T': pBlock.FieldWriteT(lFile->FieldReadT()); break;
        // Raw data and unknown kinds end the copy of the field's values.
        default: return;
        }
    }
}

// ---------------------------------------------------------------------------
// Files before version 6

bool KFbxReaderFbx::ReadPropertiesBlock(KFbxObject* pObject)
{
    if (!mFileObject || !pObject || !mFileObject->IsOldLayout())
    {
        return true;
    }
    IFbxObject& lFile = *mFileObject;
    if (!lFile.FieldReadBegin("Properties"))
    {
        return true;
    }
    if (lFile.FieldReadBlockBegin())
    {
        if (lFile.FieldReadNamedI("Version", 0) >= kPropertiesBlockVersion)
        {
            for (KFbxObject* lOwner : {pObject, AttributeOf(pObject)})
            {
                for (int i = 0; lOwner && i < lOwner->GetPropertyCount(); ++i)
                {
                    KFbxProperty lProperty = lOwner->GetProperty(i);
                    if (lProperty.GetFlag(eKFbxPropertyAnimatable) ||
                        !lFile.FieldReadBegin(lProperty.GetName().Buffer()))
                    {
                        continue;
                    }
                    ReadPropertyValue(lFile, lProperty);
                    lFile.FieldReadEnd();
                }
            }
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx::ReadObjectProperties(KFbxObject* pObject)
{
    if (!mFileObject || !pObject)
    {
        return true;
    }
    mFileObject->FieldReadNamedI("Version", kDefaultObjectVersion);
    mFileObject->ReadProperties(pObject->GetInternal(), pObject->GetInternal());
    MirrorObjectProperties(pObject);
    return true;
}

bool KFbxReaderFbx::ReadUserProperties(KFbxObject* pObject)
{
    if (!mFileObject || !pObject || !mFileObject->IsOldLayout())
    {
        return true;
    }
    IFbxObject& lFile = *mFileObject;
    const int lCount = lFile.FieldGetInstanceCount("UserProperty");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBeginAt("UserProperty", i))
        {
            continue;
        }
        if (lFile.FieldReadBlockBegin())
        {
            KString lName(lFile.FieldReadNamedC("Name", "UserProp"));
            const KString lType(lFile.FieldReadNamedC("Type", ""));
            const KString lLabel(lFile.FieldReadNamedC("Label", ""));
            if (lType.CompareNoCase("Vector") != 0)
            {
                lName += " (";
                lName += lType;
                lName += ")";
            }
            KFbxProperty lProperty =
                KFbxProperty::Create(pObject, lName.Buffer(), DataTypeOfName(lType.Buffer()), lLabel.Buffer());
            if (lProperty.IsValid())
            {
                lProperty.ModifyFlag(eKFbxPropertyUser, true);
                lProperty.ModifyFlag(eKFbxPropertyAnimatable, true);
                switch (KFbxGetPropertyTypeFromDataType(lProperty.GetPropertyDataType()))
                {
                case kTypeCodeBool:
                {
                    const bool lValue = lFile.FieldReadNamedI("Value", 0) != 0;
                    lProperty.Set(&lValue, eFbxBool);
                    break;
                }
                case kTypeCodeReal:
                {
                    const double lValue = lFile.FieldReadNamedD("Value", 0.0);
                    lProperty.Set(&lValue, eFbxDouble);
                    break;
                }
                case kTypeCodeInteger:
                {
                    const int lValue = lFile.FieldReadNamedI("Value", 0);
                    lProperty.Set(&lValue, eFbxInt);
                    break;
                }
                case kTypeCodeColor:
                    if (lFile.FieldReadBegin("Value"))
                    {
                        fbxDouble4 lValue;
                        ReadVector3(lFile, lValue.mData);
                        lValue[3] = 1.0;
                        lFile.FieldReadEnd();
                        lProperty.Set(&lValue, eFbxDouble4);
                    }
                    break;
                case kTypeCodeVector:
                    if (lFile.FieldReadBegin("Value"))
                    {
                        fbxDouble3 lValue;
                        ReadVector3(lFile, lValue.mData);
                        lFile.FieldReadEnd();
                        lProperty.Set(&lValue, eFbxDouble3);
                    }
                    break;
                default: break;
                }
                lProperty.SetMinLimit(lFile.FieldReadNamedD("Min", -std::numeric_limits<double>::infinity()));
                lProperty.SetMaxLimit(lFile.FieldReadNamedD("Max", std::numeric_limits<double>::infinity()));
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    return true;
}

void KFbxReaderFbx::MirrorObjectProperties(KFbxObject* pObject)
{
    if (pObject)
    {
        pObject->MirrorInternalProperties();
    }
}

void KFbxReaderFbx::ReadVector3(KFbx& pFile, double pValue[3])
{
    pFile.FieldReadDn(pValue, 3);
}

void KFbxReaderFbx::ReadVector4(KFbx& pFile, double pValue[4])
{
    pFile.FieldReadDn(pValue, 4);
}

void KFbxReaderFbx::WriteStringValue(KFbx& pFile, const KString& pValue)
{
    pFile.FieldWriteC(pValue.Buffer());
}
