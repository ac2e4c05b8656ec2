// The reader of FBX files before version 6: opening and closing the file,
// read options with the layout detection, and the read sequence of both
// layouts.
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/fileio/kfbxsummary.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kprogress.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {
// Growth step passed to each of the four string-key tables built in the constructor.
constexpr int kTableGrowth = 20;
// Version 5.8: the first with the layout of version 6, except for 5.8.0
// files that have no "Definitions".
constexpr int kLayoutMajor = 5;
// With the major above, DetectOldLayout splits versions: 5.7.x and lower are old layout; 5.8.1,
// 5.9 or 6.x are new; only 5.8.0 needs a look at the file.
constexpr int kLayoutMinor = 8;

// Case-sensitive keys, so "Cube" and "cube" are listed as two different names.
void InitTable(KStringKeyTable& pTable)
{
    pTable.SetCaseSensitive(true);
}

// The settings of the "Version5" block, or of the main section in the old
// layout, when the options ask for them: the light settings first, then
// the time (with, in the old layout, the producer cameras) and renderer
// settings.
void ReadSettingsWhenAsked(KFbxReaderFbx& pReader, KFbxScene* pScene, IFbxObject* pFile,
                           const KFbxStreamOptionsFbxReader* pOptions, bool pOldLayout)
{
    if (!KFbxStreamOptionsFbxReader::IsOptionOn(pOptions, "GLOBAL SETTINGS"))
    {
        return;
    }
    // In the old layout the settings sit directly in the main section, with no "Version5" block
    // around them.
    if (pOldLayout)
    {
        KFbxReaderFbx::ReadGlobalSceneSettings(*pFile, pScene);
        pReader.ReadGlobalSettings(pScene);
        return;
    }
    // A file without a "Version5" field simply has no settings read; the read does not fail.
    if (!pFile->FieldReadBegin("Version5"))
    {
        return;
    }
    // FieldReadEnd below runs whether or not the block opened, balancing the FieldReadBegin above.
    if (pFile->FieldReadBlockBegin())
    {
        KFbxReaderFbx::ReadGlobalSceneSettings(*pFile, pScene);
        pReader.ReadTimeSettings(pScene);
        pReader.ReadRendererSettings(pScene);
        pFile->FieldReadBlockEnd();
    }
    pFile->FieldReadEnd();
}

// The takes, when the options ask for animation and describe a take.
bool ReadTakesWhenAsked(KFbxReaderFbx& pReader, KFbxScene* pScene, const KFbxStreamOptionsFbxReader* pOptions)
{
    // No options, animation off, or no take described: true, so the caller's result is not
    // lowered.
    if (!pOptions || !KFbxStreamOptionsFbxReader::IsOptionOn(pOptions, "ANIMATION") ||
        pOptions->mTakeInfo.GetCount() == 0)
    {
        return true;
    }
    return pReader.ReadTakes(pScene);
}
} // namespace

KFbxReaderFbx::KFbxReaderFbx(KFbxSdkManager& pManager, KFbxImporter* pImporter)
    : KFbxReader(pManager), mFileObject(nullptr), mImporter(pImporter), mReadOptions(nullptr), mNodeTable(kTableGrowth),
      mLookAtTable(kTableGrowth), mUpVectorTable(kTableGrowth), mBackgroundTable(kTableGrowth)
{
    InitTable(mNodeTable);
    InitTable(mLookAtTable);
    InitTable(mUpVectorTable);
    InitTable(mBackgroundTable);
}

KFbxReaderFbx::~KFbxReaderFbx()
{
    // FbxReaderFileClose destroys the file object and nulls mFileObject, even when the close
    // itself fails.
    if (mFileObject)
    {
        // A destructor has nobody to tell that the close failed.
        (void)FbxReaderFileClose(mFileObject, mError);
    }
}

void KFbxReaderFbx::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    // Decoded from section 0's version number, e.g. 5800 gives 5, 8, 0; without a file object all
    // three are 0.
    FbxReaderGetVersion(mFileObject, pMajor, pMinor, pRevision);
}

bool KFbxReaderFbx::FileOpen(const char* pFileName)
{
    // Creates the file object when none exists; mResolution is kept only when width and height are
    // non-zero and the mode is non-empty.
    return FbxReaderFileOpen(mFileObject, mResolution, mError, pFileName);
}

bool KFbxReaderFbx::FileClose()
{
    return FbxReaderFileClose(mFileObject, mError);
}

bool KFbxReaderFbx::IsFileOpen()
{
    return mFileObject != nullptr;
}

KFbxStreamOptions* KFbxReaderFbx::GetReadOptions(bool pParseFileAgain)
{
    return GetReadOptionsFrom(nullptr, pParseFileAgain);
}

bool KFbxReaderFbx::Read(KFbxScene* pScene, KFbxStreamOptions* pOptions)
{
    return ReadFrom(pScene, pOptions, nullptr);
}

