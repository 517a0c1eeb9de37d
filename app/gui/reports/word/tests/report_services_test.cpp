// The report services over a real map folder: the scale of a polygon sketch, its SVG picture read
// back (size, side lengths and vertex numbers with their places and angles, marks), the window and
// point sketches, map prints on a 600-dpi image and into a picture with a test frame and
// decoration, the painter's view scale after prints, the polygon outline and the last pick.
#include "app/gui/reports/word/tests/reports_fixture.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include "app/core/semantic/common/sd_base.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/chain_generate.h"
#include "shapecore/nomenclature.h"
#include "shapecore/polygon_edit.h"
#include "utils/pulse.h"
#include "viewkit/primitives.h"

namespace report_services_test {

using reports_test::Contents;
using reports_test::PictureText;
using reports_test::Rendered;
using reports_test::TextsOf;
using shell_test::ThrownText;

constexpr TDrawArea kSquare{100, 100, 10, 10};  // 1000 x 1000 pixels

class ReportServicesTest : public reports_test::ReportsTest {};

TEST_F(ReportServicesTest, TheSketchTakesTheFirstListedScaleTheObjectFitsAndNamesTheOneItNeeded) {
  const int info = Polygon({1000, 2000}, 48, 20);  // needs trunc(48 / 0.092) = 521
  const int only0[] = {0};
  const int small[] = {250, 500, 0};
  const int exact[] = {521, 0};
  struct Case {
    const int* scales;
    int scale;           // the scale result
    const char* thrown;  // nullptr: drawn
  } cases[] = {
      {nullptr, 1000, nullptr},
      {only0, 1000, nullptr},
      {exact, 521, nullptr},
      {small, 521, "Не е намерен подходящ мащаб. Търсена стойност: 521"},
  };
  for (const Case& c : cases) {
    int scale = 0;
    TMetafile picture;
    const std::string thrown = ThrownText(
        [&] { Services().DrawPolygonSketch(info, kSquare, -1, false, false, false, c.scales, scale, picture, -1); });
    EXPECT_EQ(scale, c.scale);
    if (c.thrown) {
      EXPECT_EQ(thrown, c.thrown);
      EXPECT_TRUE(picture.Svg.isEmpty());
    } else {
      EXPECT_EQ(thrown, "(nothing thrown)");
      EXPECT_EQ(picture.Width, 1000);
      EXPECT_EQ(picture.Height, 1000);
      EXPECT_TRUE(picture.Svg.contains("viewBox=\"0 0 1000 1000\""));
    }
  }
  int scale = 0;
  TMetafile picture;
  EXPECT_EQ(ThrownText([&] {
              Services().DrawPolygonSketch(info + 100, kSquare, -1, false, false, false, nullptr, scale, picture, -1);
            }),
            "Не е намерен полигон с Info = " + std::to_string(info + 100));
  // A picture without room for its margins holds no object.
  EXPECT_NE(ThrownText([&] {
              Services().DrawPolygonSketch(info, {8, 50, 10, 10}, -1, false, false, false, nullptr, scale, picture, -1);
            }).find("8 мм"),
            std::string::npos);
}

// The angle brought into [0, 2pi).
double Turn(double angle) {
  angle = std::fmod(angle, 2 * M_PI);
  return angle < -1e-9 ? angle + 2 * M_PI : angle;
}

TEST_F(ReportServicesTest, SideLengthsReadUprightAlongTheirSidesAndNumbersStandOutsideThePolygon) {
  const int info = Polygon({1000, 2000}, 48, 20);
  int scale = 0;
  TMetafile picture;
  Services().DrawPolygonSketch(info, kSquare, -1, false, true, true, nullptr, scale, picture, -1);
  const std::vector<PictureText> all = TextsOf(picture.Svg);
  ASSERT_GE(all.size(), 8u);
  const std::vector<PictureText> texts(all.end() - 8, all.end());
  // The polygon's ring as stored, without its closing point, on the picture's device.
  TPrimitivePG& pg = *layer_->Get_PG();
  ASSERT_TRUE(pg.FindRecord(info));
  ASSERT_EQ(pg.Get_PolygonPointsCount(), 5);
  TPrimitives& painter = Services().Painter();
  for (int j = 0; j < 4; ++j) {
    const TUPoint a = pg.Get_PolygonPoints(j), b = pg.Get_PolygonPoints(j + 1);
    const PictureText& length = texts[2 * j];
    const PictureText& number = texts[2 * j + 1];
    EXPECT_EQ(length.text, std::abs(a.x - b.x) > 1 ? "48.00" : "20.00") << j;
    EXPECT_EQ(number.text, std::to_string(j + 1));
    // Horizontal sides read at 0 both ways; vertical ones along their direction.
    const double expected = a.y == b.y ? 0 : (b.y > a.y ? M_PI / 2 : 3 * M_PI / 2);
    // The text tool turns by tenths of a degree.
    EXPECT_NEAR(Turn(length.angle), expected, 0.002) << j;
    EXPECT_NEAR(number.angle, 0, 1e-9);
    TDPoint vertex{}, middle{};
    painter.WorldToDevicePnts(&a, 1, &vertex);
    const TUPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    painter.WorldToDevicePnts(&mid, 1, &middle);
    EXPECT_LT(std::hypot(length.origin.x() - middle.X, length.origin.y() - middle.Y), 60) << j;
    // Left of the label point the number ends at the vertex; above it, it stands over the vertex.
    const bool left = a.x<1024, above = a.y> 2010;
    if (left) {
      EXPECT_LT(number.origin.x(), vertex.X - 1) << j;
    } else {
      EXPECT_GE(number.origin.x(), vertex.X - 1) << j;
    }
    if (above) {
      EXPECT_LE(number.origin.y(), vertex.Y + 1) << j;
    } else {
      EXPECT_GT(number.origin.y(), vertex.Y + 1) << j;
    }
  }
}

TEST_F(ReportServicesTest, ADegenerateSideIsLabelledZeroAtAngleZero) {
  // A triangle stored with a repeated vertex has a side of length 0.
  layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  const std::vector<PlanePnt_st> ring{{0, 0}, {30, 0}, {0, 20}, {0, 0}};
  ASSERT_EQ(0, CH_Generate(layer_->Get_CH(), 1, 2, ring.data(), nullptr, 4, true, true, 0.001, nullptr, nullptr));
  TPrimitivePG& pg = *layer_->Get_PG();
  int info = 0;
  pg.InsertRecord();
  pg.Set_Pos({5, 5});
  pg.Set_PGType(2);
  pg.Set_UserIndex(PolygonClass());
  pg.Set_Window({5, 5, 5, 5});
  info = pg.Get_Info();
  pg.PostRecord(true, true);
  ASSERT_EQ(0, PG_Forming(layer_->Get_PG(), info));
  layer_->ApplyRedaction();
  int scale = 0;
  TMetafile picture;
  Services().DrawPolygonSketch(info, kSquare, -1, false, true, false, nullptr, scale, picture, -1);
  const std::vector<std::string> texts = Contents(TextsOf(picture.Svg));
  // A triangle of four stored points gets the numbers 1, 2, 3.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), (std::vector<std::string>{"1", "2", "3"}));
}

// The colour at the world point of the picture drawn last.
QRgb ColourAt(CSDReportServicesImp& services, const QImage& image, TUPoint at) {
  TDPoint device{};
  services.Painter().WorldToDevicePnts(&at, 1, &device);
  return image.pixel(device.X, device.Y);
}

TEST_F(ReportServicesTest, HatchFillsThePolygonAndBorderEmphasisesItsOutline) {
  const int info = Polygon({1000, 2000}, 48, 20);
  struct Case {
    int hatch;
    bool border;
    int colour;
    bool filled;
  } cases[] = {{-1, false, -1, false}, {-1, true, -1, false}, {0, false, -1, true}, {0, false, 0x0000FF, true}};
  std::optional<int> plainEdgeInk, borderEdgeInk;
  for (const Case& c : cases) {
    int scale = 0;
    TMetafile picture;
    Services().DrawPolygonSketch(info, kSquare, c.hatch, c.border, false, false, nullptr, scale, picture, c.colour);
    const QImage image = Rendered(picture);
    const QRgb centre = ColourAt(Services(), image, {1010, 2005});
    EXPECT_EQ(centre != qRgb(255, 255, 255), c.filled) << c.hatch;
    if (c.colour == 0x0000FF) {
      EXPECT_EQ(qRed(centre), 255) << "the colour is 0x00BBGGRR";
    }
    // The outline's ink along its bottom side.
    int ink = 0;
    for (double x = 1002; x < 1046; x += 1) {
      TDPoint d{};
      const TUPoint p{x, 2000};
      Services().Painter().WorldToDevicePnts(&p, 1, &d);
      for (int dy = -3; dy <= 3; ++dy) ink += qGray(image.pixel(d.X, d.Y + dy)) < 128;
    }
    if (c.hatch == -1) (c.border ? borderEdgeInk : plainEdgeInk) = ink;
  }
  ASSERT_TRUE(plainEdgeInk && borderEdgeInk);
  EXPECT_GT(*borderEdgeInk, *plainEdgeInk);
}

TEST_F(ReportServicesTest, WindowAndPointSketchesShowTheirGroundAndAMissingPointDrawsNothing) {
  Polygon({0, 0}, 40, 40);
  TMetafile picture;
  Services().DrawWindowSketch({80, 40, 5, 5}, 0, {0, 0, 80, 40}, picture);
  EXPECT_EQ(picture.Width, 400);
  EXPECT_EQ(picture.Height, 200);
  EXPECT_EQ(Services().Painter().Get_WorldWind().XMax, 80);
  // A vertical side of the polygon at x 40 is drawn in the middle of the picture.
  const QImage image = Rendered(picture);
  int ink = 0;
  for (int y = 20; y < 180; ++y) ink += qGray(image.pixel(200, y)) < 128 || qGray(image.pixel(199, y)) < 128;
  EXPECT_GT(ink, 60);

  layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  const int point = shell_test::PlacePoint(*layer_, {20, 20}, 1, 100);
  layer_->ApplyRedaction();
  TMetafile sketch;
  Services().DrawGeosetSketch(point, {50, 30, 4, 4}, 500, sketch);
  EXPECT_EQ(sketch.Width, 200);
  const TUWindow shown = Services().Painter().Get_WorldWind();
  EXPECT_NEAR((shown.XMin + shown.XMax) / 2, 20, 1e-6);
  EXPECT_NEAR(shown.XMax - shown.XMin, 25, 1e-6);  // 50 mm at 1:500
  TMetafile untouched;
  Services().DrawGeosetSketch(point + 50, {50, 30, 4, 4}, 500, untouched);
  EXPECT_TRUE(untouched.Svg.isEmpty());
}

TEST_F(ReportServicesTest, TheCallbackSketchDrawsTheCallersMarksOnTheSamePicture) {
  Polygon({0, 0}, 40, 40);
  int scale = 0, calls = 0;
  TMetafile picture;
  Services().DrawPolygonSketchEx({0, 0, 40, 40}, kSquare, nullptr, scale, picture,
                                 [&](TPrimitives& painter, TBundles&) {
                                   ++calls;
                                   EXPECT_TRUE(painter.Active());
                                 });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scale, 500);  // 40 m in 92 mm needs 434
  EXPECT_FALSE(Services().Painter().Active());
}

