// KProgress: status and detail texts, a progress value and the cancel flags;
// the announcements of the readers and writers are accepted and dropped.
#include "fbxfilesdk/object/kprogress.h"

#include <new>

namespace {
// One per thread: the readers of two threads write their status at once. The
// thread's progress goes with the thread.
struct ThreadProgress
{
    // The progress that this thread's slot owns, or null before the first GetGlobalProgress.
    IProgress* mProgress = nullptr;

    ~ThreadProgress()
    {
        // The slot is emptied before Destroy, so the destructor's check of the slot finds nothing
        // to clear.
        IProgress* lProgress = mProgress;
        mProgress = nullptr;
        if (lProgress)
        {
            lProgress->Destroy(0);
        }
    }
};
// thread_local gives each thread its own slot, and the slot's destructor runs when that thread
// ends.
thread_local ThreadProgress tGlobalProgress;
} // namespace

KProgress::KProgress() : mCancelRequested(false), mCancelSeen(false) {}

KProgress::~KProgress()
{
    // Emptying the slot makes the next GetGlobalProgress create a new progress rather than return
    // a deleted one.
    if (tGlobalProgress.mProgress == static_cast<IProgress*>(this))
    {
        tGlobalProgress.mProgress = nullptr;
    }
}

IProgress* KProgress::CreateInstance()
{
    KProgress* lProgress = new (std::nothrow) KProgress;
    return lProgress ? static_cast<IProgress*>(lProgress->GetInterface(kInterfaceIProgress, 0)) : nullptr;
}

IProgress* KProgress::GetGlobalProgress()
{
    if (!tGlobalProgress.mProgress)
    {
        // If creation fails, the slot stays null and the next call tries again.
        tGlobalProgress.mProgress = CreateInstance();
    }
    return tGlobalProgress.mProgress;
}

void* KProgress::GetInterface(uint32_t pInterfaceId, int)
{
    switch (pInterfaceId)
    {
    case kInterfaceIKObject:
    // Both ids return the IRegister base, so a caller must cast the result back to IRegister and
    // not to another base.
    case kInterfaceIRegister: return static_cast<IRegister*>(this);
    case kInterfaceIProgress: return static_cast<IProgress*>(this);
    default: return nullptr;
    }
}

void KProgress::Destroy(int)
{
    // The object deletes itself, so no pointer to it may be used after this call.
    delete this;
}

bool KProgress::Register(uint32_t, void*, KEventCallback, int)
{
    return true;
}

bool KProgress::Unregister(uint32_t, void*, KEventCallback)
{
    return true;
}

bool KProgress::SetRange(int, int, int)
{
    return true;
}

bool KProgress::SetTitle(const char*)
{
    return true;
}

bool KProgress::SetStepCount(int)
{
    return true;
}

bool KProgress::SetStepWeight(int)
{
    return true;
}

const char* KProgress::GetStatus()
{
    return mStatus.Buffer();
}

const char* KProgress::GetStatusDetail()
{
    return mDetail.Buffer();
}

int KProgress::GetProgressValue()
{
    // Steps are not counted here: the value stays at its start.
    return 0;
}

void KProgress::Refresh() {}

void KProgress::Advance(int) {}

const char* KProgress::GetEmptyText()
{
    return "";
}

void KProgress::PushLevel(int) {}

void KProgress::PopLevel(int) {}

void KProgress::Reset()
{
    mCancelRequested = false;
    mCancelSeen = false;
}

bool KProgress::IsCancelRequested()
{
    // Asking marks the flag as seen even when no cancel is pending, so WasCancelSeen tells whether
    // the reader checked at all.
    mCancelSeen = true;
    return mCancelRequested;
}

bool KProgress::WasCancelSeen()
{
    return mCancelSeen;
}

void KProgress::RequestCancel()
{
    // The request stays set until Reset clears it.
    mCancelRequested = true;
}

void KProgress::BeginTask() {}

void KProgress::EndTask() {}

void KProgress::SetStatus(const char* pStatus)
{
    // A new status always drops the old detail text.
    mStatus = pStatus;
    mDetail.Clear();
}

void KProgress::StepDone() {}

void KProgress::SetStatus(const KString& pStatus)
{
    SetStatus(pStatus.Buffer());
}

void KProgress::ClearStatus()
{
    mStatus.Clear();
    mDetail.Clear();
}

void KProgress::SetTotalSteps(int) {}

void KProgress::Update(int, int) {}

void KProgress::Close() {}
