// The station blocks of the staking-out card in templates built here, read back with python-docx:
// one block per station before its end marker with one row per point, a station without points
// leaving its row as the template has it, templates without the point row or the block, and a
// block without its end marker refused before anything is written.
#include <gtest/gtest.h>

#include "app/gui/reports/print/tras_document.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formkit/word_report.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/template_builder.h"

namespace tras_document_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The bookmarked text is "?", so a question mark left in the output means that this bookmark was
// not filled.
std::string Bookmark(int id, const std::string& name) { return mark(id, name) + run("?") + endMark(id); }

// The station block: a title paragraph, the table with its point row, a closing paragraph; the
// end marker after it.
std::string Block(bool pointRow, bool endMarker) {
  // The row's bookmark opens before the first cell and closes inside the last one, so it spans the
  // whole row. Without pointRow the cells keep their own bookmarks and only the one around the row
  // is absent.
  const std::string row = "<w:tr>" + (pointRow ? mark(20, "TrasPnt") : "") + cell(Bookmark(21, "TrasPntNo")) +
                          cell(Bookmark(22, "TrasPntX")) + cell(Bookmark(23, "TrasPntY")) +
                          cell(Bookmark(24, "TrasPntAngle")) +
                          cell(Bookmark(25, "TrasPntDist") + (pointRow ? endMark(20) : "")) + "</w:tr>";
  // Bookmark 10 opens in the title paragraph and closes after "край", so the block takes in the
  // table between them. The end marker lies outside it and is not repeated with the block. Each id
  // must be the same at both ends of a bookmark and differ from the others.
  return para(mark(10, "TrasStat") + Bookmark(11, "TrasStatType") + run(" ") + Bookmark(12, "TrasStatNo") + run(" ") +
              Bookmark(13, "TrasStatData")) +
         tableOf("<w:tr>" + cell(Bookmark(14, "TrasMethod1")) + cell(Bookmark(15, "TrasMethod2")) + "</w:tr>" + row) +
         para(run("край") + endMark(10)) + (endMarker ? para(Bookmark(30, "TrasStatEnd")) : "");
}

// Writes each template into the scratch folder, so that every test fills and reads back a real
// file.
class TrasDocumentTest : public ScratchFolderTest {
protected:
  // The document of the template filled with the stations, as python-docx reads it.
  Lines Filled(const std::string& body, const std::vector<TrasGS>& stations, TrasMethod method) {
    // The extra first paragraph puts the block's title at index 1 of the "P:" lines.
    writeTemplate(dir_ / "tras.docx", para(run("начало")) + body);
    TWTReport report;
    report.IgnoreMissing = true;
    EXPECT_TRUE(report.LoadTemplate(dir_ / "tras.docx"));
    FillTrasStations(report, stations, method);
    report.SaveAs(dir_ / "out.docx");
    return runReader(DOCX_DUMP_SCRIPT, dir_ / "out.docx");
  }
  // Point i lies 10 along the first coordinate and 10 * (i + 1) along the second from the station.
  // The angles and distances are therefore the same for every station, wherever it stands.
  static TrasGS Station(const std::string& number, TUPoint at, int points) {
    TrasGS station;
    station.Station = {1, 0, at, 6, number};
    for (int i = 0; i < points; ++i)
      station.Points.emplace_back(TUPoint{at.x + 10, at.y + 10.0 * (i + 1)}, std::to_string(i + 1), true);
    // Needs the station and its points in place, as it works out their angles and distances from
    // them.
    CalcStation(station, TrasMethod::kPolar);
    return station;
  }
};

TEST_F(TrasDocumentTest, EveryStationGetsABlockBeforeTheEndMarkerWithARowPerPoint) {
  // The station without points stands in the middle, so a row lost or added there would shift the
  // rows of station 13.
  const std::vector<TrasGS> stations = {Station("11", {100, 200}, 2), Station("12", {300, 400}, 0),
                                        Station("13", {500, 600}, 5)};
  const Lines lines = Filled(Block(true, true), stations, TrasMethod::kPolar);
  const Lines paragraphs = linesOf(lines, "P:");
  EXPECT_EQ(paragraphs, (Lines{"начало", "станция 11 x = 200.000,[м], y = 100.000,[м]", "край",
                               "станция 12 x = 400.000,[м], y = 300.000,[м]", "край",
                               "станция 13 x = 600.000,[м], y = 500.000,[м]", "край", "?"}))
      << "the pattern block is gone, the end marker stays";
  // X is the second coordinate and Y the first. Angles are in gons, 400 to the circle: point 2 of
  // station 11 is off by (10, 20), which gives 220 and 110, a distance of 22.3607 and an angle of
  // 29.5167.
  const Lines rows = linesOf(lines, "ROW:");
  // 2, 1 (as the template has it) and 5 point rows, each under its titles.
  const Lines expected = {"Ъгъл | Разстояние",
                          "1 | 210.000 | 110.000 | 50.0000 | 14.1421",
                          "2 | 220.000 | 110.000 | 29.5167 | 22.3607",
                          "Ъгъл | Разстояние",
                          "? | ? | ? | ? | ?",
                          "Ъгъл | Разстояние",
                          "1 | 610.000 | 510.000 | 50.0000 | 14.1421",
                          "2 | 620.000 | 510.000 | 29.5167 | 22.3607",
                          "3 | 630.000 | 510.000 | 20.4833 | 31.6228",
                          "4 | 640.000 | 510.000 | 15.5958 | 41.2311",
                          "5 | 650.000 | 510.000 | 12.5666 | 50.9902"};
  EXPECT_EQ(rows, expected);
}

