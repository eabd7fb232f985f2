// The stand-in host buffers short lines itself, and gives the area that the engine gives, to the last bit: its outline,
// and what later unions and relations make of it. The engine's own buffer is the model.
#include <gtest/gtest.h>

#include <random>

#include "host/geometry/polyline.h"
#include "host/geometry/round_buffer.h"

namespace tevrin::host {
namespace {

struct Case {
  Path line;
  double distance = 0;
};

// Segments anywhere and along a street grid, short next to the distance and far from the origin, and distances from
// next to nothing to far beyond the segment; lines of a few blocks of streets, straight on or round corners; and lines
// of a few points anywhere, which often turn sharply or come back next to themselves.
Case RandomCase(std::mt19937& engine, int kind) {
  std::uniform_real_distribution<double> anywhere(-100, 100);
  std::uniform_int_distribution<int> grid(-5, 5);
  std::uniform_int_distribution<int> points(3, 6);
  const WKSPoint at = {anywhere(engine), anywhere(engine)};
  const WKSPoint step = {anywhere(engine), anywhere(engine)};
  switch (kind) {
    case 0:
      return {{at, step}, 1.1};
    case 1: {
      const WKSPoint corner = {20.0 * grid(engine), 20.0 * grid(engine)};
      const double along = 20.0 * (grid(engine) | 1);
      return {{corner, corner + (grid(engine) > 0 ? WKSPoint{along, 0} : WKSPoint{0, along})},
              1.1 * (1 + std::abs(grid(engine)) % 3)};
    }
    case 2:
      return {{at, at + step * 1e-5}, 3.3000000000000003};
    case 3:
      return {{at * 1e7, at * 1e7 + step}, 1.1};
    case 4:
      return {{at, at + step * 1e-11}, 1.1};
    case 5:
      return {{at * 1e10, step * 1e10}, std::abs(anywhere(engine)) * 1e8 + 1e-3};
    case 6:
    case 7: {
      Case streets = {{{20.0 * grid(engine), 20.0 * grid(engine)}}, 1.1 * (1 + std::abs(grid(engine)) % 3)};
      const WKSPoint steps[] = {{grid(engine) > 0 ? 20.0 : -20.0, 0}, {0, grid(engine) > 0 ? 20.0 : -20.0}};
      for (int i = points(engine) - 1; i > 0; --i)
        streets.line.push_back(streets.line.back() + steps[grid(engine) > 0]);
      return streets;
    }
    default: {
      Case line = {{at}, 1.1};
      const double reach = kind == 8 ? 30 : 3;
      for (int i = points(engine) - 1; i > 0; --i) line.line.push_back(line.line.back() + step * (reach / 100));
      for (WKSPoint& point : line.line) point += WKSPoint{anywhere(engine), anywhere(engine)} * (reach / 100);
      return line;
    }
  }
}

std::optional<Paths> RingsOf(const ComPtr<IGeometry>& area) {
  const auto figure = Query<IFigure>(area);
  return figure ? figure->Geos().Rings() : std::nullopt;
}

ComPtr<IGeometry> BufferOf(const Case& segment) {
  ComPtr<IGeometry> area;
  EXPECT_TRUE(Succeeded(Polyline::Of({segment.line}, nullptr)->Buffer(segment.distance, area.Put())));
  return area;
}

TEST(HostRoundBuffer, OfAShortLineIsTheEnginesToTheLastBit) {
  std::mt19937 engine(17);
  std::vector<int> answered(10);
  for (int trial = 0; trial < 40'000; ++trial) {
    SCOPED_TRACE(trial);
    const int kind = trial % 10;
    const Case segment = RandomCase(engine, kind);
    const std::optional<Path> ring = RoundBufferOfLine(segment.line, segment.distance);
    const std::optional<Paths> expected = GeosGeometry::Lines({segment.line}).Buffer(segment.distance).Rings();
    ASSERT_TRUE(expected);
    answered[kind] += ring.has_value();
    // The area that the host hands out holds the outline both as its points and as the engine's geometry.
    const ComPtr<IGeometry> area = BufferOf(segment);
    EXPECT_EQ(RingsOf(area), expected);
    if (!ring) continue;
    ASSERT_EQ(Paths{*ring}, *expected);
    const auto vertices = Query<IShapeVertexList>(area);
    int32_t count = 0;
    ASSERT_TRUE(vertices && Succeeded(vertices->GetCount(&count)));
    Path points(static_cast<size_t>(count));
    ASSERT_TRUE(Succeeded(vertices->QueryPoints(0, count, points.data())));
    EXPECT_EQ(points, *ring);
  }
  // Every segment, the streets round corners or straight on, and some of the lines anywhere.
  for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(answered[kind], 4'000) << kind;
  EXPECT_EQ(answered[6] + answered[7], 8'000);
  EXPECT_GT(answered[8], 1'000);
  EXPECT_LT(answered[9], 3'000);
}

// What the engine unites and relates with the host's own outline comes out as it does with the engine's buffer.
TEST(HostRoundBuffer, UnitesAndRelatesAsTheEnginesBuffer) {
  std::mt19937 engine(18);
  for (int trial = 0; trial < 2'000; ++trial) {
    SCOPED_TRACE(trial);
    const int kind = trial % 2 == 0 ? 1 : 6;
    const Case a = RandomCase(engine, kind);
    Case b = RandomCase(engine, kind);
    b.distance = a.distance;
    const GeosGeometry expectedA = GeosGeometry::Lines({a.line}).Buffer(a.distance);
    const GeosGeometry expectedB = GeosGeometry::Lines({b.line}).Buffer(b.distance);
    const auto areaA = Query<IFigure>(BufferOf(a));
    const auto areaB = Query<IFigure>(BufferOf(b));
    ASSERT_TRUE(areaA && areaB);
    EXPECT_EQ(areaA->Geos().Union(areaB->Geos()).Rings(), expectedA.Union(expectedB).Rings());
    EXPECT_EQ(areaA->Geos().Disjoint(areaB->Geos()), expectedA.Disjoint(expectedB));
  }
}

TEST(HostRoundBuffer, LeavesToTheEngineWhatItDoesNotFollow) {
  const std::pair<Path, double> cases[] = {
      {{{0, 0}, {0, 0}}, 1},                                          // a point
      {{{0, 0}, {1, 0}}, 0},                                          // no distance
      {{{0, 0}, {1, 0}}, -1},                                         // inward
      {{{0, 0}, {1, 0}}, 1e300},                                      // beyond what can be worked out
      {{{0, 0}, {1, 0}}, std::nan("")},                               // no distance at all
      {{{0, 0}, {10, 0}, {10, 0}, {10, 10}}, 1},                      // a repeated point
      {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 1},                       // closed
      {{{0, 0}, {10, 0}, {5, 0}}, 1},                                 // doubling back
      {{{0, 0}, {10, 0}, {20, 0.001}}, 1},                            // a corner that the engine drops first
      {{{0, 0}, {10, 0}, {10, 1.5}, {0, 1.5}}, 1},                    // coming back next to itself
      {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, 1},  // more points than are followed here
  };
  for (const auto& [line, distance] : cases)
    EXPECT_FALSE(RoundBufferOfLine(line, distance)) << line.size() << ' ' << distance;
  EXPECT_TRUE(RoundBufferOfLine(Path{{0, 0}, {10, 0}, {10, 10}, {20, 10}}, 1));
}

}  // namespace
}  // namespace tevrin::host
