// The graphic blocks of the ZEM, CAD3, CAD2 and CAD1 instances of the export engine over the
// fixture map: numbers by Info, no dates, polygons under their property's packed number (ZEM,
// CAD2) or identifier (CAD3); the extent and origin of each instance; parts of a number beyond
// their place refused; nested lists without polygons the file does not have; the layer's viewing
// date given back after a run without the history filter, a failed one too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/export/export_instances.h"
#include "app/core/export/export_rules.h"
#include "app/core/export/export_run.h"
#include "app/core/export/tests/export_map_fixture.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "formatbank/cad4_writer.h"
#include "shapecore/texts.h"
#include "utils/tests/mik_code_page.h"

extern template class CCommonExport<formatbank::TCAD4Writer>;

namespace plain_export_test {

using namespace export_test;
using formatbank::TCAD1Writer;
using formatbank::TCAD2Writer;
using formatbank::TCAD3Writer;
using formatbank::TCAD4Writer;
using formatbank::TZemWriter;

class PlainExportTest : public ExportMapTest {
protected:
  template <class W>
  std::unique_ptr<CCommonExport<W>> Make() {
    return std::make_unique<CCommonExport<W>>(out_, &progress_, &sink_, &flags_, doc_, kCadastreLid, true, false,
                                              clock_);
  }
  // The lines of the blocks of the names over the whole map, or over a window that limits.
  template <class W>
  std::vector<std::string> Blocks(const std::vector<std::string>& names, const TUWindow* window = nullptr) {
    auto exporter = Make<W>();
    exporter->WindowMode = window != nullptr;
    for (const std::string& name : names) exporter->ExportLayerBlock(window ? *window : exporter->MapExtent, name);
    exporter->WriteFile();
    return Lines();
  }
  // The property of a parcel, by the number its polygon has in the fixture.
  std::int32_t PropertyId(std::int32_t property) {
    TSDImotBaseData number;
    number.eknm = kMapEkatte;
    number.identm = 12;
    number.identi = property;
    std::int32_t id = 0;
    EXPECT_TRUE(Cadastre().Imoti().FindImotByNumber(number, id));
    return id;
  }
  ExportClock clock_ = [] { return kNow; };
  CSDCadaster& Cadastre() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }
  // A parcel nested in 12.3, 12.5.
  void ImportNestedParcel() {
    const auto v = [](int n, double x, double y) {
      return std::to_string(n) + " " + std::to_string(y) + " " + std::to_string(x) + " 0; ";
    };
    const std::string inner = "L 1 15 1 0\n" + v(1, 1070, 2070) + v(2, 1090, 2070) + v(3, 1090, 2090) +
                              v(4, 1070, 2090) + v(5, 1070, 2070) + "\n" + Contour(1, "12000500", 1080, 2080, "15");
    Import<TZEMReader>("inner.zem", kZemHeader + Block("CADASTER", inner));
  }
};

// The chains, symbols and texts of the fixture, as the shared records write them.
const std::vector<std::string> kChains = {"L 1 1 1  400.000",
                                          "1 0.000 0.000; 2 0.000 100.000; 3 100.000 100.000; ",
                                          "4 100.000 0.000; 5 0.000 0.000; ",
                                          "L 1 2 1  400.000",
                                          "1 0.000 200.000; 2 0.000 300.000; 3 100.000 300.000; ",
                                          "4 100.000 200.000; 5 0.000 200.000; "};
const std::string kPoint = "P 1 1234567 50.000 50.000 10.500 1 2";
const std::string kSymbol = "S 4 1 20.000 20.000 50.000 1";  // 50 grads in, 50 grads out
const std::vector<std::string> kCounts = {"NUMBER_POINTS 1", "NUMBER_LINES 2", "NUMBER_SYMBOLS 1", "NUMBER_CONTURS 2",
                                          "NUMBER_TEXTS 1"};

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

