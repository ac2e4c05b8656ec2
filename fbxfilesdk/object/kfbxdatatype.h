// KFbxDataType: the data type of a public property, a handle to a descriptor
// that holds a name and an EFbxType value code. The first SDK manager registers
// the library's data types by name once per process; the readers and writers
// map them to the type names and property type codes of FBX files.
#ifndef FBXFILESDK_OBJECT_KFBXDATATYPE_H
#define FBXFILESDK_OBJECT_KFBXDATATYPE_H

class KFbxSdkManager;
struct KFbxDataTypeDescriptor;

// The value code of a public property; it fixes the size and handling of its value.
enum EFbxType
{
    eFbxUndefined = 0,
    eFbxBool = 1,
    eFbxInt = 2,
    eFbxFloat = 3,
    eFbxDouble = 4,
    eFbxDouble3 = 5,
    eFbxDouble4 = 6,
    eFbxDouble44 = 7,
    eFbxEnum = 8,
    eFbxString = 9,
    eFbxTime = 10,
    eFbxReference = 11,
    eFbxStream = 12,
    eFbxTypeCount = 13
};

// The size in bytes of one value of a type; 0 for a code outside the table.
int KFbxTypeSizeOf(EFbxType pType);

class KFbxDataType
{
public:
    // The undefined data type.
    constexpr KFbxDataType() : mDescriptor(nullptr) {}
    // A new data type with its own descriptor; it is not registered by name.
    KFbxDataType(const char* pName, EFbxType pType);

    // The undefined data type reads as code 0 and an empty name.
    EFbxType GetType() const;
    const char* GetName() const;
    bool IsValid() const { return mDescriptor != nullptr; }

    // Two handles are one data type when they share the descriptor.
    bool operator==(const KFbxDataType& pOther) const { return mDescriptor == pOther.mDescriptor; }
    bool operator!=(const KFbxDataType& pOther) const { return mDescriptor != pOther.mDescriptor; }

private:
    KFbxDataTypeDescriptor* mDescriptor;
};

// Creates a data type and maps the name to it, replacing an earlier one of that name.
KFbxDataType KFbxRegisterDataType(const char* pName, EFbxType pType);
// Registers the library's data types and sets their globals; the first SDK
// manager calls it once per process.
bool KFbxRegisterDataTypes(KFbxSdkManager* pManager);

// The data type registered under a name, or the undefined data type.
KFbxDataType KFbxGetDataType(const char* pName);
// The same for a name whose text stays at its address (a literal, an internal
// data type's name): the answers for the names asked for most are kept by
// address, so that the handle made for each property skips the look-up.
KFbxDataType KFbxGetDataTypeOfStableName(const char* pName);
// Counts the registrations: an answer found by name (here or through the file
// type names) holds while the count stays the same.
unsigned KFbxDataTypeRegistryGeneration();
// The registered data types in the order of their names; the undefined data
// type outside 0..count-1.
int KFbxGetDataTypeCount();
KFbxDataType KFbxGetDataTypeAt(int pIndex);
// The main data type of a value code; the undefined one outside 1 to 12.
KFbxDataType KFbxGetDataTypeFromEnum(EFbxType pType);
// The type name that files use for a data type ("double", "ColorRGB", ...):
// the entry of the data type itself, else the first entry of its value code,
// else "unknown".
const char* KFbxGetDataTypeName(const KFbxDataType& pDataType);
// The data type of a file's type name, matched exactly; the undefined one otherwise.
KFbxDataType KFbxGetDataTypeFromName(const char* pTypeName);
// The property type code of the file writers and readers: 1 bool, 2 real,
// 3 colour, 4 integer, 5 vector, 6 enum, 7 matrix, 0 anything else.
int KFbxGetPropertyTypeFromDataType(const KFbxDataType& pDataType);
// The name of a property type code; null for a code without one.
const char* KFbxGetPropertyTypeName(int pCode);

// The undefined data type, and one handle per registered data type, undefined
// until the first SDK manager registers them.
extern const KFbxDataType DTNone;
extern KFbxDataType DTBool;
extern KFbxDataType DTInteger;
extern KFbxDataType DTFloat;
extern KFbxDataType DTNumber;
extern KFbxDataType DTVector;
extern KFbxDataType DTVector4;
extern KFbxDataType DTMatrix;
extern KFbxDataType DTEnum;
extern KFbxDataType DTStringList;
extern KFbxDataType DTTime;
extern KFbxDataType DTRef;
extern KFbxDataType DTStream;
extern KFbxDataType DTKString;
extern KFbxDataType DTCharPtr;
extern KFbxDataType DTAction;
extern KFbxDataType DTEvent;
extern KFbxDataType DTColor;
extern KFbxDataType DTColorAndAlpha;
extern KFbxDataType DTObject;
extern KFbxDataType DTReference;
extern KFbxDataType DTReal;
extern KFbxDataType DTVector3D;
extern KFbxDataType DTVector4D;
extern KFbxDataType DTTranslation;
extern KFbxDataType DTRotation;
extern KFbxDataType DTScaling;
extern KFbxDataType DTQuaternion;
extern KFbxDataType DTLclTranslation;
extern KFbxDataType DTLclRotation;
extern KFbxDataType DTLclScaling;
extern KFbxDataType DTLclQuaternion;
extern KFbxDataType DTMatrixTransformation;
extern KFbxDataType DTMatrixTranslation;
extern KFbxDataType DTMatrixRotation;
extern KFbxDataType DTMatrixScaling;
extern KFbxDataType DTEmissive;
extern KFbxDataType DTEmissiveFactor;
extern KFbxDataType DTAmbient;
extern KFbxDataType DTAmbientFactor;
extern KFbxDataType DTDiffuse;
extern KFbxDataType DTDiffuseFactor;
extern KFbxDataType DTNormalMap;
extern KFbxDataType DTBump;
extern KFbxDataType DTTransparent;
extern KFbxDataType DTTransparencyFactor;
extern KFbxDataType DTSpecular;
extern KFbxDataType DTSpecularFactor;
extern KFbxDataType DTShininess;
extern KFbxDataType DTReflection;
extern KFbxDataType DTReflectionFactor;
extern KFbxDataType DTIntensity;
extern KFbxDataType DTConeAngle;
extern KFbxDataType DTFog;
extern KFbxDataType DTShape;
extern KFbxDataType DTFieldOfView;
extern KFbxDataType DTFieldOfViewX;
extern KFbxDataType DTFieldOfViewY;
extern KFbxDataType DTOpticalCenterX;
extern KFbxDataType DTOpticalCenterY;
extern KFbxDataType DTRoll;
extern KFbxDataType DTCameraIndex;
extern KFbxDataType DTTimeWarp;
extern KFbxDataType DTVisibility;
extern KFbxDataType DTTranslationUV;
extern KFbxDataType DTScalingUV;
extern KFbxDataType DTHSB;
extern KFbxDataType DTOrientation;
extern KFbxDataType DTLookAt;
extern KFbxDataType DTOcclusion;
extern KFbxDataType DTWeight;
extern KFbxDataType DTIKReachTranslation;
extern KFbxDataType DTIKReachRotation;

#endif
