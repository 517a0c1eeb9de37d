// DXF_Entity: the base of every entity of a DXF drawing in memory. An entity knows its colour and
// object coordinate system, draws itself through a QPainter and a mapping the caller gives, measures
// its extents, finds its nearest vertex, describes itself and writes its groups.
#pragma once

#include <QPoint>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawlink/colours.h"
#include "drawlink/dxf_utils.h"

class QPainter;

namespace drawlink {

class DXF_Output;
class Entity_List;

// Maps a point, through the matrix when it is not null, onto the canvas.
using coord_convert = std::function<QPoint(const Point3D&, pMatrix)>;

// Colour indexes of group 62 with a meaning of their own.
inline constexpr int kColourByBlock = 0;
inline constexpr int kColourByLayer = 256;

// What a drawing holds, by kind; a drawing adds up its own (DXF_Object::counters).
struct DXF_Counters {
  int entities_in_existence = 0;
  int num_of_points = 0;  // points and everything placed at one: texts, inserts, lines, circles
  int num_of_texts = 0;   // texts, attributes and attribute definitions
  int num_of_lines = 0;
  int num_of_polylines = 0;  // polylines, faces, solids and polygon meshes
};

// Returned by the nearest-vertex searches when there is nothing to be near.
inline constexpr double kNoVertexDistance = 1e10;

class DXF_Entity {
public:
  DXF_Entity();
  virtual ~DXF_Entity();
  DXF_Entity(const DXF_Entity&) = delete;
  DXF_Entity& operator=(const DXF_Entity&) = delete;

  Colour colour = 0;
  int colour_index = 0;
  Point3D OCS_axis = WCS_Z;
  // The line of the file where the entity's name stands; 0 for one not read from a file.
  int line = 0;
  // Object to world; null when the entity lies in world coordinates.
  pMatrix OCS_WCS() const { return OCS_WCS_.get(); }

  // The arbitrary-axis rule: no matrix for the world's z axis.
  virtual void init_OCS_WCS_matrix(const Point3D& OCS);
  // Links the inserts to the blocks of the drawing; other entities ignore it.
  virtual void update_block_links(Entity_List* blocks) {}
  virtual void Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const = 0;
  virtual void DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const = 0;
  // colour from the palette (kAciPalette) of |c|; by block and by layer (0, 256) are black.
  virtual void setcolour_index(int c);
  // colour_index: the lowest index 1 to 255 of exactly that colour, 0 when none has it.
  virtual void setcolour(Colour col);
  virtual void translate(const Point3D& t);
  // Coordinates selected by the mask (kQuantizeX, kQuantizeY, kQuantizeZ) to multiples of 1/q.
  virtual void quantize_coords(double q, int mask);
  virtual int count_points() const { return 1; }
  virtual int count_lines() const { return 0; }
  virtual int count_polys_open() const { return 0; }
  virtual int count_polys_closed() const { return 0; }
  // The class name without its underscore ("Point_", "Polyline_"), the name of its entity list.
  virtual std::string class_name() const = 0;
  // The DXF entity name: the class name in upper case without its last character.
  virtual std::string proper_name() const;
  void write_DXF_Point(DXF_Output& file, int code, const Point3D& p) const;
  virtual void write_to_DXF(DXF_Output& file, const std::string& layer_name) const = 0;
  // Lines joined by CR LF.
  virtual std::string details() const = 0;
  virtual void max_min_extents(Point3D& emax, Point3D& emin) const = 0;
  virtual double closest_vertex_square_distance_2D(const Point3D& p) const = 0;
  virtual Point3D closest_vertex(const Point3D& p) const = 0;
  virtual bool is_point_inside_object2D(const Point3D& p) const { return false; }
  virtual bool Move_point(const Point3D& old_point, const Point3D& new_point) { return false; }
  virtual void count_into(DXF_Counters& counters) const { ++counters.entities_in_existence; }

  static constexpr int kQuantizeX = 1, kQuantizeY = 2, kQuantizeZ = 4;

  // The object axes x and y of the arbitrary-axis rule for the extrusion N.
  static void arbitrary_axes(const Point3D& N, Point3D& Ax, Point3D& Ay);

protected:
  // 0/name, 8/layer, 62/colour index and, with an object matrix, the extrusion 210/220/230.
  void write_head(DXF_Output& file, const std::string& layer_name) const;
  // "OCS Axis" with the extrusion, or "WCS" for an entity in world coordinates.
  std::string axis_line() const;
  // The name of the class, then the axis line.
  std::string details_head() const { return class_name() + "\r\n" + axis_line(); }

  // The coordinates of p that the mask selects, to multiples of 1/q.
  static void quantize_point(Point3D& p, double q, int mask);
  void set_OCS_WCS(const Matrix& m) { OCS_WCS_ = std::make_unique<Matrix>(m); }
  // The error of an operation the class does not have.
  [[noreturn]] void abstract_call(const std::string& operation) const;

private:
  std::unique_ptr<Matrix> OCS_WCS_;
};

using Entities = std::vector<std::unique_ptr<DXF_Entity>>;

// Lines joined by CR LF, the line end of the descriptions.
std::string join_lines(const std::vector<std::string>& lines);

// Drawing helpers shared by the entity kinds.
namespace draw {
void set_pen(QPainter& canvas, Colour colour);
// The vertex mark: two short diagonals through the point.
void cross(QPainter& canvas, QPoint p);
}  // namespace draw

}  // namespace drawlink
