// The camera's animated channels in its node's take nodes (field of view,
// focal length, optical centre, roll, turntable, background colour) and the
// accessors of their default values: the default take's curves while the
// camera is attached and that take has them, the properties otherwise.
#include <cmath>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

const double kMinFieldOfView = 1.0;
const double kMaxFieldOfView = 179.0;
// The field of view a camera's new channels start with (stored in single precision).
const float kChannelFieldOfView = 25.115f;

struct Channel
{
    const char* mName;
    double mValue;
    float mColor[3];
};

// The single channels in the order they are added; "FocalLength" takes its
// value from the field of view above.
const Channel kChannels[] = {{"FieldOfView", kChannelFieldOfView, {0.55f, 0.55f, 0.81f}},
                             {"FieldOfViewX", 40.0, {0.06f, 0.06f, 0.94f}},
                             {"FieldOfViewY", 40.0, {0.04f, 0.04f, 0.4f}},
                             {"FocalLength", 0.0, {0.7f, 0.4f, 0.5f}},
                             {"OpticalCenterX", 0.0, {0.5f, 0.88f, 0.73f}},
                             {"OpticalCenterY", 0.0, {0.13f, 0.56f, 0.34f}},
                             {"Roll", 0.0, {0.13f, 0.18f, 0.4f}},
                             {"TurnTable", 0.0, {0.4f, 0.13f, 0.18f}}};

const char* const kBackgroundColor = "BackgroundColor";
const char* const kAxisNames[3] = {"X", "Y", "Z"};
const float kAxisColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

typedef KFCurve* (KFbxTakeNode::*ChannelGetter)();
const ChannelGetter kBackgroundCurves[3] = {&KFbxTakeNode::GetBackgroundColorR, &KFbxTakeNode::GetBackgroundColorG,
                                            &KFbxTakeNode::GetBackgroundColorB};

// The background colour property's value as four doubles, alpha 1.
void ReadBackground(KFbxCamera_internal* pInternal, double* pValues)
{
    pValues[0] = pValues[1] = pValues[2] = 0.0;
    pValues[3] = 1.0;
    if (KProperty* lProperty = pInternal ? pInternal->FindProperty(kBackgroundColor) : nullptr)
    {
        lProperty->GetDoubles(pValues);
    }
}

// A curve that could not be made is skipped.
void SetCurveValue(KFCurve* pCurve, double pValue)
{
    if (pCurve)
    {
        pCurve->SetValue(static_cast<float>(pValue));
    }
}

// A kept default goes into its new curve unannounced: the property already
// holds what the announcement would have written into it.
void SetCurveValueSilently(KFCurve* pCurve, float pValue)
{
    if (pCurve)
    {
        const bool lWasEnabled = pCurve->IsCallbackEnabled();
        pCurve->CallbackEnable(false);
        pCurve->SetValue(pValue);
        pCurve->ClearEvent();
        pCurve->CallbackEnable(lWasEnabled);
    }
}

const int kSingleChannelCount = int(sizeof(kChannels) / sizeof(kChannels[0]));
const int kBackgroundSlot = kSingleChannelCount;
// The single channel of that exact name, or -1.
int SingleChannelIndex(const char* pName)
{
    for (int i = 0; i < kSingleChannelCount; ++i)
    {
        if (std::strcmp(kChannels[i].mName, pName) == 0)
        {
            return i;
        }
    }
    return -1;
}

