// The data-type families, the library's instances and the registry that finds
// them by name. The instances are constant-initialized; the registry is plain
// zero-initialized data that takes them in on its first use, so lookups from
// any other file's static initializers see every instance. Every thread looks
// types up, and a caller's own types come and go, so the registry is read and
// changed under its lock (constant-initialized too).
#include "fbxfilesdk/object/kdatatype.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "fbxfilesdk/foundation/ksettingsfile.h"
#include "fbxfilesdk/foundation/ktime.h"

namespace {
const int kRegistryCapacity = 50;

struct KDataTypeRegistry
{
    const KDataType* mItems[kRegistryCapacity];
    int mCount;
    // Counts the changes, so that an answer kept from before one is not
    // trusted; read without the lock by those who keep answers.
    std::atomic<unsigned> mGeneration;
};

KDataTypeRegistry gDataTypeRegistry;
std::mutex gDataTypeRegistryLock;

// Byte-wise unsigned order of the names (strcmp compares as unsigned char).
int KDataTypeCompareByName(const KDataType* pA, const KDataType* pB)
{
    return std::strcmp(pA->GetName(), pB->GetName());
}

// Appends and moves the new entry down to its place, which keeps the whole
// registry sorted; equal names keep their order of registration. Called with
// the lock held, as are the search and the removal below.
void AppendSorted(const KDataType* pDataType)
{
    KDataTypeRegistry& lRegistry = gDataTypeRegistry;
    if (lRegistry.mCount >= kRegistryCapacity)
    {
        return;
    }
    lRegistry.mGeneration.fetch_add(1, std::memory_order_release);
    int lIndex = lRegistry.mCount++;
    while (lIndex > 0 && KDataTypeCompareByName(lRegistry.mItems[lIndex - 1], pDataType) > 0)
    {
        lRegistry.mItems[lIndex] = lRegistry.mItems[lIndex - 1];
        --lIndex;
    }
    lRegistry.mItems[lIndex] = pDataType;
}

void AddLibraryTypes();

void EnsureLibraryTypes()
{
    // Once per process, also when the first lookups come from two threads;
    // after it the library's own entries are only read.
    static const bool sAdded = (AddLibraryTypes(), true);
    static_cast<void>(sAdded);
}

const KDataType* FindInRegistry(const char* pName)
{
    int lLow = 0;
    int lHigh = gDataTypeRegistry.mCount - 1;
    while (lLow <= lHigh)
    {
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        const KDataType* lItem = gDataTypeRegistry.mItems[lMiddle];
        const int lOrder = std::strcmp(lItem->GetName(), pName);
        if (lOrder == 0)
        {
            return lItem;
        }
        if (lOrder < 0)
        {
            lLow = lMiddle + 1;
        }
        else
        {
            lHigh = lMiddle - 1;
        }
    }
    return nullptr;
}

// Every entry of the type goes, should it have been added more than once.
void RemoveFromRegistry(const KDataType* pDataType)
{
    KDataTypeRegistry& lRegistry = gDataTypeRegistry;
    int lKept = 0;
    for (int i = 0; i < lRegistry.mCount; ++i)
    {
        if (lRegistry.mItems[i] != pDataType)
        {
            lRegistry.mItems[lKept++] = lRegistry.mItems[i];
        }
    }
    lRegistry.mCount = lKept;
    lRegistry.mGeneration.fetch_add(1, std::memory_order_release);
}

// Values may sit at any address the caller chose, so they are read and
// written through memcpy.
void ReadDoubles(const void* pValue, double* pOut, int pCount)
{
    std::memcpy(pOut, pValue, static_cast<size_t>(pCount) * sizeof(double));
}

void WriteDouble(void* pValue, int pIndex, double pNumber)
{
    std::memcpy(static_cast<char*>(pValue) + static_cast<size_t>(pIndex) * sizeof(double), &pNumber, sizeof(double));
}

bool SetZeros(void* pValue, int pCount)
{
    if (!pValue)
    {
        return false;
    }
    for (int i = 0; i < pCount; ++i)
    {
        WriteDouble(pValue, i, 0.0);
    }
    return true;
}

// Copies the text into the caller's buffer, cut to what fits with its zero;
// a buffer of size 0 receives nothing.
bool CopyOut(const std::string& pText, char* pBuffer, int pBufferSize)
{
    if (pBufferSize < 0 || (!pBuffer && pBufferSize > 0))
    {
        return false;
    }
    if (pBufferSize == 0)
    {
        return true;
    }
    const size_t lLength =
        pText.size() < static_cast<size_t>(pBufferSize - 1) ? pText.size() : static_cast<size_t>(pBufferSize - 1);
    std::memcpy(pBuffer, pText.data(), lLength);
    pBuffer[lLength] = '\0';
    return true;
}

std::string FormatNumber(double pNumber)
{
    // The widest double with the largest decimal count the settings allow
    // (309 digits, a sign, a point and the decimals) fits.
    char lWork[400];
    std::snprintf(lWork, sizeof(lWork), "%.*f", KDataTypeGetDecimalCount(), pNumber);
    return lWork;
}

// "{a,b,c}" for any count of numbers.
bool NumbersToString(const void* pValue, int pCount, char* pBuffer, int pBufferSize)
{
    if (!pValue)
    {
        return false;
    }
    double lNumbers[16];
    ReadDoubles(pValue, lNumbers, pCount);
    std::string lText = "{";
    for (int i = 0; i < pCount; ++i)
    {
        if (i > 0)
        {
            lText += ',';
        }
        lText += FormatNumber(lNumbers[i]);
    }
    lText += '}';
    return CopyOut(lText, pBuffer, pBufferSize);
}

// Reads "{a,b,c}": a number directly after "{" and each ",", nothing between a
// number and the next "," or the closing "}". Components are stored as they
// are read, so a text that breaks the form may leave the first ones written.
bool NumbersFromString(const char* pText, void* pValue, int pCount)
{
    if (!pText || !pValue || *pText != '{')
    {
        return false;
    }
    const char* lCursor = pText + 1;
    for (int i = 0; i < pCount; ++i)
    {
        char* lEnd = nullptr;
        const double lNumber = std::strtod(lCursor, &lEnd);
        if (lEnd == lCursor)
        {
            return false;
        }
        WriteDouble(pValue, i, lNumber);
        const char lSeparator = i + 1 < pCount ? ',' : '}';
        if (*lEnd != lSeparator)
        {
            return false;
        }
        lCursor = lEnd + 1;
    }
    return true;
}

const char* MemberName(const char* const* pOwnNames, int pOwnCount, const char* const* pDefaultNames, int pDefaultCount,
                       int pIndex)
{
    const char* const* lNames = pOwnNames ? pOwnNames : pDefaultNames;
    const int lCount = pOwnNames ? pOwnCount : pDefaultCount;
    return pIndex >= 0 && pIndex < lCount ? lNames[pIndex] : "?";
}

const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
const char* const kUV[] = {"U", "V"};
const char* const kHSB[] = {"H", "S", "B"};

// The families.
const KDataTypeNumber sNumber("Number", nullptr);
const KDataTypeTime sTime("Time", nullptr);
const KDataTypeVector sVector("Vector", nullptr);
const KDataTypeVector4 sVector4("Vector4", nullptr);
const KDataTypeMatrix sMatrix("Matrix", nullptr);

const KDataTypeNumber sReal("Real", &sNumber);
const KDataTypeNumber sInteger("Integer", &sNumber);
const KDataTypeNumber sFloat("Float", &sNumber);
const KDataTypeNumber sAction("Action", &sNumber);
const KDataTypeNumber sIntensity("Intensity", &sNumber);
const KDataTypeNumber sConeAngle("Cone angle", &sNumber);
const KDataTypeNumber sFog("Fog", &sNumber);
const KDataTypeNumber sShape("Shape", &sNumber);
const KDataTypeNumber sFieldOfView("FieldOfView", &sNumber);
const KDataTypeNumber sFieldOfViewX("FieldOfViewX", &sNumber);
const KDataTypeNumber sFieldOfViewY("FieldOfViewY", &sNumber);
const KDataTypeNumber sOpticalCenterX("OpticalCenterX", &sNumber);
const KDataTypeNumber sOpticalCenterY("OpticalCenterY", &sNumber);
const KDataTypeNumber sRoll("Roll", &sNumber);
const KDataTypeNumber sCameraIndex("Camera Index", &sNumber);
const KDataTypeNumber sTimeWarp("TimeWarp", &sNumber);
const KDataTypeNumber sVisibility("Visibility", &sNumber);
const KDataTypeNumber sBool("Bool", &sNumber);
const KDataTypeNumber sEnum("Enum", &sNumber);
const KDataTypeVector sColor("Color", &sVector, kRGBA, 3);
const KDataTypeVector4 sColorAndAlpha("ColorAndAlpha", &sVector4, kRGBA, 4);
const KDataTypeVector sTranslationUV("Translation UV", &sVector, kUV, 2);
const KDataTypeVector sScalingUV("Scaling UV", &sVector, kUV, 2);
const KDataTypeVector sColorHSB("HSB", &sVector, kHSB, 3);
const KDataTypeVector sTranslation("Translation", &sVector);
const KDataTypeVector sScaling("Scaling", &sVector);
const KDataTypeVector sRotation("Rotation", &sVector);
const KDataTypeVector sLclTranslation("Lcl Translation", &sVector);
const KDataTypeVector sLclScaling("Lcl Scaling", &sVector);
const KDataTypeVector sLclRotation("Lcl Rotation", &sVector);
const KDataTypeMatrix sMatrixTranslation("Matrix Translation", &sMatrix);
const KDataTypeMatrix sMatrixScaling("Matrix Scaling", &sMatrix);
const KDataTypeMatrix sMatrixRotation("Matrix Rotation", &sMatrix);
const KDataTypeMatrix sMatrixTransformation("Matrix Transformation", &sMatrix);
const KDataTypeVector sOrientation("Orientation", &sVector);
const KDataTypeVector sLookAt("Look at", &sVector);
const KDataTypeVector4 sQuaternion("Quaternion", &sVector4);
const KDataTypeVector4 sLclQuaternion("Lcl Quaternion", &sVector4);
const KDataTypeNumber sOcclusion("Occlusion", &sNumber);
const KDataTypeNumber sWeight("Weight", &sNumber);
const KDataTypeNumber sIKReachTranslation("IK Reach Translation", &sNumber);
const KDataTypeNumber sIKReachRotation("IK Reach Rotation", &sNumber);

void AddLibraryTypes()
{
    // The order of construction; the registry sorts them by name.
    const KDataType* const kLibraryTypes[] = {&sNumber,
                                              &sTime,
                                              &sVector,
                                              &sVector4,
                                              &sMatrix,
                                              &sReal,
                                              &sInteger,
                                              &sFloat,
                                              &sAction,
                                              &sIntensity,
                                              &sConeAngle,
                                              &sFog,
                                              &sShape,
                                              &sFieldOfView,
                                              &sFieldOfViewX,
                                              &sFieldOfViewY,
                                              &sOpticalCenterX,
                                              &sOpticalCenterY,
                                              &sRoll,
                                              &sCameraIndex,
                                              &sTimeWarp,
                                              &sVisibility,
                                              &sBool,
                                              &sEnum,
                                              &sColor,
                                              &sColorAndAlpha,
                                              &sTranslationUV,
                                              &sScalingUV,
                                              &sColorHSB,
                                              &sTranslation,
                                              &sScaling,
                                              &sRotation,
                                              &sLclTranslation,
                                              &sLclScaling,
                                              &sLclRotation,
                                              &sMatrixTranslation,
                                              &sMatrixScaling,
                                              &sMatrixRotation,
                                              &sMatrixTransformation,
                                              &sOrientation,
                                              &sLookAt,
                                              &sQuaternion,
                                              &sLclQuaternion,
                                              &sOcclusion,
                                              &sWeight,
                                              &sIKReachTranslation,
                                              &sIKReachRotation};
    std::lock_guard<std::mutex> lLock(gDataTypeRegistryLock);
    for (const KDataType* lType : kLibraryTypes)
    {
        AppendSorted(lType);
    }
}

// The type a name finds, by its older name too; called with the lock held.
const KDataType* FindByNameLocked(const char* pName)
{
    // The older name of the action type.
    if (std::strcmp(pName, "Trigger") == 0)
    {
        return &sAction;
    }
    return FindInRegistry(pName);
}
} // namespace

