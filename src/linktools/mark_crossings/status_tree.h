// The segments that the sweep line cuts, from left to right just below it. They lie in the leaves; a leaf stays valid
// until it is removed. A horizontal segment comes after the others through the sweep point.
#pragma once

#include "linktools/mark_crossings/red_black_tree.h"
#include "linktools/mark_crossings/segments.h"

namespace tevrin {

// The segments of the leftmost and of the rightmost leaf below a node. A leaf holds its own in both.
struct ExtremeSegments {
  const SweepSegment* firstSegment = nullptr;
  const SweepSegment* lastSegment = nullptr;
};

class AlgTevMCStatusTree final : public AlgTevMCRedBlackTree<ExtremeSegments> {
 public:
  using Leaf = Node;

  explicit AlgTevMCStatusTree(double tolerance) : tolerance_(tolerance) {}

  static const SweepSegment& SegmentOf(const Leaf* leaf) { return *leaf->payload.firstSegment; }

  // The segment passes through sweepPoint.
  void Insert(const SweepSegment& segment);
  void Remove(Leaf* leaf);

  // Null past the end. From no leaf, the first or the last one.
  Leaf* Successor(const Leaf* leaf) const { return Neighbour(leaf, kSecond); }
  Leaf* Predecessor(const Leaf* leaf) const { return Neighbour(leaf, kFirst); }
  // The nearest leaf whose segment lies clearly on that side of the point, or null.
  Leaf* LeftOfPoint(WKSPoint point) const;
  Leaf* RightOfPoint(WKSPoint point) const;

  // IntersectSegments without rules. The same few pairs are asked for again and again while the sweep line moves.
  WKSPoint CachedIntersection(const SweepSegment& a, const SweepSegment& b);

  WKSPoint sweepPoint = WKSPoint::Empty();

 private:
  struct CacheEntry {
    WKSPoint point;
    const SweepSegment* first = nullptr;
    const SweepSegment* second = nullptr;
  };

  // +1 when b lies left of a, -1 when right, and 0 when they cannot be told apart.
  int Compare(const SweepSegment& a, const SweepSegment& b);
  template <class GoesRight>
  Leaf* Descend(GoesRight goesRight) const;
  Leaf* Neighbour(const Leaf* leaf, Side side) const;
  void Rotate(Node* node, Side side) override;
  static bool TakeExtremes(Node* node);
  static void RefreshExtremes(Node* node);

  double tolerance_;
  // The one used last comes first.
  std::array<CacheEntry, 5> cache_;
};

}  // namespace tevrin
