// KFbxGlobalCameraSettings: the producer cameras with their default views,
// and the checks on the default camera's name.
#include "fbxfilesdk/scene/kfbxglobalcamerasettings.h"

#include <new>

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kfbxobjectwatch.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {

// Texts indexed by EError (eNULL_PARAMETER 0, eUNKNOWN_CAMERA_NAME 1). The count is taken from the
// array, so it follows any text added.
const char* const kMessages[] = {"Null parameter.", "Unknown camera name."};
const int kMessageCount = int(sizeof(kMessages) / sizeof(kMessages[0]));

// The one name SetDefaultCamera accepts that is neither a producer nor a scene node.
const char* const kCameraSwitcherName = "Camera Switcher";
// Every producer gets this field of view, and its focal length is computed from it.
const double kProducerFieldOfView = 40.0;

// The order indexes kProducers, mCameras and mNodes alike. eProducerCount (7) sizes all three.
enum EProducer
{
    ePerspective,
    eTop,
    eBottom,
    eFront,
    eBack,
    eRight,
    eLeft,
    eProducerCount
};

// Each producer's node name and default view.
struct ProducerView
{
    const char* mName;
    KFbxCamera::ECameraProjectionType mProjection;
    double mNearPlane;
    double mFarPlane;
    double mPosition[3];
    double mUpVector[3];
};

// Each orthographic producer sits kOrthoDistance from the origin on one axis, well inside its near
// and far planes of 1 .. 30000.
const double kOrthoNear = 1.0;
const double kOrthoFar = 30000.0;
const double kOrthoDistance = 4000.0;

// Rows must follow EProducer order, since one index picks a row, a camera and a node. For example,
// eTop (1) gives "Producer Top" at (0, 4000, 0) with up vector (0, 0, -1).
const ProducerView kProducers[eProducerCount] = {
    {"Producer Perspective", KFbxCamera::ePERSPECTIVE, 10.0, 4000.0, {0.0, 71.3, 287.5}, {0.0, 1.0, 0.0}},
    {"Producer Top", KFbxCamera::eORTHOGONAL, kOrthoNear, kOrthoFar, {0.0, kOrthoDistance, 0.0}, {0.0, 0.0, -1.0}},
    {"Producer Bottom", KFbxCamera::eORTHOGONAL, kOrthoNear, kOrthoFar, {0.0, -kOrthoDistance, 0.0}, {0.0, 0.0, -1.0}},
    {"Producer Front", KFbxCamera::eORTHOGONAL, kOrthoNear, kOrthoFar, {0.0, 0.0, kOrthoDistance}, {0.0, 1.0, 0.0}},
    {"Producer Back", KFbxCamera::eORTHOGONAL, kOrthoNear, kOrthoFar, {0.0, 0.0, -kOrthoDistance}, {0.0, 1.0, 0.0}},
    {"Producer Right", KFbxCamera::eORTHOGONAL, kOrthoNear, kOrthoFar, {kOrthoDistance, 0.0, 0.0}, {0.0, 1.0, 0.0}},
    {"Producer Left", KFbxCamera::eORTHOGONAL, kOrthoNear, kOrthoFar, {-kOrthoDistance, 0.0, 0.0}, {0.0, 1.0, 0.0}}};

// Gives a camera its producer's view over the camera's own defaults.
void ApplyProducerView(KFbxCamera& pCamera, const ProducerView& pView)
{
    // The field of view is set before the focal length, which is derived from the same constant.
    pCamera.SetDefaultFieldOfView(kProducerFieldOfView);
    pCamera.SetDefaultFocalLength(pCamera.ComputeFocalLength(kProducerFieldOfView));
    pCamera.SetProjectionType(pView.mProjection);
    pCamera.SetNearPlane(pView.mNearPlane);
    pCamera.SetFarPlane(pView.mFarPlane);
    // Both vectors are given w = 1.0.
    pCamera.SetPosition(KVector4(pView.mPosition[0], pView.mPosition[1], pView.mPosition[2], 1.0));
    pCamera.SetUpVector(KVector4(pView.mUpVector[0], pView.mUpVector[1], pView.mUpVector[2], 1.0));
}

// The producer of that exact name, or -1.
int FindProducer(const char* pName)
{
    // A linear scan over the seven names; the first exact match wins.
    for (int i = 0; i < eProducerCount; ++i)
    {
        if (KString(kProducers[i].mName) == pName)
        {
            return i;
        }
    }
    return -1;
}

} // namespace

