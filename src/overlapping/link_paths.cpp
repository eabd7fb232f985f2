/*
 * Turns links into paths with cleaned courses, gives the longer ones a corridor between two end
 * groups, and merges groups whose ends lie close together. Links that share a node share one
 * LinkEnd, which lists their paths and carries the group. Reading has to finish before corridors
 * start, because the crowding test counts the paths at each end, and merging works on the groups
 * that this leaves. Paths and ends point at each other inside the network's containers, so those
 * elements must not move as more are added.
 */
#include "overlapping/link_paths.h"

#include <unordered_map>

#include "containers/envelope_index.h"
#include "tevrinlib/shapes.h"
#include "tevrinlib/tolerance.h"

namespace tevrin::corridors {
namespace {

class PathReader {
 public:
  PathReader(CorridorNetwork& network, ISpatialReference* reference) : network_(network), reference_(reference) {}

  void BuildLinkPath(ITevrinInMemoryFeatureLink* link) {
    const PerSide<ComPtr<ITevrinInMemoryFeatureNode>> nodes = {FromNodeOf(link), ToNodeOf(link)};
    if (!nodes.start || !nodes.end || IsSameObject(nodes.start, nodes.end)) return;
    const PerSide<WKSPoint> at = {PositionOf(nodes.start.Get(), reference_), PositionOf(nodes.end.Get(), reference_)};
    if (!at.start.IsFinite() || !at.end.IsFinite()) return;
    if (EqualPoints(at.start, at.end, network_.settings.tolerance)) return;
    Curve course = ReadCourse(*link, at);
    // Written this way round, the test also turns away a NaN length. It comes before anything is
    // added to the network, so a rejected link leaves neither a path nor an end behind.
    if (!(course.Length() > 0)) return;

    LinkPath& path = network_.paths.emplace_back();
    path.link = link;
    path.course = std::move(course);
    for (const Side side : kSides) {
      path.ends[side] = &GetOrCreateLinkEnd(nodes[side], at[side]);
      path.ends[side]->paths.push_back(&path);
    }
  }

 private:
  // The nodes take the place of the link's own first and last points.
  Curve ReadCourse(ITevrinInMemoryFeatureLink& link, PerSide<WKSPoint> ends) const {
    std::vector<WKSPoint> points = PointsOf(&link, reference_);
    if (points.size() < 2) return {};
    // The ends are replaced before the cleaning, so duplicates and detail are judged on the line
    // that will be used.
    points.front() = ends.start;
    points.back() = ends.end;
    int count = WKSPoint::MoveNonEmptyPoints(static_cast<int>(points.size()), points.data());
    count = WKSPoint::MakeNeighborsUnique(count, points.data());
    // A working width of 20 gives a detail of 0.2; thinning is left out when the tolerance is
    // already that coarse.
    if (const double detail = 0.01 * network_.settings.workingWidth; detail > network_.settings.tolerance) {
      WKSPoint::DouglasPoiker(count, points.data(), detail);
      count = WKSPoint::MoveNonEmptyPoints(count, points.data());
    }
    return CleanLinkPolyline(Curve(std::span(points).first(count), reference_));
  }

  LinkEnd& GetOrCreateLinkEnd(const ComPtr<ITevrinInMemoryFeatureNode>& node, WKSPoint at) {
    // A node seen for the first time gets a null slot here, and filling it through the reference
    // lets later links find the same end.
    LinkEnd*& end = linkEndIndex_[node.Get()];
    if (!end) {
      const double side = 2 * network_.settings.workingWidth;
      // The size is taken before the insertion, so an end's number is its index in linkEnds.
      end = &network_.linkEnds.emplace_back(
          LinkEnd{node, network_.linkEnds.size(), at, at, WKSEnvelope::Around(at, side, side), {}});
    }
    return *end;
  }

