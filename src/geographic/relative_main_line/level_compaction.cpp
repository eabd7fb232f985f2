// Every line first gets a track of its own. Those above the reference then sink, and those below it rise, until a line
// that is in their way stops them or they have passed the reference. No line passes one that is in its way, so each can
// go to its last track at once when the lines ahead of it have gone to theirs.
#include <bit>
#include <numeric>
#include <ranges>

#include "containers/skip_list.h"
#include "geographic/relative_main_line/stages.h"

namespace tevrin::relative_main_line {
namespace {

using Lines = std::vector<MainLineRecord*>;

bool StartsBeyond(const MainLineRecord& line, const MainLineRecord& other) { return line.startAlong >= other.endAlong; }

int CompareSweepKeys(const MainLineRecord* a, const MainLineRecord* b) {
  if (a->level != b->level) return a->level > b->level ? 1 : -1;
  if (StartsBeyond(*a, *b)) return 1;
  return StartsBeyond(*b, *a) ? -1 : 0;
}

Lines NumberInSweepOrder(const MainLines& lines) {
  vexoSystem::SkipList<MainLineRecord*> sweep(CompareSweepKeys);
  for (const auto& line : lines) {
    if (line->HasTrack()) sweep.Add(line.get());
  }
  Lines ordered(sweep.begin(), sweep.end());
  for (size_t i = 0; i < ordered.size(); ++i) ordered[i]->level = static_cast<double>(i);
  return ordered;
}

// A line whose ends and nodes all lie square to one place on the reference. It is still drawn at its full length from
// that place, so it needs the track to itself wherever another line reaches that place.
bool ReachesNoLength(const MainLineRecord& line) { return line.minAlong == line.maxAlong; }

// Two lines may share a track end to end, unless one of them bulges beyond its end node there, or one of them has no
// length along the reference and the other reaches its place, ends included.
bool AreInEachOthersWay(const MainLineRecord& a, const MainLineRecord& b, double tolerance) {
  const auto bumpsInto = [tolerance](const MainLineRecord& before, const MainLineRecord& after) {
    return std::abs(after.minAlong - before.maxAlong) <= tolerance &&
           (before.extendsBeyondEnd || after.extendsBeforeStart);
  };
  const bool isPoint = ReachesNoLength(a) || ReachesNoLength(b);
  return (a.maxAlong > b.minAlong && b.maxAlong > a.minAlong) ||
         (isPoint && a.maxAlong >= b.minAlong && b.maxAlong >= a.minAlong) || bumpsInto(a, b) || bumpsInto(b, a);
}

// For the pruning of the search, a line of no length counts as bulging at both ends: every line that reaches its place
// comes within the tolerance of it, so the search looks at all of them and the exact test above decides.
bool BulgesBeforeStart(const MainLineRecord& line) { return line.extendsBeforeStart || ReachesNoLength(line); }
bool BulgesBeyondEnd(const MainLineRecord& line) { return line.extendsBeyondEnd || ReachesNoLength(line); }

// The lines that come before a line in an order and may stand in its way. A tree over the lines by where they start
// along the reference knows, for each branch, how far the lines added below it reach and their highest and lowest
// levels; the branches are looked at from the most promising level, so that the first line in the way that is found
// is the extreme one.
class WayIndex {
 public:
  WayIndex(const Lines& ordered, double tolerance)
      : ordered_(ordered),
        tolerance_(tolerance),
        leaves_(std::bit_ceil(std::max<size_t>(ordered.size(), 1))),
        branches_(2 * leaves_),
        leafOf_(ordered.size()) {
    std::vector<size_t> byStart(ordered.size());
    std::iota(byStart.begin(), byStart.end(), 0);
    // Lines that reach nowhere go last, where no search looks for them.
    const auto start = [&](size_t place) {
      const double along = ordered[place]->minAlong;
      return std::isnan(along) ? kInfinity : along;
    };
    std::ranges::stable_sort(byStart, {}, start);
    for (size_t i = 0; i < byStart.size(); ++i) {
      leafOf_[byStart[i]] = i;
      starts_.push_back(start(byStart[i]));
    }
    placeAt_ = std::move(byStart);
  }

