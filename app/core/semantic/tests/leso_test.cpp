// The forestry database's hooks on fake primitives, with a fake map and fake windows: labels of
// sub-compartments and points, data entry for new primitives, point search, names, showing and
// editing data; its upgrade while its own tables are open; its points apart from the cadastre's;
// and the classifiers of the forestry window.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/forestry/dmc_leso.h"
#include "app/core/semantic/forestry/leso_windows.h"
#include "leso_fixture.h"

namespace leso_test {

constexpr int kPolygon = prim_kind::Polygon, kPoint = prim_kind::GeoPoint, kChain = prim_kind::Chain;
constexpr unsigned char kNumberLabel = 2, kOwnerLabel = 7;
// This and the decoration below are put into the outputs before each call. Finding them afterwards
// means the hook left that output alone, which a default of 0 could not show as clearly.
constexpr unsigned kViewBefore = 99;
constexpr unsigned char kDecorationBefore = 9;

// What the windows were asked, and their answers.
class FakeLesoWindows : public LesoWindows {
public:
  // Notes the call and returns the preset answer, so a test can check both which window was asked
  // and that its answer is passed on.
  bool EnterPodotdel(CSDLeso&, const CadastrePrimitive& polygon) override {
    calls.push_back("podotdel " + std::to_string(polygon.info));
    return answer;
  }
  bool EnterGeoset(CSDLeso&, const CadastrePrimitive& point, int layerId) override {
    calls.push_back("geoset " + std::to_string(point.info) + " layer " + std::to_string(layerId));
    return answer;
  }
  // An editor that is already open is handed back, and the fake one is given only when there is
  // none.
  QWidget* GeosetEditor(CSDLeso&, const CadastrePrimitive& point, int layerId, QWidget* current) override {
    calls.push_back("editor " + std::to_string(point.info) + " layer " + std::to_string(layerId));
    return current != nullptr ? current : editor;
  }
  void ShowPodotdel(CSDLeso&, std::int32_t id) override { calls.push_back("show " + std::to_string(id)); }

  std::vector<std::string> calls;
  bool answer = true;
  // A made-up address, fit for comparing only; nothing may dereference it.
  QWidget* editor = reinterpret_cast<QWidget*>(0x10);
};

CadastrePrimitive primitive(int kind, int info, int polygonType, int userIndex = 0) {
  CadastrePrimitive p;
  p.kind = kind;
  p.info = info;
  p.polygonType = polygonType;
  p.userIndex = userIndex;
  p.area = 1234.5;
  p.height = 523.456;
  return p;
}

TSDGeosetData pointRow(const char* nomer) {
  TSDGeosetData d;
  d.nomer = nomer;
  return d;
}

class LesoHooksTest : public LesoTest {
protected:
  // The base class opens and creates the database first; the windows are attached afterwards, so
  // the tests start with an empty call list.
  void SetUp() override {
    LesoTest::SetUp();
    leso.SetWindows(&windows);
  }
  FakeLesoWindows windows;
};

TEST_F(LesoHooksTest, LabelsBySortOfPrimitivePolygonTypeClassRowAndImport) {
  TSDPodotdelData row = number("12", 12, "б");
  for (int info : {1, 2, 3}) {
    // Gives the rows 1, 2 and 3 the compartments 12, 13 and 14, so the label 13 in the table below
    // can come only from row 2.
    row.OTDEL = 12 + info - 1;
    leso.Podotdeli().AddPodotdel(row, info);
  }
  // The three points share a number, so their labels differ only by what the class of the point
  // decides.
  for (int info : {11, 12, 13}) leso.Geosets().AddGeoset(pointRow("101"), info);
  // Polygon type 2 is labelled with PODOTDEL and type 3 with OTDEL, each with the area. For points
  // the user index picks the view: 15 and 29 give 67, 23 gives 3, and 7 leaves the view as it was
  // but still sets the decoration.
  struct Case {
    CadastrePrimitive p;
    unsigned char labelType;
    bool importing;
    std::string text;
    unsigned viewIndex;
    unsigned char decoration;
  } cases[] = {
      {primitive(kPolygon, 1, 2), kNumberLabel, false, "б;1234.50", 501, 2},
      {primitive(kPolygon, 2, 3), kNumberLabel, false, "13;1234.50", 503, 2},
      {primitive(kPolygon, 4, 2), kNumberLabel, false, "x.x.x.x", 501, 2},  // no row
      {primitive(kPolygon, 4, 3), kNumberLabel, false, "x.x.x.x", 503, 2},
      {primitive(kPolygon, 3, 5), kNumberLabel, false, "", kViewBefore, 2},  // a type without a label text
      {primitive(kPolygon, 1, 2), kOwnerLabel, false, "", kViewBefore, kDecorationBefore},
      {primitive(kPolygon, 1, 2), kNumberLabel, true, "", kViewBefore, kDecorationBefore},
      {primitive(kPoint, 11, 0, 15), kNumberLabel, false, "101;523.46", 67, 2},
      {primitive(kPoint, 12, 0, 29), kNumberLabel, false, "101;523.46", 67, 2},
      {primitive(kPoint, 13, 0, 23), kNumberLabel, false, "101;523.46", 3, 2},
      {primitive(kPoint, 11, 0, 7), kNumberLabel, false, "101;523.46", kViewBefore, 2},
      {primitive(kPoint, 14, 0, 15), kNumberLabel, false, "x;x", 67, 2},  // no row
      {primitive(kPoint, 11, 0, 15), kNumberLabel, true, "", kViewBefore, kDecorationBefore},
      {primitive(kChain, 1, 0), kNumberLabel, false, "", kViewBefore, kDecorationBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p.kind) + " " + std::to_string(c.p.info) + " " + std::to_string(c.p.polygonType) +
                 " " + std::to_string(c.p.userIndex) + (c.importing ? " import" : ""));
    leso.ImportMode = c.importing;
    // Not empty on purpose: the hook must replace the text even where the expected label is empty
    // and the view and decoration stay untouched.
    std::string text = "стар";
    unsigned view = kViewBefore;
    unsigned char decoration = kDecorationBefore;
    leso.LabelText(c.p, c.labelType, view, decoration, text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(view, c.viewIndex);
    EXPECT_EQ(decoration, c.decoration);
  }
}

TEST_F(LesoHooksTest, NewPrimitivesAskTheWindowsForTheirDataButAPolygonWithoutData) {
  // Answers true without asking a window, which is why polygon 1 is absent from the calls below.
  EXPECT_TRUE(leso.CreateData(primitive(kPolygon, 1, CSDLeso::kWithoutData)));
  EXPECT_TRUE(leso.CreateData(primitive(kPolygon, 2, CSDLeso::kSubCompartment)));
  // From here the windows refuse, and the refusal must come back as the result of CreateData for
  // polygons and points alike. The chain still succeeds, as no window is asked about it.
  windows.answer = false;
  EXPECT_FALSE(leso.CreateData(primitive(kPolygon, 3, CSDLeso::kCompartment)));
  EXPECT_FALSE(leso.CreateData(primitive(kPoint, 4, 0, 2)));
  EXPECT_TRUE(leso.CreateData(primitive(kChain, 5, 0)));
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"podotdel 2", "podotdel 3", "geoset 4 layer 7"}));
  // Without windows there is nobody to ask, and the new primitive is accepted. The count of calls
  // stays at three.
  leso.SetWindows(nullptr);
  EXPECT_TRUE(leso.CreateData(primitive(kPolygon, 6, CSDLeso::kSubCompartment)));
  EXPECT_EQ(windows.calls.size(), 3u);
}

