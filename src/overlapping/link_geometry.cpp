#include "overlapping/link_geometry.h"

#include <numbers>

#include "overlapping/curve_ends.h"
#include "overlapping/link_paths.h"

namespace tevrin::corridors {
namespace {

// The corner in which the lines of the two end segments meet, if there is a usable one.
struct Corner {
  std::optional<Joint> joint;
  // Between the two segments: pi when the piece runs straight on, and 0 when it doubles back or they are parallel.
  double angle = 0;
};

Curve ReachingCorner(const Curve& curve, Side side, WKSPoint corner, double intoEndSegment) {
  return intoEndSegment <= 0 ? WithEndAdded(curve, side, corner) : WithEndMovedTo(curve, side, corner);
}

// NOLINTNEXTLINE(misc-no-recursion): once at most
Corner FindCorner(const Curve& line, const Curve& piece, bool maySkipSegment, const Settings& settings) {
  const CorridorEnd last = {line.ToPoint(), InwardDirection(line, Side::End)};
  const CorridorEnd first = {piece.FromPoint(), InwardDirection(piece, Side::Start)};
  const double cross = first.direction.Cross(last.direction);
  if (std::abs(cross) <= settings.tolerance) return {};
  const double angle = std::abs(std::atan2(cross, first.direction.Dot(last.direction)));
  const Corner none = {{}, angle};
  if (angle <= kNearlyParallel) return none;

  const auto [at, intoLine, intoPiece] = MeetLines(last, first);
  if (intoLine > 1) return none;
  if (intoPiece > 1) {
    if (!maySkipSegment || piece.Points().size() < 3 || first.direction.Norm() > settings.gap) return none;
    const Curve rest = piece.WithPoints(piece.Points().subspan(1));
    return rest ? FindCorner(line, rest, false, settings) : none;
  }
  const bool isSpike = intoLine <= 0 && intoPiece <= 0 &&
                       std::min(at.Distance(last.point), at.Distance(first.point)) > settings.LongLimit();
  if (isSpike) return none;
  return {Joint{ReachingCorner(line, Side::End, at, intoLine), ReachingCorner(piece, Side::Start, at, intoPiece)},
          angle};
}

std::optional<WKSPoint> ExtendToMeet(const Curve& curve, Side side, const Curve& target, const Settings& settings) {
  const auto hit = curve.ExtensionTo(target, side);
  return hit && hit->Distance(curve.PointAt(side)) <= settings.LongLimit() ? hit : std::nullopt;
}

std::optional<CurvePoint> NearestPointWithin(WKSPoint point, const Curve& curve, double radius) {
  const auto nearest = curve.ProjectPoint(point);
  return nearest && nearest->distance <= radius ? nearest : std::nullopt;
}

// Cuts one of the two where the other would run into it or, failing that, where it comes closest.
Joint JoinByExtension(const Joint& joint, const Settings& settings) {
  const auto& [line, piece] = joint;
  const auto cutPiece = [&](WKSPoint at) { return Joint{joint.line, CutAtPoint(joint.piece, Side::Start, at)}; };
  const auto cutLine = [&](WKSPoint at) { return Joint{CutAtPoint(joint.line, Side::End, at), joint.piece}; };
  if (const auto hit = ExtendToMeet(line, Side::End, piece, settings)) return cutPiece(*hit);
  if (const auto hit = ExtendToMeet(piece, Side::Start, line, settings)) return cutLine(*hit);

  const auto onPiece = NearestPointWithin(line.ToPoint(), piece, 2 * settings.gap);
  const auto onLine = NearestPointWithin(piece.FromPoint(), line, 2 * settings.gap);
  if (onPiece && (!onLine || onLine->distance > onPiece->distance)) return cutPiece(onPiece->at);
  return onLine ? cutLine(onLine->at) : joint;
}

// Makes the curve end one gap short of the group, which leaves room for a slanted change of lane.
Curve StoppingShortOf(WKSPoint groupCentre, const Curve& curve, Side side, const Settings& settings) {
  const auto place = ProjectNearEnd(curve, side, groupCentre, settings);
  if (!place) return {};
  const double depth = RatioFrom(side, place->ratio);
  Curve abreast = curve;
  if (depth < 0) abreast = WithEndAdded(curve, side, place->at);
  if (depth > 0 && depth < 1) abreast = CutAtPoint(curve, side, place->at);
  return TrimByLength(abreast, side, settings.gap);
}

// Unless the two already touch, a segment connects them.
Curve AppendSegments(const Joint& joint, double tolerance) {
  if (joint.line.IsEmpty() || joint.piece.IsEmpty()) return {};
  const bool touch = joint.line.ToPoint().Distance(joint.piece.FromPoint()) <= tolerance;
  NewPoints points(joint.line.Points().begin(), joint.line.Points().end());
  points.insert(points.end(), joint.piece.Points().begin() + touch, joint.piece.Points().end());
  return joint.line.WithPoints(points);
}

Curve AppendPiece(const Curve& line, const PathPiece& piece, const Settings& settings) {
  if (!piece.geometry) return {};
  if (piece.geometry.IsEmpty()) return line;
  if (line.IsEmpty()) return piece.geometry;
  const std::optional<WKSPoint> crossing = CrossingNearEnd(line, Side::Start, piece.geometry);
  if (!crossing) return {};
  if (crossing->IsEmpty()) {
    const EndGroup& group = *piece.corridor->groups[piece.PathSideBeyond(Side::Start)];
    return AppendSegments(JoinAtCorner({line, piece.geometry}, group.centre, settings), settings.tolerance);
  }
  return AppendSegments({CutAtPoint(line, Side::End, *crossing), CutAtPoint(piece.geometry, Side::Start, *crossing)},
                        settings.tolerance);
}

// The links of a corridor fan in to their node over the last stretch.
Curve TrimForNode(const Curve& line, Side side, double gap) { return TrimByLength(line, side, 0.75 * gap); }

Curve BuildLinkPolyline(const LinkPath& path, const Settings& settings) {
  Curve line = path.course.WithPoints({});
  for (const PathPiece* piece : path.pieces) {
    if (line) line = AppendPiece(line, *piece, settings);
  }
  if (line.IsEmpty()) return {};

  for (const Side side : {Side::End, Side::Start}) line = TrimForNode(line, side, settings.gap);
  line = WithEndsAdded(line, {path.ends.start->position, path.ends.end->position});
  line = CleanLinkPolyline(line);

  const double detail = 0.1 * settings.gap;
  const bool generalizes =
      settings.generalizeResultingGeometries && detail > settings.tolerance && line.Length() >= settings.gap;
  return generalizes ? line.Generalized(detail) : line;
}

// A link that comes back close to itself is easily taken for a loop, or for a stub at a group, and cut short.
bool HasLostItsRoute(const LinkPath& path, const Curve& line, const Settings& settings) {
  double explained = 0;
  for (const Side side : kSides) {
    explained += settings.LongLimit() + path.ends[side]->position.Distance(path.ends[side]->original);
  }
  return path.course.Length() - line.Length() > std::max(explained, path.course.Length() / 2);
}

}  // namespace

Joint JoinAtCorner(const Joint& joint, WKSPoint groupCentre, const Settings& settings) {
  // At this angle or less, 30 degrees, the piece turns back towards the line.
  constexpr double kSharpestExtension = std::numbers::pi / 6;
  if (joint.line.Points().size() < 2 || joint.piece.Points().size() < 2) return joint;
  const Corner corner = FindCorner(joint.line, joint.piece, true, settings);
  if (corner.joint) return *corner.joint;
  if (corner.angle > kSharpestExtension) return JoinByExtension(joint, settings);
  return {StoppingShortOf(groupCentre, joint.line, Side::End, settings),
          StoppingShortOf(groupCentre, joint.piece, Side::Start, settings)};
}

void RebuildLinkGeometry(const LinkPath& path, const Settings& settings) {
  if (path.pieces.empty()) return;
  const FailureRecord failures;
  const Curve line = BuildLinkPolyline(path, settings);
  if (failures.IsClean() && !line.IsEmpty() && !HasLostItsRoute(path, line, settings)) {
    Noted(path.link->SetShape(line.Shape()));
  }
}

}  // namespace tevrin::corridors
