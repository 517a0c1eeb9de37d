// Report forms printed to PDF at 600 dpi and read back by poppler: the page count and size, each
// text at its place to a dot, the page numbers of a composite report running on, and the slices
// of a band split over pages.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/docx/tests/scratch_folder.h"
#include "platform/report/composite_report.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_output.h"
#include "platform/report/tests/pdf_readback.h"
#include "utils/exception.h"

namespace report_pdf_test {

using namespace pdf_test;
using qrep::BandKind;
using qrep::ItemKind;
using qrep::TQuickRep;

const qrep::TQRFont kTimes{"Times New Roman", 12, false};

class ReportPdfTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "platformreport_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  // The box of the phrase, expected where the item puts its text on a band at that page place.
  static void ExpectAt(const std::vector<Word>& words, int page, const std::string& text, double left, double top) {
    const Phrase found = Find(words, page, text);
    ASSERT_TRUE(found.found) << text << " not on page " << page + 1 << ": " << PageText(words, page);
    EXPECT_NEAR(found.xMin, Points(left), kDot) << text;
    // The box of a line of text stands from its top to the font's descent below it.
    EXPECT_NEAR(found.yMin, Points(top), 2 * kDot) << text;
  }
  ScratchFolder scratch_;
};

TEST_F(ReportPdfTest, EveryTextOfTheBandsFooterAndPageStandsWhereItsItemPutsIt) {
  TQuickRep report("Проба");
  report.TopMargin = 15;
  report.LeftMargin = 20;
  qrep::TQRBand& title = report.AddBand("title", BandKind::kTitle, 30);
  title.AddLabel("left", 0, 0, "Отляво", kTimes);
  qrep::TQRItem& centred = title.AddLabel("centred", 100, 10, "Среда", {"Arial", 10, true});
  centred.Alignment = qrep::Align::kCenter;
  qrep::TQRItem& right = title.AddLabel("right", 120, 20, "Отдясно", kTimes);
  right.Alignment = qrep::Align::kRight;
  right.Width = 50;
  qrep::TQRBand& lines = report.AddBand("lines", BandKind::kStrings, 6);
  lines.Lines = {"първи ред", "втори ред"};
  lines.Add("expr", ItemKind::kExpression).Font = kTimes;
  qrep::TQRBand& footer = report.AddBand("footer", BandKind::kPageFooter, 8);
  footer.AddLabel("page", 0, 2, "стр", kTimes);
  qrep::TQRItem& number = footer.Add("no", ItemKind::kPageNumber);
  number.Left = 30;
  number.Top = 2;
  number.Font = kTimes;
  report.Page().AddLabel("stamp", 150, 200, "Печат", kTimes);
  const auto file = scratch_ / "one.pdf";
  qrep::SaveReportPdf(report, file.string());

  const PdfInfo info = ReadInfo(file);
  EXPECT_EQ(info.pages, 1);
  // The PDF writer gives pages whole points.
  EXPECT_NEAR(info.width, Points(210), 0.5);
  EXPECT_NEAR(info.height, Points(297), 0.5);
  const auto words = ReadWords(file);
  ExpectAt(words, 0, "Отляво", 20, 15);
  ExpectAt(words, 0, "Среда", 20 + 100 - qrep::TextWidthMm({"Arial", 10, true}, "Среда") / 2, 25);
  const Phrase rightEdge = Find(words, 0, "Отдясно");
  EXPECT_NEAR(rightEdge.xMax, Points(20 + 120 + 50), kDot);
  ExpectAt(words, 0, "първи ред", 20, 45);
  ExpectAt(words, 0, "втори ред", 20, 51);
  ExpectAt(words, 0, "стр", 20, 297 - 10 - 8 + 2);
  ExpectAt(words, 0, "1", 50, 297 - 10 - 8 + 2);
  ExpectAt(words, 0, "Печат", 150, 200);
}

TEST_F(ReportPdfTest, ACompositeNumbersItsPagesOnAndABandOverPagesShowsEachSliceOnItsPage) {
  TQuickRep first("Първа"), second("Втора");
  for (TQuickRep* report : {&first, &second}) {
    qrep::TQRBand& footer = report->AddBand("footer", BandKind::kPageFooter, 10);
    footer.Add("no", ItemKind::kPageNumber).Font = kTimes;
  }
  first.AddBand("title", BandKind::kTitle, 20).AddLabel("t", 0, 0, "Заглавие", kTimes);
  // A table of 60 rows of 7 mm: 267 mm on a page, 38 rows a page; rows break between them.
  qrep::TQRBand& table = second.AddBand("table", BandKind::kDetail, 60 * 7);
  for (int row = 0; row < 60; ++row) {
    table.AddLabel("r" + std::to_string(row), 5, 7.0 * row + 1, "ред" + std::to_string(row + 1), kTimes);
    if (row > 0) table.BreakPoints.push_back(7.0 * row);
  }
  qrep::TQRCompositeReport composite("Двете");
  composite.OnAddReports = [&] {
    composite.Add(first);
    composite.Add(second);
  };
  const auto file = scratch_ / "composite.pdf";
  qrep::SaveReportPdf(composite, file.string());

  EXPECT_EQ(ReadInfo(file).pages, 3);
  const auto words = ReadWords(file);
  for (int page = 0; page < 3; ++page) ExpectAt(words, page, std::to_string(page + 1), 10, 297 - 20);
  ExpectAt(words, 1, "ред1", 15, 11);
  ExpectAt(words, 1, "ред38", 15, 10 + 37 * 7 + 1);
  EXPECT_FALSE(Find(words, 1, "ред39").found) << "cut between rows";
  ExpectAt(words, 2, "ред39", 15, 11);
  ExpectAt(words, 2, "ред60", 15, 10 + 21 * 7 + 1);
}

TEST_F(ReportPdfTest, AFileThatCannotBeWrittenRaisesItsBulgarianMessage) {
  TQuickRep report("Проба");
  report.AddBand("title", BandKind::kTitle, 10);
  const std::string path = (scratch_ / "няма" / "a.pdf").string();
  try {
    qrep::SaveReportPdf(report, path);
    FAIL() << "written";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Папката не съществува: файлът " + path + " не може да се запише.");
  }
}

}  // namespace report_pdf_test
