/*
 * Finds the bends for a link and scales them to its ends. For a link that runs along neither axis,
 * RouteByCase forms the case, PatternFor picks its row, and Resolve turns the symbolic coordinates
 * into numbers. Such a route is written only once a pattern with bends is found.
 */
#include "linktools/square_links/router.h"

#include "linktools/square_links/route_tables.h"

namespace tevrin::squaring {
namespace {

Quadrant QuadrantOf(WKSPoint delta) {
  if (delta.y > 0) return delta.x > 0 ? Quadrant::UpRight : Quadrant::UpLeft;
  return delta.x > 0 ? Quadrant::DownRight : Quadrant::DownLeft;
}

const tables::Pattern& PatternFor(const tables::Case& when, const tables::Span& span, Pass pass) {
  if (pass == Pass::Conflict && !IsShort(span)) {
    for (const auto& row : std::ranges::equal_range(tables::kConflictRoutes, when, {}, &tables::ConflictRoute::when)) {
      if (row.where(span)) return row.pattern;
    }
  }
  // Each case has its row here, so the result needs no check against the end.
  return std::ranges::lower_bound(tables::kFirstRoutes, when, {}, &tables::FirstRoute::when)->pattern;
}

double Resolve(tables::Coordinate coordinate, double from, double to, double unitLength) {
  // In the order of Anchor. From 0 to 100, mx gives 50.
  const std::array anchors = {from, from + (to - from) * 0.5, to};
  return anchors[static_cast<size_t>(coordinate.anchor)] + coordinate.units * unitLength;
}

}  // namespace

bool RouteByCase(LinkRoute& route, Side fromSide, Side toSide, Pass pass, double unitLength) {
  const WKSPoint from = route.FromPoint();
  const WKSPoint to = route.ToPoint();
  const WKSPoint delta = to - from;
  // An exact test, so QuadrantOf never sees a zero. Coincident ends also stop here.
  if (delta.x == 0 || delta.y == 0) {
    route.SetRoute({});
    return true;
  }

  const tables::Pattern& pattern = PatternFor({QuadrantOf(delta), fromSide, toSide}, {delta, unitLength}, pass);
  if (pattern.count == tables::kNoRoute.count) return false;
  std::array<WKSPoint, kMostBends> bends;
  for (size_t i = 0; i < pattern.count; ++i) {
    bends[i] = {Resolve(pattern.bends[i].x, from.x, to.x, unitLength),
                Resolve(pattern.bends[i].y, from.y, to.y, unitLength)};
  }
  route.SetRoute(std::span(bends).first(pattern.count));
  return true;
}

}  // namespace tevrin::squaring
