/*
 * Works out a rotation for each node from the directions of its displayed links and writes it to
 * the diagram. A run on the selection, an edit of the data and the end of another algorithm each
 * collect their own nodes, then all meet in RotateNodes. That creates one engine for the run,
 * which gathers the angles at a node, picks the straightest pair and averages it. The engine takes
 * the spatial reference and tolerance when it is built, so both reapply paths prepare the spatial
 * context first. Rotations are held in a graph and written together at the end.
 */
#include "geographic/rotate_nodes_along_links.h"

#include "framework/angles.h"
#include "tevrin/algorithms/initial_positions.h"
#include "tevrin/algorithms/restore_saved_positions.h"
#include "tevrinlib/curve.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/shapes.h"
#include "tevrinlib/tolerance.h"

namespace tevrin {
namespace {

// Finds the rotations of one run.
class RotateNodesEngine {
 public:
  RotateNodesEngine(const TevrinAlgorithm& algorithm, VARIANT_BOOL flowDirected)
      : reference_(algorithm.spatialReference.Get()), tolerance_(algorithm.tolerance), flowDirected_(flowDirected) {}

  // In degrees; none for a node that nothing gives a direction.
  std::optional<double> RotationOf(const AlgTevNode& node) {
    // The list is shared by all nodes of the run; without this the directions of the previous node
    // would count here too.
    angles_.clear();
    for (const LinkSide side : {LinkSide::Outgoing, LinkSide::Incoming}) {
      const HRESULT status = CollectAngles(node, side);
      // Keeps the first failure and carries on, so a node can still be turned by the links of its
      // other side.
      if (Succeeded(status_)) status_ = status;
    }
    if (angles_.empty()) return RotateNodeOnLink(node);
    if (angles_.size() == 1) return ToDegrees(angles_.front());

    const auto [first, second] = StraightestPair();
    // Without flow, links at 20 and 180 degrees have the mean 100 and give 10, which splits the
    // bend evenly. Following the flow, directions of 350 and 10 have the mean 180; they differ by
    // more than 180, so half a turn is added and the result is 360, the same as 0.
    const double mean = (first + second) / 2;
    // Both directions point away from the node, so their mean stands square to the run.
    if (!flowDirected_) return ToDegrees(mean) - 90;
    // The mean of two directions on either side of 0 points backwards.
    return ToDegrees(std::abs(first - second) > kPi ? mean + kPi : mean);
  }

  // The first failure to read the links of a node.
  HRESULT Status() const { return status_; }

 private:
  // The direction of each link, in [0, 2 pi): away from the node or, following the flow, the way that the flow goes.
  HRESULT CollectAngles(const AlgTevNode& node, LinkSide side) {
    const auto nodeFeature = node.NodeFeature();
    if (!nodeFeature) return E_FAIL;
    ComPtr<ITevrinFeatureCursor> links;
    RETURN_IF_FAILED(nodeFeature->OpenDirectedLinkCursor(side, links.Put()));
    return ForEachFeature<ITevrinInMemoryFeatureLink>(links.Get(), [&](ITevrinInMemoryFeatureLink* feature) {
      if (!IsDisplayed(feature)) return;
      const AlgTevLink link(feature);
      const bool leaves = side == LinkSide::Outgoing;
      // The vertex next to the node on this link, so a bent link counts by the segment that
      // touches the node and not by its far end.
      const WKSPoint next =
          leaves ? link.GetFirstSegment(reference_, tolerance_).end : link.GetLastSegment(reference_, tolerance_).start;
      // A link counts as flowing along its own direction unless it is marked AgainstLink. With the
      // node at (0, 0), an incoming link from (-10, 0) and an outgoing one to (10, 0) both give
      // (10, 0), so a straight flow yields two equal angles.
      const bool flowArrives = leaves == (link.flowDirection == FlowDirection::AgainstLink);
      const WKSPoint direction = IsTrue(flowDirected_) && flowArrives ? node.position - next : next - node.position;
      // A vector without length has no direction, yet atan2 would return 0 for it and add a false
      // link along positive x.
      if (direction.IsEmpty() || IsZeroVector(direction, tolerance_)) return;
      const double angle = std::atan2(direction.y, direction.x);
      angles_.push_back(angle < 0 ? angle + 2 * kPi : angle);
    });
  }

