// Points, lines, circles and arcs.
#include "drawlink/dxf_points.h"

#include <QPainter>
#include <QRect>

#include <cmath>
#include <numbers>

#include "drawlink/dxf_output.h"
#include "drawlink/dxf_polylines.h"

namespace drawlink {

namespace {

// Implements points, lines, circles and arcs as a chain: lines and circles build on the point, and
// arcs on the circle. Many derived methods let the base handle p1 or the radius and then add their
// own part, so a change in a Point_ or Circle_ method reaches the others too. Drawing combines the
// entity's own plane with the OCS passed in and maps the points to canvas pixels. Arc angles are
// taken and written in degrees but held in radians.
constexpr double kQuarterTurn = 90;
constexpr double kFullTurnDegrees = 360;
// Qt measures arcs in sixteenths of a degree.
constexpr int kQtAngleUnit = 16;

// The angle brought into 0 to below 360 degrees.
double FullTurnRemainder(double degrees) {
  // fmod keeps the sign of its first argument, so a negative rest is lifted by one turn: -90 gives
  // 270, and 450 gives 90.
  const double r = std::fmod(degrees, kFullTurnDegrees);
  return r < 0 ? r + kFullTurnDegrees : r;
}

// Replaces p by new_point when it is old_point exactly.
bool MoveIfAt(Point3D& p, const Point3D& old_point, const Point3D& new_point) {
  if (!p1_eq_p2_3D(p, old_point)) return false;
  p = new_point;
  return true;
}

}  // namespace

double degrees_to_radians(double degrees) { return degrees * std::numbers::pi / 180; }
double radians_to_degrees(double radians) { return radians * 180 / std::numbers::pi; }

// Point_

Point_::Point_(const Point3D& OCS, const Point3D& p, int col) : p1(p) { setcolour_index(col); }

void Point_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  draw::cross(canvas, map_fn(p1, M));
}

void Point_::DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  // The qualified call bypasses overriding, so a class that inherits this method gets a cross at
  // p1 and not its own shape.
  Point_::Draw(canvas, map_fn, OCS);
}

void Point_::translate(const Point3D& t) { p1 = p1_plus_p2(p1, t); }

void Point_::quantize_coords(double q, int mask) { quantize_point(p1, q, mask); }

// Kept apart from write_to_DXF so that lines, circles and arcs can write the common head and group
// 10 first and add their own groups after it.
void Point_::write_point(DXF_Output& file, const std::string& layer_name) const {
  write_head(file, layer_name);
  write_DXF_Point(file, 10, p1);
}

void Point_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const { write_point(file, layer_name); }

std::string Point_::point_details() const { return details_head() + "\r\n" + Point3DToStr(p1); }

std::string Point_::details() const { return point_details(); }

void Point_::max_min_extents(Point3D& emax, Point3D& emin) const {
  max_bound(emax, p1);
  min_bound(emin, p1);
}

double Point_::closest_vertex_square_distance_2D(const Point3D& p) const { return sq_dist2D(p, p1); }

Point3D Point_::closest_vertex(const Point3D& p) const { return p1; }

bool Point_::Move_point(const Point3D& old_point, const Point3D& new_point) {
  return MoveIfAt(p1, old_point, new_point);
}

void Point_::count_into(DXF_Counters& counters) const {
  DXF_Entity::count_into(counters);
  ++counters.num_of_points;
}

// Line_

Line_::Line_(const Point3D& p1, const Point3D& p2, int col) : Point_(WCS_Z, p1, col), p2(p2) {}

void Line_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  canvas.drawLine(map_fn(p1, M), map_fn(p2, M));
}

void Line_::DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  draw::cross(canvas, map_fn(p1, M));
  draw::cross(canvas, map_fn(p2, M));
}

void Line_::translate(const Point3D& t) {
  Point_::translate(t);
  p2 = p1_plus_p2(p2, t);
}

void Line_::quantize_coords(double q, int mask) {
  Point_::quantize_coords(q, mask);
  quantize_point(p2, q, mask);
}

