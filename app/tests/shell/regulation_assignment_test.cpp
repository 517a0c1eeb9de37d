// The automatic assignment of a map's regulation plan over its real layers: the contours of the
// regulation layer overlaid with the parcels of the cadastre layer decide, by the threshold, which
// land properties are assigned to a contour and which pieces become places to be added; a run over
// a window is one transaction with a savepoint per contour, which a stop ends and a failing contour
// leaves named; a plot's label lists its properties and a deleted property takes its links along.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_assignment_run.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formkit/progress_mngr_base.h"
#include "map_document_fixture.h"
#include "platform/db/query.h"
#include "raw_table_sql.h"
#include "shapecore/polygon_forming.h"

namespace regulation_assignment_test {

using namespace shell_test;

constexpr TUWindow kArea{-100, -100, 5000, 1000};
constexpr int kEkatte = 68134;
constexpr int kClass = 1;
// The plots of the plan overlay the land parcels: one polygon type.
constexpr int kLandType = CadastrePrimitive::kLand, kOtherType = CadastrePrimitive::kBuilding;
static_assert(kLandType == CSDRegulacia::kPlot);
constexpr double kPerCent40 = -40, kPerCent50 = -50;

struct Rect {
  double x, y, w, h;
  int type = kLandType;
};

// A progress that records what it is told and asks to stop after `stopAfter` steps (0: never).
class ScriptedProgress : public TProgressMngrBase {
public:
  void Show() override {}
  void Hide() override {}
  void SetInterval(int minimum, int maximum) override { interval = {minimum, maximum}; }
  void SetMessage(const std::string&) override {}
  int SetProgress(int position) override {
    positions.push_back(position);
    return 0;
  }
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string& text) override { captions.push_back(text); }
  bool IsStopped() override { return stopAfter != 0 && static_cast<int>(positions.size()) >= stopAfter; }
  void Pulse() override {}

  int stopAfter = 0;
  std::pair<int, int> interval{-1, -1};
  std::vector<int> positions;
  std::vector<std::string> captions;
};

// A new map with its cadastre layer and a regulation layer, both empty.
class RegulationAssignmentTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    map_ = &NewMap();
    map_->CreateKindLayer(kRegulationLid, nullptr);
    cadastre_ = &*map_->RegisterOf<CSDCadaster>(kCadastreLid);
    regulation_ = &*map_->RegisterOf<CSDRegulacia>(kRegulationLid);
  }

  // Formed polygons of the layer, one per rectangle, drawn in one redaction: their Infos.
  std::vector<int> Draw(int lid, const std::vector<Rect>& rects) {
    EXPECT_TRUE(map_->SetCurrentLayer(lid, true));
    EXPECT_TRUE(map_->BeginRedaction(kArea));
    TLayer& layer = *map_->CurrentLayer;
    std::vector<int> infos;
    for (const Rect& r : rects) infos.push_back(PlacePolygon(layer, {r.x, r.y}, r.w, r.h, kClass, r.type));
    for (int info : infos) EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
    EXPECT_TRUE(map_->ApplyRedaction());
    return infos;
  }
  // Makes the cadastral polygon `inner`, of that area, a polygon nested in `outer`.
  void Nest(int inner, double area, int outer) {
    ASSERT_TRUE(map_->SetCurrentLayer(kCadastreLid, true));
    ASSERT_TRUE(map_->BeginRedaction(kArea));
    PG_SetSurrPG(map_->CurrentLayer->Get_PG(), inner, area, 0, outer);
    ASSERT_TRUE(map_->ApplyRedaction());
  }
  int Parcel(const Rect& r) { return Draw(kCadastreLid, {r}).front(); }
  int Plot(const Rect& r) { return Draw(kRegulationLid, {r}).front(); }
  std::int32_t Property(int info, int property, int building = 0, int unit = 0) {
    TSDImotCommonData number;
    number.eknm = kEkatte;
    number.identm = 1;
    number.identi = property;
    number.identn = building;
    number.identa = unit;
    return cadastre_->Imoti().AddImot(number, info);
  }
  std::int32_t Contur(int info, int block, int plot) {
    TSDRegConturiData d;
    d.eknm = kEkatte;
    d.regkv = block;
    d.regpar = plot;
    return regulation_->Conturi().AddContur(d, info);
  }

  // cad_id -> area of the contour's assignments and of its places.
  std::map<std::int64_t, double> Areas(const char* table, std::int32_t conturId) {
    std::map<std::int64_t, double> areas;
    db::Query q(regulation_->Database,
                std::string("SELECT cad_id, area FROM ") + table + " WHERE reg_id = :r ORDER BY cad_id");
    q.param("r") = conturId;
    for (q.open(); !q.eof(); q.next()) areas[q.field(0).asInt()] += q.field(1).asFloat();
    return areas;
  }
  std::map<std::int64_t, double> Assigned(std::int32_t conturId) { return Areas("RegOtrejdania", conturId); }
  std::map<std::int64_t, double> Places(std::int32_t conturId) { return Areas("RegPriMesta", conturId); }
  std::vector<std::int64_t> Ints(const std::string& sql) { return semantic::selectInts(*regulation_->Database, sql); }
  void RawSql(const std::string& sql) { shell_test::RawSql(regulation_->Folder + "tables.sqlite", sql); }

  CMapDocument* map_ = nullptr;
  CSDCadaster* cadastre_ = nullptr;
  CSDRegulacia* regulation_ = nullptr;
};

