#include "linktools/grid/grid.h"

#include "linktools/grid/placement.h"
#include "tevrinlib/feature_queries.h"

namespace tevrin {

ParameterTable TevrinAlgoGrid::Parameters() {
  return {
      .properties =
          {
              {u"Origin X", originX_},
              {u"Origin Y", originY_},
              {kPropHorizontalStep, horizontalStep_},
              {kPropVerticalStep, verticalStep_},
              {kPropAbsoluteParameters, absoluteUnits},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {u"OriginX", originX_},
              {u"OriginY", originY_},
              {u"XStep", horizontalStep_},
              {u"YStep", verticalStep_},
              {kJsonAbsoluteUnits, absoluteUnits},
          },
  };
}

HRESULT TevrinAlgoGrid::SnapToGrid(const NodeFeatures& nodes, const LinkFeatures& links) {
  LayoutGraph graph;
  ReadGraph(nodes, links, graph);
  if (graph.nodes.empty() || Cancelled()) return S_OK;

  const double unit = absoluteUnits ? 1.0 : AverageLength(layer.Get(), spatialReference.Get(), nodes);
  const WKSPoint effectiveStep = WKSPoint{horizontalStep_, verticalStep_} * unit;
  RETURN_IF_FAILED(ReportScaleWarning(std::min(effectiveStep.x, effectiveStep.y), unit));
  if (!absoluteUnits) RETURN_IF_FAILED(RecordOriginalExtent(graph.nodes, graph.links));
  RETURN_IF_FAILED(grid::MoveOntoGrid(*this, graph.nodes, effectiveStep));
  return FitAndApply(graph, VertexCleanUp::Off);
}

// The nodes in gathering order, and every link with an end among them. No vertices are loaded: every link is drawn
// straight but a self loop.
void TevrinAlgoGrid::ReadGraph(const NodeFeatures& nodes, const LinkFeatures& links, LayoutGraph& graph) {
  for (ITevrinInMemoryFeatureNode* feature : WhileRunning(nodes)) {
    if (Failed(RegisterFeatureSpatialReference(feature))) continue;
    if (AlgTevNode* node = NewNodeFor(feature, graph)) graph.nodes.push_back(node);
  }
  for (ITevrinInMemoryFeatureLink* feature : WhileRunning(links)) {
    if (Failed(RegisterFeatureSpatialReference(feature))) continue;
    AlgTevLink* link = graph.NewLink(feature);
    link->from = graph.NodeOf(FromNodeOf(feature).Get());
    link->to = graph.NodeOf(ToNodeOf(feature).Get());
    // A straight line from a node to itself would draw a loop as a point: it keeps its shape, carried with its node.
    if (link->IsSelfLoop()) link->state = mark::kNotWrittenBack;
    if (link->from || link->to) graph.links.push_back(link);
  }
}

}  // namespace tevrin
