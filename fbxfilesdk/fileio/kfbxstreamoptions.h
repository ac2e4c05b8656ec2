// The base of the options a reader or writer takes: named, typed settings kept
// as the properties of the options object and found by name, with the value
// copies that cloning options needs.
#ifndef FBXFILESDK_FILEIO_KFBXSTREAMOPTIONS_H
#define FBXFILESDK_FILEIO_KFBXSTREAMOPTIONS_H

#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"

class KFbxStreamOptions;

// The private part of options objects.
class KFbxStreamOptions_internal : public KFbxObject_internal
{
public:
    explicit KFbxStreamOptions_internal(KFbxStreamOptions* pOwner);
    ~KFbxStreamOptions_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxStreamOptions : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxStreamOptions, KFbxObject)

public:
    // The one clone type options answer.
    static const int eDeepClone = 2;

    // The option of that name (case-sensitive); an invalid handle when absent.
    KFbxProperty GetOption(const char* pName) const;
    // True when the option exists, is of type bool and took the value.
    bool SetOptionValue(const char* pName, bool pValue);
    // Copies pSource's value into option pIndex when both are of one type
    // among bool, integer, double, float, text and time; false otherwise
    // (nothing changes).
    bool CopyOptionValue(int pIndex, const KFbxProperty& pSource);
    // Bools false, numbers 0, texts empty, times 0; other types keep their values.
    virtual void Reset();

    // New options of the same class, name and option values; null for any
    // clone type but eDeepClone.
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

protected:
    // Copies the source's option values by index, first giving this object
    // the options it lacks with the source's names, types and labels.
    void CopyOptionsFrom(const KFbxStreamOptions& pSource);

private:
    KFbxStreamOptions_internal* mInternal;
};

// The text of a string property; empty when it holds none.
KString GetPropertyString(const KFbxProperty& pProperty);
// The time of a time property; 0 ticks when it holds none.
KTime GetPropertyTime(const KFbxProperty& pProperty);

#endif
