// Orders the lines from right to left. The longest line of a group is its base and takes the middle of the group's
// range of levels; the lines on either side of it are two groups that share the halves. Lines on neither side of the
// base, the pending ones, are then fitted in among those that they run beside.
#include "geographic/relative_main_line/stages.h"

namespace tevrin::relative_main_line {
namespace {

using Lines = std::vector<MainLineRecord*>;

// ---- Sides: +1 is above, on the left; -1 is below; 0 is neither.

// On which side of the other line this one lies, by a vote of the other's points.
int SideOf(const MainLineRecord& line, const MainLineRecord& other, double tolerance) {
  const auto footOf = [&](WKSPoint point) { return line.geometry.ProjectPoint(point, CurveExtension::BothTangents); };
  int votes = 0;
  const auto count = [&](const std::optional<CurvePoint>& foot) {
    if (foot && foot->ratio >= 0 && foot->ratio <= 1 && foot->distance >= tolerance) votes += foot->isOnRight ? 1 : -1;
  };

  const auto first = footOf(other.FirstNode()->position);
  const auto last = footOf(other.LastNode()->position);
  if (!first || !last || std::max(first->ratio, last->ratio) <= 0 || std::min(first->ratio, last->ratio) >= 1) return 0;
  count(first);
  count(last);
  for (const AlgTevNode* node : other.InteriorNodes()) count(footOf(node->position));
  if (votes == 0) {
    const std::span<const WKSPoint> points = other.geometry.Points();
    for (size_t i = 1; i + 1 < points.size(); ++i) count(footOf(points[i]));
  }
  return std::clamp(votes, -1, 1);
}

// The same, measured on the longer of the two and, where that does not tell, on the shorter. On equal lengths this
// line comes first.
int RelativeSide(const MainLineRecord& line, const MainLineRecord& other, double tolerance) {
  const bool isLonger = line.length >= other.length;
  const MainLineRecord& longer = isLonger ? line : other;
  const MainLineRecord& shorter = isLonger ? other : line;
  int sideOfLonger = SideOf(longer, shorter, tolerance);
  if (sideOfLonger == 0) sideOfLonger = -SideOf(shorter, longer, tolerance);
  return isLonger ? sideOfLonger : -sideOfLonger;
}

// Whether the other line comes within a tenth of this one's extent of it, along the reference.
bool RunsBeside(const MainLineRecord& line, const MainLineRecord& other) {
  const double margin = (line.endAlong - line.startAlong) * 0.1;
  return other.endAlong > line.startAlong - margin && other.startAlong < line.endAlong + margin;
}

// ---- Groups

struct Group {
  // In the order of the list until the group is divided; then the base, the upper, the lower and the pending lines.
  std::span<MainLineRecord*> lines;
  double level;
  double upper;
  double lower;
  // Of the group that this one is part of.
  int side;

  bool isDivided = false;
  std::span<MainLineRecord*> above = {};
  std::span<MainLineRecord*> below = {};
  std::span<MainLineRecord*> pending = {};
};

void Divide(TevrinAlgorithm& algorithm, Group& group) {
  MainLineRecord& base = *group.lines.front();
  base.level = group.level;
  Lines above;
  Lines below;
  Lines pending;
  const auto others = group.lines.subspan(1);
  for (MainLineRecord* line : algorithm.WhileRunning(others)) {
    const int side = RunsBeside(base, *line) ? RelativeSide(*line, base, algorithm.tolerance) : 0;
    (side > 0 ? above : side < 0 ? below : pending).push_back(line);
  }
  auto next = others.begin();
  const auto store = [&](const Lines& part) {
    const auto start = std::exchange(next, std::ranges::copy(part, next).out);
    return std::span(start, next);
  };
  group.above = store(above);
  group.below = store(below);
  group.pending = store(pending);
  group.isDivided = true;
}

// Gives levels to the pending lines of a group whose other lines have theirs.
class PendingLines {
 public:
  PendingLines(TevrinAlgorithm& algorithm, const Group& group)
      : algorithm_(algorithm), group_(group), above_(InListOrder(group.above)), below_(InListOrder(group.below)) {}

  void Settle() {
    std::vector<Pending> waiting;
    for (MainLineRecord* line : group_.pending) waiting.push_back({line});
    while (!waiting.empty() && !algorithm_.Cancelled()) {
      std::vector<Pending> left;
      for (Pending& pending : algorithm_.WhileRunning(waiting)) {
        if (!FitIn(pending)) left.push_back(pending);
      }
      if (left.size() == waiting.size()) {
        left.front().line->level = group_.level;
        above_.push_back(left.front().line);
        left.erase(left.begin());
      }
      waiting = std::move(left);
    }
  }

 private:
  static constexpr double kOpen = std::numeric_limits<double>::max();

  struct Pending {
    MainLineRecord* line;
    double upperBound = kOpen;
    double lowerBound = -kOpen;
    // So many lines of either side have been compared with it already.
    size_t seenAbove = 0;
    size_t seenBelow = 0;
  };

  static Lines InListOrder(std::span<MainLineRecord*> part) {
    Lines lines(part.begin(), part.end());
    std::ranges::sort(lines, {}, &MainLineRecord::index);
    return lines;
  }

  void Bound(Pending& pending, const MainLineRecord& other) const {
    const bool isWithinBounds = pending.lowerBound < other.level && other.level < pending.upperBound;
    if (!isWithinBounds || !RunsBeside(*pending.line, other)) return;
    const int side = -RelativeSide(other, *pending.line, algorithm_.tolerance);
    if (side > 0) pending.lowerBound = other.level + 1;
    if (side < 0) pending.upperBound = other.level;
  }

  // False while no levelled line tells where it belongs.
  bool FitIn(Pending& pending) {
    while (pending.seenAbove < above_.size()) Bound(pending, *above_[pending.seenAbove++]);
    while (pending.seenBelow < below_.size()) Bound(pending, *below_[pending.seenBelow++]);
    if (pending.upperBound == kOpen && pending.lowerBound == -kOpen) return false;

    const double upper = pending.upperBound == kOpen ? group_.upper : pending.upperBound;
    const double lower = pending.lowerBound == -kOpen ? group_.lower : pending.lowerBound;
    const double level = pending.line->level = (upper + lower) / 2;
    const double side = level == group_.level ? group_.side : level - group_.level;
    if (side != 0) (side > 0 ? above_ : below_).push_back(pending.line);
    return true;
  }

  TevrinAlgorithm& algorithm_;
  const Group& group_;
  Lines above_;
  Lines below_;
};

}  // namespace

void AssignLevels(Context& context) {
  constexpr double kRoomPerLine = 100;
  Lines lines;
  for (const auto& line : context.lines) {
    if (line->HasTrack()) lines.push_back(line.get());
  }
  const double reach = kRoomPerLine * static_cast<double>(context.lines.size());

  std::vector<Group> open = {{lines, 0, reach, -reach, 0}};
  while (!open.empty() && !context.algorithm.Cancelled()) {
    Group group = open.back();
    open.pop_back();
    if (group.isDivided) {
      PendingLines(context.algorithm, group).Settle();
    } else if (!group.lines.empty()) {
      Divide(context.algorithm, group);
      if (!group.pending.empty()) open.push_back(group);
      open.push_back({group.below, (group.level + group.lower) / 2, group.level, group.lower, -1});
      open.push_back({group.above, (group.level + group.upper) / 2, group.upper, group.level, +1});
    }
  }
}

}  // namespace tevrin::relative_main_line
