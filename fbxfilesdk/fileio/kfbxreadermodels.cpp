// Model blocks of the FBX readers: the node's own settings (visibility,
// shading, culling, target rotations, flags and properties) read from the
// block of one "Model" object, which also names the node attribute to create.
#include <cstring>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/scene/kfbxlimits.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
// Models written before this version need the fix-up of old files.
constexpr int32_t kOldModelVersion = 232;

// A model's enum properties hold whatever int the file gave; one that names
// no value takes the default, as a missing one would: the transforms double
// the rotation order into a code and choose their formulas by inherit type.
void KeepNodeEnumsInRange(KFbxNode* pNode)
{
    KFbxNode_internal* lInternal = pNode->GetNodeInternal();
    const int lOrder = lInternal->GetRotationOrder();
    if (lOrder < eEULER_XYZ || lOrder > eSPHERIC_XYZ)
    {
        lInternal->SetRotationOrder(eEULER_XYZ);
    }
    const int lInherit = lInternal->GetInheritType();
    if (lInherit < eINHERIT_RrSs || lInherit > eINHERIT_Rrs)
    {
        lInternal->SetInheritType(eINHERIT_RrSs);
    }
}

bool EqualsNoCase(const char* pText, const char* pExpected)
{
    for (; *pText && *pExpected; ++pText, ++pExpected)
    {
        char lText = *pText;
        char lExpected = *pExpected;
        if (lText >= 'A' && lText <= 'Z')
        {
            lText = static_cast<char>(lText - 'A' + 'a');
        }
        if (lExpected >= 'A' && lExpected <= 'Z')
        {
            lExpected = static_cast<char>(lExpected - 'A' + 'a');
        }
        if (lText != lExpected)
        {
            return false;
        }
    }
    return *pText == *pExpected;
}

int ShadingModeOf(char pLetter)
{
    switch (pLetter)
    {
    case 'W': return 1;
    case 'F': return 2;
    case 'Y': return 3;
    case 'T': return 4;
    case 'U': return 5;
    default: return 0;
    }
}

// The optional fields of a model block that ReadModel reads by name.
enum EModelField : unsigned
{
    eHiddenOrShading = 1u << 0,
    eCullingField = 1u << 1,
    eTargetRotations = 1u << 2,
    eMultiFlags = 1u << 3,
};

// Which of the optional fields the current block may hold, from one pass over
// its field names: most models write none of them, and a search by name that
// fails costs as much as one that succeeds. A name is taken as present when it
// equals a wanted one in any letter case, which covers every name the field
// search can match, so a field left unread is one the search would not find.
unsigned ModelFieldsPresent(KFbx& pFile)
{
    unsigned lPresent = 0;
    const int lCount = pFile.FieldGetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const char* lName = pFile.FieldGetName(i);
        switch (lName[0])
        {
        case 'H':
        case 'h':
        case 'S':
        case 's':
            if (EqualsNoCase(lName, "Hidden") || EqualsNoCase(lName, "Shading"))
            {
                lPresent |= eHiddenOrShading;
            }
            break;
        case 'C':
        case 'c':
            if (EqualsNoCase(lName, "Culling"))
            {
                lPresent |= eCullingField;
            }
            break;
        case 'P':
        case 'p':
        case 'U':
        case 'u':
            if (EqualsNoCase(lName, "PostTargetRotation") || EqualsNoCase(lName, "UpTargetRotation"))
            {
                lPresent |= eTargetRotations;
            }
            break;
        case 'M':
        case 'm':
            if (EqualsNoCase(lName, "MultiLayer") || EqualsNoCase(lName, "MultiTake"))
            {
                lPresent |= eMultiFlags;
            }
            break;
        default:
            break;
        }
    }
    return lPresent;
}

KVector4 ReadDirection(KFbx& pFile, const char* pFieldName)
{
    const double lZero[3] = {0.0, 0.0, 0.0};
    double lValue[3];
    pFile.FieldReadNamedDn(pFieldName, lValue, lZero, 3);
    return KVector4(lValue[0], lValue[1], lValue[2], 0.0);
}
} // namespace

