// KFbxFormatRegistry: the reference-counted singleton. Its state is plain data,
// so it is valid before any static constructor has run.
#include "fbxfilesdk/fileio/kfbxformatregistry.h"

#include <new>

namespace {
KFbxFormatRegistry* gRegistry = nullptr;
int gReferences = 0;
} // namespace

void KFbxFormatRegistry::Acquire()
{
    if (!gRegistry)
    {
        gRegistry = new (std::nothrow) KFbxFormatRegistry;
        if (!gRegistry)
        {
            return;
        }
    }
    ++gReferences;
}

void KFbxFormatRegistry::Release()
{
    if (gReferences == 0)
    {
        return;
    }
    if (--gReferences == 0)
    {
        delete gRegistry;
        gRegistry = nullptr;
    }
}

KFbxFormatRegistry* KFbxFormatRegistry::Get()
{
    return gRegistry;
}
