// The behaviour every entity shares: colours, the object coordinate system, the head of its groups.
#include "drawlink/dxf_entity.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "drawlink/dxf_output.h"

namespace drawlink {

namespace {

// Below this in x and in y an extrusion counts as the world's z axis: its x axis comes from WCS_Y.
constexpr double kArbitraryAxisLimit = 1.0 / 64;
constexpr int kPaletteColours = static_cast<int>(kAciPalette.size());
// The vertex mark reaches two pixels up and left and three down and right, its far ends excluded.
constexpr int kCrossBack = 2, kCrossReach = 2;

}  // namespace

DXF_Entity::DXF_Entity() = default;
DXF_Entity::~DXF_Entity() = default;

void DXF_Entity::arbitrary_axes(const Point3D& N, Point3D& Ax, Point3D& Ay) {
  const Point3D& W = std::fabs(N.x) < kArbitraryAxisLimit && std::fabs(N.y) < kArbitraryAxisLimit ? WCS_Y : WCS_Z;
  Ax = normalize(cross(W, N));
  Ay = normalize(cross(N, Ax));
}

void DXF_Entity::quantize_point(Point3D& p, double q, int mask) {
  if (mask & kQuantizeX) p.x = quantize(p.x, q);
  if (mask & kQuantizeY) p.y = quantize(p.y, q);
  if (mask & kQuantizeZ) p.z = quantize(p.z, q);
}

void DXF_Entity::init_OCS_WCS_matrix(const Point3D& OCS) {
  OCS_axis = OCS;
  if (p1_eq_p2_3D(OCS, WCS_Z)) return;
  Point3D Ax, Ay;
  arbitrary_axes(OCS, Ax, Ay);
  set_OCS_WCS(CreateTransformation(Ax, Ay, OCS));
}

void DXF_Entity::setcolour_index(int c) {
  colour_index = c;
  const int index = std::abs(c);
  colour = index < kPaletteColours ? kAciPalette[static_cast<std::size_t>(index)] : kAciPalette[0];
}

void DXF_Entity::setcolour(Colour col) {
  colour = col;
  const int nearest = NearestAciIndex(col);
  colour_index = kAciPalette[static_cast<std::size_t>(nearest)] == col ? nearest : 0;
}

void DXF_Entity::abstract_call(const std::string& operation) const {
  throw DXF_exception("Операцията " + operation + " не е определена за " + class_name());
}

void DXF_Entity::translate(const Point3D& t) { abstract_call("translate"); }

void DXF_Entity::quantize_coords(double q, int mask) { abstract_call("quantize_coords"); }

std::string DXF_Entity::proper_name() const {
  std::string name = class_name();
  name.pop_back();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void DXF_Entity::write_DXF_Point(DXF_Output& file, int code, const Point3D& p) const {
  file.real_group(code, p.x);
  file.real_group(code + 10, p.y);
  file.real_group(code + 20, p.z);
}

void DXF_Entity::write_head(DXF_Output& file, const std::string& layer_name) const {
  file.text_group(0, proper_name());
  file.text_group(8, layer_name);
  file.int_group(62, colour_index);
  if (OCS_WCS_) write_DXF_Point(file, 210, OCS_axis);
}

std::string DXF_Entity::axis_line() const { return OCS_WCS_ ? "OCS Axis " + Point3DToStr(OCS_axis) : "WCS"; }

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

namespace draw {

void set_pen(QPainter& canvas, Colour colour) {
  const QColor wanted(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  if (canvas.pen().color() != wanted) canvas.setPen(QPen(wanted, 0));
}

void cross(QPainter& canvas, QPoint p) {
  canvas.drawLine(p.x() - kCrossBack, p.y() - kCrossBack, p.x() + kCrossReach, p.y() + kCrossReach);
  canvas.drawLine(p.x() - kCrossBack, p.y() + kCrossBack, p.x() + kCrossReach, p.y() - kCrossReach);
}

}  // namespace draw

}  // namespace drawlink
