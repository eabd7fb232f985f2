/*
 * Draws each connected part of the graph on its own and hands the whole result to FitAndApply at
 * the end. Layout goes through the nodes and starts a new part at each one that is not yet marked
 * as reached; LayoutComponent then runs the steps on that part, the first of which marks its
 * nodes. These marks are all that keeps a part from being laid out twice.
 */
#include "hierarchical/orthogonal/orthogonal.h"

#include "hierarchical/orthogonal/steps.h"
#include "hierarchical/tree_layout.h"

namespace tevrin {

ParameterTable TevrinAlgoOrthogonal::Parameters() {
  return {
      .properties =
          {
              {kPropHorizontalStep, horizontalStep_},
              {kPropVerticalStep, verticalStep_},
              {kPropDistanceBetweenLinks, shiftBetweenLinks_},
              {kPropBreakPoint, breakPoint_},
              {kPropAngle, angle_},
              {kPropAbsoluteParameters, absoluteUnits},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {u"HorizontalStep", horizontalStep_},
              {u"VerticalStep", verticalStep_},
              {kJsonBreakPoint, breakPoint_},
              {u"ShiftBetweenLinks", shiftBetweenLinks_},
              {kJsonAngle, angle_},
              {kJsonAbsoluteUnits, absoluteUnits},
          },
  };
}

HRESULT TevrinAlgoOrthogonal::Layout(const GatheredFeatures& features) {
  if (features.nodes.empty()) return S_OK;
  LayoutGraph graph;
  RETURN_IF_FAILED(
      BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByDescendingDegree, graph, SelfLoops::SetAside));
  if (Cancelled()) return S_OK;
  const WKSPoint step = WKSPoint{horizontalStep_, verticalStep_} * UnitScale(graph);
  // The smaller step stands for both, since it is the first to become too small.
  RETURN_IF_FAILED(ReportScaleWarning(std::min(step.x, step.y), UnitScale(graph)));
  if (graph.links.empty()) return S_OK;

  // This has to come before the walk over the roots, because LayoutComponent draws a node's loops
  // from this list.
  for (AlgTevLink* loop : graph.loops) orthogonal::LoopsOf(loop->from).push_back(loop);
  for (AlgTevNode* root : WhileRunning(graph.nodes)) {
    if (!IsReached(root)) LayoutComponent(root, step);
  }
  return FitAndApply(graph, VertexCleanUp::On);
}

void TevrinAlgoOrthogonal::LayoutComponent(AlgTevNode* root, WKSPoint step) {
  using namespace orthogonal;
  // Lasts for one part only. Positions and routes are written through to the nodes and links of
  // the layout graph, so they outlive it.
  Component component;
  OrientFromRoot(root, component);
  PlaceOnGrid(component);
  CompactRows(component);
  AssignCoordinates(component, step);
  // Below the tolerance the routes stay as they are, parallel links share one line, and
  // breakPoint_ has no effect.
  if (shiftBetweenLinks_ >= tolerance) SpreadLinks(component, step * shiftBetweenLinks_, step * breakPoint_);
  DrawSquareLoops(component, step);
  // The turn comes last, because the steps before it count on rows and lanes that run along the
  // axes.
  TurnByAngle(component, angle_, *this);
}

}  // namespace tevrin
