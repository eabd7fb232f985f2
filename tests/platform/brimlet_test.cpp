#include "support/matchers.h"

namespace tevrin::test {
namespace {

TEST(Text, SurvivesBothEncodingsAndReplacesWhatIsBroken) {
  EXPECT_EQ(Widen("aé€🚋"), u"aé€🚋");
  EXPECT_EQ(Narrow(u"aé€🚋"), "aé€🚋");
  EXPECT_EQ(Widen("\xC0\xAF|\xE2\x82|\xFF"), u"\uFFFD|\uFFFD|\uFFFD");
  EXPECT_EQ(Narrow(std::u16string{0xD800, u'x'}), "\uFFFDx");
}

TEST(Variant, AMissingValueEqualsNothing) {
  EXPECT_NE(Variant::Null(), Variant::Null());
  EXPECT_NE(Variant(), Variant());
  EXPECT_EQ(Variant(2), Variant(2.0));
  EXPECT_NE(Variant(2), Variant(u"2"));
}

TEST(Point, SimplifyingALineKeepsWhatLiesBeyondTheOffset) {
  Points line = {{0, 0}, {2, 0.4}, {4, 0}, {5, 3}, {6, 0}, {8, -0.4}, {10, 0}};
  EXPECT_EQ(WKSPoint::DouglasPoiker(7, line.data(), 0.5), 5);
  line.resize(WKSPoint::MoveNonEmptyPoints(7, line.data()));
  EXPECT_THAT(line, ArePoints({{0, 0}, {4, 0}, {5, 3}, {6, 0}, {10, 0}}));
}

}  // namespace
}  // namespace tevrin::test
