// The last stage: joins the pieces of a path, which lie at their offsets, into the new line of its link.
#pragma once

#include "overlapping/records.h"
#include "overlapping/settings.h"

namespace tevrin::corridors {

// A link that lies in no corridor, or whose line cannot be built or would lose most of its route, keeps its inner
// vertices. So does one for which the host fails on the way. Its ends follow its nodes.
void RebuildLinkGeometry(const LinkPath& path, const Settings& settings);

// The line built so far and the piece that comes next.
struct Joint {
  Curve line;
  Curve piece;
};

// Brings the end of the line and the start of a piece that it does not cross together, or close enough for one
// connecting segment. The two meet at a group with the given centre.
Joint JoinAtCorner(const Joint& joint, WKSPoint groupCentre, const Settings& settings);

}  // namespace tevrin::corridors
