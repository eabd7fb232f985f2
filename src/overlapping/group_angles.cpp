/*
 * Records the direction and list position of corridors at their groups once, then works out the
 * turn between two of them on request.
 */
#include "overlapping/group_angles.h"

namespace tevrin::corridors {

double AngleToDirection(WKSPoint left, WKSPoint entered) {
  const double lengths = left.Norm() * entered.Norm();
  if (!(lengths > 0)) return 0;
  // Straight on means opposite directions, hence the minus: left (-1, 0) and entered (0, 1) give
  // cosine 0 and cross product 1, a left turn of pi / 2. The clamp keeps rounding from making acos
  // return NaN.
  const double turn = std::acos(std::clamp(-left.Dot(entered) / lengths, -1.0, 1.0));
  return entered.Cross(left) < 0 ? -turn : turn;
}

GroupAngles::GroupAngles(CorridorNetwork& network) {
  for (const EndGroup* group : network.Groups()) {
    for (size_t rank = 0; const Corridor* corridor : group->corridors) {
      const Side side = corridor->SideAt(group);
      arms_[corridor][side] = {corridor->ends[side].direction, rank++};
    }
  }
}

std::optional<Exit> GroupAngles::NeighbourAngle(const Corridor& corridor, Side side, const Corridor& neighbour) const {
  const EndGroup* group = corridor.groups[side];
  // A corridor with both ends in this group answers only for the side that SideAt names.
  if (&neighbour == &corridor || !neighbour.Touches(group) || corridor.SideAt(group) != side) return {};
  const Arm& own = arms_.at(&corridor)[side];
  const Arm& other = arms_.at(&neighbour)[neighbour.SideAt(group)];
  // The two corridors see opposite angles, also when one turns right back along the other.
  return Exit{own.rank < other.rank ? AngleToDirection(own.direction, other.direction)
                                    : -AngleToDirection(other.direction, own.direction),
              other.rank};
}

}  // namespace tevrin::corridors
