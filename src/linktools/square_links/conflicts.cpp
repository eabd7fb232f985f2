#include "linktools/square_links/conflicts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <optional>
#include <ranges>
#include <set>
#include <unordered_map>
#include <utility>

#include "containers/envelope_index.h"
#include "linktools/square_links/router.h"
#include "linktools/square_links/touch_count.h"
#include "tevrinlib/tolerance.h"

namespace tevrin::squaring {
namespace {

constexpr int kMostPasses = 20;
constexpr int kMostConflicts = 9999;

// The box of a route whose segments all run level or upright, and the length of its shortest segment. Two such
// segments can touch only when their boxes lie within tolerance / shortest of each other (the collinear test of
// SegmentsTouch lets them stand that far apart), plus a rounding margin. The coordinates are kept well inside the
// range where differences and products stay exact to a few units in the last place.
struct SquareShape {
  WKSEnvelope box;
  double shortest = 0;
  double largest = 0;
};

constexpr double kLargestCoordinate = 1e150;
constexpr double kShortestSegment = 1e-150;

std::optional<SquareShape> SquareShapeOf(const std::vector<WKSPoint>& points) {
  SquareShape shape{WKSEnvelope::Of(points), std::numeric_limits<double>::infinity(), 0};
  for (size_t i = 0; i < points.size(); ++i) {
    const WKSPoint p = points[i];
    const double size = std::max(std::abs(p.x), std::abs(p.y));
    if (!(size <= kLargestCoordinate)) return std::nullopt;
    shape.largest = std::max(shape.largest, size);
    if (i == 0) continue;
    const WKSPoint q = points[i - 1];
    double length = 0;
    if (p.x == q.x) {
      length = std::abs(p.y - q.y);
    } else if (p.y == q.y) {
      length = std::abs(p.x - q.x);
    }
    if (!(length >= kShortestSegment)) return std::nullopt;
    shape.shortest = std::min(shape.shortest, length);
  }
  return shape;
}

WKSEnvelope BoxOf(WKSPoint p, WKSPoint q) {
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// False whenever in doubt.
bool LieApart(WKSPoint p1, WKSPoint p2, const WKSEnvelope& box, double margin) {
  return std::min(p1.x, p2.x) - box.xMax > margin || box.xMin - std::max(p1.x, p2.x) > margin ||
         std::min(p1.y, p2.y) - box.yMax > margin || box.yMin - std::max(p1.y, p2.y) > margin;
}

using MaybeShape = std::optional<SquareShape>;

int CountTouches(const std::vector<WKSPoint>& a, const MaybeShape& shapeA, const std::vector<WKSPoint>& b,
                 const MaybeShape& shapeB, int limit, double tolerance) {
  // Between two square routes, pairs of segments too far apart to touch are passed over.
  const bool bothSquare = shapeA && shapeB;
  double margin = std::numeric_limits<double>::infinity();
  if (bothSquare) {
    margin = 2 * std::max(tolerance, 0.0) / std::min(shapeA->shortest, shapeB->shortest) +
             1e-9 * (1 + std::max(shapeA->largest, shapeB->largest));
  }
  int count = 0;
  for (size_t i = 1; i < a.size(); ++i) {
    if (bothSquare && LieApart(a[i - 1], a[i], shapeB->box, margin)) continue;
    for (size_t j = 1; j < b.size(); ++j) {
      if (bothSquare && LieApart(a[i - 1], a[i], BoxOf(b[j - 1], b[j]), margin)) continue;
      if (SegmentsTouch(a[i - 1], a[i], b[j - 1], b[j], tolerance) && ++count > limit) return count;
    }
  }
  return count;
}

int CountCrossings(const LinkRoute& a, const MaybeShape& shapeA, const LinkRoute& b, const MaybeShape& shapeB,
                   int limit, double tolerance) {
  const int touches = CountTouches(a.points, shapeA, b.points, shapeB, limit, tolerance);
  const bool sameStart = EqualPoints(a.FromPoint(), b.FromPoint(), tolerance);
  const bool sameEnd = EqualPoints(a.ToPoint(), b.ToPoint(), tolerance);
  const bool aFollows = EqualPoints(a.FromPoint(), b.ToPoint(), tolerance);
  const bool bFollows = EqualPoints(a.ToPoint(), b.FromPoint(), tolerance);
  if (a.BendCount() > 0 || b.BendCount() > 0) return touches - (sameStart || aFollows) - (sameEnd || bFollows);
  // Two straight links count as overlapping when they are twins, and also when one runs on from the other.
  if ((sameStart && sameEnd) || aFollows || bFollows) return 2;
  return touches - (sameStart || sameEnd);
}

// The lower the better.
struct Score {
  int conflicts = 0;
  int bends = 0;

  bool IsGoodEnough() const { return conflicts == 0 && bends < 2; }
  friend auto operator<=>(const Score&, const Score&) = default;
};

struct Choice {
  Score score;
  // Nothing when the route that the link has is still the best.
  std::optional<std::pair<Side, Side>> sides;
};

WKSEnvelope ExtentOf(std::span<LinkRoute* const> routes) {
  WKSEnvelope extent;
  for (const LinkRoute* route : routes) extent.Unite(route->extent);
  return extent;
}

using PointKey = std::pair<double, double>;

PointKey KeyOf(WKSPoint point) { return {point.x, point.y}; }

// Ends that the tolerance takes for one though they differ. Where there are none, two routes share an end exactly
// when the conflict count says they do.
bool HasNearlyEqualEnds(std::span<LinkRoute* const> routes, double tolerance) {
  std::vector<WKSPoint> ends;
  for (const LinkRoute* route : routes) ends.insert(ends.end(), {route->FromPoint(), route->ToPoint()});
  const auto isOrdinary = [](WKSPoint end) {
    return std::abs(end.x) <= kLargestCoordinate && std::abs(end.y) <= kLargestCoordinate;
  };
  if (!std::ranges::all_of(ends, isOrdinary)) return true;
  std::ranges::sort(ends, {}, KeyOf);
  ends.erase(std::ranges::unique(ends).begin(), ends.end());
  // A sweep from left to right that keeps, by height, the ends no farther left than the tolerance. Within that window
  // two ends that lie within the tolerance in height are nearly equal, so the first such pair ends the sweep, and only
  // the few ends near the height of a new one need a look, however many ends share one column.
  const auto byHeight = [](WKSPoint a, WKSPoint b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); };
  std::set<WKSPoint, decltype(byHeight)> window(byHeight);
  size_t oldest = 0;
  for (size_t next = 0; next < ends.size(); ++next) {
    const WKSPoint end = ends[next];
    for (; oldest < next && end.x - ends[oldest].x > tolerance; ++oldest) window.erase(ends[oldest]);
    // Wide enough for the rounding of the differences that the comparison takes.
    const double reach = 2 * tolerance + 4 * std::numeric_limits<double>::epsilon() * std::abs(end.y);
    const double lowest = -std::numeric_limits<double>::infinity();
    for (auto near = window.lower_bound({lowest, end.y - reach}); near != window.end() && near->y <= end.y + reach;
         ++near) {
      if (EqualPoints(*near, end, tolerance)) return true;
    }
    window.insert(end);
  }
  return false;
}

// The conflicts of a route with all the square routes held, counted without walking them. Between two routes whose
// segments all run level or upright, whose shared ends are exactly equal and whose segments are not near the
// tolerance in length, every shared end is a touch, so that a pair never counts below zero; and while no pair can
// touch more often than the limit, the count stops at the limit only when the total reaches it. Then the count is
// the total of the touches, less one for each end shared with another route, and corrected for straight links,
// which count two against a twin or a link that runs on from them.
class HeldRoutes {
 public:
  HeldRoutes(std::span<LinkRoute* const> routes, double unitLength, double tolerance)
      : courses_(AllCourses(routes, unitLength, courseStarts_)),
        counter_(SpansOf(courses_), tolerance),
        others_(ExtentOf(routes)),
        held_(routes.size(), false) {
    PlaceSegments();
  }

