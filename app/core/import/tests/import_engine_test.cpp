// The import engine over real ZEM and CAD2 files written for the tests, into a real map made by the
// map document: the layers the blocks go to, the primitives and register rows the records make, the
// lookups, the contours formed with their areas and labels, and an import stopped, failing or
// refused by another redaction leaving every table of the map as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/import/common_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/tests/shell/map_document_fixture.h"
#include "layerstore/layer_errors.h"
#include "layerstore/user_objects.h"
#include "utils/cp1251.h"
#include "utils/mik.h"
#include "utils/pulse.h"

namespace import_engine_test {

using namespace shell_test;
using formatbank::TCAD2Reader;
using formatbank::TZEMReader;

constexpr int kMapEkatte = 68134;
constexpr TUWindow kArea{-100000, -100000, 100000, 100000};

class CountingReceiver : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo*, int) override { return 0; }
};

// An import of the format whose sign callback fails when asked to: an exception of a callback
// that ends the run.
template <class TReader>
class ProbeImport : public CSemCommonImport<TReader> {
  using Base = CSemCommonImport<TReader>;

public:
  using Base::Base;
  using Base::PutCONTUR;
  bool failAtSign = false;
  // Run in place of a sign: what a reader of another format would call there.
  std::function<void(ProbeImport&, const std::string& layerName)> atSign;

protected:
  void PutSIGN(int code, int number, double first, double second, double angle, int value,
               const std::string& layerName) override {
    if (failAtSign) throw Exception("отказ на знак");
    if (atSign) return atSign(*this, layerName);
    Base::PutSIGN(code, number, first, second, angle, value, layerName);
  }
};

// The header of a ZEM file with the map's settlement and no offset.
std::string ZemHeader(int eknm = 12345, const std::string& reference = "0 0") {
  return "HEADER\nVERSION 2.00\nEKNM " + std::to_string(eknm) +
         "\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nSCALE 1:1000\nFIRM Фирма\nREFERENCE " + reference +
         "\nWINDOW 0 0 10000 10000\nPLANDATA 05.06.2004\nPLANNUMBER 12\nPLANSIGN AB\nCOORDTYPE 1970, БГС\nEND_HEADER\n";
}
const std::string kZemTable =
    "TABLE ULIC\nF NULIC L 5 0 1\nF TYPE C 4 0\nF NAME C 45 0\nD 1,\"ул\",\"Витоша\"\nEND_TABLE\n";
std::string ZemFile(const std::string& layers, int eknm = 12345, const std::string& reference = "0 0") {
  return ZemHeader(eknm, reference) + layers + kZemTable;
}
std::string Block(const std::string& name, const std::string& body) {
  return "LAYER " + name + "\n" + body + "END_LAYER\nCONTROL " + name + "\nEND_CONTROL\n";
}
// A closed line of class 1 (property boundary) round the square with its lower left corner at
// (x, y), 100 m a side; the file holds y first.
std::string Square(int number, double x, double y, int lineClass = 1) {
  const auto v = [](int n, double px, double py) {
    return std::to_string(n) + " " + std::to_string(py) + " " + std::to_string(px) + " 0; ";
  };
  return "L 1 " + std::to_string(number) + " " + std::to_string(lineClass) + " 0\n" + v(1, x, y) + v(2, x + 100, y) +
         v(3, x + 100, y + 100) + v(4, x, y + 100) + v(5, x, y) + "\n";
}
std::string Contour(int type, const std::string& number, double x, double y, const std::string& lines) {
  return "C " + std::to_string(type) + " " + number + " " + std::to_string(y) + " " + std::to_string(x) + "\n" + lines +
         "\n";
}

const std::string kCad2Header =
    "HEADER\nVERSION 2\nEKATTE 54321\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nFIRM Фирма\n"
    "REFERENCE 0 0\nWINDOW 0 0 10000 10000\nCOORDTYPE 1970, SYS\nEND_HEADER\n";
const std::string kCad2Table = "TABLE MESTNOSTI\nF MESTNOST S 4 0 1\nF NAME C 20 0\nD 12,\"Ливада\"\nEND_TABLE\n";

using import_test::ScriptedProgress;
using import_test::Tables;

class ImportEngineTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Импорт", kMapEkatte);
    target_ = doc_->GetLayer(kCadastreLid, true);
    ASSERT_TRUE(target_);
  }

  std::string Write(const std::string& name, const std::string& utf8) {
    return import_test::WriteFile(dir_, name, utf8);
  }

  template <class TReader>
  std::unique_ptr<ProbeImport<TReader>> Make(const std::string& path, bool rotateArrows = false,
                                             bool duplicatesToAuxiliary = false, bool intersectLines = true) {
    return std::make_unique<ProbeImport<TReader>>(path, &progress_, &sink_, doc_, kCadastreLid, &filters_,
                                                  intersectLines, rotateArrows, false, duplicatesToAuxiliary);
  }
  template <class TReader>
  std::unique_ptr<ProbeImport<TReader>> Run(const std::string& name, const std::string& text) {
    auto import = Make<TReader>(Write(name, text));
    import->Execute();
    return import;
  }

  std::vector<std::string> GraphTexts() const {
    std::vector<std::string> texts;
    for (const TGraphError& e : lists_.GraphErrors) texts.push_back(std::to_string(e.layer) + " " + e.text);
    return texts;
  }
  std::vector<std::string> SemTexts() const {
    std::vector<std::string> texts;
    for (const TSemError& e : lists_.SemErrors) texts.push_back(e.text);
    return texts;
  }
  bool Reported(const std::string& text) const {
    const auto all = GraphTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  CSDCadaster& Cadastre(int lid) { return *doc_->RegisterOf<CSDCadaster>(lid); }

  // The formed polygons of the layer: Info -> area; unformed ones with a negative area.
  std::map<int, double> Polygons(TLayer& layer) {
    std::map<int, double> polygons;
    TPrimitivePG* pg = layer.Get_PG();
    for (bool row = pg->FindFirst(kArea, 1, nullptr); row; row = pg->FindNext())
      polygons[pg->Get_Info()] = pg->Get_IsFormed() ? pg->Get_Area() : -1;
    return polygons;
  }
  // "type:points" of each chain of the layer.
  std::vector<std::string> Chains(TLayer& layer) {
    std::vector<std::string> chains;
    TPrimitiveCH* ch = layer.Get_CH();
    for (bool row = ch->FindFirst(kArea, 1, nullptr); row; row = ch->FindNext())
      chains.push_back(std::to_string(ch->Get_ChainType()) + ":" + std::to_string(ch->Get_PointsCount()));
    std::sort(chains.begin(), chains.end());
    return chains;
  }
  // The texts of the layer that are no labels.
  std::vector<std::string> Texts(TLayer& layer) {
    std::vector<std::string> texts;
    auto& tx = *static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text));
    for (bool row = tx.FindFirst(kArea, 1, nullptr); row; row = tx.FindNext())
      if (!tx.Get_IsLabel()) texts.push_back(tx.Get_Text());
    return texts;
  }

  Tables Snapshot(const std::vector<int>& lids) { return import_test::Snapshot(*doc_, lids); }
  void ExpectReleased(int lid) { import_test::ExpectReleased(*doc_, lid, kArea); }

  CMapDocument* doc_ = nullptr;
  TLayer* target_ = nullptr;
  ScriptedProgress progress_;
  TImportFilters filters_;
  TImportErrorLists lists_{"in.zem"};
  CErrorMngrImpl sink_{lists_};
};

// --- a ZEM file through the engine --------------------------------------------------------------

const std::string kParcels = Square(11, 1000, 2000) +
                             "P 1 1234567 2050 1050 10.5 1 2\n"
                             "P 99 1000000 2060 1060 1 1 2\n" +
                             Square(12, 1200, 2000, 25) + Square(13, 1400, 2000, 203) + Square(14, 1600, 2000, 0) +
                             "L 0 15 0 0\n1 2300 1000 0; 2 2300 1100 0;\n" +
                             "S 4 1 2050 1020 100 0\n"
                             "T 5 1 2080 1080\n\"" +
                             WinToMik("Надпис") + "\"\n" + Contour(1, "12000300", 1050, 2050, "11") +
                             Contour(1, "12000400", 1250, 2050, "12") + Contour(1, "-5", 1050, 2060, "11") +
                             Contour(9, "12000500", 1650, 2050, "14");

// A geodetic point of a class the layer's user objects lack: its labels fail with the engine's
// numbered error, which the list gives with its text, and the point after it is still labelled.
TEST_F(ImportEngineTest, AnObjectWhoseLabelsFailLeavesTheOthersOfTheLayerLabelled) {
  db::Query(target_->Get_Database(), "DELETE FROM UO WHERE PrimitiveType = 6 AND UserIndex = 1").exec();
  auto import = Run<TZEMReader>(
      "points.zem", ZemFile(Block("CADASTER", "P 1 1234567 2050 1050 10.5 1 2\nP 2 7654321 2060 1060 3.5 1 2\n")));
  ASSERT_EQ(2u, import->PointsToLabel(kCadastreLid).size());
  const int failed = import->PointsToLabel(kCadastreLid)[0], labelled = import->PointsToLabel(kCadastreLid)[1];
  EXPECT_TRUE(Labels(*target_, prim_kind::GeoPoint, failed).empty());
  EXPECT_FALSE(Labels(*target_, prim_kind::GeoPoint, labelled).empty());
  const std::string failure = "0 Грешка при надписване на обект " + std::to_string(failed) + ": ";
  const std::vector<std::string> reported = GraphTexts();
  EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](const std::string& text) {
    return text.starts_with(failure) && text.find("Липсва запис в базата данни на слоя") != std::string::npos;
  })) << testing::PrintToString(reported);
  for (const std::string& text : reported) EXPECT_FALSE(text.ends_with(": ")) << text;
}