// One contour of 1000 m² and one parcel per case, far apart: each case on its own pair.
TEST_F(RegulationAssignmentTest, TheThresholdAssignsByAtLeastItsShareOfTheContourOrOfTheProperty) {
  enum Outcome { kAssigned, kPlace };
  struct Case {
    const char* name;
    Rect parcel;  // relative to the contour [0, 0]-[40, 25]
    double threshold;
    Outcome outcome;
    double area;
  };
  const Case cases[] = {
      {"half the contour exactly", {20, 0, 40, 50}, kPerCent50, kAssigned, 500},
      {"below half the contour and of the property", {21, 0, 40, 50}, kPerCent50, kPlace, 475},
      {"half the property exactly", {30, 0, 20, 20}, kPerCent50, kAssigned, 200},
      {"below half the property", {31, 0, 20, 20}, kPerCent50, kPlace, 180},
      {"90 of a 200 m² property at 40 per cent", {31, 0, 20, 10}, kPerCent40, kAssigned, 90},
      {"50 of a 1000 m² property at 40 per cent", {38, 0, 40, 25}, kPerCent40, kPlace, 50},
      {"square metres reached exactly", {31, 0, 20, 20}, 180, kAssigned, 180},
      {"square metres not reached", {31, 0, 20, 20}, 181, kPlace, 180},
      {"no threshold", {39, 0, 20, 20}, 0, kAssigned, 20},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int parcel = Parcel({x + c.parcel.x, c.parcel.y, c.parcel.w, c.parcel.h});
    const std::int32_t property = Property(parcel, static_cast<int>(x) + 1);
    const int plot = Plot({x, 0, 40, 25});
    const std::int32_t contur = Contur(plot, 1, static_cast<int>(x) + 1);
    const TRegAssignCounts counts = regulation_->Otrejdania().AssignByIntersection(plot, 0, false, c.threshold);
    EXPECT_TRUE(counts.derived);
    const std::map<std::int64_t, double> expected{{property, c.area}}, none;
    EXPECT_EQ(Assigned(contur), (c.outcome == kAssigned ? expected : none));
    EXPECT_EQ(Places(contur), (c.outcome == kPlace ? expected : none));
    x += 200;
  }
}

// Two contours with parcels of every kind, and a polygon of the plan without its contour.
class RegulationRunTest : public RegulationAssignmentTest {
protected:
  void SetUp() override {
    RegulationAssignmentTest::SetUp();
    const std::vector<int> parcels = Draw(kCadastreLid, {{10, 10, 30, 30},  // inside the first contour
                                                         {95, 30, 40, 30},  // 100 m² of 1200: a place
                                                         {45, 10, 15, 15},  // a building
                                                         {62, 10, 10, 10},  // a unit only
                                                         {75, 10, 10, 10},  // no property
                                                         {45, 30, 10, 10, kOtherType},
                                                         {210, 5, 80, 40},    // around the next one
                                                         {215, 10, 20, 20},   // enclosed in it, away from its marker
                                                         {410, 5, 10, 10}});  // under a polygon without contour
    Nest(parcels[7], 400, parcels[6]);
    landInfo_ = parcels[0];
    placeInfo_ = parcels[1];
    land_ = Property(parcels[0], 1);
    place_ = Property(parcels[1], 2);
    Property(parcels[2], 3, 1);
    Property(0, 4, 1);  // the unit's building, drawn nowhere
    Property(parcels[3], 4, 1, 1);
    otherType_ = Property(parcels[5], 6);
    outer_ = Property(parcels[6], 7);
    inner_ = Property(parcels[7], 8);
    Property(parcels[8], 9);
    const std::vector<int> plots =
        Draw(kRegulationLid, {{0, 0, 100, 50}, {200, 0, 100, 50}, {400, 0, 50, 20}, {600, 0, 50, 50}});
    first_ = plots[0];
    second_ = plots[1];
    firstId_ = Contur(first_, 12, 4);
    secondId_ = Contur(second_, 12, 5);
    emptyId_ = Contur(plots[3], 12, 6);
  }
  TRegAssignRun Run(bool replace, TProgressMngrBase* progress = nullptr) {
    return AssignInWindow(*regulation_, kArea, kPerCent40, replace, progress);
  }
  // The state after a first run, checked once here.
  void ExpectFirstRun() {
    EXPECT_EQ(Assigned(firstId_), (std::map<std::int64_t, double>{{land_, 900}}));
    EXPECT_EQ(Places(firstId_), (std::map<std::int64_t, double>{{place_, 100}}));
    // The enclosed parcel counts for itself, not for the one around it.
    EXPECT_EQ(Assigned(secondId_), (std::map<std::int64_t, double>{{outer_, 2800}, {inner_, 400}}));
    EXPECT_TRUE(Places(secondId_).empty());
  }

