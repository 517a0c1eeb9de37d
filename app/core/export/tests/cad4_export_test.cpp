// The CAD4 export of a real map (cad4_export_fixture.h): the header, the blocks, the lists; a
// failure and a stop leave no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/core/export/export_formats.h"
#include "app/core/export/export_run.h"
#include "app/core/export/tests/cad4_export_fixture.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "layerstore/primitive_pg.h"
#include "platform/dbfaults/small_tmpfs.h"
#include "utils/atomic_save.h"
#include "utils/pulse.h"

namespace cad4_export_test {

using namespace cad4_export_test;

TEST_F(Cad4ExportTest, TheWholeMapIsWrittenWithItsHeaderBlocksAndTables) {
  const std::vector<std::string> expected = {
      "HEADER", "VERSION 4.00", "EKATTE 68134", "NAME " + WinToMik("Карта"), "PROGRAM " + WinToMik("Тарвик 2004"),
      "DATE 15.06.2026", "FIRM " + WinToMik("Фирма ООД"),
      // The origin is the lower left corner of the layers' windows, the window their size plus 3.
      "REFERENCE 2000.000 1000.000", "WINDOW 0.000 0.000 104.000 2104.000",
      "COORDTYPE  1970,\"" + WinToMik("Балтийска") + "\",K7", "CONTENTS ALLK", "COMMENT ", "END_HEADER", "",
      "LAYER CADASTER",
      "P  1  1234567  50.000  50.000  10.500  1  100000000.000  100000000.000  2  100000000.000  2147483647  "
      "2147483647  2147483647  0 \"\" днес 0",
      "L 1  1  1 днес 0  400.000",
      " 1  0.000  0.000  0  0  0;  2  0.000  100.000  0  0  0;  3  100.000  100.000  0  0  0; ",
      " 4  100.000  0.000  0  0  0;  5  0.000  0.000  0  0  0; ", "L 1  2  1 днес 0  400.000",
      " 1  0.000  200.000  0  0  0;  2  0.000  300.000  0  0  0;  3  100.000  300.000  0  0  0; ",
      " 4  100.000  200.000  0  0  0;  5  0.000  200.000  0  0  0; ",
      "S  4  1  20.000  20.000  50.000  1.000 днес 0",  // 50 grads in, 50 grads out
      "C  1 12.3  50.000  50.000 днес 0", "1 ", "C  1 12.4  50.000  250.000 днес 0", "2 ",
      "T  5  1  80.000  80.000  0.000 днес 0  100.000 LT", "\"" + WinToMik("Надпис") + "\"", "END_LAYER", "",
      "CONTROL CADASTER", "NUMBER_POINTS 1", "NUMBER_LINES 2", "NUMBER_SYMBOLS 1", "NUMBER_CONTURS 2", "NUMBER_TEXTS 1",
      "CONTUR_AREA 12.3  10000.000", "CONTUR_AREA 12.4  10000.000", "END_CONTROL", "", "LAYER REGPLAN", "END_LAYER", "",
      "CONTROL REGPLAN", "NUMBER_POINTS 0", "NUMBER_LINES 0", "NUMBER_SYMBOLS 0", "NUMBER_CONTURS 0", "NUMBER_TEXTS 0",
      "END_CONTROL", "",
      // The forest chain goes on from the cadastre's numbers; its polygon has no register of its own.
      "LAYER LESO", "L 1  3  1 днес 0  400.000",
      " 1  0.000  2000.000  0  0  0;  2  0.000  2100.000  0  0  0;  3  100.000  2100.000  0  0  0; ",
      " 4  100.000  2000.000  0  0  0;  5  0.000  2000.000  0  0  0; ", "C  1 1  50.000  2050.000 днес 0", "3 ",
      "END_LAYER", "", "CONTROL LESO", "NUMBER_POINTS 0", "NUMBER_LINES 1", "NUMBER_SYMBOLS 0", "NUMBER_CONTURS 1",
      "NUMBER_TEXTS 0", "CONTUR_AREA 1  10000.000", "END_CONTROL", "", "LAYER SHEMI", "END_LAYER", "",
      // The floor schemes' block is counted like every other.
      "CONTROL SHEMI", "NUMBER_POINTS 0", "NUMBER_LINES 0", "NUMBER_SYMBOLS 0", "NUMBER_CONTURS 0", "NUMBER_TEXTS 0",
      "END_CONTROL", "", "TABLE POZEMLIMOTI", "F IDENT         C   20  0   1   ", "F VIDT          S   1   0   2   ",
      "F VIDTOLD       S   1   0   2   ", "F VIDS          S   2   0   2   ", "F NTP           S   4   0   2   ",
      "F NTPOLD        S   4   0   2   ", "F MESTNOST      S   4   0   3   MESTNOSTI",
      "F PARTIDA       C   20  0       ", "F ADDRCODE      L   10  0   3   ADDRESS", "F NOMER1        C   10  0       ",
      "F KVARTAL       C   10  0       ", "F PARCEL        C   10  0       ", "F GODCAD        N   4   0       ",
      "F GODREG        N   4   0       ", "F CODZAP        S   4   0   3   ZAPOVEDI",
      "F ZACON         S   2   0   2   ", "F KAT           S   2   0       ", "F NVAST         S   1   0   2   ",
      "F VAVOD         B   1   0       ", "F BEG_DATE      D   10  0       ", "F END_DATE      D   10  0       ", "",
      // The imported parcels have no street, locality nor order; born with the export.
      "D \"12.3\", , ,0, , , ,\"\", ,\"\",\"\",\"\", , , , ,0, ,,15.06.2026, ",
      "D \"12.4\", , ,0, , , ,\"\", ,\"\",\"\",\"\", , , , ,0, ,,15.06.2026, ", "END_TABLE", "", "TABLE PODOTDELI",
      "F IDENT         C   20  0   1   ", "F DL            C   2   0   2   ", "F OTDEL         S   4   0       ",
      "F PODOTDEL      C   4   0       ", "F VT            S   1   0   2   ", "F VIDGORA       S   1   0   2   ",
      "F VIDPOD        S   2   0   2   ", "F PROIZHOD      S   1   0   2   ", "F PREDNA        S   3   0   2   ",
      "F DVID          S   3   0   2   ", "F WASR          N   4   0       ", "F WISO          N   3   0       ",
      "F DIAM          N   3   0       ", "F ZAPAS         N   9   0       ", "F DOCAREA       N   8   1       ",
      "F BEG_DATE      D   10  0       ", "F END_DATE      D   10  0       ", "",
      // The placeholder of the import, the map's first: its other numbers are empty.
      "D \"1\",\" \",1,\" \", , , , , , , , , , , , , ", "END_TABLE"};
  EXPECT_EQ(expected, Export());
  EXPECT_EQ(CCAD4Export::kCaption, progress_.caption);
  // A block is announced by the run, then by each of its layers.
  EXPECT_EQ((std::vector<std::string>{"Извеждане на слой CADASTER",     "Извеждане на слой CADASTER",
                                      "Извеждане на слой REGPLAN",      "Извеждане на слой LESO",
                                      "Извеждане на слой Схеми",        "Извеждане на таблица POZEMLIMOTI",
                                      "Извеждане на таблица SGRADI",    "Извеждане на таблица APARTS",
                                      "Извеждане на таблица PRAVA",     "Извеждане на таблица PERSONS",
                                      "Извеждане на таблица OGRPIMO",   "Извеждане на таблица SERVITUTI",
                                      "Извеждане на таблица HISTORY",   "Извеждане на таблица DOCS",
                                      "Извеждане на таблица ZAPOVEDI",  "Извеждане на таблица ULICI",
                                      "Извеждане на таблица MESTNOSTI", "Извеждане на таблица IZDATELI",
                                      "Извеждане на таблица ADDRESS",   "КРАЙ",
                                      "Извеждане на Подотдели"}),
            progress_.messages);
}

TEST_F(Cad4ExportTest, SubCompartmentMeasuresAreTruncatedAndEmptyOnesLeftEmpty) {
  auto& leso = *doc_->RegisterOf<CSDLeso>(kForestryLid);
  TSDPodotdelData forest;
  leso.Podotdeli().GetPodotdel(1, forest);
  forest.DL = "а";
  forest.VT = 3;
  forest.WASR = 12.7;
  forest.DIAM = -4.9;
  forest.DOCAREA = 3.25;
  forest.REGDATE = 45000.0;
  leso.Podotdeli().EditPodotdel(1, forest, false);
  DateTheProperties();
  const std::int32_t graphic = lists_.GraphErrors.Count(), before = lists_.SemErrors.Count();
  const std::vector<std::string> lines = Export();
  // DOCAREA has the one decimal its field declares, its half rounded away from zero, and the
  // rounding is named under its table, of no one row.
  EXPECT_EQ("D \"1\",\"" + WinToMik("а") + "\"," + std::to_string(forest.OTDEL) +
                ",\" \",3, , , , , ,12, ,-4, ,3.3,15.03.2023, ",
            lines.at(lines.size() - 2));
  EXPECT_EQ(graphic, lists_.GraphErrors.Count());
  ASSERT_EQ(lists_.SemErrors.Count(), before + 1);
  EXPECT_EQ("PODOTDELI", lists_.SemErrors[before].table);
  EXPECT_EQ(0, lists_.SemErrors[before].line);
  EXPECT_EQ(lists_.SemErrors[before].text,
            "Таблица PODOTDELI, колона DOCAREA (N 8 1): стойността на 1 ред има повече знаци след десетичната точка "
            "от полето и е закръглена");
}

// A point nobody measured keeps its accuracy unknown through the file, and a measured 0 stays 0.
TEST_F(Cad4ExportTest, APointsMeasuresComeBackAsTheyWereEmptyOnesEmpty) {
  const std::string kMeasures =
      "SELECT IFNULL(MX, '-'), IFNULL(MY, '-'), IFNULL(MH, '-'), IFNULL(MST, '-'), IFNULL(MSG, '-'), IFNULL(SGN, '-')"
      " FROM GEOSETS";
  const auto measures = [&] {
    return import_test::Rows(doc_->RegisterOf<CSDCadaster>(kCadastreLid)->Database, kMeasures);
  };
  const char* const kCases[] = {
      nullptr,  // as the fixture's import left them: empty
      "UPDATE GEOSETS SET MX = 0.02, MY = 0.03, MH = 0.05, MST = 1, MSG = 2, SGN = 3",
      "UPDATE GEOSETS SET MX = 0, MY = 0, MH = 0, MST = 0, MSG = 0, SGN = 0",
      "UPDATE GEOSETS SET MX = 0.5, MY = NULL, MH = NULL, MST = 4, MSG = NULL, SGN = NULL",
  };
  for (const char* update : kCases) {
    if (update) db::Query(doc_->RegisterOf<CSDCadaster>(kCadastreLid)->Database, update).exec();
    const std::vector<std::string> given = measures();
    ASSERT_EQ(1u, given.size());
    Export();
    ImportIntoANewMap();
    EXPECT_EQ(given, measures()) << (update ? update : "empty");
  }
}

TEST_F(Cad4ExportTest, AWindowLimitsTheBlocksAndTheListsButNotTheHeader) {
  const std::vector<std::string> whole = Export();
  const TUWindow window{1000, 2000, 1050, 2050};
  auto exporter = Make();
  exporter->Execute(&window);
  exporter->WriteFile();
  const std::vector<std::string> part = Lines();
  EXPECT_NE(part.end(), std::find(part.begin(), part.end(), "CONTENTS PART"));
  // REFERENCE and WINDOW describe the whole map.
  EXPECT_EQ(std::vector<std::string>(whole.begin() + 7, whole.begin() + 9),
            std::vector<std::string>(part.begin() + 7, part.begin() + 9));
  const auto block = Section(part, "LAYER CADASTER", "END_LAYER");
  EXPECT_EQ(1u, Records(block, 'C').size()) << testing::PrintToString(block);
  EXPECT_EQ(1u, exporter->ExportedCadContours.size());
  EXPECT_EQ(1u, exporter->ExportedPoints.size());
  EXPECT_TRUE(exporter->ExportedRegContours.empty()) << "the plan lies outside the window";
}

TEST_F(Cad4ExportTest, ASelectionIsWrittenWholeAndLimitsTheLists) {
  TPrimitivePG& pg = *doc_->Map.GetLayer(kCadastreLid)->Get_PG();
  std::vector<int> polygons;
  for (bool row = pg.FindFirst({-1e6, -1e6, 1e6, 1e6}, 0, nullptr); row; row = pg.FindNext())
    polygons.push_back(pg.Get_Info());
  ASSERT_EQ(2u, polygons.size());
  CSelectedPrims selection(nullptr);
  selection.bAutoRedraw = false;
  selection.Add({kCadastreLid, prim_kind::Polygon, polygons[1]}, selection_color::kHighlight, true);
  auto exporter = Make(&selection);
  exporter->Execute(nullptr);
  exporter->WriteFile();
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "CONTENTS ALLK"));
  const auto block = Section(lines, "LAYER CADASTER", "END_LAYER");
  EXPECT_EQ(1u, Records(block, 'C').size());
  EXPECT_TRUE(Records(block, 'L').empty()) << "the chains come only when the view adds them";
  ASSERT_EQ(1u, exporter->ExportedCadContours.size());
  EXPECT_EQ(polygons[1], exporter->ExportedCadContours[0].Info);
  EXPECT_TRUE(exporter->WindowMode);
}

