/*
 * Lays out one hanging tree on a copy and carries the result back to the graph. The copy is turned
 * back by the site's angle, laid out along an axis, and turned out again about its root. The marks
 * on the graph's own elements outlast a call: the ring must be marked before the first tree is
 * gathered, and what one tree takes is closed to the next.
 */
#include "hierarchical/main_ring/hanging_tree.h"

#include "framework/angles.h"
#include "hierarchical/compact_tree.h"
#include "hierarchical/main_line_tree/main_line_tree.h"
#include "hierarchical/smart_tree.h"

namespace tevrin::main_ring {
namespace {

// A node of a tree, or a link that a tree has looked at.
constexpr int32_t kInTree = 4;
constexpr int32_t kOnRing = 8;

bool IsTaken(const AlgTevElement* element) {
  return element->state == kInTree || element->state == kOnRing || !element->IsWrittenBack();
}

// Grows the working graph, breadth first, from the root that it holds.
void CopyHangingTree(TreeLayoutEngine& engine) {
  // Goes by index, because the list grows inside the loop.
  for (int i = 0; i < engine.nodes.size(); ++i) {
    AlgTevNode* copy = engine.nodes[i];
    for (const LinkEnds side : {LinkEnds::Outgoing, LinkEnds::Incoming}) {
      for (AlgTevLink* link : copy->original->LinksOn(side)) {
        if (IsTaken(link)) continue;
        // Marked before the other end is tested, so a link between two taken nodes is not looked
        // at again from its far side. It is never copied.
        link->state = kInTree;
        AlgTevNode* child = link->OtherEnd(copy->original);
        if (IsTaken(child)) continue;
        child->state = kInTree;
        engine.AddCopyOf(*child);
        // Read from the graph's side, `original` leads to a node's copy, so the child has to be
        // copied before its link.
        engine.AddCopyOf(*link, link->from->original, link->to->original);
      }
    }
    copy->SetDegrees();
  }
}

// About the root.
void RotateTreeCopy(const TreeLayoutEngine& engine, double radians) {
  if (radians == 0) return;
  const Turn turn(engine.nodes.front()->position, radians);
  for (AlgTevNode* node : engine.nodes) {
    node->position = turn(node->position);
    for (AlgTevLink* link : node->outLinks) turn.ApplyTo(link->vertices);
  }
}

void LayoutTreeCopy(TreeLayoutEngine& engine, RingTreeType type, const TreeStyle& style, TevrinAlgorithm& run) {
  switch (type) {
    case RingTreeType::MainLineFirstSide:
    case RingTreeType::MainLineSecondSide:
    case RingTreeType::MainLineBothSides:
      // The cast needs the three main line types to have the same values as the branch placements.
      TevrinAlgoMainLineTree::LayoutSubtree(engine, static_cast<BranchPlacement>(type), style, run);
      break;
    case RingTreeType::Compact:
      TevrinAlgoCompactTree::LayoutSubtree(engine, style);
      break;
    default:
      TevrinAlgoSmartTree::LayoutSubtree(engine, style, run);
  }
}

}  // namespace

void MarkRing(const Ring& ring) {
  // The ring names its first node again at its end, so starting at 1 misses nothing: A, B, C, A
  // marks the three nodes and the links AB, BC and CA.
  for (size_t i = 1; i < ring.size(); ++i) {
    ring[i]->state = kOnRing;
    ring[i - 1]->GetConnectingLink(ring[i])->state = kOnRing;
  }
}

void LayoutHangingTree(const TreeSite& site, RingTreeType type, TreeStyle style, TevrinAlgorithm& run) {
  TreeLayoutEngine engine;
  engine.AddCopyOf(*site.node);
  CopyHangingTree(engine);
  if (engine.nodes.size() < 2) return;

  style.direction = site.direction;
  // At the top of an ellipse the angle is a quarter turn: the tree is laid out toward positive x,
  // and the second rotation makes it grow upward.
  RotateTreeCopy(engine, -site.radians);
  LayoutTreeCopy(engine, type, style, run);
  if (run.Cancelled()) return;
  RotateTreeCopy(engine, site.radians);
  engine.WriteBackToOriginals();
}

}  // namespace tevrin::main_ring
