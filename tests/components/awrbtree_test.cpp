// The ordered map of the file layer: lookups that insert once, in-order walks in unsigned
// key order, hinted inserts at every kind of position against a reference set with the
// red-black rules checked, and reuse of freed nodes.
#include "fbxfilesdk/components/awCache/awrbtree.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using awUtil::RBTree;
using awUtil::RBTreeNode;

namespace {

// Keys are uint32_t and values are void*. A newly inserted value starts as nullptr, which the
// tests check after FindOrInsert and after reuse.
const awUtil::RBTreeType kU32Map =
    RBTree::MakeType<uint32_t, void*>(RBTree::LessU32, RBTree::CopyU32, RBTree::CopyPointer, RBTree::ConstructZero);

// Initialises the tree on construction and destroys it when the wrapper goes out of scope.
struct Tree
{
    Tree() { RBTree::Init(&tree, &kU32Map); }
    ~Tree() { RBTree::Destroy(&tree); }
    uint32_t KeyOf(RBTreeNode* n) { return *static_cast<uint32_t*>(tree.KeyOf(n)); }
    std::vector<uint32_t> Keys()
    {
        std::vector<uint32_t> keys;
        // Header() is the end marker: Next of the last node returns it.
        for (RBTreeNode* n = tree.First(); n != tree.Header(); n = RBTree::Next(n))
        {
            keys.push_back(KeyOf(n));
        }
        return keys;
    }
    RBTree tree;
};

// Black height of a subtree, or -1 when a rule is broken below it.
int CheckSubtree(const RBTreeNode* n, const RBTreeNode* parent)
{
    // An empty child counts as a black leaf with black height 1.
    if (n == nullptr)
    {
        return 1;
    }
    // Each node's parent link must point back to the node above it. The root's parent is the
    // header.
    if (n->parent != parent)
    {
        return -1;
    }
    // A red node must not have a red child.
    if (n->colour == awUtil::kRBTreeRed &&
        ((n->left && n->left->colour == awUtil::kRBTreeRed) || (n->right && n->right->colour == awUtil::kRBTreeRed)))
    {
        return -1;
    }
    const int l = CheckSubtree(n->left, n);
    const int r = CheckSubtree(n->right, n);
    // Both sides must have the same black height. A black node with two empty children returns 1 +
    // 1 = 2.
    if (l < 0 || r < 0 || l != r)
    {
        return -1;
    }
    return l + (n->colour == awUtil::kRBTreeBlack ? 1 : 0);
}

} // namespace

TEST(AwRBTree, FindOrInsertInsertsOnce)
{
    Tree t;
    const uint32_t key = 0x40000000u;
    // FindOrInsert returns the address of the value slot for the key, inserting the key if it is
    // missing.
    void** value = static_cast<void**>(RBTree::FindOrInsert(&t.tree, &key));
    EXPECT_EQ(*value, nullptr);
    int flag = 0;
    *value = &flag;
    // A second call with the same key returns the same slot, keeps the stored value and leaves the
    // count at 1.
    EXPECT_EQ(RBTree::FindOrInsert(&t.tree, &key), value);
    EXPECT_EQ(*value, &flag);
    EXPECT_EQ(t.tree.count, 1);
    RBTreeNode* only = t.tree.Root();
    EXPECT_EQ(t.tree.First(), only);
    EXPECT_EQ(t.tree.Last(), only);
    EXPECT_EQ(only->colour, awUtil::kRBTreeBlack);
    // Previous of the header is the last node, so a backward walk can start from the header.
    EXPECT_EQ(RBTree::Previous(t.tree.Header()), only);
    EXPECT_EQ(RBTree::Next(only), t.tree.Header());
}

