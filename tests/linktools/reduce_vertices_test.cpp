/*
 * Runs ReduceVertices on short paths and compares the vertices that stay. The table covers the two
 * rules, by angle and by segment ratio, and the number of passes; the other tests cover which
 * links are taken and what a cancel leaves behind. With nothing selected the links are processed
 * all the same, which the table relies on.
 */
#include "support/matchers.h"

namespace tevrin::test {
namespace {

const Points kZigzag = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};

TEST(ReduceVertices, KeepsOnlyTheVerticesThatShapeTheLink) {
  const Points bothCorners = {{10, 0}, {10, 10}};
  // At 180 the straight vertices go and the right angle stays, while at 405, which is 45 and a
  // whole turn, both right angles go. The huge angle is so large that subtracting 360 leaves a
  // double unchanged, so a loop of subtractions would never end. After one pass (0, 8) remains
  // between legs of 8 and 20, no longer 8 and 10, and a later pass drops it.
  const struct {
    const char* what;
    Points path;
    Settings settings;
    Points kept;
  } cases[] = {
      {"right angles stay", kZigzag, {}, bothCorners},
      {"a slight bend goes", {{0, 0}, {10, 1}, {20, 0}, {20, 10}}, {}, {{20, 0}}},
      {"a vertex near the one kept before goes", {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {}, {{10, 0}}},
      {"ratio 0 leaves the angle rule",
       {{0, 0}, {10, 0}, {10, 4}, {0, 4}},
       {{"Segment Ratio", 0.0}},
       {{10, 0}, {10, 4}}},
      {"coincident vertices all go", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, {}, {}},
      {"a straight run still counts at 180",
       {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}},
       {{"Angle", 180.0}, {"Segment Ratio", 0.0}},
       {{30, 0}}},
      {"a whole turn more changes nothing", kZigzag, {{"Angle", 405.0}}, {}},
      {"a negative angle counts from 360", kZigzag, {{"Angle", -90.0}}, bothCorners},
      {"a huge angle ends", kZigzag, {{"Angle", 360 * 0x1p900}}, bothCorners},
      {"no pass", kZigzag, {{"Angle", 0.0}, {"Number of iterations", 0}}, bothCorners},
      {"one pass", {{0, 0}, {0, 8}, {10, 8}, {20, 8}}, {}, {{0, 8}}},
      {"later passes measure anew", {{0, 0}, {0, 8}, {10, 8}, {20, 8}}, {{"Number of iterations", INT32_MAX}}, {}},
  };
  for (const auto& [what, path, settings, kept] : cases) {
    TestDiagram diagram;
    const host::Link& link = diagram.AddPath(path);
    EXPECT_EQ(diagram.Run(MakeAlgorithm("ReduceVertices", settings)), S_OK);
    EXPECT_THAT(link.vertices, ArePoints(kept)) << what;
  }
}

TEST(ReduceVertices, TakesTheSelectedLinksAndTheHostOfAnAttachedOne) {
  TestDiagram diagram;
  for (int i = 0; i < 4; ++i) diagram.AddPath({{0, 0}, {5, 0}, {10, 0}});
  diagram.Link(0).selected = diagram.Link(3).selected = true;
  // Link 3 is selected but attached to link 1, so link 1 is reduced in its place and link 3 keeps
  // its vertex.
  diagram.Link(3).hostLink = &diagram.Link(1);
  ASSERT_EQ(diagram.Run(MakeAlgorithm("ReduceVertices")), S_OK);
  EXPECT_EQ(diagram.State().vertices, (std::vector<Points>{{}, {}, {{5, 0}}, {{5, 0}}}));
}

TEST(ReduceVertices, ACancelledRunSucceedsAndChangesNothing) {
  TestDiagram diagram;
  for (int i = 0; i < 2; ++i) diagram.AddPath({{0, 0}, {5, 0}, {10, 0}});
  const Snapshot before = diagram.State();
  // The cancel comes a little later each time, and even then neither link may have lost its
  // vertex, so a partial result would show up here.
  for (int polls = 0; polls < 4; ++polls) {
    EXPECT_EQ(diagram.Run(MakeAlgorithm("ReduceVertices"), MakeObject<CancelAfter>(polls).Get()), S_OK);
    EXPECT_EQ(diagram.State(), before);
  }
}

}  // namespace
}  // namespace tevrin::test
