/*
 * Pins down where owl::Collection places its items and which calls destroy them. The fixture hands
 * one counter to the items it makes, so comparing that count before and after a call tells a mere
 * removal from a destruction. Watcher items instead look back at their collection while they are
 * being destroyed, and Path repeats the basic operations through a derived type.
 */
#include "platform/owl/collection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An item that reports its destruction, so ownership mistakes show as counts.
struct Item {
    explicit Item(int v, int* destroyed) : value(v), destroyed(destroyed) {}
    ~Item() { ++*destroyed; }
    int value;
    int* destroyed;
};

struct CollectionTest : ::testing::Test {
    // A new fixture is built for each test, so the count starts at zero. It also outlives the
    // collections local to a test body, whose items still write to it as they go.
    int destroyed = 0;
    Item* Make(int v) { return new Item(v, &destroyed); }
    static std::vector<int> Values(const owl::Collection<Item>& c) {
        std::vector<int> out;
        c.ForEach([&](Item* i) { out.push_back(i->value); });
        return out;
    }
};

TEST_F(CollectionTest, InsertAppendsAndAtInsertPlacesBeforeIndex) {
    owl::Collection<Item> c(5, 10);
    c.Insert(Make(1));
    c.Insert(Make(3));
    // The list runs 1,3, then 1,2,3, then 0,1,2,3, so index 4 equals Count at the last insert.
    EXPECT_TRUE(c.AtInsert(1, Make(2)));
    EXPECT_TRUE(c.AtInsert(0, Make(0)));
    EXPECT_TRUE(c.AtInsert(4, Make(4))); // at Count: appends
    EXPECT_EQ(Values(c), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.At(2)->value, 2);
    EXPECT_EQ(c.IndexOf(c.At(3)), 3);
}

TEST_F(CollectionTest, BadIndexesAreRefusedAndChangeNothing) {
    owl::Collection<Item> c;
    c.Insert(Make(1));
    EXPECT_EQ(c.At(-1), nullptr);
    EXPECT_EQ(c.At(1), nullptr);
    EXPECT_FALSE(c.AtDelete(1));
    EXPECT_FALSE(c.AtDelete(-1));
    Item* outsider = Make(9);
    EXPECT_FALSE(c.AtInsert(2, outsider)); // the caller keeps it
    EXPECT_FALSE(c.AtInsert(-1, outsider));
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.IndexOf(outsider), -1);
    EXPECT_FALSE(c.Free(outsider)); // not held: not destroyed either
    EXPECT_EQ(destroyed, 0);
    // Deleted after the count check, as this destructor raises the counter too.
    delete outsider;
}

TEST_F(CollectionTest, DeleteRemovesWithoutDestroyingFreeDestroys) {
    Item* kept = Make(1);
    Item* keptByIndex = Make(2);
    {
        owl::Collection<Item> c;
        c.Insert(kept);
        c.Insert(keptByIndex);
        c.Insert(Make(3));
        c.Insert(Make(4));
        EXPECT_TRUE(c.Delete(kept));
        // The index is looked up afresh because deleting kept has moved the later items down by
        // one.
        EXPECT_TRUE(c.AtDelete(c.IndexOf(keptByIndex)));
        EXPECT_EQ(destroyed, 0);
        EXPECT_TRUE(c.Free(c.At(0)));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(Values(c), (std::vector<int>{4}));
        c.FreeAll();
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(c.Count(), 0);
        c.Insert(Make(5));
    } // the destructor frees what is still held
    // Items 3, 4 and 5 make the three; the two taken out by Delete and AtDelete are still the
    // test's to delete.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(kept->value, 1);
    EXPECT_EQ(keptByIndex->value, 2);
    delete kept;
    delete keptByIndex;
}

TEST_F(CollectionTest, IndexOfFindsTheFirstOccurrence) {
    owl::Collection<Item> c;
    Item* twice = Make(7);
    c.Insert(Make(1));
    c.Insert(twice);
    c.Insert(twice);
    EXPECT_EQ(c.IndexOf(twice), 1);
    EXPECT_TRUE(c.Delete(twice)); // one occurrence goes
    EXPECT_EQ(c.IndexOf(twice), 1);
    // Both occurrences must be out before FreeAll, or it would destroy the item that the test
    // deletes below.
    EXPECT_TRUE(c.Delete(twice));
    c.FreeAll();
    EXPECT_EQ(destroyed, 1);
    delete twice;
}

// An item whose destructor looks at its collection, as a command removing its
// display items does: FreeAll must leave the collection consistent meanwhile.
struct Watcher {
    owl::Collection<Watcher>* owner;
    std::vector<int>* seen;
    ~Watcher() {
        seen->push_back(owner->Count());
        EXPECT_EQ(owner->IndexOf(this), -1);
    }
};

TEST(CollectionOwnership, ItemsAreOutOfTheCollectionWhenDestroyed) {
    // Declared before the collection so that it is destroyed after it; the items write here from
    // their destructors.
    std::vector<int> seen;
    owl::Collection<Watcher> c;
    for (int i = 0; i < 3; ++i) {
        c.Insert(new Watcher{&c, &seen});
    }
    c.FreeAll();
    // Each item leaves just before its own destruction. Emptying the list first and destroying
    // afterwards would give 0, 0, 0.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
}

// A list type built on the collection, as the drawing tools' path is.
struct Path : owl::Collection<Item> {
    Path() : owl::Collection<Item>(20, 20) {}
    int Sum() const {
        int s = 0;
        ForEach([&](Item* i) { s += i->value; });
        return s;
    }
};

TEST_F(CollectionTest, DerivedListsKeepTheOperations) {
    Path p;
    p.Insert(Make(2));
    p.Insert(Make(5));
    EXPECT_EQ(p.Sum(), 7);
    EXPECT_EQ(p.Delta(), 20);
    int n = 0;
    // Range-for must yield the same item pointers as ForEach, so both sums come to 2 + 5 = 7.
    for (Item* i : p) {
        n += i->value;
    }
    EXPECT_EQ(n, 7);
}

} // namespace
