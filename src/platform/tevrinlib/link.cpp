#include "tevrinlib/link.h"

#include <ranges>

#include "containers/scratch_room.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/shapes.h"
#include "tevrinlib/tolerance.h"

namespace tevrin {
namespace {

WKSPoint PlaceOf(const AlgTevNode* node) { return node ? node->position : WKSPoint::Empty(); }

template <class Points>
void DropEmptyPoints(Points& points) {
  std::erase_if(points, [](WKSPoint point) { return point.IsEmpty(); });
}

// From the first of the points to the first one that lies apart from it; to the last one when none does.
template <class Points>
LinkSegment LeadingSegment(const Points& points, double tolerance) {
  if (points.empty()) return {WKSPoint::Empty(), WKSPoint::Empty()};
  for (const WKSPoint point : points) {
    if (!EqualPoints(point, points.front(), tolerance)) return {points.front(), point};
  }
  return {points.front(), points.back()};
}

// A segment that already runs along the direction needs no bend.
bool RunsStraight(WKSPoint start, WKSPoint end, bool alongX) { return alongX ? start.y == end.y : start.x == end.x; }

// The two bends of an orthogonal step that does not run straight; a step that is not orthogonal has the second alone.
std::pair<WKSPoint, WKSPoint> BendsOf(WKSPoint start, WKSPoint end, double breakPoint, bool alongX) {
  const WKSPoint middle = start + (end - start) * breakPoint;
  return {alongX ? WKSPoint{middle.x, start.y} : WKSPoint{start.x, middle.y},
          alongX ? WKSPoint{middle.x, end.y} : WKSPoint{end.x, middle.y}};
}

void AddBends(WKSPoint start, WKSPoint end, bool orthogonal, double breakPoint, bool alongX, VertexList& points) {
  if (RunsStraight(start, end, alongX)) return;
  const auto [first, second] = BendsOf(start, end, breakPoint, alongX);
  if (orthogonal) points.push_back(first);
  points.push_back(second);
}

// Bends each step of a link that has vertices, in new room, since each vertex may bring bends before it.
[[gnu::noinline]] void BendThroughVertices(WKSPoint previous, WKSPoint last, bool orthogonal, double breakPoint,
                                           bool alongX, VertexList& vertices) {
  DropEmptyPoints(vertices);
  // Each vertex brings at most two bends before it, and the last segment two more: room taken once.
  VertexList bent;
  if (!vertices.empty()) bent.reserve(vertices.size() * 3 + 2);
  for (const WKSPoint vertex : vertices) {
    AddBends(previous, vertex, orthogonal, breakPoint, alongX, bent);
    bent.push_back(vertex);
    previous = vertex;
  }
  AddBends(previous, last, orthogonal, breakPoint, alongX, bent);
  vertices = std::move(bent);
}

// The ends and the vertices that are there, from `from` to `to`, in place of what `points` held.
void FillCourse(const AlgTevLink& link, std::vector<WKSPoint>& points) {
  points.clear();
  points.reserve(link.vertices.size() + 2);
  points.push_back(PlaceOf(link.from));
  points.insert(points.end(), link.vertices.begin(), link.vertices.end());
  points.push_back(PlaceOf(link.to));
  DropEmptyPoints(points);
}

// A link has one segment more than vertices.
LinkSegment SegmentOf(const AlgTevLink& link, int index) {
  return {index == 0 ? link.from->position : link.vertices[index - 1],
          index == link.VertexCount() ? link.to->position : link.vertices[index]};
}

bool EndsAt(LinkSegment segment, WKSPoint point, double tolerance) {
  return EqualPoints(segment.start, point, tolerance) || EqualPoints(segment.end, point, tolerance);
}

bool SegmentsMeet(LinkSegment a, LinkSegment b, double tolerance) {
  const auto boxOf = [](LinkSegment segment) { return WKSEnvelope::Of(std::array{segment.start, segment.end}); };
  const auto straddles = [](LinkSegment segment, LinkSegment line) {
    const WKSPoint heading = line.end - line.start;
    return (heading.Cross(segment.start - line.start) < 0) != (heading.Cross(segment.end - line.start) < 0);
  };
  const auto endsOn = [tolerance](LinkSegment segment, LinkSegment line) {
    return segment.start.DistanceToSegment(line.start, line.end) <= tolerance ||
           segment.end.DistanceToSegment(line.start, line.end) <= tolerance;
  };
  return boxOf(a).Expanded(tolerance).Intersects(boxOf(b)) &&
         ((straddles(a, b) && straddles(b, a)) || endsOn(a, b) || endsOn(b, a));
}

}  // namespace

// A copy that has the name of its source takes it; otherwise it reads it from the feature that both share.
AlgTevLink::AlgTevLink(CopyOf /*tag*/, AlgTevLink& source)
    : feature(source.feature),
      featureEnds(source.featureEnds),
      from(source.from),
      to(source.to),
      flag(source.flag),
      nameRead_(source.nameRead_),
      name_(source.name_),
      fromPoint(source.fromPoint),
      toPoint(source.toPoint),
      deltaVector(source.deltaVector),
      flowDirection(source.flowDirection),
      original(&source),
      weight(source.weight),
      sortKey3(source.sortKey3) {
  featureTable = source.featureTable;
  source.original = this;
}

void AlgTevLink::ReadName() const {
  name_ = NameOf(feature.Get());
  nameRead_ = true;
}

void AlgTevLink::Reverse() {
  std::swap(from, to);
  std::swap(fromPoint, toPoint);
  deltaVector = -deltaVector;
  flag = !flag;
}

HRESULT AlgTevLink::GetVertices(ISpatialReference* reference, EndPoints ends) {
  std::vector<WKSPoint> points;
  const HRESULT status = LoadVerticesInArray(reference, points, ends);
  vertices.assign(points.begin(), points.end());
  return status;
}

HRESULT AlgTevLink::LoadVerticesInArray(ISpatialReference* reference, std::vector<WKSPoint>& points,
                                        EndPoints ends) const {
  points = PointsOf(feature.Get(), reference);
  if (points.size() < 2) {
    points.clear();
    return E_FAIL;
  }
  if (ends == EndPoints::Without) {
    points.pop_back();
    points.erase(points.begin());
  }
  return S_OK;
}

// The ends and the vertices that are there, from `from` to `to`.
std::vector<WKSPoint> AlgTevLink::Course() const {
  std::vector<WKSPoint> points;
  FillCourse(*this, points);
  return points;
}

std::vector<WKSPoint> AlgTevLink::CourseOfFeature(ISpatialReference* reference) const {
  std::vector<WKSPoint> points = PointsOf(feature.Get(), reference);
  if (!points.empty()) return points;
  points = Course();
  if (flag) std::ranges::reverse(points);
  return points;
}

LinkSegment AlgTevLink::GetFirstSegment(ISpatialReference* reference, double tolerance) const {
  return LeadingSegment(CourseOfFeature(reference), tolerance);
}

LinkSegment AlgTevLink::GetLastSegment(ISpatialReference* reference, double tolerance) const {
  const std::vector<WKSPoint> points = CourseOfFeature(reference);
  const LinkSegment backward = LeadingSegment(points | std::views::reverse, tolerance);
  return {backward.end, backward.start};
}

double AlgTevLink::Length(bool throughVertices) const {
  if (!throughVertices) return from && to ? from->position.Distance(to->position) : 0;
  const std::vector<WKSPoint> points = Course();
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += points[i].Distance(points[i - 1]);
  return length;
}

bool AlgTevLink::SimplyIntersect(const AlgTevLink& other, double tolerance) const {
  const LinkSegment otherEnds = {other.from->position, other.to->position};
  for (int i = 0; i <= VertexCount(); ++i) {
    const LinkSegment mine = SegmentOf(*this, i);
    for (int j = 0; j <= other.VertexCount(); ++j) {
      const LinkSegment theirs = SegmentOf(other, j);
      const auto bothLeave = [&](WKSPoint end) {
        return EndsAt(otherEnds, end, tolerance) && EndsAt(mine, end, tolerance) && EndsAt(theirs, end, tolerance);
      };
      if (!bothLeave(from->position) && !bothLeave(to->position) && SegmentsMeet(mine, theirs, tolerance)) return true;
    }
  }
  return false;
}

void AlgTevLink::GetDeltaVector(ITevrinLayer* layer, ISpatialReference* reference) {
  // Measured against the features, since the layout may already have moved its own nodes.
  WKSPoint start = PositionOf(FromNodeOf(feature.Get()).Get(), reference);
  WKSPoint end = PositionOf(ToNodeOf(feature.Get()).Get(), reference);
  if (flag) std::swap(start, end);
  GetDeltaVector(layer, reference, start, end);
}

void AlgTevLink::InsertLinkPoints(bool orthogonal, double breakPoint, vexoTevrinAlgoDirection direction) {
  if (!from || !to) return;
  const bool alongX = RunsAlongX(direction);
  WKSPoint previous = from->position + fromPoint;
  const WKSPoint last = to->position + toPoint;
  // Most links of a tree have no vertices: they take what their bends need, and nothing where they run straight.
  if (!vertices.empty()) return BendThroughVertices(previous, last, orthogonal, breakPoint, alongX, vertices);
  if (RunsStraight(previous, last, alongX)) return;
  const auto [first, second] = BendsOf(previous, last, breakPoint, alongX);
  vertices.reserve(orthogonal ? 2 : 1);
  if (orthogonal) vertices.push_back(first);
  vertices.push_back(second);
}

void AlgTevLink::RemovedStackedVertices(double tolerance) {
  WKSPoint previous = PlaceOf(from);
  size_t kept = 0;
  for (const WKSPoint vertex : vertices) {
    if (!vertex.IsEmpty() && !EqualPoints(vertex, previous, tolerance)) previous = vertices[kept++] = vertex;
  }
  if (kept > 0 && EqualPoints(previous, PlaceOf(to), tolerance)) --kept;
  vertices.resize(kept);
}

void AlgTevLink::RemovedAlignedVertices(double tolerance) {
  DropEmptyPoints(vertices);
  WKSPoint previous = PlaceOf(from);
  size_t kept = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const WKSPoint next = i + 1 < vertices.size() ? vertices[i + 1] : PlaceOf(to);
    const bool aligned =
        !previous.IsEmpty() && !next.IsEmpty() && vertices[i].DistanceToSegment(previous, next) <= tolerance;
    if (!aligned) previous = vertices[kept++] = vertices[i];
  }
  vertices.resize(kept);
}

