/*
 * Answers questions about a spatial reference from one settings record: its domain, its tolerance
 * and whether it agrees with another reference. The kind in that record says how far the tolerance
 * can be relied on, and the tolerance methods move it between states. Comparisons first obtain the
 * other object's settings, then share one test of the coordinates.
 */
#include "host/geometry/spatial_reference.h"

namespace tevrin::host {

HRESULT SpatialReference::GetHasTolerance(VARIANT_BOOL* hasTolerance) {
  return HandOut(ToVariantBool(HasTolerance()), hasTolerance);
}

HRESULT SpatialReference::GetDomain(WKSEnvelope* domain) {
  return HandOut(WKSEnvelope::Around({}, 2 * settings_.reach, 2 * settings_.reach), domain);
}

HRESULT SpatialReference::GetKind(ReferenceKind* kind) { return HandOut(settings_.kind, kind); }

HRESULT SpatialReference::GetWorkingTolerance(double* tolerance) {
  // A tenth of the tolerance, so 0.5 gives 0.05, and only once ValidateTolerance has run;
  // SetDefaultTolerance withdraws it again.
  return settings_.kind == ReferenceKind::ValidTolerance ? HandOut(settings_.tolerance / 10, tolerance) : E_FAIL;
}

HRESULT SpatialReference::ValidateTolerance() {
  // Written as a negation so that a tolerance that is not a number is replaced too. The kind is
  // set afterwards, because SetDefaultTolerance marks it unchecked.
  if (!HasTolerance() || !(settings_.tolerance > 0)) SetDefaultTolerance();
  settings_.kind = ReferenceKind::ValidTolerance;
  return S_OK;
}

HRESULT SpatialReference::GetTolerance(void* /*reserved*/, double* tolerance) {
  return HasTolerance() ? HandOut(settings_.tolerance, tolerance) : E_FAIL;
}

HRESULT SpatialReference::SetDefaultTolerance() {
  // The default is divided by the scale, so a scale of 4 leaves a quarter of it.
  settings_.tolerance = ReferenceSettings().tolerance / settings_.scale;
  settings_.kind = ReferenceKind::UncheckedTolerance;
  return S_OK;
}

HRESULT SpatialReference::Clone(IExtentSource** copy) { return MakeObject<SpatialReference>(settings_).CopyTo(copy); }

HRESULT SpatialReference::IsEqual(IExtentSource* other, VARIANT_BOOL* isEqual) {
  // Tolerance plays no part here, unlike in IsMatch. An object that offers no settings compares as
  // unequal and is not an error.
  return HandOut(ToVariantBool(SharesCoordinates(AskedSettingsOf(other))), isEqual);
}

HRESULT SpatialReference::IsMatch(ISpatialReference* other, VARIANT_BOOL* matches) {
  const ReferenceSettings* theirs = SettingsOf(other);
  // The coordinates are tested first, as that also rules out null before the tolerance is read.
  return HandOut(ToVariantBool(SharesCoordinates(theirs) && theirs->tolerance == settings_.tolerance), matches);
}

// Every projection asks for the settings, so that question is answered first.
void* SpatialReference::FindInterface(const GUID& iid) {
  if (iid == IReferenceSettings::kIid) return static_cast<IReferenceSettings*>(this);
  return iid == IUndefinedReference::kIid && !settings_.isUndefined ? nullptr : Object::FindInterface(iid);
}

bool SpatialReference::SharesCoordinates(const ReferenceSettings* other) const {
  return other && other->scale == settings_.scale && other->shift == settings_.shift && other->reach == settings_.reach;
}

const ReferenceSettings* AskedSettingsOf(IUnknown* object) {
  const auto reference = Query<IReferenceSettings>(object);
  // The pointer outlives the local reference, so it is good only while the caller holds the
  // object.
  return reference ? &reference->Settings() : nullptr;
}

ComPtr<ISpatialReference> MakeSpatialReference(const ReferenceSettings& settings) {
  return MakeObject<SpatialReference>(settings);
}

}  // namespace tevrin::host
