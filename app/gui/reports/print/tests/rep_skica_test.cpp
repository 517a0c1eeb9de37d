// The report-form sketch printed to PDF and read back: every cell of the owners-and-points layout
// (pages, the owners' place, each table cell at its place, "стр N от M"), a table longer than a
// page going on over further pages, the land and the building header, the refused polygon
// without a property row, and the dialog's pick codes, enabling and Esc.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>

#include "app/gui/reports/print/qr_skica.h"
#include "app/gui/reports/print/rep_skica_dlg.h"
#include "app/gui/reports/print/tests/print_forms_fixture.h"

namespace rep_skica_test {

using namespace pdf_test;

// Captions are measured in the plain font and most filled-in header values in the bold one. A
// wrong weight here shifts every place worked out from a text width.
const qrep::TQRFont kTimes{"Times New Roman", 12, false};
const qrep::TQRFont kBold{"Times New Roman", 12, true};
// All lengths are in millimetres. Places inside a band are added to kLeft and kTop, the page
// margins.
constexpr double kLeft = 10, kTop = 10;
// The header band's height, one of the two lines each owner takes, and the picture band's height.
// Their sums give the top of whatever band follows.
constexpr double kHeader = 79.9, kOwnerLine = 5, kPicture = 95.8;
// Left edges of the row number, point number, y, x and method cells, counted from kLeft.
constexpr double kColumns[] = {13.2, 35, 69, 100, 137};

// Coordinates and areas are looked up as printed text, so they need the same three decimals: 5000
// has to become "5000.000".
std::string Fixed3(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// A test draws a ring with RingPolygon, gives it owners with Property, gets a dialog that has
// asked for its pick from Dialog, and prints with PickAndPrint. The Expect helpers then compare
// the words read from the last PDF with places in millimetres.
class RepSkicaTest : public print_test::PrintFormsTest {
protected:
  // Picks the polygon, types the sketch's texts and prints; the dialog's result.
  int PickAndPrint(TRepSkicaDlg& dialog, int info) {
    // The polygon has to be set before the run and must already have its property, or the print
    // button stays disabled and the first check in the run fails.
    Services().SetLastPrimitive(prim_kind::Polygon, info);
    return Run<TRepSkicaDlg>(dialog, [](TRepSkicaDlg& shown) {
      EXPECT_TRUE(shown.BPrint->isEnabled());
      shown.EBSkicaNo->setText("17");
      shown.DTPSkicaDate->setDate({2026, 6, 15});
      shown.DTPAktualnaKam->setDate({2026, 6, 1});
      shown.EBIzgotvil->setText("Иван Чертожник");
      shown.BPrint->click();
      // Closing by this button makes the run return 0, not a pick code.
      shown.BClose->click();
    });
  }
  // The dialog that has run once to ask for its pick.
  std::unique_ptr<TRepSkicaDlg> Dialog(bool sgrada = false) {
    auto dialog = std::make_unique<TRepSkicaDlg>(nullptr, sgrada, Services());
    const int asked = Run<TRepSkicaDlg>(*dialog, [](TRepSkicaDlg& shown) { shown.BPolyChoose->click(); });
    // The land and the building sketch ask with different codes, which tell the caller which kind
    // of pick is wanted.
    EXPECT_EQ(asked, sgrada ? TRepSkicaDlg::kPickSgrada : TRepSkicaDlg::kPickImot);
    return dialog;
  }
  // The text's box starts at the place to a dot (its top within two: the font's ascent).
  static void ExpectText(const std::vector<Word>& words, int page, const std::string& text, double left, double top) {
    // The same text can be on a page more than once, so one occurrence at the right place is
    // enough. The others are listed only when none fits.
    const std::vector<Phrase> all = FindAll(words, page, text);
    // A failed ASSERT leaves only this helper; the calling test goes on to its next check.
    ASSERT_FALSE(all.empty()) << "\"" << text << "\" not on page " << page + 1 << ": " << PageText(words, page);
    std::string seen;
    for (const Phrase& found : all) {
      if (std::abs(found.xMin - Points(left)) <= kDot && std::abs(found.yMin - Points(top)) <= 2 * kDot) return;
      // Found places are turned back into millimetres, so a failure can be compared directly with
      // the expected numbers.
      seen += " (" + std::to_string(found.xMin / kPointsPerMm) + ", " + std::to_string(found.yMin / kPointsPerMm) + ")";
    }
    ADD_FAILURE() << "\"" << text << "\" not at (" << left << ", " << top << ") mm on page " << page + 1 << " but at"
                  << seen;
  }
  // Every cell of the table's rows, the band's top on its page for each row.
  void ExpectRows(const std::vector<Word>& words, const std::vector<TUPoint>& outline,
                  const std::function<std::pair<int, double>(int row)>& placeOf) {
    for (int row = 0; row < static_cast<int>(outline.size()); ++row) {
      // The caller gives a page counted from zero and the top of the row's text, so one check
      // serves a table under the owners, on its own page, or split over two.
      const auto [page, rowTop] = placeOf(row);
      const TUPoint& p = outline[static_cast<std::size_t>(row)];
      // Row 0 reads "1", "7079001", then y before x, then the method. The order has to match
      // kColumns.
      const std::string cells[] = {std::to_string(row + 1), "707900" + std::to_string(row + 1), Fixed3(p.y),
                                   Fixed3(p.x), "полярен"};
      for (int column = 0; column < 5; ++column) {
        // The method is in every row: the row's own is the one at its height.
        bool atRow = false;
        for (const Phrase& found : FindAll(words, page, cells[column]))
          atRow = atRow || (std::abs(found.yMin - Points(rowTop)) <= 2 * kDot &&
                            std::abs(found.xMin - Points(kLeft + kColumns[column])) <= kDot);
        EXPECT_TRUE(atRow) << "row " << row << " column " << column << " \"" << cells[column] << "\" not at " << rowTop
                           << " mm on page " << page + 1;
      }
    }
  }
  // Every page must carry its own number and the same total. The height is checked on the first
  // page only, because later pages have a footer of their own.
  static void ExpectPageNumbers(const std::vector<Word>& words, int pages, double sketchFooterTop) {
    for (int page = 0; page < pages; ++page) {
      const std::string line = "стр " + std::to_string(page + 1) + " от " + std::to_string(pages);
      const Phrase found = Find(words, page, line);
      EXPECT_TRUE(found.found) << line << ": " << PageText(words, page);
      if (page == 0) {
        EXPECT_NEAR(found.yMin, Points(sketchFooterTop), 2 * kDot);
      }
    }
  }
};

// ChooseLayout needs neither a dialog nor a database, so this test runs without the fixture.
TEST(SkicaLayoutTest, TheOwnersAndPointsChooseWhereTheTableAndTheOwnersGo) {
  struct Case {
    int owners, points;
    bool pointsOnPage, ownersBelow;
  };
  // The cases stand on both sides of each limit. Three owners leave room for five points but not
  // six, four owners for three but not four, and from the fifth owner on the owners go below the
  // picture.
  const Case cases[] = {
      {0, 0, false, false}, {3, 5, false, false}, {3, 6, true, false}, {4, 3, false, false},
      {4, 4, true, false},  {5, 3, false, true},  {5, 4, true, true},  {9, 50, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TRepSkicaDlg::ChooseLayout(c.owners, c.points),
              (TRepSkicaDlg::TLayoutChoice{c.pointsOnPage, c.ownersBelow}))
        << c.owners << " owners, " << c.points << " points";
}

TEST_F(RepSkicaTest, EveryCellOfTheLayoutPrintsItsPagesOwnersAndTableWhereTheyBelong) {
  struct Case {
    int owners, points, pages;
  };
  // Five owners with three points take two pages because the picture moves on. With four points
  // the second page is the table's.
  const Case cases[] = {{3, 5, 1}, {3, 6, 2}, {4, 3, 1}, {4, 4, 2}, {5, 3, 2}, {5, 4, 2}};
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owners) + " owners, " + std::to_string(c.points) + " points");
    // Each case puts its ring 1000 further along x, away from the rings drawn for the cases before
    // it.
    const int info = RingPolygon(c.points, {x += 1000, 5000});
    Property(info, c.owners);
    auto dialog = Dialog();
    EXPECT_EQ(PickAndPrint(*dialog, info), 0);
    const TRepSkicaDlg::TLayoutChoice layout = TRepSkicaDlg::ChooseLayout(c.owners, c.points);
    // All places below are worked out from this choice, so a dialog that chose otherwise ends the
    // test here.
    ASSERT_EQ(dialog->PointsOnPage(), layout.PointsOnPage);
    ASSERT_EQ(dialog->OwnersBelow(), layout.OwnersBelow);

    const PdfInfo info_ = ReadInfo(LastPdf());
    EXPECT_EQ(info_.pages, c.pages);
    EXPECT_NEAR(info_.height, Points(297), 0.5);
    const auto words = ReadWords(LastPdf());
    // Owners above the table push it down by two lines each: three owners take 30 mm, so the table
    // starts at 10 + 79.9 + 30 = 119.9 mm.
    const double ownersUnder = layout.OwnersBelow ? 0 : 2 * c.owners * kOwnerLine;
    const double tableTop = kTop + kHeader + ownersUnder;
    // Each row adds 7 mm to a fixed 18.5, so five points make 53.5 mm. A table on its own page
    // takes nothing from this one.
    const double tableHeight = layout.PointsOnPage ? 0 : 7 * c.points + 18.5;
    // The picture goes to the next page with the owners when both do not fit below the table.
    const bool pictureMoved =
        layout.OwnersBelow && tableTop + tableHeight + kPicture + 2 * c.owners * kOwnerLine > 297 - 15 - 38.9;
    // For five owners and three points, 89.9 + 39.5 + 95.8 + 50 = 275.2 is past the limit of
    // 243.1, so the picture moves. With four points the table is elsewhere and 235.7 fits.
    const int picturePage = pictureMoved ? 1 : 0;
    const double pictureTop = pictureMoved ? kTop : tableTop + tableHeight;
    ExpectText(words, picturePage, "M 1:", kLeft + 80, pictureTop + 78.8);
    const double ownersTop = layout.OwnersBelow ? pictureTop + kPicture : kTop + kHeader;
    for (int k = 1; k <= c.owners; ++k) {
      // The second owner has the other kind of number, so its line reads "2 Собственик2 БУЛСТАТ
      // 7000000002".
      const std::string kind = k == 2 ? "БУЛСТАТ" : "ЕГН";
      // The bool counts as 0 or 1: owners above the table are on the first page, owners below
      // follow the picture's page.
      ExpectText(
          words, picturePage * layout.OwnersBelow,
          std::to_string(k) + " Собственик" + std::to_string(k) + " " + kind + " " + std::to_string(7000000000 + k),
          kLeft, ownersTop + 2 * (k - 1) * kOwnerLine);
    }
    const std::vector<TUPoint> outline = Outline(info);
    // The outline must give each point once, without the first repeated at the end, or the rows
    // would not match the table.
    ASSERT_EQ(outline.size(), static_cast<std::size_t>(c.points));
    if (layout.PointsOnPage) {
      // The continuation page: its title band, then the table.
      ExpectText(words, c.pages - 1, "Определящи точки в координатна система", kLeft + 1, kTop + 10.6 + 1);
      // The first row's text is 19 mm below the table's top, here at 39.6 mm, and each further row
      // is 7 mm lower.
      ExpectRows(words, outline, [&](int row) { return std::pair(c.pages - 1, kTop + 10.6 + 19 + 7 * row); });
    } else {
      ExpectText(words, 0, "Определящи точки в координатна система", kLeft + 1, tableTop + 1);
      ExpectRows(words, outline, [&](int row) { return std::pair(0, tableTop + 19 + 7 * row); });
    }
    // With the owners below, the footer's place comes from the measured height of its text;
    // otherwise it is a fixed 4.8 mm, giving 277.2.
    const double footer = layout.OwnersBelow ? 297 - 15 - qrep::TextHeightMm(kTimes) : 297 - 15 - 4.8;
    ExpectPageNumbers(words, c.pages, footer);
  }
}

