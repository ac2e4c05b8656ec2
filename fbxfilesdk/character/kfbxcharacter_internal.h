// KFbxCharacter_Internal: the character's private part. It exposes the
// solver's settings as typed properties (bound to Set/Get operations, some
// enumerated, 100 animatable) that mirror the character's property-value
// store, and holds the five object lists through which the character is
// connected to its input.
#ifndef FBXFILESDK_CHARACTER_KFBXCHARACTER_INTERNAL_H
#define FBXFILESDK_CHARACTER_KFBXCHARACTER_INTERNAL_H

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kobjectlist.h"

// A solver property: its value lives in the property itself, which both its
// bound operations and the store mirroring reach.
template <class T>
class KFbxCharacterProperty : public KPropertyTemplate<T>
{
public:
    using KPropertyTemplate<T>::StoredValue;
};

// The bound properties, in creation order, before and after the two offset
// vectors: X(type, name, store entry, setter, animatable, enum names).
// Setters: Store keeps the value; WriteValue and WriteMode also write it into
// the entry's value or mode; ClampCount and ClampDistance first limit it;
// GetterOnly has no setter. Store entry -1 mirrors nothing; a WriteMode
// property mirrors the entry's mode, any other its value.
#define KFBXCHARACTER_COMPENSATION(X, pName, pModeName, pEntry)                                                        \
    X(double, pName, pEntry, Store, true, NoNames)                                                                     \
    X(kCharacterOffAutoUser, pModeName, pEntry, WriteMode, false, OffAutoUser)
// Pairs an animatable roll value with a flag mode on one store entry. Only the flag's setter
// writes that entry, into its mode; the value's setter keeps the value in the property alone. For
// example, LeftUpLegRoll and LeftUpLegRollMode both use entry 67: the first mirrors the entry's
// value, the second its mode.
#define KFBXCHARACTER_ROLL(X, pName, pModeName, pEntry)                                                                \
    X(double, pName, pEntry, Store, true, NoNames)                                                                     \
    X(bool, pModeName, pEntry, WriteMode, false, NoNames)
