// The print preview: the sheet's outline and ticks at given screen densities as tables, and the
// form as a user works it: no sheet until a format is chosen, the custom size, the zoom.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/reports/print/print_preview_dlg.h"
#include "print_fixture.h"

namespace print_preview_test {

using print_test::PrintTest;

constexpr double k96Dpi = 96 / 25.4;
constexpr double k120Dpi = 120 / 25.4;

TEST(SheetOutlineTest, TheOutlineHasTheSheetsSizeInWholeDotsWithATickEvery10Mm) {
  struct Case {
    const char* name;
    int first, second;
    bool landscape;
    double f, g;
    int width, height;
  };
  const Case cases[] = {
      {"А4 landscape, 96 dpi", 210, 297, true, k96Dpi, k96Dpi, 1122, 793},
      {"А4 portrait, 96 dpi", 210, 297, false, k96Dpi, k96Dpi, 793, 1122},
      {"А0 landscape, 120 dpi", 841, 1189, true, k120Dpi, k120Dpi, 5617, 3973},
      {"custom 526 x 300 portrait, 96 x 120 dpi", 526, 300, false, k96Dpi, k120Dpi, 1988, 1417},
  };
  for (const Case& c : cases) {
    const TSheetOutline outline = SheetOutline(c.first, c.second, c.landscape, c.f, c.g);
    EXPECT_EQ(outline.width, c.width) << c.name;
    EXPECT_EQ(outline.height, c.height) << c.name;
    // As many ticks as the sheet is wide in dots over ten, less one: they run past its edge.
    EXPECT_EQ(static_cast<int>(outline.topTicks.size()), c.width / 10 - 1) << c.name;
    EXPECT_EQ(static_cast<int>(outline.leftTicks.size()), c.height / 10 - 1) << c.name;
    EXPECT_EQ(outline.topTicks.at(0), static_cast<int>(10 * c.f)) << c.name;
    EXPECT_EQ(outline.leftTicks.at(2), static_cast<int>(30 * c.g)) << c.name;
  }
}

// The red dots of a row or a column of the picture.
std::vector<int> Red(const QImage& image, int at, bool row) {
  std::vector<int> red;
  const int n = row ? image.width() : image.height();
  for (int i = 0; i < n; ++i)
    if (image.pixelColor(row ? i : at, row ? at : i) == QColor(Qt::red)) red.push_back(i);
  return red;
}

TEST(PreviewPictureTest, TheMapStandsAtItsOffsetsAndTheOutlineIsRedWhereThePictureHoldsIt) {
  TMetafile map;
  map.Width = 1200, map.Height = 900;  // an empty picture of that size
  const QImage plain = PreviewPicture(map, 10, 5, std::nullopt, k96Dpi, k96Dpi);
  EXPECT_EQ(plain.size(), QSize(1240, 920));
  EXPECT_TRUE(Red(plain, 0, true).empty());
  const QImage sheet = PreviewPicture(map, 10, 5, SheetOutline(210, 297, true, k96Dpi, k96Dpi), k96Dpi, k96Dpi);
  EXPECT_EQ(sheet.size(), QSize(1390, 1070));
  // Below the ticks a row meets the left and the right edge; the ticks run on past the sheet.
  EXPECT_EQ(Red(sheet, 20, true), std::vector<int>({0, 1122}));
  EXPECT_EQ(Red(sheet, 20, false), std::vector<int>({0, 793}));
  EXPECT_EQ(sheet.pixelColor(37, 10), QColor(Qt::red)) << "the first tick, 10 mm from the corner";
  EXPECT_EQ(sheet.pixelColor(37, 11), QColor(Qt::white));
  EXPECT_EQ(sheet.pixelColor(1171, 5), QColor(Qt::red)) << "a tick beyond the sheet";
}

class PrintPreviewDlgTest : public PrintTest {};

TEST_F(PrintPreviewDlgTest, TheSheetComesWithAFormatAndTheCustomSizeTakesOnlyWholeNumbers) {
  TPrintPreviewDlg preview(nullptr, 10, 20);
  preview.Metafile().Width = 300;
  preview.Metafile().Height = 200;
  EXPECT_EQ(preview.windowTitle(), "Печатен преглед");
  std::vector<QString> formats;
  for (int i = 0; i < preview.cbPageFormats->count(); ++i) {
    formats.push_back(preview.cbPageFormats->itemText(i));
    EXPECT_EQ(preview.cbPageFormats->itemData(i).toInt(), i);
  }
  EXPECT_EQ(formats, std::vector<QString>({"А4", "А3", "А2", "А1", "А0", "Друг"}));
  EXPECT_EQ(formats[0].at(0).unicode(), 0x0410) << "the Cyrillic А";
  EXPECT_EQ(preview.cbPageFormats->currentIndex(), -1);
  EXPECT_EQ(preview.cbLandscape->currentText(), "Пейзаж");
  preview.resize(1000, 400);  // the whole toolbar in view
  preview.show();
  QApplication::processEvents();
  EXPECT_EQ(preview.Picture().size(), QSize(340, 280));
  EXPECT_FALSE(preview.edWidth->isVisible());
  preview.acSheet->trigger();
  EXPECT_EQ(preview.Picture().size(), QSize(340, 280)) << "no sheet without a format";
  preview.cbPageFormats->setCurrentIndex(TPrintPreviewDlg::kCustom);
  QApplication::processEvents();  // the toolbar lays its items out anew
  EXPECT_TRUE(preview.edWidth->isVisible());
  EXPECT_TRUE(preview.edHeight->isVisible());
  EXPECT_FALSE(preview.cbLandscape->isVisible());
  EXPECT_EQ(preview.edWidth->text() + " " + preview.edHeight->text(), "526 526");
  EXPECT_EQ(preview.Picture().size(), QSize(490, 430));
  preview.edWidth->clear();
  QTest::keyClicks(preview.edWidth, "300");
  EXPECT_EQ(preview.CustomWidth(), 300);
  QTest::keyClicks(preview.edHeight, "x");
  EXPECT_EQ(preview.CustomHeight(), 526) << "a size that is no whole number changes nothing";
  preview.cbPageFormats->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(preview.cbLandscape->isVisible());
  EXPECT_FALSE(preview.edWidth->isVisible());
}

TEST_F(PrintPreviewDlgTest, ZoomingInAndOutThreeTimesLeavesTheImageAboutSevenEighthsOfItsSize) {
  TPrintPreviewDlg preview(nullptr, 0, 0);
  preview.Metafile().Width = 472;
  preview.Metafile().Height = 330;
  preview.show();
  QApplication::processEvents();
  const QSize first = preview.imgPreview->size();
  EXPECT_EQ(first, QSize(472, 330));
  for (int i = 0; i < 3; ++i) preview.acZoomIn->trigger();
  EXPECT_EQ(preview.imgPreview->size(), QSize(814, 570));
  for (int i = 0; i < 3; ++i) preview.acZoomOut->trigger();
  EXPECT_EQ(preview.imgPreview->size(), QSize(416, 291));
  EXPECT_NEAR(preview.imgPreview->width() / 472.0, 0.88, 0.01);
}

}  // namespace print_preview_test
