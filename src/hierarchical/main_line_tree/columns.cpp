#include "hierarchical/main_line_tree/columns.h"

#include "hierarchical/main_line_tree/tree_walk.h"

namespace tevrin::main_line {
namespace {

class ColumnPacker {
 public:
  ColumnPacker(int levelCount, Columns side) : step_(static_cast<int>(side)), contour_(levelCount, -step_) {}

  void Run(AlgTevNode* root, CancelPoller& poller) {
    Descend(root, 0);
    while (!path_.empty() && poller.Poll()) {
      Fork& fork = path_.back();
      const int level = DepthOf(fork.node);
      if (const AlgTevNode* firstChild = std::exchange(fork.firstChild, nullptr)) {
        fork.node->column = contour_[level] = firstChild->column;
      }
      if (const AlgTevLink* branch = NextBranch(fork)) {
        fork.column = PastContour(fork.column, level + 1);
        Descend(branch->to, fork.column);
      } else {
        path_.pop_back();
      }
    }
  }

 private:
  // A node whose subtree is being packed.
  struct Fork {
    AlgTevNode* node;
    // The innermost column that its next branch may take.
    int column;
    int nextLink;
    // Set until the node has taken its column.
    const AlgTevNode* firstChild = nullptr;
  };

  // Follows the first children down to a leaf, and gives that the first column that is free on all their levels.
  void Descend(AlgTevNode* node, int column) {
    while (true) {
      column = PastContour(column, DepthOf(node));
      Fork fork = {node, column, step_ > 0 ? 0 : node->outLinks.size() - 1};
      const AlgTevLink* first = NextBranch(fork);
      while (first && node->state == kOnMainLine && first->state != kOnMainLine) first = NextBranch(fork);
      if (!first) break;
      fork.firstChild = node = first->to;
      path_.push_back(fork);
    }
    node->column = contour_[DepthOf(node)] = column;
  }

  const AlgTevLink* NextBranch(Fork& fork) const {
    const LinkList& links = fork.node->outLinks;
    while (fork.nextLink >= 0 && fork.nextLink < links.size()) {
      const AlgTevLink* link = links[std::exchange(fork.nextLink, fork.nextLink + step_)];
      if (!IsCut(link)) return link;
    }
    return nullptr;
  }

  int PastContour(int column, int level) const {
    return (column - contour_[level]) * step_ > 0 ? column : contour_[level] + step_;
  }

  const int step_;
  // The outermost column that is taken on each level.
  std::vector<int> contour_;
  std::vector<Fork> path_;
};

}  // namespace

void AssignColumns(AlgTevNode* root, int levelCount, Columns side, CancelPoller& poller) {
  ColumnPacker(levelCount, side).Run(root, poller);
}

}  // namespace tevrin::main_line
