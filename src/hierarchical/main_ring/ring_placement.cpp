#include "hierarchical/main_ring/ring_placement.h"

#include "framework/angles.h"

namespace tevrin::main_ring {
namespace {

using enum vexoTevrinAlgoDirection;

struct Side {
  // Where it begins, and how far that is round the rectangle.
  WKSPoint corner;
  double start;
  WKSPoint heading;
  vexoTevrinAlgoDirection outward;
};

std::array<Side, 4> SidesOf(const Frame& frame) {
  const auto [corner, width, height] = frame;
  return {{
      {corner, 0, {-1, 0}, TowardPositiveY},
      {corner - WKSPoint{width, 0}, width, {0, -1}, TowardNegativeX},
      {corner - WKSPoint{width, height}, width + height, {1, 0}, TowardNegativeY},
      {corner - WKSPoint{0, height}, 2 * width + height, {0, 1}, TowardPositiveX},
  }};
}

void BendAtCorner(const AlgTevNode* previous, const AlgTevNode* node, WKSPoint corner) {
  LinkList between;
  previous->GetLinksBetweenNodes(node, between);
  for (AlgTevLink* link : between) link->vertices = {corner};
}

}  // namespace

Frame FrameOf(const Ring& ring, double width, double height) {
  WKSEnvelope box;
  for (const AlgTevNode* node : ring) box.Include(node->position);
  return {box.UpperRight(), width > 0 ? width : box.Width(), height > 0 ? height : box.Height()};
}

std::vector<TreeSite> PlaceRingOnEllipse(const Ring& ring, const Frame& frame) {
  const int count = static_cast<int>(ring.size()) - 1;
  if (count < 3) return {};
  const WKSPoint halfAxes = WKSPoint{frame.width, frame.height} / 2;
  const WKSPoint centre = frame.upperRight - halfAxes;
  std::vector<TreeSite> sites;
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * kPi * i / count;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    ring[i]->position = centre + WKSPoint{halfAxes.x * cosine, halfAxes.y * sine};
    sites.push_back({ring[i], TowardPositiveX, std::atan2(halfAxes.x * sine, halfAxes.y * cosine)});
  }
  return sites;
}

std::vector<TreeSite> PlaceRingOnRectangle(const Ring& ring, const Frame& frame) {
  Ring nodes(ring.begin() + 1, ring.end());
  const auto distanceToCorner = [&](const AlgTevNode* node) {
    return node->position.DistanceSquared(frame.upperRight);
  };
  std::ranges::rotate(nodes, std::ranges::min_element(nodes, {}, distanceToCorner));

  const std::array<Side, 4> sides = SidesOf(frame);
  const double step = 2 * (frame.width + frame.height) / static_cast<double>(nodes.size());
  std::vector<TreeSite> sites;
  size_t sideIndex = 0;
  double way = 0;
  for (AlgTevNode* node : nodes) {
    // A corner belongs to the side that ends in it.
    while (sideIndex + 1 < sides.size() && way > sides[sideIndex + 1].start) ++sideIndex;
    const Side& side = sides[sideIndex];
    node->position = side.corner + side.heading * (way - side.start);
    if (sideIndex > 0 && way - step < side.start) BendAtCorner(sites.back().node, node, side.corner);
    sites.push_back({node, side.outward});
    way += step;
  }
  return sites;
}

}  // namespace tevrin::main_ring
