// Every line first gets a track of its own. Those above the reference then sink, and those below it rise, until a line
// that is in their way stops them or they have passed the reference. No line passes one that is in its way, so each can
// go to its last track at once when the lines ahead of it have gone to theirs.
#include <ranges>
#include <set>

#include "containers/envelope_index.h"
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

// Two lines may share a track end to end, unless one of them bulges beyond its end node there.
bool AreInEachOthersWay(const MainLineRecord& a, const MainLineRecord& b, double tolerance) {
  const auto bumpsInto = [tolerance](const MainLineRecord& before, const MainLineRecord& after) {
    return std::abs(after.minAlong - before.maxAlong) <= tolerance &&
           (before.extendsBeyondEnd || after.extendsBeforeStart);
  };
  return (a.maxAlong > b.minAlong && b.maxAlong > a.minAlong) || bumpsInto(a, b) || bumpsInto(b, a);
}

// The lines that come before a line in an order and may stand in its way, found by where they reach along the
// reference.
class WayIndex {
 public:
  WayIndex(const Lines& ordered, double tolerance) : ordered_(ordered), tolerance_(tolerance) {
    WKSEnvelope extent;
    for (size_t i = 0; i < ordered.size(); ++i) {
      entries_.push_back({ordered[i], Reach(*ordered[i]), i});
      if (IsFinite(entries_.back().envelope)) extent.Unite(entries_.back().envelope);
    }
    index_.emplace(extent);
  }

  // Lines that reach nowhere are in nobody's way.
  void Add(size_t place) {
    if (!IsFinite(entries_[place].envelope)) return;
    index_->Add(&entries_[place]);
    byLevel_.emplace(ordered_[place]->level, place);
  }

  // Of the lines before the place that are in the way of the line there, the highest level or the lowest; none when no
  // line is in its way. A few levels are looked at first from that end, since at a hub the first is in the way; then
  // the lines that meet its reach, unless most of those are in its way, and then the levels again until one is.
  std::optional<double> ExtremeInWay(size_t place, bool isHighest) const {
    constexpr size_t kFew = 8;
    const MainLineRecord& line = *ordered_[place];
    const auto isInWay = [&](size_t other) {
      return other < place && AreInEachOthersWay(line, *ordered_[other], tolerance_);
    };
    const auto firstInWay = [&](auto levels, size_t limit) -> std::optional<double> {
      for (const auto& [level, other] : levels | std::views::take(limit)) {
        if (isInWay(other)) return level;
      }
      return {};
    };
    const auto fromTheEnd = [&](size_t limit) {
      return isHighest ? firstInWay(byLevel_ | std::views::reverse, limit)
                       : firstInWay(std::views::all(byLevel_), limit);
    };
    if (const auto level = fromTheEnd(kFew)) return level;

    std::vector<double> found;
    index_->AnyMeeting(Reach(line), [&](const Entry* entry) {
      if (isInWay(entry->place)) found.push_back(entry->line->level);
      return found.size() * kFew > place;
    });
    if (found.size() * kFew > place) return fromTheEnd(byLevel_.size());
    if (found.empty()) return {};
    return isHighest ? std::ranges::max(found) : std::ranges::min(found);
  }

 private:
  struct Entry {
    MainLineRecord* line;
    WKSEnvelope envelope;
    size_t place;
  };

  static bool IsFinite(const WKSEnvelope& box) { return std::isfinite(box.xMin) && std::isfinite(box.xMax); }

  WKSEnvelope Reach(const MainLineRecord& line) const {
    return {line.minAlong - tolerance_, 0, line.maxAlong + tolerance_, 0};
  }

  const Lines& ordered_;
  const double tolerance_;
  std::vector<Entry> entries_;
  std::optional<EnvelopeIndex<Entry>> index_;
  // The places added, by the level that their lines had then.
  std::set<std::pair<double, size_t>> byLevel_;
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