  // Answers false when the route could not be taken in, after which no count is to be trusted.
  bool Hold(LinkRoute& route) { return Change(route, 1); }
  bool Release(LinkRoute& route) { return Change(route, -1); }

  // The routes held stay as they are until the next change.
  void BeginSearch() { ForgetTouches(); }

  // Nothing when this route, or a pair with one of the routes not held, falls outside what the count covers. The
  // link is the one being rerouted, with the route and extent that it has; its own part is taken out again.
  std::optional<int> CountConflicts(const LinkRoute& tried, const LinkRoute& link, double unitLength, int limit,
                                    double tolerance) const {
    const std::span<const WKSPoint> points = tried.points;
    const int segments = static_cast<int>(points.size()) - 1;
    const WKSEnvelope reach = link.extent.Expanded(unitLength);
    if (!Covers(reach, WKSEnvelope::Of(points)) || !counter_.CanHold(points)) return std::nullopt;
    const bool holdsLink = held_[static_cast<size_t>(link.rank)];
    // No pair touches more often than all together.
    const bool limitCoversPairs = limit >= segments * (kMostBends + 1) - 1;
    const WKSPoint from = tried.FromPoint();
    const WKSPoint to = tried.ToPoint();
    // The link has the same ends, so that it stands once at each.
    const int shared = (holdsLink ? 2 : 0) - EndsAt(ends_, from) - EndsAt(ends_, to);
    // Each segment touches the routes other than the link's own no fewer than zero times, so that with no straight
    // links to correct for and no routes held pair by pair, the count reaches the limit as soon as the segments
    // counted so far take it there. Those already counted in this search come first.
    const bool canStopEarly = limitCoversPairs && tried.BendCount() > 0 && otherCount_ == 0;
    std::array<const KnownTouches*, kMostBends + 2> known{};
    for (size_t i = 1; i < points.size(); ++i) known[i] = FindTouches(points[i - 1], points[i], reach, link);
    const uint32_t* places = PlacesOf(points, link);
    int touches = 0;
    for (const bool isKnown : {true, false}) {
      for (size_t i = 1; i < points.size(); ++i) {
        if ((known[i] != nullptr) != isKnown) continue;
        if (isKnown) {
          touches += known[i]->touches;
        } else {
          const uint32_t place = places ? places[i - 1] : counter_.PlaceOf(points[i - 1], points[i]).value_or(kNoPlace);
          touches += CountTouches(points[i - 1], points[i], place, reach, link, tolerance);
        }
        if (!limitCoversPairs && touches > limit) return std::nullopt;
        if (canStopEarly && touches + shared >= limit) return touches + shared;
      }
    }
    int count = touches + shared;
    if (tried.BendCount() == 0) {
      const int twins = EndsAt(straightBetween_, {KeyOf(from), KeyOf(to)}) - (holdsLink && link.BendCount() == 0);
      count += 2 * EndsAt(straightTo_, from) + 2 * EndsAt(straightFrom_, to) + 3 * twins -
               EndsAt(straightBetween_, {KeyOf(to), KeyOf(from)});
    }
    // The rest pair by pair; any of them could touch more often than the limit or count below zero.
    const bool outside = otherCount_ > 0 && others_.AnyMeeting(reach, [&](const LinkRoute* other) {
      if (other == &link) return false;
      const int crossings = CountRouteCrossings(tried, *other, limit, tolerance);
      count += crossings;
      return crossings < 0 || crossings != CountRouteCrossings(tried, *other, kMostTouches, tolerance);
    });
    if (outside) return std::nullopt;
    return count;
  }

