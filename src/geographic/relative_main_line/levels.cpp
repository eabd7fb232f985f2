// Orders the lines from right to left. The longest line of a group is its base and takes the middle of the group's
// range of levels; the lines on either side of it are two groups that share the halves. Lines on neither side of the
// base, the pending ones, are then fitted in among those that they run beside.
#include "geographic/relative_main_line/stages.h"

#include <set>

namespace tevrin::relative_main_line {
namespace {

using Lines = std::vector<MainLineRecord*>;

// ---- Sides: +1 is above, on the left; -1 is below; 0 is neither.

}  // namespace

// Most courses are one straight segment, as at a hub of one-link lines. There the foot of a point can be told without
// the host wherever the vote does not depend on the host's rounding: where the point lies clearly before, inside or
// beyond the segment and clearly nearer or farther than the tolerance. A point near one of those edges is left to the
// host. So is a point on one of the segment's own ends, which other lines share at a hub: the host's answer for those
// two is asked once and kept.
class SideTeller::Straight {
 public:
  static std::optional<Straight> Of(const Curve& course, double tolerance) {
    const std::span<const WKSPoint> points = course.Points();
    if (points.size() != 2) return {};
    Straight straight;
    straight.from_ = points[0];
    straight.length_ = course.Length();
    const WKSPoint run = points[1] - points[0];
    straight.magnitude_ = std::max(
        {std::abs(points[0].x), std::abs(points[0].y), std::abs(points[1].x), std::abs(points[1].y), straight.length_});
    // A segment so short that its direction is mostly rounding is left to the host.
    if (!std::isfinite(straight.magnitude_) || !(run.Norm() > kShortest * straight.magnitude_)) return {};
    straight.unit_ = run.Unit();
    straight.tolerance_ = tolerance;
    straight.to_ = points[1];
    straight.fromFoot_ = course.ProjectPoint(straight.from_, CurveExtension::BothTangents);
    straight.toFoot_ = course.ProjectPoint(straight.to_, CurveExtension::BothTangents);
    return straight;
  }

  // Whether the foot is told here. Its ratio, distance and side then answer the vote's questions as the host's would.
  bool Foresee(WKSPoint point, std::optional<CurvePoint>& foot) const {
    if (point == from_) return foot = fromFoot_, true;
    if (point == to_) return foot = toFoot_, true;
    const double margin = kMargin * std::max({magnitude_, std::abs(point.x), std::abs(point.y)});
    if (!std::isfinite(margin)) return false;
    const WKSPoint offset = point - from_;
    const double along = offset.Dot(unit_);
    CurvePoint told;
    if (along < -margin) {
      told.ratio = -1;
    } else if (along > length_ + margin) {
      told.ratio = 2;
    } else if (along > margin && along < length_ - margin) {
      told.ratio = 0.5;
      const double across = unit_.Cross(offset);
      const double distance = std::abs(across);
      if (distance > tolerance_ + margin) {
        told.distance = distance;
        told.isOnRight = across < 0;
      } else if (distance >= tolerance_ - margin) {
        return false;
      }
    } else {
      return false;
    }
    foot = told;
    return true;
  }

 private:
  // Far wider than the rounding of the host or of the sums here, relative to the size of the coordinates.
  static constexpr double kMargin = 1e-9;
  static constexpr double kShortest = 1e-6;

