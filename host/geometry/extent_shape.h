// The extent of the stand-in host. Every envelope is one, so it is made where it is asked for.
#pragma once

#include <array>

#include "host/geometry/shape_base.h"

namespace tevrin::host {

class Extent final : public Shape<IExtentRect, IExtentSource> {
 public:
  explicit Extent(const WKSEnvelope& box = {}, ISpatialReference* reference = nullptr) : Shape(reference) { Set(box); }

  // An extent as the constructor makes it, handed out again where one was dropped. Compiled where it is called, since
  // every envelope is made so.
  [[gnu::always_inline]] static ComPtr<Extent> Make(const WKSEnvelope& box = {},
                                                    ISpatialReference* reference = nullptr) {
    Extent* const extent = SpareObjects<Extent>::Take();
    if (!extent) return MakeFresh<Extent>(box, reference);
    extent->Revive();
    extent->Set(box, reference);
    return ComPtr<Extent>::Adopt(extent);
  }

  // The extent of the box around the points, as Make(BoxAround(points), reference) makes it. The box is worked out once
  // the extent is at hand, so that it is not kept aside while the extent is taken.
  [[gnu::always_inline]] static ComPtr<Extent> Around(std::span<const WKSPoint> points, ISpatialReference* reference) {
    Extent* const extent = SpareObjects<Extent>::Take();
    if (!extent) return MakeFresh<Extent>(BoxAround(points), reference);
    extent->Revive();
    extent->reference_ = reference;
    extent->Set(BoxAround(points));
    return ComPtr<Extent>::Adopt(extent);
  }

  // An extent as Make makes it, but of no box yet, where a dropped one waits and the reference is null or one of the
  // host's own; null otherwise. Nothing is called, so that the operations that hand out an envelope need no registers
  // of their own kept, and fall back on Make.
  [[gnu::always_inline]] static Extent* FromSpare(ISpatialReference* reference) {
    SpatialReference* const own = OwnReference(reference);
    if (reference && !own) return nullptr;
    Extent* const extent = SpareObjects<Extent>::Take();
    if (!extent) return nullptr;
    extent->Revive();
    extent->HoldAnew(reference, own);
    return extent;
  }

  HRESULT SetEmpty() override { return Set({}); }

  // As the constructor sets the corners.
  HRESULT Set(const WKSEnvelope& box) {
    corners_ =
        box.IsEmpty() ? Corners{WKSPoint::Empty(), WKSPoint::Empty()} : Corners{box.LowerLeft(), box.UpperRight()};
    return S_OK;
  }

  // As the constructor sets the corners.
  HRESULT Set(const WKSEnvelope& box, ISpatialReference* reference) {
    reference_ = reference;
    return Set(box);
  }

  HRESULT Validate() override { return corners_[0].IsFinite() && corners_[1].IsFinite() ? S_OK : E_FAIL; }

  HRESULT UnionWith(IExtentRect* other) override {
    if (!other) return E_INVALIDARG;
    Corners theirs;
    RETURN_IF_FAILED(other->QueryCorners(&theirs[0], &theirs[1]));
    WKSEnvelope box = WKSEnvelope::Of(corners_);
    box.Unite(WKSEnvelope::Of(theirs));
    return Set(box);
  }

  HRESULT SetCorners(WKSPoint lowerLeft, WKSPoint upperRight) override {
    return Set(WKSEnvelope::Of(Corners{lowerLeft, upperRight}));
  }

  // As every shape projects, without the calls that a shape of many points needs. Into the reference that the extent
  // has already, the common case, only the reach is checked.
  HRESULT Project(ISpatialReference* reference) override {
    const ReferenceSettings* own = reference == reference_.Get() ? KnownSettingsOf(reference) : nullptr;
    if (!own) return ProjectElsewhere(reference);
    const WithinReference within(*own);
    if (!within.Convert(corners_[0]) || !within.Convert(corners_[1])) Set({});
    return S_OK;
  }

  HRESULT QueryCorners(WKSPoint* lowerLeft, WKSPoint* upperRight) override {
    RETURN_IF_FAILED(HandOut(corners_[0], lowerLeft));
    return HandOut(corners_[1], upperRight);
  }

  HRESULT Clone(IExtentSource** copy) override {
    return Make(WKSEnvelope::Of(corners_), reference_.Get()).CopyTo(copy);
  }

  HRESULT IsEqual(IExtentSource* other, VARIANT_BOOL* isEqual) override {
    const auto extent = Query<IExtentRect>(other);
    Corners theirs;
    return HandOut(ToVariantBool(extent && Succeeded(extent->QueryCorners(&theirs[0], &theirs[1])) &&
                                 WKSEnvelope::Of(theirs) == WKSEnvelope::Of(corners_)),
                   isEqual);
  }

 private:
  using Corners = std::array<WKSPoint, 2>;

  std::span<WKSPoint> Points() override { return corners_; }

  void ProjectCorners(const Projection& project) {
    corners_ = {project(corners_[0]), project(corners_[1])};
    if (corners_[0].IsEmpty() || corners_[1].IsEmpty()) Set({});
  }

  [[gnu::noinline]] HRESULT ProjectElsewhere(ISpatialReference* reference) {
    if (!reference) return E_INVALIDARG;
    ProjectCorners(Projection(reference_.Get(), reference));
    if (reference != reference_.Get()) reference_ = reference;
    return S_OK;
  }

  void Drop() override {
    LetGo(reference_);
    if (!SpareObjects<Extent>::Keep(this)) delete this;
  }

  Corners corners_;
};

}  // namespace tevrin::host