TEST_F(ImportEngineTest, AZemFileBecomesPrimitivesRowsAndFormedLabelledContours) {
  auto import = Run<TZEMReader>("parcels.zem", ZemFile(Block("CADASTER", kParcels)));

  // The property of the contour: its number split, the file's settlement, the formed area.
  const TImotLookupData* parcel = import->PropertyOfNumber(12000300);
  ASSERT_NE(parcel, nullptr);
  TSDImotCommonData row;
  Cadastre(kCadastreLid).Imoti().GetImotCommon(parcel->ID, row);
  EXPECT_EQ(12345, row.eknm);
  EXPECT_EQ(12, row.identm);
  EXPECT_EQ(3, row.identi);
  EXPECT_EQ(0, row.identn);
  EXPECT_DOUBLE_EQ(10000, row.grarea);
  const std::map<int, double> polygons = Polygons(*target_);
  ASSERT_EQ(1u, polygons.count(parcel->Info));
  EXPECT_DOUBLE_EQ(10000, polygons.at(parcel->Info));
  EXPECT_FALSE(Labels(*target_, prim_kind::Polygon, parcel->Info).empty());

  // The geodetic points with their whole numbers; the one of an unknown class became class 0.
  ASSERT_EQ(2u, import->PointsToLabel(kCadastreLid).size());
  const int point = import->PointsToLabel(kCadastreLid)[0];
  std::int32_t geoset = 0;
  ASSERT_TRUE(Cadastre(kCadastreLid).Geosets().FindGeosetByGrId(point, geoset));
  TSDGeosetData pointRow;
  ASSERT_TRUE(Cadastre(kCadastreLid).Geosets().GetGeoset(geoset, pointRow));
  EXPECT_EQ("1234567", pointRow.nomer);
  EXPECT_EQ(std::vector<std::string>{"1234567;10.50"}, Labels(*target_, prim_kind::GeoPoint, point));
  TSDGeosetData second;
  ASSERT_TRUE(Cadastre(kCadastreLid).Geosets().FindGeosetByGrId(import->PointsToLabel(kCadastreLid)[1], geoset));
  ASSERT_TRUE(Cadastre(kCadastreLid).Geosets().GetGeoset(geoset, second));
  EXPECT_EQ("1000000", second.nomer);

  // The lines by class: the boundary and the class-0 lines (of a user object with code 1, and of
  // one with code 0) in the target, class 203 in the project layer with class 3, class 25 refused
  // after the history layer was opened.
  EXPECT_EQ((std::vector<std::string>{"1:5", "254:5", "255:2"}), Chains(*target_));
  EXPECT_EQ(std::vector<std::string>{"3:5"}, Chains(*doc_->Map.GetLayer(kProjectCadastreLid)));
  ASSERT_TRUE(doc_->Map.GetLayer(kOldCadastreLid));
  EXPECT_TRUE(Chains(*doc_->Map.GetLayer(kOldCadastreLid)).empty());
  EXPECT_TRUE(import->LineRefused(12));

  // The text converted from the DOS code page; the sign turned from grads.
  EXPECT_EQ(std::vector<std::string>{"Надпис"}, Texts(*target_));
  auto& sb = *static_cast<TPrimitiveSB*>(target_->Get_Prim(prim_kind::Symbol));
  ASSERT_TRUE(sb.FindFirst(kArea, 1, nullptr));
  EXPECT_DOUBLE_EQ(2 * 3.141592653589793, sb.Get_Rot());
  EXPECT_DOUBLE_EQ(1020, sb.Get_Pos().x);
  EXPECT_DOUBLE_EQ(2050, sb.Get_Pos().y);

  const std::string target = std::to_string(kCadastreLid) + " ";
  EXPECT_TRUE(Reported(target + "Невалидна стойност на потребителски индекс за геодезична точка: 99 -> 0"));
  EXPECT_TRUE(Reported(target + "Невалиден клас на линия с номер 12 и клас  5"));
  EXPECT_TRUE(
      Reported(target + "Игнориране на контур с номер 12000400, затворен от чисто историческа или проектна линия."));
  EXPECT_TRUE(Reported(target + "Невалидна стойност на потребителски индекс за контур: 9 -> 0"));
  // A ZEM number reaches the engine sign-extended; a negative one numbers no property and its
  // polygon goes with the failed row.
  EXPECT_EQ(std::vector<std::string>{"Невалиден номер на имот: -5"}, SemTexts());
  EXPECT_EQ(import->PropertyOfNumber(-5), nullptr);
  EXPECT_EQ(import->PropertyOfNumber(4294967291LL), nullptr);

  // The contour of type 9 became user index 0 and stays unformed inside no boundary of its own.
  for (int lid : {kCadastreLid, kOldCadastreLid, kProjectCadastreLid}) ExpectReleased(lid);
  EXPECT_EQ((std::vector<std::string>{"Формиране на контури", "Вложени контури", "Генериране на етикети"}),
            std::vector<std::string>(progress_.messages.end() - 3, progress_.messages.end()));
}

