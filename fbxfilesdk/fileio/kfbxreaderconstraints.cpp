// Constraint and character blocks of the two FBX readers. A constraint keeps
// its settings in properties; a character's blocks give its links (offsets,
// rotation space and limits) per node id, and in files of the old layout also
// the models they link, the character's input, control set and parameters.
#include <vector>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {
// Pairs a constraint kind word with the type number that ParseConstraintType returns for it; a
// word is matched whole, so "Aim" gives 6 and any word not listed gives 0.
struct ConstraintKind
{
    const char* mKindWord;
    int mType;
};
// The search runs from the top and stops at the first equal word, so each word must appear once
// for its number to be reachable.
const ConstraintKind kConstraintKinds[] = {{"Position From Positions", 1},
                                           {"Rotation From Rotations", 2},
                                           {"Scale From Scales", 3},
                                           {"Parent-Child", 4},
                                           {"Single Chain IK", 5},
                                           {"Aim", 6},
                                           {"Character", 7}};
// Parent constraints of this version keep their first source's offsets in an
// "Offset" field beside the properties.
constexpr int kOldOffsetVersion = 101;
// Offset properties are found by a name that contains the rotation suffix anywhere, and the
// translation name is built by swapping the suffix: "Source.Offset R" gives the prefix "Source",
// then "Source.Offset T".
const char* const kRotationOffsetSuffix = ".Offset R";
const char* const kTranslationOffsetSuffix = ".Offset T";

// The floor contacts, read as single links.
const struct
{
    // The block name looked for in the character block, and the node id its link is stored under.
    const char* mBlock;
    int mNodeId;
} kSingleLinks[] = {{"REFERENCE", kCharacterReferenceNodeId},
                    {"LEFT_FLOOR", kCharacterLeftFloorNodeId},
                    {"RIGHT_FLOOR", kCharacterRightFloorNodeId},
                    {"LEFT_HANDFLOOR", kCharacterLeftHandFloorNodeId},
                    {"RIGHT_HANDFLOOR", kCharacterRightHandFloorNodeId}};

// A group block's name and the group number handed to the list reader, which turns each entry's
// position or name into a node id.
struct GroupBlock
{
    const char* mBlock;
    int mGroup;
};
// In reading order; the last one only in files of the old layout.
const GroupBlock kCharacterGroups[] = {{"BASE", 0},      {"AUXILIARY", 1},  {"SPINE", 2},    {"NECK", 9},
                                       {"ROLL", 3},      {"SPECIAL", 4},    {"LEFTHAND", 5}, {"RIGHTHAND", 6},
                                       {"LEFTFOOT", 10}, {"RIGHTFOOT", 11}, {"PROPS", 7},    {"GAMEMODEPARENT", 8}};
// The loops read only the first entries of kCharacterGroups, so the table's order decides which
// blocks a count covers. Eleven stops before "GAMEMODEPARENT", which the old layout reaches by
// passing one more. The control set's ten stop before "PROPS".
constexpr int kNewLayoutGroupBlocks = 11;
// The control set of the old layout links these groups.
constexpr int kControlSetGroupBlocks = 10;

// The auxiliary slot handed to SetEffectorAux for every link of an "EFFECTOR_AUX1" block.
constexpr int kControlSetAuxIndex = 1;

// KString::Find gives a negative position when the part is absent, so any non-negative position
// counts as a match, at the start, middle or end of the text.
bool Contains(const KString& pText, const char* pPart)
{
    return pText.Find(pPart) >= 0;
}

// Offsets are four-double vectors, but a property block may have declared
// the property with three.
void ReadOffsetInto(KFbx& pFile, KFbxProperty pProperty)
{
    // Zero-initialised so that the fourth component, which the file never gives, is 0 when only
    // three doubles are read.
    fbxDouble4 lValue{};
    pFile.FieldReadDn(lValue.mData, 3);
    // The four-component form is tried first; only when the property takes no double4 is the same
    // triple written as a double3.
    if (!pProperty.Set(&lValue, eFbxDouble4))
    {
        const fbxDouble3 lValue3{{lValue[0], lValue[1], lValue[2]}};
        pProperty.Set(&lValue3, eFbxDouble3);
    }
}

