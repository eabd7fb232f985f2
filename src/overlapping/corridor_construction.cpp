#include "overlapping/corridor_construction.h"

namespace tevrin::corridors {
namespace {

// Works along A from its start to its end.
class ReplacementBuilder {
 public:
  ReplacementBuilder(CorridorNetwork& network, const Corridor& a, const Corridor& b)
      : network_(network), a_(a), b_(b), mark_(network.NewMark()) {}

  Replacement Build(std::vector<OverlapInterval> intervals) && {
    OverlapInterval& first = intervals.front();
    SnapToSharedGroup(first, Side::Start);
    EndGroup* reached = GroupAt(first, Side::Start);
    AddRemainders(first, Side::Start, reached);
    for (size_t i = 0; i < intervals.size(); ++i) {
      if (i > 0) reached = AddDetours(intervals[i - 1], intervals[i], reached);
      reached = AddSharedCorridor(intervals[i], reached);
    }
    OverlapInterval& last = intervals.back();
    SnapToSharedGroup(last, Side::End);
    AddRemainders(last, Side::End, reached);

    MergeFacingGroups(first, Side::Start);
    MergeFacingGroups(last, Side::End);
    return std::move(made_);
  }

 private:
  // The side of B that lies towards a side of A.
  static Side SideOfB(const OverlapInterval& interval, Side side) {
    return interval.onB.IsReversed() ? Opposite(side) : side;
  }

  static bool ReachesEndOfA(const OverlapInterval& interval, Side side) {
    return interval.onA[side] == FractionAt(side);
  }

  // When the interval ends at a group that both corridors end at, neither gets a remainder that would only return
  // there. That holds for a remainder that the buffers may have made. A longer one is a way round of its own, along
  // which the shared corridor would draw the other links too.
  void SnapToSharedGroup(OverlapInterval& interval, Side side) const {
    const Side sideOfB = SideOfB(interval, side);
    const auto isShortOf = [&](const Corridor& corridor, double from, double to) {
      return std::abs(to - from) * LongestPiece(corridor) <= network_.settings.LongLimit();
    };
    if (b_.groups.AtFraction(interval.onB[side]) == a_.groups[side] &&
        isShortOf(a_, interval.onA[side], FractionAt(side))) {
      interval.onA[side] = FractionAt(side);
    }
    if (ReachesEndOfA(interval, side) && b_.groups[sideOfB] == a_.groups[side] &&
        isShortOf(b_, interval.onB[side], FractionAt(sideOfB))) {
      interval.onB[side] = FractionAt(sideOfB);
    }
  }

  static double LongestPiece(const Corridor& corridor) {
    double longest = 0;
    for (const auto& piece : corridor.pieces) longest = std::max(longest, piece->geometry.Length());
    return longest;
  }

  // The group in which the interval ends on one side: that of A, else that of B, else a new one.
  EndGroup* GroupAt(const OverlapInterval& interval, Side side) {
    if (ReachesEndOfA(interval, side)) return a_.groups[side];
    EndGroup* group = b_.groups.AtFraction(interval.onB[side]);
    return group ? group : network_.NewGroup();
  }

  void AddRemainders(const OverlapInterval& interval, Side side, EndGroup* group) {
    AddRemainder(a_, side, interval.onA[side], group);
    AddRemainder(b_, SideOfB(interval, side), interval.onB[side], group);
  }

  // What lies of the source between a fraction and one of its sides.
  void AddRemainder(const Corridor& source, Side side, double fraction, EndGroup* group) {
    if (fraction == FractionAt(side)) return;
    Range range = {0, 1};
    PerSide<EndGroup*> groups = source.groups;
    range[Opposite(side)] = fraction;
    groups[Opposite(side)] = group;
    AddCorridor(source, range, groups);
  }

  // Answers the group at which the next interval starts.
  EndGroup* AddDetours(const OverlapInterval& previous, const OverlapInterval& next, EndGroup* group) {
    const Range onA = {previous.onA.end, next.onA.start};
    const Range onB = {previous.onB.end, next.onB.start};
    EndGroup* farGroup = network_.NewGroup();
    if (previous.detour == Detour::OfBoth) {
      AddCorridor(a_, onA, {group, farGroup});
      AddCorridor(b_, onB, {group, farGroup});
      return farGroup;
    }
    // A detour that returns to its group is halved, so that each corridor has two different ends.
    const Corridor& source = previous.detour == Detour::OfA ? a_ : b_;
    const Range range = previous.detour == Detour::OfA ? onA : onB;
    const double middle = (range.start + range.end) * 0.5;
    AddCorridor(source, {range.start, middle}, {group, farGroup});
    AddCorridor(source, {middle, range.end}, {farGroup, group});
    return group;
  }

  EndGroup* AddSharedCorridor(const OverlapInterval& interval, EndGroup* group) {
    Corridor& shared = network_.NewCorridorFromRange(a_, interval.onA, {group, GroupAt(interval, Side::End)});
    AddPiecesFromRange(shared, b_, interval.onB);
    Complete(shared, made_.others);
    return shared.groups.end;
  }

  void AddCorridor(const Corridor& source, Range range, PerSide<EndGroup*> groups) {
    Complete(network_.NewCorridorFromRange(source, range, groups), &source == &a_ ? made_.ofFirstAlone : made_.others);
  }

  void Complete(Corridor& corridor, std::vector<Corridor*>& list) {
    corridor.mark = mark_;
    BuildCorridorArea(corridor, network_.settings, &network_.lineBuffers);
    list.push_back(&corridor);
  }

  void MergeFacingGroups(const OverlapInterval& interval, Side side) const {
    EndGroup* groupOfB = b_.groups.AtFraction(interval.onB[side]);
    if (groupOfB && ReachesEndOfA(interval, side)) MergeEndGroups(groupOfB, a_.groups[side]);
  }

  CorridorNetwork& network_;
  const Corridor& a_;
  const Corridor& b_;
  const uint32_t mark_;
  Replacement made_;
};

}  // namespace

Replacement BuildCorridorsFromIntervals(CorridorNetwork& network, const Corridor& a, const Corridor& b,
                                        std::vector<OverlapInterval> intervals) {
  return ReplacementBuilder(network, a, b).Build(std::move(intervals));
}

}  // namespace tevrin::corridors
