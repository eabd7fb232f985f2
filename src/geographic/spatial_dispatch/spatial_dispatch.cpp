/*
 * Pushes nodes apart in passes of mutual repulsion. The selected nodes are listed first and the
 * others behind them, with an array of particles in the same order, so an index means the same
 * node in both. Each pass sums the pushes from the particles' current positions and then moves
 * them. The nodes get their new positions after the last pass, just before the result is fitted
 * and applied.
 */
#include "geographic/spatial_dispatch/spatial_dispatch.h"

#include <cstdlib>

#include "component/creation.h"
#include "geographic/spatial_dispatch/near_pairs.h"
#include "tevrinlib/feature_queries.h"

namespace tevrin {
namespace {

// From -1 to just under 1.
double RandomShare() {
  constexpr int kSteps = 10000;
  return 2.0 * (std::rand() % kSteps) / kSteps - 1;
}

// The squared distance, in squared diagonals, beyond which every push is too weak to count. It errs on the far side.
double ReachOf(const SpatialDispatchSettings& settings) {
  constexpr double kMargin = 1e-9;
  // Without a positive exponent the strength does not fade with distance, and without a positive
  // minimum no push is too weak, so no pair may be ruled out.
  if (settings.AttractionFactor <= 0 || settings.MinimumShiftFactor <= 0)
    return std::numeric_limits<double>::infinity();
  // Solves "strength equals minimum" for the squared distance. The default factors 2 and 0.05 give
  // 20 / 4 = 5, so pushes end at about 2.24 diagonals.
  return std::pow(settings.MinimumShiftFactor * (1 - kMargin), -2 / settings.AttractionFactor) * (1 + kMargin) / 4;
}

class SpatialDispatchEngine {
 public:
  SpatialDispatchEngine(TevrinAlgorithm& algorithm, const SpatialDispatchSettings& settings)
      : algorithm_(algorithm), settings_(settings) {}

  HRESULT Run(const NodeFeatures& selected);

 private:
  void AddNodes(const NodeFeatures& features, ITevrinRelationController* controller);
  WKSPoint Push(WKSPoint offset, double diagonalSquared) const;
  std::vector<WKSPoint> SumPushes();

