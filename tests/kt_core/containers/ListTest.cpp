/*
 * Exercises a list whose links live inside the elements, so adding an element copies nothing and
 * the list hands back the very same objects. Elements are owned by the tests, and removing one or
 * destroying the list only unlinks it. The values helper turns a list into a vector, so order can
 * be compared in one step.
 */
#include <gtest/gtest.h>
#include <kt_core/containers/LeakChecked.h>
#include <kt_core/containers/List.h>

#include <vector>

namespace
{
// Stays undefined, since only its name is needed to tell the second Node base from the first.
struct OtherTag;

// Each Node base carries the links for one tag, so an Item can be in one list per tag at the same
// time.
struct Item : kt::List<Item>::Node, kt::List<Item, OtherTag>::Node, kt::LeakChecked<Item>
{
    explicit Item(int v) : value(v) {}
    int value;
};

template <class L>
std::vector<int> values(const L& list)
{
    std::vector<int> out;
    for (const auto& item : list)
        out.push_back(item.value);
    return out;
}
} // namespace

TEST(List, LinksUnlinksAndCounts)
{
    Item a(1), b(2), c(3), d(4);
    kt::List<Item> list;
    EXPECT_TRUE(list.empty());

    list.push_back(b);
    list.push_front(a);
    list.push_back(d);
    list.insertBefore(d, c);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.indexOf(c), 2);
    EXPECT_EQ(list.next(d), nullptr);
    EXPECT_EQ(list.previous(a), nullptr);
    EXPECT_EQ(list.next(a), &b);

    // The returned iterator points to the element after the erased one, here c. The erased b stays
    // alive and is linked in again below.
    auto it = list.erase(b);
    EXPECT_EQ(&*it, &c);
    EXPECT_FALSE(kt::List<Item>::isLinked(b));
    EXPECT_EQ(list.indexOf(b), -1);
    list.insertAfter(d, b);
    EXPECT_EQ(values(list), (std::vector<int>{1, 3, 4, 2}));

    EXPECT_EQ(&list.pop_front(), &a);
    EXPECT_EQ(&list.pop_back(), &b);
    EXPECT_EQ(values(list), (std::vector<int>{3, 4}));
    EXPECT_EQ(list.size(), 2u);

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(kt::List<Item>::isLinked(c));
    EXPECT_FALSE(kt::List<Item>::isLinked(d));
}

TEST(List, TagsGiveIndependentMembershipsAndCopiesStartUnlinked)
{
    Item a(1), b(2);
    kt::List<Item> first;
    kt::List<Item, OtherTag> second;
    first.push_back(a);
    first.push_back(b);
    second.push_back(b);
    second.push_back(a);
    EXPECT_EQ(values(first), (std::vector<int>{1, 2}));
    EXPECT_EQ(values(second), (std::vector<int>{2, 1}));

    // Copies the value but not the links, because the copy was never inserted into a list that a
    // is in.
    Item copy(a);
    EXPECT_FALSE(kt::List<Item>::isLinked(copy));
    // Unlinks a under the default tag only, so its place in the second list must not change.
    first.remove(a);
    EXPECT_EQ(values(second), (std::vector<int>{2, 1}));
    second.clear();
    first.clear();
}

TEST(List, DestroyedListLeavesElementsUnlinked)
{
    // Declared outside the inner scope so that it outlives the list and can be linked again.
    Item a(1);
    {
        kt::List<Item> list;
        list.push_back(a);
    }
    EXPECT_FALSE(kt::List<Item>::isLinked(a));
    kt::List<Item> again;
    again.push_back(a);
    EXPECT_EQ(again.size(), 1u);
    again.clear();
}

TEST(LeakChecked, CountsLiveInstancesIncludingCopies)
{
    // Comparing with the starting count keeps the result independent of items alive elsewhere.
    const int before = kt::LeakChecked<Item>::getLeakCheckedCount();
    {
        Item a(1);
        Item b(a);
        EXPECT_EQ(kt::LeakChecked<Item>::getLeakCheckedCount(), before + 2);
    }
    EXPECT_EQ(kt::LeakChecked<Item>::getLeakCheckedCount(), before);
}

TEST(List, InsertAtIteratorsSpliceAndContains)
{
    Item a(1), b(2), c(3), d(4);
    kt::List<Item> list, other;
    list.insert(list.end(), c);
    list.insert(list.begin(), a);
    list.insert(list.iteratorTo(c), b);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
    other.push_back(d);
    EXPECT_TRUE(list.contains(b));
    EXPECT_FALSE(list.contains(d)) << "linked, but into another list";

    // Moves the elements to the end of other, behind d, and the size follows: 1 + 3 = 4.
    other.splice(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(values(other), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(other.size(), 4u);
    EXPECT_EQ(&other.back(), &c);
    other.clear();
}