TEST_F(TrasDocumentTest, TheBlockWithoutThePointRowGetsTheStationsLinesOnly) {
  // The station has two points, yet the table keeps its single row with the question marks, since
  // no bookmark marks a row to repeat.
  const Lines lines = Filled(Block(false, true), {Station("11", {100, 200}, 2)}, TrasMethod::kPolar);
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Ъгъл | Разстояние", "? | ? | ? | ? | ?"}));
  EXPECT_EQ(linesOf(lines, "P:")[1], "станция 11 x = 200.000,[м], y = 100.000,[м]");
}

TEST_F(TrasDocumentTest, WithoutTheBlockOrWithoutStationsNothingIsWrittenEvenIntoAPointRow) {
  // A point row outside any station block: its bookmark alone must not draw the points in.
  const std::string row =
      tableOf("<w:tr>" + mark(20, "TrasPnt") + cell(Bookmark(21, "TrasPntNo")) + endMark(20) + "</w:tr>");
  EXPECT_EQ(linesOf(Filled(row, {Station("11", {0, 0}, 2)}, TrasMethod::kPolar), "ROW:"), Lines{"?"});
  const Lines empty = Filled(Block(true, true), {}, TrasMethod::kPolar);
  EXPECT_EQ(linesOf(empty, "P:")[1], "? ? ?") << "the pattern block stays as it is";
}

// Filled is not used here because it expects the filling to succeed.
TEST_F(TrasDocumentTest, ABlockWithoutItsEndMarkerIsNamedBeforeAnythingIsWritten) {
  writeTemplate(dir_ / "tras.docx", Block(true, false));
  TWTReport report;
  report.IgnoreMissing = true;
  ASSERT_TRUE(report.LoadTemplate(dir_ / "tras.docx"));
  // The message must name the missing bookmark, so that whoever keeps the template knows what to
  // add.
  const std::string thrown = shell_test::ThrownText([&] {
    FillTrasStations(report, {Station("11", {0, 0}, 1)}, TrasMethod::kPolar);
  });
  EXPECT_NE(thrown.find("TrasStatEnd"), std::string::npos) << thrown;
  // Saving after the exception shows the state of the report: the title still has its three
  // question marks, so nothing was filled before the refusal. This template has no "начало"
  // paragraph, hence index 0.
  report.SaveAs(dir_ / "out.docx");
  EXPECT_EQ(linesOf(runReader(DOCX_DUMP_SCRIPT, dir_ / "out.docx"), "P:")[0], "? ? ?");
}

// The line runs from (0, 0) to (100, 0), so its length is 100. The point (40, 7) meets it 40 from
// the first station and 60 from the second, 7 away. The point (70, -3) gives 70, 30 and 3: the
// ordinate has no sign.
TEST_F(TrasDocumentTest, AnOrthogonalStationNamesItsLineAndGivesBothAbscissaeAndTheOrdinate) {
  TrasGS station;
  station.Station = {1, 0, {0, 0}, 6, "101"};
  station.Station2 = {2, 0, {100, 0}, 6, "102"};
  station.Points.emplace_back(TUPoint{40, 7}, "", true);
  // The last argument marks a detail point; with false the number is printed after "г.т.".
  station.Points.emplace_back(TUPoint{70, -3}, "55", false);
  // The same method must be given here and to Filled, since the values worked out here are the
  // ones printed there.
  CalcStation(station, TrasMethod::kOrthogonal);
  const Lines lines = Filled(Block(true, true), {station}, TrasMethod::kOrthogonal);
  EXPECT_EQ(linesOf(lines, "P:")[1], "линия 101 - № 102 S = 100.000 [м]");
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Абциса | Ордината", "  | 7.000 | 40.000 | 40.000, 60.000 | 7.000",
                                           "г.т. 55 | -3.000 | 70.000 | 70.000, 30.000 | 3.000"}));
  EXPECT_EQ(linesOf(lines, "HIDDEN:"), Lines{"[ ]"}) << "the empty number is a hidden blank";
}

}  // namespace tras_document_test
