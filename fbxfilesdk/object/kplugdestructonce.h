// KPlugDestructOnce: the destruct step that the destructor of every private
// part (and of other plugs that own properties) runs. It sits just above the
// plug layer so that every subsystem from the animation curves up shares it.
#ifndef FBXFILESDK_ANIMATION_KPLUGDESTRUCTONCE_H
#define FBXFILESDK_ANIMATION_KPLUGDESTRUCTONCE_H

#include "fbxfilesdk/object/kplug.h"

// Runs the plug's destruct step unless it already ran. Called from each level's
// destructor, so the most derived level that is destroyed first runs it, while
// its own class identity and overrides are still in force; the levels below
// then find the plug destroying and skip it.
inline void KPlugDestructOnce(KPlug& pPlug)
{
    if (!pPlug.HasStateFlag(eKPlugDestroying))
    {
        pPlug.ResetStateFlag();
        pPlug.Destruct();
    }
}

#endif
