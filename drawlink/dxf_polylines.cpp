// Polylines, faces, solids and meshes.
#include "drawlink/dxf_polylines.h"

#include <QPainter>

#include <algorithm>

#include "drawlink/dxf_output.h"

namespace drawlink {

namespace {

// Group 70 of a polyline and of its vertices (release 12 writes 3D polylines).
constexpr int kPolylineOpen = 8, kPolylineClosed = 9, kPolylineVertex = 32;
constexpr int kMeshFlag = 16, kMeshVertex = 64;
// A vertex record of a polyface mesh carries 192 = 128 + 64 and a face record 128 alone, so bit 64
// tells them apart. DXF_Reader tests bit 128 on every member of the sequence, which both kinds
// pass.
constexpr int kPolyfaceFlag = 64, kPolyfaceVertex = 192, kPolyfaceFace = 128;
// Group 66: vertices follow.
constexpr int kVerticesFollow = 1;
// The corners of a 3D face or a solid: a triangle repeats its third.
constexpr int kTriangle = 3;

}  // namespace

// Polyline_

Polyline_::Polyline_(const Point3D& OCS, int count, const Point3D* points, int col, bool closed)
    : Polyline_(AsGiven{}, count, points, col) {
  init_OCS_WCS_matrix(OCS);
  this->closed = closed;
  // Four points A, B, C, A given open become three vertices and closed. Given closed, the repeat
  // stays. Since the count can shrink here, bulges are to be filled afterwards and sized by
  // numvertices(), as DXF_Reader::polyline_of does.
  if (!closed && count >= 1 && p1_eq_p2_3D(points[0], points[count - 1])) {
    this->closed = true;
    vertex_block.pop_back();
  }
}

// Copies the points, so the caller keeps its array, which must hold count of them. No object
// matrix is set up here: the public constructor does that itself, and the meshes stay in world
// coordinates.
Polyline_::Polyline_(AsGiven, int count, const Point3D* points, int col)
    : closed(false), vertex_block(points, points + count) {
  setcolour_index(col);
}

Point3D Polyline_::triangle_centre() const {
  if (numvertices() != kTriangle) throw Exception("Shouldn't call this for non triangular facets");
  return p1_x_n(p1_plus_p2(p1_plus_p2(vertex_block[0], vertex_block[1]), vertex_block[2]), 1.0 / kTriangle);
}

void Polyline_::set_attrib(int i, double value) {
  if (i < 0 || i >= kMaxAttribs) throw DXF_exception("Линията има само " + std::to_string(kMaxAttribs) + " стойности");
  attrib_values[i] = value;
  // One past the highest index set, not the number of calls: setting only index 4 gives 5, and
  // indices 0 to 3 then read as their initial 0.
  numattrs = imax(numattrs, i + 1);
}

// Unlike set_attrib, an index out of range is no error here: it reads as 0, just like a value
// never set.
double Polyline_::get_attrib(int i) const { return i >= 0 && i < numattrs ? attrib_values[i] : 0; }

void Polyline_::copy_attribs(Polyline_& dest) const {
  dest.numattrs = numattrs;
  dest.attrib_values = attrib_values;
}

// Keeps one canvas point per vertex in the same order, because the meshes look their corners up in
// the result by vertex index.
std::vector<QPoint> Polyline_::mapped(const coord_convert& map_fn, pMatrix M) const {
  // All vertices, however many: the canvas takes a polygon of any length.
  std::vector<QPoint> points;
  points.reserve(vertex_block.size());
  for (const Point3D& v : vertex_block) points.push_back(map_fn(v, M));
  return points;
}

void Polyline_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  // M may refer to buffer, so buffer has to stay in scope for as long as M is used.
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  const std::vector<QPoint> points = mapped(map_fn, M);
  if (closed)
    canvas.drawPolygon(points.data(), static_cast<int>(points.size()));
  else
    canvas.drawPolyline(points.data(), static_cast<int>(points.size()));
}