  // Lines that reach nowhere are in nobody's way.
  void Add(size_t place) {
    const MainLineRecord& line = *ordered_[place];
    if (!std::isfinite(line.minAlong - tolerance_) || !std::isfinite(line.maxAlong + tolerance_)) return;
    size_t node = leaves_ + leafOf_[place];
    const Levels levels = {line.level, line.level};
    branches_[node] = {line.maxAlong, BulgesBeyondEnd(line) ? line.maxAlong : -kInfinity, levels,
                       BulgesBeforeStart(line) || BulgesBeyondEnd(line) ? levels : Levels()};
    for (node /= 2; node >= 1; node /= 2) {
      const Branch& left = branches_[2 * node];
      const Branch& right = branches_[2 * node + 1];
      branches_[node] = {std::max(left.farthest, right.farthest), std::max(left.farthestBulging, right.farthestBulging),
                         Levels::Of(left.levels, right.levels), Levels::Of(left.levelsBulging, right.levelsBulging)};
    }
  }

  // Of the lines added so far that are in the way of the line at the place, the highest level or the lowest; none when
  // no line is in its way.
  std::optional<double> ExtremeInWay(size_t place, bool isHighest) const {
    const MainLineRecord& line = *ordered_[place];
    const auto startsBefore = [&](double along) {
      return static_cast<size_t>(std::ranges::lower_bound(starts_, along) - starts_.begin());
    };
    // Lines that start before the line's end, less the tolerance, are in its way only where they reach beyond its
    // start, or to within the tolerance of it where one of the two bulges there. Those that start within the tolerance
    // before its end may also touch it there. Those that start at its end or after it only touch it, where one of the
    // two bulges.
    const size_t nearEnd = startsBefore(line.maxAlong - tolerance_);
    const size_t end = std::max(nearEnd, startsBefore(line.maxAlong));
    const auto after = std::max(
        end, static_cast<size_t>(std::ranges::upper_bound(starts_, line.maxAlong + tolerance_) - starts_.begin()));
    const bool isBulging = BulgesBeforeStart(line) || BulgesBeyondEnd(line);
    std::optional<double> extreme;
    for (const auto& [first, last, reach, onlyBulging] :
         {std::tuple{size_t{0}, nearEnd, Reach::Start, false}, std::tuple{nearEnd, end, Reach::StartOrEnd, false},
          std::tuple{end, after, Reach::StartOrEnd, !isBulging}}) {
      const auto found = Search(place, first, last, reach, onlyBulging, isHighest);
      if (found && (!extreme || (isHighest ? *found > *extreme : *found < *extreme))) extreme = found;
    }
    return extreme;
  }

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  struct Levels {
    double highest = -kInfinity;
    double lowest = kInfinity;

    static Levels Of(const Levels& a, const Levels& b) {
      return {std::max(a.highest, b.highest), std::min(a.lowest, b.lowest)};
    }
  };

  struct Branch {
    double farthest = -kInfinity;
    // Of the lines that bulge beyond their end.
    double farthestBulging = -kInfinity;
    Levels levels;
    // Of the lines that bulge at either end.
    Levels levelsBulging;
  };

  // The extreme level of the lines in the way among those at the leaves from `first` to `end`, maybe only of those
  // that bulge at an end. The branches are looked at from the most promising level, so the first line in the
  // way is the extreme one.
  // How far the lines searched for must reach: beyond the line's start, or to within the tolerance of it where one of
  // the two bulges there, and maybe to within the tolerance of its end.
  enum class Reach { Start, StartOrEnd };

