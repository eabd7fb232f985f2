// Orders the lines from right to left. The longest line of a group is its base and takes the middle of the group's
// range of levels; the lines on either side of it are two groups that share the halves. Lines on neither side of the
// base, the pending ones, are then fitted in among those that they run beside.
#include "geographic/relative_main_line/stages.h"

#include <array>
#include <bit>
#include <map>
#include <numbers>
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
  friend class SideTeller;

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
  FindSpokes(lines);
}

// A spoke is a line of two nodes, one straight segment between them, whose first or last node is the hub. Where two
// spokes leave the hub at more than a right angle, the far end of each lies clearly before or beyond the other, and the
// host has placed the hub itself at the end of each: so neither lies on a side of the other. A spoke much shorter than
// the others is left out, lest its far end lie within the rounding of the hub.
void SideTeller::FindSpokes(const MainLines& lines) {
  constexpr int kFewestSpokes = 32;
  constexpr double kShortestSpoke = 1e-5;
  std::map<std::pair<double, double>, int> endsAt;
  std::optional<WKSPoint> hub;
  int most = 0;
  for (const auto& line : lines) {
    if (!straight_[line->index] || line->nodes.size() != 2) continue;
    for (const AlgTevNode* end : {line->FirstNode(), line->LastNode()}) {
      const int count = ++endsAt[{end->position.x, end->position.y}];
      if (count > most) {
        most = count;
        hub = end->position;
      }
    }
  }
  headings_.resize(lines.size());
  if (most < kFewestSpokes) return;
  double magnitude = 0;
  for (const auto& line : lines) {
    const auto& straight = straight_[line->index];
    if (straight && line->nodes.size() == 2) magnitude = std::max(magnitude, straight->magnitude_);
  }
  for (const auto& line : lines) {
    const auto& straight = straight_[line->index];
    if (!straight || line->nodes.size() != 2 || straight->length_ < kShortestSpoke * magnitude) continue;
    const WKSPoint first = line->FirstNode()->position;
    const WKSPoint last = line->LastNode()->position;
    const bool isSameWay = first == straight->from_ && last == straight->to_;
    const bool isOtherWay = first == straight->to_ && last == straight->from_;
    if (!isSameWay && !isOtherWay) continue;
    if (straight->from_ == *hub && straight->fromFoot_ && straight->fromFoot_->ratio <= 0) {
      headings_[line->index] = (straight->to_ - *hub).Unit();
    } else if (straight->to_ == *hub && straight->toFoot_ && straight->toFoot_->ratio >= 1) {
      headings_[line->index] = (straight->from_ - *hub).Unit();
    }
  }
}

std::optional<WKSPoint> SideTeller::HeadingOf(const MainLineRecord& line) const {
  const auto index = static_cast<size_t>(line.index);
  return index < headings_.size() ? headings_[index] : std::nullopt;
}

SideTeller::SideTeller(double tolerance) : tolerance_(tolerance) {}

SideTeller::~SideTeller() = default;

