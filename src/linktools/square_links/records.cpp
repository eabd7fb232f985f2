/*
 * Stores new bends between a link's unchanged ends, turns directions into angles and angles into
 * sides, and puts links in routing order.
 */
#include "linktools/square_links/records.h"

#include "framework/angles.h"

namespace tevrin::squaring {
namespace {

// A hair under pi / 4, so that rounding cannot tip a diagonal to the wrong side.
constexpr double kOctant = 0.7853981633974475;

}  // namespace

void LinkRoute::SetRoute(std::span<const WKSPoint> bends) {
  // Saved before the resize, after which the back is no longer sure to be the to point.
  const WKSPoint end = ToPoint();
  points.resize(bends.size() + 2);
  std::ranges::copy(bends, points.begin() + 1);
  points.back() = end;
  extent = WKSEnvelope::Of(points);
}

double SegmentAngle(WKSPoint start, WKSPoint end) {
  const WKSPoint way = (end - start).Unit();
  if (way.IsNull() || way.IsEmpty()) return 0;
  const auto arcCosine = [](double cosine) { return std::acos(std::min(cosine, 1.0)); };
  if (way.y > 0) return way.x > 0 ? arcCosine(way.x) : arcCosine(way.y) + kPi / 2;
  if (way.x <= 0) return arcCosine(-way.x) + kPi;
  // A direction exactly along +x yields 0 rather than 2 pi, which keeps the result below a full
  // turn.
  return way.x < 1 ? 2 * kPi - arcCosine(way.x) : 0;
}

Side SideFromAngle(double angle) {
  constexpr std::array kCounterClockwise = {Side::Right, Side::Top, Side::Left, Side::Bottom, Side::Right};
  // 3 pi / 4 is 3 octants, so index 2, left. The last octant gives index 4, hence the second
  // right.
  return kCounterClockwise[(static_cast<int>(angle / kOctant) + 1) / 2];
}

bool IsRoutedBefore(const LinkRoute* a, const LinkRoute* b) {
  if (a->weight != b->weight) return a->weight > b->weight;
  return a->FromPoint().DistanceSquared(a->ToPoint()) > b->FromPoint().DistanceSquared(b->ToPoint());
}

}  // namespace tevrin::squaring