KDataType::KDataType(const char* pName, bool pRegister) : mSize(0), mComponentCount(0), mName(pName), mBaseType(nullptr)
{
    if (pRegister)
    {
        KDataTypeRegistryAdd(this);
    }
}

KDataType::~KDataType()
{
    // A destroyed type must not stay findable by name.
    std::lock_guard<std::mutex> lLock(gDataTypeRegistryLock);
    RemoveFromRegistry(this);
}

bool KDataType::SetDefaultValue(void*) const
{
    return false;
}

bool KDataType::ValueFromString(const char*, void*) const
{
    return false;
}

bool KDataType::ValueToString(char*, int, const void*) const
{
    return false;
}

const char* KDataType::GetMemberName(int) const
{
    return nullptr;
}

const KDataType* KDataTypeRegistryAdd(const KDataType* pDataType)
{
    if (!pDataType || !pDataType->GetName())
    {
        return nullptr;
    }
    EnsureLibraryTypes();
    // One step under the lock: of two threads adding one name at once, only
    // the first is told that it was new.
    std::lock_guard<std::mutex> lLock(gDataTypeRegistryLock);
    const KDataType* lPrevious = FindByNameLocked(pDataType->GetName());
    AppendSorted(pDataType);
    return lPrevious;
}

const KDataType* KDataTypeFindByName(const char* pName)
{
    if (!pName)
    {
        return nullptr;
    }
    EnsureLibraryTypes();
    std::lock_guard<std::mutex> lLock(gDataTypeRegistryLock);
    return FindByNameLocked(pName);
}

