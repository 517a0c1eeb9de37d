// The map frames: their bands as device rectangles on devices of several densities, their lines
// on an image, their texts printed to 600-dpi PDF pages and read back, and the neighbours of the
// nomenclature frame.
#include <QImage>

#include <algorithm>
#include <memory>

#include "app/gui/reports/print/map_frames.h"
#include "print_fixture.h"
#include "shapecore/nomenclature.h"

namespace map_frames_test {

using print_test::PrintTest;
using print_test::Word;

// Dots per metre, the unit QImage takes: 600 / 0.0254 = 23622.05, cut to 23622. The same sum for
// 300 dpi gives 11811.
constexpr int kDotsPerMeter600 = 23622;
constexpr int kDotsPerMeter300 = 11811;

// A white page, so that whatever a frame draws is the dark part of a row. The two densities are
// given apart because a test needs a device whose dots are not square.
QImage Page(int width, int height, int dotsPerMeterX, int dotsPerMeterY) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(dotsPerMeterX);
  image.setDotsPerMeterY(dotsPerMeterY);
  image.fill(Qt::white);
  return image;
}

class MapFramesTest : public PrintTest {};

// The outer rectangle starts at the map's own corner and the map moves inwards by one band. A line
// of 0.3 mm at 600 dpi is 7.09, so 7 dots: inner begins at 107, 207 and outer ends 2 * 7 dots
// beyond the map, at 1114, 914.
TEST_F(MapFramesTest, EachFrameReservesItsBandInTheHorizontalDensityOfTheDevice) {
  QImage printerLike = Page(10, 10, kDotsPerMeter600, kDotsPerMeter600);
  // 300 dpi across and 600 down: every measure, the vertical ones too, is taken across.
  QImage uneven = Page(10, 10, kDotsPerMeter300, kDotsPerMeter600);
  QPrinter pdf(QPrinter::HighResolution);
  print_test::MakePdfPrinter(pdf, dir_ / "unused.pdf");
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CMapFrameBase>()> make;
    QPaintDevice* device;
    TDRect inner, outer;
  };
  // Neither left nor top is zero and the sides differ, so a layout that forgot the offset or
  // swapped the axes would not match the expected rectangles.
  const TDRect map{100, 200, 1100, 900};
  auto simple = [](double width) {
    return [width] {
      auto frame = std::make_unique<CSimpleFrame>();
      frame->LineWidth = width;
      return std::unique_ptr<CMapFrameBase>(std::move(frame));
    };
  };
  // The null pointer carries nothing but the frame's type for the template lambda to deduce; it is
  // never dereferenced. Each call of the returned maker builds a new frame.
  auto of = []<class F>(F*) { return [] { return std::unique_ptr<CMapFrameBase>(std::make_unique<F>()); }; };
  // The double frame's band is 16 mm: 378 dots at 600 dpi, 189 at 300. The nomenclature frame's is
  // 8 mm, 189 dots at 600 dpi, which is why its rectangles equal those of the double frame at 300.
  const Case cases[] = {
      {"simple 0.3 mm, 600 dpi", simple(0.3), &printerLike, {107, 207, 1107, 907}, {100, 200, 1114, 914}},
      {"simple 0.3 mm, PDF printer", simple(0.3), &pdf, {107, 207, 1107, 907}, {100, 200, 1114, 914}},
      {"simple 1 mm, 300 x 600 dpi", simple(1.0), &uneven, {112, 212, 1112, 912}, {100, 200, 1124, 924}},
      {"double, 600 dpi",
       of(static_cast<CDoubleFrame*>(nullptr)),
       &pdf,
       {478, 578, 1478, 1278},
       {100, 200, 1856, 1656}},
      {"double, 300 x 600 dpi",
       of(static_cast<CDoubleFrame*>(nullptr)),
       &uneven,
       {289, 389, 1289, 1089},
       {100, 200, 1478, 1278}},
      {"nomenclature, 600 dpi",
       of(static_cast<CNomenFrame*>(nullptr)),
       &pdf,
       {289, 389, 1289, 1089},
       {100, 200, 1478, 1278}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CMapFrameBase> frame = c.make();
    TDRect inner{}, outer{};
    frame->CalcLayout(c.device, map, inner, outer);
    EXPECT_EQ(inner, c.inner) << c.name;
    EXPECT_EQ(outer, c.outer) << c.name;
    EXPECT_EQ(inner.Right - inner.Left, map.Right - map.Left) << c.name << ": the map keeps its size";
  }
}

