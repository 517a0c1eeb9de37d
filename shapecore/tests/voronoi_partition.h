// Irregular partitions for the tests of chain generation, forming and the imports: the Voronoi
// cells of random points in a square (GEOS), their borders densified and bent, with slivers whose
// two borders leave a node a hair apart and part by centimetres over the border's length, spikes
// a centimetre wide, zero-length segments and enclaves. Coordinates are whole millimetres. Every
// cell carries GEOS's area of its polygon and, as a second reference, the area of the face that
// GEOS polygonizes from all the borders around the cell's inside point.
#pragma once

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "utils/transform_helpers.h"

namespace voronoi_partition {

struct Options {
  std::uint32_t Seed = 1;
  int Sites = 30;
  double Size = 400;  // the side of the square, metres
  TUPoint Origin{0, 0};
  double Step = 0;  // the length of a bent border's pieces; 0: Size / 200
  int Slivers = 2, Spikes = 3, Enclaves = 2;
  bool ZeroLength = true;
  double SpikeWidth = 0.01;
};

// One line as drawn: a border between two cells (or a cell and the outside), or an enclave.
struct Border {
  std::vector<TUPoint> Points;
};

struct Cell {
  std::vector<TUPoint> Ring;  // closed, counterclockwise, as a drawing of the cell whole
  std::vector<std::vector<TUPoint>> Holes;
  std::vector<int> Borders;  // the borders of its outline
  TUPoint Inside{};
  double Area = 0;             // GEOS's area of the polygon, holes taken out
  double PolygonizedArea = 0;  // GEOS's polygonize of all borders: the face holding Inside
};

struct Partition {
  std::vector<Border> Borders;
  std::vector<Cell> Cells;
  int SeedUsed = 0;
};

namespace detail {

class Geos {
public:
  Geos() : ctx_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(ctx_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;
  GEOSContextHandle_t operator*() const { return ctx_; }

private:
  GEOSContextHandle_t ctx_;
};

struct Deleter {
  GEOSContextHandle_t ctx;
  void operator()(GEOSGeometry* g) const {
    if (g) GEOSGeom_destroy_r(ctx, g);
  }
};
using Geom = std::unique_ptr<GEOSGeometry, Deleter>;

inline GEOSCoordSequence* Sequence(GEOSContextHandle_t ctx, const std::vector<TUPoint>& p) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.size()), 2);
  for (std::size_t i = 0; i < p.size(); ++i)
    GEOSCoordSeq_setXY_r(ctx, s, static_cast<unsigned>(i), p[i].x, p[i].y);
  return s;
}

inline Geom Line(GEOSContextHandle_t ctx, const std::vector<TUPoint>& p) {
  return Geom(GEOSGeom_createLineString_r(ctx, Sequence(ctx, p)), {ctx});
}

inline Geom Polygon(GEOSContextHandle_t ctx, const std::vector<TUPoint>& ring,
                    const std::vector<std::vector<TUPoint>>& holes) {
  std::vector<GEOSGeometry*> inner;
  for (const auto& h : holes) inner.push_back(GEOSGeom_createLinearRing_r(ctx, Sequence(ctx, h)));
  GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx, Sequence(ctx, ring));
  return Geom(
      GEOSGeom_createPolygon_r(ctx, shell, inner.data(), static_cast<unsigned>(inner.size())),
      {ctx});
}

inline std::vector<TUPoint> Points(GEOSContextHandle_t ctx, const GEOSGeometry* g) {
  const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(ctx, g);
  unsigned n = 0;
  GEOSCoordSeq_getSize_r(ctx, s, &n);
  std::vector<TUPoint> p(n);
  for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_getXY_r(ctx, s, i, &p[i].x, &p[i].y);
  return p;
}

inline double Mm(double v) { return std::round(v * 1000) / 1000; }
inline TUPoint Mm(TUPoint p) { return {Mm(p.x), Mm(p.y)}; }

inline double SignedArea(const std::vector<TUPoint>& r) {
  double a = 0;
  for (std::size_t i = 0; i + 1 < r.size(); ++i) a += r[i].x * r[i + 1].y - r[i + 1].x * r[i].y;
  return a / 2;
}

