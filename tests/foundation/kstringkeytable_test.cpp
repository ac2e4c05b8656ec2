// Tests of KStringKeyTable: sorted order, case rules, growth and removal.
#include "fbxfilesdk/foundation/kstringkeytable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/foundation/memorytesting.h"

namespace {
// The values are only addresses: the table stores void pointers and the tests compare them without
// ever reading the ints.
int gValues[8];

// Lists the keys in the order GetAt reports them by index, which is the table's sorted order.
std::vector<std::string> Keys(const KStringKeyTable& pTable)
{
    std::vector<std::string> lKeys;
    for (int i = 0; i < pTable.GetCount(); ++i)
    {
        const char* lKey = nullptr;
        pTable.GetAt(i, &lKey);
        lKeys.push_back(lKey);
    }
    return lKeys;
}
} // namespace

TEST(KStringKeyTable, KeepsKeysSortedWhateverTheInsertionOrder)
{
    // 20 is how many entries each growth adds, as GrowsOneStepAtATime shows.
    KStringKeyTable lTable(20);
    lTable.Add("b", &gValues[1]);
    lTable.Add("a", &gValues[0]);
    lTable.Add("c", &gValues[2]);
    // Added out of order, the keys still read back sorted.
    EXPECT_EQ(Keys(lTable), (std::vector<std::string>{"a", "b", "c"}));

    int lIndex = -5;
    // Find also reports the entry's index, 2 here; on a miss ("bb" lies between "b" and "c" but
    // matches nothing) it sets the index to -1.
    EXPECT_EQ(lTable.Find("c", &lIndex), &gValues[2]);
    EXPECT_EQ(lIndex, 2);
    EXPECT_EQ(lTable.Find("bb", &lIndex), nullptr);
    EXPECT_EQ(lIndex, -1);
}

TEST(KStringKeyTable, CopiesTheKeyText)
{
    KStringKeyTable lTable(20);
    char lKey[] = "Model";
    // The table keeps its own copy of the key, so changing the caller's array afterwards leaves
    // "Model" findable.
    lTable.Add(lKey, &gValues[0]);
    lKey[0] = 'X';
    EXPECT_EQ(lTable.Find("Model"), &gValues[0]);
}

// A borrowed key is the caller's text: never copied, and never freed by a
// removal or a clear (a free of these stack texts would be caught).
TEST(KStringKeyTable, BorrowedKeysAreTheCallersTexts)
{
    KStringKeyTable lTable(20);
    // Accepted because the table is still empty.
    ASSERT_TRUE(lTable.SetKeysBorrowed(true));
    char lModel[] = "Model";
    char lApple[] = "apple";
    char lCamera[] = "camera";
    ASSERT_TRUE(lTable.Add(lModel, &gValues[0]));
    ASSERT_TRUE(lTable.Add(lApple, &gValues[1]));
    ASSERT_TRUE(lTable.Add(lCamera, &gValues[2]));
    // The default rule ignores case, so "Model" sorts after "camera".
    EXPECT_EQ(Keys(lTable), (std::vector<std::string>{"apple", "camera", "Model"}));
    const char* lKey = nullptr;
    lTable.GetAt(2, &lKey);
    // The stored key is the caller's own array, not a copy.
    EXPECT_EQ(lKey, lModel);
    // The setting holds the entries' ownership: it cannot change under them.
    EXPECT_FALSE(lTable.SetKeysBorrowed(false));
    // Removal ignores case, so "APPLE" finds "apple".
    EXPECT_TRUE(lTable.Remove("APPLE"));
    // RemoveValues calls the predicate with each value and the context pointer given last, here
    // null, and removes every entry it accepts.
    lTable.RemoveValues([](const void* pValue, void*) { return pValue == &gValues[2]; }, nullptr);
    EXPECT_EQ(Keys(lTable), (std::vector<std::string>{"Model"}));
    lTable.Clear();
    // Once cleared, the table takes the setting again.
    EXPECT_TRUE(lTable.SetKeysBorrowed(false));
    lTable.Add(lModel, &gValues[0]);
    lTable.GetAt(0, &lKey);
    EXPECT_NE(lKey, lModel) << "copied once the setting is off";
}

