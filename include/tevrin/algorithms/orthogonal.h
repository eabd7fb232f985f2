// Orthogonal: nodes stand on a grid that rises from a root, and links run along its rows and columns.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoOrthogonal = ClassIdOf("TevrinAlgoOrthogonal");

struct ITevrinAlgoOrthogonal : Interface<"ITevrinAlgoOrthogonal", ITevrinAlgorithm> {
  // The width of a column, and the height of a row.
  virtual HRESULT GetHorizontalStep(double* value) = 0;
  virtual HRESULT PutHorizontalStep(double value) = 0;
  virtual HRESULT GetVerticalStep(double* value) = 0;
  virtual HRESULT PutVerticalStep(double value) = 0;
  // The distance, in steps, between links that meet a node on the same side. With 0 they lie on top of each other.
  virtual HRESULT GetShiftBetweenLinks(double* value) = 0;
  virtual HRESULT PutShiftBetweenLinks(double value) = 0;
  // How far from the node, in steps, such links have reached that distance.
  virtual HRESULT GetBreakPoint(double* value) = 0;
  virtual HRESULT PutBreakPoint(double value) = 0;
  // The turn of each drawing about its root: degrees, counter-clockwise.
  virtual HRESULT GetAngle(double* value) = 0;
  virtual HRESULT PutAngle(double value) = 0;
  // Steps are in map units. Otherwise they are in mean node widths, and the result is fitted to the former extent.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
