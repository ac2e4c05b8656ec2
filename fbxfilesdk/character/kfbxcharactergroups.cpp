// The character's node groups: twelve fixed tables of node ids with their
// names and the file versions that brought them in, and the searches over
// them. The group number is the order of these tables, not the order in
// which files list their sections.
#include <cstring>

#include "fbxfilesdk/character/kfbxcharacter.h"

namespace {

// Each entry holds a node id, its name and a file version. Ids 0 to 190 each appear in at most one
// of the twelve tables, and 67 to 69, 88 and 89 appear in none. A node-id search therefore finds
// one element or nothing.
const KFbxCharacterGroupElement kGroup0[] = {
    {0, "Hips", 4000},          {1, "LeftUpLeg", 4000},    {2, "LeftLeg", 4000},   {3, "LeftFoot", 4000},
    {5, "RightUpLeg", 4000},    {6, "RightLeg", 4000},     {7, "RightFoot", 4000}, {9, "Spine", 4000},
    {12, "LeftArm", 4000},      {13, "LeftForeArm", 4000}, {14, "LeftHand", 4000}, {16, "RightArm", 4000},
    {17, "RightForeArm", 4000}, {18, "RightHand", 4000},   {20, "Head", 4000},
};
// Entries are not sorted by id: this group mixes 4 to 19 with 90 and 91. The searches below walk
// each table in order rather than bisecting it.
const KFbxCharacterGroupElement kGroup1[] = {
    {4, "LeftToeBase", 4000}, {8, "RightToeBase", 4000},    {11, "LeftShoulder", 4000},    {15, "RightShoulder", 4000},
    {19, "Neck", 4000},       {90, "LeftFingerBase", 4500}, {91, "RightFingerBase", 4500},
};
// Spine1 has id 10 while Spine2 to Spine9 run from 29 to 36, so ids within a group are not
// contiguous and no id can be derived from its neighbour's.
const KFbxCharacterGroupElement kGroup2[] = {
    {10, "Spine1", 4000}, {29, "Spine2", 4000}, {30, "Spine3", 4000}, {31, "Spine4", 4000}, {32, "Spine5", 4000},
    {33, "Spine6", 4000}, {34, "Spine7", 4000}, {35, "Spine8", 4000}, {36, "Spine9", 4000},
};
const KFbxCharacterGroupElement kGroup3[] = {
    {21, "LeftUpLegRoll", 4000}, {22, "LeftLegRoll", 4000},      {23, "RightUpLegRoll", 4000},
    {24, "RightLegRoll", 4000},  {25, "LeftArmRoll", 4000},      {26, "LeftForeArmRoll", 4000},
    {27, "RightArmRoll", 4000},  {28, "RightForeArmRoll", 4000},
};
const KFbxCharacterGroupElement kGroup4[] = {
    {70, "HipsTranslation", 4000},
};
const KFbxCharacterGroupElement kGroup5[] = {
    {37, "LeftHandThumb1", 4000},        {38, "LeftHandThumb2", 4000},         {39, "LeftHandThumb3", 4000},
    {40, "LeftHandIndex1", 4000},        {41, "LeftHandIndex2", 4000},         {42, "LeftHandIndex3", 4000},
    {43, "LeftHandMiddle1", 4000},       {44, "LeftHandMiddle2", 4000},        {45, "LeftHandMiddle3", 4000},
    {46, "LeftHandRing1", 4000},         {47, "LeftHandRing2", 4000},          {48, "LeftHandRing3", 4000},
    {49, "LeftHandPinky1", 4000},        {50, "LeftHandPinky2", 4000},         {51, "LeftHandPinky3", 4000},
    {101, "LeftInHandThumb", 4500},      {102, "LeftHandThumb4", 4500},        {103, "LeftInHandIndex", 4500},
    {104, "LeftHandIndex4", 4500},       {105, "LeftInHandMiddle", 4500},      {106, "LeftHandMiddle4", 4500},
    {107, "LeftInHandRing", 4500},       {108, "LeftHandRing4", 4500},         {109, "LeftInHandPinky", 4500},
    {110, "LeftHandPinky4", 4500},       {111, "LeftInHandExtraFinger", 4500}, {112, "LeftHandExtraFinger1", 4500},
    {113, "LeftHandExtraFinger2", 4500}, {114, "LeftHandExtraFinger3", 4500},  {115, "LeftHandExtraFinger4", 4500},
};
const KFbxCharacterGroupElement kGroup6[] = {
    {52, "RightHandThumb1", 4000},        {53, "RightHandThumb2", 4000},         {54, "RightHandThumb3", 4000},
    {55, "RightHandIndex1", 4000},        {56, "RightHandIndex2", 4000},         {57, "RightHandIndex3", 4000},
    {58, "RightHandMiddle1", 4000},       {59, "RightHandMiddle2", 4000},        {60, "RightHandMiddle3", 4000},
    {61, "RightHandRing1", 4000},         {62, "RightHandRing2", 4000},          {63, "RightHandRing3", 4000},
    {64, "RightHandPinky1", 4000},        {65, "RightHandPinky2", 4000},         {66, "RightHandPinky3", 4000},
    {116, "RightInHandThumb", 4500},      {117, "RightHandThumb4", 4500},        {118, "RightInHandIndex", 4500},
    {119, "RightHandIndex4", 4500},       {120, "RightInHandMiddle", 4500},      {121, "RightHandMiddle4", 4500},
    {122, "RightInHandRing", 4500},       {123, "RightHandRing4", 4500},         {124, "RightInHandPinky", 4500},
    {125, "RightHandPinky4", 4500},       {126, "RightInHandExtraFinger", 4500}, {127, "RightHandExtraFinger1", 4500},
    {128, "RightHandExtraFinger2", 4500}, {129, "RightHandExtraFinger3", 4500},  {130, "RightHandExtraFinger4", 4500},
};
const KFbxCharacterGroupElement kGroup7[] = {
    {71, "Props0", 4000}, {72, "Props1", 4000}, {73, "Props2", 4000}, {74, "Props3", 4000}, {75, "Props4", 4000},
};
const KFbxCharacterGroupElement kGroup8[] = {
    {76, "GameModeParentLeftHipRoll", 4000},      {77, "GameModeParentLeftKnee", 4000},
    {78, "GameModeParentLeftKneeRoll", 4000},     {79, "GameModeParentRightHipRoll", 4000},
    {80, "GameModeParentRightKnee", 4000},        {81, "GameModeParentRightKneeRoll", 4000},
    {82, "GameModeParentLeftShoulderRoll", 4000}, {83, "GameModeParentLeftElbow", 4000},
    {84, "GameModeParentLeftElbowRoll", 4000},    {85, "GameModeParentRightShoulderRoll", 4000},
    {86, "GameModeParentRightElbow", 4000},       {87, "GameModeParentRightElbowRoll", 4000},
};
const KFbxCharacterGroupElement kGroup9[] = {
    {92, "Neck1", 4500}, {93, "Neck2", 4500}, {94, "Neck3", 4500}, {95, "Neck4", 4500},  {96, "Neck5", 4500},
    {97, "Neck6", 4500}, {98, "Neck7", 4500}, {99, "Neck8", 4500}, {100, "Neck9", 4500},
};
const KFbxCharacterGroupElement kGroup10[] = {
    {131, "LeftInFootThumb", 4500},      {132, "LeftFootThumb1", 4500},        {133, "LeftFootThumb2", 4500},
    {134, "LeftFootThumb3", 4500},       {135, "LeftFootThumb4", 4500},        {136, "LeftInFootIndex", 4500},
    {137, "LeftFootIndex1", 4500},       {138, "LeftFootIndex2", 4500},        {139, "LeftFootIndex3", 4500},
    {140, "LeftFootIndex4", 4500},       {141, "LeftInFootMiddle", 4500},      {142, "LeftFootMiddle1", 4500},
    {143, "LeftFootMiddle2", 4500},      {144, "LeftFootMiddle3", 4500},       {145, "LeftFootMiddle4", 4500},
    {146, "LeftInFootRing", 4500},       {147, "LeftFootRing1", 4500},         {148, "LeftFootRing2", 4500},
    {149, "LeftFootRing3", 4500},        {150, "LeftFootRing4", 4500},         {151, "LeftInFootPinky", 4500},
    {152, "LeftFootPinky1", 4500},       {153, "LeftFootPinky2", 4500},        {154, "LeftFootPinky3", 4500},
    {155, "LeftFootPinky4", 4500},       {156, "LeftInFootExtraFinger", 4500}, {157, "LeftFootExtraFinger1", 4500},
    {158, "LeftFootExtraFinger2", 4500}, {159, "LeftFootExtraFinger3", 4500},  {160, "LeftFootExtraFinger4", 4500},
};
const KFbxCharacterGroupElement kGroup11[] = {
    {161, "RightInFootThumb", 4500},      {162, "RightFootThumb1", 4500},        {163, "RightFootThumb2", 4500},
    {164, "RightFootThumb3", 4500},       {165, "RightFootThumb4", 4500},        {166, "RightInFootIndex", 4500},
    {167, "RightFootIndex1", 4500},       {168, "RightFootIndex2", 4500},        {169, "RightFootIndex3", 4500},
    {170, "RightFootIndex4", 4500},       {171, "RightInFootMiddle", 4500},      {172, "RightFootMiddle1", 4500},
    {173, "RightFootMiddle2", 4500},      {174, "RightFootMiddle3", 4500},       {175, "RightFootMiddle4", 4500},
    {176, "RightInFootRing", 4500},       {177, "RightFootRing1", 4500},         {178, "RightFootRing2", 4500},
    {179, "RightFootRing3", 4500},        {180, "RightFootRing4", 4500},         {181, "RightInFootPinky", 4500},
    {182, "RightFootPinky1", 4500},       {183, "RightFootPinky2", 4500},        {184, "RightFootPinky3", 4500},
    {185, "RightFootPinky4", 4500},       {186, "RightInFootExtraFinger", 4500}, {187, "RightFootExtraFinger1", 4500},
    {188, "RightFootExtraFinger2", 4500}, {189, "RightFootExtraFinger3", 4500},  {190, "RightFootExtraFinger4", 4500},
};

// Pairs a table with its element count, so that lookups can bound an index without a terminator
// entry.
struct Group
{
    const KFbxCharacterGroupElement* mElements;
    int mCount;
};

// The sizeof ratio counts elements only for a true array; given a pointer it would silently yield
// a wrong count. For example, kGroup4 gives 1 and kGroup5 gives 30.
#define KFBXCHARACTER_GROUP(pTable)                                                                                    \
    {                                                                                                                  \
        pTable, int(sizeof(pTable) / sizeof(pTable[0]))                                                                \
    }
// Position in this array is the group number that every function below uses, so reordering the
// initializers renumbers the groups. More initializers than kCharacterGroupCount fails to compile;
// fewer would leave the trailing groups with a null table and count 0, which the loops then skip.
const Group gCharacterGroups[kCharacterGroupCount] = {
    KFBXCHARACTER_GROUP(kGroup0), KFBXCHARACTER_GROUP(kGroup1),  KFBXCHARACTER_GROUP(kGroup2),
    KFBXCHARACTER_GROUP(kGroup3), KFBXCHARACTER_GROUP(kGroup4),  KFBXCHARACTER_GROUP(kGroup5),
    KFBXCHARACTER_GROUP(kGroup6), KFBXCHARACTER_GROUP(kGroup7),  KFBXCHARACTER_GROUP(kGroup8),
    KFBXCHARACTER_GROUP(kGroup9), KFBXCHARACTER_GROUP(kGroup10), KFBXCHARACTER_GROUP(kGroup11)};
#undef KFBXCHARACTER_GROUP

// The reference node has no table entry; GetNodeNameFromNodeId answers with this name only for
// kCharacterReferenceNodeId.
const char* const kReferenceName = "Reference";

// The element, or null for a group or index out of range.
const KFbxCharacterGroupElement* ElementAt(int pGroup, int pIndex)
{
    // Short-circuit order checks the group before gCharacterGroups[pGroup] is read, so an
    // out-of-range group never indexes the array. For example, (4, 1) fails because group 4 has a
    // single element.
    if (pGroup < 0 || pGroup >= kCharacterGroupCount || pIndex < 0 || pIndex >= gCharacterGroups[pGroup].mCount)
    {
        return nullptr;
    }
    return &gCharacterGroups[pGroup].mElements[pIndex];
}

} // namespace

