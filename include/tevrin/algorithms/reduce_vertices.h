// Reduce Vertices: removes the vertices that a link does not need.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoReduceVertices = ClassIdOf("TevrinAlgoReduceVertices");

struct ITevrinAlgoReduceVertices : Interface<"ITevrinAlgoReduceVertices", ITevrinAlgorithm> {
  // A vertex goes when its two segments enclose at least this angle, in degrees.
  virtual HRESULT PutAngle(double value) = 0;
  virtual HRESULT GetAngle(double* value) = 0;
  // A vertex goes when it lies within this share of the link's longest segment from the one kept before it.
  virtual HRESULT PutSegmentRatio(double value) = 0;
  virtual HRESULT GetSegmentRatio(double* value) = 0;
  virtual HRESULT PutNumberOfIterations(int32_t value) = 0;
  virtual HRESULT GetNumberOfIterations(int32_t* value) = 0;
};

}  // namespace tevrin
