/*
 * Drives the hash table beside a std::map through random finds, inserts and removals, then checks
 * walk order, removal during a walk, text keys and refused allocations. Hash values and walk
 * orders are pinned exactly, so a change to either fails here.
 */
#include "containers/hash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "support/allocation_faults.h"

namespace tevrin {
namespace {

using Table = Hash<void*, int>;

void* Pointer(uintptr_t address) { return reinterpret_cast<void*>(address); }

TEST(Hash, PointersHashByValue) {
  EXPECT_EQ(Table::HashKey(nullptr), 2075347461U);
  EXPECT_EQ(Table::HashKey(Pointer(1)), 1744117478U);
  EXPECT_EQ(Table::HashKey(Pointer(0x100)), 1219331782U);
}

TEST(Hash, AgreesWithMapAndWalksInBucketAndHashOrder) {
  std::mt19937 random(1);
  Table table;
  std::map<void*, int> model;
  for (int step = 0; step < 20000; ++step) {
    void* key = Pointer(random() % 16 + (random() % 128 << 8));  // many of these share a hash
    int value = -1;
    // A miss must leave the value alone, so the -1 has to survive it.
    ASSERT_EQ(table.Find(key, value), model.contains(key));
    ASSERT_EQ(value, model.contains(key) ? model[key] : -1);
    if (random() % 3 == 0) {
      ASSERT_EQ(table.Remove(key), model.erase(key) == 1);
    } else {
      // Insert answers true when the key was there already, the reverse of the map's flag.
      ASSERT_EQ(table.Insert(key, step), !model.insert_or_assign(key, step).second);
    }
    ASSERT_EQ(table.size(), std::ssize(model));
  }
  // The 17 buckets must not have grown in number, however many keys came in.
  EXPECT_TRUE(
      std::ranges::is_sorted(table, {}, [](const auto& entry) { return std::pair(entry.hash % 17, entry.hash); }));

  std::map<void*, int> walked;
  for (const auto& entry : table) {
    // Read before the removal, which must not stop the walk from reaching the next entry.
    walked[entry.key] = entry.value;
    table.Remove(entry.key);
  }
  EXPECT_EQ(walked, model);
  EXPECT_TRUE(table.empty());
}

TEST(Hash, EqualHashesKeepTheirWalkOrder) {
  Table table;
  // The keys are 2, 8449 and 16896; the walk expected below is neither their order of insertion
  // nor its reverse.
  for (const int i : {0, 1, 2}) table.Insert(Pointer((2 - i) + (33 * i << 8)), i);
  std::vector<int> order;
  for (const auto& entry : table) order.push_back(entry.value);
  EXPECT_THAT(order, testing::ElementsAre(1, 0, 2));
}

TEST(Hash, TextsAreCopiedAndComparedExactly) {
  Hash<std::u16string, bool> table;
  for (const char16_t* text : {u"Valve", u"valve", u""}) EXPECT_FALSE(table.Insert(text, true));
  EXPECT_TRUE(table.Contains(u""));
  EXPECT_TRUE(table.Remove(u"Valve"));
  EXPECT_FALSE(table.Contains(u"Valve"));
  EXPECT_TRUE(table.Contains(u"valve"));
  table.RemoveAll();
  EXPECT_TRUE(table.begin() == table.end());
}

TEST(Hash, RefusedInsertChangesNothing) {
  const std::u16string key = u"a text too long to be stored inline";
  for (const int refused : {0, 1, 2}) {  // the entry, its text, its slot
    Hash<std::u16string, bool> table;
    const test::FailAllocation guard(refused);
    EXPECT_THROW(table.Insert(key, true), std::bad_alloc);
    EXPECT_TRUE(table.empty());
    // The guard is spent after one refusal, so this succeeds within its scope, and false shows
    // that no key was left behind.
    EXPECT_FALSE(table.Insert(key, true));
  }
}

}  // namespace
}  // namespace tevrin