TEST(KStringKeyTable, CaseRuleDecidesMatchesAndOrder)
{
    KStringKeyTable lLoose(20);
    lLoose.Add("Model", &gValues[0]);
    lLoose.Add("apple", &gValues[1]);
    // Without the case rule "MODEL" finds "Model".
    EXPECT_EQ(lLoose.Find("MODEL"), &gValues[0]);
    EXPECT_EQ(Keys(lLoose), (std::vector<std::string>{"apple", "Model"}));

    KStringKeyTable lStrict(20);
    // Accepted on an empty table.
    EXPECT_TRUE(lStrict.SetCaseSensitive(true));
    lStrict.Add("Model", &gValues[0]);
    lStrict.Add("apple", &gValues[1]);
    EXPECT_EQ(lStrict.Find("MODEL"), nullptr);
    EXPECT_EQ(lStrict.Find("Model"), &gValues[0]);
    // Byte order puts upper case first.
    EXPECT_EQ(Keys(lStrict), (std::vector<std::string>{"Model", "apple"}));

    // Changing the rule under existing entries would break their order.
    EXPECT_FALSE(lStrict.SetCaseSensitive(false));
    // The refused change leaves the table case-sensitive.
    EXPECT_TRUE(lStrict.IsCaseSensitive());
}

TEST(KStringKeyTable, GrowsOneStepAtATime)
{
    KStringKeyTable lTable(20);
    // An empty table holds no storage.
    EXPECT_EQ(lTable.GetCapacity(), 0);
    for (int i = 0; i < 21; ++i)
    {
        lTable.Add(std::to_string(100 + i).c_str(), &gValues[0]);
        // Capacity grows by the step of 20 only when the table is full: after entries 1 to 20 it
        // is 20, after the 21st it is 40.
        EXPECT_EQ(lTable.GetCapacity(), i < 20 ? 20 : 40) << "after entry " << i + 1;
    }
    EXPECT_EQ(lTable.GetCount(), 21);
    // The keys all have three digits, so text order matches numeric order.
    EXPECT_EQ(Keys(lTable).front(), "100");
    EXPECT_EQ(Keys(lTable).back(), "120");

    KStringKeyTable lStepless(0);
    lStepless.Add("a", nullptr);
    // A step of 0 still grows by one entry, and Add accepts a null value.
    EXPECT_EQ(lStepless.GetCapacity(), 1);
}

TEST(KStringKeyTable, EmptyTableAndIndicesOutsideIt)
{
    KStringKeyTable lTable(20);
    int lIndex = 7;
    // On an empty table, or for a null key, Find returns null and sets the index to -1.
    EXPECT_EQ(lTable.Find("x", &lIndex), nullptr);
    EXPECT_EQ(lIndex, -1);
    EXPECT_EQ(lTable.Find(nullptr, &lIndex), nullptr);
    EXPECT_EQ(lIndex, -1);

    lTable.Add("a", &gValues[0]);
    const char* lKey = "untouched";
    // Out-of-range indices give null and leave the key out-parameter untouched.
    EXPECT_EQ(lTable.GetAt(-1, &lKey), nullptr);
    EXPECT_EQ(lTable.GetAt(1, &lKey), nullptr);
    EXPECT_STREQ(lKey, "untouched");
    EXPECT_EQ(lTable.GetValueRefAt(1), nullptr);
    // RemoveAt ignores an index outside the table.
    lTable.RemoveAt(5);
    EXPECT_EQ(lTable.GetCount(), 1);
    // Add refuses a null key.
    EXPECT_FALSE(lTable.Add(nullptr, &gValues[0]));
}

TEST(KStringKeyTable, RemoveKeepsOrderAndRefusesNullValues)
{
    // A step of 2 makes the table grow twice over these four adds.
    KStringKeyTable lTable(2);
    lTable.Add("c", &gValues[2]);
    lTable.Add("a", &gValues[0]);
    lTable.Add("b", &gValues[1]);
    lTable.Add("empty", nullptr);

    // "B" removes "b", since case is ignored.
    EXPECT_TRUE(lTable.Remove("B"));
    EXPECT_EQ(Keys(lTable), (std::vector<std::string>{"a", "c", "empty"}));
    // The key is gone, so a second removal fails.
    EXPECT_FALSE(lTable.Remove("b"));
    // Remove goes through Find, which cannot tell a null value from absence.
    EXPECT_FALSE(lTable.Remove("empty"));
    EXPECT_EQ(lTable.GetCount(), 3);

    // RemoveAt takes the sorted position: index 0 is "a".
    lTable.RemoveAt(0);
    EXPECT_EQ(Keys(lTable), (std::vector<std::string>{"c", "empty"}));

    *lTable.GetValueRefAt(1) = &gValues[5];
    // GetValueRefAt gave the entry's value slot; writing &gValues[5] there makes the formerly null
    // "empty" findable.
    EXPECT_EQ(lTable.Find("EMPTY"), &gValues[5]);

    // Clear frees the storage as well, so capacity drops to 0, and the table stays usable.
    lTable.Clear();
    EXPECT_EQ(lTable.GetCount(), 0);
    EXPECT_EQ(lTable.GetCapacity(), 0);
    EXPECT_TRUE(lTable.Add("again", &gValues[3]));
    EXPECT_EQ(lTable.Find("again"), &gValues[3]);
}

