// Drawing the entities on an image: the pixels at the mapped points carry the entity's colour.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>
#include <vector>

#include "drawlink/dxf_insert.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/entity_list.h"

namespace drawlink {
namespace dxf_draw_test {

constexpr int kSize = 100;
constexpr QRgb kWhite = 0xFFFFFFFF;
const QRgb kRed = QColor(255, 0, 0).rgb(), kGreen = QColor(0, 255, 0).rgb(), kBlue = QColor(0, 0, 255).rgb(),
           kYellow = QColor(255, 255, 0).rgb();
constexpr int kRedIndex = 1, kYellowIndex = 2, kGreenIndex = 3, kBlueIndex = 5;

// One unit of the drawing is ten pixels; y grows upwards from the bottom of the image.
QPoint Map(const Point3D& p, pMatrix m) {
  const Point3D w = m ? TransformPoint(*m, p) : p;
  return QPoint(static_cast<int>(std::lround(10 + w.x * 10)), static_cast<int>(std::lround(90 - w.y * 10)));
}

class Canvas {
public:
  Canvas() : image_(kSize, kSize, QImage::Format_RGB32) { image_.fill(kWhite); }
  template <class Paint>
  void paint(Paint paint) {
    QPainter painter(&image_);
    paint(painter);
  }
  void draw(const DXF_Entity& e, pMatrix OCS = nullptr) {
    paint([&](QPainter& p) { e.Draw(p, Map, OCS); });
  }
  QRgb at(int x, int y) const { return image_.pixel(x, y); }
  QRgb at(QPoint p) const { return image_.pixel(p); }
  // The colour somewhere within one pixel of p, when any pixel there has it.
  bool near(QPoint p, QRgb colour) const {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (image_.valid(p.x() + dx, p.y() + dy) && image_.pixel(p.x() + dx, p.y() + dy) == colour) return true;
    return false;
  }
  // The box of every pixel that is not white, if any.
  std::optional<QRect> inked() const {
    std::optional<QRect> box;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (image_.pixel(x, y) != kWhite) box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
    return box;
  }

private:
  QImage image_;
};

TEST(DxfDraw, PointIsACross) {
  Canvas c;
  c.draw(Point_(WCS_Z, {2, 3, 0}, kRedIndex));
  const QPoint P = Map({2, 3, 0}, nullptr);
  for (const QPoint d : {QPoint(0, 0), QPoint(-2, -2), QPoint(2, 2), QPoint(-2, 2), QPoint(2, -2)})
    EXPECT_EQ(c.at(P + d), kRed) << d.x() << "," << d.y();
  EXPECT_EQ(c.at(P + QPoint(3, 3)), kWhite);
  EXPECT_EQ(c.at(P + QPoint(1, 0)), kWhite);
  EXPECT_EQ(c.inked(), QRect(P - QPoint(2, 2), P + QPoint(2, 2)));
}

TEST(DxfDraw, LineAndItsVertices) {
  Canvas c;
  const Line_ line({1, 1, 0}, {5, 1, 0}, kGreenIndex);
  c.draw(line);
  for (int x = 20; x <= 60; ++x) EXPECT_EQ(c.at(x, 80), kGreen) << x;
  Canvas v;
  v.paint([&](QPainter& p) { line.DrawVertices(p, Map, nullptr); });
  EXPECT_EQ(v.at(18, 78), kGreen);
  EXPECT_EQ(v.at(62, 82), kGreen);
  EXPECT_EQ(v.at(40, 80), kWhite);  // no line between the marks
}

TEST(DxfDraw, CircleInItsBoxAndATinyOneAsAPixel) {
  Canvas c;
  c.draw(Circle_(WCS_Z, {5, 5, 0}, 2, kBlueIndex));
  for (const QPoint p : {QPoint(40, 40), QPoint(80, 40), QPoint(60, 20), QPoint(60, 60)})
    EXPECT_TRUE(c.near(p, kBlue)) << p.x() << "," << p.y();
  EXPECT_EQ(c.at(60, 40), kWhite);  // the canvas has no brush: the circle stays open
  Canvas tiny;
  tiny.draw(Circle_(WCS_Z, {5, 5, 0}, 0.05, kBlueIndex));
  EXPECT_EQ(tiny.inked(), QRect(Map({4.95, 4.95, 0}, nullptr), QSize(1, 1)));
}

TEST(DxfDraw, ArcRunsCounterClockwiseFromItsStart) {
  Canvas c;
  c.draw(Arc_(WCS_Z, {5, 5, 0}, 2, 0, 90, kRedIndex));
  EXPECT_TRUE(c.near({80, 40}, kRed));  // 0°
  EXPECT_TRUE(c.near({60, 20}, kRed));  // 90°
  EXPECT_TRUE(c.near(Map({5 + 2 * std::cos(0.785398), 5 + 2 * std::sin(0.785398), 0}, nullptr), kRed));
  EXPECT_FALSE(c.near({40, 40}, kRed));  // 180°
  EXPECT_FALSE(c.near({60, 60}, kRed));  // 270°
}

TEST(DxfDraw, ClosedPolylineIsFilledWithTheCanvasBrush) {
  Canvas c;
  const Point3D square[] = {{1, 1, 0}, {5, 1, 0}, {5, 5, 0}, {1, 5, 0}};
  c.paint([&](QPainter& p) {
    p.setBrush(QColor(kYellow));
    Polyline_(WCS_Z, 4, square, kBlueIndex, true).Draw(p, Map, nullptr);
  });
  EXPECT_EQ(c.at(40, 60), kYellow);
  EXPECT_EQ(c.at(20, 80), kBlue);
  Canvas open;
  open.paint([&](QPainter& p) {
    p.setBrush(QColor(kYellow));
    Polyline_(WCS_Z, 4, square, kBlueIndex, false).Draw(p, Map, nullptr);
  });
  EXPECT_EQ(open.at(40, 60), kWhite);
  EXPECT_EQ(open.at(20, 60), kWhite);  // the closing edge is not drawn
  EXPECT_EQ(open.at(40, 40), kBlue);
}

TEST(DxfDraw, ObjectMatrixOfAPolyline) {
  Canvas c;
  const Point3D pts[] = {{-1, 1, 0}, {-5, 1, 0}};
  c.draw(Polyline_({0, 0, -1}, 2, pts, kRedIndex, false));  // object x runs along world −x
  EXPECT_EQ(c.inked(), QRect(Map({1, 1, 0}, nullptr), Map({5, 1, 0}, nullptr)));
}

TEST(DxfDraw, MeshesDrawTheirRowsColumnsAndFaces) {
  Canvas c;
  const Point3D grid[] = {{1, 1, 0}, {5, 1, 0}, {1, 5, 0}, {5, 5, 0}};
  c.draw(Polygon_mesh_(4, 2, 2, grid, 0, kGreenIndex));
  for (const QPoint p : {QPoint(40, 80), QPoint(40, 40), QPoint(20, 60), QPoint(60, 60)})
    EXPECT_EQ(c.at(p), kGreen) << p.x() << "," << p.y();
  EXPECT_EQ(c.at(40, 60), kWhite);
  Canvas f;
  const polyface face{{0, 1, 3, Polyface_mesh_::kAbsentCorner}};
  f.draw(Polyface_mesh_(4, 1, grid, &face, kRedIndex));
  EXPECT_EQ(f.at(40, 80), kRed);        // 0 to 1
  EXPECT_EQ(f.at(60, 60), kRed);        // 1 to 3
  EXPECT_TRUE(f.near({40, 60}, kRed));  // 3 back to 0
  EXPECT_EQ(f.at(20, 60), kWhite);      // vertex 2 is in no face
}

TEST(DxfDraw, TextsAreJustifiedAtTheirAlignmentPoint) {
  struct Case {
    int hor_just;
    bool right_of_point, left_of_point;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}};
  for (const Case& k : cases) {
    Canvas c;
    c.draw(Text_(WCS_Z, {1, 1, 0}, {5, 2, 0}, "WWW", 1, kRedIndex, k.hor_just, 0, 0, Text_::kNoFont));
    const std::optional<QRect> ink = c.inked();
    ASSERT_TRUE(ink) << k.hor_just;
    const QPoint at = Map({5, 2, 0}, nullptr);
    EXPECT_EQ(ink->right() > at.x() + 2, k.right_of_point) << k.hor_just;
    EXPECT_EQ(ink->left() < at.x() - 2, k.left_of_point) << k.hor_just;
    EXPECT_LE(ink->bottom(), at.y() + 2);  // on the baseline
    EXPECT_LE(ink->height(), 10 + 2);      // one unit high, two pixels more for the font
    EXPECT_GE(ink->height(), 5);
  }
}

TEST(DxfDraw, AttributesShowTheirValueOnlyWhenVisible) {
  Canvas shown, hidden, definition;
  shown.draw(Attrib_(WCS_Z, {1, 1, 0}, origin3D, "WW", "LONGERTAG", 0, 0, 1, kRedIndex, 0));
  hidden.draw(Attrib_(WCS_Z, {1, 1, 0}, origin3D, "WW", "TAG", Attrib_::kInvisible, 0, 1, kRedIndex, 0));
  definition.draw(Attdef_(WCS_Z, {1, 1, 0}, origin3D, "WW", "TAG", "?", 0, 0, 1, kRedIndex, 0));
  EXPECT_TRUE(shown.inked());
  EXPECT_FALSE(hidden.inked());
  EXPECT_FALSE(definition.inked());
  // The value is drawn, not the tag: a longer tag would reach further.
  Canvas longTag;
  longTag.draw(Text_(WCS_Z, {1, 1, 0}, origin3D, "LONGERTAG", 1, kRedIndex, 0, 0, 0, Text_::kNoFont));
  EXPECT_LT(shown.inked()->width(), longTag.inked()->width());
}

// A drawing's block list of one block holding the entity.
struct OneBlock {
  Entity_List list{"Block_"};
  OneBlock(const char* name, std::unique_ptr<DXF_Entity> content, const Point3D& base = origin3D) {
    auto block = std::make_unique<Block_>(name, base);
    block->entities.push_back(std::move(content));
    list.add_entity_to_list(std::move(block));
  }
};

std::unique_ptr<Insert_> InsertOf(const char* name, const Point3D& at, double rotation) {
  return std::make_unique<Insert_>(WCS_Z, at, Point3D{1, 1, 1}, rotation, kBlueIndex,
                                   std::vector<std::unique_ptr<Attrib_>>{}, name);
}

TEST(DxfDraw, InsertPlacesItsBlockTurnedAndMoved) {
  OneBlock blocks("B", std::make_unique<Point_>(WCS_Z, Point3D{2, 0, 0}, kRedIndex), {1, 0, 0});
  auto insert = InsertOf("B", {5, 5, 0}, 90);
  insert->update_block_links(&blocks.list);
  Canvas c;
  c.draw(*insert);
  // (2, 0) is (1, 0) from the base point, turned a quarter to (0, 1), moved to (5, 6).
  EXPECT_EQ(c.at(Map({5, 6, 0}, nullptr)), kRed);
  EXPECT_EQ(c.inked()->center(), Map({5, 6, 0}, nullptr));
}

TEST(DxfDraw, AttributesOfAnInsertStandWhereTheyAre) {
  OneBlock blocks("B", std::make_unique<Point_>(WCS_Z, Point3D{0, 0, 0}, kRedIndex));
  std::vector<std::unique_ptr<Attrib_>> attribs;
  attribs.push_back(std::make_unique<Attrib_>(WCS_Z, Point3D{5, 1, 0}, origin3D, "W", "T", 0, 0, 1, kGreenIndex, 0));
  Insert_ insert(WCS_Z, {2, 6, 0}, {2, 2, 1}, 90, kBlueIndex, std::move(attribs), "B");
  insert.update_block_links(&blocks.list);
  Canvas c;
  c.draw(insert);
  // The value starts at (5, 1) on the image, however the block is turned, scaled and moved.
  const QPoint at = Map({5, 1, 0}, nullptr);
  bool green = false;
  for (int x = at.x(); x < at.x() + 10; ++x)
    for (int y = at.y() - 10; y <= at.y(); ++y) {
      const QRgb p = c.at(x, y);  // text is smoothed: green is what is greener than it is red or blue
      green = green || (qGreen(p) > qRed(p) + 32 && qGreen(p) > qBlue(p) + 32);
    }
  EXPECT_TRUE(green);
  EXPECT_EQ(c.at(Map({2, 6, 0}, nullptr)), kRed);
}

TEST(DxfDraw, NestedInsertsCombineEveryLevel) {
  // INNER holds a point at (1, 0); OUTER holds INNER placed at (1, 0); the top insert turns OUTER
  // a quarter at (2, 2): the point lands at (2, 2) + turn(2, 0) = (2, 4).
  Entity_List blocks("Block_");
  auto inner = std::make_unique<Block_>("INNER", origin3D);
  inner->entities.push_back(std::make_unique<Point_>(WCS_Z, Point3D{1, 0, 0}, kRedIndex));
  auto outer = std::make_unique<Block_>("OUTER", origin3D);
  outer->entities.push_back(InsertOf("INNER", {1, 0, 0}, 0));
  blocks.add_entity_to_list(std::move(inner));
  blocks.add_entity_to_list(std::move(outer));
  auto top = InsertOf("OUTER", {2, 2, 0}, 90);
  top->update_block_links(&blocks);
  Canvas c;
  c.draw(*top);
  EXPECT_EQ(c.inked()->center(), Map({2, 4, 0}, nullptr));
}

TEST(DxfDraw, TextsOfABlockFollowTheInsert) {
  OneBlock blocks("T", std::make_unique<Text_>(WCS_Z, origin3D, origin3D, "W", 1, kRedIndex, 0, 0, 0, Text_::kNoFont));
  auto insert = InsertOf("T", {5, 5, 0}, 0);
  insert->update_block_links(&blocks.list);
  Canvas c;
  c.draw(*insert);
  ASSERT_TRUE(c.inked());
  EXPECT_GE(c.inked()->left(), Map({5, 5, 0}, nullptr).x() - 1);
  EXPECT_LE(c.inked()->bottom(), Map({5, 5, 0}, nullptr).y() + 2);
}

TEST(DxfDraw, ABlockThatContainsItselfStopsTheDrawing) {
  OneBlock blocks("SELF", InsertOf("SELF", {1, 0, 0}, 0));
  auto insert = InsertOf("SELF", origin3D, 0);
  Canvas c;
  EXPECT_THROW(insert->update_block_links(&blocks.list), Exception);
  insert->block_source = &blocks.list;
  EXPECT_THROW(c.draw(*insert), Exception);
}

}  // namespace dxf_draw_test
}  // namespace drawlink
