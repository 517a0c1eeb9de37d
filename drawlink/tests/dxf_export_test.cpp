// The DXF export of a map folder in each naming mode, read back by ezdxf; a window, the progress,
// a stop and a failure; and the round trip map -> DXF -> new map -> DXF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drawlink/dxf_import.h"
#include "drawlink/references_table.h"
#include "drawlink/tests/export_map.h"
#include "drawlink/tests/read_helpers.h"
#include "platform/docx/tests/scratch_folder.h"

namespace drawlink {
namespace dxf_export_test {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;

const std::filesystem::path kGolden = std::filesystem::path(DRAWLINK_TESTS_DIR) / "golden";

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class DxfExportTest : public ExportMapFixture {
protected:
  std::filesystem::path Run(TDXFImportExport& run, const std::string& name) {
    const std::filesystem::path file = scratch_ / name;
    run.Export(file.string());
    return file;
  }
  static void Modes(TDXFImportExport& run, bool autoExport, bool byType) {
    run.AutoExport = autoExport;
    run.ByType = byType;
  }

  ScratchFolder scratch_;
  TReferencesTable table_{nullptr, true};
};

// The map's entities as ezdxf sees them in any mode: the chain of the hidden class is left out,
// the closed chain drops its repeated vertex, the label is cut at ';' and the symbol is two
// characters of its fonts.
std::vector<std::string> Entities(const std::string& cadastre, int cadastreColour, const std::string& borders,
                                  int bordersColour, const std::string& labels, const std::string& points,
                                  const std::string& symbols, const std::string& others) {
  const std::string c = "|" + std::to_string(cadastreColour) + "|";
  const std::string b = "|" + std::to_string(bordersColour) + "|";
  return {"POLYLINE|" + cadastre + c + "10.000,10.000,0.000;20.000,10.000,0.000;20.000,20.000,0.000|open",
          "POLYLINE|" + cadastre + c + "30.000,30.000,0.000;40.000,30.000,0.000;40.000,40.000,0.000|closed",
          "TEXT|" + others + c + "15.000,25.000,0.000|Улица Витоша|h=3.000|rot=90.000|style=Standard",
          "TEXT|" + labels + c + "25.000,15.000,0.000|12|h=3.000|rot=0.000|style=Standard",
          "TEXT|" + symbols + c + "45.000,45.000,0.000|W|h=10.000|rot=0.000|style=Tarvix2",
          "TEXT|" + symbols + c + "45.000,45.000,0.000|A|h=10.000|rot=0.000|style=Tarvix0",
          "POINT|" + points + c + "35.000,35.000,512.250|",
          "POLYLINE|" + borders + b + "100.000,100.000,0.000;100.000,110.000,0.000|open",
          "POLYLINE|" + borders + b + "110.000,100.000,0.000;110.000,110.000,0.000|open",
          "POLYLINE|" + borders + b + "120.000,100.000,0.000;120.000,110.000,0.000|open"};
}

TEST_F(DxfExportTest, AutomaticModeNamesLayersByTheirLidAndColoursThemByPlace) {
  TDXFImportExport run(map_.get(), &table_);
  Modes(run, true, false);
  const auto file = Run(run, "auto.dxf");
  // The entities black (index 250 of the palette) in the first map layer, aqua (index 4) in the second; the
  // layers coloured by their place in the drawing.
  const auto read = Read(file, true);
  EXPECT_THAT(read, IsSupersetOf({"LAYER|5|1", "LAYER|3|2", "EXTMIN|10.000,10.000,0.000", "CODEPAGE|ANSI_1251"}));
  std::vector<std::string> entities;
  for (const auto& line : read)
    if (line.rfind("POLYLINE", 0) == 0 || line.rfind("TEXT", 0) == 0 || line.rfind("POINT", 0) == 0)
      entities.push_back(line);
  EXPECT_THAT(entities, ElementsAreArray(Entities("5", 250, "3", 4, "5", "5", "5", "5")));
  // Flat in the world: no extrusion groups.
  EXPECT_EQ(FileBytes(file).find("\r\n210\r\n"), std::string::npos);
}

TEST_F(DxfExportTest, ByTypeModeMakesALayerForEachKindAndUserIndex) {
  TDXFImportExport run(map_.get(), &table_);
  Modes(run, true, true);
  const auto file = Run(run, "bytype.dxf");
  const auto read = Read(file, true);
  // In each map layer the n-th user index met of a kind gets colour n; the label's class 3 was
  // not met among the texts, so its layer is made with colour 2.
  EXPECT_THAT(read, IsSupersetOf({"LAYER|5_Линии_1|1", "LAYER|5_Текст_2|1", "LAYER|5_Етикет_3|2", "LAYER|5_Точки_3|1",
                                  "LAYER|5_Символи_4|1", "LAYER|3_Линии_7|1", "LAYER|3_Линии_3|2",
                                  "STYLE|Tarvix2|Nxsymb02", "STYLE|Tarvix0|Nxsymb00"}));
  EXPECT_THAT(read, ::testing::Not(::testing::Contains(::testing::HasSubstr("_9"))));
  const auto entities = Read(file);
  EXPECT_THAT(entities, IsSupersetOf({"POLYLINE|3_Линии_7|4|120.000,100.000,0.000;120.000,110.000,0.000|open",
                                      "POLYLINE|3_Линии_3|4|110.000,100.000,0.000;110.000,110.000,0.000|open",
                                      "TEXT|5_Етикет_3|250|25.000,15.000,0.000|12|h=3.000|rot=0.000|style=Standard"}));
  if (FileBytes(file) != FileBytes(kGolden / "export_bytype.dxf")) {
    std::filesystem::copy_file(file, "export_bytype.dxf.actual", std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << "export_bytype.dxf differs from its golden copy; written as export_bytype.dxf.actual";
  }
}

TEST_F(DxfExportTest, CorrespondenceModeTakesPairsAndElseTheDefaults) {
  // The export's pairs name a map layer by its position in the map's list: the cadastre comes first.
  // A pair naming the borders' LID names no position of this map.
  table_.AddLayer({"Кадастр. граници", 0, 0, "Кадастр. граници-Кадастър"});
  table_.SelectedLayer = 0;
  table_.AddPrimitive({-1, 0x0000FF, "Вериги-Ограда 1", kDxfPolyline, 1}, false);
  table_.AddPrimitive({-1, 0x00FF00, "Геодезични точки-Репер 3", kDxfPoint, 3}, false);
  table_.AddLayer({"По номер", kBordersLid, 0, "По номер-Граници"});
  table_.SelectedLayer = 1;
  table_.AddPrimitive({-1, 0x0000FF, "Вериги-Граница 7", kDxfPolyline, 7}, false);
  TDXFImportExport run(map_.get(), &table_);
  Modes(run, false, false);
  run.DefaultDxfLayer = "Общ слой.";
  run.PolylineColour = 0xFF0000;
  run.TextColour = 0x00FFFF;
  run.SymbolColour = 0xFF00FF;
  run.PointColour = 0xFFFF00;
  const auto entities = Read(Run(run, "pairs.dxf"));
  EXPECT_THAT(
      entities,
      ElementsAre("POLYLINE|Кадастр_граници|1|10.000,10.000,0.000;20.000,10.000,0.000;20.000,20.000,0.000|open",
                  "POLYLINE|Кадастр_граници|1|30.000,30.000,0.000;40.000,30.000,0.000;40.000,40.000,0.000|closed",
                  "POINT|Кадастр_граници|3|35.000,35.000,512.250|",
                  "TEXT|Общ_слой|2|15.000,25.000,0.000|Улица Витоша|h=3.000|rot=90.000|style=Standard",
                  "TEXT|Общ_слой|2|25.000,15.000,0.000|12|h=3.000|rot=0.000|style=Standard",
                  "TEXT|Общ_слой|6|45.000,45.000,0.000|W|h=10.000|rot=0.000|style=Tarvix2",
                  "TEXT|Общ_слой|6|45.000,45.000,0.000|A|h=10.000|rot=0.000|style=Tarvix0",
                  // The borders layer has no pair by its position.
                  "POLYLINE|Общ_слой|5|100.000,100.000,0.000;100.000,110.000,0.000|open",
                  "POLYLINE|Общ_слой|5|110.000,100.000,0.000;110.000,110.000,0.000|open",
                  "POLYLINE|Общ_слой|5|120.000,100.000,0.000;120.000,110.000,0.000|open"));
}

TEST_F(DxfExportTest, WindowFiltersAndKindsNarrowTheExport) {
  {
    TDXFImportExport run(map_.get(), &table_);
    Modes(run, true, false);
    run.SetWindow({0, 0, 27, 27});
    EXPECT_THAT(Read(Run(run, "window.dxf")),
                ElementsAre(::testing::StartsWith("POLYLINE|5|250|10.000,10.000"),
                            ::testing::StartsWith("TEXT|5|250|15.000"), ::testing::StartsWith("TEXT|5|250|25.000")));
  }
  {
    TDXFImportExport run(map_.get(), &table_);
    Modes(run, true, false);
    run.DoChains = false;
    run.DoSymbols = false;
    // A kind hidden in the view is not exported; labels go with the texts.
    map_->GetPrim(map_->GetLayer(kCadastreLid), 5)->Visible = 0;
    EXPECT_THAT(Read(Run(run, "kinds.dxf")), ElementsAre(::testing::StartsWith("POINT|5|250|35.000")));
  }
}

TEST_F(DxfExportTest, ProgressStopAndFailureLeaveNoFile) {
  std::vector<double> steps;
  {
    TDXFImportExport run(map_.get(), &table_);
    Modes(run, true, false);
    run.OnProgress = [&](double step) {
      steps.push_back(step);
      return true;
    };
    Run(run, "progress.dxf");
  }
  // Four kinds of each of the two layers, then the end.
  EXPECT_EQ(steps, std::vector<double>({12.5, 12.5, 12.5, 12.5, 12.5, 12.5, 12.5, 12.5, 100}));
  {
    TDXFImportExport run(map_.get(), &table_);
    Modes(run, true, false);
    int calls = 0;
    run.OnProgress = [&](double) { return ++calls < 5; };
    EXPECT_THROW(Run(run, "stopped.dxf"), DXF_ExportStopped);
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "stopped.dxf"));
  }
  {
    TDXFImportExport run(map_.get(), &table_);
    Modes(run, true, false);
    EXPECT_THROW(Run(run, "missing/folder.dxf"), Exception);
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "missing"));
  }
  {
    // No name: the walk runs, nothing is written.
    TDXFImportExport run(map_.get(), &table_);
    Modes(run, true, false);
    EXPECT_NO_THROW(run.Export(""));
  }
}