// The old "Offset" field: three values for the first source's rotation
// offset, three for its translation offset.
void ReadOldParentOffsets(KFbx& pFile, KFbxObject* pConstraint)
{
    // Stays invalid unless some property's name contains the rotation suffix; the loop condition
    // stops at the first such property.
    KFbxProperty lRotation;
    for (int i = 0; i < pConstraint->GetPropertyCount() && !lRotation.IsValid(); ++i)
    {
        KFbxProperty lProperty = pConstraint->GetProperty(i);
        if (Contains(lProperty.GetName(), kRotationOffsetSuffix))
        {
            lRotation = lProperty;
        }
    }
    // Nothing is read when the constraint has no rotation offset property or the block has no
    // "Offset" field, so both offsets keep the values the property block gave them.
    if (!lRotation.IsValid() || !pFile.FieldReadBegin("Offset"))
    {
        return;
    }
    // Rotation comes first because the field holds the rotation triple ahead of the translation
    // one, and each ReadOffsetInto takes the next three values.
    ReadOffsetInto(pFile, lRotation);
    const KString lName = lRotation.GetName();
    // Left keeps the text before the suffix.
    KString lTranslationName = lName.Left(lName.Find(kRotationOffsetSuffix));
    lTranslationName += kTranslationOffsetSuffix;
    // A file may name the rotation offset alone; its translation values are
    // then left unread rather than written to no property.
    KFbxProperty lTranslation = pConstraint->FindProperty(lTranslationName.Buffer());
    if (lTranslation.IsValid())
    {
        ReadOffsetInto(pFile, lTranslation);
    }
    // Reached only after FieldReadBegin succeeded, so each begin is closed exactly once.
    pFile.FieldReadEnd();
}

// Each named field that is missing yields pDefault; the fourth component is always 0.
KVector4 ReadNamedVector3(KFbx& pFile, const char* pX, const char* pY, const char* pZ, double pDefault)
{
    return KVector4(pFile.FieldReadNamedD(pX, pDefault), pFile.FieldReadNamedD(pY, pDefault),
                    pFile.FieldReadNamedD(pZ, pDefault), 0.0);
}

// Three doubles of a field into pValue, which keeps its value when the field
// is missing.
void ReadOptionalVector3(KFbx& pFile, const char* pField, KVector4& pValue)
{
    // When the field is absent pValue is not touched.
    if (pFile.FieldReadBegin(pField))
    {
        // The field's three doubles become x, y and z, with 0 as the fourth component.
        double lValue[3];
        pFile.FieldReadDn(lValue, 3);
        pValue = KVector4(lValue[0], lValue[1], lValue[2], 0.0);
        pFile.FieldReadEnd();
    }
}

// The field is read as an integer and any non-zero value is true; a missing field gives 1 or 0
// from pDefault, so it returns pDefault itself.
bool ReadFlag(KFbx& pFile, const char* pField, bool pDefault)
{
    return pFile.FieldReadNamedI(pField, pDefault ? 1 : 0) != 0;
}

// One link block, current in pFile. pNode is the node the caller found for
// the "MODEL" field of the old layout; null otherwise.
void ReadLinkBlock(KFbx& pFile, KFbxCharacter* pCharacter, int pNodeId, KFbxNode* pNode)
{
    // Starts from a default link each time, so fields the block lacks keep KFbxCharacterLink's
    // defaults rather than values from an earlier block.
    KFbxCharacterLink lLink;
    lLink.node = pNode;
    // An empty or missing "NAME" leaves the link's default name in place.
    const KString lName(pFile.FieldReadNamedC("NAME", ""));
    if (!lName.IsEmpty())
    {
        lLink.name = lName;
    }
    lLink.tOffset = ReadNamedVector3(pFile, "TOFFSETX", "TOFFSETY", "TOFFSETZ", 0.0);
    lLink.rOffset = ReadNamedVector3(pFile, "ROFFSETX", "ROFFSETY", "ROFFSETZ", 0.0);
    // Scale offsets default to 1 and the others to 0, so a block without offset fields gives an
    // identity offset.
    lLink.sOffset = ReadNamedVector3(pFile, "SOFFSETX", "SOFFSETY", "SOFFSETZ", 1.0);
    lLink.parentROffset = ReadNamedVector3(pFile, "PARENTROFFSETX", "PARENTROFFSETY", "PARENTROFFSETZ", 0.0);
    // The presence of the "ROTATIONSPACE" block is what turns rotation space on; the limits are
    // read only inside it.
    if (FbxReadBeginBlock(pFile, "ROTATIONSPACE"))
    {
        lLink.rotationSpace = true;
        KFbxReaderFbx6::ReadLinkRotationLimits(pFile, &lLink);
        FbxReadEndBlock(pFile);
    }
    // Ids come from the group tables: false only for a slot refused memory.
    pCharacter->SetCharacterLink(pNodeId, lLink, true);
}

