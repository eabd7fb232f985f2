/*
 * Measures, cuts, offsets, buffers, clips and compares polylines. Work along a line starts from a
 * MeasuredLine, which Measured() gives for this line and MeasuredCurve for another shape; where
 * there is none, the operation reports an error or, in a comparison, inequality. Places are
 * distances from the line's start, and results travel as FlatParts or Paths into a new line, or
 * back into this one through SetPoints and SetParts. Line objects circulate on their thread
 * between Make and Drop, so Drop has to empty a line before it is kept.
 */
#include "host/geometry/polyline.h"

#include "host/geometry/line_operations.h"
#include "host/geometry/round_buffer.h"

namespace tevrin::host {
namespace {

// A place beyond either end becomes that end: on a line of length 80 the ratio 0.25 gives 20, and
// the ratio 1.5 gives 80. NaN would pass through the clamp, so callers turn it away first.
double DistanceAlong(const MeasuredLine& line, double place, VARIANT_BOOL asRatio) {
  return IsTrue(asRatio) ? std::clamp(place, 0.0, 1.0) * line.Length() : std::clamp(place, 0.0, line.Length());
}

Paths WholeOf(const MeasuredLine& line) { return line.IsEmpty() ? Paths() : line.Extract({0, line.Length()}); }

}  // namespace

ComPtr<Polyline> Polyline::Make(Path points, ISpatialReference* reference) {
  Polyline* const line = SpareObjects<Polyline>::Take();
  if (!line) return MakeObject<Polyline>(std::move(points), reference);
  line->Revive();
  // The spare keeps its own room for points where the new ones come without any.
  if (points.capacity() != 0) {
    // After the swap `points` holds the spare's old room, which goes to the thread's lists instead
    // of the heap.
    line->points_.swap(points);
    GivePointList(std::move(points));
  }
  line->reference_ = reference;
  return ComPtr<Polyline>::Adopt(line);
}

// The points and the reference go before the line is kept, since FromSpareThrough appends to a
// spare without clearing it.
void Polyline::Drop() {
  SetEmpty();
  LetGo(reference_);
  if (!SpareObjects<Polyline>::Keep(this)) delete this;
}

// Null when the shape lacks either interface or its figure gives no measurement. The result is not
// kept alive from here, so the caller must hold on to the shape while using it.
const MeasuredLine* MeasuredCurve(IGeometry* shape) {
  const auto figure = Query<IFigure>(Query<IShapeCurve>(shape));
  return figure ? figure->Measured() : nullptr;
}

ComPtr<Polyline> Polyline::Of(const Paths& parts, ISpatialReference* reference) {
  auto line = Make(Path(), reference);
  line->SetParts(parts);
  return line;
}

ComPtr<Polyline> Polyline::FromFlat(FlatParts parts, ISpatialReference* reference) {
  auto line = Make(std::move(parts.points), reference);
  line->SetLaterParts(std::move(parts.laterParts));
  return line;
}

HRESULT Polyline::GetLength(double* length) {
  // The parts lie one after the other, and no segment joins one to the next.
  const std::span<const size_t> laterParts = LaterParts();
  double sum = 0;
  for (size_t part = 0, begin = 0; begin < points_.size(); ++part) {
    // With five points and a later part starting at 3, the parts are 0 to 2 and 3 to 4, and the
    // gap between points 2 and 3 is not counted.
    const size_t end = part < laterParts.size() ? laterParts[part] : points_.size();
    for (size_t i = begin + 1; i < end; ++i) sum += points_[i].Distance(points_[i - 1]);
    begin = end;
  }
  return HandOut(sum, length);
}

HRESULT Polyline::GetIsClosed(VARIANT_BOOL* isClosed) {
  // Only the very first and very last points are compared, whatever parts lie between. A single
  // point is not closed.
  return HandOut(ToVariantBool(points_.size() > 1 && points_.front() == points_.back()), isClosed);
}

HRESULT Polyline::ReverseOrientation() {
  ReverseParts();
  return S_OK;
}

HRESULT Polyline::GetSubcurve(double from, double to, VARIANT_BOOL asRatio, IShapeCurve** subcurve) {
  const MeasuredLine* line = Measured();
  if (!line || std::isnan(from) || std::isnan(to)) return E_INVALIDARG;
  FlatParts parts;
  parts.points = TakePointList();
  if (!line->IsEmpty()) {
    line->Extract(
        {DistanceAlong(*line, std::min(from, to), asRatio), DistanceAlong(*line, std::max(from, to), asRatio)}, parts);
  }
  // Extract takes no stretch that runs backwards, so from 8 to 3 is cut as 3 to 8 and then turned
  // round.
  if (from > to) parts.Reverse();
  return FromFlat(std::move(parts), reference_.Get()).CopyTo(subcurve);
}

HRESULT Polyline::QueryNearestPoint(CurveExtension extension, IShapePoint* query, VARIANT_BOOL asRatio,
                                    IShapePoint* nearest, double* along, double* distance, VARIANT_BOOL* isOnRight) {
  if (!query || !nearest) return E_INVALIDARG;
  WKSPoint at;
  RETURN_IF_FAILED(query->QueryCoords(&at.x, &at.y));
  const MeasuredLine* line = Measured();
  // The square also overflows for huge finite coordinates, such as 1e200, and these fail as well.
  if (!line || line->IsEmpty() || !std::isfinite(at.NormSquared())) return E_FAIL;
  const Foot foot = line->Nearest(at, extension);
  RETURN_IF_FAILED(nearest->PutCoords(foot.at.x, foot.at.y));
  // A line that is a single point has no length to divide by, so its distance is handed out even
  // where a ratio was asked for.
  RETURN_IF_FAILED(HandOut(IsTrue(asRatio) && line->Length() > 0 ? foot.along / line->Length() : foot.along, along));
  RETURN_IF_FAILED(HandOut(foot.distance, distance));
  return HandOut(ToVariantBool(foot.isOnRight), isOnRight);
}

HRESULT Polyline::GetTangentLine(double along, VARIANT_BOOL asRatio, double length, IShapeLine* tangent) {
  if (!tangent || std::isnan(along)) return E_INVALIDARG;
  const MeasuredLine* line = Measured();
  if (!line || line->Length() == 0) return E_FAIL;
  const double place = DistanceAlong(*line, along, asRatio);
  // At a bend this is the segment that arrives there, so the tangent keeps the incoming direction.
  const Segment& segment = line->SegmentAt(place);
  return tangent->PutEnds(segment.PointAt(place), segment.PointAt(place) + segment.Direction() * length);
}

HRESULT Polyline::Generalize(double maxOffset) {
  // Written as a negation so that NaN, like zero and negative offsets, leaves the line as it is.
  if (!(maxOffset > 0)) return S_OK;
  if (!IsWorkable()) return E_FAIL;
  Paths parts = Parts();
  for (Path& part : parts) {
    const int count = static_cast<int>(part.size());
    WKSPoint::DouglasPoiker(count, part.data(), maxOffset);
    // The points that were dropped leave gaps; the rest are moved together, and their number is
    // the part's new size.
    part.resize(WKSPoint::MoveNonEmptyPoints(count, part.data()));
  }
  return SetParts(parts);
}

HRESULT Polyline::GetPartCount(int32_t* count) { return HandOut(static_cast<int32_t>(PartCount()), count); }

HRESULT Polyline::GetPart(int32_t index, IGeometry** part) {
  if (index < 0 || std::cmp_greater_equal(index, PartCount())) return E_INVALIDARG;
  return NewPolyline(PartAt(index), reference_.Get()).CopyTo(part);
}

HRESULT Polyline::BuildOffset(IShapeCurve* source, double distance) {
  const MeasuredLine* line = MeasuredCurve(source);
  // The cube rejects NaN and infinity, and also distances whose third power overflows, such as
  // 1e103.
  if (!line || !std::isfinite(distance * distance * distance)) return E_INVALIDARG;
  FlatParts whole;
  whole.points = TakePointList();
  if (!line->IsEmpty()) line->Extract({0, line->Length()}, whole);
  // Most lines are of one part, which is offset as it lies.
  if (whole.laterParts.empty()) {
    Path offset = whole.points.empty() ? Path() : Offset(whole.points, distance);
    // The list may go back only now, when Offset has finished reading it.
    GivePointList(std::move(whole.points));
    SetPoints(std::move(offset));
    return S_OK;
  }
  Paths parts = whole.ToPaths();
  GivePointList(std::move(whole.points));
  for (Path& part : parts) part = Offset(part, distance);
  return SetParts(parts);
}

HRESULT Polyline::BuildExtension(IShapeCurve* source, IShapeCurve* target, CurveEnd end, VARIANT_BOOL* done) {
  const MeasuredLine* line = MeasuredCurve(source);
  const MeasuredLine* obstacle = MeasuredCurve(target);
  if (!line || !obstacle) return E_INVALIDARG;
  // Without a hit this line stays unchanged and the call still succeeds, with `done` false.
  const std::optional<WKSPoint> hit = TangentHit(*line, end, *obstacle);
  if (hit) {
    Paths parts = WholeOf(*line);
    (end == CurveEnd::End ? parts.back().back() : parts.front().front()) = *hit;
    SetParts(parts);
  }
  return HandOut(ToVariantBool(hit.has_value()), done);
}

bool Polyline::HasGeos() {
  // Past this line the answer comes from counting points alone, without building the engine's
  // geometry.
  if (geos_ || points_.empty() || !IsWorkable()) return static_cast<bool>(Geos());
  size_t begin = 0;
  for (const size_t start : LaterParts()) {
    if (start - begin < 2) return false;
    begin = start;
  }
  // The last part has no later start to end it, so it is checked here. For six points with later
  // parts at 3 and 4, the loop has already failed on the single point 3.
  return points_.size() - begin >= 2;
}

HRESULT Polyline::Buffer(double distance, IGeometry** area) {
  if (LaterParts().empty() && IsWorkable()) {
    // No ring means that the quick way does not serve this line, and the general buffer below
    // takes over.
    if (std::optional<Path> ring = RoundBufferOfLine(points_, distance)) {
      return HandOutArea(std::move(*ring), reference_.Get(), area);
    }
  }
  return Figure::Buffer(distance, area);
}

HRESULT Polyline::Simplify() {
  if (!IsWorkable()) return E_FAIL;
  if (!LaterParts().empty()) return SetParts(Untangle(Parts()));
  // Most lines are of one part, which is untangled as it lies.
  Paths untangled;
  Path kept = Untangle(points_, untangled);
  if (untangled.empty()) {
    SetPoints(kept.size() >= 2 ? std::move(kept) : Path());
    return S_OK;
  }
  // The first piece came back apart from the others and goes in front of them; with fewer than two
  // points it is no line and is left out.
  if (kept.size() >= 2) untangled.insert(untangled.begin(), std::move(kept));
  return SetParts(untangled);
}

HRESULT Polyline::Intersect(IGeometry* other, ShapeDimension dimension, IGeometry** common) {
  if (dimension != ShapeDimension::Points) return E_NOTIMPL;
  const auto line = Query<IFigure>(Query<IShapeCurve>(other));
  if (!line) return E_INVALIDARG;
  // Most lines that are asked for their crossings lie far apart, and the boxes around their segments tell that at once.
  const MeasuredLine* mine = Measured();
  const MeasuredLine* theirs = line->Measured();
  // Both lines must also be ones that the engine accepts; otherwise a line that it fails on would
  // get an empty answer here instead of the error below.
  if (mine && theirs && !mine->Box().Intersects(theirs->Box()) && HasGeos() && line->HasGeos()) {
    return NewMultipoint({}, reference_.Get()).CopyTo(common);
  }
  std::optional<Path> points = Geos().Intersection(line->Geos()).Points();
  return points ? NewMultipoint(std::move(*points), reference_.Get()).CopyTo(common) : E_FAIL;
}

HRESULT Polyline::Subtract(IGeometry* other, IGeometry** rest) {
  const MeasuredLine* taken = MeasuredCurve(other);
  if (!taken || !Measured()) return E_INVALIDARG;
  return FromFlat(StretchesApartFrom(*Measured(), *taken), reference_.Get()).CopyTo(rest);
}

HRESULT Polyline::ClipToExtent(IExtentRect* extent, IGeometry** inside) {
  if (!extent || !Measured()) return E_INVALIDARG;
  WKSPoint low;
  WKSPoint high;
  RETURN_IF_FAILED(extent->QueryCorners(&low, &high));
  if (!std::isfinite(low.DistanceSquared(high))) return E_INVALIDARG;
  // The first corner is repeated to close the ring; without it the border would lack its side from
  // the last corner back to `low`.
  const WKSPoint corners[] = {low, {low.x, high.y}, high, {high.x, low.y}, low};
  // Lines are clipped by the ten thousand, so the border is measured in the room of the one before.
  thread_local MeasuredLine border;
  border.Measure(corners);
  return FromFlat(StretchesInside(*Measured(), border), reference_.Get()).CopyTo(inside);
}

HRESULT Polyline::Clone(IExtentSource** copy) {
  auto line = Make(Path(), reference_.Get());
  // Copied by parts, since the points alone would run together into one part.
  line->SetPartsOf(*this);
  return line.CopyTo(copy);
}

HRESULT Polyline::IsEqual(IExtentSource* other, VARIANT_BOOL* isEqual) {
  const MeasuredLine* theirs = MeasuredCurve(Query<IGeometry>(other).Get());
  // The measured paths are compared, not the stored points, so a repeated vertex makes no
  // difference: (0, 0), (0, 0), (1, 0) equals (0, 0), (1, 0). The references are not compared, and
  // a shape that is no curve is unequal, not an error.
  return HandOut(ToVariantBool(theirs && Measured() && WholeOf(*theirs) == WholeOf(*Measured())), isEqual);
}

}  // namespace tevrin::host