TEST_F(RepSkicaTest, ATableLongerThanAPageGoesOnOverFurtherPagesAndTheTotalCountsThemAll) {
  const int info = RingPolygon(45, {1000, 5000});
  Property(info, 1);
  auto dialog = Dialog();
  PickAndPrint(*dialog, info);
  ASSERT_TRUE(dialog->PointsOnPage());
  // One page for the sketch and two for the table's 45 rows.
  EXPECT_EQ(ReadInfo(LastPdf()).pages, 3);
  const auto words = ReadWords(LastPdf());
  // On the continuation page the band starts below the title band; 33 rows fit above its
  // footer, the other twelve go on at the top of the next page.
  constexpr double kBandTop = kTop + 10.6, kCut = 7 * 33 + 18.5;
  // The cut takes off what the page before has used, 7 * 33 + 18.5 = 249.5 mm. Row 33 is therefore
  // at 10 + 19 + 231 - 249.5 = 10.5 mm, right under the top margin.
  ExpectRows(words, Outline(info), [&](int row) {
    return row < 33 ? std::pair(1, kBandTop + 19 + 7 * row) : std::pair(2, kTop + 19 + 7 * row - kCut);
  });
  ExpectPageNumbers(words, 3, 297 - 15 - 4.8);
  // ExpectPageNumbers checks no height after the first page, so the last page's line is placed
  // here, at 282.5 mm.
  ExpectText(words, 2, "стр 3 от 3", kLeft + 80, 297 - 10 - 10.6 + 6.1);
}

