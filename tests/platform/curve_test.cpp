// The geometry service of the stand-in host, through the value types that the algorithms use.
#include "tevrinlib/curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <random>

#include "component/creation.h"
#include "host/geometry/polyline.h"
#include "host/geometry/recycled_memory.h"
#include "host/geometry/shapes.h"
#include "host/geometry/spatial_reference.h"

namespace tevrin {
namespace {

using Path = std::vector<WKSPoint>;

// Gives each test the geometry classes it creates shapes from, a short way to build a curve, and a
// text form of a curve that can be compared with a literal.
class CurveTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this runs before each test body.
  CurveTest() { host::RegisterGeometryClasses(); }

  static Curve Through(const Path& points) { return Curve(points, nullptr); }

  // The parts as text, rounded so that the last digits do not count.
  static std::string Text(const Curve& curve) {
    // A missing curve reads "missing", while one that exists without points reads "", so a test
    // can tell a failure from an empty result.
    const auto parts = curve.Parts();
    if (!parts) return "missing";
    std::ostringstream text;
    for (const Curve& part : *parts) {
      if (text.tellp() > 0) text << " | ";
      for (const WKSPoint p : part.Points()) {
        // Adding 0.0 turns a negative zero into a plain one: -0.0004 rounds to -0 and would
        // otherwise print as "-0".
        text << '(' << std::round(p.x * 1e3) / 1e3 + 0.0 << ',' << std::round(p.y * 1e3) / 1e3 + 0.0 << ')';
      }
    }
    return text.str();
  }
};

TEST_F(CurveTest, SubcurvesKeepVerticesAndDirection) {
  // The elbow is 20 long, so ratio 0.25 lies 5 along it, at (5,0), and 0.75 lies 15 along it, at
  // (10,5).
  const Curve elbow = Through({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(Text(elbow.Subcurve(0.25, 0.75)), "(5,0)(10,0)(10,5)");
  // A start beyond the end gives the same stretch, run backwards.
  EXPECT_EQ(Text(elbow.Subcurve(0.75, 0.25)), "(10,5)(10,0)(5,0)");
  // The cut falls just on the corner, which must appear once and not twice.
  EXPECT_EQ(Text(elbow.Subcurve(0.5, 1)), "(10,0)(10,10)");
  EXPECT_EQ(Text(elbow.Subcurve(0.1, 0.1)), "(2,0)(2,0)");
  // Lengths are held to the line: -3 becomes the start, and 12 reaches 2 up the second leg.
  EXPECT_EQ(Text(elbow.SubcurveByLength(-3, 12)), "(0,0)(10,0)(10,2)");

  const Path uneven = {{0.1, 0.7}, {1e7 / 3, 0.3}, {17.9, 1e6 / 7}};
  // The points are compared directly, because the rounding in Text would hide a small drift. The
  // full range must give back the very coordinates, even ones as awkward as 1e7 / 3.
  EXPECT_TRUE(std::ranges::equal(Through(uneven).Subcurve(0, 1).Points(), uneven));
}

// Short curves keep their points in another place than long ones; both hold just what the host hands out.
TEST_F(CurveTest, HoldTheHostsPointsHoweverManyThereAre) {
  std::mt19937 engine(3);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  for (size_t count = 0; count <= 20; ++count) {
    SCOPED_TRACE(count);
    Path points(count);
    for (WKSPoint& point : points) point = {coordinate(engine), coordinate(engine)};
    const Curve curve = Through(points);
    // A curve with no points, or only one, still counts as present.
    ASSERT_TRUE(curve);
    EXPECT_TRUE(std::ranges::equal(curve.Points(), points));
    // Ratios need a length to measure along, which fewer than two points do not have.
    if (count < 2) continue;
    Path reversed(points.rbegin(), points.rend());
    EXPECT_TRUE(std::ranges::equal(curve.Reversed().Points(), reversed));
    EXPECT_TRUE(std::ranges::equal(curve.Subcurve(0, 1).Points(), points));
  }
}

TEST_F(CurveTest, ProjectsPointsOnTheCurveAndItsTangents) {
  // Both segments are 10 long, the second running in direction (-0.8, 0.6), so the whole is 20 and
  // each ratio is the place along divided by 20.
  const Curve hook = Through({{0, 0}, {10, 0}, {2, 6}});
  // With no extension, (-4,-3) is nearest to the start: 0 along and 5 away. With both tangents the
  // first segment runs on backwards, so the same point is at -4 and only 3 away. In the same way
  // (-2,9) lies 5 past the end, at 25.
  const struct {
    WKSPoint query;
    CurveExtension extension;
    double along;
    double distance;
    bool isOnRight;
  } cases[] = {
      {{4, -2}, CurveExtension::None, 4, 2, true},
      {{4, 1}, CurveExtension::None, 4, 1, false},
      {{14, 3}, CurveExtension::None, 10, 5, true},  // outside the corner, though left of its first segment
      {{-4, -3}, CurveExtension::None, 0, 5, true},
      {{-4, -3}, CurveExtension::EndTangent, 0, 5, true},
      {{-4, -3}, CurveExtension::BothTangents, -4, 3, true},
      {{-2, 9}, CurveExtension::BothTangents, 25, 0, false},
      {{10 - 0.8 / 3, 0.6 / 3}, CurveExtension::None, 10 + 1.0 / 3, 0, false},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    const auto found = hook.ProjectPoint(expected.query, expected.extension);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->along, expected.along, 1e-12);
    EXPECT_NEAR(found->ratio, expected.along / 20, 1e-12);
    // The comparison allows only a few units in the last place, so where 0 is expected there is
    // practically no room for rounding.
    EXPECT_DOUBLE_EQ(found->distance, expected.distance);
    EXPECT_EQ(found->isOnRight, expected.isOnRight);
  }
  // The point lies past the end (2,6), so it is held to that end, and the ratio must be exactly 1.
  EXPECT_EQ(hook.ProjectPoint({0, 8})->ratio, 1);
}

TEST_F(CurveTest, OffsetsToTheRightWithoutLoopsOrSpikes) {
  // Positive distances lie to the right of the direction of travel. On the outside of the sharp
  // corner of the hook, (10,-1) and (10.6,0.8) are joined directly instead of running out to a
  // spike. On the inside the shifted segments are cut where they meet, at (7,1). A segment too
  // short for the offset, such as the one from (9,0) to (10,0) at -3, disappears.
  const struct {
    Path source;
    double distance;
    const char* expected;
  } cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}}, 1, "(0,-1)(11,-1)(11,10)"},
      {{{0, 0}, {10, 0}, {10, 10}}, -1, "(0,1)(9,1)(9,10)"},
      {{{0, 0}, {10, 0}, {10, 10}}, 0, "(0,0)(10,0)(10,10)"},
      {{{0, 0}, {10, 0}, {2, 6}}, 1, "(0,-1)(10,-1)(10.6,0.8)(2.6,6.8)"},
      {{{0, 0}, {10, 0}, {2, 6}}, -1, "(0,1)(7,1)(1.4,5.2)"},
      {{{0, 0}, {9.5, 0}, {10, 0.5}, {10, 10}}, -3, "(0,3)(7,3)(7,10)"},
      {{{9, 0}, {10, 0}, {10, 10}}, -3, "(7,3)(7,10)"},
  };
  for (const auto& [source, distance, expected] : cases) EXPECT_EQ(Text(Through(source).Offset(distance)), expected);
}

