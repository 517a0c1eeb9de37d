// Polylines and the entities kept as vertex lists: 3D faces, solids, polygon meshes and polyface
// meshes.
#pragma once

#include <array>
#include <vector>

#include "drawlink/dxf_entity.h"

namespace drawlink {

class Polyline_ : public DXF_Entity {
public:
  // A polyline given open whose last vertex repeats the first exactly is closed, the repeat dropped.
  Polyline_(const Point3D& OCS, int count, const Point3D* points, int col, bool closed);

  static constexpr int kMaxAttribs = 16;

  bool closed;
  std::vector<Point3D> vertex_block;
  // The bulge of the segment from each vertex to the next (the tangent of a quarter of its arc's
  // angle, positive counter-clockwise): one per vertex, or none when every segment is straight.
  std::vector<double> bulges;
  int numattrs = 0;
  std::array<double, kMaxAttribs> attrib_values{};

  int numvertices() const { return static_cast<int>(vertex_block.size()); }
  double bulge(int i) const { return bulges.empty() ? 0.0 : bulges[static_cast<std::size_t>(i)]; }

  // The mean of the three vertices; Exception for any other count.
  Point3D triangle_centre() const;
  void set_attrib(int i, double value);
  double get_attrib(int i) const;
  void copy_attribs(Polyline_& dest) const;

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  void DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  void translate(const Point3D& t) override;
  void quantize_coords(double q, int mask) override;
  int count_points() const override { return numvertices(); }
  int count_lines() const override { return numvertices(); }
  int count_polys_open() const override { return closed ? 0 : 1; }
  int count_polys_closed() const override { return closed ? 1 : 0; }
  std::string class_name() const override { return "Polyline_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  void max_min_extents(Point3D& emax, Point3D& emin) const override;
  double closest_vertex_square_distance_2D(const Point3D& p) const override;
  Point3D closest_vertex(const Point3D& p) const override;
  // The even-odd rule over the edges of a closed polyline.
  bool is_point_inside_object2D(const Point3D& p) const override;
  bool Move_point(const Point3D& old_point, const Point3D& new_point) override;
  void count_into(DXF_Counters& counters) const override;

protected:
  // The vertices as given, without the closing rule: meshes keep their grid.
  struct AsGiven {};
  Polyline_(AsGiven, int count, const Point3D* points, int col);

  std::vector<QPoint> mapped(const coord_convert& map_fn, pMatrix M) const;
  // 0/name, 8/layer, 62/colour, without the extrusion: the faces and meshes lie in the world.
  void write_world_head(DXF_Output& file, const std::string& layer_name) const;
};

class Face3D_ : public Polyline_ {
public:
  Face3D_(int count, const Point3D* points, int col, bool closed);

  std::string class_name() const override { return "Face3D_"; }
  std::string proper_name() const override { return "3DFACE"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;

protected:
  void write_corners(DXF_Output& file, const std::string& layer_name) const;
};

class Solid_ : public Face3D_ {
public:
  Solid_(const Point3D& OCS, int count, const Point3D* points, int col, double thickness);

  double thickness;

  std::string class_name() const override { return "Solid_"; }
  std::string proper_name() const override { return "SOLID"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
};

class Polygon_mesh_ : public Polyline_ {
public:
  static constexpr int kClosedM = 1, kClosedN = 32;  // the bits of the mesh flags

  // M rows of N vertices.
  Polygon_mesh_(int count, int M, int N, const Point3D* points, int flags, int col);

  int M, N;
  bool closeM, closeN;

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  std::string class_name() const override { return "Polygon_mesh_"; }
  std::string proper_name() const override { return "POLYLINE"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
};

// Four 0-based vertex indices, kAbsentCorner for a corner the face lacks.
struct polyface {
  std::array<int, 4> index;
};

class Polyface_mesh_ : public Polyline_ {
public:
  static constexpr int kAbsentCorner = -1;

  Polyface_mesh_(int count, int nfaces, const Point3D* points, const polyface* faces, int col);

  std::vector<polyface> faces;
  int numfaces() const { return static_cast<int>(faces.size()); }

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  std::string class_name() const override { return "Polyface_mesh_"; }
  std::string proper_name() const override { return "POLYLINE"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  // A polyface mesh is no polyline of the drawing.
  void count_into(DXF_Counters& counters) const override { DXF_Entity::count_into(counters); }
};

}  // namespace drawlink
