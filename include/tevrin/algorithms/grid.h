// Grid: snaps each node to a point of its own on a rectangular grid.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoGrid = ClassIdOf("TevrinAlgoGrid");

struct ITevrinAlgoGrid : Interface<"ITevrinAlgoGrid", ITevrinAlgorithm> {
  // Both are kept for the host and do not move the grid.
  virtual HRESULT GetOriginX(double* value) = 0;
  virtual HRESULT PutOriginX(double value) = 0;
  virtual HRESULT GetOriginY(double* value) = 0;
  virtual HRESULT PutOriginY(double value) = 0;
  // The width and the height of a cell. A value of 0 or less is stored as 0.1.
  virtual HRESULT GetHorizontalStep(double* value) = 0;
  virtual HRESULT PutHorizontalStep(double value) = 0;
  virtual HRESULT GetVerticalStep(double* value) = 0;
  virtual HRESULT PutVerticalStep(double value) = 0;
  // When off, the steps count in average link lengths and the result is fitted into the former extent.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