TEST_F(RepSkicaTest, TheLandHeaderPrintsItsLinesWithEachValueAfterItsCaption) {
  const int info = RingPolygon(4, {1000, 5000});
  Property(info, 1);
  auto dialog = Dialog();
  // These four are typed before the polygon is picked, so the pick must leave them as they are.
  dialog->EBZapoved->setText("РД-18-7");
  dialog->EBZapovedNa->setText("ИД на АГКК");
  dialog->EBPartida->setText("П-9");
  dialog->EBImReg->setText("ИР-3");
  PickAndPrint(*dialog, info);
  const auto words = ReadWords(LastPdf());
  // Each value at the caption before it plus its width and gap.
  double at = kLeft + 70.1;
  // Each call moves the shared position on, so calls have to follow the printed order. The font
  // and text passed are those of the item before the one looked for, and the position is set anew
  // for each line.
  const auto next = [&at](const qrep::TQRFont& font, const std::string& text, double gap) {
    at += qrep::TextWidthMm(font, text) + gap;
    return at;
  };
  ExpectText(words, 0, "СКИЦА № :", at, kTop);
  // The caption's closing space is part of the measured width; without it the value would be
  // expected too far left.
  ExpectText(words, 0, "17 /", next(kTimes, "СКИЦА № : ", 0), kTop);
  ExpectText(words, 0, "15.06.2026", next(kTimes, "17 / ", 10), kTop);
  ExpectText(words, 0, "НА ПОЗЕМЛЕН ИМОТ:", kLeft + 48.9, kTop + 7.7);
  at = kLeft + 96.8;
  ExpectText(words, 0, "7079.", at, kTop + 7.7);
  ExpectText(words, 0, "502.", next(kTimes, "7079.", 8), kTop + 7.7);
  ExpectText(words, 0, "123.", next(kTimes, "502.", 8), kTop + 7.7);
  at = kLeft;
  ExpectText(words, 0, "Находящ се в", at, kTop + 26.2);
  ExpectText(words, 0, "Село", next(kTimes, "Находящ се в ", 8), kTop + 26.2);
  ExpectText(words, 0, "общ.", next(kBold, "Село", 12), kTop + 26.2);
  ExpectText(words, 0, "Общинска", next(kTimes, "общ.", 12), kTop + 26.2);
  ExpectText(words, 0, "обл.", next(kBold, "Общинска", 12), kTop + 26.2);
  ExpectText(words, 0, "Областна", next(kTimes, "обл. ", 12), kTop + 26.2);
  at = kLeft;
  // This caption is only measured, not looked up. A change in its wording shows as a shifted order
  // number.
  ExpectText(words, 0, "РД-18-7", next(kTimes, "по кадастрална карта, одобрена със ", 12), kTop + 31.5);
  ExpectText(words, 0, "на", next(kBold, "РД-18-7", 12), kTop + 31.5);
  ExpectText(words, 0, "ИД на АГКК", next(kTimes, "на", 12), kTop + 31.5);
  at = kLeft;
  ExpectText(words, 0, "П-9", next(kTimes, "Вписан в партида:", 12), kTop + 36.8);
  // Two items lie between this value and the last one placed. The call adds the caption, and the
  // width of "П-9" with its gap is added by hand, which is enough because the position is not used
  // again.
  ExpectText(words, 0, "ИР-3", next(kTimes, "на Имотен Регистър към ", 12) + qrep::TextWidthMm(kBold, "П-9") + 12,
             kTop + 36.8);
  ExpectText(words, 0, "Площ по кадастрална карта:", kLeft, kTop + 53.4);
  ExpectText(words, 0, "Трайно предназначение:", kLeft, kTop + 58.7);
  ExpectText(words, 0, "Начин на трайно ползване:", kLeft, kTop + 63.5);
  ExpectText(words, 0, "Стар индентификатор:", kLeft, kTop + 68.5);
  ExpectText(words, 0, "старо-1", kLeft + 42.6, kTop + 68.5);
  // The capital letters matter: the land header itself has "Трайно предназначение:" in small
  // letters.
  for (const char* building : {"Застроена", "Предназначение:", "етажи:", "законност:"})
    EXPECT_FALSE(Find(words, 0, building).found) << building;
  // The picture band's lines.
  const double picture = kTop + kHeader + 2 * kOwnerLine + 7 * 4 + 18.5;
  // With one owner and four points the picture band starts at 10 + 79.9 + 10 + 28 + 18.5 = 146.4
  // mm, which puts this line at 231.1.
  ExpectText(words, 0, "скицата е актуална към", kLeft, picture + 84.7);
  ExpectText(words, 0, "01.06.2026", kLeft + qrep::TextWidthMm(kTimes, "скицата е актуална към "), picture + 84.7);
  ExpectText(words, 0, "Регионална служба по кадастъра -", kLeft, picture + 90);
  ExpectText(words, 0, "Геофирма", kLeft + qrep::TextWidthMm(kTimes, "Регионална служба по кадастъра -   "),
             picture + 90);
  ExpectText(words, 0, "/ Иван Чертожник /", kLeft + 136, picture + 90);
  ExpectText(words, 0, "M 1:", kLeft + 80, picture + 78.8);
  // The test does not fix the scale, so the number is read from the sketch's own item; stoi keeps
  // its whole part.
  ExpectText(words, 0, std::to_string(std::stoi(dialog->Sketch().FindItem("QRLMashtab")->Caption)),
             kLeft + 80 + qrep::TextWidthMm(kTimes, "M 1:") + 1, picture + 78.8);
  ExpectText(words, 0, "БГС2005", kLeft + 1 + qrep::TextWidthMm(kTimes, "Определящи точки в координатна система "),
             kTop + kHeader + 2 * kOwnerLine + 1);
}