TEST_F(PlainExportTest, TheZemBlocksNumberParcelsByTheirPropertyAndTheForestByInfo) {
  const std::vector<std::string> expected = Joined({
      {"LAYER CADASTER", kPoint},
      kChains,
      {kSymbol, "C  1   12000300   50.000   50.000 ", "1 ", "C  1   12000400   50.000   250.000 ", "2 ",
       "T 5 1 80.000 80.000 100.000", "\"" + WinToMik("Надпис") + "\"", "END_LAYER", "", "CONTROL CADASTER"},
      kCounts,
      {"CONTUR_AREA 12000300  10000.000", "CONTUR_AREA 12000400  10000.000", "END_CONTROL", "",
       // The forest chain keeps its own Info; its polygon has no property and is numbered by Info.
       "LAYER LESO", "L 1 1 1  400.000", "1 0.000 2000.000; 2 0.000 2100.000; 3 100.000 2100.000; ",
       "4 100.000 2000.000; 5 0.000 2000.000; ", "C  1   1   50.000   2050.000 ", "1 ", "END_LAYER", "", "CONTROL LESO",
       "NUMBER_POINTS 0", "NUMBER_LINES 1", "NUMBER_SYMBOLS 0", "NUMBER_CONTURS 1", "NUMBER_TEXTS 0",
       "CONTUR_AREA 1  10000.000", "END_CONTROL", ""},
  });
  EXPECT_EQ(expected, Blocks<TZemWriter>({"CADASTER", "LESO"}));
}

TEST_F(PlainExportTest, TheCad3BlockNamesParcelsByTheirIdentifierAndLeavesOutPolygonsWithout) {
  const std::vector<std::string> expected = Joined({
      {"LAYER CADASTER", kPoint},
      kChains,
      {kSymbol, "C 1 12.3 50.000 50.000 ", "1 ", "C 1 12.4 50.000 250.000 ", "2 ", "T 5 1 80.000 80.000 100.000",
       "\"" + WinToMik("Надпис") + "\"", "END_LAYER", "", "CONTROL CADASTER"},
      kCounts,
      {"CONTUR_AREA 12.3  10000.000", "CONTUR_AREA 12.4  10000.000", "END_CONTROL", "",
       // CAD3 knows no forest block.
       "LAYER LESO", "END_LAYER", "", "CONTROL LESO", "NUMBER_POINTS 0", "NUMBER_LINES 0", "NUMBER_SYMBOLS 0",
       "NUMBER_CONTURS 0", "NUMBER_TEXTS 0", "END_CONTROL", ""},
  });
  EXPECT_EQ(expected, Blocks<TCAD3Writer>({"CADASTER", "LESO"}));
}

TEST_F(PlainExportTest, TheCad2BlockNumbersParcelsInSixtyFourBitsAndTheForestNotAtAll) {
  const std::vector<std::string> expected = Joined({
      {"LAYER CADASTER", kPoint},
      kChains,
      {kSymbol, "C  1   12000300   50.000   50.000 ", "1 ", "C  1   12000400   50.000   250.000 ", "2 ",
       "T 5 1 80.000 80.000 100.000", "\"" + WinToMik("Надпис") + "\"", "END_LAYER", "", "CONTROL CADASTER"},
      kCounts,
      {"CONTUR_AREA 12000300  10000.000", "CONTUR_AREA 12000400  10000.000", "END_CONTROL", "",
       // The forest plan is no block of CAD2: its polygon has no register CAD2 numbers by.
       "LAYER LESO", "END_LAYER", "", "CONTROL LESO", "NUMBER_POINTS 0", "NUMBER_LINES 0", "NUMBER_SYMBOLS 0",
       "NUMBER_CONTURS 0", "NUMBER_TEXTS 0", "END_CONTROL", ""},
  });
  EXPECT_EQ(expected, Blocks<TCAD2Writer>({"CADASTER", "LESO"}));
}

TEST_F(PlainExportTest, TheRegulationPlanIsABlockOfCad2UnderItsContoursNumbers) {
  Import<TZEMReader>("plan.zem",
                     kZemHeader + Block("REGPLAN", Square(31, 1600, 2000) + Contour(1, "120300", 1650, 2050, "31")));
  // Plot 3 of block 12: the chain keeps its Info.
  const std::vector<std::string> lines = Blocks<TCAD2Writer>({"REGPLAN"});
  EXPECT_EQ(
      (std::vector<std::string>{"L 1 1 1  400.000", "1 0.000 600.000; 2 0.000 700.000; 3 100.000 700.000; ",
                                "4 100.000 600.000; 5 0.000 600.000; ", "C  1   120300   50.000   650.000 ", "1 "}),
      Section(lines, "LAYER REGPLAN", "END_LAYER"));
  const auto control = Section(lines, "CONTROL REGPLAN", "END_CONTROL");
  EXPECT_EQ("CONTUR_AREA 120300  10000.000", control.back()) << testing::PrintToString(control);
  // ZEM has no such block.
  EXPECT_TRUE(Section(Blocks<TZemWriter>({"REGPLAN"}), "LAYER REGPLAN", "END_LAYER").empty());
}

