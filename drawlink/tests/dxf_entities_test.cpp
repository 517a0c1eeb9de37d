// The entity classes: construction rules, colours, the object matrices, extents, nearest vertices,
// inside tests, editing, block links and the descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "drawlink/dxf_insert.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/entity_list.h"
#include "drawlink/tests/expect_point.h"

namespace drawlink {
namespace dxf_entities_test {

// Absolute tolerance for results that pass through sines, cosines or square roots, where exact
// equality would fail on rounding.
constexpr double kEps = 1e-9;

// Colours are packed with red in the lowest byte, so index 1, red, is 0x0000FF. A negative index
// takes the colour of its positive twin: -3 gives the green of 3.
TEST(DxfEntities, ColourIndexTable) {
  struct Case {
    int index;
    Colour colour;
  } cases[] = {{7, 0xFFFFFF}, {13, 0x000000}, {256, 0xFF00FF}, {-3, 0x00FF00}, {1, 0x0000FF}, {12, 0x808080}};
  Point_ p(WCS_Z, origin3D, 0);
  for (const Case& c : cases) {
    p.setcolour_index(c.index);
    EXPECT_EQ(p.colour, c.colour) << c.index;
    // The index is kept as it was given, sign included, so it can be read back unchanged after the
    // colour lookup.
    EXPECT_EQ(p.colour_index, c.index);
  }
  p.setcolour(0x808080);
  EXPECT_EQ(p.colour_index, 12);  // the highest index of that colour
  // A colour that no index has is still stored exactly; only the index falls back to 0.
  p.setcolour(0x123456);
  EXPECT_EQ(p.colour_index, 0);
  EXPECT_EQ(p.colour, 0x123456u);
}

// The proper name is the entity's keyword in a DXF file, not its class name. Both kinds of mesh
// answer POLYLINE because the format stores them as polylines.
TEST(DxfEntities, ProperNames) {
  const Point3D tri[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const polyface face{{0, 1, 2, -1}};
  std::vector<std::unique_ptr<DXF_Entity>> all;
  all.push_back(std::make_unique<Point_>(WCS_Z, origin3D, 1));
  all.push_back(std::make_unique<Text_>(WCS_Z, origin3D, origin3D, "t", 1, 1, 0, 0, 0, -1));
  all.push_back(std::make_unique<Attdef_>(WCS_Z, origin3D, origin3D, "v", "T", "p", 0, 0, 1, 1, 0));
  all.push_back(std::make_unique<Solid_>(WCS_Z, 3, tri, 1, 0));
  all.push_back(std::make_unique<Face3D_>(3, tri, 1, true));
  all.push_back(std::make_unique<Polygon_mesh_>(3, 1, 3, tri, 0, 1));
  all.push_back(std::make_unique<Polyface_mesh_>(3, 1, tri, &face, 1));
  all.push_back(std::make_unique<Block_>("B", origin3D));
  all.push_back(std::make_unique<Line_>(origin3D, WCS_X, 1));
  // Matched to the entities above by position, so a new entity needs its name at the same place
  // here.
  const char* names[] = {"POINT", "TEXT", "ATTDEF", "SOLID", "3DFACE", "POLYLINE", "POLYLINE", "BLOCK", "LINE"};
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->proper_name(), names[i]);
}

// An outline not given as closed is closed when its last vertex equals its first in x, y and z,
// and that last vertex is then removed. With one vertex the first is also the last, so it is
// removed and none is left; with no vertex there is nothing to compare and the outline stays open.
TEST(DxfEntities, PolylineClosingRules) {
  struct Case {
    std::vector<Point3D> points;
    bool closed_given;
    bool closed;
    int vertices;
  } cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, false, true, 3},   // the repeat is dropped
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, true, true, 4},    // given closed: kept as given
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}}, false, false, 4},  // differs in z only
      {{{5, 5, 5}}, false, true, 0},                                    // one vertex: closed, none left
      {{}, false, false, 0},
  };
  for (const Case& c : cases) {
    // For the empty case data() may be null, so the constructor must not read through the pointer
    // when the count is 0.
    const Polyline_ p(WCS_Z, static_cast<int>(c.points.size()), c.points.data(), 1, c.closed_given);
    EXPECT_EQ(p.closed, c.closed) << c.points.size();
    EXPECT_EQ(p.numvertices(), c.vertices);
  }
  // A mesh keeps its grid even when its last vertex meets the first.
  const Point3D ring[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  // One row of three columns needs all three vertices; dropping the repeated one would leave the
  // count short of rows times columns.
  EXPECT_EQ(Polygon_mesh_(3, 1, 3, ring, 0, 1).numvertices(), 3);
}