TEST_F(CurveTest, SimplifyCutsLoopsOutAndDropsSpikes) {
  // The first part runs from the first point to the last, and loops cut out of it follow as closed
  // parts. The line that ends at (6,-3) crosses itself at (6,0), so it goes straight down there,
  // and the detour over (9,0), (9,3) and (6,3) becomes the second part. A line that is one closed
  // ring stays whole, and one whose points all coincide becomes empty, not missing.
  const std::pair<Path, const char*> cases[] = {
      {{{9, 0}, {9, 0}, {5, 0}, {0, 0}}, "(9,0)(5,0)(0,0)"},
      {{{0, 0}, {5, 0}, {5, 3}, {7, 7}, {5, 3}, {5, 0}, {9, 0}}, "(0,0)(5,0)(9,0)"},
      {{{0, 0}, {10, 0}, {6, 0}, {6, 4}}, "(0,0)(6,0)(6,4)"},
      {{{0, 0}, {9, 0}, {9, 3}, {6, 3}, {6, -3}}, "(0,0)(6,0)(6,-3) | (6,0)(9,0)(9,3)(6,3)(6,0)"},
      {{{0, 0}, {9, 0}, {9, 3}, {6, 0}, {4, 0}, {4, 4}}, "(0,0)(4,0)(4,4) | (4,0)(9,0)(9,3)(6,0)(4,0)"},
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, "(0,0)(4,0)(4,4)(0,4)(0,0)"},
      {{{1, 1}, {1, 1}}, ""},
  };
  for (const auto& [source, expected] : cases) EXPECT_EQ(Text(Through(source).Simplified()), expected);
}

