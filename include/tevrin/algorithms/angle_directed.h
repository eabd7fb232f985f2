// Geo - Angle Directed: pulls every link towards one of a few directions.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoAngleDirected = ClassIdOf("TevrinAlgoAngleDirected");

struct ITevrinAlgoAngleDirected : Interface<"ITevrinAlgoAngleDirected", ITevrinAlgorithm> {
  // At least 1.
  virtual HRESULT GetNumberOfIterations(int32_t* value) = 0;
  virtual HRESULT PutNumberOfIterations(int32_t value) = 0;
  // 4, 8 or 12. The put ignores any other number, and the get writes nothing when JSON has stored one.
  virtual HRESULT GetNumberOfDirections(int32_t* value) = 0;
  virtual HRESULT PutNumberOfDirections(int32_t value) = 0;
};

}  // namespace tevrin
