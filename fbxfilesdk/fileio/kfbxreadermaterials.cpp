// Material, texture and video blocks of both FBX readers, the "Media" block of
// files before version 5.8 and the choice of a clip's file name. Embedded
// images are written out by the file object and rewritten as plain TIFF files
// beside it; only files this read created are ever converted or removed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbximageconverter.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"

namespace {
const int kDefaultBlockVersion = 100;
// Materials from this version on use the current property names.
const int kCurrentMaterialNamesVersion = 102;
// Sections before this version store shininess scaled by 1.28.
const uint32_t kScaledShininessVersion = 3000;
const double kOldShininessScale = 1.28;
const int kNoVersion = 0;
const int kVersionWithOriginal = 100;
const int kCameraAttribute = 7;
const int kLightAttribute = 9;

const char* const kAlphaSources[] = {"None", "RGB_Intensity", "Alpha_Black"};
const char* const kMappingTypes[] = {"None", "Planar", "Spherical", "Cylindrical", "Box", "Face", "UV", "Environment"};
const char* const kPlanarNormals[] = {"X", "Y", "Z"};
const char* const kTextureUses[] = {"Standard",           "ShadowMap",    "LightMap", "SphericalReflexionMap",
                                    "SphereReflexionMap", "BumpNormalMap"};

// The position of the field's text in the list; the first value for a
// missing field or any other text.
template <size_t N>
int ReadEnumeration(KFbx& pFile, const char* pFieldName, const char* const (&pTexts)[N])
{
    const KString lText = pFile.FieldReadNamedC(pFieldName, "");
    for (size_t i = 0; i < N; ++i)
    {
        if (lText == pTexts[i])
        {
            return int(i);
        }
    }
    return 0;
}

bool OptionIsOn(const KFbxStreamOptionsFbxReader* pOptions, const char* pName)
{
    bool lOn = true;
    if (pOptions)
    {
        pOptions->GetOption(pName).Get(&lOn, eFbxBool);
    }
    return lOn;
}

bool ReadDoubles(KFbx& pFile, const char* pFieldName, double* pValues, int pCount)
{
    if (!pFile.FieldReadBegin(pFieldName))
    {
        return false;
    }
    pFile.FieldReadDn(pValues, pCount);
    pFile.FieldReadEnd();
    return true;
}

void SetDouble3(KFbxObject* pObject, const char* pName, const double* pValue)
{
    KFbxTypedProperty<fbxDouble3> lProperty = pObject->FindProperty(pName);
    lProperty.Set(fbxDouble3{{pValue[0], pValue[1], pValue[2]}});
}

void SetDouble(KFbxObject* pObject, const char* pName, double pValue)
{
    KFbxTypedProperty<double> lProperty = pObject->FindProperty(pName);
    lProperty.Set(pValue);
}

// The UV placement, alpha source and cropping that every texture layout shares.
void ReadTextureCommon(KFbx& pFile, KFbxTexture* pTexture)
{
    double lUV[2] = {0.0, 0.0};
    if (ReadDoubles(pFile, "ModelUVTranslation", lUV, 2))
    {
        pTexture->SetUVTranslation(KVector2(lUV[0], lUV[1]));
    }
    if (ReadDoubles(pFile, "ModelUVScaling", lUV, 2))
    {
        pTexture->SetUVScaling(KVector2(lUV[0], lUV[1]));
    }
    pTexture->SetAlphaSource(ReadEnumeration(pFile, "Texture_Alpha_Source", kAlphaSources));
    if (pFile.FieldReadBegin("Cropping"))
    {
        int lCropping[4];
        for (int& lValue : lCropping)
        {
            lValue = pFile.FieldReadI();
        }
        pFile.FieldReadEnd();
        pTexture->SetCropping(lCropping[0], lCropping[1], lCropping[2], lCropping[3]);
    }
}

// The names of a texture block of the current layout; the object's own name
// stays when the block names none.
void ReadTextureNames(KFbx& pFile, KFbxTexture* pTexture)
{
    if (pFile.FieldReadBegin("TextureName"))
    {
        pTexture->SetName(KFbxObject::StripPrefixFromName(pFile.FieldReadC()).Buffer());
        pFile.FieldReadEnd();
    }
    // An absent or empty name is refused and the texture keeps none.
    pTexture->SetFileName(pFile.FieldReadNamedC("FileName", ""));
    pTexture->SetRelativeFileName(pFile.FieldReadNamedC("RelativeFilename", ""));
    pTexture->SetMediaName(KFbxObject::StripPrefixFromName(pFile.FieldReadNamedC("Media", "")).Buffer());
}

// The file name with the extension the TIFF writer gives it; unchanged
// for a name that already ends in ".tif" or ".tiff", or has no extension.
KString TiffNameOf(const KString& pFileName)
{
    const KString lExtension = GetExtension(pFileName.Buffer());
    if (lExtension.IsEmpty() || HasExtension(pFileName.Buffer(), "tif") || HasExtension(pFileName.Buffer(), "tiff"))
    {
        return pFileName;
    }
    return ReplaceExtension(pFileName.Buffer(), ".tif");
}

// Writes the image into a new file and moves it to pTarget, where only the
// extracted file pSource itself may be replaced.
bool WriteTiffInPlace(const KFbxMediaImage& pImage, const KString& pSource, const KString& pTarget)
{
    // The extracted file was made as every file a read writes (readable by
    // all, as the umask allows): the rewrite takes its mode over, not the
    // owner-only one of a fresh temporary file.
    struct stat lSource;
    if (stat(GetSystemPath(pSource.Buffer()).Buffer(), &lSource) != 0)
    {
        return false;
    }
    KString lTemporary = GetSystemPath(pTarget.Buffer()) + ".XXXXXX";
    const int lFile = mkstemp(const_cast<char*>(lTemporary.Buffer()));
    if (lFile < 0)
    {
        return false;
    }
    const bool lModeSet = fchmod(lFile, lSource.st_mode & 0644) == 0;
    close(lFile);
    if (!lModeSet)
    {
        unlink(lTemporary.Buffer());
        return false;
    }
    const KString lTarget = GetSystemPath(pTarget.Buffer());
    bool lMoved = false;
    if (KFbxImageConverter::WriteTiff(lTemporary.Buffer(), &pImage, false))
    {
        lMoved = pTarget == pSource ? rename(lTemporary.Buffer(), lTarget.Buffer()) == 0
                                    : link(lTemporary.Buffer(), lTarget.Buffer()) == 0;
    }
    unlink(lTemporary.Buffer());
    if (lMoved && !(pTarget == pSource))
    {
        unlink(GetSystemPath(pSource.Buffer()).Buffer());
    }
    return lMoved;
}

// Decodes an image this read extracted and hands it to the manager's image
// converters, or, with pWriteTiff and no converter at all, writes it again
// as a plain TIFF. pFileName becomes the name of what was written; when
// nothing was, the extracted file stays as it is and the name unchanged.
// The bytes a rewrite of pImage may take on disk: its pixels, and beside
// them the TIFF's tags and the offset and size the writer keeps for each of
// its one-row strips, which for a tall image of narrow rows outweigh them.
constexpr int64_t kTiffTagBytes = 4096;
constexpr int64_t kTiffBytesPerStrip = 8;
int64_t RewrittenSize(const KFbxMediaImage& pImage)
{
    return pImage.GetDataSize() + kTiffTagBytes + kTiffBytesPerStrip * int64_t(pImage.GetHeight());
}

const char* const kImageKeptWarning =
    "An embedded image was kept as it came: rewritten, it would pass what the file may write beside it.";
const char* const kMediaNotWrittenWarning =
    "An embedded file was not written out: its name stays as the file gives it.";

void ConvertExtractedImage(IFbxObject& pFile, KFbxReader& pReader, KFbxSdkManager& pManager, KString& pFileName,
                           const KString& pOriginalName, bool pWriteTiff)
{
    KFbxMediaImage lImage;
    lImage.SetName(pOriginalName);
    if (!KFbxImageConverter::ConvertEmbeddedImage(pFileName.Buffer(), &lImage, false))
    {
        return;
    }
    const int lConverters = pManager.GetSrcObjectCount(KFbxImageConverter::ClassId);
    if (lConverters == 0 && !pWriteTiff)
    {
        return;
    }
    // The rewritten image is as large as its pixels, which a few compressed
    // bytes of the file can make huge: it counts against what the read may
    // write, and past that the embedded bytes stay as they came.
    if (!pFile.TakeMediaBytes(RewrittenSize(lImage)))
    {
        pReader.AddWarning(kImageKeptWarning);
        return;
    }
    const KString lTarget = TiffNameOf(pFileName);
    for (int i = 0; i < lConverters; ++i)
    {
        auto* lConverter = static_cast<KFbxImageConverter*>(pManager.GetSrcObject(KFbxImageConverter::ClassId, i));
        if (lConverter && lConverter->FindImageRecord(1, lTarget.Buffer(), &lImage))
        {
            if (!(lTarget == pFileName))
            {
                unlink(GetSystemPath(pFileName.Buffer()).Buffer());
            }
            pFileName = lTarget;
            return;
        }
    }
    if (lConverters == 0 && pWriteTiff && WriteTiffInPlace(lImage, pFileName, lTarget))
    {
        pFileName = lTarget;
    }
}

// Whether the "Content" field being read, read again from its start, holds
// any bytes: an empty one (a later use of a file embedded once, or a file
// not embedded at all) loses nothing when it is not extracted.
bool ContentHoldsBytes(KFbx& pFile)
{
    uint32_t lSize = 0;
    if (pFile.FieldReadBegin("Content"))
    {
        (void)pFile.FieldReadR(&lSize);
    }
    return lSize > 0;
}

// Extracts the current "Content" field, converting an image that is not
// kept in its original format. False when nothing was extracted.
bool ExtractContent(IFbxObject& pFile, KFbxReader& pReader, KFbxSdkManager& pManager, KString& pFileName,
                    KString& pRelativeName, bool pOriginalFormat, const KString& pOriginalName, bool pWriteTiff)
{
    if (!pFile.FieldReadBegin("Content"))
    {
        return false;
    }
    bool lCreated = false;
    // An image to be rewritten must not be taken by another read before it is.
    pFile.SetMediaRewrite(!pOriginalFormat);
    const bool lExtracted = pFile.FieldReadEmbeddedFile(pFileName, pRelativeName, "", &lCreated);
    pFile.SetMediaRewrite(false);
    if (!lExtracted && ContentHoldsBytes(pFile))
    {
        pReader.AddWarning(kMediaNotWrittenWarning);
    }
    pFile.FieldReadEnd();
    if (lExtracted && lCreated && !pOriginalFormat)
    {
        const KString lBefore = pFileName;
        ConvertExtractedImage(pFile, pReader, pManager, pFileName, pOriginalName, pWriteTiff);
        const bool lRenamed = GetFileName(lBefore.Buffer()) != GetFileName(pFileName.Buffer());
        pFile.PublishMedia(pFileName, nullptr);
        if (!(pFileName == lBefore))
        {
            pFile.MoveMediaPath(lBefore.Buffer(), pFileName.Buffer());
            // A rename by the rewrite drops the relative name; a file only
            // moved out of its staging folder keeps one, made from its final
            // place, as a read that finds it there gets.
            pRelativeName = lRenamed ? KString() : KString(pFile.ResolveFileFolderPath(pFileName.Buffer()));
        }
    }
    return lExtracted;
}

// A video's names as a clip or video block left them; both setters refuse
// an empty name, which leaves the video's own.
void SetVideoNames(KFbxVideo* pVideo, const KString& pFileName, const KString& pRelativeName)
{
    pVideo->SetFileName(pFileName.Buffer());
    pVideo->SetRelativeFileName(pRelativeName.Buffer());
}

// The video fields after its property block, shared by both readers.
bool ReadVideoFields(IFbxObject& pFile, KFbxReader& pReader, KFbxSdkManager& pManager, KFbxVideo* pVideo)
{
    pVideo->SetUseMipMap(pFile.FieldReadNamedI("UseMipMap", 0) != 0);
    if (pFile.FieldReadNamedI("Version", kNoVersion) > kVersionWithOriginal)
    {
        pVideo->SetOriginalFormat(pFile.FieldReadNamedI("OriginalFormat", 0) != 0);
        pVideo->SetOriginalFilename(pFile.FieldReadNamedC("OriginalFilename", ""));
    }
    KString lFileName = pVideo->GetFileName();
    KString lRelativeName = pFile.FieldReadNamedC("RelativeFilename", "");
    ExtractContent(pFile, pReader, pManager, lFileName, lRelativeName, pVideo->GetOriginalFormat(),
                   pVideo->GetOriginalFilename(), true);
    SetVideoNames(pVideo, lFileName, lRelativeName);
    return !KString(pVideo->GetFileName()).IsEmpty();
}

// Gives the scene's textures, camera backgrounds and light gobos named in
// the media table the table's file names, each as its clip's video has it:
// the name the clip's choice or extraction made, which names the file, with
// the clip's relative name beside it for textures.
void ApplyMediaTable(KFbx& pFile, KFbxScene* pScene, const KStringList& pNames, const KStringList& pFiles,
                     const KStringList& pRelativeNames)
{
    for (int i = 0; i < pScene->GetTextureCount(); ++i)
    {
        KFbxTexture* lTexture = pScene->GetTexture(i);
        const int lIndex = KFbxReaderFbx6::FindMediaIndex(lTexture->GetMediaName(), pNames);
        if (lIndex < 0)
        {
            continue;
        }
        // An empty name is refused and the texture keeps none.
        lTexture->SetFileName(pFiles.GetStringAt(lIndex));
        if (KString(lTexture->GetRelativeFileName()).IsEmpty())
        {
            // A clip found nowhere may keep another machine's name (a drive's
            // path), which no folder here makes relative: the texture keeps the
            // clip's relative name as written then, as its video does.
            const KString lRelative = pFile.ResolveFileFolderPath(lTexture->GetFileName());
            lTexture->SetRelativeFileName(IsRelativePath(lRelative.Buffer()) ? lRelative.Buffer()
                                                                             : pRelativeNames.GetStringAt(lIndex));
        }
    }
    KPointerArray lNodes;
    pScene->FillNodeArrayByAttributeType(lNodes, kCameraAttribute, true);
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        KFbxCamera* lCamera = static_cast<KFbxNode*>(lNodes[i])->GetCamera();
        const int lIndex = lCamera ? KFbxReaderFbx6::FindMediaIndex(lCamera->GetBackgroundMediaName(), pNames) : -1;
        if (lIndex >= 0)
        {
            lCamera->SetBackgroundFileName(pFiles.GetStringAt(lIndex));
        }
    }
    lNodes.Clear();
    pScene->FillNodeArrayByAttributeType(lNodes, kLightAttribute, true);
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        KFbxLight* lLight = static_cast<KFbxNode*>(lNodes[i])->GetLight();
        const int lIndex = lLight ? KFbxReaderFbx6::FindMediaIndex(lLight->GetGoboFileName(), pNames) : -1;
        if (lIndex >= 0)
        {
            // An empty path is refused: the light keeps no gobo file.
            lLight->SetGoboFileName(pFiles.GetStringAt(lIndex));
        }
    }
}
// A clip of an old file's media list is a video of the scene, as a "Video"
// object is in later files.
void AddMediaVideo(KFbxSdkManager& pManager, KFbxScene* pScene, const KString& pName, const KString& pFileName,
                   const KString& pRelativeName)
{
    KFbxVideo* lVideo = KFbxVideo::Create(&pManager, pName.Buffer());
    if (!lVideo)
    {
        return;
    }
    SetVideoNames(lVideo, pFileName, pRelativeName);
    // A video the scene refuses stays outside it; the read goes on.
    (void)pScene->ConnectSrcObject(lVideo);
}
} // namespace

