// Tests of KStringList: the "~" text form both ways, insertion, lookup and
// copies that own their items.
#include "fbxfilesdk/foundation/kstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Copies the strings into std::string values in index order, so a whole list can be compared with
// one EXPECT_EQ and printed when a check fails.
std::vector<std::string> Items(const KStringList& pList)
{
    std::vector<std::string> lItems;
    for (int i = 0; i < pList.GetCount(); ++i)
    {
        lItems.push_back(pList.GetStringAt(i));
    }
    return lItems;
}
} // namespace

TEST(KStringListTest, SetTextSplitsAtEverySeparatorButATrailingOne)
{
    struct Case
    {
        const char* mText;
        std::vector<std::string> mItems;
        int mResult;
    };
    // In every case here, the expected return of SetText equals the number of separators that are
    // not the last character: "a~~b" has two, "~a" has one, and "a~" and "~" have none. A trailing
    // separator ends the last item without opening a new one, so "~" gives one empty item and ""
    // gives none.
    const Case kCases[] = {
        {"a~b~c", {"a", "b", "c"}, 2},
        {"a~~b", {"a", "", "b"}, 2},
        {"a~", {"a"}, 0},
        {"~a", {"", "a"}, 1},
        {"", {}, 0},
        {"~", {""}, 0},
    };
    for (const Case& lCase : kCases)
    {
        KStringList lList;
        // The list starts with an "old" item of reference 7, so the checks below show that SetText
        // discards earlier items and gives each new item reference 0.
        lList.Add("old", 7);
        EXPECT_EQ(lList.SetText(lCase.mText), lCase.mResult) << lCase.mText;
        EXPECT_EQ(Items(lList), lCase.mItems) << lCase.mText;
        for (int i = 0; i < lList.GetCount(); ++i)
        {
            EXPECT_EQ(lList.GetReferenceAt(i), 0);
        }
    }

    // The text may be one of the items being replaced.
    KStringList lOwn;
    lOwn.Add("p~q", 1);
    // The argument is the list's own first item, so SetText must finish reading it before it
    // replaces the items; the result "p", "q" with return 1 confirms this.
    EXPECT_EQ(lOwn.SetText(lOwn.GetStringAt(0)), 1);
    EXPECT_EQ(Items(lOwn), (std::vector<std::string>{"p", "q"}));
}

TEST(KStringListTest, GetTextAppendsItemsJoinedBySeparators)
{
    KStringList lList;
    lList.SetText("a~b~c");
    KString lText;
    lList.GetText(lText);
    EXPECT_STREQ(lText.Buffer(), "a~b~c");

    lList.SetText("a~b");
    // GetText appends rather than assigns: a string holding "x" becomes "xa~b", and an empty list
    // leaves it as "x".
    KString lPrefixed("x");
    lList.GetText(lPrefixed);
    EXPECT_STREQ(lPrefixed.Buffer(), "xa~b");

    KStringList lEmpty;
    KString lUnchanged("x");
    lEmpty.GetText(lUnchanged);
    EXPECT_STREQ(lUnchanged.Buffer(), "x");
}

TEST(KStringListTest, InsertSetRemoveAndFindKeepIndexesInRange)
{
    KStringList lList;
    EXPECT_EQ(lList.InsertAt(0, "a", 1), 0);
    // An index past the end is clamped to the end and the index used is returned; a negative index
    // inserts nothing and returns -1, which is why the list ends as z, a, b.
    EXPECT_EQ(lList.InsertAt(10, "b", 2), 1);
    EXPECT_EQ(lList.InsertAt(0, "z", 3), 0);
    EXPECT_EQ(lList.InsertAt(-1, "y", 4), -1);
    EXPECT_EQ(Items(lList), (std::vector<std::string>{"z", "a", "b"}));

    EXPECT_FALSE(lList.SetStringAt(3, "c"));
    EXPECT_FALSE(lList.SetStringAt(-1, "c"));
    EXPECT_TRUE(lList.SetStringAt(1, "A"));
    // SetStringAt replaces only the text, so the item keeps the reference 1 it got when inserted
    // as "a".
    EXPECT_EQ(lList.GetReferenceAt(1), 1);

    EXPECT_EQ(lList.Find("A"), 1);
    // Find compares exactly and case-sensitively.
    EXPECT_EQ(lList.Find("a"), -1);
    EXPECT_EQ(lList.Find("B"), -1);
    EXPECT_EQ(KStringList().Find("a"), -1);

    EXPECT_FALSE(lList.RemoveAt(3));
    EXPECT_FALSE(lList.RemoveAt(-1));
    EXPECT_EQ(lList.GetCount(), 3);
    EXPECT_TRUE(lList.RemoveAt(0));
    EXPECT_EQ(Items(lList), (std::vector<std::string>{"A", "b"}));
    // After index 0 is removed, index 2 is out of range and reads as a null pointer.
    EXPECT_EQ(lList.GetStringAt(2), nullptr);
}

TEST(KStringListTest, AssignmentCopiesItemsThatStaySeparate)
{
    KStringList lFirst;
    lFirst.Add("a", 10);
    lFirst.Add("b", 20);
    KStringList lSecond;
    lSecond.Add("old", 0);
    lSecond = lFirst;
    EXPECT_EQ(Items(lSecond), Items(lFirst));
    EXPECT_EQ(lSecond.GetReferenceAt(1), 20);

    lSecond.SetStringAt(0, "changed");
    EXPECT_STREQ(lFirst.GetStringAt(0), "a");
    lSecond = lSecond;
    EXPECT_EQ(lSecond.GetCount(), 2);
}
