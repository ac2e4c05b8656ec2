// Linked with one layer of the library, whole, and the layers below it: the
// program builds only when nothing in that layer calls a layer above. The
// registry's hook is the one way up; here it stands in, never called.
#include "fbxfilesdk/object/kfbxregistryhooks.h"

const KFbxRegistryHooks& KFbxGetRegistryHooks()
{
    static const KFbxRegistryHooks sNone = {};
    return sNone;
}

int main()
{
    return 0;
}
