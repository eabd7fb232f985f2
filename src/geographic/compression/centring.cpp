#include "geographic/compression/centring.h"

#include <span>

#include "geographic/compression/clusters.h"
#include "geographic/compression/disc_row.h"

namespace tevrin::compression {
namespace {

// The bisection ends at this share of a node's way.
constexpr double kPrecision = 1e-11;
// Covers the rounding of a test that only picks candidates.
constexpr double kRoundingMargin = 1e-12;

Disc DiscOf(const AlgTevNode* node) { return {node->position, node->radius}; }

bool Collide(Disc a, Disc b, double gap) {
  const WKSPoint offset = a.centre - b.centre;
  const double reach = a.radius + b.radius + gap;
  return std::abs(offset.x) <= reach && std::abs(offset.y) <= reach && offset.Norm() <= reach;
}

bool IsOverlapCluster(const AlgTevNode* node) { return HasContainerOfKind(node, kOverlap); }

void KeepFreeNodes(NodeList& nodes) {
  const auto others = std::ranges::remove_if(nodes, std::not_fn(IsFree));
  nodes.resize(nodes.size() - static_cast<int>(others.size()));
}

// A new cluster goes to the end of the list.
void MergeNodePair(LayoutGraph& graph, AlgTevNode* a, AlgTevNode* b) {
  if (IsOverlapCluster(a)) {
    if (IsOverlapCluster(b)) b->state = kFrozen;
    a->container->Absorb(b);
  } else if (IsOverlapCluster(b)) {
    b->container->Absorb(a);
  } else {
    WKSEnvelope box = a->Box();
    box.Unite(b->Box());
    AlgTevNode* cluster = NewCluster(graph, box, kOverlap);
    cluster->container->AddNode(a);
    cluster->container->AddNode(b);
    graph.nodes.push_back(cluster);
  }
}

// Merges each node with the first one behind it that it overlaps, from the given place on. Answers whether any did.
bool SweepOverlaps(CancelPoller& poller, LayoutGraph& graph, int firstPartner) {
  const NodeList nodes = graph.nodes;
  std::vector<Disc> discs(nodes.size());
  std::ranges::transform(nodes, discs.begin(), DiscOf);
  bool hasMerged = false;
  for (int i = 0; i < nodes.size() && poller.Poll(); ++i) {
    if (!IsFree(nodes[i])) continue;
    for (int j = std::max(i + 1, firstPartner); j < nodes.size(); ++j) {
      if (!Collide(discs[i], discs[j], 0) || !IsFree(nodes[j])) continue;
      MergeNodePair(graph, nodes[i], nodes[j]);
      discs[j] = DiscOf(nodes[j]);
      hasMerged = true;
      break;
    }
  }
  return hasMerged;
}

// The nodes that outlast the first sweep are clear of each other. From then on only the clusters can be partners.
void MergeOverlaps(CancelPoller& poller, LayoutGraph& graph) {
  KeepFreeNodes(graph.nodes);
  for (int firstPartner = 0; SweepOverlaps(poller, graph, firstPartner);) {
    KeepFreeNodes(graph.nodes);
    firstPartner = static_cast<int>(std::ranges::find_if(graph.nodes, IsOverlapCluster) - graph.nodes.begin());
  }
}

// The way of one node. Share 0 of it lies the gap away from the centre, and share 1 where the node stands.
class Ray {
 public:
  Ray(AlgTevNode* traveller, WKSPoint centre, double gap)
      : node(traveller),
        length(std::max(0.0, node->position.Distance(centre) - gap)),
        centre_(centre),
        direction_((node->position - centre).Unit()),
        gap_(gap) {}

  WKSPoint At(double share) const { return centre_ + (share * length + gap_) * direction_; }

  // A share at which the node clears the other discs, found by bisection between the centre and its own place. The
  // first node to move goes all the way in when nothing stands there. The answer is the free end of the last interval,
  // and 1 when no share tried was free.
  double FindClearShare(std::span<const Disc> discs, size_t own) const {
    const std::vector<Disc> obstacles = DiscsAlong(discs, own);
    const auto collides = [&](double share) {
      const Disc disc = {At(share), node->radius};
      return std::ranges::any_of(obstacles, [&](Disc other) { return Collide(other, disc, gap_); });
    };
    if (own == 0 && !collides(0)) return 0;
    double low = 0;
    double high = 1;
    for (double share = 0.5; high - low > kPrecision; share = (low + high) / 2) {
      (collides(share) ? low : high) = share;
    }
    return high;
  }

  AlgTevNode* node;
  double length;

 private:
  // Those that the node could touch anywhere on its line: first the ones that have moved, the outermost first, then
  // the ones that have yet to move.
  std::vector<Disc> DiscsAlong(std::span<const Disc> discs, size_t own) const {
    const double scale = centre_.Norm() + length;
    std::vector<Disc> near;
    const auto mayTouch = [&](Disc other) {
      const WKSPoint offset = other.centre - centre_;
      const double reach = other.radius + node->radius + gap_;
      const double margin = kRoundingMargin * (scale + reach + std::abs(offset.x) + std::abs(offset.y));
      return std::abs(direction_.Cross(offset)) <= reach + margin;
    };
    std::copy_if(discs.rend() - own, discs.rend(), std::back_inserter(near), mayTouch);
    std::copy_if(discs.begin() + own + 1, discs.end(), std::back_inserter(near), mayTouch);
    return near;
  }

  WKSPoint centre_;
  WKSPoint direction_;
  double gap_;
};

}  // namespace

void CompressToCenter(CancelPoller& poller, LayoutGraph& graph, WKSPoint centre, double gap) {
  if (graph.nodes.size() < 2) return;
  MergeOverlaps(poller, graph);
  std::vector<Ray> rays;
  for (AlgTevNode* node : graph.nodes) rays.emplace_back(node, centre, gap);
  std::ranges::stable_sort(rays, std::less(), &Ray::length);

  // The nodes that have yet to move count where they stand, so that none can be put in the way of another's place.
  std::vector<Disc> discs(rays.size());
  std::ranges::transform(rays, discs.begin(), [](const Ray& ray) { return DiscOf(ray.node); });
  const double largestRadius = std::ranges::max(discs, std::less(), &Disc::radius).radius;
  for (size_t i = 0; i < rays.size() && poller.Poll(); ++i) {
    const Ray& ray = rays[i];
    if (ray.length == 0) continue;
    // Those farther out than the node's own place by more than a reach cannot be in its way.
    const double reach = ray.node->radius + largestRadius + gap;
    const double farthest = ray.length + reach + kRoundingMargin * (centre.Norm() + ray.length + reach);
    const auto beyond = std::upper_bound(rays.begin() + static_cast<ptrdiff_t>(i) + 1, rays.end(), farthest,
                                         [](double length, const Ray& other) { return length < other.length; });
    const std::span<const Disc> near(discs.data(), static_cast<size_t>(beyond - rays.begin()));
    ray.node->position = ray.At(ray.FindClearShare(near, i));
    discs[i] = DiscOf(ray.node);
  }
}

}  // namespace tevrin::compression