TEST_F(CurveTest, GeneralizesOnlyWithAPositiveOffset) {
  // The bump is only 0.4 high, so an offset of 0.5 removes it, while the corner at (10,0) is far
  // too large to lose.
  const Curve wavy = Through({{0, 0}, {2, 0}, {5, 0.4}, {10, 0}, {10, 10}});
  EXPECT_EQ(Text(wavy.Generalized(0.5)), "(0,0)(10,0)(10,10)");
  EXPECT_EQ(Text(wavy.Generalized(-1)), Text(wavy));
}

TEST_F(CurveTest, StretchesComeInTheOrderOfTheLine) {
  const Curve bow = Through({{20, 1}, {0, 1}, {0, 9}, {20, 9}});
  // The upper stretch runs along the top edge of the box, at y = 9, and the edge counts as inside.
  const Curve inside = bow.ClippedTo({5, 0, 10, 9});
  EXPECT_EQ(Text(inside), "(10,1)(5,1) | (5,9)(10,9)");
  EXPECT_EQ(Text(bow.Without(inside)), "(20,1)(10,1) | (5,1)(0,1)(0,9)(5,9) | (10,9)(20,9)");
  EXPECT_EQ(Text(bow.ClippedTo({-5, -5, 0, 1})), "") << "a single point is no stretch";

  // The first strip covers x from 6 to 10 and the second, which ends at y = 4, from 10 to 12. The
  // lower run of the bow thus passes through both without a break, while the upper one meets only
  // the first.
  const Area area = Through({{8, -9}, {8, 20}}).Buffer(2).Union(Through({{11, -9}, {11, 3}}).Buffer(1));
  EXPECT_EQ(Text(area.Clip(bow)), "(12,1)(6,1) | (6,9)(10,9)");
  EXPECT_EQ(Text(area.Clip(bow).Reversed()), "(10,9)(6,9) | (6,1)(12,1)");
  // Only the stretches count towards the place along, not the gap between them: 6 for the first,
  // then 1 more to (7,9).
  EXPECT_EQ(area.Clip(bow).ProjectPoint({7, 10})->along, 7);
}