// The current field's string value with StripPrefixFromName applied; the field must already be
// begun.
KString StrippedValue(KFbx& pFile)
{
    return KFbxObject::StripPrefixFromName(pFile.FieldReadC());
}

// The "LINK" entries of the current group block, named or positional; each
// entry that opens a block is read by pReadEntry with its node id.
template <class ReadEntry>
void ReadGroupLinks(KFbx& pFile, int pGroup, ReadEntry pReadEntry)
{
    // With no "LINK" entries, or a first one that cannot be begun, the whole list is skipped.
    const int lCount = pFile.FieldGetInstanceCount("LINK");
    if (lCount <= 0 || !pFile.FieldReadBeginAt("LINK", 0))
    {
        return;
    }
    // The first entry alone decides the form of the whole list: a non-empty name makes every entry
    // looked up by name, an empty one makes every entry taken by position.
    const bool lNamed = !StrippedValue(pFile).IsEmpty();
    // Closes the probe of the first entry, since the loop below begins each entry again, the first
    // included.
    pFile.FieldReadEnd();
    // Caps positional lists, e.g. a group with 5 elements and 7 entries reads entries 0 to 4 and
    // stops at the sixth.
    const int lElementCount = KFbxCharacter::GetGroupElementCount(pGroup);
    for (int i = 0; i < lCount; ++i)
    {
        // Positional entries past the group's elements name no node id.
        if (!lNamed && i >= lElementCount)
        {
            break;
        }
        if (!pFile.FieldReadBeginAt("LINK", i))
        {
            continue;
        }
        // Every named entry is looked up in the groups up to the list's own,
        // whatever group an earlier entry was found in.
        int lGroup = pGroup;
        // For a positional entry the element index is the entry's position i within pGroup.
        int lIndex = i;
        const bool lFound =
            !lNamed || KFbxCharacter::FindGroupElementByName(StrippedValue(pFile).Buffer(), true, lGroup, lIndex);
        // An entry whose name matches no element, or that is a plain value rather than a block, is
        // skipped but still closed below.
        if (lFound && pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin())
        {
            pReadEntry(KFbxCharacter::GetGroupElementNodeId(lGroup, lIndex));
            pFile.FieldReadBlockEnd();
        }
        pFile.FieldReadEnd();
    }
}

// The links of a character block: floor contacts, then the group blocks.
template <class ReadLink, class ReadList>
void ReadCharacterLinks(KFbx& pFile, int pGroupBlocks, ReadLink pReadLink, ReadList pReadList)
{
    // Floor contacts are read before any group block; a block missing from the file is skipped.
    for (const auto& lSingle : kSingleLinks)
    {
        if (FbxReadBeginBlock(pFile, lSingle.mBlock))
        {
            pReadLink(lSingle.mNodeId);
            FbxReadEndBlock(pFile);
        }
    }
    // pGroupBlocks is how many leading entries of kCharacterGroups are tried.
    for (int i = 0; i < pGroupBlocks; ++i)
    {
        if (FbxReadBeginBlock(pFile, kCharacterGroups[i].mBlock))
        {
            pReadList(kCharacterGroups[i].mGroup);
            FbxReadEndBlock(pFile);
        }
    }
}

// A character's input as read from an old-layout block, kept until every character exists so that
// an index pointing at a later character can still be resolved.
struct CharacterInput
{
    KFbxCharacter* mCharacter;
    int mType;
    int mIndex;
};