unsigned KDataTypeRegistryGeneration()
{
    // The library's own types come first: a generation read before them
    // would be raced by the thread adding them.
    EnsureLibraryTypes();
    return gDataTypeRegistry.mGeneration.load(std::memory_order_acquire);
}

int KDataTypeGetDecimalCount()
{
    static const int sDecimalCount = GetNumericFieldDecimalCount();
    return sDecimalCount;
}

bool KDataTypeNumber::SetDefaultValue(void* pValue) const
{
    return SetZeros(pValue, 1);
}

bool KDataTypeNumber::ValueFromString(const char* pText, void* pValue) const
{
    if (!pText || !pValue)
    {
        return false;
    }
    char* lEnd = nullptr;
    const double lNumber = std::strtod(pText, &lEnd);
    if (lEnd == pText)
    {
        return false;
    }
    WriteDouble(pValue, 0, lNumber);
    return true;
}

bool KDataTypeNumber::ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const
{
    if (!pValue)
    {
        return false;
    }
    double lNumber = 0.0;
    ReadDoubles(pValue, &lNumber, 1);
    return CopyOut(FormatNumber(lNumber), pBuffer, pBufferSize);
}

const char* KDataTypeNumber::GetMemberName(int) const
{
    return nullptr;
}

bool KDataTypeTime::SetDefaultValue(void* pValue) const
{
    if (!pValue)
    {
        return false;
    }
    const KTime lZero(0);
    std::memcpy(pValue, &lZero, sizeof(lZero));
    return true;
}