void Polyline_::DrawVertices(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  for (const QPoint& p : mapped(map_fn, M)) draw::cross(canvas, p);
}

void Polyline_::translate(const Point3D& t) {
  for (Point3D& v : vertex_block) v = p1_plus_p2(v, t);
}

void Polyline_::quantize_coords(double q, int mask) {
  for (Point3D& v : vertex_block) quantize_point(v, q, mask);
}

void Polyline_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  // Fewer than two distinct vertices make no line that readers take: a single place is written as
  // the point it is, no vertex as nothing.
  const bool line = std::any_of(vertex_block.begin(), vertex_block.end(),
                                [this](const Point3D& v) { return !p1_eq_p2_3D(v, vertex_block.front()); });
  if (!line) {
    // Without vertices any_of finds nothing either, so this test has to come before front() is
    // used below.
    if (vertex_block.empty()) return;
    file.text_group(0, "POINT");
    file.text_group(8, layer_name);
    file.int_group(62, colour_index);
    // A POINT is kept in world coordinates, so the vertex is first taken out of the object's plane
    // when there is one.
    write_DXF_Point(file, 10, OCS_WCS() ? TransformPoint(*OCS_WCS(), vertex_block.front()) : vertex_block.front());
    return;
  }
  write_head(file, layer_name);
  file.int_group(66, kVerticesFollow);
  file.int_group(70, closed ? kPolylineClosed : kPolylineOpen);
  for (int i = 0; i < numvertices(); ++i) {
    file.text_group(0, "VERTEX");
    file.text_group(8, layer_name);
    file.int_group(70, kPolylineVertex);
    write_DXF_Point(file, 10, vertex_block[static_cast<std::size_t>(i)]);
    // Group 42 is left out for a straight segment, which DXF_Reader reads back as 0. bulge(i)
    // needs bulges to be empty or to hold an entry for each vertex.
    if (bulge(i) != 0) file.number_group(42, default_real_text(bulge(i)));
  }
  // The sequence must end with this record: DXF_Reader::next_in_sequence treats any other entity
  // after the vertices as a broken polyline.
  file.text_group(0, "SEQEND");
}

std::string Polyline_::details() const {
  std::vector<std::string> lines = {details_head(), closed ? "Closed" : "Open"};
  for (const Point3D& v : vertex_block) lines.push_back(Point3DToStr(v));
  return join_lines(lines);
}

void Polyline_::max_min_extents(Point3D& emax, Point3D& emin) const {
  // The bounds are carried on from the caller and not reset, so one pair can pass through many
  // entities, as in DXF_Reader::scan_extents. Without vertices they stay as they were.
  for (const Point3D& v : vertex_block) {
    max_bound(emax, v);
    min_bound(emin, v);
  }
}

double Polyline_::closest_vertex_square_distance_2D(const Point3D& p) const {
  double best = kNoVertexDistance;
  for (const Point3D& v : vertex_block) best = dmin(best, sq_dist2D(p, v));
  return best;
}

// The first of several equally near vertices wins. Without vertices the result is the origin,
// which looks like a real vertex; closest_vertex_square_distance_2D returns kNoVertexDistance in
// that case.
Point3D Polyline_::closest_vertex(const Point3D& p) const {
  double best = kNoVertexDistance;
  Point3D found = origin3D;
  for (const Point3D& v : vertex_block)
    if (const double d = sq_dist2D(p, v); d < best) best = d, found = v;
  return found;
}

