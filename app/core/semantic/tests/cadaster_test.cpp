// The cadastre database's hooks on fake primitives, with a fake map and fake windows: number,
// owner and point labels, areas, data entry for new primitives, point search, names, showing and
// editing data, the toolbar and the building commands, and its PAD side database by layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_windows.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/pad/pad_tables.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "imoti_fixture.h"
#include "utils/tests/scripted_prompts.h"

namespace cadaster_test {

constexpr int kPolygon = 3, kPoint = 6, kChain = 1;

// What the windows were asked, and their answers.
class FakeWindows : public ScriptedUserPrompts<CadastreWindows> {
public:
  bool EnterImot(CSDCadaster&, const CadastrePrimitive& polygon) override {
    calls.push_back("imot " + std::to_string(polygon.info));
    return answer;
  }
  bool EnterGeoset(CSDCadaster&, const CadastrePrimitive& point, int layerId) override {
    calls.push_back("geoset " + std::to_string(point.info) + " layer " + std::to_string(layerId));
    return answer;
  }
  QWidget* GeosetEditor(CSDCadaster&, const CadastrePrimitive& point, int layerId, QWidget* current) override {
    calls.push_back("editor " + std::to_string(point.info) + " layer " + std::to_string(layerId));
    return current != nullptr ? current : editor;
  }
  void ShowImot(CSDCadaster&, std::int32_t id) override { calls.push_back("show " + std::to_string(id)); }
  QToolBar* CadastreToolbar(CSDCadaster&) override { return toolbar; }
  std::optional<int> ShowFloorsSheet(CSDCadaster&) override {
    calls.push_back("floors");
    return floorsResult;
  }
  void RunNewSgradaWizard(CSDCadaster&) override { calls.push_back("wizard"); }
  void ShowError(const std::string& message) override { calls.push_back("error " + message); }

  std::vector<std::string> calls;
  bool answer = true;
  QWidget* editor = reinterpret_cast<QWidget*>(0x10);
  QToolBar* toolbar = reinterpret_cast<QToolBar*>(0x20);
  std::optional<int> floorsResult;
};

CadastrePrimitive polygon(int info, int type) {
  CadastrePrimitive p;
  p.kind = kPolygon;
  p.info = info;
  p.polygonType = type;
  return p;
}

CadastrePrimitive point(int info, int userIndex, double height) {
  CadastrePrimitive p;
  p.kind = kPoint;
  p.info = info;
  p.userIndex = userIndex;
  p.height = height;
  return p;
}

struct Label {
  std::string text;
  unsigned viewIndex;
  unsigned char decoration;
};

class CadasterTest : public SemanticTest {
protected:
  void SetUp() override {
    SemanticTest::SetUp();
    cadaster.Open(newCadastre(), 2);
    cadaster.SetWindows(&windows);
  }

  Label label(CSDCadaster& database, const CadastrePrimitive& p, unsigned char type) {
    Label l{"стар", 99, 9};
    database.LabelText(p, type, l.viewIndex, l.decoration, l.text);
    return l;
  }

  std::int32_t insert(CSDCadaster& database, const char* table,
                      const std::vector<std::pair<std::string, db::Value>>& columns) {
    db::Table t(database.Database, table);
    t.open();
    t.append();
    for (const auto& [name, value] : columns) t.fieldByName(name).set(value);
    t.post();
    return static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  }

  // A land property on the polygon with its rights: (owner name, right type, registration date).
  std::int32_t landWithOwners(CSDCadaster& database, int info, int district, int property,
                              const std::vector<std::tuple<std::string, int, double>>& owners) {
    const std::int32_t imot = database.Imoti().AddImot(number(district, property), info);
    for (const auto& [name, type, regdate] : owners) {
      const std::int32_t person = insert(database, "Persons", {{"Person", name.substr(0, 6)}, {"Name", name}});
      insert(database, "PRAVA",
             {{"IMOT_ID", imot}, {"PERSON_ID", person}, {"REGDOC", 1}, {"REGDATE", regdate}, {"PRAVOTYPE", type}});
    }
    return imot;
  }