  // The two that are most nearly opposite or, following the flow, alike. Of equal pairs the last counts, but the first
  // perfect one ends the search.
  std::pair<double, double> StraightestPair() const {
    // Needs at least two angles. A bend is never more than pi after folding, so the first pair
    // always passes the test below.
    std::pair<double, double> chosen = {angles_[0], angles_[1]};
    double leastBend = kPi;
    for (size_t i = 0; i < angles_.size() && leastBend > 0; ++i) {
      for (size_t j = i + 1; j < angles_.size() && leastBend > 0; ++j) {
        // How far the pair is from straight, folded into 0 to pi. Without flow, 10 and 90 degrees
        // give 100, and 350 and 170 give 360, which folds to 0: a perfect run.
        double bend = std::abs(angles_[i] - angles_[j] + (flowDirected_ ? 0 : kPi));
        if (bend > 2 * kPi) bend -= 2 * kPi;
        if (bend > kPi) bend = 2 * kPi - bend;
        if (bend > leastBend) continue;
        leastBend = bend;
        chosen = {angles_[i], angles_[j]};
      }
    }
    return chosen;
  }

  // The flow setting plays no part here: the angle is the tangent of the host link in the
  // direction in which its course is drawn.
  std::optional<double> RotateNodeOnLink(const AlgTevNode& node) const {
    if (!Query<INodeOnLink>(node.feature)) return std::nullopt;
    const auto hostLink = Fetch(Query<IAttachedNode>(node.feature), &IAttachedNode::GetHostFeature);
    const Curve course(PointsOf(hostLink.Get(), reference_), reference_);
    const std::optional<CurvePoint> place = course.ProjectPoint(node.position);
    // A ratio outside 0 to 1 means that the foot lies beyond an end of the link, where there is no
    // course to follow.
    if (!place || place->ratio < 0 || place->ratio > 1) return std::nullopt;
    const std::optional<double> angle = course.TangentAngle(place->ratio);
    return angle ? std::optional(ToDegrees(*angle)) : std::nullopt;
  }