int KFbxCharacter::GetGroupElementCount(int pGroup)
{
    // Out-of-range groups count as empty, so a loop from 0 to this count runs zero times for them;
    // group 4 gives 1 and group 12 gives 0.
    return pGroup >= 0 && pGroup < kCharacterGroupCount ? gCharacterGroups[pGroup].mCount : 0;
}

int KFbxCharacter::GetGroupElementNodeId(int pGroup, int pIndex)
{
    const KFbxCharacterGroupElement* lElement = ElementAt(pGroup, pIndex);
    // -1 marks a bad position; every table id is 0 or more, so it cannot be mistaken for a real
    // node.
    return lElement ? lElement->mNodeId : -1;
}

const char* KFbxCharacter::GetGroupElementName(int pGroup, int pIndex)
{
    const KFbxCharacterGroupElement* lElement = ElementAt(pGroup, pIndex);
    // The name is a string literal with static storage, so callers may keep the pointer; a bad
    // position gives null.
    return lElement ? lElement->mName : nullptr;
}

int KFbxCharacter::GetGroupElementVersion(int pGroup, int pIndex)
{
    const KFbxCharacterGroupElement* lElement = ElementAt(pGroup, pIndex);
    // 0 marks a bad position, since the tables hold only 4000 and 4500.
    return lElement ? lElement->mVersion : 0;
}