TEST_F(Cad4ExportTest, TwoCadastreLayersNumberTheirChainsOnAndTheProjectLayerHasNoDatesNorControl) {
  flags_.LayerFlags = kDefaultCadastreLayerFlags;
  (*flags_.LayerFlags)[2].Export = 1;  // the project layer too
  // The last document in name order is not the one of the largest id.
  CSDDocs& docs = doc_->RegisterOf<CSDCadaster>(kCadastreLid)->Docs();
  TSDDocData document;
  document.eknm = kMapEkatte;
  for (const char* number : {"Б", "В", "А"}) {
    document.docnum = number;
    docs.AddDoc(document);
  }
  auto exporter = Make();
  exporter->Execute(nullptr);
  exporter->WriteFile();
  EXPECT_EQ((std::vector<std::int32_t>{0, 0}), exporter->OrderOffsets);
  const std::vector<std::string> lines = Lines();
  // No row names a document: they are numbered in the order of their ids, each once.
  std::vector<std::string> codes;
  for (const std::string& row : Records(Section(lines, "TABLE DOCS", "END_TABLE"), 'D'))
    codes.push_back(row.substr(0, row.find(',')));
  EXPECT_EQ((std::vector<std::string>{"D 1", "D 2", "D 3"}), codes);
  const auto block = Section(lines, "LAYER CADASTER", "END_LAYER");
  const auto chains = Records(block, 'L');
  ASSERT_EQ(3u, chains.size()) << testing::PrintToString(block);
  EXPECT_EQ("L 1  3  3 0 0  400.000", chains[2]) << "the project chain numbered after the two of layer 0";
  const auto control = Section(lines, "CONTROL CADASTER", "END_CONTROL");
  EXPECT_EQ("NUMBER_LINES 3", control.at(1));
}