inline double SegmentDistance(const TUPoint& q, const TUPoint& a, const TUPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t =
      len2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

using Key = std::pair<std::int64_t, std::int64_t>;
inline Key KeyOf(const TUPoint& p) { return {std::llround(p.x * 1000), std::llround(p.y * 1000)}; }

// One try with one seed: null, or why the cells came out too close for the tolerance or invalid.
inline const char* TryMake(GEOSContextHandle_t ctx, const Options& o, std::uint32_t seed,
                           Partition& out) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double size = o.Size, step = o.Step > 0 ? o.Step : o.Size / 200;
  const TUPoint o0 = o.Origin;
  // Half the points spread, half in two clusters: long borders beside short ones.
  std::vector<TUPoint> sites;
  const TUPoint clusters[2] = {{0.25 + 0.5 * unit(rng), 0.25 + 0.5 * unit(rng)},
                               {0.25 + 0.5 * unit(rng), 0.25 + 0.5 * unit(rng)}};
  std::normal_distribution<double> spread(0, 0.05);
  for (int i = 0; i < o.Sites; ++i) {
    TUPoint p = i % 2 == 0 ? TUPoint{unit(rng), unit(rng)}
                           : TUPoint{clusters[i % 4 / 2].x + spread(rng),
                                     clusters[i % 4 / 2].y + spread(rng)};
    p = {std::clamp(p.x, 0.02, 0.98), std::clamp(p.y, 0.02, 0.98)};
    sites.push_back({o0.x + p.x * size, o0.y + p.y * size});
  }
  std::vector<GEOSGeometry*> pts;
  for (const TUPoint& s : sites) pts.push_back(GEOSGeom_createPointFromXY_r(ctx, s.x, s.y));
  Geom multi(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOINT, pts.data(),
                                         static_cast<unsigned>(pts.size())),
             {ctx});
  const std::vector<TUPoint> square{
      o0, {o0.x + size, o0.y}, {o0.x + size, o0.y + size}, {o0.x, o0.y + size}, o0};
  Geom box = Polygon(ctx, square, {});
  Geom diagram(GEOSVoronoiDiagram_r(ctx, multi.get(), box.get(), 0, 0), {ctx});
  if (!diagram) return "no diagram";

  // The cells clipped to the square, counterclockwise, in whole millimetres.
  std::vector<std::vector<TUPoint>> rings;
  for (int i = 0; i < GEOSGetNumGeometries_r(ctx, diagram.get()); ++i) {
    Geom clipped(GEOSIntersection_r(ctx, GEOSGetGeometryN_r(ctx, diagram.get(), i), box.get()),
                 {ctx});
    if (!clipped || GEOSGeomTypeId_r(ctx, clipped.get()) != GEOS_POLYGON)
      return "a cell is not one polygon";
    std::vector<TUPoint> r;
    for (const TUPoint& p : Points(ctx, GEOSGetExteriorRing_r(ctx, clipped.get()))) {
      const TUPoint q = Mm(p);
      if (r.empty() || KeyOf(r.back()) != KeyOf(q)) r.push_back(q);
    }
    if (r.size() < 4) return "a cell collapsed";
    if (SignedArea(r) < 0) std::reverse(r.begin(), r.end());
    rings.push_back(r);
  }

  // The edges, each once, from its lower key to its higher; bent, or as a sliver or a spike.
  struct Edge {
    TUPoint A, B;
    std::vector<TUPoint> Path;   // from A to B
    std::vector<TUPoint> Other;  // a sliver's second path, on the left of A to B
    int Left = -1, Right = -1;
  };
  std::map<std::pair<Key, Key>, Edge> edges;
  for (std::size_t c = 0; c < rings.size(); ++c)
    for (std::size_t i = 0; i + 1 < rings[c].size(); ++i) {
      const TUPoint a = rings[c][i], b = rings[c][i + 1];
      const bool forward = KeyOf(a) < KeyOf(b);
      Edge& e = edges[forward ? std::pair{KeyOf(a), KeyOf(b)} : std::pair{KeyOf(b), KeyOf(a)}];
      e.A = forward ? a : b;
      e.B = forward ? b : a;
      (forward ? e.Left : e.Right) = static_cast<int>(c);
    }
  int slivers = 0, spikes = 0;
  std::vector<std::vector<TUPoint>> sliverRings;
  for (auto& [key, e] : edges) {
    const double dx = e.B.x - e.A.x, dy = e.B.y - e.A.y, len = std::hypot(dx, dy);
    if (len < 0.008) return "an edge under 8 mm";
    const TUPoint t{dx / len, dy / len}, n{-t.y, t.x};
    const bool shared = e.Left >= 0 && e.Right >= 0;
    e.Path = {e.A};
    if (shared && slivers < o.Slivers && len > size / 6) {
      // Two borders from A: straight to B, and to a point a little short of B and off to the
      // left; the sliver between them is a cell.
      ++slivers;
      const double parting = 0.05 + size * 4e-6;
      const TUPoint c = Mm(TUPoint{e.B.x - t.x * len * 0.01 + n.x * parting,
                                   e.B.y - t.y * len * 0.01 + n.y * parting});
      e.Other = {e.A, c, e.B};
      sliverRings.push_back({e.A, e.B, c, e.A});
    } else if (shared && spikes < o.Spikes && len > 10 * step) {
      ++spikes;
      const double side = unit(rng) < 0.5 ? 1 : -1, reach = len * 0.15, w = o.SpikeWidth;
      const TUPoint m{e.A.x + dx / 2, e.A.y + dy / 2};
      e.Path.push_back(Mm(TUPoint{m.x - t.x * w / 2, m.y - t.y * w / 2}));
      e.Path.push_back(Mm(TUPoint{m.x + n.x * side * reach, m.y + n.y * side * reach}));
      e.Path.push_back(Mm(TUPoint{m.x + t.x * w / 2, m.y + t.y * w / 2}));
    } else if (shared && len > 4 * step) {
      // The square's sides stay straight: their vertices lie on them exactly.
      const int k = static_cast<int>(len / step);
      for (int i = 1; i < k; ++i) {
        // Zigzag, gentler next to the ends, where other borders leave the same node; never within
        // the engine's tolerances of the straight line, which would drop the vertex.
        const double amplitude =
            std::max(0.006, step * (0.1 + 0.1 * unit(rng)) * (i == 1 || i == k - 1 ? 0.3 : 1));
        const double off = (i % 2 == 0 ? 1 : -1) * amplitude;
        e.Path.push_back(
            Mm(TUPoint{e.A.x + dx * i / k + n.x * off, e.A.y + dy * i / k + n.y * off}));
      }
    }
    e.Path.push_back(e.B);
  }

  // The borders as drawn, a cell's ring from its edges' paths.
  Partition p;
  p.SeedUsed = static_cast<int>(seed);
  std::map<std::pair<Key, Key>, std::pair<int, int>> borderOf;  // path, other path
  for (auto& [key, e] : edges) {
    std::vector<TUPoint> drawn = e.Path;
    if (o.ZeroLength && drawn.size() > 2 && unit(rng) < 0.2)
      drawn.insert(drawn.begin() + 1, drawn[1]);
    p.Borders.push_back({drawn});
    int other = -1;
    if (!e.Other.empty()) {
      p.Borders.push_back({e.Other});
      other = static_cast<int>(p.Borders.size()) - 1;
    }
    borderOf[key] = {static_cast<int>(p.Borders.size()) - (other >= 0 ? 2 : 1), other};
  }
  for (std::size_t c = 0; c < rings.size(); ++c) {
    Cell cell;
    const std::vector<TUPoint>& r = rings[c];
    for (std::size_t i = 0; i + 1 < r.size(); ++i) {
      const TUPoint a = r[i], b = r[i + 1];
      const bool forward = KeyOf(a) < KeyOf(b);
      const auto key = forward ? std::pair{KeyOf(a), KeyOf(b)} : std::pair{KeyOf(b), KeyOf(a)};
      const auto [path, other] = borderOf.at(key);
      // The left cell of a sliver's edge has the bent-off path, the right one the straight path.
      const int used = forward && other >= 0 ? other : path;
      cell.Borders.push_back(used);
      std::vector<TUPoint> run = p.Borders[static_cast<std::size_t>(used)].Points;
      if (!forward) std::reverse(run.begin(), run.end());
      cell.Ring.insert(cell.Ring.end(), run.begin() + (cell.Ring.empty() ? 0 : 1), run.end());
    }
    p.Cells.push_back(std::move(cell));
  }
  for (std::size_t s = 0; s < sliverRings.size(); ++s) {
    Cell cell;
    cell.Ring = sliverRings[s];
    p.Cells.push_back(std::move(cell));
  }
  // Enclaves: a hexagon round the site of a cell, the cell's hole and a cell of its own.
  int enclaves = 0;
  for (std::size_t c = 0; c < rings.size() && enclaves < o.Enclaves; ++c) {
    Geom cellPolygon = Polygon(ctx, p.Cells[c].Ring, {});
    Geom centre(GEOSGetCentroid_r(ctx, cellPolygon.get()), {ctx});
    TUPoint site{};
    GEOSGeomGetX_r(ctx, centre.get(), &site.x);
    GEOSGeomGetY_r(ctx, centre.get(), &site.y);
    double room = 1e300;
    for (std::size_t i = 0; i + 1 < p.Cells[c].Ring.size(); ++i)
      room = std::min(room, SegmentDistance(site, p.Cells[c].Ring[i], p.Cells[c].Ring[i + 1]));
    Geom inside(GEOSGeom_createPointFromXY_r(ctx, site.x, site.y), {ctx});
    if (room < 20 * step || GEOSContains_r(ctx, cellPolygon.get(), inside.get()) != 1) continue;
    ++enclaves;
    std::vector<TUPoint> hexagon;
    for (int k = 0; k <= 6; ++k) {
      const double angle = 2 * 3.141592653589793 * (k % 6) / 6 + 0.3;
      hexagon.push_back(Mm(
          TUPoint{site.x + room * 0.3 * std::cos(angle), site.y + room * 0.3 * std::sin(angle)}));
    }
    p.Borders.push_back({hexagon});
    Cell enclave;
    enclave.Ring = hexagon;
    enclave.Borders = {static_cast<int>(p.Borders.size()) - 1};
    std::vector<TUPoint> hole(hexagon.rbegin(), hexagon.rend());
    p.Cells[c].Holes.push_back(hole);
    p.Cells.push_back(std::move(enclave));
  }
  // Sliver cells' borders: the two paths of their edge.
  {
    std::size_t s = 0;
    for (auto& [key, e] : edges) {
      if (e.Other.empty()) continue;
      const auto [path, other] = borderOf.at(key);
      p.Cells[rings.size() + s].Borders = {path, other};
      ++s;
    }
  }

  // References, and the checks that the engine's tolerance of a millimetre meets nothing: no
  // vertex within 5 mm of another border's segment that does not end at it.
  // The borders noded first: a spike of no width runs back over itself, and polygonizing leaves
  // it a dangle of its face.
  std::vector<GEOSGeometry*> lines;
  for (const Border& b : p.Borders) lines.push_back(Line(ctx, b.Points).release());
  Geom all(GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(),
                                       static_cast<unsigned>(lines.size())),
           {ctx});
  Geom noded(GEOSUnaryUnion_r(ctx, all.get()), {ctx});
  const GEOSGeometry* input = noded.get();
  Geom faces(GEOSPolygonize_r(ctx, &input, 1), {ctx});
  if (!faces || GEOSGetNumGeometries_r(ctx, faces.get()) != static_cast<int>(p.Cells.size()))
    return "polygonize gave another count of faces";
  for (Cell& cell : p.Cells) {
    Geom polygon = Polygon(ctx, cell.Ring, cell.Holes);
    // A cell with a spike of no width is valid but for the spike, which adds no area.
    const bool valid = polygon && (GEOSisValid_r(ctx, polygon.get()) == 1 ||
                                   (o.SpikeWidth == 0 && std::fabs(SignedArea(cell.Ring)) > 0));
    if (!valid) return "a cell is invalid";
    GEOSArea_r(ctx, polygon.get(), &cell.Area);
    if (cell.Ring.size() == 4) {
      // A sliver: its centroid, a third of its width off its borders.
      cell.Inside = Mm(TUPoint{(cell.Ring[0].x + cell.Ring[1].x + cell.Ring[2].x) / 3,
                               (cell.Ring[0].y + cell.Ring[1].y + cell.Ring[2].y) / 3});
    } else {
      Geom onSurface(GEOSPointOnSurface_r(ctx, polygon.get()), {ctx});
      GEOSGeomGetX_r(ctx, onSurface.get(), &cell.Inside.x);
      GEOSGeomGetY_r(ctx, onSurface.get(), &cell.Inside.y);
      cell.Inside = Mm(cell.Inside);
    }
    Geom point(GEOSGeom_createPointFromXY_r(ctx, cell.Inside.x, cell.Inside.y), {ctx});
    int holders = 0;
    for (int f = 0; f < GEOSGetNumGeometries_r(ctx, faces.get()); ++f) {
      const GEOSGeometry* face = GEOSGetGeometryN_r(ctx, faces.get(), f);
      if (GEOSContains_r(ctx, face, point.get()) != 1) continue;
      ++holders;
      GEOSArea_r(ctx, face, &cell.PolygonizedArea);
    }
    if (holders != 1 || std::fabs(cell.PolygonizedArea - cell.Area) > 1e-9 * cell.Area)
      return "the faces disagree";
    // The marker stands clear of the borders.
    for (const Border& b : p.Borders)
      for (std::size_t i = 0; i + 1 < b.Points.size(); ++i)
        if (SegmentDistance(cell.Inside, b.Points[i], b.Points[i + 1]) < 0.01)
          return "a marker near a border";
  }
  constexpr double kClear = 0.005;
  // A vertex within the tolerances of the line through its neighbours goes when its line is
  // stored, and comes back where another line meets it, moved: it lies on that line exactly or
  // well off it.
  for (const Cell& cell : p.Cells)
    for (const std::vector<TUPoint>* r : {&cell.Ring}) {
      std::vector<TUPoint> q;
      for (const TUPoint& v : *r)
        if (q.empty() || KeyOf(q.back()) != KeyOf(v)) q.push_back(v);
      for (std::size_t i = 0; i + 1 < q.size(); ++i) {
        const TUPoint& before = q[i == 0 ? q.size() - 2 : i - 1];
        const double off = SegmentDistance(q[i], before, q[i + 1]);
        if (off > 1e-9 && off < kClear) return "a vertex nearly on the line of its neighbours";
      }
    }
  for (std::size_t i = 0; i < p.Borders.size(); ++i)
    for (const TUPoint& v : p.Borders[i].Points)
      for (std::size_t j = 0; j < p.Borders.size(); ++j) {
        const auto& q = p.Borders[j].Points;
        for (std::size_t k = 0; k + 1 < q.size(); ++k) {
          if (KeyOf(q[k]) == KeyOf(v) || KeyOf(q[k + 1]) == KeyOf(v)) continue;
          if (i == j) continue;
          if (SegmentDistance(v, q[k], q[k + 1]) < kClear) return "a vertex near another border";
        }
      }
  out = std::move(p);
  return nullptr;
}

}  // namespace detail

