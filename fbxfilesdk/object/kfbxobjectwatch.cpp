// KFbxObjectWatch: linking a watch to its object's list and emptying the list
// when the object goes.
#include "fbxfilesdk/object/kfbxobjectwatch.h"

#include "fbxfilesdk/object/kfbxobject.h"

// Watching the object already watched does nothing, so the watch keeps its place in that object's
// list.
void KFbxObjectWatch::Watch(KFbxObject* pObject, void* pTyped)
{
    if (pObject == mObject)
    {
        return;
    }
    Unlink();
    if (!pObject || pObject->IsBeingDestroyed())
    {
        return;
    }
    mObject = pObject;
    mTyped = pTyped;
    // The new watch goes to the head of the object's list, ahead of any watches already there.
    mNext = pObject->mWatches;
    if (mNext)
    {
        mNext->mPrev = this;
    }
    pObject->mWatches = this;
}

void KFbxObjectWatch::Unlink()
{
    if (!mObject)
    {
        return;
    }
    if (mPrev)
    {
        mPrev->mNext = mNext;
    }
    else
    {
        // A watch with no previous one is the head, so the object's own pointer moves on to the
        // next.
        mObject->mWatches = mNext;
    }
    if (mNext)
    {
        mNext->mPrev = mPrev;
    }
    mObject = nullptr;
    mTyped = nullptr;
    mPrev = nullptr;
    mNext = nullptr;
}

void KFbxObjectWatch::ForgetObject(KFbxObject* pObject)
{
    // Each Unlink takes the head off and empties it, so the loop ends once the list is empty.
    while (KFbxObjectWatch* lWatch = pObject->mWatches)
    {
        lWatch->Unlink();
    }
}
