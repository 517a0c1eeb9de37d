// The entities placed at one point: points, lines, circles and arcs. Texts and inserts, which
// build on Point_, have files of their own.
#pragma once

#include "drawlink/dxf_entity.h"

namespace drawlink {

class Point_ : public DXF_Entity {
public:
  // A point lies in world coordinates whatever its extrusion: it keeps no object matrix. Its
  // heirs placed in an object's plane (texts, circles, arcs) keep theirs.
  Point_(const Point3D& OCS, const Point3D& p, int col);

  Point3D p1;

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  void DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  void translate(const Point3D& t) override;
  void quantize_coords(double q, int mask) override;
  std::string class_name() const override { return "Point_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  void max_min_extents(Point3D& emax, Point3D& emin) const override;
  double closest_vertex_square_distance_2D(const Point3D& p) const override;
  Point3D closest_vertex(const Point3D& p) const override;
  bool Move_point(const Point3D& old_point, const Point3D& new_point) override;
  void count_into(DXF_Counters& counters) const override;

protected:
  // The class head, the axis line and p1.
  std::string point_details() const;
  // The head and p1.
  void write_point(DXF_Output& file, const std::string& layer_name) const;
};

class Line_ : public Point_ {
public:
  Line_(const Point3D& p1, const Point3D& p2, int col);

  Point3D p2;

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  void DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  void translate(const Point3D& t) override;
  void quantize_coords(double q, int mask) override;
  int count_points() const override { return 2; }
  int count_lines() const override { return 1; }
  std::string class_name() const override { return "Line_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  void max_min_extents(Point3D& emax, Point3D& emin) const override;
  double closest_vertex_square_distance_2D(const Point3D& p) const override;
  Point3D closest_vertex(const Point3D& p) const override;
  bool Move_point(const Point3D& old_point, const Point3D& new_point) override;
  void count_into(DXF_Counters& counters) const override;
};

class Polyline_;

class Circle_ : public Point_ {
public:
  Circle_(const Point3D& OCS, const Point3D& centre, double radius, int col);
  // Fitted to the vertices: their mean as the centre, their mean distance from it as the radius;
  // DXF_exception for a polyline without vertices.
  explicit Circle_(const Polyline_& polyline);

  double radius;

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  std::string class_name() const override { return "Circle_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  void max_min_extents(Point3D& emax, Point3D& emin) const override;
  bool is_point_inside_object2D(const Point3D& p) const override;

protected:
  // The box of the circle on the canvas, or nothing when it is too small to draw.
  bool canvas_box(const coord_convert& map_fn, pMatrix M, QPoint& A, QPoint& B) const;
  void write_circle(DXF_Output& file, const std::string& layer_name) const;
};

class Arc_ : public Circle_ {
public:
  // Angles in degrees, counter-clockwise; kept in radians.
  Arc_(const Point3D& OCS, const Point3D& centre, double radius, double angle1, double angle2, int col);

  double angle1, angle2;

  void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const override;
  std::string class_name() const override { return "Arc_"; }
  void write_to_DXF(DXF_Output& file, const std::string& layer_name) const override;
  std::string details() const override;
  void max_min_extents(Point3D& emax, Point3D& emin) const override;
  bool is_point_inside_object2D(const Point3D& p) const override { return false; }
};

double degrees_to_radians(double degrees);
double radians_to_degrees(double radians);

}  // namespace drawlink
