// The red-black tree behind the file layer's ordered maps: hinted unique inserts, in-order
// stepping through the header, and node reuse through the free list.
#include "fbxfilesdk/components/awCache/awrbtree.h"

#include <cstring>
#include <new>

namespace awUtil {

namespace {

// Keys and values live inside the node's own memory at offsets from the type table, so one set of
// tree code serves every key and value type.
const void* Key(const RBTree* tree, const RBTreeNode* node)
{
    return reinterpret_cast<const unsigned char*>(node) + tree->type->keyOffset;
}

bool Less(const RBTree* tree, const void* a, const void* b)
{
    return tree->type->less(a, b);
}

// A null child counts as black, as empty leaves do in a red-black tree.
bool IsRed(const RBTreeNode* node)
{
    return node != nullptr && node->colour == kRBTreeRed;
}

} // namespace

RBTreeNode* RBTree::Header()
{
    return &header;
}

// The header's left link is the leftmost node, its right link the rightmost and its parent the
// root.
RBTreeNode* RBTree::First() const
{
    return header.left;
}

RBTreeNode* RBTree::Last() const
{
    return header.right;
}

RBTreeNode* RBTree::Root() const
{
    return header.parent;
}

void* RBTree::KeyOf(RBTreeNode* node) const
{
    return reinterpret_cast<unsigned char*>(node) + type->keyOffset;
}

void* RBTree::ValueOf(RBTreeNode* node) const
{
    return reinterpret_cast<unsigned char*>(node) + type->valueOffset;
}

// The header is red so that Previous can tell it from the root, which is black; with left and
// right at itself, First() and Last() equal the header and iteration over an empty tree ends at
// once.
void RBTree::Init(RBTree* tree, const RBTreeType* type)
{
    tree->header.left = &tree->header;
    tree->header.right = &tree->header;
    tree->header.parent = nullptr;
    tree->header.colour = kRBTreeRed;
    tree->count = 0;
    tree->type = type;
    tree->freeList = nullptr;
}

void* RBTree::FindOrInsert(RBTree* tree, const void* key)
{
    // lowerBound gives the first node whose key is not less than key; the key is absent when that
    // is the header or a larger key, and that node then serves as the hint, since the new key
    // belongs just before it. With a null value the new value comes from constructValue.
    RBTreeNode* node = tree->type->lowerBound(tree, key);
    if (node == &tree->header || Less(tree, key, Key(tree, node)))
    {
        node = InsertUnique(tree, node, key, nullptr);
    }
    return tree->ValueOf(node);
}

RBTreeNode* RBTree::Insert(RBTree* tree, RBTreeNode* hint, const void* key)
{
    return InsertUnique(tree, hint, key, nullptr);
}

RBTreeNode* RBTree::InsertUniqueNoHint(RBTree* tree, const void* key, const void* value)
{
    bool insertLeft = true;
    // The descent ends at the leaf parent under which the key would go; an equal key goes right,
    // so the only possible duplicate is the in-order predecessor of the new slot: the parent's
    // predecessor on a left insert, the parent itself on a right insert.
    RBTreeNode* parent = tree->type->findInsertPosition(tree, key, &insertLeft);
    RBTreeNode* before = parent;
    if (insertLeft)
    {
        // A left insert under the first node, or into an empty tree where the header is First(),
        // has no predecessor and so cannot be a duplicate.
        if (parent == tree->First())
        {
            return InsertNode(tree, parent, true, key, value);
        }
        before = Previous(parent);
    }
    if (Less(tree, Key(tree, before), key))
    {
        return InsertNode(tree, parent, insertLeft, key, value);
    }
    // The predecessor is not less than key, so it equals it: the existing node is answered and
    // nothing is inserted.
    return before;
}

RBTreeNode* RBTree::InsertUnique(RBTree* tree, RBTreeNode* hint, const void* key, const void* value)
{
    // The hint is the node the key is expected to go just before; each branch compares the key
    // with the hint and its neighbour, inserts directly when it fits between them, answers the
    // node itself on an equal key, and otherwise falls back to a full descent.
    if (hint == tree->First())
    {
        if (tree->count == 0)
        {
            return InsertUniqueNoHint(tree, key, value);
        }
        // The first node has no left child, so a smaller key attaches there.
        if (Less(tree, key, Key(tree, hint)))
        {
            return InsertNode(tree, hint, true, key, value);
        }
        if (!Less(tree, Key(tree, hint), key))
        {
            return hint;
        }
        RBTreeNode* after = Next(hint);
        if (after != &tree->header && !Less(tree, key, Key(tree, after)))
        {
            return InsertUniqueNoHint(tree, key, value);
        }
        // Between the hint and its successor the free slot is the hint's right link when empty;
        // otherwise the successor is the leftmost node of that right subtree and its left link is
        // free. With keys 10 and 20, hint 10 and key 15, the new node lands in one of these two
        // slots.
        return hint->right == nullptr ? InsertNode(tree, hint, false, key, value)
                                      : InsertNode(tree, after, true, key, value);
    }
    if (hint == &tree->header)
    {
        // At the end hint, a key above the last one becomes the last node's right child, a link
        // that is always empty.
        if (Less(tree, Key(tree, tree->Last()), key))
        {
            return InsertNode(tree, tree->Last(), false, key, value);
        }
        return InsertUniqueNoHint(tree, key, value);
    }
    if (Less(tree, key, Key(tree, hint)))
    {
        RBTreeNode* before = Previous(hint);
        // The first-node case was taken above, so before is a real node; when its right link is
        // taken, hint has no left subtree and its left link is free.
        if (Less(tree, Key(tree, before), key))
        {
            return before->right == nullptr ? InsertNode(tree, before, false, key, value)
                                            : InsertNode(tree, hint, true, key, value);
        }
        return InsertUniqueNoHint(tree, key, value);
    }
    if (Less(tree, Key(tree, hint), key))
    {
        RBTreeNode* after = Next(hint);
        if (after == &tree->header || Less(tree, key, Key(tree, after)))
        {
            return hint->right == nullptr ? InsertNode(tree, hint, false, key, value)
                                          : InsertNode(tree, after, true, key, value);
        }
        return InsertUniqueNoHint(tree, key, value);
    }
    // An equal key answers the existing node, which keeps keys unique.
    return hint;
}

RBTreeNode* RBTree::Next(RBTreeNode* node)
{
    // With a right subtree the successor is its leftmost node; otherwise it is the first ancestor
    // reached by climbing up from a left child.
    if (node->right != nullptr)
    {
        node = node->right;
        while (node->left != nullptr)
        {
            node = node->left;
        }
        return node;
    }
    RBTreeNode* up = node->parent;
    while (node == up->right)
    {
        node = up;
        up = up->parent;
    }
    // Stepping from the last node climbs to the root and on to the header, whose right
    // link is that last node; the header is then the answer.
    return node->right != up ? up : node;
}

RBTreeNode* RBTree::Previous(RBTreeNode* node)
{
    // Only the header is red with no parent (an empty tree) or with a parent whose parent
    // is itself (the root's parent is the header).
    if (node->colour == kRBTreeRed && (node->parent == nullptr || node->parent->parent == node))
    {
        // Stepping back from the header gives the last node, so stepping back from the end works;
        // in an empty tree the answer is the header itself.
        return node->right;
    }
    if (node->left != nullptr)
    {
        node = node->left;
        while (node->right != nullptr)
        {
            node = node->right;
        }
        return node;
    }
    RBTreeNode* up = node->parent;
    while (node == up->left)
    {
        node = up;
        up = up->parent;
    }
    return up;
}

RBTreeNode* RBTree::LowerBound(const RBTree* tree, const void* key)
{
    // The result keeps the last node whose key is not less than key as the descent goes left, and
    // stays the header when every key is smaller. With keys 10, 20 and 30, LowerBound(20) is 20,
    // UpperBound(20) is 30 and LowerBound(35) is the header.
    const RBTreeNode* result = &tree->header;
    for (const RBTreeNode* node = tree->Root(); node != nullptr;)
    {
        if (!Less(tree, Key(tree, node), key))
        {
            result = node;
            node = node->left;
        }
        else
        {
            node = node->right;
        }
    }
    return const_cast<RBTreeNode*>(result);
}

RBTreeNode* RBTree::UpperBound(const RBTree* tree, const void* key)
{
    const RBTreeNode* result = &tree->header;
    for (const RBTreeNode* node = tree->Root(); node != nullptr;)
    {
        // The test is strictly greater, unlike LowerBound, so nodes with an equal key are passed
        // over to the right.
        if (Less(tree, key, Key(tree, node)))
        {
            result = node;
            node = node->left;
        }
        else
        {
            node = node->right;
        }
    }
    return const_cast<RBTreeNode*>(result);
}

RBTreeNode* RBTree::FindInsertPosition(const RBTree* tree, const void* key, bool* insertLeft)
{
    // An empty tree answers the header with insertLeft true, which InsertNode takes as making the
    // root.
    const RBTreeNode* parent = &tree->header;
    *insertLeft = true;
    for (const RBTreeNode* node = tree->Root(); node != nullptr;)
    {
        parent = node;
        *insertLeft = Less(tree, key, Key(tree, node));
        node = *insertLeft ? node->left : node->right;
    }
    return const_cast<RBTreeNode*>(parent);
}

RBTreeNode* RBTree::InsertNode(RBTree* tree, RBTreeNode* parent, bool insertLeft, const void* key, const void* value)
{
    // Freed nodes are chained through their right link; a new node is raw memory of nodeSize
    // bytes, so copyKey and copyValue write into storage no constructor has touched.
    RBTreeNode* node = tree->freeList;
    if (node != nullptr)
    {
        tree->freeList = node->right;
    }
    else
    {
        node = static_cast<RBTreeNode*>(::operator new(tree->type->nodeSize));
    }
    tree->type->copyKey(tree->KeyOf(node), key);
    if (value != nullptr)
    {
        tree->type->copyValue(tree->ValueOf(node), value);
    }
    else if (tree->type->constructValue != nullptr)
    {
        tree->type->constructValue(tree->ValueOf(node));
    }
    node->left = nullptr;
    node->right = nullptr;
    node->parent = parent;
    node->colour = kRBTreeRed;
    // Only an empty tree has the header as the parent; the new node is then root, first and last
    // at once.
    if (parent == &tree->header)
    {
        tree->header.parent = node;
        tree->header.left = node;
        tree->header.right = node;
    }
    else if (insertLeft)
    {
        parent->left = node;
        // A left child of the first node holds the new smallest key and a right child of the last
        // the new largest, so the header's end links move with it.
        if (parent == tree->First())
        {
            tree->header.left = node;
        }
    }
    else
    {
        parent->right = node;
        if (parent == tree->Last())
        {
            tree->header.right = node;
        }
    }
    InsertFixup(tree, node);
    ++tree->count;
    return node;
}

void RBTree::InsertFixup(RBTree* tree, RBTreeNode* node)
{
    // The root's parent is the red header, so the root test must come first; a red parent is never
    // the root, so the grandparent is always a real node.
    while (node != tree->Root() && IsRed(node->parent))
    {
        RBTreeNode* parent = node->parent;
        RBTreeNode* grandparent = parent->parent;
        if (parent == grandparent->left)
        {
            RBTreeNode* uncle = grandparent->right;
            // A red uncle is fixed by recolouring, which pushes the red-red conflict two levels
            // up; the loop goes on from the grandparent.
            if (IsRed(uncle))
            {
                parent->colour = kRBTreeBlack;
                uncle->colour = kRBTreeBlack;
                grandparent->colour = kRBTreeRed;
                node = grandparent;
                continue;
            }
            // An inner child is first rotated to the outer side, so that one rotation at the
            // grandparent finishes the fix.
            if (node == parent->right)
            {
                node = parent;
                RotateLeft(tree, node);
                parent = node->parent;
            }
            parent->colour = kRBTreeBlack;
            grandparent->colour = kRBTreeRed;
            RotateRight(tree, grandparent);
        }
        else
        {
            RBTreeNode* uncle = grandparent->left;
            if (IsRed(uncle))
            {
                parent->colour = kRBTreeBlack;
                uncle->colour = kRBTreeBlack;
                grandparent->colour = kRBTreeRed;
                node = grandparent;
                continue;
            }
            if (node == parent->left)
            {
                node = parent;
                RotateRight(tree, node);
                parent = node->parent;
            }
            parent->colour = kRBTreeBlack;
            grandparent->colour = kRBTreeRed;
            RotateLeft(tree, grandparent);
        }
    }
    // Recolouring may have turned the root red; making it black adds one black node to every path
    // alike and so keeps the counts equal.
    tree->Root()->colour = kRBTreeBlack;
}

void RBTree::RotateLeft(RBTree* tree, RBTreeNode* node)
{
    // pivot, the right child, moves up and its left subtree becomes node's right subtree; the
    // in-order sequence is kept, so First() and Last() need no change.
    RBTreeNode* pivot = node->right;
    node->right = pivot->left;
    if (pivot->left != nullptr)
    {
        pivot->left->parent = node;
    }
    pivot->parent = node->parent;
    // A rotated root hands its place to pivot through the header's parent link; pivot's parent was
    // already set to the header just above.
    if (node == tree->Root())
    {
        tree->header.parent = pivot;
    }
    else if (node == node->parent->left)
    {
        node->parent->left = pivot;
    }
    else
    {
        node->parent->right = pivot;
    }
    pivot->left = node;
    node->parent = pivot;
}

void RBTree::RotateRight(RBTree* tree, RBTreeNode* node)
{
    RBTreeNode* pivot = node->left;
    node->left = pivot->right;
    if (pivot->right != nullptr)
    {
        pivot->right->parent = node;
    }
    pivot->parent = node->parent;
    if (node == tree->Root())
    {
        tree->header.parent = pivot;
    }
    else if (node == node->parent->right)
    {
        node->parent->right = pivot;
    }
    else
    {
        node->parent->left = pivot;
    }
    pivot->right = node;
    node->parent = pivot;
}

void RBTree::EraseSubtree(RBTree* tree, RBTreeNode* node)
{
    // The right subtrees recurse; a balanced tree keeps that depth logarithmic.
    while (node != nullptr)
    {
        EraseSubtree(tree, node->right);
        RBTreeNode* left = node->left;
        // Nodes go onto the free list with their keys and values left in place, and their memory
        // is kept for later inserts until PurgeFreeList.
        PushFreeNode(tree, node);
        node = left;
    }
}

void RBTree::PushFreeNode(RBTree* tree, RBTreeNode* node)
{
    node->right = tree->freeList;
    tree->freeList = node;
}

void RBTree::Clear(RBTree* tree)
{
    if (tree->count > 0)
    {
        // eraseSubtree comes from the type table, so a type may supply its own routine in place of
        // the plain one.
        tree->type->eraseSubtree(tree, tree->Root());
    }
    tree->header.parent = nullptr;
    tree->header.left = &tree->header;
    tree->header.right = &tree->header;
    tree->count = 0;
}

// Only here is node memory given back with operator delete; Clear alone keeps every node for
// reuse.
void RBTree::PurgeFreeList(RBTree* tree)
{
    while (tree->freeList != nullptr)
    {
        RBTreeNode* next = tree->freeList->right;
        ::operator delete(tree->freeList);
        tree->freeList = next;
    }
}

void RBTree::Destroy(RBTree* tree)
{
    Clear(tree);
    PurgeFreeList(tree);
}

bool RBTree::LessU32(const void* a, const void* b)
{
    return *static_cast<const uint32_t*>(a) < *static_cast<const uint32_t*>(b);
}

void RBTree::CopyU32(void* destination, const void* source)
{
    std::memcpy(destination, source, sizeof(uint32_t));
}

void RBTree::CopyPointer(void* destination, const void* source)
{
    // Copies the pointer's own bytes, not what it points at.
    std::memcpy(destination, source, sizeof(void*));
}

void RBTree::ConstructZero(void* destination)
{
    // The value slot receives the bytes of a null pointer.
    const void* zero = nullptr;
    std::memcpy(destination, &zero, sizeof(void*));
}

} // namespace awUtil