TEST(KStringKeyTable, EqualKeysSitSideBySideAndTheFirstAddedIsFound)
{
    KStringKeyTable lTable(20);
    // "x" and "X" are equal under the default rule, so they sit together between "a" and "z".
    lTable.Add("x", &gValues[0]);
    lTable.Add("a", &gValues[1]);
    lTable.Add("X", &gValues[2]);
    lTable.Add("z", &gValues[3]);
    EXPECT_EQ(lTable.GetCount(), 4);
    std::vector<std::string> lKeys = Keys(lTable);
    EXPECT_EQ(lKeys[0], "a");
    EXPECT_EQ(lKeys[3], "z");
    // The first added of equal keys is found, and stays found after removals
    // around it.
    int lIndex = -1;
    // "X" finds the "x" added first, at index 1.
    EXPECT_EQ(lTable.Find("X", &lIndex), &gValues[0]);
    EXPECT_EQ(lIndex, 1);
    // A later equal key goes after the earlier ones, so "x" still finds gValues[0].
    lTable.Add("x", &gValues[4]);
    EXPECT_EQ(lTable.Find("x"), &gValues[0]);
    // Remove takes the entry Find answers, gValues[0]; the next equal key, "X", then answers.
    lTable.Remove("x");
    EXPECT_EQ(lTable.Find("x"), &gValues[2]);
}

namespace {
// The reference: entries in add order, sorted stably on demand, so equal keys
// keep the order they came in.
struct ModelEntry
{
    std::string mKey;
    void* mValue;
};

// Lower-cases only A to Z, and only when the rule ignores case; '_' and every other byte stay as
// they are.
std::string Folded(const std::string& pKey, bool pCaseSensitive)
{
    std::string lFolded = pKey;
    if (!pCaseSensitive)
    {
        for (char& lChar : lFolded)
        {
            lChar = (lChar >= 'A' && lChar <= 'Z') ? char(lChar - 'A' + 'a') : lChar;
        }
    }
    return lFolded;
}

// The stable sort keeps equal keys in add order, matching the table's rule that the first added of
// equal keys is the one found.
void SortModel(std::vector<ModelEntry>& pModel, bool pCaseSensitive)
{
    std::stable_sort(pModel.begin(), pModel.end(), [pCaseSensitive](const ModelEntry& pA, const ModelEntry& pB) {
        return Folded(pA.mKey, pCaseSensitive) < Folded(pB.mKey, pCaseSensitive);
    });
}

// The first equal key in the sorted model is the one the table's Find should answer, and its
// position is the index Find should report.
int ModelFind(const std::vector<ModelEntry>& pModel, const std::string& pKey, bool pCaseSensitive)
{
    for (size_t i = 0; i < pModel.size(); ++i)
    {
        if (Folded(pModel[i].mKey, pCaseSensitive) == Folded(pKey, pCaseSensitive))
        {
            return int(i);
        }
    }
    return -1;
}
} // namespace

