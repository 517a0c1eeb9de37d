// The map: its layer list in "MP.db" saved and opened again with relative paths, layer items of
// missing folders, paths that leave the map folder, layer ids, the extent and the host handlers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layerstore/cache.h"
#include "layerstore/layer_errors.h"
#include "map_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/exception.h"

namespace map_test {

using namespace map_test;

// Reads the map's table directly, past TMap, as id, name and path in stored order. An empty table
// gives an empty list.
std::vector<std::tuple<int, std::string, std::string>> StoredList(const std::string& folder) {
  db::Table t(db::Database::open(folder), TMap::kLayerTable);
  t.open();
  std::vector<std::tuple<int, std::string, std::string>> rows;
  for (bool more = t.first(); more; more = t.next())
    rows.emplace_back(static_cast<int>(t.field(0).asInt()), t.field(1).asString(),
                      t.field(2).asString());
  return rows;
}

// Writes the paths just as given, without the checks that Save makes, so a test can store a list
// that the map itself would refuse to write.
void WriteList(const std::string& folder,
               const std::vector<std::tuple<int, std::string, std::string>>& rows) {
  TMap::CreateTables(folder);
  db::Table t(db::Database::open(folder), TMap::kLayerTable);
  t.open();
  for (const auto& [lid, name, path] : rows) {
    t.append();
    t.field(0).setInt(lid);
    t.field(1).setString(name);
    t.field(2).setString(path);
    t.post();
  }
}

class MapTest : public MapFixture {};

// Takes one list through save, close, open and a second save. One of its three entries has no
// layer behind it, to show that such an entry is kept and does not stop the others.
TEST_F(MapTest, SaveStoresSubFolderLayersRelativeAndOpenFindsThemAgain) {
  MakeLayer(folder_ + "000/");
  MakeLayer(folder_ + "001/");
  // The closing slash is left out on purpose; the stored path has it all the same.
  EXPECT_TRUE(map_->AddLayer(5, "Кадастър", folder_ + "000"));
  EXPECT_TRUE(map_->AddLayer(3, "Регулация", folder_ + "001/"));
  // False says that no layer was opened. The entry joins the list even so, and is saved with it.
  EXPECT_FALSE(map_->AddLayer(7, "Празен", folder_ + "002/"));  // no layer there
  map_->Save(folder_);
  // Rows keep the order in which the layers were added, 5, 3, 7, and are not sorted by id.
  EXPECT_EQ(StoredList(folder_),
            (std::vector<std::tuple<int, std::string, std::string>>{
                {5, "Кадастър", "./000/"}, {3, "Регулация", "./001/"}, {7, "Празен", "./002/"}}));

  map_->Close();
  EXPECT_EQ(map_->Layers->Count(), 0);
  EXPECT_TRUE(map_->Get_Folder().empty());

  map_->Open(folder_, 0);
  ASSERT_EQ(map_->Layers->Count(), 3);
  EXPECT_EQ(map_->Layers->Name(0), "Кадастър");
  ASSERT_NE(map_->GetLayer(5), nullptr);
  ASSERT_NE(map_->GetLayer(3), nullptr);
  EXPECT_EQ(map_->GetLayer(5)->LID, 5);
  // An opened layer knows its id and the map that holds it.
  EXPECT_EQ(map_->GetLayer(5)->Map, map_.get());
  EXPECT_EQ(map_->GetLayerName(map_->GetLayer(3)), "Регулация");
  // An entry without a layer still has an item, but its Layer() is null and it is neither visible
  // nor selectable. Code that walks the items has to test for that.
  TLayerItem* missing = map_->GetLayerItem(7);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->Layer(), nullptr);
  EXPECT_EQ(missing->Visible, 0);
  EXPECT_EQ(missing->Selectable, 0);
  // Nine kind items in drawing order, each with its cache; tiles and images keep no blocks.
  TLayerItem* item = map_->GetLayerItem(5);
  ASSERT_EQ(item->Count(), 9);
  // Item and Name go by position in this order, not by kind number: position 2 is kind 1, the
  // chains. Tiles come first, so everything else is drawn over them.
  const int order[] = {7, 3, 1, 2, 4, 0, 5, 6, 8};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(item->Item(i)->Kind, order[i]);
    EXPECT_EQ(item->Item(i)->Cache->NoData, order[i] == 7 || order[i] == 8);
  }
  EXPECT_EQ(item->Name(2), "Вериги");
  // The names a user reads in the kind list: Bulgarian, the embedded images too.
  const std::vector<std::string> names = {"Растер",  "Полигони", "Вериги",    "Възли",   "Символи",
                                          "Етикети", "Текстове", "Гео мрежа", "Картинки"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(item->Name(i), names[i]) << i;
  // GetPrimitiveByType goes by kind number instead of position. Nodes start hidden, chains shown.
  EXPECT_EQ(item->GetPrimitiveByType(2)->Visible, 0);
  EXPECT_EQ(item->GetPrimitiveByType(1)->Visible, 1);

  // Saving into its own folder again keeps the list whole.
  map_->Save(folder_);
  EXPECT_EQ(StoredList(folder_).size(), 3u);
  EXPECT_TRUE(TMap::IsMapExist(folder_));
  EXPECT_TRUE(TMap::IsMapExist(""));
  // A folder that holds a layer is not a map for that reason.
  EXPECT_FALSE(TMap::IsMapExist(folder_ + "000"));
}

