#include "geographic/compression/link_shortening.h"

#include "geographic/compression/clusters.h"
#include "geographic/compression/disc_row.h"

namespace tevrin::compression {
namespace {

// Two branches that are wedged together can take turns to creep on by a hair, millions of times. All else has long come
// to rest by this many sweeps.
constexpr int kMostSweeps = 10'000;

bool TakesPart(const AlgTevNode* node) { return IsFree(node) && node->degree > 0; }
bool IsTreeLink(const AlgTevLink* link) { return IsFree(link) && IsFree(link->from) && IsFree(link->to); }

// The nodes of the forest in depth-first order. A subtree is then one stretch of the row and the rest of its tree is
// two, so that the side of a link that moves never has to be collected.
class Forest {
 public:
  explicit Forest(const NodeList& nodes) {
    for (AlgTevNode* node : nodes) PlaceOf(node) = kUnplaced;
    for (AlgTevNode* node : nodes) {
      if (TakesPart(node) && PlaceOf(node) == kUnplaced) AddTree(node);
    }
  }

  const NodeList& Row() const { return row_; }

  // All that hangs from one end of a link.
  std::array<Stretch, 2> SideOf(const AlgTevLink& link, AlgTevNode* end) const {
    const int own = PlaceOf(end);
    const int other = PlaceOf(link.OtherEnd(end));
    if (own > other) return {{{own, own}, SubtreeAt(own)}};
    const Stretch tree = SubtreeAt(rootPlaces_[own]);
    return {{{tree.begin, other}, {SubtreeAt(other).end, tree.end}}};
  }

 private:
  static constexpr int32_t kUnplaced = -1;
  static constexpr int32_t kWaiting = -2;

  static int32_t& PlaceOf(AlgTevNode* node) { return node->order; }
  Stretch SubtreeAt(int place) const { return {place, place + 1 + row_[place]->descendants}; }

  void AddTree(AlgTevNode* root) {
    const int first = row_.size();
    for (NodeList waiting = {root}; !waiting.empty();) {
      AlgTevNode* node = waiting.back();
      waiting.pop_back();
      PlaceOf(node) = row_.size();
      row_.push_back(node);
      rootPlaces_.push_back(first);
      ForEachLink(node, [&](const AlgTevLink* link, AlgTevNode* other) {
        if (!IsTreeLink(link) || PlaceOf(other) != kUnplaced) return;
        PlaceOf(other) = kWaiting;
        other->parent = node;
        waiting.push_back(other);
      });
    }
    for (int i = row_.size() - 1; i > first; --i) row_[i]->parent->descendants += 1 + row_[i]->descendants;
  }

  NodeList row_;
  std::vector<int> rootPlaces_;
};

// A link, with all that trying to shorten it takes.
struct Slide {
  AlgTevLink* link;
  std::array<Stretch, 2> side;
  WKSPoint direction;
  std::optional<Contact> contact;
};

std::vector<Slide> SlidesOf(const LinkList& links, const Forest& forest) {
  std::vector<Slide> slides;
  for (AlgTevLink* link : links) {
    if (!IsTreeLink(link) || !std::isfinite(link->weight)) continue;
    const bool startMoves = link->from->degree < link->to->degree;
    slides.push_back({link, forest.SideOf(*link, startMoves ? link->from : link->to),
                      startMoves ? link->fromPoint : link->toPoint, std::nullopt});
  }
  return slides;
}

// Answers whether anything moved. A move so small that rounding could swallow it would be repeated for ever.
bool ShortenLink(Slide& slide, DiscRow& discs, double gap, double tolerance) {
  const double least = std::max(tolerance, discs.Resolution());
  const double travel = discs.FreeTravel(slide.side, slide.direction, slide.link->weight - gap, least, slide.contact);
  if (travel <= 0) return false;
  slide.link->weight -= travel;
  discs.Shift(slide.side, slide.direction * travel);
  return true;
}

}  // namespace

void ShortenLinks(TevrinAlgorithm& algorithm, LayoutGraph& graph, double gap) {
  if (algorithm.Cancelled()) return;
  const Forest forest(graph.nodes);
  std::vector<Slide> slides = SlidesOf(graph.links, forest);
  // The row works in offsets from its first node, so that where the map lies makes no difference to the rounding.
  const WKSPoint origin = forest.Row().empty() ? WKSPoint() : forest.Row().front()->position;
  std::vector<Disc> row;
  for (const AlgTevNode* node : forest.Row()) row.push_back({node->position - origin, node->radius});
  DiscRow discs(row, gap);

  bool hasMoved = true;
  for (int sweep = 0; hasMoved && sweep < kMostSweeps; ++sweep) {
    hasMoved = false;
    for (Slide& slide : algorithm.WhileRunning(slides)) hasMoved |= ShortenLink(slide, discs, gap, algorithm.tolerance);
  }
  for (int i = 0; i < forest.Row().size(); ++i) forest.Row()[i]->position = origin + discs.Centre(i);
}

}  // namespace tevrin::compression