TEST_F(DxfExportTest, ManyLayersStillMoveTheGauge) {
  for (int i = 0; i < 26; ++i) {
    const std::string folder = folder_ + "x" + std::to_string(i) + "/";
    MakeLayer(folder);
    ASSERT_TRUE(map_->AddLayer(100 + i, "L" + std::to_string(i), folder));
  }
  TDXFImportExport run(map_.get(), &table_);
  Modes(run, true, false);
  double total = 0;
  int calls = 0;
  run.OnProgress = [&](double step) {
    total += step;
    EXPECT_GT(step, 0);
    ++calls;
    return true;
  };
  run.Export("");
  EXPECT_EQ(calls, 4 * 28 + 1);
  EXPECT_NEAR(total, 200, 1e-9);
}

TEST(DxfJustification, AlignmentBytesGiveTheJustifications) {
  const std::pair<int, DxfJustify> cases[] = {{0x00, {0, 3}}, {0x66, {1, 2}}, {0xCC, {2, 1}}, {0xE0, {1, 3}},
                                              {0xC6, {2, 2}}, {0x0E, {0, 2}}, {0x40, {0, 3}}};
  for (const auto& [alignment, expected] : cases)
    EXPECT_EQ(TDXFImportExport::DxfJustification(alignment), expected) << alignment;
  EXPECT_EQ(TDXFImportExport::CleanLayerName("a.b c. d"), "ab_c_d");
  EXPECT_EQ(TDXFImportExport::LayerColourAt(4), 0x0000FFu);
  EXPECT_EQ(TDXFImportExport::LayerColourAt(12), 0xFFFFFFu);
}

