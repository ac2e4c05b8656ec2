// KPlugDestructOnce: the destruct step that the destructor of every private
// part (and of other plugs that own properties) runs. It sits in the plug
// layer so that the plugs, properties and objects here and every subsystem
// above share it.
#ifndef FBXFILESDK_OBJECT_KPLUGDESTRUCTONCE_H
#define FBXFILESDK_OBJECT_KPLUGDESTRUCTONCE_H

#include "fbxfilesdk/object/kplug.h"

// Runs the plug's destruct step unless it already ran. Called from each level's
// destructor, so the most derived level that is destroyed first runs it, while
// its own class identity and overrides are still in force; the levels below
// then find the plug destroying and skip it. pResetState first resets the
// plug's state (an object leaves its container's selection, and says so); the
// bare object and the object's own private part keep theirs.
inline void KPlugDestructOnce(KPlug& pPlug, bool pResetState = true)
{
    if (!pPlug.HasStateFlag(eKPlugDestroying))
    {
        if (pResetState)
        {
            pPlug.ResetStateFlag();
        }
        pPlug.Destruct();
    }
}

#endif