ComPtr<IGeometry> AlgTevLink::BuildGeometry(ISpatialReference* reference, ComPtr<IShapeVertexList>* vertexList) const {
  // The host takes the first and the last point for the ends, so an end without a node still needs a point.
  WKSPoint start = PlaceOf(flag ? to : from);
  WKSPoint end = PlaceOf(flag ? from : to);
  if (start.IsEmpty() || end.IsEmpty()) {
    const std::vector<WKSPoint> present = CourseOfFeature(reference);
    if (present.empty()) return nullptr;
    if (start.IsEmpty()) start = present.front();
    if (end.IsEmpty()) end = present.back();
  }

  // The ends and the vertices that are there, in the feature's own direction. Answers how many points it laid.
  const auto layCourse = [&](WKSPoint* course) {
    size_t count = 0;
    course[count++] = start;
    const auto addVertex = [&](WKSPoint vertex) {
      if (!vertex.IsEmpty()) course[count++] = vertex;
    };
    if (flag) {
      std::ranges::for_each(vertices | std::views::reverse, addVertex);
    } else {
      std::ranges::for_each(vertices, addVertex);
    }
    course[count++] = end;
    return count;
  };
  // The host copies the points into the shape that it makes, so a short course is laid out on the stack.
  constexpr size_t kShortCourse = 32;
  if (vertices.size() + 2 > kShortCourse) {
    std::vector<WKSPoint> course(vertices.size() + 2);
    return MakePolyline(std::span(course.data(), layCourse(course.data())), reference, vertexList);
  }
  ScratchRoom<WKSPoint, kShortCourse> room;
  return MakePolyline(std::span(room.data(), layCourse(room.data())), reference, vertexList);
}

HRESULT AlgTevLink::RemoveLinkPointsAsked() const {
  const auto ends = Query<ILinkEndPoints>(feature.Get());
  return ends ? ends->RemoveVertices() : E_FAIL;
}

}  // namespace tevrin