TEST_F(PlainExportTest, AWindowLimitsTheBlockAndFillsTheLists) {
  const TUWindow window{1000, 2000, 1050, 2050};
  auto exporter = Make<TZemWriter>();
  exporter->WindowMode = true;
  exporter->ExportLayerBlock(window, "CADASTER");
  exporter->WriteFile();
  const auto block = Section(Lines(), "LAYER CADASTER", "END_LAYER");
  EXPECT_EQ(1u, Records(block, 'C').size()) << testing::PrintToString(block);
  ASSERT_EQ(1u, exporter->ExportedCadContours.size());
  EXPECT_EQ(1u, exporter->ExportedPoints.size());
  EXPECT_TRUE(exporter->ExportedForestContours.empty());
}

TEST_F(PlainExportTest, NestedListsNameOnlyThePolygonsTheFileNumbers) {
  ImportNestedParcel();
  const auto control = [&] { return Section(Blocks<TZemWriter>({"CADASTER"}), "CONTROL CADASTER", "END_CONTROL"); };
  const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  std::vector<std::string> lines = control();
  EXPECT_TRUE(has(lines, "CONTUR_NESTED 12000300 12000500")) << testing::PrintToString(lines);
  EXPECT_TRUE(has(lines, "CONTUR_SURROUND 12000500 12000300")) << testing::PrintToString(lines);
  // Without its property the nested parcel is no polygon of the file: nothing names it.
  Cadastre().Imoti().DeleteImot(PropertyId(5));
  lines = control();
  for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("CONTUR_NESTED")) << line;
  // The outer parcel's area is that of its ring less the nested one.
  EXPECT_EQ((std::vector<std::string>{"CONTUR_AREA 12000300  9600.000", "CONTUR_AREA 12000400  10000.000"}),
            std::vector<std::string>(lines.begin() + 5, lines.end()));
}

// Every format writes a contour's area as the CAD4 export does: the outline less the nested
// outlines, the register's for a freed parcel, else the missing value and a word to the user.
TEST_F(PlainExportTest, EveryFormatWritesTheAreaOfTheFaceAndTellsOfAnUnknownOne) {
  NestAndFreeParcels();
  const auto packed = [](int p) { return "12000" + std::to_string(p) + "00"; };
  const struct {
    const char* format;
    std::function<std::vector<std::string>()> blocks;
    std::function<std::string(int property)> id;
  } cases[] = {
      {"ZEM", [this] { return Blocks<TZemWriter>({"CADASTER"}); }, packed},
      {"CAD3", [this] { return Blocks<TCAD3Writer>({"CADASTER"}); }, [](int p) { return "12." + std::to_string(p); }},
      {"CAD2", [this] { return Blocks<TCAD2Writer>({"CADASTER"}); }, packed},
  };
  const auto run = [&](const auto& c) {
    const std::int32_t before = lists_.GraphErrors.Count();
    return AreasOf(c.blocks(), before);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    WrittenAreas written = run(c);
    for (const auto& [property, area] : NestedFaceAreas()) {
      ASSERT_TRUE(written.Values.contains(c.id(property))) << testing::PrintToString(written.Values);
      EXPECT_NEAR(std::stod(written.Values[c.id(property)]), area, 1e-3) << c.id(property);
    }
    EXPECT_TRUE(written.Told.empty()) << testing::PrintToString(written.Told);
  }
  SetRegisterArea(4, "NULL");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    WrittenAreas written = run(c);
    EXPECT_EQ(written.Values[c.id(4)], "100000000.000");
    EXPECT_EQ(written.Told,
              std::vector<std::string>{"Контур " + c.id(4) + ": площта му не е известна и е изведена като липсваща"});
  }
}

