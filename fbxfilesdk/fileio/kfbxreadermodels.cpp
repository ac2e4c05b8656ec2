// Model blocks of the FBX readers: the node's own settings (visibility,
// shading, culling, target rotations, flags and properties) read from the
// block of one "Model" object, which also names the node attribute to create.
#include <cstring>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
// Models written before this version need the fix-up of old files.
constexpr int32_t kOldModelVersion = 232;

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
    pNode->SetVisibility(true);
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
    ReadVersionFlag(lFile, pNode);
    ReadModelShading(lFile, pNode);
    ReadCulling(lFile, pNode);
    ReadTargetRotations(lFile, pNode);
    ReadNodeAttribute(pNode, pType);
    ReadModelProperties(pNode);
    ReadMultiLayerFlags(lFile, pNode);
    pNode->MirrorInternalProperties();
    return true;
}
