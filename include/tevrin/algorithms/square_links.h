// Square Links: redraws links with horizontal and vertical runs.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoSquareLinks = ClassIdOf("TevrinAlgoSquareLinks");

struct ITevrinAlgoSquareLinks : Interface<"ITevrinAlgoSquareLinks", ITevrinAlgorithm> {
  // At least 1. Like the break point and the distance between links, it is kept for the host and has no effect.
  virtual HRESULT GetNumberOfIterations(int32_t* value) = 0;
  virtual HRESULT PutNumberOfIterations(int32_t value) = 0;
  // A link that has inner vertices keeps its course, which is squared.
  virtual HRESULT GetPreservePath(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutPreservePath(VARIANT_BOOL value) = 0;
  virtual HRESULT GetBreakPoint(double* value) = 0;
  virtual HRESULT PutBreakPoint(double value) = 0;
  virtual HRESULT GetDistanceBetweenLinks(double* value) = 0;
  virtual HRESULT PutDistanceBetweenLinks(double value) = 0;
};

}  // namespace tevrin
