// A row of discs that answers how far some stretches of the row can slide before they run into the rest.
//
// A binary tree of boxes over the row lets a search pass over whole groups that cannot be in each other's way. It pays
// best when neighbours in the row lie close together. The answer is exactly that of trying every pair.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "brimlet/envelope.h"

namespace tevrin::compression {

struct Disc {
  WKSPoint centre;
  double radius;
};

// The discs from begin up to, but without, end.
struct Stretch {
  int begin = 0;
  int end = 0;
};

// A moving disc and a standing one that it has run into.
struct Contact {
  int mover;
  int obstacle;
};

class DiscRow {
 public:
  // The gap stays free between any two discs.
  DiscRow(std::span<const Disc> discs, double gap);

  WKSPoint Centre(int disc) const { return cells_[firstLeaf_ + disc].centres.LowerLeft(); }
  // A length that is small, and yet safely above the rounding of the coordinates.
  double Resolution() const;

  // How far the stretches, which ascend, can go along a unit vector, up to the wanted distance. Discs that the moving
  // ones are leaving behind do not count. The search gives up with 0 as soon as the answer falls below the least.
  //
  // It notes the contact that ends the way. When the same stretches are tried again it looks there first, for what
  // stopped them mostly still does.
  double FreeTravel(std::span<const Stretch> moving, WKSPoint direction, double wanted, double least,
                    std::optional<Contact>& contact) const;
  void Shift(std::span<const Stretch> moving, WKSPoint offset);

 private:
  // Cell 1 holds all discs, cell i the cells 2i and 2i + 1, and a leaf one disc.
  struct Cell {
    WKSEnvelope centres;
    double largestRadius = 0;
  };
  class Search;

  double Radius(int disc) const { return cells_[firstLeaf_ + disc].largestRadius; }
  void AddCellsOf(Stretch stretch, std::vector<int>& cells) const;
  void Refit(Stretch stretch);

  const int count_;
  const int firstLeaf_;
  const double gap_;
  std::vector<Cell> cells_;
};

}  // namespace tevrin::compression