  PointsMap map;
  FakeWindows windows;
  CSDCadaster cadaster{nullptr, &map};
};

TEST_F(CadasterTest, NumberLabelsByPolygonType) {
  cadaster.Imoti().AddImot(number(1, 23), 10);
  cadaster.Imoti().AddImot(number(1, 23, 2), 11);
  struct Case {
    CadastrePrimitive primitive;
    std::string text;
    unsigned viewIndex;
    unsigned char decoration;
  } cases[] = {
      {polygon(10, 2), "1.23", 8, 9},     {polygon(11, 1), "1.23.2", 69, 9},  {polygon(12, 3), "x.x.x.x", 60, 1},
      {polygon(13, 4), "x.x.x.x", 13, 9}, {polygon(14, 7), "x.x.x.x", 99, 9},
  };
  for (const Case& c : cases) {
    const Label l = label(cadaster, c.primitive, CSDCadaster::kNumberLabel);
    EXPECT_EQ(l.text, c.text) << c.primitive.info;
    EXPECT_EQ(l.viewIndex, c.viewIndex) << c.primitive.info;
    EXPECT_EQ(l.decoration, c.decoration) << c.primitive.info;
  }
  // Other kinds and label types give no label and leave the drawing parameters.
  CadastrePrimitive chain;
  chain.kind = kChain;
  chain.info = 10;
  EXPECT_EQ(label(cadaster, chain, CSDCadaster::kNumberLabel).text, "");
  const Label other = label(cadaster, polygon(10, 2), 3);
  EXPECT_EQ(other.text, "");
  EXPECT_EQ(other.viewIndex, 99u);
}

TEST_F(CadasterTest, OwnerLabelIsTheOwnerOfTheFirstRightByTypeThenDate) {
  landWithOwners(cadaster, 10, 1, 23,
                 {{"Петър Иванов", 2, 45000}, {"Мария Георгиева", 1, 45200}, {"Иван Петров", 1, 45100}});
  cadaster.Imoti().AddImot(number(1, 24), 11);
  // The owner label follows the number label, as the labels of one polygon are made.
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kNumberLabel).text, "1.23");
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kOwnerLabel).text, "Иван Петров");
  // Alone, too; a property without rights, a polygon without property and other types: none.
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kOwnerLabel).text, "Иван Петров");
  EXPECT_EQ(label(cadaster, polygon(11, 2), CSDCadaster::kOwnerLabel).text, "");
  EXPECT_EQ(label(cadaster, polygon(12, 2), CSDCadaster::kOwnerLabel).text, "");
  EXPECT_EQ(label(cadaster, polygon(10, 1), CSDCadaster::kOwnerLabel).text, "");
}

TEST_F(CadasterTest, ImportModeAndNoOwnerLabels) {
  landWithOwners(cadaster, 10, 1, 23, {{"Петър Иванов", 1, 45000}});
  cadaster.Imoti().AddImot(number(0, 0), 30);
  cadaster.NoOwnerLabels = true;
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kNumberLabel).text, "1.23");
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kOwnerLabel).text, "");
  cadaster.NoOwnerLabels = false;
  cadaster.ImportMode = true;
  for (const auto& [p, type] :
       {std::pair{polygon(10, 2), CSDCadaster::kNumberLabel}, std::pair{polygon(10, 2), CSDCadaster::kOwnerLabel},
        std::pair{point(20, 23, 1), CSDCadaster::kNumberLabel}}) {
    const Label l = label(cadaster, p, type);
    EXPECT_EQ(l.text, "");
    EXPECT_EQ(l.viewIndex, 99u);
  }
}

TEST_F(CadasterTest, OwnerLabelOfAnotherLayerWithTheSameInfoIsThatLayersOwn) {
  CSDCadaster actual{nullptr, &map};
  actual.Open(newCadastre("Actual"), 0);
  landWithOwners(actual, 10, 1, 23, {{"Собственик на нулевия слой", 1, 45000}});
  landWithOwners(cadaster, 10, 5, 6, {{"Собственик на проекта", 1, 45000}});
  EXPECT_EQ(label(actual, polygon(10, 2), CSDCadaster::kNumberLabel).text, "1.23");
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kOwnerLabel).text, "Собственик на проекта");
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kNumberLabel).text, "5.6");
  EXPECT_EQ(label(actual, polygon(10, 2), CSDCadaster::kOwnerLabel).text, "Собственик на нулевия слой");
}

TEST_F(CadasterTest, OwnerLabelAfterTheDataChangedShowsTheNewOwner) {
  const std::int32_t first = landWithOwners(cadaster, 10, 1, 23, {{"Стар Собственик", 1, 45000}});
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kNumberLabel).text, "1.23");
  // The polygon now carries another property: the remembered one is no longer its own.
  cadaster.Imoti().DeleteImot(first);
  landWithOwners(cadaster, 10, 1, 24, {{"Нов Собственик", 1, 45000}});
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kOwnerLabel).text, "Нов Собственик");
  // A reopened database remembers nothing either.
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kNumberLabel).text, "1.24");
  cadaster.Open(cadaster.Folder, 2);
  EXPECT_EQ(label(cadaster, polygon(10, 2), CSDCadaster::kOwnerLabel).text, "Нов Собственик");
}