// Works like the compensation pair, except that pMode builds both the mode's type and its enum
// names by token pasting. AutoUser gives type kCharacterAutoUser and name list AutoUser, and
// OffAutoUser gives kCharacterOffAutoUser and OffAutoUser. pMode must therefore name both an enum
// suffix and a names list.
#define KFBXCHARACTER_DAMPING(X, pName, pModeName, pEntry, pMode)                                                      \
    X(double, pName, pEntry, Store, true, NoNames)                                                                     \
    X(kCharacter##pMode, pModeName, pEntry, WriteMode, false, pMode)
// A double with no setter, so only a Get accessor is declared for it. Its animatable column is
// true, so it counts among the properties that get a starting channel. For example, ChestReduction
// reads entry 9 this way.
#define KFBXCHARACTER_READONLY(X, pName, pEntry) X(double, pName, pEntry, GetterOnly, true, NoNames)
// A non-animatable double whose setter limits the value first. It mirrors its entry's value, so
// ReadPropertyValues can still replace whatever the setter kept.
#define KFBXCHARACTER_DISTANCE(X, pName, pEntry) X(double, pName, pEntry, ClampDistance, false, NoNames)
// A non-animatable flag written into its entry's mode through WriteMode's unsigned parameter. True
// passes as 1 and false as 0. Reading the entry back gives true for any non-zero mode, so 1
// returns true.
#define KFBXCHARACTER_MODE(X, pName, pEntry) X(bool, pName, pEntry, WriteMode, false, NoNames)

// Entries in this list rise in order from 0 to 37. Each compensation pair shares one entry, for
// example ScaleCompensation and ScaleCompensationMode both on entry 3. The first three entries use
// -1, so ReadPropertyValues leaves Active, Lock and Weight untouched.
#define KFBXCHARACTER_PROPERTIES_FIRST(X)                                                                              \
    X(bool, Active, -1, Store, false, NoNames)                                                                         \
    X(bool, Lock, -1, Store, false, NoNames)                                                                           \
    X(double, Weight, -1, Store, true, NoNames)                                                                        \
    X(double, PullIterationCount, 0, ClampCount, false, NoNames)                                                       \
    X(kCharacterPosture, Posture, 1, WriteValue, false, Posture)                                                       \
    KFBXCHARACTER_MODE(X, ForceActorSpace, 2)                                                                          \
    KFBXCHARACTER_COMPENSATION(X, ScaleCompensation, ScaleCompensationMode, 3)                                         \
    KFBXCHARACTER_COMPENSATION(X, HipsHeightCompensation, HipsHeightCompensationMode, 4)                               \
    KFBXCHARACTER_COMPENSATION(X, AnkleHeightCompensation, AnkleHeightCompensationMode, 5)                             \
    KFBXCHARACTER_COMPENSATION(X, AnkleProximityCompensation, AnkleProximityCompensationMode, 6)                       \
    KFBXCHARACTER_READONLY(X, MassCenterCompensation, 7)                                                               \
    KFBXCHARACTER_MODE(X, ApplyLimits, 8)                                                                              \
    KFBXCHARACTER_READONLY(X, ChestReduction, 9)                                                                       \
    KFBXCHARACTER_READONLY(X, CollarReduction, 10)                                                                     \
    KFBXCHARACTER_READONLY(X, NeckReduction, 11)                                                                       \
    KFBXCHARACTER_READONLY(X, HeadReduction, 12)                                                                       \
    KFBXCHARACTER_READONLY(X, ReachActorLeftAnkle, 13)                                                                 \
    KFBXCHARACTER_READONLY(X, ReachActorRightAnkle, 14)                                                                \
    KFBXCHARACTER_READONLY(X, ReachActorLeftKnee, 15)                                                                  \
    KFBXCHARACTER_READONLY(X, ReachActorRightKnee, 16)                                                                 \
    KFBXCHARACTER_READONLY(X, ReachActorChest, 17)                                                                     \
    KFBXCHARACTER_READONLY(X, ReachActorHead, 18)                                                                      \
    KFBXCHARACTER_READONLY(X, ReachActorLeftWrist, 19)                                                                 \
    KFBXCHARACTER_READONLY(X, ReachActorRightWrist, 20)                                                                \
    KFBXCHARACTER_READONLY(X, ReachActorLeftElbow, 21)                                                                 \
    KFBXCHARACTER_READONLY(X, ReachActorRightElbow, 22)                                                                \
    KFBXCHARACTER_READONLY(X, ReachActorLeftFingerBase, 23)                                                            \
    KFBXCHARACTER_READONLY(X, ReachActorRightFingerBase, 24)                                                           \
    KFBXCHARACTER_READONLY(X, ReachActorLeftToesBase, 25)                                                              \
    KFBXCHARACTER_READONLY(X, ReachActorRightToesBase, 26)                                                             \
    KFBXCHARACTER_READONLY(X, ReachActorLeftFingerBaseRotation, 27)                                                    \
    KFBXCHARACTER_READONLY(X, ReachActorRightFingerBaseRotation, 28)                                                   \
    KFBXCHARACTER_READONLY(X, ReachActorLeftToesBaseRotation, 29)                                                      \
    KFBXCHARACTER_READONLY(X, ReachActorRightToesBaseRotation, 30)                                                     \
    KFBXCHARACTER_READONLY(X, ReachActorLeftAnkleRotation, 31)                                                         \
    KFBXCHARACTER_READONLY(X, ReachActorRightAnkleRotation, 32)                                                        \
    KFBXCHARACTER_READONLY(X, ReachActorHeadRotation, 33)                                                              \
    KFBXCHARACTER_READONLY(X, ReachActorLeftWristRotation, 34)                                                         \
    KFBXCHARACTER_READONLY(X, ReachActorRightWristRotation, 35)                                                        \
    KFBXCHARACTER_READONLY(X, ReachActorChestRotation, 36)                                                             \
    KFBXCHARACTER_READONLY(X, ReachActorLowerChestRotation, 37)

// Here the list order, not the entry number, fixes declaration and creation order, and entries do
// not rise. The roll pairs take 67 to 74, while RollExtractionMode comes after them with 66.
// Moving a line changes member order even when its entry stays the same.
#define KFBXCHARACTER_PROPERTIES_SECOND(X)                                                                             \
    KFBXCHARACTER_ROLL(X, LeftUpLegRoll, LeftUpLegRollMode, 67)                                                        \
    KFBXCHARACTER_ROLL(X, LeftLegRoll, LeftLegRollMode, 68)                                                            \
    KFBXCHARACTER_ROLL(X, RightUpLegRoll, RightUpLegRollMode, 69)                                                      \
    KFBXCHARACTER_ROLL(X, RightLegRoll, RightLegRollMode, 70)                                                          \
    KFBXCHARACTER_ROLL(X, LeftArmRoll, LeftArmRollMode, 71)                                                            \
    KFBXCHARACTER_ROLL(X, LeftForeArmRoll, LeftForeArmRollMode, 72)                                                    \
    KFBXCHARACTER_ROLL(X, RightArmRoll, RightArmRollMode, 73)                                                          \
    KFBXCHARACTER_ROLL(X, RightForeArmRoll, RightForeArmRollMode, 74)                                                  \
    X(kCharacterRollExtractionMode, RollExtractionMode, 66, WriteValue, false, RollExtractionMode)                     \
    KFBXCHARACTER_MODE(X, FootFloorContact, 44)                                                                        \
    KFBXCHARACTER_MODE(X, FootAutomaticToes, 52)                                                                       \
    X(kCharacterFloorPivot, FootFloorPivot, 53, WriteValue, false, FootFloorPivot)                                     \
    KFBXCHARACTER_DISTANCE(X, FootBottomToAnkle, 45)                                                                   \
    KFBXCHARACTER_DISTANCE(X, FootBackToAnkle, 46)                                                                     \
    KFBXCHARACTER_DISTANCE(X, FootMiddleToAnkle, 47)                                                                   \
    KFBXCHARACTER_DISTANCE(X, FootFrontToMiddle, 48)                                                                   \
    KFBXCHARACTER_DISTANCE(X, FootInToAnkle, 49)                                                                       \
    KFBXCHARACTER_DISTANCE(X, FootOutToAnkle, 50)                                                                      \
    KFBXCHARACTER_DISTANCE(X, FootContactSize, 51)                                                                     \
    KFBXCHARACTER_READONLY(X, FootContactStiffness, 54)                                                                \
    KFBXCHARACTER_READONLY(X, FootFingerContactRollStiffness, 173)                                                     \
    KFBXCHARACTER_MODE(X, HandFloorContact, 55)                                                                        \
    KFBXCHARACTER_MODE(X, HandAutomaticFingers, 63)                                                                    \
    X(kCharacterFloorPivot, HandFloorPivot, 64, WriteValue, false, HandFloorPivot)                                     \
    KFBXCHARACTER_DISTANCE(X, HandBottomToWrist, 56)                                                                   \
    KFBXCHARACTER_DISTANCE(X, HandBackToWrist, 57)                                                                     \
    KFBXCHARACTER_DISTANCE(X, HandMiddleToWrist, 58)                                                                   \
    KFBXCHARACTER_DISTANCE(X, HandFrontToMiddle, 59)                                                                   \
    KFBXCHARACTER_DISTANCE(X, HandInToWrist, 60)                                                                       \
    KFBXCHARACTER_DISTANCE(X, HandOutToWrist, 61)                                                                      \
    KFBXCHARACTER_DISTANCE(X, HandContactSize, 62)                                                                     \
    KFBXCHARACTER_READONLY(X, HandContactStiffness, 65)                                                                \
    KFBXCHARACTER_READONLY(X, HandFingerContactRollStiffness, 169)                                                     \
    KFBXCHARACTER_READONLY(X, CtrlPullLeftToeBase, 89)                                                                 \
    KFBXCHARACTER_READONLY(X, CtrlPullLeftFoot, 90)                                                                    \
    KFBXCHARACTER_READONLY(X, CtrlPullLeftKnee, 91)                                                                    \
    KFBXCHARACTER_READONLY(X, CtrlPullRightToeBase, 92)                                                                \
    KFBXCHARACTER_READONLY(X, CtrlPullRightFoot, 93)                                                                   \
    KFBXCHARACTER_READONLY(X, CtrlPullRightKnee, 94)                                                                   \
    KFBXCHARACTER_READONLY(X, CtrlPullLeftFingerBase, 95)                                                              \
    KFBXCHARACTER_READONLY(X, CtrlPullLeftHand, 96)                                                                    \
    KFBXCHARACTER_READONLY(X, CtrlPullLeftElbow, 97)                                                                   \
    KFBXCHARACTER_READONLY(X, CtrlPullRightFingerBase, 98)                                                             \
    KFBXCHARACTER_READONLY(X, CtrlPullRightHand, 99)                                                                   \
    KFBXCHARACTER_READONLY(X, CtrlPullRightElbow, 100)                                                                 \
    KFBXCHARACTER_READONLY(X, CtrlChestPullLeftHand, 101)                                                              \
    KFBXCHARACTER_READONLY(X, CtrlChestPullRightHand, 102)                                                             \
    KFBXCHARACTER_READONLY(X, CtrlPullHead, 103)                                                                       \
    KFBXCHARACTER_READONLY(X, CtrlResistHipsPosition, 104)                                                             \
    KFBXCHARACTER_READONLY(X, CtrlEnforceGravity, 105)                                                                 \
    KFBXCHARACTER_READONLY(X, CtrlResistHipsOrientation, 106)                                                          \
    KFBXCHARACTER_READONLY(X, CtrlResistChestPosition, 107)                                                            \
    KFBXCHARACTER_READONLY(X, CtrlResistChestOrientation, 108)                                                         \
    KFBXCHARACTER_READONLY(X, CtrlResistLeftCollar, 109)                                                               \
    KFBXCHARACTER_READONLY(X, CtrlResistRightCollar, 110)                                                              \
    KFBXCHARACTER_READONLY(X, CtrlResistLeftKnee, 111)                                                                 \
    KFBXCHARACTER_READONLY(X, CtrlResistMaximumExtensionLeftKnee, 112)                                                 \
    KFBXCHARACTER_READONLY(X, CtrlResistCompressionFactorLeftKnee, 113)                                                \
    KFBXCHARACTER_READONLY(X, CtrlResistRightKnee, 114)                                                                \
    KFBXCHARACTER_READONLY(X, CtrlResistMaximumExtensionRightKnee, 115)                                                \
    KFBXCHARACTER_READONLY(X, CtrlResistCompressionFactorRightKnee, 116)                                               \
    KFBXCHARACTER_READONLY(X, CtrlResistLeftElbow, 117)                                                                \
    KFBXCHARACTER_READONLY(X, CtrlResistMaximumExtensionLeftElbow, 118)                                                \
    KFBXCHARACTER_READONLY(X, CtrlResistCompressionFactorLeftElbow, 119)                                               \
    KFBXCHARACTER_READONLY(X, CtrlResistRightElbow, 120)                                                               \
    KFBXCHARACTER_READONLY(X, CtrlResistMaximumExtensionRightElbow, 121)                                               \
    KFBXCHARACTER_READONLY(X, CtrlResistCompressionFactorRightElbow, 122)                                              \
    KFBXCHARACTER_READONLY(X, CtrlSpineStiffness, 123)                                                                 \
    KFBXCHARACTER_READONLY(X, CtrlNeckStiffness, 124)                                                                  \
    KFBXCHARACTER_MODE(X, MirrorMode, 125)                                                                             \
    KFBXCHARACTER_READONLY(X, ShoulderCorrection, 127)                                                                 \
    KFBXCHARACTER_MODE(X, LeftKneeKillPitch, 128)                                                                      \
    KFBXCHARACTER_MODE(X, RightKneeKillPitch, 129)                                                                     \
    KFBXCHARACTER_MODE(X, LeftElbowKillPitch, 130)                                                                     \
    KFBXCHARACTER_MODE(X, RightElbowKillPitch, 131)                                                                    \
    X(kCharacterHipsTranslationMode, HipsTranslationMode, 132, WriteValue, false, HipsTranslationMode)                 \
    KFBXCHARACTER_MODE(X, WriteReference, 175)                                                                         \
    KFBXCHARACTER_MODE(X, SyncMode, 176)                                                                               \
    KFBXCHARACTER_READONLY(X, Damping, 75)                                                                             \
    KFBXCHARACTER_DAMPING(X, OrientationDamping, OrientationDampingMode, 76, OffAutoUser)                              \
    KFBXCHARACTER_DAMPING(X, DisplacementDamping, DisplacementDampingMode, 77, OffAutoUser)                            \
    KFBXCHARACTER_DAMPING(X, DisplacementMemory, DisplacementMemoryMode, 78, AutoUser)                                 \
    KFBXCHARACTER_DAMPING(X, HipsDisplacementDamping, HipsDisplacementDampingMode, 79, AutoUser)                       \
    KFBXCHARACTER_DAMPING(X, AnkleDisplacementDamping, AnkleDisplacementDampingMode, 80, AutoUser)                     \
    KFBXCHARACTER_DAMPING(X, WristDisplacementDamping, WristDisplacementDampingMode, 81, AutoUser)                     \
    KFBXCHARACTER_READONLY(X, Stabilization, 82)                                                                       \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationTime, AnkleStabilizationTimeMode, 83, AutoUser)                         \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationPerimeter, AnkleStabilizationPerimeterMode, 84, AutoUser)               \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationAngularPerimeter, AnkleStabilizationAngularPerimeterMode, 85,           \
                          OffAutoUser)                                                                                 \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationFloorProximity, AnkleStabilizationFloorProximityMode, 86, OffAutoUser)  \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationDamping, AnkleStabilizationDampingMode, 87, OffAutoUser)                \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationRecoveryTime, AnkleStabilizationRecoveryTimeMode, 88, OffAutoUser)      \
    KFBXCHARACTER_DISTANCE(X, LeftHandThumbTip, 141)                                                                   \
    KFBXCHARACTER_DISTANCE(X, LeftHandIndexTip, 142)                                                                   \
    KFBXCHARACTER_DISTANCE(X, LeftHandMiddleTip, 143)                                                                  \
    KFBXCHARACTER_DISTANCE(X, LeftHandRingTip, 144)                                                                    \
    KFBXCHARACTER_DISTANCE(X, LeftHandPinkyTip, 145)                                                                   \
    KFBXCHARACTER_DISTANCE(X, LeftHandExtraFingerTip, 146)                                                             \
    KFBXCHARACTER_DISTANCE(X, RightHandThumbTip, 147)                                                                  \
    KFBXCHARACTER_DISTANCE(X, RightHandIndexTip, 148)                                                                  \
    KFBXCHARACTER_DISTANCE(X, RightHandMiddleTip, 149)                                                                 \
    KFBXCHARACTER_DISTANCE(X, RightHandRingTip, 150)                                                                   \
    KFBXCHARACTER_DISTANCE(X, RightHandPinkyTip, 151)                                                                  \
    KFBXCHARACTER_DISTANCE(X, RightHandExtraFingerTip, 152)                                                            \
    KFBXCHARACTER_DISTANCE(X, LeftFootThumbTip, 153)                                                                   \
    KFBXCHARACTER_DISTANCE(X, LeftFootIndexTip, 154)                                                                   \
    KFBXCHARACTER_DISTANCE(X, LeftFootMiddleTip, 155)                                                                  \
    KFBXCHARACTER_DISTANCE(X, LeftFootRingTip, 156)                                                                    \
    KFBXCHARACTER_DISTANCE(X, LeftFootPinkyTip, 157)                                                                   \
    KFBXCHARACTER_DISTANCE(X, LeftFootExtraFingerTip, 158)                                                             \
    KFBXCHARACTER_DISTANCE(X, RightFootThumbTip, 159)                                                                  \
    KFBXCHARACTER_DISTANCE(X, RightFootIndexTip, 160)                                                                  \
    KFBXCHARACTER_DISTANCE(X, RightFootMiddleTip, 161)                                                                 \
    KFBXCHARACTER_DISTANCE(X, RightFootRingTip, 162)                                                                   \
    KFBXCHARACTER_DISTANCE(X, RightFootPinkyTip, 163)                                                                  \
    KFBXCHARACTER_DISTANCE(X, RightFootExtraFingerTip, 164)                                                            \
    KFBXCHARACTER_MODE(X, FingerSolving, 165)                                                                          \
    KFBXCHARACTER_MODE(X, FootFingerContact, 171)                                                                      \
    X(kCharacterFloorContactType, FootContactType, 170, WriteValue, false, FootContactType)                            \
    X(kCharacterFingerContactMode, FootFingerContactMode, 172, WriteValue, false, FingerContactMode)                   \
    KFBXCHARACTER_MODE(X, HandFingerContact, 167)                                                                      \
    X(kCharacterFloorContactType, HandContactType, 166, WriteValue, false, HandContactType)                            \
    X(kCharacterFingerContactMode, HandFingerContactMode, 168, WriteValue, false, FingerContactMode)                   \
    X(kCharacterContactBehaviour, ContactBehaviour, 174, WriteValue, false, ContactBehaviour)

