#include "host/geometry/spatial_reference.h"

#include <typeinfo>

#include "component/object.h"

namespace tevrin::host {
namespace {

// Lets the host recognise its own references.
struct IReferenceSettings : Interface<"IReferenceSettings"> {
  virtual const ReferenceSettings& Settings() const = 0;
};

const ReferenceSettings* SettingsOf(IUnknown* object);

class SpatialReference final : public Object<ISpatialReference, ISpatialReferenceKind, ISpatialTolerance, IExtentSource,
                                             ISpatialReferenceMatch, IUndefinedReference, IReferenceSettings> {
 public:
  explicit SpatialReference(const ReferenceSettings& settings) : settings_(settings) {}

  const ReferenceSettings& Settings() const override { return settings_; }

  HRESULT GetHasTolerance(VARIANT_BOOL* hasTolerance) override {
    return HandOut(ToVariantBool(HasTolerance()), hasTolerance);
  }

  HRESULT GetDomain(WKSEnvelope* domain) override {
    return HandOut(WKSEnvelope::Around({}, 2 * settings_.reach, 2 * settings_.reach), domain);
  }

  HRESULT GetKind(ReferenceKind* kind) override { return HandOut(settings_.kind, kind); }

  HRESULT GetWorkingTolerance(double* tolerance) override {
    return settings_.kind == ReferenceKind::ValidTolerance ? HandOut(settings_.tolerance / 10, tolerance) : E_FAIL;
  }

  HRESULT ValidateTolerance() override {
    if (!HasTolerance() || !(settings_.tolerance > 0)) SetDefaultTolerance();
    settings_.kind = ReferenceKind::ValidTolerance;
    return S_OK;
  }

  HRESULT GetTolerance(void* /*reserved*/, double* tolerance) override {
    return HasTolerance() ? HandOut(settings_.tolerance, tolerance) : E_FAIL;
  }

  HRESULT SetDefaultTolerance() override {
    settings_.tolerance = ReferenceSettings().tolerance / settings_.scale;
    settings_.kind = ReferenceKind::UncheckedTolerance;
    return S_OK;
  }

  HRESULT Clone(IExtentSource** copy) override { return MakeObject<SpatialReference>(settings_).CopyTo(copy); }

  HRESULT IsEqual(IExtentSource* other, VARIANT_BOOL* isEqual) override {
    return HandOut(ToVariantBool(SharesCoordinates(SettingsOf(other))), isEqual);
  }

  HRESULT IsMatch(ISpatialReference* other, VARIANT_BOOL* matches) override {
    const ReferenceSettings* theirs = SettingsOf(other);
    return HandOut(ToVariantBool(SharesCoordinates(theirs) && theirs->tolerance == settings_.tolerance), matches);
  }

 private:
  // Every projection asks for the settings, so that question is answered first.
  void* FindInterface(const GUID& iid) override {
    if (iid == IReferenceSettings::kIid) return static_cast<IReferenceSettings*>(this);
    return iid == IUndefinedReference::kIid && !settings_.isUndefined ? nullptr : Object::FindInterface(iid);
  }

  bool HasTolerance() const { return settings_.kind != ReferenceKind::NoTolerance; }

  bool SharesCoordinates(const ReferenceSettings* other) const {
    return other && other->scale == settings_.scale && other->shift == settings_.shift &&
           other->reach == settings_.reach;
  }

  ReferenceSettings settings_;
};

const ReferenceSettings* SettingsOf(IUnknown* object) {
  const auto reference = Query<IReferenceSettings>(object);
  return reference ? &reference->Settings() : nullptr;
}

// Every projection asks for the settings of one or two references, and nearly all of them are the host's own: their
// type answers without a question through their interfaces.
const ReferenceSettings* SettingsOf(ISpatialReference* reference) {
  if (reference && typeid(*reference) == typeid(SpatialReference)) {
    return &static_cast<const SpatialReference*>(reference)->Settings();
  }
  return SettingsOf(static_cast<IUnknown*>(reference));
}

}  // namespace

ComPtr<ISpatialReference> MakeSpatialReference(const ReferenceSettings& settings) {
  return MakeObject<SpatialReference>(settings);
}

Projection::Projection(ISpatialReference* from, ISpatialReference* to) {
  const ReferenceSettings* target = SettingsOf(to);
  if (!target) return;
  reach_ = target->reach;
  const ReferenceSettings* source = from == to ? nullptr : SettingsOf(from);
  if (!source) return;
  scale_ = source->scale / target->scale;
  shift_ = (source->shift - target->shift) / target->scale;
}

}  // namespace tevrin::host
