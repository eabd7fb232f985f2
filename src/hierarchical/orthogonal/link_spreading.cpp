// Draws the links side by side that meet a node on the same side.
#include "hierarchical/orthogonal/steps.h"

namespace tevrin::orthogonal {
namespace {

// A side of a node, as the way that leads out of it.
struct Side {
  bool IsAlongRow() const { return dy == 0; }
  bool Takes(Heading heading) const { return heading.rise == dy && (!IsAlongRow() || heading.across * dx > 0); }

  int dx;
  int dy;
};

// Left, right, bottom and top.
constexpr Side kSides[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// The points of a route as one of its nodes sees them.
struct RouteEnd {
  RoutePoint stub;
  RoutePoint nearBend;
  RoutePoint farBend;
  RoutePoint farStub;
};

constexpr RouteEnd kFromEnd = {kFromStub, kLaneStart, kLaneEnd, kToStub};
constexpr RouteEnd kToEnd = {kToStub, kLaneEnd, kLaneStart, kFromStub};

// From below to above, or from left to right, in the order in which they do not cross: beside a node the links that
// come from below lie under those that go up, and on either half the one with the farthest lane is nearest to the
// middle.
std::vector<GridLink*> LinksOn(Side side, const GridNode& node) {
  std::vector<GridLink*> links;
  for (const auto* list : {&node.outLinks, &node.inLinks}) {
    std::ranges::copy_if(*list, std::back_inserter(links),
                         [&](const GridLink* link) { return side.Takes(link->HeadingAt(node)); });
  }
  std::ranges::stable_sort(links, {}, [&](const GridLink* link) {
    const int across = link->HeadingAt(node).across;
    if (!side.IsAlongRow()) return std::pair(0, across);
    return link->to == &node ? std::pair(0, std::abs(across)) : std::pair(1, -std::abs(across));
  });
  return links;
}

// Moves the run with which the link sets out from the node. The stub is the way from the node to where that run begins.
void ShiftRun(GridLink& link, const GridNode& node, Side side, WKSPoint shift, WKSPoint stub) {
  if (link.isShifted) return;
  const RouteEnd& end = link.from == &node ? kFromEnd : kToEnd;
  VertexList& route = link.link->vertices;
  route[end.stub] = node.node->position + stub + shift;
  if (link.IsStraight()) {
    route[end.farStub] = link.OtherEnd(node).node->position - stub + shift;
    link.isShifted = true;
  } else {
    route[side.IsAlongRow() ? end.nearBend : end.farBend] += shift;
  }
}

void SpreadSide(const GridNode& node, Side side, WKSPoint gap, WKSPoint stub) {
  const std::vector<GridLink*> links = LinksOn(side, node);
  if (links.size() < 2) return;
  const WKSPoint spacing = side.IsAlongRow() ? WKSPoint{0, gap.y} : WKSPoint{gap.x, 0};
  double place = -0.5 * static_cast<double>(links.size() - 1);
  for (GridLink* link : links) ShiftRun(*link, node, side, spacing * place++, {side.dx * stub.x, side.dy * stub.y});
}

}  // namespace

void SpreadLinks(Component& component, WKSPoint gap, WKSPoint stub) {
  for (const GridNode& node : component.nodes) {
    for (const Side side : kSides) SpreadSide(node, side, gap, stub);
  }
}

}  // namespace tevrin::orthogonal
