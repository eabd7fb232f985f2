#include "overlapping/node_solver.h"

#include <numbers>

#include "overlapping/curve_ends.h"

namespace tevrin::corridors {
namespace {

// Beyond this deviation, 75 degrees, two corridors are too nearly parallel for one to be drawn out to the other.
constexpr double kExtensionLimit = 75 * std::numbers::pi / 180;

// The end of a piece at the node.
struct PieceEnd {
  const Curve& curve;
  Side side;

  CorridorEnd Segment() const { return {curve.PointAt(side), InwardDirection(curve, side)}; }

  // How much of the piece would go if the node lay at the place.
  double LengthCutOff(WKSPoint place) const {
    const auto foot = curve.ProjectPoint(place, TangentAt(side));
    return foot ? RatioFrom(side, foot->ratio) * curve.Length() : 0;
  }
};

std::optional<LineMeeting> MeetEndSegments(const CorridorEnd& a, const CorridorEnd& b, double tolerance) {
  const double cross = std::abs(a.direction.Cross(b.direction));
  const double dot = std::abs(a.direction.Dot(b.direction));
  if (cross <= tolerance || (dot > tolerance && cross / dot < kNearlyParallel)) return {};
  return MeetLines(a, b);
}

// On the piece that ends nearest to its projection.
std::optional<WKSPoint> ProjectOnEither(const PieceEnd& a, const PieceEnd& b, WKSPoint point,
                                        const Settings& settings) {
  const auto onA = ProjectNearEnd(a.curve, a.side, point, settings);
  const auto onB = ProjectNearEnd(b.curve, b.side, point, settings);
  if (!onA || !onB) return {};
  return onB->at.Distance(b.Segment().point) > onA->at.Distance(a.Segment().point) ? onA->at : onB->at;
}

}  // namespace

std::optional<WKSPoint> SolvePiecePairPosition(const PathPiece& pieceA, const PathPiece& pieceB, const LinkEnd& end,
                                               double deviation, const Settings& settings) {
  const PieceEnd a = {pieceA.geometry, pieceA.path->SideAt(end)};
  const PieceEnd b = {pieceB.geometry, pieceB.path->SideAt(end)};
  if (a.curve.Points().size() < 2 || b.curve.Points().size() < 2) return {};
  const double reach = settings.LongLimit() + 2 * std::max(std::abs(pieceA.offset), std::abs(pieceB.offset));
  // A piece that comes back past the node is near it in the plane, but not along its route.
  const auto isNear = [&](std::optional<WKSPoint> place) {
    return place && place->Distance(end.original) <= reach &&
           std::max(a.LengthCutOff(*place), b.LengthCutOff(*place)) <= 2 * reach;
  };

  if (const auto crossing = CrossingNearEnd(a.curve, a.side, b.curve); isNear(crossing)) return crossing;

  const auto meeting = MeetEndSegments(a.Segment(), b.Segment(), settings.tolerance);
  const bool meetsNear = meeting && isNear(meeting->at);
  if (meetsNear && meeting->intoFirst < 0 && meeting->intoSecond < 0) return meeting->at;

  if (deviation < kExtensionLimit) {
    if (const auto hit = a.curve.ExtensionTo(b.curve, a.side); isNear(hit)) return hit;
    if (const auto hit = b.curve.ExtensionTo(a.curve, b.side); isNear(hit)) return hit;
  }
  if (meetsNear && deviation <= kExtensionLimit) return meeting->at;

  const auto projection = ProjectOnEither(a, b, end.position, settings);
  return isNear(projection) ? projection : std::nullopt;
}

}  // namespace tevrin::corridors
