// KFbxConstraintParent: the private part with its bound flags, object lists
// and animatable weight, the public handles, and the per-source offsets.
#include "fbxfilesdk/character/kfbxconstraintparent.h"

#include <new>

#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

namespace {
// Appended to a source's name to form that source's offset property name: a source named "Hips"
// gives "Hips.Offset R".
const char* const kRotationOffsetSuffix = ".Offset R";
} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintParent_internal::KFbxConstraintParent_internal(KFbxConstraintParent* pOwner)
    : KFbxConstraint_internal(pOwner), Weight(nullptr), mAffectTranslationXValue(false),
      mAffectTranslationYValue(false), mAffectTranslationZValue(false), mAffectRotationXValue(false),
      mAffectRotationYValue(false), mAffectRotationZValue(false), mAffectScalingXValue(false),
      mAffectScalingYValue(false), mAffectScalingZValue(false), mActiveValue(false), mLockValue(false)
{
    // Each bind hooks the property to its Set/Get pair defined below and registers it. Every
    // stored value starts false from the initializer list above.
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, Active);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, Lock);
    // The child list lists the objects it is connected to, and the parent list lists its sources.
    // Both names reappear verbatim in the public constructor's FindHandle calls.
    AddObjectList(ConstrainedObject, "Constrained object (Child)", false, 1);
    AddObjectList(Source, "Source (Parent)", true, -1);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectTranslationX);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectTranslationY);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectTranslationZ);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectRotationX);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectRotationY);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectRotationZ);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectScalingX);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectScalingY);
    KFBXCONSTRAINT_BIND(KFbxConstraintParent_internal, AffectScalingZ);
    // The result is checked because it may be null. The default weight is written only when the
    // property exists; otherwise Weight stays null.
    Weight = AddDynamicProperty("Weight", KDataTypeWeight);
    if (Weight)
    {
        Weight->SetDouble(KFbxConstraint::kDefaultWeight);
    }
}

KFbxConstraintParent_internal::~KFbxConstraintParent_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraintParent_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintParent_internal;
}

KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectTranslationX)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectTranslationY)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectTranslationZ)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectRotationX)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectRotationY)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectRotationZ)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectScalingX)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectScalingY)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, AffectScalingZ)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, Active)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintParent_internal, bool, Lock)

// ---------------------------------------------------------------------------
// KFbxConstraintParent

KFBXOBJECT_IMPLEMENT(KFbxConstraintParent)

KFbxConstraintParent::KFbxConstraintParent(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraintKind(pManager, pName)
{
    // Must run before the handles below so that the private properties' public mirrors exist when
    // FindHandle looks for them.
    ConstructKind(new (std::nothrow) KFbxConstraintParent_internal(this), pName);
    Lock = FindHandle("Lock", DTBool);
    Lock.Set(false);
    Active = FindHandle("Active", DTBool);
    Active.Set(true);
    // The two arrays pair each public flag with its property name by index, and both hold six
    // entries, the bound of the loop. The scaling flags are left out, so only translation and
    // rotation are turned on.
    KFbxTypedProperty<bool>* const lAffects[] = {&AffectTranslationX, &AffectTranslationY, &AffectTranslationZ,
                                                 &AffectRotationX,    &AffectRotationY,    &AffectRotationZ};
    const char* const lAffectNames[] = {"AffectTranslationX", "AffectTranslationY", "AffectTranslationZ",
                                        "AffectRotationX",    "AffectRotationY",    "AffectRotationZ"};
    for (int i = 0; i < 6; ++i)
    {
        *lAffects[i] = FindHandle(lAffectNames[i], DTBool);
        lAffects[i]->Set(true);
    }
    Weight = FindHandle("Weight", DTWeight);
    // The public weight starts at kDefaultWeight, the same 100 that the private Weight gets.
    Weight.Set(kDefaultWeight);
    ConstrainedObject = FindHandle("Constrained object (Child)", DTObject);
    ConstraintSources = FindHandle("Source (Parent)", DTObject);
}

KFbxConstraintParent::~KFbxConstraintParent() = default;

void KFbxConstraintParent::SetRotationOffset(const KFbxObject* pSource, KVector4 pOffset)
{
    if (!pSource)
    {
        return;
    }
    // The name is the source's name plus the suffix. When no such property exists, IsValid fails
    // and nothing is written or created. For source "Hips" and offset (0, 90, 0, 1), "Hips.Offset
    // R" receives (0, 90, 0) as a double triple.
    KString lName = pSource->GetNameAsString();
    lName += kRotationOffsetSuffix;
    KFbxProperty lOffset = FindProperty(lName.Buffer(), true);
    if (lOffset.IsValid())
    {
        const fbxDouble3 lValue = {{pOffset[0], pOffset[1], pOffset[2]}};
        lOffset.Set(&lValue, eFbxDouble3);
    }
}

KFbxObject* KFbxConstraintParent::GetSourceAt(int pIndex) const
{
    return ConstraintSources.GetSrcObject(KFbxClassId(), pIndex);
}

KFbxConstraint::EConstraintType KFbxConstraintParent::GetConstraintType() const
{
    return ePARENT;
}

KString KFbxConstraintParent::GetTypeName() const
{
    return KString("Parent-Child");
}

void KFbxConstraintParent::AddChannels(KFbxTakeNode* pTakeNode)
{
    // Run when the default take node is filled. The private part's only animatable property is the
    // Weight added with AddDynamicProperty.
    AddInternalPropertyChannels(pTakeNode);
}
