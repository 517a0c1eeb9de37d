// The sketch of working geodetic base points over a real map folder with the template built beside
// the program, read back with python-docx: the "Oblast" series, the geodetic points with and
// without their register rows, the detail points of chains by the short-chain rule, end points
// shared within the tolerance listed once; and the dialog's enabling.
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstdlib>
#include <fstream>

#include "app/core/base/config/config.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "app/gui/reports/word/trgo_dialog.h"
#include "app/gui/reports/word/trgo_document.h"
#include "formkit/word_report.h"
#include "layerstore/primitive_ch.h"
#include "platform/docx/tests/independent_reader.h"

namespace trgo_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Both axes run from 0 to 100, so a test puts an object outside simply by giving it a larger
// coordinate, such as the point at 500, 600.
const TUWindow kWindow{0, 0, 100, 100};

// SetUp leaves a redaction open on the layer, the tests add points and chains to it, and Rows
// applies it before filling the document. A test that calls Rows again must begin a new redaction
// first.
class TrgoTest : public reports_test::ReportsTest {
protected:
  void SetUp() override {
    ReportsTest::SetUp();
    templates_ = dir_ / "templates";
    fs::create_directories(templates_);
    // The settings file and the document are needed as a pair: the catalogue takes a template only
    // when both are there, and the count of 1 below depends on it.
    for (const char* file : {"trgo.cfg", "trgo.docx"})
      fs::copy_file(ExecutableFolder() / "Templates" / file, templates_ / file);
    doc_->UserAttributes[2] = "Област Тест";
    CMapReports::Of(*doc_).LoadTemplates(templates_.string() + "/");
    ASSERT_EQ(CMapReports::Of(*doc_).Templates().TemplateCount(), 1);
    // The quad reaches 10,000 km each way from the origin, so all coordinates used in these tests
    // lie within the redaction, also those outside kWindow.
    layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  }
  CSDCadaster& Cad() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }

  // A chain as given, its point infos only when numbers are given.
  void Chain(const std::vector<TUPoint>& points, int type, const std::vector<int>& numbers = {}) {
    TPrimitiveCH* ch = layer_->Get_CH();
    ch->InsertRecord();
    ch->Set_ChainType(type);
    ch->Set_PointsCount(static_cast<int>(points.size()));
    // The box starts inside out, so the first point sets all four sides. The points 60, 60; 60, 70
    // and 61, 71 end with 60 to 61 in x and 60 to 71 in y.
    TUWindow box{1e9, 1e9, -1e9, -1e9};
    for (std::size_t i = 0; i < points.size(); ++i) {
      ch->Set_Points(static_cast<int>(i), points[i]);
      // When numbers are given there must be one for each point, as they are read by the same
      // index. A 0 stands for no number and comes out as a blank cell.
      if (!numbers.empty()) ch->Set_PointsInfos(static_cast<int>(i), numbers[i]);
      box = TUWindow{std::min(box.XMin, points[i].x), std::min(box.YMin, points[i].y), std::max(box.XMax, points[i].x),
                     std::max(box.YMax, points[i].y)};
    }
    ch->Set_Window(box);
    ch->PostRecord(true, true);
  }
  // The document filled over the window, as the reader's rows.
  Lines Rows(int viewScale = 1000) {
    // The redaction is applied and the extent updated before the filling, so that the document is
    // made from the finished records.
    layer_->ApplyRedaction();
    doc_->Map.UpdateExtent(true);
    TWTReport report;
    report.IgnoreMissing = true;
    EXPECT_TRUE(report.LoadTemplate((templates_ / "trgo.docx").string()));
    FillTrgoBookmarks(report, {*doc_, Cad(), kWindow, viewScale});
    const fs::path file = dir_ / "trgo_out.docx";
    report.SaveAs(file);
    // Each call saves under the same name, so the rows are read back here, before another call
    // replaces the file.
    return runReader(DOCX_DUMP_SCRIPT, file);
  }

  fs::path templates_;
};

