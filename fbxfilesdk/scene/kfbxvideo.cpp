// KFbxVideo: the clip properties, the path buffer and the file names that a
// video and the first texture it is connected to keep in step.
#include "fbxfilesdk/scene/kfbxvideo.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/knameat.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

namespace {

// Indexed by the interlace mode value, from 0 to 7.
const char* const kInterlaceModeNames[] = {"None",
                                           "Fields",
                                           "Half Frame Even",
                                           "Half Frame Odd",
                                           "Full Frame Even",
                                           "Full Frame Odd",
                                           "Full Frame Even/Odd",
                                           "Full Frame Odd/Even"};
// Indexed by the access mode value, from 0 to 2.
const char* const kAccessModeNames[] = {"Disk", "Memory", "Disk Async"};

// Has the signature of a plug text callback. The plug is ignored and only the value picks the
// name.
const char* InterlaceModeText(KPlug*, int pValue)
{
    return KFbxVideo::GetInterlaceModeName(pValue);
}

const char* AccessModeText(KPlug*, int pValue)
{
    return KFbxVideo::GetAccessModeName(pValue);
}

bool SameText(const char* pCurrent, const char* pName)
{
    // A null current path never matches, so the first SetFileName always stores the name.
    return pCurrent && std::strcmp(pCurrent, pName) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxVideo_internal::KFbxVideo_internal(KFbxVideo* pOwner)
    : KFbxTakeNodeContainer_internal(pOwner), mUseMipMap(false), mOriginalFormat(true), mOwner(pOwner),
      mPathBuffer(nullptr), mPathCapacity(0), mFrameRate(0.0), mLastFrame(0), mWidth(0), mHeight(0), mStartFrame(0),
      mStopFrame(0), mPlaySpeed(1.0), mOffset(0), mInterlaceMode(0), mFreeRunning(false), mLoop(false), mAccessMode(0)
{
// Binds each property by its own name to the Set and Get pair below, then registers it. Every read
// and write of the property goes through those members.
#define KFBXVIDEO_REGISTER(pName)                                                                                      \
    pName.InitCallbackProperty<&KFbxVideo_internal::Set##pName, &KFbxVideo_internal::Get##pName>(#pName, this);        \
    AddProperty(&pName);
    KFBXVIDEO_REGISTER(FrameRate)
    KFBXVIDEO_REGISTER(LastFrame)
    KFBXVIDEO_REGISTER(Width)
    KFBXVIDEO_REGISTER(Height)
    KFBXVIDEO_REGISTER(Path)
    KFBXVIDEO_REGISTER(StartFrame)
    KFBXVIDEO_REGISTER(StopFrame)
    KFBXVIDEO_REGISTER(PlaySpeed)
    KFBXVIDEO_REGISTER(Offset)
    KFBXVIDEO_REGISTER(InterlaceMode)
    KFBXVIDEO_REGISTER(FreeRunning)
    KFBXVIDEO_REGISTER(Loop)
    KFBXVIDEO_REGISTER(AccessMode)
#undef KFBXVIDEO_REGISTER
    InterlaceMode.SetValueType(eKPropertyEnum);
    // Installed as the user tag, so the enum property can show value names rather than bare
    // numbers.
    InterlaceMode.GetInfo().SetUserTag(&InterlaceModeText);
    AccessMode.SetValueType(eKPropertyEnum);
    AccessMode.GetInfo().SetUserTag(&AccessModeText);
}

KFbxVideo_internal::~KFbxVideo_internal()
{
    KPlugDestructOnce(*this);
}

void KFbxVideo_internal::Destruct()
{
    // The pointer and capacity are reset, so a later StorePath allocates anew rather than reusing
    // the freed block. The base part is destroyed last.
    KMemoryFree(mPathBuffer);
    mPathBuffer = nullptr;
    mPathCapacity = 0;
    KFbxTakeNodeContainer_internal::Destruct();
}

KPlugClassInfo* KFbxVideo_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxVideo_internal;
}

bool KFbxVideo_internal::StorePath(const char* pName)
{
    if (!pName)
    {
        return false;
    }
    // lSize counts the terminator. The buffer grows only when lSize exceeds the capacity and never
    // shrinks. With capacity 10, storing "abc" (4 bytes) reuses the buffer, while a 12-character
    // name (13 bytes) reallocates to 13.
    const size_t lSize = std::strlen(pName) + 1;
    if (lSize > mPathCapacity)
    {
        // The result goes into lBuffer first, so on failure mPathBuffer, mPathCapacity and the old
        // text are left untouched and false is returned.
        char* lBuffer = static_cast<char*>(KMemoryRealloc(mPathBuffer, lSize));
        if (!lBuffer)
        {
            return false;
        }
        mPathBuffer = lBuffer;
        mPathCapacity = lSize;
    }
    std::memcpy(mPathBuffer, pName, lSize);
    return true;
}

void KFbxVideo_internal::SetPath(KString pValue)
{
    // The result is dropped, so a failed store leaves the previous path in place.
    StorePath(pValue.Buffer());
}

KString KFbxVideo_internal::GetPath()
{
    // Answers an empty string when no path was set, whereas GetFileName answers null.
    return KString(mPathBuffer ? mPathBuffer : "");
}

// Defines each plain pair as a store into, and a read of, the matching m-prefixed field.
#define KFBXVIDEO_DEFINE_PAIR(pType, pName)                                                                            \
    void KFbxVideo_internal::Set##pName(pType pValue)                                                                  \
    {                                                                                                                  \
        m##pName = pValue;                                                                                             \
    }                                                                                                                  \
    pType KFbxVideo_internal::Get##pName()                                                                             \
    {                                                                                                                  \
        return m##pName;                                                                                               \
    }
KFBXVIDEO_DEFINE_PAIR(double, FrameRate)
KFBXVIDEO_DEFINE_PAIR(int, LastFrame)
KFBXVIDEO_DEFINE_PAIR(int, Width)
KFBXVIDEO_DEFINE_PAIR(int, Height)
KFBXVIDEO_DEFINE_PAIR(int, StartFrame)
KFBXVIDEO_DEFINE_PAIR(int, StopFrame)
KFBXVIDEO_DEFINE_PAIR(double, PlaySpeed)
KFBXVIDEO_DEFINE_PAIR(KTime, Offset)
KFBXVIDEO_DEFINE_PAIR(int, InterlaceMode)
KFBXVIDEO_DEFINE_PAIR(bool, FreeRunning)
KFBXVIDEO_DEFINE_PAIR(bool, Loop)
KFBXVIDEO_DEFINE_PAIR(int, AccessMode)
#undef KFBXVIDEO_DEFINE_PAIR

void KFbxVideo_internal::CopyValues(KFbxVideo_internal& pOther)
{
    mFrameRate = pOther.mFrameRate;
    mLastFrame = pOther.mLastFrame;
    mWidth = pOther.mWidth;
    mHeight = pOther.mHeight;
    // The path is copied only when the other video has one; otherwise this video keeps its own
    // path.
    if (pOther.mPathBuffer)
    {
        StorePath(pOther.mPathBuffer);
    }
    mStartFrame = pOther.mStartFrame;
    mStopFrame = pOther.mStopFrame;
    mPlaySpeed = pOther.mPlaySpeed;
    mOffset = pOther.mOffset;
    mInterlaceMode = pOther.mInterlaceMode;
    mFreeRunning = pOther.mFreeRunning;
    mLoop = pOther.mLoop;
    mAccessMode = pOther.mAccessMode;
    // Names and flags are copied directly and are not forwarded to any texture.
    mRelativeFileName = pOther.mRelativeFileName;
    mUseMipMap = pOther.mUseMipMap;
    mOriginalFormat = pOther.mOriginalFormat;
    mOriginalFilename = pOther.mOriginalFilename;
}

// ---------------------------------------------------------------------------
// KFbxVideo

KFBXOBJECT_IMPLEMENT(KFbxVideo)

KFbxVideo::KFbxVideo(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &KGetVideoErrorState), mInternal(nullptr)
{
    // mInternal stays null if the allocation fails, and every accessor below checks for that.
    // Construct runs only on a successful allocation.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxVideo_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    AddDefaultTakeNode();
    Reset();
    MirrorInternalProperties();
}

KFbxVideo::~KFbxVideo() = default;

// The value is used as the index into the name table.
const char* KFbxVideo::GetInterlaceModeName(int pValue)
{
    return KNameAt(kInterlaceModeNames, pValue);
}

const char* KFbxVideo::GetAccessModeName(int pValue)
{
    return KNameAt(kAccessModeNames, pValue);
}

// Only the mip-map flag, the original-format flag and the original file name go back to their
// defaults. The clip values and both paths are kept.
void KFbxVideo::Reset()
{
    if (mInternal)
    {
        mInternal->mUseMipMap = false;
        mInternal->mOriginalFormat = true;
        mInternal->mOriginalFilename.Clear();
    }
}

const char* KFbxVideo::GetFileName() const
{
    return mInternal ? mInternal->GetPathBuffer() : nullptr;
}

bool KFbxVideo::SetFileName(const char* pName)
{
    // Null or empty names are refused before anything changes.
    if (!pName || !*pName || !mInternal)
    {
        return false;
    }
    // An unchanged name returns true without touching the texture.
    if (SameText(mInternal->GetPathBuffer(), pName))
    {
        return true;
    }
    // On a failed store, false is returned and both the video and its texture keep the old name.
    if (!mInternal->StorePath(pName))
    {
        return false;
    }
    // The texture calls back only when its name differs, which it no longer does.
    if (KFbxTexture* lTexture = static_cast<KFbxTexture*>(GetDstObject(KFbxTexture::ClassId, 0)))
    {
        lTexture->SetFileName(mInternal->GetPathBuffer());
    }
    return true;
}

const char* KFbxVideo::GetRelativeFileName() const
{
    return mInternal ? mInternal->mRelativeFileName.Buffer() : nullptr;
}

bool KFbxVideo::SetRelativeFileName(const char* pName)
{
    if (!pName || !*pName || !mInternal)
    {
        return false;
    }
    // The comparison is KString equality; an equal name returns true with no texture update.
    if (mInternal->mRelativeFileName == pName)
    {
        return true;
    }
    mInternal->mRelativeFileName = pName;
    // As with SetFileName, only the first texture destination receives the new relative name.
    if (KFbxTexture* lTexture = static_cast<KFbxTexture*>(GetDstObject(KFbxTexture::ClassId, 0)))
    {
        lTexture->SetRelativeFileName(mInternal->mRelativeFileName.Buffer());
    }
    return true;
}

void KFbxVideo::SetUseMipMap(bool pUseMipMap)
{
    if (mInternal)
    {
        mInternal->mUseMipMap = pUseMipMap;
    }
}

bool KFbxVideo::GetUseMipMap() const
{
    // Answers false when there is no internal part.
    return mInternal && mInternal->mUseMipMap;
}

void KFbxVideo::SetOriginalFormat(bool pOriginalFormat)
{
    if (mInternal)
    {
        mInternal->mOriginalFormat = pOriginalFormat;
    }
}

bool KFbxVideo::GetOriginalFormat() const
{
    return mInternal && mInternal->mOriginalFormat;
}

// Unlike SetFileName, pName is not checked here; it goes straight to the KString assignment.
void KFbxVideo::SetOriginalFilename(const char* pName)
{
    if (mInternal)
    {
        mInternal->mOriginalFilename = pName;
    }
}

const char* KFbxVideo::GetOriginalFilename() const
{
    return mInternal ? mInternal->mOriginalFilename.Buffer() : nullptr;
}

bool KFbxVideo::ConnectNotify(const KFbxConnectEvent& pEvent)
{
    // Acts only after a source connection in which this video is the source. The texture branch is
    // tested first.
    if (pEvent.mType == eKFbxConnectAfterSrc && pEvent.mSrc == this && pEvent.mDst &&
        pEvent.mDst->Is(KFbxTexture::ClassId))
    {
        // A texture takes the names of the video it is given.
        KFbxTexture* lTexture = static_cast<KFbxTexture*>(pEvent.mDst);
        lTexture->SetFileName(GetFileName());
        lTexture->SetRelativeFileName(GetRelativeFileName());
        lTexture->SetMediaName(GetName());
    }
    else if (pEvent.mType == eKFbxConnectAfterSrc && pEvent.mSrc == this && pEvent.mDst &&
             pEvent.mDst->Is(KFbxLight::ClassId))
    {
        // A light projects the video it is given as its gobo.
        static_cast<KFbxLight*>(pEvent.mDst)->SetGoboFileName(GetFileName());
    }
    // The base class is notified in every case, and its result is returned.
    return KFbxTakeNodeContainer::ConnectNotify(pEvent);
}

void KFbxVideo::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxTakeNodeContainer::DestroyDependents(pRecursive, pDependents);
    // Cleared after the base has destroyed the dependents, so every later accessor takes its null
    // branch and answers defaults.
    mInternal = nullptr;
}

int KFbxVideo::GetNameSpaceType() const
{
    return 5;
}

KFbxObject* KFbxVideo::Clone(int pCloneType) const
{
    // Only clone type 2 is supported; any other type returns null.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxVideo* lCopy = KFbxVideo::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        // The base part is copied first, then the internal values. If either video lacks an
        // internal part, the copy keeps the values Create gave it.
        lCopy->KFbxTakeNodeContainer::CopyFrom(this);
        if (lCopy->mInternal && mInternal)
        {
            lCopy->mInternal->CopyValues(*mInternal);
        }
    }
    return lCopy;
}

KFbxObject_internal* KFbxVideo::GetInternal() const
{
    return mInternal;
}

KString KFbxVideo::GetTypeName() const
{
    return KString("Clip");
}

void KFbxVideo::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("Clip", 0);
}

void KFbxVideo::AddChannels(KFbxTakeNode* pTakeNode)
{
    // The take node gets channels for the internal properties registered in the constructor.
    AddInternalPropertyChannels(pTakeNode);
}