 private:
  using Course = std::vector<WKSPoint>;
  static constexpr int kMostTouches = std::numeric_limits<int>::max() / 2;

  // Zero and minus zero are one coordinate, as the comparison of points has them.
  struct PointHash {
    size_t operator()(const PointKey& key) const {
      const CoordinateHash hash;
      return hash(key.first) ^ (hash(key.second) * 3);
    }
    size_t operator()(const std::pair<PointKey, PointKey>& key) const {
      return (*this)(key.first) ^ ((*this)(key.second) * 5);
    }
  };
  template <class Key>
  using Tally = std::unordered_map<Key, int, PointHash>;

  // Every route that a link can come to have: the one it has and, unless it keeps its path, one for each pair of
  // sides. The starts give by rank where each link's own lie among them all, and where the last of them end.
  static std::vector<Course> AllCourses(std::span<LinkRoute* const> routes, double unitLength,
                                        std::vector<size_t>& starts) {
    std::vector<Course> courses;
    LinkRoute tried;
    starts.clear();
    for (const LinkRoute* route : routes) {
      starts.push_back(courses.size());
      courses.push_back(route->points);
      if (route->state == RouteState::Preserved) continue;
      for (const Side fromSide : kSides) {
        for (const Side toSide : kSides) {
          tried.points = {route->FromPoint(), route->ToPoint()};
          if (RouteByCase(tried, fromSide, toSide, Pass::Conflict, unitLength)) courses.push_back(tried.points);
        }
      }
    }
    starts.push_back(courses.size());
    return courses;
  }

