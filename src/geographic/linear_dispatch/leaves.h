// The leaves of linear dispatch: nodes with one link. Those that hang from a branching node are set aside, so that a
// line with service connections along it still counts as one chain.
#pragma once

#include "geographic/linear_dispatch/context.h"

namespace tevrin::linear_dispatch {

// Lowers the degrees of the carriers, but never below 2: where too few links would remain, the farthest leaves stay
// in the chain. A leaf whose carrier is a leaf too, or has links outside the selection, is frozen.
void SetAsideLeaves(const Context& context, const NodeList& leaves);

void MoveSetAsideLeaves(const AlgTevNode& carrier, WKSPoint displacement);

// Pushes the set-aside leaves that are too close to their carrier straight out.
void ExpandSetAsideLeaves(const Context& context, const NodeList& leaves);

}  // namespace tevrin::linear_dispatch