int SideTeller::SideOf(const MainLineRecord& line, const MainLineRecord& other) const {
  const auto index = static_cast<size_t>(line.index);
  const Straight* straight = index < straight_.size() && straight_[index] ? &*straight_[index] : nullptr;
  const auto footOf = [&](WKSPoint point) {
    std::optional<CurvePoint> foot;
    if (straight && straight->Foresee(point, foot)) return foot;
    return line.geometry.ProjectPoint(point, CurveExtension::BothTangents);
  };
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

// The slack is far wider than the rounding of a heading.
bool AreApart(WKSPoint heading, WKSPoint other) {
  constexpr double kApart = 0.01;
  return heading.Dot(other) < -kApart;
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
    const auto& baseHeading = headings[base.index];
    for (MainLineRecord* line : poller.WhileRunning(others)) {
      const auto& heading = headings[line->index];
      const bool isApart = baseHeading && heading && AreApart(*heading, *baseHeading);
      const int side = RunsBeside(base, *line) && !isApart ? relativeSide(*line, base) : 0;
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
  // By the index of the line.
  std::vector<std::optional<WKSPoint>> headings;
};

struct PendingLine;

// The headings of lines that leave one hub, as the arc from the first clockwise to the last, narrower than a half turn.
class Fan {
 public:
  static Fan Empty() { return Fan(State::Empty); }
  static Fan Wide() { return Fan(State::Wide); }
  static Fan Of(WKSPoint heading) {
    Fan fan(State::Arc);
    fan.first_ = std::atan2(heading.y, heading.x);
    fan.SetEnds();
    return fan;
  }

  Fan With(const Fan& other) const {
    if (state_ == State::Empty) return other;
    if (other.state_ == State::Empty) return *this;
    if (state_ == State::Wide || other.state_ == State::Wide) return Wide();
    // The other arc, seen from the start of this one.
    double start = other.first_ - first_;
    if (start > std::numbers::pi) start -= 2 * std::numbers::pi;
    if (start <= -std::numbers::pi) start += 2 * std::numbers::pi;
    const double from = std::min(0.0, start);
    const double to = std::max(width_, start + other.width_);
    if (!(to - from < kWidest)) return Wide();
    Fan fan(State::Arc);
    fan.first_ = first_ + from;
    fan.width_ = to - from;
    fan.SetEnds();
    return fan;
  }

  // Whether every heading of the fan is apart from this one. An arc lies within the headings apart from it, which are
  // narrower than a half turn, when both its ends do.
  bool IsApartFrom(WKSPoint heading) const {
    return state_ == State::Empty ||
           (state_ == State::Arc && AreApart(heading, firstEnd_) && AreApart(heading, lastEnd_));
  }

 private:
  enum class State { Empty, Arc, Wide };
  static constexpr double kWidest = 3;

  explicit Fan(State state) : state_(state) {}

  void SetEnds() {
    firstEnd_ = {std::cos(first_), std::sin(first_)};
    lastEnd_ = {std::cos(first_ + width_), std::sin(first_ + width_)};
  }

  State state_;
  double first_ = 0;
  double width_ = 0;
  WKSPoint firstEnd_;
  WKSPoint lastEnd_;
};

// The lines of one side of a group in the order in which they joined it, under a tree that knows, for each branch, how
// far its lines reach along the reference, the range of their levels and the fan of their headings. A pending line
// passes over a branch whose lines can tell it nothing: none runs beside it, none lies within its bounds, or all leave
// the hub at more than a right angle from it.
class SideLines {
 public:
  SideLines(const Leveller& leveller, size_t capacity)
      : leveller_(leveller), leaves_(std::bit_ceil(std::max<size_t>(capacity, 1))), branches_(2 * leaves_) {}

  size_t Size() const { return lines_.size(); }

  void Add(MainLineRecord* line) {
    size_t node = leaves_ + lines_.size();
    lines_.push_back(line);
    Branch& leaf = branches_[node];
    if (!std::isnan(line->startAlong) && !std::isnan(line->endAlong)) {
      leaf.firstStart = line->startAlong;
      leaf.lastEnd = line->endAlong;
    }
    leaf.lowest = leaf.highest = &leveller_.levels[line->index];
    const auto& heading = leveller_.headings[line->index];
    leaf.fan = heading ? Fan::Of(*heading) : Fan::Wide();
    for (node /= 2; node >= 1; node /= 2) branches_[node] = Branch::Of(branches_[2 * node], branches_[2 * node + 1]);
  }

  // Visits in order the lines from the place on that may narrow the bounds of the pending line, however the visits
  // narrow them.
  template <class Visit>
  void ForEachTelling(size_t first, const PendingLine& waiting, const Visit& visit) const;

 private:
  struct Branch {
    static Branch Of(const Branch& left, const Branch& right) {
      const auto lower = [](const Level* a, const Level* b) { return !a ? b : !b ? a : *b < *a ? b : a; };
      const auto higher = [](const Level* a, const Level* b) { return !a ? b : !b ? a : *a < *b ? b : a; };
      return {std::min(left.firstStart, right.firstStart), std::max(left.lastEnd, right.lastEnd),
              lower(left.lowest, right.lowest), higher(left.highest, right.highest), left.fan.With(right.fan)};
    }

    double firstStart = kInfinity;
    double lastEnd = -kInfinity;
    const Level* lowest = nullptr;
    const Level* highest = nullptr;
    Fan fan = Fan::Empty();
  };

  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  const Leveller& leveller_;
  size_t leaves_;
  std::vector<Branch> branches_;
  Lines lines_;
};

// A level of the other lines, and how much is added to it.
using Bound = std::optional<std::pair<const Level*, int64_t>>;

struct PendingLine {
  // Whether a line with the level lies beyond one of the bounds.
  bool IsBeyond(const Level& level) const {
    return (lowerBound && level.CompareWith(*lowerBound->first, lowerBound->second) <= 0) ||
           (upperBound && level.CompareWith(*upperBound->first, upperBound->second) >= 0);
  }

  MainLineRecord* line = nullptr;
  std::optional<WKSPoint> heading;
  Bound upperBound;
  Bound lowerBound;
  // How many lines of either side it has looked at.
  size_t aboveRead = 0;
  size_t belowRead = 0;
  bool isSettled = false;
};

template <class Visit>
void SideLines::ForEachTelling(size_t first, const PendingLine& waiting, const Visit& visit) const {
  const MainLineRecord& line = *waiting.line;
  const double margin = (line.endAlong - line.startAlong) * 0.1;
  const auto canTell = [&](const Branch& branch) {
    if (!(branch.lastEnd > line.startAlong - margin && branch.firstStart < line.endAlong + margin)) return false;
    if (branch.highest && waiting.lowerBound &&
        branch.highest->CompareWith(*waiting.lowerBound->first, waiting.lowerBound->second) <= 0) {
      return false;
    }
    if (branch.lowest && waiting.upperBound &&
        branch.lowest->CompareWith(*waiting.upperBound->first, waiting.upperBound->second) >= 0) {
      return false;
    }
    return !(waiting.heading && branch.fan.IsApartFrom(*waiting.heading));
  };
  // Branches as (node, its first place, its end), the earlier ones on top.
  // Each branch taken leaves at most its other half behind, so the tree's depth bounds what waits.
  std::array<std::tuple<size_t, size_t, size_t>, 2 * std::numeric_limits<size_t>::digits> open;
  size_t count = 0;
  open[count++] = {1, 0, leaves_};
  while (count > 0) {
    const auto [node, from, to] = open[--count];
    if (to <= first || from >= lines_.size() || !canTell(branches_[node])) continue;
    // A leaf's reach is its line's: the line runs beside it.
    if (to - from == 1) {
      visit(*lines_[from]);
      continue;
    }
    const size_t middle = (from + to) / 2;
    open[count++] = {2 * node + 1, middle, to};
    open[count++] = {2 * node, from, middle};
  }
}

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

  // A pending line that is to look at the lines that have joined, or that has its level, is passed over.
  void Remove(size_t pending) { Set(pending, -kInfinity); }
  void Restore(size_t pending) {
    if (placeOf_[pending] != kNowhere) Set(pending, reaches_[placeOf_[pending]].to);
  }

  // Those that the line runs beside, in no particular order, but those passed over.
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

  void Set(size_t pending, double farthest) {
    if (placeOf_[pending] == kNowhere) return;
    size_t node = leaves_ + placeOf_[pending];
    farthest_[node] = farthest;
    for (node /= 2; node >= 1; node /= 2) farthest_[node] = std::max(farthest_[2 * node], farthest_[2 * node + 1]);
  }

  std::vector<Reach> reaches_;
  size_t leaves_ = 1;
  // The farthest end of the reaches below each node of a tree over them.
  std::vector<double> farthest_;
  std::vector<size_t> placeOf_;
};

// Gives levels to the pending lines of a group whose other lines have theirs. In passes over the lines still pending,
// each compares itself with every line of either side that has joined the group since it last looked, so that the
// upper lines come first. Only lines that can narrow its bounds can tell it anything, so it looks only at those.
class PendingLines {
 public:
  PendingLines(const Leveller& leveller, const Group& group)
      : leveller_(leveller),
        group_(group),
        reach_(group.pending),
        above_(leveller, group.above.size() + group.pending.size()),
        below_(leveller, group.below.size() + group.pending.size()) {
    for (MainLineRecord* line : group.pending) {
      PendingLine& waiting = pending_.emplace_back();
      waiting.line = line;
      waiting.heading = leveller.headings[line->index];
    }
    left_ = pending_.size();
    for (MainLineRecord* line : InListOrder(group.above)) Join(line, true);
    for (MainLineRecord* line : InListOrder(group.below)) Join(line, false);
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
        if (!pending_[visiting_].isSettled) reach_.Restore(visiting_);
      }
      if (isSettling || left_ == 0 || poller.Cancelled()) continue;
      // None could tell where it belongs: the first goes to the level of the base, on the upper side.
      while (pending_[firstLeft_].isSettled) ++firstLeft_;
      SettleAt(pending_[firstLeft_], group_.level, +1);
    }
  }

 private:
  static Lines InListOrder(std::span<MainLineRecord*> part) {
    Lines lines(part.begin(), part.end());
    std::ranges::sort(lines, {}, &MainLineRecord::index);
    return lines;
  }

  // A line that joins a side is news to the lines beside it. Those after the one being visited take it up in this pass.
  // The lines that joined before it, since a line last looked, run beside it only if they too told it.
  void Join(MainLineRecord* line, bool isAbove) {
    (isAbove ? above_ : below_).Add(line);
    reach_.ForEachBeside(*line, [&](size_t i) {
      reach_.Remove(i);
      toVisit_.insert(i);
      PendingLine& waiting = pending_[i];
      waiting.aboveRead = above_.Size() - (isAbove ? 1 : 0);
      waiting.belowRead = below_.Size() - (isAbove ? 0 : 1);
    });
  }

  void Narrow(PendingLine& waiting, const MainLineRecord& other) const {
    const Level& level = leveller_.levels[other.index];
    if (waiting.IsBeyond(level)) return;
    const int side = -leveller_.relativeSide(other, *waiting.line);
    if (side > 0) waiting.lowerBound = {{&level, 1}};
    if (side < 0) waiting.upperBound = {{&level, 0}};
  }

  // Answers whether the line found its level.
  bool Visit(PendingLine& waiting) {
    const auto narrow = [&](const MainLineRecord& other) { Narrow(waiting, other); };
    above_.ForEachTelling(std::exchange(waiting.aboveRead, above_.Size()), waiting, narrow);
    below_.ForEachTelling(std::exchange(waiting.belowRead, below_.Size()), waiting, narrow);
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
  void SettleAt(PendingLine& waiting, const Level& level, int side) {
    waiting.isSettled = true;
    --left_;
    reach_.Remove(static_cast<size_t>(&waiting - pending_.data()));
    leveller_.levels[waiting.line->index] = level;
    if (side != 0) Join(waiting.line, side > 0);
  }

  const Leveller& leveller_;
  const Group& group_;
  PendingReach reach_;
  SideLines above_;
  SideLines below_;
  std::vector<PendingLine> pending_;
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

void AssignLevels(CancelPoller& poller, const MainLines& lines, const SideRule& relativeSide,
                  const HeadingRule& heading) {
  constexpr int64_t kRoomPerLine = 100;
  Lines levelled;
  for (const auto& line : lines) {
    if (line->HasTrack()) levelled.push_back(line.get());
  }
  const int64_t reach = kRoomPerLine * static_cast<int64_t>(lines.size());
  Levels levels(lines.size());
  std::vector<std::optional<WKSPoint>> headings(lines.size());
  if (heading) {
    for (const auto& line : lines) headings[line->index] = heading(*line);
  }
  const Leveller leveller{poller, relativeSide, levels, std::move(headings)};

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
  AssignLevels(
      context.algorithm, context.lines,
      [&sides](const MainLineRecord& line, const MainLineRecord& other) { return sides.RelativeSide(line, other); },
      [&sides](const MainLineRecord& line) { return sides.HeadingOf(line); });
}

}  // namespace tevrin::relative_main_line