TEST_F(ImportEngineTest, TheReferenceMovesEveryRecordAndTheSettlementCodeComesFromTheHeader) {
  auto import = Run<TZEMReader>(
      "moved.zem", ZemFile(Block("CADASTER", "P 1 5 20 10 1 1 2\nS 1 1 20 10 0 0\n"), kMissingInt, "2000.25 1000.5"));
  EXPECT_EQ(kMapEkatte, import->FileEkatte()) << "a missing EKNM keeps the map's";
  auto& gs = *static_cast<TPrimitiveGS*>(target_->Get_Prim(prim_kind::GeoPoint));
  ASSERT_TRUE(gs.FindRecord(import->PointsToLabel(kCadastreLid).at(0)));
  EXPECT_DOUBLE_EQ(1010.5, gs.Get_Pos().x);
  EXPECT_DOUBLE_EQ(2020.25, gs.Get_Pos().y);
  auto& sb = *static_cast<TPrimitiveSB*>(target_->Get_Prim(prim_kind::Symbol));
  ASSERT_TRUE(sb.FindFirst(kArea, 1, nullptr));
  EXPECT_DOUBLE_EQ(1010.5, sb.Get_Pos().x);
  EXPECT_DOUBLE_EQ(2020.25, sb.Get_Pos().y);
  EXPECT_EQ(0, import->CoordinateZone()) << "neither reader reports the engine's COORDTYPE";
}

