// The geometry of the stand-in host where it answers without asking the engine: two lines whose boxes lie apart have no
// crossings, as the engine would say.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <mutex>
#include <random>
#include <ranges>
#include <thread>

#include "component/creation.h"
#include "host/geometry/geos.h"
#include "host/geometry/polyline.h"
#include "host/geometry/shapes.h"
#include "host/geometry/spatial_reference.h"
#include "interfaces/geometry.h"

namespace tevrin::host {
namespace {

// The vertices of the shape, all parts one after another; missing when the host failed to make it.
std::optional<Path> VerticesOf(HRESULT made, const ComPtr<IGeometry>& shape) {
  const auto vertices = Query<IShapeVertexList>(shape);
  int32_t count = 0;
  if (Failed(made) || !vertices || Failed(vertices->GetCount(&count))) return {};
  Path points(static_cast<size_t>(count));
  if (Failed(vertices->QueryPoints(0, count, points.data()))) return {};
  return points;
}

std::optional<Path> Crossings(const Path& a, const Path& b) {
  ComPtr<IGeometry> common;
  const HRESULT made =
      Polyline::Of({a}, nullptr)->Intersect(Polyline::Of({b}, nullptr).Get(), ShapeDimension::Points, common.Put());
  return VerticesOf(made, common);
}

std::optional<Path> FromTheEngine(const Path& a, const Path& b) {
  return GeosGeometry::Lines({a}).Intersection(GeosGeometry::Lines({b})).Points();
}

TEST(HostCrossings, AreTheEnginesWhetherTheLinesLieApartOrNot) {
  std::mt19937 engine(11);
  std::uniform_real_distribution<double> coordinate(-20, 20);
  std::uniform_int_distribution<int> vertices(2, 5);
  const auto randomLine = [&](WKSPoint shift) {
    Path line(static_cast<size_t>(vertices(engine)));
    for (WKSPoint& point : line) point = WKSPoint{coordinate(engine), coordinate(engine)} + shift;
    return line;
  };
  size_t apart = 0;
  size_t crossing = 0;
  for (int i = 0; i < 3'000; ++i) {
    const Path a = randomLine({0, 0});
    const Path b = randomLine({coordinate(engine) * 2, coordinate(engine) * 2});
    const std::optional<Path> expected = FromTheEngine(a, b);
    ASSERT_TRUE(expected);
    ASSERT_EQ(Crossings(a, b), expected) << "pair " << i;
    apart += !WKSEnvelope::Of(a).Intersects(WKSEnvelope::Of(b));
    crossing += !expected->empty();
  }
  EXPECT_GT(apart, 300U) << crossing;
  EXPECT_GT(crossing, 300U) << apart;
}

TEST(HostCrossings, OfLinesWhoseBoxesJustMeetOrJustMiss) {
  const double justPast = std::nextafter(10.0, 11.0);
  const std::vector<std::pair<Path, Path>> cases = {
      {{{0, 0}, {10, 0}}, {{10, 0}, {20, 5}}},               // an end on an end
      {{{0, 0}, {10, 10}}, {{justPast, 0}, {20, 10}}},       // apart by the least step
      {{{0, 0}, {10, 0}}, {{justPast, -5}, {justPast, 5}}},  // passing the end by the least step
      {{{0, 0}, {10, 0}}, {{5, 0}, {5, 0}}},                 // a line that is one point, on the other
      {{{0, 0}, {10, 0}}, {{0, 1e-300}, {10, 1e-300}}},      // side by side, next to nothing apart
  };
  for (const auto& [a, b] : cases) {
    EXPECT_EQ(Crossings(a, b), FromTheEngine(a, b));
    EXPECT_EQ(Crossings(b, a), FromTheEngine(b, a));
  }
}

// The same bits, so that -0 and +0 differ, and so do the empty point and any other.
bool SameBits(WKSPoint a, WKSPoint b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<WKSPoint> PointsOf(const ComPtr<IGeometry>& shape) {
  return VerticesOf(S_OK, shape).value_or(std::vector<WKSPoint>{{-1, -1}});
}

// Where a point lies in another reference, written out step by step: a point of `from` lies at p * scale + shift on
// the ground, and the target holds nothing beyond its reach. A missing source, or the target itself, moves nothing.
WKSPoint ModelProjection(const ReferenceSettings* from, const ReferenceSettings& to, WKSPoint p) {
  double scale = 1;
  WKSPoint shift = {0, 0};
  if (from && from != &to) {
    scale = from->scale / to.scale;
    shift = {(from->shift.x - to.shift.x) / to.scale, (from->shift.y - to.shift.y) / to.scale};
  }
  const WKSPoint projected = {p.x * scale + shift.x, p.y * scale + shift.y};
  return std::abs(projected.x) <= to.reach && std::abs(projected.y) <= to.reach ? projected : WKSPoint::Empty();
}

// A point and an extent project on their own, without the walk over the points of a shape of many, which a shape of
// several points still takes, and a projection finds the settings of the host's own references from their type. All
// give the bits of the model for any pair of references, the same one twice included, and empty out where a point is
// lost: a point to the empty point, an extent to empty corners.
TEST(HostShapes, EachClassMakesItsObjectsAsTheirIdentityWithOneReference) {
  for (const GUID& classId : {ShapePointObject, ShapePolylineObject, ShapeLineObject, ExtentRectObject}) {
    // The table hands its creator back when the class is entered anew.
    const ClassCreator create = RegisterClass(classId, nullptr);
    RegisterClass(classId, create);
    ASSERT_TRUE(create);
    std::vector<ComPtr<IUnknown>> kept;
    for (int round = 0; round < 200; ++round) {
      const ComPtr<IUnknown> object = create();
      ASSERT_TRUE(object);
      EXPECT_EQ(object, Query<IUnknown>(Query<IGeometry>(object))) << round;
      EXPECT_EQ(object->AddRef(), 2U);
      EXPECT_EQ(object->Release(), 1U);
      // Some live on, so that later objects are both new ones and dropped ones handed out again.
      if (round % 3 == 0) kept.push_back(object);
      if (round % 7 == 0) kept.clear();
    }
  }
}

// Dropped shapes wait on the thread that dropped them, a shelf of each class at a time, and those left at a thread's
// end go with it. Whatever a thread made, dropped, handed on to another or left behind, every shape gives its spatial
// reference back, and shapes made afterwards start afresh.
TEST(HostShapes, GiveTheirReferenceBackOnEveryThreadAndAfterItsEnd) {
  const auto reference = MakeSpatialReference();
  const auto countOf = [&] {
    reference->AddRef();
    return reference->Release();
  };
  const uint32_t before = countOf();
  std::vector<ComPtr<IUnknown>> handedOn;
  std::mutex handing;
  const auto churn = [&](int seed) {
    std::vector<ComPtr<IUnknown>> alive;
    for (int round = 0; round < 300; ++round) {
      // More than a shelf holds are alive at once now and then, so that some dropped ones find the shelf full.
      alive.push_back(ComPtr<IUnknown>(NewPoint({1.0 * round, 2}, reference.Get())));
      alive.push_back(ComPtr<IUnknown>(NewPolyline({{0, 0}, {1.0 * round, 1}}, reference.Get())));
      alive.push_back(ComPtr<IUnknown>(NewExtent(WKSEnvelope::Around({0, 0}, 1, 1), reference.Get())));
      if ((round + seed) % 50 == 0) alive.clear();
      if (round % 7 == 0 && !alive.empty()) alive.erase(alive.begin());
    }
    const std::scoped_lock lock(handing);
    handedOn.insert(handedOn.end(), alive.begin(), alive.begin() + 10);
  };
  for (int wave = 0; wave < 3; ++wave) {
    std::vector<std::jthread> threads;
    for (int seed = 0; seed < 4; ++seed) threads.emplace_back(churn, seed);
  }
  EXPECT_GT(countOf(), before);
  handedOn.clear();
  EXPECT_EQ(countOf(), before);
  churn(1);
  handedOn.clear();
  EXPECT_EQ(countOf(), before);
  const auto point = NewPoint({3, 4}, nullptr);
  WKSPoint at;
  ASSERT_EQ(point->QueryCoords(&at.x, &at.y), S_OK);
  EXPECT_TRUE(SameBits(at, {3, 4}));
  EXPECT_EQ(Fetch(point, &IGeometry::GetSpatialReference), nullptr);
}

// A shape's envelope is the box that the brimlet's rectangle grows around its points, to the bit: -0 and +0 as it keeps
// them, points that are not numbers passed over, and nothing left an empty box.
TEST(HostShapes, BoxTheirPointsAsTheRectangleGrowsAroundThem) {
  std::mt19937 random(9);
  std::uniform_int_distribution<int> pick(0, 9);
  const double kNotANumber = std::numeric_limits<double>::quiet_NaN();
  const double kInfinity = std::numeric_limits<double>::infinity();
  const std::array<double, 7> kinds = {0.0, -0.0, 1.5, -2.25, kInfinity, -kInfinity, kNotANumber};
  for (int round = 0; round < 5'000; ++round) {
    Path points(random() % 6);
    for (WKSPoint& point : points) {
      const auto coordinate = [&] { return pick(random) < 7 ? kinds[pick(random) % 4] : kinds[pick(random) % 7]; };
      point = {coordinate(), coordinate()};
    }
    const WKSEnvelope expected = WKSEnvelope::Of(points);
    const WKSEnvelope found = BoxAround(points);
    EXPECT_EQ(std::memcmp(&expected, &found, sizeof found), 0) << round;
  }
}

TEST(HostShapes, APointAndAnExtentProjectAsAShapeOfManyPointsDoes) {
  std::mt19937 engine(7);
  const auto pick = [&](auto... values) {
    const std::array<double, sizeof...(values)> choices{static_cast<double>(values)...};
    return choices[engine() % choices.size()];
  };
  std::vector<std::pair<ComPtr<ISpatialReference>, ReferenceSettings>> references(8);
  for (auto& [reference, settings] : references) {
    settings.scale = pick(1, 1, 2, -0.5, 1e-3, 3);
    settings.shift = {pick(0, -0.0, 10, -7.25), pick(0, -0.0, 3, 1e6)};
    settings.reach = pick(1e100, 1e100, 500);
    reference = MakeSpatialReference(settings);
  }
  const auto coordinate = [&] { return pick(0, -0.0, 1, -1, 0.1, 12.5, -400, 1e9, std::nan("")) * pick(1, 1, 0.37); };
  int lost = 0;
  for (int i = 0; i < 20'000; ++i) {
    const size_t fromIndex = engine() % references.size();
    const size_t toIndex = engine() % 3 == 0 ? fromIndex : engine() % references.size();
    const bool hasSource = engine() % 8 != 0;
    const ComPtr<ISpatialReference> from = hasSource ? references[fromIndex].first : nullptr;
    const ComPtr<ISpatialReference> to = references[toIndex].first;
    const ReferenceSettings* fromSettings =
        hasSource ? (fromIndex == toIndex ? &references[toIndex].second : &references[fromIndex].second) : nullptr;
    const WKSPoint at = {coordinate(), coordinate()};
    const WKSPoint other = {coordinate(), coordinate()};

    const auto point = NewPoint(at, from.Get());
    const auto many = NewMultipoint({at}, from.Get());
    ASSERT_EQ(point->Project(to.Get()), S_OK);
    ASSERT_EQ(many->Project(to.Get()), S_OK);
    WKSPoint projected;
    ASSERT_EQ(point->QueryCoords(&projected.x, &projected.y), S_OK);
    const WKSPoint modelled = ModelProjection(fromSettings, references[toIndex].second, at);
    ASSERT_TRUE(SameBits(projected, modelled)) << i;
    const std::vector<WKSPoint> expected = PointsOf(many);
    ASSERT_TRUE(SameBits(projected, expected.empty() ? WKSPoint::Empty() : expected[0])) << i;
    ASSERT_EQ(Fetch(point, &IGeometry::GetSpatialReference), to);
    ASSERT_EQ(Fetch(many, &IGeometry::GetSpatialReference), to);

    const auto extent = NewExtent(WKSEnvelope::Of(std::array{at, other}), from.Get());
    std::array<WKSPoint, 2> corners;
    ASSERT_EQ(extent->QueryCorners(&corners[0], &corners[1]), S_OK);
    const auto pair = NewMultipoint({corners[0], corners[1]}, from.Get());
    ASSERT_EQ(extent->Project(to.Get()), S_OK);
    ASSERT_EQ(pair->Project(to.Get()), S_OK);
    ASSERT_EQ(extent->QueryCorners(&corners[0], &corners[1]), S_OK);
    std::vector<WKSPoint> expectedCorners = PointsOf(pair);
    if (expectedCorners.empty()) expectedCorners = {WKSPoint::Empty(), WKSPoint::Empty()};
    ASSERT_TRUE(SameBits(corners[0], expectedCorners[0]) && SameBits(corners[1], expectedCorners[1])) << i;
    ASSERT_EQ(Fetch(extent, &IGeometry::GetSpatialReference), to);
    lost += projected.IsEmpty();
  }
  EXPECT_GT(lost, 1000);
  EXPECT_EQ(NewPoint({}, nullptr)->Project(nullptr), E_INVALIDARG);
  EXPECT_EQ(NewExtent({}, nullptr)->Project(nullptr), E_INVALIDARG);
}

// Parts of one point, which the engine cannot make a line of, fail the question as the engine does, also where the
// boxes lie apart; lines of several parts lie apart where all of them do.
TEST(HostCrossings, OfLinesOfSeveralPartsFailWhereTheEngineFails) {
  std::mt19937 engine(12);
  std::uniform_real_distribution<double> coordinate(-20, 20);
  std::uniform_int_distribution<int> parts(1, 3);
  std::uniform_int_distribution<int> vertices(1, 4);
  const auto randomParts = [&](WKSPoint shift) {
    Paths lines(static_cast<size_t>(parts(engine)));
    for (Path& line : lines) {
      // Parts of one point are rarer than the others, so that many lines have none.
      line.resize(static_cast<size_t>(std::max(vertices(engine), vertices(engine))));
      for (WKSPoint& point : line) point = WKSPoint{coordinate(engine), coordinate(engine)} + shift;
    }
    return lines;
  };
  size_t failed = 0;
  size_t apart = 0;
  for (int i = 0; i < 3'000; ++i) {
    const Paths a = randomParts({0, 0});
    const Paths b = randomParts({coordinate(engine) * 3, coordinate(engine) * 3});
    ComPtr<IGeometry> common;
    const HRESULT made =
        Polyline::Of(a, nullptr)->Intersect(Polyline::Of(b, nullptr).Get(), ShapeDimension::Points, common.Put());
    const GeosGeometry lineA = GeosGeometry::Lines(a);
    const GeosGeometry lineB = GeosGeometry::Lines(b);
    const bool liesApart = !WKSEnvelope::Of(std::views::join(a)).Intersects(WKSEnvelope::Of(std::views::join(b)));
    std::optional<Path> expected;
    if (lineA && lineB) expected = liesApart ? Path() : lineA.Intersection(lineB).Points();
    ASSERT_EQ(VerticesOf(made, common), expected) << "pair " << i;
    failed += !expected;
    apart += liesApart && expected;
  }
  EXPECT_GT(failed, 300U) << apart;
  EXPECT_GT(apart, 300U) << failed;
}

}  // namespace
}  // namespace tevrin::host
