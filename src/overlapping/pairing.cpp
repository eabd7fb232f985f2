/*
 * Replaces corridors that run side by side by shared ones, in stages that work on the same
 * network. One stage queues the corridors so that twins stand next to each other and unites them,
 * one cuts corridors where a node lies on them, and one sweeps from left to right, comparing each
 * corridor with those kept so far. A comparison can remove corridors that a queue or set still
 * points to, so entries are tested with IsRemoved before they are paired. The stages poll for
 * cancelling as they go and then stop early, leaving the replacements made so far in place.
 */
#include "overlapping/pairing.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <set>

#include "containers/envelope_index.h"
#include "containers/skip_list.h"
#include "overlapping/link_paths.h"
#include "overlapping/overlap_detection.h"

namespace tevrin::corridors {
namespace {

// Twins are most likely between busy groups.
size_t Score(const Corridor& corridor) {
  return corridor.groups.start->corridors.size() * corridor.groups.end->corridors.size();
}

// Highest score first. Among equal scores the search counts the twins that it meets, and stops behind them.
int CompareCorridorsByScore(Corridor* key, Corridor* element) {
  if (Score(*key) != Score(*element)) return Score(*key) > Score(*element) ? -1 : 1;
  // A key that has met no twin yet moves on behind the element. Once it has met one, the first
  // corridor that is no twin stops it, so it lands right behind its twins. PairWithTwins relies on
  // such unbroken runs.
  if (!key->IsTwinOf(*element)) return key->twinCount < 1 ? 1 : -1;
  // Comparing changes both corridors, so this order serves only for adding to the queue. Once the
  // second of two twins is added, both counts are above 0.
  ++key->twinCount;
  ++element->twinCount;
  return 1;
}

// Pairs the corridor with the twins at the head of the queue. False when that has used the queue up.
bool PairWithTwins(CorridorNetwork& network, Corridor* pending, SkipList<Corridor*>& queue, CancelPoller& cancel) {
  for (Corridor** entry = queue.First(); entry && cancel.Poll();) {
    Corridor& current = **entry;
    if (current.IsRemoved()) {
      entry = queue.RemoveCurrent();
      continue;
    }
    // Twins stand together, so the first corridor that is no twin ends the run.
    if (!pending->IsTwinOf(current)) return true;
    const auto made = ProcessCorridorPair(network, *pending, current, Overlap::WholeOnly);
    if (!made) {
      // A twin that does not match over the whole length stays in the queue, and the pending
      // corridor tries the one behind it.
      entry = queue.Next();
      continue;
    }
    entry = queue.RemoveCurrent();
    // Only a single corridor that replaces both can go on collecting twins. With remainders or
    // several parts, the run ends here.
    if (!made->ofFirstAlone.empty() || made->others.size() > 1) return true;
    // The union takes the place of the pending corridor, so three matching twins become one in two
    // rounds.
    pending = made->others.front();
    pending->twinCount = current.twinCount;
  }
  return false;
}

// The two halves, which meet at the link end's group.
std::optional<PerSide<Corridor*>> SplitCorridorAtLinkEnd(CorridorNetwork& network, const Corridor& corridor,
                                                         const LinkEnd& end) {
  const Settings& settings = network.settings;
  if (corridor.Touches(end.group)) return {};
  // Most nodes that lie in a corridor's box lie far from its centre line, and that needs no host to tell.
  if (LiesBeyondReach(end.original, corridor.centre.Points(), settings.workingWidth)) return {};
  const auto place = corridor.centre.ProjectPoint(end.original);
  // The host's measure decides the cases that the quick test left open. A failed projection means
  // no split.
  if (!place || place->distance >= settings.workingWidth) return {};
  const double before = corridor.centreLength * place->ratio;
  // Both halves must be longer than the short limit. With a length of 10 and a ratio of 0.3 they
  // measure 3 and 7, so the limit must be below 3.
  if (std::min(before, corridor.centreLength - before) <= settings.ShortLimit()) return {};

  const PerSide<Corridor*> halves = {
      &network.NewCorridorFromRange(corridor, {0, place->ratio}, {corridor.groups.start, end.group}),
      &network.NewCorridorFromRange(corridor, {place->ratio, 1}, {end.group, corridor.groups.end})};
  // The halves are new corridors and need areas of their own before they can be compared with
  // others. The corridor they were cut from is left for the caller to remove.
  for (const Side side : kSides) BuildCorridorArea(*halves[side], settings, &network.lineBuffers);
  return halves;
}

// Tries the kept corridors from the right, and takes the one that pairs out of the index.
std::optional<Replacement> PairWithEarlierCorridor(CorridorNetwork& network, EnvelopeIndex<Corridor>& kept,
                                                   Corridor& corridor, CancelPoller& cancel) {
  const std::vector<Corridor*> nearby = kept.Meeting(corridor.envelope, CompareByEnvelopeMax());
  for (Corridor* earlier : std::views::reverse(nearby)) {
    if (!cancel.Poll()) break;
    // Corridors with the same mark are not compared. A mark of 0 counts as none, so two corridors
    // that both have 0 still are.
    if (corridor.mark != 0 && corridor.mark == earlier->mark) continue;
    // The earlier corridor goes first, so ofFirstAlone holds what remains of it alone.
    if (auto made = ProcessCorridorPair(network, *earlier, corridor, Overlap::Partial)) {
      kept.Remove(earlier);
      return made;
    }
  }
  return {};
}

}  // namespace

bool LiesBeyondReach(WKSPoint point, std::span<const WKSPoint> line, double reach) {
  // Far above the rounding of these sums and of the host's measure, which both grow with the coordinates, and far below
  // any reach.
  constexpr double kSlack = 1e-6;
  constexpr double kRounding = 1e-9;
  if (line.empty() || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  double largest = std::max(std::abs(point.x), std::abs(point.y));
  for (const WKSPoint vertex : line) {
    if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y)) return false;
    largest = std::max({largest, std::abs(vertex.x), std::abs(vertex.y)});
  }
  // For a reach of 1 and coordinates up to 1,000,000 this gives 1 + 0.000001 + 0.001 = 1.001001. A
  // point between the reach and this distance is left to the host.
  const double far = reach + kSlack * reach + kRounding * largest;
  const double farSquared = far * far;
  // A single point has no segment, so the loop below would not run and would call every point far
  // away.
  if (line.size() == 1) return point.DistanceSquared(line.front()) > farSquared;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const WKSPoint along = line[i + 1] - line[i];
    const double lengthSquared = along.NormSquared();
    // Clamping keeps the nearest place on the segment. A segment of no length is measured from its
    // start, which avoids dividing by zero.
    const double fraction =
        lengthSquared > 0 ? std::clamp((point - line[i]).Dot(along) / lengthSquared, 0.0, 1.0) : 0.0;
    // Written as a negation so that a NaN, or squares that overflow to infinity, also give false.
    if (!((point - line[i] - along * fraction).NormSquared() > farSquared)) return false;
  }
  return true;
}