  ISpatialReference* reference_;
  double tolerance_;
  VARIANT_BOOL flowDirected_;
  std::vector<double> angles_;
  HRESULT status_ = S_OK;
};

// The nodes whose rotation an edit may change: those edited, and those at or on a link that it reshaped.
HRESULT CollectAffectedNodes(ITevrinFeatureCursor& changed, FeatureSet<ITevrinInMemoryFeatureNode>& nodes) {
  // The order of the passes limits the reach. In a chain A-B-C, editing A adds link AB and then
  // node B, but not link BC, because nodes found in the last pass are not searched for links
  // again.
  LinkFeatures links;
  RETURN_IF_FAILED(ForEachFeature<ITevrinInMemoryFeature>(&changed, [&](ITevrinInMemoryFeature* feature) {
    const auto node = Query<ITevrinInMemoryFeatureNode>(feature);
    if (node) {
      nodes.Add(node.Get());
    } else {
      links.Add(Query<ITevrinInMemoryFeatureLink>(feature).Get());
    }
  }));
  for (ITevrinInMemoryFeatureNode* node : nodes) {
    RETURN_IF_FAILED(
        ForEachDisplayedLink(node, LinkSide::All, [&](ITevrinInMemoryFeatureLink* link) { links.Add(link); }));
  }
  for (ITevrinInMemoryFeatureLink* link : links) {
    // Both ends are taken: a neighbour that was not edited itself still sees its link leave at a
    // new angle.
    nodes.Add(FromNodeOf(link).Get());
    nodes.Add(ToNodeOf(link).Get());
    ForEachFeature<ITevrinInMemoryFeatureNode>(
        Fetch(Query<IAttachmentHost>(link), &IAttachmentHost::OpenAttachmentCursor).Get(),
        [&](ITevrinInMemoryFeatureNode* attached) { nodes.Add(attached); });
  }
  return S_OK;
}

}  // namespace

// The same field has a different name in each list. The json list holds just the two values that
// shape the angle.
ParameterTable TevrinAlgoRotateNodesAlongLinks::Parameters() {
  return {
      .properties =
          {
              {u"Flow oriented", flowDirected_},
              {u"Offset", angleOffset_},
              {u"Automatically applied", updateFlag},
              {u"Userdata name", userdataName_},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {u"FlowDirected", flowDirected_},
              {u"AngleOffset", angleOffset_},
          },
  };
}

HRESULT TevrinAlgoRotateNodesAlongLinks::IsEnabledForEditable(ITevrinLayer* target, bool& enabled) {
  // Set first, so every early return, a failure included, leaves a definite answer.
  enabled = false;
  if (!IsSymbolRotationOn(target)) return S_OK;
  ComPtr<ITevrinInMemoryDiagram> diagram;
  RETURN_IF_FAILED(target->GetInMemoryDiagram(diagram.Put()));
  NodeFeatures nodes;
  // Without a diagram the list stays empty, which disables the command but is no error.
  if (diagram) RETURN_IF_FAILED(GetListSelectedNodes(target, nodes));
  enabled = !nodes.empty();
  return S_OK;
}

HRESULT TevrinAlgoRotateNodesAlongLinks::Gather(GatheredFeatures& features) {
  RETURN_IF_FAILED(EnrolDiagram());
  return GetListSelectedNodes(layer.Get(), features.nodes);
}

HRESULT TevrinAlgoRotateNodesAlongLinks::ReapplyForDatasetChange(ITevrinFeatureCursor& changed, IUnknown* /*extra*/) {
  RETURN_IF_FAILED(PrepareSpatialContext());
  FeatureSet<ITevrinInMemoryFeatureNode> nodes;
  RETURN_IF_FAILED(CollectAffectedNodes(changed, nodes));
  return RotateNodes(nodes.List());
}

HRESULT TevrinAlgoRotateNodesAlongLinks::ReapplyAfterAlgorithm(ITevrinAlgorithm* algorithm) {
  // After another run of this kind, or after either of the two position algorithms named here, the
  // rotations are left as they are.
  if (Query<ITevrinAlgoRotateNodesAlongLinks>(algorithm) || Query<ITevrinAlgoRestoreSavedPositions>(algorithm) ||
      Query<ITevrinAlgoInitialPositions>(algorithm)) {
    return S_OK;
  }
  RETURN_IF_FAILED(PrepareSpatialContext());
  NodeFeatures nodes;
  // Works on the whole layer and not on the selection, since the other algorithm may have changed
  // links anywhere.
  RETURN_IF_FAILED(GetAllNodes(layer.Get(), nodes));
  RETURN_IF_FAILED(GetAllNodesOnLinks(layer.Get(), nodes));
  return RotateNodes(nodes);
}

HRESULT TevrinAlgoRotateNodesAlongLinks::RotateNodes(const NodeFeatures& features) {
  RotateNodesEngine engine(*this, flowDirected_);
  LayoutGraph graph;
  for (ITevrinInMemoryFeatureNode* feature : WhileRunning(features)) {
    AlgTevNode* node = graph.NewNode(feature, spatialReference.Get());
    // A node without a position is skipped, as directions could not be measured from it.
    const std::optional<double> rotation = node->position.IsEmpty() ? std::nullopt : engine.RotationOf(*node);
    if (!rotation) continue;
    // The offset is in degrees and the sum is not folded: 350 with an offset of 20 is written as
    // 370.
    node->rotation = *rotation + angleOffset_;
    // Only nodes with a result are listed, so the others keep the rotation they had.
    graph.nodes.push_back(node);
  }
  // A cancel ends the loop above early. Writing nothing then keeps the diagram from being left
  // half turned.
  if (!Cancelled()) {
    for (const AlgTevNode* node : graph.nodes) node->SetInMemoryRotation();
  }
  // A failure to read some links is reported only after the rotations that were found have been
  // written.
  return engine.Status();
}

}  // namespace tevrin
