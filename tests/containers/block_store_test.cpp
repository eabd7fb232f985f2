#include "containers/block_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tevrin {
namespace {

// Notes its making and its end, and refuses to be made with a negative number.
struct Noted {
  Noted(int number, std::vector<int>& ended) : number(number), ended(ended) {
    if (number < 0) throw std::runtime_error("refused");
  }
  Noted(const Noted&) = delete;
  Noted& operator=(const Noted&) = delete;
  ~Noted() { ended.push_back(number); }

  int number;
  std::vector<int>& ended;
};

TEST(BlockStore, ElementsStayInPlaceAndEndInTheOrderOfTheirMaking) {
  std::vector<int> ended;
  {
    BlockStore<Noted> store;
    std::vector<Noted*> made;
    // Enough for several blocks, the later ones larger than the first.
    for (int i = 0; i < 5'000; ++i) made.push_back(store.Emplace(i, ended));
    for (int i = 0; i < 5'000; ++i) ASSERT_EQ(made[i]->number, i);
    EXPECT_TRUE(ended.empty());
  }
  ASSERT_EQ(ended.size(), 5'000U);
  for (int i = 0; i < 5'000; ++i) ASSERT_EQ(ended[i], i);
}

// Large enough that the largest blocks, which take a large page each, are reached after a few hundred elements.
struct Bulky {
  explicit Bulky(int number) { std::ranges::fill(words, number); }
  std::array<int, 1'500> words;
};

TEST(BlockStore, ElementsOfTheLargestBlocksKeepTheirPlaceAndContents) {
  BlockStore<Bulky> store;
  std::vector<Bulky*> made;
  for (int i = 0; i < 2'000; ++i) made.push_back(store.Emplace(i));
  for (int i = 0; i < 2'000; ++i) {
    ASSERT_EQ(reinterpret_cast<uintptr_t>(made[i]) % alignof(Bulky), 0U);
    ASSERT_TRUE(std::ranges::all_of(made[i]->words, [&](int word) { return word == i; })) << i;
  }
  store.Clear();
  store.Emplace(1);
}

TEST(BlockStore, AnElementWhoseMakingFailsIsNotKept) {
  std::vector<int> ended;
  {
    BlockStore<Noted> store;
    for (int i = 0; i < 20; ++i) {
      store.Emplace(i, ended);
      EXPECT_THROW(store.Emplace(-1, ended), std::runtime_error);
    }
    store.Clear();
    EXPECT_EQ(ended.size(), 20U);
    store.Emplace(20, ended);
  }
  EXPECT_EQ(ended.size(), 21U);
  EXPECT_EQ(ended.back(), 20);
}

}  // namespace
}  // namespace tevrin
