// KFbxNodeFinder: walks a node tree, a node before its children, and collects
// the nodes that a derived class's check accepts. The walk keeps its own stack
// and reaches each node once, however deep or cyclic the graph a file made.
#ifndef FBXFILESDK_SCENE_KFBXNODEFINDER_H
#define FBXFILESDK_SCENE_KFBXNODEFINDER_H

#include "fbxfilesdk/foundation/kdynamicarray.h"

class KFbxNode;

class KFbxNodeFinder
{
public:
    KFbxNodeFinder();
    virtual ~KFbxNodeFinder();
    KFbxNodeFinder(const KFbxNodeFinder&) = delete;
    KFbxNodeFinder& operator=(const KFbxNodeFinder&) = delete;

    virtual void Reset() = 0;

    // Checks the root and its descendants; the nodes accepted so far.
    KPointerArray& Find(KFbxNode* pSearchRoot);

protected:
    // Appends each node of the tree below pNode (pNode included) that
    // CheckNode accepts to the result, in walk order.
    virtual void Apply(KFbxNode* pNode);
    virtual bool CheckNode(KFbxNode* pNode) = 0;
    void ClearResult() { mResult.Clear(); }
    KFbxNode* GetSearchRoot() const { return mSearchRoot; }

private:
    KFbxNode* mSearchRoot;
    KPointerArray mResult;
};

#endif