// An alignment point of exactly (0, 0, 0) counts as not given and is replaced by the insertion
// point. The second text differs from it in z alone, which is enough for its point to be kept.
TEST(DxfEntities, TextAlignmentPoint) {
  const Text_ atOrigin(WCS_Z, {4, 5, 6}, origin3D, "a", 1, 1, 1, 0, 30, 2);
  ExpectPoint(atOrigin.align_pt, 4, 5, 6);
  const Text_ raised(WCS_Z, {4, 5, 6}, {0, 0, 1}, "a", 1, 1, 1, 0, 30, 2);
  ExpectPoint(raised.align_pt, 0, 0, 1);
  // The rotation is passed in degrees and stored in radians: 30 becomes pi / 6.
  EXPECT_NEAR(raised.rotation, std::numbers::pi / 6, kEps);
  EXPECT_EQ(raised.OCS_WCS(), nullptr);  // texts keep no object matrix
}

TEST(DxfEntities, AttributeKeepsValueAndTagApart) {
  const Attrib_ visible(WCS_Z, origin3D, origin3D, "1234", "NUMBER", 0, 0, 2, 1, 0);
  EXPECT_EQ(visible.textstr, "1234");
  EXPECT_EQ(visible.tagstr, "NUMBER");
  EXPECT_TRUE(visible.visible);
  EXPECT_EQ(visible.font_index, Text_::kNoFont);
  // Flag 1 hides the attribute whatever else is set: 1 | 8 is 9, which a comparison with 1 would
  // miss. Flag 2 alone leaves it visible.
  EXPECT_FALSE(Attrib_(WCS_Z, origin3D, origin3D, "v", "T", 1 | 8, 0, 2, 1, 0).visible);
  EXPECT_TRUE(Attrib_(WCS_Z, origin3D, origin3D, "v", "T", 2, 0, 2, 1, 0).visible);
}

// Builds n identical visible attributes. The caller owns them until an insert takes them over.
std::vector<std::unique_ptr<Attrib_>> Attribs(int n) {
  std::vector<std::unique_ptr<Attrib_>> a;
  for (int i = 0; i < n; ++i)
    a.push_back(std::make_unique<Attrib_>(WCS_Z, origin3D, origin3D, "v", "T", 0, 0, 1, 1, 0));
  return a;
}

TEST(DxfEntities, InsertTakesAtMostSixteenAttributes) {
  auto sixteen = Attribs(Insert_::kMaxAttribs);
  const Insert_ full(WCS_Z, origin3D, {1, 1, 1}, 0, 1, std::move(sixteen), "B");
  EXPECT_EQ(full.num_attribs, Insert_::kMaxAttribs);
  auto seventeen = Attribs(Insert_::kMaxAttribs + 1);
  try {
    // std::move only casts here. The caller's vector stays full because the constructor takes it
    // by reference and checks the count before moving anything out; a by-value parameter would
    // empty it even though the call throws.
    Insert_(WCS_Z, origin3D, {1, 1, 1}, 0, 1, std::move(seventeen), "B");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "This version only handles 16 ATTRIBs");
  }
  // None was taken over.
  EXPECT_EQ(seventeen.size(), 17u);
  // The size alone would not show a takeover, since moving a unique_ptr out leaves a null element
  // behind.
  for (const auto& a : seventeen) EXPECT_NE(a, nullptr);
}

