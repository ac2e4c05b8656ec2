// The take step of both FBX readers: each selected "Take" block (or the take
// file it names) becomes a take node on every object it animates, read with
// the take's time warps published to the curve code; the import filters run
// when the options ask, and the take is moved by its description's offset.
#include <cstring>
#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvefilter.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/animation/kftimewarp.h"
#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/fileio/kfbxsummary.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/object/kpointermap.h"
#include "fbxfilesdk/object/kprogress.h"
#include "fbxfilesdk/scene/kfbxgenericnode.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxthumbnail.h"

namespace {

const int kTimeWarpSetStep = 20;
// Time-warp flattening samples a warp's whole span; a warp spanning more
// than about nine hours at the sampling step is cut there so that a file
// cannot make the import sample for ever.
const int64_t kMaxTimeWarpSamples = int64_t(1) << 20;
// Layer merging writes the merged values over layer 0 (replace) and leaves
// the other layers neutral (neutralise), so the merged take plays as before.
const int kMergeNeutraliseLayers = 4;
const int kMergeReplaceTargetCurves = 16;
const int kMergeTargetLayer = 0;
const char* const kDefaultTakeName = "Default";
const char* const kCameraSwitcherName = "Camera Switcher";
const char* const kCameraSwitcherFullName = "Model::Camera Switcher";

// An option the options do not hold counts as off: the filters run only
// when asked.
bool MergesLayersAndTimeWarps(const KFbxStreamOptionsFbxReader* pOptions)
{
    bool lOn = false;
    if (pOptions)
    {
        pOptions->GetOption("MERGE LAYER AND TIMEWARP").Get(&lOn, eFbxBool);
    }
    return lOn;
}

KString StripClassPrefix(const char* pName)
{
    const char* lSeparator = std::strstr(pName, "::");
    return KString(lSeparator ? lSeparator + 2 : pName);
}

// The selected description of that name among the options' takes.
KFbxTakeInfo* FindSelectedTake(const KFbxStreamOptionsFbxReader* pOptions, const KString& pName)
{
    if (!pOptions || pName.IsEmpty())
    {
        return nullptr;
    }
    for (int i = 0; i < pOptions->mTakeInfo.GetCount(); ++i)
    {
        KFbxTakeInfo* lInfo = static_cast<KFbxTakeInfo*>(pOptions->mTakeInfo.GetAt(i));
        if (lInfo && lInfo->mName == pName)
        {
            return lInfo->mSelect ? lInfo : nullptr;
        }
    }
    return nullptr;
}

// The time-warp set of one take: published while the take is read, and
// withdrawn and emptied however the read ends.
class TimeWarpScope
{
public:
    TimeWarpScope() : mSet(kTimeWarpSetStep) {}
    ~TimeWarpScope()
    {
        SetTimeWarpSet(nullptr);
        ClearTimeWarpSet(mSet);
    }
    TimeWarpScope(const TimeWarpScope&) = delete;
    TimeWarpScope& operator=(const TimeWarpScope&) = delete;