TEST_F(CadasterTest, GeodeticPointLabels) {
  insert(cadaster, "GEOSETS", {{"NOMER", "105"}, {"GR_ID", 20}});
  insert(cadaster, "GEOSETS", {{"NOMER", "7"}, {"GR_ID", 21}});
  struct Case {
    CadastrePrimitive primitive;
    std::string text;
    unsigned viewIndex;
  } cases[] = {
      {point(20, 23, 512.346), "105;512.35", 3},
      {point(21, 15, 0.004), "7;0.00", 67},
      {point(21, 29, -3.5), "7;-3.50", 67},
      {point(21, 40, 1), "7;1.00", 99},
      {point(22, 23, 1), "x;x", 3},
  };
  for (const Case& c : cases) {
    const Label l = label(cadaster, c.primitive, CSDCadaster::kNumberLabel);
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.viewIndex, c.viewIndex);
    EXPECT_EQ(l.decoration, 2);
  }
  EXPECT_EQ(cadaster.GetPrimitiveName(kPoint, 20), "105");
  EXPECT_EQ(cadaster.GetPrimitiveName(kPoint, 22), "");
}

TEST_F(CadasterTest, NewPointGetsItsEmptyRowOnceLoggedForTheRedaction) {
  cadaster.PrimitiveCreated(point(50, 23, 0));
  cadaster.PrimitiveCreated(point(50, 23, 0));
  cadaster.PrimitiveCreated(polygon(51, 2));
  db::Query q(cadaster.Database, "SELECT GR_ID FROM GEOSETS");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.field(0).asInt(), 50);
  ASSERT_EQ(cadaster.Geosets().InsertLog().size(), 1u);
  EXPECT_EQ(cadaster.Geosets().InsertLog()[0].GrId, 50);
  // The redaction was cancelled: the point is gone and so is its row.
  cadaster.EndTransaction([](int, int) { return false; });
  EXPECT_EQ(label(cadaster, point(50, 23, 1), CSDCadaster::kNumberLabel).text, "x;x");
}

TEST_F(CadasterTest, AreaChangeIsWrittenToThePropertyOfThePolygon) {
  const std::int32_t id = cadaster.Imoti().AddImot(number(1, 23), 10);
  cadaster.UpdateArea(10, 1234.56);
  cadaster.UpdateArea(11, 99);  // no property: nothing
  TSDImotBaseData n;
  cadaster.Imoti().GetImotBase(id, n);
  EXPECT_DOUBLE_EQ(n.grarea, 1234.56);
  db::Query q(cadaster.Database, "SELECT COUNT(*) FROM IMOTI WHERE GRAREA = 99");
  q.open();
  EXPECT_EQ(q.field(0).asInt(), 0);
}

TEST_F(CadasterTest, NewPrimitivesGetTheirDataEntry) {
  // Type 4: a row with only the map's EKATTE code, without a dialog.
  EXPECT_TRUE(cadaster.CreateData(polygon(30, 4)));
  std::int32_t id = 0;
  ASSERT_TRUE(cadaster.Imoti().FindImotByGrId(30, id));
  TSDImotBaseData n;
  cadaster.Imoti().GetImotBase(id, n);
  EXPECT_EQ(n.eknm, kSofia);
  EXPECT_EQ(n.identm + n.identi + n.identn + n.identa, 0);
  EXPECT_TRUE(windows.calls.empty());
  // A second row for the same polygon is refused and shown; the entry still succeeds.
  EXPECT_TRUE(cadaster.CreateData(polygon(30, 4)));
  ASSERT_EQ(windows.calls.size(), 1u);
  EXPECT_EQ(windows.calls[0].rfind("error ", 0), 0u);
  windows.calls.clear();

  EXPECT_TRUE(cadaster.CreateData(polygon(31, 2)));
  EXPECT_TRUE(cadaster.CreateData(point(40, 23, 1)));
  windows.answer = false;
  EXPECT_FALSE(cadaster.CreateData(polygon(32, 1)));
  EXPECT_FALSE(cadaster.CreateData(point(41, 23, 1)));
  CadastrePrimitive chain;
  chain.kind = kChain;
  EXPECT_TRUE(cadaster.CreateData(chain));
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"imot 31", "geoset 40 layer 2", "imot 32", "geoset 41 layer 2"}));
}

TEST_F(CadasterTest, PointByNumberIsTheFirstOfThatClassInTheLayer) {
  insert(cadaster, "GEOSETS", {{"NOMER", "O'12"}, {"GR_ID", 20}});
  insert(cadaster, "GEOSETS", {{"NOMER", "O'12"}, {"GR_ID", 21}});
  insert(cadaster, "GEOSETS", {{"NOMER", "O'12"}, {"GR_ID", 22}});
  map.points[20] = {15, {1, 1}};
  map.points[21] = {23, {2, 2}};
  map.points[22] = {23, {3, 3}};
  TUPoint at{};
  EXPECT_TRUE(cadaster.FindPointByNumber(23, "O'12", &at));
  EXPECT_EQ(at.x, 2);
  EXPECT_TRUE(cadaster.FindPointByNumber(15, "O'12", &at));
  EXPECT_EQ(at.x, 1);
  EXPECT_FALSE(cadaster.FindPointByNumber(29, "O'12", &at));
  EXPECT_FALSE(cadaster.FindPointByNumber(23, "O", &at));
}

