// The node's geometry attributes, found by attribute type: defined with the
// geometry layer, so that the scene itself links without it.
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

// The default attribute when its code is pType, else the first attached one of that code.
KFbxNodeAttribute* FindAttributeOfType(const KFbxNode* pNode, int pType)
{
    // The default attribute is checked first, so it wins over an earlier attached attribute of the
    // same code.
    KFbxNodeAttribute* lDefault = pNode->GetNodeAttribute();
    if (lDefault && lDefault->GetAttributeType() == pType)
    {
        return lDefault;
    }
    // The attached attributes are walked in index order and the first whose code matches is
    // returned; null when neither the default nor any attached one matches.
    for (int i = 0; i < pNode->GetNodeAttributeCount(); ++i)
    {
        KFbxNodeAttribute* lAttribute = pNode->GetNodeAttributeByIndex(i);
        if (lAttribute->GetAttributeType() == pType)
        {
            return lAttribute;
        }
    }
    return nullptr;
}

} // namespace

KFbxGeometry* KFbxNode::GetGeometry() const
{
    // Only the default attribute is looked at: a node whose default is a camera and whose
    // attribute at index 1 is a mesh gives null here, while GetMesh finds the mesh.
    KFbxNodeAttribute* lDefault = GetNodeAttribute();
    if (!lDefault)
    {
        return nullptr;
    }
    // Seven codes are accepted as geometry; every other code, and a node with no default, gives
    // null.
    switch (lDefault->GetAttributeType())
    {
    case KFbxNodeAttribute::eMESH:
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
    case KFbxNodeAttribute::eNURBS_CURVE:
    case KFbxNodeAttribute::eTRIM_NURBS_SURFACE:
    case KFbxNodeAttribute::eBOUNDARY:
    case KFbxNodeAttribute::eNURBS_SURFACE: return static_cast<KFbxGeometry*>(lDefault);
    default: return nullptr;
    }
}

KFbxMesh* KFbxNode::GetMesh() const
{
    // The cast rests on an attribute of code eMESH being a KFbxMesh; the other typed getters rely
    // on the same pairing.
    return static_cast<KFbxMesh*>(FindAttributeOfType(this, KFbxNodeAttribute::eMESH));
}

KFbxNurb* KFbxNode::GetNurb() const
{
    return static_cast<KFbxNurb*>(FindAttributeOfType(this, KFbxNodeAttribute::eNURB));
}

KFbxPatch* KFbxNode::GetPatch() const
{
    return static_cast<KFbxPatch*>(FindAttributeOfType(this, KFbxNodeAttribute::ePATCH));
}

KFbxNurbsCurve* KFbxNode::GetNurbsCurve() const
{
    return static_cast<KFbxNurbsCurve*>(FindAttributeOfType(this, KFbxNodeAttribute::eNURBS_CURVE));
}

KFbxNurbsSurface* KFbxNode::GetNurbsSurface() const
{
    return static_cast<KFbxNurbsSurface*>(FindAttributeOfType(this, KFbxNodeAttribute::eNURBS_SURFACE));
}