void Line_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  write_point(file, layer_name);
  write_DXF_Point(file, 11, p2);
}

std::string Line_::details() const { return point_details() + "\r\n" + Point3DToStr(p2); }

void Line_::max_min_extents(Point3D& emax, Point3D& emin) const {
  Point_::max_min_extents(emax, emin);
  max_bound(emax, p2);
  min_bound(emin, p2);
}

double Line_::closest_vertex_square_distance_2D(const Point3D& p) const {
  return dmin(sq_dist2D(p, p1), sq_dist2D(p, p2));
}

// At equal distances the comparison is false and p2 is returned.
Point3D Line_::closest_vertex(const Point3D& p) const { return sq_dist2D(p, p2) > sq_dist2D(p, p1) ? p1 : p2; }

bool Line_::Move_point(const Point3D& old_point, const Point3D& new_point) {
  // The test stops at the first match, so when both ends lie at old_point only p1 moves.
  return Point_::Move_point(old_point, new_point) || MoveIfAt(p2, old_point, new_point);
}

void Line_::count_into(DXF_Counters& counters) const {
  Point_::count_into(counters);
  ++counters.num_of_lines;
}

// Circle_

Circle_::Circle_(const Point3D& OCS, const Point3D& centre, double radius, int col)
    : Point_(OCS, centre, col), radius(radius) {
  // The centre and the angles are in the object's plane.
  init_OCS_WCS_matrix(OCS);
}

namespace {

Point3D MeanOf(const std::vector<Point3D>& points) {
  // Refuses an empty list before the division by its size. MeanDistance has no such test and
  // relies on this one having run first.
  if (points.empty()) throw DXF_exception("Окръжност не може да се построи по линия без върхове");
  Point3D sum = origin3D;
  for (const Point3D& p : points) sum = p1_plus_p2(sum, p);
  return p1_x_n(sum, 1.0 / static_cast<double>(points.size()));
}

double MeanDistance(const std::vector<Point3D>& points, const Point3D& centre) {
  double sum = 0;
  for (const Point3D& p : points) sum += dist3D(p, centre);
  return sum / static_cast<double>(points.size());
}

}  // namespace

// The base is built before radius, so p1 already holds the mean vertex when MeanDistance uses it.
// Vertices (0,0), (2,0), (2,2), (0,2) give the centre (1,1) and a radius of about 1.41.
Circle_::Circle_(const Polyline_& polyline)
    : Point_(WCS_Z, MeanOf(polyline.vertex_block), polyline.colour_index),
      radius(MeanDistance(polyline.vertex_block, p1)) {}

// Maps two opposite corners of the box around the centre; canvas y grows downwards, so B has to
// lie above A. True only when the corners are more than one pixel apart both ways: x from 10 to 11
// fails, 10 to 12 passes. A is set in either case, since the callers draw it as a single point on
// false.
bool Circle_::canvas_box(const coord_convert& map_fn, pMatrix M, QPoint& A, QPoint& B) const {
  A = map_fn(p1_minus_p2(p1, {radius, radius, radius}), M);
  B = map_fn(p1_plus_p2(p1, {radius, radius, radius}), M);
  return A.x() + 1 < B.x() && B.y() + 1 < A.y();
}

void Circle_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  QPoint A, B;
  if (canvas_box(map_fn, M, A, B))
    canvas.drawEllipse(QRect(QPoint(A.x(), B.y()), QPoint(B.x(), A.y())));
  else
    canvas.drawPoint(A);
}

void Circle_::write_circle(DXF_Output& file, const std::string& layer_name) const {
  write_point(file, layer_name);
  file.real_group(40, radius);
}

void Circle_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const { write_circle(file, layer_name); }

std::string Circle_::details() const { return point_details() + "\r\nRadius = " + float_out(radius); }

