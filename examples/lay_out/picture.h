#pragma once

#include <string>

#include "host/diagram/diagram.h"

namespace tevrin::example {

// The diagram as SVG, fitted to the page, with y up. A symbol has its size and rotation, with a stroke toward the side
// that it faces. Roots are red, main-line ends green, whatever is selected orange, and crossing marks are rings.
std::string DrawPicture(const host::Diagram& diagram);

}  // namespace tevrin::example