  CorridorNetwork& network_;
  ISpatialReference* reference_;
  std::unordered_map<const ITevrinInMemoryFeatureNode*, LinkEnd*> linkEndIndex_;
};

// All links of a node overlap near it, and sorting that out takes time with nearly the cube of their number: a hub of
// 2,000 links takes seconds, one of 20,000 would take hours, for a bundle that is too wide to be read.
bool EndsAtOvercrowdedNode(const LinkPath& path) {
  constexpr size_t kMostLinksAtNode = 2000;
  return std::max(path.ends.start->paths.size(), path.ends.end->paths.size()) > kMostLinksAtNode;
}

void StartCorridor(CorridorNetwork& network, LinkPath& path) {
  for (const Side side : kSides) {
    // Only an end without a group gets a new one, so all corridors starting from a shared node
    // meet in the same group. Both groups must exist before the corridor is made from them.
    if (!path.ends[side]->group) AddLinkEndToGroup(*network.NewGroup(), *path.ends[side]);
  }
  BuildCorridorArea(network.NewCorridorFromPath(path, {path.ends.start->group, path.ends.end->group}), network.settings,
                    &network.lineBuffers);
}

Curve WithoutClosedParts(const Curve& line, const std::vector<Curve>& parts) {
  std::vector<WKSPoint> points;
  for (const Curve& part : parts) {
    const std::optional<bool> isClosed = part.IsClosed();
    if (!isClosed) return {};
    // The open parts are strung together in their given order, which closes the gap where a loop
    // was taken out.
    if (!*isClosed) points.insert(points.end(), part.Points().begin(), part.Points().end());
  }
  return line.WithPoints(points);
}

}  // namespace

void ReadLinkPaths(CorridorNetwork& network, const LinkFeatures& links, ISpatialReference* reference,
                   CancelPoller& cancel) {
  PathReader reader(network, reference);
  for (ITevrinInMemoryFeatureLink* link : cancel.WhileRunning(links)) reader.BuildLinkPath(link);
  for (LinkPath& path : cancel.WhileRunning(network.paths)) {
    // A path that fails this test stays in the network without a corridor, and its ends may be
    // left without a group.
    if (path.course.Length() > network.settings.ShortLimit() && !EndsAtOvercrowdedNode(path)) {
      StartCorridor(network, path);
    }
  }
}

void MergeNearbyEndGroups(CorridorNetwork& network, CancelPoller& cancel) {
  const std::vector<LinkEnd*> ends = network.LinkEnds();
  EnvelopeIndex<LinkEnd> later(network.Extent());
  for (LinkEnd* end : ends) {
    if (end->group) later.Add(end);
  }
  for (LinkEnd* end : cancel.WhileRunning(ends)) {
    if (!end->group) continue;
    // Taking the end out before the search keeps it from meeting itself and has each pair looked
    // at once, from whichever end comes first.
    later.Remove(end);
    for (const LinkEnd* other : later.Meeting(end->envelope, CompareByEnvelopeMax())) {
      // Groups are read afresh for each pair, since an earlier merge may have changed them. A
      // merge can also bring in a corridor that rules out a later one, so the order of the ends
      // affects the result.
      if (CanMergeLinkEnds(*end, *other, network.settings.workingWidth)) MergeEndGroups(other->group, end->group);
    }
  }
}

bool CanMergeLinkEnds(const LinkEnd& a, const LinkEnd& b, double width) {
  if (!a.group || !b.group || !a.envelope.Contains(b.original)) return false;
  if (a.original == b.original) return true;
  // The limit itself is excluded: with a width of 10, ends 9.9 apart may merge and ends 10 apart
  // may not.
  if (a.original.DistanceSquared(b.original) >= width * width) return false;
  // Merging two groups that a corridor joins would leave that corridor starting and ending in the
  // same group.
  return a.group == b.group || std::ranges::none_of(a.group->corridors, [&](const Corridor* corridor) {
           return corridor->Joins(a.group, b.group);
         });
}

Curve CleanLinkPolyline(const Curve& line) {
  constexpr double kSameStart = 0.001;
  Curve clean = line.Simplified();
  auto parts = clean.Parts();
  // Each round that finds a loop shortens the line.
  for (double before = line.Length(); parts && parts->size() > 1; parts = clean.Parts()) {
    clean = WithoutClosedParts(clean, *parts).Simplified();
    // The exchange stores the new length and compares it with the previous one. Going from 100 to
    // 80 allows another round; staying at 80 stops, as otherwise a line whose several parts are
    // all open could loop forever.
    if (!(clean.Length() < std::exchange(before, clean.Length()))) break;
  }
  if (!parts) return {};
  // Simplifying may turn the line round, while callers rely on it running from the start node to
  // the end node.
  return clean.FromPoint().Distance(line.FromPoint()) > kSameStart ? clean.Reversed() : clean;
}

}  // namespace tevrin::corridors
