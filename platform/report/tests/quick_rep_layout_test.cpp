// The layout of report forms over pages, run without any application object: no window, no
// device and no font is needed to know where every band goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report/composite_report.h"
#include "platform/report/quick_rep.h"

namespace quick_rep_layout_test {

using qrep::BandKind;
using qrep::TQuickRep;

// A placed slice as page, band name, top on the page and the slice of the band.
struct Slice {
  int page;
  std::string band;
  double top, from, to;
  int line = -1;
  bool operator==(const Slice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Slice& p) {
  return out << "{" << p.page << " " << p.band << " " << p.top << " " << p.from << ".." << p.to << " line " << p.line
             << "}";
}

std::vector<Slice> Slices(const TQuickRep& report) {
  std::vector<Slice> slices;
  for (int page = 0; page < report.PageCount(); ++page)
    for (const qrep::TPlacedBand& placed : report.PlacedBands(page))
      slices.push_back({page, placed.Band->Name, placed.Top, placed.From, placed.To, placed.Line});
  return slices;
}

// The slices before, then the lines of 5 mm of the band "owners" one below the other on the page.
std::vector<Slice> WithLines(std::vector<Slice> before, int page, double top, int lines) {
  for (int line = 0; line < lines; ++line) before.push_back({page, "owners", top + 5 * line, 0, 5, line});
  return before;
}

// A page of 100 mm with margins of 10 mm and a footer of 10 mm: 70 mm for the bands, from 10 mm.
TQuickRep SmallPages() {
  TQuickRep report("Проба");
  report.PageHeight = 100;
  report.AddBand("footer", BandKind::kPageFooter, 10);
  return report;
}

TEST(ReportLayoutTest, BandsStackBelowTheTitleAndMoveWholeToTheNextPageWhenTheyDoNotFit) {
  struct Case {
    const char* what;
    std::vector<double> heights;  // the title, then sub-details
    std::vector<Slice> expected;
  };
  const Case cases[] = {
      {"all fit", {20, 30, 20}, {{0, "b0", 10, 0, 20}, {0, "b1", 30, 0, 30}, {0, "b2", 60, 0, 20}}},
      {"exactly full", {20, 50}, {{0, "b0", 10, 0, 20}, {0, "b1", 30, 0, 50}}},
      {"the third moves", {20, 30, 21}, {{0, "b0", 10, 0, 20}, {0, "b1", 30, 0, 30}, {1, "b2", 10, 0, 21}}},
      {"a whole page each", {70, 70}, {{0, "b0", 10, 0, 70}, {1, "b1", 10, 0, 70}}},
  };
  for (const Case& c : cases) {
    TQuickRep report = SmallPages();
    for (std::size_t i = 0; i < c.heights.size(); ++i)
      report.AddBand("b" + std::to_string(i), i == 0 ? BandKind::kTitle : BandKind::kSubDetail, c.heights[i]);
    report.Prepare();
    EXPECT_EQ(Slices(report), c.expected) << c.what;
    EXPECT_DOUBLE_EQ(report.FooterTop(), 80) << c.what;
  }
}

TEST(ReportLayoutTest, ABandTallerThanAPageGoesOnAtItsBreakPointsOrIsCutWithoutThem) {
  struct Case {
    const char* what;
    double before;  // a band above it on the first page
    double height;
    std::vector<double> breaks;
    std::vector<Slice> expected;
  };
  const Case cases[] = {
      {"rows of 10 after 25",
       25,
       130,
       {30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
       {{0, "a", 10, 0, 25}, {0, "t", 35, 0, 40}, {1, "t", 10, 40, 110}, {2, "t", 10, 110, 130}}},
      {"no room for the first row: the table starts on the next page",
       65,
       90,
       {30, 60},
       {{0, "a", 10, 0, 65}, {1, "t", 10, 0, 60}, {2, "t", 10, 60, 90}}},
      {"no break points: cut at each page's bottom",
       0,
       150,
       {},
       {{0, "t", 10, 0, 70}, {1, "t", 10, 70, 140}, {2, "t", 10, 140, 150}}},
  };
  for (const Case& c : cases) {
    TQuickRep report = SmallPages();
    if (c.before > 0) report.AddBand("a", BandKind::kTitle, c.before);
    qrep::TQRBand& table = report.AddBand("t", BandKind::kSubDetail, c.height);
    table.BreakPoints = c.breaks;
    EXPECT_EQ(report.Prepare(), c.expected.back().page + 1) << c.what;
    EXPECT_EQ(Slices(report), c.expected) << c.what;
  }
}

TEST(ReportLayoutTest, AStringsBandPrintsALineEachAndKeepsWithTheBandBeforeIt) {
  TQuickRep report = SmallPages();
  report.AddBand("title", BandKind::kTitle, 20);
  report.AddBand("picture", BandKind::kChild, 30);
  qrep::TQRBand& owners = report.AddBand("owners", BandKind::kStrings, 5);
  owners.Lines = {"1", "2", "3", "4"};
  report.Prepare();
  // 20 + 30 + 4 x 5 = 70: all on one page.
  EXPECT_EQ(Slices(report), WithLines({{0, "title", 10, 0, 20}, {0, "picture", 30, 0, 30}}, 0, 60, 4));

  // A fifth line: unkept, the lines flow over; kept, the picture goes with them.
  owners.Lines.push_back("5");
  report.Prepare();
  EXPECT_EQ(Slices(report).back(), (Slice{1, "owners", 10, 0, 5, 4}));
  owners.KeepWithPrevious = true;
  report.Prepare();
  EXPECT_EQ(Slices(report), WithLines({{0, "title", 10, 0, 20}, {1, "picture", 10, 0, 30}}, 1, 40, 5));

  // An empty list prints nothing, a switched-off band neither.
  owners.Lines.clear();
  report.FindBand("picture")->Enabled = false;
  report.Prepare();
  EXPECT_EQ(Slices(report), (std::vector<Slice>{{0, "title", 10, 0, 20}}));
}

TEST(ReportLayoutTest, TheTitleStandsOnTheFirstPageAndANewPageBandStartsAPageOnlyAfterABody) {
  TQuickRep report = SmallPages();
  report.AddBand("title", BandKind::kTitle, 10);
  qrep::TQRBand& first = report.AddBand("first", BandKind::kDetail, 10);
  qrep::TQRBand& second = report.AddBand("second", BandKind::kDetail, 10);
  first.ForceNewPage = second.ForceNewPage = true;
  std::vector<int> ended;
  report.OnEndPage = [&](int page) { ended.push_back(page); };
  EXPECT_EQ(report.Prepare(), 2);
  EXPECT_EQ(Slices(report),
            (std::vector<Slice>{{0, "title", 10, 0, 10}, {0, "first", 20, 0, 10}, {1, "second", 10, 0, 10}}));
  EXPECT_EQ(ended, (std::vector<int>{0, 1}));
  // A footer switched off leaves its room to the bands.
  report.FindBand("footer")->Enabled = false;
  EXPECT_DOUBLE_EQ(report.FooterTop(), 90);
}

TEST(ReportLayoutTest, ACompositeReportAsksForItsFormsAtEveryPreparationAndCountsAllTheirPages) {
  TQuickRep one = SmallPages(), two = SmallPages();
  one.AddBand("a", BandKind::kTitle, 50);
  one.AddBand("b", BandKind::kSubDetail, 50);
  two.AddBand("c", BandKind::kDetail, 10);
  qrep::TQRCompositeReport composite("Общ");
  int finished = 0;
  bool withSecond = true;
  composite.OnAddReports = [&] {
    composite.Add(one);
    if (withSecond) composite.Add(two);
  };
  composite.OnFinished = [&] { ++finished; };
  EXPECT_EQ(composite.Prepare(), 3);
  EXPECT_EQ(composite.Prepare(), 3) << "the forms are not added twice";
  withSecond = false;
  EXPECT_EQ(composite.Prepare(), 2);
  EXPECT_EQ(finished, 3);
}

}  // namespace quick_rep_layout_test
