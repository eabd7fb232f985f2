#include "overlapping/piece_order.h"

#include <map>
#include <span>
#include <tuple>

#include "overlapping/centre_line.h"
#include "overlapping/left_relations.h"

namespace tevrin::corridors {
namespace {

Hand Mirrored(Hand hand) { return static_cast<Hand>(-static_cast<int>(hand)); }

// The side of the curve on which most of the line lies. A segment that changes sides counts for neither.
Hand SideOfPolyline(const Curve& line, const Curve& curve) {
  const std::span<const WKSPoint> points = line.Points();
  Hand current = Hand::Undecided;
  double left = 0;
  double right = 0;
  double onCurve = 0;  // before the line first leaves it
  for (size_t i = 0; i < points.size(); ++i) {
    const auto place = curve.ProjectPoint(points[i], CurveExtension::BothTangents);
    if (!place) return Hand::Undecided;
    const Hand hand = place->isOnRight ? Hand::Right : place->distance > 0 ? Hand::Left : current;
    const double weight = i > 0 ? points[i].DistanceSquared(points[i - 1]) : 0;
    if (hand == Hand::Undecided) {
      onCurve += weight;
    } else if (current == hand || current == Hand::Undecided) {
      (hand == Hand::Left ? left : right) += weight + std::exchange(onCurve, 0);
    }
    current = hand;
  }
  return LeftIfGreater(left, right);
}

// Undecided when each seems to lie on the same side of the other.
Hand ComparePieceSides(const PathPiece& a, const PathPiece& b) {
  const Hand ofA = SideOfPolyline(a.geometry, b.geometry);
  const Hand ofB = SideOfPolyline(b.geometry, a.geometry);
  return ofA == ofB ? Hand::Undecided : ofA != Hand::Undecided ? ofA : Mirrored(ofB);
}

// Where a piece leads at one side of its corridor. One that leads nowhere counts as going straight on.
struct Continuation {
  const PathPiece* next = nullptr;
  double angle = 0;
};

bool EndsAt(const PathPiece& piece, const LinkEnd& end) {
  return piece.LinkEndAt(Side::Start) == &end || piece.LinkEndAt(Side::End) == &end;
}

const PathPiece* FindPieceEndingAt(const Corridor& corridor, const LinkEnd& end) {
  const auto found = std::ranges::find_if(corridor.pieces, [&](const auto& piece) { return EndsAt(*piece, end); });
  return found != corridor.pieces.end() ? found->get() : nullptr;
}

// The largest corridors choose first, and the others follow them.
bool CompareCorridorsBySize(const Corridor* a, const Corridor* b) {
  const auto key = [](const Corridor* c) { return std::tuple(c->pieces.size(), c->centreLength, c->serial); };
  return key(a) > key(b);
}

class PieceOrderer {
 public:
  PieceOrderer(const Settings& settings, const GroupAngles& angles, CancelPoller& cancel)
      : settings_(settings), angles_(angles), cancel_(cancel) {}

  void Order(std::vector<Corridor*> corridors) {
    std::erase_if(corridors, [](const Corridor* corridor) { return corridor->pieces.size() < 2; });
    for (Corridor* corridor : corridors) {
      for (size_t number = 0; const auto& piece : corridor->pieces) piece->number = number++;
      relations_.emplace(corridor, corridor->pieces.size());
    }
    if (settings_.keepRelativeLeftRelations) {
      for (Corridor* corridor : corridors) OrderPiecesBySides(*corridor);
    }
    std::ranges::sort(corridors, CompareCorridorsBySize);
    for (Corridor* corridor : corridors) {
      if (!relations_.at(corridor).IsComplete()) OrderPiecesInCorridor(*corridor);
    }
  }

 private:
  // How many corridors two links are followed through while they stay together.
  static constexpr int kDeepestLookAhead = 20;

  // Walks a copy of the pieces: a comparison may come round to this corridor, complete it and sort it.
  template <class Compare>
  void DecideOpenPairs(Corridor& corridor, const Compare& compare) {
    LeftRelations& relations = relations_.at(&corridor);
    std::vector<const PathPiece*> pieces;
    for (const auto& piece : corridor.pieces) pieces.push_back(piece.get());
    for (size_t i = 0; i + 1 < pieces.size() && cancel_.Poll(); ++i) {
      for (size_t j = pieces.size() - 1; j > i; --j) {
        if (relations.Between(*pieces[i], *pieces[j]) != Hand::Undecided) continue;
        relations.Record(*pieces[i], *pieces[j], compare(*pieces[i], *pieces[j]));
      }
    }
    if (relations.IsComplete()) ReorderAndSpreadPieces(corridor);
  }

  void OrderPiecesBySides(Corridor& corridor) { DecideOpenPairs(corridor, ComparePieceSides); }

  // What neither end decides stays in the order of the corridor's list.
  void OrderPiecesInCorridor(Corridor& corridor) {
    DecideOpenPairs(corridor, [&](const PathPiece& a, const PathPiece& b) {
      return ComparePiecesInCorridor(a, b) == Hand::Right ? Hand::Right : Hand::Left;
    });
  }

  Hand ComparePiecesInCorridor(const PathPiece& a, const PathPiece& b) {
    const Hand atStart = CompareAtSide(a, b, Side::Start, 0);
    return atStart != Hand::Undecided ? atStart : CompareAtSide(a, b, Side::End, 0);
  }

