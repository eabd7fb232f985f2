// Relative - Main Line: redraws the lines of a network as straight, parallel tracks.
#pragma once

#include "interfaces/direction.h"
#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoRelativeMainLine = ClassIdOf("TevrinAlgoRelativeMainLine");

struct ITevrinAlgoRelativeMainLine : Interface<"ITevrinAlgoRelativeMainLine", ITevrinAlgorithm> {
  // TowardNegativeY, or TowardPositiveX, which every other value stands for.
  virtual HRESULT GetDirection(vexoTevrinAlgoDirection* value) = 0;
  virtual HRESULT PutDirection(vexoTevrinAlgoDirection value) = 0;
  // The distance between neighbouring tracks, in map units. A value of 0 or less is stored as 0.1.
  virtual HRESULT GetSpacingPerpendicularToDirection(double* value) = 0;
  virtual HRESULT PutSpacingPerpendicularToDirection(double value) = 0;
  // The slant, in degrees, of a link that changes track. A value outside 30 to 90 is ignored.
  virtual HRESULT GetBreakPointAngle(double* value) = 0;
  virtual HRESULT PutBreakPointAngle(double value) = 0;
  // Shortens the gaps between nodes, as the next two say.
  virtual HRESULT GetCompressAlongDirection(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutCompressAlongDirection(VARIANT_BOOL value) = 0;
  // The part of a gap that is never shortened. A negative value is stored as 0.
  virtual HRESULT GetMinimalDistanceAlongDirection(double* value) = 0;
  virtual HRESULT PutMinimalDistanceAlongDirection(double value) = 0;
  // The share of the rest that is taken away. A value outside 0 to 1 is ignored.
  virtual HRESULT GetCompression(double* value) = 0;
  virtual HRESULT PutCompression(double value) = 0;
  // The link attribute that holds the line id. The algorithm cannot run without one.
  virtual HRESULT GetLinesAttributeName(BSTR* value) = 0;
  virtual HRESULT PutLinesAttributeName(BSTR value) = 0;
  // Heeds the link types, as the next three say.
  virtual HRESULT GetUseTypeAttribute(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutUseTypeAttribute(VARIANT_BOOL value) = 0;
  virtual HRESULT GetTypeAttributeName(BSTR* value) = 0;
  virtual HRESULT PutTypeAttributeName(BSTR value) = 0;
  // A node where lines end goes to the track of a line with this type.
  virtual HRESULT GetMainLinesTypeValue(BSTR* value) = 0;
  virtual HRESULT PutMainLinesTypeValue(BSTR value) = 0;
  // The types, separated by semicolons, whose links get no track.
  virtual HRESULT GetExcludedTypeValues(BSTR* value) = 0;
  virtual HRESULT PutExcludedTypeValues(BSTR value) = 0;
  // Joins two lines that meet with links that both have the priority value.
  virtual HRESULT GetUsePriorityAttribute(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutUsePriorityAttribute(VARIANT_BOOL value) = 0;
  virtual HRESULT GetPriorityAttributeName(BSTR* value) = 0;
  virtual HRESULT PutPriorityAttributeName(BSTR value) = 0;
  virtual HRESULT GetPriorityValue(BSTR* value) = 0;
  virtual HRESULT PutPriorityValue(BSTR value) = 0;
  // When off, a link is drawn as long as its length attribute says.
  virtual HRESULT GetLengthFromGeometry(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutLengthFromGeometry(VARIANT_BOOL value) = 0;
  virtual HRESULT GetLengthAttributeName(BSTR* value) = 0;
  virtual HRESULT PutLengthAttributeName(BSTR value) = 0;
  // Only kept for the host, and not among the stored parameters.
  virtual HRESULT GetReservedFlag(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutReservedFlag(VARIANT_BOOL value) = 0;
};

// Tells an editor what the user may change by hand. Only this class answers it.
struct ITevrinAlgorithmEditFlagsImpl : Interface<"ITevrinAlgorithmEditFlagsImpl"> {
  // True for a node at which some line ends and through which none passes.
  virtual HRESULT CheckElementsEditable(IUnknown* element, VARIANT_BOOL* flag) = 0;
  // Always true.
  virtual HRESULT CheckEditAllowed(IUnknown* element, VARIANT_BOOL* flag) = 0;
};

}  // namespace tevrin
