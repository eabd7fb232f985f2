/*
 * Hands paths to GEOS and brings results back as paths. Coordinates are copied into a sequence,
 * built into lines or areas, run through an operation or predicate, and copied out by Points or
 * Rings. The calls share one context per thread, and unique_ptr members own what GEOS returns. A
 * null result becomes a missing GeosGeometry, which the next operation tests for, so a failure
 * carries through a chain of calls.
 */
#include "host/geometry/geos.h"

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

namespace tevrin::host {
namespace {

// Each chord spans 11.25 degrees, so a round buffer falls short of the true circle by at most
// about 0.5 % of its distance: some 0.48 for a distance of 100.
constexpr int kSegmentsPerQuarterCircle = 8;

// A GEOS context must not serve two threads at once, so each thread makes its own on first use and
// finishes it when the thread ends.
GEOSContextHandle_t Context() {
  thread_local const std::unique_ptr<GEOSContextHandle_HS, decltype(&GEOS_finish_r)> context(GEOS_init_r(),
                                                                                             GEOS_finish_r);
  return context.get();
}

// GEOS answers 2 when a predicate fails.
std::optional<bool> Answer(char answer) { return answer == 2 ? std::nullopt : std::optional(answer == 1); }

// Paths go to GEOS and back as plain arrays of x and y.
static_assert(sizeof(WKSPoint) == 2 * sizeof(double));

// The caller owns the sequence until a GEOS create function takes it over. The size test also
// keeps front() away from an empty path.
GEOSCoordSequence* NewSequence(const Path& path) {
  if (path.size() < 2) return nullptr;
  return GEOSCoordSeq_copyFromBuffer_r(Context(), &path.front().x, static_cast<unsigned>(path.size()), false, false);
}

// Accepts null, so the result of a GEOS getter can be passed in unchecked.
bool AppendCoordinates(const GEOSGeometry* simple, Path& path) {
  const GEOSCoordSequence* sequence = simple ? GEOSGeom_getCoordSeq_r(Context(), simple) : nullptr;
  unsigned size = 0;
  if (!sequence || !GEOSCoordSeq_getSize_r(Context(), sequence, &size)) return false;
  path.resize(path.size() + size);
  // With 3 points present and 5 new ones, the path has grown to 8 and copying starts at index 3. A
  // size of 0 must stop first, as that index would lie past the end.
  return size == 0 || GEOSCoordSeq_copyToBuffer_r(Context(), sequence, &path[path.size() - size].x, false, false);
}

// A single geometry counts as its own only member, so a lone polygon and a multipolygon take the
// same way. The pointers are borrowed and last only as long as the geometry.
std::vector<const GEOSGeometry*> MembersOfType(const GEOSGeometry* geometry, GEOSGeomTypes type) {
  std::vector<const GEOSGeometry*> members;
  for (int i = 0, count = GEOSGetNumGeometries_r(Context(), geometry); i < count; ++i) {
    const GEOSGeometry* member = GEOSGetGeometryN_r(Context(), geometry, i);
    if (member && GEOSGeomTypeId_r(Context(), member) == type) members.push_back(member);
  }
  return members;
}

}  // namespace

void GeosGeometry::Deleter::operator()(GEOSGeom_t* geometry) const { GEOSGeom_destroy_r(Context(), geometry); }

void GeosGeometry::Deleter::operator()(const GEOSPrepGeom_t* prepared) const {
  GEOSPreparedGeom_destroy_r(Context(), prepared);
}

// One part that cannot become a line makes the whole result missing; the lines made before it are
// freed with the vector.
GeosGeometry GeosGeometry::Lines(const Paths& parts) {
  std::vector<GeosGeometry> lines(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    GEOSCoordSequence* sequence = NewSequence(parts[i]);
    if (sequence) lines[i] = GeosGeometry(GEOSGeom_createLineString_r(Context(), sequence));
    if (!lines[i]) return {};
  }
  if (lines.size() == 1) return std::move(lines.front());
  // The collection takes its members over.
  std::vector<GEOSGeometry*> members(lines.size());
  std::ranges::transform(lines, members.begin(), [](GeosGeometry& line) { return line.geometry_.release(); });
  return GeosGeometry(GEOSGeom_createCollection_r(Context(), GEOS_MULTILINESTRING, members.data(),
                                                  static_cast<unsigned>(members.size())));
}

GeosGeometry GeosGeometry::Bounded(const Paths& rings) {
  // GEOSBuildArea works from linework and finds out itself which rings are outlines and which are
  // holes.
  const GeosGeometry lines = Lines(rings);
  return GeosGeometry(lines ? GEOSBuildArea_r(Context(), lines.geometry_.get()) : nullptr);
}

GeosGeometry GeosGeometry::Inside(const Path& ring) {
  GEOSCoordSequence* sequence = NewSequence(ring);
  GEOSGeometry* shell = sequence ? GEOSGeom_createLinearRing_r(Context(), sequence) : nullptr;
  // The polygon takes over the shell, as the ring took over the sequence, so neither is freed
  // here.
  return GeosGeometry(shell ? GEOSGeom_createPolygon_r(Context(), shell, nullptr, 0) : nullptr);
}

GeosGeometry GeosGeometry::Buffer(double distance) const {
  // Testing the square refuses NaN and infinity, and also finite distances whose square overflows,
  // such as 1e200.
  if (!*this || !std::isfinite(distance * distance)) return {};
  return GeosGeometry(GEOSBuffer_r(Context(), geometry_.get(), distance, kSegmentsPerQuarterCircle));
}

GeosGeometry GeosGeometry::Union(const GeosGeometry& other) const {
  return GeosGeometry(*this && other ? GEOSUnion_r(Context(), geometry_.get(), other.geometry_.get()) : nullptr);
}

GeosGeometry GeosGeometry::Intersection(const GeosGeometry& other) const {
  return GeosGeometry(*this && other ? GEOSIntersection_r(Context(), geometry_.get(), other.geometry_.get()) : nullptr);
}

std::optional<bool> GeosGeometry::Crosses(const GeosGeometry& other) const {
  if (!*this || !other) return {};
  return Answer(GEOSCrosses_r(Context(), geometry_.get(), other.geometry_.get()));
}

std::optional<bool> GeosGeometry::Disjoint(const GeosGeometry& other) const {
  // Prepared() is null both for a missing geometry and for a failed preparation, so one test
  // covers the two.
  if (!other || !Prepared()) return {};
  return Answer(GEOSPreparedDisjoint_r(Context(), Prepared(), other.geometry_.get()));
}

std::optional<bool> GeosGeometry::Contains(const GeosGeometry& other) const {
  if (!other || !Prepared()) return {};
  return Answer(GEOSPreparedContains_r(Context(), Prepared(), other.geometry_.get()));
}

// Lines and areas among the members are passed over. A geometry without points gives an empty
// path, which differs from no answer.
std::optional<Path> GeosGeometry::Points() const {
  if (!*this) return {};
  Path points;
  for (const GEOSGeometry* point : MembersOfType(geometry_.get(), GEOS_POINT)) {
    if (!AppendCoordinates(point, points)) return {};
  }
  return points;
}

std::optional<Paths> GeosGeometry::Rings() const {
  if (!*this) return {};
  Paths rings;
  for (const GEOSGeometry* polygon : MembersOfType(geometry_.get(), GEOS_POLYGON)) {
    // The ring is added first and filled in place. Each outline is followed directly by its own
    // holes.
    if (!AppendCoordinates(GEOSGetExteriorRing_r(Context(), polygon), rings.emplace_back())) return {};
    for (int i = 0, holes = GEOSGetNumInteriorRings_r(Context(), polygon); i < holes; ++i) {
      if (!AppendCoordinates(GEOSGetInteriorRingN_r(Context(), polygon, i), rings.emplace_back())) return {};
    }
  }
  return rings;
}

// The index refers to geometry_ without owning it; prepared_ is declared after it and so is
// destroyed first.
const GEOSPrepGeom_t* GeosGeometry::Prepared() const {
  if (geometry_ && !prepared_) prepared_.reset(GEOSPrepare_r(Context(), geometry_.get()));
  return prepared_.get();
}

}  // namespace tevrin::host
