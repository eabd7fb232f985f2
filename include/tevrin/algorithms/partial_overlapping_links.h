// Geo - Partial Overlapping Links: links that share a stretch are drawn side by side along it.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoPartialOverlappingLinks = ClassIdOf("TevrinAlgoPartialOverlappingLinks");

struct ITevrinAlgoPartialOverlappingLinks : Interface<"ITevrinAlgoPartialOverlappingLinks", ITevrinAlgorithm> {
  // How close links must run to share a stretch, in map units.
  virtual HRESULT PutBufferWidth(double value) = 0;
  virtual HRESULT GetBufferWidth(double* value) = 0;
  // How far apart they are then drawn, in map units.
  virtual HRESULT PutGapDistance(double value) = 0;
  virtual HRESULT GetGapDistance(double* value) = 0;

  // The five factors and the number of iterations are kept for the host, and have no effect on the layout.
  virtual HRESULT PutRepelNodesFactor(double value) = 0;
  virtual HRESULT GetRepelNodesFactor(double* value) = 0;
  virtual HRESULT PutRepelLinksFactor(double value) = 0;
  virtual HRESULT GetRepelLinksFactor(double* value) = 0;
  virtual HRESULT PutRepelNodeLinkFactor(double value) = 0;
  virtual HRESULT GetRepelNodeLinkFactor(double* value) = 0;
  virtual HRESULT PutAttractNodeLinkFactor(double value) = 0;
  virtual HRESULT GetAttractNodeLinkFactor(double* value) = 0;
  virtual HRESULT PutAttractNodesFactor(double value) = 0;
  virtual HRESULT GetAttractNodesFactor(double* value) = 0;
  virtual HRESULT GetNumberOfIterations(int32_t* value) = 0;
  virtual HRESULT PutNumberOfIterations(int32_t value) = 0;

  // A link that lies left of another stays left of it, even if the two then have to cross.
  virtual HRESULT GetKeepRelativeLeftRelations(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutKeepRelativeLeftRelations(VARIANT_BOOL value) = 0;
  // The new lines lose the vertices that make a difference of a tenth of the gap or less.
  virtual HRESULT GetGeneralizeResultingGeometries(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutGeneralizeResultingGeometries(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