void PairTwinCorridors(CorridorNetwork& network, CancelPoller& cancel) {
  SkipList<Corridor*> queue(CompareCorridorsByScore);
  // The queue is filled before the first pairing, while the scores it is sorted by still hold;
  // they depend on the sizes of the groups.
  for (Corridor* corridor : network.Corridors<CompareByEnvelopeMin>()) queue.Add(corridor);
  while (!queue.empty() && cancel.Poll()) {
    Corridor* pending = *queue.First();
    queue.RemoveCurrent();
    if (pending->IsRemoved() || pending->twinCount == 0) continue;
    if (!PairWithTwins(network, pending, queue, cancel)) return;
  }
}

void SplitCorridorsAtLinkEnds(CorridorNetwork& network, CancelPoller& cancel) {
  EnvelopeIndex<Corridor> index(network.Extent());
  for (Corridor* corridor : network.Corridors()) index.Add(corridor);
  const LinkEnd* previous = nullptr;
  for (const LinkEnd* end : network.LinkEnds()) {
    if (!cancel.Poll()) return;
    if (!end->group) continue;
    // An end with a group becomes the previous one even when it is skipped below, so each is
    // compared with its direct forerunner and not with the last one that was used.
    const LinkEnd* last = std::exchange(previous, end);
    if (last && CanMergeLinkEnds(*end, *last, network.settings.workingWidth)) continue;
    for (Corridor* corridor : index.Meeting(end->envelope, CompareByEnvelopeMin())) {
      const auto halves = SplitCorridorAtLinkEnd(network, *corridor, *end);
      if (!halves) continue;
      index.Remove(corridor);
      RemoveCorridor(*corridor);
      // The halves go back into the index, so a later node can cut them again: a corridor that
      // passes two nodes can end as three.
      for (const Side side : kSides) index.Add((*halves)[side]);
    }
  }
}

std::vector<Corridor*> LongCorridors(CorridorNetwork& network) {
  std::vector<Corridor*> corridors = network.Corridors();
  // The same limit at which SplitCorridorAtLinkEnd refuses to cut.
  std::erase_if(corridors, [&](const Corridor* c) { return c->centreLength <= network.settings.ShortLimit(); });
  return corridors;
}

void WalkCorridors(CorridorNetwork& network, const std::vector<Corridor*>& corridors, size_t pairingsLeft,
                   CancelPoller& cancel) {
  // A set holds only one of several elements that compare equal, so the order must tell any two
  // corridors apart.
  std::set<Corridor*, CompareByEnvelopeMin> open(corridors.begin(), corridors.end());
  EnvelopeIndex<Corridor> kept(network.Extent());
  while (!open.empty() && pairingsLeft > 0 && cancel.Poll()) {
    Corridor& corridor = *open.extract(open.begin()).value();
    if (corridor.IsRemoved()) continue;
    const auto made = PairWithEarlierCorridor(network, kept, corridor, cancel);
    if (!made) {
      kept.Add(&corridor);
      continue;
    }
    // Only successful pairings use up the allowance. When it reaches 0, the corridors still open
    // stay as they are.
    --pairingsLeft;
    // What is left of the earlier corridor has had its turn, so it is only kept for later ones to
    // meet. The other results are opened again, and may share a stretch with a further corridor.
    for (Corridor* remainder : made->ofFirstAlone) kept.Add(remainder);
    open.insert(made->others.begin(), made->others.end());
  }
}

}  // namespace tevrin::corridors
