// KErrorState: how a library object remembers its last failure, a code and a
// message. Each owning class hands over its own fixed table of messages indexed
// by its codes; setting a code takes the matching message.
#ifndef FBXFILESDK_FOUNDATION_KERROR_H
#define FBXFILESDK_FOUNDATION_KERROR_H

#include "fbxfilesdk/foundation/kstring.h"

class KErrorState
{
public:
    // The table stays the caller's and must outlive the record; entries may be null.
    KErrorState(const char* const* pMessages, int pMessageCount);
    ~KErrorState();

    // No error: code -1 and an empty text.
    void Clear();
    // Stores the code and its table message (kept by pointer: the table outlives
    // the record); a code outside the table gives an empty text, a null entry an
    // invalid one (which reads as empty).
    void SetLastErrorId(int pCode);
    // Replaces the text only; a null text leaves it invalid.
    void SetLastErrorString(const char* pText);
    // The code, then the given text in place of the table's.
    void SetLastError(int pCode, const char* pText);

    int GetLastErrorID() const { return mLastErrorCode; }
    const char* GetLastErrorString() const { return mTableText ? mTableText : mLastErrorText.Buffer(); }
    int GetMessageCount() const { return mMessageCount; }

private:
    int mLastErrorCode;
    int mMessageCount;
    // A table message is not copied: errors are set on hot paths (every node's
    // new attribute), and the table's text stays valid longer than a copy would.
    // Null when the text is the string's.
    const char* mTableText;
    KString mLastErrorText;
    const char* const* mMessages;
};

// Records shared by every object of a kind: the one of textures, whose single
// message is "Take node error", and the one of videos, whose single message is
// "Error". Each thread has a pair of its own, so that imports in two threads
// never write one text at once: a failure is read on the thread it happened
// in. Built on a thread's first use, destroyed when the thread ends, so an
// object asks for the record each time it reports rather than keeping it.
KErrorState& KGetTakeNodeErrorState();
KErrorState& KGetVideoErrorState();

#endif