void SetCurveColor(KFCurve* pCurve, const float* pColor)
{
    if (pCurve)
    {
        pCurve->SetColor(pColor[0], pColor[1], pColor[2]);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Channels

void KFbxCamera::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddCameraChannels(pTakeNode, nullptr);
}

void KFbxCamera::AddPromisedChannels(KFbxTakeNode* pTakeNode)
{
    // The defaults kept are what the property links would have written into
    // the curves since: no link needs to write them again.
    AddCameraChannels(pTakeNode, mPromisedDefaults);
}

namespace {

// The channels' names with what tells most other names from them at once,
// whatever their case: the length and the folded first letter.
struct ChannelName
{
    const char* mName;
    size_t mLength;
    int mFirst;
};

struct ChannelNames
{
    ChannelNames()
    {
        for (int i = 0; i < kPromisedNameCount; ++i)
        {
            const char* lName = i < kSingleChannelCount ? kChannels[i].mName : kBackgroundColor;
            mNames[i] = ChannelName{lName, std::strlen(lName), std::tolower(static_cast<unsigned char>(lName[0]))};
            mLengths |= uint64_t(1) << mNames[i].mLength;
        }
    }

    // The index of the channel a name of that length without '/' names
    // (the background's last), or -1.
    int Find(const char* pName, size_t pLength) const
    {
        if (pLength >= 64 || !(mLengths & (uint64_t(1) << pLength)))
        {
            return -1;
        }
        const int lFirst = std::tolower(static_cast<unsigned char>(pName[0]));
        for (int i = 0; i < kPromisedNameCount; ++i)
        {
            if (mNames[i].mLength == pLength && mNames[i].mFirst == lFirst && KStrCaseCmp(pName, mNames[i].mName) == 0)
            {
                return i;
            }
        }
        return -1;
    }

    static constexpr int kPromisedNameCount = kSingleChannelCount + 1;
    ChannelName mNames[kPromisedNameCount] = {};
    uint64_t mLengths = 0;
};

const ChannelNames& GetChannelNames()
{
    static const ChannelNames sNames;
    return sNames;
}

} // namespace

bool KFbxCamera::NamesPromisedChannel(const char* pName) const
{
    const size_t lLength = std::strlen(pName);
    return std::memchr(pName, '/', lLength) || GetChannelNames().Find(pName, lLength) >= 0;
}

namespace {

// Where the channels' own properties stand in a list of pCount names read by
// pNameAt: false when a name holds a path, names a channel by another case
// or twice, or reaches a channel a node's take starts with, or when a
// channel has no property.
template <class NameAt>
bool FindChannelProperties(int pCount, const NameAt& pNameAt, int* pIndices)
{
    const ChannelNames& lChannelNames = GetChannelNames();
    unsigned lSeen = 0;
    for (int i = 0; i < pCount; ++i)
    {
        const char* lName = pNameAt(i);
        const size_t lLength = lName ? std::strlen(lName) : 0;
        if (!lName || std::memchr(lName, '/', lLength))
        {
            return false;
        }
        const int lSlot = lChannelNames.Find(lName, lLength);
        if (lSlot < 0)
        {
            if (KFbxNode::PlainNameReachesStartingChannels(lName, lLength))
            {
                return false;
            }
            continue;
        }
        // The channel's own property, by its exact name, and only once.
        if (std::strcmp(lName, lChannelNames.mNames[lSlot].mName) != 0 || (lSeen & (1u << lSlot)))
        {
            return false;
        }
        lSeen |= 1u << lSlot;
        pIndices[lSlot] = i;
    }
    return lSeen == (1u << (kBackgroundSlot + 1)) - 1;
}

// The answer for the list as the class makes it, found once: most cameras
// keep that list.
struct OwnListChannels
{
    OwnListChannels()
    {
        mFound = FindChannelProperties(KFbxCamera_internal::GetOwnListCount(), &KFbxCamera_internal::GetOwnListName,
                                       mIndices);
    }

    bool mFound = false;
    int mIndices[kBackgroundSlot + 1] = {};
};

} // namespace

bool KFbxCamera::PromiseChannels(KFbxNode&)
{
    // Only a camera whose properties are the class's own, each channel fed
    // by exactly its property and no other property reaching a channel of
    // the take, can tell what the take's curves would hold.
    if (!mInternal || !AreHandlesOnlyPromised())
    {
        return false;
    }
    int lIndices[kBackgroundSlot + 1] = {};
    const int lCount = mInternal->GetPropertyCount();
    if (mInternal->HoldsOwnList())
    {
        static const OwnListChannels sOwnList;
        if (!sOwnList.mFound)
        {
            return false;
        }
        std::memcpy(lIndices, sOwnList.mIndices, sizeof(lIndices));
    }
    else if (!FindChannelProperties(
                 lCount, [this](int i) { return mInternal->GetPropertyNameAt(i); }, lIndices))
    {
        return false;
    }
    KProperty* lProperties[kSingleChannelCount + 1];
    for (int i = 0; i <= kBackgroundSlot; ++i)
    {
        // Made from its promise if need be; one refused its memory leaves
        // the list, and the indices found above with it.
        double lValues[3];
        lProperties[i] = mInternal->GetProperty(lIndices[i]);
        if (!lProperties[i] || mInternal->GetPropertyCount() != lCount ||
            !KFbxTakeNodeContainer::ReadPrivateDefault(lProperties[i], lValues))
        {
            return false;
        }
    }
    // What the new curves' first values write back into the properties
    // through their links, in the same order.
    double lBackground[4] = {0.0, 0.0, 0.0, 1.0};
    lProperties[kBackgroundSlot]->GetDoubles(lBackground);
    for (int i = 0; i < kSingleChannelCount; ++i)
    {
        const bool lFocal = std::strcmp(kChannels[i].mName, "FocalLength") == 0;
        const double lValue = lFocal ? ComputeFocalLength(kChannelFieldOfView) : kChannels[i].mValue;
        KFbxTakeNodeContainer::WriteLinkedValue(lProperties[i], 0, static_cast<float>(lValue));
    }
    for (int i = 0; i < 3; ++i)
    {
        KFbxTakeNodeContainer::WriteLinkedValue(lProperties[kBackgroundSlot], i, static_cast<float>(lBackground[i]));
    }
    // Then the properties' values into the curves, as the links are made.
    for (int i = 0; i <= kBackgroundSlot; ++i)
    {
        double lValues[3] = {0.0, 0.0, 0.0};
        KFbxTakeNodeContainer::ReadPrivateDefault(lProperties[i], lValues);
        for (int c = 0; c < (i == kBackgroundSlot ? 3 : 1); ++c)
        {
            mPromisedDefaults[i + c] = static_cast<float>(lValues[c]);
        }
    }
    return true;
}

void KFbxCamera::AddCameraChannels(KFbxTakeNode* pTakeNode, const float* pPromised)
{
    KFbxNodeAttribute::AddChannels(pTakeNode);
    KFbxNode* lNode = GetNode();
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lRoot || !mInternal)
    {
        return;
    }
    const bool lDefaultTake = std::strcmp(pTakeNode->GetName(), "Default") == 0;
    // Read before the default take's new curves (which start at 0) are linked to
    // the property, so that attaching keeps the camera's background colour.
    double lBackground[4];
    ReadBackground(mInternal, lBackground);

    KFCurve* lCurves[8] = {};
    for (int i = 0; i < 8; ++i)
    {
        lCurves[i] = lRoot->FindOrCreateCurve(kChannels[i].mName);
        if (lDefaultTake && lNode)
        {
            lNode->AddPropertyCurveLink(mInternal->FindProperty(kChannels[i].mName), 0, lCurves[i]);
        }
    }
    KFCurveNode* lGroup = lRoot->FindOrCreate(kBackgroundColor, false);
    KProperty* lBackgroundProperty = mInternal->FindProperty(kBackgroundColor);
    KFCurve* lAxes[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        lAxes[i] = lGroup ? lGroup->FindOrCreateCurve(kAxisNames[i]) : nullptr;
        if (lDefaultTake && lNode)
        {
            lNode->AddPropertyCurveLink(lBackgroundProperty, i, lAxes[i]);
        }
    }

    if (pPromised)
    {
        for (int i = 0; i < 8; ++i)
        {
            SetCurveValueSilently(lCurves[i], pPromised[i]);
        }
        for (int i = 0; i < 3; ++i)
        {
            SetCurveValueSilently(lAxes[i], pPromised[kBackgroundSlot + i]);
        }
    }
    else
    {
        for (int i = 0; i < 8; ++i)
        {
            const bool lFocal = std::strcmp(kChannels[i].mName, "FocalLength") == 0;
            SetCurveValue(lCurves[i], lFocal ? ComputeFocalLength(kChannelFieldOfView) : kChannels[i].mValue);
        }
        for (int i = 0; i < 3; ++i)
        {
            SetCurveValue(lAxes[i], lBackground[i]);
        }
    }
    for (int i = 0; i < 8; ++i)
    {
        SetCurveColor(lCurves[i], kChannels[i].mColor);
    }
    for (int i = 0; i < 3; ++i)
    {
        SetCurveColor(lAxes[i], kAxisColors[i]);
    }
}

