// KFbxCache: the scene object that stands for one vertex-cache file set on disk, either a
// point-cache file (".pc2") or a chunked cache (an ".xml" description beside ".mc" data
// files). Vertex-cache deformers point to it; the game converts, opens and reads it per frame.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_KFBXCACHE_H
#define FBXFILESDK_COMPONENTS_AWCACHE_KFBXCACHE_H

#include <cstdint>

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/object/kfbxobject.h"

class KFbxCache;
class awCacheFileInterface;
class awPointCache2IO;

// The private part: the open files and the scratch buffer of frame reads.
class KFbxCache_internal : public KFbxObject_internal
{
public:
    explicit KFbxCache_internal(KFbxCache* pOwner);
    ~KFbxCache_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
    // Closes and deletes both file objects.
    void Destruct() override;

    // The create flag of the last successful open: 0 read, non-zero write.
    int mOpenMode;
    float* mSampleBuffer;
    uint32_t mSampleBufferSize;
    awCacheFileInterface* mCacheFile;
    awPointCache2IO* mPointCacheFile;
};

class KFbxCache : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxCache, KFbxObject)

public:
    enum EFileFormat
    {
        eUNKNOWN = 0,
        ePC2 = 1,
        eMC = 2
    };

    enum EError
    {
        eUNSUPPORTED_ARCHITECTURE = 0,
        eINVALID_ABSOLUTE_PATH,
        eINVALID_SAMPLING_RATE,
        eINVALID_CACHE_FORMAT,
        eUNSUPPORTED_FILE_VERSION,
        eCONVERSION_FROM_PC2_FAILED,
        eCONVERSION_FROM_MC_FAILED,
        eCACHE_FILE_NOT_FOUND,
        eCACHE_FILE_NOT_OPENED,
        eCACHE_FILE_NOT_CREATED,
        eINVALID_OPEN_FLAG,
        eERROR_WRITING_SAMPLES,
        eERROR_READING_SAMPLES,
        eERROR_COUNT
    };

    // Each name goes into its property; null leaves that property as it is.
    void SetCacheFileName(const char* pRelativeFileName, const char* pAbsoluteFileName);
    void GetCacheFileName(KString& pRelativeFileName, KString& pAbsoluteFileName) const;
    // Whether a file that the absolute name does not give is looked for under the relative
    // name against the current directory; it is by default. A reader switches this off: it
    // has looked for the relative name where it belongs, in the model's own folder tree,
    // and a name from a model file must lead to no file elsewhere.
    void SetSearchCurrentDirectory(bool pSearch) { mSearchCurrentDirectory = pSearch; }
    bool SetCacheFileFormat(int pFileFormat);
    int GetCacheFileFormat() const;

    // pCreate 0 opens an existing cache for reading, non-zero creates one for writing.
    // pFileMode 1 writes one chunked data file per frame, any other value one data file.
    bool OpenFile(int pCreate, int pFileMode, double pFrameRate, const char* pChannelName, int pSampleCount,
                  int pPointCount, double pStartFrame);
    bool OpenFileForRead();

    // -1 on error; 0 for a null or empty name, an unknown name and for point caches.
    int GetChannelIndex(const char* pChannelName);
    // Chunked caches: the element type that Read writes (awCacheChannel's type codes).
    bool GetChannelDataType(int pChannelIndex, int& pDataType);
    // Chunked caches: one sample of the channel at the time, in the channel's own element
    // type, for pPointCount elements.
    bool Read(int pChannelIndex, KTime pTime, void* pBuffer, unsigned int pPointCount);
    // Point caches: x, y, z of pPointCount points from the sample of that index.
    bool ReadFrame(int pFrameIndex, double* pBuffer, unsigned int pPointCount);
    // Writes a point-cache file beside a chunked cache, from one of its channels. A channel
    // whose range claims more steps than its data files can back is refused with code
    // eCONVERSION_FROM_MC_FAILED and that reason after the table text.
    bool ConvertFromMCToPC2(double pFrameRate, unsigned int pChannelIndex);

    KErrorState& GetError() { return mError; }
    const KErrorState& GetError() const { return mError; }

    // KFbxObject.
    int GetNameSpaceType() const override;
    // A new cache of this name in the same manager, whatever the kind, its properties at
    // their defaults.
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

private:
    bool OpenFiles(int pCreate, int pFileMode, double pFrameRate, const char* pChannelName, int pSampleCount,
                   int pPointCount, double pStartFrame);
    // False, with pCode and the message "Out of memory", when a library
    // allocation has failed since the failure count read pFailuresBefore: the
    // file layer may have lost a name or a sample block without a word.
    bool HadMemory(size_t pFailuresBefore, int pCode);
    bool OpenChunkedCache(const KString& pDirectory, const KString& pBase);
    bool CreateChunkedCache(const KString& pDirectory, const KString& pBase, int pFileMode, double pFrameRate,
                            const char* pChannelName);
    bool OpenPointCache(const KString& pAbsolute);
    bool CreatePointCache(const KString& pDirectory, const KString& pBase, const KString& pAbsolute, int pSampleCount,
                          int pPointCount, double pStartFrame);

    // Records why and answers false unless the cache has the format and its file is open.
    bool IsOpenAs(int pFormat);

    KFbxCache_internal* mInternal;
    KErrorState mError;
    bool mSearchCurrentDirectory = true;
};

#endif