// Without a device there is no density to convert with, so the conversion throws instead of
// returning a number; SetDevice has to come first.
TEST_F(MapFramesTest, MillimetresRoundHalfAwayFromZeroAndNeedADevice) {
  CSimpleFrame frame;
  EXPECT_EQ(print_test::Thrown([&] { frame.MmToDevice(1); }), "Не е зададена трансформация.");
  QImage tenPerMm = Page(10, 10, 10000, 10000);  // 254 dpi
  frame.SetDevice(&tenPerMm);
  // With 10 dots to the millimetre the products fall on or near a half: 0.05 mm is 0.5 and becomes
  // 1, -0.05 becomes -1, 0.04 is 0.4 and becomes 0, 0.15 is 1.5 and becomes 2.
  const std::pair<double, int> cases[] = {{0.05, 1}, {-0.05, -1}, {0.04, 0}, {0.15, 2}, {-0.16, -2}, {16, 160}};
  for (const auto& [mm, dots] : cases) EXPECT_EQ(frame.MmToDevice(mm), dots) << mm << " mm";
  EXPECT_EQ(frame.GetName(), "Единична");
  EXPECT_EQ(CDoubleFrame().GetName(), "Двойна");
  EXPECT_EQ(CNomenFrame().GetName(), "Номенклатурна");
  EXPECT_FALSE(CNomenFrame().HasSettings());
  EXPECT_FALSE(CNomenFrame().EditSettings());
}

// The dark runs of the image's row: their first and last column.
std::vector<std::pair<int, int>> DarkRuns(const QImage& image, int y) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < image.width(); ++x) {
    // Half grey is the limit: a softened edge pixel counts as part of the line when it is darker
    // than 128 and as paper otherwise.
    if (qGray(image.pixel(x, y)) >= 128) continue;
    // A dark pixel next to the last run lengthens it, any other opens a new run. Dark columns 5,
    // 6, 7 and 20 give {5, 7} and {20, 20}.
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}

// Each run of the row has the line's width and is centred on the line, to a dot.
void ExpectLines(const QImage& image, int y, const std::vector<std::pair<int, int>>& centresAndWidths) {
  const auto runs = DarkRuns(image, y);
  // The loop below indexes both lists by the same i, so a different number of lines must end the
  // check here. The assertion leaves this helper alone; the calling test goes on.
  ASSERT_EQ(runs.size(), centresAndWidths.size()) << "row " << y;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto [first, last] = runs[i];
    const auto [centre, width] = centresAndWidths[i];
    // Both ends of a run belong to it, hence the + 1: columns 97 to 103 are 7 dots wide with their
    // centre at 100.
    EXPECT_NEAR(last - first + 1, width, 1) << "line " << i << " of row " << y;
    EXPECT_NEAR((first + last) / 2.0, centre, 1) << "line " << i << " of row " << y;
  }
}

TEST_F(MapFramesTest, TheFramesLinesHaveTheirWidthsAndStandInTheirBands) {
  const TDRect map{100, 100, 1100, 700};
  {
    // The page is larger than outer, which ends at 1114, 714, because the lines are centred on its
    // edges and half their width falls outside it.
    QImage page = Page(1300, 900, kDotsPerMeter600, kDotsPerMeter600);
    CSimpleFrame frame;
    TDRect inner{}, outer{};
    frame.CalcLayout(&page, map, inner, outer);
    QPainter painter(&page);
    frame.Draw(painter, outer);
    painter.end();
    // Row 400 lies between the top and bottom lines, so it crosses nothing but the two sides. The
    // width is the frame's default, which has to come to 7 dots here.
    ExpectLines(page, 400, {{outer.Left, 7}, {outer.Right, 7}});
  }
  // Two bands of 378 dots make outer {100, 100, 1856, 1456}; the page leaves room beyond that for
  // the outer half of the 24-dot lines.
  QImage page = Page(2000, 1600, kDotsPerMeter600, kDotsPerMeter600);
  CDoubleFrame frame;  // no texts: only its lines
  TDRect inner{}, outer{};
  frame.CalcLayout(&page, map, inner, outer);
  QPainter painter(&page);
  frame.Draw(painter, outer);
  painter.end();
  // 1 mm outside, 0.1 mm 16 mm inside.
  ExpectLines(page, 800, {{outer.Left, 24}, {outer.Left + 378, 2}, {outer.Right - 378, 2}, {outer.Right, 24}});
  // DarkRuns reads rows, so the horizontal lines are checked by turning the page until its columns
  // become rows.
  const QImage turned = page.transformed(QTransform().rotate(90));
  // The image turned clockwise: its rows are the page's columns, top to bottom read right to left.
  const int column = 600;
  // The turn takes the pixel (x, y) to (h - 1 - y, x). With h = 1600 the bottom line at 1456 comes
  // first, at 143, and the top line at 100 comes last, at 1499.
  const int h = page.height();
  ExpectLines(turned, column,
              {{h - 1 - outer.Bottom, 24},
               {h - 1 - (outer.Bottom - 378), 2},
               {h - 1 - (outer.Top + 378), 2},
               {h - 1 - outer.Top, 24}});
}