// The object x axis is world y × N while both x and y of N are smaller than 1/64 = 0.015625, and
// world z × N otherwise; 0.015 and 0.016 fall on either side. For N = (-1, 0, 0), z × N is (0, -1,
// 0); for N = (0, 0, -1), y × N is (-1, 0, 0). The square roots keep N at unit length.
TEST(DxfEntities, ArbitraryAxisOnBothSidesOfItsThreshold) {
  struct Case {
    Point3D N;
    Point3D Ax;  // where the object x axis lands
  } cases[] = {
      // Just inside 1/64: x comes from world y × N.
      {{0.015, 0.015, std::sqrt(1 - 2 * 0.015 * 0.015)},
       normalize(cross(WCS_Y, {0.015, 0.015, std::sqrt(1 - 2 * 0.015 * 0.015)}))},
      // Just outside in x: from world z × N.
      {{0.016, 0, std::sqrt(1 - 0.016 * 0.016)}, normalize(cross(WCS_Z, {0.016, 0, std::sqrt(1 - 0.016 * 0.016)}))},
      {{-1, 0, 0}, {0, -1, 0}},  // the extrusion pointing back along x
      {{0, 0, -1}, {-1, 0, 0}},  // the mirrored plane
  };
  for (const Case& c : cases) {
    Point_ p(WCS_Z, origin3D, 1);
    p.init_OCS_WCS_matrix(c.N);
    ASSERT_NE(p.OCS_WCS(), nullptr);
    ExpectPoint(TransformPoint(*p.OCS_WCS(), WCS_X), c.Ax.x, c.Ax.y, c.Ax.z);
    ExpectPoint(TransformPoint(*p.OCS_WCS(), WCS_Z), c.N.x, c.N.y, c.N.z);
    const Point3D Ay = TransformPoint(*p.OCS_WCS(), WCS_Y);
    EXPECT_NEAR(dot(Ay, c.Ax), 0, kEps);
    // The y axis is N × x in that order, which makes the three axes right-handed; the reverse
    // product would mirror the entity.
    ExpectPoint(cross(c.N, c.Ax), Ay.x, Ay.y, Ay.z);
  }
  Point_ world(WCS_Z, origin3D, 1);
  world.init_OCS_WCS_matrix(WCS_Z);
  // A null matrix stands for world coordinates, so code using the matrix has to test for null
  // first.
  EXPECT_EQ(world.OCS_WCS(), nullptr);
  // A zero extrusion has no direction to build axes from, so it is refused.
  EXPECT_THROW(world.init_OCS_WCS_matrix(origin3D), DXF_exception);
}

TEST(DxfEntities, InsertMatrixTurnsBeforeItScales) {
  const Insert_ insert(WCS_Z, {10, 20, 0}, {2, 1, 1}, 90, 1, {}, "B");
  ASSERT_NE(insert.OCS_WCS(), nullptr);
  // Turned first: (1, 0, 0) becomes (0, 1, 0), which the x scale leaves; scaling first would give (0, 2, 0).
  ExpectPoint(TransformPoint(*insert.OCS_WCS(), WCS_X), 10, 21, 0);
  // (0, 1, 0) turns to (-1, 0, 0), the x scale makes it (-2, 0, 0), and the move to (10, 20, 0)
  // gives (8, 20, 0).
  ExpectPoint(TransformPoint(*insert.OCS_WCS(), WCS_Y), 8, 20, 0);
  // Moved before it is carried into the world: an insert under an upside-down extrusion.
  const Insert_ flipped({0, 0, -1}, {10, 0, 0}, {1, 1, 1}, 0, 1, {}, "B");
  // The origin moves to (10, 0, 0) in object coordinates, and the mirrored x axis carries it to
  // -10. Applying the move after the extrusion would give +10.
  ExpectPoint(TransformPoint(*flipped.OCS_WCS(), origin3D), -10, 0, 0);
  // Every insert has a matrix, in world coordinates too.
  EXPECT_NE(Insert_(WCS_Z, origin3D, {1, 1, 1}, 0, 1, {}, "B").OCS_WCS(), nullptr);
}