TEST_F(Cad4ExportTest, AHistoryLayerClosesItsLivingObjectsWithTheExportDate) {
  flags_.LayerFlags = kDefaultCadastreLayerFlags;
  (*flags_.LayerFlags)[0].Mode = kHistoryOutput;
  const std::vector<std::string> lines = Export();
  const auto block = Section(lines, "LAYER CADASTER", "END_LAYER");
  for (const std::string& c : Records(block, 'C')) EXPECT_NE(std::string::npos, c.find("15.06.2026")) << c;
  const auto control = Section(lines, "CONTROL CADASTER", "END_CONTROL");
  EXPECT_EQ(5u, control.size()) << "the counts and no polygon: " << testing::PrintToString(control);
}

TEST_F(Cad4ExportTest, TheRegulationPlanIsItsOwnBlockUnderTheIdentifiersTheImportReadsBack) {
  Import<TZEMReader>("plan.zem",
                     kZemHeader + Block("REGPLAN", Square(31, 1600, 2000) + Contour(1, "120300", 1650, 2050, "31")));
  for (std::int32_t i = 0; i < lists_.GraphErrors.Count(); ++i) ADD_FAILURE() << lists_.GraphErrors[i].text;
  const std::vector<std::string> lines = Export();
  // The plan's chain goes on from the cadastre's numbers; its contour is plot 3 of block 12.
  EXPECT_EQ(
      (std::vector<std::string>{
          "L 1  3  1 днес 0  400.000",
          " 1  0.000  600.000  0  0  0;  2  0.000  700.000  0  0  0;  3  100.000  700.000  0  0  0; ",
          " 4  100.000  600.000  0  0  0;  5  0.000  600.000  0  0  0; ", "C  1 12.3  50.000  650.000 днес 0", "3 "}),
      Section(lines, "LAYER REGPLAN", "END_LAYER"));
  EXPECT_EQ((std::vector<std::string>{"NUMBER_POINTS 0", "NUMBER_LINES 1", "NUMBER_SYMBOLS 0", "NUMBER_CONTURS 1",
                                      "NUMBER_TEXTS 0", "CONTUR_AREA 12.3  10000.000"}),
            Section(lines, "CONTROL REGPLAN", "END_CONTROL"));
}

