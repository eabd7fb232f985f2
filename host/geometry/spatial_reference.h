// Spatial references of the stand-in host. They are planar, and differ by a scale and a shift.
#pragma once

#include <cmath>
#include <typeinfo>

#include "component/com_ptr.h"
#include "component/object.h"
#include "interfaces/spatial_reference.h"

namespace tevrin::host {

struct ReferenceSettings {
  // A point p of this reference lies at p * scale + shift on the ground.
  double scale = 1;
  WKSPoint shift = {};
  double tolerance = 0.001;
  ReferenceKind kind = ReferenceKind::ValidTolerance;
  bool isUndefined = false;
  // No coordinate lies farther from 0.
  double reach = 1e100;
};

ComPtr<ISpatialReference> MakeSpatialReference(const ReferenceSettings& settings = {});

// Lets the host recognise its own references.
struct IReferenceSettings : Interface<"IReferenceSettings"> {
  virtual const ReferenceSettings& Settings() const = 0;
};

class SpatialReference final : public Object<ISpatialReference, ISpatialReferenceKind, ISpatialTolerance, IExtentSource,
                                             ISpatialReferenceMatch, IUndefinedReference, IReferenceSettings> {
 public:
  explicit SpatialReference(const ReferenceSettings& settings) : settings_(settings) {}

  const ReferenceSettings& Settings() const override { return settings_; }

  HRESULT GetHasTolerance(VARIANT_BOOL* hasTolerance) override;
  HRESULT GetDomain(WKSEnvelope* domain) override;
  HRESULT GetKind(ReferenceKind* kind) override;
  HRESULT GetWorkingTolerance(double* tolerance) override;
  HRESULT ValidateTolerance() override;
  HRESULT GetTolerance(void* reserved, double* tolerance) override;
  HRESULT SetDefaultTolerance() override;
  HRESULT Clone(IExtentSource** copy) override;
  HRESULT IsEqual(IExtentSource* other, VARIANT_BOOL* isEqual) override;
  HRESULT IsMatch(ISpatialReference* other, VARIANT_BOOL* matches) override;

 private:
  void* FindInterface(const GUID& iid) override;

  bool HasTolerance() const { return settings_.kind != ReferenceKind::NoTolerance; }
  bool SharesCoordinates(const ReferenceSettings* other) const;

  ReferenceSettings settings_;
};

// The settings of a reference of the stand-in host, asked through its interfaces; null for any other object.
const ReferenceSettings* AskedSettingsOf(IUnknown* object);

// Every projection needs the settings of one or two references, and nearly all of them are the host's own: their type
// answers without a question through their interfaces. The records of the types are compared, which needs no call;
// null where that does not tell.
inline SpatialReference* OwnReference(ISpatialReference* reference) {
  return reference && &typeid(*reference) == &typeid(SpatialReference) ? static_cast<SpatialReference*>(reference)
                                                                       : nullptr;
}

inline const ReferenceSettings* KnownSettingsOf(ISpatialReference* reference) {
  const SpatialReference* const own = OwnReference(reference);
  return own ? &own->Settings() : nullptr;
}

// Gives up a shape's reference. The count of one of the host's own references is lowered where the shape lets go, as
// the count is raised where the shape takes it, without the look-up of the operation.
inline void LetGo(ComPtr<ISpatialReference>& held) {
  ISpatialReference* const reference = held.Detach();
  if (SpatialReference* const own = OwnReference(reference)) {
    own->Release();
  } else if (reference) {
    reference->Release();
  }
}

inline const ReferenceSettings* SettingsOf(ISpatialReference* reference) {
  const ReferenceSettings* const known = KnownSettingsOf(reference);
  return known ? known : AskedSettingsOf(reference);
}

// What a projection within one reference does to a point, without the product and the sum that it works out: a point
// keeps its coordinates, save that 0 is added to each, which turns -0 into 0, and it becomes the empty point beyond the
// reach.
class WithinReference {
 public:
  explicit WithinReference(const ReferenceSettings& settings) : reach_(settings.reach) {}

  WKSPoint operator()(WKSPoint point) const {
    const WKSPoint kept = {point.x + 0.0, point.y + 0.0};
    return std::abs(kept.x) <= reach_ && std::abs(kept.y) <= reach_ ? kept : WKSPoint::Empty();
  }

  // The same, for the points of a shape one after the other, where a branch that is nearly always taken the same way
  // costs less than a choice made without one; false where the point is lost.
  bool Convert(WKSPoint& point) const {
    point = {point.x + 0.0, point.y + 0.0};
    if (std::abs(point.x) <= reach_ && std::abs(point.y) <= reach_) return true;
    point = WKSPoint::Empty();
    return false;
  }

 private:
  double reach_;
};

// Converts coordinates from one reference into another. Without either reference they stay as they are.
class Projection {
 public:
  Projection(ISpatialReference* from, ISpatialReference* to) {
    const ReferenceSettings* target = SettingsOf(to);
    if (!target) return;
    reach_ = target->reach;
    const ReferenceSettings* source = from == to ? nullptr : SettingsOf(from);
    if (!source) return;
    scale_ = source->scale / target->scale;
    shift_ = (source->shift - target->shift) / target->scale;
  }

  // The empty point when the target cannot hold the result.
  WKSPoint operator()(WKSPoint point) const {
    const WKSPoint projected = point * scale_ + shift_;
    return std::abs(projected.x) <= reach_ && std::abs(projected.y) <= reach_ ? projected : WKSPoint::Empty();
  }

 private:
  double scale_ = 1;
  WKSPoint shift_;
  double reach_ = std::numeric_limits<double>::max();
};

}  // namespace tevrin::host