bool KFbxReaderFbx::GetDefaultRenderResolution(KString& pCameraName, KString& pResolutionMode, double& pWidth,
                                               double& pHeight) const
{
    return FbxReaderGetDefaultRenderResolution(mResolution, pCameraName, pResolutionMode, pWidth, pHeight);
}

bool KFbxReaderFbx::CheckPassword(const KString& pPassword)
{
    // A locked file whose password fails gets the object-manager password event; true only if a
    // handler unlocked it.
    return mFileObject && FbxReaderCheckPassword(mFileObject, pPassword);
}

bool KFbxReaderFbx::UpdateFileSummary(KFbxStreamOptions* pOptions)
{
    if (mFileObject && pOptions && pOptions->Is(KFbxStreamOptionsFbxReader::ClassId))
    {
        // A summary that cannot be rewritten leaves the file as it was.
        FbxUpdateFileSummary(*mFileObject, *static_cast<KFbxStreamOptionsFbxReader*>(pOptions));
    }
    // The answer is false in every case, whether or not the summary was rewritten.
    return false;
}

KFbxStreamOptions* KFbxReaderFbx::GetReadOptionsFrom(IFbxObject* pFileObject, bool pParseFileAgain)
{
    // A file object given by the caller is used in place of the reader's own.
    IFbxObject* lFile = pFileObject ? pFileObject : mFileObject;
    if (!lFile)
    {
        mError.SetLastErrorId(eFileNotOpened);
        return nullptr;
    }
    // Options that lost any of their memory, made or filled, are not given.
    const size_t lFailures = KMemoryGetFailureCount();
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(&mManager, "");
    if (!lOptions)
    {
        mError.SetLastError(eUnidentifiedError, kOptionsOutOfMemory);
        return nullptr;
    }
    // The layout detection works on the reader's file object.
    IFbxObject* lOwnFile = mFileObject;
    mFileObject = lFile;
    const FbxOptionsFill lFill = FbxFillReadOptions(*lFile, *lOptions, pParseFileAgain, mImporter, lFailures,
                                                    [this](bool pFromSummary) { DetectOldLayout(pFromSummary); });
    // Restored before any return, so a borrowed file object is never left in mFileObject, where
    // the destructor would close it.
    mFileObject = lOwnFile;
    // The options are destroyed on either failure; eRefused is reported as lost memory, anything
    // else as corruption only when the file object itself recorded it.
    if (lFill != FbxOptionsFill::eFilled)
    {
        lOptions->Destroy();
        if (lFill == FbxOptionsFill::eRefused)
        {
            mError.SetLastError(eUnidentifiedError, kOptionsOutOfMemory);
        }
        else
        {
            NoteUnreadableTopLevel(nullptr, *lFile, mError);
        }
        return nullptr;
    }
    return lOptions;
}

void KFbxReaderFbx::DetectOldLayout(bool pOpenSection)
{
    // Without a file object the layout flag is left as it is.
    if (!mFileObject)
    {
        return;
    }
    int lMajor = 0;
    int lMinor = 0;
    int lRevision = 0;
    GetVersion(lMajor, lMinor, lRevision);
    if (lMajor < kLayoutMajor || (lMajor == kLayoutMajor && lMinor < kLayoutMinor))
    {
        mFileObject->SetOldLayoutFlag(true);
        return;
    }
    if (lMajor > kLayoutMajor || lMinor > kLayoutMinor || lRevision != 0)
    {
        mFileObject->SetOldLayoutFlag(false);
        return;
    }
    // When the main section cannot be opened, the flag keeps its earlier value.
    if (pOpenSection && !mFileObject->ProjectOpenMainSection())
    {
        return;
    }
    // For 5.8.0, no "Definitions" field means the old layout.
    mFileObject->SetOldLayoutFlag(mFileObject->FieldGetInstanceCount("Definitions") == 0);
    if (pOpenSection)
    {
        mFileObject->ProjectCloseSection();
    }
}

bool KFbxReaderFbx::ReadModels(KFbxScene*)
{
    const int lCount = mFileObject->FieldGetInstanceCount("Model");
    // The loop also stops early when no further "Model" field can be begun.
    for (int i = 0; i < lCount && mFileObject->FieldReadBegin("Model"); ++i)
    {
        // The stripped name is both the table key and the name registered with the file object.
        const KString lName = KFbxObject::StripPrefixFromName(mFileObject->FieldReadC());
        KFbxNode* lNode = KFbxNode::Create(&mManager, lName.Buffer());
        // A model the table cannot list would never be placed in the scene;
        // the refused memory fails the import.
        if (lNode && !mNodeTable.Add(lName.Buffer(), lNode))
        {
            lNode->Destroy();
            lNode = nullptr;
        }
        // A model not created or not listed has its block skipped; FieldReadEnd still closes the
        // field.
        if (lNode)
        {
            if (mFileObject->FieldReadBlockBegin())
            {
                ReadModelCommon(lNode);
                mFileObject->FieldReadBlockEnd();
                mFileObject->RegisterObject(lName.Buffer(), lNode->GetInternal());
            }
        }
        mFileObject->FieldReadEnd();
    }
    // One progress step for all models, matching the 1 in the scope's total of 1 plus the selected
    // takes.
    if (IProgress* lProgress = KProgress::GetGlobalProgress())
    {
        lProgress->StepDone();
    }
    return true;
}