TEST_F(MapFramesTest, TheDoubleFramesNumbersStandCentredInTheirSquaresAndBands) {
  CDoubleFrame frame;
  frame.Current = "К-9-1";
  frame.Above = "Север";
  frame.Below = "Юг";
  frame.Left = "Запад";
  frame.Right = "Изток";
  // Filled by the layout inside the callback and read after printing, as the expected positions
  // are counted from the outer rectangle.
  TDRect r{};
  auto words = PrintedWords("double.pdf", [&](QPrinter& printer, QPainter& painter) {
    TDRect inner{};
    frame.CalcLayout(&printer, {600, 600, 3000, 2400}, inner, r);
    frame.Draw(painter, r);
  });
  // The corners in rows, the left one first.
  std::sort(words.begin(), words.end(),
            [](const auto& a, const auto& b) { return std::pair(a.yMin, a.xMin) < std::pair(b.yMin, b.xMin); });
  // Four corners repeat the sheet's own number and each side has one name, which makes 8 words. A
  // missing word would shift the occurrences looked up below.
  ASSERT_EQ(words.size(), 8u);
  const int m = 378, cell = 118;  // 16 mm and 5 mm at 600 dpi
  auto width = [](const print_test::PdfWord& w) { return w.xMax - w.xMin; };
  // The x is a function of the printed word's width, which is known only after the page has been
  // read back; y follows from the fixed cell height and needs no measuring.
  struct Place {
    std::string text;
    int occurrence;
    std::function<int(int)> x;
    int y;
  };
  // Outer runs from 600 to 3156 in height, so the side names start at 600 + (2556 - 118) / 2 =
  // 1819.
  const int middleY = r.Top + (r.Bottom - r.Top - cell) / 2;
  // The occurrences follow the sort above: 0 and 1 are the upper corners, 2 and 3 the lower ones.
  // In the upper band a word starts (378 - 118) / 2 = 130 dots below the outer edge.
  const Place places[] = {
      {"К-9-1", 0, [&](int cx) { return (m - cx) / 2 + r.Left; }, (m - cell) / 2 + r.Top},
      {"К-9-1", 1, [&](int cx) { return r.Right - m + (m - cx) / 2; }, (m - cell) / 2 + r.Top},
      {"К-9-1", 2, [&](int cx) { return (m - cx) / 2 + r.Left; }, r.Bottom - m + (m - cell) / 2},
      {"К-9-1", 3, [&](int cx) { return r.Right - m + (m - cx) / 2; }, r.Bottom - m + (m - cell) / 2},
      {"Север", 0, [&](int cx) { return r.Left + (r.Right - r.Left - cx) / 2; }, r.Top + (m - cell) / 2},
      {"Юг", 0, [&](int cx) { return r.Left + (r.Right - r.Left - cx) / 2; }, r.Bottom - m + (m - cell) / 2},
      {"Запад", 0, [&](int cx) { return (m - cx) / 2 + r.Left; }, middleY},
      {"Изток", 0, [&](int cx) { return r.Right - m + (m - cx) / 2; }, middleY},
  };
  for (const Place& p : places) {
    const print_test::PdfWord w = Word(words, p.text, p.occurrence);
    EXPECT_NEAR(w.xMin, p.x(width(w)), 1) << w;
    EXPECT_NEAR(w.yMin, p.y, 1) << w;
    EXPECT_NEAR(w.yMax - w.yMin, cell, 1) << w << ": the cell is 5 mm high";
  }
  // With no names set the frame must print no words at all, not even a placeholder; its lines do
  // not count as words.
  EXPECT_TRUE(PrintedWords("empty.pdf", [](QPrinter& printer, QPainter& painter) {
                CDoubleFrame empty;
                TDRect inner{}, outer{};
                empty.CalcLayout(&printer, {600, 600, 3000, 2400}, inner, outer);
                empty.Draw(painter, outer);
              }).empty());
}