TEST_F(TrgoTest, GeodeticPointsInTheWindowGetTheirRowsWithOrWithoutRegisterData) {
  // The expected descriptions come from the classifier itself, by code 1 in 17 and 18, the same
  // code that mst and msg get below.
  const std::string stabilised = CadastreClf().GetDescr(17, 1), signalled = CadastreClf().GetDescr(18, 1);
  ASSERT_FALSE(stabilised.empty());
  // The returned value ties the register row to its point in AddGeoset. The points are given as x,
  // y but listed northing first: 10, 20 reads "20.000 | 10.000".
  const int full = shell_test::PlacePoint(*layer_, {10, 20}, 1, 101.5);
  const int noCodes = shell_test::PlacePoint(*layer_, {30, 40}, 1, 102);
  shell_test::PlacePoint(*layer_, {50, 60}, 1, 103);    // no register row
  shell_test::PlacePoint(*layer_, {500, 600}, 1, 104);  // outside the window
  TSDGeosetData data;
  data.nomer = "T1";
  data.mx = 0.012;
  data.mst = 1;
  data.msg = 1;
  data.ono = "55";
  data.izravnena = true;
  Cad().Geosets().AddGeoset(data, full);
  TSDGeosetData bare;
  // Only a number and my are set, so the second accuracy cell alone is filled, and the codes, old
  // number and adjustment stay blank.
  bare.nomer = "T2";
  bare.my = 0.02;
  Cad().Geosets().AddGeoset(bare, noCodes);
  const Lines rows = linesOf(Rows(), "ROW:");
  struct Case {
    std::string number, coordinates, accuracies, codes, old, adjusted;
  };
  // An empty cell reads as one blank, which with the separators around it gives three blanks
  // between two bars.
  const std::vector<Case> cases{
      {"T1", "20.000 | 10.000 | 101.500", "0.012 |   |  ", stabilised + " | " + signalled, "55", "Изравнена"},
      {"T2", "40.000 | 30.000 | 102.000", "  | 0.020 |  ", "  |  ", " ", " "},
      {" ", "60.000 | 50.000 | 103.000", "  |   |  ", "  |  ", " ", " "},
  };
  Lines points;
  for (const std::string& row : rows)
    if (row.find(" | 0 | ") != std::string::npos) points.push_back(row);  // symbol class 0
  // Three rows for four placed points: the one without register data is still listed, the one
  // outside the window is not.
  ASSERT_EQ(points.size(), cases.size()) << ::testing::PrintToString(rows);
  for (const Case& c : cases) {
    // Rows are looked up by their coordinates, which differ in each case, so the test does not
    // depend on the order of the points.
    const auto row = std::find_if(points.begin(), points.end(),
                                  [&](const std::string& r) { return r.find(c.coordinates) != std::string::npos; });
    ASSERT_NE(row, points.end()) << c.coordinates;
    // The 3 extra bytes are the separator " | ", so the whole first cell is compared: "T1" takes 5
    // bytes, and "T10" would not pass.
    EXPECT_EQ(row->substr(0, c.number.size() + 3), c.number + " | ") << *row;
    EXPECT_NE(row->find(c.coordinates + " | " + c.accuracies + " | " + c.codes + " | " + c.old + " | "),
              std::string::npos)
        << *row;
    EXPECT_EQ(row->substr(row->size() - c.adjusted.size()), c.adjusted) << *row;
  }
}

TEST_F(TrgoTest, DetailPointsFollowTheShortChainRuleAndSharedEndsComeOnce) {
  // Two chains meeting at ends 0.0008 m apart; a chain of type 255 over the same end; a chain
  // with point numbers; two-point chains of 1.5 m and 2.5 m at 1:1000; one reaching outside.
  Chain({{10, 10}, {20, 10}, {20, 20}}, 1);
  // This end is within the tolerance of 20, 20 and gets no row of its own. The type 255 chain
  // below does list its end there, hence two expected rows "20.000 | 20.000" from three chains.
  Chain({{20.0008, 20.0004}, {30, 20}}, 1);
  Chain({{20, 20}, {20, 30}, {25, 35}}, 255);
  // At 1:1000 the limit is 2 m, so this chain of 1.5 m is dropped and the next one of 2.5 m stays.
  Chain({{40, 40}, {41.5, 40}}, 1);
  Chain({{50, 50}, {52.5, 50}}, 1);
  Chain({{60, 60}, {60, 70}, {61, 71}}, 1, {7, 0, 9});
  // The first point lies inside the window, yet no row is expected for it: a chain that reaches
  // outside is left out whole.
  Chain({{90, 90}, {190, 90}, {190, 95}}, 1);
  const Lines rows = linesOf(Rows(), "ROW:");
  const auto header = std::find(rows.begin(), rows.end(), "Номер | X | Y | Метод | Трайно означаване");
  ASSERT_NE(header, rows.end()) << ::testing::PrintToString(rows);
  // Everything after the header counts as a detail point, which relies on this table being the
  // last one in the document.
  const Lines listed(header + 1, rows.end());
  // Each row: number, X the northing, Y the easting, two empty cells.
  const Lines expected{
      "  | 10.000 | 10.000 |   |  ", "  | 10.000 | 20.000 |   |  ", "  | 20.000 | 20.000 |   |  ",
      "  | 20.000 | 30.000 |   |  ", "  | 20.000 | 20.000 |   |  ", "  | 30.000 | 20.000 |   |  ",
      "  | 35.000 | 25.000 |   |  ", "  | 50.000 | 50.000 |   |  ", "  | 50.000 | 52.500 |   |  ",
      "7 | 60.000 | 60.000 |   |  ", "  | 70.000 | 60.000 |   |  ", "9 | 71.000 | 61.000 |   |  ",
  };
  // Sorting drops the order of the chains from the comparison but keeps repeats, so a shared end
  // listed once too often still fails.
  Lines sortedListed = listed, sortedExpected = expected;
  std::sort(sortedListed.begin(), sortedListed.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedListed, sortedExpected);
}

