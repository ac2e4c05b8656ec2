// KFbxCharacter: a humanoid or four-legged rig described to a motion solver.
// It maps the 191 character node ids (body-part slots, in twelve named
// groups) to scene nodes through link records and link properties, keeps the
// solver's 177 settings in a store mirrored by typed properties of its
// private part, owns a control set, and takes another character, a control
// set or an actor as its input. The library only stores characters.
#ifndef FBXFILESDK_CHARACTER_KFBXCHARACTER_H
#define FBXFILESDK_CHARACTER_KFBXCHARACTER_H

#include "fbxfilesdk/character/kfbxcharacterlink.h"
#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

#include <memory>
#include <string>
#include <vector>

class KFbxCharacter_Internal;
class KFbxCharacterPropertyValues;
class KFbxControlSet;
class KFbxNode;
struct KFbxCharacterPropertyInfo;
struct KFbxNodeCharacterLink;

// Character node ids run from 0 to kCharacterLastNodeId.
const int kCharacterNodeIdCount = 191;
const int kCharacterLastNodeId = kCharacterNodeIdCount - 1;
const int kCharacterGroupCount = 12;
// The ids outside every group: the reference, named but ungrouped, and the
// four floor contacts, which have no name either.
const int kCharacterReferenceNodeId = 67;
const int kCharacterLeftFloorNodeId = 68;
const int kCharacterRightFloorNodeId = 69;
const int kCharacterLeftHandFloorNodeId = 88;
const int kCharacterRightHandFloorNodeId = 89;
// A link property's user tag is its node id plus this.
const int kCharacterLinkPropertyTagBase = 1000;

// The node id a link property's user tag names, or -1 for a tag outside
// 1000 .. 1190 (worked out without overflow for any tag).
inline int KFbxCharacterNodeIdOfLinkTag(int pUserTag)
{
    const unsigned int lId =
        static_cast<unsigned int>(pUserTag) - static_cast<unsigned int>(kCharacterLinkPropertyTagBase);
    return lId < static_cast<unsigned int>(kCharacterNodeIdCount) ? static_cast<int>(lId) : -1;
}

// One element of a node group: its node id, its name and the file version
// (4000 or 4500) that introduced it.
struct KFbxCharacterGroupElement
{
    int mNodeId;
    const char* mName;
    int mVersion;
};

// What drives a character; eNoInput is only ever answered.
enum KFbxCharacterInputType : int
{
    eActorInput = 0,
    eCharacterInput = 1,
    eControlSetInput = 2,
    eNoInput = 4
};

// The enumerations of the solver properties.
enum kCharacterPosture : int
{
    eCharacterBiped = 0,
    eCharacterQuadruped = 1
};

enum kCharacterOffAutoUser : int
{
    eCharacterOff = 0,
    eCharacterAuto = 1,
    eCharacterUser = 2
};

enum kCharacterAutoUser : int
{
    eCharacterAutoAuto = 0,
    eCharacterAutoUser = 1
};

enum kCharacterRollExtractionMode : int
{
    eCharacterRelativeRollExtraction = 0,
    eCharacterAbsoluteRollExtraction = 1
};

enum kCharacterFloorPivot : int
{
    eCharacterFloorPivotAuto = 0,
    eCharacterFloorPivotAnkle = 1,
    eCharacterFloorPivotToes = 2
};

enum kCharacterFloorContactType : int
{
    eCharacterNormal = 0,
    eCharacterAnkle = 1,
    eCharacterToeBase = 2,
    eCharacterHoof = 3
};

enum kCharacterFingerContactMode : int
{
    eCharacterSticky = 0,
    eCharacterSpread = 1,
    eCharacterStickySpread = 2
};

enum kCharacterHipsTranslationMode : int
{
    eCharacterHipsTranslationWorldRigid = 0,
    eCharacterHipsTranslationBodyRigid = 1
};

enum kCharacterContactBehaviour : int
{
    eCharacterNeverSync = 0,
    eCharacterSyncOnKey = 1,
    eCharacterAlwaysSync = 2
};

class KFbxCharacter : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxCharacter, KFbxConstraint)