TEST(DxfEntities, BlockDrawsRelativeToItsBasePoint) {
  const Block_ based("B", {1, 2, 3});
  ASSERT_NE(based.OCS_WCS(), nullptr);
  // The matrix subtracts the base point, so the base lands on the origin and an insert can then
  // place it at its own point.
  ExpectPoint(TransformPoint(*based.OCS_WCS(), {1, 2, 3}), 0, 0, 0);
  EXPECT_EQ(Block_("B", origin3D).OCS_WCS(), nullptr);
}

// Starts inside out, with the high corner far below the low one, so the first point reported
// replaces both.
struct Box {
  Point3D hi{-1e10, -1e10, -1e10}, lo{1e10, 1e10, 1e10};
};

Box ExtentsOf(const DXF_Entity& e) {
  Box b;
  // The high corner is passed before the low one. The entity widens what it is given, so untouched
  // corners mean that it added nothing.
  e.max_min_extents(b.hi, b.lo);
  return b;
}

// An arc's box covers its two ends and those quadrant points it passes going counter-clockwise
// from the first angle to the second. From 100 to 80 it passes 180, 270 and 360 but not 90, so its
// top is sin 80°, about 0.985, instead of 1. An end angle above 360 and a negative start are both
// accepted.
TEST(DxfEntities, ArcExtentsAcrossQuadrants) {
  struct Case {
    double a1, a2;
    double xmin, ymin, xmax, ymax;
  } cases[] = {
      {350, 370, std::cos(std::numbers::pi * 350 / 180), std::sin(-std::numbers::pi * 10 / 180), 1,
       std::sin(std::numbers::pi * 10 / 180)},                        // round through 0°
      {0, 90, 0, 0, 1, 1},                                            // the ends are the quadrant points
      {45, 135, -std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), 1},  // the top
      {100, 80, -1, -1, 1, std::sin(std::numbers::pi * 80 / 180)},    // nearly all the way round, ends in one quarter
      {-90, 90, 0, -1, 1, 1},                                         // negative start
      {0, 360, -1, -1, 1, 1},                                         // ends that meet
  };
  for (const Case& c : cases) {
    const Box b = ExtentsOf(Arc_(WCS_Z, {0, 0, 5}, 1, c.a1, c.a2, 1));
    EXPECT_NEAR(b.lo.x, c.xmin, kEps) << c.a1 << ".." << c.a2;
    EXPECT_NEAR(b.lo.y, c.ymin, kEps) << c.a1 << ".." << c.a2;
    EXPECT_NEAR(b.hi.x, c.xmax, kEps) << c.a1 << ".." << c.a2;
    EXPECT_NEAR(b.hi.y, c.ymax, kEps) << c.a1 << ".." << c.a2;
    EXPECT_EQ(b.hi.z, 0);  // the arc's points lie at z = 0
  }
}

TEST(DxfEntities, ExtentsOfTheOtherKinds) {
  Box b = ExtentsOf(Circle_(WCS_Z, {1, 1, 7}, 2, 1));
  ExpectPoint(b.lo, -1, -1, 7);
  ExpectPoint(b.hi, 3, 3, 7);
  // Each coordinate is taken separately, so the low corner (-2, 3, 0) is neither end of the line.
  b = ExtentsOf(Line_({1, 5, 0}, {-2, 3, 4}, 1));
  ExpectPoint(b.lo, -2, 3, 0);
  ExpectPoint(b.hi, 1, 5, 4);
  const Point3D pts[] = {{0, 0, 0}, {4, -1, 2}, {1, 3, -2}};
  b = ExtentsOf(Polyline_(WCS_Z, 3, pts, 1, false));
  ExpectPoint(b.lo, 0, -1, -2);
  ExpectPoint(b.hi, 4, 3, 2);
  b = ExtentsOf(Block_("B", {5, 5, 5}));
  EXPECT_EQ(b.hi.x, -1e10);  // a block adds nothing
}