// Two-point chains shorter than 2 m per 1:1000 of the view scale, integer-divided, are left out.
TEST_F(TrgoTest, TwoPointChainsAreLeftOutWhenShortAtTheViewScale) {
  Chain({{40, 40}, {41.5, 40}}, 1);
  Chain({{50, 50}, {52.5, 50}}, 1);
  Chain({{60, 60}, {60.5, 60}, {61, 60}}, 1);  // three points: never short
  // Closes the redaction begun in SetUp, because the loop opens a new one for each call of Rows.
  layer_->ApplyRedaction();
  struct Case {
    int scale;
    std::vector<std::string> eastings;
  };
  // The limit is 2 m times scale / 1000 in whole numbers: 500 gives 0 m and drops nothing, 1000
  // and 1999 both give 2 m, and 2000 gives 4 m, which drops the 2.5 m chain too.
  const std::vector<Case> cases{
      {500, {"40.000", "41.500", "50.000", "52.500", "60.000", "60.500", "61.000"}},
      {1000, {"50.000", "52.500", "60.000", "60.500", "61.000"}},
      {1999, {"50.000", "52.500", "60.000", "60.500", "61.000"}},
      {2000, {"60.000", "60.500", "61.000"}},
  };
  for (const Case& c : cases) {
    layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    const Lines rows = linesOf(Rows(c.scale), "ROW:");
    const auto header = std::find(rows.begin(), rows.end(), "Номер | X | Y | Метод | Трайно означаване");
    ASSERT_NE(header, rows.end());
    std::vector<std::string> eastings;
    for (auto row = header + 1; row != rows.end(); ++row) {
      // Skips two separators to reach the third cell, the easting. In "  | 50.000 | 52.500 |   |
      // " the cell starts at byte 13 and "52.500" is cut out.
      const std::size_t from = row->find(" | ", row->find(" | ") + 3) + 3;
      eastings.push_back(row->substr(from, row->find(" | ", from) - from));
    }
    // Sorting as text matches the order by value here, since all eastings have two digits before
    // the point.
    std::sort(eastings.begin(), eastings.end());
    EXPECT_EQ(eastings, c.eastings) << "1:" << c.scale;
  }
}

