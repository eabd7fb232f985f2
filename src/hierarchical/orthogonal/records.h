// One connected part of the graph, as the orthogonal layout sees it.
//
// The root stands in row 0 and column 0; rows rise with y and columns with x. Every link leads to a higher row. It runs
// along the row of its from-node to its lane, which is a column, up that lane, and along the row of its to-node.
#pragma once

#include <deque>
#include <vector>

#include "tevrinlib/link.h"

namespace tevrin::orthogonal {

// Columns, both bounds included.
struct Span {
  void Include(int column) { *this = {std::min(low, column), std::max(high, column)}; }

  int low = 0;
  int high = 0;
};

struct GridLink;

struct GridNode {
  AlgTevNode* node;
  // In the order in which the walk met their other ends.
  std::vector<GridLink*> inLinks = {};
  std::vector<GridLink*> outLinks = {};
  int column = 0;
  int row = 0;
  // What the node and the runs of its links cover in its row.
  Span span = {};
};

// The way in which a link sets out from one of its nodes.
struct Heading {
  // In columns: to its lane, or to the other node when it is in its lane already.
  int across;
  // 1 upward, -1 downward, and 0 along the row.
  int rise;
};

struct GridLink {
  // Between nodes of one column a link takes no notice of its lane.
  bool IsStraight() const { return from->column == to->column; }
  // Whether it runs along the row of one of its nodes.
  bool BendsAt(const GridNode& end) const { return !IsStraight() && lane != end.column; }

  Heading HeadingAt(const GridNode& end) const {
    if (BendsAt(end)) return {lane - end.column, 0};
    return {OtherEnd(end).column - end.column, &end == from ? 1 : -1};
  }

  const GridNode& OtherEnd(const GridNode& end) const { return &end == from ? *to : *from; }

  AlgTevLink* link;
  GridNode* from;
  GridNode* to;
  int lane = 0;
  // The further links between the same nodes. They take no room on the grid, and wait here for this one's route.
  std::vector<AlgTevLink*> parallelLinks = {};
  // A straight link that has been moved aside as a whole.
  bool isShifted = false;
};

// The places in the `vertices` of a routed link. Those that it does not need hold an empty point.
enum RoutePoint : size_t { kFromStub, kLaneStart, kLaneEnd, kToStub, kRoutePointCount };

struct Component {
  // Lists the link at both its nodes too.
  void Add(GridLink link) {
    GridLink& added = links.emplace_back(std::move(link));
    added.from->outLinks.push_back(&added);
    added.to->inLinks.push_back(&added);
  }

  // In the order of the walk, the root first.
  std::deque<GridNode> nodes;
  std::deque<GridLink> links;
};

// Borrowed: the self loops of a node, in the list that a directed graph does not use.
inline LinkList& LoopsOf(AlgTevNode* node) { return node->links; }

}  // namespace tevrin::orthogonal
