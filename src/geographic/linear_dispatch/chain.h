// A chain of linear dispatch, and the placing of its inner nodes.
#pragma once

#include "geographic/linear_dispatch/context.h"

namespace tevrin::linear_dispatch {

// links[i] joins nodes[i] and nodes[i + 1], whichever way it runs. The two ends may be the same node.
struct Chain {
  NodeList nodes;
  LinkList links;
};

// Spreads the inner nodes as the settings say, and gives the links the vertices that keep the path. The ends stay.
void DispatchChain(const Context& context, const Chain& chain);

}  // namespace tevrin::linear_dispatch
