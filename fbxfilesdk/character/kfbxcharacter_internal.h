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
#define KFBXCHARACTER_COMPENSATION(X, pName, pEntry)                                                                   \
    X(double, pName, pEntry, Store, true, NoNames)                                                                     \
    X(kCharacterOffAutoUser, pName##Mode, pEntry, WriteMode, false, OffAutoUser)
#define KFBXCHARACTER_ROLL(X, pName, pEntry)                                                                           \
    X(double, pName, pEntry, Store, true, NoNames)                                                                     \
    X(bool, pName##Mode, pEntry, WriteMode, false, NoNames)
#define KFBXCHARACTER_DAMPING(X, pName, pEntry, pMode)                                                                 \
    X(double, pName, pEntry, Store, true, NoNames)                                                                     \
    X(kCharacter##pMode, pName##Mode, pEntry, WriteMode, false, pMode)
#define KFBXCHARACTER_READONLY(X, pName, pEntry) X(double, pName, pEntry, GetterOnly, true, NoNames)
#define KFBXCHARACTER_DISTANCE(X, pName, pEntry) X(double, pName, pEntry, ClampDistance, false, NoNames)
#define KFBXCHARACTER_MODE(X, pName, pEntry) X(bool, pName, pEntry, WriteMode, false, NoNames)

#define KFBXCHARACTER_PROPERTIES_FIRST(X)                                                                              \
    X(bool, Active, -1, Store, false, NoNames)                                                                         \
    X(bool, Lock, -1, Store, false, NoNames)                                                                           \
    X(double, Weight, -1, Store, true, NoNames)                                                                        \
    X(double, PullIterationCount, 0, ClampCount, false, NoNames)                                                       \
    X(kCharacterPosture, Posture, 1, WriteValue, false, Posture)                                                       \
    KFBXCHARACTER_MODE(X, ForceActorSpace, 2)                                                                          \
    KFBXCHARACTER_COMPENSATION(X, ScaleCompensation, 3)                                                                \
    KFBXCHARACTER_COMPENSATION(X, HipsHeightCompensation, 4)                                                           \
    KFBXCHARACTER_COMPENSATION(X, AnkleHeightCompensation, 5)                                                          \
    KFBXCHARACTER_COMPENSATION(X, AnkleProximityCompensation, 6)                                                       \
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

#define KFBXCHARACTER_PROPERTIES_SECOND(X)                                                                             \
    KFBXCHARACTER_ROLL(X, LeftUpLegRoll, 67)                                                                           \
    KFBXCHARACTER_ROLL(X, LeftLegRoll, 68)                                                                             \
    KFBXCHARACTER_ROLL(X, RightUpLegRoll, 69)                                                                          \
    KFBXCHARACTER_ROLL(X, RightLegRoll, 70)                                                                            \
    KFBXCHARACTER_ROLL(X, LeftArmRoll, 71)                                                                             \
    KFBXCHARACTER_ROLL(X, LeftForeArmRoll, 72)                                                                         \
    KFBXCHARACTER_ROLL(X, RightArmRoll, 73)                                                                            \
    KFBXCHARACTER_ROLL(X, RightForeArmRoll, 74)                                                                        \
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
    KFBXCHARACTER_DAMPING(X, OrientationDamping, 76, OffAutoUser)                                                      \
    KFBXCHARACTER_DAMPING(X, DisplacementDamping, 77, OffAutoUser)                                                     \
    KFBXCHARACTER_DAMPING(X, DisplacementMemory, 78, AutoUser)                                                         \
    KFBXCHARACTER_DAMPING(X, HipsDisplacementDamping, 79, AutoUser)                                                    \
    KFBXCHARACTER_DAMPING(X, AnkleDisplacementDamping, 80, AutoUser)                                                   \
    KFBXCHARACTER_DAMPING(X, WristDisplacementDamping, 81, AutoUser)                                                   \
    KFBXCHARACTER_READONLY(X, Stabilization, 82)                                                                       \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationTime, 83, AutoUser)                                                     \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationPerimeter, 84, AutoUser)                                                \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationAngularPerimeter, 85, OffAutoUser)                                      \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationFloorProximity, 86, OffAutoUser)                                        \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationDamping, 87, OffAutoUser)                                               \
    KFBXCHARACTER_DAMPING(X, AnkleStabilizationRecoveryTime, 88, OffAutoUser)                                          \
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

class KFbxCharacter_Internal : public KFbxConstraint_internal
{
public:
    explicit KFbxCharacter_Internal(KFbxCharacter* pOwner);
    ~KFbxCharacter_Internal() override;

    KPlugClassInfo* GetClassInfo() const override;
    bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                               uint8_t pFlags, KPlug* pExtra) override;

    // Gives every mirrored property its store entry: a value, truncated for
    // an enumeration; a mode, as true when not zero for a flag.
    void ReadPropertyValues();

#define KFBXCHARACTER_DECLARE_Store(pType, pName)                                                                      \
    virtual void Set##pName(pType pValue);                                                                             \
    virtual pType Get##pName();
#define KFBXCHARACTER_DECLARE_WriteValue KFBXCHARACTER_DECLARE_Store
#define KFBXCHARACTER_DECLARE_WriteMode KFBXCHARACTER_DECLARE_Store
#define KFBXCHARACTER_DECLARE_ClampCount KFBXCHARACTER_DECLARE_Store
#define KFBXCHARACTER_DECLARE_ClampDistance KFBXCHARACTER_DECLARE_Store
#define KFBXCHARACTER_DECLARE_GetterOnly(pType, pName) virtual pType Get##pName();
#define KFBXCHARACTER_DECLARE(pType, pName, pEntry, pSet, pAnimatable, pNames)                                         \
    KFBXCHARACTER_DECLARE_##pSet(pType, pName)
    KFBXCHARACTER_PROPERTIES_FIRST(KFBXCHARACTER_DECLARE)
    // (0, 0, 0) offsets of the hips and the chest, fourth component 1.
    virtual KVector4 GetHipsTOffset();
    virtual KVector4 GetChestTOffset();
    KFBXCHARACTER_PROPERTIES_SECOND(KFBXCHARACTER_DECLARE)
#undef KFBXCHARACTER_DECLARE

#define KFBXCHARACTER_MEMBER(pType, pName, pEntry, pSet, pAnimatable, pNames) KFbxCharacterProperty<pType> pName;
    KFBXCHARACTER_PROPERTIES_FIRST(KFBXCHARACTER_MEMBER)
    KFbxCharacterProperty<KgeTVector> HipsTOffset;
    KFbxCharacterProperty<KgeTVector> ChestTOffset;
    KFBXCHARACTER_PROPERTIES_SECOND(KFBXCHARACTER_MEMBER)
#undef KFBXCHARACTER_MEMBER

    // What drives the character and what it drives.
    KPropertyObjectList SourceObject;
    KPropertyObjectList DestinationObject;
    KPropertyObjectList Actor;
    KPropertyObjectList Character;
    KPropertyObjectList ControlSet;

private:
    void WriteValue(int pEntry, double pValue);
    void WriteMode(int pEntry, unsigned int pMode);
    void InitLists();

    KFbxCharacter* mOwner;
};

#endif