TEST_F(CurveTest, RandomLinesDivideExactlyAndUntangleWhole) {
  std::mt19937 random(5);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    // A coarse grid makes lines touch and run along themselves; a far origin makes the rounding coarse.
    const WKSPoint origin = round % 2 ? WKSPoint{1e7 / 3, -2e7 / 7} : WKSPoint{};
    Path points(9);
    for (WKSPoint& p : points) p = origin + WKSPoint{random() % 12 / 3.0, random() % 12 / 3.0};
    const Curve line = Through(points);
    const Curve inside = line.ClippedTo(WKSEnvelope::Around(origin + WKSPoint{2, 2}, 2, 1.3));
    // A stretch that runs along the edge of the box must fall to exactly one of the two results.
    // Counted twice or left out, it would upset the sum.
    EXPECT_NEAR(inside.Length() + line.Without(inside).Length(), line.Length(), 1e-5);

    // A line that ends where it starts has no open stretch between two different ends, which the
    // checks below rely on.
    if (points.front() == points.back()) continue;
    const Curve open = line.Simplified().Parts()->front();
    EXPECT_EQ(open.FromPoint(), points.front());
    EXPECT_EQ(open.ToPoint(), points.back());
    // Simplifying again finds nothing more to cut out.
    EXPECT_EQ(open.Simplified().Parts()->size(), 1u);
  }
}

TEST_F(CurveTest, FindsWhereLinesAndTheirTangentsMeet) {
  const Curve base = Through({{0, 0}, {10, 0}});
  // The gate meets the x axis at 2, 14 and 17. Only the first lies on the base itself, and the
  // extension past its end must stop at 14, the nearer of the other two.
  const Curve gate = Through({{2, -1}, {2, 1}, {14, 1}, {14, -1}, {17, -1}, {17, 1}});
  EXPECT_EQ(base.CrossingsWith(gate), (Path{{2, 0}}));
  // Running along each other is not a crossing, and neither is touching with an end, as the line
  // from (5,0) does below.
  EXPECT_EQ(base.CrossingsWith(Through({{5, 0}, {15, 0}})), Path());
  EXPECT_EQ(base.Crosses(gate), true);
  EXPECT_EQ(base.Crosses(Through({{5, 0}, {5, 5}})), false);
  EXPECT_EQ(base.ExtensionTo(gate, CurveEnd::End), (WKSPoint{14, 0}));
  EXPECT_EQ(base.ExtensionTo(gate, CurveEnd::Start), std::nullopt);
  // Reversed, the line starts at (10,0), and its extension from the start runs the same way as the
  // one from the end did before.
  EXPECT_EQ(base.Reversed().ExtensionTo(gate, CurveEnd::Start), (WKSPoint{14, 0}));
  EXPECT_EQ(gate.TangentAngle(0), std::numbers::pi / 2);
  EXPECT_EQ(gate.TangentAngle(0.5), 0);
}

TEST_F(CurveTest, RelatesAreas) {
  const Area area = Through({{0, 0}, {10, 0}}).Buffer(2);
  EXPECT_EQ(area.Envelope(), (WKSEnvelope{-2, -2, 12, 2}));
  EXPECT_TRUE(area.Intersects(Through({{5, 2.5}, {5, 9}}).Buffer(1)));
  EXPECT_FALSE(area.Intersects(Through({{5, 3.5}, {5, 9}}).Buffer(1)));
  // The point (11,-1) is about 1.41 from the end of the axis, within the round cap of radius 2,
  // while x = 13 is beyond its reach.
  EXPECT_TRUE(area.Contains(Through({{0, 1}, {11, -1}})));
  EXPECT_FALSE(area.Contains(Through({{0, 1}, {13, -1}})));
  EXPECT_EQ(EnclosedArea(Path{{0, 0}, {4, 0}, {4, 3}, {0, 0}}), 6);
}

TEST_F(CurveTest, AProjectedShapeIsWorkedOnWhereItNowLies) {
  const auto line = host::NewPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, host::MakeSpatialReference().Get());
  ComPtr<IGeometry> frame;
  ASSERT_EQ(Query<IShapeTopology>(line)->Buffer(1, frame.Put()), S_OK);
  const auto halved = host::MakeSpatialReference({.scale = 2});
  // The area is projected after it was made, so its later answers must come from the new place. A
  // scale of 2 halves the coordinates here: the square becomes 5 wide, and the hole runs from 0.5
  // to 4.5.
  frame->Project(halved.Get());
  line->Project(halved.Get());
  EXPECT_TRUE(Area(frame).Contains(Curve(line)));
  EXPECT_FALSE(Area(frame).Contains(Through({{2, 2}, {3, 3}}))) << "the hole is still a hole";
  EXPECT_EQ(Text(Curve(line).Subcurve(0, 0.25)), "(0,0)(5,0)");
}

