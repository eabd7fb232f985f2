// Geo - Linear Dispatch: spreads the nodes that lie along a chain of links.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoLinearDispatch = ClassIdOf("TevrinAlgoLinearDispatch");

struct ITevrinAlgoLinearDispatch : Interface<"ITevrinAlgoLinearDispatch", ITevrinAlgorithm> {
  // A leaf that hangs from a chain moves with the node that carries it.
  virtual HRESULT GetMoveLeaves(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutMoveLeaves(VARIANT_BOOL value) = 0;
  // Nodes slide along the path that the links draw. When off they go onto the straight line between the chain's ends.
  virtual HRESULT GetPreservePath(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutPreservePath(VARIANT_BOOL value) = 0;
  // Leaves are pushed out to LeaveMaximumShift from the node that carries them.
  virtual HRESULT GetExpandLeaves(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutExpandLeaves(VARIANT_BOOL value) = 0;
  // Only the selected links count when it is decided whether a node branches.
  virtual HRESULT GetComputeNodesOnSelection(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutComputeNodesOnSelection(VARIANT_BOOL value) = 0;
  // For this and the other doubles, a value of 0 or less is stored as 0.1.
  virtual HRESULT GetLeaveMaximumShift(double* value) = 0;
  virtual HRESULT PutLeaveMaximumShift(double value) = 0;
  // The spacing of placement 2.
  virtual HRESULT GetMinimumShift(double* value) = 0;
  virtual HRESULT PutMinimumShift(double value) = 0;
  // The longest step of placement 3.
  virtual HRESULT GetMaximumShift(double* value) = 0;
  virtual HRESULT PutMaximumShift(double value) = 0;
  // 1 spaces evenly, 2 keeps a minimum spacing, 3 lets neighbours repel. Any other value keeps the spacing as it is.
  virtual HRESULT GetNodesPlacement(int32_t* value) = 0;
  virtual HRESULT PutNodesPlacement(int32_t value) = 0;
  // How fast the repulsion fades with distance.
  virtual HRESULT GetAttractionFactor(double* value) = 0;
  virtual HRESULT PutAttractionFactor(double value) = 0;
  // The passes of the repulsion.
  virtual HRESULT GetNumberOfIterations(int32_t* value) = 0;
  virtual HRESULT PutNumberOfIterations(int32_t value) = 0;
  // When off, the three shifts count in node sizes.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
