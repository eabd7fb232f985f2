/*
 * Queues the sweep's events in a balanced tree ordered by ComesBefore, where inserting at a known
 * point adds to its event and taking the next one removes the outermost node.
 */
#include "linktools/mark_crossings/event_tree.h"

#include "tevrinlib/tolerance.h"

namespace tevrin {

bool ComesBefore(WKSPoint a, WKSPoint b, double tolerance) {
  // With a tolerance of 0.01, (2, 10) comes before (5, 10.005): the heights count as equal, so x
  // decides.
  if (!EqualCoordinates(a.y, b.y, tolerance)) return a.y > b.y;
  return a.x < b.x && !EqualCoordinates(a.x, b.x, tolerance);
}

void AlgTevMCEventTree::Insert(WKSPoint point, const SweepSegment* segment) {
  SweepEvent& event = EventAt(point);
  if (segment) (EqualPoints(segment->upper.at, event.point, tolerance_) ? event.upper : event.lower).push_back(segment);
}

SweepEvent& AlgTevMCEventTree::EventAt(WKSPoint point) {
  Node* parent = nullptr;
  Side side = kFirst;
  for (Node* node = root; node; node = node->child[side]) {
    if (EqualPoints(point, node->payload.point, tolerance_)) return node->payload;
    parent = node;
    side = ComesBefore(point, node->payload.point, tolerance_) ? kFirst : kSecond;
  }
  Node* added = NewNode({point}, true);
  if (parent) {
    Hang(parent, side, added);
  } else {
    root = added;
  }
  RepairAfterInsertion(added);
  return added->payload;
}

SweepEvent AlgTevMCEventTree::TakeNext() {
  Node* earliest = Outermost(root, kFirst);
  // The tree must not be empty here. Being outermost, the node has no first child, so its second
  // takes its place.
  SweepEvent event = std::move(earliest->payload);
  Splice(earliest, kSecond);
  return event;
}

}  // namespace tevrin
