// The FBX 6 reader: opening and closing the file, read options, and the read
// sequence over the main section; with the steps both FBX readers share.
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"

#include <algorithm>
#include <new>
#include <vector>

#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreadphasetimes.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/fileio/kfbxsummary.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/object/kfbxobjectmanager.h"
#include "fbxfilesdk/object/kprogress.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxglobalcamerasettings.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"

namespace {
constexpr int kTableGrowth = 20;
// The object-manager event that lets a handler unlock a password-locked file.
constexpr int kPasswordEvent = 16;
const char* const kRootNodeName = "Model::Scene";
const char* const kHierarchyView = "HierarchyView";
const char* const kStoredBlockProperty = "MBVersion60";

// Stores the "HierarchyView" block whole on a plain object of the scene.
void ReadHierarchyView(KFbxReaderFbx6& pReader, KFbxSdkManager& pManager, KFbxScene* pScene, IFbxObject* pFile)
{
    if (!pFile->FieldReadBegin(kHierarchyView))
    {
        return;
    }
    if (pFile->FieldReadBlockBegin())
    {
        if (KFbxObject* lView = KFbxObject::Create(&pManager, kHierarchyView))
        {
            pReader.StoreBlockInMemory(lView, pFile, kStoredBlockProperty, nullptr, kHierarchyView);
            // A view the scene refuses is not kept; it only carries a block to write back.
            (void)pScene->ConnectSrcObject(lView);
        }
        pFile->FieldReadBlockEnd();
    }
    pFile->FieldReadEnd();
}

// The settings of the "Version5" block, when the options ask for them: the
// light settings, the time and renderer settings, and the tools settings.
void ReadVersion5Settings(KFbxReaderFbx6& pReader, KFbxScene* pScene, IFbxObject* pFile,
                          const KFbxStreamOptionsFbxReader* pOptions)
{
    if (!KFbxStreamOptionsFbxReader::IsOptionOn(pOptions, "GLOBAL SETTINGS") || !pFile->FieldReadBegin("Version5"))
    {
        return;
    }
    if (pFile->FieldReadBlockBegin())
    {
        KFbxReaderFbx::ReadGlobalSceneSettings(*pFile, pScene);
        pReader.ReadGlobalSettings(pScene);
        pReader.ReadRendererSettings(pScene);
        // Last: it rewinds the block to keep all of it. It fails only when its
        // object cannot be made; those settings are kept only to be written
        // back, and the scene is whole without them.
        (void)pReader.ReadGlobalToolsSettings(pScene);
        pFile->FieldReadBlockEnd();
    }
    pFile->FieldReadEnd();
}

// The takes, when the options ask for animation and describe a take.
bool ReadTakesWhenAsked(KFbxReaderFbx6& pReader, KFbxScene* pScene, const KFbxStreamOptionsFbxReader* pOptions)
{
    if (!pOptions || !KFbxStreamOptionsFbxReader::IsOptionOn(pOptions, "ANIMATION") ||
        pOptions->mTakeInfo.GetCount() == 0)
    {
        return true;
    }
    return pReader.ReadTakes(pScene);
}

int CountSelectedTakes(const KFbxStreamOptionsFbxReader& pOptions)
{
    int lCount = 0;
    for (int i = 0; i < pOptions.mTakeInfo.GetCount(); ++i)
    {
        lCount += static_cast<const KFbxTakeInfo*>(pOptions.mTakeInfo.GetAt(i))->mSelect ? 1 : 0;
    }
    return lCount;
}

// Whether the top level has the block pField holding at least one pInner
// field, or any field when pInner is null.
bool BlockHolds(IFbxObject& pFile, const char* pField, const char* pInner)
{
    pFile.FieldReadResetPosition();
    if (!FbxReadBeginBlock(pFile, pField))
    {
        return false;
    }
    const bool lHolds = (pInner ? pFile.FieldGetInstanceCount(pInner) : pFile.FieldGetCount()) > 0;
    FbxReadEndBlock(pFile);
    return lHolds;
}

// A file cut exactly between two top-level sections reads, token by token,
// like a whole one. What whole files hold tells the two apart: object types
// announced in "Definitions" are followed by the "Objects" section, and a file
// whose definitions give object counts, as every writer's do, goes on to its
// "Connections". A cut before "Definitions" or before "Takes" cannot be told:
// small files made by hand may lack the first, and a file without animation
// may lack its takes.
bool EndsBeforeItsSections(IFbxObject& pFile)
{
    const bool lAnnouncesTypes = BlockHolds(pFile, "Definitions", "ObjectType");
    const bool lCountsObjects = BlockHolds(pFile, "Definitions", "Count");
    pFile.FieldReadResetPosition();
    const auto lHas = [&pFile](const char* pSection) { return pFile.FieldGetInstanceCount(pSection) > 0; };
    return (lAnnouncesTypes && !lHas("Objects")) || (lCountsObjects && !lHas("Connections"));
}

} // namespace

