#include "geographic/compression/container_vertices.h"

#include <ranges>

namespace tevrin::compression {
namespace {

// The diagram container at one end of a proxy. Where a group has taken it in, an earlier proxy still ends at it.
AlgTevContainer* DiagramContainerAt(const AlgTevLink& proxy, AlgTevNode* AlgTevLink::*end) {
  for (const AlgTevLink* link = &proxy; link->replacedLink; link = link->replacedLink) {
    const AlgTevNode* node = link->*end;
    if (HasContainerOfKind(node, AlgTevContainer::kDiagramContainer)) return node->container.get();
  }
  return nullptr;
}

// How many of the leading vertices go with the container.
template <class Vertices>
int RunLength(const AlgTevContainer* container, const Vertices& vertices, bool keepOutside) {
  if (!container) return 0;
  const auto outside =
      std::ranges::find_if_not(vertices, [&](WKSPoint vertex) { return container->Box().Contains(vertex); });
  return static_cast<int>(outside - vertices.begin()) + (keepOutside && outside != vertices.end() ? 1 : 0);
}

void PlaceBeyondBorder(const AlgTevContainer& container, WKSPoint inside, WKSPoint& vertex, double margin) {
  const WKSPoint way = vertex - inside;
  const std::optional<double> border = container.Intersection(inside, vertex);
  if (border && way.Norm() > margin) vertex = inside + *border * way + margin * way.Unit();
}

void KeepVerticesOf(AlgTevLink& proxy, double margin, bool keepOutside) {
  VertexList& vertices = proxy.vertices;
  AlgTevContainer* start = DiagramContainerAt(proxy, &AlgTevLink::from);
  AlgTevContainer* end = DiagramContainerAt(proxy, &AlgTevLink::to);
  // The last vertex of the run at the start, and the first of the run at the end.
  int startRun = RunLength(start, vertices, keepOutside) - 1;
  int endRun = proxy.VertexCount() - RunLength(end, vertices | std::views::reverse, keepOutside);

  if (startRun >= 0 && endRun < proxy.VertexCount()) {
    for (; endRun < startRun; ++endRun) --startRun;
    // A vertex cannot travel with both: it is doubled, or left to the start.
    if (endRun == startRun) {
      if (keepOutside) vertices.insert(vertices.begin() + startRun, WKSPoint(vertices[startRun]));
      ++endRun;
    }
    if (keepOutside) {
      const AlgTevLink& real = *proxy.RealLink();
      const WKSPoint before = startRun > 0 ? vertices[startRun - 1] : real.from->position;
      const WKSPoint after = endRun + 1 < proxy.VertexCount() ? vertices[endRun + 1] : real.to->position;
      PlaceBeyondBorder(*start, before, vertices[startRun], margin);
      PlaceBeyondBorder(*end, after, vertices[endRun], margin);
    }
  }

  if (startRun >= 0) start->AddPartialLink(&proxy, 0, startRun);
  if (endRun < proxy.VertexCount()) end->AddPartialLink(&proxy, endRun, proxy.VertexCount() - 1);
  for (int i = startRun + 1; i < endRun; ++i) vertices[i].SetEmpty();
}

}  // namespace

void KeepContainerVertices(CancelPoller& poller, const LinkList& links, double margin, bool keepOutside) {
  for (AlgTevLink* link : poller.WhileRunning(links)) {
    if (link->replacedLink) KeepVerticesOf(*link, margin, keepOutside);
  }
}

}  // namespace tevrin::compression
