/*
 * Keeps the segments under the sweep line in order, in the leaves of a balanced tree whose inner
 * nodes know the outermost segments below them. A search compares only the two segments beside
 * each divide on its way down. Insertion, removal and rotation all have to bring these extremes up
 * to date, or later searches go astray. The order depends on sweepPoint, which must be set before
 * Insert.
 */
#include "linktools/mark_crossings/status_tree.h"

#include <algorithm>

#include "linktools/mark_crossings/event_tree.h"

namespace tevrin {

// The test gets the segments on either side of an inner node's divide.
template <class GoesRight>
AlgTevMCStatusTree::Leaf* AlgTevMCStatusTree::Descend(GoesRight goesRight) const {
  Node* node = root;
  // An inner node has two children, so a missing first child means a leaf. The test must hold for
  // the divides up to some place and fail beyond it, or the descent ends at the wrong leaf.
  while (node && node->child[kFirst]) {
    const auto [left, right] = node->child;
    node = goesRight(*left->payload.lastSegment, *right->payload.firstSegment) ? right : left;
  }
  return node;
}

// The segment being inserted must be b, because without a meeting sweepPoint stands for a point on
// it.
int AlgTevMCStatusTree::Compare(const SweepSegment& a, const SweepSegment& b) {
  // Two segments that meet lie as their upper ends do until the sweep has reached that place, and then as their lower.
  WKSPoint onB = sweepPoint;
  if (const WKSPoint meeting = CachedIntersection(a, b); !meeting.IsEmpty()) {
    // Let a run from (0, 10) to (0, 0) and b from (-5, 10) to (5, 0), meeting at (0, 5). With the
    // sweep at (0, 8) the upper end of b gives side -5, so b is left; from the meeting on, the
    // lower end gives 5 and b is right.
    onB = ComesBefore(sweepPoint, meeting, tolerance_) ? b.upper.at : b.lower.at;
  }
  const double side = a.Side(onB);
  return side >= tolerance_ ? -1 : side <= -tolerance_ ? 1 : 0;
}

void AlgTevMCStatusTree::Insert(const SweepSegment& segment) {
  // A tie goes right, so segments that cannot be told apart keep the order of their insertion.
  Leaf* old = Descend([&](const SweepSegment&, const SweepSegment& right) { return Compare(right, segment) < 1; });
  Leaf* added = NewNode({&segment, &segment}, false);
  if (!old) {
    root = added;
    return;
  }
  const Side side = Compare(SegmentOf(old), segment) > 0 ? kFirst : kSecond;
  // Red, with two black leaves below, it leaves the count of black nodes on each path as it was.
  Node* inner = NewNode({}, true);
  Replace(old, inner);
  Hang(inner, side, added);
  Hang(inner, Opposite(side), old);
  RefreshExtremes(inner);
  RepairAfterInsertion(inner);
}

void AlgTevMCStatusTree::Remove(Leaf* leaf) {
  if (Node* parent = leaf->parent) {
    const Side otherSide = Opposite(SideOf(leaf));
    // The parent poses as the remaining child while it still hangs in the tree, so the ancestors
    // get correct extremes before Splice rotates anything.
    parent->payload = parent->child[otherSide]->payload;
    RefreshExtremes(parent->parent);
    Splice(parent, otherSide);
  } else {
    root = nullptr;
  }
  FreeNode(leaf);
}

AlgTevMCStatusTree::Leaf* AlgTevMCStatusTree::Neighbour(const Leaf* leaf, Side side) const {
  if (!leaf) return Outermost(root, Opposite(side));
  // Climbs until the node hangs on the other side, then takes the nearest leaf of the subtree
  // across.
  const Node* node = leaf;
  while (node->parent && SideOf(node) == side) node = node->parent;
  return node->parent ? Outermost(node->parent->child[side], Opposite(side)) : nullptr;
}

AlgTevMCStatusTree::Leaf* AlgTevMCStatusTree::LeftOfPoint(WKSPoint point) const {
  const auto liesLeft = [&](const SweepSegment& segment) { return segment.Side(point) >= tolerance_; };
  Leaf* leaf = Descend([&](const SweepSegment&, const SweepSegment& right) { return liesLeft(right); });
  // The descent ends at some leaf even when no segment lies left, hence the second test.
  return leaf && liesLeft(SegmentOf(leaf)) ? leaf : nullptr;
}

AlgTevMCStatusTree::Leaf* AlgTevMCStatusTree::RightOfPoint(WKSPoint point) const {
  const auto liesRight = [&](const SweepSegment& segment) { return segment.Side(point) <= -tolerance_; };
  Leaf* leaf = Descend([&](const SweepSegment& left, const SweepSegment&) { return !liesRight(left); });
  return leaf && liesRight(SegmentOf(leaf)) ? leaf : nullptr;
}

WKSPoint AlgTevMCStatusTree::CachedIntersection(const SweepSegment& a, const SweepSegment& b) {
  auto* entry = std::ranges::find_if(cache_, [&](const CacheEntry& held) {
    return (held.first == &a && held.second == &b) || (held.first == &b && held.second == &a);
  });
  if (entry == cache_.end()) {
    const WKSPoint point = IntersectSegments(a, b, tolerance_);
    // Pairs without a meeting are not stored and are worked out anew each time.
    if (point.IsEmpty()) return point;
    *--entry = {point, &a, &b};
  }
  // A hit on C turns A B C D E into C A B D E; a new pair F overwrites E and gives F A B C D.
  std::rotate(cache_.begin(), entry, entry + 1);
  return cache_.front().point;
}

void AlgTevMCStatusTree::Rotate(Node* node, Side side) {
  AlgTevMCRedBlackTree::Rotate(node, side);
  // The node now hangs below the lifted one, so it goes first. The subtree as a whole keeps its
  // extremes, and nothing above needs a refresh.
  TakeExtremes(node);
  TakeExtremes(node->parent);
}

// Answers whether either changed.
bool AlgTevMCStatusTree::TakeExtremes(Node* node) {
  const ExtremeSegments old = std::exchange(
      node->payload, {node->child[kFirst]->payload.firstSegment, node->child[kSecond]->payload.lastSegment});
  return old.firstSegment != node->payload.firstSegment || old.lastSegment != node->payload.lastSegment;
}

// Stops at the first node that stays the same, since the ancestors draw on nothing else from
// below.
void AlgTevMCStatusTree::RefreshExtremes(Node* node) {
  while (node && TakeExtremes(node)) node = node->parent;
}

}  // namespace tevrin