// The partition of the first seed from o.Seed on whose cells come out clear of the tolerance.
inline Partition Make(const Options& o) {
  detail::Geos geos;
  Partition p;
  std::map<std::string, int> why;
  for (std::uint32_t seed = o.Seed; seed < o.Seed + 1000; ++seed) {
    const char* failed = detail::TryMake(*geos, o, seed, p);
    if (!failed) return p;
    ++why[failed];
  }
  std::string told;
  for (const auto& [reason, times] : why) told += " " + reason + " (" + std::to_string(times) + ")";
  throw std::runtime_error("no partition from seed " + std::to_string(o.Seed) + ":" + told);
}

// A case of a table of partitions: the square's side, the number of points, whether lines are cut
// where they cross, and whether every cell is drawn whole (a ring) rather than a line a border.
struct Scale {
  const char* Name;
  double Size;
  int Sites;
  bool Crossing;
  bool Rings = false;
};
inline void PrintTo(const Scale& s, std::ostream* out) { *out << s.Name; }
inline std::string NameOf(const ::testing::TestParamInfo<Scale>& info) { return info.param.Name; }

// The partition of a case, its square's lower left corner at the origin.
inline Partition Make(const Scale& scale, TUPoint origin) {
  Options o;
  o.Size = scale.Size;
  o.Sites = scale.Sites;
  o.Origin = origin;
  return Make(o);
}

