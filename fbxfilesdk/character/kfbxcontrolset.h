// KFbxControlSet: the rig through which a character is driven, a plain record
// that its character owns: links from character node ids to the nodes of the
// control rig, 44 effectors with up to 14 auxiliary effector nodes each, a type
// code and three flags. Every node it holds carries a link record naming the
// owning character; the control-set plug carries the same content as connections.
#ifndef FBXFILESDK_CHARACTER_KFBXCONTROLSET_H
#define FBXFILESDK_CHARACTER_KFBXCONTROLSET_H

#include <cstdint>
#include <memory>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/foundation/kstring.h"

class KFbxControlSetPlug;
class KFbxNode;

// The control-rig node of one character node id, or the name of the template
// node it stands for.
class KFbxControlSetLink
{
public:
    KFbxControlSetLink();
    KFbxControlSetLink(const KFbxControlSetLink& pOther);
    KFbxControlSetLink& operator=(const KFbxControlSetLink& pOther);

    void Reset();
    // No node and an empty template name.
    bool IsEmpty() const;

    KFbxNode* node;
    KString templateName;
};

// One handle of the solver: its node, whether it is shown, and whether it
// drives translation and rotation (also as a candidate).
class KFbxEffector
{
public:
    KFbxEffector();

    // Node null, shown, every activity flag off.
    void Reset();

    KFbxNode* node;
    bool shown;
    bool translationActive;
    bool rotationActive;
    bool candidateTranslationActive;
    bool candidateRotationActive;
};

class KFbxControlSet
{
public:
    // Type codes have no names: any int is a type.
    enum EType : int32_t
    {
    };

    static const int kEffectorCount = 44;
    // Auxiliary effectors are numbered from 1.
    static const int kAuxEffectorCount = 14;

    // A control set without owner is free-standing: its nodes get no records.
    explicit KFbxControlSet(KFbxCharacter* pOwner = nullptr);
    // Resets first, so that no node keeps a record of a control set that is gone.
    ~KFbxControlSet();
    KFbxControlSet(const KFbxControlSet&) = delete;
    KFbxControlSet& operator=(const KFbxControlSet&) = delete;

    KFbxCharacter* GetOwner() const { return mOwner; }

    void SetType(int pType) { mType = EType(pType); }
    int GetType() const { return mType; }
    void SetUseAxis(bool pUseAxis) { mUseAxis = pUseAxis; }
    bool GetUseAxis() const { return mUseAxis; }
    void SetLockTransform(bool pLock) { mLockTransform = pLock; }
    bool GetLockTransform() const { return mLockTransform; }
    void SetLockPick(bool pLock) { mLockPick = pLock; }
    bool GetLockPick() const { return mLockPick; }

    // Ids outside 0 to 190 are refused. An empty link resets the slot.
    bool SetControlSetLink(int pNodeId, const KFbxControlSetLink& pLink);
    // False for a bad id or an empty slot; pLink, when given, is then untouched.
    bool GetControlSetLink(int pNodeId, KFbxControlSetLink* pLink) const;
    // Ids outside 0 to 43 are refused. An effector without node resets the slot.
    bool SetEffector(int pEffectorId, const KFbxEffector& pEffector);
    // False for a bad id or an effector without node.
    bool GetEffector(int pEffectorId, KFbxEffector* pEffector) const;
    // The effector as it stands, with or without node: readers take its flags
    // as the defaults of the flags that a file leaves out. False only for a bad id.
    bool GetEffectorFlags(int pEffectorId, KFbxEffector* pEffector) const;
    // Auxiliary indexes run from 1 to 14; a null node clears the slot.
    bool SetEffectorAux(int pEffectorId, KFbxNode* pNode, int pAuxIndex);
    bool GetEffectorAux(int pEffectorId, KFbxNode** pNode, int pAuxIndex) const;

    // Null for ids outside 0 to 43.
    static const char* GetEffectorName(int pEffectorId);
    // Exact, case-sensitive; -1 when no effector has the name.
    static int GetEffectorIdFromName(const char* pName);

    // Type 0, locks off, every node taken out (a link that only names a
    // template keeps it), effectors back to their defaults; the use-axis flag stays.
    void Reset();
    // Resets, then takes the type, the use-axis flag, the link nodes and the
    // effector and auxiliary nodes that the plug's properties hold.
    void FromPlug(KFbxControlSetPlug* pPlug);
    // Writes the type, the use-axis flag, the link nodes and the effector and
    // auxiliary nodes into the plug's properties, replacing what they held.
    void ToPlug(KFbxControlSetPlug* pPlug) const;

    // Told by a node that is going away: the slot that its record names lets
    // go of it. The node drops the record itself.
    void ReleaseNode(const KFbxNode* pNode, int pKind, int pId, int pSubIndex);

    // The kinds of the records this control set puts on its nodes.
    enum ERecordKind
    {
        eLinkRecord = 1,
        eEffectorRecord = 2,
        eAuxEffectorRecord = 3
    };

private:
    void AddRecord(KFbxNode* pNode, int pKind, int pId, int pSubIndex) const;
    void RemoveRecord(KFbxNode* pNode, int pKind, int pId, int pSubIndex) const;
    void SetDefaultEffectorFlags();

    KFbxCharacter* mOwner;
    EType mType;
    bool mUseAxis;
    bool mLockTransform;
    bool mLockPick;
    // A slot's link is made when the slot is given one and goes when it is
    // emptied: most of the 191 slots of a control set stay empty.
    std::unique_ptr<KFbxControlSetLink> mLinks[kCharacterNodeIdCount];
    KFbxEffector mEffectors[kEffectorCount];
    KFbxNode* mEffectorsAux[kEffectorCount][kAuxEffectorCount];
};

#endif
