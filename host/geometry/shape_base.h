// What the geometry classes of the stand-in host have in common.
#pragma once

#include <span>

#include "component/object.h"
#include "host/geometry/recycled_memory.h"
#include "host/geometry/shapes.h"
#include "host/geometry/spatial_reference.h"

namespace tevrin::host {

// The box around the points as WKSEnvelope::Of gives it, worked out with the four sides held apart: a point with a
// coordinate that is not a number is passed over, and a side moves only to a point strictly beyond it.
inline WKSEnvelope BoxAround(std::span<const WKSPoint> points) {
  WKSEnvelope box;
  // The sides are kept in variables of their own while the points are read, not in the box, whose fields would have
  // to be packed and unpacked for every point.
  double xMin = box.xMin;
  double yMin = box.yMin;
  double xMax = box.xMax;
  double yMax = box.yMax;
  for (const WKSPoint point : points) {
    if (!(point.x <= point.x && point.y <= point.y)) continue;
    xMin = point.x < xMin ? point.x : xMin;
    yMin = point.y < yMin ? point.y : yMin;
    xMax = xMax < point.x ? point.x : xMax;
    yMax = yMax < point.y ? point.y : yMax;
  }
  return {xMin, yMin, xMax, yMax};
}

// An object made where no dropped one waits to be handed out again. The common case, which takes a dropped one, then
// needs no registers of its own kept for this rare call.
template <class T, class... Arguments>
[[gnu::noinline]] ComPtr<T> MakeFresh(Arguments... arguments) {
  return MakeObject<T>(arguments...);
}

// A spatial reference, and the points that define the shape.
template <class... Interfaces>
class Shape : public Object<Interfaces...> {
 public:
  static void* operator new(size_t size) { return TakeShapeMemory(size); }
  static void operator delete(void* block, size_t size) noexcept { GiveShapeMemory(block, size); }

  HRESULT GetSpatialReference(ISpatialReference** reference) override { return reference_.CopyTo(reference); }

  HRESULT SetSpatialReference(ISpatialReference* reference) override {
    reference_ = reference;
    return S_OK;
  }

  HRESULT IsEmpty(VARIANT_BOOL* isEmpty) override {
    const std::span<const WKSPoint> points = Points();
    return HandOut(ToVariantBool(points.empty() || points.front().IsEmpty()), isEmpty);
  }

  HRESULT GetEnvelope(IExtentRect** envelope) override {
    return HandOverNew(NewExtent(BoxAround(Points()), reference_.Get()), envelope);
  }

  HRESULT Project(ISpatialReference* reference) override {
    if (!reference) return E_INVALIDARG;
    // Into the reference that the shape has already, the common case, only the reach is checked.
    const ReferenceSettings* own = reference == reference_.Get() ? KnownSettingsOf(reference) : nullptr;
    if (own) {
      const WithinReference within(*own);
      bool lost = false;
      for (WKSPoint& point : Points()) lost = !within.Convert(point) || lost;
      ForgetDerived();
      if (lost) this->SetEmpty();
      return S_OK;
    }
    ProjectPoints(Projection(reference_.Get(), reference));
    return reference == reference_.Get() ? S_OK : SetSpatialReference(reference);
  }

 protected:
  explicit Shape(ISpatialReference* reference) : reference_(reference) {}

  virtual std::span<WKSPoint> Points() = 0;
  // Called when the points have changed, for a shape that keeps something worked out from them.
  virtual void ForgetDerived() {}

  // Gives a spare shape, which holds no reference, its reference; own is the reference when it is one of the host's
  // own, and its count is then raised without a look-up of the operation.
  void HoldAnew(ISpatialReference* reference, SpatialReference* own) {
    if (own) own->AddRef();
    (void)reference_.Detach();
    reference_ = ComPtr<ISpatialReference>::Adopt(reference);
  }

  // Converts every point; a shape that loses one is left empty.
  template <class Conversion>
  void ProjectPoints(const Conversion& project) {
    bool lost = false;
    for (WKSPoint& point : Points()) {
      point = project(point);
      lost = lost || point.IsEmpty();
    }
    ForgetDerived();
    if (lost) this->SetEmpty();
  }

  ComPtr<ISpatialReference> reference_;
};

// A shape of any number of points, which may be divided into parts.
template <class... Interfaces>
class VertexShape : public Shape<Interfaces..., IShapeVertexList> {
 public:
  VertexShape(std::vector<WKSPoint> points, ISpatialReference* reference)
      : Shape<Interfaces..., IShapeVertexList>(reference), points_(std::move(points)) {
    if (points_.capacity() == 0) points_ = TakePointList();
  }
  VertexShape(const VertexShape&) = delete;
  VertexShape& operator=(const VertexShape&) = delete;
  ~VertexShape() override { GivePointList(std::move(points_)); }

