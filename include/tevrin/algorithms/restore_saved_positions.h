// Restore Saved Positions: puts the elements back where they were when the diagram was last saved.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoRestoreSavedPositions = ClassIdOf("TevrinAlgoRestoreSavedPositions");

struct ITevrinAlgoRestoreSavedPositions : Interface<"ITevrinAlgoRestoreSavedPositions", ITevrinAlgorithm> {};

}  // namespace tevrin