// ---------------------------------------------------------------------------
// Shared by both FBX readers.
// ---------------------------------------------------------------------------

KString FbxReaderFileName(const char* pFileName)
{
    return GetSystemPath(MakeAbsolutePath(GetCurrentDirectoryPath().Buffer(), pFileName ? pFileName : "").Buffer());
}

bool FbxReaderFileOpen(IFbxObject*& pFileObject, KFbxCameraResolution& pResolution, KErrorState& pError,
                       const char* pFileName)
{
    pResolution.mIsOK = false;
    if (!pFileObject)
    {
        pFileObject = IFbxObject::Create();
        if (!pFileObject)
        {
            pError.SetLastErrorId(KFbxReader::eUnidentifiedError);
            return false;
        }
    }
    const KString lName = FbxReaderFileName(pFileName);
    KFbxFileHeaderInfo lHeader;
    if (pFileObject->ProjectOpen(lName.Buffer(), false, false, &lHeader))
    {
        const KFbxCameraResolution& lResolution = lHeader.mDefaultCameraResolution;
        if (lResolution.mResolutionW != 0.0 && lResolution.mResolutionH != 0.0 &&
            !lResolution.mResolutionMode.IsEmpty())
        {
            pResolution = lResolution;
            pResolution.mIsOK = true;
        }
        return true;
    }
    const int lCode = pFileObject->GetLastErrorID();
    pError.SetLastError(lCode >= KFbxReader::eFileCorrupted && lCode <= KFbxReader::eFileNotCreated
                            ? lCode
                            : int(KFbxReader::eUnidentifiedError),
                        pFileObject->GetLastErrorString());
    return false;
}

void NoteUnreadableTopLevel(const KFbxStreamOptions* pOptions, IFbxObject& pFileObject, KErrorState& pError)
{
    if (!pOptions && pFileObject.GetLastErrorID() == KFbx::eFileCorrupted)
    {
        pError.SetLastError(KFbxReader::eFileCorrupted, pFileObject.GetLastErrorString());
    }
}

bool FbxReaderFileClose(IFbxObject*& pFileObject, KErrorState& pError)
{
    if (!pFileObject)
    {
        pError.SetLastErrorId(KFbxReader::eFileNotOpened);
        return false;
    }
    const bool lClosed = pFileObject->ProjectClose();
    if (!lClosed)
    {
        if (pFileObject->GetLastErrorID() == KFbx::eFileNotOpened)
        {
            pError.SetLastErrorId(KFbxReader::eFileNotOpened);
        }
        else
        {
            pError.SetLastError(KFbxReader::eUnidentifiedError, pFileObject->GetLastErrorString());
        }
    }
    pFileObject->Destroy(0);
    pFileObject = nullptr;
    return lClosed;
}

void FbxReaderGetVersion(const IFbxObject* pFileObject, int& pMajor, int& pMinor, int& pRevision)
{
    const int lVersion = pFileObject ? int(pFileObject->GetSectionVersion(0)) : 0;
    pMajor = lVersion / 1000;
    pMinor = lVersion % 1000 / 100;
    pRevision = lVersion % 100;
}