bool KFbxCharacter::FindGroupElementByName(const char* pName, bool pLimit, int& pGroup, int& pIndex)
{
    // A null name becomes the empty string, which no table name equals, so the search simply finds
    // nothing.
    const char* lName = pName ? pName : "";
    // A limited search also covers every group below the one given.
    int lGroupCount = kCharacterGroupCount;
    if (pLimit)
    {
        // pGroup is read as input only when pLimit is set. With pGroup 2, groups 0 to 2 are
        // searched; a negative group searches none and returns false; anything at or past
        // kCharacterGroupCount searches every group.
        lGroupCount = pGroup < 0 ? 0 : (pGroup >= kCharacterGroupCount ? kCharacterGroupCount : pGroup + 1);
    }
    for (int lGroup = 0; lGroup < lGroupCount; ++lGroup)
    {
        for (int i = 0; i < gCharacterGroups[lGroup].mCount; ++i)
        {
            // The match is exact and case-sensitive; the first hit in group-then-index order wins.
            if (std::strcmp(gCharacterGroups[lGroup].mElements[i].mName, lName) == 0)
            {
                // The out parameters are written only on success, so on false pGroup keeps the
                // caller's value, including a limit passed in.
                pGroup = lGroup;
                pIndex = i;
                return true;
            }
        }
    }
    return false;
}

