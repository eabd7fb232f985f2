/*
 * Refuses chosen allocations to check that the array grows page by page without moving an element,
 * keeps its contents when growth fails, and holds one reference for each stored pointer.
 */
#include "containers/simple_array.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ranges>
#include <vector>

#include "support/allocation_faults.h"

namespace tevrin {
namespace {

using test::FailAllocation;
using testing::ElementsAre;

struct Counted {
  void AddRef() { ++references; }
  void Release() {
    --references;
    released->push_back(this);
  }

  std::vector<Counted*>* released;
  int references = 0;
};

TEST(SimpleArray, ElementsNeverMoveAndRefusalsLoseNone) {
  // Pages hold 4 elements, 2 to the power 2. The fifth element asks for the table of page pointers
  // and then for its page, the ninth only for a page, and the 257th, after 64 full pages, for a
  // larger table.
  const struct {
    int count;
    int refused;
    const char* message;
  } cases[] = {{4, 0, "SimpleArray: page pointers alloc error"},
               {4, 1, "SimpleArray: page alloc error"},
               {8, 0, "SimpleArray: page alloc error"},
               {4 * 64, 0, "SimpleArray: page pointers realloc error"}};
  SimpleArray<int, 2> array;
  for (const auto& [count, refused, message] : cases) {
    // This must give up the pages and the table, or the fifth element would need no allocation
    // that could be refused.
    array.RemoveAll();
    while (array.size() < count) array.Add(array.size());
    const int* last = &array[count - 1];
    const auto addRefused = [&array, n = refused] {
      const FailAllocation guard(n);
      array.Add(-1);
    };
    EXPECT_THAT(addRefused, testing::Throws<const char*>(testing::StrEq(message)));
    while (array.size() < 1000) array.Add(array.size());
    EXPECT_TRUE(std::ranges::equal(array, std::views::iota(0, 1000)));
    EXPECT_EQ(&array[count - 1], last);
  }
}

TEST(SimpleArray, HoldsOneReferenceToEachInterface) {
  std::vector<Counted*> released;
  Counted a{&released}, b{&released};
  {
    SimpleArray<Counted*, 1> array;
    array.Add(&a);
    array.Add(nullptr);
    const FailAllocation guard(0);
    EXPECT_THROW(array.Add(&b), const char*);
    array.Add(&b);
    array.Add(&b);
    EXPECT_EQ(b.references, 2);

    Counted** secondPage = &array[2];
    array.ReleaseElements();
    // Elements are released from the last to the first, and the null is skipped.
    EXPECT_THAT(released, ElementsAre(&b, &b, &a));
    // The pages outlive ReleaseElements, so three more elements fit without an allocation.
    const FailAllocation noNewPage(0);
    for (int i = 0; i < 3; ++i) array.Add(&a);
    EXPECT_EQ(&array[2], secondPage);
    released.clear();
  }
  EXPECT_EQ(a.references, 0);
  EXPECT_EQ(b.references, 0);
}

}  // namespace
}  // namespace tevrin