TEST_F(Cad4ExportTest, AnEmptyLayerKeepsTheNumbersOfTheBlocksBefore) {
  ASSERT_TRUE(doc_->GetLayer(4, true)) << "an empty regulation layer";
  const std::vector<std::string> chains = Records(Section(Export(), "LAYER LESO", "END_LAYER"), 'L');
  ASSERT_EQ(1u, chains.size());
  EXPECT_EQ("L 1  3  1 днес 0  400.000", chains[0]) << "after the two chains of the cadastre";
}

TEST_F(Cad4ExportTest, AFileImportedIntoANewMapExportsToTheSameBytes) {
  Import<TZEMReader>("plan.zem",
                     kZemHeader + Block("REGPLAN", Square(31, 1600, 2000) + Contour(1, "120300", 1650, 2050, "31")));
  const std::vector<std::string> first = Export();
  ASSERT_EQ(5u, Section(first, "LAYER REGPLAN", "END_LAYER").size()) << "a regulation contour goes round too";
  const std::string bytes = FileBytes();
  ImportIntoANewMap();
  EXPECT_EQ(first, Export());
  EXPECT_EQ(bytes, FileBytes());
}

TEST_F(Cad4ExportTest, AnEmptyMapHasTheOriginAtZero) {
  doc_ = &NewMap("Празна", kMapEkatte);
  const std::vector<std::string> lines = Export();
  EXPECT_EQ("REFERENCE 0.000 0.000", lines.at(7));
  EXPECT_EQ("WINDOW 0.000 0.000 3.000 3.000", lines.at(8));
  EXPECT_EQ((std::vector<std::string>{"NUMBER_POINTS 0", "NUMBER_LINES 0", "NUMBER_SYMBOLS 0", "NUMBER_CONTURS 0",
                                      "NUMBER_TEXTS 0"}),
            Section(lines, "CONTROL CADASTER", "END_CONTROL"));
}

