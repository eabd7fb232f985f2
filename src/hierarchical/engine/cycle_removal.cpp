// Cycle removal. The nodes are numbered in `order`, from their count down to 1, so that few links lead upward in the
// numbering; those few are turned round.
#include <set>

#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {
namespace {

enum class Preference { LeastInDegree, GreatestOutDegree };

// The nodes that wait for a number, the preferred ones first. Their degrees count only the links among them.
class Candidates {
 public:
  explicit Candidates(Preference preference) : nodes_(Order{preference}), preference_(preference) {}

  int Count() const { return static_cast<int>(nodes_.size()); }
  void Add(AlgTevNode* node) { nodes_.insert(node); }
  std::vector<AlgTevNode*> List() const { return {nodes_.begin(), nodes_.end()}; }

  // Takes out the first of the equally preferred nodes that is most of a source among them.
  AlgTevNode* Pick() {
    auto best = nodes_.begin();
    int bestScore = ScoreOf(*best);
    for (auto other = std::next(best); other != nodes_.end() && AreEquals(*other, *best); ++other) {
      if (const int score = ScoreOf(*other); score > bestScore) {
        best = other;
        bestScore = score;
      }
    }
    return nodes_.extract(best).value();
  }

  // Picks a node and numbers it. Its links no longer count for the others.
  void NumberNext(int number) {
    AlgTevNode* node = Pick();
    node->order = number;
    const bool byInDegree = preference_ == Preference::LeastInDegree;
    for (const AlgTevLink* link : byInDegree ? node->outLinks : node->inLinks) {
      auto entry = nodes_.extract(link->OtherEnd(node));
      if (!entry) continue;
      --(byInDegree ? entry.value()->inDegree : entry.value()->outDegree);
      nodes_.insert(std::move(entry));
    }
  }

 private:
  struct Order {
    int RankOf(const AlgTevNode* node) const {
      return preference == Preference::LeastInDegree ? node->inDegree : -node->outDegree;
    }
    bool operator()(const AlgTevNode* a, const AlgTevNode* b) const {
      return std::pair(RankOf(a), a->serial) < std::pair(RankOf(b), b->serial);
    }

    Preference preference;
  };

  bool AreEquals(const AlgTevNode* a, const AlgTevNode* b) const {
    const Order order{preference_};
    return a->order == b->order && order.RankOf(a) == order.RankOf(b);
  }

  int ScoreOf(const AlgTevNode* node) const {
    const auto joinsEquals = [&](const AlgTevLink* link) { return AreEquals(link->from, link->to); };
    return static_cast<int>(std::ranges::count_if(node->outLinks, joinsEquals) -
                            std::ranges::count_if(node->inLinks, joinsEquals));
  }

  std::set<AlgTevNode*, Order> nodes_;
  Preference preference_;
};

// Gives the candidates the numbers from base on: the preferred half the higher ones. Until a node has its number, its
// `order` is 0 or less and tells which half it is in.
// NOLINTNEXTLINE(misc-no-recursion): each level halves the candidates
void NumberByHalving(Candidates& candidates, int base) {
  if (candidates.Count() % 2 == 1) candidates.NumberNext(base + candidates.Count() - 1);
  const int half = candidates.Count() / 2;
  if (half == 0) return;

  const std::vector<AlgTevNode*> nodes = candidates.List();
  const int inUpperHalf = -(base + half);
  for (int i = 0; i < half; ++i) candidates.Pick()->order = inUpperHalf;

  Candidates lower(Preference::GreatestOutDegree);
  Candidates upper(Preference::GreatestOutDegree);
  for (AlgTevNode* node : nodes) {
    node->outDegree = static_cast<int>(
        std::ranges::count_if(node->outLinks, [&](const AlgTevLink* link) { return link->to->order == node->order; }));
    (node->order == inUpperHalf ? upper : lower).Add(node);
  }
  NumberByHalving(lower, base);
  NumberByHalving(upper, base + half);
}

bool IsAcyclic(const NodeList& nodes) {
  Visits visits;
  visits.states.Reserve(nodes.size());
  return std::ranges::none_of(nodes, [&](const AlgTevNode* node) { return node->Loopback(visits); });
}

}  // namespace

void RemoveCycles(const NodeList& nodes, CycleMethod method) {
  if (IsAcyclic(nodes)) return;
  const bool byOutDegree = method == CycleMethod::GreatestOutDegree || method == CycleMethod::Halving;
  Candidates candidates(byOutDegree ? Preference::GreatestOutDegree : Preference::LeastInDegree);
  for (AlgTevNode* node : nodes) {
    node->order = 0;
    candidates.Add(node);
  }

  if (method == CycleMethod::Halving) {
    NumberByHalving(candidates, 1);
  } else {
    while (candidates.Count() > 0) candidates.NumberNext(candidates.Count());
  }
  for (AlgTevNode* node : nodes) node->ReverseLinks();
  for (AlgTevNode* node : nodes) node->SetDegrees();
}

}  // namespace tevrin::layered
