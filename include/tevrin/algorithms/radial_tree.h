// Hierarchical - Radial Tree: the levels of a tree lie on circles around its root.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoRadialTree = ClassIdOf("TevrinAlgoRadialTree");

struct ITevrinAlgoRadialTree : Interface<"ITevrinAlgoRadialTree", ITevrinAlgorithm> {
  // Each step from one circle to the next is this many times the step before it.
  virtual HRESULT GetRadiusFactor(double* value) = 0;
  virtual HRESULT PutRadiusFactor(double value) = 0;
  // The radius of the first circle.
  virtual HRESULT GetInitialRadius(double* value) = 0;
  virtual HRESULT PutInitialRadius(double value) = 0;
  // Lengths are in map units. Otherwise they are in mean node widths, and the result is fitted to the former extent.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