bool FbxReaderGetDefaultRenderResolution(const KFbxCameraResolution& pResolution, KString& pCameraName,
                                         KString& pResolutionMode, double& pWidth, double& pHeight)
{
    if (!pResolution.mIsOK)
    {
        return false;
    }
    pCameraName = pResolution.mCameraName;
    pResolutionMode = pResolution.mResolutionMode;
    pWidth = pResolution.mResolutionW;
    pHeight = pResolution.mResolutionH;
    return true;
}

bool FbxReaderCheckPassword(IFbxObject* pFileObject, const KString& pPassword)
{
    if (!pFileObject->IsPasswordLocked() || pFileObject->CheckPassword(pPassword.Buffer()))
    {
        return true;
    }
    KFbxObjectManagerNotify(pFileObject, kPasswordEvent);
    return !pFileObject->IsPasswordLocked();
}

KFbxReadScope::KFbxReadScope(IFbxObject*& pReaderFileObject, KFbxStreamOptionsFbxReader*& pReadOptions,
                             KErrorState& pError)
    : mReaderFileObject(pReaderFileObject), mReadOptions(pReadOptions), mError(pError), mOwnFileObject(nullptr),
      mExternal(false), mExternalNameTable(kTableGrowth)
{
    mExternalNameTable.SetCaseSensitive(true);
}

bool KFbxReadScope::Begin(KFbxStreamOptions* pOptions, IFbxObject* pFileObject, bool& pOpenedMainSection)
{
    pOpenedMainSection = false;
    mReadOptions = nullptr;
    IProgress* lProgress = KProgress::GetGlobalProgress();
    if (lProgress)
    {
        lProgress->BeginTask();
    }
    if (!pOptions || !pOptions->Is(KFbxStreamOptionsFbxReader::ClassId))
    {
        mError.SetLastErrorId(KFbxReader::eStreamOptionsNotSet);
        return false;
    }
    mReadOptions = static_cast<KFbxStreamOptionsFbxReader*>(pOptions);
    if (pFileObject)
    {
        mExternal = true;
        mOwnFileObject = mReaderFileObject;
        mReaderFileObject = pFileObject;
        pFileObject->SetNameTable(&mExternalNameTable);
    }
    IFbxObject* lFile = mReaderFileObject;
    if (!lFile)
    {
        mError.SetLastErrorId(KFbxReader::eFileNotOpened);
        return false;
    }
    if (lProgress)
    {
        lProgress->SetTotalSteps(1 + CountSelectedTakes(*mReadOptions));
    }
    // What the tokenizer reports from here on belongs to this read. A file
    // object lent by another read keeps its pending error: clearing it would
    // let that read miss a block it failed to read.
    if (!mExternal)
    {
        lFile->GetError().Clear();
    }
    if (lFile->GetCurrentSectionIndex() < 0)
    {
        if (!lFile->ProjectOpenMainSection())
        {
            // A top level that cannot be read (cut inside a block, a broken
            // chain of records) is what the caller must hear about.
            if (lFile->GetLastErrorID() == KFbx::eFileCorrupted)
            {
                mError.SetLastError(KFbxReader::eFileCorrupted, lFile->GetLastErrorString());
            }
            return false;
        }
        pOpenedMainSection = true;
    }
    else if (!mExternal)
    {
        lFile->FieldReadResetPosition();
    }
    if (!mExternal && !FbxReaderCheckPassword(lFile, GetPropertyString(mReadOptions->GetOption("PASSWORD"))))
    {
        mError.SetLastErrorId(KFbxReader::eWrongPassword);
        return false;
    }
    return true;
}

bool KFbxReadScope::Finish(bool pResult)
{
    // A block whose bytes could not be read refuses the file; the tokenizer's
    // message names the file and that block.
    IFbxObject* lFile = mReaderFileObject;
    if (pResult && lFile && lFile->GetLastErrorID() == KFbx::eFileCorrupted)
    {
        mError.SetLastError(KFbxReader::eFileCorrupted, lFile->GetLastErrorString());
        return false;
    }
    return pResult;
}

