/*
 * Checks that up to 10 elements stay off the heap and 11 do not, counting the owners of one shared
 * pointer to see each element destroyed.
 */
#include "containers/stack_array.h"

#include <gtest/gtest.h>

namespace tevrin {
namespace {

TEST(StackArray, AllocatesOnlyBeyondItsOwnRoomAndDestroysEveryElement) {
  const auto shared = std::make_shared<int>();
  for (const int n : {0, 10, 11}) {
    StackArray<std::shared_ptr<int>, 10> array(n);
    std::ranges::fill(array, shared);
    EXPECT_EQ(array.OnHeap(), n == 11);
    EXPECT_EQ(shared.use_count(), 1 + n);
  }
  EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
}  // namespace tevrin