// The header names the map's coordinate system, the default for a map without one, and the empty
// firm of a map without one as the word alone.
TEST_F(Cad4ExportTest, TheHeaderNamesTheMapsCoordinateSystemAndFirm) {
  struct Case {
    const char* system;
    const char* firm;
    const char* coordtype;
    const char* firmLine;
  };
  const Case cases[] = {{"", "", "COORDTYPE  1970,", "FIRM "},
                        {" 2005 ", "Фирма", "COORDTYPE  2005,", "FIRM "},
                        {"БГС", "", "COORDTYPE  1970,", "FIRM "}};
  doc_ = &NewMap("Празна", kMapEkatte);
  for (const Case& c : cases) {
    doc_->UserAttributes[CMapDocAttributes::kCoordinateSystemAttribute] = c.system;
    doc_->UserAttributes[6] = c.firm;
    const std::vector<std::string> lines = Export();
    EXPECT_EQ(std::string(c.firmLine) + WinToMik(c.firm), lines.at(6)) << c.system;
    EXPECT_EQ(0u, lines.at(9).rfind(c.coordtype, 0)) << lines.at(9);
  }
}

TEST_F(Cad4ExportTest, ANestedParcelIsNamedInTheControlBlockOfItsSurroundingOne) {
  const auto v = [](int n, double x, double y) {
    return std::to_string(n) + " " + std::to_string(y) + " " + std::to_string(x) + " 0; ";
  };
  const std::string inner = "L 1 15 1 0\n" + v(1, 1070, 2070) + v(2, 1090, 2070) + v(3, 1090, 2090) + v(4, 1070, 2090) +
                            v(5, 1070, 2070) + "\n" + Contour(1, "12000500", 1080, 2080, "15");
  Import<TZEMReader>("inner.zem", kZemHeader + Block("CADASTER", inner));
  const std::vector<std::string> control = Section(Export(), "CONTROL CADASTER", "END_CONTROL");
  EXPECT_NE(control.end(), std::find(control.begin(), control.end(), "CONTUR_NESTED 12.3 12.5"))
      << testing::PrintToString(control);
  EXPECT_NE(control.end(), std::find(control.begin(), control.end(), "CONTUR_SURROUND 12.5 12.3"))
      << testing::PrintToString(control);
}