TEST(DxfEntities, InsideTests) {
  // A concave U: the notch is outside.
  const Point3D u[] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
  // At y = 2 the outline is crossed at x = 0, 1, 2 and 3. From x = 0.5 there is one crossing to
  // the left and three to the right, odd, so inside; from 1.5 there are two on each side, even, so
  // outside. On the vertical sides the left edge belongs to the figure and the right edge does
  // not.
  const Polyline_ closed(WCS_Z, 8, u, 1, true), open(WCS_Z, 8, u, 1, false);
  struct Case {
    Point3D p;
    bool inside;
  } cases[] = {
      {{0.5, 2, 0}, true},  {{1.5, 2, 0}, false}, {{2.5, 0.5, 0}, true},
      {{4, 1, 0}, false},   {{0, 0.5, 0}, true},  // on the left edge: the crossing lies at x = 0, not left of it
      {{3, 0.5, 0}, false}, {{1.5, 3, 0}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(closed.is_point_inside_object2D(c.p), c.inside) << c.p.x << "," << c.p.y;
    // The same vertices without the closing flag enclose nothing.
    EXPECT_FALSE(open.is_point_inside_object2D(c.p));
  }
  const Circle_ circle(WCS_Z, {0, 0, 0}, 2, 1);
  EXPECT_TRUE(circle.is_point_inside_object2D({2, 0, 9}));  // on the rim, in the plane
  // The squared distance is 4.5 against a squared radius of 4: outside, though within the circle's
  // box.
  EXPECT_FALSE(circle.is_point_inside_object2D({1.5, 1.5, 0}));
  // An arc has no inside, even when it runs the full 360 degrees.
  EXPECT_FALSE(Arc_(WCS_Z, origin3D, 2, 0, 360, 1).is_point_inside_object2D(origin3D));
}

TEST(DxfEntities, NearestVertices) {
  const Line_ line({0, 0, 0}, {10, 0, 0}, 1);
  // The distance is squared and ignores z: (10 - 8)² + 1² = 5.
  EXPECT_DOUBLE_EQ(line.closest_vertex_square_distance_2D({8, 1, 0}), 5);
  ExpectPoint(line.closest_vertex({8, 1, 0}), 10, 0, 0);
  ExpectPoint(line.closest_vertex({5, 0, 0}), 10, 0, 0);  // a tie goes to the end point
  const Point3D pts[] = {{0, 0, 0}, {5, 5, 0}, {5, 5, 9}, {9, 9, 0}};
  const Polyline_ poly(WCS_Z, 4, pts, 1, false);
  EXPECT_DOUBLE_EQ(poly.closest_vertex_square_distance_2D({6, 5, 0}), 1);
  // Here a tie goes to the earlier vertex, the opposite of the line's rule. (5, 5, 9) ties because
  // its z is not counted.
  ExpectPoint(poly.closest_vertex({6, 5, 0}), 5, 5, 0);  // the first of two at the same distance
  const Block_ block("B", origin3D);
  // A block answers with a fixed distance instead of throwing, even at its own base point.
  EXPECT_EQ(block.closest_vertex_square_distance_2D(origin3D), Block_::kFarBlock);
}

TEST(DxfEntities, EditingOperations) {
  Line_ line({1, 1, 1}, {1, 1, 1}, 1);
  // Both ends match the old position, yet one call moves just one of them; the result tells
  // whether an end matched.
  EXPECT_TRUE(line.Move_point({1, 1, 1}, {2, 2, 2}));
  ExpectPoint(line.p1, 2, 2, 2);  // the start point goes first
  ExpectPoint(line.p2, 1, 1, 1);
  EXPECT_FALSE(line.Move_point({7, 7, 7}, origin3D));
  line.translate({1, 0, -1});
  ExpectPoint(line.p1, 3, 2, 1);
  ExpectPoint(line.p2, 2, 1, 0);
  line.quantize_coords(1, DXF_Entity::kQuantizeX | DXF_Entity::kQuantizeZ);
  const Point3D odd[] = {{0.5, 0.5, 1.5}, {2.5, 2.5, 2.5}};
  Polyline_ poly(WCS_Z, 2, odd, 1, false);
  poly.quantize_coords(1, DXF_Entity::kQuantizeX | DXF_Entity::kQuantizeZ);
  // With a step of 1 the halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2. The y
  // values keep their fractions because their flag is not set.
  ExpectPoint(poly.vertex_block[0], 0, 0.5, 2);
  ExpectPoint(poly.vertex_block[1], 2, 2.5, 2);
  Text_ text(WCS_Z, {1, 1, 0}, {5, 5, 0}, "t", 1, 1, 1, 0, 0, -1);
  text.translate({1, 1, 0});
  ExpectPoint(text.p1, 2, 2, 0);
  ExpectPoint(text.align_pt, 5, 5, 0);  // the alignment point stays
  Block_ block("B", origin3D);
  // A block refuses to be edited by throwing, so code that edits a mixed set of entities has to
  // expect it.
  EXPECT_THROW(block.translate({1, 0, 0}), DXF_exception);
  EXPECT_THROW(block.quantize_coords(1, 1), DXF_exception);
}

TEST(DxfEntities, CountsAndPolylineHelpers) {
  const Point3D tri[] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 3}};
  Polyline_ poly(WCS_Z, 3, tri, 1, true);
  EXPECT_EQ(poly.count_points(), 3);
  // The closing edge counts as a line, giving three lines for three vertices.
  EXPECT_EQ(poly.count_lines(), 3);
  EXPECT_EQ(poly.count_polys_closed(), 1);
  EXPECT_EQ(poly.count_polys_open(), 0);
  ExpectPoint(poly.triangle_centre(), 1, 1, 1);
  const Point3D two[] = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_THROW(Polyline_(WCS_Z, 2, two, 1, false).triangle_centre(), Exception);
  // Setting an attribute raises the count to its index plus one, here 4; reading an index beyond
  // that gives 0 instead of failing.
  poly.set_attrib(3, 7.5);
  EXPECT_EQ(poly.numattrs, 4);
  EXPECT_EQ(poly.get_attrib(3), 7.5);
  EXPECT_EQ(poly.get_attrib(5), 0);
  Polyline_ copy(WCS_Z, 2, two, 1, false);
  // The values go from poly into the argument, not the other way round.
  poly.copy_attribs(copy);
  EXPECT_EQ(copy.get_attrib(3), 7.5);
  // Valid indices end at kMaxAttribs - 1.
  EXPECT_THROW(poly.set_attrib(Polyline_::kMaxAttribs, 1), DXF_exception);
  const Line_ line(origin3D, WCS_X, 1);
  EXPECT_EQ(line.count_points(), 2);
  EXPECT_EQ(line.count_lines(), 1);
}

