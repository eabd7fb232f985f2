// The stand-in host buffers a single segment itself, and gives the area that the engine gives, to the last bit: its
// outline, and what later unions and relations make of it. The engine's own buffer is the model.
#include <gtest/gtest.h>

#include <random>

#include "host/geometry/polyline.h"
#include "host/geometry/round_buffer.h"

namespace tevrin::host {
namespace {

struct Case {
  WKSPoint from;
  WKSPoint to;
  double distance = 0;
};

// Segments anywhere and along a street grid, short next to the distance and far from the origin, and distances from
// next to nothing to far beyond the segment.
Case RandomCase(std::mt19937& engine, int kind) {
  std::uniform_real_distribution<double> anywhere(-100, 100);
  std::uniform_int_distribution<int> grid(-5, 5);
  const WKSPoint at = {anywhere(engine), anywhere(engine)};
  const WKSPoint step = {anywhere(engine), anywhere(engine)};
  switch (kind) {
    case 0:
      return {at, step, 1.1};
    case 1: {
      const WKSPoint corner = {20.0 * grid(engine), 20.0 * grid(engine)};
      const double along = 20.0 * (grid(engine) | 1);
      return {corner, corner + (grid(engine) > 0 ? WKSPoint{along, 0} : WKSPoint{0, along}),
              1.1 * (1 + std::abs(grid(engine)) % 3)};
    }
    case 2:
      return {at, at + step * 1e-5, 3.3000000000000003};
    case 3:
      return {at * 1e7, at * 1e7 + step, 1.1};
    case 4:
      return {at, at + step * 1e-11, 1.1};
    default:
      return {at * 1e10, step * 1e10, std::abs(anywhere(engine)) * 1e8 + 1e-3};
  }
}

std::optional<Paths> RingsOf(const ComPtr<IGeometry>& area) {
  const auto figure = Query<IFigure>(area);
  return figure ? figure->Geos().Rings() : std::nullopt;
}

ComPtr<IGeometry> BufferOf(const Case& segment) {
  ComPtr<IGeometry> area;
  EXPECT_TRUE(Succeeded(Polyline::Of({{segment.from, segment.to}}, nullptr)->Buffer(segment.distance, area.Put())));
  return area;
}

TEST(HostRoundBuffer, OfASegmentIsTheEnginesToTheLastBit) {
  std::mt19937 engine(17);
  for (int trial = 0; trial < 30'000; ++trial) {
    SCOPED_TRACE(trial);
    const Case segment = RandomCase(engine, trial % 6);
    const std::optional<Path> ring = RoundBufferOfSegment(segment.from, segment.to, segment.distance);
    ASSERT_TRUE(ring);
    const std::optional<Paths> expected =
        GeosGeometry::Lines({{segment.from, segment.to}}).Buffer(segment.distance).Rings();
    ASSERT_TRUE(expected);
    ASSERT_EQ(Paths{*ring}, *expected);
    // The area that the host hands out holds the ring both as its points and as the engine's geometry.
    const ComPtr<IGeometry> area = BufferOf(segment);
    EXPECT_EQ(RingsOf(area), expected);
    const auto vertices = Query<IShapeVertexList>(area);
    int32_t count = 0;
    ASSERT_TRUE(vertices && Succeeded(vertices->GetCount(&count)));
    Path points(static_cast<size_t>(count));
    ASSERT_TRUE(Succeeded(vertices->QueryPoints(0, count, points.data())));
    EXPECT_EQ(points, *ring);
  }
}

// What the engine unites and relates with the host's own outline comes out as it does with the engine's buffer.
TEST(HostRoundBuffer, UnitesAndRelatesAsTheEnginesBuffer) {
  std::mt19937 engine(18);
  for (int trial = 0; trial < 2'000; ++trial) {
    SCOPED_TRACE(trial);
    const Case a = RandomCase(engine, trial % 2);
    Case b = RandomCase(engine, trial % 2);
    b.distance = a.distance;
    const GeosGeometry expectedA = GeosGeometry::Lines({{a.from, a.to}}).Buffer(a.distance);
    const GeosGeometry expectedB = GeosGeometry::Lines({{b.from, b.to}}).Buffer(b.distance);
    const auto areaA = Query<IFigure>(BufferOf(a));
    const auto areaB = Query<IFigure>(BufferOf(b));
    ASSERT_TRUE(areaA && areaB);
    EXPECT_EQ(areaA->Geos().Union(areaB->Geos()).Rings(), expectedA.Union(expectedB).Rings());
    EXPECT_EQ(areaA->Geos().Disjoint(areaB->Geos()), expectedA.Disjoint(expectedB));
  }
}

TEST(HostRoundBuffer, LeavesToTheEngineWhatItCannotBuffer) {
  EXPECT_FALSE(RoundBufferOfSegment({0, 0}, {0, 0}, 1));
  EXPECT_FALSE(RoundBufferOfSegment({0, 0}, {1, 0}, 0));
  EXPECT_FALSE(RoundBufferOfSegment({0, 0}, {1, 0}, -1));
  EXPECT_FALSE(RoundBufferOfSegment({0, 0}, {1, 0}, 1e300));
  EXPECT_FALSE(RoundBufferOfSegment({0, 0}, {1, 0}, std::nan("")));
}

}  // namespace
}  // namespace tevrin::host
