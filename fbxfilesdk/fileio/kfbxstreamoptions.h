// The base of the options a reader or writer takes: named, typed settings kept
// as the properties of the options object and found by name.
#ifndef FBXFILESDK_FILEIO_KFBXSTREAMOPTIONS_H
#define FBXFILESDK_FILEIO_KFBXSTREAMOPTIONS_H

#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"

class KFbxStreamOptions : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxStreamOptions, KFbxObject)

public:
    // The option of that name (case-sensitive); an invalid handle when absent.
    KFbxProperty GetOption(const char* pName) const;
    // True when the option exists, is of type bool and took the value.
    bool SetOptionValue(const char* pName, bool pValue);
    // Bools false, numbers 0, texts empty, times 0; other types keep their values.
    virtual void Reset();
};

// The text of a string property; empty when it holds none.
KString GetPropertyString(const KFbxProperty& pProperty);

#endif