void Circle_::max_min_extents(Point3D& emax, Point3D& emin) const {
  // Two opposite corners of the square around the circle are enough, because the bounds are taken
  // per axis.
  const Point3D corners[] = {p1_plus_p2(p1, {radius, radius, 0}), p1_minus_p2(p1, {radius, radius, 0})};
  for (const Point3D& c : corners) {
    max_bound(emax, c);
    min_bound(emin, c);
  }
}

// A point exactly on the rim counts as inside.
bool Circle_::is_point_inside_object2D(const Point3D& p) const { return dist2D(p, p1) <= radius; }

// Arc_

Arc_::Arc_(const Point3D& OCS, const Point3D& centre, double radius, double angle1, double angle2, int col)
    : Circle_(OCS, centre, radius, col), angle1(degrees_to_radians(angle1)), angle2(degrees_to_radians(angle2)) {}

void Arc_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  QPoint A, B;
  if (!canvas_box(map_fn, M, A, B)) {
    canvas.drawPoint(A);
    return;
  }
  // S and E only give directions for the angles below; the size of the drawn arc comes from the
  // box.
  const QPoint S = map_fn(p1_plus_p2(p1, {radius * std::cos(angle1), radius * std::sin(angle1), radius}), M);
  const QPoint E = map_fn(p1_plus_p2(p1, {radius * std::cos(angle2), radius * std::sin(angle2), radius}), M);
  // From the ray through S counter-clockwise, as seen on the canvas, to the ray through E.
  const QRect box(QPoint(A.x(), B.y()), QPoint(B.x(), A.y()));
  const QPointF c = QRectF(box).center();
  // The y difference is reversed because canvas y grows downwards while drawArc counts angles
  // counter-clockwise. Measuring the mapped points, not angle1 itself, lets the start follow a
  // turn made by the matrix.
  const auto seen = [&c](QPoint p) { return radians_to_degrees(std::atan2(c.y() - p.y(), p.x() - c.x())); };
  const double start = seen(S);
  // The remainder makes the span run forward across the zero direction: start -10 and end 20 give
  // 30, passed to Qt as -160 and 480. Ends on the same ray give 0, which is drawn as a full turn.
  double span = FullTurnRemainder(seen(E) - start);
  if (span == 0) span = kFullTurnDegrees;
  canvas.drawArc(box, static_cast<int>(std::lround(start * kQtAngleUnit)),
                 static_cast<int>(std::lround(span * kQtAngleUnit)));
}

void Arc_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  write_circle(file, layer_name);
  // The angles are held in radians, while DXF groups 50 and 51 are in degrees.
  file.real_group(50, radians_to_degrees(angle1));
  file.real_group(51, radians_to_degrees(angle2));
}

std::string Arc_::details() const {
  return Circle_::details() + "\r\nAngle 1 = " + float_out(angle1) + "\r\nAngle 2 = " + float_out(angle2);
}

void Arc_::max_min_extents(Point3D& emax, Point3D& emin) const {
  const auto at = [this](double radians) {
    return Point3D{p1.x + radius * std::cos(radians), p1.y + radius * std::sin(radians), 0};
  };
  const auto widen = [&emax, &emin](const Point3D& p) {
    max_bound(emax, p);
    min_bound(emin, p);
  };
  widen(at(angle1));
  widen(at(angle2));
  // Every quarter of the circle strictly inside the arc, also where the arc goes round from one
  // quarter back into it.
  const double start = FullTurnRemainder(radians_to_degrees(angle1));
  // The sweep and the quarters are both measured from the start, so an arc across 0 needs no case
  // of its own. From 300 to 100 the sweep is 160: quarters 0 and 90 lie at 60 and 150 and widen
  // the box, while 180 and 270 lie at 240 and 330 and do not.
  double sweep = FullTurnRemainder(radians_to_degrees(angle2) - start);
  if (sweep == 0) sweep = kFullTurnDegrees;  // ends that meet close the circle
  for (double quarter = 0; quarter < kFullTurnDegrees; quarter += kQuarterTurn) {
    const double along = FullTurnRemainder(quarter - start);
    if (along > 0 && along < sweep) widen(at(degrees_to_radians(quarter)));
  }
}

}  // namespace drawlink
