// KFCurveBackup: copies of the curves an edit over several curves will change,
// kept aside while it runs, so that an edit refused memory part-way can put
// every curve back and change nothing (the span replacement of a channel tree
// and the layer merges use it).
#ifndef FBXFILESDK_ANIMATION_KFCURVEBACKUP_H
#define FBXFILESDK_ANIMATION_KFCURVEBACKUP_H

#include "fbxfilesdk/foundation/kmemory.h"

class KFCurve;
class KFCurveNode;

class KFCurveBackup
{
public:
    KFCurveBackup() = default;
    // Destroys the copies; the curves keep what they hold.
    ~KFCurveBackup();
    KFCurveBackup(const KFCurveBackup&) = delete;
    KFCurveBackup& operator=(const KFCurveBackup&) = delete;

    // Keeps a copy of the curve of pNode and of every node below it (not of
    // its other layers). False, with the failure counted, when the memory for
    // a copy is refused.
    [[nodiscard]] bool AddTree(const KFCurveNode* pNode);
    // Gives every kept curve back what it held when it was copied. The curves
    // must still be alive.
    void Restore();
    // While marked, the span replacements of the kept curves make no copy of
    // their own: the owner restores the backup after any refusal. Unmark
    // before a kept curve may be destroyed.
    void MarkKeptAside(bool pKeptAside);

private:
    [[nodiscard]] bool Add(KFCurve* pCurve);

    struct Kept
    {
        KFCurve* mCurve;
        KFCurve* mCopy;
    };
    KMemoryVector<Kept> mKept;
};

#endif
