#include "framework/written_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <vector>

namespace tevrin {
namespace {

// Features are only compared, never called, so any distinct addresses stand for them.
struct Feature {
  GatheredList list;
  int place;
  const ITevrinInMemoryFeature* identity;
};

std::vector<Feature> GatheredFeatures(const std::vector<char>& storage, int nodeCount) {
  std::vector<Feature> features;
  for (int i = 0; i < static_cast<int>(storage.size()); ++i) {
    const bool isNode = i < nodeCount;
    features.push_back({isNode ? GatheredList::Nodes : GatheredList::Links, isNode ? i : i - nodeCount,
                        reinterpret_cast<const ITevrinInMemoryFeature*>(&storage[i])});
  }
  return features;
}

// What the host would answer for a feature: a box of its own, away from every noted one.
WKSEnvelope AskedBox(const ITevrinInMemoryFeature* feature, const std::vector<char>& storage) {
  const auto at = static_cast<double>(reinterpret_cast<const char*>(feature) - storage.data());
  return {-10 - at, -20, -10 - at, 50 + at};
}

bool SameBox(const WKSEnvelope* found, const std::optional<WKSEnvelope>& expected) {
  return found ? expected && *found == *expected : !expected;
}

// Elements that know their feature's place and elements that do not, such as copies, note and forget the same
// features in any order. Asked at a feature's own place the notes give the box noted last; asked anywhere else, that
// box or none, but never an earlier one.
TEST(WrittenShapes, GiveTheLastBoxOfEachFeatureWhereverItWasKept) {
  std::mt19937 random(21);
  for (int round = 0; round < 300; ++round) {
    const int nodeCount = 1 + static_cast<int>(random() % 12);
    const std::vector<char> storage(nodeCount + 1 + random() % 12);
    const std::vector<Feature> features = GatheredFeatures(storage, nodeCount);
    std::vector<std::optional<WKSEnvelope>> last(features.size());

    WrittenShapes shapes;
    shapes.Reset();
    shapes.BeginWriteBack(random() % 4, random() % 4);
    const bool unplacedToo = round % 3 != 0;
    for (int step = 0; step < 40; ++step) {
      const size_t k = random() % features.size();
      const Feature& feature = features[k];
      const int place = unplacedToo && random() % 3 == 0 ? -1 : feature.place;
      if (random() % 6 == 0) {
        shapes.Forget(feature.list, place, feature.identity);
        last[k].reset();
      } else {
        const WKSPoint corner = {static_cast<double>(step), static_cast<double>(round)};
        const WKSEnvelope box = WKSEnvelope::Of(std::array{corner, corner + WKSPoint{1, 2}});
        shapes.Note(feature.list, place, feature.identity, box);
        last[k] = box;
      }
    }

    for (size_t k = 0; k < features.size(); ++k) {
      const Feature& feature = features[k];
      SCOPED_TRACE(testing::Message() << "round " << round << ", feature " << k);
      ASSERT_TRUE(SameBox(shapes.Find(feature.list, feature.place, feature.identity), last[k]));
      const WKSEnvelope* unplaced = shapes.Find(feature.list, -1, feature.identity);
      ASSERT_TRUE(!unplaced || SameBox(unplaced, last[k]));
      for (const Feature& other : features) {
        const WKSEnvelope* elsewhere = shapes.Find(other.list, other.place, feature.identity);
        ASSERT_TRUE(!elsewhere || SameBox(elsewhere, last[k]));
      }
    }
    EXPECT_EQ(shapes.IsEmpty(), std::ranges::none_of(last, [](const auto& box) { return box.has_value(); }));

    // A whole list at once, where the host is asked for what has no box.
    for (const GatheredList list : {GatheredList::Nodes, GatheredList::Links}) {
      std::vector<const ITevrinInMemoryFeature*> gathered;
      WKSEnvelope expected;
      for (size_t k = 0; k < features.size(); ++k) {
        if (features[k].list != list) continue;
        gathered.push_back(features[k].identity);
        expected.Unite(last[k] ? *last[k] : AskedBox(features[k].identity, storage));
      }
      WKSEnvelope united;
      shapes.UniteInto(united, list, gathered,
                       [&](const ITevrinInMemoryFeature* feature) { return AskedBox(feature, storage); });
      ASSERT_EQ(united, expected) << "round " << round;

      // The same features at other places, as in a list that the graph was not built from: where every box was kept
      // at its place, none of them is known there.
      if (unplacedToo || gathered.size() < 2) continue;
      std::ranges::rotate(gathered, gathered.begin() + 1);
      WKSEnvelope asked;
      for (const ITevrinInMemoryFeature* feature : gathered) asked.Unite(AskedBox(feature, storage));
      WKSEnvelope elsewhere;
      shapes.UniteInto(elsewhere, list, gathered,
                       [&](const ITevrinInMemoryFeature* feature) { return AskedBox(feature, storage); });
      ASSERT_EQ(elsewhere, asked) << "round " << round;
    }
  }
}

TEST(WrittenShapes, OnlyTheFirstWriteBackOfARunIsNoted) {
  const std::vector<char> storage(2);
  const std::vector<Feature> features = GatheredFeatures(storage, 1);
  const WKSEnvelope box = {0, 0, 1, 1};
  WrittenShapes shapes;
  shapes.Reset();
  shapes.BeginWriteBack(1, 1);
  shapes.Note(GatheredList::Nodes, 0, features[0].identity, box);
  ASSERT_NE(shapes.Find(GatheredList::Nodes, 0, features[0].identity), nullptr);

  shapes.BeginWriteBack(1, 1);
  EXPECT_FALSE(shapes.IsNoting());
  shapes.Note(GatheredList::Links, 0, features[1].identity, box);
  EXPECT_EQ(shapes.Find(GatheredList::Nodes, 0, features[0].identity), nullptr);
  EXPECT_EQ(shapes.Find(GatheredList::Links, 0, features[1].identity), nullptr);

  shapes.Reset();
  shapes.BeginWriteBack(1, 1);
  shapes.Note(GatheredList::Links, 0, features[1].identity, box);
  EXPECT_NE(shapes.Find(GatheredList::Links, 0, features[1].identity), nullptr);
}

}  // namespace
}  // namespace tevrin
