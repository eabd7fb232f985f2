/*
 * Run turns the features into a graph and a spring model, and the steps then work on the positions
 * held in the nodes. Each iteration gathers forces in newPosition: Repel overwrites it, Attract
 * adds to it and MoveNodes applies it, so these three must keep their order. Nodes inside a
 * filtered chain sit out the simulation and get their places from SpreadChains at the end.
 */
#include "geographic/force_directed/engine.h"

#include <span>

#include "tevrinlib/tolerance.h"

namespace tevrin {
namespace {

constexpr double kBoxSide = 10;
// The cap that the cooling heads for. From 1 over 20 iterations it falls by 0.03 a time, so the
// last move is still allowed 0.43.
constexpr double kFinalTemperature = 0.4;
// Nodes closer than this have no direction to push or pull along.
constexpr double kContact = 1e-6;

// During the simulation newPosition gathers the forces on a node.
WKSPoint& Displacement(AlgTevNode* node) { return node->newPosition; }

// The nodes whose pushes are summed side by side, so that the compiler can use vector instructions. Each sum still
// runs through the other nodes in their order.
constexpr int kLanes = 8;
using Lanes = std::array<double, kLanes>;

// The axes are kept apart so that one instruction can work on several nodes. Lanes without a node
// stay at the origin, and Repel does not read their sums.
struct PointLanes {
  Lanes x{};
  Lanes y{};
};

// A node is among its own neighbours here: at no distance, it adds nothing. The wider instructions give the same bits.
#ifdef __x86_64__
[[gnu::target_clones("avx2", "default")]]
#endif
PointLanes
SumRepulsion(const PointLanes& at, std::span<const WKSPoint> others, double strength) {
  PointLanes push;
  for (const WKSPoint other : others) {
    for (int lane = 0; lane < kLanes; ++lane) {
      const double dx = at.x[lane] - other.x;
      const double dy = at.y[lane] - other.y;
      const double squared = dx * dx + dy * dy;
      const double scaled = strength / squared;
      // The push has length strength / distance: strength 4 at distance 4 gives 1. At distance 0
      // the quotient is not finite, but it is dropped here before it reaches a sum.
      const double factor = squared > kContact * kContact ? scaled : 1.0;
      push.x[lane] += dx * factor;
      push.y[lane] += dy * factor;
    }
  }
  return push;
}

}  // namespace

HRESULT ForceDirectedEngine::Run(const GatheredFeatures& features) {
  if (features.nodes.size() < 2) return S_OK;
  RETURN_IF_FAILED(algorithm_.BuildLayoutGraph(features, Edges::Undirected, NodeOrder::ByName, graph_));
  // The side of the square that each node would get if all shared the box evenly: 25 nodes and a
  // factor of 1 give 2.
  idealLength_ = std::sqrt(kBoxSide * kBoxSide / features.nodes.size()) * settings_.RepelFactor;
  model_ = (settings_.Filter ? BuildFilterChains : BuildLinkSprings)(algorithm_, graph_, idealLength_);

  EnterBox();
  Simulate();
  LeaveBox();
  // Needs the chain ends at their final map positions, so it has to follow LeaveBox.
  SpreadChains();
  return algorithm_.FitAndApply(graph_, VertexCleanUp::Off);
}

void ForceDirectedEngine::EnterBox() {
  // A side that is flat within the tolerance is not scaled, as that would divide by almost
  // nothing. The axes scale apart: an extent of 200 by 50 gives units of 20 and 5.
  const auto unitOf = [&](double side) { return side / kBoxSide <= algorithm_.tolerance ? 1.0 : side / kBoxSide; };
  const WKSPoint unit = {unitOf(graph_.extent.Width()), unitOf(graph_.extent.Height())};
  for (AlgTevNode* node : algorithm_.WhileRunning(model_.movingNodes)) {
    const WKSPoint offset = node->position - graph_.extent.LowerLeft();
    node->position = {offset.x / unit.x, offset.y / unit.y};
  }
}

void ForceDirectedEngine::Simulate() {
  double temperature = settings_.DegreeOfFreedom;
  for (int32_t i = 0; i < settings_.NumberOfIterations && !algorithm_.Cancelled(); ++i) {
    Repel();
    Attract();
    MoveNodes(temperature);
    temperature += (kFinalTemperature - settings_.DegreeOfFreedom) / settings_.NumberOfIterations;
  }
}

void ForceDirectedEngine::Repel() {
  const NodeList& nodes = model_.movingNodes;
  // No node moves before MoveNodes, so this copy stays valid for the whole pass and lies in one
  // stretch of memory.
  std::vector<WKSPoint> positions(nodes.size());
  std::ranges::transform(nodes, positions.begin(), &AlgTevNode::position);

  for (int first = 0; first < nodes.size(); first += kLanes) {
    const int count = std::min(kLanes, nodes.size() - first);
    PointLanes at;
    for (int lane = 0; lane < count; ++lane) {
      if (!algorithm_.Poll()) return;
      at.x[lane] = positions[first + lane].x;
      at.y[lane] = positions[first + lane].y;
    }
    const PointLanes push = SumRepulsion(at, positions, idealLength_ * idealLength_);
    for (int lane = 0; lane < count; ++lane) Displacement(nodes[first + lane]) = {push.x[lane], push.y[lane]};
  }
}

void ForceDirectedEngine::Attract() {
  for (const ForceSpring& spring : algorithm_.WhileRunning(model_.springs)) {
    // A repel factor of 0 makes the ideal length 0, and the pull would divide by it.
    if (EqualCoordinates(spring.length, 0, algorithm_.tolerance)) continue;
    const WKSPoint span = spring.to->position - spring.from->position;
    const double length = span.Norm();
    // The pull grows as distance squared / spring length. For a lone pair whose spring has the
    // ideal length it cancels the push at just that distance.
    const WKSPoint pull = span * (length > kContact ? length / spring.length : length * length);
    Displacement(spring.from) += pull;
    Displacement(spring.to) -= pull;
  }
}

void ForceDirectedEngine::MoveNodes(double temperature) {
  for (AlgTevNode* node : algorithm_.WhileRunning(model_.movingNodes)) {
    const WKSPoint step = Displacement(node);
    const double length = step.Norm();
    // Only the length is capped, not the direction: a force of (3, 4) at temperature 1 becomes a
    // step of (0.6, 0.8).
    node->MoveNode(length > temperature && length > 0 ? step * (temperature / length) : step, Move::By);
  }
}

void ForceDirectedEngine::LeaveBox() {
  WKSEnvelope reached;
  for (const AlgTevNode* node : model_.movingNodes) reached.Include(node->position);
  const auto rescale = [&](double value, double low, double high, double targetLow, double targetHigh) {
    // Nodes that all share one coordinate have no range to stretch, so they go to the middle of
    // the former extent.
    if (EqualCoordinates(high, low, algorithm_.tolerance)) return (targetLow + targetHigh) / 2;
    return (value - low) * (targetHigh - targetLow) / (high - low) + targetLow;
  };
  const WKSEnvelope& former = graph_.extent;
  for (AlgTevNode* node : algorithm_.WhileRunning(model_.movingNodes)) {
    node->position = {rescale(node->position.x, reached.xMin, reached.xMax, former.xMin, former.xMax),
                      rescale(node->position.y, reached.yMin, reached.yMax, former.yMin, former.yMax)};
  }
}

void ForceDirectedEngine::SpreadChains() {
  for (const ForceSpring& spring : algorithm_.WhileRunning(model_.springs)) {
    // Members leave one gap more than their number: three of them between 0 and 8 land on 2, 4 and
    // 6.
    const WKSPoint step =
        (spring.to->position - spring.from->position) / static_cast<double>(spring.members.size() + 1);
    double stepCount = 0;
    for (AlgTevNode* member : spring.members) member->position = spring.from->position + ++stepCount * step;
  }
}

}  // namespace tevrin
