// Surface materials: construction with the default values of each class, the
// generic copy and the equality used to merge duplicate materials.
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxsceneupwardcalls.h"

namespace {

const char* const kMaterialErrors[KFbxSurfaceMaterial::eERROR_COUNT] = {"Take node error"};

const double kAmbient = 0.2;
const double kDiffuse = 0.8;
const double kSpecular = 0.2;
const double kShininess = 20.0;

fbxDouble3 Grey(double pValue)
{
    return fbxDouble3{{pValue, pValue, pValue}};
}

KFbxProperty NewProperty(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType)
{
    return KFbxProperty::Create(pOwner, pName, pDataType, "");
}

// A class's own property, made while the object is built: its name is one no
// part built before it has used, so the search for a property of that name
// can be left out.
KFbxProperty NewOwnProperty(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType)
{
    return KFbxProperty::Create(pOwner, pName, pDataType, "", true);
}

// Only mode 2 copies: a new material of the source's class, filled by that
// class's copy.
template <class T>
KFbxObject* CloneMaterial(const T& pSource, int pCloneType)
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    T* lCopy = T::Create(pSource.GetFbxSdkManager(), pSource.GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(pSource);
    }
    return lCopy;
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxSurfaceMaterial_internal::KFbxSurfaceMaterial_internal(KFbxSurfaceMaterial* pOwner)
    : KFbxTakeNodeContainer_internal(pOwner)
{
}

KFbxSurfaceMaterial_internal::~KFbxSurfaceMaterial_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxSurfaceMaterial_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxSurfaceMaterial_internal;
}

// ---------------------------------------------------------------------------
// KFbxSurfaceMaterial

KFBXOBJECT_IMPLEMENT(KFbxSurfaceMaterial)

KFbxSurfaceMaterial::KFbxSurfaceMaterial(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kMaterialErrors, eERROR_COUNT), mInternal(nullptr)
{
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxSurfaceMaterial_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    MirrorInternalProperties();
    // Take 0 is made when first asked for, or when an animatable property
    // needs its channel.
    DeferDefaultTakeNode();
    mShadingModel = NewOwnProperty(this, "ShadingModel", DTKString);
    mMultiLayer = NewOwnProperty(this, "MultiLayer", DTBool);
    InitProperties();
}

KFbxSurfaceMaterial::~KFbxSurfaceMaterial() = default;

void KFbxSurfaceMaterial::InitProperties()
{
    mShadingModel.Set(KString("unknown"));
    mMultiLayer.Set(false);
}

KFbxSurfaceMaterial& KFbxSurfaceMaterial::CopyFrom(const KFbxSurfaceMaterial& pOther)
{
    if (&pOther == this)
    {
        return *this;
    }
    KFbxTakeNodeContainer::CopyFrom(&pOther);
    for (int i = 0; i < pOther.GetPropertyCount(); ++i)
    {
        const KFbxProperty lSource = pOther.GetProperty(i);
        const KString lName = lSource.GetName();
        const KFbxDataType lDataType = lSource.GetPropertyDataType();
        KFbxProperty lTarget = FindPropertyOfType(lName.Buffer(), lDataType);
        if (!lTarget.IsValid())
        {
            lTarget = NewProperty(this, lName.Buffer(), lDataType);
        }
        lTarget.CopyValue(lSource);
    }
    return *this;
}

bool KFbxSurfaceMaterial::PropertiesFoundOn(const KFbxSurfaceMaterial& pOther) const
{
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        const KFbxProperty lMine = GetProperty(i);
        const KFbxProperty lTheirs = pOther.FindPropertyOfType(lMine.GetName().Buffer(), lMine.GetPropertyDataType());
        if (!lTheirs.IsValid() || !lMine.CompareValue(lTheirs))
        {
            return false;
        }
    }
    return true;
}

// Asked one way only, a plain material would equal a Phong that shares its two
// values, and the merge after a read would replace the Phong by it.
bool KFbxSurfaceMaterial::IsEqual(const KFbxSurfaceMaterial& pOther) const
{
    return PropertiesFoundOn(pOther) && pOther.PropertiesFoundOn(*this);
}

KFbxObject* KFbxSurfaceMaterial::Clone(int pCloneType) const
{
    return CloneMaterial(*this, pCloneType);
}

void KFbxSurfaceMaterial::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxGetSceneUpwardCalls().mForgetObjectInAllLayers(GetFbxSdkManager(), this);
    KFbxTakeNodeContainer::DestroyDependents(pRecursive, pDependents);
    // The base destroyed the private part; nothing may reach it through here.
    mInternal = nullptr;
}

int KFbxSurfaceMaterial::GetNameSpaceType() const
{
    return 3;
}

KFbxObject_internal* KFbxSurfaceMaterial::GetInternal() const
{
    return mInternal;
}

KString KFbxSurfaceMaterial::GetTypeName() const
{
    return KString();
}

void KFbxSurfaceMaterial::AddChannels(KFbxTakeNode* pTakeNode)
{
    // A property gets its channel in take 0 as it is added animatable, which
    // makes a promised take. The take promised at construction, when none
    // was animatable yet, so holds none: a property made animatable since
    // was never added as such.
    if (!IsMakingDeferredTakeNode())
    {
        AddInternalPropertyChannels(pTakeNode);
    }
}