// Its properties are plain members, so C++ constructs them in declaration order: the first list,
// then the two offset vectors, then the second list, then the object lists. Inserting a member
// anywhere shifts that order.
class KFbxCharacter_Internal : public KFbxConstraint_internal
{
public:
    // Explicit, so a KFbxCharacter pointer never converts to this part implicitly.
    explicit KFbxCharacter_Internal(KFbxCharacter* pOwner);
    // Runs before the members are destroyed, and they go in reverse declaration order. The object
    // lists go first, then the properties from ContactBehaviour back to Active. Destroying mOwner,
    // a raw pointer, leaves the character it points to alone.
    ~KFbxCharacter_Internal() override;

    // Replaces the base class's class info with this part's own.
    KPlugClassInfo* GetClassInfo() const override;
    // The routed connection handler. Because TakeUnheardConnectionEvent lets no event skip this
    // part, every connection change on the character passes through here. The bool result goes
    // back to the caller.
    bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                               uint8_t pFlags, KPlug* pExtra) override;
    // The character reads every connection event: none is taken unheard.
    bool TakeUnheardConnectionEvent(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags, bool& pAnswer) override;
    // A value about to change first makes the character's promised take 0,
    // which holds the values the properties started with.
    bool NotifyValueEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1, const void* pWord2,
                          const void* pWord3) override;

    // Adds to pTakeNode a channel for each property that was animatable when
    // the character was made, in their order: the channels of take 0.
    void AddStartingChannels(KFbxTakeNode* pTakeNode);

    // Gives every mirrored property its store entry: a value, truncated for
    // an enumeration; a mode, as true when not zero for a flag.
    void ReadPropertyValues();

    // Promises the character's pCount link properties, whose private
    // properties follow this part's own: most characters are never linked,
    // so they are made when either property list is first used.
    void DeferLinkProperties(const KPromisedProperty* pTable, int pCount) { DeferProperties(pTable, pCount); }
    // Makes the promised link property pSlot when it is not made yet.
    void MakeLinkSlot(int pSlot) { MakePromisedSlot(pSlot); }

    // The bound properties' accessors, written out so that each can be found
    // by its name: in the order of the lists above, a Set and a Get per
    // property, a Get only for the getter-only ones.
    virtual void SetActive(bool pValue);
    // Active, Lock and Weight use entry -1, so their Gets return whatever the property holds. No
    // store entry ever refreshes them.
    virtual bool GetActive();
    // A Store setter: the value stays in the property, and the store is not written.
    virtual void SetLock(bool pValue);
    virtual bool GetLock();
    // Weight is the only animatable one of the first three properties, so it alone of them gets a
    // channel in take 0.
    virtual void SetWeight(double pValue);
    virtual double GetWeight();
    // Although it holds a count, the value is a double. The setter limits it before keeping it,
    // and the property mirrors entry 0, the lowest entry any property uses.
    virtual void SetPullIterationCount(double pValue);
    virtual double GetPullIterationCount();
    // A WriteValue setter: the enumerator goes into entry 1's value as a double. Reading it back
    // truncates, so a posture written as 1.0 returns as enumerator 1.
    virtual void SetPosture(kCharacterPosture pValue);
    virtual kCharacterPosture GetPosture();
    // A flag on entry 2's mode. SetForceActorSpace(true) writes mode 1 there.
    virtual void SetForceActorSpace(bool pValue);
    virtual bool GetForceActorSpace();
    // The value's setter only keeps the value and never touches entry 3, while
    // SetScaleCompensationMode writes that entry's mode. ReadPropertyValues refreshes both halves
    // of the pair from entry 3.
    virtual void SetScaleCompensation(double pValue);
    virtual double GetScaleCompensation();
    // The enumerator reaches WriteMode as an unsigned int and lands in entry 3's mode, not its
    // value. The enum names come from the OffAutoUser list.
    virtual void SetScaleCompensationMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetScaleCompensationMode();
    // Entry 4. It follows the same split as the scale pair: the double is kept only here, and the
    // mode is written to the store.
    virtual void SetHipsHeightCompensation(double pValue);
    virtual double GetHipsHeightCompensation();
    virtual void SetHipsHeightCompensationMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetHipsHeightCompensationMode();
    // Entry 5, shared by the value and its mode.
    virtual void SetAnkleHeightCompensation(double pValue);
    virtual double GetAnkleHeightCompensation();
    virtual void SetAnkleHeightCompensationMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetAnkleHeightCompensationMode();
    // Entry 6. The four compensation pairs take entries 3 to 6, one per pair.
    virtual void SetAnkleProximityCompensation(double pValue);
    virtual double GetAnkleProximityCompensation();
    virtual void SetAnkleProximityCompensationMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetAnkleProximityCompensationMode();
    // Entry 7 has no mode property, and this double has no setter, unlike the four pairs before
    // it.
    virtual double GetMassCenterCompensation();
    // A flag on entry 8's mode. It is not animatable, so take 0 has no channel for it.
    virtual void SetApplyLimits(bool pValue);
    virtual bool GetApplyLimits();
    // The four reductions use entries 9 to 12. They are getter-only, animatable doubles.
    virtual double GetChestReduction();
    virtual double GetCollarReduction();
    virtual double GetNeckReduction();
    virtual double GetHeadReduction();
    // The ReachActor getters run from entry 13 to entry 37 in list order, all getter-only and
    // animatable.
    virtual double GetReachActorLeftAnkle();
    virtual double GetReachActorRightAnkle();
    virtual double GetReachActorLeftKnee();
    virtual double GetReachActorRightKnee();
    virtual double GetReachActorChest();
    virtual double GetReachActorHead();
    virtual double GetReachActorLeftWrist();
    virtual double GetReachActorRightWrist();
    virtual double GetReachActorLeftElbow();
    virtual double GetReachActorRightElbow();
    virtual double GetReachActorLeftFingerBase();
    virtual double GetReachActorRightFingerBase();
    virtual double GetReachActorLeftToesBase();
    virtual double GetReachActorRightToesBase();
    // The rotation getters keep going from entry 27, right after the position ones end at 26.
    virtual double GetReachActorLeftFingerBaseRotation();
    virtual double GetReachActorRightFingerBaseRotation();
    virtual double GetReachActorLeftToesBaseRotation();
    virtual double GetReachActorRightToesBaseRotation();
    virtual double GetReachActorLeftAnkleRotation();
    virtual double GetReachActorRightAnkleRotation();
    virtual double GetReachActorHeadRotation();
    virtual double GetReachActorLeftWristRotation();
    virtual double GetReachActorRightWristRotation();
    virtual double GetReachActorChestRotation();
    // The last member of the first list, on entry 37. The two offset vectors follow, and they have
    // no entry.
    virtual double GetReachActorLowerChestRotation();
    // (0, 0, 0) offsets of the hips and the chest, fourth component 1.
    virtual KVector4 GetHipsTOffset();
    virtual KVector4 GetChestTOffset();
    // The roll values use Store setters, so entries 67 to 74 are never written by them.
    // ReadPropertyValues only reads those entries into the rolls.
    virtual void SetLeftUpLegRoll(double pValue);
    virtual double GetLeftUpLegRoll();
    // For example, SetLeftUpLegRollMode(true) writes mode 1 into entry 67. After
    // ReadPropertyValues, GetLeftUpLegRollMode returns true for any non-zero mode there.
    virtual void SetLeftUpLegRollMode(bool pValue);
    virtual bool GetLeftUpLegRollMode();
    virtual void SetLeftLegRoll(double pValue);
    virtual double GetLeftLegRoll();
    virtual void SetLeftLegRollMode(bool pValue);
    virtual bool GetLeftLegRollMode();
    virtual void SetRightUpLegRoll(double pValue);
    virtual double GetRightUpLegRoll();
    virtual void SetRightUpLegRollMode(bool pValue);
    virtual bool GetRightUpLegRollMode();
    virtual void SetRightLegRoll(double pValue);
    virtual double GetRightLegRoll();
    virtual void SetRightLegRollMode(bool pValue);
    virtual bool GetRightLegRollMode();
    virtual void SetLeftArmRoll(double pValue);
    virtual double GetLeftArmRoll();
    virtual void SetLeftArmRollMode(bool pValue);
    virtual bool GetLeftArmRollMode();
    virtual void SetLeftForeArmRoll(double pValue);
    virtual double GetLeftForeArmRoll();
    virtual void SetLeftForeArmRollMode(bool pValue);
    virtual bool GetLeftForeArmRollMode();
    virtual void SetRightArmRoll(double pValue);
    virtual double GetRightArmRoll();
    virtual void SetRightArmRollMode(bool pValue);
    virtual bool GetRightArmRollMode();
    virtual void SetRightForeArmRoll(double pValue);
    virtual double GetRightForeArmRoll();
    virtual void SetRightForeArmRollMode(bool pValue);
    virtual bool GetRightForeArmRollMode();
    // A WriteValue enum on entry 66, one below the first roll entry. It is truncated when read
    // back.
    virtual void SetRollExtractionMode(kCharacterRollExtractionMode pValue);
    virtual kCharacterRollExtractionMode GetRollExtractionMode();
    // A flag on entry 44's mode, the first entry of the foot block.
    virtual void SetFootFloorContact(bool pValue);
    virtual bool GetFootFloorContact();
    virtual void SetFootAutomaticToes(bool pValue);
    virtual bool GetFootAutomaticToes();
    // kCharacterFloorPivot is shared with HandFloorPivot, but the two write separate entries: 53
    // here and 64 for the hand.
    virtual void SetFootFloorPivot(kCharacterFloorPivot pValue);
    virtual kCharacterFloorPivot GetFootFloorPivot();
    // The seven foot distances use entries 45 to 51. Each setter limits its value first, and none
    // of them is animatable.
    virtual void SetFootBottomToAnkle(double pValue);
    virtual double GetFootBottomToAnkle();
    virtual void SetFootBackToAnkle(double pValue);
    virtual double GetFootBackToAnkle();
    virtual void SetFootMiddleToAnkle(double pValue);
    virtual double GetFootMiddleToAnkle();
    virtual void SetFootFrontToMiddle(double pValue);
    virtual double GetFootFrontToMiddle();
    virtual void SetFootInToAnkle(double pValue);
    virtual double GetFootInToAnkle();
    virtual void SetFootOutToAnkle(double pValue);
    virtual double GetFootOutToAnkle();
    virtual void SetFootContactSize(double pValue);
    virtual double GetFootContactSize();
    // Getter-only on entry 54. The finger roll stiffness below it jumps to entry 173.
    virtual double GetFootContactStiffness();
    virtual double GetFootFingerContactRollStiffness();
    // The hand block follows the foot block's layout eleven entries higher: contact 55, automatic
    // fingers 63, pivot 64, distances 56 to 62 and stiffness 65.
    virtual void SetHandFloorContact(bool pValue);
    virtual bool GetHandFloorContact();
    virtual void SetHandAutomaticFingers(bool pValue);
    virtual bool GetHandAutomaticFingers();
    virtual void SetHandFloorPivot(kCharacterFloorPivot pValue);
    virtual kCharacterFloorPivot GetHandFloorPivot();
    // Entry 56. Like the foot distances, its setter limits the value first.
    virtual void SetHandBottomToWrist(double pValue);
    virtual double GetHandBottomToWrist();
    virtual void SetHandBackToWrist(double pValue);
    virtual double GetHandBackToWrist();
    virtual void SetHandMiddleToWrist(double pValue);
    virtual double GetHandMiddleToWrist();
    virtual void SetHandFrontToMiddle(double pValue);
    virtual double GetHandFrontToMiddle();
    virtual void SetHandInToWrist(double pValue);
    virtual double GetHandInToWrist();
    virtual void SetHandOutToWrist(double pValue);
    virtual double GetHandOutToWrist();
    virtual void SetHandContactSize(double pValue);
    virtual double GetHandContactSize();
    virtual double GetHandContactStiffness();
    // Entry 169. This one does not follow the plus-eleven pattern, since the foot's counterpart is
    // on entry 173.
    virtual double GetHandFingerContactRollStiffness();
    // The CtrlPull getters take entries 89 to 103 in list order, all getter-only.
    virtual double GetCtrlPullLeftToeBase();
    virtual double GetCtrlPullLeftFoot();
    virtual double GetCtrlPullLeftKnee();
    virtual double GetCtrlPullRightToeBase();
    virtual double GetCtrlPullRightFoot();
    virtual double GetCtrlPullRightKnee();
    virtual double GetCtrlPullLeftFingerBase();
    virtual double GetCtrlPullLeftHand();
    virtual double GetCtrlPullLeftElbow();
    virtual double GetCtrlPullRightFingerBase();
    virtual double GetCtrlPullRightHand();
    virtual double GetCtrlPullRightElbow();
    virtual double GetCtrlChestPullLeftHand();
    virtual double GetCtrlChestPullRightHand();
    virtual double GetCtrlPullHead();
    // The CtrlResist getters, together with CtrlEnforceGravity, take entries 104 to 122 without
    // setters. Each knee and elbow has three consecutive entries.
    virtual double GetCtrlResistHipsPosition();
    virtual double GetCtrlEnforceGravity();
    virtual double GetCtrlResistHipsOrientation();
    virtual double GetCtrlResistChestPosition();
    virtual double GetCtrlResistChestOrientation();
    virtual double GetCtrlResistLeftCollar();
    virtual double GetCtrlResistRightCollar();
    virtual double GetCtrlResistLeftKnee();
    virtual double GetCtrlResistMaximumExtensionLeftKnee();
    virtual double GetCtrlResistCompressionFactorLeftKnee();
    virtual double GetCtrlResistRightKnee();
    virtual double GetCtrlResistMaximumExtensionRightKnee();
    virtual double GetCtrlResistCompressionFactorRightKnee();
    virtual double GetCtrlResistLeftElbow();
    virtual double GetCtrlResistMaximumExtensionLeftElbow();
    virtual double GetCtrlResistCompressionFactorLeftElbow();
    virtual double GetCtrlResistRightElbow();
    virtual double GetCtrlResistMaximumExtensionRightElbow();
    virtual double GetCtrlResistCompressionFactorRightElbow();
    // Entries 123 and 124 are the last of the getter-only run that started at 89.
    virtual double GetCtrlSpineStiffness();
    virtual double GetCtrlNeckStiffness();
    // A flag on entry 125's mode.
    virtual void SetMirrorMode(bool pValue);
    virtual bool GetMirrorMode();
    // Getter-only on entry 127. No property in the lists uses entry 126.
    virtual double GetShoulderCorrection();
    // The four kill-pitch flags take entries 128 to 131 in the order left knee, right knee, left
    // elbow, right elbow.
    virtual void SetLeftKneeKillPitch(bool pValue);
    virtual bool GetLeftKneeKillPitch();
    virtual void SetRightKneeKillPitch(bool pValue);
    virtual bool GetRightKneeKillPitch();
    virtual void SetLeftElbowKillPitch(bool pValue);
    virtual bool GetLeftElbowKillPitch();
    virtual void SetRightElbowKillPitch(bool pValue);
    virtual bool GetRightElbowKillPitch();
    // A WriteValue enum on entry 132, truncated when read back.
    virtual void SetHipsTranslationMode(kCharacterHipsTranslationMode pValue);
    virtual kCharacterHipsTranslationMode GetHipsTranslationMode();
    // WriteReference and SyncMode use entries 175 and 176, the highest in the lists, even though
    // they are declared before the damping block.
    virtual void SetWriteReference(bool pValue);
    virtual bool GetWriteReference();
    virtual void SetSyncMode(bool pValue);
    virtual bool GetSyncMode();
    // Getter-only on entry 75, directly before the damping pairs on entries 76 to 81.
    virtual double GetDamping();
    // The value is kept only in the property, while its mode, typed kCharacterOffAutoUser, goes
    // into entry 76's mode.
    virtual void SetOrientationDamping(double pValue);
    virtual double GetOrientationDamping();
    virtual void SetOrientationDampingMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetOrientationDampingMode();
    virtual void SetDisplacementDamping(double pValue);
    virtual double GetDisplacementDamping();
    virtual void SetDisplacementDampingMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetDisplacementDampingMode();
    // From here on the damping modes are typed kCharacterAutoUser, not kCharacterOffAutoUser. Each
    // pair's mode type follows the pMode given in the list.
    virtual void SetDisplacementMemory(double pValue);
    virtual double GetDisplacementMemory();
    virtual void SetDisplacementMemoryMode(kCharacterAutoUser pValue);
    virtual kCharacterAutoUser GetDisplacementMemoryMode();
    // Entry 79, with its mode on the same entry.
    virtual void SetHipsDisplacementDamping(double pValue);
    virtual double GetHipsDisplacementDamping();
    virtual void SetHipsDisplacementDampingMode(kCharacterAutoUser pValue);
    virtual kCharacterAutoUser GetHipsDisplacementDampingMode();
    virtual void SetAnkleDisplacementDamping(double pValue);
    virtual double GetAnkleDisplacementDamping();
    virtual void SetAnkleDisplacementDampingMode(kCharacterAutoUser pValue);
    virtual kCharacterAutoUser GetAnkleDisplacementDampingMode();
    virtual void SetWristDisplacementDamping(double pValue);
    virtual double GetWristDisplacementDamping();
    virtual void SetWristDisplacementDampingMode(kCharacterAutoUser pValue);
    virtual kCharacterAutoUser GetWristDisplacementDampingMode();
    // Getter-only on entry 82, ahead of the ankle stabilization pairs on entries 83 to 88.
    virtual double GetStabilization();
    // Time and perimeter, on entries 83 and 84, take AutoUser modes. The later pairs on entries 85
    // to 88 take OffAutoUser modes.
    virtual void SetAnkleStabilizationTime(double pValue);
    virtual double GetAnkleStabilizationTime();
    virtual void SetAnkleStabilizationTimeMode(kCharacterAutoUser pValue);
    virtual kCharacterAutoUser GetAnkleStabilizationTimeMode();
    virtual void SetAnkleStabilizationPerimeter(double pValue);
    virtual double GetAnkleStabilizationPerimeter();
    virtual void SetAnkleStabilizationPerimeterMode(kCharacterAutoUser pValue);
    virtual kCharacterAutoUser GetAnkleStabilizationPerimeterMode();
    // Entry 85, the first ankle stabilization pair with an OffAutoUser mode.
    virtual void SetAnkleStabilizationAngularPerimeter(double pValue);
    virtual double GetAnkleStabilizationAngularPerimeter();
    virtual void SetAnkleStabilizationAngularPerimeterMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetAnkleStabilizationAngularPerimeterMode();
    virtual void SetAnkleStabilizationFloorProximity(double pValue);
    virtual double GetAnkleStabilizationFloorProximity();
    virtual void SetAnkleStabilizationFloorProximityMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetAnkleStabilizationFloorProximityMode();
    virtual void SetAnkleStabilizationDamping(double pValue);
    virtual double GetAnkleStabilizationDamping();
    virtual void SetAnkleStabilizationDampingMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetAnkleStabilizationDampingMode();
    virtual void SetAnkleStabilizationRecoveryTime(double pValue);
    virtual double GetAnkleStabilizationRecoveryTime();
    virtual void SetAnkleStabilizationRecoveryTimeMode(kCharacterOffAutoUser pValue);
    virtual kCharacterOffAutoUser GetAnkleStabilizationRecoveryTimeMode();
    // The 24 tip distances take entries 141 to 164, six per limb in the order thumb, index,
    // middle, ring, pinky, extra. The left hand starts at 141, the right hand at 147, the left
    // foot at 153 and the right foot at 159.
    virtual void SetLeftHandThumbTip(double pValue);
    virtual double GetLeftHandThumbTip();
    virtual void SetLeftHandIndexTip(double pValue);
    virtual double GetLeftHandIndexTip();
    virtual void SetLeftHandMiddleTip(double pValue);
    virtual double GetLeftHandMiddleTip();
    virtual void SetLeftHandRingTip(double pValue);
    virtual double GetLeftHandRingTip();
    virtual void SetLeftHandPinkyTip(double pValue);
    virtual double GetLeftHandPinkyTip();
    virtual void SetLeftHandExtraFingerTip(double pValue);
    virtual double GetLeftHandExtraFingerTip();
    virtual void SetRightHandThumbTip(double pValue);
    virtual double GetRightHandThumbTip();
    virtual void SetRightHandIndexTip(double pValue);
    virtual double GetRightHandIndexTip();
    virtual void SetRightHandMiddleTip(double pValue);
    virtual double GetRightHandMiddleTip();
    virtual void SetRightHandRingTip(double pValue);
    virtual double GetRightHandRingTip();
    virtual void SetRightHandPinkyTip(double pValue);
    virtual double GetRightHandPinkyTip();
    virtual void SetRightHandExtraFingerTip(double pValue);
    virtual double GetRightHandExtraFingerTip();
    // The left foot block starts at entry 153, with the same six-tip order as the hands.
    virtual void SetLeftFootThumbTip(double pValue);
    virtual double GetLeftFootThumbTip();
    virtual void SetLeftFootIndexTip(double pValue);
    virtual double GetLeftFootIndexTip();
    virtual void SetLeftFootMiddleTip(double pValue);
    virtual double GetLeftFootMiddleTip();
    virtual void SetLeftFootRingTip(double pValue);
    virtual double GetLeftFootRingTip();
    virtual void SetLeftFootPinkyTip(double pValue);
    virtual double GetLeftFootPinkyTip();
    virtual void SetLeftFootExtraFingerTip(double pValue);
    virtual double GetLeftFootExtraFingerTip();
    virtual void SetRightFootThumbTip(double pValue);
    virtual double GetRightFootThumbTip();
    virtual void SetRightFootIndexTip(double pValue);
    virtual double GetRightFootIndexTip();
    virtual void SetRightFootMiddleTip(double pValue);
    virtual double GetRightFootMiddleTip();
    virtual void SetRightFootRingTip(double pValue);
    virtual double GetRightFootRingTip();
    virtual void SetRightFootPinkyTip(double pValue);
    virtual double GetRightFootPinkyTip();
    virtual void SetRightFootExtraFingerTip(double pValue);
    virtual double GetRightFootExtraFingerTip();
    // A flag on entry 165's mode, right after the last tip distance.
    virtual void SetFingerSolving(bool pValue);
    virtual bool GetFingerSolving();
    // FootFingerContact uses entry 171, FootContactType 170 and FootFingerContactMode 172, so
    // declaration order and entry order differ.
    virtual void SetFootFingerContact(bool pValue);
    virtual bool GetFootFingerContact();
    virtual void SetFootContactType(kCharacterFloorContactType pValue);
    virtual kCharacterFloorContactType GetFootContactType();
    // A WriteValue enum whose names come from the FingerContactMode list, which the hand's
    // counterpart on entry 168 also uses.
    virtual void SetFootFingerContactMode(kCharacterFingerContactMode pValue);
    virtual kCharacterFingerContactMode GetFootFingerContactMode();
    // The hand's three properties take entries 167, 166 and 168, mirroring the foot's three.
    virtual void SetHandFingerContact(bool pValue);
    virtual bool GetHandFingerContact();
    virtual void SetHandContactType(kCharacterFloorContactType pValue);
    virtual kCharacterFloorContactType GetHandContactType();
    virtual void SetHandFingerContactMode(kCharacterFingerContactMode pValue);
    virtual kCharacterFingerContactMode GetHandFingerContactMode();
    // A WriteValue enum on entry 174 and the last member of the second list.
    virtual void SetContactBehaviour(kCharacterContactBehaviour pValue);
    virtual kCharacterContactBehaviour GetContactBehaviour();