TEST_F(LesoHooksTest, NamesShowingAndEditingData) {
  // The id is kept because the window is opened by the row's id, not by the number of the
  // primitive, which is 1 here.
  const std::int32_t id = leso.Podotdeli().AddPodotdel(number("12", 5, "а"), 1);
  leso.Geosets().AddGeoset(pointRow("7"), 11);
  EXPECT_EQ(leso.GetPrimitiveName(kPolygon, 1), "12 5 а");
  EXPECT_EQ(leso.GetPrimitiveName(kPolygon, 2), "");
  EXPECT_EQ(leso.GetPrimitiveName(kPoint, 11), "7");
  EXPECT_EQ(leso.GetPrimitiveName(kPoint, 12), "");
  EXPECT_EQ(leso.GetPrimitiveName(kChain, 1), "");

  EXPECT_FALSE(leso.Show(primitive(kPolygon, 2, 2)));  // no row: no window
  EXPECT_TRUE(leso.Show(primitive(kPolygon, 1, 2)));
  // Points have no window of this sort: the answer is false and no call is noted. Their data goes
  // through EditorForm, which in turn gives nothing for polygons.
  EXPECT_FALSE(leso.Show(primitive(kPoint, 11, 0)));
  EXPECT_EQ(leso.EditorForm(primitive(kPolygon, 1, 2), nullptr), nullptr);
  QWidget* open = reinterpret_cast<QWidget*>(0x30);
  EXPECT_EQ(leso.EditorForm(primitive(kPoint, 11, 0), open), open);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"show " + std::to_string(id), "editor 11 layer 7"}));
}