    KPointerMap& Set() { return mSet; }
    void Publish() { SetTimeWarpSet(&mSet); }

private:
    KPointerMap mSet;
};

KFbxNode* AsNode(IKObject* pObject)
{
    KPlug* lPlug = pObject ? static_cast<KPlug*>(pObject->GetInterface(kInterfaceKPlug, 0)) : nullptr;
    KFbxPlug* lPublic = lPlug ? KFbxGetPublicPlug(lPlug) : nullptr;
    return lPublic && lPublic->Is(KFbxNode::ClassId) ? static_cast<KFbxNode*>(lPublic) : nullptr;
}

KFbxConstraint* FindConstraint(KFbxScene* pScene, const KString& pName)
{
    for (int i = 0; i < pScene->GetSrcObjectCount(KFbxConstraint::ClassId); ++i)
    {
        KFbxObject* lObject = pScene->GetSrcObject(KFbxConstraint::ClassId, i);
        if (lObject && lObject->GetNameAsString() == pName)
        {
            return static_cast<KFbxConstraint*>(lObject);
        }
    }
    return nullptr;
}

// What both readers' take block readers share; the older reader strips the
// class prefix of model names and makes the shape channels of old-layout
// geometries.
struct TakeReadContext
{
    KFbx& mFile;
    IFbxObject& mNames;
    KFbxScene* mScene;
    const KFbxStreamOptionsFbxReader* mOptions;
    KFbxSdkManager& mManager;
    bool mOlderReader;
};

// Old-layout model blocks hold no transform values: the tools that wrote them
// keep a model's rest translation, rotation and scaling as the "Default" of
// its take channels. The first take read gives them to the default take and,
// through it, to the node's properties.
void TakeTransformDefaults(KFbxNode* pNode, const KFCurveNode* pTakeRoot)
{
    KFbxTakeNode* lDefaultTake = pNode->GetDefaultTakeNode();
    const KFCurveNode* lDefaultRoot = lDefaultTake ? lDefaultTake->GetKFCurveNode() : nullptr;
    if (!lDefaultRoot || pNode->GetTakeNodeCount() != 2)
    {
        return;
    }
    for (const char* lPath : {"Transform/T", "Transform/R", "Transform/S"})
    {
        const KFCurveNode* lFrom = pTakeRoot->FindByPath(lPath);
        const KFCurveNode* lTo = lDefaultRoot->FindByPath(lPath);
        if (!lFrom || !lTo || lFrom->GetCount() != 3 || lTo->GetCount() != 3)
        {
            continue;
        }
        for (int i = 0; i < 3; ++i)
        {
            const KFCurve* lFromCurve = lFrom->Get(i)->FCurveGet();
            KFCurve* lToCurve = lTo->Get(i)->FCurveGet();
            if (lFromCurve && lToCurve)
            {
                lToCurve->SetValue(lFromCurve->GetValue());
            }
        }
    }
    KFbxReaderFbx::ReadLocalTransform(pNode);
}

// Makes the take node current on the object, reads the field's channels into
// it and, when asked, filters them; take 0 is current again afterwards. Old
// layouts also make shape channels and take the transform defaults.
void AnimateObject(KFbx& pFile, KFbxTakeNodeContainer* pObject, const KString& pTakeName, bool pFilter, bool pOldLayout)
{
    pObject->AddTakeNode(pTakeName.Buffer());
    if (!pObject->SetCurrentTakeNode(pTakeName.Buffer()))
    {
        pObject->SetCurrentTakeNodeByIndex(0);
        return;
    }
    KFbxTakeNode* lTakeNode = pObject->GetCurrentTakeNode();
    KFCurveNode* lRoot = lTakeNode ? lTakeNode->GetKFCurveNode() : nullptr;
    if (lRoot && pFile.FieldReadBlockBegin())
    {
        KFbxReaderFbx::RetrieveAllChannels(pFile, lRoot);
        if (pOldLayout)
        {
            if (KFbxGeometry* lGeometry = static_cast<KFbxNode*>(pObject)->GetGeometry())
            {
                lGeometry->CreateShapeChannels(lTakeNode);
            }
        }
        if (pFilter)
        {
            KFbxReaderFbx::FilterTakeCurves(lRoot, nullptr);
        }
        pFile.FieldReadBlockEnd();
    }
    pObject->SetCurrentTakeNodeByIndex(0);
    if (pOldLayout && lRoot)
    {
        TakeTransformDefaults(static_cast<KFbxNode*>(pObject), lRoot);
    }
}

int CountAnimatedEntries(KFbx& pFile)
{
    return pFile.FieldGetInstanceCount("Model") + pFile.FieldGetInstanceCount("Texture") +
           pFile.FieldGetInstanceCount("Material");
}

void ReportEntry(IProgress* pProgress, int& pDone, int pTotal)
{
    if (pProgress && pTotal > 0)
    {
        pProgress->Update(static_cast<int>(int64_t(pDone) * 100 / pTotal), 100);
    }
    ++pDone;
}

bool ReadTakeBlock(const TakeReadContext& pContext, KFbxTakeInfo* pTakeInfo)
{
    KFbx& lFile = pContext.mFile;
    const KString lTakeName = pTakeInfo->mImportName;
    const bool lFilter = MergesLayersAndTimeWarps(pContext.mOptions);

    TimeWarpScope lTimeWarps;
    KFbxReaderFbx::ReadTimeWarps(lFile, lTimeWarps.Set());
    lTimeWarps.Publish();

    IProgress* lProgress = KProgress::GetGlobalProgress();
    const int lTotal = CountAnimatedEntries(lFile);
    int lDone = 0;
    if (lProgress)
    {
        lProgress->SetStatus(KString("Retrieving take ") + lTakeName);
    }

    if (KFbxThumbnail* lThumbnail = KFbxReaderFbx6::ReadThumbnail(pContext.mManager, lFile))
    {
        pTakeInfo->SetTakeThumbnail(lThumbnail);
    }

    const bool lOldLayout = pContext.mOlderReader && pContext.mNames.IsOldLayout();
    while (lFile.FieldReadBegin("Model"))
    {
        ReportEntry(lProgress, lDone, lTotal);
        const KString lName =
            pContext.mOlderReader ? StripClassPrefix(lFile.FieldReadC()) : KString(lFile.FieldReadC());
        KFbxNode* lNode = nullptr;
        if (lName == kCameraSwitcherName || lName == kCameraSwitcherFullName)
        {
            lNode = pContext.mScene->GetCameraSwitcherNode();
        }
        else
        {
            lNode = AsNode(pContext.mNames.FindObject(lName.Buffer()));
        }
        if (lNode)
        {
            AnimateObject(lFile, lNode, lTakeName, lFilter, lOldLayout);
        }
        lFile.FieldReadEnd();
    }
    while (lFile.FieldReadBegin("GenericNode"))
    {
        const KString lName = StripClassPrefix(lFile.FieldReadC());
        if (KFbxGenericNode* lNode = pContext.mScene->GetGenericNodeByName(lName.Buffer()))
        {
            AnimateObject(lFile, lNode, lTakeName, false, false);
        }
        lFile.FieldReadEnd();
    }
    while (lFile.FieldReadBegin("Texture"))
    {
        ReportEntry(lProgress, lDone, lTotal);
        const KString lName = StripClassPrefix(lFile.FieldReadC());
        if (KFbxTexture* lTexture = pContext.mScene->GetTextureByName(lName.Buffer()))
        {
            AnimateObject(lFile, lTexture, lTakeName, lFilter, false);
        }
        lFile.FieldReadEnd();
    }
    while (lFile.FieldReadBegin("Material"))
    {
        ReportEntry(lProgress, lDone, lTotal);
        const KString lName = StripClassPrefix(lFile.FieldReadC());
        if (KFbxSurfaceMaterial* lMaterial = pContext.mScene->GetMaterialByName(lName.Buffer()))
        {
            AnimateObject(lFile, lMaterial, lTakeName, lFilter, false);
        }
        lFile.FieldReadEnd();
    }
    while (lFile.FieldReadBegin("Constraint"))
    {
        const KString lName = StripClassPrefix(lFile.FieldReadC());
        if (KFbxConstraint* lConstraint = FindConstraint(pContext.mScene, lName))
        {
            AnimateObject(lFile, lConstraint, lTakeName, false, false);
        }
        lFile.FieldReadEnd();
    }
    return true;
}

// The take named by the description, from its own file when it names one.
// A take file that does not open is replaced by the take block itself from
// version 2000 on; before, the take fails with the take file's error.
bool ReadTakeFromBlockOrFile(const TakeReadContext& pContext, KFbxTakeInfo* pTakeInfo, KErrorState& pError)
{
    KFbx& lFile = pContext.mFile;
    bool lRead = false;
    if (lFile.FieldReadBegin("FileName"))
    {
        const KString lFileName(lFile.FieldReadC());
        lFile.FieldReadEnd();
        KFbx lTakeFile;
        if (FbxOpenTakeFile(lFile, lFileName.Buffer(), lTakeFile))
        {
            TakeReadContext lContext{lTakeFile,         pContext.mNames,   pContext.mScene,
                                     pContext.mOptions, pContext.mManager, pContext.mOlderReader};
            lRead = ReadTakeBlock(lContext, pTakeInfo);
            lTakeFile.ProjectClose();
        }
        else if (lFile.IsVersion2000OrMore())
        {
            lRead = ReadTakeBlock(pContext, pTakeInfo);
        }
        else
        {
            // The take file's code 0 or 3 is passed on, any other as 7; a
            // name refused before any open counts as a file not opened.
            const bool lTried = lTakeFile.GetLastErrorID() >= 0;
            const int lCode = lTried ? lTakeFile.GetLastErrorID() : int(KFbxReader::eFileNotOpened);
            const int lReaderCode = lCode == KFbxReader::eFileCorrupted || lCode == KFbxReader::eFileNotOpened
                                        ? lCode
                                        : int(KFbxReader::eUnidentifiedError);
            if (lTried)
            {
                pError.SetLastError(lReaderCode, lTakeFile.GetLastErrorString());
            }
            else
            {
                pError.SetLastErrorId(lReaderCode);
            }
            return false;
        }
    }
    else
    {
        lRead = ReadTakeBlock(pContext, pTakeInfo);
    }
    return lRead && KFbxReaderFbx::ApplyTakeTimeShift(pContext.mScene, pTakeInfo);
}

// The take step shared by both readers.
bool ReadAllTakes(const TakeReadContext& pContext, KErrorState& pError)
{
    KFbx& lFile = pContext.mFile;
    KFbxScene* lScene = pContext.mScene;
    bool lResult = true;
    if (lFile.FieldReadBegin("Takes"))
    {
        if (lFile.FieldReadBlockBegin())
        {
            while (lFile.FieldReadBegin("Take"))
            {
                const KString lName(lFile.FieldReadC());
                KFbxTakeInfo* lInfo = FindSelectedTake(pContext.mOptions, lName);
                if (lInfo && lFile.FieldReadBlockBegin())
                {
                    if (ReadTakeFromBlockOrFile(pContext, lInfo, pError))
                    {
                        // A copy refused memory is a counted failure that fails the import.
                        KFbxTakeInfo* lCopy = new (std::nothrow) KFbxTakeInfo(*lInfo);
                        if (!lCopy || lScene->GetTakeInfoArray().Add(lCopy) < 0)
                        {
                            delete lCopy;
                        }
                    }
                    else
                    {
                        lResult = false;
                    }
                    lFile.FieldReadBlockEnd();
                    if (IProgress* lProgress = KProgress::GetGlobalProgress())
                    {
                        lProgress->StepDone();
                    }
                }
                lFile.FieldReadEnd();
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    const KString lCurrent =
        pContext.mOptions ? GetPropertyString(pContext.mOptions->GetOption("CURRENT TAKE NAME")) : KString();
    if (!lCurrent.IsEmpty() && lScene->GetTakeInfo(lCurrent))
    {
        // Objects without the take keep take 0, as for any take a file leaves out.
        lScene->SetCurrentTake(lCurrent.Buffer());
    }
    return lResult;
}

// The container when the take is current on it. A container without the
// take has its default take current, whose keys the shift must not move.
KFbxTakeNodeContainer* HoldingTake(KFbxTakeNodeContainer* pContainer, const KString& pTakeName)
{
    KFbxTakeNode* lTakeNode = pContainer ? pContainer->GetCurrentTakeNode() : nullptr;
    return lTakeNode && pTakeName == lTakeNode->GetName() ? pContainer : nullptr;
}

// Keeps a time within the range of KTime when a shift would leave it.
KTime ShiftedTime(KTime pTime, int64_t pShift)
{
    int64_t lResult = 0;
    if (__builtin_add_overflow(pTime.Get(), pShift, &lResult))
    {
        return pShift > 0 ? KTIME_INFINITE : KTIME_MINUS_INFINITE;
    }
    return KTime(lResult);
}

} // namespace

// ---------------------------------------------------------------------------
// KFbxReaderFbx6
// ---------------------------------------------------------------------------

bool KFbxReaderFbx6::ReadTakes(KFbxScene* pScene)
{
    if (!pScene || !mFileObject)
    {
        return false;
    }
    const TakeReadContext lContext{*mFileObject, *mFileObject, pScene, mReadOptions, mManager, false};
    return ReadAllTakes(lContext, mError);
}

bool KFbxReaderFbx6::ReadTakeFile(KFbxScene* pScene, KFbxTakeInfo* pTakeInfo)
{
    if (!pScene || !pTakeInfo || !mFileObject)
    {
        return false;
    }
    const TakeReadContext lContext{*mFileObject, *mFileObject, pScene, mReadOptions, mManager, false};
    return ReadTakeFromBlockOrFile(lContext, pTakeInfo, mError);
}

bool KFbxReaderFbx6::ReadTake(KFbx& pFile, KFbxScene* pScene, KFbxTakeInfo* pTakeInfo)
{
    if (!pScene || !pTakeInfo || !mFileObject)
    {
        return false;
    }
    const TakeReadContext lContext{pFile, *mFileObject, pScene, mReadOptions, mManager, false};
    return ReadTakeBlock(lContext, pTakeInfo);
}

// ---------------------------------------------------------------------------
// KFbxReaderFbx
// ---------------------------------------------------------------------------

bool KFbxReaderFbx::ReadTakes(KFbxScene* pScene)
{
    if (!pScene || !mFileObject)
    {
        return false;
    }
    const TakeReadContext lContext{*mFileObject, *mFileObject, pScene, mReadOptions, mManager, true};
    return ReadAllTakes(lContext, mError);
}

bool KFbxReaderFbx::ReadTakeFile(KFbxScene* pScene, KFbxTakeInfo* pTakeInfo)
{
    if (!pScene || !pTakeInfo || !mFileObject)
    {
        return false;
    }
    const TakeReadContext lContext{*mFileObject, *mFileObject, pScene, mReadOptions, mManager, true};
    return ReadTakeFromBlockOrFile(lContext, pTakeInfo, mError);
}

bool KFbxReaderFbx::ReadTake(KFbx& pFile, KFbxScene* pScene, KFbxTakeInfo* pTakeInfo)
{
    if (!pScene || !pTakeInfo || !mFileObject)
    {
        return false;
    }
    const TakeReadContext lContext{pFile, *mFileObject, pScene, mReadOptions, mManager, true};
    return ReadTakeBlock(lContext, pTakeInfo);
}

bool KFbxReaderFbx::ReadTimeWarps(KFbx& pFile, KPointerMap& pTimeWarpSet)
{
    if (!pFile.FieldReadBegin("TimeWarps"))
    {
        return true;
    }
    if (pFile.FieldReadBlockBegin())
    {
        pFile.FieldReadNamedI("Version", 0);
        while (pFile.FieldReadBegin("TW"))
        {
            const int lId = pFile.FieldReadI();
            if (pFile.FieldReadBlockBegin())
            {
                if (KFCurveNode* lWarp = KFCurveNode::FbxRetrieveNew(pFile, false, true))
                {
                    // A warp the set cannot take is released; its channels read unwarped.
                    AddTimeWarpToSet(pTimeWarpSet, lId, lWarp);
                }
                pFile.FieldReadBlockEnd();
            }
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx::RetrieveAllChannels(KFbx& pFile, KFCurveNode* pRootNode)
{
    if (!pRootNode)
    {
        return false;
    }
    while (KFCurveNode::FbxRetrieveChannel(pFile, pRootNode, false, true, true))
    {
    }
    return true;
}

void KFbxReaderFbx::FilterTakeCurves(KFCurveNode* pNode, KFCurveNode* pTimeWarp)
{
    if (!pNode)
    {
        return;
    }
    // The channel tree is no deeper than the blocks it was read from, which
    // the tokenizer bounds; the walk follows it.
    KFCurveNode* lWarp = pNode->GetTimeWarp() ? pNode->GetTimeWarp() : pTimeWarp;
    if (!pNode->GetNextLayer())
    {
        if (pTimeWarp)
        {
            ApplyTimeWarp(pNode, lWarp);
        }
        for (int i = 0; i < pNode->GetCount(); ++i)
        {
            FilterTakeCurves(pNode->Get(i), lWarp);
        }
        if (!pTimeWarp)
        {
            return;
        }
    }
    else
    {
        MergeLayers(pNode, lWarp);
    }
    ApplyRotationFilter(pNode, KTIME_MINUS_INFINITE, KTIME_INFINITE);
    if (IsConstantKeyReducerOnImport())
    {
        KFCurveFilterConstantKeyReducer lReducer;
        // False only when the filter leaves the channels as they are.
        lReducer.ApplyToNode(pNode, true);
    }
}

void KFbxReaderFbx::ApplyTimeWarp(KFCurveNode* pNode, KFCurveNode* pTimeWarp)
{
    KFCurve* lCurve = pNode ? pNode->FCurveGet() : nullptr;
    if (lCurve)
    {
        KFCurve* lWarped = KFCurve::Create();
        KFCurve* lWarpCurve = pTimeWarp ? pTimeWarp->FCurveGet() : nullptr;
        if (lWarped && lWarpCurve && lCurve->KeyGetCount() > 1 && lWarpCurve->KeyGetCount() > 1)
        {
            lWarped->SetColor(lCurve->GetColor());
            KTime lStart = KTIME_INFINITE;
            KTime lStop = KTIME_MINUS_INFINITE;
            // A warp without keys leaves the span empty, and nothing is sampled.
            pTimeWarp->GetAnimationInterval(lStart, lStop);
            const int64_t lStep = GetMergeSamplingPeriod().Get();
            int64_t lTime = lStart.Get();
            int lLast = 0;
            for (int64_t lSample = 0; lSample < kMaxTimeWarpSamples && lTime < lStop.Get(); ++lSample)
            {
                KTime lWarpedTime;
                lWarpedTime.SetSecondDouble(lWarpCurve->Evaluate(KTime(lTime)));
                KFCurveKey lKey;
                lKey.Set(KTime(lTime), lCurve->Evaluate(lWarpedTime), KFCURVE_INTERPOLATION_CUBIC,
                         KFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, KFCURVE_WEIGHTED_NONE, KFCURVE_DEFAULT_WEIGHT,
                         KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
                lWarped->KeyAdd(KTime(lTime), lKey, &lLast);
                if (__builtin_add_overflow(lTime, lStep, &lTime))
                {
                    break;
                }
            }
            lCurve->KeyModifyBegin();
            lCurve->KeyClear();
            // Only room made ahead: each key added below grows the buffer as needed.
            lCurve->ResizeKeyBuffer(lWarped->KeyGetCount());
            for (int i = 0; i < lWarped->KeyGetCount(); ++i)
            {
                lCurve->KeyAdd(lWarped->KeyGetTime(i), lWarped->KeyGet(i), &lLast);
            }
            lCurve->KeyModifyEnd();
        }
        KFCurve::Destroy(lWarped);
    }
    if (pNode)
    {
        pNode->SetTimeWarp(nullptr);
    }
}

void KFbxReaderFbx::MergeLayers(KFCurveNode* pNode, KFCurveNode* pTimeWarp)
{
    if (!pNode)
    {
        return;
    }
    KTime lStart = KTIME_INFINITE;
    KTime lStop = KTIME_MINUS_INFINITE;
    const KFCurveNode* lSpanOf = pTimeWarp ? pTimeWarp : pNode;
    if (!lSpanOf->GetAnimationInterval(lStart, lStop))
    {
        return;
    }
    KFCurveNode::MergeLayersOverSpan(pNode, nullptr, kMergeTargetLayer,
                                     kMergeReplaceTargetCurves | kMergeNeutraliseLayers, lStart, lStop,
                                     GetMergeSamplingPeriod(), nullptr, nullptr, false, nullptr);
}

bool KFbxReaderFbx::ApplyTakeTimeShift(KFbxScene* pScene, KFbxTakeInfo* pTakeInfo)
{
    if (!pScene || !pTakeInfo)
    {
        return false;
    }
    // Objects without the take keep take 0, as for any take a file leaves out.
    pScene->SetCurrentTake(pTakeInfo->mImportName.Buffer());
    int64_t lShift = 0;
    if (pTakeInfo->mImportOffsetType == KFbxTakeInfo::eRELATIVE)
    {
        lShift = pTakeInfo->mImportOffset.Get();
    }
    else
    {
        KTime lStart = KTIME_INFINITE;
        KTime lStop = KTIME_MINUS_INFINITE;
        bool lKeyed = false;
        // Reading intervals and shifting keys connect nothing to the scene:
        // its containers are counted once for each walk.
        const int lCount = pScene->GetTakeNodeContainerCount();
        for (int i = 0; i < lCount; ++i)
        {
            KFbxTakeNodeContainer* lContainer = HoldingTake(pScene->GetTakeNodeContainer(i), pTakeInfo->mImportName);
            if (lContainer && lContainer->GetAnimationInterval(lStart, lStop))
            {
                lKeyed = true;
            }
        }
        // Without a key there is nothing to place; a difference beyond the
        // range of KTime moves nothing either.
        if (!lKeyed || __builtin_sub_overflow(pTakeInfo->mImportOffset.Get(), lStart.Get(), &lShift))
        {
            lShift = 0;
        }
    }
    if (lShift != 0)
    {
        KFCurveFilterTimeShiftAndScale lFilter;
        lFilter.SetShift(KTime(lShift));
        const int lCount = pScene->GetTakeNodeContainerCount();
        for (int i = 0; i < lCount; ++i)
        {
            KFbxTakeNodeContainer* lContainer = HoldingTake(pScene->GetTakeNodeContainer(i), pTakeInfo->mImportName);
            KFbxTakeNode* lTakeNode = lContainer ? lContainer->GetCurrentTakeNode() : nullptr;
            if (lTakeNode && lTakeNode->GetKFCurveNode())
            {
                // False only when the filter leaves the channels as they are.
                lFilter.ApplyToNode(lTakeNode->GetKFCurveNode(), true);
            }
        }
        pTakeInfo->mLocalTimeSpanStart = ShiftedTime(pTakeInfo->mLocalTimeSpanStart, lShift);
        pTakeInfo->mLocalTimeSpanStop = ShiftedTime(pTakeInfo->mLocalTimeSpanStop, lShift);
    }
    // Objects without the take keep take 0, as for any take a file leaves out.
    pScene->SetCurrentTake(kDefaultTakeName);
    return true;
}
