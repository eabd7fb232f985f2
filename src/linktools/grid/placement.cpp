#include "linktools/grid/placement.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace tevrin::grid {
namespace {

// Leaves room to add a radius to an index, and to subtract one index from another.
constexpr double kLargestIndex = 0x1p61;

struct Cell {
  int64_t column = 0;
  int64_t row = 0;

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellHash {
  size_t operator()(const Cell& cell) const noexcept {
    return static_cast<size_t>(cell.row) * 0x9E3779B97F4A7C15 + static_cast<size_t>(cell.column);
  }
};

// A stretch of a window's border, leading away from the node, so that no cell of it is nearer than the one before.
struct Walk {
  Cell next;
  int64_t remaining = 0;
  int8_t columnStep = 0;
  int8_t rowStep = 0;

  void Advance() {
    next = {next.column + columnStep, next.row + rowStep};
    --remaining;
  }
};

// One node's search. A cell only ever passes to a nearer node, so what was refused once stays refused, and a displaced
// node goes on from where it was.
struct Search {
  AlgTevNode* node = nullptr;
  WKSPoint offset;  // from the grid's origin
  Cell low;
  Cell high;
  // Two for each side of the window, in the order that breaks ties.
  std::array<Walk, 8> walks = {};
};

struct GridCell {
  Search* occupant = nullptr;
  double distance = 0;  // squared
};

class Placement {
 public:
  Placement(CancelPoller& poller, WKSPoint origin, WKSPoint step, Cell radius)
      : poller_(poller), origin_(origin), step_(step), radius_(radius) {}

  void Run(const NodeList& nodes) {
    std::vector<Search> searches;
    searches.reserve(nodes.size());
    cells_.reserve(nodes.size());
    for (AlgTevNode* node : nodes) {
      Search* unplaced = &searches.emplace_back(StartSearch(node));
      while (unplaced) {
        if (!poller_.Poll()) return;
        unplaced = PlaceOnGridCell(*unplaced);
      }
    }
    for (const auto& [cell, held] : cells_) held.occupant->node->MoveNode(OffsetOf(cell) + origin_, Move::To);
  }

 private:
  WKSPoint OffsetOf(Cell cell) const {
    return {static_cast<double>(cell.column) * step_.x, static_cast<double>(cell.row) * step_.y};
  }

  // With an empty window.
  Search StartSearch(AlgTevNode* node) const {
    const WKSPoint offset = node->position - origin_;
    const Cell start = {static_cast<int64_t>(offset.x / step_.x - 0.5), static_cast<int64_t>(offset.y / step_.y - 0.5)};
    return {.node = node, .offset = offset, .low = {start.column + 1, start.row + 1}, .high = start};
  }

  void GrowWindow(Search& search) const {
    const Cell low = search.low = {search.low.column - radius_.column, search.low.row - radius_.row};
    const Cell high = search.high = {search.high.column + radius_.column, search.high.row + radius_.row};
    const int64_t column =
        std::clamp(static_cast<int64_t>(std::floor(search.offset.x / step_.x)), low.column - 1, high.column);
    const int64_t row = std::clamp(static_cast<int64_t>(std::floor(search.offset.y / step_.y)), low.row - 1, high.row);
    auto walk = search.walks.begin();
    for (const int64_t side : {low.row, high.row}) {
      *walk++ = {{column, side}, column + 1 - low.column, -1, 0};
      *walk++ = {{column + 1, side}, high.column - column, 1, 0};
    }
    for (const int64_t side : {low.column, high.column}) {
      *walk++ = {{side, row}, row + 1 - low.row, 0, -1};
      *walk++ = {{side, row + 1}, high.row - row, 0, 1};
    }
  }

  // Moves the walk on to the first cell that the node can have. Answers false when there is none.
  bool SkipRefusedCells(Walk& walk, WKSPoint offset, double& distance) const {
    for (; walk.remaining > 0; walk.Advance()) {
      distance = offset.DistanceSquared(OffsetOf(walk.next));
      const auto held = cells_.find(walk.next);
      if (held == cells_.end() || held->second.distance > distance) return true;
    }
    return false;
  }

  // Answers the search of the node that had to give way, if any.
  Search* PlaceOnGridCell(Search& search) {
    for (;; GrowWindow(search)) {
      const Walk* nearest = nullptr;
      double best = 0;
      for (Walk& walk : search.walks) {
        double distance = 0;
        if (!SkipRefusedCells(walk, search.offset, distance) || (nearest && distance >= best)) continue;
        nearest = &walk;
        best = distance;
      }
      if (nearest) return std::exchange(cells_[nearest->next], GridCell{&search, best}).occupant;
    }
  }

  CancelPoller& poller_;
  const WKSPoint origin_;
  const WKSPoint step_;
  const Cell radius_;
  std::unordered_map<Cell, GridCell, CellHash> cells_;
};

bool FitsAnIndex(WKSPoint cells) { return std::abs(cells.x) < kLargestIndex && std::abs(cells.y) < kLargestIndex; }

}  // namespace

HRESULT MoveOntoGrid(CancelPoller& poller, const NodeList& nodes, WKSPoint step) {
  if (!step.IsFinite() || step.x <= 0 || step.y <= 0) return E_INVALIDARG;
  WKSEnvelope extent;
  for (const AlgTevNode* node : nodes) extent.Include(node->position);

  const auto inCells = [&](WKSPoint way) { return WKSPoint{way.x / step.x, way.y / step.y}; };
  const WKSPoint corner = inCells(extent.LowerLeft());
  const WKSPoint origin = {std::trunc(corner.x) * step.x, std::trunc(corner.y) * step.y};
  // A window grows by more cells along the shorter step, so that it stays about square on the map.
  const WKSPoint extraRadius = inCells(WKSPoint{step.y, step.x} * 0.5);
  if (!FitsAnIndex(corner) || !FitsAnIndex(inCells(extent.UpperRight() - origin)) || !FitsAnIndex(extraRadius)) {
    return E_INVALIDARG;
  }
  const Cell radius = {1 + static_cast<int64_t>(extraRadius.x), 1 + static_cast<int64_t>(extraRadius.y)};
  Placement(poller, origin, step, radius).Run(nodes);
  return S_OK;
}

}  // namespace tevrin::grid