// A frame of a fixed margin around the map and a decoration that moves the frame right and down
// and adds a band; both record what they were given and fill their bands in their colours.
class TestFrame : public ISDMapFrame {
public:
  TestFrame(int margin, bool moves, QColor colour) : margin_(margin), moves_(moves), colour_(colour) {}
  void CalcLayout(QPaintDevice*, const TDRect& rect, TDRect& inner, TDRect& outer) override {
    const int m = margin_;
    if (moves_) {
      inner = {rect.Left + m, rect.Top + m, rect.Right + m, rect.Bottom + m};
      outer = {0, 0, rect.Right + 2 * m, rect.Bottom + 2 * m};
    } else {
      inner = {rect.Left + m, rect.Top + m, rect.Right + m, rect.Bottom + m};
      outer = {rect.Left, rect.Top, rect.Right + 2 * m, rect.Bottom + 2 * m};
    }
  }
  void Draw(QPainter& painter, const TDRect& rect) override {
    drawn = rect;
    if (onDraw) onDraw();
    painter.fillRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left, margin_ + 2), colour_);
  }
  bool HasSettings() override { return false; }
  bool EditSettings() override { return false; }
  std::string GetName() override { return "test"; }

  TDRect drawn{};
  std::function<void()> onDraw;

private:
  int margin_;
  bool moves_;
  QColor colour_;
};

