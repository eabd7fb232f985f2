/*
 * Places each node in two passes and then stores the result. The first pass works by group and
 * reads only corridor centre lines, giving a node a provisional position. The second works by
 * node: it gathers the pieces that end there, settles the position from them and changes their
 * geometry to fit. It needs the first pass done before it, since the provisional position is both
 * its fallback and the point the solver projects as a last resort. Storing comes last and changes
 * only the node's shape.
 */
#include "overlapping/node_placement.h"

#include <numbers>

#include "overlapping/curve_ends.h"
#include "overlapping/group_angles.h"
#include "overlapping/node_solver.h"
#include "tevrinlib/shapes.h"

namespace tevrin::corridors {
namespace {

// Points that could not be found are passed over, so they do not pull the mean towards the origin.
class MeanPoint {
 public:
  void Add(std::optional<WKSPoint> point) {
    if (!point) return;
    sum_ += *point;
    ++count_;
  }

  WKSPoint Or(WKSPoint fallback) const { return count_ > 0 ? sum_ / count_ : fallback; }

 private:
  WKSPoint sum_;
  double count_ = 0;
};

// Of equally large corridors the last one counts.
void PlaceEndOnCorridor(const EndGroup& group, LinkEnd& end) {
  // Stands where no corridor of the group has a piece ending at this node, or no projection
  // succeeds.
  end.position = group.centre;
  size_t largest = 0;
  for (const Corridor* corridor : group.corridors) {
    const auto endsHere = [&](const auto& piece) { return piece->LinkEndAt(corridor->SideAt(&group)) == &end; };
    if (corridor->pieces.size() < largest || std::ranges::none_of(corridor->pieces, endsHere)) continue;
    if (const auto place = corridor->centre.ProjectPoint(end.original, CurveExtension::BothTangents)) {
      // Raised only after a projection succeeds, so a large corridor that gives none does not shut
      // out a smaller one.
      largest = corridor->pieces.size();
      end.position = place->at;
    }
  }
}

// Cuts the piece off, or draws it out, to the projection of the point, which it answers.
std::optional<WKSPoint> RefitPieceEnd(PathPiece& piece, Side side, WKSPoint point, const Settings& settings) {
  const Curve& curve = piece.geometry;
  const auto place = ProjectNearEnd(curve, side, point, settings);
  if (!place) return {};
  // The share of the piece that would go: at 0.1, a piece 50 long loses 5. Below 0 the foot lies
  // beyond the end, and at exactly 0 nothing changes.
  const double depth = RatioFrom(side, place->ratio);
  Curve refitted;
  if (depth >= 1) {
    // Nothing of the course is left before the foot, so a straight line from the far end replaces
    // it.
    refitted = WithEndAdded(curve.WithPoints(std::array{curve.PointAt(Opposite(side))}), side, place->at);
  } else if (depth > 0) {
    refitted = CutAtRatio(curve, side, place->ratio);
  } else if (depth < 0) {
    refitted = WithEndMovedTo(curve, side, place->at);
  }
  if (refitted) piece.geometry = refitted;
  return place->at;
}

struct CorridorPair {
  const Corridor* first = nullptr;
  const Corridor* second = nullptr;
  double deviation = std::numeric_limits<double>::max();  // from a right angle
};

// The two corridors that meet most squarely fix the node best.
CorridorPair PickCorridorPair(const LinkEnd& end, const std::vector<const Corridor*>& corridors) {
  std::vector<WKSPoint> directions;
  for (const Corridor* corridor : corridors)
    directions.push_back(corridor->ends[corridor->SideAt(end.group)].direction);
  CorridorPair best;
  for (size_t i = 0; i < corridors.size() && best.deviation > 0; ++i) {
    for (size_t j = i + 1; j < corridors.size(); ++j) {
      // Directions at 0, 80 and 170 degrees give deviations of 10, 80 and 0, so the last two are
      // picked.
      const double deviation =
          std::abs(std::abs(AngleToDirection(directions[i], directions[j])) - std::numbers::pi / 2);
      if (deviation < best.deviation) best = {corridors[i], corridors[j], deviation};
    }
  }
  return best;
}

WKSPoint SolveLinkEndPosition(const LinkEnd& end, const std::vector<PathPiece*>& pieces, const CorridorPair& pair,
                              const Settings& settings) {
  // Two pieces in one corridor and three in the other give up to six places to average.
  MeanPoint mean;
  for (const PathPiece* a : pieces) {
    if (a->corridor != pair.first) continue;
    for (const PathPiece* b : pieces) {
      if (b->corridor == pair.second) mean.Add(SolvePiecePairPosition(*a, *b, end, pair.deviation, settings));
    }
  }
  return mean.Or(end.original);
}

}  // namespace

void PlaceGroupEnds(const EndGroup& group) {
  for (LinkEnd* end : group.ends) PlaceEndOnCorridor(group, *end);
}

void PlaceLinkEnd(LinkEnd& end, const Settings& settings) {
  std::vector<PathPiece*> pieces;
  std::vector<const Corridor*> corridors;
  for (const LinkPath* path : end.paths) {
    PathPiece* piece = path->PieceAt(path->SideAt(end));
    if (!piece) continue;
    pieces.push_back(piece);
    if (std::ranges::find(corridors, piece->corridor) == corridors.end()) corridors.push_back(piece->corridor);
  }
  const auto refitPiecesTo = [&](WKSPoint point) {
    MeanPoint feet;
    for (PathPiece* piece : pieces) feet.Add(RefitPieceEnd(*piece, piece->path->SideAt(end), point, settings));
    return feet;
  };

  if (corridors.size() == 1) {
    // With a single corridor there is no crossing to solve, so the node follows the feet of its
    // original place.
    end.position = refitPiecesTo(end.original).Or(end.position);
  } else if (corridors.size() > 1) {
    // Solved before any refit, because the solver reads the pieces' ends as they are.
    end.position = SolveLinkEndPosition(end, pieces, PickCorridorPair(end, corridors), settings);
    refitPiecesTo(end.position);
  }
}

void WriteBackLinkEnd(const LinkEnd& end, ISpatialReference* reference, double tolerance) {
  // A NaN distance would not compare as within the tolerance, hence the separate test for finite
  // coordinates.
  if (!end.position.IsFinite() || end.position.Distance(end.original) <= tolerance) return;
  const auto node = Query<INodeShape>(end.node);
  const auto point = MakePoint(end.position, reference);
  if (node && point) Noted(node->SetShape(point.Get()));
}

}  // namespace tevrin::corridors
