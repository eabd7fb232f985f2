// EnvelopeIndex: finds the records whose envelope meets a region, so that no stage compares everything with everything.
//
// It is a loose quadtree: a record goes down by the centre of its envelope, as far as the cells are larger than it.
// Each cell knows the box around all that lies in and below it, so the extent only steers where records go. The index
// does not own its records.
#pragma once

#include <array>
#include <vector>

#include "brimlet/envelope.h"

namespace tevrin {

template <class Record, WKSEnvelope Record::*kEnvelope = &Record::envelope>
class EnvelopeIndex {
 public:
  explicit EnvelopeIndex(const WKSEnvelope& extent) : extent_(extent), cells_(1) {}

  // A record's envelope must not change while it is in the index.
  void Add(Record* record) { cells_[Descend(record->*kEnvelope)].records.push_back(record); }
  void Remove(Record* record) { std::erase(cells_[Descend(record->*kEnvelope)].records, record); }

  template <class Order>
  std::vector<Record*> Meeting(const WKSEnvelope& box, Order order) const {
    std::vector<Record*> found;
    AnyMeeting(box, [&](Record* record) {
      found.push_back(record);
      return false;
    });
    std::ranges::sort(found, order);
    return found;
  }

  // Tests the records that meet the region, in no particular order, until one passes. A region is anything with an
  // Intersects for an envelope.
  template <class Region, class Test>
  bool AnyMeeting(const Region& region, const Test& test) const {
    return AnyBelow(cells_.front(), region, test);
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

  template <class Region, class Test>
  // NOLINTNEXTLINE(misc-no-recursion): no deeper than kDepth
  bool AnyBelow(const Cell& cell, const Region& region, const Test& test) const {
    if (!region.Intersects(cell.contents)) return false;
    for (Record* record : cell.records) {
      if (region.Intersects(record->*kEnvelope) && test(record)) return true;
    }
    for (const size_t child : cell.children) {
      if (child != 0 && AnyBelow(cells_[child], region, test)) return true;
    }
    return false;
  }

  WKSEnvelope extent_;
  std::vector<Cell> cells_;
};

}  // namespace tevrin
