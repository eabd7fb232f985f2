// Geo - Initial Positions: puts the elements back where the diagram first had them.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoInitialPositions = ClassIdOf("TevrinAlgoInitialPositions");

struct ITevrinAlgoInitialPositions : Interface<"ITevrinAlgoInitialPositions", ITevrinAlgorithm> {};

}  // namespace tevrin
