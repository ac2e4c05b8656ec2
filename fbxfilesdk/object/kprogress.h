// Progress reporting: IProgress, the interface the FBX readers and writers
// report their progress to and read a cancel request from, and KProgress, the
// library's own implementation, which keeps a status text and the cancel state
// and ignores the rest. One KProgress serves the whole process.
#ifndef FBXFILESDK_OBJECT_KPROGRESS_H
#define FBXFILESDK_OBJECT_KPROGRESS_H

#include <cstdint>

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kfbxobjectmanager.h"
#include "fbxfilesdk/object/kplug.h"

const uint32_t kInterfaceIProgress = 12;

class IProgress : public IKObject
{
public:
    virtual bool SetRange(int pMinimum, int pMaximum, int pStep) = 0;
    virtual bool SetTitle(const char* pTitle) = 0;
    virtual bool SetStepCount(int pCount) = 0;
    virtual bool SetStepWeight(int pWeight) = 0;
    virtual const char* GetStatus() = 0;
    virtual const char* GetStatusDetail() = 0;
    virtual int GetProgressValue() = 0;
    virtual void Refresh() = 0;
    virtual void Advance(int pSteps) = 0;
    virtual const char* GetEmptyText() = 0;
    virtual void PushLevel(int pWeight) = 0;
    virtual void PopLevel(int pLevel) = 0;
    // Back to the start: no progress, no cancel request.
    virtual void Reset() = 0;
    // Whether a cancel was requested; the reader has now seen the request flag.
    virtual bool IsCancelRequested() = 0;
    virtual bool WasCancelSeen() = 0;
    virtual void RequestCancel() = 0;
    // A reader announces the start of a read.
    virtual void BeginTask() = 0;
    // A reader announces the end of a read.
    virtual void EndTask() = 0;
    // A new status with an empty detail.
    virtual void SetStatus(const char* pStatus) = 0;
    // A reader announces that a step is done.
    virtual void StepDone() = 0;
    virtual void SetStatus(const KString& pStatus) = 0;
    virtual void ClearStatus() = 0;
    // A reader announces the number of steps of a read.
    virtual void SetTotalSteps(int pTotal) = 0;
    // A reader reports its position while reading.
    virtual void Update(int pDone, int pTotal) = 0;
    virtual void Close() = 0;
};

class KProgress : public IRegister, public IProgress
{
public:
    KProgress();
    // When this is the calling thread's progress, it has none any more.
    ~KProgress() override;
    KProgress(const KProgress&) = delete;
    KProgress& operator=(const KProgress&) = delete;

    // A new progress on the heap, as its IProgress part; null when memory runs out.
    static IProgress* CreateInstance();
    // The calling thread's progress, created on its first use and destroyed
    // when the thread ends; null when memory runs out.
    static IProgress* GetGlobalProgress();

    // Ids 0 and 3 give the object (its IRegister part), 12 its IProgress part.
    void* GetInterface(uint32_t pInterfaceId, int pReserved) override;
    void Destroy(int pReserved) override;
    // Accepted without effect.
    bool Register(uint32_t pEventId, void* pUserData, KEventCallback pCallback, int pPriority) override;
    bool Unregister(uint32_t pEventId, void* pUserData, KEventCallback pCallback) override;

    // Accepted without effect.
    bool SetRange(int pMinimum, int pMaximum, int pStep) override;
    bool SetTitle(const char* pTitle) override;
    bool SetStepCount(int pCount) override;
    bool SetStepWeight(int pWeight) override;
    const char* GetStatus() override;
    const char* GetStatusDetail() override;
    // Always 0.
    int GetProgressValue() override;
    void Refresh() override;
    void Advance(int pSteps) override;
    // Always "".
    const char* GetEmptyText() override;
    void PushLevel(int pWeight) override;
    void PopLevel(int pLevel) override;
    void Reset() override;
    bool IsCancelRequested() override;
    bool WasCancelSeen() override;
    void RequestCancel() override;
    void BeginTask() override;
    void EndTask() override;
    void SetStatus(const char* pStatus) override;
    void StepDone() override;
    void SetStatus(const KString& pStatus) override;
    void ClearStatus() override;
    void SetTotalSteps(int pTotal) override;
    void Update(int pDone, int pTotal) override;
    void Close() override;

private:
    KString mStatus;
    KString mDetail;
    bool mCancelRequested;
    bool mCancelSeen;
};

#endif