  HRESULT SetEmpty() override {
    points_.clear();
    laterParts_.clear();
    this->ForgetDerived();
    return S_OK;
  }

  HRESULT GetCount(int32_t* count) override { return HandOut(static_cast<int32_t>(points_.size()), count); }

  HRESULT AddPoint(IShapePoint* point, const VARIANT& before, const VARIANT& after) override {
    if (!point) return E_INVALIDARG;
    int64_t place = std::ssize(points_);
    if (before.vt == VT_I4) place = before.lVal;
    if (after.vt == VT_I4) place = int64_t{after.lVal} + 1;
    if (place < 0 || place > std::ssize(points_)) return E_INVALIDARG;
    WKSPoint at;
    RETURN_IF_FAILED(point->QueryCoords(&at.x, &at.y));
    points_.insert(points_.begin() + place, at);
    for (size_t& start : laterParts_) start += std::cmp_greater_equal(start, place);
    this->ForgetDerived();
    return S_OK;
  }

  HRESULT ResetPoints(int32_t count, const WKSPoint* points) override {
    if (count < 0) return E_INVALIDARG;
    points_.assign(points, points + count);
    laterParts_.clear();
    this->ForgetDerived();
    return S_OK;
  }

  HRESULT QueryPoints(int32_t first, int32_t count, WKSPoint* points) override {
    if (first < 0 || count < 0 || int64_t{first} + count > std::ssize(points_)) return E_INVALIDARG;
    std::copy_n(points_.begin() + first, count, points);
    return S_OK;
  }

 protected:
  using Part = std::vector<WKSPoint>;

  // The vertices are what the library asks of a shape most often, so that question is answered first.
  void* FindInterface(const GUID& iid) override {
    if (iid == IShapeVertexList::kIid) return static_cast<IShapeVertexList*>(this);
    return Shape<Interfaces..., IShapeVertexList>::FindInterface(iid);
  }

  std::span<WKSPoint> Points() override { return points_; }

  // As every shape answers, with the points read where they are.
  HRESULT GetEnvelope(IExtentRect** envelope) override {
    return HandOverNew(NewExtent(BoxAround(points_), this->reference_.Get()), envelope);
  }

  size_t PartCount() const { return points_.empty() ? 0 : laterParts_.size() + 1; }

  Part PartAt(size_t index) const {
    return {points_.begin() + (index == 0 ? 0 : laterParts_[index - 1]),
            points_.begin() + (index < laterParts_.size() ? laterParts_[index] : points_.size())};
  }

  // Where the second and every later part starts, as the points lie one part after the other.
  std::span<const size_t> LaterParts() const { return laterParts_; }

  std::vector<Part> Parts() const {
    std::vector<Part> parts;
    for (size_t i = 0; i < PartCount(); ++i) parts.push_back(PartAt(i));
    return parts;
  }

  // The points are set already; the parts are divided where the entries say.
  void SetLaterParts(std::vector<size_t> laterParts) {
    laterParts_ = std::move(laterParts);
    this->ForgetDerived();
  }

  // One part of these points, or none when there are none, as SetParts sets it.
  void SetPoints(std::vector<WKSPoint> points) {
    SetEmpty();
    points_.swap(points);
    GivePointList(std::move(points));
  }

  // The points and parts of another shape, as SetParts(other.Parts()) sets them, without the parts apart.
  void SetPartsOf(const VertexShape& other) {
    points_.assign(other.points_.begin(), other.points_.end());
    laterParts_.assign(other.laterParts_.begin(), other.laterParts_.end());
    this->ForgetDerived();
  }

  // The parts in reverse order, each run backwards, in place.
  void ReverseParts() {
    std::ranges::reverse(points_);
    for (size_t& start : laterParts_) start = points_.size() - start;
    std::ranges::reverse(laterParts_);
    this->ForgetDerived();
  }

  HRESULT SetParts(const std::vector<Part>& parts) {
    SetEmpty();
    for (const Part& part : parts) {
      if (!points_.empty() && !part.empty()) laterParts_.push_back(points_.size());
      points_.insert(points_.end(), part.begin(), part.end());
    }
    return S_OK;
  }

  std::vector<WKSPoint> points_;

 private:
  std::vector<size_t> laterParts_;  // where the second and every later part starts
};

}  // namespace tevrin::host