  WKSPoint from_;
  WKSPoint to_;
  WKSPoint unit_;
  double length_ = 0;
  double magnitude_ = 0;
  double tolerance_ = 0;
  std::optional<CurvePoint> fromFoot_;
  std::optional<CurvePoint> toFoot_;
};

SideTeller::SideTeller(const MainLines& lines, double tolerance) : tolerance_(tolerance) {
  for (const auto& line : lines) {
    straight_.push_back(line->HasTrack() && line->geometry ? Straight::Of(line->geometry, tolerance) : std::nullopt);
  }
}

SideTeller::SideTeller(double tolerance) : tolerance_(tolerance) {}

SideTeller::~SideTeller() = default;

std::optional<CurvePoint> SideTeller::FootOn(const MainLineRecord& line, WKSPoint point) const {
  const auto index = static_cast<size_t>(line.index);
  std::optional<CurvePoint> foot;
  if (index < straight_.size() && straight_[index] && straight_[index]->Foresee(point, foot)) return foot;
  return line.geometry.ProjectPoint(point, CurveExtension::BothTangents);
}

int SideTeller::SideOf(const MainLineRecord& line, const MainLineRecord& other) const {
  const auto footOf = [&](WKSPoint point) { return FootOn(line, point); };
  int votes = 0;
  const auto count = [&](const std::optional<CurvePoint>& foot) {
    if (foot && foot->ratio >= 0 && foot->ratio <= 1 && foot->distance >= tolerance_) votes += foot->isOnRight ? 1 : -1;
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
int SideTeller::RelativeSide(const MainLineRecord& line, const MainLineRecord& other) const {
  const bool isLonger = line.length >= other.length;
  const MainLineRecord& longer = isLonger ? line : other;
  const MainLineRecord& shorter = isLonger ? other : line;
  int sideOfLonger = SideOf(longer, shorter);
  if (sideOfLonger == 0) sideOfLonger = -SideOf(shorter, longer);
  return isLonger ? sideOfLonger : -sideOfLonger;
}

namespace {

// Whether the other line comes within a tenth of this one's extent of it, along the reference.
bool RunsBeside(const MainLineRecord& line, const MainLineRecord& other) {
  const double margin = (line.endAlong - line.startAlong) * 0.1;
  return other.endAlong > line.startAlong - margin && other.startAlong < line.endAlong + margin;
}

// ---- Levels

// A level, exactly: a whole number and a binary fraction, most significant word first and without trailing zeros. Each
// nesting halves the room between two levels, so that a double would run out of bits after some fifty nested lines and
// let them tie.
class Level {
 public:
  Level(int64_t whole = 0) : whole_(whole) {}  // NOLINT(google-explicit-constructor)

  static Level Between(const Level& a, const Level& b) {
    Level middle;
    const size_t length = std::max(a.fraction_.size(), b.fraction_.size());
    middle.fraction_.resize(length);
    uint64_t carry = 0;
    for (size_t i = length; i-- > 0;) {
      const uint64_t sum = a.Word(i) + b.Word(i);
      middle.fraction_[i] = sum + carry;
      carry = (sum < a.Word(i) ? 1 : 0) + (middle.fraction_[i] < sum ? 1 : 0);
    }
    const int64_t whole = a.whole_ + b.whole_ + static_cast<int64_t>(carry);
    // Halving shifts every bit one place down, the lowest bit of the whole number into the fraction.
    uint64_t shifted = static_cast<uint64_t>(whole) & 1;
    middle.whole_ = whole >> 1;
    for (uint64_t& word : middle.fraction_) {
      const uint64_t lowest = word & 1;
      word = (word >> 1) | (shifted << 63);
      shifted = lowest;
    }
    if (shifted) middle.fraction_.push_back(uint64_t{1} << 63);
    while (!middle.fraction_.empty() && middle.fraction_.back() == 0) middle.fraction_.pop_back();
    return middle;
  }

  // This level plus a whole number.
  Level Shifted(int64_t shift) const {
    Level shifted = *this;
    shifted.whole_ += shift;
    return shifted;
  }

  // Compares this level with the other plus a whole number.
  std::strong_ordering CompareWith(const Level& other, int64_t shift = 0) const {
    if (whole_ != other.whole_ + shift) return whole_ <=> other.whole_ + shift;
    for (size_t i = 0; i < std::max(fraction_.size(), other.fraction_.size()); ++i) {
      if (Word(i) != other.Word(i)) return Word(i) <=> other.Word(i);
    }
    return std::strong_ordering::equal;
  }

  friend std::strong_ordering operator<=>(const Level& a, const Level& b) { return a.CompareWith(b); }
  friend bool operator==(const Level& a, const Level& b) { return (a <=> b) == std::strong_ordering::equal; }

 private:
  uint64_t Word(size_t i) const { return i < fraction_.size() ? fraction_[i] : 0; }

  int64_t whole_;
  std::vector<uint64_t> fraction_;
};

// By the index of the line.
using Levels = std::vector<Level>;

// ---- Groups

struct Group {
  // In the order of the list until the group is divided; then the base, the upper, the lower and the pending lines.
  std::span<MainLineRecord*> lines;
  Level level;
  Level upper;
  Level lower;
  // Of the group that this one is part of.
  int side;

  bool isDivided = false;
  std::span<MainLineRecord*> above = {};
  std::span<MainLineRecord*> below = {};
  std::span<MainLineRecord*> pending = {};
};

// What the steps of one run share.
struct Leveller {
  void Divide(Group& group) const {
    MainLineRecord& base = *group.lines.front();
    levels[base.index] = group.level;
    Lines above;
    Lines below;
    Lines pending;
    const auto others = group.lines.subspan(1);
    for (MainLineRecord* line : poller.WhileRunning(others)) {
      const int side = RunsBeside(base, *line) ? relativeSide(*line, base) : 0;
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

  void Settle(const Group& group) const;

  CancelPoller& poller;
  const SideRule& relativeSide;
  Levels& levels;
};

// The pending lines that a line runs beside, by where they reach along the reference with their margins.
class PendingReach {
 public:
  explicit PendingReach(std::span<MainLineRecord* const> pending) {
    for (size_t i = 0; i < pending.size(); ++i) {
      const MainLineRecord& line = *pending[i];
      const double margin = (line.endAlong - line.startAlong) * 0.1;
      const double from = line.startAlong - margin;
      const double to = line.endAlong + margin;
      // A line that reaches nowhere runs beside none.
      if (!std::isnan(from) && !std::isnan(to)) reaches_.push_back({from, to, i});
    }
    std::ranges::sort(reaches_, {}, &Reach::from);
    for (size_t size = 1; size < reaches_.size(); size *= 2) leaves_ = size * 2;
    leaves_ = std::max<size_t>(leaves_, 1);
    farthest_.assign(2 * leaves_, -kInfinity);
    for (size_t i = 0; i < reaches_.size(); ++i) farthest_[leaves_ + i] = reaches_[i].to;
    for (size_t node = leaves_; node-- > 1;) farthest_[node] = std::max(farthest_[2 * node], farthest_[2 * node + 1]);
    placeOf_.resize(pending.size(), kNowhere);
    for (size_t i = 0; i < reaches_.size(); ++i) placeOf_[reaches_[i].pending] = i;
  }

  // A pending line that has its level runs beside none any more.
  void Remove(size_t pending) {
    if (placeOf_[pending] == kNowhere) return;
    size_t node = leaves_ + placeOf_[pending];
    farthest_[node] = -kInfinity;
    for (node /= 2; node >= 1; node /= 2) farthest_[node] = std::max(farthest_[2 * node], farthest_[2 * node + 1]);
  }

  // Those that the line runs beside, in no particular order.
  template <class Visit>
  void ForEachBeside(const MainLineRecord& line, const Visit& visit) const {
    // Reaches that start before the line ends and end after it starts.
    const auto count = static_cast<size_t>(
        std::ranges::partition_point(reaches_, [&](const Reach& reach) { return reach.from < line.endAlong; }) -
        reaches_.begin());
    std::vector<std::tuple<size_t, size_t, size_t>> open = {{1, 0, leaves_}};
    while (!open.empty()) {
      const auto [node, first, last] = open.back();
      open.pop_back();
      if (first >= count || !(farthest_[node] > line.startAlong)) continue;
      if (last - first == 1) {
        visit(reaches_[first].pending);
        continue;
      }
      const size_t middle = (first + last) / 2;
      open.emplace_back(2 * node + 1, middle, last);
      open.emplace_back(2 * node, first, middle);
    }
  }

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();
  static constexpr size_t kNowhere = std::numeric_limits<size_t>::max();

  struct Reach {
    double from;
    double to;
    size_t pending;
  };

  std::vector<Reach> reaches_;
  size_t leaves_ = 1;
  // The farthest end of the reaches below each node of a tree over them.
  std::vector<double> farthest_;
  std::vector<size_t> placeOf_;
};

// Gives levels to the pending lines of a group whose other lines have theirs. In passes over the lines still pending,
// each compares itself with every line of either side that has joined the group since it last looked, so that the
// upper lines come first. Only lines that it runs beside can tell it anything, so it looks only at those, and a pass
// takes up only the lines that have something new to look at.
class PendingLines {
 public:
  PendingLines(const Leveller& leveller, const Group& group)
      : leveller_(leveller),
        group_(group),
        reach_(group.pending),
        above_(InListOrder(group.above)),
        below_(InListOrder(group.below)) {
    for (MainLineRecord* line : group.pending) pending_.emplace_back().line = line;
    left_ = pending_.size();
    for (size_t i = 0; i < above_.size(); ++i) Tell(i, true);
    for (size_t i = 0; i < below_.size(); ++i) Tell(i, false);
  }

  void Settle() {
    CancelPoller& poller = leveller_.poller;
    while (left_ > 0 && poller.Poll()) {
      bool isSettling = false;
      visiting_ = -1;
      for (auto next = toVisit_.begin(); next != toVisit_.end() && poller.Poll();
           next = toVisit_.upper_bound(visiting_)) {
        visiting_ = static_cast<ptrdiff_t>(*next);
        toVisit_.erase(next);
        isSettling |= Visit(pending_[visiting_]);
      }
      if (isSettling || left_ == 0 || poller.Cancelled()) continue;
      // None could tell where it belongs: the first goes to the level of the base, on the upper side.
      while (pending_[firstLeft_].isSettled) ++firstLeft_;
      SettleAt(pending_[firstLeft_], group_.level, +1);
    }
  }

 private:
  // A level of the other lines, and how much is added to it.
  using Bound = std::optional<std::pair<const Level*, int64_t>>;

  struct Pending {
    MainLineRecord* line = nullptr;
    Bound upperBound;
    Bound lowerBound;
    // Where the lines beside it that joined either side since it last looked stand there: runs of places, since at a
    // hub a pending line runs beside all.
    std::vector<std::pair<size_t, size_t>> newAbove;
    std::vector<std::pair<size_t, size_t>> newBelow;
    bool isSettled = false;
    bool isToVisit = false;
  };

  static Lines InListOrder(std::span<MainLineRecord*> part) {
    Lines lines(part.begin(), part.end());
    std::ranges::sort(lines, {}, &MainLineRecord::index);
    return lines;
  }

  // A line that joins a side is news to the lines beside it. Those after the one being visited take it up in this pass.
  void Tell(size_t place, bool isAbove) {
    reach_.ForEachBeside(*(isAbove ? above_ : below_)[place], [&](size_t i) {
      Pending& waiting = pending_[i];
      auto& news = isAbove ? waiting.newAbove : waiting.newBelow;
      if (!news.empty() && news.back().second == place) {
        ++news.back().second;
      } else {
        news.emplace_back(place, place + 1);
      }
      if (!std::exchange(waiting.isToVisit, true)) toVisit_.insert(i);
    });
  }

  void Narrow(Pending& waiting, const MainLineRecord& other) const {
    const Level& level = leveller_.levels[other.index];
    const auto isBeyond = [&](const Bound& bound, bool isUpper) {
      if (!bound) return false;
      const std::strong_ordering order = level.CompareWith(*bound->first, bound->second);
      return isUpper ? order >= 0 : order <= 0;
    };
    if (isBeyond(waiting.lowerBound, false) || isBeyond(waiting.upperBound, true)) return;
    const int side = -leveller_.relativeSide(other, *waiting.line);
    if (side > 0) waiting.lowerBound = {{&level, 1}};
    if (side < 0) waiting.upperBound = {{&level, 0}};
  }

  // Answers whether the line found its level.
  bool Visit(Pending& waiting) {
    waiting.isToVisit = false;
    for (const auto& [from, to] : std::exchange(waiting.newAbove, {})) {
      for (size_t i = from; i < to; ++i) Narrow(waiting, *above_[i]);
    }
    for (const auto& [from, to] : std::exchange(waiting.newBelow, {})) {
      for (size_t i = from; i < to; ++i) Narrow(waiting, *below_[i]);
    }
    if (!waiting.upperBound && !waiting.lowerBound) return false;
    const auto valueOf = [](const Bound& bound, const Level& open) {
      return bound ? bound->first->Shifted(bound->second) : open;
    };
    const Level level =
        Level::Between(valueOf(waiting.upperBound, group_.upper), valueOf(waiting.lowerBound, group_.lower));
    // On an equal level, a line goes to the side of the group.
    SettleAt(waiting, level, level == group_.level ? group_.side : level > group_.level ? 1 : -1);
    return true;
  }

  // Then the line joins the side, if any.
  void SettleAt(Pending& waiting, const Level& level, int side) {
    waiting.isSettled = true;
    --left_;
    reach_.Remove(static_cast<size_t>(&waiting - pending_.data()));
    leveller_.levels[waiting.line->index] = level;
    if (side == 0) return;
    Lines& lines = side > 0 ? above_ : below_;
    lines.push_back(waiting.line);
    Tell(lines.size() - 1, side > 0);
  }

  const Leveller& leveller_;
  const Group& group_;
  PendingReach reach_;
  Lines above_;
  Lines below_;
  std::vector<Pending> pending_;
  std::set<size_t> toVisit_;
  ptrdiff_t visiting_ = -1;
  size_t left_ = 0;
  size_t firstLeft_ = 0;
};

void Leveller::Settle(const Group& group) const { PendingLines(*this, group).Settle(); }

// The levels in their order, ties kept.
void Rank(const Lines& levelled, const Levels& levels) {
  Lines ordered = levelled;
  std::ranges::stable_sort(
      ordered, [&](const MainLineRecord* a, const MainLineRecord* b) { return levels[a->index] < levels[b->index]; });
  double rank = 0;
  for (size_t i = 0; i < ordered.size(); ++i) {
    if (i > 0 && levels[ordered[i - 1]->index] != levels[ordered[i]->index]) ++rank;
    ordered[i]->level = rank;
  }
}

}  // namespace

void AssignLevels(CancelPoller& poller, const MainLines& lines, const SideRule& relativeSide) {
  constexpr int64_t kRoomPerLine = 100;
  Lines levelled;
  for (const auto& line : lines) {
    if (line->HasTrack()) levelled.push_back(line.get());
  }
  const int64_t reach = kRoomPerLine * static_cast<int64_t>(lines.size());
  Levels levels(lines.size());
  const Leveller leveller{poller, relativeSide, levels};

  Lines order = levelled;
  std::vector<Group> open = {{order, 0, reach, -reach, 0}};
  while (!open.empty() && !poller.Cancelled()) {
    Group group = open.back();
    open.pop_back();
    if (group.isDivided) {
      leveller.Settle(group);
    } else if (!group.lines.empty()) {
      leveller.Divide(group);
      if (!group.pending.empty()) open.push_back(group);
      open.push_back({group.below, Level::Between(group.level, group.lower), group.level, group.lower, -1});
      open.push_back({group.above, Level::Between(group.level, group.upper), group.upper, group.level, +1});
    }
  }
  Rank(levelled, levels);
}

void AssignLevels(Context& context) {
  const SideTeller sides(context.lines, context.algorithm.tolerance);
  AssignLevels(context.algorithm, context.lines, [&sides](const MainLineRecord& line, const MainLineRecord& other) {
    return sides.RelativeSide(line, other);
  });
}

}  // namespace tevrin::relative_main_line