// A line drawn uncut over the partition, as a map drawn with crossing off has them: from one
// corner where three borders meet to the farthest one it can reach clear of every other vertex by
// 5 mm and of the enclaves, so that it crosses borders where they have no node; both corners are
// nodes of the drawing (`node`), which keep it a line that bounds. Empty when no corner has such a
// partner.
inline std::vector<TUPoint> LineAcross(const Partition& p,
                                       const std::function<bool(const TUPoint&)>& node) {
  detail::Geos geos;
  std::map<detail::Key, std::pair<TUPoint, int>> ends;
  for (const Border& b : p.Borders)
    if (detail::KeyOf(b.Points.front()) != detail::KeyOf(b.Points.back()))
      for (const TUPoint& end : {b.Points.front(), b.Points.back()}) {
        auto& [at, borders] = ends[detail::KeyOf(end)];
        at = end;
        ++borders;
      }
  std::vector<TUPoint> nodes;
  for (const auto& [key, end] : ends)
    if (end.second >= 3 && node(end.first)) nodes.push_back(end.first);
  const auto clear = [&](const TUPoint& a, const TUPoint& b) {
    for (const Border& border : p.Borders)
      for (const TUPoint& v : border.Points)
        if (detail::KeyOf(v) != detail::KeyOf(a) && detail::KeyOf(v) != detail::KeyOf(b) &&
            detail::SegmentDistance(v, a, b) < 0.005)
          return false;
    detail::Geom line = detail::Line(*geos, {a, b});
    for (const Cell& cell : p.Cells) {
      if (cell.Borders.size() != 1) continue;
      detail::Geom enclave = detail::Polygon(*geos, cell.Ring, {});
      if (GEOSIntersects_r(*geos, enclave.get(), line.get()) != 0) return false;
    }
    return true;
  };
  for (const TUPoint& a : nodes) {
    std::vector<TUPoint> byDistance = nodes;
    std::sort(byDistance.begin(), byDistance.end(), [&](const TUPoint& u, const TUPoint& v) {
      return std::hypot(u.x - a.x, u.y - a.y) > std::hypot(v.x - a.x, v.y - a.y);
    });
    for (const TUPoint& b : byDistance)
      if (detail::KeyOf(a) != detail::KeyOf(b) && clear(a, b)) return {a, b};
  }
  return {};
}