  // NOLINTNEXTLINE(misc-no-recursion): no deeper than kDeepestLookAhead
  Hand CompareAtSide(const PathPiece& a, const PathPiece& b, Side side, int depth) {
    const Continuation ofA = FindExitAngle(a, side);
    const Continuation ofB = FindExitAngle(b, side);
    if (ofA.next == ofB.next) return Hand::Undecided;
    if (!ofA.next || !ofB.next || ofA.next->corridor != ofB.next->corridor) {
      // Whoever leaves by the start looks backwards.
      const Hand hand = LeftIfGreater(ofA.angle, ofB.angle);
      return side == Side::End ? hand : Mirrored(hand);
    }
    if (depth >= kDeepestLookAhead) return Hand::Undecided;
    const EndGroup* group = a.corridor->groups[side];
    const PerSide<EndGroup*>& nextGroups = ofA.next->corridor->groups;
    if (nextGroups[Opposite(side)] == group) return ComparePiecesBeyond(*ofA.next, *ofB.next, side, depth + 1);
    if (nextGroups[side] != group) return Hand::Undecided;
    return Mirrored(ComparePiecesBeyond(*ofA.next, *ofB.next, Opposite(side), depth + 1));
  }

  // What is found out on the way is recorded in the corridors that are passed.
  // NOLINTNEXTLINE(misc-no-recursion): no deeper than kDeepestLookAhead
  Hand ComparePiecesBeyond(const PathPiece& a, const PathPiece& b, Side side, int depth) {
    LeftRelations& relations = relations_.at(a.corridor);
    if (const Hand known = relations.Between(a, b); known != Hand::Undecided) return known;
    const Hand hand = CompareAtSide(a, b, side, depth);
    relations.Record(a, b, hand);
    if (relations.IsComplete()) ReorderAndSpreadPieces(*a.corridor);
    return hand;
  }

  Continuation FindExitAngle(const PathPiece& piece, Side side) {
    // For a corridor that is not met at the group; it lies left of every real angle.
    constexpr double kUnknownAngle = 99;
    if (const LinkEnd* end = piece.LinkEndAt(side)) return ContinuationAtNode(*piece.corridor, side, *end);
    const PathPiece* next = piece.range.start != piece.range.end ? piece.Beyond(side) : nullptr;
    if (!next) return {};
    const auto exit = angles_.NeighbourAngle(*piece.corridor, side, *next->corridor);
    return {next, exit ? exit->angle : kUnknownAngle};
  }

  // A link that ends is taken to go on as another link of its node: the one farthest to the corridor's left. Which
  // corridor that is depends only on the corridor, the side and the node, while the pieces are ordered; a busy node
  // is asked about once for every pair of pieces that end there, so the choice is kept. The piece is looked up anew,
  // since the order of the chosen corridor's pieces may change in between.
  Continuation ContinuationAtNode(const Corridor& corridor, Side side, const LinkEnd& end) {
    const auto [entry, isNew] = exitsAtNodes_.try_emplace({&corridor, side, &end});
    if (isNew) entry->second = ChooseExitAtNode(corridor, side, end);
    const auto& [chosen, angle] = entry->second;
    if (!chosen) return {};
    return {FindPieceEndingAt(*chosen, end), angle};
  }

  std::pair<const Corridor*, double> ChooseExitAtNode(const Corridor& corridor, Side side, const LinkEnd& end) const {
    const auto key = [&](const Exit& exit) {
      return std::pair(side == Side::End ? -exit.angle : exit.angle, exit.rank);
    };
    const Corridor* chosen = nullptr;
    Exit best;
    for (const LinkPath* path : end.paths) {
      const PathPiece* other = path->PieceAt(path->SideAt(end));
      const auto exit =
          other && EndsAt(*other, end) ? angles_.NeighbourAngle(corridor, side, *other->corridor) : std::nullopt;
      if (!exit || (chosen && key(best) <= key(*exit))) continue;
      chosen = other->corridor;
      best = *exit;
    }
    return {chosen, best.angle};
  }

  // The piece in the middle becomes the centre line.
  void ReorderAndSpreadPieces(Corridor& corridor) const {
    const LeftRelations& relations = relations_.at(&corridor);
    std::ranges::sort(corridor.pieces, {}, [&](const auto& piece) { return relations.CountLeftOf(*piece); });
    double lane = (1 - static_cast<double>(corridor.pieces.size())) * 0.5;
    for (const auto& piece : corridor.pieces) piece->offset = lane++ * settings_.gap;
    SetCentreFromPiece(corridor, *corridor.pieces[(corridor.pieces.size() - 1) / 2]);
    FinishCorridorCentre(corridor, settings_.ShortLimit(), settings_);
  }

  const Settings& settings_;
  const GroupAngles& angles_;
  CancelPoller& cancel_;
  std::unordered_map<const Corridor*, LeftRelations> relations_;
  std::map<std::tuple<const Corridor*, Side, const LinkEnd*>, std::pair<const Corridor*, double>> exitsAtNodes_;
};

}  // namespace

void OrderPieces(CorridorNetwork& network, const GroupAngles& angles, CancelPoller& cancel) {
  PieceOrderer(network.settings, angles, cancel).Order(network.Corridors());
}

}  // namespace tevrin::corridors
