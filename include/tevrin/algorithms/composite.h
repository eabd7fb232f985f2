// Composite: runs other algorithms one after another.
#pragma once

#include "tevrin/algorithm_list.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoComposite = ClassIdOf("TevrinAlgoComposite");

struct ITevrinAlgoComposite : Interface<"ITevrinAlgoComposite", ITevrinAlgorithm> {
  // Replaces the members by the items of the list.
  virtual HRESULT PutAlgorithms(IEnumTevrinAlgorithm* source) = 0;
  // The composite's own list: changing it changes the composite.
  virtual HRESULT GetAlgorithms(IEnumTevrinAlgorithm** list) = 0;
};

}  // namespace tevrin