// The map's texts (a text of the layer, the header's name and firm) read in MIK, in every format, as
// they stand where MIK holds their characters and as their nearest text where it does not; the
// export's list names each text so changed, where it stands.
TEST_F(PlainExportTest, EveryFormatWritesTheMapsTextsAsMikHoldsThem) {
  std::string nearest;
  for (int b = 0x80; b < 0xC0; ++b) {
    const mik::Substitute& s = mik::kSubstitutes[static_cast<std::size_t>(b - 0x80)];
    nearest += s.mikByte != 0 ? mik_code_page::WindowsChar(b) : std::string(s.nearest);
  }
  const std::string text = "Ап. № 5 „Тераса“ – 12 кв.м " + mik_code_page::EveryTypographic();
  doc_->Name = "Карта „Изток“ №2";
  doc_->UserAttributes[6] = "ЕТ „Иван Петров“";
  ASSERT_TRUE(doc_->BeginRedaction({0, 0, 5000, 5000}));
  int info = 0;
  const TUPoint at{1090, 2090};
  ASSERT_EQ(0, TX_Generate(static_cast<TPrimitiveTX*>(doc_->GetLayer(kCadastreLid, true)->Get_Prim(prim_kind::Text)),
                           &info, 5, &at, text.c_str(), 1, 0, 0));
  ASSERT_TRUE(doc_->ApplyRedaction());
  const struct {
    const char* read;  // by a DOS program, the quotes of the nearest texts unescaped
    const char* named;
  } texts[] = {
      {"", "Текст "},
      {"NAME Карта \"Изток\" №2", "Заглавие, NAME: "},
      {"FIRM ЕТ \"Иван Петров\"", "Заглавие, FIRM: "},
  };
  // The program writes no CAD1 file (the dialog says so).
  for (const ExportKind kind : {ExportKind::CAD2, ExportKind::CAD3, ExportKind::CAD4, ExportKind::ZEM}) {
    SCOPED_TRACE(static_cast<int>(kind));
    ExportRequest request;
    request.Kind = kind;
    request.File = out_;
    request.TargetLid = kCadastreLid;
    const std::int32_t before = lists_.GraphErrors.Count();
    ASSERT_TRUE(RunExport(request, *doc_, &progress_, &sink_, [] { return TDateTime{kNow}; }));
    std::ifstream in(out_, std::ios::binary);
    std::string read = mik_code_page::Decode(std::string(std::istreambuf_iterator<char>(in), {}));
    for (std::size_t i = 0; (i = read.find("\\\"", i)) != std::string::npos; ++i) read.erase(i, 1);
    for (const auto& t : texts) {
      const std::string expected =
          *t.read != '\0' ? std::string(t.read) : "\"Ап. № 5 \"Тераса\" - 12 кв.м " + nearest + "\"";
      EXPECT_NE(read.find(expected + "\r\n"), std::string::npos) << expected;
      bool named = false;
      for (std::int32_t i = before; i < lists_.GraphErrors.Count(); ++i)
        named = named || (lists_.GraphErrors[i].text.starts_with(t.named) &&
                          lists_.GraphErrors[i].text.find("MIK") != std::string::npos);
      EXPECT_TRUE(named) << t.named << " is not said changed";
    }
  }
}

TEST_F(PlainExportTest, APropertyNumberBeyondItsPlaceIsRefusedNamingTheProperty) {
  struct Case {
    std::int32_t district, property;
    std::optional<std::string> zem, cad2;  // the C record's number, none: refused
  };
  const Case cases[] = {
      {12, 9999, "12999900", "12999900"},  {12, 10000, std::nullopt, std::nullopt}, {99, 3, "99000300", "99000300"},
      {100, 3, std::nullopt, "100000300"},  // ZEM's IDENT has eight digits, CAD2's nine
      {999, 3, std::nullopt, "999000300"}, {1000, 3, std::nullopt, std::nullopt},
  };
  const std::int32_t id = PropertyId(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.district) + "." + std::to_string(c.property));
    TSDImotBaseData number;
    Cadastre().Imoti().GetImotBase(id, number);
    number.identm = c.district;
    number.identi = c.property;
    Cadastre().Imoti().ChangeImotNumber(id, number, false);
    const std::string name = "Имотът " + std::to_string(c.district) + "." + std::to_string(c.property);
    const auto check = [&](auto written, const std::optional<std::string>& expected, const char* format) {
      SCOPED_TRACE(format);
      try {
        const auto block = Section(written(), "LAYER CADASTER", "END_LAYER");
        ASSERT_TRUE(expected.has_value()) << "written: " << testing::PrintToString(block);
        EXPECT_EQ("C  1   " + *expected + "   50.000   50.000 ", Records(block, 'C').at(0));
      } catch (const Exception& e) {
        EXPECT_FALSE(expected.has_value()) << e.what();
        EXPECT_EQ(0u, std::string(e.what()).find(name)) << e.what();
      }
    };
    check([&] { return Blocks<TZemWriter>({"CADASTER"}); }, c.zem, "ZEM");
    check([&] { return Blocks<TCAD2Writer>({"CADASTER"}); }, c.cad2, "CAD2");
  }
}

