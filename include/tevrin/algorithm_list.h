// An ordered list of algorithm objects, such as the members of a composite.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_EnumTevrinAlgorithm = ClassIdOf("EnumTevrinAlgorithm");

// All clients of a list share its one cursor.
struct IEnumTevrinAlgorithm : Interface<"IEnumTevrinAlgorithm"> {
  // S_FALSE and null at the end.
  virtual HRESULT NextAlgorithm(ITevrinAlgorithm** item) = 0;
  virtual HRESULT Rewind() = 0;
  virtual HRESULT GetAlgorithmCount(int32_t* count) = 0;
  // Leaves the cursor where it is.
  virtual HRESULT AppendAlgorithm(ITevrinAlgorithm* item) = 0;
  virtual HRESULT RemoveAllAlgorithms() = 0;
};

}  // namespace tevrin
