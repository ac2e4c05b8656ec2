// awUtil::RBTree: an ordered map held as a red-black tree whose key and value types are
// given at run time by a type record (node size, where key and value lie, how keys order
// and how keys and values are copied). Removed nodes wait on a free list for reuse until
// the tree is destroyed. Keys and values must need no destruction.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWRBTREE_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWRBTREE_H

#include <cstddef>
#include <cstdint>

namespace awUtil {

constexpr int32_t kRBTreeBlack = 0;
constexpr int32_t kRBTreeRed = 1;

struct RBTreeNode
{
    RBTreeNode* left;
    RBTreeNode* right;
    RBTreeNode* parent;
    int32_t colour;
};

struct RBTree;

struct RBTreeType
{
    size_t nodeSize;
    size_t keyOffset;
    size_t valueOffset;
    bool (*less)(const void* a, const void* b);
    void (*copyKey)(void* destination, const void* source);
    void (*copyValue)(void* destination, const void* source);
    // Gives the value of a key inserted without one; may be null.
    void (*constructValue)(void* destination);
    void (*eraseSubtree)(RBTree* tree, RBTreeNode* node);
    RBTreeNode* (*lowerBound)(const RBTree* tree, const void* key);
    RBTreeNode* (*upperBound)(const RBTree* tree, const void* key);
    // The parent under which the key belongs, and whether it becomes the left child.
    RBTreeNode* (*findInsertPosition)(const RBTree* tree, const void* key, bool* insertLeft);
};

// The header is a node whose left, right and parent links hold the first node, the last
// node and the root. It is red, which tells it from the root, and it is the end position:
// the successor of the last node and the predecessor of nothing.
struct RBTree
{
    RBTreeNode header;
    int32_t count;
    const RBTreeType* type;
    RBTreeNode* freeList;

    RBTreeNode* Header();
    RBTreeNode* First() const;
    RBTreeNode* Last() const;
    RBTreeNode* Root() const;
    void* KeyOf(RBTreeNode* node) const;
    void* ValueOf(RBTreeNode* node) const;

    static void Init(RBTree* tree, const RBTreeType* type);
    static void* FindOrInsert(RBTree* tree, const void* key);
    static RBTreeNode* Insert(RBTree* tree, RBTreeNode* hint, const void* key);
    static RBTreeNode* InsertUnique(RBTree* tree, RBTreeNode* hint, const void* key, const void* value);
    static RBTreeNode* InsertUniqueNoHint(RBTree* tree, const void* key, const void* value);
    static RBTreeNode* Next(RBTreeNode* node);
    static RBTreeNode* Previous(RBTreeNode* node);
    static RBTreeNode* LowerBound(const RBTree* tree, const void* key);
    static RBTreeNode* UpperBound(const RBTree* tree, const void* key);
    static RBTreeNode* FindInsertPosition(const RBTree* tree, const void* key, bool* insertLeft);
    static void EraseSubtree(RBTree* tree, RBTreeNode* node);
    static void PushFreeNode(RBTree* tree, RBTreeNode* node);
    static void Clear(RBTree* tree);
    static void PurgeFreeList(RBTree* tree);
    static void Destroy(RBTree* tree);

    // Helpers for type records.
    static bool LessU32(const void* a, const void* b);
    static void CopyU32(void* destination, const void* source);
    static void CopyPointer(void* destination, const void* source);
    // Stores a null pointer.
    static void ConstructZero(void* destination);

    template <class Key, class Value>
    static constexpr RBTreeType MakeType(bool (*less)(const void*, const void*), void (*copyKey)(void*, const void*),
                                         void (*copyValue)(void*, const void*), void (*constructValue)(void*))
    {
        const size_t keyOffset = AlignUp(sizeof(RBTreeNode), alignof(Key));
        const size_t valueOffset = AlignUp(keyOffset + sizeof(Key), alignof(Value));
        return RBTreeType{valueOffset + sizeof(Value),
                          keyOffset,
                          valueOffset,
                          less,
                          copyKey,
                          copyValue,
                          constructValue,
                          EraseSubtree,
                          LowerBound,
                          UpperBound,
                          FindInsertPosition};
    }

private:
    static constexpr size_t AlignUp(size_t offset, size_t alignment)
    {
        return (offset + alignment - 1) / alignment * alignment;
    }
    static RBTreeNode* InsertNode(RBTree* tree, RBTreeNode* parent, bool insertLeft, const void* key,
                                  const void* value);
    static void InsertFixup(RBTree* tree, RBTreeNode* node);
    static void RotateLeft(RBTree* tree, RBTreeNode* node);
    static void RotateRight(RBTree* tree, RBTreeNode* node);
};

} // namespace awUtil

#endif
