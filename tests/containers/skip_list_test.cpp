/*
 * Exercises the skip list as a sorted sequence with a current position, which adding, searching,
 * removing and stepping all move. A multiset and an iterator into it model contents and position;
 * smaller tests cover the ends, merging, a comparator that contradicts itself, the cost of
 * searches and refused allocations.
 */
#include "containers/skip_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <ranges>
#include <set>
#include <vector>

#include "support/allocation_faults.h"

namespace tevrin {
namespace {

using testing::ElementsAre;
using List = SkipList<int>;

// Numbers with the same tens are equal, so the last digit shows the order of ties.
int CompareTens(int key, int element) { return key / 10 - element / 10; }

void Fill(List& list, std::initializer_list<int> elements) {
  for (const int element : elements) list.Add(element);
}

TEST(SkipList, AgreesWithMultiset) {
  const auto less = [](int a, int b) { return CompareTens(a, b) < 0; };
  std::mt19937 random(1);
  List list(CompareTens, 100);
  std::multiset<int, decltype(less)> model;
  auto current = model.end();
  for (int step = 0; step < 100000; ++step) {
    const int key = static_cast<int>(random() % 20000);
    const auto operation = random() % 20;
    if (operation < 6) {
      // A new element goes before its equals and becomes the current one: 12 added to 15 gives 12,
      // 15.
      list.Add(key);
      current = model.insert(model.lower_bound(key), key);
    } else if (operation < 9) {
      bool equal = false;
      // A miss moves the position too, to the first greater element or past the end.
      list.Search(key, equal);
      current = model.lower_bound(key);
      ASSERT_EQ(equal, model.contains(key));
    } else if (operation < 13) {
      // The position passes to the next element; without a current element nothing happens.
      list.RemoveCurrent();
      if (current != model.end()) current = model.erase(current);
    } else if (operation < 16) {
      list.NextNode();
      if (current != model.end()) ++current;
    } else if (operation < 19 && current != model.begin()) {
      // From past the end this reaches the last element. At the first element the branch is not
      // taken, and Last runs instead.
      list.Previous();
      --current;
    } else if (!model.empty()) {
      list.Last();
      current = std::prev(model.end());
    }
    ASSERT_EQ(list.Current() ? *list.Current() : -1, current != model.end() ? *current : -1) << "step " << step;
  }
  EXPECT_EQ(list.size(), std::ssize(model));
  EXPECT_TRUE(std::ranges::equal(list, model));
  EXPECT_TRUE(std::ranges::equal(list | std::views::reverse, model | std::views::reverse));
}

TEST(SkipList, StepsOffEitherEndAndBack) {
  List list(CompareTens);
  EXPECT_FALSE(list.First() || list.Last() || list.Previous() || list.Next());
  EXPECT_EQ(list.State(), SkipListState::kEmpty);

  list.Add(10);
  // Previous steps off the front, so RemoveCurrent has nothing to remove and 10 stays.
  EXPECT_FALSE(list.Previous() || list.RemoveCurrent());
  EXPECT_EQ(list.State(), SkipListState::kBeforeFirst);
  EXPECT_EQ(*list.NextNode(), 10);
  EXPECT_TRUE(list.NextNode() == list.end());
  EXPECT_EQ(list.State(), SkipListState::kAfterLast);
  EXPECT_THAT(list.Previous(), testing::Pointee(10));
  EXPECT_EQ(list.RemoveCurrent(), nullptr);
  EXPECT_EQ(list.State(), SkipListState::kEmpty);
}

// The target is in turn the receiver, the argument and a third list, whose 99 is dropped. 20 and
// 21 tie, and 20 leads because it is the receiver's.
TEST(SkipList, MergesIntoAnyTargetWithItsOwnElementFirstOnATie) {
  for (const int target : {0, 1, 2}) {
    List lists[] = {List(CompareTens), List(CompareTens), List(CompareTens)};
    Fill(lists[0], {20, 50});
    Fill(lists[1], {1, 11, 21, 31, 61, 71});
    Fill(lists[2], {99});
    EXPECT_THAT(lists[0].Merge(lists[1], lists[target]), ElementsAre(1, 11, 20, 21, 31, 50, 61, 71));
  }
}

TEST(SkipList, InconsistentComparatorLosesNothing) {
  std::mt19937 random(1);
  // Gives -1 to 3 whatever the arguments are, so no order can be expected, only that each element
  // added and not removed is still there once.
  List list([&](int, int) { return static_cast<int>(random() % 5) - 1; });
  std::multiset<int> model;
  for (int step = 0; step < 20000; ++step) {
    list.Add(step);
    model.insert(step);
    list.Search(step);
    if (step % 2 == 0 && list.Previous()) {
      ASSERT_EQ(model.erase(*list.Current()), 1U);
      list.RemoveCurrent();
    }
  }
  EXPECT_EQ(std::multiset<int>(list.begin(), list.end()), model);
}

TEST(SkipList, SearchesStayShortAndRepeat) {
  const auto countComparisons = [] {
    int comparisons = 0;
    List list([&](int key, int element) {
      ++comparisons;
      return key - element;
    });
    // 7919 shares no factor with 10000, so each number from 0 to 9999 is added once, in scattered
    // order.
    for (int i = 0; i < 10000; ++i) list.Add(i * 7919 % 10000);
    return comparisons;
  };
  EXPECT_LT(countComparisons(), 10000 * 50);
  // Two new lists fed alike must do the same work, so chance may not differ from list to list.
  EXPECT_EQ(countComparisons(), countComparisons());
}

TEST(SkipList, RefusedBlockIsReportedAndChangesNothing) {
  List list(CompareTens, 2), other(CompareTens);
  Fill(list, {10, 30});
  Fill(other, {20});
  for (const int refused : {0, 1, 2}) {
    const test::FailAllocation guard(refused);
    EXPECT_FALSE(list.Insert(20));
  }
  const test::FailAllocation guard(0);
  EXPECT_THROW(list.Merge(other, list), std::bad_alloc);
  // The position is kept as well: 30 was the last one added.
  EXPECT_THAT(list.Current(), testing::Pointee(30));
  list.Add(20);
  EXPECT_THAT(list, ElementsAre(10, 20, 30));
}

}  // namespace
}  // namespace tevrin
