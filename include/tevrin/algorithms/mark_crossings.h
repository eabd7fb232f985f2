// Mark Crossings: places a mark wherever a horizontal and a vertical stretch of link cross.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoMarkCrossings = ClassIdOf("TevrinAlgoMarkCrossings");

// "Interactive" is the update flag of ITevrinAlgorithmInteractiveUpdate.
struct ITevrinAlgoMarkCrossings : Interface<"ITevrinAlgoMarkCrossings", ITevrinAlgorithm> {
  // These two are only kept for the host.
  virtual HRESULT PutAbsoluteParameters(VARIANT_BOOL value) = 0;
  virtual HRESULT GetAbsoluteParameters(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutSymbolSize(double value) = 0;
  virtual HRESULT GetSymbolSize(double* value) = 0;
  // A run deletes every mark of the diagram and makes none.
  virtual HRESULT PutRemoveMark(VARIANT_BOOL value) = 0;
  virtual HRESULT GetRemoveMark(VARIANT_BOOL* value) = 0;
};

}  // namespace tevrin