// Whether the line passes through the inside of each cell.
inline std::vector<bool> CellsCrossed(const Partition& p, const std::vector<TUPoint>& line) {
  detail::Geos geos;
  detail::Geom l = detail::Line(*geos, line);
  std::vector<bool> crossed;
  for (const Cell& cell : p.Cells) {
    detail::Geom polygon = detail::Polygon(*geos, cell.Ring, cell.Holes);
    crossed.push_back(GEOSRelatePattern_r(*geos, polygon.get(), l.get(), "T********") == 1);
  }
  return crossed;
}

// A formed polygon's area against both references of its cell, to 1e-9 of the area.
inline void ExpectArea(const Cell& cell, double area) {
  EXPECT_NEAR(cell.Area, area, 1e-9 * cell.Area);
  EXPECT_NEAR(cell.PolygonizedArea, area, 1e-9 * cell.Area);
}

// The shapes that real maps hold and the cells above lack, each drawn as a surveyor's lines within
// a box of `unit` metres at its corner: a spike whose tip touches an enclave's tip or the middle of
// its side, a ring that crosses itself, a ring crossed by a line without a node, holes touching
// their ring and each other, two rings sharing part of a side, a node of three rings within the
// tolerance of the line through its neighbours on one of them, and a ring of four lines with an
// overshoot and an undershoot under the tolerance. Every marker's reference is GEOS's face round it
// of all the lines noded where they cross, or, where the lines meet only within the tolerance, the
// area of the ring that they mean.
struct HardCase {
  const char* Name = "";
  std::vector<std::vector<TUPoint>> Lines;  // a closed line ends where it starts
  std::vector<TUPoint> Markers;
  std::vector<TUPoint> Crossings;  // where lines cross without a node, or touch and part a face
  std::vector<TUPoint> Meant;      // the ring that lines meeting within the tolerance mean
  std::vector<double> Areas;       // a marker's reference
  std::vector<std::vector<int>> Bounding;  // the lines along a marker's face
};
inline void PrintTo(const HardCase& c, std::ostream* out) { *out << c.Name; }

