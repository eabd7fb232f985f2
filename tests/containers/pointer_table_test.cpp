#include "containers/pointer_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace tevrin {
namespace {

struct Item {
  char bytes[48];
};

// Keys that stand at one stride, as the objects of one size in a block do, and keys that were never placed.
TEST(PointerTable, FindsEveryPlacedKeyAndNoOther) {
  for (const size_t stride : {size_t{1}, size_t{8}, size_t{1} << 12}) {
    for (const bool reserved : {false, true}) {
      std::vector<Item> items(20'000);
      PointerTable<Item, int> table;
      if (reserved) table.Reserve(items.size() / stride);
      for (size_t i = 0; i < items.size(); i += stride) table.Place(&items[i]) = static_cast<int>(i);
      EXPECT_EQ(table.size(), (items.size() + stride - 1) / stride);
      for (size_t i = 0; i < items.size(); ++i) {
        const int* value = table.Find(&items[i]);
        if (i % stride == 0) {
          ASSERT_NE(value, nullptr) << "stride " << stride << ", key " << i;
          ASSERT_EQ(*value, static_cast<int>(i));
        } else {
          ASSERT_EQ(value, nullptr) << "stride " << stride << ", key " << i;
        }
      }
      // Placing a key again finds its value and adds none.
      table.Place(&items[0]) += 1;
      EXPECT_EQ(*table.Find(&items[0]), 1);
      EXPECT_EQ(table.size(), (items.size() + stride - 1) / stride);
    }
  }
}

TEST(PointerTable, AnEmptyTableFindsNothing) {
  PointerTable<Item, int> table;
  Item item{};
  EXPECT_EQ(table.Find(&item), nullptr);
  EXPECT_TRUE(table.empty());
  table.Place(&item) = 3;
  table.Clear();
  EXPECT_EQ(table.Find(&item), nullptr);
}

}  // namespace
}  // namespace tevrin
