// The measures of the stand-in host's polylines, worked out on their points where they lie, give what working them out
// on a copy of each part gave: the same segments, lengths and sub-curves to the last bit. The copies are kept here as
// the model.
#include <gtest/gtest.h>

#include <random>

#include "host/geometry/line_operations.h"
#include "host/geometry/polyline.h"

namespace tevrin::host {
namespace {

// Parts of one to six points, on a grid so that points repeat, segments of no length occur and lines double back.
Paths RandomParts(std::mt19937& engine) {
  std::uniform_int_distribution<int> parts(1, 3);
  std::uniform_int_distribution<int> points(1, 6);
  std::uniform_int_distribution<int> grid(-4, 4);
  std::uniform_real_distribution<double> anywhere(-50, 50);
  Paths lines(static_cast<size_t>(parts(engine)));
  for (Path& line : lines) {
    line.resize(static_cast<size_t>(points(engine)));
    const bool onGrid = grid(engine) > 0;
    for (WKSPoint& point : line) {
      point = onGrid ? WKSPoint{5.0 * grid(engine), 5.0 * grid(engine)} : WKSPoint{anywhere(engine), anywhere(engine)};
    }
  }
  return lines;
}

// The parts as the polyline keeps them: no empty part, and a single-point part stays.
Paths PartsOf(IGeometry* shape) {
  const auto line = Query<IShapeCollection>(shape);
  int32_t count = 0;
  EXPECT_TRUE(line && Succeeded(line->GetPartCount(&count)));
  Paths parts;
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<IGeometry> part;
    EXPECT_TRUE(Succeeded(line->GetPart(i, part.Put())));
    const auto vertices = Query<IShapeVertexList>(part);
    int32_t size = 0;
    EXPECT_TRUE(vertices && Succeeded(vertices->GetCount(&size)));
    Path& points = parts.emplace_back(static_cast<size_t>(size));
    EXPECT_TRUE(Succeeded(vertices->QueryPoints(0, size, points.data())));
  }
  return parts;
}

// The segments as they were made from a copy of each part.
std::vector<Segment> ModelSegments(const Paths& parts) {
  std::vector<Segment> segments;
  const auto length = [&] { return segments.empty() ? 0 : segments.back().End(); };
  for (size_t part = 0; part < parts.size(); ++part) {
    const Path& path = parts[part];
    for (size_t i = 1; i < path.size(); ++i) {
      const double step = path[i].Distance(path[i - 1]);
      if (step != 0) segments.push_back({path[i - 1], path[i], length(), step, part});
    }
  }
  if (segments.empty() && !parts.empty() && !parts[0].empty()) segments.push_back({parts[0][0], parts[0][0]});
  return segments;
}

// The stretch as the measured line cut it out into paths of their own.
Paths ModelExtract(const MeasuredLine& line, Stretch stretch) {
  const Segment* first = &line.SegmentAt(stretch.from);
  const Segment* last = &line.SegmentAt(stretch.to);
  Paths paths;
  size_t part = 0;
  for (const Segment* segment = first; segment <= last; ++segment) {
    const WKSPoint from = segment == first ? segment->PointAt(stretch.from) : segment->from;
    const WKSPoint to = segment == last ? segment->PointAt(stretch.to) : segment->to;
    if (from == to) continue;
    if (paths.empty() || segment->part != part) paths.push_back({from});
    paths.back().push_back(to);
    part = segment->part;
  }
  if (paths.empty()) paths.emplace_back(2, first->PointAt(stretch.from));
  return paths;
}

double ModelLength(const Paths& parts) {
  double sum = 0;
  for (const Path& part : parts) {
    for (size_t i = 1; i < part.size(); ++i) sum += part[i].Distance(part[i - 1]);
  }
  return sum;
}

bool SameSegments(std::span<const Segment> a, std::span<const Segment> b) {
  return std::ranges::equal(a, b, [](const Segment& x, const Segment& y) {
    return x.from == y.from && x.to == y.to && x.start == y.start && x.length == y.length && x.part == y.part;
  });
}

TEST(HostLineMeasures, AreThoseOfTheLinesPartsCopiedOut) {
  std::mt19937 engine(5);
  std::uniform_real_distribution<double> ratio(-0.2, 1.2);
  size_t multipart = 0;
  for (int trial = 0; trial < 3'000; ++trial) {
    SCOPED_TRACE(trial);
    const ComPtr<Polyline> line = Polyline::Of(RandomParts(engine), nullptr);
    const Paths parts = PartsOf(line.Get());
    multipart += parts.size() > 1;

    double length = 0;
    ASSERT_TRUE(Succeeded(line->GetLength(&length)));
    EXPECT_EQ(length, ModelLength(parts));
    const MeasuredLine* measured = line->Measured();
    ASSERT_TRUE(measured);
    EXPECT_TRUE(SameSegments(measured->Segments(), ModelSegments(parts)));
    if (measured->IsEmpty()) continue;
    const MeasuredLine copied(parts.front());
    EXPECT_TRUE(SameSegments(copied.Segments(), ModelSegments({parts.front()})));

    const double from = ratio(engine);
    const double to = ratio(engine);
    ComPtr<IShapeCurve> subcurve;
    ASSERT_TRUE(Succeeded(line->GetSubcurve(from, to, VARIANT_TRUE, subcurve.Put())));
    const auto along = [&](double place) { return std::clamp(place, 0.0, 1.0) * measured->Length(); };
    const Stretch stretch = {along(std::min(from, to)), along(std::max(from, to))};
    Paths expected = ModelExtract(*measured, stretch);
    EXPECT_EQ(measured->Extract(stretch), expected);
    if (from > to) Reverse(expected);
    EXPECT_EQ(PartsOf(subcurve.Get()), expected);
  }
  EXPECT_GT(multipart, 1'000U);
}

// Parts gathered one after the other in one list, turned round or not, make the polyline that the parts make one by
// one.
TEST(HostLineMeasures, PartsGatheredInOneListMakeThePolylineOfThePartsOneByOne) {
  std::mt19937 engine(6);
  for (int trial = 0; trial < 1'000; ++trial) {
    SCOPED_TRACE(trial);
    Paths paths = RandomParts(engine);
    FlatParts flat;
    for (const Path& path : paths) {
      flat.StartPart(path.front());
      flat.points.insert(flat.points.end(), path.begin() + 1, path.end());
    }
    EXPECT_EQ(flat.ToPaths(), paths);
    if (trial % 2) {
      flat.Reverse();
      Reverse(paths);
      EXPECT_EQ(flat.ToPaths(), paths);
    }
    EXPECT_EQ(PartsOf(Polyline::FromFlat(flat, nullptr).Get()), PartsOf(Polyline::Of(paths, nullptr).Get()));
  }
}

// A copy, a reversal, a simplification and an offset of a line, which work on the points where they lie, give what
// working on each part by itself gave.
TEST(HostLineMeasures, CopiesReversalsSimplificationsAndOffsetsAreThoseOfThePartsOneByOne) {
  std::mt19937 engine(9);
  size_t multipart = 0;
  size_t loops = 0;
  for (int trial = 0; trial < 3'000; ++trial) {
    SCOPED_TRACE(trial);
    const ComPtr<Polyline> line = Polyline::Of(RandomParts(engine), nullptr);
    const Paths parts = PartsOf(line.Get());
    multipart += parts.size() > 1;

    ComPtr<IExtentSource> copy;
    ASSERT_TRUE(Succeeded(line->Clone(copy.Put())));
    EXPECT_EQ(PartsOf(Query<IGeometry>(copy).Get()), parts);

    const ComPtr<Polyline> reversed = Polyline::Of(parts, nullptr);
    ASSERT_TRUE(Succeeded(reversed->ReverseOrientation()));
    Paths turned = parts;
    Reverse(turned);
    EXPECT_EQ(PartsOf(reversed.Get()), turned);

    const ComPtr<Polyline> simple = Polyline::Of(parts, nullptr);
    ASSERT_TRUE(Succeeded(simple->Simplify()));
    const Paths untangled = Untangle(parts);
    loops += untangled.size() > parts.size();
    EXPECT_EQ(PartsOf(simple.Get()), PartsOf(Polyline::Of(untangled, nullptr).Get()));

    const MeasuredLine* measured = line->Measured();
    ASSERT_TRUE(measured);
    Paths offsets = measured->IsEmpty() ? Paths() : measured->Extract({0, measured->Length()});
    for (Path& part : offsets) part = Offset(part, 1.5);
    const ComPtr<Polyline> offset = Polyline::Make();
    ASSERT_TRUE(Succeeded(offset->BuildOffset(line.Get(), 1.5)));
    EXPECT_EQ(PartsOf(offset.Get()), PartsOf(Polyline::Of(offsets, nullptr).Get()));
  }
  EXPECT_GT(multipart, 1'000U);
  EXPECT_GT(loops, 100U);
}

// A search of the tree of boxes from one segment on visits, in the same order, what the search of the whole tree visits
// from that segment on.
TEST(HostLineMeasures, ASearchFromASegmentOnVisitsWhatTheWholeSearchVisitsThere) {
  std::mt19937 engine(10);
  std::uniform_int_distribution<int> count(1, 40);
  std::uniform_real_distribution<double> anywhere(-50, 50);
  std::uniform_real_distribution<double> size(0, 30);
  for (int trial = 0; trial < 2'000; ++trial) {
    SCOPED_TRACE(trial);
    Path path(static_cast<size_t>(count(engine)));
    for (WKSPoint& point : path) point = {anywhere(engine), anywhere(engine)};
    const MeasuredLine line(path);
    const WKSPoint corner = {anywhere(engine), anywhere(engine)};
    const WKSEnvelope box = {corner.x, corner.y, corner.x + size(engine), corner.y + size(engine)};
    const std::span<const Segment> all = line.Segments();
    const size_t first = std::uniform_int_distribution<size_t>(0, all.size() + 1)(engine);
    std::vector<size_t> expected;
    line.ForEachNear(box, [&](const Segment& segment) {
      if (const auto index = static_cast<size_t>(&segment - all.data()); index >= first) expected.push_back(index);
    });
    std::vector<size_t> visited;
    line.ForEachNearFrom(
        first, box, [&](const Segment& segment) { visited.push_back(static_cast<size_t>(&segment - all.data())); });
    EXPECT_EQ(visited, expected);
  }
}

// Stretches, loops cut out and offsets are worked out on the room of those worked out before: what a line gives does
// not depend on what came before it, here the same lines the other way round.
TEST(HostLineMeasures, WorkAlongALineDoesNotDependOnTheLinesBefore) {
  std::mt19937 engine(8);
  std::uniform_int_distribution<int> count(2, 60);
  std::uniform_real_distribution<double> anywhere(-50, 50);
  const auto randomPath = [&](size_t points) {
    Path path(points);
    for (WKSPoint& point : path) point = {anywhere(engine), anywhere(engine)};
    return path;
  };
  std::vector<std::pair<Path, Path>> pairs;
  for (int i = 0; i < 400; ++i) {
    Path ring = randomPath(static_cast<size_t>(count(engine)));
    ring.push_back(ring.front());
    pairs.emplace_back(randomPath(static_cast<size_t>(count(engine))), std::move(ring));
  }
  const auto stretches = [](const std::pair<Path, Path>& pair) {
    const MeasuredLine line(pair.first);
    const MeasuredLine other(pair.second);
    Paths untangled = Untangle({pair.second});
    untangled.push_back(Offset(pair.first, 1.5));
    return std::tuple{StretchesInside(line, other).ToPaths(), StretchesApartFrom(line, other).ToPaths(), untangled};
  };
  std::vector<std::tuple<Paths, Paths, Paths>> forward;
  size_t cut = 0;
  for (const auto& pair : pairs) {
    forward.push_back(stretches(pair));
    cut += std::get<0>(forward.back()).size() > 1;
  }
  for (size_t i = pairs.size(); i-- > 0;) EXPECT_EQ(stretches(pairs[i]), forward[i]) << "pair " << i;
  EXPECT_GT(cut, 200U);
}

}  // namespace
}  // namespace tevrin::host
