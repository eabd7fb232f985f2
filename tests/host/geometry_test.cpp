// The geometry of the stand-in host where it answers without asking the engine: two lines whose boxes lie apart have no
// crossings, as the engine would say.
#include <gtest/gtest.h>

#include <random>
#include <ranges>

#include "host/geometry/geos.h"
#include "host/geometry/polyline.h"
#include "host/geometry/shapes.h"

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
