// KFbxVideo: the media behind a texture, an image file or a clip, with its path
// and relative path, clip timing, picture size and playback flags. A video is a
// source of the textures that show it; both keep the same file names.
#ifndef FBXFILESDK_SCENE_KFBXVIDEO_H
#define FBXFILESDK_SCENE_KFBXVIDEO_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/object/kproperty.h"

class KFbxVideo_internal;

class KFbxVideo : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxVideo, KFbxTakeNodeContainer)

public:
    // Value names; null for a value outside the list.
    static const char* GetInterlaceModeName(int pValue);
    static const char* GetAccessModeName(int pValue);

    void Reset();

    // The path; null while none was ever set. A null or empty name is refused.
    const char* GetFileName() const;
    bool SetFileName(const char* pName);
    const char* GetRelativeFileName() const;
    bool SetRelativeFileName(const char* pName);
    void SetUseMipMap(bool pUseMipMap);
    bool GetUseMipMap() const;
    void SetOriginalFormat(bool pOriginalFormat);
    bool GetOriginalFormat() const;
    void SetOriginalFilename(const char* pName);
    const char* GetOriginalFilename() const;

    // KFbxObject.
    bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;

private:
    KFbxVideo_internal* mInternal;
};

class KFbxVideo_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxVideo_internal(KFbxVideo* pOwner);
    ~KFbxVideo_internal() override;

    void Destruct() override;
    KPlugClassInfo* GetClassInfo() const override;
    KFbxVideo* GetOwner() const { return mOwner; }

    // Each property is bound to its pair: the setter stores, the getter answers.
    virtual void SetFrameRate(double pValue);
    virtual double GetFrameRate();
    virtual void SetLastFrame(int pValue);
    virtual int GetLastFrame();
    virtual void SetWidth(int pValue);
    virtual int GetWidth();
    virtual void SetHeight(int pValue);
    virtual int GetHeight();
    // The path buffer: grown only when the new path is longer than its text.
    virtual void SetPath(KString pValue);
    virtual KString GetPath();
    virtual void SetStartFrame(int pValue);
    virtual int GetStartFrame();
    virtual void SetStopFrame(int pValue);
    virtual int GetStopFrame();
    virtual void SetPlaySpeed(double pValue);
    virtual double GetPlaySpeed();
    virtual void SetOffset(KTime pValue);
    virtual KTime GetOffset();
    virtual void SetInterlaceMode(int pValue);
    virtual int GetInterlaceMode();
    virtual void SetFreeRunning(bool pValue);
    virtual bool GetFreeRunning();
    virtual void SetLoop(bool pValue);
    virtual bool GetLoop();
    virtual void SetAccessMode(int pValue);
    virtual int GetAccessMode();

    // Null until a path is first set.
    const char* GetPathBuffer() const { return mPathBuffer; }
    bool StorePath(const char* pName);
    // The values, path, names and flags of another video.
    void CopyValues(KFbxVideo_internal& pOther);

    KPropertyTemplate<double> FrameRate;
    KPropertyTemplate<int> LastFrame;
    KPropertyTemplate<int> Width;
    KPropertyTemplate<int> Height;
    KPropertyTemplate<KString> Path;
    KPropertyTemplate<int> StartFrame;
    KPropertyTemplate<int> StopFrame;
    KPropertyTemplate<double> PlaySpeed;
    KPropertyTemplate<KTime> Offset;
    KPropertyTemplate<int> InterlaceMode;
    KPropertyTemplate<bool> FreeRunning;
    KPropertyTemplate<bool> Loop;
    KPropertyTemplate<int> AccessMode;

    KString mRelativeFileName;
    bool mUseMipMap;
    bool mOriginalFormat;
    KString mOriginalFilename;

private:
    KFbxVideo* mOwner;
    char* mPathBuffer;
    size_t mPathCapacity;
    double mFrameRate;
    int mLastFrame;
    int mWidth;
    int mHeight;
    int mStartFrame;
    int mStopFrame;
    double mPlaySpeed;
    KTime mOffset;
    int mInterlaceMode;
    bool mFreeRunning;
    bool mLoop;
    int mAccessMode;
};

#endif
