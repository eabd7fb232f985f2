/*
 * Turns links towards a fixed number of evenly spaced directions by moving their end nodes a
 * little in each pass. Layout makes an engine for one run, which builds the graph, repeats the
 * passes and hands the result to FitAndApply. In a pass, SnappedEnd finds where each link would
 * put the node, and Align moves it by the averaged pull. Nodes move in place, so later ones in a
 * pass see the earlier moves and the node order matters.
 */
#include "geographic/angle_directed.h"

#include "framework/angles.h"

namespace tevrin {
namespace {

// The mark of a node without links, which is neither moved nor written back.
constexpr int32_t kLinkless = 9999;

bool IsOffered(int32_t directions) { return directions == 4 || directions == 8 || directions == 12; }

class AngleDirectedEngine {
 public:
  // Zero directions means no passes, though the graph still goes through FitAndApply. The lower
  // bound of 1 keeps the division valid, and directions_ must stay declared before step_, which is
  // computed from it.
  AngleDirectedEngine(TevrinAlgorithm& algorithm, const AngleDirectedSettings& settings)
      : algorithm_(algorithm),
        iterations_(settings.NumberOfDirections == 0 ? 0 : settings.NumberOfIterations),
        directions_(std::max(settings.NumberOfDirections, 1)),
        step_(2 * kPi / directions_) {}

  HRESULT Run(const GatheredFeatures& features);

 private:
  WKSPoint SnappedEnd(WKSPoint end, WKSPoint otherEnd) const;
  void Align(AlgTevNode& node) const;

  TevrinAlgorithm& algorithm_;
  const int32_t iterations_;
  const double directions_;
  const double step_;
};

HRESULT AngleDirectedEngine::Run(const GatheredFeatures& features) {
  if (features.nodes.empty() || features.links.empty()) return S_OK;
  LayoutGraph graph;
  RETURN_IF_FAILED(algorithm_.BuildLayoutGraph(features, Edges::Undirected, NodeOrder::ByName, graph));
  for (AlgTevNode* node : algorithm_.WhileRunning(graph.nodes)) {
    if (node->links.empty()) node->state = kLinkless;
  }
  // After a cancel, FitAndApply answers S_OK without writing, so a half-finished pass stays out of
  // the diagram.
  for (int32_t pass = 0; pass < iterations_ && algorithm_.Poll(); ++pass) {
    for (AlgTevNode* node : algorithm_.WhileRunning(graph.nodes)) {
      if (node->state != kLinkless) Align(*node);
    }
  }
  return algorithm_.FitAndApply(graph, VertexCleanUp::Off);
}

// Where an end goes when its link is turned about its middle into the nearest direction. Only the two directions on
// either side of the present one can be that; a tie goes to the one with the lower number.
WKSPoint AngleDirectedEngine::SnappedEnd(WKSPoint end, WKSPoint otherEnd) const {
  const WKSPoint middle = (end + otherEnd) * 0.5;
  const double halfLength = end.Distance(otherEnd) * 0.5;
  const auto endAt = [&](double direction) {
    return middle + halfLength * WKSPoint{std::cos(direction * step_), std::sin(direction * step_)};
  };
  // Adding directions_ before fmod brings the negative angles of atan2 into range. With 8
  // directions, -100 degrees gives floor(-2.22) = -3, so before is 5 and after is 6: 225 and 270
  // degrees, of which 270 is nearer.
  const double present = std::floor(std::atan2(end.y - otherEnd.y, end.x - otherEnd.x) / step_);
  const double before = std::fmod(present + directions_, directions_);
  const double after = std::fmod(before + 1, directions_);
  const WKSPoint lower = endAt(std::min(before, after));
  const WKSPoint higher = endAt(std::max(before, after));
  return higher.DistanceSquared(end) < lower.DistanceSquared(end) ? higher : lower;
}

void AngleDirectedEngine::Align(AlgTevNode& node) const {
  WKSPoint pull;
  WKSPoint nearest;
  double clearance = std::numeric_limits<double>::infinity();
  for (const AlgTevLink* link : node.links) {
    const WKSPoint neighbour = link->OtherEnd(&node)->position;
    if (const double halfLength = node.position.Distance(neighbour) * 0.5; halfLength <= clearance) {
      clearance = halfLength;
      nearest = neighbour;
    }
    pull += SnappedEnd(node.position, neighbour) - node.position;
  }

  // From 1 upwards it is the square of the distance that is held against the clearance.
  const WKSPoint target = node.position + pull / node.degree;
  const double squared = target.DistanceSquared(nearest);
  // Only the neighbour that was nearest before the move is checked. With a clearance of 10, a
  // target 4 away from it counts as 16 and is taken; one 3 away counts as 9, and the node stays
  // for this pass.
  if (squared >= clearance || (squared < 1.0 && std::sqrt(squared) >= clearance)) node.MoveNode(target, Move::To);
}

}  // namespace

HRESULT TevrinAlgoAngleDirected::GetNumberOfDirections(int32_t* value) {
  if (!value) return E_POINTER;
  return IsOffered(settings_.NumberOfDirections) ? HandOut(settings_.NumberOfDirections, value) : S_OK;
}

// A number that is not offered is ignored with S_OK, and the setting keeps its former value.
HRESULT TevrinAlgoAngleDirected::PutNumberOfDirections(int32_t value) {
  return IsOffered(value) ? Store(settings_.NumberOfDirections, value) : S_OK;
}

ParameterTable TevrinAlgoAngleDirected::Parameters() {
  // Only the property entry gets this, which turns 0 or 6 into 4; the JSON entry goes without it.
  const auto offeredOrFour = [](int32_t directions) { return IsOffered(directions) ? directions : 4; };
  return {
      .properties =
          {
              {kPropNumberOfIterations, settings_.NumberOfIterations},
              {kPropNumberOfDirections, settings_.NumberOfDirections, offeredOrFour},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {kJsonNumberOfIterations, settings_.NumberOfIterations},
              {u"NumberOfDirections", settings_.NumberOfDirections},
          },
  };
}

HRESULT TevrinAlgoAngleDirected::Layout(const GatheredFeatures& features) {
  return AngleDirectedEngine(*this, settings_).Run(features);
}

}  // namespace tevrin