// A long run of adds, then adds interleaved with finds, index reads,
// removals (by index, key, every entry of a key, and value) and walks of the
// entries as they lie, against the reference, with few distinct keys so that
// equal keys (and keys equal but for case, with '_' which sorts between the
// cases) meet often.
TEST(KStringKeyTable, InterleavedAddsFindsAndRemovesMatchAStableSortedModel)
{
    // '_' lies between 'Z' and 'a' in byte order, so case-sensitively "B" < "_" < "a", while
    // folded it comes before every letter; "" and the two-letter keys add prefixes and pairs that
    // differ only in case.
    const char* const lKeys[] = {"a", "A", "b", "B", "_", "ab", "aB", "Ab", "b_", "B_", "", "ba"};
    const int lKeyCount = int(sizeof(lKeys) / sizeof(lKeys[0]));
    int lValues[64];
    for (bool lCaseSensitive : {false, true})
    {
        // A step of 3 keeps the table growing often.
        KStringKeyTable lTable(3);
        ASSERT_TRUE(lTable.SetCaseSensitive(lCaseSensitive));
        std::vector<ModelEntry> lModel;
        uint32_t lSeed = 12345;
        // A fixed linear congruential generator, so each run replays the same steps; dropping the
        // low 8 bits avoids their short cycles.
        auto lNext = [&lSeed](int pBound) {
            lSeed = lSeed * 1664525u + 1013904223u;
            return int((lSeed >> 8) % uint32_t(pBound));
        };
        for (int lStep = 0; lStep < 2000; ++lStep)
        {
            const std::string lKey = lKeys[lNext(lKeyCount)];
            // A long first run of adds leaves many equal keys unsorted at once.
            const int lOperation = lStep < 300 ? 0 : lNext(13);
            SCOPED_TRACE("step " + std::to_string(lStep) + (lCaseSensitive ? " case-sensitive" : " any case"));
            if (lOperation < 5)
            {
                void* lValue = &lValues[lNext(64)];
                ASSERT_TRUE(lTable.Add(lKey.c_str(), lValue));
                lModel.push_back({lKey, lValue});
                continue;
            }
            // Sorting the model before each non-add puts it in the order the table answers in, so
            // indices match.
            SortModel(lModel, lCaseSensitive);
            const int lExpected = ModelFind(lModel, lKey, lCaseSensitive);
            if (lOperation == 11)
            {
                // The walk as the entries lie sorts nothing, and of equal keys
                // meets first the one a look-up would answer.
                const unsigned lChanges = lTable.GetKeyChanges();
                void* lFirst = nullptr;
                bool lMet = false;
                // The loop stops at the first stored entry that CompareKeys calls equal under the
                // table's case rule; lFirst then holds its value, or stays null.
                for (int i = 0; i < lTable.GetCount() && !lMet; ++i)
                {
                    const char* lStored = nullptr;
                    void* lValue = lTable.GetStoredAt(i, &lStored);
                    lMet = lTable.CompareKeys(lStored, lKey.c_str()) == 0;
                    lFirst = lMet ? lValue : nullptr;
                }
                ASSERT_EQ(lTable.GetKeyChanges(), lChanges);
                ASSERT_EQ(lMet, lExpected >= 0) << lKey;
                ASSERT_EQ(lFirst, lExpected < 0 ? nullptr : lModel[size_t(lExpected)].mValue) << lKey;
                continue;
            }
            if (lOperation == 12)
            {
                const auto lEqual = [&](const ModelEntry& pEntry) {
                    return Folded(pEntry.mKey, lCaseSensitive) == Folded(lKey, lCaseSensitive);
                };
                const auto lCount = std::count_if(lModel.begin(), lModel.end(), lEqual);
                // RemoveKey returns how many entries it removed, which must be all the equal keys.
                ASSERT_EQ(lTable.RemoveKey(lKey.c_str()), int(lCount)) << lKey;
                lModel.erase(std::remove_if(lModel.begin(), lModel.end(), lEqual), lModel.end());
                continue;
            }
            if (lOperation < 7)
            {
                int lIndex = -2;
                void* lFound = lTable.Find(lKey.c_str(), &lIndex);
                ASSERT_EQ(lIndex, lExpected) << lKey;
                ASSERT_EQ(lFound, lExpected < 0 ? nullptr : lModel[size_t(lExpected)].mValue) << lKey;
            }
            else if (lOperation < 8 && !lModel.empty())
            {
                // Table and model share one sorted order, so a single index removes the same entry
                // from both.
                const int lIndex = lNext(int(lModel.size()));
                lTable.RemoveAt(lIndex);
                lModel.erase(lModel.begin() + lIndex);
            }
            else if (lOperation < 9)
            {
                // Remove reports whether it found the key and takes the entry Find would answer,
                // the model's lExpected.
                ASSERT_EQ(lTable.Remove(lKey.c_str()), lExpected >= 0) << lKey;
                if (lExpected >= 0)
                {
                    lModel.erase(lModel.begin() + lExpected);
                }
            }
            else if (lOperation < 10)
            {
                // Every entry of one value goes, wherever the sort left it,
                // picked by a callback or named.
                void* lGone = &lValues[lNext(64)];
                const auto lGoes = [lGone](const ModelEntry& pEntry) { return pEntry.mValue == lGone; };
                // Half the time through the callback, which gets lGone as its context; otherwise
                // through RemoveValue, which also reports how many entries went.
                if (lNext(2) == 0)
                {
                    lTable.RemoveValues([](const void* pValue, void* pGone) { return pValue == pGone; }, lGone);
                }
                else
                {
                    ASSERT_EQ(lTable.RemoveValue(lGone), int(std::count_if(lModel.begin(), lModel.end(), lGoes)));
                }
                lModel.erase(std::remove_if(lModel.begin(), lModel.end(), lGoes), lModel.end());
            }
            else
            {
                // Every entry is compared by index, its key text exactly (case included) and its
                // value, so the order among equal keys is checked as well.
                ASSERT_EQ(lTable.GetCount(), int(lModel.size()));
                for (int i = 0; i < lTable.GetCount(); ++i)
                {
                    const char* lStored = nullptr;
                    ASSERT_EQ(lTable.GetAt(i, &lStored), lModel[size_t(i)].mValue) << i;
                    ASSERT_EQ(lStored, lModel[size_t(i)].mKey) << i;
                }
            }
        }
    }
}