// ---------------------------------------------------------------------------
// KFbxSurfaceLambert

KFBXOBJECT_IMPLEMENT(KFbxSurfaceLambert)

KFbxSurfaceLambert::KFbxSurfaceLambert(KFbxSdkManager* pManager, const char* pName)
    : KFbxSurfaceLambert(pManager, pName, "Lambert")
{
}

KFbxSurfaceLambert::KFbxSurfaceLambert(KFbxSdkManager* pManager, const char* pName, const char* pShadingModel)
    : KFbxSurfaceMaterial(pManager, pName)
{
    mEmissiveColor = NewOwnProperty(this, "EmissiveColor", DTColor);
    mEmissiveFactor = NewOwnProperty(this, "EmissiveFactor", DTNumber);
    mAmbientColor = NewOwnProperty(this, "AmbientColor", DTColor);
    mAmbientFactor = NewOwnProperty(this, "AmbientFactor", DTNumber);
    mDiffuseColor = NewOwnProperty(this, "DiffuseColor", DTColor);
    mDiffuseFactor = NewOwnProperty(this, "DiffuseFactor", DTNumber);
    mBump = NewOwnProperty(this, "Bump", DTVector);
    mTransparentColor = NewOwnProperty(this, "TransparentColor", DTColor);
    mTransparencyFactor = NewOwnProperty(this, "TransparencyFactor", DTNumber);
    InitProperties();
    mShadingModel.Set(KString(pShadingModel));
}

KFbxSurfaceLambert::~KFbxSurfaceLambert() = default;

void KFbxSurfaceLambert::InitProperties()
{
    mEmissiveColor.Set(Grey(0.0));
    mEmissiveFactor.Set(1.0);
    mAmbientColor.Set(Grey(kAmbient));
    mAmbientFactor.Set(1.0);
    mDiffuseColor.Set(Grey(kDiffuse));
    mDiffuseFactor.Set(1.0);
    mBump.Set(Grey(0.0));
    mTransparentColor.Set(Grey(0.0));
    mTransparencyFactor.Set(0.0);
}

KFbxSurfaceLambert& KFbxSurfaceLambert::CopyFrom(const KFbxSurfaceLambert& pOther)
{
    KFbxSurfaceMaterial::CopyFrom(pOther);
    mEmissiveColor.Set(pOther.mEmissiveColor.Get());
    mEmissiveFactor.Set(pOther.mEmissiveFactor.Get());
    mAmbientColor.Set(pOther.mAmbientColor.Get());
    mAmbientFactor.Set(pOther.mAmbientFactor.Get());
    mDiffuseColor.Set(pOther.mDiffuseColor.Get());
    mDiffuseFactor.Set(pOther.mDiffuseFactor.Get());
    mBump.Set(pOther.mBump.Get());
    mTransparentColor.Set(pOther.mTransparentColor.Get());
    mTransparencyFactor.Set(pOther.mTransparencyFactor.Get());
    return *this;
}

KFbxObject* KFbxSurfaceLambert::Clone(int pCloneType) const
{
    return CloneMaterial(*this, pCloneType);
}

// ---------------------------------------------------------------------------
// KFbxSurfacePhong

KFBXOBJECT_IMPLEMENT(KFbxSurfacePhong)

KFbxSurfacePhong::KFbxSurfacePhong(KFbxSdkManager* pManager, const char* pName)
    : KFbxSurfaceLambert(pManager, pName, "Phong")
{
    mSpecularColor = NewOwnProperty(this, "SpecularColor", DTColor);
    mSpecularFactor = NewOwnProperty(this, "SpecularFactor", DTNumber);
    mShininessExponent = NewOwnProperty(this, "ShininessExponent", DTNumber);
    mReflectionColor = NewOwnProperty(this, "ReflectionColor", DTColor);
    mReflectionFactor = NewOwnProperty(this, "ReflectionFactor", DTNumber);
    InitProperties();
}

KFbxSurfacePhong::~KFbxSurfacePhong() = default;

// The Lambert and material values, and the shading model, were set while
// those parts were built.
void KFbxSurfacePhong::InitProperties()
{
    mSpecularColor.Set(Grey(kSpecular));
    mSpecularFactor.Set(1.0);
    mShininessExponent.Set(kShininess);
    mReflectionColor.Set(Grey(0.0));
    mReflectionFactor.Set(1.0);
}

KFbxSurfacePhong& KFbxSurfacePhong::CopyFrom(const KFbxSurfacePhong& pOther)
{
    KFbxSurfaceLambert::CopyFrom(pOther);
    mSpecularColor.Set(pOther.mSpecularColor.Get());
    mSpecularFactor.Set(pOther.mSpecularFactor.Get());
    mShininessExponent.Set(pOther.mShininessExponent.Get());
    mReflectionColor.Set(pOther.mReflectionColor.Get());
    mReflectionFactor.Set(pOther.mReflectionFactor.Get());
    return *this;
}

KFbxObject* KFbxSurfacePhong::Clone(int pCloneType) const
{
    return CloneMaterial(*this, pCloneType);
}
