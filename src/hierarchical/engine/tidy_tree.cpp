#include "hierarchical/engine/tidy_tree.h"

#include <vector>

namespace tevrin {
namespace {

// A node is known by its index in the list.
struct TidyRecord {
  int parent = -1;
  // The children, end excluded. For a leaf both say where they would stand, so that the children of any stretch of a
  // level are the stretch from the firstChild of its first to the childrenEnd of its last.
  int firstChild = 0;
  int childrenEnd = 0;
  // The x among the siblings, and the shift of everything below the node.
  double prelim = 0;
  double modifier = 0;
};

// Follows the edge of a subtree down, and keeps the sums of the modifiers along the path to the node that it is at.
class Outline {
 public:
  explicit Outline(const std::vector<TidyRecord>& records) : records_(records) {}

  // Starts anew at a child of the top.
  void StartAt(int child) {
    path_.assign(1, {records_[child].parent, 0});
    node_ = child;
  }

  // Goes on to a node one level deeper than the last, after a start.
  void DescendTo(int node) {
    if (records_[node].parent == node_) {
      // Straight down from the last node, which joins the path.
      path_.push_back({node_, path_.back().shift + records_[node_].modifier});
      node_ = node;
      return;
    }
    path_.emplace_back();
    size_t level = path_.size();
    for (int above = records_[node].parent; level > 0 && path_[level - 1].node != above;
         above = records_[above].parent) {
      path_[--level].node = above;
    }
    for (level = std::max<size_t>(level, 1); level < path_.size(); ++level) {
      path_[level].shift = path_[level - 1].shift + records_[path_[level].node].modifier;
    }
    node_ = node;
  }

  int Top() const { return path_.front().node; }
  // Among the siblings of the top, whose modifier may change while the outline is followed.
  double X() const { return records_[node_].prelim + (path_.back().shift + records_[Top()].modifier); }

 private:
  struct Ancestor {
    int node = -1;
    double shift = 0;
  };

  const std::vector<TidyRecord>& records_;
  std::vector<Ancestor> path_;
  int node_ = 0;
};

class TidyTree {
 public:
  TidyTree(const NodeList& nodes, const TidyDistances& distances, int maxDepth, CancelPoller& poller)
      : nodes_(nodes), distances_(distances), maxDepth_(maxDepth), poller_(poller), records_(nodes.size()) {}

  void Run() {
    FirstWalk();
    SecondWalk();
  }

 private:
  // Backward through the list, the children of each node have their own subtrees ready when they are lined up. The
  // records are filled on the way: all that the lining up reads lies after the node, and is filled already. For each
  // node it asks whether to go on twice, once for its record and once for its place among its siblings.
  void FirstWalk() {
    // Where the children of the nodes after this one begin.
    int laterChildren = nodes_.size();
    for (int parent = nodes_.size() - 1; parent >= 0 && poller_.Poll() && poller_.Poll(); --parent) {
      TidyRecord& family = records_[parent];
      AlgTevNode* node = nodes_[parent];
      if (FirstChildIndexOf(node) >= 1) {
        family.childrenEnd = LastChildIndexOf(node) + 1;
        laterChildren = FirstChildIndexOf(node);
      } else {
        family.childrenEnd = laterChildren;
      }
      family.firstChild = laterChildren;
      for (int child = family.firstChild; child < family.childrenEnd; ++child) records_[child].parent = parent;
      for (int child = family.firstChild; child < family.childrenEnd; ++child) {
        TidyRecord& record = records_[child];
        if (child == family.firstChild) {
          record.prelim = MiddleOfChildren(record);
          continue;
        }
        record.prelim = records_[child - 1].prelim + distances_.siblingDistance;
        record.modifier = record.prelim - MiddleOfChildren(record);
        Apportion(child, family.firstChild);
      }
    }
    records_[0].prelim = MiddleOfChildren(records_[0]);
  }

  double MiddleOfChildren(const TidyRecord& record) const {
    if (record.firstChild == record.childrenEnd) return 0;
    return (records_[record.firstChild].prelim + records_[record.childrenEnd - 1].prelim) * 0.5;
  }

  // Moves a subtree clear of those of its left siblings, level by level, for as long as both sides go down.
  void Apportion(int node, int firstSibling) {
    // On each level the siblings' descendants begin at `first`, and the node's own lie from `leftmost` to `end`.
    const int top = DepthOf(nodes_[node]);
    if (top + 1 > maxDepth_) return;
    int first = records_[firstSibling].firstChild;
    int leftmost = records_[node].firstChild;
    int end = records_[node].childrenEnd;
    if (first == leftmost || leftmost == end || !poller_.Poll()) return;
    // One level down both edges are children: the node's first one, and the last one of a sibling to its left. That is
    // as far as most subtrees go on both sides. The sums are those that an outline makes, from a shift of zero.
    const int sibling = records_[leftmost - 1].parent;
    const double ownX = records_[leftmost].prelim + (0.0 + records_[node].modifier);
    const double neighbourX = records_[leftmost - 1].prelim + (0.0 + records_[sibling].modifier);
    const double moveDistance = neighbourX + distances_.subtreeDistance - ownX;
    if (moveDistance > 0) PushAway(node, sibling, moveDistance);

    for (int depth = top + 2; depth <= maxDepth_; ++depth) {
      const int above = leftmost;
      first = records_[first].firstChild;
      leftmost = records_[leftmost].firstChild;
      end = records_[end - 1].childrenEnd;
      if (first == leftmost || leftmost == end || !poller_.Poll()) return;
      if (depth == top + 2) {
        // Deeper, the edges are followed as outlines, which start where the children were.
        own_.StartAt(above);
        neighbours_.StartAt(above - 1);
      }
      own_.DescendTo(leftmost);
      neighbours_.DescendTo(leftmost - 1);
      const double moveDistance = neighbours_.X() + distances_.subtreeDistance - own_.X();
      if (moveDistance > 0) PushAway(node, neighbours_.Top(), moveDistance);
    }
  }

  void PushAway(int node, int obstacle, double moveDistance) {
    const double portion = moveDistance / (node - obstacle);
    for (int sibling = node; sibling > obstacle; --sibling) {
      records_[sibling].prelim += moveDistance;
      records_[sibling].modifier += moveDistance;
      moveDistance -= portion;
    }
  }

  // Sums the modifiers from the root down, in place.
  void SecondWalk() {
    const double xAdjust = nodes_[0]->newPosition.x - records_[0].prelim;
    const double yTop = nodes_[0]->newPosition.y;
    double levelOffset = 0;
    for (int node = 1; node < nodes_.size() && DepthOf(nodes_[node]) <= maxDepth_ && poller_.Poll(); ++node) {
      if (DepthOf(nodes_[node]) > DepthOf(nodes_[node - 1])) levelOffset += distances_.levelStep * 0.5;
      TidyRecord& record = records_[node];
      const double modifierSum = records_[record.parent].modifier;
      nodes_[node]->newPosition = {xAdjust + record.prelim + modifierSum, yTop + levelOffset};
      record.modifier += modifierSum;
    }
  }

  const NodeList& nodes_;
  const TidyDistances distances_;
  const int maxDepth_;
  CancelPoller& poller_;
  std::vector<TidyRecord> records_;
  Outline own_{records_};
  Outline neighbours_{records_};
};

}  // namespace

void PositionTidyTree(const NodeList& nodes, const TidyDistances& distances, int maxDepth, CancelPoller& poller) {
  TidyTree(nodes, distances, maxDepth, poller).Run();
}

}  // namespace tevrin