bool KFbxCharacter::FindGroupElementByNodeId(int pNodeId, int& pGroup, int& pIndex)
{
    for (int lGroup = 0; lGroup < kCharacterGroupCount; ++lGroup)
    {
        for (int i = 0; i < gCharacterGroups[lGroup].mCount; ++i)
        {
            // Ids are unique across the tables, so the first match is the only one. For example,
            // 70 gives group 4, index 0, and 67 finds nothing.
            if (gCharacterGroups[lGroup].mElements[i].mNodeId == pNodeId)
            {
                pGroup = lGroup;
                pIndex = i;
                return true;
            }
        }
    }
    return false;
}

bool KFbxCharacter::GetNodeNameFromNodeId(int pNodeId, KString& pName)
{
    // These are placeholders only; FindGroupElementByNodeId writes them before they are read.
    int lGroup = 0;
    int lIndex = 0;
    if (FindGroupElementByNodeId(pNodeId, lGroup, lIndex))
    {
        pName = gCharacterGroups[lGroup].mElements[lIndex].mName;
        return true;
    }
    // This is tried after the tables, so a table entry with the same id would supply its name
    // instead. pName is left untouched when false is returned.
    if (pNodeId == kCharacterReferenceNodeId)
    {
        pName = kReferenceName;
        return true;
    }
    return false;
}