  std::optional<double> Search(size_t place, size_t first, size_t end, Reach reach, bool onlyBulging,
                               bool isHighest) const {
    if (first >= end) return {};
    const MainLineRecord& line = *ordered_[place];
    const auto mayBeInWay = [&](const Branch& branch) {
      const double bulging = BulgesBeforeStart(line) ? branch.farthest : branch.farthestBulging;
      return branch.farthest > line.minAlong || bulging >= line.minAlong - tolerance_ ||
             (reach == Reach::StartOrEnd && branch.farthest >= line.maxAlong - tolerance_);
    };
    const auto promise = [&](const Branch& branch) {
      const Levels& levels = onlyBulging ? branch.levelsBulging : branch.levels;
      return isHighest ? levels.highest : -levels.lowest;
    };
    // Branches as (the extreme level below them, node, its first leaf, its end), the most promising first.
    std::vector<Open>& open = open_;
    open.clear();
    const auto consider = [&](size_t node, size_t from, size_t to) {
      const Branch& branch = branches_[node];
      if (from < end && to > first && promise(branch) > -kInfinity && mayBeInWay(branch)) {
        open.emplace_back(promise(branch), node, from, to);
        std::ranges::push_heap(open);
      }
    };
    consider(1, 0, leaves_);
    while (!open.empty()) {
      std::ranges::pop_heap(open);
      const auto [level, node, from, to] = open.back();
      open.pop_back();
      if (to - from == 1) {
        const size_t other = placeAt_[from];
        if (other < place && AreInEachOthersWay(line, *ordered_[other], tolerance_)) return ordered_[other]->level;
        continue;
      }
      const size_t middle = (from + to) / 2;
      consider(2 * node, from, middle);
      consider(2 * node + 1, middle, to);
    }
    return {};
  }

  const Lines& ordered_;
  const double tolerance_;
  size_t leaves_;
  std::vector<Branch> branches_;
  // The leaf of each place, and the place at each leaf, the leaves in the order of where the lines start.
  std::vector<size_t> leafOf_;
  std::vector<size_t> placeAt_;
  std::vector<double> starts_;
  // Room for the search, which never runs twice at a time.
  using Open = std::tuple<double, size_t, size_t, size_t>;
  mutable std::vector<Open> open_;
};

}  // namespace

void CompactLevels(CancelPoller& poller, const MainLines& lines, double tolerance) {
  const MainLineRecord& reference = *lines.front();
  Lines ordered = NumberInSweepOrder(lines);
  // The highest track on which a line comes before the reference in the order of the sweep.
  const auto lastTrackBefore = [&](const MainLineRecord& line) {
    return StartsBeyond(line, reference) ? reference.level - 1 : reference.level;
  };

  // Only the lines in its way can stop a line. Of those, the highest that it would otherwise reach stops it, whatever
  // the order in which they are looked at.
  const auto referencePlace = static_cast<size_t>(reference.level);
  WayIndex sinking(ordered, tolerance);
  for (size_t i = 0; i <= referencePlace; ++i) sinking.Add(i);
  for (size_t i = referencePlace + 1; i < ordered.size() && poller.Poll(); ++i) {
    MainLineRecord& line = *ordered[i];
    line.level = std::max(lastTrackBefore(line), 1.0);
    if (const auto highest = sinking.ExtremeInWay(i, true)) line.level = std::max(line.level, *highest + 1);
    sinking.Add(i);
  }

  std::ranges::stable_sort(ordered, std::greater(), &MainLineRecord::level);
  WayIndex rising(ordered, tolerance);
  for (size_t i = 0; i < ordered.size() && poller.Poll(); ++i) {
    MainLineRecord& line = *ordered[i];
    if (&line != &reference && line.level <= lastTrackBefore(line)) {
      line.level = lastTrackBefore(line) + 1;
      if (const auto lowest = rising.ExtremeInWay(i, false)) line.level = std::min(line.level, *lowest - 1);
    }
    rising.Add(i);
  }
}

}  // namespace tevrin::relative_main_line