bool KDataTypeTime::ValueFromString(const char* pText, void* pValue) const
{
    if (!pText || !pValue)
    {
        return false;
    }
    // The time parser leaves a time unchanged when it reads nothing, and what
    // it reads does not depend on the time it starts from: two different
    // starting times both unchanged mean nothing was read.
    KTime lFromZero(0);
    KTime lFromOne(1);
    lFromZero.SetTimeString(pText, KTime::eMODE_DEFAULT, KTime::ePROTOCOL_DEFAULT);
    lFromOne.SetTimeString(pText, KTime::eMODE_DEFAULT, KTime::ePROTOCOL_DEFAULT);
    if (lFromZero.Get() == 0 && lFromOne.Get() == 1)
    {
        return false;
    }
    std::memcpy(pValue, &lFromZero, sizeof(lFromZero));
    return true;
}

bool KDataTypeTime::ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const
{
    if (!pValue || pBufferSize < 0 || (!pBuffer && pBufferSize > 0))
    {
        return false;
    }
    if (pBufferSize == 0)
    {
        return true;
    }
    KTime lTime;
    std::memcpy(&lTime, pValue, sizeof(lTime));
    lTime.GetTimeString(pBuffer, static_cast<size_t>(pBufferSize), 5, KTime::eMODE_DEFAULT, KTime::ePROTOCOL_DEFAULT);
    return true;
}

const char* KDataTypeTime::GetMemberName(int) const
{
    return "?";
}

bool KDataTypeVectorBase::SetDefaultValue(void* pValue) const
{
    return SetZeros(pValue, GetComponentCount());
}