  int first_ = 0, second_ = 0, landInfo_ = 0, placeInfo_ = 0;
  std::int32_t firstId_ = 0, secondId_ = 0, emptyId_ = 0;
  std::int32_t land_ = 0, place_ = 0, otherType_ = 0, outer_ = 0, inner_ = 0;
};

TEST_F(RegulationRunTest, ARunDerivesLandPropertiesOfTheContoursTypeAndPassesOverTheRest) {
  const TRegAssignRun run = Run(false);
  ExpectFirstRun();
  EXPECT_EQ(run.polygons, 4);
  EXPECT_EQ(run.contours, 3);
  EXPECT_EQ(run.assignments, 3);
  EXPECT_EQ(run.places, 1);
  EXPECT_FALSE(run.stopped);
  EXPECT_TRUE(run.failures.empty());
  // Buildings, units, parcels without a property, other polygon types and polygons without a
  // contour leave nothing.
  EXPECT_EQ(Ints("SELECT COUNT(*) FROM RegOtrejdania"), std::vector<std::int64_t>{3});
  EXPECT_EQ(Ints("SELECT COUNT(*) FROM RegPriMesta"), std::vector<std::int64_t>{1});
}

TEST_F(RegulationRunTest, ASecondRunRenewsTheAreasAndPlacesAndReplaceStartsTheContoursAfresh) {
  Run(false);
  semantic::execSql(*regulation_->Database, "UPDATE RegOtrejdania SET area = 1");
  // Rows of imports: an assignment the overlay no longer gives, places of a contour without overlaps.
  semantic::execSql(*regulation_->Database, "INSERT INTO RegOtrejdania (reg_id, cad_id, area) VALUES (:r, :c, 0)",
                    {{"r", firstId_}, {"c", otherType_}});
  semantic::execSql(*regulation_->Database,
                    "INSERT INTO RegPriMesta (reg_id, cad_id, pri_num, area) VALUES (:r, :c, 41, 5)",
                    {{"r", emptyId_}, {"c", land_}});
  const std::vector<std::int64_t> firstNumbers =
      Ints("SELECT pri_num FROM RegPriMesta WHERE cad_id = " + std::to_string(place_));

  Run(false);
  EXPECT_EQ(Assigned(firstId_), (std::map<std::int64_t, double>{{land_, 900}, {otherType_, 0}}));
  EXPECT_EQ(Assigned(secondId_), (std::map<std::int64_t, double>{{outer_, 2800}, {inner_, 400}}));
  // The pair's place is built anew, numbered on from the largest number of the table.
  EXPECT_EQ(Places(firstId_), (std::map<std::int64_t, double>{{place_, 100}}));
  EXPECT_EQ(Ints("SELECT pri_num FROM RegPriMesta WHERE cad_id = " + std::to_string(place_)),
            std::vector<std::int64_t>{42});
  EXPECT_EQ(firstNumbers, std::vector<std::int64_t>{1});
  EXPECT_EQ(Places(emptyId_).size(), 1u);

  const TRegAssignRun replaced = Run(true);
  ExpectFirstRun();
  EXPECT_TRUE(Places(emptyId_).empty());
  EXPECT_EQ(replaced.assignments, 3);
}

TEST_F(RegulationRunTest, AStopKeepsTheContoursDoneAndLeavesTheProgressIdle) {
  ScriptedProgress progress;
  progress.stopAfter = 1;
  const TRegAssignRun run = Run(false, &progress);
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.contours, 1);
  EXPECT_EQ(Assigned(firstId_), (std::map<std::int64_t, double>{{land_, 900}}));
  EXPECT_TRUE(Assigned(secondId_).empty());
  EXPECT_EQ(progress.captions, (std::vector<std::string>{"Автоматично отреждане", ""}));
  EXPECT_EQ(progress.positions, (std::vector<int>{1, 0}));
  EXPECT_EQ(progress.interval, (std::pair<int, int>{0, 100}));

  ScriptedProgress whole;
  const TRegAssignRun all = Run(false, &whole);
  EXPECT_FALSE(all.stopped);
  EXPECT_EQ(whole.positions, (std::vector<int>{1, 2, 3, 4, 0}));
  ExpectFirstRun();
}

