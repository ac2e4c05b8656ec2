// KErrorState: error code and message over a caller's message table, and the
// two process-wide records shared by textures and videos.
#include "fbxfilesdk/foundation/kerror.h"

KErrorState::KErrorState(const char* const* pMessages, int pMessageCount)
    : mLastErrorCode(-1), mMessageCount(pMessageCount), mMessages(pMessages)
{
}

KErrorState::~KErrorState() = default;

void KErrorState::Clear()
{
    mLastErrorCode = -1;
    mLastErrorText = "";
}

void KErrorState::SetLastErrorId(int pCode)
{
    mLastErrorCode = pCode;
    if (mMessages && pCode >= 0 && pCode < mMessageCount)
    {
        mLastErrorText = mMessages[pCode];
    }
    else
    {
        mLastErrorText = "";
    }
}

void KErrorState::SetLastErrorString(const char* pText)
{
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
    static KErrorState sState(sMessages, 1);
    return sState;
}

KErrorState& KGetVideoErrorState()
{
    static const char* const sMessages[] = {"Error"};
    static KErrorState sState(sMessages, 1);
    return sState;
}
