// The map upgrade on a map folder made to look like an older version's: it is offered only for an
// older map, refused for a newer one, rewrites the layer list keeping layers this program does not
// know, brings the classes in line with the templates and the semantic tables up to date; a
// failure leaves the map as it was and does not open it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "app/application/update_map_dlg.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/structured_text/si_section.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "layerstore/primitive_sb.h"
#include "map_document_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace fs = std::filesystem;

namespace update_map_test {

using namespace shell_test;

struct LayerRow {
  int lid;
  std::string name;
  std::string path;
  bool operator==(const LayerRow&) const = default;
};

std::vector<LayerRow> LayerList(const std::string& folder) {
  std::vector<LayerRow> rows;
  db::Table t(db::Database::open(folder), TMap::kLayerTable);
  t.open();
  for (bool more = t.first(); more; more = t.next())
    rows.push_back({static_cast<int>(t.field(0).asInt()), t.field(1).asString(), t.field(2).asString()});
  return rows;
}

// (type, index) -> "view code group labels name" of a layer's classes.
std::map<std::pair<int, int>, std::string> Classes(const std::string& folder) {
  std::map<std::pair<int, int>, std::string> classes;
  db::Table t(db::Database::open(folder), "UO");
  t.open();
  for (bool more = t.first(); more; more = t.next())
    classes[{static_cast<int>(t.field(0).asInt()), static_cast<int>(t.field(1).asInt())}] =
        t.field(2).asString() + " " + t.field(3).asString() + " " + t.field(4).asString() + " " +
        t.field(5).asString() + " " + t.field(6).asString();
  return classes;
}

void Exec(const std::string& folder, const std::string& sql) { db::Query(db::Database::open(folder), sql).exec(); }

void SetStoredVersion(const std::string& folder, const std::string& version) {
  CSISection root;
  CSITextParser parser;
  ASSERT_TRUE(parser.ReadFile(folder + "Map.tvm", root));
  root.SetRecord("ProgVersion", version);
  ASSERT_TRUE(parser.WriteFile(folder + "Map.tvm", root));
}

class UpdateMapTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    folder_ = NewMap().Path;
    ASSERT_TRUE(manager_->CloseDocument(true));
    // What an older version left: a layer of a kind unknown here, a layer the list had under
    // another path, a label class the templates no longer have, a class without its new name,
    // a missing class, and a cadastre table without a column added since.
    Exec(folder_, "INSERT INTO MP (LID, Name, Path) VALUES (25, 'Чужд слой', './025/')");
    Exec(folder_, "UPDATE MP SET Path = './000/../000/', Name = 'стар' WHERE LID = 0");
    const std::string layer = folder_ + "000/";
    Exec(layer,
         "INSERT INTO UO (PrimitiveType, UserIndex, ViewIndex, Code, \"Group\", LabelsMask, Name) "
         "VALUES (0, 7, 0, '7', 0, 0, 'стар етикет')");
    Exec(layer, "UPDATE UO SET Name = 'старо име', \"Group\" = 5 WHERE PrimitiveType = 3 AND UserIndex = 0");
    Exec(layer, "DELETE FROM UO WHERE PrimitiveType = 4 AND UserIndex = 4");
    Exec(layer + "SemanticData/", "ALTER TABLE IMOTI DROP COLUMN COMMENT");
    SetStoredVersion(folder_, "2003.5.0.0");
    onMessage_ = [](const std::string& text) {
      if (text.rfind("Обновлението", 0) != 0) return;
      // The log is shown modally after the result: the user reads it and presses OK.
      QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* dialog = dynamic_cast<TUpdateMapDlg*>(w); dialog && dialog->isVisible())
            dialog->findChild<QPushButton*>("btnOK")->click();
      });
    };
  }

  std::string folder_;
};

TEST_F(UpdateMapTest, OlderMapIsUpgradedAndOpens) {
  const auto templateClasses = Classes((program_ / "UO/000/").string());
  answers_ = {MessageBoxes::IDYES};
  CMapDocument& map = OpenMap(folder_);
  EXPECT_TRUE(map.Opened());
  EXPECT_TRUE(Said("Обектът е създаден с по-стара версия на програмата. Желаете ли да го обновите?"));
  EXPECT_TRUE(Said("Обновлението завърши успешно"));

  std::vector<LayerRow> expected;
  for (int lid : {0, 1, 2, 4, 5, 7, 16, 18, 19})
    expected.push_back({lid, LayerKindTable[lid].name, std::string("./") + LayerKindTable[lid].folder});
  expected.push_back({25, "Чужд слой", "./025/"});
  EXPECT_EQ(LayerList(folder_), expected);

  auto classes = Classes(folder_ + "000/");
  EXPECT_EQ(classes.count({0, 7}), 0u) << "label classes the templates lack are gone";
  EXPECT_EQ(classes.at({3, 0}).substr(0, 4), templateClasses.at({3, 0}).substr(0, 4)) << "view and code";
  EXPECT_NE(classes.at({3, 0}).find(" 5 "), std::string::npos) << "the group stays";
  EXPECT_NE(classes.at({3, 0}).find("Поземлен имот"), std::string::npos);
  EXPECT_EQ(classes.at({4, 4}), templateClasses.at({4, 4})) << "a missing class comes with all its fields";
  const auto fields = db::Database::open(folder_ + "000/SemanticData/")->fieldDefs("IMOTI");
  EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [](const db::FieldDef& f) { return f.name == "COMMENT"; }));

  // Written with this version at close: no question the next time.
  ASSERT_TRUE(manager_->CloseDocument(false));
  messages_.clear();
  answers_.clear();
  EXPECT_TRUE(OpenMap(folder_).Opened());
  EXPECT_FALSE(Said("по-стара версия"));
}

