// KFbxShape: its private part and copies; everything else is the geometry
// base's.
#include "fbxfilesdk/geometry/kfbxshape.h"

#include <new>

#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

KFbxShape_internal::KFbxShape_internal(KFbxShape* pOwner) : KFbxNodeAttribute_internal(pOwner) {}

KFbxShape_internal::~KFbxShape_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxShape_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxShape_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxShape)

KFbxShape::KFbxShape(KFbxSdkManager* pManager, const char* pName)
    : KFbxGeometryBase(pManager, pName), mInternal(nullptr)
{
}

KFbxShape::~KFbxShape() = default;

void KFbxShape::Construct()
{
    // A second call keeps the existing private part and only runs the base construction again.
    if (!mInternal)
    {
        // With nothrow, a failed allocation leaves mInternal null; the base still constructs, and
        // GetInternal then returns null.
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxShape_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxGeometryBase::Construct();
}

void KFbxShape::DestroyDependents(bool pRecursive, bool pDependents)
{
    // The shape is detached from every geometry in the manager first, because the shape holds no
    // list of the geometries that use it.
    KFbxGeometry::ForgetShapeInAll(GetFbxSdkManager(), this);
    KFbxGeometryBase::DestroyDependents(pRecursive, pDependents);
    // Cleared after the teardown, so GetInternal returns null from here on and a later Construct
    // makes a new part.
    mInternal = nullptr;
}

KFbxObject_internal* KFbxShape::GetInternal() const
{
    return mInternal;
}

bool KFbxShape::Assign(const KFbxShape& pOther)
{
    // Assigning a shape to itself returns true and copies nothing; otherwise the result is
    // CopyFrom's.
    return &pOther == this || CopyFrom(pOther);
}

KFbxObject* KFbxShape::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // Unlike the other geometry classes, the copy does not take the name.
    KFbxShape* lCopy = KFbxShape::Create(GetFbxSdkManager(), "");
    if (lCopy)
    {
        // The copy is returned even when Assign reports false.
        lCopy->Assign(*this);
    }
    return lCopy;
}