// A dropped line is handed out again. Whatever the last use left in it, several parts, a measured and an area form, a
// projection, it answers as a line made new from the same points and reference.
// Earlier work on this thread may have left spares waiting, as many as are kept: these take them and hold them, so
// that what a test drops is the only spare.
struct SparesHeld {
  // Must not be less than the number of spares the host keeps of a kind. Otherwise an older spare
  // could be handed out in place of the one a test has just dropped.
  static constexpr int kMostKept = 64;
  SparesHeld() {
    for (int i = 0; i < kMostKept; ++i) {
      lines.push_back(host::NewPolyline({}, nullptr));
      points.push_back(host::NewPoint({}, nullptr));
      extents.push_back(host::NewExtent({}, nullptr));
    }
  }
  std::vector<ComPtr<IShapeCurve>> lines;
  std::vector<ComPtr<IShapePoint>> points;
  std::vector<ComPtr<IExtentRect>> extents;
};

TEST_F(CurveTest, ALineHandedOutAgainAnswersAsANewOne) {
  if (!host::kKeepsSpares) GTEST_SKIP() << "under the address checker every dropped object goes back to the heap";
  // Must live to the end of the test: an unnamed temporary would drop all its objects at once and
  // fill the spares again.
  const SparesHeld held;
  const auto halved = host::MakeSpatialReference({.scale = 2});
  const auto shifted = host::MakeSpatialReference({.shift = {3, -1}});
  // Puts what a line answers into one text, so that two lines can be compared whole. Asking also
  // makes the used line do the work whose remains the next user must not see.
  const auto answers = [](IShapeCurve* line) {
    std::ostringstream text;
    // Starting from -1 makes a call that writes nothing show up in the text, and the size of the
    // list below is kept from going negative.
    int32_t count = -1;
    int32_t parts = -1;
    double length = -1;
    ComPtr<ISpatialReference> reference;
    Query<IShapeVertexList>(line)->GetCount(&count);
    Path points(std::max(count, 0));
    Query<IShapeVertexList>(line)->QueryPoints(0, count, points.data());
    Query<IShapeCollection>(line)->GetPartCount(&parts);
    line->GetLength(&length);
    line->GetSpatialReference(reference.Put());
    text << count << " " << parts << " " << length << " " << reference.Get() << " " << Text(Curve(line))
         << Text(Curve(line).Subcurve(0.25, 0.75));
    const WKSEnvelope area = Area(Curve(line).Buffer(1)).Envelope();
    text << " " << area.xMin << " " << area.yMin << " " << area.xMax << " " << area.yMax << ":";
    // Printed without the help of Text, so that the sign of a negative zero is seen.
    for (const WKSPoint point : points) text << " " << point.x << " " << point.y;
    return text.str();
  };
  const Path paths[] = {{{0, 0}, {10, 0}, {10, 10}}, {{-0.0, 4}, {2, 2}}, {}};
  for (const Path& path : paths) {
    // Holds no reference and serves only to compare addresses, as the line it names is released
    // before the next one is made.
    const IShapeCurve* dropped = nullptr;
    {
      const ComPtr<IShapeCurve> used = host::Polyline::Of({{{0, 0}, {4, 4}}, {{6, 6}, {9, 2}, {1, 1}}}, halved.Get());
      EXPECT_THAT(answers(used.Get()), testing::HasSubstr("5 2 "));
      used->Project(shifted.Get());
      dropped = used.Get();
    }
    {
      const auto again = host::NewPolyline(path, shifted.Get());
      ASSERT_EQ(again.Get(), dropped) << "the dropped line was not handed out again";
      // While the reused line is still held here, the one it is compared with must be another
      // object.
      EXPECT_EQ(answers(again.Get()), answers(MakeObject<host::Polyline>(path, shifted.Get()).Get()));
    }
    // Creation by class id has to draw on the same spares as NewPolyline.
    const auto empty = CreateObject<IShapeCurve>(ShapePolylineObject);
    EXPECT_EQ(empty.Get(), dropped);
    EXPECT_EQ(answers(empty.Get()), answers(MakeObject<host::Polyline>().Get()));
  }
}