void KFbxCamera::RemoveChannels(KFbxTakeNode* pTakeNode)
{
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (lRoot)
    {
        for (const Channel& lChannel : kChannels)
        {
            const int lIndex = lRoot->FindIndexByName(lChannel.mName);
            if (lIndex >= 0)
            {
                lRoot->Delete(lIndex);
            }
        }
        // The background group stays for a later attach; its curves are
        // replaced by copies so that no link outlives the camera's property.
        if (KFCurveNode* lGroup = lRoot->Get(lRoot->FindIndexByName(kBackgroundColor)))
        {
            for (int i = 0; i < lGroup->GetCount(); ++i)
            {
                KFCurveNode* lAxis = lGroup->Get(i);
                if (KFCurve* lCurve = lAxis ? lAxis->FCurveGet() : nullptr)
                {
                    if (KFCurve* lCopy = KFCurve::Create())
                    {
                        lCopy->CopyFrom(*lCurve, true);
                        lAxis->FCurveSet(lCopy, true);
                    }
                }
            }
        }
    }
    KFbxNodeAttribute::RemoveChannels(pTakeNode);
}

// ---------------------------------------------------------------------------
// Default values

double KFbxCamera::GetCurveOrProperty(ChannelGetter pChannel, const char* pProperty) const
{
    if (AreChannelsPromised())
    {
        return mPromisedDefaults[SingleChannelIndex(pProperty)];
    }
    if (KFCurve* lCurve = GetDefaultCurve(pChannel))
    {
        return lCurve->GetValue();
    }
    return GetPropertyDouble(pProperty);
}