namespace detail {

// The references of a case: GEOS's faces of its lines noded, or the ring its lines mean.
inline void Reference(GEOSContextHandle_t ctx, HardCase& c) {
  std::vector<GEOSGeometry*> lines;
  for (const std::vector<TUPoint>& l : c.Lines) lines.push_back(Line(ctx, l).release());
  Geom all(GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(),
                                       static_cast<unsigned>(lines.size())),
           {ctx});
  Geom noded(GEOSUnaryUnion_r(ctx, all.get()), {ctx});
  const GEOSGeometry* input = noded.get();
  Geom faces(
      c.Meant.empty() ? GEOSPolygonize_r(ctx, &input, 1) : Polygon(ctx, c.Meant, {}).release(),
      {ctx});
  for (const TUPoint& at : c.Markers) {
    Geom point(GEOSGeom_createPointFromXY_r(ctx, at.x, at.y), {ctx});
    double area = 0;
    std::vector<int> bounding;
    for (int f = 0; f < GEOSGetNumGeometries_r(ctx, faces.get()); ++f) {
      const GEOSGeometry* face = GEOSGetGeometryN_r(ctx, faces.get(), f);
      if (GEOSContains_r(ctx, face, point.get()) != 1) continue;
      GEOSArea_r(ctx, face, &area);
      Geom boundary(GEOSBoundary_r(ctx, face), {ctx});
      for (std::size_t l = 0; l < c.Lines.size(); ++l) {
        Geom along(GEOSIntersection_r(ctx, GEOSGetGeometryN_r(ctx, all.get(), static_cast<int>(l)),
                                      boundary.get()),
                   {ctx});
        double length = 0;
        if (along) GEOSLength_r(ctx, along.get(), &length);
        if (length > 0) bounding.push_back(static_cast<int>(l));
      }
    }
    c.Areas.push_back(area);
    c.Bounding.push_back(bounding);
  }
}

}  // namespace detail