TEST_F(RepSkicaTest, TheBuildingHeaderPrintsTheBuildingLinesAtTheLeftEdgeAndNeverTheLandLines) {
  const int info = RingPolygon(4, {1000, 5000}, 1);
  // The 3 is the building's number, expected as the fourth part of the identifier after 7079, 502
  // and 123.
  Property(info, 1, 3);
  auto dialog = Dialog(true);
  PickAndPrint(*dialog, info);
  const auto words = ReadWords(LastPdf());
  ExpectText(words, 0, "НА СГРАДА:", kLeft + 48.9, kTop + 7.7);
  // The table's third row also prints a "3" on this page, so only the place tells the two apart.
  ExpectText(words, 0, "3",
             kLeft + 96.8 + qrep::TextWidthMm(kTimes, "7079.") + 8 + qrep::TextWidthMm(kTimes, "502.") + 8 +
                 qrep::TextWidthMm(kTimes, "123.") + 8,
             kTop + 7.7);
  ExpectText(words, 0, "Застроена площ по кадастрална карта:", kLeft, kTop + 52.9);
  ExpectText(words, 0, "Предназначение:", kLeft, kTop + 58.2);
  ExpectText(words, 0, "Бр. етажи:", kLeft, kTop + 62.7);
  ExpectText(words, 0, "0", kLeft + 20.5, kTop + 62.7);
  ExpectText(words, 0, "Брой самостоятелни обекти на собственост:", kLeft + 27.6, kTop + 62.7);
  ExpectText(words, 0, "Данни за законност:", kLeft, kTop + 68.0);
  ExpectText(words, 0, "........", kLeft + 38.2, kTop + 68.0);
  ExpectText(words, 0, "изд. от", kLeft + 102.8, kTop + 68.0);
  ExpectText(words, 0, "Стар индентификатор:", kLeft, kTop + 73.3);
  double area = 0;
  // Only the area is wanted, so the other outputs are null. The header must print this same value
  // to three decimals.
  Services().GetPolygonOutline(info, nullptr, area, nullptr);
  ExpectText(words, 0, Fixed3(area), kLeft + 72.6, kTop + 52.9);
  // The building's own area line has "площ" with a small letter, so the capital here matches the
  // land line alone.
  EXPECT_FALSE(Find(words, 0, "Площ по кадастрална карта:").found);
  EXPECT_FALSE(Find(words, 0, "Начин на трайно ползване:").found);
}