// A character input is picked by the file's character index even when the
// character also made a plug from its control set: the plug's index counts
// plugs, not characters. A plug input is the plug just made, or none.
void SetOldInput(KFbxScene* pScene, const CharacterInput& pInput, int pPlugIndex)
{
    // The character index is checked against the scene's count at resolution time; a negative or
    // too large index sets nothing.
    if (pInput.mType == eCharacterInput)
    {
        if (pInput.mIndex >= 0 && pInput.mIndex < pScene->GetCharacterCount())
        {
            pInput.mCharacter->SetInput(eCharacterInput, pScene->GetCharacter(pInput.mIndex));
        }
    }
    else if (pInput.mType == eControlSetInput)
    {
        // A plug made from the character's own control set wins over the file's index: plug index
        // 2 is used as is, and only -1 falls back to mIndex.
        const int lIndex = pPlugIndex >= 0 ? pPlugIndex : pInput.mIndex;
        if (lIndex >= 0 && lIndex < pScene->GetControlSetPlugCount())
        {
            pInput.mCharacter->SetInput(eControlSetInput, pScene->GetControlSetPlug(lIndex));
        }
    }
}

// Mode and value of the solver parameter named pName, when there is one.
void SetParam(KFbxCharacterPropertyValues* pValues, const KString& pName, int pMode, double pValue)
{
    // Names that KFbxCharacter::FindPropertyInfo does not know give a negative index, and then
    // neither mode nor value is set.
    const int lIndex = KFbxCharacter::FindPropertyInfo(pName.Buffer());
    if (lIndex >= 0)
    {
        pValues->SetMode(lIndex, static_cast<unsigned int>(pMode));
        pValues->SetValue(lIndex, pValue, 0);
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Constraints

int KFbxReaderFbx::ParseConstraintType(const char* pKindWord)
{
    // Compared as KStrings against each kind word in table order; the first equal one gives its
    // type.
    const KString lKindWord(pKindWord);
    for (const ConstraintKind& lKind : kConstraintKinds)
    {
        if (lKindWord == lKind.mKindWord)
        {
            return lKind.mType;
        }
    }
    return 0;
}

// With the "CONSTRAINT" option off this returns false; a missing file object or constraint returns
// true and reads nothing.
bool KFbxReaderFbx6::ReadConstraint(KFbxConstraint* pConstraint)
{
    if (!KFbxStreamOptionsFbxReader::IsOptionOn(mReadOptions, "CONSTRAINT"))
    {
        return false;
    }
    if (!mFileObject || !pConstraint)
    {
        return true;
    }
    ReadProperties(pConstraint, mFileObject);
    // Mirrored right after the property block so the internal values match the properties just
    // read.
    pConstraint->MirrorInternalProperties();
    // Here "Version" is read once the property block has been read.
    if (pConstraint->GetConstraintType() == KFbxConstraint::ePARENT &&
        mFileObject->FieldReadNamedI("Version", 0) == kOldOffsetVersion)
    {
        ReadOldParentOffsets(*mFileObject, pConstraint);
        // Mirrored again because the old "Offset" field changed offset properties after the first
        // mirror.
        pConstraint->MirrorInternalProperties();
    }
    return true;
}

// Same option and null rules as the FBX 6 reader, but properties are read and mirrored through
// this reader's own methods.
bool KFbxReaderFbx::ReadConstraint(KFbxConstraint* pConstraint)
{
    if (!KFbxStreamOptionsFbxReader::IsOptionOn(mReadOptions, "CONSTRAINT"))
    {
        return false;
    }
    if (!mFileObject || !pConstraint)
    {
        return true;
    }
    // Named reads move on past the field they read, and the property block
    // reads "Version" again: it is taken first.
    const int lVersion = mFileObject->FieldReadNamedI("Version", 0);
    ReadObjectProperties(pConstraint);
    if (pConstraint->GetConstraintType() == KFbxConstraint::ePARENT && lVersion == kOldOffsetVersion)
    {
        ReadOldParentOffsets(*mFileObject, pConstraint);
        MirrorObjectProperties(pConstraint);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Characters of FBX 6 files

bool KFbxReaderFbx6::ReadCharacter(KFbxCharacter* pCharacter)
{
    // Unlike the constraint readers, a missing file object or character gives false.
    if (!mFileObject || !pCharacter)
    {
        return false;
    }
    ReadProperties(pCharacter, mFileObject);
    pCharacter->MirrorInternalProperties();
    // Eleven group blocks, so "GAMEMODEPARENT" is never read here; both callbacks route back into
    // the member readers so a derived reader's versions are used.
    ReadCharacterLinks(
        *mFileObject, kNewLayoutGroupBlocks, [&](int pNodeId) { ReadCharacterLinkOffsets(pCharacter, pNodeId); },
        [&](int pGroup) { ReadCharacterLinkList(pCharacter, pGroup); });
    return true;
}

bool KFbxReaderFbx6::ReadCharacterLinkOffsets(KFbxCharacter* pCharacter, int pNodeId)
{
    if (!mFileObject || !pCharacter)
    {
        return false;
    }
    // FBX 6 blocks name no model, so the link gets no node.
    ReadLinkBlock(*mFileObject, pCharacter, pNodeId, nullptr);
    return true;
}

bool KFbxReaderFbx6::ReadCharacterLinkList(KFbxCharacter* pCharacter, int pGroup)
{
    if (!mFileObject || !pCharacter)
    {
        return false;
    }
    // Each entry found is read as a full link block under the node id the group tables give.
    ReadGroupLinks(*mFileObject, pGroup, [&](int pNodeId) { ReadCharacterLinkOffsets(pCharacter, pNodeId); });
    return true;
}

// Only the link is checked; pFile must already be inside the rotation-space block.
bool KFbxReaderFbx6::ReadLinkRotationLimits(KFbx& pFile, KFbxCharacterLink* pLink)
{
    if (!pLink)
    {
        return false;
    }
    // "PRE" and "POST" left out of the file keep the link's current rotations.
    ReadOptionalVector3(pFile, "PRE", pLink->preRotation);
    ReadOptionalVector3(pFile, "POST", pLink->postRotation);
    pLink->axisLength = pFile.FieldReadNamedD("AXISLEN", 0.0);
    pLink->rotationOrder = pFile.FieldReadNamedI("ORDER", 0);
    KFbxLimits& lLimits = pLink->rotationLimits;
    // Each enable flag defaults to false, so limits the file does not name stay inactive.
    lLimits.SetLimitMinActive(ReadFlag(pFile, "XMINENABLE", false), ReadFlag(pFile, "YMINENABLE", false),
                              ReadFlag(pFile, "ZMINENABLE", false));
    lLimits.SetLimitMaxActive(ReadFlag(pFile, "XMAXENABLE", false), ReadFlag(pFile, "YMAXENABLE", false),
                              ReadFlag(pFile, "ZMAXENABLE", false));
    // One vector serves both bounds: a maximum the file leaves out equals
    // the minimum.
    KVector4 lBound(0.0, 0.0, 0.0, 0.0);
    // With neither field present both bounds are zero; with only "MIN" (10, 0, 0), the maximum is
    // (10, 0, 0) too.
    ReadOptionalVector3(pFile, "MIN", lBound);
    lLimits.SetLimitMin(lBound);
    ReadOptionalVector3(pFile, "MAX", lBound);
    lLimits.SetLimitMax(lBound);
    return true;
}

// ---------------------------------------------------------------------------
// Characters of files before version 6

bool KFbxReaderFbx::ReadCharacter(KFbxCharacter* pCharacter, int& pInputType, int& pInputIndex)
{
    // The input arguments are written only for the old layout; with the new layout they keep what
    // the caller passed in.
    if (!mFileObject || !pCharacter)
    {
        return false;
    }
    IFbxObject& lFile = *mFileObject;
    const bool lOldLayout = lFile.IsOldLayout();
    if (!lOldLayout)
    {
        ReadObjectProperties(pCharacter);
    }
    else
    {
        // The character's current input type is the default, so a block without "INPUTOUTPUTTYPE"
        // keeps it.
        pInputType = lFile.FieldReadNamedI("INPUTOUTPUTTYPE", pCharacter->GetInputType());
        // Reset first so that any type other than actor or character input leaves the index at -1.
        pInputIndex = -1;
        if (pInputType == eActorInput)
        {
            pInputIndex = lFile.FieldReadNamedI("ACTORINDEX", -1);
        }
        else if (pInputType == eCharacterInput)
        {
            pInputIndex = lFile.FieldReadNamedI("CHARACTERINDEX", -1);
        }
    }
    // Old-layout files also carry a "GAMEMODEPARENT" block, so one more table entry is read.
    const int lGroupBlocks = lOldLayout ? kNewLayoutGroupBlocks + 1 : kNewLayoutGroupBlocks;
    ReadCharacterLinks(
        lFile, lGroupBlocks, [&](int pNodeId) { ReadActorLinkOffsets(pCharacter, pNodeId); },
        [&](int pGroup) { ReadCharacterLinksOfCharacter(pCharacter, pGroup); });
    // Filter set and control set blocks exist only in the old layout.
    if (!lOldLayout)
    {
        return true;
    }
    if (FbxReadBeginBlock(lFile, "FILTERSET"))
    {
        ReadCharacterParams(pCharacter);
        FbxReadEndBlock(lFile);
    }
    // "MB_CONTROLSET" is tried only when "CONTROLSET" is absent, so at most one of them is read.
    if (FbxReadBeginBlock(lFile, "CONTROLSET") || FbxReadBeginBlock(lFile, "MB_CONTROLSET"))
    {
        ReadCharacterDefinition(pCharacter->GetControlSet());
        FbxReadEndBlock(lFile);
    }
    return true;
}

bool KFbxReaderFbx::ReadActorLinkOffsets(KFbxCharacter* pCharacter, int pNodeId)
{
    if (!mFileObject || !pCharacter)
    {
        return false;
    }
    KFbxNode* lNode = nullptr;
    // Only old-layout link blocks name their model; otherwise the link is stored without a node.
    if (mFileObject->IsOldLayout())
    {
        const KString lModel(mFileObject->FieldReadNamedC("MODEL", ""));
        // An empty "MODEL" skips the lookup; an unknown name leaves the node null as
        // FindModelByName returns it.
        lNode = lModel.IsEmpty() ? nullptr : FindModelByName(lModel.Buffer());
    }
    ReadLinkBlock(*mFileObject, pCharacter, pNodeId, lNode);
    return true;
}

bool KFbxReaderFbx::ReadCharacterLinksOfCharacter(KFbxCharacter* pCharacter, int pGroup)
{
    if (!mFileObject || !pCharacter)
    {
        return false;
    }
    ReadGroupLinks(*mFileObject, pGroup, [&](int pNodeId) { ReadActorLinkOffsets(pCharacter, pNodeId); });
    return true;
}

bool KFbxReaderFbx::ReadCharacters(KFbxScene* pScene)
{
    // Returns false for new-layout files, whose characters come from object blocks instead.
    if (!mFileObject || !pScene || !mFileObject->IsOldLayout())
    {
        return false;
    }
    IFbxObject& lFile = *mFileObject;
    std::vector<CharacterInput> lInputs;
    // Names unnamed characters in file order: the first "Character", then "Character1",
    // "Character2" and so on.
    int lUnnamed = 0;
    const int lCount = lFile.FieldGetInstanceCount("CHARACTER");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBeginAt("CHARACTER", i))
        {
            continue;
        }
        // Entries that are not blocks, or whose block cannot be opened, make no character.
        if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
        {
            KString lName;
            if (lFile.FieldReadBegin("CONSTRAINT"))
            {
                lName = StrippedValue(lFile);
                lFile.FieldReadEnd();
            }
            else
            {
                lName = "Character";
                if (lUnnamed > 0)
                {
                    lName += KString(lUnnamed);
                }
                ++lUnnamed;
            }
            // A character the scene refuses to create is skipped, and its block is not read.
            const int lIndex = pScene->CreateCharacter(lName.Buffer());
            if (KFbxCharacter* lCharacter = lIndex >= 0 ? pScene->GetCharacter(lIndex) : nullptr)
            {
                // The input starts as the character's current type with no index; ReadCharacter
                // overwrites both from the block.
                CharacterInput lInput{lCharacter, lCharacter->GetInputType(), -1};
                ReadCharacter(lCharacter, lInput.mType, lInput.mIndex);
                lInputs.push_back(lInput);
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    // Second pass, run once every character of the file exists.
    for (const CharacterInput& lInput : lInputs)
    {
        int lPlugIndex = -1;
        KFbxControlSet* lControlSet = lInput.mCharacter->GetControlSet();
        // A plug is made only for a control set whose type is non-zero, named after the character
        // with "_Ctrl" appended, e.g. "Hero_Ctrl".
        if (lControlSet && lControlSet->GetType() != 0)
        {
            KString lPlugName(lInput.mCharacter->GetName());
            lPlugName += "_Ctrl";
            lPlugIndex = pScene->CreateControlSetPlug(lPlugName.Buffer());
            if (lPlugIndex >= 0)
            {
                lControlSet->ToPlug(pScene->GetControlSetPlug(lPlugIndex));
            }
        }
        // Runs even when no plug was made, passing -1 so the file's own index is used.
        SetOldInput(pScene, lInput, lPlugIndex);
    }
    return true;
}

bool KFbxReaderFbx::ReadCharacterDefinition(KFbxControlSet* pControlSet)
{
    if (!mFileObject || !pControlSet)
    {
        return false;
    }
    IFbxObject& lFile = *mFileObject;
    // Every setting defaults to the control set's current value, so missing fields change nothing.
    pControlSet->SetType(lFile.FieldReadNamedI("TYPE", pControlSet->GetType()));
    pControlSet->SetLockTransform(ReadFlag(lFile, "LOCK_XFORM", pControlSet->GetLockTransform()));
    pControlSet->SetLockPick(ReadFlag(lFile, "LOCK_PICK", pControlSet->GetLockPick()));
    if (FbxReadBeginBlock(lFile, "REFERENCE"))
    {
        ReadCharacterLinkModel(pControlSet, kCharacterReferenceNodeId);
        FbxReadEndBlock(lFile);
    }
    // Ten group blocks: "PROPS" and "GAMEMODEPARENT" are not read for a control set.
    for (int i = 0; i < kControlSetGroupBlocks; ++i)
    {
        if (FbxReadBeginBlock(lFile, kCharacterGroups[i].mBlock))
        {
            ReadCharacterLinkList(pControlSet, kCharacterGroups[i].mGroup);
            FbxReadEndBlock(lFile);
        }
    }
    for (const char* lBlock : {"EFFECTOR", "EFFECTOR_AUX1"})
    {
        if (!FbxReadBeginBlock(lFile, lBlock))
        {
            continue;
        }
        // Entries of "EFFECTOR" set full effectors; entries of "EFFECTOR_AUX1" set only an
        // auxiliary node.
        const bool lAux = KString(lBlock) == "EFFECTOR_AUX1";
        const int lCount = lFile.FieldGetInstanceCount("LINK");
        for (int i = 0; i < lCount; ++i)
        {
            if (!lFile.FieldReadBeginAt("LINK", i))
            {
                continue;
            }
            if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
            {
                // Each entry's result is ignored, so an entry that fails does not stop the rest.
                if (lAux)
                {
                    ReadCharacterLinkName(pControlSet);
                }
                else
                {
                    ReadCharacterLink(pControlSet);
                }
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        FbxReadEndBlock(lFile);
    }
    return true;
}

bool KFbxReaderFbx::ReadCharacterLinkList(KFbxControlSet* pControlSet, int pGroup)
{
    if (!mFileObject || !pControlSet)
    {
        return false;
    }
    ReadGroupLinks(*mFileObject, pGroup, [&](int pNodeId) { ReadCharacterLinkModel(pControlSet, pNodeId); });
    return true;
}

bool KFbxReaderFbx::ReadCharacterLinkModel(KFbxControlSet* pControlSet, int pNodeId)
{
    if (!mFileObject || !pControlSet)
    {
        return false;
    }
    KFbxControlSetLink lLink;
    // The template name is read only when a model is named.
    const KString lModel(mFileObject->FieldReadNamedC("MODEL", ""));
    if (!lModel.IsEmpty())
    {
        lLink.node = FindModelByName(lModel.Buffer());
        lLink.templateName = mFileObject->FieldReadNamedC("NAME", "");
    }
    // A link that reports itself empty is not stored, leaving whatever the control set held for
    // that node id.
    if (!lLink.IsEmpty())
    {
        // Ids come from the group tables, which the control set never refuses.
        pControlSet->SetControlSetLink(pNodeId, lLink);
    }
    return true;
}

bool KFbxReaderFbx::ReadCharacterLink(KFbxControlSet* pControlSet)
{
    if (!mFileObject || !pControlSet)
    {
        return false;
    }
    IFbxObject& lFile = *mFileObject;
    // A missing "NAME" is looked up as "Unknown"; the entry is dropped whenever
    // GetEffectorIdFromName gives a negative id.
    const int lId = KFbxControlSet::GetEffectorIdFromName(lFile.FieldReadNamedC("NAME", "Unknown"));
    const KString lModel(lFile.FieldReadNamedC("MODEL", ""));
    KFbxNode* lNode = lModel.IsEmpty() ? nullptr : FindModelByName(lModel.Buffer());
    KFbxEffector lEffector;
    // Fails without changes when the id is negative, no model is found, or the control set gives
    // no current flags for the id.
    if (lId < 0 || !lNode || !pControlSet->GetEffectorFlags(lId, &lEffector))
    {
        return false;
    }
    lEffector.node = lNode;
    // Each flag starts from the effector's stored value, so only the fields present change it.
    lEffector.shown = ReadFlag(lFile, "SHOW", lEffector.shown);
    lEffector.translationActive = ReadFlag(lFile, "TACTIVE", lEffector.translationActive);
    lEffector.rotationActive = ReadFlag(lFile, "RACTIVE", lEffector.rotationActive);
    lEffector.candidateTranslationActive = ReadFlag(lFile, "CANDIDATE_TACTIVE", lEffector.candidateTranslationActive);
    lEffector.candidateRotationActive = ReadFlag(lFile, "CANDIDATE_RACTIVE", lEffector.candidateRotationActive);
    return pControlSet->SetEffector(lId, lEffector);
}

bool KFbxReaderFbx::ReadCharacterLinkName(KFbxControlSet* pControlSet)
{
    if (!mFileObject || !pControlSet)
    {
        return false;
    }
    const int lId = KFbxControlSet::GetEffectorIdFromName(mFileObject->FieldReadNamedC("NAME", "Unknown"));
    const KString lModel(mFileObject->FieldReadNamedC("MODEL", ""));
    KFbxNode* lNode = lModel.IsEmpty() ? nullptr : FindModelByName(lModel.Buffer());
    // Requires both a known effector name and a found model; the result is SetEffectorAux's.
    return lId >= 0 && lNode && pControlSet->SetEffectorAux(lId, lNode, kControlSetAuxIndex);
}

// Returns false when the character or its property values are missing; PARAM entries that are not
// blocks are skipped.
bool KFbxReaderFbx::ReadCharacterParams(KFbxCharacter* pCharacter)
{
    KFbxCharacterPropertyValues* lValues = pCharacter ? pCharacter->GetPropertyValues() : nullptr;
    if (!mFileObject || !lValues)
    {
        return false;
    }
    IFbxObject& lFile = *mFileObject;
    const int lCount = lFile.FieldGetInstanceCount("PARAM");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBeginAt("PARAM", i))
        {
            continue;
        }
        if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
        {
            // A missing name becomes "PARAM", which is set only if FindPropertyInfo knows it.
            const KString lName(lFile.FieldReadNamedC("NAME", "PARAM"));
            const int lMode = lFile.FieldReadNamedI("MODE", 0);
            // "VALUE0" wins; without it "VALUE" is used, and without both, 0.
            const double lValue0 = lFile.FieldReadNamedD("VALUE0", lFile.FieldReadNamedD("VALUE", 0.0));
            // These two offsets are split into per-axis parameters: "ChestTOffset" with only
            // VALUE0 = 5 sets ChestTOffsetX, ChestTOffsetY and ChestTOffsetZ all to 5, since
            // missing "VALUE1" and "VALUE2" default to VALUE0.
            if (lName == "ChestTOffset" || lName == "HipsTOffset")
            {
                const double lValues3[3] = {lValue0, lFile.FieldReadNamedD("VALUE1", lValue0),
                                            lFile.FieldReadNamedD("VALUE2", lValue0)};
                const char* const kAxes[3] = {"X", "Y", "Z"};
                for (int k = 0; k < 3; ++k)
                {
                    KString lAxisName(lName);
                    lAxisName += kAxes[k];
                    SetParam(lValues, lAxisName, lMode, lValues3[k]);
                }
            }
            else
            {
                SetParam(lValues, lName, lMode, lValue0);
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    return true;
}
