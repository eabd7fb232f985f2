// Geo - Force Directed: nodes repel one another and links pull their ends together.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoForceDirected = ClassIdOf("TevrinAlgoForceDirected");

struct ITevrinAlgoForceDirected : Interface<"ITevrinAlgoForceDirected", ITevrinAlgorithm> {
  // At least 1.
  virtual HRESULT GetNumberOfIterations(int32_t* value) = 0;
  virtual HRESULT PutNumberOfIterations(int32_t value) = 0;
  // How far a node may move in the first iteration, in tenths of the extent. At least 1.
  virtual HRESULT GetDegreeOfFreedom(int32_t* value) = 0;
  virtual HRESULT PutDegreeOfFreedom(int32_t value) = 0;
  // Scales the ideal length of a link.
  virtual HRESULT GetRepelFactor(double* value) = 0;
  virtual HRESULT PutRepelFactor(double value) = 0;
  // Chains of nodes with two links stay out of the simulation and are spread evenly afterwards.
  virtual HRESULT GetFilter(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutFilter(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