// Points and extents are handed out again too, with nothing of their last use: not its place, nor its reference.
TEST_F(CurveTest, PointsAndExtentsHandedOutAgainHoldOnlyWhatTheyAreMadeWith) {
  if (!host::kKeepsSpares) GTEST_SKIP() << "under the address checker every dropped object goes back to the heap";
  const SparesHeld held;
  const auto halved = host::MakeSpatialReference({.scale = 2});
  // The reference is released before the caller sees the pointer, so it is good only for comparing
  // with null.
  const auto reference = [](IGeometry* shape) { return Fetch(shape, &IGeometry::GetSpatialReference).Get(); };
  const IShapePoint* droppedPoint = nullptr;
  const IExtentRect* droppedExtent = nullptr;
  {
    const auto point = host::NewPoint({3, 4}, halved.Get());
    const auto extent = host::NewExtent({1, 2, 5, 6}, halved.Get());
    point->Project(host::MakeSpatialReference().Get());
    extent->Project(host::MakeSpatialReference().Get());
    droppedPoint = point.Get();
    droppedExtent = extent.Get();
  }
  const auto point = host::NewPoint({-0.0, 7}, nullptr);
  const auto extent = CreateObject<IExtentRect>(ExtentRectObject);
  ASSERT_EQ(point.Get(), droppedPoint);
  ASSERT_EQ(extent.Get(), droppedExtent);
  WKSPoint at;
  point->QueryCoords(&at.x, &at.y);
  // Negative and positive zero compare equal, so the sign is checked apart.
  EXPECT_TRUE(at == WKSPoint(-0.0, 7) && std::signbit(at.x));
  EXPECT_EQ(reference(point.Get()), nullptr);
  WKSPoint corners[2];
  extent->QueryCorners(&corners[0], &corners[1]);
  EXPECT_TRUE(corners[0].IsEmpty() && corners[1].IsEmpty());
  EXPECT_EQ(reference(extent.Get()), nullptr);
}

TEST_F(CurveTest, FailuresGiveMissingValues) {
  const Curve line = Through({{0, 0}, {10, 0}});
  EXPECT_FALSE(Through({{0, 0}, WKSPoint::Empty()}));
  EXPECT_FALSE(line.Offset(1e300));
  EXPECT_FALSE(line.Buffer(1e300));
  EXPECT_FALSE(line.ProjectPoint(WKSPoint::Empty()));
  // Shrinking a line by 1 leaves an area that exists but holds nothing, so clipping to it gives an
  // empty curve, not a missing one.
  EXPECT_EQ(Text(line.Buffer(-1).Clip(line)), "");
  // A missing value passes through the whole chain, so callers need to check only the last result.
  EXPECT_FALSE(Curve().Reversed().Subcurve(0, 1).Offset(1).Buffer(1).Clip(line).Simplified());

  // Without a creator no result line can be made, so the offset must fail. The former creator is
  // returned here and kept to be put back.
  const ClassCreator polylines = RegisterClass(ShapePolylineObject, {});
  // An expectation and not an assertion, so that a failure still goes on to the line that restores
  // the creator.
  EXPECT_FALSE(line.Offset(1));
  RegisterClass(ShapePolylineObject, polylines);
}

}  // namespace
}  // namespace tevrin