TEST_F(PlainExportTest, WithoutTheHistoryFilterTheStateOfTheDayIsWrittenAndTheViewingDateGivenBack) {
  TLayer& layer = *doc_->Map.GetLayer(kCadastreLid);
  const TDateTime viewing = 40000;  // before the objects were born
  layer.Set_ActiveDate(viewing);
  export_rules::ResetKindFilters(layer);
  const auto polygons = [&] {
    return Records(Section(Blocks<TZemWriter>({"CADASTER"}), "LAYER CADASTER", "END_LAYER"), 'C').size();
  };
  EXPECT_EQ(0u, polygons()) << "the history filter keeps to the layer's date";
  flags_.HistoryFilter = false;
  clock_ = day_number::Now;  // the objects were born on the day the import ran
  EXPECT_EQ(2u, polygons()) << "the export's day shows them";
  EXPECT_EQ(viewing, layer.Get_ActiveDate());
  // A refused number ends the run; the date comes back all the same.
  TSDImotBaseData number;
  const std::int32_t id = PropertyId(3);
  Cadastre().Imoti().GetImotBase(id, number);
  number.identi = 10000;
  Cadastre().Imoti().ChangeImotNumber(id, number, false);
  EXPECT_THROW(Blocks<TZemWriter>({"CADASTER"}), Exception);
  EXPECT_EQ(viewing, layer.Get_ActiveDate());
}

// The extent and origin each instance computes from the windows of the layers its blocks write. The layers keep their
// windows on whole numbers, so the exact union of CAD4 and the whole-number one of the others
// agree (the rules apart are tabled with the rules).
struct ExtentCase {
  const char* name;
  bool forest;  // a forest square too, beyond the cadastre's lower left corner
  TUWindow extent;
  std::int32_t originX, originY;
};

class PlainExtentTest : public PlainExportTest, public testing::WithParamInterface<ExtentCase> {};

template <class W>
void ExpectExtent(CCommonExport<W>& exporter, const ExtentCase& c, const char* instance) {
  SCOPED_TRACE(instance);
  EXPECT_DOUBLE_EQ(c.extent.XMin, exporter.MapExtent.XMin);
  EXPECT_DOUBLE_EQ(c.extent.YMin, exporter.MapExtent.YMin);
  EXPECT_DOUBLE_EQ(c.extent.XMax, exporter.MapExtent.XMax);
  EXPECT_DOUBLE_EQ(c.extent.YMax, exporter.MapExtent.YMax);
  EXPECT_EQ(c.originX, exporter.OriginX);
  EXPECT_EQ(c.originY, exporter.OriginY);
}

TEST_P(PlainExtentTest, EachInstanceUnitesTheLayersWindows) {
  const ExtentCase& c = GetParam();
  doc_ = &NewMap("Обхват", kMapEkatte);
  ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  std::string text = Block("CADASTER", Square(11, 1000.6, 2000.4) + Contour(1, "12000300", 1050, 2050, "11"));
  if (c.forest) text += Block("LESO", Square(21, -50.25, 10.75) + Contour(1, "11", 0, 50, "21"));
  Import<TZEMReader>("extent.zem", kZemHeader + text);
  ExpectExtent(*Make<TCAD4Writer>(), c, "CAD4");
  ExpectExtent(*Make<TCAD1Writer>(), c, "CAD1");
  ExpectExtent(*Make<TZemWriter>(), c, "ZEM");
  // CAD3 and CAD2 write no forest block: their files hold the cadastre alone.
  const ExtentCase cadastre{"", false, {1000, 2000, 1101, 2101}, 1000, 2000};
  ExpectExtent(*Make<TCAD3Writer>(), cadastre, "CAD3");
  ExpectExtent(*Make<TCAD2Writer>(), cadastre, "CAD2");
}

// The windows reach out to whole numbers; the origin is the corner truncated toward zero.
INSTANTIATE_TEST_SUITE_P(Maps, PlainExtentTest,
                         testing::Values(ExtentCase{"OneLayer", false, {1000, 2000, 1101, 2101}, 1000, 2000},
                                         ExtentCase{"TwoLayers", true, {-51, 10, 1101, 2101}, -51, 10}),
                         [](const testing::TestParamInfo<ExtentCase>& info) { return std::string(info.param.name); });

}  // namespace plain_export_test
