// What a take-node container's takes hold, as text, for the tests that check
// that a take 0 made late holds what one made with its object would hold.
#ifndef TESTS_SCENE_TAKETESTING_H
#define TESTS_SCENE_TAKETESTING_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"

namespace scenetest {

// Each curve node's name and its curve's default to the last bit, depth
// first over every take, then the number of property links.
inline std::string DescribeTakes(KFbxTakeNodeContainer* pContainer)
{
    std::string lText;
    std::vector<std::pair<KFCurveNode*, int>> lStack;
    for (int t = pContainer->GetTakeNodeCount() - 1; t >= 0; --t)
    {
        lStack.push_back({pContainer->GetTakeNode(t)->GetKFCurveNode(), 0});
    }
    while (!lStack.empty())
    {
        const auto [lNode, lDepth] = lStack.back();
        lStack.pop_back();
        lText += std::string(size_t(lDepth), ' ') + lNode->GetName();
        if (KFCurve* lCurve = lNode->FCurveGet())
        {
            char lValue[32];
            std::snprintf(lValue, sizeof(lValue), "=%.9g", static_cast<double>(lCurve->GetValue()));
            lText += lValue;
        }
        lText += "\n";
        for (int i = lNode->GetCount() - 1; i >= 0; --i)
        {
            lStack.push_back({lNode->Get(i), lDepth + 1});
        }
    }
    return lText + "links " + std::to_string(pContainer->GetPropertyCurveLinkCount());
}

} // namespace scenetest

#endif
