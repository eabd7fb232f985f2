// What the tree layouts share: their style, the spacing check, the virtual root and the order of siblings.
#pragma once

#include "framework/algorithm_component.h"
#include "hierarchical/engine/tree_layout_engine.h"

namespace tevrin {

// How a tree that grows in one direction is drawn.
struct TreeStyle {
  TreeStyle ScaledBy(double scale) const {
    return {direction, perpendicularSpacing * scale, alongSpacing * scale, breakPoint, orthogonal};
  }

  void Bend(AlgTevLink* link) const { link->InsertLinkPoints(orthogonal, breakPoint, direction); }

  vexoTevrinAlgoDirection direction = vexoTevrinAlgoDirection::TowardPositiveX;
  double perpendicularSpacing = 2.0;
  double alongSpacing = 2.0;
  double breakPoint = 0.5;
  bool orthogonal = false;
};

// The put rule of a direction in the property set and in JSON.
constexpr vexoTevrinAlgoDirection KnownDirection(vexoTevrinAlgoDirection direction) {
  using enum vexoTevrinAlgoDirection;
  return direction >= TowardNegativeX && direction <= TowardPositiveY ? direction : TowardNegativeX;
}

// The mark of a node or link is positive once a walk has met it.
inline bool IsReached(const AlgTevElement* element) { return element->state > mark::kNone; }

// One step of a walk that grows a spanning tree from a reached node: the links on one side of it that the walk has not
// met yet. One to a node that is not reached yet becomes a tree link out of the node, turned where it came in, and
// `reach` is called for that node. One to a reached node is cut: it leaves the directed lists and goes to the `links`
// of its from-node. The links met before stay where they are.
//
// The node's list on that side is read and rewritten in one pass: each link read puts at most one entry back into it,
// and only in the place of one already read.
template <class Reach>
[[gnu::noinline]] void FollowUnreachedTreeLinks(AlgTevNode* node, LinkEnds side, const Reach& reach) {
  LinkList& list = node->LinksOn(side);
  int kept = 0;
  for (int read = 0, count = list.size(); read < count; ++read) {
    AlgTevLink* link = list[read];
    if (IsReached(link)) {
      list[kept++] = link;
      continue;
    }
    link->state = mark::kReached;
    AlgTevNode* other = link->OtherEnd(node);
    if (IsReached(other)) {
      other->RemoveLink(link, side == LinkEnds::Outgoing ? LinkEnds::Incoming : LinkEnds::Outgoing);
      link->from->links.push_back(link);
      continue;
    }
    if (side == LinkEnds::Incoming) {
      // Turned, the link leaves the node, so it goes to the list of the other side.
      other->RemoveLink(link, LinkEnds::Outgoing);
      link->Reverse();
      link->Attach(node, other);
    } else {
      // As Attach does, but with the node's entry written where the link stood. The other's entry is taken out and
      // put back at the end, which leaves the list as it is where the link is its only in-link, as in most trees.
      link->from = node;
      link->to = other;
      list[kept++] = link;
      if (other->inLinks.size() != 1 || other->inLinks[0] != link) {
        other->RemoveLink(link, LinkEnds::Incoming);
        other->AddLink(link, LinkEnds::Incoming);
      }
    }
    reach(other);
  }
  list.resize(kept);
}

// A side whose links the walk has all met stays as it is: so it is with the leaves' out-links, and with the in-links of
// most nodes, which were reached by their only one.
template <class Reach>
void FollowTreeLinks(AlgTevNode* node, LinkEnds side, const Reach& reach) {
  if (!std::ranges::all_of(node->LinksOn(side), IsReached)) FollowUnreachedTreeLinks(node, side, reach);
}

// Warns when the smallest spacing, in map units, is too small for the spatial reference. A bend inside a link makes it
// smaller still.
HRESULT CheckSpacing(const TevrinAlgorithm& run, const LayoutGraph& graph, double smallestSpacing, double breakPoint);

// A virtual root joins two or more roots into one drawing. It heads the node list and has an out-link to each root.
// Having no feature, it is never written back. Both functions answer null when there are fewer roots.

// At the mean position of the roots.
AlgTevNode* AddVirtualRoot(LayoutGraph& graph);
// The given distance before the hindmost root, and in the middle of the roots across the direction.
AlgTevNode* AddVirtualRoot(LayoutGraph& graph, vexoTevrinAlgoDirection direction, double distance);

// Sorts newly reached siblings by a key, the largest first. Among equal keys the unnamed come first, the latest ahead,
// and then the others by name. A key that is no number is equal to every other.
void SortSeveralSiblings(std::span<AlgTevNode*> siblings, double (*keyOf)(const AlgTevNode*));
// Most nodes of a tree have one child or none, which need no sort and no call.
inline void SortSiblings(std::span<AlgTevNode*> siblings, double (*keyOf)(const AlgTevNode*)) {
  if (siblings.size() >= 2) SortSeveralSiblings(siblings, keyOf);
}

// The base of the three layouts whose trees grow in a direction, with the parameters that they have in common.
template <class Accessor>
class DirectedTreeAlgorithm : public AlgorithmWithParameters<Accessor> {
 public:
  DirectedTreeAlgorithm(IUnknown* outer, const AlgorithmInfo& info) : AlgorithmWithParameters<Accessor>(outer, info) {}

  HRESULT GetSpacingAlongDirection(double* value) override { return HandOut(style.alongSpacing, value); }
  HRESULT PutSpacingAlongDirection(double value) override { return Store(style.alongSpacing, value); }
  HRESULT GetDirection(vexoTevrinAlgoDirection* value) override { return HandOut(style.direction, value); }
  HRESULT PutDirection(vexoTevrinAlgoDirection value) override { return Store(style.direction, value); }
  HRESULT GetBreakPoint(double* value) override { return HandOut(style.breakPoint, value); }
  HRESULT PutBreakPoint(double value) override { return Store(style.breakPoint, value); }
  HRESULT GetOrthogonalDisplay(VARIANT_BOOL* value) override { return HandOut(style.orthogonal, value); }
  HRESULT PutOrthogonalDisplay(VARIANT_BOOL value) override { return Store(style.orthogonal, value); }
  HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) override { return HandOut(this->absoluteUnits, value); }
  HRESULT PutAbsoluteUnits(VARIANT_BOOL value) override { return Store(this->absoluteUnits, value); }

 protected:
  // Lays out the graph of the run, whose nodes are in name order behind the roots. The style is in map units.
  virtual HRESULT LayoutTrees(LayoutGraph& graph, const TreeStyle& scaled) = 0;
  // Unscaled.
  virtual double SmallestSpacing() const { return std::min(style.alongSpacing, style.perpendicularSpacing); }

  TreeStyle style;

 private:
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override {
    return this->HasTwoNodes(target, enabled);
  }

  HRESULT Layout(const GatheredFeatures& features) override {
    if (features.nodes.empty()) return S_OK;
    LayoutGraph graph;
    RETURN_IF_FAILED(this->BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph));
    if (this->Cancelled()) return S_OK;
    const double scale = this->UnitScale(graph);
    RETURN_IF_FAILED(CheckSpacing(*this, graph, SmallestSpacing() * scale, style.breakPoint));
    RETURN_IF_FAILED(LayoutTrees(graph, style.ScaledBy(scale)));
    return this->FitAndApply(graph, VertexCleanUp::Off);
  }
};

}  // namespace tevrin