bool Polyline_::is_point_inside_object2D(const Point3D& p) const {
  if (!closed || vertex_block.empty()) return false;
  bool inside = false;
  // Starting from the last vertex brings in the edge that closes the outline.
  const Point3D* u = &vertex_block.back();
  for (const Point3D& v : vertex_block) {
    // Counts the edges crossed by a ray from p towards larger x. Each edge includes its lower end
    // and excludes its upper one, so a corner the outline passes through at p's height counts
    // once, and a horizontal edge is passed over before the division by its zero height. For the
    // square (0,0), (4,0), (4,4), (0,4) and p = (1,2), only the edge at x = 4 lies to the right:
    // one crossing, inside.
    if (((v.y <= p.y && p.y < u->y) || (u->y <= p.y && p.y < v.y)) &&
        v.x + (u->x - v.x) * (p.y - v.y) / (u->y - v.y) > p.x)
      inside = !inside;
    u = &v;
  }
  return inside;
}

// Moves only the first vertex equal to old_point; others at the same place stay. False means that
// none matched and nothing changed.
bool Polyline_::Move_point(const Point3D& old_point, const Point3D& new_point) {
  for (Point3D& v : vertex_block)
    if (p1_eq_p2_3D(v, old_point)) {
      v = new_point;
      return true;
    }
  return false;
}

void Polyline_::count_into(DXF_Counters& counters) const {
  DXF_Entity::count_into(counters);
  ++counters.num_of_polylines;
}

// proper_name() is virtual, so this one head serves 3DFACE, SOLID and the POLYLINE of both meshes.
void Polyline_::write_world_head(DXF_Output& file, const std::string& layer_name) const {
  file.text_group(0, proper_name());
  file.text_group(8, layer_name);
  file.int_group(62, colour_index);
}

// Face3D_

Face3D_::Face3D_(int count, const Point3D* points, int col, bool closed)
    : Polyline_(WCS_Z, count, points, col, closed) {}

// Corner i goes to point group 10 + i, which leaves room for four corners, groups 10 to 13. A
// triangle fills 10, 11 and 12, and its third corner goes out again as 13.
void Face3D_::write_corners(DXF_Output& file, const std::string& layer_name) const {
  write_world_head(file, layer_name);
  for (int i = 0; i < numvertices(); ++i) write_DXF_Point(file, 10 + i, vertex_block[i]);
  if (numvertices() == kTriangle) write_DXF_Point(file, 10 + kTriangle, vertex_block[kTriangle - 1]);
}

void Face3D_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const { write_corners(file, layer_name); }

// Solid_

Solid_::Solid_(const Point3D& OCS, int count, const Point3D* points, int col, double thickness)
    : Face3D_(count, points, col, true), thickness(thickness) {
  // Face3D_ builds its base with WCS_Z, so the solid's own extrusion can be set only after that
  // constructor has run.
  init_OCS_WCS_matrix(OCS);
}

void Solid_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  write_corners(file, layer_name);
  file.number_group(39, default_real_text(thickness));
}

std::string Solid_::details() const { return Polyline_::details() + "\r\nThickness\t" + float_out(thickness); }

// Polygon_mesh_

Polygon_mesh_::Polygon_mesh_(int count, int M, int N, const Point3D* points, int flags, int col)
    : Polyline_(AsGiven{}, count, points, col),
      M(M),
      N(N),
      closeM((flags & kClosedM) != 0),
      closeN((flags & kClosedN) != 0) {}

void Polygon_mesh_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  const pMatrix Mx = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  const std::vector<QPoint> points = mapped(map_fn, Mx);
  // M and N come from the caller and are not checked against the vertex count, so a grid that
  // needs more points than there are is not drawn. The product is taken in 64 bits because 65536
  // by 65536 would overflow an int, and the signs are tested apart because two negatives give a
  // positive product.
  if (static_cast<long long>(M) * N > static_cast<long long>(points.size()) || M <= 0 || N <= 0) return;
  for (int i = 0; i < M; ++i) {
    // Vertices lie row after row: with N = 4, row 2 starts at index 8 and its column 1 is vertex
    // 9.
    const QPoint* row = points.data() + static_cast<std::size_t>(i) * N;
    if (closeN)
      canvas.drawPolygon(row, N);
    else
      canvas.drawPolyline(row, N);
  }
  for (int j = 0; j < N; ++j) {
    // The points of a column are N apart, so they are gathered into a run of their own before
    // drawing; a mesh closed in M repeats the first point at the end.
    std::vector<QPoint> column;
    for (int i = 0; i < M; ++i) column.push_back(points[static_cast<std::size_t>(i) * N + j]);
    if (closeM) column.push_back(column.front());
    canvas.drawPolyline(column.data(), static_cast<int>(column.size()));
  }
}