TEST(AwRBTree, WalksMasksInUnsignedOrder)
{
    // 0x80000000 would be negative as an int32_t, so only an unsigned comparison places it last.
    // The three insertion orders reach the same sorted walk.
    const uint32_t orders[][3] = {
        {0, 0x80000000u, 0x40000000u}, {0x80000000u, 0x40000000u, 0}, {0x40000000u, 0, 0x80000000u}};
    for (const auto& order : orders)
    {
        Tree t;
        for (uint32_t key : order)
        {
            RBTree::FindOrInsert(&t.tree, &key);
        }
        EXPECT_EQ(t.Keys(), (std::vector<uint32_t>{0, 0x40000000u, 0x80000000u}));
        EXPECT_EQ(t.KeyOf(RBTree::Previous(t.tree.Header())), 0x80000000u);
        const uint32_t probe = 0x40000000u;
        // LowerBound returns the first key not below the probe, and UpperBound the first key above
        // it. When no key qualifies, as with 0x90000000, the header is returned.
        EXPECT_EQ(t.KeyOf(RBTree::LowerBound(&t.tree, &probe)), 0x40000000u);
        EXPECT_EQ(t.KeyOf(RBTree::UpperBound(&t.tree, &probe)), 0x80000000u);
        const uint32_t above = 0x90000000u;
        EXPECT_EQ(RBTree::LowerBound(&t.tree, &above), t.tree.Header());
    }
}

TEST(AwRBTree, HintedInsertsKeepOrderAndBalance)
{
    // The fixed seed makes the key sequence repeat from run to run. Keys below 1500 over 2000
    // inserts produce duplicates.
    std::mt19937 random(7);
    Tree t;
    std::set<uint32_t> reference;
    for (int i = 0; i < 2000; ++i)
    {
        const uint32_t key = random() % 1500;
        // Hints: the first node, the end, a good neighbour and an arbitrary node.
        RBTreeNode* hint = t.tree.Header();
        switch (i % 4)
        {
        case 0: hint = t.tree.First(); break;
        case 1: hint = t.tree.Header(); break;
        case 2: hint = RBTree::LowerBound(&t.tree, &key); break;
        // The root is null while the tree is empty, so the header stands in.
        default: hint = t.tree.Root() != nullptr ? t.tree.Root() : t.tree.Header(); break;
        }
        RBTreeNode* node = RBTree::Insert(&t.tree, hint, &key);
        ASSERT_EQ(t.KeyOf(node), key);
        reference.insert(key);
        // After a duplicate insert the count must still match the set's size, so Insert added no
        // second node and returned a node holding the key.
        ASSERT_EQ(t.tree.count, static_cast<int32_t>(reference.size()));
    }
    EXPECT_EQ(t.Keys(), std::vector<uint32_t>(reference.begin(), reference.end()));
    EXPECT_EQ(t.tree.Root()->colour, awUtil::kRBTreeBlack);
    EXPECT_GT(CheckSubtree(t.tree.Root(), t.tree.Header()), 0);
    std::vector<uint32_t> backwards;
    for (RBTreeNode* n = RBTree::Previous(t.tree.Header()); n != t.tree.First(); n = RBTree::Previous(n))
    {
        backwards.push_back(t.KeyOf(n));
    }
    EXPECT_EQ(backwards.size() + 1, reference.size());
    EXPECT_EQ(backwards.front(), *reference.rbegin());
}

TEST(AwRBTree, ClearedNodesAreReused)
{
    Tree t;
    for (uint32_t key = 0; key < 10; ++key)
    {
        RBTree::FindOrInsert(&t.tree, &key);
    }
    std::set<RBTreeNode*> before;
    for (RBTreeNode* n = t.tree.First(); n != t.tree.Header(); n = RBTree::Next(n))
    {
        before.insert(n);
    }
    RBTree::Clear(&t.tree);
    EXPECT_EQ(t.tree.count, 0);
    EXPECT_EQ(t.tree.First(), t.tree.Header());
    // On an empty tree, Previous of the header is the header itself.
    EXPECT_EQ(RBTree::Previous(t.tree.Header()), t.tree.Header());
    for (uint32_t key = 100; key < 110; ++key)
    {
        // Every node handed out after Clear is one of the ten freed nodes, and its value slot is
        // null again.
        RBTreeNode* n = RBTree::Insert(&t.tree, t.tree.Header(), &key);
        EXPECT_EQ(before.count(n), 1u);
        EXPECT_EQ(*static_cast<void**>(t.tree.ValueOf(n)), nullptr);
    }
}
