// A map that nobody here drew: a TopoJSON topology (quantized, delta-encoded arcs shared by the areas
// on their two sides), projected to metres by the Albers equal-area projection of NAD83 Conus Albers
// and kept in whole millimetres, as exchange files keep them. Every part of an area carries GEOS's
// area of its polygon (its shell less its holes) and a point inside it for its marker.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "shapecore/tests/voronoi_partition.h"
#include "utils/coordinates.h"

namespace real_map {

// Longitude and latitude in degrees to metres: the Albers equal-area conic on the GRS80 ellipsoid,
// standard parallels 29.5 and 45.5, origin at 23 N 96 W, no false origin.
inline TUPoint ConusAlbers(double lonDegrees, double latDegrees) {
  constexpr double a = 6378137, f = 1 / 298.257222101, e2 = f * (2 - f);
  const double e = std::sqrt(e2), radian = std::numbers::pi / 180;
  const auto m = [&](double phi) { return std::cos(phi) / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi)); };
  const auto q = [&](double phi) {
    const double s = std::sin(phi);
    return (1 - e2) * (s / (1 - e2 * s * s) - std::log((1 - e * s) / (1 + e * s)) / (2 * e));
  };
  const double phi1 = 29.5 * radian, phi2 = 45.5 * radian, phi0 = 23 * radian, lambda0 = -96 * radian;
  const double m1 = m(phi1), m2 = m(phi2), q1 = q(phi1), q2 = q(phi2);
  const double n = (m1 * m1 - m2 * m2) / (q2 - q1), c = m1 * m1 + n * q1;
  const double rho0 = a * std::sqrt(c - n * q(phi0)) / n, rho = a * std::sqrt(c - n * q(latDegrees * radian)) / n;
  // The longitude from the central meridian, within half a turn of it.
  const double lambda = std::remainder(lonDegrees * radian - lambda0, 2 * std::numbers::pi);
  const double theta = n * lambda;
  return {rho * std::sin(theta), rho0 - rho * std::cos(theta)};
}

// A part of an area: its rings (the shell first, then its holes), each the arcs it runs along; an
// arc's number, or the one's complement of it for the arc run backwards.
struct Part {
  std::string Name;
  std::vector<std::vector<int>> Rings;
  double Area = 0;      // GEOS's area of the polygon, holes taken out
  TUPoint Inside{};     // a marker inside it
  bool Valid = false;   // GEOS's validity of the polygon
  double FaceArea = 0;  // the area of the face round the marker that GEOS polygonizes from all the arcs
  // Where GEOS's noding of all the arcs puts a node on its rings that no arc ends at: where a line
  // crosses it, touches it or leaves a stretch it shares with it.
  std::vector<TUPoint> Crossings;
  bool Clean() const { return Valid && Crossings.empty(); }
};

struct Topology {
  std::vector<std::vector<TUPoint>> Arcs;  // in metres, whole millimetres
  std::vector<Part> Parts;
};

// The points of a ring, closed, its arcs joined where they meet.
inline std::vector<TUPoint> RingPoints(const Topology& map, const std::vector<int>& arcs) {
  std::vector<TUPoint> ring;
  for (const int ref : arcs) {
    const std::vector<TUPoint>& arc = map.Arcs.at(static_cast<std::size_t>(ref >= 0 ? ref : ~ref));
    std::vector<TUPoint> run(arc);
    if (ref < 0) std::reverse(run.begin(), run.end());
    ring.insert(ring.end(), run.begin() + (ring.empty() ? 0 : 1), run.end());
  }
  return ring;
}

// The points of every ring of a part, the shell first.
inline std::vector<std::vector<TUPoint>> PartRings(const Topology& map, const Part& part) {
  std::vector<std::vector<TUPoint>> rings;
  for (const std::vector<int>& ring : part.Rings) rings.push_back(RingPoints(map, ring));
  return rings;
}

