// Hierarchical - Main Line Tree: one path runs straight from the root, with the other branches beside it.
#pragma once

#include "interfaces/direction.h"
#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoMainLineTree = ClassIdOf("TevrinAlgoMainLineTree");

// The side of the main line on which the branches lie.
enum class BranchPlacement : int32_t { FirstSide = 0, SecondSide = 1, BothSides = 2 };

struct ITevrinAlgoMainLineTree : Interface<"ITevrinAlgoMainLineTree", ITevrinAlgorithm> {
  // The grid's step in y, whatever the direction. A value of 0 or less is stored as 0.1.
  virtual HRESULT GetSpacingAlongDirection(double* value) = 0;
  virtual HRESULT PutSpacingAlongDirection(double value) = 0;
  // Its step in x, likewise.
  virtual HRESULT GetSpacingPerpendicular(double* value) = 0;
  virtual HRESULT PutSpacingPerpendicular(double value) = 0;
  // Where a link bends, as a share of the way from one level to the next.
  virtual HRESULT GetBreakPoint(double* value) = 0;
  virtual HRESULT PutBreakPoint(double value) = 0;
  virtual HRESULT GetDirection(vexoTevrinAlgoDirection* value) = 0;
  virtual HRESULT PutDirection(vexoTevrinAlgoDirection value) = 0;
  virtual HRESULT GetBranchPlacement(BranchPlacement* value) = 0;
  virtual HRESULT PutBranchPlacement(BranchPlacement value) = 0;
  // Links bend twice, at right angles, instead of once.
  virtual HRESULT GetOrthogonalDisplay(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutOrthogonalDisplay(VARIANT_BOOL value) = 0;
  // Lengths are in map units. Otherwise they are in mean node widths, and the result is fitted to the former extent.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
