// KFbxVertexCacheDeformer, the deformer that takes a geometry's points for each
// frame from a channel of a vertex-cache file set (a connected KFbxCache). The
// game opens the cache of every active one and switches off those whose cache
// cannot be opened.
#ifndef FBXFILESDK_GEOMETRY_KFBXVERTEXCACHEDEFORMER_H
#define FBXFILESDK_GEOMETRY_KFBXVERTEXCACHEDEFORMER_H

#include "fbxfilesdk/geometry/kfbxdeformer.h"
#include "fbxfilesdk/object/kproperty.h"

class KFbxCache;
class KFbxVertexCacheDeformer;

class KFbxVertexCacheDeformer_internal : public KFbxDeformer_internal
{
public:
    explicit KFbxVertexCacheDeformer_internal(KFbxVertexCacheDeformer* pOwner);
    ~KFbxVertexCacheDeformer_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual void SetChannelName(KString pValue);
    virtual KString GetChannelName();
    virtual void SetActive(bool pValue);
    virtual bool GetActive();

    KPropertyTemplate<KString> ChannelName;
    KPropertyTemplate<bool> Active;

private:
    KString mChannelNameValue;
    bool mActiveValue;
};

class KFbxVertexCacheDeformer : public KFbxDeformer
{
    KFBXOBJECT_DECLARE(KFbxVertexCacheDeformer, KFbxDeformer)

public:
    // Replaces every connected cache by this one; null changes nothing.
    void SetCache(KFbxCache* pCache);
    // The first connected cache, or null.
    KFbxCache* GetCache() const;
    void DisconnectCaches();

    void SetCacheChannel(const char* pName);
    // Empty when the property is missing.
    KString GetCacheChannel() const;
    void SetActive(bool pActive);
    // False when the property is missing.
    bool IsActive() const;

    // The properties, the cache connection, the take nodes, the error state
    // and the multi-layer flag of the other.
    KFbxVertexCacheDeformer& Assign(const KFbxVertexCacheDeformer& pOther);

    EDeformerType GetDeformerType() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    // Kind 2 gives a copy with this deformer's name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;
};

#endif