TEST_F(Cad4ExportTest, AContoursAreaIsItsOutlineLessItsHolesAndAnUnknownOneIsToldNotWrittenAsZero) {
  NestAndFreeParcels();
  const auto run = [&] {
    const std::int32_t before = lists_.GraphErrors.Count();
    return AreasOf(Export(), before);
  };
  WrittenAreas written = run();
  for (const auto& [property, area] : NestedFaceAreas()) {
    const std::string id = "12." + std::to_string(property);
    ASSERT_TRUE(written.Values.contains(id)) << id;
    // 12.4 has no ring: the register kept its area when the parcel was freed.
    EXPECT_NEAR(std::stod(written.Values[id]), area, 1e-3) << id;
  }
  EXPECT_TRUE(written.Told.empty()) << testing::PrintToString(written.Told);
  // Neither a ring nor the register's area: the missing value, and the user is told.
  SetRegisterArea(4, "NULL");
  written = run();
  EXPECT_EQ(written.Values["12.4"], "100000000.000");
  EXPECT_EQ(written.Told, std::vector<std::string>{"Контур 12.4: площта му не е известна и е изведена като липсваща"});
}

// An export whose symbol writer fails: a failure in the middle of a block.
class FailingExport : public CCAD4Export {
public:
  using CCAD4Export::CCAD4Export;
  void PutSIGN(int, int, double, double, double, float, formatbank::TDateTime, formatbank::TDateTime) override {
    throw Exception("отказ на запис");
  }
};

