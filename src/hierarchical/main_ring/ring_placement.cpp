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

// A node this close to a corner, round the rectangle, stands on it.
constexpr double kCornerSlack = 1e-9;

// The links between two neighbours on the ring follow it from the first to the second. Those that run the other way
// take its corners in the other order.
void BendAlongRing(const LinkList& links, const AlgTevNode* first, const std::vector<WKSPoint>& corners) {
  for (AlgTevLink* link : links) {
    link->vertices.assign(corners.begin(), corners.end());
    if (link->from != first) std::ranges::reverse(link->vertices);
  }
}

// The links from one node of the ring to the next. Two nodes share both ways round: the first link between them takes
// one, and the others take the other.
LinkList LinksToNext(const Ring& nodes, size_t index) {
  LinkList between;
  if (nodes.size() > 2) {
    nodes[index]->GetLinksBetweenNodes(nodes[(index + 1) % nodes.size()], between);
    return between;
  }
  nodes[0]->GetLinksBetweenNodes(nodes[1], between);
  if (between.empty()) return between;
  if (index == 0) {
    between.resize(1);
  } else {
    between.erase(0);
  }
  return between;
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
  const size_t count = nodes.size();
  if (count < 2) return {};
  const auto distanceToCorner = [&](const AlgTevNode* node) {
    return node->position.DistanceSquared(frame.upperRight);
  };
  std::ranges::rotate(nodes, std::ranges::min_element(nodes, {}, distanceToCorner));

  const std::array<Side, 4> sides = SidesOf(frame);
  const double perimeter = 2 * (frame.width + frame.height);
  const double step = perimeter / static_cast<double>(count);
  const double slack = kCornerSlack * perimeter;
  std::vector<TreeSite> sites;
  // How far round the rectangle each node stands, and at last the first node again.
  std::vector<double> ways;
  size_t sideIndex = 0;
  double way = 0;
  for (AlgTevNode* node : nodes) {
    for (const Side& side : sides) {
      if (std::abs(way - side.start) <= slack) way = side.start;
    }
    // A corner belongs to the side that ends in it.
    while (sideIndex + 1 < sides.size() && way > sides[sideIndex + 1].start) ++sideIndex;
    const Side& side = sides[sideIndex];
    node->position = side.corner + side.heading * (way - side.start);
    sites.push_back({node, side.outward});
    ways.push_back(way);
    way += step;
  }
  ways.push_back(perimeter);

  // Each link between neighbours on the ring, the one that closes it too, turns at every corner that it passes.
  for (size_t i = 0; i < count; ++i) {
    std::vector<WKSPoint> corners;
    for (const Side& side : sides) {
      const bool isPassed = side.start > ways[i] && side.start < ways[i + 1];
      if (isPassed && (corners.empty() || corners.back() != side.corner)) corners.push_back(side.corner);
    }
    BendAlongRing(LinksToNext(nodes, i), nodes[i], corners);
  }
  return sites;
}

}  // namespace tevrin::main_ring
