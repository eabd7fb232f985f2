// Hierarchical - Compact Tree: a layered drawing with few crossings, also of networks that are no trees.
#pragma once

#include "interfaces/direction.h"
#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoCompactTree = ClassIdOf("TevrinAlgoCompactTree");

struct ITevrinAlgoCompactTree : Interface<"ITevrinAlgoCompactTree", ITevrinAlgorithm> {
  // Between neighbours on a level.
  virtual HRESULT GetSpacingPerpendicularToDirection(double* value) = 0;
  virtual HRESULT PutSpacingPerpendicularToDirection(double value) = 0;
  // From level to level.
  virtual HRESULT GetSpacingAlongDirection(double* value) = 0;
  virtual HRESULT PutSpacingAlongDirection(double value) = 0;
  virtual HRESULT GetDirection(vexoTevrinAlgoDirection* value) = 0;
  virtual HRESULT PutDirection(vexoTevrinAlgoDirection value) = 0;
  // Lengths are in map units. Otherwise they are in mean node widths, and the result is fitted to the former extent.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
  // Where a link bends, as a share of the way from one level to the next.
  virtual HRESULT GetBreakPoint(double* value) = 0;
  virtual HRESULT PutBreakPoint(double value) = 0;
  // Links bend twice, at right angles, instead of once.
  virtual HRESULT GetOrthogonalDisplay(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutOrthogonalDisplay(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