TEST_F(RegulationRunTest, AFailingContourGoesBackWholeAndIsNamedWhileTheOthersAreWritten) {
  Run(false);
  semantic::execSql(*regulation_->Database, "UPDATE RegOtrejdania SET area = 1");
  // Its place cannot be written: its deletions and assignments go back with it.
  RawSql("CREATE TRIGGER stuck BEFORE INSERT ON RegPriMesta WHEN NEW.reg_id = " + std::to_string(firstId_) +
         " BEGIN SELECT RAISE(ABORT, 'диск'); END");
  const TRegAssignRun run = Run(true);
  ASSERT_EQ(run.failures.size(), 1u);
  EXPECT_NE(run.failures[0].find("12.IV"), std::string::npos) << run.failures[0];
  EXPECT_NE(run.failures[0].find("диск"), std::string::npos) << run.failures[0];
  EXPECT_EQ(Assigned(firstId_), (std::map<std::int64_t, double>{{land_, 1}}));
  EXPECT_EQ(Places(firstId_), (std::map<std::int64_t, double>{{place_, 100}}));
  EXPECT_EQ(Assigned(secondId_), (std::map<std::int64_t, double>{{outer_, 2800}, {inner_, 400}}));
  EXPECT_EQ(run.contours, 2);
}

TEST_F(RegulationRunTest, APieceOfExactlyTheMinimumIsNoPlaceButTheOlderPlacesGo) {
  Run(false);
  config_->MinIntersectionArea = 100;
  Run(false);
  EXPECT_TRUE(Places(firstId_).empty());
  config_->MinIntersectionArea = 99.5;
  Run(false);
  EXPECT_EQ(Places(firstId_), (std::map<std::int64_t, double>{{place_, 100}}));
}

TEST_F(RegulationRunTest, OnePropertyIsAssignedWhateverTheThresholdAndReplacesItsOwnRowsOnly) {
  Run(false);
  semantic::execSql(*regulation_->Database, "UPDATE RegOtrejdania SET area = 1");
  const TRegAssignCounts counts = regulation_->Otrejdania().AssignByIntersection(first_, placeInfo_, true, 1e9);
  EXPECT_EQ(counts.assignments, 1);
  EXPECT_EQ(Assigned(firstId_), (std::map<std::int64_t, double>{{land_, 1}, {place_, 100}}));
  EXPECT_TRUE(Places(firstId_).empty());

  // Without replace the pair keeps its rows and takes the overlap's area.
  semantic::execSql(*regulation_->Database, "UPDATE RegOtrejdania SET area = 1");
  regulation_->Otrejdania().AssignByIntersection(first_, landInfo_, false, 1e9);
  EXPECT_EQ(Assigned(firstId_), (std::map<std::int64_t, double>{{land_, 900}, {place_, 1}}));

  const std::string refused =
      ThrownText([&] { regulation_->Otrejdania().AssignByIntersection(second_, landInfo_, true, 0); });
  EXPECT_EQ(refused, "Регулационният контур и зададеният имот нямат общо сечение.");
  EXPECT_EQ(Assigned(secondId_), (std::map<std::int64_t, double>{{outer_, 1}, {inner_, 1}}));
}

TEST_F(RegulationRunTest, APlotsLabelListsItsAssignedPropertiesAndADeletedPropertyTakesItsLinks) {
  Run(false);
  CadastrePrimitive plot;
  plot.kind = prim_kind::Polygon;
  plot.info = second_;
  plot.polygonType = CSDRegulacia::kPlot;
  unsigned viewIndex = 0;
  unsigned char decoration = 0;
  std::string text;
  regulation_->LabelText(plot, CSDRegulacia::kNumberLabel, viewIndex, decoration, text);
  EXPECT_EQ(text, "12.V;7;8");
  EXPECT_EQ(decoration, 4);

  cadastre_->Imoti().DeleteImot(place_);
  EXPECT_TRUE(Places(firstId_).empty());
  cadastre_->Imoti().DeleteImot(outer_);
  EXPECT_EQ(Assigned(secondId_), (std::map<std::int64_t, double>{{inner_, 400}}));
  regulation_->LabelText(plot, CSDRegulacia::kNumberLabel, viewIndex, decoration, text);
  EXPECT_EQ(text, "12.V;8");
}

}  // namespace regulation_assignment_test
