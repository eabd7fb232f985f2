// The angles at which corridors meet. An angle is the turn from going straight on: in radians, positive to the left.
#pragma once

#include <unordered_map>

#include "overlapping/network.h"

namespace tevrin::corridors {

// The turn of someone who leaves one corridor and enters another, given their directions away from where they meet.
// 0 when either has no length.
double AngleToDirection(WKSPoint left, WKSPoint entered);

// A way out of a corridor, into another at the same group.
struct Exit {
  double angle = 0;
  size_t rank = 0;  // of the other corridor in the group's list
};

// Holds the directions that the corridors have when it is made, since the stages that ask go on to change them. The
// angles are worked out when asked for: a group of n corridors has n squared of them.
class GroupAngles {
 public:
  explicit GroupAngles(CorridorNetwork& network);

  // Nothing unless the neighbour is another corridor of the group on that side.
  std::optional<Exit> NeighbourAngle(const Corridor& corridor, Side side, const Corridor& neighbour) const;

 private:
  struct Arm {
    WKSPoint direction;
    size_t rank = 0;
  };

  std::unordered_map<const Corridor*, PerSide<Arm>> arms_;
};

}  // namespace tevrin::corridors