void KFbxCamera::SetPropertyAndCurve(ChannelGetter pChannel, const char* pProperty, double pValue)
{
    KProperty* lProperty = mInternal ? mInternal->FindProperty(pProperty) : nullptr;
    if (lProperty)
    {
        lProperty->SetDouble(pValue);
    }
    if (AreChannelsPromised())
    {
        // The curve's new default, and what its link writes back.
        const float lValue = static_cast<float>(pValue);
        mPromisedDefaults[SingleChannelIndex(pProperty)] = lValue;
        KFbxTakeNodeContainer::WriteLinkedValue(lProperty, 0, lValue);
        return;
    }
    if (KFCurve* lCurve = GetDefaultCurve(pChannel))
    {
        lCurve->SetValue(static_cast<float>(pValue));
    }
}

void KFbxCamera::SetFieldOfViewAndCurve(ChannelGetter pChannel, const char* pProperty, double pValue)
{
    if (!std::isnan(pValue))
    {
        SetPropertyAndCurve(pChannel, pProperty, ClampDouble(pValue, kMinFieldOfView, kMaxFieldOfView));
    }
}

double KFbxCamera::GetDefaultFieldOfView() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetCameraFieldOfView, "FieldOfView");
}

double KFbxCamera::GetDefaultFieldOfViewX() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetCameraFieldOfViewX, "FieldOfViewX");
}

double KFbxCamera::GetDefaultFieldOfViewY() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetCameraFieldOfViewY, "FieldOfViewY");
}

double KFbxCamera::GetDefaultOpticalCenterX() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetCameraOpticalCenterX, "OpticalCenterX");
}

double KFbxCamera::GetDefaultOpticalCenterY() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetCameraOpticalCenterY, "OpticalCenterY");
}

double KFbxCamera::GetDefaultFocalLength() const
{
    return GetCurveOrProperty(&KFbxTakeNode::GetCameraFocalLength, "FocalLength");
}

double KFbxCamera::GetDefaultRoll() const
{
    return GetPropertyDouble("Roll");
}