void KFbxReaderFbx6::ReadVersionFlag(KFbx& pFile, KFbxNode* pNode)
{
    // Only a version the block states marks the model as old.
    if (pFile.FieldReadBegin("Version"))
    {
        if (pFile.FieldReadI() < kOldModelVersion)
        {
            pNode->SetOldVersion(true);
        }
        pFile.FieldReadEnd();
    }
}

bool KFbxReaderFbx6::ReadModelShading(KFbx& pFile, KFbxNode* pNode)
{
    // The readers give every model a new node, which is visible: only a hidden
    // one is told, so that the others need no property handles yet.
    if (pFile.FieldReadBegin("Hidden"))
    {
        const char* lHidden = pFile.FieldReadC();
        if (lHidden && EqualsNoCase(lHidden, "True"))
        {
            pNode->SetVisibility(false);
        }
        pFile.FieldReadEnd();
    }
    pNode->SetShadingMode(0);
    if (pFile.FieldReadBegin("Shading"))
    {
        pNode->SetShadingMode(ShadingModeOf(pFile.FieldReadCH()));
        pFile.FieldReadEnd();
    }
    return true;
}

bool KFbxReaderFbx6::ReadCulling(KFbx& pFile, KFbxNode* pNode)
{
    const char* lCulling = pFile.FieldReadNamedC("Culling", "");
    int lType = 0;
    if (lCulling && std::strcmp(lCulling, "CullingOnCCW") == 0)
    {
        lType = 1;
    }
    else if (lCulling && std::strcmp(lCulling, "CullingOnCW") == 0)
    {
        lType = 2;
    }
    pNode->SetCullingMode(lType);
    return true;
}

bool KFbxReaderFbx6::ReadTargetRotations(KFbx& pFile, KFbxNode* pNode)
{
    pNode->SetPostTargetRotation(ReadDirection(pFile, "PostTargetRotation"));
    pNode->SetUpTargetRotation(ReadDirection(pFile, "UpTargetRotation"));
    return true;
}

bool KFbxReaderFbx6::ReadMultiLayerFlags(KFbx& pFile, KFbxNode* pNode)
{
    pNode->SetMultiLayer(pFile.FieldReadNamedI("MultiLayer", 1) != 0);
    pNode->SetMultiTakeMode(pFile.FieldReadNamedI("MultiTake", 0));
    return true;
}

bool KFbxReaderFbx6::ReadModelProperties(KFbxNode* pNode)
{
    ReadProperties(pNode, mFileObject);
    KeepNodeEnumsInRange(pNode);
    pNode->UpdatePivotsAndLimitsFromProperties();
    return true;
}

bool KFbxReaderFbx6::ReadModel(KFbxNode* pNode, const KString& pType)
{
    if (!mFileObject || !pNode)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    // An absent field gives what its reader's default would.
    const unsigned lPresent = ModelFieldsPresent(lFile);
    ReadVersionFlag(lFile, pNode);
    if (lPresent & eHiddenOrShading)
    {
        ReadModelShading(lFile, pNode);
    }
    else
    {
        pNode->SetShadingMode(0);
    }
    if (lPresent & eCullingField)
    {
        ReadCulling(lFile, pNode);
    }
    else
    {
        pNode->SetCullingMode(0);
    }
    if (lPresent & eTargetRotations)
    {
        ReadTargetRotations(lFile, pNode);
    }
    else
    {
        const KVector4 lZero(0.0, 0.0, 0.0, 0.0);
        pNode->SetPostTargetRotation(lZero);
        pNode->SetUpTargetRotation(lZero);
    }
    ReadNodeAttribute(pNode, pType);
    // A model's attribute is made here only; the connections that may give it
    // another come after the passes that ask.
    if (const KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute())
    {
        mContents.mCameraModels = mContents.mCameraModels || FbxIsCameraNodeType(lAttribute->GetAttributeType());
        mContents.mGeometry = mContents.mGeometry || lAttribute->Is(KFbxGeometry::ClassId);
    }
    mContents.mOldModels = mContents.mOldModels || pNode->IsOldVersion();
    ReadModelProperties(pNode);
    if (lPresent & eMultiFlags)
    {
        ReadMultiLayerFlags(lFile, pNode);
    }
    else
    {
        pNode->SetMultiLayer(true);
        pNode->SetMultiTakeMode(0);
    }
    KFbxReaderFbx::ReadDefaultChannels(lFile, pNode);
    pNode->MirrorInternalProperties();
    return true;
}

