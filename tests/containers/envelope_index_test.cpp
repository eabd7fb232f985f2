/*
 * Compares the index with a plain scan: random boxes are added, half of them are removed, and each
 * query must return just the records that the scan finds.
 */
#include "containers/envelope_index.h"

#include <gtest/gtest.h>

#include "support/networks.h"

namespace tevrin::test {
namespace {

struct Record {
  WKSEnvelope envelope;
};

TEST(EnvelopeIndex, FindsWhatAScanFindsAlsoOutsideItsExtentAndAfterRemovals) {
  Random random(1);
  const auto anyBox = [&] {
    const double size = std::pow(10, random.Between(-6, 2));
    return WKSEnvelope::Around(random.Within(100), size, size * random.Below(3));
  };
  std::vector<Record> records(500);
  EnvelopeIndex<Record> index({-50, -50, 50, 50});
  for (Record& record : records) index.Add(&(record = {anyBox()}));
  for (size_t i = 0; i < records.size(); i += 2) index.Remove(&records[i]);

  for (int query = 0; query < 200; ++query) {
    const WKSEnvelope box = anyBox().Expanded(5);
    std::vector<Record*> expected;
    for (size_t i = 1; i < records.size(); i += 2) {
      if (records[i].envelope.Intersects(box)) expected.push_back(&records[i]);
    }
    // std::less asks for the answer in address order, which is the scan's order too, since it
    // walks one vector from front to back.
    EXPECT_EQ(index.Meeting(box, std::less()), expected);
  }
}

}  // namespace
}  // namespace tevrin::test
