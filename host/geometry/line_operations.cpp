#include "host/geometry/line_operations.h"

#include "host/geometry/recycled_memory.h"

namespace tevrin::host {
namespace {

bool Coincide(WKSPoint a, WKSPoint b) { return a.Distance(b) <= RoundingNoise({a, b}); }

bool IsSpike(WKSPoint before, WKSPoint tip, WKSPoint after) {
  return (tip - before).Dot(after - tip) < 0 &&
         std::min(after.DistanceToSegment(before, tip), before.DistanceToSegment(tip, after)) <=
             RoundingNoise({before, tip, after});
}

// The two ends stay exactly where they are, unless they are all that is left and coincide.
Path WithoutSpikes(const Path& path) {
  Path kept = TakePointList();
  kept.reserve(path.size());
  for (const WKSPoint point : path) {
    while (kept.size() >= 2 && IsSpike(kept[kept.size() - 2], kept.back(), point)) kept.pop_back();
    if (kept.empty() || !Coincide(kept.back(), point)) kept.push_back(point);
  }
  if (kept.size() >= 2) kept.back() = path.back();
  return kept;
}

// A place that a line passes twice.
struct Return {
  double leftAt = 0;
  double backAt = 0;
  const Segment* backOn = nullptr;
};

// The first place of the segment, from a distance on, that the line comes back to, and its last return there.
std::optional<Return> FirstReturn(const MeasuredLine& line, const Segment& segment, double from) {
  const std::span<const Segment> all = line.Segments();
  const bool opensRing = &segment == &all.front() && all.front().from == all.back().to;
  std::optional<Return> first;
  const auto index = static_cast<size_t>(&segment - all.data());
  line.ForEachNearFrom(index + 2, segment.Box(), [&](const Segment& later) {
    if (&later <= &segment + 1 || (opensRing && &later == &all.back())) return;
    const std::optional<Stretch> contact = segment.Contact(later);
    if (!contact || contact->to < from) return;
    const double leftAt = std::max(contact->from, from);
    if (!first || leftAt <= first->leftAt) first = {leftAt, later.Locate(segment.PointAt(leftAt)), &later};
  });
  return first;
}

// Follows the path and, wherever it will come back to a place, skips ahead. What is skipped goes to the loops.
Path CutLoops(const Path& path, Paths& loops) {
  Path kept = WithoutSpikes(path);
  if (kept.size() < 4) return kept;
  const MeasuredLine line(kept);
  kept.resize(1);
  double reached = 0;
  for (const Segment* segment = line.Segments().data(); segment <= &line.Segments().back();) {
    const std::optional<Return> loop = FirstReturn(line, *segment, reached);
    if (!loop) {
      kept.push_back((segment++)->to);
      continue;
    }
    kept.push_back(segment->PointAt(loop->leftAt));
    Path& ring = loops.emplace_back(line.Extract({loop->leftAt, loop->backAt}).front());
    ring.back() = ring.front();
    reached = loop->backAt;
    segment = loop->backOn;
  }
  Path untangled = WithoutSpikes(kept);
  GivePointList(std::move(kept));
  return untangled;
}

// Casts a ray to the right and counts the edges that it passes.
bool IsInside(WKSPoint point, const MeasuredLine& rings) {
  bool inside = false;
  rings.ForEachNear({point.x, point.y, rings.Box().xMax, point.y}, [&](const Segment& edge) {
    const bool rises = edge.to.y > point.y;
    if ((edge.from.y > point.y) == rises) return;
    if (((edge.to - edge.from).Cross(point - edge.from) > 0) == rises) inside = !inside;
  });
  return inside;
}

double NoiseAlong(const MeasuredLine& line) {
  return 4 * RoundingNoise({line.Box().LowerLeft(), line.Box().UpperRight(), {line.Length(), 0}});
}

// Divides the line wherever it meets or leaves the other, and keeps the stretches whose middle passes the test.
template <class Test>
FlatParts SelectStretches(const MeasuredLine& line, const MeasuredLine& other, const Test& keeps) {
  if (line.IsEmpty()) return {};
  // Lines are divided by the hundred thousand, each into a few stretches.
  std::vector<double> cuts = SpareLists<double>::Take();
  cuts.insert(cuts.end(), {0, line.Length()});
  for (const Segment& segment : line.Segments()) {
    if (&segment != &line.Segments().front() && (&segment - 1)->part != segment.part) cuts.push_back(segment.start);
    other.ForEachNear(segment.Box(), [&](const Segment& met) {
      if (const auto contact = segment.Contact(met)) cuts.insert(cuts.end(), {contact->from, contact->to});
    });
  }
  std::ranges::sort(cuts);

  const double noise = NoiseAlong(line);
  std::vector<Stretch> kept = SpareLists<Stretch>::Take();
  bool keptPrevious = false;
  for (size_t i = 1; i < cuts.size(); ++i) {
    if (cuts[i] - cuts[i - 1] <= noise) continue;
    const double middle = (cuts[i - 1] + cuts[i]) / 2;
    const bool keep = keeps(line.SegmentAt(middle).PointAt(middle));
    if (keep && !keptPrevious) kept.push_back({cuts[i - 1] <= noise ? 0 : cuts[i - 1]});
    if (keep) kept.back().to = cuts[i] >= line.Length() - noise ? line.Length() : cuts[i];
    keptPrevious = keep;
  }

  FlatParts parts;
  parts.points = TakePointList();
  for (const Stretch stretch : kept) line.Extract(stretch, parts);
  SpareLists<double>::Give(std::move(cuts));
  SpareLists<Stretch>::Give(std::move(kept));
  return parts;
}

}  // namespace

void Reverse(Paths& parts) {
  std::ranges::reverse(parts);
  for (Path& path : parts) std::ranges::reverse(path);
}

Path Untangle(const Path& part, Paths& loops) { return CutLoops(part, loops); }

Paths Untangle(const Paths& parts) {
  Paths untangled;
  Paths loops;
  for (const Path& part : parts) {
    if (Path path = CutLoops(part, loops); path.size() >= 2) untangled.push_back(std::move(path));
  }
  std::ranges::move(loops, std::back_inserter(untangled));
  return untangled;
}

Path Offset(const Path& path, double distance) {
  // At this cosine of the turn the mitre reaches twice the distance.
  constexpr double kSharpestMitre = -0.5;
  Path source = WithoutSpikes(path);
  if (distance == 0 || source.size() < 2) {
    GivePointList(std::move(source));
    return path;
  }
  const auto normal = [&](size_t segment) { return (source[segment + 1] - source[segment]).Unit().Perp(false); };

  const size_t last = source.size() - 2;
  // Each corner gives one point, or two where it is bevelled.
  Path shifted = TakePointList();
  shifted.reserve(2 * source.size());
  shifted.push_back(source.front() + normal(0) * distance);
  for (size_t i = 1; i <= last; ++i) {
    const WKSPoint before = normal(i - 1);
    const WKSPoint after = normal(i);
    if (const double cosine = before.Dot(after); cosine >= kSharpestMitre) {
      shifted.push_back(source[i] + (before + after) * (distance / (1 + cosine)));
    } else {
      shifted.insert(shifted.end(), {source[i] + before * distance, source[i] + after * distance});
    }
  }
  shifted.push_back(source.back() + normal(last) * distance);

  // The inside of a bend turns a short end segment round, and there is no loop that would take it away.
  if (shifted.size() > 2 && (shifted[1] - shifted[0]).Dot(source[1] - source[0]) < 0) shifted.erase(shifted.begin());
  if (shifted.size() > 2 && (shifted.back() - shifted[shifted.size() - 2]).Dot(source.back() - source[last]) < 0) {
    shifted.pop_back();
  }
  GivePointList(std::move(source));
  Paths loops;
  Path untangled = CutLoops(shifted, loops);
  if (untangled.size() < 2) std::swap(untangled, shifted);
  GivePointList(std::move(shifted));
  return untangled;
}

std::optional<WKSPoint> TangentHit(const MeasuredLine& line, CurveEnd end, const MeasuredLine& target) {
  if (line.Length() == 0 || target.IsEmpty()) return {};
  const bool atEnd = end == CurveEnd::End;
  const WKSPoint origin = atEnd ? line.Segments().back().to : line.Segments().front().from;
  const WKSPoint heading = atEnd ? line.Segments().back().Direction() : -line.Segments().front().Direction();
  const double reach = origin.Distance(target.Box().Centre()) + target.Box().Width() + target.Box().Height();
  const Segment ray = {origin, origin + heading * reach, 0, reach};
  std::optional<double> nearest;
  target.ForEachNear(ray.Box(), [&](const Segment& met) {
    if (const auto contact = ray.Contact(met)) nearest = std::min(contact->from, nearest.value_or(reach));
  });
  if (!nearest) return {};
  return origin + heading * *nearest;
}

FlatParts StretchesInside(const MeasuredLine& line, const MeasuredLine& rings) {
  if (rings.IsEmpty()) return {};
  // A point counts as on an edge within the noise of that edge, which is below this. Most points lie far from every
  // edge, and that is quicker to see than the nearest edge.
  const auto mayTouch = [&](WKSPoint point) {
    const double reach =
        2 * RoundingNoise({point, rings.Box().LowerLeft(), rings.Box().UpperRight(), {rings.Length(), 0}});
    bool near = false;
    rings.ForEachNear({point.x - reach, point.y - reach, point.x + reach, point.y + reach}, [&](const Segment& edge) {
      near = near || point.DistanceToSegment(edge.from, edge.to) <= reach;
    });
    return near;
  };
  return SelectStretches(line, rings, [&](WKSPoint point) {
    return IsInside(point, rings) || (mayTouch(point) && rings.Nearest(point, CurveExtension::None).distance == 0);
  });
}

FlatParts StretchesApartFrom(const MeasuredLine& line, const MeasuredLine& other) {
  const double noise = NoiseAlong(line);
  return SelectStretches(line, other, [&](WKSPoint point) {
    return other.IsEmpty() || other.Nearest(point, CurveExtension::None).distance > noise;
  });
}

}  // namespace tevrin::host