TEST_F(ImportEngineTest, AMapWithoutAZoneTakesTheFilesAndAMapWithOneKeepsItWithAWord) {
  struct Case {
    const char* rest;
    int mapZone;             // the map's before the run
    int zone, mapZoneAfter;  // the file's, read from the second character, and the map's after
    const char* told;        // the warning of the run, empty for none
  };
  const Case cases[] = {
      {"", 0, 0, 0, ""},
      {"7", 0, 0, 0, ""},
      {" 5 БГС", 0, 5, 5, "Картата приема зоната на файла (K5)"},
      {"xA", 0, 3, 3, "Картата приема зоната на файла (K3)"},
      {"x4", 0, 4, 0, ""},  // a zone the map refuses leaves it without one
      {"x9", 9, 9, 9, ""},
      {"K3", 9, 3, 9,
       "Зоната на файла (K3) е различна от зоната на картата (K9); картата запазва своята зона, координатите са "
       "внесени без преобразуване"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    doc_->Zona = c.mapZone;
    const std::size_t before = GraphTexts().size();
    auto zoned = Make<TZEMReader>(Write("zone.zem", ZemFile(Block("CADASTER", "S 1 1 0 0 0 0\n"))));
    zoned->atSign = [&](ProbeImport<TZEMReader>& engine, const std::string&) { engine.PutCOORDTYPE(1, "БГС", c.rest); };
    zoned->Execute();
    EXPECT_EQ(c.zone, zoned->CoordinateZone());
    EXPECT_EQ(c.mapZoneAfter, doc_->Zona);
    // The run's words of the zone, without the layer they are listed under.
    const std::vector<std::string> all = GraphTexts();
    std::vector<std::string> told;
    for (auto it = all.begin() + static_cast<std::ptrdiff_t>(before); it != all.end(); ++it)
      if (it->find("зона") != std::string::npos) told.push_back(it->substr(it->find(' ') + 1));
    EXPECT_EQ(told, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
  }
}

TEST_F(ImportEngineTest, TwoBlocksOfOneLayerAreTwoRedactionsAndTwoFinishingSteps) {
  auto import = Run<TZEMReader>(
      "twice.zem", ZemFile(Block("CADASTER", Square(1, 0, 0)) + Block("CADASTER", Contour(1, "7000100", 50, 50, "1"))));
  EXPECT_EQ((std::vector<int>{kCadastreLid, kCadastreLid}), import->OpenedLayerIds());
  const TImotLookupData* parcel = import->PropertyOfNumber(7000100);
  ASSERT_NE(parcel, nullptr);
  EXPECT_DOUBLE_EQ(10000, Polygons(*target_).at(parcel->Info));
  EXPECT_EQ(2, std::count(progress_.messages.begin(), progress_.messages.end(), "Формиране на контури"));
}

TEST_F(ImportEngineTest, EachLayerGetsItsOwnProgressReceiverBackAfterTwoBlocks) {
  CountingReceiver receiver;
  target_->SetPulseHandle(&receiver);
  Run<TZEMReader>("pulse.zem", ZemFile(Block("CADASTER", Square(1, 0, 0)) + Block("CADASTER", Square(2, 500, 0))));
  EXPECT_EQ(&receiver, target_->SetPulseHandle(nullptr));
}

TEST_F(ImportEngineTest, FiltersHoldBackTheirRecords) {
  struct Case {
    const char* name;
    std::function<void(TImportFilters&)> set;
    std::vector<std::string> chains;
    std::size_t points, polygons;
  };
  const Case cases[] = {
      {"all", [](TImportFilters&) {}, {"1:5", "2:5"}, 1, 1},
      {"no lines", [](TImportFilters& f) { f.Lines = false; }, {}, 1, 1},
      {"no class 2", [](TImportFilters& f) { f.LNClass2 = false; }, {"1:5"}, 1, 1},
      {"no class 1", [](TImportFilters& f) { f.LNClass1 = false; }, {"2:5"}, 1, 0},
      {"no points", [](TImportFilters& f) { f.Points = false; }, {"1:5", "2:5"}, 0, 1},
      {"no contours", [](TImportFilters& f) { f.Contures = false; }, {"1:5", "2:5"}, 1, 0},
      {"no cadaster", [](TImportFilters& f) { f.Cadaster = false; }, {}, 0, 0},
      {"no regplan", [](TImportFilters& f) { f.Regulacia = false; }, {"1:5", "2:5"}, 1, 1},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filters_ = TImportFilters();
    c.set(filters_);
    x += 2000;
    const std::string body = Square(1, x, 0) + Square(2, x + 500, 0, 2) + "P 1 5 20 " + std::to_string(x + 10) +
                             " 1 1 2\n" + Contour(1, "7000100", x + 50, 50, "1");
    std::vector<std::string> chains = Chains(*target_);
    auto import = Run<TZEMReader>(std::string(c.name) + ".zem", ZemFile(Block("CADASTER", body)));
    std::vector<std::string> made;
    std::vector<std::string> after = Chains(*target_);
    std::set_difference(after.begin(), after.end(), chains.begin(), chains.end(), std::back_inserter(made));
    EXPECT_EQ(c.chains, made);
    EXPECT_EQ(c.points, import->PointsToLabel(kCadastreLid).size());
    EXPECT_EQ(c.polygons, import->PolygonsToLabel(kCadastreLid).size());
  }
}

TEST_F(ImportEngineTest, DuplicateLinesAreReportedAndGoToTheAuxiliaryLayerWhenAsked) {
  const std::string text = ZemFile(Block("CADASTER", Square(1, 0, 0) + Square(2, 0, 0)));
  auto first = Make<TZEMReader>(Write("dup.zem", text), false, true);
  first->Execute();
  EXPECT_TRUE(Reported(std::to_string(kCadastreLid) + " " + Nxerrors::NxErrorMsg(engine_error::kDuplicateLine)))
      << testing::PrintToString(GraphTexts());
  ASSERT_TRUE(doc_->Map.GetLayer(kAuxiliaryCadastreLid));
  EXPECT_EQ(std::vector<std::string>{"1:5"}, Chains(*doc_->Map.GetLayer(kAuxiliaryCadastreLid)));
  ExpectReleased(kAuxiliaryCadastreLid);
}

// An entrance arrow keeps its class and is turned a quarter back. In the layer of an older map,
// whose sign classes end before it, it is kept with class 0 unturned: the user index check comes
// first.
TEST_F(ImportEngineTest, AnEntranceArrowIsTurnedWhereItKeepsItsClassAndKeptUnturnedAsClassZeroElsewhere) {
  Make<TZEMReader>(Write("arrow.zem", ZemFile(Block("CADASTER", "S 196 1 0 0 100 0\n"))), true)->Execute();
  EXPECT_EQ(std::vector<std::string>{}, GraphTexts());
  TUserObjects* classes = target_->Get_UO();
  ASSERT_TRUE(classes->FindRecord(prim_kind::Symbol, 196));
  for (int userIndex = 196; userIndex < 1024; ++userIndex)
    if (classes->FindRecord(prim_kind::Symbol, userIndex)) classes->Delete();
  Make<TZEMReader>(Write("old.zem", ZemFile(Block("CADASTER", "S 196 2 500 500 100 0\n"))), true)->Execute();
  std::map<double, std::pair<int, double>> arrows;  // by place: the class and the rotation
  auto& sb = *static_cast<TPrimitiveSB*>(target_->Get_Prim(prim_kind::Symbol));
  for (bool row = sb.FindFirst(kArea, 1, nullptr); row; row = sb.FindNext())
    arrows[sb.Get_Pos().x] = {sb.Get_UserIndex(), sb.Get_Rot()};
  const double turn = 2 * 3.141592653589793;
  ASSERT_EQ(2u, arrows.size());
  EXPECT_EQ(196, arrows.at(0).first);
  EXPECT_DOUBLE_EQ(turn - turn / 4, arrows.at(0).second);
  EXPECT_EQ(0, arrows.at(500).first);
  EXPECT_DOUBLE_EQ(turn, arrows.at(500).second);
  EXPECT_TRUE(
      Reported(std::to_string(kCadastreLid) + " Невалидна стойност на потребителски индекс за условен знак: 196 -> 0"));
}

TEST_F(ImportEngineTest, ContourKindsPlaceEachPolygonInItsLayersWithItsOwnLabels) {
  doc_->GetLayer(kOldCadastreLid, true);
  doc_->GetLayer(kProjectCadastreLid, true);
  auto import = Make<TZEMReader>(Write(
      "kinds.zem", ZemFile(Block("CADASTER", Contour(1, "7000100", 50, 50, "") + Contour(1, "7000200", 60, 60, "")))));
  CCommonImport<TZEMReader>::KindTable kinds(101);
  kinds.Add(7000100, CCommonImport<TZEMReader>::kActualKind | CCommonImport<TZEMReader>::kHistoryKind);
  kinds.Add(7000200, 0);
  import->SetContourKinds(&kinds);
  import->Execute();
  EXPECT_EQ(1u, import->PolygonsToLabel(kCadastreLid).size());
  ASSERT_EQ(1u, import->PolygonsToLabel(kOldCadastreLid).size()) << "a history polygon is listed under its layer";
  const TImotLookupData* history = import->HistoryPropertyOfNumber(7000100);
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(import->PolygonsToLabel(kOldCadastreLid)[0], history->Info);
  EXPECT_EQ(import->PropertyOfNumber(7000100), nullptr);
  EXPECT_FALSE(Labels(*doc_->Map.GetLayer(kOldCadastreLid), prim_kind::Polygon, history->Info).empty());
  EXPECT_TRUE(Reported(std::to_string(kCadastreLid) +
                       " Контур с номер 7000200 няма вид (актуален, исторически или проектен) и не е създаден"));
}

TEST_F(ImportEngineTest, AnUnknownLayerBlockIsReportedOnceAndDropped) {
  Run<TZEMReader>("unknown.zem", ZemFile(Block("POCHKATEG", "P 1 5 20 10 1 1 2\n" + Square(1, 0, 0))));
  EXPECT_EQ(std::vector<std::string>{"-1 Слой POCHKATEG не се поддържа от програмата"}, GraphTexts());
  EXPECT_TRUE(Chains(*target_).empty());
}

// A block of no records drops nothing: there is nothing to say of it.
TEST_F(ImportEngineTest, AnEmptyUnknownLayerBlockIsNotReported) {
  Run<TZEMReader>("empty.zem", ZemFile(Block("POCHKATEG", "") + Block("CADASTER", Square(1, 0, 0))));
  EXPECT_EQ(std::vector<std::string>{}, GraphTexts());
  EXPECT_EQ(1u, Chains(*target_).size());
}

// --- a CAD2 file through the engine -------------------------------------------------------------

TEST_F(ImportEngineTest, ACad2ContourKeepsItsSixtyFourBitNumber) {
  const std::string text = kCad2Header + "LAYER CADASTER\n" + Square(1, 0, 0) +
                           "C 1 12345678901 50 50\n1\n"
                           "T 5 1 80 80 100\n\"Текст\"\n"
                           "END_LAYER\nCONTROL CADASTER\nCONTUR_AREA 12345678901 12.5\nEND_CONTROL\n"
                           "LAYER POCHKATEG\nP 1 2 3 4 5 6 7\nEND_LAYER\nCONTROL POCHKATEG\nEND_CONTROL\n" +
                           kCad2Table;
  auto import = Run<TCAD2Reader>("parcels.cad", text);
  const TImotLookupData* parcel = import->PropertyOfNumber(12345678901LL);
  ASSERT_NE(parcel, nullptr);
  EXPECT_EQ(import->PropertyOfNumber(12345678901LL & 0xFFFFFFFFLL), nullptr);
  TSDImotCommonData row;
  Cadastre(kCadastreLid).Imoti().GetImotCommon(parcel->ID, row);
  EXPECT_EQ(54321, row.eknm) << "the settlement of the header's EKATTE";
  EXPECT_EQ(12345, row.identm);
  EXPECT_EQ(6789, row.identi);
  EXPECT_EQ(1, row.identn);
  EXPECT_DOUBLE_EQ(10000, row.grarea) << "the area of the forming, not of the control block";
  EXPECT_EQ(std::vector<std::string>{"Текст"}, Texts(*target_)) << "the text of the 64-bit form";
  EXPECT_EQ(std::vector<std::string>{"-1 Слой POCHKATEG не се поддържа от програмата"}, GraphTexts());
  EXPECT_TRUE(import->PointsToLabel(kCadastreLid).empty());
}

TEST_F(ImportEngineTest, RegulationContoursTakeTheirPartsFromTheWholeNumber) {
  const std::string text = kCad2Header + "LAYER REGPLAN\n" + Square(1, 0, 0, 2) + "C 2 1234567890123 50 50\n1\n" +
                           "END_LAYER\nCONTROL REGPLAN\nEND_CONTROL\n" + kCad2Table;
  auto import = Run<TCAD2Reader>("plan.cad", text);
  const TImotLookupData* contour = import->PropertyOfNumber(1234567890123LL);
  ASSERT_NE(contour, nullptr) << testing::PrintToString(SemTexts());
  auto& plan = *doc_->RegisterOf<CSDRegulacia>(kRegulationLid);
  std::int32_t id = 0;
  TSDRegConturiData row;
  ASSERT_TRUE(plan.Conturi().GetConturByGrId(contour->Info, id, row));
  EXPECT_EQ(contour->ID, id);
  EXPECT_EQ(54321, row.eknm);
  EXPECT_EQ(12345, row.regnum);
  EXPECT_EQ(6789, row.regkv);
  EXPECT_EQ(1, row.regpar);
  EXPECT_EQ(23, row.regnn);
  EXPECT_DOUBLE_EQ(10000, row.grarea) << "the formed area reaches the regulation contour "
                                      << testing::PrintToString(GraphTexts())
                                      << testing::PrintToString(Polygons(*doc_->Map.GetLayer(kRegulationLid)));
  TPrimitivePG* pg = doc_->Map.GetLayer(kRegulationLid)->Get_PG();
  ASSERT_TRUE(pg->FindRecord(contour->Info));
  EXPECT_EQ(5, pg->Get_UserIndex());
  EXPECT_EQ(2, pg->Get_PGType());
  ExpectReleased(kRegulationLid);
}

TEST_F(ImportEngineTest, ForestPlaceholdersAreNumberedOnFromImportToImport) {
  const auto otdel = [&](CCommonImport<TZEMReader>& import, std::int64_t number) {
    const TImotLookupData* entry = import.SubCompartmentOfNumber(number);
    EXPECT_NE(entry, nullptr) << number;
    TSDPodotdelData row;
    doc_->RegisterOf<CSDLeso>(kForestryLid)->Podotdeli().GetPodotdel(entry->ID, row);
    EXPECT_EQ(" ", row.DL);
    EXPECT_EQ(" ", row.PODOTDEL);
    return row.OTDEL;
  };
  auto first = Run<TZEMReader>("forest1.zem",
                               ZemFile(Block("LESO", Contour(1, "11", 10, 10, "") + Contour(1, "-12", 20, 20, ""))));
  const int one = otdel(*first, 11);
  EXPECT_EQ(one + 1, otdel(*first, -12)) << "a negative ZEM number keys its entry sign-extended";
  auto second = Run<TZEMReader>("forest2.zem", ZemFile(Block("LESO", Contour(1, "13", 30, 30, ""))));
  EXPECT_EQ(one + 2, otdel(*second, 13));
  ExpectReleased(kForestryLid);
}

TEST_F(ImportEngineTest, ContoursWithATextIdentifierKeepTheirPolygonWhenTheRowFails) {
  auto import = Make<TCAD2Reader>(Write(
      "idents.cad", kCad2Header + "LAYER CADASTER\n" + Square(1, 0, 0) + "S 1 1 0 0 0 0\nEND_LAYER\n" + kCad2Table));
  const int lines[] = {1};
  import->atSign = [&](ProbeImport<TCAD2Reader> & engine, const std::string& layerName) {
    engine.PutCONTUR(1, std::string("КИ 12.3"), 50, 50, lines, 1, layerName);
  engine.PutCONTUR(1, std::string("12.3"), 60, 60, lines, 1, layerName);  // the same number again
};
import->Execute();
const TImotLookupData* parcel = import->PropertyOfIdent("КИ 12.3");
ASSERT_NE(parcel, nullptr);
TSDImotCommonData row;
Cadastre(kCadastreLid).Imoti().GetImotCommon(parcel->ID, row);
EXPECT_EQ(54321, row.eknm);
EXPECT_EQ(12, row.identm);
EXPECT_EQ(3, row.identi);
EXPECT_EQ(import->PropertyOfIdent("12.3"), nullptr);
ASSERT_EQ(1u, lists_.SemErrors.Count()) << "the second property of one number is refused";
EXPECT_EQ(2u, import->PolygonsToLabel(kCadastreLid).size()) << "its polygon stays";
EXPECT_EQ(2u, Polygons(*target_).size());
}  // namespace import_engine_test

TEST_F(ImportEngineTest, AFloorSchemeBlockGetsAFreshFloorLayerAndTheTargetStaysCurrent) {
  Run<TCAD2Reader>("floors.cad", kCad2Header + "LAYER SHEMI\nP 1 2 3 4 5 6 7\nEND_LAYER\n" + kCad2Table);
  TLayer* floors = doc_->Map.GetLayer(20);
  ASSERT_TRUE(floors);
  EXPECT_EQ("Импорт на етажни схеми", doc_->Map.GetLayerName(floors));
  EXPECT_EQ(kCadastreLid, doc_->CurrentLID());
  EXPECT_TRUE(lists_.GraphErrors.Count() == 0) << testing::PrintToString(GraphTexts());
}

TEST_F(ImportEngineTest, WithoutFormingTheMarkersStayUnformedWithTheirLabels) {
  auto import = Make<TCAD2Reader>(Write("labels.cad", kCad2Header + "LAYER CADASTER\n" + Square(1, 0, 0) +
                                                          "C 1 7000100 50 50\n1\nEND_LAYER\n" + kCad2Table));
  import->SetFormContours(false);
  import->Execute();
  const int info = import->PropertyOfNumber(7000100)->Info;
  EXPECT_EQ(-1, Polygons(*target_).at(info));
  EXPECT_FALSE(Labels(*target_, prim_kind::Polygon, info).empty());
  EXPECT_EQ(std::find(progress_.messages.begin(), progress_.messages.end(), "Формиране на контури"),
            progress_.messages.end());
}

TEST_F(ImportEngineTest, ContoursLeftUnformedAreReported) {
  Run<TCAD2Reader>("open.cad", kCad2Header + "LAYER CADASTER\nC 1 7000100 50 50\n\nEND_LAYER\n" + kCad2Table);
  EXPECT_TRUE(Reported(std::to_string(kCadastreLid) + " Контурът с маркер в точка (50.000, 50.000) не е формиран"))
      << testing::PrintToString(GraphTexts());
}

// Two parcels side by side and a line from the first's upper left corner to the second's lower right
// one, imported without cutting lines at their crossings: the line crosses the common border where it
// has no node, so the parcel under it is no face of its lines. It is refused with the place of the
// crossing, and no area is written for it.
TEST_F(ImportEngineTest, AContourCrossedByALineWithoutANodeIsReportedWithTheCrossing) {
  const auto line = [](int number, double x1, double y1, double x2, double y2) {
    return "L 1 " + std::to_string(number) + " 1 0\n1 " + std::to_string(y1) + " " + std::to_string(x1) + " 0; 2 " +
           std::to_string(y2) + " " + std::to_string(x2) + " 0; \n";
  };
  const std::string lines = line(1, 0, 0, 100, 0) + line(2, 100, 0, 200, 0) + line(3, 0, 100, 100, 100) +
                            line(4, 100, 100, 200, 100) + line(5, 0, 0, 0, 100) + line(6, 100, 0, 100, 100) +
                            line(7, 200, 0, 200, 100) + line(8, 0, 100, 200, 0);
  auto import = Make<TCAD2Reader>(
      Write("crossed.cad", kCad2Header + "LAYER CADASTER\n" + lines + "C 1 7000100 20 20\n\nEND_LAYER\n" + kCad2Table),
      false, false, false);
  import->Execute();
  EXPECT_TRUE(Reported(std::to_string(kCadastreLid) +
                       " Контурът с маркер в точка (20.000, 20.000) не е формиран: линия пресича контура в точка "
                       "(100.000, 50.000) без възел; пресечете линиите или поставете маркера другаде"))
      << testing::PrintToString(GraphTexts());
  for (const auto& [info, area] : Polygons(*target_)) EXPECT_EQ(-1, area) << info;
}

// --- an import that does not finish leaves the map as it was ---------------------------------------

class UnfinishedImportTest : public ImportEngineTest {
protected:
  void SetUp() override {
    ImportEngineTest::SetUp();
    for (int lid : {kOldCadastreLid, kProjectCadastreLid, kAuxiliaryCadastreLid}) doc_->GetLayer(lid, true);
    // A map with an import in it already.
    Run<TZEMReader>("first.zem", ZemFile(Block("CADASTER", Square(1, 0, 0) + "P 1 5 20 10 1 1 2\n" +
                                                               Contour(1, "7000100", 50, 50, "1"))));
    progress_ = ScriptedProgress();
    before_ = Snapshot(kLids);
    const auto imoti = std::find_if(before_.begin(), before_.end(),
                                    [](const auto& t) { return t.first == "S0/IMOTI" || t.first == "S0/Imoti"; });
    ASSERT_NE(imoti, before_.end());
    ASSERT_FALSE(imoti->second.empty());
  }
  // Lines into the target, history, project and auxiliary layers, a point, contours, a sign.
  std::string Second() {
    return ZemFile(Block("CADASTER", Square(2, 500, 0) + Square(3, 500, 0) + Square(4, 800, 0, 201) +
                                         "P 1 6 520 510 1 1 2\n" + Contour(1, "7000200", 550, 50, "2") +
                                         Contour(1, "7000300", 850, 50, "4") + "S 1 1 20 10 0 0\n" +
                                         Square(5, 1200, 0, 21)));
  }
  void ExpectAsBefore() {
    EXPECT_EQ(before_, Snapshot(kLids));
    for (int lid : kLids) ExpectReleased(lid);
  }

  const std::vector<int> kLids{kCadastreLid, kOldCadastreLid, kProjectCadastreLid, kAuxiliaryCadastreLid};
  Tables before_;
};

TEST_F(UnfinishedImportTest, AStopAtAnyPointTakesTheWholeImportBack) {
  struct Case {
    int question;
    const char* message;
  };
  // The reader asks after each of the thirteen header items and after each record.
  const Case cases[] = {{15, "(never)"},
                        {19, "(never)"},
                        {-1, "Формиране на контури"},
                        {-1, "Вложени контури"},
                        {-1, "Генериране на етикети"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.question) + " " + c.message);
    progress_ = ScriptedProgress();
    progress_.stopAtQuestion = c.question;
    progress_.stopAtMessage = c.message;
    auto import = Make<TZEMReader>(Write("second.zem", Second()), false, true);
    import->Execute();
    ExpectAsBefore();
  }
}

TEST_F(UnfinishedImportTest, AStopWhileTheLastLayerIsLabelledTakesItBack) {
  progress_.stopAtMessage = "Генериране на етикети";
  auto import = Make<TZEMReader>(Write(
      "target.zem",
      ZemFile(Block("CADASTER", Square(2, 500, 0) + "P 1 6 520 510 1 1 2\n" + Contour(1, "7000200", 550, 50, "2")))));
  import->Execute();
  ExpectAsBefore();
}

TEST_F(UnfinishedImportTest, AFailingCallbackTakesTheWholeImportBack) {
  auto import = Make<TZEMReader>(Write("second.zem", Second()), false, true);
  import->failAtSign = true;
  EXPECT_THROW(import->Execute(), Exception);
  import.reset();
  ExpectAsBefore();
}

TEST_F(UnfinishedImportTest, ALayerHeldByAnotherRedactionRefusesTheImportWhole) {
  TLayer other(doc_->Map.GetLayer(kOldCadastreLid)->Get_Path(), 0);
  other.BeginRedaction(TQuadWindow{0, 0, 10, 10}, "");
  auto import = Make<TZEMReader>(Write("second.zem", Second()));
  try {
    import->Execute();
    ADD_FAILURE() << "the history layer was taken over another redaction";
  } catch (const Exception& e) {
    EXPECT_EQ(layer_error::kRedactionRefused, e.HelpContext()) << e.what();
  }
  import.reset();
  other.CancelRedaction();
  ExpectAsBefore();
}

}  // namespace import_engine_test
