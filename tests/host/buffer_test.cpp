// The buffers of the stand-in host's lines: one that is kept and handed out again is the one that would be made anew.
#include <gtest/gtest.h>

#include <random>

#include "host/geometry/geos.h"
#include "host/geometry/polyline.h"
#include "host/geometry/shapes.h"

namespace tevrin::host {
namespace {

// The vertices of the area, all rings one after another; missing when the host fails.
std::optional<Path> BufferPoints(const Paths& parts, double distance) {
  ComPtr<IGeometry> area;
  if (Failed(Query<IShapeTopology>(Polyline::Of(parts, nullptr))->Buffer(distance, area.Put()))) return {};
  const auto vertices = Query<IShapeVertexList>(area);
  int32_t count = 0;
  if (!vertices || Failed(vertices->GetCount(&count))) return {};
  Path points(static_cast<size_t>(count));
  if (Failed(vertices->QueryPoints(0, count, points.data()))) return {};
  return points;
}

// The same, straight from the engine, with nothing kept.
std::optional<Path> MadeAnew(const Paths& parts, double distance) {
  const std::optional<Paths> rings = GeosGeometry::Lines(parts).Buffer(distance).Rings();
  if (!rings) return {};
  Path points;
  for (const Path& ring : *rings) points.insert(points.end(), ring.begin(), ring.end());
  return points;
}

struct Request {
  Paths parts;
  double distance = 0;
};

// Bent lines of one or two parts, some of them asked for once more with another distance, or split into two parts at
// a vertex, which makes another buffer.
std::vector<Request> RandomRequests(size_t count) {
  std::mt19937 engine(7);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::uniform_int_distribution<size_t> vertices(2, 6);
  std::vector<Request> requests;
  while (requests.size() < count) {
    Path line(vertices(engine));
    for (WKSPoint& point : line) point = {coordinate(engine), coordinate(engine)};
    const double distance = 0.5 + std::abs(coordinate(engine)) / 10;
    requests.push_back({{line}, distance});
    requests.push_back({{line}, std::nextafter(distance, 100.0)});
    if (line.size() >= 4)
      requests.push_back({{Path(line.begin(), line.begin() + 2), Path(line.begin() + 2, line.end())}, distance});
  }
  return requests;
}

TEST(HostBuffers, AreThoseMadeAnewWhenAskedForAgain) {
  // More than are kept, so that the oldest are made again when they come round a second time.
  const std::vector<Request> requests = RandomRequests(6'000);
  std::vector<Path> first;
  for (const Request& request : requests) {
    const std::optional<Path> made = BufferPoints(request.parts, request.distance);
    ASSERT_TRUE(made);
    ASSERT_EQ(*made, MadeAnew(request.parts, request.distance));
    first.push_back(*made);
  }
  for (size_t round = 0; round < 2; ++round) {
    for (size_t i = requests.size(); i-- > 0;) {
      ASSERT_EQ(BufferPoints(requests[i].parts, requests[i].distance), first[i]) << "request " << i;
    }
  }
}

TEST(HostBuffers, FailAsBeforeForLinesThatCannotBeBuffered) {
  EXPECT_FALSE(BufferPoints({{{0, 0}, {1, 1}}}, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(BufferPoints({{{0, 0}, {1e200, 1}}}, 1));
  // A distance given once more after a failure is no different.
  EXPECT_FALSE(BufferPoints({{{0, 0}, {1, 1}}}, std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace tevrin::host
