// The only place that calls GEOS, which does the buffers, unions, relations and crossing points. An operation that
// fails, or that is given a missing geometry, gives a missing geometry or no answer.
#pragma once

#include <memory>
#include <optional>

#include "host/geometry/measured_line.h"

struct GEOSGeom_t;
struct GEOSPrepGeom_t;

namespace tevrin::host {

class GeosGeometry {
 public:
  GeosGeometry() = default;

  static GeosGeometry Lines(const Paths& parts);
  // The area inside an odd number of the rings, which do not cross.
  static GeosGeometry Bounded(const Paths& rings);
  // The area inside a closed ring that does not cross itself, kept as the ring runs.
  static GeosGeometry Inside(const Path& ring);

  explicit operator bool() const { return geometry_ != nullptr; }

  GeosGeometry Buffer(double distance) const;
  GeosGeometry Union(const GeosGeometry& other) const;
  GeosGeometry Intersection(const GeosGeometry& other) const;

  std::optional<bool> Crosses(const GeosGeometry& other) const;
  std::optional<bool> Disjoint(const GeosGeometry& other) const;
  std::optional<bool> Contains(const GeosGeometry& other) const;

  // The members that are single points, and the outlines and holes of those that are areas.
  std::optional<Path> Points() const;
  std::optional<Paths> Rings() const;

 private:
  struct Deleter {
    void operator()(GEOSGeom_t* geometry) const;
    void operator()(const GEOSPrepGeom_t* prepared) const;
  };

  explicit GeosGeometry(GEOSGeom_t* geometry) : geometry_(geometry) {}

  const GEOSPrepGeom_t* Prepared() const;

  std::unique_ptr<GEOSGeom_t, Deleter> geometry_;
  // An index over the geometry, made for the first relation that profits from it.
  mutable std::unique_ptr<const GEOSPrepGeom_t, Deleter> prepared_;
};

}  // namespace tevrin::host