  TevrinAlgorithm& algorithm_;
  const SpatialDispatchSettings settings_;
  // The selected nodes head the list, and the particles stand in the same order.
  LayoutGraph graph_;
  std::vector<Particle> particles_;
  int selectedCount_ = 0;
};

HRESULT SpatialDispatchEngine::Run(const NodeFeatures& selected) {
  if (selected.empty()) return S_OK;
  NodeFeatures all;
  RETURN_IF_FAILED(GetAllNodes(algorithm_.layer.Get(), all));
  if (all.size() < selected.size()) return S_OK;

  const auto controller = CreateObject<ITevrinRelationController>(RelationControllerObject);
  AddNodes(selected, controller.Get());
  // Must be read between the two calls: the second one appends the unselected nodes and skips
  // those already in the graph.
  selectedCount_ = graph_.nodes.size();
  if (all.size() > selected.size()) AddNodes(all, controller.Get());

  const int movingCount = settings_.MoveNeighborNodes ? graph_.nodes.size() : selectedCount_;
  for (int32_t pass = 0; pass < settings_.NumberOfIterations && algorithm_.Poll(); ++pass) {
    // The pushes are complete before a particle moves, so the order of moving does not matter. Two
    // movable nodes with diagonal 10 that lie 5 apart have strength 1 and a push of 2.5; each
    // moves by half of that, and they end 7.5 apart.
    const std::vector<WKSPoint> pushes = SumPushes();
    for (int i = 0; i < movingCount; ++i) particles_[i].position += pushes[i] * 0.5;
  }

  for (int i = 0; i < graph_.nodes.size() && algorithm_.Poll(); ++i) {
    graph_.nodes[i]->position = particles_[i].position;
    if (i >= movingCount) graph_.nodes[i]->state = mark::kNotWrittenBack;
  }
  return algorithm_.FitAndApply(graph_, VertexCleanUp::Off);
}

// Appends, by name, the nodes that are not there yet. One without a symbol has no size.
void SpatialDispatchEngine::AddNodes(const NodeFeatures& features, ITevrinRelationController* controller) {
  NodeList added;
  for (ITevrinInMemoryFeatureNode* feature : algorithm_.WhileRunning(features)) {
    if (graph_.NodeOf(feature) || IsContainer(controller, feature)) continue;
    AlgTevNode* node = algorithm_.NewNodeFor(feature, graph_);
    if (!node) continue;
    WKSEnvelope box;
    GetNodeBoundingBox(algorithm_.layer.Get(), algorithm_.spatialReference.Get(), feature, box);
    node->SetEnvelope(box);
    added.push_back(node);
  }
  // Sorting just this batch keeps the selected nodes in front, and doing it before the particles
  // are made keeps both lists in step.
  SortNodesByAscName(added);
  graph_.nodes.append(added);
  for (const AlgTevNode* node : added) particles_.push_back({node->position, node->sizeVector.NormSquared()});
}

// The push on a node that lies at this offset from another. The other gets the opposite one.
WKSPoint SpatialDispatchEngine::Push(WKSPoint offset, double diagonalSquared) const {
  // A zero offset gives no direction. The random push is scaled to the diagonal and bypasses both
  // shift limits.
  if (offset.IsNull()) {
    const double y = RandomShare();
    const double x = RandomShare();
    return WKSPoint{x, y} * std::sqrt(diagonalSquared);
  }
  // The base is the square of distance over half the diagonal, hence the halved exponent. With
  // factor 2, a distance of one diagonal gives 4^-1 = 0.25.
  const double strength =
      std::min(std::pow(offset.NormSquared() * 4 / diagonalSquared, -settings_.AttractionFactor * 0.5),
               settings_.MaximumShiftFactor);
  return strength > settings_.MinimumShiftFactor ? offset * strength * 0.5 : WKSPoint();
}

// Takes each pair with a selected node in it once.
std::vector<WKSPoint> SpatialDispatchEngine::SumPushes() {
  const std::span<const Particle> particles = particles_;
  const double reach = ReachOf(settings_);
  // Built anew for each pass, because the particles have moved.
  NearPairs near(particles, reach);
  std::vector<WKSPoint> pushes(particles.size());
  for (int a = 0; a < selectedCount_ && algorithm_.Poll(); ++a) {
    const Particle own = particles[a];
    for (const int32_t b : near.After(a)) {
      // After may hand out every later particle, so the distance still has to be tested here.
      if (!NearPairs::AreNear(own, particles[b], reach)) continue;
      const WKSPoint push =
          Push(particles[b].position - own.position, std::max(own.diagonalSquared, particles[b].diagonalSquared));
      pushes[b] += push;
      pushes[a] -= push;
    }
  }
  return pushes;
}

}  // namespace

ParameterTable TevrinAlgoSpatialDispatch::Parameters() {
  return {
      .properties =
          {
              {kPropNumberOfIterations, settings_.NumberOfIterations},
              {kPropAttractionFactor, settings_.AttractionFactor},
              {u"Maximum shift factor", settings_.MaximumShiftFactor},
              {u"Minimum shift factor", settings_.MinimumShiftFactor},
              {u"Move unselected neighbor nodes", settings_.MoveNeighborNodes},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {kJsonNumberOfIterations, settings_.NumberOfIterations},
              {u"MaximumShiftFactor", settings_.MaximumShiftFactor},
              {u"MoveNeighborNodes", settings_.MoveNeighborNodes},
          },
  };
}

// A new engine for each run starts with an empty graph and no particles.
HRESULT TevrinAlgoSpatialDispatch::Layout(const GatheredFeatures& features) {
  return SpatialDispatchEngine(*this, settings_).Run(features.nodes);
}

}  // namespace tevrin