void Polygon_mesh_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  write_world_head(file, layer_name);
  file.int_group(66, kVerticesFollow);
  // The three values are separate bits, so adding them combines them: closed both ways gives 16 +
  // 1 + 32 = 49.
  file.int_group(70, kMeshFlag + (closeM ? kClosedM : 0) + (closeN ? kClosedN : 0));
  file.int_group(71, M);
  file.int_group(72, N);
  for (const Point3D& v : vertex_block) {
    file.text_group(0, "VERTEX");
    file.int_group(70, kMeshVertex);
    write_DXF_Point(file, 10, v);
  }
  file.text_group(0, "SEQEND");
}

std::string Polygon_mesh_::details() const {
  return join_lines({"Polyline_ (polygon mesh)\r\n", axis_line(), "Vertices\t" + std::to_string(numvertices()),
                     "M\t" + std::to_string(M), "N\t" + std::to_string(N), "Closed M\t" + BoolToStr(closeM),
                     "Closed N\t" + BoolToStr(closeN)});
}

// Polyface_mesh_

Polyface_mesh_::Polyface_mesh_(int count, int nfaces, const Point3D* points, const polyface* faces, int col)
    : Polyline_(AsGiven{}, count, points, col), faces(faces, faces + nfaces) {}

void Polyface_mesh_::Draw(QPainter& canvas, const coord_convert& map_fn, pMatrix OCS) const {
  Matrix buffer;
  const pMatrix M = update_transformations(OCS_WCS(), OCS, buffer);
  draw::set_pen(canvas, colour);
  const std::vector<QPoint> points = mapped(map_fn, M);
  for (const polyface& f : faces) {
    std::vector<QPoint> corners;
    for (const int i : f.index) {
      // The first negative index ends the face, so {0, 1, 2, -1} is drawn as a triangle. An index
      // past the last vertex is only left out, and the remaining corners are still joined.
      if (i < 0) break;
      if (i < static_cast<int>(points.size())) corners.push_back(points[i]);
    }
    canvas.drawPolygon(corners.data(), static_cast<int>(corners.size()));
  }
}

void Polyface_mesh_::write_to_DXF(DXF_Output& file, const std::string& layer_name) const {
  write_world_head(file, layer_name);
  file.int_group(66, kVerticesFollow);
  file.int_group(70, kPolyfaceFlag);
  file.int_group(71, numvertices());
  file.int_group(72, numfaces());
  // The vertices go out before the faces, in stored order, because face records refer to them by
  // position.
  for (const Point3D& v : vertex_block) {
    file.text_group(0, "VERTEX");
    file.int_group(70, kPolyfaceVertex);
    write_DXF_Point(file, 10, v);
  }
  // A face {0, 1, 2, -1} is written as 1, 2, 3, 0 in groups 71 to 74.
  for (const polyface& f : faces) {
    file.text_group(0, "VERTEX");
    file.int_group(70, kPolyfaceFace);
    // 1-based in the file, 0 for an absent corner.
    for (int k = 0; k < 4; ++k) file.int_group(71 + k, f.index[k] < 0 ? 0 : f.index[k] + 1);
  }
  file.text_group(0, "SEQEND");
}

std::string Polyface_mesh_::details() const {
  return join_lines({"Polyline_ (polyface mesh)\r\n", axis_line(), "Vertices\t" + std::to_string(numvertices()),
                     "Faces\t" + std::to_string(numfaces())});
}

}  // namespace drawlink