TEST_F(UpdateMapTest, NoToTheQuestionOpensTheMapAsItIs) {
  const auto before = LayerList(folder_);
  answers_ = {MessageBoxes::IDNO};
  EXPECT_TRUE(OpenMap(folder_).Opened());
  EXPECT_EQ(LayerList(folder_), before);
  EXPECT_FALSE(Said("Обновлението"));
}

TEST_F(UpdateMapTest, FailedUpgradeLeavesTheMapAsItWas) {
  // A cadastre database that lacks a table no upgrade can make.
  Exec(folder_ + "000/SemanticData/", "DROP TABLE PRAVA");
  const auto list = LayerList(folder_);
  const auto classes = Classes(folder_ + "000/");
  answers_ = {MessageBoxes::IDYES};
  CMapDocument* document = manager_->NewDocument();
  try {
    document->Open(folder_);
    ADD_FAILURE() << "opened";
  } catch (const EMapDocument& e) {
    EXPECT_NE(e.Message().find("Обновлението не завърши успешно"), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(Said("Обновлението не завърши успешно"));
  EXPECT_FALSE(document->Opened());
  EXPECT_EQ(LayerList(folder_), list);
  EXPECT_EQ(Classes(folder_ + "000/"), classes);
  // The question comes again next time; declined, the map is refused at open all the same, since
  // its layer's database lacks a table.
  ASSERT_TRUE(manager_->CloseDocument(true));
  messages_.clear();
  answers_ = {MessageBoxes::IDNO};
  document = manager_->NewDocument();
  try {
    document->Open(folder_);
    ADD_FAILURE() << "opened";
  } catch (const EMapDocument& e) {
    EXPECT_NE(e.Message().find("липсва таблицата PRAVA"), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(Said("по-стара версия"));
  EXPECT_FALSE(document->Opened());
}

TEST_F(UpdateMapTest, NewerMapIsRefusedAndNeverDowngraded) {
  SetStoredVersion(folder_, "2999.0.0.0");
  const std::string tvm = ReadBytes(folder_ + "Map.tvm");
  CMapDocument* document = manager_->NewDocument();
  try {
    document->Open(folder_);
    ADD_FAILURE() << "opened";
  } catch (const EMapDocument& e) {
    EXPECT_NE(e.Message().find("по-нова версия"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(Said("по-стара версия"));
  ASSERT_TRUE(manager_->CloseDocument(false));
  EXPECT_EQ(ReadBytes(folder_ + "Map.tvm"), tvm);
}

TEST_F(UpdateMapTest, UpgradeGivesSymbolsTheWindowsOfTheirOutlines) {
  // A symbol whose stored window an older version left far too wide.
  {
    TLayer layer((folder_ + "000/").c_str(), 0);
    layer.BeginRedaction(TLayer::WindToQuad({0, 0, 1000, 1000}), "");
    auto* sb = static_cast<TPrimitiveSB*>(layer.Get_Prim(prim_kind::Symbol));
    sb->InsertRecord();
    sb->Set_Pos({500, 500});
    sb->Set_UserIndex(1);
    sb->Set_Window({400, 400, 600, 600});
    sb->PostRecord(true, true);
    layer.ApplyRedaction();
  }
  answers_ = {MessageBoxes::IDYES};
  CMapDocument& map = OpenMap(folder_);
  ASSERT_TRUE(map.Opened());
  EXPECT_TRUE(Said("Обновлението завърши успешно"));
  auto* sb = static_cast<TPrimitiveSB*>(map.Map.GetLayer(0)->Get_Prim(prim_kind::Symbol));
  sb->Set_PrimaryKey(false);
  ASSERT_TRUE(sb->Table().first());
  // Without a map view's drawer the outline is the layer database's square of 2 around the point,
  // stored as its integer quad.
  const TUWindow w = sb->Get_Window();
  const TUWindow square = TLayer::QuadToWind(TLayer::WindToQuad({499, 499, 501, 501}));
  EXPECT_EQ(std::vector<double>({w.XMin, w.YMin, w.XMax, w.YMax}),
            std::vector<double>({square.XMin, square.YMin, square.XMax, square.YMax}));
  EXPECT_FALSE(map.Map.GetLayer(0)->Get_InRedaction());
}

TEST(UpdateMapDlgTest, LayerKindsByFolder) {
  const struct {
    const char* folder;
    int row;
    const char* name;
  } cases[] = {{"000", 0, "Кадастър действителен"},
               {"007/", 7, "Лесоустройствен план"},
               {"019", 19, "Проводи"},
               {"020", -1, ""},
               {"000 копие", -1, ""},
               {"", -1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(TUpdateMapDlg::GetLayerKindByFolder(c.folder), c.row) << c.folder;
    EXPECT_EQ(TUpdateMapDlg::GetLayerNameByFolder(c.folder), c.name) << c.folder;
  }
}

}  // namespace update_map_test