// Map -> DXF -> a new map through the correspondence list -> DXF: the same bytes.
TEST_F(DxfExportTest, RoundTripThroughANewMapGivesTheSameBytes) {
  // The same pairs both ways: the export names the map layers by position, the import by LID.
  const auto pair = [](TReferencesTable& table, int cadastre, int borders) {
    table.AddLayer({"Кадастър", cadastre, 0, "Кадастър"});
    table.SelectedLayer = 0;
    table.AddPrimitive({-1, 0x0000FF, "Ограда", kDxfPolyline, 1}, false);
    table.AddPrimitive({-1, 0x00FFFF, "Улица", kDxfText, 2}, false);
    table.AddPrimitive({-1, 0x00FF00, "Репер", kDxfPoint, 3}, false);
    // The label comes back as a text of its class.
    table.AddPrimitive({-1, 0xFFFF00, "Етикет", kDxfText, 3}, false);
    table.AddLayer({"Граници", borders, 0, "Граници"});
    table.SelectedLayer = 1;
    table.AddPrimitive({-1, 0xFF0000, "Граница", kDxfPolyline, 7}, false);
    // Colours past index 5 do not read back as written; a colour is paired per layer.
    table.AddPrimitive({-1, 0x0000FF, "Вътрешна", kDxfPolyline, 3}, false);
  };
  pair(table_, 0, 1);
  TReferencesTable importPairs{nullptr, false};
  pair(importPairs, kCadastreLid, kBordersLid);
  // Texts come back unaligned and symbols are not imported: the round trip is of what both ways carry.
  auto* tx = static_cast<TPrimitiveTX*>(map_->GetLayer(kCadastreLid)->Get_Prim(5));
  ASSERT_TRUE(tx->FindFirst({0, 0, 1000, 1000}, 0, nullptr));
  map_->GetLayer(kCadastreLid)->BeginRedaction(map_test::kWholeQuad, "");
  tx->ModifyRecord();
  tx->Set_Align(0);
  tx->PostRecord(true, true);
  map_->GetLayer(kCadastreLid)->ApplyRedaction();
  const auto exportOf = [this](TMap& map, const std::string& name) {
    TDXFImportExport run(&map, &table_);
    run.AutoExport = false;
    run.DoSymbols = false;
    run.DefaultDxfLayer = "Други";
    // The imported texts' boxes are measured afresh, so the map extents differ: one window for both.
    run.SetWindow({0, 0, 200, 200});
    return Run(run, name);
  };
  const auto first = exportOf(*map_, "first.dxf");

  const std::string copy = root_.string() + "/copy/";
  std::filesystem::create_directories(copy);
  MakeLayer(copy + "000/");
  MakeLayer(copy + "001/");
  TMap other;
  ASSERT_TRUE(other.AddLayer(kCadastreLid, "Кадастър", copy + "000"));
  ASSERT_TRUE(other.AddLayer(kBordersLid, "Граници", copy + "001"));
  {
    TDXFParser parser(first.string(), nullptr, nullptr, DXF_Notices{});
    parser.FillTree(nullptr, nullptr);
    TDXFImportExport import(&other, &importPairs);
    import.DefaultLID = kBordersLid;
    import.SegmentLength = 0.5;
    const BoxLog boxes;
    EXPECT_EQ(import.Import(parser).made, 8);
  }
  const auto second = exportOf(other, "second.dxf");
  EXPECT_EQ(Read(second), Read(first));
  EXPECT_EQ(FileBytes(second), FileBytes(first));
  EXPECT_THAT(Read(second), IsSupersetOf({"TEXT|Кадастър|4|25.000,15.000,0.000|12|h=3.000|rot=0.000|style=Standard",
                                          "POLYLINE|Граници|1|110.000,100.000,0.000;110.000,110.000,0.000|open"}));
}

}  // namespace dxf_export_test
}  // namespace drawlink