// ---------------------------------------------------------------------------
// Files before version 6

namespace {
// The three doubles of a field into x, y, z of pVector; w and a missing
// field leave it as it was.
void ReadXyz(KFbx& pFile, const char* pFieldName, KVector4& pVector)
{
    if (pFile.FieldReadBegin(pFieldName))
    {
        double lValue[3] = {pVector[0], pVector[1], pVector[2]};
        pFile.FieldReadDn(lValue, 3);
        pFile.FieldReadEnd();
        pVector = KVector4(lValue[0], lValue[1], lValue[2], pVector[3]);
    }
}

KVector4 ReadNamedXyz(KFbx& pFile, const char* pX, const char* pY, const char* pZ, double pDefault)
{
    const double lX = pFile.FieldReadNamedD(pX, pDefault);
    const double lY = pFile.FieldReadNamedD(pY, pDefault);
    const double lZ = pFile.FieldReadNamedD(pZ, pDefault);
    return KVector4(lX, lY, lZ, 0.0);
}

void ReadPivotSet(KFbx& pFile, KFbxNode* pNode, int pSet)
{
    if (pFile.FieldReadBegin("PivotEnabled"))
    {
        pNode->SetPivotState(pSet, pFile.FieldReadI() != 0 ? 0 : 1);
        pFile.FieldReadEnd();
    }
    ReadXyz(pFile, "TranslationOffset", pNode->GetRotationOffset(pSet));
    ReadXyz(pFile, "RotationPivot", pNode->GetRotationPivot(pSet));
    ReadXyz(pFile, "PreRotation", pNode->GetPreRotation(pSet));
    ReadXyz(pFile, "PostRotation", pNode->GetPostRotation(pSet));
    ReadXyz(pFile, "ScalingPivot", pNode->GetScalingPivot(pSet));
}

} // namespace

bool KFbxReaderFbx::ReadLookAt(KFbxNode* pNode)
{
    KFbx& lFile = *mFileObject;
    const char* lName = pNode->GetName();
    const KString lLookAt = KFbxObject::StripPrefixFromName(lFile.FieldReadNamedC("LookAtModel", ""));
    if (!lLookAt.IsEmpty() && lLookAt != lName)
    {
        mLookAtTable.Add(lLookAt.Buffer(), pNode);
    }
    KFbxReaderFbx6::ReadTargetRotations(lFile, pNode);
    const KString lUpVector = KFbxObject::StripPrefixFromName(lFile.FieldReadNamedC("UpVectorModel", ""));
    if (!lUpVector.IsEmpty() && lUpVector != lName)
    {
        mUpVectorTable.Add(lUpVector.Buffer(), pNode);
    }
    return true;
}