inline std::vector<HardCase> HardCases(TUPoint origin, double unit) {
  const auto at = [&](double x, double y) {
    return TUPoint{origin.x + x * unit, origin.y + y * unit};
  };
  const auto ring = [&](std::initializer_list<std::pair<double, double>> points) {
    std::vector<TUPoint> r;
    for (const auto& [x, y] : points) r.push_back(at(x, y));
    r.push_back(r.front());
    return r;
  };
  const double t = 0.0004 / unit;  // under the millimetre of the tolerance
  // A node of three rings a whole millimetre east of the line through its neighbours on the first:
  // 0.9996 mm off it, within the tolerance, as the nodes of real maps kept in millimetres lie.
  const TUPoint node{origin.x + 10.15 * unit + 0.001, origin.y + 5 * unit};
  using Lines = std::vector<std::vector<TUPoint>>;
  using Points = std::vector<TUPoint>;
  const auto shape = [](const char* name, Lines lines, Points markers, Points crossings = {},
                        Points meant = {}) {
    HardCase c;
    c.Name = name;
    c.Lines = std::move(lines);
    c.Markers = std::move(markers);
    c.Crossings = std::move(crossings);
    c.Meant = std::move(meant);
    return c;
  };
  std::vector<HardCase> cases{
      shape("spike_to_enclave_tip",
            {ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {4, 5}, {0, 5}}),
             ring({{4, 5}, {5, 4}, {6, 5}, {5, 6}})},
            {at(2, 2), at(5, 5)}),
      shape("spike_to_enclave_side",
            {ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {4, 5}, {0, 5}}),
             ring({{4, 4}, {6, 4}, {6, 6}, {4, 6}})},
            {at(2, 2), at(5, 5)}),
      shape("spike_into_neighbour",
            {ring({{0, 0}, {10, 0}, {10, 5}, {14, 5}, {10, 5}, {10, 10}, {0, 10}}),
             ring({{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 5}})},
            {at(5, 5), at(17, 5)}),
      shape("ring_crossing_itself", {ring({{0, 0}, {10, 10}, {10, 0}, {0, 10}})},
            {at(2, 5), at(8, 5)}, {at(5, 5)}),
      shape("ring_crossed_without_node",
            {ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), {at(3, -3), at(7, 13)}},
            {at(2, 5), at(8, 5)}, {at(3.75, 0), at(6.25, 10)}),
      shape("holes_touching_ring_and_each_other",
            {ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}}), ring({{0, 10}, {5, 5}, {10, 10}, {5, 15}}),
             ring({{10, 10}, {15, 6}, {18, 10}, {15, 14}})},
            {at(10, 2), at(5, 10), at(15, 10)}),
      shape("holes_pinching_their_ring",
            {ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}}), ring({{0, 10}, {5, 5}, {10, 10}, {5, 15}}),
             ring({{10, 10}, {15, 5}, {20, 10}, {15, 15}})},
            {at(10, 2), at(10, 18), at(5, 10), at(15, 10)}, {at(0, 10), at(20, 10)}),
      shape("borders_shared_in_part",
            {ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
             ring({{10, 3}, {20, 3}, {20, 13}, {10, 13}})},
            {at(5, 5), at(15, 8)}),
      shape("node_nearly_on_the_line",
            {{at(0, 0), at(10, 0), node, at(10.3, 10), at(0, 10), at(0, 0)},
             {at(10, 0), at(20, 0), at(20, 5), node, at(10, 0)},
             {node, at(20, 5), at(20, 10), at(10.3, 10), node}},
            {at(5, 5), at(15, 2), at(15, 8)}),
      shape("overshoot_and_undershoot",
            {{at(0, 0), at(10 + t, 0)},
             {at(10, 0), at(10, 10)},
             {at(10, 10), at(t, 10)},
             {at(0, 10), at(0, 0)}},
            {at(5, 5)}, {}, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}})),
  };
  const detail::Geos geos;
  for (HardCase& c : cases) detail::Reference(*geos, c);
  return cases;
}

