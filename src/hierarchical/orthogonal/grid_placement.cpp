// From the layout graph to rows, columns and lanes.
#include <map>
#include <set>

#include "hierarchical/orthogonal/steps.h"
#include "hierarchical/tree_layout.h"

namespace tevrin::orthogonal {
namespace {

// Borrowed: where a node stands in its component.
int32_t& IndexOf(AlgTevNode* node) { return node->column; }

void Reach(AlgTevNode* node, Component& component) {
  node->state = mark::kReached;
  IndexOf(node) = static_cast<int32_t>(component.nodes.size());
  component.nodes.push_back({node});
}

// The links of a node that the walk has not met, pointing away from it and in the order of the nodes that they reach.
LinkList TakeLinksOf(AlgTevNode* node, Component& component) {
  LinkList taken;
  for (const LinkEnds side : {LinkEnds::Outgoing, LinkEnds::Incoming}) {
    for (AlgTevLink* link : node->LinksOn(side)) {
      if (IsReached(link)) continue;
      link->state = mark::kReached;
      if (side == LinkEnds::Incoming) link->Reverse();
      if (!IsReached(link->to)) Reach(link->to, component);
      taken.push_back(link);
    }
  }
  std::ranges::stable_sort(taken, {}, [](const AlgTevLink* link) { return IndexOf(link->to); });
  return taken;
}

// The lanes that no link is running in. They never run out: the outermost one on either side has not been used yet, and
// stands for all beyond it.
class FreeLanes {
 public:
  // Of two that are equally near, the left one. The column is 0, or one that has been taken before.
  int TakeNearest(int column) {
    const auto right = free_.lower_bound(column);
    const auto left = std::prev(right);
    const int lane = *right - column < column - *left ? *right : *left;
    if (lane == *free_.begin()) free_.insert(lane - 1);
    if (lane == *free_.rbegin()) free_.insert(lane + 1);
    free_.erase(lane);
    return lane;
  }

  void GiveBack(int lane) { free_.insert(lane); }

 private:
  std::set<int> free_ = {-1, 0, 1};
};

// The lanes nearest to the node. Its children get them in the order 0, 1, -1, 2, -2 and so on.
void ReserveLanes(const GridNode& node, FreeLanes& freeLanes) {
  std::vector<int> lanes(node.outLinks.size());
  for (int& lane : lanes) lane = freeLanes.TakeNearest(node.column);
  std::ranges::sort(lanes, {}, [](int lane) { return std::pair(std::abs(lane), lane < 0); });
  for (size_t i = 0; i < lanes.size(); ++i) node.outLinks[i]->lane = lanes[i];
}

// The cells that the nodes cover which have found their row.
class CoveredCells {
 public:
  explicit CoveredCells(const std::deque<GridNode>& nodes) : spansByRow_(nodes.size()) {
    Span all;
    for (const GridNode& node : nodes) {
      all.Include(node.span.low);
      all.Include(node.span.high);
    }
    firstColumn_ = all.low;
    firstOpenRows_.resize(all.high - all.low + 1);
  }

  void Add(const GridNode& node) {
    spansByRow_[node.row].emplace(node.span.high, node.span.low);
    for (int& row : FirstOpenRowsOf(node.span)) row = std::max(row, node.row + 1);
  }

  bool Covers(int row, int column) const {
    const auto span = spansByRow_[row].lower_bound(column);
    return span != spansByRow_[row].end() && span->second <= column;
  }

  // The row above everything that overlaps the span.
  int RowAbove(Span span) { return std::ranges::max(FirstOpenRowsOf(span)); }

 private:
  std::span<int> FirstOpenRowsOf(Span span) {
    return std::span(firstOpenRows_).subspan(span.low - firstColumn_, span.high - span.low + 1);
  }

  // From the high end of each span to its low end. The spans of a row do not overlap.
  std::vector<std::map<int, int>> spansByRow_;
  // For each column, the row from which on nothing covers it.
  std::vector<int> firstOpenRows_;
  int firstColumn_ = 0;
};

// A node that covers only its own cell may slip into a gap, even below nodes that came before it.
int FirstGapAboveParents(const GridNode& node, const CoveredCells& covered) {
  int row = 0;
  for (const GridLink* link : node.inLinks) row = std::max(row, link->from->row + 1);
  while (row < node.row && covered.Covers(row, node.column)) ++row;
  return row;
}

}  // namespace

void OrientFromRoot(AlgTevNode* root, Component& component) {
  Reach(root, component);
  for (size_t i = 0; i < component.nodes.size(); ++i) {
    GridNode& from = component.nodes[i];
    for (AlgTevLink* link : TakeLinksOf(from.node, component)) {
      GridNode& to = component.nodes[IndexOf(link->to)];
      // A further link between the same two nodes is parked as the scan over the sorted links meets it: behind the
      // first one met, which alone takes a lane and later hands it its route. The sort keeps such links together and
      // in the order of the node's lists, so each pair parks all its links but the first, whichever way they ran.
      if (!from.outLinks.empty() && from.outLinks.back()->to == &to) {
        from.outLinks.back()->parallelLinks.push_back(link);
      } else {
        component.Add({link, &from, &to});
      }
    }
  }
}

void PlaceOnGrid(Component& component) {
  FreeLanes freeLanes;
  for (GridNode& node : component.nodes) {
    node.row = IndexOf(node.node);
    node.column = node.inLinks.empty() ? 0 : node.inLinks.front()->lane;
    node.span = {node.column, node.column};
    for (const GridLink* link : node.inLinks) {
      freeLanes.GiveBack(link->lane);
      if (link->IsStraight()) continue;
      link->from->span.Include(link->lane);
      node.span.Include(link->lane);
    }
    ReserveLanes(node, freeLanes);
  }
}

void CompactRows(Component& component) {
  CoveredCells covered(component.nodes);
  for (GridNode& node : component.nodes) {
    // A span always overlaps those of the node's parents, so both ways end above them.
    node.row = node.span.low == node.span.high ? FirstGapAboveParents(node, covered) : covered.RowAbove(node.span);
    covered.Add(node);
  }
}

}  // namespace tevrin::orthogonal