TEST(DxfEntities, CircleFittedToAPolyline) {
  const Point3D square[] = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  const Polyline_ poly(WCS_Z, 4, square, 5, true);
  const Circle_ fitted(poly);
  ExpectPoint(fitted.p1, 2, 2, 0);
  // The centre (2, 2) is 1 away from each corner in both x and y, so the radius is the square root
  // of 2.
  EXPECT_NEAR(fitted.radius, std::sqrt(2.0), kEps);
  EXPECT_EQ(fitted.colour_index, 5);
  const Polyline_ none(WCS_Z, 0, square, 5, true);
  // Braces are needed: with parentheses the statement would declare a variable called none instead
  // of building a circle.
  EXPECT_THROW(Circle_{none}, DXF_exception);
}

TEST(DxfEntities, InsertsFindTheirBlocksNestedToo) {
  auto inner = std::make_unique<Block_>("INNER", origin3D);
  inner->entities.push_back(std::make_unique<Point_>(WCS_Z, origin3D, 1));
  auto outer = std::make_unique<Block_>("OUTER", origin3D);
  outer->entities.push_back(std::make_unique<Insert_>(WCS_Z, origin3D, Point3D{1, 1, 1}, 0, 1,
                                                      std::vector<std::unique_ptr<Attrib_>>{}, "INNER"));
  // The plain pointers are taken before ownership moves to the list; moving a unique_ptr does not
  // move the block, so they stay valid for the checks below.
  Block_* innerPtr = inner.get();
  auto* nested = static_cast<Insert_*>(outer->entities.back().get());
  std::vector<std::unique_ptr<Block_>> blocks;
  // OUTER goes in ahead of the block it refers to, so links can be resolved only once the list is
  // complete.
  blocks.push_back(std::move(outer));
  blocks.push_back(std::move(inner));
  Entity_List list("Block_");
  for (auto& b : blocks) list.add_entity_to_list(std::move(b));
  Insert_ top(WCS_Z, origin3D, {1, 1, 1}, 0, 1, {}, "OUTER");
  // Links the insert itself and then the inserts within its block. Each keeps a pointer to the
  // list, which therefore has to outlive them.
  top.update_block_links(&list);
  EXPECT_EQ(nested->blockptr, innerPtr);
  EXPECT_EQ(nested->block_source, &list);
  Insert_ missing(WCS_Z, origin3D, {1, 1, 1}, 0, 1, {}, "outer");  // names are compared exactly
  try {
    missing.update_block_links(&list);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Block reference outer not found");
  }
}

