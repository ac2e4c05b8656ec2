// KFbxNodeFinder: the walk over a node tree.
#include "fbxfilesdk/scene/kfbxnodefinder.h"

#include <unordered_set>
#include <vector>

#include "fbxfilesdk/scene/kfbxnode.h"

KFbxNodeFinder::KFbxNodeFinder() : mSearchRoot(nullptr), mResult(16) {}

KFbxNodeFinder::~KFbxNodeFinder() = default;

// Find stores the root for GetSearchRoot and walks it with Apply. The returned array is the same
// member on every call, so nodes from earlier walks stay in it until ClearResult runs.
KPointerArray& KFbxNodeFinder::Find(KFbxNode* pSearchRoot)
{
    mSearchRoot = pSearchRoot;
    Apply(pSearchRoot);
    return mResult;
}

void KFbxNodeFinder::Apply(KFbxNode* pNode)
{
    if (!pNode)
    {
        return;
    }
    struct Frame
    {
        KFbxNode* mNode;
        int mNextChild;
    };
    // lSeen makes sure that a node reached through two parents, or again through a cycle, is
    // checked and added only once. The explicit stack of frames keeps deep trees off the call
    // stack.
    std::unordered_set<const KFbxNode*> lSeen;
    std::vector<Frame> lStack;
    auto lVisit = [&](KFbxNode* pVisited) {
        lSeen.insert(pVisited);
        if (CheckNode(pVisited))
        {
            mResult.Add(pVisited);
        }
        lStack.push_back(Frame{pVisited, 0});
    };
    lVisit(pNode);
    while (!lStack.empty())
    {
        // The child count is read again at each step: a check may change the tree.
        Frame& lTop = lStack.back();
        if (lTop.mNextChild >= lTop.mNode->GetChildCount())
        {
            lStack.pop_back();
            continue;
        }
        // The child index is advanced before lVisit pushes a new frame, because push_back may move
        // the vector and leave lTop dangling.
        KFbxNode* lChild = lTop.mNode->GetChild(lTop.mNextChild++);
        if (lChild && lSeen.count(lChild) == 0)
        {
            lVisit(lChild);
        }
    }
}