// ---------------------------------------------------------------------------
// FBX 6 files.
// ---------------------------------------------------------------------------

KFbxSurfaceMaterial* KFbxReaderFbx6::ReadMaterial(const char* pName, const char* pKind)
{
    KFbx& lFile = *mFileObject;
    const int lVersion = lFile.FieldReadNamedI("Version", kDefaultBlockVersion);
    const KString lShadingModel =
        pKind && *pKind ? KString(pKind) : KString(lFile.FieldReadNamedC("ShadingModel", "Phong"));
    KFbxSurfaceMaterial* lMaterial = nullptr;
    if (KStrCaseCmp(lShadingModel.Buffer(), "Phong") == 0)
    {
        lMaterial = KFbxSurfacePhong::Create(&mManager, pName);
    }
    else if (KStrCaseCmp(lShadingModel.Buffer(), "Lambert") == 0)
    {
        lMaterial = KFbxSurfaceLambert::Create(&mManager, pName);
    }
    else
    {
        lMaterial = KFbxSurfaceMaterial::Create(&mManager, pName);
    }
    if (!lMaterial)
    {
        return nullptr;
    }
    lMaterial->GetShadingModel().Set(lShadingModel);
    lMaterial->GetMultiLayer().Set(lFile.FieldReadNamedI("MultiLayer", 0) != 0);
    ReadProperties(lMaterial, mFileObject);

    const bool lPhong = lMaterial->Is(KFbxSurfacePhong::ClassId);
    if (lVersion < kCurrentMaterialNamesVersion && (lPhong || lMaterial->Is(KFbxSurfaceLambert::ClassId)))
    {
        struct Rename
        {
            const char* mOld;
            const char* mColor;
            const char* mFactor;
            bool mPhongOnly;
        };
        static const Rename kColors[] = {{"Emissive", "EmissiveColor", "EmissiveFactor", false},
                                         {"Ambient", "AmbientColor", "AmbientFactor", false},
                                         {"Diffuse", "DiffuseColor", "DiffuseFactor", false},
                                         {"Specular", "SpecularColor", "SpecularFactor", true}};
        for (const Rename& lRename : kColors)
        {
            const KFbxProperty lOld = lMaterial->FindProperty(lRename.mOld);
            if (lOld.IsValid() && (lPhong || !lRename.mPhongOnly))
            {
                const fbxDouble3 lColor = KFbxPropertyGetDouble3(lOld);
                SetDouble3(lMaterial, lRename.mColor, lColor.mData);
                SetDouble(lMaterial, lRename.mFactor, 1.0);
            }
        }
        const KFbxTypedProperty<double> lOpacity = lMaterial->FindProperty("Opacity");
        if (lOpacity.IsValid())
        {
            SetDouble(lMaterial, "TransparencyFactor", 1.0 - lOpacity.Get());
        }
        const KFbxTypedProperty<double> lShininess = lMaterial->FindProperty("Shininess");
        if (lPhong && lShininess.IsValid())
        {
            SetDouble(lMaterial, "ShininessExponent", lShininess.Get());
        }
        const KFbxTypedProperty<double> lReflectivity = lMaterial->FindProperty("Reflectivity");
        if (lPhong && lReflectivity.IsValid())
        {
            SetDouble(lMaterial, "ReflectionFactor", lReflectivity.Get());
        }
    }
    lMaterial->MirrorInternalProperties();
    return lMaterial;
}

