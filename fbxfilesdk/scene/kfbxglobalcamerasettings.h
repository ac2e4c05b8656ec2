// KFbxGlobalCameraSettings: a scene's default camera and viewing mode and the
// seven "producer" cameras (perspective and the six orthographic views) that
// viewers offer beside the scene's own cameras, each on a node of its own.
#ifndef FBXFILESDK_SCENE_KFBXGLOBALCAMERASETTINGS_H
#define FBXFILESDK_SCENE_KFBXGLOBALCAMERASETTINGS_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstring.h"

class KFbxCamera;
class KFbxNode;
class KFbxScene;
class KFbxSdkManager;

class KFbxGlobalCameraSettings : public KMemoryCounted
{
public:
    enum EError
    {
        eNULL_PARAMETER = 0,
        eUNKNOWN_CAMERA_NAME = 1
    };

    // Creates the seven cameras and their nodes in pManager; the scene is
    // where SetDefaultCamera looks for nodes.
    KFbxGlobalCameraSettings(KFbxSdkManager* pManager, KFbxScene* pScene);
    // Runs Destroy when the owner has not; the manager must still be alive.
    ~KFbxGlobalCameraSettings();
    KFbxGlobalCameraSettings(const KFbxGlobalCameraSettings&) = delete;
    KFbxGlobalCameraSettings& operator=(const KFbxGlobalCameraSettings&) = delete;

    void RestoreDefaultSettings();
    // Destroys the producer nodes with their cameras and frees everything.
    void Destroy();

    // Accepts the producer names, "Camera Switcher" and the name of a node of
    // the scene; false (and the name kept) otherwise or for null.
    bool SetDefaultCamera(const char* pCameraName);
    const char* GetDefaultCamera() const;
    void SetDefaultViewingMode(int pViewingMode);
    int GetDefaultViewingMode() const;

    // A producer camera or node that was destroyed is null from then on.
    KFbxCamera* GetCameraProducerPerspective() const;
    KFbxCamera* GetCameraProducerTop() const;
    KFbxCamera* GetCameraProducerBottom() const;
    KFbxCamera* GetCameraProducerFront() const;
    KFbxCamera* GetCameraProducerBack() const;
    KFbxCamera* GetCameraProducerRight() const;
    KFbxCamera* GetCameraProducerLeft() const;
    KFbxNode* GetCameraProducerPerspectiveNode() const;
    KFbxNode* GetCameraProducerTopNode() const;
    KFbxNode* GetCameraProducerBottomNode() const;
    KFbxNode* GetCameraProducerFrontNode() const;
    KFbxNode* GetCameraProducerBackNode() const;
    KFbxNode* GetCameraProducerRightNode() const;
    KFbxNode* GetCameraProducerLeftNode() const;

    // Copies every setting of pCamera into the producer camera named
    // pCameraName; false for an empty or unknown name or a null camera.
    bool CopyProducerCamera(const KString& pCameraName, const KFbxCamera* pCamera);

    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

private:
    struct Record;
    KFbxCamera* GetProducerCamera(int pIndex) const;
    KFbxNode* GetProducerNode(int pIndex) const;

    Record* mData;
};

#endif