  // The places in the counter of the segments of every course, which a count finds among the few courses of its
  // link rather than in the counter's large table.
  void PlaceSegments() {
    placeStarts_.assign(1, 0);
    for (const Course& course : courses_) {
      for (size_t i = 1; i < course.size(); ++i) {
        places_.push_back(counter_.PlaceOf(course[i - 1], course[i]).value_or(kNoPlace));
      }
      placeStarts_.push_back(places_.size());
      coursePoints_.insert(coursePoints_.end(), course.begin(), course.end());
    }
  }

  static bool SameBits(WKSPoint a, WKSPoint b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
  }

  // The places of the segments of a route that is one of the link's courses, coordinates compared bit for bit as the
  // counter does; nothing for any other route.
  const uint32_t* PlacesOf(std::span<const WKSPoint> points, const LinkRoute& link) const {
    const auto rank = static_cast<size_t>(link.rank);
    for (size_t c = courseStarts_[rank]; c < courseStarts_[rank + 1]; ++c) {
      // A course has one point more than segments, and the points of the courses before it lie before its own.
      const size_t segments = placeStarts_[c + 1] - placeStarts_[c];
      if (segments + 1 != points.size()) continue;
      const auto course = std::span(coursePoints_).subspan(placeStarts_[c] + c, segments + 1);
      if (std::ranges::equal(course, points, SameBits)) return places_.data() + placeStarts_[c];
    }
    return nullptr;
  }

  static std::vector<std::span<const WKSPoint>> SpansOf(const std::vector<Course>& courses) {
    return {courses.begin(), courses.end()};
  }

  static bool Covers(const WKSEnvelope& outer, const WKSEnvelope& inner) {
    return outer.xMin <= inner.xMin && outer.yMin <= inner.yMin && inner.xMax <= outer.xMax && inner.yMax <= outer.yMax;
  }

  // The candidate routes of a link share many of their segments, whose touches with the routes other than the link's
  // own are kept in a small table that is never more than half full.
  struct KnownTouches {
    WKSPoint from;
    WKSPoint to;
    WKSEnvelope reach;
    const LinkRoute* link = nullptr;
    int touches = 0;
    // Left over from an earlier search unless it is the present one.
    uint64_t search = 0;
  };
  static constexpr size_t kKnownSlots = 256;

  void ForgetTouches() {
    ++search_;
    knownCount_ = 0;
  }

  static size_t SlotOf(WKSPoint p, WKSPoint q) {
    const CoordinateHash hash;
    return (hash(p.x) ^ (hash(p.y) * 3) ^ (hash(q.x) * 5) ^ (hash(q.y) * 7)) % kKnownSlots;
  }

  const KnownTouches* FindTouches(WKSPoint p, WKSPoint q, const WKSEnvelope& reach, const LinkRoute& link) const {
    for (size_t slot = SlotOf(p, q);; slot = (slot + 1) % kKnownSlots) {
      const KnownTouches& known = known_[slot];
      if (known.search != search_) return nullptr;
      if (known.from == p && known.to == q && known.reach == reach && known.link == &link) return &known;
    }
  }

  // The place is the segment's in the counter, if it has one.
  int CountTouches(WKSPoint p, WKSPoint q, uint32_t place, const WKSEnvelope& reach, const LinkRoute& link,
                   double tolerance) const {
    int touches = counter_.Touches(p, q, reach, place == kNoPlace ? std::nullopt : std::optional(place));
    if (held_[static_cast<size_t>(link.rank)]) {
      for (size_t j = 1; j < link.points.size(); ++j) {
        touches -= SegmentsTouch(p, q, link.points[j - 1], link.points[j], tolerance);
      }
    }
    if (knownCount_ >= kKnownSlots / 2) return touches;
    size_t slot = SlotOf(p, q);
    while (known_[slot].search == search_) slot = (slot + 1) % kKnownSlots;
    known_[slot] = {p, q, reach, &link, touches, search_};
    ++knownCount_;
    return touches;
  }

  template <class Key>
  static int EndsAt(const Tally<Key>& tally, const Key& key) {
    const auto found = tally.find(key);
    return found == tally.end() ? 0 : found->second;
  }
  static int EndsAt(const Tally<PointKey>& tally, WKSPoint point) { return EndsAt(tally, KeyOf(point)); }