double KFbxCamera::GetDefaultTurnTable() const
{
    return GetPropertyDouble("TurnTable");
}

KFbxColor KFbxCamera::GetDefaultBackgroundColor() const
{
    // One colour for every way out: it is returned without a copy, whose
    // constructor would clamp what the curves hold.
    KFbxColor lColor;
    lColor.mAlpha = 1.0;
    if (AreChannelsPromised())
    {
        // As the curves would be read: without clamping.
        lColor.mRed = mPromisedDefaults[kBackgroundSlot];
        lColor.mGreen = mPromisedDefaults[kBackgroundSlot + 1];
        lColor.mBlue = mPromisedDefaults[kBackgroundSlot + 2];
        return lColor;
    }
    KFCurve* lCurves[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        lCurves[i] = GetDefaultCurve(kBackgroundCurves[i]);
    }
    if (lCurves[0] && lCurves[1] && lCurves[2])
    {
        // The curves are read as they stand, without clamping.
        lColor.mRed = lCurves[0]->GetValue();
        lColor.mGreen = lCurves[1]->GetValue();
        lColor.mBlue = lCurves[2]->GetValue();
        return lColor;
    }
    double lValues[4];
    ReadBackground(mInternal, lValues);
    lColor.Set(lValues[0], lValues[1], lValues[2], 1.0);
    return lColor;
}

void KFbxCamera::SetDefaultFieldOfView(double pValue)
{
    SetFieldOfViewAndCurve(&KFbxTakeNode::GetCameraFieldOfView, "FieldOfView", pValue);
}

void KFbxCamera::SetDefaultFieldOfViewX(double pValue)
{
    SetFieldOfViewAndCurve(&KFbxTakeNode::GetCameraFieldOfViewX, "FieldOfViewX", pValue);
}

void KFbxCamera::SetDefaultFieldOfViewY(double pValue)
{
    SetFieldOfViewAndCurve(&KFbxTakeNode::GetCameraFieldOfViewY, "FieldOfViewY", pValue);
}

void KFbxCamera::SetDefaultOpticalCenterX(double pValue)
{
    SetPropertyAndCurve(&KFbxTakeNode::GetCameraOpticalCenterX, "OpticalCenterX", pValue);
}

void KFbxCamera::SetDefaultOpticalCenterY(double pValue)
{
    SetPropertyAndCurve(&KFbxTakeNode::GetCameraOpticalCenterY, "OpticalCenterY", pValue);
}

void KFbxCamera::SetDefaultFocalLength(double pValue)
{
    SetPropertyAndCurve(&KFbxTakeNode::GetCameraFocalLength, "FocalLength", pValue);
}

void KFbxCamera::SetDefaultRoll(double pValue)
{
    SetPropertyAndCurve(&KFbxTakeNode::GetCameraRoll, "Roll", pValue);
}

void KFbxCamera::SetDefaultTurnTable(double pValue)
{
    SetPropertyAndCurve(&KFbxTakeNode::GetCameraTurnTable, "TurnTable", pValue);
}

void KFbxCamera::SetDefaultBackgroundColor(const KFbxColor& pColor)
{
    if (KProperty* lProperty = mInternal ? mInternal->FindProperty(kBackgroundColor) : nullptr)
    {
        const double lValues[4] = {pColor.mRed, pColor.mGreen, pColor.mBlue, 1.0};
        lProperty->SetDoubles(lValues);
    }
    const double lComponents[3] = {pColor.mRed, pColor.mGreen, pColor.mBlue};
    if (AreChannelsPromised())
    {
        KProperty* lProperty = mInternal ? mInternal->FindProperty(kBackgroundColor) : nullptr;
        for (int i = 0; i < 3; ++i)
        {
            const float lValue = static_cast<float>(lComponents[i]);
            mPromisedDefaults[kBackgroundSlot + i] = lValue;
            KFbxTakeNodeContainer::WriteLinkedValue(lProperty, i, lValue);
        }
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (KFCurve* lCurve = GetDefaultCurve(kBackgroundCurves[i]))
        {
            lCurve->SetValue(static_cast<float>(lComponents[i]));
        }
    }
}