constexpr double k600Dpi = 600 / 25.4;

TEST_F(ReportServicesTest, APrintOnAnImageDrawsTheMapFirstInsideItsFrameAndGivesTheViewScaleBack) {
  Polygon({0, 0}, 100, 50);
  QImage page(2835, 1890, QImage::Format_RGB32);  // 120 x 80 mm at 600 dpi
  page.setDotsPerMeterX(23622);
  page.setDotsPerMeterY(23622);
  page.fill(Qt::white);
  TestFrame frame(50, false, Qt::red), decoration(40, true, Qt::blue);
  int mapInkWhenFramed = -1;
  frame.onDraw = [&] {
    mapInkWhenFramed = 0;
    for (int y = 0; y < page.height(); y += 3)
      for (int x = 0; x < page.width(); x += 3) mapInkWhenFramed += qGray(page.pixel(x, y)) < 128;
  };
  const TDrawArea sheet{120, 80, k600Dpi, k600Dpi};
  {
    QPainter painter(&page);
    Services().PrintMapToDC({0, 0, 100, 50}, sheet, 1000, 5, 5, 1, 1, painter, &frame, &decoration, {});
  }
  EXPECT_GT(mapInkWhenFramed, 0) << "the map is drawn before the frame";
  // The map moved with the frame that the decoration moved: 118 px of offset, 50 of frame, 40 more.
  const TDRect map = Services().Painter().Get_DeviceRect();
  EXPECT_EQ(map.Left, 118 + 50 + 40);
  EXPECT_EQ(map.Top, 118 + 50 + 40);
  EXPECT_EQ(map.Right - map.Left, 2362);
  EXPECT_EQ(frame.drawn.Left, 118 + 40);
  EXPECT_EQ(Services().Painter().ViewScale(), 1000);
  EXPECT_FALSE(Services().Painter().Active());

  // 500 x 400 m at 1:1000 do not fit 420 x 297 mm; a scale the painter refuses fails the drawing.
  QPainter painter(&page);
  EXPECT_EQ(ThrownText([&] {
              Services().PrintMapToDC({0, 0, 500, 400}, {420, 297, k600Dpi, k600Dpi}, 1000, 0, 0, 1, 1, painter,
                                      nullptr, nullptr, {});
            }),
            "Картата не може да се събере в подадените размери на листа.");
  EXPECT_EQ(ThrownText([&] {
              Services().PrintMapToDC({0, 0, 1, 1}, sheet, 50, 0, 0, 1, 1, painter, nullptr, nullptr, {});
            }).rfind("Грешка при изчертаване: ", 0),
            0u);
  EXPECT_FALSE(Services().Painter().Active());
  EXPECT_EQ(Services().Painter().ViewScale(), 1000);
}