bool KFbxReaderFbx::ReadChildren(KFbxNode* pNode)
{
    KFbx& lFile = *mFileObject;
    if (!lFile.FieldReadBegin("Children"))
    {
        return true;
    }
    // Bounded by the values the field really holds.
    for (int lRemain = lFile.FieldReadGetRemain(); lRemain > 0; --lRemain)
    {
        const char* lValue = lFile.FieldReadC();
        if (!lValue || !*lValue)
        {
            break;
        }
        const KString lChild = KFbxObject::StripPrefixFromName(lValue);
        if (lChild != pNode->GetName())
        {
            pNode->AddChildName(lChild.Buffer());
        }
    }
    lFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx::ReadLimits(KFbxNode* pNode)
{
    KFbx& lFile = *mFileObject;
    if (!lFile.FieldReadBegin("Limits"))
    {
        return true;
    }
    if (lFile.FieldReadBlockBegin())
    {
        KFbxNodeLimitsAccessor lLimits(pNode->GetLimits(), pNode);
        const struct
        {
            int mIndex;
            const char* mAuto;
            const char* mEnable;
        } kKinds[] = {{KFbxLimits::eTranslation, "TAuto", "TEnable"},
                      {KFbxLimits::eRotation, "RAuto", "REnable"},
                      {KFbxLimits::eScaling, "SAuto", "SEnable"}};
        for (const auto& lKind : kKinds)
        {
            lLimits.SetAuto(lKind.mIndex, lFile.FieldReadNamedI(lKind.mAuto, 1) != 0);
            if (lFile.FieldReadNamedI(lKind.mEnable, 0) != 0)
            {
                lLimits.SetEnable(lKind.mIndex, true);
            }
        }
        lLimits.SetDefault(KFbxLimits::eTranslation, ReadNamedXyz(lFile, "TXDefault", "TYDefault", "TZDefault", 0.0));
        lLimits.SetDefault(KFbxLimits::eRotation, ReadNamedXyz(lFile, "RXDefault", "RYDefault", "RZDefault", 0.0));
        lLimits.SetDefault(KFbxLimits::eScaling, ReadNamedXyz(lFile, "SXDefault", "SYDefault", "SZDefault", 1.0));
        lLimits.SetRotationType(lFile.FieldReadNamedI("RType", 1));
        lFile.FieldReadNamedI("RClampType", 0);
        lLimits.SetRotationAxis(ReadNamedXyz(lFile, "RXAxis", "RYAxis", "RZAxis", 0.0));
        lFile.FieldReadNamedD("AxisLen", 1.0);
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx::ReadPivots(KFbxNode* pNode)
{
    KFbx& lFile = *mFileObject;
    if (!lFile.FieldReadBegin("Pivots"))
    {
        return true;
    }
    if (lFile.FieldReadBlockBegin())
    {
        lFile.FieldReadNamedI("Version", 0);
        const char* const kSets[] = {"Package", "File"};
        for (int lSet = 0; lSet < 2; ++lSet)
        {
            if (!lFile.FieldReadBegin(kSets[lSet]))
            {
                continue;
            }
            if (lFile.FieldReadBlockBegin())
            {
                ReadPivotSet(lFile, pNode, lSet);
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx::ReadModelProperties(KFbxNode* pNode)
{
    mFileObject->ReadProperties(pNode->GetInternal(), pNode->GetInternal());
    MirrorObjectProperties(pNode);
    KeepNodeEnumsInRange(pNode);
    pNode->UpdatePivotsAndLimitsFromProperties();
    return true;
}

bool KFbxReaderFbx::ReadModelCommon(KFbxNode* pNode)
{
    if (!mFileObject || !pNode)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    const bool lOldLayout = mFileObject->IsOldLayout();
    KFbxReaderFbx6::ReadVersionFlag(lFile, pNode);
    KFbxReaderFbx6::ReadModelShading(lFile, pNode);
    KFbxReaderFbx6::ReadCulling(lFile, pNode);
    ReadLookAt(pNode);
    ReadChildren(pNode);
    ReadModelType(pNode);
    if (lOldLayout)
    {
        ReadLimits(pNode);
        if (KFbxStreamOptionsFbxReader::IsOptionOn(mReadOptions, "PIVOT"))
        {
            ReadPivots(pNode);
        }
    }
    else
    {
        ReadModelProperties(pNode);
    }
    KFbxReaderFbx6::ReadMultiLayerFlags(lFile, pNode);
    ReadDefaultChannels(lFile, pNode);
    if (lOldLayout)
    {
        ReadLocalTransform(pNode);
    }
    MirrorObjectProperties(pNode);
    // Old files keep a geometry's shapes as channels of the model.
    KFbxGeometry* lGeometry = pNode->GetGeometry();
    if (lOldLayout && lGeometry)
    {
        lGeometry->CreateShapeChannels(pNode->GetDefaultTakeNode());
    }
    return true;
}