TEST_F(CadasterTest, ShowingEditingAndTheCadastreCommands) {
  const std::int32_t id = cadaster.Imoti().AddImot(number(1, 23), 10);
  EXPECT_TRUE(cadaster.Show(polygon(10, 2)));
  EXPECT_FALSE(cadaster.Show(polygon(11, 2)));
  EXPECT_FALSE(cadaster.Show(point(10, 23, 0)));
  EXPECT_EQ(cadaster.GetPrimitiveName(kPolygon, 10), "1.23");
  EXPECT_EQ(cadaster.GetPrimitiveName(kPolygon, 11), "");

  EXPECT_EQ(cadaster.EditorForm(polygon(10, 2), nullptr), nullptr);
  EXPECT_EQ(cadaster.EditorForm(point(20, 23, 0), nullptr), windows.editor);
  QWidget* current = reinterpret_cast<QWidget*>(0x30);
  EXPECT_EQ(cadaster.EditorForm(point(20, 23, 0), current), current);
  EXPECT_EQ(cadaster.GetToolbar(), windows.toolbar);

  cadaster.OpenSgrada();  // closed without "Нова сграда"
  windows.floorsResult = CadastreWindows::kFloorsNewBuilding;
  cadaster.OpenSgrada();
  cadaster.NewSgrada();
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"show " + std::to_string(id), "editor 20 layer 2",
                                                     "editor 20 layer 2", "floors", "floors", "wizard", "wizard"}));

  // Without windows nothing is shown and nothing is asked.
  cadaster.SetWindows(nullptr);
  EXPECT_FALSE(cadaster.Show(polygon(10, 2)));
  EXPECT_EQ(cadaster.GetToolbar(), nullptr);
  EXPECT_EQ(cadaster.EditorForm(point(20, 23, 0), nullptr), nullptr);
  EXPECT_NO_THROW(cadaster.OpenSgrada());
}

TEST_F(CadasterTest, PadDatabaseBelongsToTheActualCadastreOnly) {
  // The auxiliary cadastre: no PAD database, none created.
  CSDCadaster auxiliary{nullptr};
  auxiliary.Open(folder("Aux"), 18);
  auxiliary.CreateNew();
  EXPECT_EQ(auxiliary.GetPad(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder("Aux") + "PAD"));
  EXPECT_TRUE(auxiliary.Database->tableExists("Zapovedi"));

  // The actual cadastre of a map without "PAD/": none until it is created.
  CSDCadaster actual{nullptr};
  actual.Open(newCadastre("Actual"), 0);
  EXPECT_EQ(actual.GetPad(), nullptr);
  actual.CreatePadDatabase();
  ASSERT_NE(actual.GetPad(), nullptr);
  EXPECT_EQ(actual.GetPad()->Database->name(), "__Trv200X_TDB_PAD_0");
  EXPECT_EQ(actual.GetPad()->Folder, folder("Actual") + "PAD/");
  EXPECT_EQ(actual.GetPad()->Izdateli.AddIzdatel({7, "Община"}), 1);

  // A new actual cadastre gets both; reopening finds the PAD folder.
  CSDCadaster fresh{nullptr};
  fresh.Open(folder("Fresh"), 0);
  fresh.CreateNew();
  ASSERT_NE(fresh.GetPad(), nullptr);
  fresh.Open(fresh.Folder, 0);
  ASSERT_NE(fresh.GetPad(), nullptr);
  EXPECT_TRUE(fresh.GetPad()->Database->tableExists("AP_OWN"));
  EXPECT_NO_THROW(fresh.CheckStructure(fresh.Folder));
}

TEST_F(CadasterTest, UpgradeBeforeTheMapIsOpenChecksThePadTablesToo) {
  const std::string old = newCadastre("Old");
  std::filesystem::create_directories(old + "PAD");
  auto pad = db::Database::open(old + "PAD/");
  for (const semantic::TableDef& table : semantic::padTables()) {
    auto fields = table.fields;
    if (table.name == "IMOTI") std::erase_if(fields, [](const db::FieldDef& f) { return f.name == "VID"; });
    pad->createTable(table.name, fields, table.indexes);
  }
  CSDCadaster upgrade{nullptr};
  upgrade.CheckStructure(old);
  EXPECT_EQ(pad->fieldDefs("IMOTI").back().name, "VID");
}

}  // namespace cadaster_test
