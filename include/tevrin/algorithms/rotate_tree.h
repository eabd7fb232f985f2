// Rotate Tree: what hangs off the one selected node is turned about it.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoRotateTree = ClassIdOf("TevrinAlgoRotateTree");

struct ITevrinAlgoRotateTree : Interface<"ITevrinAlgoRotateTree", ITevrinAlgorithm> {
  // The symbols of the nodes turn too.
  virtual HRESULT GetRotateNodeSymbols(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutRotateNodeSymbols(VARIANT_BOOL value) = 0;
  // The selected links stay, and so does what is reached only through them.
  virtual HRESULT GetLockLinks(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutLockLinks(VARIANT_BOOL value) = 0;
  // Degrees, counter-clockwise.
  virtual HRESULT GetAngle(double* value) = 0;
  virtual HRESULT PutAngle(double value) = 0;
};

}  // namespace tevrin
