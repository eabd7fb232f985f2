// Geo - Rotate Nodes Along Links: turns each symbol so that it lines up with its links.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoRotateNodesAlongLinks = ClassIdOf("TevrinAlgoRotateNodesAlongLinks");

// "Automatically applied" is the update flag of ITevrinAlgorithmInteractiveUpdate.
struct ITevrinAlgoRotateNodesAlongLinks : Interface<"ITevrinAlgoRotateNodesAlongLinks", ITevrinAlgorithm> {
  // Symbols point the way that the flow passes them.
  virtual HRESULT PutFlowDirected(VARIANT_BOOL value) = 0;
  virtual HRESULT GetFlowDirected(VARIANT_BOOL* value) = 0;
  // Degrees that are added to every rotation.
  virtual HRESULT PutAngleOffset(double value) = 0;
  virtual HRESULT GetAngleOffset(double* value) = 0;
  // Only kept for the host.
  virtual HRESULT PutUserdataName(BSTR value) = 0;
  virtual HRESULT GetUserdataName(BSTR* value) = 0;
};

}  // namespace tevrin
