// Separate Overlapping Links: draws links that lie on top of each other side by side.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoSeparateOverlappingLinks = ClassIdOf("TevrinAlgoSeparateOverlappingLinks");

struct ITevrinAlgoSeparateOverlappingLinks : Interface<"ITevrinAlgoSeparateOverlappingLinks", ITevrinAlgorithm> {
  // The three numbers store a negative value as 0. The break point is kept for the host and has no effect.
  virtual HRESULT GetBreakPoint(double* value) = 0;
  virtual HRESULT PutBreakPoint(double value) = 0;
  // The gap between two neighbouring links.
  virtual HRESULT GetShiftBetweenLinks(double* value) = 0;
  virtual HRESULT PutShiftBetweenLinks(double value) = 0;
  // How far the vertices of overlapping links may lie apart, in x and in y.
  virtual HRESULT GetStep(double* value) = 0;
  virtual HRESULT PutStep(double value) = 0;
  // When off, the gap counts in average link lengths.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
  // All links between the nodes of the one selected link are laid along it, whatever their course.
  virtual HRESULT GetUseOriginLinks(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutUseOriginLinks(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
