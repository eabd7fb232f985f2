// Spreads the nodes of a ring evenly and counter-clockwise over an ellipse or a rectangle.
#pragma once

#include "tevrinlib/rings.h"

namespace tevrin::main_ring {

// The box that the shape fills.
struct Frame {
  WKSPoint upperRight;
  double width;
  double height;
};

// A placed node, and the way that leads outward from it: the direction, turned by the angle.
struct TreeSite {
  AlgTevNode* node;
  vexoTevrinAlgoDirection direction;
  double radians = 0;
};

// It shares its upper right corner with the box around the ring's nodes, and takes that box's width or height in place
// of one that is 0 or less.
Frame FrameOf(const Ring& ring, double width, double height);

// Both answer the nodes in the order in which they were placed.

// The ring's first node goes to the rightmost point. A ring of two nodes is left alone.
std::vector<TreeSite> PlaceRingOnEllipse(const Ring& ring, const Frame& frame);
// The node nearest to the upper right corner goes there. Each link between neighbours on the ring, the one that closes
// it too, bends at every corner that it passes, so that the ring runs along the rectangle.
std::vector<TreeSite> PlaceRingOnRectangle(const Ring& ring, const Frame& frame);

}  // namespace tevrin::main_ring
