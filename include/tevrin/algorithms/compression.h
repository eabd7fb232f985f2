// Geo - Compression: pulls the nodes together without letting them overlap.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoCompression = ClassIdOf("TevrinAlgoCompression");

struct ITevrinAlgoCompression : Interface<"ITevrinAlgoCompression", ITevrinAlgorithm> {
  // A container moves with its contents as one block. When off, container nodes stay where they are.
  virtual HRESULT GetHeedContainers(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutHeedContainers(VARIANT_BOOL value) = 0;
  // Links keep the vertices that lie inside a container.
  virtual HRESULT GetKeepInsideVertices(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutKeepInsideVertices(VARIANT_BOOL value) = 0;
  // A link that leaves a container also keeps its first vertex outside.
  virtual HRESULT GetKeepOutsideVertices(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutKeepOutsideVertices(VARIANT_BOOL value) = 0;
  // Nodes joined by a link no longer than this move as one block. At least 0.
  virtual HRESULT GetMaximumDistanceForGrouping(double* value) = 0;
  virtual HRESULT PutMaximumDistanceForGrouping(double value) = 0;
  // Has no effect; a run sets it to 0.
  virtual HRESULT GetDistanceBetweenClusters(double* value) = 0;
  virtual HRESULT PutDistanceBetweenClusters(double value) = 0;
  // When off, the grouping distance counts in mean node widths and the result is fitted to the former extent.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
  // Has no effect; a run turns it off.
  virtual HRESULT GetCompressTowardCenter(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutCompressTowardCenter(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