// Takes the six columns of a list entry but uses only the type and the name, declaring one member
// per entry. The entry, setter, animatable flag and enum names play no part in this expansion.
#define KFBXCHARACTER_MEMBER(pType, pName, pEntry, pSet, pAnimatable, pNames) KFbxCharacterProperty<pType> pName;
    // Declares Active through ReachActorLowerChestRotation here, in list order.
    KFBXCHARACTER_PROPERTIES_FIRST(KFBXCHARACTER_MEMBER)
    KFbxCharacterProperty<KgeTVector> HipsTOffset;
    // Not part of either list, so it has no entry, no setter and no enum names.
    KFbxCharacterProperty<KgeTVector> ChestTOffset;
    // Declares the second list's members after the offsets, from LeftUpLegRoll to
    // ContactBehaviour.
    KFBXCHARACTER_PROPERTIES_SECOND(KFBXCHARACTER_MEMBER)
#undef KFBXCHARACTER_MEMBER

    // What drives the character and what it drives.
    KPropertyObjectList SourceObject;
    // Declared after every property, so the object lists are constructed after all of the
    // properties and destroyed before them.
    KPropertyObjectList DestinationObject;
    // One of the five object lists.
    KPropertyObjectList Actor;
    KPropertyObjectList Character;
    KPropertyObjectList ControlSet;

protected:
    // Reaching one link property makes them all, in order, so that their
    // public handles keep the order they have when made with the character.
    void MakePromisedProperty(int pSlot) override;

private:
    // Starts false in each constructor through its default member initializer.
    bool mMakingLinks = false;
    // Makes the owner's take 0 if it is still only promised, before a value
    // it would have started from changes.
    void KeepStartingTake();
    // The setter behind every WriteValue property. An enumerator arrives here as a double and is
    // truncated again when ReadPropertyValues reads the entry back.
    void WriteValue(int pEntry, double pValue);
    // The setter behind every WriteMode property, taking the mode as unsigned int. A bool flag
    // passes as 0 or 1.
    void WriteMode(int pEntry, unsigned int pMode);
    // A private helper with no parameters and no result.
    void InitLists();

    // The character passed to the constructor. Declared last, so it is destroyed first, and as a
    // raw pointer its destruction leaves the character alone.
    KFbxCharacter* mOwner;
};

#endif