TEST_F(Cad4ExportTest, AFailedOrStoppedRunLeavesNoFileAndTheOldOneUntouched) {
  Export();
  const int questions = progress_.questions;
  ASSERT_GT(questions, 10) << "the stop is asked at each layer, kind and floor";
  const auto old = [&] { std::ofstream(out_, std::ios::binary) << "OLD\r\n"; };
  for (int stop = 1; stop <= questions; ++stop) {
    SCOPED_TRACE(stop);
    old();
    progress_ = ScriptedProgress();
    progress_.stopAtQuestion = stop;
    EXPECT_THROW(Make()->Execute(nullptr), EExportStopped);
    EXPECT_EQ(std::vector<std::string>{"OLD"}, Lines());
  }
  old();
  progress_ = ScriptedProgress();
  EXPECT_THROW(
      FailingExport(out_, &progress_, &sink_, &flags_, doc_, kCadastreLid, false, false, nullptr, [] { return kNow; })
          .Execute(nullptr),
      Exception);
  EXPECT_EQ(std::vector<std::string>{"OLD"}, Lines());
  EXPECT_TRUE(atomic_save::TempsOf(out_).empty());
  // Nothing else was made beside the target.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    if (entry.path().extension() == ".cad" || entry.path().string().find(atomic_save::kTempMark) != std::string::npos)
      ++files;
  EXPECT_EQ(1, files) << "out.cad alone";
}

// A disk that fills up under the file of any kind: the run raises the sentence naming the file the
// user chose, the old file stays as it was and nothing else is left beside it.
TEST_F(Cad4ExportTest, EveryKindsRunOnAFullDiskNamesTheFileChosenAndKeepsTheOldOne) {
  const db_faults::SmallTmpfs small(dir_ / "small", 64);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  for (const ExportFormat& format : ExportFormats()) {
    if (!format.write) continue;
    SCOPED_TRACE(format.name);
    ExportRequest request;
    request.Kind = format.kind;
    request.File = (small.path() / (std::string("old.") + format.extension)).string();
    request.TargetLid = kCadastreLid;
    std::ofstream(request.File) << "OLD";
    small.fillLeaving(0);
    progress_ = ScriptedProgress();
    std::string failure;
    try {
      RunExport(request, *doc_, &progress_, &sink_, [] { return kNow; });
    } catch (const std::exception& e) {
      failure = e.what();
    }
    small.empty();
    EXPECT_EQ("Няма свободно място на диска: файлът " + request.File + " не може да се запише.", failure);
    std::ifstream in(request.File, std::ios::binary);
    EXPECT_EQ("OLD", std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(small.path()))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{request.File.substr(request.File.rfind('/') + 1)}, left);
    std::filesystem::remove(request.File);
  }
}

TEST_F(Cad4ExportTest, TheRunOfTheDialogRaisesAFailedSaveAndAStop) {
  DateTheProperties();
  ExportRequest request;
  request.File = (dir_ / "no" / "such" / "folder.cad").string();
  const auto run = [&] { RunExport(request, *doc_, &progress_, &sink_, [] { return kNow; }); };
  try {
    run();
    ADD_FAILURE() << "the failed save was not raised";
  } catch (const EUserBreak&) {
    ADD_FAILURE() << "a failure is no stop";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("folder.cad")) << e.what();
  }
  EXPECT_EQ(0u, lists_.GraphErrors.Count()) << "raised once, not also listed";
  EXPECT_EQ(0u, lists_.SemErrors.Count()) << "raised once, not also listed";

  request.File = out_;
  progress_.stopAtMessage = "Извеждане на слой REGPLAN";
  try {
    run();
    ADD_FAILURE() << "the stop was not raised";
  } catch (const EUserBreak& stop) {
    EXPECT_STREQ("Експортът е прекъснат", stop.what());
  }
  EXPECT_FALSE(std::filesystem::exists(out_));

  progress_ = ScriptedProgress();
  EXPECT_NO_THROW(run());
  EXPECT_EQ("END_TABLE", Lines().back()) << "the file ends with the closed sub-compartment table";
}

}  // namespace cad4_export_test