bool KDataTypeVectorBase::ValueFromString(const char* pText, void* pValue) const
{
    return NumbersFromString(pText, pValue, GetComponentCount());
}

bool KDataTypeVectorBase::ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const
{
    return NumbersToString(pValue, GetComponentCount(), pBuffer, pBufferSize);
}

const char* KDataTypeVectorBase::GetMemberName(int pIndex) const
{
    return MemberName(mMemberNames, mMemberCount, kXYZW, GetComponentCount(), pIndex);
}

bool KDataTypeMatrix::SetDefaultValue(void* pValue) const
{
    return SetZeros(pValue, 16);
}

bool KDataTypeMatrix::ValueFromString(const char* pText, void* pValue) const
{
    return NumbersFromString(pText, pValue, 16);
}

bool KDataTypeMatrix::ValueToString(char* pBuffer, int pBufferSize, const void* pValue) const
{
    return NumbersToString(pValue, 16, pBuffer, pBufferSize);
}

const char* KDataTypeMatrix::GetMemberName(int) const
{
    return nullptr;
}

const KDataType* const gDataTypeNumber = &sNumber;
const KDataType* const gDataTypeTime = &sTime;
const KDataType* const gDataTypeVector = &sVector;
const KDataType* const gDataTypeVector4 = &sVector4;
const KDataType* const gDataTypeMatrix = &sMatrix;

const KDataType* const KDataTypeReal = &sReal;
const KDataType* const KDataTypeInteger = &sInteger;
const KDataType* const KDataTypeFloat = &sFloat;
const KDataType* const KDataTypeAction = &sAction;
const KDataType* const KDataTypeIntensity = &sIntensity;
const KDataType* const KDataTypeConeAngle = &sConeAngle;
const KDataType* const KDataTypeFog = &sFog;
const KDataType* const KDataTypeShape = &sShape;
const KDataType* const KDataTypeFieldOfView = &sFieldOfView;
const KDataType* const KDataTypeFieldOfViewX = &sFieldOfViewX;
const KDataType* const KDataTypeFieldOfViewY = &sFieldOfViewY;
const KDataType* const KDataTypeOpticalCenterX = &sOpticalCenterX;
const KDataType* const KDataTypeOpticalCenterY = &sOpticalCenterY;
const KDataType* const KDataTypeRoll = &sRoll;
const KDataType* const KDataTypeCameraIndex = &sCameraIndex;
const KDataType* const KDataTypeTimeWarp = &sTimeWarp;
const KDataType* const KDataTypeVisibility = &sVisibility;
const KDataType* const KDataTypeBool = &sBool;
const KDataType* const KDataTypeEnum = &sEnum;
const KDataType* const KDataTypeOcclusion = &sOcclusion;
const KDataType* const KDataTypeWeight = &sWeight;
const KDataType* const KDataTypeIKReachTranslation = &sIKReachTranslation;
const KDataType* const KDataTypeIKReachRotation = &sIKReachRotation;

const KDataType* const KDataTypeColor = &sColor;
const KDataType* const KDataTypeTranslationUV = &sTranslationUV;
const KDataType* const KDataTypeScalingUV = &sScalingUV;
const KDataType* const KDataTypeColorHSB = &sColorHSB;
const KDataType* const KDataTypeTranslation = &sTranslation;
const KDataType* const KDataTypeScaling = &sScaling;
const KDataType* const KDataTypeRotation = &sRotation;
const KDataType* const KDataTypeLclTranslation = &sLclTranslation;
const KDataType* const KDataTypeLclScaling = &sLclScaling;
const KDataType* const KDataTypeLclRotation = &sLclRotation;
const KDataType* const KDataTypeOrientation = &sOrientation;
const KDataType* const KDataTypeLookAt = &sLookAt;

const KDataType* const KDataTypeColorAndAlpha = &sColorAndAlpha;
const KDataType* const KDataTypeQuaternion = &sQuaternion;
const KDataType* const KDataTypeLclQuaternion = &sLclQuaternion;

const KDataType* const KDataTypeMatrixTranslation = &sMatrixTranslation;
const KDataType* const KDataTypeMatrixScaling = &sMatrixScaling;
const KDataType* const KDataTypeMatrixRotation = &sMatrixRotation;
const KDataType* const KDataTypeMatrixTransformation = &sMatrixTransformation;
