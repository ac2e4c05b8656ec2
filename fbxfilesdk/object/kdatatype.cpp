// The data-type instances. They are constant-initialized, so their addresses
// and fields are valid before any dynamic initialization runs.
#include "fbxfilesdk/object/kdatatype.h"

namespace
{
const KDataType sNumber("Number", 8, 1, nullptr);
const KDataType sTime("Time", 8, 0, nullptr);
const KDataType sVector("Vector", 24, 3, nullptr);
const KDataType sVector4("Vector4", 32, 4, nullptr);
const KDataType sMatrix("Matrix", 128, 16, nullptr);
const KDataType sAction("Action", 8, 1, &sNumber);
const KDataType sBool("Bool", 8, 1, &sNumber);
const KDataType sInteger("Integer", 8, 1, &sNumber);
const KDataType sEnum("Enum", 8, 1, &sNumber);
const KDataType sColor("Color", 24, 3, &sVector);
const KDataType sColorAndAlpha("ColorAndAlpha", 32, 4, &sVector4);
} // namespace

const KDataType* const gDataTypeNumber = &sNumber;
const KDataType* const gDataTypeTime = &sTime;
const KDataType* const gDataTypeVector = &sVector;
const KDataType* const gDataTypeVector4 = &sVector4;
const KDataType* const gDataTypeMatrix = &sMatrix;
const KDataType* const gDataTypeAction = &sAction;
const KDataType* const gDataTypeBool = &sBool;
const KDataType* const gDataTypeInteger = &sInteger;
const KDataType* const gDataTypeEnum = &sEnum;
const KDataType* const gDataTypeColor = &sColor;
const KDataType* const gDataTypeColorAndAlpha = &sColorAndAlpha;