// Everything lives in one record, so a failed allocation leaves mData null. Every public method
// checks for that and answers a default.
struct KFbxGlobalCameraSettings::Record
{
    Record(KFbxSdkManager* pManager, KFbxScene* pScene)
        : mManager(pManager), mScene(pScene), mError(kMessages, kMessageCount)
    {
    }

    KFbxSdkManager* mManager;
    KFbxScene* mScene;
    KString mDefaultCamera;
    int mDefaultViewingMode = 0;
    // Handed out to callers, who may destroy them or hang them in a scene
    // that a read clears: the record never reaches one that went.
    KFbxWatched<KFbxCamera> mCameras[eProducerCount];
    KFbxWatched<KFbxNode> mNodes[eProducerCount];
    KErrorState mError;
};

// If the record cannot be allocated, the constructor stops here and creates no camera or node.
KFbxGlobalCameraSettings::KFbxGlobalCameraSettings(KFbxSdkManager* pManager, KFbxScene* pScene)
    : mData(new (std::nothrow) Record(pManager, pScene))
{
    if (!mData)
    {
        return;
    }
    for (KFbxWatched<KFbxCamera>& lCamera : mData->mCameras)
    {
        // Cameras are created without names. A null from Create is stored as is and skipped later.
        lCamera.Set(KFbxCamera::Create(pManager, ""));
    }
    for (int i = 0; i < eProducerCount; ++i)
    {
        // Each node carries its producer's name, holds the camera of the same index as its
        // attribute, and is hidden.
        KFbxNode* lNode = KFbxNode::Create(pManager, kProducers[i].mName);
        mData->mNodes[i].Set(lNode);
        if (lNode)
        {
            lNode->SetNodeAttribute(mData->mCameras[i].Get());
            lNode->SetVisibility(false);
        }
    }
    // A new camera was reset as it was made: only what joining its node
    // changed goes back before the view, not every setting a second time.
    mData->mDefaultCamera = kProducers[ePerspective].mName;
    for (int i = 0; i < eProducerCount; ++i)
    {
        if (KFbxCamera* lCamera = mData->mCameras[i].Get())
        {
            lCamera->ResetJoinedChannels();
            // The view is applied after the reset of joined channels so that it is what remains.
            ApplyProducerView(*lCamera, kProducers[i]);
        }
    }
}

KFbxGlobalCameraSettings::~KFbxGlobalCameraSettings()
{
    // Safe after an explicit Destroy, which leaves mData null.
    Destroy();
}

void KFbxGlobalCameraSettings::RestoreDefaultSettings()
{
    if (!mData)
    {
        return;
    }
    // The default camera goes back to the perspective producer and the viewing mode to 0.
    mData->mDefaultCamera = kProducers[ePerspective].mName;
    mData->mDefaultViewingMode = 0;
    for (int i = 0; i < eProducerCount; ++i)
    {
        KFbxCamera* lCamera = mData->mCameras[i].Get();
        if (!lCamera)
        {
            continue;
        }
        // Unlike the constructor, a full Reset runs here, and the producer view is then laid over
        // it.
        lCamera->Reset();
        ApplyProducerView(*lCamera, kProducers[i]);
    }
}

void KFbxGlobalCameraSettings::Destroy()
{
    if (!mData)
    {
        return;
    }
    // A node takes its camera with it; a camera left without a node (that its
    // node refused for want of memory, or that a caller took off it) goes
    // alone. One that a caller destroyed is past reach.
    for (int i = 0; i < eProducerCount; ++i)
    {
        // The node is destroyed first, so a camera it took along reads null through its watch
        // below and is not destroyed a second time.
        if (KFbxNode* lNode = mData->mNodes[i].Get())
        {
            lNode->Destroy();
        }
        KFbxCamera* lCamera = mData->mCameras[i].Get();
        if (lCamera && !lCamera->GetNode())
        {
            lCamera->Destroy();
        }
    }
    delete mData;
    // A second call, such as the destructor's after the owner's, returns at once.
    mData = nullptr;
}

bool KFbxGlobalCameraSettings::SetDefaultCamera(const char* pCameraName)
{
    if (!mData)
    {
        return false;
    }
    // A null name records eNULL_PARAMETER and leaves the current default.
    if (!pCameraName)
    {
        mData->mError.SetLastErrorId(eNULL_PARAMETER);
        return false;
    }
    // Checked in turn: the producer names, "Camera Switcher", then a node of that name in the
    // scene, only when a scene was given. For example, "Producer Top" passes without a scene,
    // while "Camera1" passes only if the scene finds such a node.
    const bool lKnown = FindProducer(pCameraName) >= 0 || KString(kCameraSwitcherName) == pCameraName ||
                        (mData->mScene && mData->mScene->FindSrcObject(KFbxNode::ClassId, pCameraName));
    if (!lKnown)
    {
        mData->mError.SetLastErrorId(eUNKNOWN_CAMERA_NAME);
        return false;
    }
    // On success the name is copied into the record.
    mData->mDefaultCamera = pCameraName;
    return true;
}

