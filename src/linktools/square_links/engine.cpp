#include "linktools/square_links/engine.h"

#include <ranges>

#include "linktools/square_links/conflicts.h"
#include "linktools/square_links/fan_out.h"
#include "linktools/square_links/path_squaring.h"
#include "linktools/square_links/router.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/shapes.h"

namespace tevrin::squaring {
namespace {

// Enters an end of the route at its node, and answers the side that faces the other end.
Side AddPort(RouteNode& node, LinkRoute& route, bool isToEnd) {
  const double angle = SegmentAngle(node.position, isToEnd ? route.FromPoint() : route.ToPoint());
  node.ports.push_back({&route, angle, isToEnd});
  return SideFromAngle(angle);
}

// A link that the host refuses keeps the course that it has.
void WriteBack(const LinkRoute& route, ISpatialReference* reference) {
  const auto ends = Query<ILinkEndPoints>(route.link);
  if (!ends) return;
  if (route.BendCount() == 0) {
    ends->RemoveVertices();
    return;
  }
  // The link's own shape goes into the run's reference first, to match the vertices that it is about to get.
  const auto shape = Fetch(route.link, &ITevrinInMemoryFeature::GetShape);
  if (!shape || Failed(shape->Project(reference)) || Failed(route.link->SetShape(shape.Get()))) return;
  if (const auto bends = Query<IShapeVertexList>(MakePolyline(route.Bends(), reference)))
    ends->PutVertices(bends.Get());
}

}  // namespace

HRESULT Engine::RouteSquareLinks(const GatheredFeatures& features) {
  if (features.links.empty()) return S_OK;
  unitLength_ = AverageLength(algorithm_.layer.Get(), algorithm_.spatialReference.Get(), features.nodes);
  for (ITevrinInMemoryFeatureLink* link : algorithm_.WhileRunning(features.links)) AddLinkRoute(link);
  if (algorithm_.Cancelled()) return S_OK;

  OrderRecords();
  SquarePreservedPaths();
  RouteFirstPass();
  if (!algorithm_.Cancelled()) ResolveAllConflicts(algorithm_, routes_, unitLength_, algorithm_.tolerance);
  if (!algorithm_.Cancelled()) FanOutCrowdedNodes();
  return WriteRoutes();
}

// A self loop gets no record, nor does a link that cannot be read.
void Engine::AddLinkRoute(ITevrinInMemoryFeatureLink* link) {
  const auto from = FromNodeOf(link);
  const auto to = ToNodeOf(link);
  if (!from || !to || IsSameObject(from, to)) return;
  RouteNode* fromNode = RouteNodeFor(from.Get());
  RouteNode* toNode = RouteNodeFor(to.Get());
  if (!fromNode || !toNode || fromNode->degree == 0 || toNode->degree == 0) return;
  std::vector<WKSPoint> points = ReadCourse(link);
  if (points.empty()) return;

  LinkRoute& route = ownedRoutes_.emplace_back();
  route.link = link;
  route.fromNode = fromNode;
  route.toNode = toNode;
  route.points = std::move(points);
  route.extent = WKSEnvelope::Of(route.points);
  route.weight = int64_t{fromNode->degree} * toNode->degree;
  route.fromSide = AddPort(*fromNode, route, false);
  route.toSide = AddPort(*toNode, route, true);
  routes_.push_back(&route);
}

// Null when the node's links cannot be counted. A node that cannot be located stands at the origin.
RouteNode* Engine::RouteNodeFor(ITevrinInMemoryFeatureNode* feature) {
  RouteNode* node = nullptr;
  if (nodeOfFeature_.Find(feature, node)) return node;
  int degree = 0;
  if (Failed(ForEachDisplayedLink(feature, LinkSide::All, [&](ITevrinInMemoryFeatureLink*) { ++degree; })))
    return nullptr;
  const WKSPoint position = PositionOf(feature, algorithm_.spatialReference.Get());
  node = &nodes_.emplace_back(RouteNode{feature, degree, position.IsEmpty() ? WKSPoint() : position, {}});
  nodeOfFeature_.Insert(feature, node);
  return node;
}

// From port to port, through the vertices that are to be preserved. Empty when the link cannot be read.
std::vector<WKSPoint> Engine::ReadCourse(ITevrinInMemoryFeatureLink* link) const {
  ISpatialReference* reference = algorithm_.spatialReference.Get();
  AlgTevLink line(link);
  if (Failed(line.GetPortCoordinates(algorithm_.layer.Get(), reference))) return {};
  if (preservePath_ && Failed(line.GetVertices(reference, EndPoints::Without))) return {};

  std::vector<WKSPoint> points = {line.fromPoint};
  const auto liesApart = [&](WKSPoint point) {
    return point.DistanceSquared(points.back()) > algorithm_.tolerance * algorithm_.tolerance;
  };
  for (const WKSPoint vertex : line.vertices) {
    if (liesApart(vertex)) points.push_back(vertex);
  }
  if (points.size() > 1 && !liesApart(line.toPoint)) points.pop_back();
  points.push_back(line.toPoint);
  return points;
}

void Engine::OrderRecords() {
  std::ranges::stable_sort(routes_, IsRoutedBefore);
  int rank = 0;
  for (LinkRoute* route : routes_) route->rank = rank++;
  for (RouteNode& node : nodes_) std::ranges::stable_sort(node.ports, std::less(), &RoutePort::angle);
}

void Engine::SquarePreservedPaths() {
  for (LinkRoute* route : routes_) {
    if (route->BendCount() == 0) continue;
    SquarePreservedPath(*route);
    RemoveAlignedBends(*route);
    DeriveEndSides(*route);
    route->state = RouteState::Preserved;
    route->isRouted = true;
  }
}

void Engine::RouteFirstPass() {
  for (LinkRoute* route : algorithm_.WhileRunning(routes_)) {
    if (!route->isRouted)
      route->isRouted = RouteByCase(*route, route->fromSide, route->toSide, Pass::First, unitLength_);
  }
}

// The nodes with more links than sides: the busiest first, and among equals the one met last.
void Engine::FanOutCrowdedNodes() {
  std::vector<const RouteNode*> crowded;
  for (const RouteNode& node : nodes_ | std::views::reverse) {
    if (node.degree > std::ssize(kSides)) crowded.push_back(&node);
  }
  std::ranges::stable_sort(crowded, std::greater(), &RouteNode::degree);
  for (const RouteNode* node : crowded) FanOutPorts(*node, unitLength_);
}

HRESULT Engine::WriteRoutes() const {
  const auto isFinite = [](const LinkRoute* route) { return std::ranges::all_of(route->points, &WKSPoint::IsFinite); };
  if (!std::ranges::all_of(routes_, isFinite)) return E_FAIL;
  for (const LinkRoute* route : routes_) {
    if (route->isRouted) WriteBack(*route, algorithm_.spatialReference.Get());
  }
  return S_OK;
}

}  // namespace tevrin::squaring
