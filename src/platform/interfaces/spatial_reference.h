// The host's spatial references: the coordinate systems of diagrams and of their features.
#pragma once

#include "brimlet/envelope.h"
#include "component/unknown.h"

namespace tevrin {

struct ISpatialReference : Interface<"ISpatialReference"> {
  virtual HRESULT GetHasTolerance(VARIANT_BOOL* hasTolerance) = 0;
  // The coordinates that the reference can hold.
  virtual HRESULT GetDomain(WKSEnvelope* domain) = 0;
};

// How far the tolerance of a reference has been settled.
enum class ReferenceKind : int32_t { NoTolerance = 1, UncheckedTolerance = 2, ValidTolerance = 3 };

struct ISpatialReferenceKind : Interface<"ISpatialReferenceKind"> {
  virtual HRESULT ValidateTolerance() = 0;
  virtual HRESULT GetKind(ReferenceKind* kind) = 0;
  // The distance within which geometry operations take two points as one. Fails until the tolerance is valid.
  virtual HRESULT GetWorkingTolerance(double* tolerance) = 0;
};

struct ISpatialTolerance : Interface<"ISpatialTolerance"> {
  virtual HRESULT GetTolerance(void* reserved, double* tolerance) = 0;
  virtual HRESULT SetDefaultTolerance() = 0;
};

// Marks a reference whose coordinate system is not known.
struct IUndefinedReference : Interface<"IUndefinedReference"> {};

// A stricter comparison than IExtentSource::IsEqual: the tolerances agree too.
struct ISpatialReferenceMatch : Interface<"ISpatialReferenceMatch"> {
  virtual HRESULT IsMatch(ISpatialReference* other, VARIANT_BOOL* matches) = 0;
};

// Answered by whatever has a spatial reference: a diagram, or the table of a feature.
struct ISpatialInfo : Interface<"ISpatialInfo"> {
  virtual HRESULT GetSpatialReference(ISpatialReference** reference) = 0;
};

// Copies and compares by value. Extents and spatial references answer it.
struct IExtentSource : Interface<"IExtentSource"> {
  virtual HRESULT Clone(IExtentSource** copy) = 0;
  virtual HRESULT IsEqual(IExtentSource* other, VARIANT_BOOL* isEqual) = 0;
};

}  // namespace tevrin