KFbxReadScope::~KFbxReadScope()
{
    if (mExternal)
    {
        mReaderFileObject->SetNameTable(nullptr);
        mReaderFileObject = mOwnFileObject;
    }
    mReadOptions = nullptr;
    if (IProgress* lProgress = KProgress::GetGlobalProgress())
    {
        lProgress->EndTask();
    }
}

void FbxRegisterRootNode(KFbxScene* pScene, IFbxObject* pFileObject)
{
    if (KFbxNode* lRoot = pScene->GetRootNode())
    {
        pFileObject->RemoveObjectsNamed(kRootNodeName);
        pFileObject->RegisterObject(kRootNodeName, lRoot->GetInternal());
    }
}

bool FbxIsCameraNodeType(int pAttributeType)
{
    return pAttributeType == KFbxNodeAttribute::eCAMERA || pAttributeType == KFbxNodeAttribute::eCAMERA_SWITCHER;
}

namespace {
// A camera or camera-switcher node of a node table, with the key it is
// listed under and the attribute that makes it one.
struct CameraNode
{
    const char* mKey;
    KFbxNode* mNode;
    KFbxNodeAttribute* mAttribute;
    int mType;
};
using CameraNodeList = std::vector<CameraNode, KMemoryOptionalAllocator<CameraNode>>;

// pNode's default attribute, fetched once for both questions, when it makes
// the node a camera or a camera switcher.
KFbxNodeAttribute* CameraAttribute(KFbxNode* pNode, int& pType)
{
    KFbxNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
    pType = lAttribute ? lAttribute->GetAttributeType() : -1;
    return FbxIsCameraNodeType(pType) ? lAttribute : nullptr;
}

// The camera and camera-switcher nodes of pTable in the order a walk by index
// meets them: by key, equal keys in the order they were added. A file of
// many nodes has few of them, so the table is walked as it lies and only
// they are sorted. False when the list is refused its memory.
bool ListCameraNodes(const KStringKeyTable& pTable, CameraNodeList& pList)
{
    try
    {
        for (int i = 0; i < pTable.GetCount(); ++i)
        {
            const char* lKey = nullptr;
            KFbxNode* lNode = static_cast<KFbxNode*>(pTable.GetStoredAt(i, &lKey));
            int lType = -1;
            if (KFbxNodeAttribute* lAttribute = CameraAttribute(lNode, lType))
            {
                pList.push_back({lKey, lNode, lAttribute, lType});
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Equal keys lie in the order they were added, which the stable sort keeps.
    std::stable_sort(pList.begin(), pList.end(), [&pTable](const CameraNode& pA, const CameraNode& pB) {
        return pTable.CompareKeys(pA.mKey, pB.mKey) < 0;
    });
    return true;
}
} // namespace

void FbxReadCameraNodes(KFbxScene* pScene, KStringKeyTable& pNodeTable, IFbxObject* pFileObject)
{
    KPointerArray lSwitchers;
    const auto lTake = [&](KFbxNode* pNode, KFbxNodeAttribute* pAttribute, int pType) {
        if (pType == KFbxNodeAttribute::eCAMERA)
        {
            // Only producer cameras take the copy; other camera nodes are refused.
            pScene->GetGlobalCameraSettings()->CopyProducerCamera(pNode->GetNameAsString(),
                                                                  static_cast<KFbxCamera*>(pAttribute));
        }
        else
        {
            lSwitchers.Add(pNode);
        }
    };
    CameraNodeList lCameraNodes;
    if (ListCameraNodes(pNodeTable, lCameraNodes))
    {
        for (const CameraNode& lEntry : lCameraNodes)
        {
            lTake(lEntry.mNode, lEntry.mAttribute, lEntry.mType);
        }
    }
    else
    {
        // Without the list the table is walked by index, which sorts it.
        for (int i = 0; i < pNodeTable.GetCount(); ++i)
        {
            KFbxNode* lNode = static_cast<KFbxNode*>(pNodeTable.GetAt(i));
            int lType = -1;
            if (KFbxNodeAttribute* lAttribute = CameraAttribute(lNode, lType))
            {
                lTake(lNode, lAttribute, lType);
            }
        }
    }
    // Only the last switcher node stays; the others are dropped before it
    // takes the scene's place, so that each node is destroyed exactly once.
    for (int i = 0; i + 1 < lSwitchers.GetCount(); ++i)
    {
        KFbxNode* lNode = static_cast<KFbxNode*>(lSwitchers.GetAt(i));
        (void)pNodeTable.RemoveValue(lNode);
        pFileObject->RemoveObjectNames(lNode->GetInternal());
        lNode->Destroy();
    }
    if (lSwitchers.GetCount() > 0)
    {
        pScene->SetCameraSwitcherNode(static_cast<KFbxNode*>(lSwitchers.GetAt(lSwitchers.GetCount() - 1)));
    }
}

// ---------------------------------------------------------------------------
// KFbxReaderFbx6
// ---------------------------------------------------------------------------

KFbxReaderFbx6::KFbxReaderFbx6(KFbxSdkManager& pManager, KFbxImporter* pImporter)
    : KFbxReader(pManager), mFileObject(nullptr), mImporter(pImporter), mReadOptions(nullptr), mNodeTable(kTableGrowth),
      mNodeNames(new (std::nothrow) KFbxTextStore)
{
    mNodeTable.SetCaseSensitive(true);
    // Without its store the table copies its keys, as tables do.
    (void)mNodeTable.SetKeysBorrowed(mNodeNames != nullptr);
}

KFbxReaderFbx6::~KFbxReaderFbx6()
{
    if (mFileObject)
    {
        // A destructor has nobody to tell that the close failed.
        (void)FbxReaderFileClose(mFileObject, mError);
    }
}

void KFbxReaderFbx6::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    FbxReaderGetVersion(mFileObject, pMajor, pMinor, pRevision);
}

bool KFbxReaderFbx6::FileOpen(const char* pFileName)
{
    return FbxReaderFileOpen(mFileObject, mResolution, mError, pFileName);
}

bool KFbxReaderFbx6::FileClose()
{
    return FbxReaderFileClose(mFileObject, mError);
}

bool KFbxReaderFbx6::IsFileOpen()
{
    return mFileObject != nullptr;
}

KFbxStreamOptions* KFbxReaderFbx6::GetReadOptions(bool pParseFileAgain)
{
    return GetReadOptionsFrom(nullptr, pParseFileAgain);
}

bool KFbxReaderFbx6::Read(KFbxScene* pScene, KFbxStreamOptions* pOptions)
{
    return ReadFrom(pScene, pOptions, nullptr);
}

KFbxStreamOptions* KFbxReaderFbx6::GetReadOptionsFrom(IFbxObject* pFileObject, bool pParseFileAgain)
{
    IFbxObject* lFile = pFileObject ? pFileObject : mFileObject;
    if (!lFile)
    {
        mError.SetLastErrorId(eFileNotOpened);
        return nullptr;
    }
    const size_t lFailures = KMemoryGetFailureCount();
    KFbxStreamOptions* lOptions = FbxGetReadOptions(&mManager, *lFile, pParseFileAgain, mImporter);
    if (!lOptions && KMemoryGetFailureCount() != lFailures)
    {
        mError.SetLastError(eUnidentifiedError, kOptionsOutOfMemory);
        return nullptr;
    }
    NoteUnreadableTopLevel(lOptions, *lFile, mError);
    return lOptions;
}

bool KFbxReaderFbx6::UpdateFileSummary(KFbxStreamOptions* pOptions)
{
    if (mFileObject && pOptions && pOptions->Is(KFbxStreamOptionsFbxReader::ClassId))
    {
        // A summary that cannot be rewritten leaves the file as it was.
        FbxUpdateFileSummary(*mFileObject, *static_cast<KFbxStreamOptionsFbxReader*>(pOptions));
    }
    return false;
}

bool KFbxReaderFbx6::GetDefaultRenderResolution(KString& pCameraName, KString& pResolutionMode, double& pWidth,
                                                double& pHeight) const
{
    return FbxReaderGetDefaultRenderResolution(mResolution, pCameraName, pResolutionMode, pWidth, pHeight);
}

bool KFbxReaderFbx6::CheckPassword(const KString& pPassword)
{
    return mFileObject && FbxReaderCheckPassword(mFileObject, pPassword);
}

bool KFbxReaderFbx6::ReadFrom(KFbxScene* pScene, KFbxStreamOptions* pOptions, IFbxObject* pFileObject)
{
    ClearWarnings();
    KFbxReadScope lScope(mFileObject, mReadOptions, mError);
    bool lOpened = false;
    bool lResult = lScope.Begin(pOptions, pFileObject, lOpened);
    if (!pScene)
    {
        if (lResult)
        {
            mError.SetLastErrorId(eUnidentifiedError);
        }
        return false;
    }
    // A failed read leaves an empty scene, never a half-cleared one.
    pScene->Clear();
    mNodeTable.Clear();
    mContents = ReadContents();
    if (mNodeNames)
    {
        mNodeNames->Recycle();
    }
    // The names of a read before this one lead to objects the scene no
    // longer holds, whether or not this read goes on.
    if (mFileObject && !lScope.IsExternal())
    {
        mFileObject->ClearObjects();
    }
    if (!lResult)
    {
        return false;
    }
    {
        KFbxReadPhaseTimer lTimer(&KFbxReadPhaseTimes::mObjects);
        KFbxObjectTypeList lObjectTypes;
        ReadDefinitions(pScene, lObjectTypes);
        ReadCameraSwitcher(*mFileObject, pScene);
        mFileObject->FieldReadResetPosition();
        ReadObjects(pScene, lObjectTypes);
        FbxRegisterRootNode(pScene, mFileObject);
        if (mContents.mCameraModels)
        {
            FbxReadCameraNodes(pScene, mNodeTable, mFileObject);
        }
    }
    {
        KFbxReadPhaseTimer lTimer(&KFbxReadPhaseTimes::mConnections);
        ReadRelations(pScene);
    }
    ReadVersion5Settings(*this, pScene, mFileObject, mReadOptions);
    ReadHierarchyView(*this, mManager, pScene, mFileObject);
    ResolveMediaFileNames(pScene);
    {
        KFbxReadPhaseTimer lTimer(&KFbxReadPhaseTimes::mConnections);
        ReadConnections(pScene);
    }
    {
        KFbxReadPhaseTimer lTimer(&KFbxReadPhaseTimes::mObjects);
        // Only the read's own objects are in the scene, which it emptied.
        if (mContents.mGeometry)
        {
            ValidateGeometries(pScene);
        }
    }
    {
        KFbxReadPhaseTimer lTimer(&KFbxReadPhaseTimes::mTakes);
        lResult = ReadTakesWhenAsked(*this, pScene, mReadOptions) && lResult;
    }
    if (lResult && EndsBeforeItsSections(*mFileObject))
    {
        mError.SetLastErrorId(KFbxReader::eFileCorrupted);
        lResult = false;
    }
    lResult = lScope.Finish(lResult);
    if (lResult)
    {
        pScene->ResolveMaterialLayerElements();
        pScene->ResolveTextureLayerElements();
        ValidateResolvedObjects(pScene);
        if (mContents.mOldModels)
        {
            pScene->FixSkeletonRootInheritType(pScene->GetRootNode());
        }
        ResolveCameraSwitcherIndices(pScene);
        RebuildTrimSurfaceRegions(pScene);
    }
    return lResult;
}

bool FbxReadBeginBlock(KFbx& pFile, const char* pField)
{
    if (!pFile.FieldReadBegin(pField))
    {
        return false;
    }
    if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
    {
        return true;
    }
    pFile.FieldReadEnd();
    return false;
}

void FbxReadEndBlock(KFbx& pFile)
{
    pFile.FieldReadBlockEnd();
    pFile.FieldReadEnd();
}