TEST(DxfEntities, ABlockThatContainsItselfEndsAsAMissingBlock) {
  // A inserts B, B inserts A; and C inserts itself.
  Entity_List list("Block_");
  const auto blockInserting = [&list](const char* name, const char* inserted) {
    auto b = std::make_unique<Block_>(name, origin3D);
    b->entities.push_back(std::make_unique<Insert_>(WCS_Z, origin3D, Point3D{1, 1, 1}, 0, 1,
                                                    std::vector<std::unique_ptr<Attrib_>>{}, inserted));
    list.add_entity_to_list(std::move(b));
  };
  blockInserting("A", "B");
  blockInserting("B", "A");
  blockInserting("C", "C");
  // Starting at A covers the loop through two blocks, starting at C the direct one. Both calls
  // must end in an exception instead of recursing without limit.
  for (const char* name : {"A", "C"}) {
    Insert_ top(WCS_Z, origin3D, {1, 1, 1}, 0, 1, {}, name);
    EXPECT_THROW(top.update_block_links(&list), Exception) << name;
    EXPECT_THROW(top.details(), Exception) << name;
  }
}

// Descriptions start with the class name, join their lines with "\r\n" without a trailing one, and
// print numbers to three decimals.
TEST(DxfEntities, DetailsTexts) {
  const Point_ point(WCS_Z, {1, 2.5, -3}, 1);
  EXPECT_EQ(point.details(), "Point_\r\nWCS\r\n(1.000, 2.500, -3.000)");
  const Line_ line({0, 0, 0}, {1, 1, 1}, 1);
  EXPECT_EQ(line.details(), "Line_\r\nWCS\r\n(0.000, 0.000, 0.000)\r\n(1.000, 1.000, 1.000)");
  // The angles are given in degrees but printed in radians: 90 appears as 1.571.
  const Arc_ arc(WCS_Z, origin3D, 2, 0, 90, 1);
  EXPECT_EQ(arc.details(),
            "Arc_\r\nWCS\r\n(0.000, 0.000, 0.000)\r\nRadius = 2.000\r\nAngle 1 = 0.000\r\nAngle 2 = 1.571");
  const Attrib_ attrib(WCS_Z, {1, 1, 0}, origin3D, "42", "NO", 1, 0, 2.5, 1, 0);
  EXPECT_EQ(attrib.details(),
            "Attrib_\r\nWCS\r\n(1.000, 1.000, 0.000)\r\nText \t42\r\nTextHeight = 2.500\r\nTag \tNO\r\nInvisible");
  const Point3D tri[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // An extrusion other than world z is printed as an axis in place of "WCS".
  Polyline_ poly({0, 0, -1}, 3, tri, 1, false);
  EXPECT_EQ(poly.details(),
            "Polyline_\r\nOCS Axis (0.000, 0.000, -1.000)\r\nOpen\r\n(0.000, 0.000, 0.000)\r\n(1.000, 0.000, 0.000)\r\n"
            "(0.000, 1.000, 0.000)");
  // A solid takes no closing flag and is described as closed, with its thickness after the
  // vertices.
  const Solid_ solid(WCS_Z, 3, tri, 1, 0.5);
  EXPECT_EQ(solid.details(),
            "Solid_\r\nWCS\r\nClosed\r\n(0.000, 0.000, 0.000)\r\n(1.000, 0.000, 0.000)\r\n(0.000, 1.000, 0.000)\r\n"
            "Thickness\t0.500");
  // Only the N direction is flagged as closed. A mesh prints its counts, not its vertices.
  const Polygon_mesh_ mesh(3, 1, 3, tri, Polygon_mesh_::kClosedN, 1);
  EXPECT_EQ(mesh.details(),
            "Polyline_ (polygon mesh)\r\n\r\nWCS\r\nVertices\t3\r\nM\t1\r\nN\t3\r\nClosed M\tFALSE\r\nClosed N\tTRUE");
  const polyface face{{0, 1, 2, -1}};
  EXPECT_EQ(Polyface_mesh_(3, 1, tri, &face, 1).details(),
            "Polyline_ (polyface mesh)\r\n\r\nWCS\r\nVertices\t3\r\nFaces\t1");

  Entity_List blocks("Block_");
  auto block = std::make_unique<Block_>("B", Point3D{1, 0, 0});
  block->entities.push_back(std::make_unique<Point_>(WCS_Z, origin3D, 1));
  blocks.add_entity_to_list(std::move(block));
  std::vector<std::unique_ptr<Attrib_>> attribs;
  attribs.push_back(std::make_unique<Attrib_>(WCS_Z, origin3D, origin3D, "v", "T", 0, 0, 1, 1, 0));
  Insert_ insert(WCS_Z, {5, 0, 0}, {2, 2, 1}, 45, 1, std::move(attribs), "B");
  // The links have to be made first, so that the description can go on into the block's own
  // contents.
  insert.update_block_links(&blocks);
  // An insert prints its axis even for world z, and its rotation in degrees, unlike an arc's
  // angles. Attributes are numbered from 1 and come before the block.
  EXPECT_EQ(
      insert.details(),
      "Insert_\r\nOCS Axis (0.000, 0.000, 1.000)\r\n(5.000, 0.000, 0.000)\r\nBlock \tB\r\n"
      "Scaling\t(2.000, 2.000, 1.000)\r\nRotation\t45.000\r\nAttribs \t1\r\n\r\n"
      "1 : Attrib_\r\nWCS\r\n(0.000, 0.000, 0.000)\r\nText \tv\r\nTextHeight = 1.000\r\nTag \tT\r\nVisible\r\n\r\n"
      "----BLOCK-----\r\nName :\tB\r\nBase :\t(1.000, 0.000, 0.000)\r\n\r\nPoint_\r\nWCS\r\n(0.000, 0.000, 0.000)\r\n"
      "---ENDBLOCK---");
}

}  // namespace dxf_entities_test
}  // namespace drawlink