namespace detail {

inline std::vector<int> ArcRefs(const QJsonArray& refs) {
  std::vector<int> out;
  for (const QJsonValue& r : refs) out.push_back(r.toInt());
  return out;
}

// GEOS's area of the part and a point inside it clear of every border; a polygon that GEOS finds
// invalid has its inside point from the valid polygon GEOS makes of it.
inline void Reference(GEOSContextHandle_t ctx, const Topology& map, Part& part) {
  using voronoi_partition::detail::Geom;
  // A ring of fewer than four points (a zero-length arc, a spike there and back) has no area.
  std::vector<std::vector<TUPoint>> rings = PartRings(map, part);
  if (rings.front().size() < 4) return;
  std::erase_if(rings, [](const std::vector<TUPoint>& ring) { return ring.size() < 4; });
  const std::vector<std::vector<TUPoint>> holes(rings.begin() + 1, rings.end());
  Geom polygon = voronoi_partition::detail::Polygon(ctx, rings.front(), holes);
  if (!polygon) throw std::runtime_error(part.Name + ": GEOS makes no polygon of it");
  GEOSArea_r(ctx, polygon.get(), &part.Area);
  part.Valid = GEOSisValid_r(ctx, polygon.get()) == 1;
  if (part.Area == 0) return;
  Geom valid(part.Valid ? GEOSGeom_clone_r(ctx, polygon.get()) : GEOSMakeValid_r(ctx, polygon.get()), {ctx});
  Geom inside(GEOSPointOnSurface_r(ctx, valid.get()), {ctx});
  GEOSGeomGetX_r(ctx, inside.get(), &part.Inside.x);
  GEOSGeomGetY_r(ctx, inside.get(), &part.Inside.y);
  part.Inside = voronoi_partition::detail::Mm(part.Inside);
}

// The nodes of GEOS's noding of the arcs that are no arc's end, on the rings of the parts they lie on.
inline void Crossings(GEOSContextHandle_t ctx, Topology& map, const GEOSGeometry* noded) {
  std::set<voronoi_partition::detail::Key> ends;
  for (const std::vector<TUPoint>& arc : map.Arcs) {
    ends.insert(voronoi_partition::detail::KeyOf(arc.front()));
    ends.insert(voronoi_partition::detail::KeyOf(arc.back()));
  }
  std::vector<TUPoint> nodes;
  for (int i = 0; i < GEOSGetNumGeometries_r(ctx, noded); ++i) {
    const std::vector<TUPoint> line = voronoi_partition::detail::Points(ctx, GEOSGetGeometryN_r(ctx, noded, i));
    for (const TUPoint& end : {line.front(), line.back()})
      if (!ends.contains(voronoi_partition::detail::KeyOf(end)) &&
          std::find(nodes.begin(), nodes.end(), end) == nodes.end())
        nodes.push_back(end);
  }
  for (Part& part : map.Parts)
    for (const std::vector<TUPoint>& ring : PartRings(map, part))
      for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        for (const TUPoint& node : nodes)
          if (std::find(part.Crossings.begin(), part.Crossings.end(), node) == part.Crossings.end() &&
              voronoi_partition::detail::SegmentDistance(node, ring[i], ring[i + 1]) < 1e-6)
            part.Crossings.push_back(node);
}

// The distance within which a new map's layer takes two points as one, in metres.
constexpr double kLayerTolerance = 0.001;

// The crossings of the arcs as they are; the face of every marked part: all the arcs snapped within
// the layer's tolerance and noded where they cross, polygonized.
inline void Faces(GEOSContextHandle_t ctx, Topology& map) {
  using voronoi_partition::detail::Geom;
  std::vector<GEOSGeometry*> lines;
  for (const std::vector<TUPoint>& arc : map.Arcs)
    if (std::any_of(arc.begin(), arc.end(), [&](const TUPoint& p) { return p != arc.front(); }))
      lines.push_back(voronoi_partition::detail::Line(ctx, arc).release());
  Geom all(GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size())),
           {ctx});
  Crossings(ctx, map, Geom(GEOSUnaryUnion_r(ctx, all.get()), {ctx}).get());
  // A vertex within the layer's tolerance of another arc lies on it, as the layer keeps it.
  Geom snapped(GEOSSnap_r(ctx, all.get(), all.get(), kLayerTolerance), {ctx});
  Geom noded(GEOSUnaryUnion_r(ctx, snapped.get()), {ctx});
  const GEOSGeometry* input = noded.get();
  Geom faces(GEOSPolygonize_r(ctx, &input, 1), {ctx});
  if (!faces) throw std::runtime_error("GEOS polygonizes nothing of the arcs");
  GEOSSTRtree* tree = GEOSSTRtree_create_r(ctx, 10);
  for (int f = 0; f < GEOSGetNumGeometries_r(ctx, faces.get()); ++f) {
    const GEOSGeometry* face = GEOSGetGeometryN_r(ctx, faces.get(), f);
    GEOSSTRtree_insert_r(ctx, tree, face, const_cast<GEOSGeometry*>(face));
  }
  for (Part& part : map.Parts) {
    if (part.Area == 0) continue;
    Geom point(GEOSGeom_createPointFromXY_r(ctx, part.Inside.x, part.Inside.y), {ctx});
    struct Query {
      GEOSContextHandle_t ctx;
      const GEOSGeometry* point;
      double area = 0;
    } query{ctx, point.get()};
    GEOSSTRtree_query_r(
        ctx, tree, point.get(),
        [](void* item, void* data) {
          auto& q = *static_cast<Query*>(data);
          if (GEOSContains_r(q.ctx, static_cast<GEOSGeometry*>(item), q.point) == 1)
            GEOSArea_r(q.ctx, static_cast<GEOSGeometry*>(item), &q.area);
        },
        &query);
    part.FaceArea = query.area;
  }
  GEOSSTRtree_destroy_r(ctx, tree);
}

}  // namespace detail

