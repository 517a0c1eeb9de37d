// The print preview: the sheet's outline and ticks at given screen densities as tables, the sheet
// it opens on, and the form as a user works it: the map at its own size on that sheet, the custom
// size, the zoom.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "app/gui/reports/print/device_measure.h"
#include "app/gui/reports/print/print_preview_dlg.h"
#include "print_fixture.h"

namespace print_preview_test {

using print_test::PrintTest;

// Checks the print preview from its arithmetic up to the form. Sheet sizes in millimetres, turned
// for landscape, are multiplied by dots per millimetre into an outline in whole dots; the outline
// and the map make a picture, which the dialog shows and draws anew when the sheet changes.
// Pictures are checked by where their red dots lie. The tables use fixed densities, such as 96 /
// 25.4, about 3.78 dots a millimetre, while the dialog is measured with the density of its device.
constexpr double k96Dpi = 96 / 25.4;
constexpr double k120Dpi = 120 / 25.4;

// Landscape lays the second number across and the first down; portrait lays the first across even
// when it is the larger, as with 526 x 300. Sizes are cut and not rounded: at 96 dpi 297 mm is
// 1122.5 dots and gives 1122, and 210 mm is 793.7 and gives 793.
TEST(SheetOutlineTest, TheOutlineHasTheSheetsSizeInWholeDotsWithATickEvery10MmInsideIt) {
  struct Case {
    const char* name;
    int first, second;
    bool landscape;
    double f, g;
    int width, height;
    std::size_t topTicks, leftTicks;
  };
  // Ticks stop short of the edge: 297 mm has 29, the last at 290 mm, but 210 mm has 20 and not 21,
  // since a tick at 210 mm would fall on the edge itself.
  const Case cases[] = {
      {"А4 landscape, 96 dpi", 210, 297, true, k96Dpi, k96Dpi, 1122, 793, 29, 20},
      {"А4 portrait, 96 dpi", 210, 297, false, k96Dpi, k96Dpi, 793, 1122, 20, 29},
      {"А0 landscape, 120 dpi", 841, 1189, true, k120Dpi, k120Dpi, 5617, 3973, 118, 84},
      {"custom 526 x 300 portrait, 96 x 120 dpi", 526, 300, false, k96Dpi, k120Dpi, 1988, 1417, 52, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TSheetOutline outline = SheetOutline(c.first, c.second, c.landscape, c.f, c.g);
    EXPECT_EQ(outline.width, c.width);
    EXPECT_EQ(outline.height, c.height);
    EXPECT_EQ(outline.topTicks.size(), c.topTicks);
    EXPECT_EQ(outline.leftTicks.size(), c.leftTicks);
    EXPECT_EQ(outline.topTicks.at(0), static_cast<int>(10 * c.f));
    // A tick is cut from its full distance, so the losses do not add up: at 96 dpi the third
    // stands at 113, from 113.4, and not at three times 37, which is 111.
    EXPECT_EQ(outline.leftTicks.at(2), static_cast<int>(30 * c.g));
    EXPECT_LT(outline.topTicks.back(), outline.width) << "the last tick is on the sheet";
    EXPECT_LT(outline.leftTicks.back(), outline.height);
  }
}

// A print exactly as large as a sheet still fits it: 297 x 210 stays on А4 landscape, while 300 mm
// across already needs А3. When even А0 is too small, as for 2000 x 1000, А0 is given all the
// same, turned to follow the longer side.
TEST(FittingSheetTest, ThePreviewOpensOnTheSmallestStandardSheetThatHoldsThePrint) {
  struct Case {
    double width, height;  // mm
    const char* format;
    bool landscape;
  };
  const Case cases[] = {
      {100, 50, "А4", true},   {200, 280, "А4", false}, {297, 210, "А4", true},   {300, 200, "А3", true},
      {250, 400, "А3", false}, {800, 500, "А1", true},  {2000, 1000, "А0", true}, {500, 2000, "А0", false},
  };
  const char* names[] = {"А4", "А3", "А2", "А1", "А0"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const TSheetChoice choice = FittingSheet(c.width, c.height);
    // The range checks are fatal because the number indexes names right after them.
    ASSERT_GE(choice.format, 0);
    ASSERT_LT(choice.format, 5);
    EXPECT_STREQ(names[choice.format], c.format);
    EXPECT_EQ(choice.landscape, c.landscape);
  }
}

class PreviewSheetTest : public PrintTest {};

TEST_F(PreviewSheetTest, ASheetIsNamedFoundByItsSizeAndPutOnThePrinterAsItLies) {
  // A custom sheet keeps its size as if upright, so 300 and 526 with landscape set lie as 526 x
  // 300, and the text gives the size as it lies.
  struct Case {
    TPreviewSheet sheet;
    const char* text;
    double width, height;  // as it lies, mm
    bool standard;         // found again by its size
  };
  const Case cases[] = {
      {StandardSheet({0, true}), "А4 пейзаж", 297, 210, true},
      {StandardSheet({4, false}), "А0 портрет", 841, 1189, true},
      {{TPrintPreviewDlg::kCustom, true, 300, 526}, "Друг 526 x 300 мм пейзаж", 526, 300, false},
      {{TPrintPreviewDlg::kCustom, false, 300, 526}, "Друг 300 x 526 мм портрет", 300, 526, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SheetText(c.sheet), c.text);
    EXPECT_EQ(LaidSize(c.sheet), QSizeF(c.width, c.height));
    // The size is 0.4 mm off in both directions, so the search has to allow small differences. The
    // custom sizes are near no standard sheet and must find nothing.
    const std::optional<TPreviewSheet> found = StandardSheetOf(c.width + 0.4, c.height - 0.4);
    ASSERT_EQ(found.has_value(), c.standard);
    if (found) {
      EXPECT_EQ(SheetText(*found), c.text);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PutSheetOnPrinter(c.sheet, printer);
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // Half a millimetre leaves room for the conversion between millimetres and points, one point
    // being about 0.35 mm.
    EXPECT_NEAR(paper.width(), c.width, 0.5);
    EXPECT_NEAR(paper.height(), c.height, 0.5);
  }
}

// The red dots of a row or a column of the picture.
std::vector<int> Red(const QImage& image, int at, bool row) {
  // The argument at is a y for a row and an x for a column. Positions are gathered in rising
  // order, so back() gives the outermost red dot, which the dialog's test takes for the sheet's
  // right edge.
  std::vector<int> red;
  const int n = row ? image.width() : image.height();
  for (int i = 0; i < n; ++i)
    if (image.pixelColor(row ? i : at, row ? at : i) == QColor(Qt::red)) red.push_back(i);
  return red;
}

// Whether any red dot lies right of x or below y.
bool RedBeyond(const QImage& image, int x, int y) {
  // The comparison is strict, so the edge lines at x and y themselves do not count as beyond.
  for (int row = 0; row < image.height(); ++row)
    for (int column = 0; column < image.width(); ++column)
      if ((column > x || row > y) && image.pixelColor(column, row) == QColor(Qt::red)) return true;
  return false;
}

TEST(PreviewPictureTest, TheMapStandsAtItsOffsetsOnTheSheetWhoseLinesStayWithinIt) {
  TMetafile map;
  // With nothing drawn in the map, any red dot found belongs to the outline.
  map.Width = 1200, map.Height = 900;  // an empty picture of that size
  const QImage sheet = PreviewPicture(map, 10, 5, SheetOutline(210, 297, true, k96Dpi, k96Dpi), k96Dpi, k96Dpi);
  // The map from (37, 18) reaches past the sheet; 10 mm of white beyond it.
  EXPECT_EQ(sheet.size(), QSize(37 + 1200 + 37, 18 + 900 + 37));
  // Below the ticks a row meets the left and the right edge.
  EXPECT_EQ(Red(sheet, 20, true), std::vector<int>({0, 1122}));
  // Column 20 misses the ticks: those on the left edge end before it, and the first one on the top
  // edge stands at 37.
  EXPECT_EQ(Red(sheet, 20, false), std::vector<int>({0, 793}));
  EXPECT_EQ(sheet.pixelColor(37, 10), QColor(Qt::red)) << "the first tick, 10 mm from the corner";
  EXPECT_EQ(sheet.pixelColor(37, 11), QColor(Qt::white));
  EXPECT_FALSE(RedBeyond(sheet, 1122, 793)) << "no line past the sheet";
  // A map smaller than the sheet: the picture holds the whole outline.
  map.Width = 100, map.Height = 100;
  const QImage small = PreviewPicture(map, 10, 5, SheetOutline(210, 297, true, k96Dpi, k96Dpi), k96Dpi, k96Dpi);
  // An edge line on dot 1122 needs 1123 columns, and one on 793 needs 794 rows. The map would take
  // only 37 + 100 + 37 = 174 columns, so here the sheet sets the size.
  EXPECT_EQ(small.size(), QSize(1123 + 37, 794 + 37));
  EXPECT_EQ(Red(small, 400, true), std::vector<int>({0, 1122}));
}

class PrintPreviewDlgTest : public PrintTest {};

TEST_F(PrintPreviewDlgTest, ItOpensAtThePicturesOwnSizeOnAFittingSheetAndTheCustomSizeTakesOnlyWholeNumbers) {
  TPrintPreviewDlg preview(nullptr, 10, 20);
  // Set before show(), because the sheet that the preview opens on is chosen to hold the map.
  preview.Metafile().Width = 300;
  preview.Metafile().Height = 200;
  EXPECT_EQ(preview.windowTitle(), "Печатен преглед");
  std::vector<QString> formats;
  for (int i = 0; i < preview.cbPageFormats->count(); ++i) {
    formats.push_back(preview.cbPageFormats->itemText(i));
    // Place in the list, item data and format number must agree: kCustom serves both as the format
    // of a sheet and as an index into this list.
    EXPECT_EQ(preview.cbPageFormats->itemData(i).toInt(), i);
  }
  EXPECT_EQ(formats, std::vector<QString>({"А4", "А3", "А2", "А1", "А0", "Друг"}));
  // The letter is fixed by its code, since a Latin A, 0x0041, looks the same in the source.
  EXPECT_EQ(formats[0].at(0).unicode(), 0x0410) << "the Cyrillic А";
  preview.show();
  QApplication::processEvents();
  // The page list shows the sheet the map is laid on, drawn at once.
  EXPECT_EQ(preview.cbPageFormats->currentText(), "А4");
  EXPECT_EQ(preview.cbLandscape->currentText(), "Пейзаж");
  // The density depends on the screen the test runs on, so the expected widths are worked out from
  // it and not written as numbers.
  const double f = DeviceDotsPerMm(nullptr);
  const int sheetWidth = SheetOutline(210, 297, true, f, f).width;
  EXPECT_EQ(Red(preview.Picture(), 200, true).back(), sheetWidth);
  // At the picture's own size, in a window that shows it whole or takes most of the screen.
  EXPECT_EQ(preview.ZoomFactor(), 1);
  EXPECT_EQ(preview.imgPreview->size(), preview.Picture().size());
  const QRect screen = preview.screen()->availableGeometry();
  const QSize room = preview.ScrollBox->viewport()->size();
  EXPECT_TRUE(room.width() >= preview.Picture().width() || preview.width() >= screen.width() * 0.8) << room.width();
  EXPECT_TRUE(room.height() >= preview.Picture().height() || preview.height() >= screen.height() * 0.8)
      << room.height();
  EXPECT_FALSE(preview.edWidth->isVisible());

  preview.cbPageFormats->setCurrentIndex(TPrintPreviewDlg::kCustom);
  QApplication::processEvents();  // the toolbar lays its items out anew
  EXPECT_TRUE(preview.edWidth->isVisible());
  EXPECT_TRUE(preview.edHeight->isVisible());
  EXPECT_FALSE(preview.cbLandscape->isVisible());
  EXPECT_EQ(preview.edWidth->text() + " " + preview.edHeight->text(), "526 526");
  EXPECT_EQ(Red(preview.Picture(), 200, true).back(), SheetOutline(526, 526, true, f, f).width);
  EXPECT_EQ(preview.imgPreview->size(), preview.Picture().size()) << "the image follows its picture";
  preview.edWidth->clear();
  QTest::keyClicks(preview.edWidth, "300");
  EXPECT_EQ(preview.CustomWidth(), 300);
  // The typed width is passed second because the sheet still counts as landscape, though the box
  // for that is hidden: 300 lies across and 526 down.
  EXPECT_EQ(Red(preview.Picture(), 200, true).back(), SheetOutline(526, 300, true, f, f).width);
  // The letter goes into a field that holds 526, and the last good size must stay.
  QTest::keyClicks(preview.edHeight, "x");
  EXPECT_EQ(preview.CustomHeight(), 526) << "a size that is no whole number changes nothing";
  preview.cbPageFormats->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(preview.cbLandscape->isVisible());
  EXPECT_FALSE(preview.edWidth->isVisible());
}

// The steps do not undo each other. The expected 1.728 is 1.2 cubed, a fifth larger each time;
// steps out by 0.8 then give 1.728 x 0.512 = 0.885, within the 0.01 allowed around 0.88. That
// margin also takes up the rounding to whole pixels.
TEST_F(PrintPreviewDlgTest, ZoomingInAndOutThreeTimesLeavesTheImageAboutSevenEighthsOfItsSize) {
  TPrintPreviewDlg preview(nullptr, 0, 0);
  preview.Metafile().Width = 472;
  preview.Metafile().Height = 330;
  preview.show();
  QApplication::processEvents();
  const QSize first = preview.imgPreview->size();
  EXPECT_EQ(first, preview.Picture().size());
  for (int i = 0; i < 3; ++i) preview.acZoomIn->trigger();
  EXPECT_NEAR(preview.imgPreview->width() / static_cast<double>(first.width()), 1.728, 0.01);
  for (int i = 0; i < 3; ++i) preview.acZoomOut->trigger();
  EXPECT_NEAR(preview.imgPreview->width() / static_cast<double>(first.width()), 0.88, 0.01);
  EXPECT_NEAR(preview.imgPreview->height() / static_cast<double>(first.height()), 0.88, 0.01);
}

}  // namespace print_preview_test