TEST_F(TrgoTest, TheRegionGoesIntoEachOblastOfTheSeries) {
  struct Case {
    std::vector<std::string> bookmarks;
    std::vector<std::string> filled;
  };
  // The numbered bookmarks are filled up to the first gap: without Oblast2, Oblast3 keeps its
  // placeholder, and without Oblast4 so does Oblast5.
  const std::vector<Case> cases{
      {{"Oblast", "Oblast2"}, {"Oblast", "Oblast2"}},
      {{"Oblast"}, {"Oblast"}},
      {{"Oblast", "Oblast3"}, {"Oblast"}},
      {{"Oblast", "Oblast2", "Oblast3", "Oblast5"}, {"Oblast", "Oblast2", "Oblast3"}},
  };
  for (const Case& c : cases) {
    // A template of the case's bookmarks, each in a paragraph of its own, made by the builder.
    const fs::path source = dir_ / "oblast.txt";
    {
      // The stream lives in its own block, so the file is flushed and closed before the builder
      // reads it.
      std::ofstream out(source);
      out << "@Title=Тест\n@Hint=\n@Layers=0\n@ImageWidth=0\n@ImageHeight=0\n@DialogType=2\n";
      for (const std::string& name : c.bookmarks) out << "P:" << name << "={" << name << "}\n";
    }
    const fs::path folder = dir_ / "oblast";
    ASSERT_EQ(0, std::system(("'" + (ExecutableFolder() / "word_template_builder").string() + "' '" + source.string() +
                              "' '" + folder.string() + "'")
                                 .c_str()));
    TWTReport report;
    report.IgnoreMissing = true;
    ASSERT_TRUE(report.LoadTemplate((folder / "oblast.docx").string()));
    report.SetBmkText("Oblast", "Област Тест");
    FillOblastSeries(report, "Област Тест");
    report.SaveAs(dir_ / "oblast_out.docx");
    Lines expected;
    for (const std::string& name : c.bookmarks)
      expected.push_back(name + "=" +
                         (std::find(c.filled.begin(), c.filled.end(), name) != c.filled.end() ? "Област Тест" : "…"));
    EXPECT_EQ(linesOf(runReader(DOCX_DUMP_SCRIPT, dir_ / "oblast_out.docx"), "P:"), expected)
        << ::testing::PrintToString(c.bookmarks);
  }
}

// "Печат" waits for a window picked in this session; then the document goes to the reports folder.
TEST_F(TrgoTest, PrintWaitsForAWindowPickedInThisSessionThenMakesTheDocument) {
  const int point = shell_test::PlacePoint(*layer_, {10, 20}, 1, 101.5);
  TSDGeosetData data;
  data.nomer = "T9";
  Cad().Geosets().AddGeoset(data, point);
  Chain({{10, 10}, {20, 10}}, 1);
  layer_->ApplyRedaction();
  doc_->Map.UpdateExtent(true);
  const fs::path reports = dir_ / "reports";
  config_->ReportsPath = reports.string() + "/";
  std::vector<fs::path> opened;
  // The handler records the file instead of starting a program. It refers to a local vector, so
  // the previous handler is put back before the first ASSERT, which could leave the test early.
  const auto previous = TWordReportForm::SetOpenDocument([&](const fs::path& file) {
    opened.push_back(file);
    return true;
  });
  Services().SetLastWindow(&kWindow);  // a window of an earlier session
  TRepWordTRGODlg dialog(nullptr, 0, Services());
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Скица на точки от работна геодезична основа");
  EXPECT_TRUE(dialog.UserFields().isHidden());
  EXPECT_TRUE(dialog.PrintButton().isDefault());
  std::vector<bool> printable;
  // Execute blocks in the dialog's event loop, so the clicks are queued beforehand and run once
  // that loop starts.
  QTimer::singleShot(0, [&] {
    printable.push_back(dialog.PrintButton().isEnabled());
    dialog.PickButton().click();
  });
  EXPECT_EQ(dialog.Execute(0), ReportDialog::kWantsMap);
  // Plays the part of the map: the same window as before, but now set after the pick button was
  // clicked, which is what enables printing on the next run.
  Services().SetLastWindow(&kWindow);
  QTimer::singleShot(0, [&] {
    printable.push_back(dialog.PrintButton().isEnabled());
    dialog.PrintButton().click();
    dialog.CloseButton().click();
  });
  EXPECT_EQ(dialog.Execute(0), 0);
  TWordReportForm::SetOpenDocument(previous);
  // False with only the earlier window, true after the pick.
  EXPECT_EQ(printable, (std::vector<bool>{false, true}));
  ASSERT_EQ(opened.size(), 1u) << ::testing::PrintToString(messages_);
  const Lines lines = runReader(DOCX_DUMP_SCRIPT, opened[0]);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "P:Област Област Тест"), lines.end());
  // The map's EKATTE code, padded to five digits after a blank.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    // The 18 is in bytes: six Cyrillic letters of two bytes each, a blank and five digits.
    return l.rfind("P:", 0) == 0 && l.size() >= 18 && l.compare(l.size() - 18, 18, "ЕКАТТЕ 68134") == 0;
  })) << ::testing::PrintToString(lines);
  const Lines rows = linesOf(lines, "ROW:");
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("T9 | ", 0) == 0; }), 1);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "  | 10.000 | 20.000 |   |  "), rows.end());
}

}  // namespace trgo_test
