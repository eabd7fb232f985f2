// Finds the records whose envelope meets a box, so that no stage compares everything with everything.
//
// It is a loose quadtree: a record goes down by the centre of its envelope, as far as the cells are larger than it.
// Each cell knows the box around all that lies in and below it, so the extent only steers where records go.
#pragma once

#include <array>
#include <vector>

#include "brimlet/envelope.h"

namespace tevrin::corridors {

template <class Record>
class EnvelopeIndex {
 public:
  explicit EnvelopeIndex(const WKSEnvelope& extent) : extent_(extent), cells_(1) {}

  // A record's envelope must not change while it is in the index.
  void Add(Record* record) { cells_[Descend(record->envelope)].records.push_back(record); }
  void Remove(Record* record) { std::erase(cells_[Descend(record->envelope)].records, record); }

  template <class Order>
  std::vector<Record*> Meeting(const WKSEnvelope& box, Order order) const {
    std::vector<Record*> found;
    Collect(cells_.front(), box, found);
    std::ranges::sort(found, order);
    return found;
  }

 private:
  static constexpr int kDepth = 20;

  struct Cell {
    WKSEnvelope contents;
    std::vector<Record*> records;
    std::array<size_t, 4> children{};  // 0 for none
  };

  // Opens the way to the cell for the envelope.
  size_t Descend(const WKSEnvelope& envelope) {
    const double size = std::max(envelope.Width(), envelope.Height());
    double halfSide = std::max(extent_.Width(), extent_.Height()) / 2;
    WKSPoint middle = extent_.Centre();
    size_t cell = 0;
    for (int depth = 0;; ++depth, halfSide /= 2) {
      cells_[cell].contents.Unite(envelope);
      if (depth == kDepth || size > halfSide) return cell;
      const bool isRight = envelope.Centre().x > middle.x;
      const bool isAbove = envelope.Centre().y > middle.y;
      middle += WKSPoint{isRight ? 0.5 : -0.5, isAbove ? 0.5 : -0.5} * halfSide;
      const int quadrant = isRight + 2 * isAbove;
      if (cells_[cell].children[quadrant] == 0) {
        cells_.emplace_back();
        cells_[cell].children[quadrant] = cells_.size() - 1;
      }
      cell = cells_[cell].children[quadrant];
    }
  }

  void Collect(const Cell& cell, const WKSEnvelope& box, std::vector<Record*>& found) const {
    if (!cell.contents.Intersects(box)) return;
    for (Record* record : cell.records) {
      if (record->envelope.Intersects(box)) found.push_back(record);
    }
    for (const size_t child : cell.children) {
      if (child != 0) Collect(cells_[child], box, found);
    }
  }

  WKSEnvelope extent_;
  std::vector<Cell> cells_;
};

}  // namespace tevrin::corridors