TEST_F(MapFramesTest, TheNomenclatureFrameTurnsTheSideNamesAlongTheBands) {
  CNomenFrame frame;
  frame.Above = "Горе";
  frame.Below = "Долу";
  frame.Left = "Ляво";
  frame.Right = "Дясно";
  TDRect r{};
  const auto words = PrintedWords("nomen.pdf", [&](QPrinter& printer, QPainter& painter) {
    TDRect inner{};
    frame.CalcLayout(&printer, {600, 600, 3000, 2400}, inner, r);
    frame.Draw(painter, r);
  });
  ASSERT_EQ(words.size(), 4u);
  // The halving is in whole numbers: (189 - 94) / 2 = 47 dots between the band's edge and the
  // cell. The tolerance of 1 in the checks takes up the dropped half.
  const int m = 189, cell = 94;  // 8 mm and 4 mm at 600 dpi
  const int width = r.Right - r.Left, height = r.Bottom - r.Top;
  const auto above = Word(words, "Горе"), below = Word(words, "Долу");
  EXPECT_NEAR(above.xMin, r.Left + (width - (above.xMax - above.xMin)) / 2, 1) << above;
  EXPECT_NEAR(above.yMin, r.Top + (m - cell) / 2, 1) << above;
  EXPECT_NEAR(below.yMin, r.Bottom - m + (m - cell) / 2, 1) << below;
  // Turned: the box is a cell wide and the name's length high, centred along the height.
  for (const auto& side : {Word(words, "Ляво"), Word(words, "Дясно")}) {
    // For a turned name the vertical extent is its length and the horizontal one is the text
    // height, the reverse of the names above and below.
    const int length = side.yMax - side.yMin;
    EXPECT_NEAR(side.xMax - side.xMin, cell, 1) << side;
    EXPECT_NEAR(side.yMin, r.Top + (height - length) / 2, 1) << side;
  }
  EXPECT_NEAR(Word(words, "Ляво").xMin, r.Left + (m - cell) / 2, 1);
  // The right name is measured from its far edge, the mirror of the left one: both keep the same
  // distance to the outer rectangle.
  EXPECT_NEAR(Word(words, "Дясно").xMax, r.Right - (m - cell) / 2, 1);
}

TEST_F(MapFramesTest, TheNomenclatureFrameNamesTheSheetsAroundTheSheetOrNoneForABadName) {
  // A sheet of 1:1000 in zone 3 and the sheets one sheet further in each direction.
  int zone = 0;
  ASSERT_TRUE(Calc_Zona(4799990, 8420010, &zone));
  std::string name;
  ASSERT_TRUE(Calc_NomerKartenList(1000, zone, 4799990, 8420010, &name));
  std::string w, n, e, s;
  TUWindow sheet{};
  // Of these results the test uses just the sheet's window. The expected neighbours are looked up
  // from coordinates, so they do not depend on the names returned here.
  EvalNomenklatur(name.c_str(), 1000, &w, &n, &e, &s, &sheet);
  // The points looked up are centres of sheets: a whole sheet's step from the centre lands in the
  // middle of the neighbour, far from any border where rounding could pick the wrong sheet.
  const double cx = (sheet.XMin + sheet.XMax) / 2, cy = (sheet.YMin + sheet.YMax) / 2;
  const double dx = sheet.XMax - sheet.XMin, dy = sheet.YMax - sheet.YMin;
  // Takes the northing first, as Calc_NomerKartenList does, while the window's X is the easting;
  // hence cy comes before cx in the calls.
  auto at = [&](double northing, double easting) {
    std::string found;
    EXPECT_TRUE(Calc_NomerKartenList(1000, zone, northing, easting, &found));
    return QString::fromStdString(found);
  };
  CNomenFrame frame;
  frame.SetSheet(QString::fromStdString(name), 1000);
  EXPECT_EQ(frame.Above, at(cy + dy, cx));
  EXPECT_EQ(frame.Below, at(cy - dy, cx));
  EXPECT_EQ(frame.Left, at(cy, cx - dx));
  EXPECT_EQ(frame.Right, at(cy, cx + dx));
  // Guards the comparisons above: they would also pass if both sides gave the sheet itself.
  for (const QString& neighbour : {frame.Above, frame.Below, frame.Left, frame.Right})
    EXPECT_NE(neighbour.toStdString(), name);
  // The frame still holds the neighbours of the good sheet, so this shows that a bad name clears
  // all four instead of leaving the old ones to be printed.
  frame.SetSheet("не е лист", 1000);
  EXPECT_EQ(std::vector<QString>({frame.Above, frame.Below, frame.Left, frame.Right}),
            std::vector<QString>(4, QString()));
}

}  // namespace map_frames_test
