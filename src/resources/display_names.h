// The library's string table, and the module from which display names are read.
#pragma once

#include "brimlet/locale.h"

namespace tevrin {

// Translations refer to these numbers.
enum class DisplayName : uint32_t {
  AngleDirected = 101,
  BypassNode = 102,
  CompactTree = 103,
  Compression = 104,
  Composite = 105,
  ForceDirected = 106,
  Grid = 107,
  InitialPositions = 108,
  LinearDispatch = 109,
  MainRing = 110,
  SpatialDispatch = 111,
  MainLineTree = 112,
  MarkCrossings = 113,
  Orthogonal = 114,
  PartialOverlappingLinks = 115,
  RadialTree = 116,
  ReduceVertices = 117,
  RestoreSavedPositions = 118,
  RotateNodesAlongLinks = 119,
  RotateTree = 120,
  SmartTree = 121,
  SeparateOverlappingLinks = 122,
  SquareLinks = 123,
  RelativeMainLine = 124,
};

// From the translation that was on offer when the library was loaded, or else from the library's own table.
String LoadDisplayName(DisplayName id);

}  // namespace tevrin