  bool Change(LinkRoute& route, int weight) {
    ForgetTouches();
    const size_t rank = static_cast<size_t>(route.rank);
    // A route can be found only through its extent, which must therefore hold it.
    if (weight > 0) held_[rank] = counter_.CanHold(route.points) && Covers(route.extent, WKSEnvelope::Of(route.points));
    if (!held_[rank]) {
      weight > 0 ? others_.Add(&route) : others_.Remove(&route);
      otherCount_ += weight;
      return true;
    }
    const WKSPoint from = route.FromPoint();
    const WKSPoint to = route.ToPoint();
    ends_[KeyOf(from)] += weight;
    if (to != from) ends_[KeyOf(to)] += weight;
    if (route.BendCount() == 0) {
      straightFrom_[KeyOf(from)] += weight;
      straightTo_[KeyOf(to)] += weight;
      straightBetween_[{KeyOf(from), KeyOf(to)}] += weight;
    }
    return weight > 0 ? counter_.Add(route.points, route.extent, rank)
                      : counter_.Remove(route.points, route.extent, rank);
  }

  std::vector<size_t> courseStarts_;
  std::vector<Course> courses_;
  TouchCounter counter_;
  // By course, where the places of its segments start; kNoPlace for a segment that has none.
  static constexpr uint32_t kNoPlace = std::numeric_limits<uint32_t>::max();
  std::vector<size_t> placeStarts_;
  std::vector<uint32_t> places_;
  // The points of every course, one after another, so that a link's courses lie together.
  std::vector<WKSPoint> coursePoints_;
  // The routes held pair by pair.
  EnvelopeIndex<LinkRoute, &LinkRoute::extent> others_;
  int otherCount_ = 0;
  // By rank: whether a route is in the counter.
  std::vector<bool> held_;
  // Of the routes in the counter: how many have an end at a point; of the straight ones, how many start at a point,
  // end there, or run between two points.
  Tally<PointKey> ends_;
  Tally<PointKey> straightFrom_;
  Tally<PointKey> straightTo_;
  Tally<std::pair<PointKey, PointKey>> straightBetween_;
  // Since the last change, or in this search: the touches of the segments counted.
  mutable std::array<KnownTouches, kKnownSlots> known_{};
  uint64_t search_ = 1;
  mutable size_t knownCount_ = 0;
};

class Resolver {
 public:
  Resolver(std::span<LinkRoute* const> routes, double unitLength, double tolerance, ConflictCount counting)
      : unitLength_(unitLength), tolerance_(tolerance), index_(ExtentOf(routes)) {
    for (LinkRoute* route : routes) index_.Add(route);
    // Kept by rank only when the ranks number the routes.
    if (!std::ranges::equal(routes, std::views::iota(0, std::ssize(routes)), {}, &LinkRoute::rank)) return;
    for (const LinkRoute* route : routes) shapes_.push_back(SquareShapeOf(route->points));
    if (counting == ConflictCount::ByNeighbourhood) {
      counting = ManyNeighbours(routes) ? ConflictCount::InBulk : ConflictCount::Pairwise;
    }
    if (counting != ConflictCount::InBulk || HasNearlyEqualEnds(routes, tolerance)) return;
    held_.emplace(routes, unitLength, tolerance);
    for (LinkRoute* route : routes) {
      if (!held_->Hold(*route)) {
        held_.reset();
        return;
      }
    }
  }

  // Answers whether the link has a new route.
  bool ResolveConflicts(LinkRoute& route) {
    if (held_) held_->BeginSearch();
    hasNeighbours_ = false;
    const Choice best = ChooseSides(route);
    if (best.sides) Reroute(route, best.sides->first, best.sides->second);
    if (best.score.conflicts >= 2) Queue(route);
    return best.sides.has_value();
  }

  // Hands over the links that wait for another turn.
  std::vector<LinkRoute*> TakeQueue() {
    for (LinkRoute* route : queue_) route->state = RouteState::Free;
    return std::exchange(queue_, {});
  }

 private:
  // Counting in bulk pays for itself where the links have many neighbours each.
  bool ManyNeighbours(std::span<LinkRoute* const> routes) const {
    constexpr int64_t kManyOnAverage = 64;
    const int64_t enough = kManyOnAverage * std::ssize(routes);
    int64_t neighbours = 0;
    for (const LinkRoute* route : routes) {
      const bool found = index_.AnyMeeting(route->extent.Expanded(unitLength_),
                                           [&](const LinkRoute*) { return ++neighbours >= enough; });
      if (found) return true;
    }
    return false;
  }