TEST_F(RepSkicaTest, APolygonWithoutAPropertyIsRefusedWithAMessageAndNothingCanBePrinted) {
  const int info = RingPolygon(4, {1000, 5000});
  // Property is not called for this ring, so the pick finds a contour without a row.
  auto dialog = Dialog();
  Services().SetLastPrimitive(prim_kind::Polygon, info);
  const int result = Run<TRepSkicaDlg>(*dialog, [](TRepSkicaDlg& shown) {
    EXPECT_FALSE(shown.BPrint->isEnabled());
    EXPECT_FALSE(shown.BPrintPreview->isEnabled());
    EXPECT_TRUE(shown.edImotNomer->text().isEmpty());
    shown.close();  // the title bar's close box keeps the choice: the main window asks for a pick again
  });
  EXPECT_EQ(result, TRepSkicaDlg::kPickImot);
  // Comparing the whole list also shows that the message came only once.
  EXPECT_EQ(messages_, (std::vector<std::string>{"Избраният контур няма имот в кадастралната база данни."}));
  EXPECT_EQ(printed_, 0);
}

TEST_F(RepSkicaTest, ThePickShowsThePropertyAndEscClosesWithoutAskingAgain) {
  const int info = RingPolygon(4, {1000, 5000});
  Property(info, 1);
  auto dialog = Dialog();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Изготвяне на скица");
  EXPECT_EQ(dialog->EBMetodOpr->text().toStdString(), "полярен");
  EXPECT_EQ(dialog->DTPSkicaDate->date(), QDate::currentDate());
  Services().SetLastPrimitive(prim_kind::Polygon, info);
  const int result = Run<TRepSkicaDlg>(*dialog, [](TRepSkicaDlg& shown) {
    EXPECT_EQ(shown.edImotNomer->text().toStdString(), "502.123");
    EXPECT_TRUE(shown.BPrintPreview->isEnabled());
    // Esc gives 0, while the title bar's close box leaves the pick code in place.
    QTest::keyClick(&shown, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(RepSkicaTest, ACancelledSetUpPrintsNothingAndThePreviewShowsThePagesOfThePrint) {
  const int seven = RingPolygon(7, {1000, 5000});
  Property(seven, 2);
  auto dialog = Dialog();
  Services().SetLastPrimitive(prim_kind::Polygon, seven);
  // The printer set-up will be answered with a cancel. It is still asked for, so asked_ gets its
  // entry while printed_ stays at 0.
  printerAnswer_ = false;
  int previewPages = 0;
  Run<TRepSkicaDlg>(*dialog, [&](TRepSkicaDlg& shown) {
    shown.BPrint->click();
    whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
      previewPages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
      preview->reject();
    });
    shown.BPrintPreview->click();
    // Ending on the pick button lets the same dialog take another polygon below, with the
    // seven-point table still built.
    shown.BPolyChoose->click();
  });
  EXPECT_EQ(asked_, (std::vector<bool>{true}));
  EXPECT_EQ(printed_, 0);
  EXPECT_EQ(previewPages, 2);
  // Seven rows make 67.5 mm, a value a double holds exactly, so a plain comparison will do.
  EXPECT_EQ(dialog->PointsPage().QRBPoints->Height, 7 * 7 + 18.5);
  // With five cells a row, six rows use the numbers up to 30, and 31 is the first cell of the
  // seventh.
  EXPECT_NE(dialog->PointsPage().FindItem("QRLP31"), nullptr);

  // A property of fewer points in the same dialog frees the rows it does not need; the total is
  // that of this print.
  const int six = RingPolygon(6, {3000, 5000});
  Property(six, 2);
  printerAnswer_ = true;
  PickAndPrint(*dialog, six);
  EXPECT_EQ(dialog->PointsPage().QRBPoints->Height, 7 * 6 + 18.5);
  // The seventh row's cell and line have to be gone, while number 30, the last cell of row six,
  // stays.
  EXPECT_EQ(dialog->PointsPage().FindItem("QRLP31"), nullptr);
  EXPECT_EQ(dialog->PointsPage().FindItem("QRSHorLine31"), nullptr);
  EXPECT_NE(dialog->PointsPage().FindItem("QRLP30"), nullptr);
  const auto words = ReadWords(LastPdf());
  // The total must be 2 again and not grow with the preview made before from the same dialog.
  ExpectPageNumbers(words, 2, 297 - 15 - 4.8);
}

}  // namespace rep_skica_test
