/*
 * Checks BaseArray's capacity, its element operations and its behaviour when memory runs out, for
 * arrays that own a buffer, start without one, start in a caller's room or wrap a foreign buffer.
 * Two tests apply random operations to an array and a std::vector side by side and compare them
 * after each step. The others use fixed cases, with FailAllocation making an allocation fail where
 * a refusal is wanted.
 */
#include "containers/base_array.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <random>
#include <ranges>
#include <vector>

#include "support/allocation_faults.h"

namespace tevrin {
namespace {

using test::FailAllocation;
using testing::ElementsAre;
using testing::StrEq;
using testing::Throws;
using Array = BaseArray<int64_t>;

static_assert(std::ranges::contiguous_range<Array> && std::is_convertible_v<const Array&, std::span<const int64_t>>);

TEST(BaseArray, GrowsByHalfAndShrinksOnlyWhenMuchIsIdle) {
  Array array;
  // The first eight elements fit the initial buffer. After that the needed count grows by its
  // half: 9 + 4 = 13 and 14 + 7 = 21.
  for (const auto& [count, capacity] : {std::pair{8, 8}, {9, 13}, {14, 21}}) {
    while (array.size() < count) array.push_back(1);
    EXPECT_EQ(array.capacity(), capacity);
    EXPECT_EQ(Array(array).capacity(), capacity);
  }
  // Nine elements remain after the resize and the removal. Capacities of 104 and 136 are kept for
  // them, while 256 falls to 16.
  for (const auto& [asked, given, afterRemoval] : {std::tuple{100, 104, 104}, {128, 136, 136}, {200, 256, 16}}) {
    ASSERT_TRUE(array.Reallocate(asked));
    EXPECT_EQ(array.capacity(), given);
    array.resize(10);
    EXPECT_TRUE(array.RemoveAt(1, 0));
    EXPECT_EQ(array.capacity(), afterRemoval);
  }
}

TEST(BaseArray, WithoutBufferTakesOneWithItsFirstElementAndThenGrowsAsAnyOther) {
  Array late = Array::WithoutBuffer();
  EXPECT_EQ(late.capacity(), 0);
  EXPECT_EQ(late.data(), nullptr);
  Array early;
  // Twenty elements pass both growth steps, at the ninth and the fourteenth, so equal capacities
  // show that the late start leaves no trace.
  for (int i = 0; i < 20; ++i) {
    late.push_back(i);
    early.push_back(i);
    EXPECT_EQ(late.capacity(), early.capacity());
  }
  EXPECT_TRUE(std::ranges::equal(late, early));
  // Insert and append must also cope with the missing buffer, not just push_back.
  Array other = Array::WithoutBuffer();
  other.insert(0, 7);
  other.append(std::vector<int64_t>{8, 9});
  EXPECT_THAT(other, ElementsAre(7, 8, 9));
}

TEST(BaseArray, StartingInARoomFillsItFirstAndThenGrowsAsAnyOther) {
  // Declared before the array, so that it outlives the array that points into it.
  std::array<int64_t, 1> room{};
  Array array = Array::StartingIn(room);
  EXPECT_EQ(array.capacity(), 1);
  array.push_back(5);
  EXPECT_EQ(array.data(), room.data());
  EXPECT_EQ(room[0], 5);
  Array early{5};
  for (int i = 0; i < 20; ++i) {
    array.push_back(i);
    early.push_back(i);
    EXPECT_EQ(array.capacity(), early.capacity());
    // The room holds one element, so the first push of this loop already moves the array to a
    // buffer of its own.
    EXPECT_NE(array.data(), room.data());
  }
  EXPECT_TRUE(std::ranges::equal(array, early));
  // A refused buffer leaves the elements in the room.
  std::array<int64_t, 2> small{};
  Array refused = Array::StartingIn(small);
  // Fills the room exactly, so that the next element needs an allocation.
  refused.append(std::vector<int64_t>{1, 2});
  {
    const FailAllocation guard(0);
    EXPECT_FALSE(refused.Add(3));
  }
  EXPECT_THAT(refused, ElementsAre(1, 2));
  EXPECT_EQ(refused.data(), small.data());
}

TEST(BaseArray, StartingInARoomAgreesWithVector) {
  std::mt19937 random(2);
  const auto upTo = [&](int most) { return static_cast<int>(random() % (most + 1)); };
  for (int trial = 0; trial < 400; ++trial) {
    std::array<int64_t, 3> room{};
    // The room has one, two or three places in turn, so the move out of it happens at different
    // sizes.
    Array array = Array::StartingIn(std::span(room).first(1 + trial % 3));
    std::vector<int64_t> model;
    for (int step = 0; step < 30; ++step) {
      const int index = upTo(array.size());
      const int from = upTo(array.size());
      const int n = upTo(std::min(array.size() - from, 3));
      // Copied before the array changes, because InsertArray below reads from the array itself and
      // the model needs the old values.
      const std::vector<int64_t> run(model.begin() + from, model.begin() + from + n);
      // Draws 0 to 9. A 3 or 4 with index at the end skips the replacement and falls through to
      // the removal.
      const int operation = upTo(9);
      if (operation == 0) {
        ASSERT_TRUE(array.Assign(run.data(), n));
        model = run;
      } else if (operation < 3) {
        ASSERT_TRUE(array.InsertArray(array.data() + from, n, index));
        model.insert(model.begin() + index, run.begin(), run.end());
      } else if (operation < 5 && index < array.size()) {
        ASSERT_TRUE(array.ReplaceRange(run.data(), n, index));
        // Here index is a count: ReplaceRange puts the run in place of that many elements from
        // position 1 on. With index 2, a b c d and a run x give a x d. At least one element must
        // stay in front, hence the check against the size.
        model.insert(model.erase(model.begin() + 1, model.begin() + 1 + index), run.begin(), run.end());
      } else if (operation < 7) {
        ASSERT_TRUE(array.RemoveAt(n, from));
        model.erase(model.begin() + from, model.begin() + from + n);
      } else {
        array.insert(index, step);
        model.insert(model.begin() + index, step);
      }
      ASSERT_TRUE(std::ranges::equal(array, model)) << "trial " << trial << " step " << step;
    }
    // The array may still live in its room or already own a buffer; moving must keep the elements
    // in both cases.
    Array moved(std::move(array));
    EXPECT_TRUE(std::ranges::equal(moved, model));
  }
}

TEST(BaseArray, RemovalStaysInsideTheArray) {
  Array array{0, 1, 2, 3, 4, 5};
  // This call and the next ask for three elements, and three go, namely 3, 4 and 5, although only
  // one stands at index 5.
  array.RemoveAt(2, 5);
  array.RemoveAt(1, -1);
  EXPECT_THAT(array, ElementsAre(0, 1, 2));
  // Seven are asked of three; the request is limited to what is there.
  array.RemoveAt(7, 1);
  array.RemoveAt(1, -1);
  EXPECT_TRUE(array.empty());
}

TEST(BaseArray, AgreesWithVectorWhenTheSourceIsItself) {
  // The fixed seed repeats the same sequence on every run, so a reported step can be reached
  // again.
  std::mt19937 random(1);
  const auto upTo = [&](int most) { return static_cast<int>(random() % (most + 1)); };
  Array array;
  std::vector<int64_t> model;
  for (int step = 0; step < 20000; ++step) {
    const int index = upTo(array.size());
    const int from = upTo(array.size());
    const int n = upTo(std::min(array.size() - from, 12));
    const std::vector<int64_t> run(model.begin() + from, model.begin() + from + n);
    // About half the steps read from the array's own storage, which the operation may shift or
    // replace while it copies. The model takes run instead, since a vector must not insert a range
    // of itself.
    const int64_t* source = upTo(1) ? array.data() + from : run.data();
    const int operation = upTo(40);
    if (operation == 0) {
      ASSERT_TRUE(array.Assign(source, n));
      model = run;
    } else if (operation == 1) {
      // The new size is at least 20 and can be smaller or larger than the old. New elements must
      // be zero, as the vector's are.
      array.resize(index + 20);
      model.resize(index + 20);
    } else if (operation < 12) {
      ASSERT_TRUE(array.InsertArray(source, n, index));
      model.insert(model.begin() + index, run.begin(), run.end());
    } else if (operation < 20 && index < array.size()) {
      ASSERT_TRUE(array.ReplaceRange(source, n, index));
      model.insert(model.erase(model.begin() + 1, model.begin() + 1 + index), run.begin(), run.end());
    } else if (operation < 26) {
      ASSERT_TRUE(array.RemoveAt(n, from));
      model.erase(model.begin() + from, model.begin() + from + n);
    } else {
      array.insert(index, step);
      model.insert(model.begin() + index, step);
    }
    ASSERT_TRUE(std::ranges::equal(array, model)) << "step " << step;
  }
}

TEST(BaseArray, RefusedGrowthKeepsTheElements) {
  const Array full{0, 1, 2, 3, 4, 5, 6, 7};
  const Array many(full);
  Array array;
  // The array holds eight elements in eight places, and these would need 9, 10 and 15, so each has
  // to allocate.
  const std::function<bool()> answering[] = {[&] { return array.Add(8); },
                                             [&] { return array.AddArray(many.data(), 2); },
                                             [&] { return array.ReplaceRange(many.data(), 8, 1); }};
  // The assignment fails too, although eight elements would fit: it asks for a new buffer before
  // giving up the old one.
  const std::function<void()> throwing[] = {[&] { array.push_back(8); }, [&] { array.append(many); },
                                            [&] { array.resize(9); }, [&] { array = many; }};
  array = full;
  for (const auto& operation : answering) {
    // A fresh guard for each operation, since one guard does not fail every later allocation.
    const FailAllocation guard(0);
    EXPECT_FALSE(operation());
  }
  for (const auto& operation : throwing) {
    const FailAllocation guard(0);
    EXPECT_THROW(operation(), std::bad_alloc);
  }
  // No guard is needed here: 8 + INT_MAX exceeds an int, and the refusal must come before many is
  // read beyond its end.
  EXPECT_FALSE(array.AddArray(many.data(), INT_MAX));
  EXPECT_THROW(array.resize(INT_MAX), std::bad_alloc);
  EXPECT_TRUE(std::ranges::equal(array, full));
}

TEST(BaseArray, WorksOnAfterLosingItsBuffer) {
  Array array{1, 2};
  const Array moved(std::move(array));
  EXPECT_THAT(moved, ElementsAre(1, 2));
  array.push_back(3);
  EXPECT_THAT(array, ElementsAre(3));

  const int64_t many[20] = {};
  const FailAllocation guard(0);
  EXPECT_FALSE(array.Assign(many, 20));
  // Unlike refused growth, a refused Assign loses the old contents: the 3 is gone and no buffer is
  // left.
  EXPECT_EQ(array.data(), nullptr);
  // The guard is still in scope but has spent its failure on Assign, so this push gets a buffer.
  array.push_back(4);
  EXPECT_THAT(array, ElementsAre(4));
}

TEST(BaseArray, ForeignBufferIsFilledButNeverReplaced) {
  int64_t buffer[2] = {};
  const int64_t many[3] = {};
  Array array = Array::Wrap(buffer);
  array.append(Array{1, 2});
  EXPECT_THAT([&] { array.push_back(3); }, Throws<const char*>(StrEq("You do not own the buffer!")));
  EXPECT_THAT([&] { return array.Assign(many, 3); }, Throws<const char*>(StrEq("Reserved is less than elements")));
  // One element for one leaves the count at two, which would fit, yet a full foreign buffer is
  // refused.
  EXPECT_THAT([&] { return array.ReplaceRange(many, 1, 1); },
              Throws<const char*>(StrEq("You do not own the buffer and it is an exact fit!")));
  EXPECT_THAT([] { Array::Wrap({}).push_back(1); }, Throws<const char*>(StrEq("Reserved is less than elements")));
  EXPECT_THAT(array, ElementsAre(1, 2));

  // Detaches the array from the wrapped memory, so the 7 goes elsewhere and the buffer keeps 1 and
  // 2.
  array.FreeBuffer();
  array.push_back(7);
  EXPECT_THAT(buffer, ElementsAre(1, 2));
}

}  // namespace
}  // namespace tevrin
