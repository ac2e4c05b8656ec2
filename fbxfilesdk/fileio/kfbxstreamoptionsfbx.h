// The stream options of the FBX reader and writer; the writer's come
// from the FBX writers outside this library. The reader's options tell which
// content to read, the password of a locked file, the counts and takes that
// the file's summary describes, and its scene information.
#ifndef FBXFILESDK_FILEIO_KFBXSTREAMOPTIONSFBX_H
#define FBXFILESDK_FILEIO_KFBXSTREAMOPTIONSFBX_H

#include "fbxfilesdk/fileio/kfbxstreamoptions.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"

class KFbxSceneInfo;

class KFbxStreamOptionsFbxReader : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsFbxReader, KFbxStreamOptions)

public:
    void Construct() override;
    // Deletes the take infos and the scene info, then every bool option
    // true except "TEMPLATE" and "MERGE LAYER AND TIMEWARP", counts 0, texts empty.
    void Reset() override;
    // The option values and copies of the take infos and of the scene info.
    KFbxObject* Clone(int pCloneType) const override;

    // Whether the bool option of that name is on in pOptions. A read without
    // options, or options without that one, reads everything: it counts as on.
    static bool IsOptionOn(const KFbxStreamOptionsFbxReader* pOptions, const char* pName);
    // The base's answer: the first option of that name. While the options
    // made by the constructor still stand at their places, one of theirs is
    // found at its place instead of by a search of the whole list.
    KFbxProperty GetOption(const char* pName) const;
    // A removed option may move the others: they are searched for from then on.
    void PropertyRemoved(KFbxProperty& pProperty) override;

    // The file's takes (KFbxTakeInfo, owned: deleted by Reset and the destructor).
    KPointerArray mTakeInfo;
    // Owned (destroyed by Reset and the destructor), or null; its thumbnail is
    // not owned.
    KFbxSceneInfo* mSceneInfo;
    // Destroys the scene info and leaves null.
    void DestroySceneInfo();

private:
    // Every option of the constructor's table was made, at the index of its
    // row, and none has been removed since.
    bool mOptionsInPlace;
};

class KFbxStreamOptionsFbxWriter : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsFbxWriter, KFbxStreamOptions)
};

#endif