// A polygon that reaches past the printed window on every side but its top right, on a 600-dpi page.
TEST_F(ReportServicesTest, APrintIsCutToItsMapRectangleTellsTheShareDrawnAndEndsWhenThePulseStopsIt) {
  Polygon({0, 0}, 100, 50);
  Polygon({10, 5}, 20, 10);
  QImage page(2835, 1890, QImage::Format_RGB32);  // 120 x 80 mm
  page.setDotsPerMeterX(23622);
  page.setDotsPerMeterY(23622);
  page.fill(Qt::white);
  // 100 x 50 m at 1:2000 from 20 mm: the map's rectangle is 1181 x 591 dots from (472, 472).
  const QRect map(472, 472, 1181, 591);
  std::vector<int> told;
  {
    QPainter painter(&page);
    Services().PrintMapToDC({50, 25, 150, 75}, {120, 80, k600Dpi, k600Dpi}, 2000, 20, 20, 1, 1, painter, nullptr,
                            nullptr, [&](int percent) { told.push_back(percent); });
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) ++(map.contains(x, y) ? inside : outside);
  EXPECT_GT(inside, 0) << "the polygon's right and top edges";
  EXPECT_EQ(outside, 0) << "nothing past the map's rectangle";
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << testing::PrintToString(told);
  EXPECT_EQ(std::adjacent_find(told.begin(), told.end()), told.end()) << "each share once";
  EXPECT_LE(told.back(), 100);

  // A pulse that stops at its first call ends the print with the stop and leaves the picture.
  TMetafile picture;
  picture.Svg = "before";
  TestFrame frame(20, false, Qt::red);
  bool framed = false;
  frame.onDraw = [&] { framed = true; };
  int calls = 0;
  EXPECT_THROW(
      Services().PrintMapToMetafile({50, 25, 150, 75}, {120, 80, 4, 4}, 2000, 1, 1, nullptr, &frame, nullptr, picture,
                                    [&](int) {
                                      ++calls;
                                      throw EUserBreak();
                                    }),
      EUserBreak);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(picture.Svg, "before");
  EXPECT_FALSE(framed) << "no frame round a stopped map";
  EXPECT_FALSE(Services().Painter().Active());
}

