// The settings blocks of both FBX readers: global time settings, renderer
// settings and, in old files, the producer cameras; the FBX 6 "GlobalSettings"
// object; scene information and thumbnails, which the file summary and the
// take readers read and write through the same functions.
#include <cstring>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxglobalcamerasettings.h"
#include "fbxfilesdk/scene/kfbxglobalsettings.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxthumbnail.h"

namespace {

// Written as the "Version" value of the Thumbnail, SceneInfo and MetaData blocks by the write
// functions below; none of the readers here compare it.
const int kBlockVersion = 100;
// Only the fallback for the "Version" field that ReadGlobalSettingsObject reads and then discards.
const int kGlobalSettingsVersion = 1000;
// The only encoding ReadThumbnail fills pixels from, and the one WriteThumbnail always writes; any
// other "ImageEncoding" value leaves the thumbnail without its pixels.
const int kRawImageEncoding = 0;
// Written by WriteSceneInfo as the field's first value; the readers here never check it.
const char* const kSceneInfoName = "SceneInfo::GlobalInfo";
// Written both as a field value and as the "Type" entry; only the "Type" entry is compared,
// without regard to case, by ReadSceneInfoMetaData.
const char* const kSceneInfoType = "UserData";
// Fallback that FieldReadNamedC returns when "FrameRate" is absent; ReadTimeFields compares
// against it to decide whether to look for "TimeMode" instead.
const char* const kUnsetFrameRate = "0.0";
// Stripped by ReadDefaultCamera only when the rest of the name is a producer camera or the camera
// switcher.
const char* const kModelPrefix = "Model::";

// The same seven names are mapped to camera objects by ProducerCamera; matches are exact and
// case-sensitive.
const char* const kProducerCameras[] = {"Producer Perspective", "Producer Top",   "Producer Bottom", "Producer Front",
                                        "Producer Back",        "Producer Right", "Producer Left"};

// Linear strcmp over the seven names, so pName must not be null.
bool IsProducerCamera(const char* pName)
{
    for (const char* lCamera : kProducerCameras)
    {
        if (std::strcmp(pName, lCamera) == 0)
        {
            return true;
        }
    }
    return false;
}

// Keeps the text after the first "::" only: "Model::Producer Top" gives "Producer Top", "A::B::C"
// gives "B::C", and a name without "::" is copied whole.
KString StripClassPrefix(const char* pName)
{
    const char* lSeparator = std::strstr(pName, "::");
    return KString(lSeparator ? lSeparator + 2 : pName);
}

// Only the two size codes of the thumbnail have an image; any other code
// would size a buffer the thumbnail does not know how to lay out.
bool IsThumbnailSize(int pSize)
{
    return pSize == KFbxThumbnail::eNOT_SET || pSize == KFbxThumbnail::e64x64 || pSize == KFbxThumbnail::e128x128;
}

// Unlike the size check, there is no unset value here, so the caller substitutes eRGB_24 for
// anything else.
bool IsThumbnailFormat(int pFormat)
{
    return pFormat == KFbxThumbnail::eRGB_24 || pFormat == KFbxThumbnail::eRGBA_32;
}

// The fields of a "Settings" block shared by every reader, after the
// producer cameras of the old layout: the block is current in pFile.
void ReadTimeFields(KFbx& pFile, KFbxGlobalTimeSettings& pSettings, bool pWithTimeLine)
{
    // An unknown rate or file code maps to the table's default mode, so the
    // scene's frame period is never zero.
    const KString lFrameRate(pFile.FieldReadNamedC("FrameRate", kUnsetFrameRate));
    // A "FrameRate" wins over "TimeMode"; the file code is consulted only when "FrameRate" is
    // absent or is literally "0.0".
    if (lFrameRate != kUnsetFrameRate)
    {
        pSettings.SetTimeMode(KTime::TimeModeFromName(lFrameRate.Buffer()));
    }
    else if (pFile.FieldReadBegin("TimeMode"))
    {
        pSettings.SetTimeMode(KTime::TimeModeFromFileCode(pFile.FieldReadI()));
        pFile.FieldReadEnd();
    }
    // Each fallback is the current value, so an absent field keeps whatever the caller restored
    // beforehand.
    pSettings.SetTimeProtocol(pFile.FieldReadNamedI("TimeFormat", pSettings.GetTimeProtocol()));
    pSettings.SetSnapOnFrameMode(pFile.FieldReadNamedI("SnapOnFrames", pSettings.GetSnapOnFrameMode()));
    // Only the FBX 6 path asks for the span; if a bound is missing it falls back to 0 for the
    // start or one second for the stop.
    if (pWithTimeLine)
    {
        const KTime lStart(pFile.FieldReadNamedLL("TimeLineStartTime", 0));
        const KTime lStop(pFile.FieldReadNamedLL("TimeLineStopTime", KTIME_ONE_SECOND.Get()));
        pSettings.SetTimelineDefaultTimeSpan(lStart, lStop);
    }
    // Each "TimeMarker" field is appended in file order, after any markers the settings already
    // hold.
    while (pFile.FieldReadBegin("TimeMarker"))
    {
        KFbxTimeMarker lMarker;
        lMarker.mName = StripClassPrefix(pFile.FieldReadC());
        // A marker field without a block is still added, keeping the time and loop values of a
        // default-constructed marker.
        if (pFile.FieldReadBlockBegin())
        {
            lMarker.mTime = pFile.FieldReadNamedT("Time");
            // Any nonzero value counts as looping, e.g. 2 gives true.
            lMarker.mLoop = pFile.FieldReadNamedI("Loop", 0) != 0;
            pFile.FieldReadBlockEnd();
        }
        pSettings.AddTimeMarker(lMarker);
        pFile.FieldReadEnd();
    }
    // Without markers, "ReferenceTimeIndex" is not read at all.
    if (pSettings.GetTimeMarkerCount() > 0)
    {
        // An index outside the markers leaves the current one as it was.
        const int lIndex = pFile.FieldReadNamedI("ReferenceTimeIndex", pSettings.GetCurrentTimeMarker());
        // With three markers, a value of 2 is applied, while 3 or -1 fails this test.
        if (lIndex >= 0 && lIndex < pSettings.GetTimeMarkerCount())
        {
            // An index past the markers is refused and the current one kept.
            pSettings.SetCurrentTimeMarker(lIndex);
        }
    }
}

// The scene's time settings, from their defaults and the "Settings" field.
bool ReadTimeSettingsBlock(KFbx& pFile, KFbxScene* pScene, bool pWithTimeLine)
{
    // A null scene returns false before anything is read, so the "Settings" field stays
    // unconsumed.
    KFbxGlobalTimeSettings* lSettings = pScene ? pScene->GetGlobalTimeSettings() : nullptr;
    if (!lSettings)
    {
        return false;
    }
    // Defaults come first, so fields absent from the file keep them, and a file with no "Settings"
    // field still returns true.
    lSettings->RestoreDefaultSettings();
    if (pFile.FieldReadBegin("Settings"))
    {
        if (pFile.FieldReadBlockBegin())
        {
            ReadTimeFields(pFile, *lSettings, pWithTimeLine);
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
    return true;
}

bool ReadRendererBlock(KFbx& pFile, KFbxScene* pScene)
{
    KFbxGlobalCameraSettings* lCameras = pScene ? pScene->GetGlobalCameraSettings() : nullptr;
    // False covers both a scene without camera settings and a file without "RendererSetting"; in
    // either case nothing is consumed.
    if (!lCameras || !pFile.FieldReadBegin("RendererSetting"))
    {
        return false;
    }
    if (pFile.FieldReadBlockBegin())
    {
        // The fallback is the current default camera, so an absent field passes the existing name
        // back through the same prefix stripping.
        const KString lName = StripClassPrefix(pFile.FieldReadNamedC("DefaultCamera", lCameras->GetDefaultCamera()));
        // A name the scene does not know is refused; the default stays.
        lCameras->SetDefaultCamera(KFbxReaderFbx6::ReadDefaultCamera(lName).Buffer());
        // The fallback is the current mode, so an absent field leaves the mode unchanged.
        lCameras->SetDefaultViewingMode(pFile.FieldReadNamedI("DefaultViewingMode", lCameras->GetDefaultViewingMode()));
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    return true;
}

// Maps a stripped producer name to the scene's own camera object; any other name gives null, and
// the caller then skips that camera's block.
KFbxCamera* ProducerCamera(KFbxGlobalCameraSettings& pCameras, const KString& pName)
{
    if (pName == "Producer Perspective")
    {
        return pCameras.GetCameraProducerPerspective();
    }
    if (pName == "Producer Top")
    {
        return pCameras.GetCameraProducerTop();
    }
    if (pName == "Producer Bottom")
    {
        return pCameras.GetCameraProducerBottom();
    }
    if (pName == "Producer Front")
    {
        return pCameras.GetCameraProducerFront();
    }
    if (pName == "Producer Back")
    {
        return pCameras.GetCameraProducerBack();
    }
    if (pName == "Producer Right")
    {
        return pCameras.GetCameraProducerRight();
    }
    if (pName == "Producer Left")
    {
        return pCameras.GetCameraProducerLeft();
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared by both readers
// ---------------------------------------------------------------------------

KString KFbxReaderFbx6::ReadDefaultCamera(const KString& pCameraName)
{
    // "Model::Producer Front" becomes "Producer Front" and "Model::Camera Switcher" becomes
    // "Camera Switcher", while "Model::Cam1" or a name without the prefix is returned unchanged.
    if (std::strncmp(pCameraName.Buffer(), kModelPrefix, std::strlen(kModelPrefix)) == 0)
    {
        const char* lName = pCameraName.Buffer() + std::strlen(kModelPrefix);
        if (IsProducerCamera(lName) || std::strcmp(lName, "Camera Switcher") == 0)
        {
            return KString(lName);
        }
    }
    return pCameraName;
}

KFbxThumbnail* KFbxReaderFbx6::ReadThumbnail(KFbxSdkManager& pManager, KFbx& pFile)
{
    // Returns null without consuming anything when the current field is not "Thumbnail".
    if (!pFile.FieldReadBegin("Thumbnail"))
    {
        return nullptr;
    }
    KFbxThumbnail* lThumbnail = nullptr;
    // A "Thumbnail" field without a block yields null, but the field is still closed below.
    if (pFile.FieldReadBlockBegin())
    {
        lThumbnail = KFbxThumbnail::Create(&pManager, "");
        if (lThumbnail)
        {
            const int lFormat = pFile.FieldReadNamedI("Format", KFbxThumbnail::eRGB_24);
            const int lSize = pFile.FieldReadNamedI("Size", KFbxThumbnail::eNOT_SET);
            // A format or size the thumbnail does not know leaves it without
            // an image rather than with a buffer of a made-up layout.
            lThumbnail->SetDataFormat(IsThumbnailFormat(lFormat) ? lFormat : KFbxThumbnail::eRGB_24);
            // A size is kept only when the format is also known: Format 7 with a 64x64 size leaves
            // the size unset, and no pixels are read.
            lThumbnail->SetSize(IsThumbnailFormat(lFormat) && IsThumbnailSize(lSize) ? lSize : KFbxThumbnail::eNOT_SET);
            uint8_t* lImage = lThumbnail->GetImageData();
            // Pixels are read only when every condition holds: raw encoding, a non-null buffer, a
            // set size and an "ImageData" field; otherwise the thumbnail is returned with its
            // format and size but no pixels from the file.
            if (pFile.FieldReadNamedI("ImageEncoding", kRawImageEncoding) == kRawImageEncoding && lImage &&
                lThumbnail->GetSize() != KFbxThumbnail::eNOT_SET && pFile.FieldReadBegin("ImageData"))
            {
                // Missing values read as 0: the image is never read past.
                const size_t lBytes = lThumbnail->GetSizeInBytes();
                for (size_t i = 0; i < lBytes; ++i)
                {
                    lImage[i] = static_cast<uint8_t>(pFile.FieldReadI());
                }
                pFile.FieldReadEnd();
            }
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    return lThumbnail;
}

KFbxSceneInfo* KFbxReaderFbx6::ReadSceneInfo(KFbxSdkManager& pManager, KFbx& pFile)
{
    // Returns null without consuming anything when there is no "SceneInfo" field; a field without
    // a block also gives null.
    if (!pFile.FieldReadBegin("SceneInfo"))
    {
        return nullptr;
    }
    KFbxSceneInfo* lSceneInfo = nullptr;
    if (pFile.FieldReadBlockBegin())
    {
        // "Type" is read first because it decides whether the rest of the block is read as scene
        // information.
        const KString lType(pFile.FieldReadNamedC("Type", ""));
        lSceneInfo = ReadSceneInfoMetaData(pManager, pFile, lType);
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    return lSceneInfo;
}

KFbxSceneInfo* KFbxReaderFbx6::ReadSceneInfoMetaData(KFbxSdkManager& pManager, KFbx& pFile, const KString& pType)
{
    // The comparison ignores case, so "userdata" is accepted, while an empty or missing type
    // returns null.
    if (pType.CompareNoCase(kSceneInfoType) != 0)
    {
        return nullptr;
    }
    KFbxSceneInfo* lSceneInfo = KFbxSceneInfo::Create(&pManager, "");
    if (!lSceneInfo)
    {
        return nullptr;
    }
    // The thumbnail is read before "MetaData", the same order WriteSceneInfo writes them in; when
    // it is absent, a null thumbnail is set.
    lSceneInfo->SetSceneThumbnail(ReadThumbnail(pManager, pFile));
    if (pFile.FieldReadBegin("MetaData"))
    {
        if (pFile.FieldReadBlockBegin())
        {
            // Each absent entry becomes an empty string, so fields from an earlier value do not
            // survive.
            lSceneInfo->mTitle = pFile.FieldReadNamedC("Title", "");
            lSceneInfo->mSubject = pFile.FieldReadNamedC("Subject", "");
            lSceneInfo->mAuthor = pFile.FieldReadNamedC("Author", "");
            lSceneInfo->mKeywords = pFile.FieldReadNamedC("Keywords", "");
            lSceneInfo->mRevision = pFile.FieldReadNamedC("Revision", "");
            lSceneInfo->mComment = pFile.FieldReadNamedC("Comment", "");
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
    return lSceneInfo;
}

void KFbxReaderFbx6::WriteThumbnail(KFbx& pFile, const KFbxThumbnail* pThumbnail)
{
    // Nothing is written without a size and pixel buffer, so the written block has no "Thumbnail"
    // field and ReadThumbnail later returns null for it.
    if (!pThumbnail || pThumbnail->GetSize() == KFbxThumbnail::eNOT_SET || !pThumbnail->GetImageData())
    {
        return;
    }
    pFile.FieldWriteBegin("Thumbnail");
    pFile.FieldWriteBlockBegin();
    pFile.WriteNamedI("Version", kBlockVersion);
    pFile.WriteNamedI("Format", pThumbnail->GetDataFormat());
    pFile.WriteNamedI("Size", pThumbnail->GetSize());
    pFile.WriteNamedI("ImageEncoding", kRawImageEncoding);
    pFile.FieldWriteBegin("ImageData");
    const uint8_t* lImage = pThumbnail->GetImageData();
    // One integer per byte, the reverse of ReadThumbnail's loop, with the same byte count taken
    // from format and size.
    for (size_t i = 0; i < pThumbnail->GetSizeInBytes(); ++i)
    {
        pFile.FieldWriteI(lImage[i]);
    }
    pFile.FieldWriteEnd();
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
}

void KFbxReaderFbx6::WriteSceneInfo(KFbx& pFile, const KFbxSceneInfo* pSceneInfo)
{
    if (!pSceneInfo)
    {
        return;
    }
    // The block must be laid out as ReadSceneInfo expects: "Type" first inside the block, then the
    // thumbnail, then "MetaData".
    pFile.FieldWriteBegin("SceneInfo");
    pFile.FieldWriteC(kSceneInfoName);
    pFile.FieldWriteC(kSceneInfoType);
    pFile.FieldWriteBlockBegin();
    pFile.FieldWriteNamedC("Type", kSceneInfoType);
    pFile.WriteNamedI("Version", kBlockVersion);
    WriteThumbnail(pFile, pSceneInfo->GetSceneThumbnail());
    pFile.FieldWriteBegin("MetaData");
    pFile.FieldWriteBlockBegin();
    pFile.WriteNamedI("Version", kBlockVersion);
    pFile.FieldWriteNamedC("Title", pSceneInfo->mTitle);
    pFile.FieldWriteNamedC("Subject", pSceneInfo->mSubject);
    pFile.FieldWriteNamedC("Author", pSceneInfo->mAuthor);
    pFile.FieldWriteNamedC("Keywords", pSceneInfo->mKeywords);
    pFile.FieldWriteNamedC("Revision", pSceneInfo->mRevision);
    pFile.FieldWriteNamedC("Comment", pSceneInfo->mComment);
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
}

// ---------------------------------------------------------------------------
// KFbxReaderFbx6
// ---------------------------------------------------------------------------

bool KFbxReaderFbx6::ReadGlobalSettings(KFbxScene* pScene)
{
    // The FBX 6 layout carries the timeline span, so it is read here.
    return ReadTimeSettingsBlock(*mFileObject, pScene, true);
}

bool KFbxReaderFbx6::ReadRendererSettings(KFbxScene* pScene)
{
    return ReadRendererBlock(*mFileObject, pScene);
}

bool KFbxReaderFbx6::ReadGlobalSettingsObject(KFbxGlobalSettings* pGlobalSettings)
{
    // The version is read and discarded even when pGlobalSettings is null; properties are read
    // only into a non-null object.
    mFileObject->FieldReadNamedI("Version", kGlobalSettingsVersion);
    return pGlobalSettings && ReadProperties(pGlobalSettings, mFileObject);
}

// ---------------------------------------------------------------------------
// KFbxReaderFbx
// ---------------------------------------------------------------------------

KString KFbxReaderFbx::ReadDefaultCamera(const KString& pCameraName)
{
    // Both readers share one rule for normalising camera names.
    return KFbxReaderFbx6::ReadDefaultCamera(pCameraName);
}

bool KFbxReaderFbx::ReadTimeSettings(KFbxScene* pScene)
{
    // No timeline span is read on this path.
    return ReadTimeSettingsBlock(*mFileObject, pScene, false);
}

bool KFbxReaderFbx::ReadRendererSettings(KFbxScene* pScene)
{
    return ReadRendererBlock(*mFileObject, pScene);
}

bool KFbxReaderFbx::ReadGlobalSettings(KFbxScene* pScene)
{
    KFbxGlobalTimeSettings* lSettings = pScene ? pScene->GetGlobalTimeSettings() : nullptr;
    KFbxGlobalCameraSettings* lCameras = pScene ? pScene->GetGlobalCameraSettings() : nullptr;
    if (!lSettings || !lCameras)
    {
        return false;
    }
    // Both settings objects are reset first, so anything the file omits keeps its default.
    lSettings->RestoreDefaultSettings();
    lCameras->RestoreDefaultSettings();
    // The renderer field is expected before "Settings"; its result is ignored because false here
    // only means the field is absent.
    ReadRendererSettings(pScene);
    if (mFileObject->FieldReadBegin("Settings"))
    {
        if (mFileObject->FieldReadBlockBegin())
        {
            // In the old layout, producer cameras come before the time fields; each name is
            // stripped of its class prefix and normalised before lookup.
            while (mFileObject->FieldReadBegin("Camera"))
            {
                const KString lName = ReadDefaultCamera(StripClassPrefix(mFileObject->FieldReadC()));
                KFbxCamera* lCamera = ProducerCamera(*lCameras, lName);
                // A camera that is not a producer camera is skipped without reading its block, but
                // its field is still closed.
                if (lCamera && mFileObject->FieldReadBlockBegin())
                {
                    ReadCamera(lCamera);
                    mFileObject->FieldReadBlockEnd();
                }
                mFileObject->FieldReadEnd();
            }
            // The camera fields have already been consumed, so the time fields continue from the
            // same block, again without a timeline span.
            ReadTimeFields(*mFileObject, *lSettings, false);
            mFileObject->FieldReadBlockEnd();
        }
        mFileObject->FieldReadEnd();
    }
    return true;
}