  // Beyond the limit, the figure matters only when asked for.
  int CountConflicts(const LinkRoute& tried, const LinkRoute& link, int limit, bool exactBeyondLimit) {
    if (held_) {
      const std::optional<int> count = held_->CountConflicts(tried, link, unitLength_, limit, tolerance_);
      if (count && (*count < limit || !exactBeyondLimit)) return *count;
    }
    if (!std::exchange(hasNeighbours_, true)) {
      neighbours_ = index_.Meeting(link.extent.Expanded(unitLength_),
                                   [](const LinkRoute* a, const LinkRoute* b) { return a->rank < b->rank; });
      std::erase(neighbours_, &link);
    }
    const MaybeShape shape = SquareShapeOf(tried.points);
    int count = 0;
    for (const LinkRoute* neighbour : neighbours_) {
      count += CountCrossings(tried, shape, *neighbour, ShapeOf(*neighbour), limit, tolerance_);
      if (count >= limit) break;
    }
    return count;
  }

  Choice ChooseSides(const LinkRoute& route) {
    Choice best = {{CountConflicts(route, route, kMostConflicts, true), route.BendCount()}, std::nullopt};
    candidate_.points = route.points;
    for (const Side fromSide : kSides) {
      for (const Side toSide : kSides) {
        if (best.score.IsGoodEnough()) return best;
        if (!RouteByCase(candidate_, fromSide, toSide, Pass::Conflict, unitLength_)) continue;
        if (best.score.conflicts == 0 && best.score.bends <= candidate_.BendCount()) continue;
        const Score score = {CountConflicts(candidate_, route, best.score.conflicts + 1, false),
                             candidate_.BendCount()};
        if (score < best.score) best = {score, std::pair(fromSide, toSide)};
      }
    }
    return best;
  }

  void Reroute(LinkRoute& route, Side fromSide, Side toSide) {
    if (fromSide != route.fromSide) QueueNeighbourRoutes(*route.fromNode, route);
    if (toSide != route.toSide) QueueNeighbourRoutes(*route.toNode, route);
    route.fromSide = fromSide;
    route.toSide = toSide;
    index_.Remove(&route);
    if (held_ && !held_->Release(route)) held_.reset();
    RouteByCase(route, fromSide, toSide, Pass::Conflict, unitLength_);
    if (held_ && !held_->Hold(route)) held_.reset();
    index_.Add(&route);
    if (std::cmp_less(route.rank, shapes_.size())) shapes_[route.rank] = SquareShapeOf(route.points);
  }

  MaybeShape ShapeOf(const LinkRoute& route) const {
    return std::cmp_less(route.rank, shapes_.size()) ? shapes_[route.rank] : SquareShapeOf(route.points);
  }

  void QueueNeighbourRoutes(const RouteNode& node, const LinkRoute& route) {
    for (const RoutePort& port : node.ports) {
      if (port.route != &route) Queue(*port.route);
    }
  }

  void Queue(LinkRoute& route) {
    if (route.state != RouteState::Free) return;
    queue_.push_back(&route);
    route.state = RouteState::Queued;
  }

  const double unitLength_;
  const double tolerance_;
  EnvelopeIndex<LinkRoute, &LinkRoute::extent> index_;
  std::vector<LinkRoute*> queue_;
  // By rank: the shape of each route as it stands.
  std::vector<MaybeShape> shapes_;
  // The routes as they stand, but for the link at hand; nothing where the diagram is not suited to bulk counts.
  std::optional<HeldRoutes> held_;
  // For the link at hand: the others within the unit length of its extent, found when first needed, and the route
  // being tried.
  std::vector<LinkRoute*> neighbours_;
  bool hasNeighbours_ = false;
  LinkRoute candidate_;
};

}  // namespace

int CountRouteCrossings(const LinkRoute& a, const LinkRoute& b, int limit, double tolerance) {
  return CountCrossings(a, SquareShapeOf(a.points), b, SquareShapeOf(b.points), limit, tolerance);
}

void ResolveAllConflicts(CancelPoller& poller, std::span<LinkRoute* const> routes, double unitLength, double tolerance,
                         ConflictCount counting) {
  Resolver resolver(routes, unitLength, tolerance, counting);
  for (LinkRoute* route : poller.WhileRunning(routes)) {
    if (route->state == RouteState::Free) resolver.ResolveConflicts(*route);
  }
  // After a pass that changes nothing, no later one would.
  bool changed = true;
  for (int pass = 0; pass < kMostPasses && std::exchange(changed, false); ++pass) {
    const std::vector<LinkRoute*> waiting = resolver.TakeQueue();
    for (LinkRoute* route : poller.WhileRunning(waiting)) changed |= resolver.ResolveConflicts(*route);
  }
}

}  // namespace tevrin::squaring