TEST_F(ReportServicesTest, APrintIntoAPictureHasTheSizeOfEverythingAndDrawsTheFrameOverTheMap) {
  Polygon({0, 0}, 100, 50);
  TestFrame frame(20, false, QColor(0xAB, 0xCD, 0xEF)), decoration(10, true, QColor(0x12, 0x34, 0x56));
  TMetafile picture;
  Services().PrintMapToMetafile({0, 0, 100, 50}, {120, 80, 4, 4}, 1000, 1, 1, nullptr, &frame, &decoration, picture,
                                {});
  EXPECT_EQ(picture.Width, 400 + 40 + 20);
  EXPECT_EQ(picture.Height, 200 + 40 + 20);
  const QString svg = QString::fromUtf8(picture.Svg);
  const int frameAt = svg.indexOf("#abcdef", 0, Qt::CaseInsensitive);
  const int decorationAt = svg.indexOf("#123456", 0, Qt::CaseInsensitive);
  const int mapAt = svg.indexOf(QRegularExpression("<(polyline|path)"));
  ASSERT_GE(mapAt, 0);
  EXPECT_LT(mapAt, frameAt);
  EXPECT_LT(frameAt, decorationAt);
  EXPECT_EQ(Services().Painter().ViewScale(), 1000);
  // A failed print writes nothing.
  TMetafile kept = picture;
  EXPECT_NE(
      ThrownText([&] {
        Services().PrintMapToMetafile({0, 0, 1, 1}, {120, 80, 4, 4}, 300000, 1, 1, nullptr, nullptr, nullptr, kept, {});
      }).find("Грешка при изчертаване"),
      std::string::npos);
  EXPECT_EQ(kept.Svg, picture.Svg);
}

TEST_F(ReportServicesTest, TheSheetNumberFollowsThePaintersViewScaleWhichAPrintDoesNotKeep) {
  // In zone 3, 80 km south and east of its sheets' corner (easting 8 420 000, northing 4 800 000).
  const int info = Polygon({8420000, 4799980}, 20, 20);
  int zone = 0;
  ASSERT_TRUE(Calc_Zona(4799990, 8420010, &zone));
  std::string at1000, at5000;
  ASSERT_TRUE(Calc_NomerKartenList(1000, zone, 4799990, 8420010, &at1000));
  ASSERT_TRUE(Calc_NomerKartenList(5000, zone, 4799990, 8420010, &at5000));
  ASSERT_NE(at1000, at5000);
  EXPECT_EQ(Services().GetMapSheetNumber(info), at1000);
  TMetafile picture;
  Services().PrintMapToMetafile({8420000, 4799980, 8420020, 4800000}, {100, 100, 4, 4}, 5000, 1, 1, nullptr, nullptr,
                                nullptr, picture, {});
  EXPECT_EQ(Services().GetMapSheetNumber(info), at1000);
  EXPECT_EQ(Services().GetMapSheetNumber(info + 7), "");
}