const char* KFbxGlobalCameraSettings::GetDefaultCamera() const
{
    // An empty string once the record is gone.
    return mData ? mData->mDefaultCamera.Buffer() : "";
}

void KFbxGlobalCameraSettings::SetDefaultViewingMode(int pViewingMode)
{
    if (mData)
    {
        mData->mDefaultViewingMode = pViewingMode;
    }
}

int KFbxGlobalCameraSettings::GetDefaultViewingMode() const
{
    return mData ? mData->mDefaultViewingMode : 0;
}

KFbxCamera* KFbxGlobalCameraSettings::GetProducerCamera(int pIndex) const
{
    // The index is not checked; the only callers pass EProducer values.
    return mData ? mData->mCameras[pIndex].Get() : nullptr;
}

KFbxNode* KFbxGlobalCameraSettings::GetProducerNode(int pIndex) const
{
    return mData ? mData->mNodes[pIndex].Get() : nullptr;
}

KFbxCamera* KFbxGlobalCameraSettings::GetCameraProducerPerspective() const
{
    return GetProducerCamera(ePerspective);
}

KFbxCamera* KFbxGlobalCameraSettings::GetCameraProducerTop() const
{
    return GetProducerCamera(eTop);
}

KFbxCamera* KFbxGlobalCameraSettings::GetCameraProducerBottom() const
{
    return GetProducerCamera(eBottom);
}

KFbxCamera* KFbxGlobalCameraSettings::GetCameraProducerFront() const
{
    return GetProducerCamera(eFront);
}

KFbxCamera* KFbxGlobalCameraSettings::GetCameraProducerBack() const
{
    return GetProducerCamera(eBack);
}

KFbxCamera* KFbxGlobalCameraSettings::GetCameraProducerRight() const
{
    return GetProducerCamera(eRight);
}

KFbxCamera* KFbxGlobalCameraSettings::GetCameraProducerLeft() const
{
    return GetProducerCamera(eLeft);
}

KFbxNode* KFbxGlobalCameraSettings::GetCameraProducerPerspectiveNode() const
{
    return GetProducerNode(ePerspective);
}

KFbxNode* KFbxGlobalCameraSettings::GetCameraProducerTopNode() const
{
    return GetProducerNode(eTop);
}

KFbxNode* KFbxGlobalCameraSettings::GetCameraProducerBottomNode() const
{
    return GetProducerNode(eBottom);
}

KFbxNode* KFbxGlobalCameraSettings::GetCameraProducerFrontNode() const
{
    return GetProducerNode(eFront);
}

KFbxNode* KFbxGlobalCameraSettings::GetCameraProducerBackNode() const
{
    return GetProducerNode(eBack);
}

KFbxNode* KFbxGlobalCameraSettings::GetCameraProducerRightNode() const
{
    return GetProducerNode(eRight);
}

KFbxNode* KFbxGlobalCameraSettings::GetCameraProducerLeftNode() const
{
    return GetProducerNode(eLeft);
}

bool KFbxGlobalCameraSettings::CopyProducerCamera(const KString& pCameraName, const KFbxCamera* pCamera)
{
    // Unlike SetDefaultCamera, a null camera records no error id here.
    if (!mData || pCameraName.IsEmpty() || !pCamera)
    {
        return false;
    }
    // Only a producer name counts here; "Camera Switcher" and scene node names give false, as does
    // a producer camera that was destroyed.
    const int lIndex = FindProducer(pCameraName.Buffer());
    KFbxCamera* lProducer = lIndex >= 0 ? mData->mCameras[lIndex].Get() : nullptr;
    if (!lProducer)
    {
        return false;
    }
    lProducer->CopyFrom(*pCamera);
    return true;
}

int KFbxGlobalCameraSettings::GetLastErrorID() const
{
    // -1 once the record is gone or was never allocated.
    return mData ? mData->mError.GetLastErrorID() : -1;
}

const char* KFbxGlobalCameraSettings::GetLastErrorString() const
{
    return mData ? mData->mError.GetLastErrorString() : "";
}