// A layer whose kind table is gone or damaged is named, with the table, by the map that opens
// without it; the other layers open.
TEST_F(MapTest, ALayerThatCannotBeOpenedIsNamed) {
  // The statement that breaks one layer, and the table name its failure message must contain.
  struct Case {
    const char* name;
    const char* sql;
    const char* why;
  };
  const Case cases[] = {
      {"missing", "DROP TABLE TX", "TX"},
      {"damaged", "ALTER TABLE CH RENAME COLUMN Info TO Other", "CH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLayer(folder_ + "000/");
    MakeLayer(folder_ + "001/");
    map_->AddLayer(5, "Кадастър", folder_ + "000");
    map_->AddLayer(3, "Регулация", folder_ + "001");
    map_->Save(folder_);
    // The map is closed before the table is changed, so that the next Open has to meet the damage.
    map_->Close();
    db::Query(db::Database::open(folder_ + "001/"), c.sql).exec();
    map_->Open(folder_, 0);
    ASSERT_EQ(1u, map_->OpenFailures().size());
    const std::string& failure = map_->OpenFailures().front();
    // A reverse search limited to position 0 succeeds only if the text starts with the prefix.
    // What follows the prefix is the reason, searched for the table name below.
    EXPECT_EQ(0u,
              failure.rfind("Слоят 'Регулация' (" + folder_ + "001/) не може да бъде отворен: ", 0))
        << failure;
    EXPECT_NE(std::string::npos, failure.find(c.why)) << failure;
    EXPECT_NE(nullptr, map_->GetLayer(5));
    EXPECT_EQ(nullptr, map_->GetLayer(3));
    map_->Close();
    // Failures belong to one opening, and closing clears them.
    EXPECT_TRUE(map_->OpenFailures().empty());
    // Both cases use the same layer folders, so the second needs them gone to start with whole
    // tables.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
}

TEST_F(MapTest, PathsThatLeaveTheMapFolderAreRefused) {
  // The layer outside really exists, so the refusals below are due to the path and not to a
  // missing layer.
  MakeLayer(root_.string() + "/outside/");
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"relative upwards", "./../outside/"},
      {"absolute elsewhere", root_.string() + "/outside/"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    // The pointer difference is the index of the case, giving the folders m-0, m-1 and m-2. All
    // lie beside "outside", which makes "./../outside/" lead there.
    const std::string map = root_.string() + "/m-" + std::to_string(&c - cases) + "/";
    std::filesystem::create_directories(map);
    folders_.push_back(map);
    WriteList(map, {{1, "Слой", c.path}});
    TMap m;
    try {
      m.Open(map, 0);
      ADD_FAILURE() << c.name << ": opened";
    } catch (const Exception& e) {
      // One bad path refuses the whole map, whereas a layer that is missing or damaged only leaves
      // its own entry without a layer.
      EXPECT_EQ(e.HelpContext(), layer_error::kMapOpen) << c.name;
      if (!c.path.empty()) {
        EXPECT_NE(e.Message().find(c.path), std::string::npos) << c.name;
      }
    }
  }
}

// A layer outside the map folder can be added and used, but not saved. The throwing Save must
// leave the earlier rows whole, so the list may not be emptied before all its paths are accepted.
TEST_F(MapTest, AFailedSaveKeepsTheStoredList) {
  MakeLayer(folder_ + "000/");
  ASSERT_TRUE(map_->AddLayer(1, "Вътре", folder_ + "000/"));
  map_->Save(folder_);
  const auto before = StoredList(folder_);
  MakeLayer(root_.string() + "/outside/");
  ASSERT_TRUE(map_->AddLayer(2, "Вън", root_.string() + "/outside/"));
  EXPECT_THROW(map_->Save(folder_), Exception);
  EXPECT_EQ(StoredList(folder_), before);
}

TEST_F(MapTest, LayerIdsAndRemoval) {
  for (int lid : {1001, 1003}) ASSERT_FALSE(map_->AddLayer(lid, "x", folder_ + "none/"));
  // The id 1000 is not kept as given: the layer is found under 1002, the first number after 1000
  // that 1001 and 1003 leave free.
  map_->AddLayer(1000, "нов", folder_ + "none/");
  EXPECT_GE(map_->Layers_Find(1002), 0);
  // AddLayer returns false both for a taken id and for a folder without a layer. The count tells
  // them apart: it stays at 3, so nothing was added.
  EXPECT_FALSE(map_->AddLayer(1003, "втори", folder_ + "other/"));
  EXPECT_EQ(map_->Layers->Count(), 3);
  EXPECT_TRUE(map_->RemoveLayer(1002));
  EXPECT_FALSE(map_->RemoveLayer(1002));
  EXPECT_EQ(map_->Layers->Count(), 2);
  // This layer was opened outside the map, and the map hands out no objects for a layer it does
  // not hold.
  TLayer stranger((MakeLayer(folder_ + "s/")).c_str(), 0);
  EXPECT_EQ(map_->GetPrim(&stranger, 1), nullptr);
}

TEST_F(MapTest, UpdateLayerReopensFromTheNewPath) {
  MakeLayer(folder_ + "a/");
  MakeLayer(folder_ + "b/");
  ASSERT_TRUE(map_->AddLayer(4, "А", folder_ + "a/"));
  TLayer* before = map_->GetLayer(4);
  // A path without a layer changes nothing: the old name stays and the old layer remains in use.
  EXPECT_FALSE(map_->UpdateLayer(4, "Б", folder_ + "none/"));
  EXPECT_EQ(map_->Layers->Name(0), "А");
  // With an unchanged path only the name is replaced. The layer object stays the same, so pointers
  // to it remain good.
  EXPECT_TRUE(map_->UpdateLayer(4, "Б", folder_ + "a/"));
  EXPECT_EQ(map_->GetLayer(4), before);
  EXPECT_TRUE(map_->UpdateLayer(4, "Б", folder_ + "b/"));
  EXPECT_EQ(map_->Layers->Name(0), "Б");
  EXPECT_EQ(std::string(map_->GetLayer(4)->Get_Path()).find(folder_ + "b"), 0u);
  EXPECT_FALSE(map_->UpdateLayer(9, "В", folder_ + "b/"));
}

TEST_F(MapTest, ExtentJoinsVisibleLayersWithAMargin) {
  MakeLayer(folder_ + "a/");
  MakeLayer(folder_ + "b/");
  ASSERT_TRUE(map_->AddLayer(1, "А", folder_ + "a/"));
  ASSERT_TRUE(map_->AddLayer(2, "Б", folder_ + "b/"));
  map_->UpdateExtent(false);
  // The layers were created with a window of 0 to 1000, but the extent comes from their objects,
  // and there are none yet.
  EXPECT_TRUE(TLayer::IsEmptyExtent(map_->Get_Extent()));
  Fill(*map_->GetLayer(1), [](Maker& m) { m.Chain({{0.5, 0.5}, {99.5, 49.5}}); });
  Fill(*map_->GetLayer(2), [](Maker& m) { m.Chain({{5000.5, 5000.5}, {6000.5, 6000.5}}); });
  // The hidden layer is left out when the argument is false and joined in when it is true.
  map_->GetLayerItem(2)->Visible = 0;
  map_->UpdateExtent(false);
  const TUWindow e = map_->Get_Extent();
  // The chain's quad is {0, 0, 100, 50}, and each side moves out by 2 percent of the extent: 2
  // across and 1 down, giving -2, -1, 102 and 51.
  EXPECT_DOUBLE_EQ(e.XMin, -2);
  EXPECT_DOUBLE_EQ(e.YMin, -1);
  EXPECT_DOUBLE_EQ(e.XMax, 102);
  EXPECT_DOUBLE_EQ(e.YMax, 51);
  map_->UpdateExtent(true);
  EXPECT_GT(map_->Get_Extent().XMax, 6001);
}

TEST_F(MapTest, HostHandlers) {
  unsigned style = 1;
  unsigned char align = 0, decoration = 0;
  double rot = 0;
  TUPoint anchor{0, 0};
  std::string text = "стар";
  // With no handler set, the text is cleared, so the old value cannot pass for a generated one.
  map_->FireGenLBString(nullptr, 1, anchor, style, align, rot, decoration, text);
  EXPECT_TRUE(text.empty());
  // The handler answers through its reference arguments, and what it sets reaches the caller's
  // variables.
  map_->OnGenLBString = [](TPrimitive*, unsigned char type, TUPoint&, unsigned& s, unsigned char&,
                           double&, unsigned char&, std::string& t) {
    s = 9;
    t = "№" + std::to_string(type);
  };
  map_->FireGenLBString(nullptr, 3, anchor, style, align, rot, decoration, text);
  EXPECT_EQ(text, "№3");
  EXPECT_EQ(style, 9u);
  // The handler sets a text and then throws. The exception stops at the map, and the half-made
  // text is dropped.
  map_->OnGenLBString = [](TPrimitive*, unsigned char, TUPoint&, unsigned&, unsigned char&, double&,
                           unsigned char&, std::string& t) {
    t = "половин";
    throw Exception("отказ");
  };
  map_->FireGenLBString(nullptr, 3, anchor, style, align, rot, decoration, text);
  EXPECT_TRUE(text.empty());
  map_->OnGenPrimitive = [](TPrimitive*) { throw Exception("отказ"); };
  EXPECT_NO_THROW(map_->FireGenPrimitive(nullptr));
}

// Entries are matched by id: 1 is known, so it takes the new name and path, while 2 is added. The
// result is two layers, not three.
TEST_F(MapTest, ImportMergesAnotherMapsList) {
  MakeLayer(folder_ + "a/");
  MakeLayer(folder_ + "b/");
  ASSERT_TRUE(map_->AddLayer(1, "А", folder_ + "a/"));
  const std::string other = root_.string() + "/other/";
  std::filesystem::create_directories(other);
  // WriteList opens a database in this folder, so it is listed by hand for TearDown to disconnect.
  folders_.push_back(other);
  MakeLayer(other + "c/");
  MakeLayer(other + "d/");
  WriteList(other, {{1, "Преименуван", "./c/"}, {2, "Нов", "./d/"}});
  map_->Import(other);
  ASSERT_EQ(map_->Layers->Count(), 2);
  EXPECT_EQ(map_->Layers->Name(0), "Преименуван");
  // The relative path "./c/" is resolved against the folder of the imported map, not against this
  // map's own.
  EXPECT_EQ(map_->GetLayerItem(1)->Path.find(other + "c"), 0u);  // opened again from there
  ASSERT_NE(map_->GetLayer(2), nullptr);
  EXPECT_EQ(map_->GetLayer(2)->LID, 2);
  EXPECT_EQ(map_->GetLayer(2)->Map, map_.get());
}

}  // namespace map_test