namespace {
// How many more allocations may succeed; the post-decrement lets that many through, then fails
// every one after.
int gAllowedAllocations;
// The functions in place before the counters were installed; calls that are allowed are forwarded
// to them.
KMemoryFunctions gRealFunctions;

void* CountedRealloc(void* pBlock, size_t pSize)
{
    return gAllowedAllocations-- > 0 ? gRealFunctions.mRealloc(pBlock, pSize) : nullptr;
}

void* CountedAlloc(size_t pSize)
{
    return gAllowedAllocations-- > 0 ? gRealFunctions.mAlloc(pSize) : nullptr;
}
} // namespace

TEST(KStringKeyTable, FailedAllocationAddsNothing)
{
    // Saved before the counters are installed, so forwarding reaches the real allocator.
    gRealFunctions = KMemoryGetFunctions();

    // With a step of 1, "kept" fills the only slot, so the next Add must grow the array.
    KStringKeyTable lTable(1);
    lTable.Add("kept", &gValues[0]);

    struct Case
    {
        int mAllowed;
        const char* mWhat;
    } lCases[] = {{0, "array growth fails"}, {1, "key copy fails"}};
    for (const Case& lCase : lCases)
    {
        // 0 lets nothing through, so the growth fails; 1 lets the growth through and fails the key
        // copy that follows it.
        gAllowedAllocations = lCase.mAllowed;
        bool lAdded;
        {
            ScopedMemoryFunctions lCounted(&CountedAlloc, &CountedRealloc);
            lAdded = lTable.Add("new", &gValues[1]);
        }
        // Either failure leaves only "kept": Add reports false and keeps no half-made entry.
        EXPECT_FALSE(lAdded) << lCase.mWhat;
        EXPECT_EQ(Keys(lTable), (std::vector<std::string>{"kept"})) << lCase.mWhat;
    }
}

// A swap exchanges entries and settings whole; each table then goes on as
// the other would have, and each frees what it now holds.
TEST(KStringKeyTable, SwapExchangesEntriesAndSettings)
{
    char lBorrowed[] = "Lent";
    KStringKeyTable lA(20);
    ASSERT_TRUE(lA.SetKeysBorrowed(true));
    lA.Add(lBorrowed, &gValues[0]);
    KStringKeyTable lB(1);
    ASSERT_TRUE(lB.SetCaseSensitive(true));
    lB.Add("b", &gValues[1]);
    lB.Add("B", &gValues[2]);
    // Read before the swap, to show that the swap counts as a key change.
    const unsigned lChangesA = lA.GetKeyChanges();

    // lA had borrowed keys, no case rule and a step of 20; lB was case-sensitive with a step of 1
    // and two keys in a capacity of 2. Each now has the other's.
    lA.Swap(lB);
    EXPECT_NE(lA.GetKeyChanges(), lChangesA);
    // Case-sensitively, "B" sorts before "b".
    EXPECT_EQ(Keys(lA), (std::vector<std::string>{"B", "b"}));
    EXPECT_TRUE(lA.IsCaseSensitive());
    EXPECT_EQ(lA.GetCapacity(), 2);
    EXPECT_EQ(lA.Find("b"), &gValues[1]);
    EXPECT_EQ(Keys(lB), (std::vector<std::string>{"Lent"}));
    EXPECT_FALSE(lB.IsCaseSensitive());
    // lB now ignores case, so "LENT" finds "Lent".
    EXPECT_EQ(lB.Find("LENT"), &gValues[0]);
    EXPECT_EQ(lB.GetCapacity(), 20);

    // The borrowed key stays the caller's text; copies go on being copied.
    lB.Add("kept", &gValues[3]);
    lA.Add("c", &gValues[4]);
    // lB now borrows, so its key is still the caller's array and shows this change as "Went",
    // sorted after the borrowed "kept" without regard to case.
    lBorrowed[0] = 'W';
    EXPECT_EQ(Keys(lB), (std::vector<std::string>{"kept", "Went"}));
    EXPECT_EQ(Keys(lA), (std::vector<std::string>{"B", "b", "c"}));
    // lA grows by lB's old step of 1, from 2 to 3.
    EXPECT_EQ(lA.GetCapacity(), 3);
}
