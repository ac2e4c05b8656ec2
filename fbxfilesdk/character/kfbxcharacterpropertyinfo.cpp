// The fixed table of the character solver's parameters, the working copy in
// which percentages are scaled to 0 .. 100, and the per-character store.
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/character/kfbxcharacter.h"

namespace {

// Value type that marks a percentage. The working copy scales only this type, turning a stored
// fraction into the 0 .. 100 scale.
const unsigned int kValueTypePercentage = 1;
// Factor from a stored fraction to the working scale, so that 1.0 becomes 100 and 0.5 becomes 50.
const float kPercent = 100.0;

// The table as written, in doubles so that scaled percentages come out exact
// (0.6 gives 60, where a float 0.6 times 100 would not).
struct StoredInfo
{
    // -1 for a top-level entry. Otherwise it is the index of the entry this one hangs under: 44 is
    // FloorContact for the foot measures, 55 is HandFloorContact, 75 is Damping, 77 is
    // Displacement and 82 is Stabilization. In this table each parent comes before its children.
    int parentIndex;
    // Which set of modes the entry accepts, using the mode kinds listed in the header. IsModeValid
    // checks SetMode against it.
    unsigned int modeKind;
    // One of the header's value types. Only type 1 (percentage) changes when the working copy is
    // built.
    unsigned int valueType;
    double minimum;
    double maximum;
    // The mode that SetDefaults puts in a record. It is never scaled.
    unsigned int defaultMode;
    // Written as a fraction for percentages and as the plain value for the other types. For
    // example, 0.6 for LeftUpLegRoll and 100 for ScaleCompensation.
    double defaultValue;
    const char* name;
};

// parentIndex, modeKind, valueType, minimum, maximum, defaultMode, defaultValue, name.
const StoredInfo gCharacterPropertyInfo[kCharacterPropertyInfoCount] = {
    {-1, 0u, 6u, 0.0, 30.0, 0u, 10.0, "PullIterationCount"},
    {-1, 0u, 5u, 0.0, 2.0, 0u, 0.0, "Posture"},
    {-1, 1u, 0u, 0.0, 0.0, 0u, 0.0, "ForceActorSpace"},
    {-1, 2u, 6u, 1.0, 1000.0, 1u, 100.0, "ScaleCompensation"},
    {-1, 2u, 3u, -1000.0, 1000.0, 1u, 0.0, "HipsHeightCompensation"},
    {-1, 2u, 3u, -1000.0, 1000.0, 1u, 0.0, "AnkleHeightCompensation"},
    {-1, 2u, 3u, -1000.0, 1000.0, 1u, 0.0, "AnkleProximityCompensation"},
    {-1, 1u, 6u, 0.0, 120.0, 1u, 80.0, "MassCenterCompensation"},
    {-1, 1u, 0u, 0.0, 100.0, 0u, 0.0, "ApplyLimits"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ChestReduction"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CollarReduction"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "NeckReduction"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "HeadReduction"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "ReachActorLeftAnkle"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "ReachActorRightAnkle"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLeftKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorRightKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorChest"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorHead"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLeftWrist"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorRightWrist"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLeftElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorRightElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLeftFingerBase"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorRightFingerBase"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLeftToesBase"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorRightToesBase"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLeftFingerBaseRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorRightFingerBaseRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLeftToesBaseRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorRightToesBaseRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "ReachActorLeftAnkleRotationRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "ReachActorRightAnkleRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorHeadRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLeftWristRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorRightWristRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorChestRotation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ReachActorLowerChestRotation"},
    {-1, 0u, 3u, -1000.0, 1000.0, 1u, 0.0, "HipsTOffsetX"},
    {-1, 0u, 3u, -1000.0, 1000.0, 1u, 0.0, "HipsTOffsetY"},
    {-1, 0u, 3u, -1000.0, 1000.0, 1u, 0.0, "HipsTOffsetZ"},
    {-1, 0u, 3u, -1000.0, 1000.0, 1u, 0.0, "ChestTOffsetX"},
    {-1, 0u, 3u, -1000.0, 1000.0, 1u, 0.0, "ChestTOffsetY"},
    {-1, 0u, 3u, -1000.0, 1000.0, 1u, 0.0, "ChestTOffsetZ"},
    {-1, 1u, 0u, 0.0, 0.0, 0u, 0.0, "FloorContact"},
    {44, 0u, 3u, 0.0, 10000.0, 1u, 7.5, "FootBottomToAnkle"},
    {44, 0u, 3u, 0.0, 10000.0, 1u, 4.5, "FootBackToAnkle"},
    {44, 0u, 3u, 0.0, 10000.0, 1u, 13.0, "FootMiddleToAnkle"},
    {44, 0u, 3u, 0.0, 10000.0, 1u, 7.0, "FootFrontToMiddle"},
    {44, 0u, 3u, 0.0, 10000.0, 1u, 5.0, "FootInToAnkle"},
    {44, 0u, 3u, 0.0, 10000.0, 1u, 5.0, "FootOutToAnkle"},
    {44, 0u, 6u, 10.0, 1000.0, 1u, 100.0, "ContactSize"},
    {-1, 1u, 0u, 0.0, 0.0, 0u, 0.0, "AutomaticToes"},
    {-1, 0u, 5u, 0.0, 3.0, 0u, 0.0, "FloorPivot"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ParamFootContactStiffness"},
    {-1, 1u, 0u, 0.0, 0.0, 0u, 0.0, "HandFloorContact"},
    {55, 0u, 3u, 0.0, 10000.0, 1u, 7.5, "HandBottomToWrist"},
    {55, 0u, 3u, 0.0, 10000.0, 1u, 4.5, "HandBackToWrist"},
    {55, 0u, 3u, 0.0, 10000.0, 1u, 13.0, "HandMiddleToWrist"},
    {55, 0u, 3u, 0.0, 10000.0, 1u, 7.0, "HandFrontToMiddle"},
    {55, 0u, 3u, 0.0, 10000.0, 1u, 5.0, "HandInToWrist"},
    {55, 0u, 3u, 0.0, 10000.0, 1u, 5.0, "HandOutToWrist"},
    {55, 0u, 6u, 10.0, 1000.0, 1u, 100.0, "HandContactSize"},
    {-1, 1u, 0u, 0.0, 0.0, 0u, 0.0, "AutomaticFingers"},
    {-1, 0u, 5u, 0.0, 3.0, 0u, 0.0, "HandFloorPivot"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ParamHandContactStiffness"},
    {-1, 0u, 5u, 0.0, 2.0, 0u, 0.0, "RollExtractionMode"},
    {-1, 1u, 1u, 0.0, 1.0, 0u, 0.6, "LeftUpLegRoll"},
    {-1, 1u, 1u, 0.0, 1.0, 0u, 0.6, "LeftLegRoll"},
    {-1, 1u, 1u, 0.0, 1.0, 0u, 0.6, "RightUpLegRoll"},
    {-1, 1u, 1u, 0.0, 1.0, 0u, 0.6, "RightLegRoll"},
    {-1, 1u, 1u, 0.0, 1.0, 0u, 0.6, "LeftArmRoll"},
    {-1, 1u, 1u, 0.0, 1.0, 0u, 0.6, "LeftForeArmRoll"},
    {-1, 1u, 1u, 0.0, 1.0, 0u, 0.6, "RightArmRoll"},
    {-1, 1u, 1u, 0.0, 1.0, 0u, 0.6, "RightForeArmRoll"},
    {-1, 0u, 6u, 0.0, 100.0, 0u, 0.0, "Damping"},
    {75, 2u, 2u, 0.0, 0.25, 1u, 0.0, "Orientation"},
    {75, 2u, 6u, 0.0, 100.0, 1u, 0.0, "Displacement"},
    {77, 3u, 2u, 0.0, 0.25, 0u, 0.0, "DisplacementMemory"},
    {77, 3u, 6u, 0.0, 100.0, 0u, 0.0, "HipsDisplacementDamping"},
    {77, 3u, 6u, 0.0, 100.0, 0u, 0.0, "AnkleDisplacementDamping"},
    {77, 3u, 6u, 0.0, 100.0, 0u, 0.0, "WristDisplacementDamping"},
    {-1, 0u, 6u, 0.0, 100.0, 0u, 0.0, "Stabilization"},
    {82, 3u, 2u, 0.0, 1.0, 0u, 0.0, "AnkleStabilizationTime"},
    {82, 3u, 3u, 0.0, 15.0, 0u, 0.0, "AnkleStabilizationPerimeter"},
    {82, 2u, 4u, 0.0, 60.0, 1u, 0.0, "AnkleStabilizationAngularPerimeter"},
    {82, 2u, 3u, 0.0, 10.0, 1u, 0.0, "AnkleStabilizationFloorProximity"},
    {82, 2u, 2u, 0.0, 10.0, 0u, 0.0, "AnkleStabilizationDamping"},
    {82, 2u, 2u, 0.0, 1.0, 1u, 0.0, "AnkleStabilizationRecoveryTime"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullLeftToeBase"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "CtrlPullLeftFoot"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullLeftKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullRightToeBase"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "CtrlPullRightFoot"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullRightKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullLeftFingerBase"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "CtrlPullLeftHand"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullLeftElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullRightFingerBase"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "CtrlPullRightHand"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullRightElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "CtrlChestPullLeftHand"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 1.0, "CtrlChestPullRightHand"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlPullHead"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlResistHipsPosition"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.6, "CtrlEnforceGravity"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlResistHipsOrientation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlResistChestPosition"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "CtrlResistChestOrientation"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistLeftCollar"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistRightCollar"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistLeftKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistMaximumExtensionLeftKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistCompressionFactorLeftKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistRightKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistMaximumExtensionRightKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistCompressionFactorRightKnee"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistLeftElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistMaximumExtensionLeftElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistCompressionFactorLeftElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistRightElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistMaximumExtensionRightElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.5, "CtrlResistCompressionFactorRightElbow"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ParamCtrlSpineStiffness"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ParamCtrlNeckStiffness"},
    {-1, 1u, 0u, 0.0, 100.0, 0u, 0.0, "Mirror"},
    {-1, 1u, 0u, 0.0, 100.0, 0u, 0.0, "GameMode"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ShoulderCorrection"},
    {-1, 1u, 0u, 0.0, 100.0, 0u, 0.0, "LeftKneeKillPitch"},
    {-1, 1u, 0u, 0.0, 100.0, 0u, 0.0, "RightKneeKillPitch"},
    {-1, 1u, 0u, 0.0, 100.0, 0u, 0.0, "LeftElbowKillPitch"},
    {-1, 1u, 0u, 0.0, 100.0, 0u, 0.0, "RightElbowKillPitch"},
    {-1, 0u, 5u, 0.0, 2.0, 0u, 0.0, "HipsTranslationMode"},
    {-1, 0u, 4u, 0.0, 180.0, 0u, 150.0, "LeftShoulderFrontAngle"},
    {-1, 0u, 4u, 0.0, 180.0, 0u, 150.0, "LeftShoulderBackAngle"},
    {-1, 0u, 4u, 0.0, 180.0, 0u, 150.0, "LeftShoulderUpAngle"},
    {-1, 0u, 4u, 0.0, 180.0, 0u, 150.0, "LeftShoulderDownAngle"},
    {-1, 0u, 4u, 0.0, 180.0, 0u, 150.0, "RightShoulderFrontAngle"},
    {-1, 0u, 4u, 0.0, 180.0, 0u, 150.0, "RightShoulderBackAngle"},
    {-1, 0u, 4u, 0.0, 180.0, 0u, 150.0, "RightShoulderUpAngle"},
    {-1, 0u, 4u, 0.0, 180.0, 0u, 150.0, "RightShoulderDownAngle"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftHandThumbTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftHandIndexTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftHandMiddleTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftHandRingTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftHandPinkyTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftHandExtraFingerTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightHandThumbTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightHandIndexTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightHandMiddleTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightHandRingTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightHandPinkyTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightHandExtraFingerTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftFootThumbTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftFootIndexTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftFootMiddleTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftFootRingTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftFootPinkyTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "LeftFootExtraFingerTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightFootThumbTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightFootIndexTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightFootMiddleTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightFootRingTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightFootPinkyTip"},
    {-1, 0u, 3u, 0.0, 1000.0, 0u, 0.5, "RightFootExtraFingerTip"},
    {-1, 1u, 0u, 0.0, 0.0, 1u, 0.0, "FingerSolving"},
    {-1, 0u, 5u, 0.0, 4.0, 0u, 0.0, "HandContactType"},
    {-1, 1u, 0u, 0.0, 0.0, 0u, 0.0, "HandFingerContact"},
    {-1, 0u, 5u, 0.0, 3.0, 0u, 1.0, "HandFingerContactMode"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ParamHandFingerContactRollStiffness"},
    {-1, 0u, 5u, 0.0, 4.0, 0u, 0.0, "FootContactType"},
    {-1, 1u, 0u, 0.0, 0.0, 0u, 0.0, "FootFingerContact"},
    {-1, 0u, 5u, 0.0, 3.0, 0u, 1.0, "FootFingerContactMode"},
    {-1, 0u, 1u, 0.0, 1.0, 0u, 0.0, "ParamFootFingerContactRollStiffness"},
    {-1, 0u, 5u, 0.0, 3.0, 0u, 0.0, "ContactBehaviour"},
    {-1, 1u, 0u, 0.0, 0.0, 0u, 0.0, "WriteReference"},
    {-1, 1u, 0u, 0.0, 0.0, 1u, 0.0, "SyncMode"},
};

// Table in the form the rest of the code reads it: floats, with percentages already on the 0 ..
// 100 scale. Only GetPropertyInfoTable builds it, once, as a function-local static.
struct WorkingCopy
{
    WorkingCopy()
    {
        // Copies every stored entry at the same index, so an index found in one table means the
        // same entry in the other.
        for (int i = 0; i < kCharacterPropertyInfoCount; ++i)
        {
            const StoredInfo& lStored = gCharacterPropertyInfo[i];
            // Percentages are stored as fractions and worked with as 0 .. 100.
            const double lScale = lStored.valueType == kValueTypePercentage ? kPercent : 1.0;
            // The minimum is copied unscaled. Every percentage entry in the table has minimum 0,
            // which is the same on both scales. The name pointer is shared with the stored table,
            // so names compare equal in both.
            mEntries[i] = {lStored.parentIndex,
                           lStored.modeKind,
                           lStored.valueType,
                           float(lStored.minimum),
                           float(lStored.maximum * lScale),
                           lStored.defaultMode,
                           float(lStored.defaultValue * lScale),
                           lStored.name};
        }
    }

    // Indexed 0 .. kCharacterPropertyInfoCount - 1, in the same order as gCharacterPropertyInfo.
    KFbxCharacterPropertyInfo mEntries[kCharacterPropertyInfoCount];
};

// Shared bounds check for the KFbxCharacter getters: null outside 0 .. 176, so each getter can
// fall back to its own empty answer.
const KFbxCharacterPropertyInfo* InfoAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= kCharacterPropertyInfoCount)
    {
        return nullptr;
    }
    // Going through GetPropertyInfoTable builds the working copy on first use, so the getters
    // never read a table that has not been built.
    return &KFbxCharacter::GetPropertyInfoTable()[pIndex];
}

// Kinds 1 and 3 take modes 0 and 1, and kind 2 takes 0, 1 and 2. Kind 0, and any unknown kind,
// refuses every mode. For example, mode 2 is accepted for Orientation (kind 2) but refused for
// AnkleStabilizationTime (kind 3) and for Posture (kind 0).
bool IsModeValid(unsigned int pModeKind, unsigned int pMode)
{
    switch (pModeKind)
    {
    case 1:
    case 3: return pMode < 2;
    case 2: return pMode < 3;
    default: return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The table

int CharacterPropertyTable::FindIndexByName(const KFbxCharacterPropertyInfo* pTable, const char* pName)
{
    // Null checks come first so that strcmp never sees a null pointer.
    if (!pTable || !pName)
    {
        return -1;
    }
    // Linear scan over all 177 entries. The first match wins.
    for (int i = 0; i < kCharacterPropertyInfoCount; ++i)
    {
        // Exact, case-sensitive comparison: "posture" does not find Posture.
        if (std::strcmp(pTable[i].name, pName) == 0)
        {
            return i;
        }
    }
    return -1;
}

const KFbxCharacterPropertyInfo* KFbxCharacter::GetPropertyInfoTable()
{
    // Built on the first call and kept for the rest of the program. Every call returns the same
    // array, so callers may hold the pointer.
    static const WorkingCopy sCopy;
    return sCopy.mEntries;
}

// Fixed count of the table. It equals the number of initialisers in gCharacterPropertyInfo.
int KFbxCharacter::GetPropertyInfoCount()
{
    return kCharacterPropertyInfoCount;
}

const char* KFbxCharacter::GetPropertyInfoName(int pIndex)
{
    // For an index outside 0 .. 176 the answer is null rather than a name.
    const KFbxCharacterPropertyInfo* lInfo = InfoAt(pIndex);
    return lInfo ? lInfo->name : nullptr;
}

int KFbxCharacter::FindPropertyInfo(const char* pName)
{
    // Searches the working copy. Because it shares the stored names and order, the index returned
    // also indexes gCharacterPropertyInfo and the store's records.
    return CharacterPropertyTable::FindIndexByName(GetPropertyInfoTable(), pName);
}

unsigned int KFbxCharacter::GetPropertyInfoModeKind(int pIndex)
{
    const KFbxCharacterPropertyInfo* lInfo = InfoAt(pIndex);
    // 0 for a bad index, which reads as mode kind "none". SetMode therefore refuses any mode for
    // such an index.
    return lInfo ? lInfo->modeKind : 0u;
}

float KFbxCharacter::GetPropertyInfoMinimum(int pIndex)
{
    const KFbxCharacterPropertyInfo* lInfo = InfoAt(pIndex);
    // 0 for a bad index, which cannot be told apart from the many real minima of 0. Check the
    // index range first when that matters.
    return lInfo ? lInfo->minimum : 0.0;
}

float KFbxCharacter::GetPropertyInfoMaximum(int pIndex)
{
    const KFbxCharacterPropertyInfo* lInfo = InfoAt(pIndex);
    // Already scaled: a percentage entry answers 100, not 1.
    return lInfo ? lInfo->maximum : 0.0;
}

// ---------------------------------------------------------------------------
// The store

KFbxCharacterPropertyValues::KFbxCharacterPropertyValues()
    : mRecords(new (std::nothrow) Record[kCharacterPropertyInfoCount])
{
    // Fills every record with its defaults. When the nothrow allocation returned null, SetDefaults
    // returns at once and the store stays empty.
    SetDefaults();
}

KFbxCharacterPropertyValues::~KFbxCharacterPropertyValues()
{
    // delete[] on a null pointer does nothing, so a store whose allocation failed is destroyed
    // without trouble.
    delete[] mRecords;
}

// Const, but returns a writable record, so the const getters and the setters share one bounds and
// allocation check.
KFbxCharacterPropertyValues::Record* KFbxCharacterPropertyValues::RecordAt(int pIndex) const
{
    if (!mRecords || pIndex < 0 || pIndex >= kCharacterPropertyInfoCount)
    {
        return nullptr;
    }
    return &mRecords[pIndex];
}

void KFbxCharacterPropertyValues::SetDefaults()
{
    // No records: nothing to reset.
    if (!mRecords)
    {
        return;
    }
    // Defaults come from the working copy, so a percentage record starts on the 0 .. 100 scale.
    const KFbxCharacterPropertyInfo* lTable = KFbxCharacter::GetPropertyInfoTable();
    for (int i = 0; i < kCharacterPropertyInfoCount; ++i)
    {
        mRecords[i].mMode = lTable[i].defaultMode;
        // For example, CtrlEnforceGravity stores 60 (not 0.6), LeftHandThumbTip stores 0.5, and
        // PullIterationCount stores 10.
        mRecords[i].mValue = lTable[i].defaultValue;
    }
}

void KFbxCharacterPropertyValues::SetMode(int pIndex, unsigned int pMode)
{
    Record* lRecord = RecordAt(pIndex);
    // A bad index fails on RecordAt before the mode kind is looked up. A mode that the kind
    // refuses is dropped without error, and the record keeps its previous mode.
    if (lRecord && IsModeValid(KFbxCharacter::GetPropertyInfoModeKind(pIndex), pMode))
    {
        lRecord->mMode = pMode;
    }
}

unsigned int KFbxCharacterPropertyValues::GetMode(int pIndex) const
{
    const Record* lRecord = RecordAt(pIndex);
    // 0 for a bad index or a store without records.
    return lRecord ? lRecord->mMode : 0u;
}

// No clamp to the entry's minimum or maximum, so a value such as 250 for a percentage is kept as
// given.
void KFbxCharacterPropertyValues::SetValue(int pIndex, double pValue, int)
{
    Record* lRecord = RecordAt(pIndex);
    if (lRecord)
    {
        // Written into the record's double, so no float rounding happens here, unlike the table's
        // defaults.
        lRecord->mValue = pValue;
    }
}

double KFbxCharacterPropertyValues::GetValue(int pIndex, int) const
{
    const Record* lRecord = RecordAt(pIndex);
    // 0.0 for a bad index or a store without records, which is the same as a stored 0.
    return lRecord ? lRecord->mValue : 0.0;
}
