// Geo - Spatial Dispatch: pushes nodes apart where their symbols crowd each other.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoSpatialDispatch = ClassIdOf("TevrinAlgoSpatialDispatch");

struct ITevrinAlgoSpatialDispatch : Interface<"ITevrinAlgoSpatialDispatch", ITevrinAlgorithm> {
  // At least 1.
  virtual HRESULT GetNumberOfIterations(int32_t* value) = 0;
  virtual HRESULT PutNumberOfIterations(int32_t value) = 0;
  // How fast the push fades with distance. A value of 0 or less is stored as 0.1.
  virtual HRESULT GetAttractionFactor(double* value) = 0;
  virtual HRESULT PutAttractionFactor(double value) = 0;
  // A push no stronger than this is dropped. At least 0.
  virtual HRESULT GetMinimumShiftFactor(double* value) = 0;
  virtual HRESULT PutMinimumShiftFactor(double value) = 0;
  // The cap on the strength of a push. At least 0.
  virtual HRESULT GetMaximumShiftFactor(double* value) = 0;
  virtual HRESULT PutMaximumShiftFactor(double value) = 0;
  // The unselected nodes give way too.
  virtual HRESULT GetMoveNeighborNodes(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutMoveNeighborNodes(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