// A case as a partition: its lines the borders, a cell per marker along the lines of its face.
inline Partition AsPartition(const HardCase& c) {
  Partition p;
  for (const std::vector<TUPoint>& line : c.Lines) p.Borders.push_back({line});
  for (std::size_t m = 0; m < c.Markers.size(); ++m)
    p.Cells.push_back({{}, {}, c.Bounding[m], c.Markers[m], c.Areas[m], c.Areas[m]});
  return p;
}

// Whether a reason a polygon is not formed names lines meeting without a node at the point: a
// ring crossing itself there, another line crossing the ring there, or lines in the ring that
// meet each other reaching it there.
inline bool NamesCrossing(const std::string& reason, TUPoint crossing) {
  const char* texts[] = {
      "линиите се пресичат в точка (%.3f, %.3f)",
      "линия пресича контура в точка (%.3f, %.3f) без възел; пресечете линиите или поставете "
      "маркера другаде",
      "линии в контура, които се допират или пресичат без възел, го делят от точка (%.3f, %.3f); "
      "пресечете линиите или поставете маркера другаде"};
  return std::any_of(std::begin(texts), std::end(texts), [&](const char* text) {
    char told[384];
    std::snprintf(told, sizeof told, text, crossing.x, crossing.y);
    return reason == told;
  });
}

}  // namespace voronoi_partition
