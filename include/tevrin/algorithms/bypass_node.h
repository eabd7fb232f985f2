// Bypass Nodes: leads links round the node symbols that they cross.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoBypassNode = ClassIdOf("TevrinAlgoBypassNode");

struct ITevrinAlgoBypassNode : Interface<"ITevrinAlgoBypassNode", ITevrinAlgorithm> {};

}  // namespace tevrin
