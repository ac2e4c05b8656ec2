// KErrorState: error code and message over a caller's message table, and the
// two records shared by textures and videos, one pair per thread.
#include "fbxfilesdk/foundation/kerror.h"

KErrorState::KErrorState(const char* const* pMessages, int pMessageCount)
    : mLastErrorCode(-1), mMessageCount(pMessageCount), mTableText(nullptr), mMessages(pMessages)
{
}

KErrorState::~KErrorState() = default;

void KErrorState::Clear()
{
    mLastErrorCode = -1;
    mTableText = nullptr;
    mLastErrorText = "";
}

void KErrorState::SetLastErrorId(int pCode)
{
    mLastErrorCode = pCode;
    mTableText = (mMessages && pCode >= 0 && pCode < mMessageCount) ? mMessages[pCode] : "";
    if (!mTableText)
    {
        // A null entry reads as the invalid string's text, as before.
        mLastErrorText = static_cast<const char*>(nullptr);
    }
}

void KErrorState::SetLastErrorString(const char* pText)
{
    mTableText = nullptr;
    mLastErrorText = pText;
}

void KErrorState::SetLastError(int pCode, const char* pText)
{
    SetLastErrorId(pCode);
    SetLastErrorString(pText);
}

KErrorState& KGetTakeNodeErrorState()
{
    static const char* const sMessages[] = {"Take node error"};
    thread_local KErrorState tState(sMessages, 1);
    return tState;
}

KErrorState& KGetVideoErrorState()
{
    static const char* const sMessages[] = {"Error"};
    thread_local KErrorState tState(sMessages, 1);
    return tState;
}
