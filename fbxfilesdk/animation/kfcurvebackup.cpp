// KFCurveBackup: whole copies of curves (keys, value, extrapolation) made with
// KFCurve::CopyFrom, and written back the same way.
#include "fbxfilesdk/animation/kfcurvebackup.h"

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"

KFCurveBackup::~KFCurveBackup()
{
    for (const Kept& lKept : mKept)
    {
        KFCurve::Destroy(lKept.mCopy);
    }
}

bool KFCurveBackup::AddTree(const KFCurveNode* pNode)
{
    // As deep as the channel tree, which the readers build no deeper than
    // their bound on nested blocks.
    if (!pNode)
    {
        return true;
    }
    if (!Add(pNode->FCurveGet()))
    {
        return false;
    }
    for (int i = 0; i < pNode->GetCount(); ++i)
    {
        if (!AddTree(pNode->Get(i)))
        {
            return false;
        }
    }
    return true;
}

bool KFCurveBackup::Add(KFCurve* pCurve)
{
    if (!pCurve)
    {
        return true;
    }
    const size_t lFailures = KMemoryGetFailureCount();
    if (mKept.size() == mKept.capacity() && !KMemoryTry([&] { mKept.reserve(2 * mKept.size() + 4); }))
    {
        return false;
    }
    KFCurve* lCopy = KFCurve::Create();
    if (!lCopy)
    {
        KMemoryNoteFailure();
        return false;
    }
    lCopy->CopyFrom(*pCurve, true);
    if (KMemoryGetFailureCount() != lFailures)
    {
        KFCurve::Destroy(lCopy);
        return false;
    }
    mKept.push_back({pCurve, lCopy});
    return true;
}

void KFCurveBackup::Restore()
{
    for (const Kept& lKept : mKept)
    {
        lKept.mCurve->CopyFrom(*lKept.mCopy, true);
    }
}

void KFCurveBackup::MarkKeptAside(bool pKeptAside)
{
    for (const Kept& lKept : mKept)
    {
        lKept.mCurve->mKeptAside = pKeptAside;
    }
}