bool KFbxReaderFbx::ReadFrom(KFbxScene* pScene, KFbxStreamOptions* pOptions, IFbxObject* pFileObject)
{
    ClearWarnings();
    KFbxReadScope lScope(mFileObject, mReadOptions, mError);
    bool lOpened = false;
    bool lResult = lScope.Begin(pOptions, pFileObject, lOpened);
    // Only when Begin opened the main section itself; otherwise the file object keeps the flag set
    // by an earlier detection.
    if (lOpened)
    {
        DetectOldLayout(false);
    }
    // A failed Begin keeps its own error; a successful one with no scene records
    // eUnidentifiedError.
    if (!pScene)
    {
        if (lResult)
        {
            mError.SetLastErrorId(eUnidentifiedError);
        }
        return false;
    }
    // Scene and tables are emptied even when Begin failed, so a failed read leaves an empty scene.
    pScene->Clear();
    mNodeTable.Clear();
    // The names of a read before this one lead to objects the scene no
    // longer holds, whether or not this read goes on.
    if (mFileObject && !lScope.IsExternal())
    {
        mFileObject->ClearObjects();
    }
    mLookAtTable.Clear();
    mUpVectorTable.Clear();
    mBackgroundTable.Clear();
    if (!lResult)
    {
        return false;
    }
    // Read once here; the flag picks every layout-specific step below.
    const bool lOldLayout = mFileObject->IsOldLayout();
    KFbxObjectTypeList lObjectTypes;
    if (!lOldLayout)
    {
        ReadDefinitions(pScene, lObjectTypes);
    }
    KFbxReaderFbx6::ReadCameraSwitcher(*mFileObject, pScene);
    // Definitions and the camera switcher moved the position; models and objects are read from the
    // section start.
    mFileObject->FieldReadResetPosition();
    lResult = lOldLayout ? ReadModels(pScene) : ReadObjectsSection(pScene, lObjectTypes);
    // Registered after the models, replacing any object already registered under the root's name.
    FbxRegisterRootNode(pScene, mFileObject);
    if (lResult && lOldLayout)
    {
        // Children, cluster links and targets are resolved by name only after every model is in
        // the node table.
        lResult = ResolveNodeLinks(pScene->GetRootNode());
    }
    if (!lOldLayout)
    {
        // Copies camera nodes into the producer cameras and keeps only the last camera-switcher
        // node.
        FbxReadCameraNodes(pScene, mNodeTable, mFileObject);
    }
    if (!lResult)
    {
        return false;
    }
    // This result replaces the models' result, which was already true to get here.
    lResult = ConnectCameraBackgroundTextures(pScene);
    MergeDuplicateTextures(pScene);
    MergeDuplicateMaterials(pScene);
    ReadMedia(pScene);
    if (KFbxStreamOptionsFbxReader::IsOptionOn(mReadOptions, "GOBO"))
    {
        ReadGoboManager(pScene);
    }
    if (KFbxStreamOptionsFbxReader::IsOptionOn(mReadOptions, "CHARACTER"))
    {
        ReadCharacters(pScene);
    }
    ReadGenericPersistence(pScene);
    ReadSettingsWhenAsked(*this, pScene, mFileObject, mReadOptions, lOldLayout);
    if (!lOldLayout)
    {
        ReadConnections();
    }
    KFbxReaderFbx6::ValidateGeometries(pScene);
    // ReadTakesWhenAsked comes first in the && so the takes are read whatever lResult holds.
    lResult = ReadTakesWhenAsked(*this, pScene, mReadOptions) && lResult;
    // Turns success into failure when the tokenizer recorded a corrupted block during the read.
    lResult = lScope.Finish(lResult);
    if (lResult)
    {
        if (!lOldLayout)
        {
            pScene->ResolveMaterialLayerElements();
            pScene->ResolveTextureLayerElements();
            pScene->FixSkeletonRootInheritType(pScene->GetRootNode());
        }
        KFbxReaderFbx6::ValidateResolvedObjects(pScene);
        KFbxReaderFbx6::ResolveCameraSwitcherIndices(pScene);
    }
    // The scope's destructor then hands back a lent file object, resets mReadOptions to null and
    // ends the progress task.
    return lResult;
}