// The areas of the named object of a TopoJSON file, part by part, an area's parts named after it
// ("Mohave 04015", "... part 2"); its arcs decoded with the file's transform and projected.
inline Topology Read(const std::string& path, const char* object) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot open " + path);
  QJsonParseError error{};
  const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
  if (error.error != QJsonParseError::NoError)
    throw std::runtime_error(path + ": " + error.errorString().toStdString());
  const QJsonObject transform = root["transform"].toObject();
  const QJsonArray scale = transform["scale"].toArray(), translate = transform["translate"].toArray();
  Topology map;
  for (const QJsonValue& arc : root["arcs"].toArray()) {
    std::vector<TUPoint> points;
    double x = 0, y = 0;
    for (const QJsonValue& step : arc.toArray()) {
      x += step.toArray()[0].toDouble();
      y += step.toArray()[1].toDouble();
      points.push_back(voronoi_partition::detail::Mm(ConusAlbers(x * scale[0].toDouble() + translate[0].toDouble(),
                                                                 y * scale[1].toDouble() + translate[1].toDouble())));
    }
    map.Arcs.push_back(std::move(points));
  }
  for (const QJsonValue& value : root["objects"].toObject()[object].toObject()["geometries"].toArray()) {
    const QJsonObject area = value.toObject();
    const std::string name =
        area["properties"].toObject()["name"].toString().toStdString() + " " + area["id"].toString().toStdString();
    QJsonArray polygons = area["arcs"].toArray();
    if (area["type"].toString() == "Polygon") polygons = QJsonArray{polygons};
    for (qsizetype p = 0; p < polygons.size(); ++p) {
      Part part;
      part.Name = name + (p > 0 ? " part " + std::to_string(p + 1) : "");
      for (const QJsonValue& ring : polygons[p].toArray()) part.Rings.push_back(detail::ArcRefs(ring.toArray()));
      map.Parts.push_back(std::move(part));
    }
  }
  const voronoi_partition::detail::Geos geos;
  for (Part& part : map.Parts) detail::Reference(*geos, map, part);
  detail::Faces(*geos, map);
  return map;
}

}  // namespace real_map
