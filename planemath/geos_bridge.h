// The library's few ways into GEOS (its reentrant C API): a context, owned geometries, and the
// conversion of vertex lists to GEOS geometries and back. Only the library's own sources include
// it; GEOS stays a private dependency.
#pragma once

#include <geos_c.h>

#include <memory>
#include <vector>

#include "planemath/plane_types.h"

namespace planemath::geos {

class Context {
public:
  Context() : handle_(GEOS_init_r()) {}
  ~Context() { GEOS_finish_r(handle_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  GEOSContextHandle_t get() const { return handle_; }

private:
  GEOSContextHandle_t handle_;
};

struct Deleter {
  GEOSContextHandle_t ctx;
  void operator()(GEOSGeometry* g) const {
    if (g != nullptr) GEOSGeom_destroy_r(ctx, g);
  }
};
using GeomPtr = std::unique_ptr<GEOSGeometry, Deleter>;

// Twice the signed area of the ring of n vertices (no closing repeat): positive counterclockwise.
double SignedArea(const PlanePnt_st* p, int32_t n);
// The vertex count without closing repeats of the first vertex.
int32_t OpenCount(const PlanePnt_st* p, int32_t n);
// A polygon of the n vertices (no closing repeat needed); null when GEOS refuses the ring.
GeomPtr MakePolygon(GEOSContextHandle_t ctx, const PlanePnt_st* p, int32_t n);
GeomPtr MakeLineString(GEOSContextHandle_t ctx, const PlanePnt_st* p, int32_t n);
// The vertices of a ring or line without a closing repeat.
std::vector<PlanePnt_st> ReadVertices(GEOSContextHandle_t ctx, const GEOSGeometry* ring);
// The outer ring of the round-joined buffer of the geometry at the distance, its arcs drawn with
// chords of about `chord`; empty when GEOS gives no single polygon.
std::vector<PlanePnt_st> BufferOutline(GEOSContextHandle_t ctx, const GEOSGeometry* geometry,
                                       double distance, double chord);

}  // namespace planemath::geos