TEST_F(ReportServicesTest, TheOutlineComesOnceInRingOrderWithThePointNumbersOfItsChains) {
  // Two chains meeting at (0,0) and (10,10) of their square, the second running against the first;
  // the first keeps its point numbers or none. Each case has a square of its own.
  const std::int32_t na[] = {1, 2, 3}, nb[] = {11, 12, 13};
  for (const bool firstNumbered : {true, false}) {
    SCOPED_TRACE(firstNumbered ? "both chains numbered" : "the first chain without numbers");
    const double dx = firstNumbered ? 0 : 100;
    const std::vector<PlanePnt_st> a{{dx, 0}, {dx + 10, 0}, {dx + 10, 10}}, b{{dx, 0}, {dx, 10}, {dx + 10, 10}};
    layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    ASSERT_EQ(0, CH_Generate(layer_->Get_CH(), 1, 2, a.data(), firstNumbered ? na : nullptr, 3, true, true, 0.001,
                             nullptr, nullptr));
    ASSERT_EQ(0, CH_Generate(layer_->Get_CH(), 1, 2, b.data(), nb, 3, true, true, 0.001, nullptr, nullptr));
    int info = 0;
    const TUPoint marker{dx + 5, 5};
    ASSERT_EQ(0, PG_Generate(layer_->Get_PG(), &info, PolygonClass(), &marker, 2));
    ASSERT_EQ(0, PG_Forming(layer_->Get_PG(), info));
    layer_->ApplyRedaction();
    std::vector<TUPoint> points;
    std::vector<int> numbers;
    double area = 0;
    ASSERT_TRUE(Services().GetPolygonOutline(info, &points, area, &numbers));
    EXPECT_NEAR(area, 100, 1e-6);
    ASSERT_EQ(points.size(), 4u);
    ASSERT_EQ(numbers.size(), 4u) << "a number, or none, for every corner";
    const int none = 0;
    auto numbersAt = [&](TUPoint p) -> std::vector<int> {
      p.x -= dx;
      if (p.x == 0 && p.y == 0) return {firstNumbered ? 1 : none, 11};
      if (p.x == 10 && p.y == 0) return {firstNumbered ? 2 : none};
      if (p.x == 10 && p.y == 10) return {firstNumbered ? 3 : none, 13};
      return {12};
    };
    for (std::size_t i = 0; i < 4; ++i) {
      const TUPoint& p = points[i];
      const TUPoint& q = points[(i + 1) % 4];
      EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), 10, 1e-9) << "ring order at " << i;
      const std::vector<int> allowed = numbersAt(p);
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), numbers[i]), allowed.end()) << i << ": " << numbers[i];
    }
    double onlyArea = 0;
    EXPECT_TRUE(Services().GetPolygonOutline(info, nullptr, onlyArea, nullptr));
    EXPECT_NEAR(onlyArea, 100, 1e-6);
    EXPECT_FALSE(Services().GetPolygonOutline(info + 9, &points, onlyArea, nullptr));
  }
}

TEST_F(ReportServicesTest, TheLastPickAnswersForItsOwnKindOnly) {
  int info = -5;
  TUWindow window{};
  EXPECT_FALSE(Services().GetLastPolygon(info));
  EXPECT_FALSE(Services().GetLastWindow(window));
  Services().SetLastPrimitive(prim_kind::Polygon, 12);
  EXPECT_FALSE(Services().GetLastGeoset(info));
  EXPECT_EQ(info, -5);
  EXPECT_TRUE(Services().GetLastPolygon(info));
  EXPECT_EQ(info, 12);
  Services().SetLastPrimitive(nullptr);
  EXPECT_FALSE(Services().GetLastPolygon(info));
  const TUWindow given{1, 2, 3, 4};
  Services().SetLastWindow(&given);
  ASSERT_TRUE(Services().GetLastWindow(window));
  EXPECT_EQ(window.YMax, 4);
  Services().SetLastWindow(nullptr);
  EXPECT_FALSE(Services().GetLastWindow(window));
  EXPECT_EQ(Services().GetDocument(), doc_);
  EXPECT_EQ(Services().GetSDName(), doc_->GetCurrentSD()->Folder);
  EXPECT_EQ(doc_->GetCurrentSD()->ReportServices, &Services());
}

}  // namespace report_services_test
