// KFbxTakeNode: the animation of one object in one take, a take name and the owned
// root ("Defaults") of the object's channel tree. Take-node containers keep one per
// take; lights, cameras, textures and the game fetch their animated channels through
// the path lookups and typed getters here every frame.
#ifndef FBXFILESDK_ANIMATION_KFBXTAKENODE_H
#define FBXFILESDK_ANIMATION_KFBXTAKENODE_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class KDataType;
class KFCurve;
class KFCurveNode;

class KFbxTakeNode : public KMemoryCounted
{
public:
    enum EError
    {
        eCURVE_NOT_FOUND = 0,
        eERROR_COUNT
    };

    explicit KFbxTakeNode(const char* pName);
    // Same name; the channel tree is a deep copy with curves of its own.
    KFbxTakeNode(const KFbxTakeNode& pTakeNode);
    KFbxTakeNode& operator=(const KFbxTakeNode&) = delete;
    ~KFbxTakeNode();

    const char* GetName() const { return mName.Buffer(); }
    void SetName(const char* pName);
    // The root of the channel tree, named "Defaults".
    KFCurveNode* GetKFCurveNode() const { return mRoot.get(); }
    KErrorState& GetError() { return mError; }

    // Widens the pair by the first and last key times of the tree; false without keys.
    bool GetAnimationInterval(KTime& pStart, KTime& pStop) const;

    // Up to three channel names, each searched in the whole subtree reached so far;
    // a null name skips its level. Null (and "Curve not found") when the path leads
    // nowhere or to a channel without a curve.
    KFCurve* GetCurveByPath(const char* pFirst, const char* pSecond = nullptr, const char* pThird = nullptr);
    // The same with the last level found by data type.
    KFCurve* GetCurveByPathAndDataType(const char* pFirst, const char* pSecond, const KDataType* pDataType);
    // The curve of the path exists and has at least one key.
    bool IsChannelAnimated(const char* pFirst, const char* pSecond = nullptr, const char* pThird = nullptr);
    bool IsDataTypeChannelAnimated(const char* pFirst, const char* pSecond, const KDataType* pDataType);

    // Deletes, from the last child to the first, each child that has borrowed
    // children of its own, after doing the same inside it.
    static void RemoveLayerChildren(KFCurveNode* pNode);

    KFCurve* GetTranslationX();
    KFCurve* GetTranslationY();
    KFCurve* GetTranslationZ();
    KFCurve* GetRotationX();
    KFCurve* GetRotationY();
    KFCurve* GetRotationZ();
    KFCurve* GetScalingX();
    KFCurve* GetScalingY();
    KFCurve* GetScalingZ();
    KFCurve* GetVisibility();
    KFCurve* GetColorR();
    KFCurve* GetColorG();
    KFCurve* GetColorB();
    KFCurve* GetLightIntensity();
    KFCurve* GetLightConeAngle();
    KFCurve* GetLightFog();
    KFCurve* GetCameraFieldOfView();
    KFCurve* GetCameraFieldOfViewX();
    KFCurve* GetCameraFieldOfViewY();
    KFCurve* GetCameraFocalLength();
    KFCurve* GetCameraOpticalCenterX();
    KFCurve* GetCameraOpticalCenterY();
    KFCurve* GetCameraRoll();
    KFCurve* GetCameraTurnTable();
    KFCurve* GetBackgroundColorR();
    KFCurve* GetBackgroundColorG();
    KFCurve* GetBackgroundColorB();
    KFCurve* GetCameraIndex();
    KFCurve* GetIKReachTranslation();
    KFCurve* GetIKReachRotation();
    KFCurve* GetTextureTranslationX();
    KFCurve* GetTextureTranslationY();
    KFCurve* GetTextureTranslationZ();
    KFCurve* GetTextureRotationX();
    KFCurve* GetTextureRotationY();
    KFCurve* GetTextureRotationZ();
    KFCurve* GetTextureScalingX();
    KFCurve* GetTextureScalingY();
    KFCurve* GetTextureScalingZ();
    KFCurve* GetTextureAlpha();
    KFCurve* GetMaterialShininess();

private:
    KString mName;
    KMemoryOwner<KFCurveNode> mRoot;
    KErrorState mError;
};

#endif