TEST_F(LesoHooksTest, PointsAreFoundByNumberAndClassInTheLayer) {
  PointsMap points;
  CSDLeso database(nullptr, &points);
  database.Open(folder("Points"), kForestryLayer);
  database.CreateNew();
  // Each entry maps a primitive number to its class and position. Points 1 and 2 get the same
  // number "7" below and differ in class, so only the class can tell them apart.
  points.points = {{1, {2, TUPoint{10.5, 20}}}, {2, {4, TUPoint{300, 400}}}};
  database.Geosets().AddGeoset(pointRow("7"), 1);
  database.Geosets().AddGeoset(pointRow("7"), 2);
  database.Geosets().AddGeoset(pointRow("8"), 3);  // a row whose point the layer does not have
  TUPoint at{};
  ASSERT_TRUE(database.FindPointByNumber(4, "7", &at));
  EXPECT_DOUBLE_EQ(at.x, 300);
  // Number "7" exists but no point of class 5 carries it, so a match on the number alone is not
  // enough.
  EXPECT_FALSE(database.FindPointByNumber(5, "7", &at));
  EXPECT_FALSE(database.FindPointByNumber(2, "8", &at));
  EXPECT_FALSE(database.FindPointByNumber(2, "9", &at));

  // The cadastre's points are a table of their own: the forestry number is not found there.
  TestCadaster cadaster;
  cadaster.Open(newCadastre("Cadastre"), 0);
  // Uses the same map as the forestry points, so only the table behind it differs.
  CSDGeosets cadastrePoints(&cadaster, &points);
  EXPECT_FALSE(cadastrePoints.FindPointByNumber(4, "7", &at));
  // Primitive 1 is in the map with class 2, so the search below fails because the row lies in the
  // other table, not because the point is unknown.
  cadastrePoints.AddGeoset(pointRow("9"), 1);
  EXPECT_FALSE(database.FindPointByNumber(2, "9", &at));
  cadaster.Close();
  database.Close();
}

TEST_F(LesoHooksTest, TheUpgradeOfAnOpenDatabaseLetsGoOfItsOwnTablesFirst) {
  leso.Podotdeli().AddPodotdel(number("1", 1, "а"), 1);  // its table now open
  leso.Geosets().AddGeoset(pointRow("1"), 2);
  // Tables held open would block changes to their structure, so the database has to close its own
  // before the check. The search afterwards shows that the row is kept and the table can be used
  // again.
  leso.CheckStructure(leso.Folder);
  std::int32_t id = 0;
  EXPECT_TRUE(leso.Podotdeli().FindPodotdelByGrId(1, id));
  EXPECT_EQ(leso.RequiredTables(), std::vector<std::string>{"PODOTDELI"});
}

class LesoClassifiersTest : public SemanticTest {};

TEST_F(LesoClassifiersTest, OneDataModuleAtATimeAndAClassifierThatCannotBeLoadedIsReportedAndLeftEmpty) {
  CSDClf empty(root_ / "Clf");  // no classifier table
  std::vector<std::string> messages;
  {
    // The constructor sets the global SDLesoPochDM and the destructor clears it, so the inner
    // block bounds the life of the module and the pointer can be tested after it.
    DMC_Leso holder(empty, [&](const std::string& m) { messages.push_back(m); });
    ASSERT_NE(SDLesoPochDM, nullptr);
    ASSERT_EQ(messages.size(), 1u);  // reported once, and the program goes on
    EXPECT_TRUE(SDLesoPochDM->cdsVidgora.entries.empty());
    TSDLesoPochDM* first = SDLesoPochDM;
    try {
      DMC_Leso second(empty, nullptr);
      FAIL() << "a second forestry data module was made";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), "Unexpected call to DMC_Leso!");
    }
    // The failed second construction must leave the global pointing at the first module, which is
    // still in use.
    EXPECT_EQ(SDLesoPochDM, first);
  }
  EXPECT_EQ(SDLesoPochDM, nullptr);
}

TEST_F(LesoClassifiersTest, EveryForestryClassifierHasCodesBesideTheProgram) {
  std::vector<std::string> messages;
  DMC_Leso holder(LesoClf(), [&](const std::string& m) { messages.push_back(m); });
  EXPECT_TRUE(messages.empty());
  // The reference is valid only while the holder above lives.
  const TSDLesoPochDM& dm = *SDLesoPochDM;
  // Pairs each data set with the classifier type it must be loaded from, so two sets filled from
  // each other's type are caught even though neither is empty.
  const std::pair<const semantic::TClfDataSet*, int> sets[] = {{&dm.cdsVidt, 1},      {&dm.cdsVidgora, 19},
                                                               {&dm.cdsProizhod, 20}, {&dm.clfPrednazach, 21},
                                                               {&dm.cdsPodotdel, 22}, {&dm.cdsDvid, 23}};
  for (const auto& [set, type] : sets) {
    SCOPED_TRACE(type);
    EXPECT_EQ(set->type, type);
    EXPECT_FALSE(set->entries.empty());
    // Looks each entry up again by type and code, so a name attached to the wrong code fails here.
    for (const semantic::TClfData& entry : set->entries) EXPECT_EQ(LesoClf().GetDescr(type, entry.number), entry.name);
  }
}

}  // namespace leso_test