bool KFbxReaderFbx6::ReadTexture(KFbxTexture* pTexture)
{
    if (!mFileObject || !pTexture)
    {
        return true;
    }
    ReadTextureNames(*mFileObject, pTexture);
    ReadProperties(pTexture, mFileObject);
    pTexture->MirrorInternalProperties();
    ReadTextureCommon(*mFileObject, pTexture);
    return true;
}

bool KFbxReaderFbx6::ReadVideo(KFbxVideo* pVideo)
{
    if (!mFileObject || !pVideo)
    {
        return false;
    }
    ReadProperties(pVideo, mFileObject);
    pVideo->MirrorInternalProperties();
    return ReadVideoFields(*mFileObject, *this, mManager, pVideo);
}

int KFbxReaderFbx6::FindMediaIndex(const KString& pName, const KStringList& pNames)
{
    for (int i = 0; i < pNames.GetCount(); ++i)
    {
        if (pName == pNames.GetStringAt(i))
        {
            return i;
        }
    }
    return -1;
}

bool KFbxReaderFbx6::ResolveMediaFileNames(KFbxScene* pScene)
{
    if (mFileObject && pScene && OptionIsOn(mReadOptions, "TEXTURE"))
    {
        const KStringList lNoMedia;
        ApplyMediaTable(*mFileObject, pScene, lNoMedia, lNoMedia, lNoMedia);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Files before version 6.
// ---------------------------------------------------------------------------

bool KFbxReaderFbx::ReadMaterial(KFbxSurfaceMaterial* pMaterial)
{
    if (!mFileObject || !pMaterial)
    {
        return true;
    }
    IFbxObject& lFile = *mFileObject;
    if (!lFile.IsOldLayout())
    {
        lFile.FieldReadNamedI("Version", kDefaultBlockVersion);
        pMaterial->GetShadingModel().Set(KString(lFile.FieldReadNamedC("ShadingModel", "phong")).Lower());
        pMaterial->GetMultiLayer().Set(lFile.FieldReadNamedI("MultiLayer", 0) != 0);
        lFile.ReadProperties(pMaterial->GetInternal(), pMaterial->GetInternal());
        MirrorObjectProperties(pMaterial);
        return true;
    }
    pMaterial->SetName(KFbxObject::StripPrefixFromName(lFile.FieldReadC()).Buffer());
    if (!lFile.FieldReadBlockBegin())
    {
        return true;
    }
    pMaterial->GetShadingModel().Set(KString(lFile.FieldReadNamedC("ShadingModel", "phong")).Lower());
    static const char* const kColors[][3] = {{"Ambient", "AmbientColor", "AmbientFactor"},
                                             {"Diffuse", "DiffuseColor", "DiffuseFactor"},
                                             {"Specular", "SpecularColor", "SpecularFactor"},
                                             {"Emissive", "EmissiveColor", "EmissiveFactor"}};
    for (const auto& lColor : kColors)
    {
        double lValue[3] = {0.0, 0.0, 0.0};
        if (ReadDoubles(lFile, lColor[0], lValue, 3))
        {
            SetDouble3(pMaterial, lColor[1], lValue);
            SetDouble(pMaterial, lColor[2], 1.0);
        }
    }
    const double lWhite[3] = {1.0, 1.0, 1.0};
    double lValue = 0.0;
    if (ReadDoubles(lFile, "Shininess", &lValue, 1))
    {
        if (lFile.GetSectionVersion(lFile.GetCurrentSectionIndex()) < kScaledShininessVersion)
        {
            lValue /= kOldShininessScale;
        }
        SetDouble(pMaterial, "ShininessExponent", lValue);
    }
    if (ReadDoubles(lFile, "Reflectivity", &lValue, 1))
    {
        SetDouble(pMaterial, "ReflectionFactor", lValue);
        SetDouble3(pMaterial, "ReflectionColor", lWhite);
    }
    if (ReadDoubles(lFile, "Alpha", &lValue, 1))
    {
        SetDouble3(pMaterial, "TransparentColor", lWhite);
        SetDouble(pMaterial, "TransparencyFactor", 1.0 - lValue);
    }
    lFile.FieldReadBlockEnd();
    return true;
}

bool KFbxReaderFbx::ReadTexture(KFbxTexture* pTexture)
{
    if (!mFileObject || !pTexture)
    {
        return true;
    }
    IFbxObject& lFile = *mFileObject;
    if (!lFile.IsOldLayout())
    {
        ReadTextureNames(lFile, pTexture);
        lFile.ReadProperties(pTexture->GetInternal(), pTexture->GetInternal());
        MirrorObjectProperties(pTexture);
        ReadTextureCommon(lFile, pTexture);
        return true;
    }
    pTexture->SetName(KFbxObject::StripPrefixFromName(lFile.FieldReadC()).Buffer());
    if (!lFile.FieldReadBlockBegin())
    {
        return true;
    }
    pTexture->SetMediaName(KFbxObject::StripPrefixFromName(lFile.FieldReadNamedC("Media", "")).Buffer());
    double lValue[3] = {0.0, 0.0, 0.0};
    if (ReadDoubles(lFile, "Translation", lValue, 2))
    {
        pTexture->SetDefaultT(KVector4(lValue[0], lValue[1], 0.0, 1.0));
    }
    if (ReadDoubles(lFile, "Rotation", lValue, 3))
    {
        pTexture->SetDefaultR(KVector4(lValue[0], lValue[1], lValue[2], 1.0));
    }
    if (ReadDoubles(lFile, "Scaling", lValue, 2))
    {
        pTexture->SetDefaultS(KVector4(lValue[0], lValue[1], 1.0, 1.0));
    }
    if (ReadDoubles(lFile, "TextureAlpha", lValue, 1))
    {
        pTexture->SetDefaultAlpha(lValue[0] < 0.0 ? 0.0 : (lValue[0] > 1.0 ? 1.0 : lValue[0]));
    }
    ReadTextureCommon(lFile, pTexture);
    pTexture->SetMappingType(ReadEnumeration(lFile, "Texture_Mapping_Type", kMappingTypes));
    pTexture->SetPlanarMappingNormal(ReadEnumeration(lFile, "Texture_Planar_Mapping_Normal", kPlanarNormals));
    pTexture->SetSwapUV(lFile.FieldReadNamedI("SwapUV", 0) != 0);
    pTexture->SetMaterialUse(lFile.FieldReadNamedI("MaterialMode", 0));
    pTexture->SetTextureUse(ReadEnumeration(lFile, "TextureUse", kTextureUses));
    pTexture->SetWrapMode(lFile.FieldReadNamedI("WrapU", 0), lFile.FieldReadNamedI("WrapV", 0));
    pTexture->SetBlendMode(lFile.FieldReadNamedI("BlendMode", 0));
    lFile.FieldReadBlockEnd();
    return true;
}

bool KFbxReaderFbx::ReadVideoObject(KFbxVideo* pVideo)
{
    if (!mFileObject || !pVideo || mFileObject->IsOldLayout())
    {
        return true;
    }
    mFileObject->ReadProperties(pVideo->GetInternal(), pVideo->GetInternal());
    MirrorObjectProperties(pVideo);
    return ReadVideoFields(*mFileObject, *this, mManager, pVideo);
}

bool KFbxReaderFbx::ReadMedia(KFbxScene* pScene)
{
    if (!mFileObject || !pScene || !mFileObject->IsOldLayout() || !OptionIsOn(mReadOptions, "TEXTURE"))
    {
        return true;
    }
    IFbxObject& lFile = *mFileObject;
    if (!lFile.FieldReadBegin("Media"))
    {
        return true;
    }
    if (!lFile.FieldReadBlockBegin())
    {
        lFile.FieldReadEnd();
        return true;
    }
    KStringList lNames;
    KStringList lFiles;
    KStringList lRelativeNames;
    if (lFile.FieldReadBegin("Video") && lFile.FieldReadBlockBegin())
    {
        const int lCount = lFile.FieldGetInstanceCount("Video");
        for (int i = 0; i < lCount; ++i)
        {
            if (!lFile.FieldReadBeginAt("Video", i))
            {
                continue;
            }
            const KString lName = KFbxObject::StripPrefixFromName(lFile.FieldReadC());
            if (!lName.IsEmpty() && KFbxReaderFbx6::FindMediaIndex(lName, lNames) < 0 && lFile.FieldReadBlockBegin())
            {
                if (KString(lFile.FieldReadNamedC("Type", "")) == "Clip")
                {
                    KString lRelativeName;
                    const KString lFileName = ReadVideo(&lRelativeName);
                    if (!lFileName.IsEmpty())
                    {
                        lNames.Add(lName.Buffer(), 0);
                        lFiles.Add(lFileName.Buffer(), 0);
                        lRelativeNames.Add(lRelativeName.Buffer(), 0);
                        AddMediaVideo(mManager, pScene, lName, lFileName, lRelativeName);
                    }
                }
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
    }
    lFile.FieldReadBlockEnd();
    lFile.FieldReadEnd();
    ApplyMediaTable(lFile, pScene, lNames, lFiles, lRelativeNames);
    return true;
}

KString KFbxReaderFbx::ReadVideo(KString* pRelativeName)
{
    if (!mFileObject)
    {
        return KString();
    }
    IFbxObject& lFile = *mFileObject;
    bool lOriginalFormat = true;
    KString lOriginalName;
    if (lFile.FieldReadNamedI("Version", kDefaultBlockVersion) > kVersionWithOriginal)
    {
        lOriginalFormat = lFile.FieldReadNamedI("OriginalFormat", 1) != 0;
        lOriginalName = lFile.FieldReadNamedC("OriginalFilename", "");
    }
    KString lFileName = lFile.FieldReadNamedC("Filename", "");
    KString lRelativeName = lFile.FieldReadNamedC("RelativeFilename", "");
    const bool lExtracted =
        ExtractContent(lFile, *this, mManager, lFileName, lRelativeName, lOriginalFormat, lOriginalName, false);
    if (pRelativeName)
    {
        *pRelativeName = lRelativeName;
    }
    return lExtracted ? lFileName : ResolveVideoFileName(lFileName, lRelativeName);
}

KString KFbxReaderFbx::ResolveVideoFileName(const KString& pFileName, const KString& pRelativeFileName)
{
    if (!mFileObject)
    {
        return KString();
    }
    // Each name as the system finds it: a relative one from the model's folder.
    const KString lAbsolute =
        pFileName.IsEmpty() ? KString() : GetSystemPath(mFileObject->GetFileFolderPath(pFileName.Buffer()));
    const KString lRelative = pRelativeFileName.IsEmpty()
                                  ? KString()
                                  : GetSystemPath(mFileObject->GetFileFolderPath(pRelativeFileName.Buffer()));
    if (FileExists(lAbsolute.Buffer()))
    {
        return lAbsolute;
    }
    if (FileExists(lRelative.Buffer()))
    {
        return lRelative;
    }
    // An absolute name found nowhere stays as written: it names the file on
    // the machine that made the model (a drive's path, say), which changing
    // its separators would only make a name of no machine.
    const KString& lGiven = pFileName.IsEmpty() ? pRelativeFileName : pFileName;
    const KString& lResolved = pFileName.IsEmpty() ? lRelative : lAbsolute;
    return lGiven.IsEmpty() || IsRelativePath(lGiven.Buffer()) ? lResolved : lGiven;
}

bool KFbxReaderFbx::ReadGeometryMaterials(KFbxGeometry* pGeometry)
{
    if (!mFileObject || !pGeometry || !OptionIsOn(mReadOptions, "MATERIAL"))
    {
        return true;
    }
    IFbxObject& lFile = *mFileObject;
    const int lCount = lFile.FieldGetInstanceCount("Material");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBeginAt("Material", i))
        {
            continue;
        }
        KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(&mManager, "");
        if (lMaterial && ReadMaterial(lMaterial))
        {
            pGeometry->AddMaterialToLayer(lMaterial, 0);
        }
        else if (lMaterial)
        {
            lMaterial->Destroy();
        }
        lFile.FieldReadEnd();
    }
    return true;
}

bool KFbxReaderFbx::ReadGeometryTextures(KFbxGeometry* pGeometry)
{
    if (!mFileObject || !pGeometry || !OptionIsOn(mReadOptions, "TEXTURE"))
    {
        return true;
    }
    IFbxObject& lFile = *mFileObject;
    const int lCount = lFile.FieldGetInstanceCount("Texture");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBeginAt("Texture", i))
        {
            continue;
        }
        KFbxTexture* lTexture = KFbxTexture::Create(&mManager, "");
        if (lTexture && ReadTexture(lTexture) && mTextureList.Add(lTexture) >= 0)
        {
            lTexture = nullptr;
        }
        if (lTexture)
        {
            lTexture->Destroy();
        }
        lFile.FieldReadEnd();
    }
    return true;
}