public:
    // Node groups. Groups outside 0 .. 11 and indexes outside the group give
    // 0, -1 or null.
    static int GetGroupElementCount(int pGroup);
    static int GetGroupElementNodeId(int pGroup, int pIndex);
    static const char* GetGroupElementName(int pGroup, int pIndex);
    static int GetGroupElementVersion(int pGroup, int pIndex);
    // The first element named pName in groups 0 .. pGroup (pLimit) or in all
    // groups; sets pGroup and pIndex only on success.
    static bool FindGroupElementByName(const char* pName, bool pLimit, int& pGroup, int& pIndex);
    static bool FindGroupElementByNodeId(int pNodeId, int& pGroup, int& pIndex);
    // The group element's name, or "Reference" for the reference id; false
    // (pName unchanged) for the ids without a name.
    static bool GetNodeNameFromNodeId(int pNodeId, KString& pName);

    // The solver's parameter table (percentages scaled to 0 .. 100). Indexes
    // outside 0 .. 176 give null or 0.
    static const KFbxCharacterPropertyInfo* GetPropertyInfoTable();
    static int GetPropertyInfoCount();
    static const char* GetPropertyInfoName(int pIndex);
    // -1 for a name not in the table.
    static int FindPropertyInfo(const char* pName);
    static unsigned int GetPropertyInfoModeKind(int pIndex);
    static float GetPropertyInfoMinimum(int pIndex);
    static float GetPropertyInfoMaximum(int pIndex);

    // The names of the solver enumerations; null for a value not listed.
    static const char* GetPostureName(int pValue);
    static const char* GetOffAutoUserName(int pValue);
    static const char* GetAutoUserName(int pValue);
    static const char* GetRollExtractionModeName(int pValue);
    static const char* GetFootFloorPivotName(int pValue);
    static const char* GetHandFloorPivotName(int pValue);
    static const char* GetFootContactTypeName(int pValue);
    static const char* GetHandContactTypeName(int pValue);
    static const char* GetFingerContactModeName(int pValue);
    static const char* GetHipsTranslationModeName(int pValue);
    static const char* GetContactBehaviourName(int pValue);

    // Links. Ids outside 0 .. 190 are refused. With pUpdateProperty the
    // slot's link property is reconnected to the new node.
    bool SetCharacterLink(int pNodeId, const KFbxCharacterLink& pLink, bool pUpdateProperty);
    // False for a slot with neither node nor name; pLink (when given) is then
    // left alone.
    bool GetCharacterLink(int pNodeId, KFbxCharacterLink* pLink) const;
    // Empties the name, every slot (dropping the node records) and the
    // control set. Each slot keeps its link property, whose sources go, so
    // that later links still reach it.
    void ClearLinks();

    KFbxControlSet* GetControlSet() const { return mControlSet.get(); }
    KFbxCharacterPropertyValues* GetPropertyValues() const { return mPropertyValues.get(); }

    // Input and copying, defined with the control set.
    void SetInput(KFbxCharacterInputType pInputType, KFbxObject* pObject);
    int GetInputType() const;
    KFbxObject* GetInputObject() const;
    KFbxCharacter* CopyFrom(const KFbxCharacter& pOther);
    // Only clone kind 2 is served: a new character of the same name, made a
    // copy of this one.
    KFbxObject* Clone(int pCloneType) const override;

    KErrorState& GetErrorState() { return mError; }

    // KFbxObject.
    bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;

    // KFbxConstraint.
    EConstraintType GetConstraintType() const override;

private:
    // The implementation object follows the link properties' own connections
    // through the slots.
    friend class KFbxCharacter_Internal;

    // The slot of pNodeId, as it stands, given pNode; no link property touched.
    void SetLinkNode(int pNodeId, KFbxNode* pNode);
    // Creates, for every named node id in slot order, the property
    // "<name>Link" whose source is the slot's node. They are promised by the
    // private part and made when a property list is first used (or at once
    // without a private part): MakeLinkProperties keeps that promise for code
    // that needs them. Keeping it, pPromiser makes each slot but the asked
    // one through its list, which counts off its own promises.
    void CreateLinkProperties(KFbxCharacter_Internal* pPromiser = nullptr, int pAsked = -1);
    // Creates the link property of the pSlot-th named node id.
    void CreateLinkProperty(int pSlot);
    void MakeLinkProperties() const;
    bool AreLinkPropertiesMade() const;
    // The link properties' names, in node id order, with each one's node id.
    struct LinkTable
    {
        std::vector<std::string> mNames;
        std::vector<int> mNodeIds;
        std::vector<KPromisedProperty> mPromised;
    };
    static const LinkTable& GetLinkTable();
    // Told by a node that goes away about each of its records.
    static void ReleaseNodeRecord(KFbxNode* pNode, const KFbxNodeCharacterLink& pRecord);
    // A copy of the slot's link as it stands (a reset link for a slot never set).
    KFbxCharacterLink CopyOfLink(int pNodeId) const;

    KErrorState mError;
    // The record of each slot, made when the slot is first set and dropped
    // when the links are cleared: a character links a few dozen of its ids,
    // and a slot without record reads as a reset link.
    std::unique_ptr<KFbxCharacterLink> mLinks[kCharacterNodeIdCount];
    // The link property of each named id; invalid for the ids without a name.
    KFbxProperty mLinkProperties[kCharacterNodeIdCount];
    KMemoryOwner<KFbxControlSet> mControlSet;
    KMemoryOwner<KFbxCharacterPropertyValues> mPropertyValues;
    KFbxCharacter_Internal* mInternal;
};

#endif
