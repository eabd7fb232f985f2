// Every line first gets a track of its own. Those above the reference then sink, and those below it rise, until a line
// that is in their way stops them or they have passed the reference. No line passes one that is in its way, so each can
// go to its last track at once when the lines ahead of it have gone to theirs.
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

// Two lines may share a track end to end, unless one of them bulges beyond its end node there.
bool AreInEachOthersWay(const MainLineRecord& a, const MainLineRecord& b, double tolerance) {
  const auto bumpsInto = [tolerance](const MainLineRecord& before, const MainLineRecord& after) {
    return std::abs(after.minAlong - before.maxAlong) <= tolerance &&
           (before.extendsBeyondEnd || after.extendsBeforeStart);
  };
  return (a.maxAlong > b.minAlong && b.maxAlong > a.minAlong) || bumpsInto(a, b) || bumpsInto(b, a);
}

}  // namespace

void CompactLevels(CancelPoller& poller, const MainLines& lines, double tolerance) {
  const MainLineRecord& reference = *lines.front();
  Lines ordered = NumberInSweepOrder(lines);
  // The highest track on which a line comes before the reference in the order of the sweep.
  const auto lastTrackBefore = [&](const MainLineRecord& line) {
    return StartsBeyond(line, reference) ? reference.level - 1 : reference.level;
  };

  for (size_t i = static_cast<size_t>(reference.level) + 1; i < ordered.size() && poller.Poll(); ++i) {
    MainLineRecord& line = *ordered[i];
    line.level = std::max(lastTrackBefore(line), 1.0);
    for (const MainLineRecord* lower : std::span(ordered).first(i) | std::views::reverse) {
      if (lower->level >= line.level && AreInEachOthersWay(line, *lower, tolerance)) line.level = lower->level + 1;
    }
  }

  std::ranges::stable_sort(ordered, std::greater(), &MainLineRecord::level);
  for (size_t i = 0; i < ordered.size() && poller.Poll(); ++i) {
    MainLineRecord& line = *ordered[i];
    if (&line == &reference || line.level > lastTrackBefore(line)) continue;
    line.level = lastTrackBefore(line) + 1;
    for (const MainLineRecord* higher : std::span(ordered).first(i) | std::views::reverse) {
      if (higher->level <= line.level && AreInEachOthersWay(line, *higher, tolerance)) line.level = higher->level - 1;
    }
  }
}

}  // namespace tevrin::relative_main_line
