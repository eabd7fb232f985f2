/*
 * Runs the angle-directed layout on small diagrams and compares node positions with moves worked
 * out from the link geometry. The number of directions reaches the algorithm by a named setting,
 * by a JSON record or by the interface's setter, and the last test pins down that these routes
 * treat the same number differently. The turning tests go through JSON, which answers S_OK even
 * for counts such as 0 and -3.
 */
#include "tevrin/algorithms/angle_directed.h"

#include "framework/angles.h"
#include "host/services/json_records.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

WKSPoint Polar(double length, double degrees) {
  return length * WKSPoint{std::cos(ToRadians(degrees)), std::sin(ToRadians(degrees))};
}

// One iteration, so that the result is a single turn and can be predicted from the link alone.
ComPtr<ITevrinAlgorithm> WithDirectionsFromJson(int directions) {
  auto algorithm = MakeAlgorithm("AngleDirected");
  const auto list = host::JsonRecordList::FromText(R"([{"name": "NumberOfIterations", "type": "Long", "value": 1},
      {"name": "NumberOfDirections", "type": "Long", "value": )" +
                                                   std::to_string(directions) + "}]");
  EXPECT_EQ(Query<ITevrinJSONParameters>(algorithm)->ReadJSONParameters(list.Get()), S_OK);
  return algorithm;
}

TEST(AngleDirected, TurnsALinkAboutItsMiddleIntoTheNearestDirection) {
  // With n directions the steps are 360/n degrees: for 12 they are 30, so -50 goes to -60. Counts
  // of 1 and -3 turn 150 degrees to 180, while 0 and two thousand million leave the link at its
  // own angle.
  const struct {
    int directions;
    double degrees;
    double snapped;
  } cases[] = {{4, 6, 0},     {8, 40, 45},   {8, 170, 180},  {8, 190, 180}, {12, -50, -60},
               {6, 100, 120}, {1, 150, 180}, {-3, 150, 180}, {0, 40, 40},   {2'000'000'000, 40, 40}};
  for (const auto& [directions, degrees, snapped] : cases) {
    SCOPED_TRACE(testing::Message() << directions << " directions, " << degrees << " degrees");
    const TestDiagram diagram({{"a", {0, 0}}, {"b", Polar(10, degrees)}}, "a>b");
    ASSERT_EQ(diagram.Run(WithDirectionsFromJson(directions)), S_OK);
    // The middle of the link stays at Polar(5, degrees) and "a" ends half a length behind it. For
    // 6 degrees snapped to 0 that is (4.97, 0.52) - (5, 0) = (-0.03, 0.52).
    EXPECT_THAT(diagram.At("a"), IsNear(Polar(5, degrees) - Polar(5, snapped)));
  }
}

TEST(AngleDirected, OfTwoEquallyNearDirectionsTakesTheLowerNumber) {
  // Seen from "b", "a" lies at 45 degrees, as near to direction 0 of four as to direction 1.
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {-10, -10}}}, "a>b");
  ASSERT_EQ(diagram.Run(WithDirectionsFromJson(4)), S_OK);
  // The middle (-5, -5) stays, and half the length is 5 * sqrt(2), so direction 0 puts "a" at
  // about (2.07, -5).
  EXPECT_THAT(diagram.At("a"), IsNear(WKSPoint{-5 + 5 * std::sqrt(2.0), -5}));
}

TEST(AngleDirected, AveragesOverTheLinksAndStraightensThem) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", Polar(10, 10)}, {"c", Polar(20, 80)}, {"alone", {7, 7}}}, "a>b c>a");
  diagram.Link(0).vertices = {{3, 5}};
  ASSERT_EQ(diagram.Run(MakeAlgorithm("AngleDirected")), S_OK);
  // Each link asks "a" for a move of its own, and the sum is divided by the two links. The angles
  // of 10 and 80 degrees go to 0 and 90.
  EXPECT_THAT(diagram.At("a"), IsNear((Polar(5, 10) - Polar(5, 0) + Polar(10, 80) - Polar(10, 90)) / 2));
  EXPECT_THAT(diagram.At("alone"), IsAt(7, 7));
  EXPECT_THAT(diagram.Link(0).vertices, testing::IsEmpty());
}

// The link to "b" is upright already and asks for no move, while the one to "c" asks for about (0,
// 2), which averages to (0, 1).
TEST(AngleDirected, MakesNoMoveOntoTheNearestNeighbour) {
  // The long link would take "a" by (0, 1), to just beside "b".
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {0, 1.2}}, {"c", {1000, 4}}}, "a>b a>c");
  ASSERT_EQ(diagram.Run(MakeAlgorithm("AngleDirected")), S_OK);
  EXPECT_THAT(diagram.At("a"), IsAt(0, 0));
}

TEST(AngleDirected, EachWayOfSettingTheDirectionsHasItsOwnRule) {
  const auto directionsOf = [](const ComPtr<ITevrinAlgorithm>& algorithm) {
    int32_t directions = -1;
    EXPECT_EQ(Query<ITevrinAlgoAngleDirected>(algorithm)->GetNumberOfDirections(&directions), S_OK);
    return directions;
  };
  EXPECT_EQ(directionsOf(MakeAlgorithm("AngleDirected", {{"Number of directions", 6}})), 4);
  EXPECT_EQ(directionsOf(WithDirectionsFromJson(6)), -1);
  const auto algorithm = MakeAlgorithm("AngleDirected");
  // Putting 6 also answers S_OK, yet the 12 put before it stays.
  for (const int32_t put : {12, 6}) {
    EXPECT_EQ(Query<ITevrinAlgoAngleDirected>(algorithm)->PutNumberOfDirections(put), S_OK);
    EXPECT_EQ(directionsOf(algorithm), 12);
  }
}

}  // namespace
}  // namespace tevrin::test
