/*
 * Turns all that hangs on the one selected node about that node. Execute finds the node,
 * GatherSubtree follows the displayed links from it into a layout graph, Rotate turns the
 * positions and vertices there, and ApplyGeometries takes them back to the features. The selected
 * node has to be the first in the graph, since Rotate and ExtentOfSubtree tell it from the rest by
 * that place alone.
 */
#include "hierarchical/rotate_tree.h"

#include "framework/angles.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

// 0 for a sublayer that shows no nodes, or that cannot tell.
int32_t CountSelectedNodes(const ComPtr<ILayer>& sublayer) {
  const auto selection = Query<ISublayerSelection>(sublayer);
  const auto elementClass = Fetch(Query<ISublayerClass>(sublayer), &ISublayerClass::GetElementClass);
  ElementType type{};
  if (!selection || !elementClass || Failed(elementClass->GetElementType(&type)) || type != ElementType::Node) return 0;
  int32_t count = 0;
  return Succeeded(selection->GetSelectedCount(&count)) ? count : 0;
}

// The node stays null unless exactly one is selected. Nodes that are placed on a link do not count.
HRESULT FindSelectedNode(ITevrinLayer* layer, ComPtr<ITevrinInMemoryFeatureNode>& node) {
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(OpenSelection(layer, cursor));
  NodeFeatures selected;
  RETURN_IF_FAILED(ForEachFeature<ITevrinInMemoryFeatureNode>(cursor.Get(), [&](ITevrinInMemoryFeatureNode* feature) {
    if (!Query<IAttachedNode>(feature)) selected.Add(feature);
  }));
  // With none or several selected this still succeeds, so the caller has to look at the node and
  // not only at the status.
  if (selected.size() == 1) node = selected[0];
  return S_OK;
}

}  // namespace

ParameterTable TevrinAlgoRotateTree::Parameters() {
  return {
      .properties =
          {
              {kPropAngle, angle_},
              {kPropLockLinks, lockLinks_},
              {u"Rotate node", rotateNodeSymbols},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {kJsonAngle, angle_},
              {u"RotateNodeSymbols", rotateNodeSymbols},
              {kJsonLockLinks, lockLinks_},
          },
  };
}

HRESULT TevrinAlgoRotateTree::IsEnabledForEditable(ITevrinLayer* target, bool& enabled) {
  // Set first, so that the early return below leaves the command disabled.
  enabled = false;
  const auto sublayers = Query<ISublayerCollection>(target);
  int32_t sublayerCount = 0;
  if (!sublayers || Failed(sublayers->GetSublayerCount(&sublayerCount))) return S_OK;
  // Wider than the counts it adds up: 1 from one sublayer and the largest 32-bit count from the
  // next would no longer fit in 32 bits.
  int64_t selectedCount = 0;
  // Stops as soon as the answer is known: with counts of 1, 1 and 5, the third sublayer is not
  // asked.
  for (int32_t i = 0; i < sublayerCount && selectedCount <= 1; ++i) {
    ComPtr<ILayer> sublayer;
    if (Succeeded(sublayers->GetSublayer(i, sublayer.Put()))) selectedCount += CountSelectedNodes(sublayer);
  }
  enabled = selectedCount == 1;
  return S_OK;
}

HRESULT TevrinAlgoRotateTree::Execute() {
  RETURN_IF_FAILED(CheckParameters());
  ComPtr<ITevrinInMemoryFeatureNode> root;
  // Covers two cases: a failed search, whose status is passed on, and a selection that is not
  // exactly one node, which ends with S_OK and changes nothing.
  if (const HRESULT status = FindSelectedNode(layer.Get(), root); !root) {
    SkipEndExecute();
    return status;
  }
  RETURN_IF_FAILED(PrepareSpatialContext());
  // Stays empty unless lockLinks_ is set, and then no link stops the walk.
  LinkSet blockades;
  if (lockLinks_) RETURN_IF_FAILED(GetSelectedBlockades(layer.Get(), blockades));
  LayoutGraph graph;
  RETURN_IF_FAILED(GatherSubtree(root.Get(), blockades, graph));

  RecordTouchedExtent(ExtentOfSubtree(graph), Moment::Before);
  Rotate(graph);
  // So far only the layout graph has changed, so leaving here keeps the features as they were.
  if (Cancelled()) return S_OK;
  // The status is held back so that the extent after the change is recorded even when applying
  // fails.
  const HRESULT status = ApplyGeometries(graph.nodes, graph.links, VertexCleanUp::Off);
  RecordTouchedExtent(ExtentOfSubtree(graph), Moment::After);
  return status;
}

// Walks outward from the root without regard to link direction, so on a ring it comes round to all
// of its nodes unless a blockade cuts it. The list of nodes grows during the loop, hence the
// index.
HRESULT TevrinAlgoRotateTree::GatherSubtree(ITevrinInMemoryFeatureNode* root, const LinkSet& blockades,
                                            LayoutGraph& graph) const {
  FeatureSet<ITevrinInMemoryFeatureNode> nodes;
  LinkSet links;
  nodes.Add(root);
  for (int i = 0; i < nodes.size(); ++i) {
    RETURN_IF_FAILED(ForEachDisplayedLink(nodes[i], LinkSide::All, [&](ITevrinInMemoryFeatureLink* link) {
      // A link is followed once, from whichever end is met first, and this is what ends the walk
      // on a ring. A blockade is not even collected, so it is not turned either.
      if (blockades.Contains(link) || !links.Add(link)) return;
      const auto to = ToNodeOf(link);
      // The end that is not the current node. For a self loop both ends are that node, which is in
      // the set already.
      nodes.Add(IsSameObject(to, nodes[i]) ? FromNodeOf(link).Get() : to.Get());
    }));
  }

  for (ITevrinInMemoryFeatureNode* node : nodes) graph.nodes.push_back(graph.NewNode(node, spatialReference.Get()));
  for (ITevrinInMemoryFeatureLink* link : links) {
    graph.links.push_back(graph.NewLink(link));
    RETURN_IF_FAILED(graph.links.back()->GetVertices(spatialReference.Get(), EndPoints::Without));
  }
  return S_OK;
}

// Measures the features, not the layout graph, so the result depends on whether ApplyGeometries
// has run. The graph must hold at least the root, which is left out because it does not move.
WKSEnvelope TevrinAlgoRotateTree::ExtentOfSubtree(const LayoutGraph& graph) const {
  WKSEnvelope box;
  for (const AlgTevNode* node : std::span(graph.nodes).subspan(1)) {
    box.Unite(EnvelopeOf(node->feature.Get(), spatialReference.Get()));
  }
  for (const AlgTevLink* link : graph.links) box.Unite(EnvelopeOf(link->feature.Get(), spatialReference.Get()));
  return box;
}

void TevrinAlgoRotateTree::Rotate(const LayoutGraph& graph) {
  const double degrees = NormalizeDegrees(angle_);
  if (degrees == 0) return;
  const Turn turn(graph.nodes.front()->position, ToRadians(degrees));
  // The root is the pivot. Leaving it out also keeps its symbol from being turned.
  const std::span hanging = std::span(graph.nodes).subspan(1);
  for (AlgTevNode* node : WhileRunning(hanging)) {
    node->position = turn(node->position);
    // Added to the rotation that the symbol has: 30 turned by 45 gives 75.
    if (rotateNodeSymbols) node->rotation += degrees;
  }
  for (AlgTevLink* link : WhileRunning(graph.links)) turn.ApplyTo(link->vertices);
}

}  // namespace tevrin
