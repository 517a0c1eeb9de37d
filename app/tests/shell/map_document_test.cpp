// The map document on real map folders: a new map is made whole or not at all, also when the
// program is killed meanwhile, an open map is checked before it is used (its used layers and their
// semantic databases too), layers are made on first use with the user's consent, temporary
// layers go with the document, and redactions are reported to the views, also when leaving the
// map with an open one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/semantic/common/sd_base_cap.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/user_objects.h"
#include "map_document_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "raw_table_sql.h"

namespace fs = std::filesystem;

namespace map_document_test {

using namespace shell_test;

int RowCount(const std::string& folder, const char* table) {
  db::Table t(db::Database::open(folder), table);
  t.open();
  return t.recordCount();
}

std::vector<int> LayerListLids(const std::string& folder) {
  std::vector<int> lids;
  db::Table t(db::Database::open(folder), TMap::kLayerTable);
  t.open();
  for (bool more = t.first(); more; more = t.next()) lids.push_back(static_cast<int>(t.field(0).asInt()));
  return lids;
}

TEST_F(MapDocumentTest, NewMapHasTheWholeFolderAndIsKnown) {
  CMapDocument& map = NewMap();
  const std::string folder = map.Path;
  EXPECT_TRUE(map.Opened());
  EXPECT_EQ(map.CurrentLID(), 0);
  EXPECT_TRUE(fs::exists(folder + "Map.tvm"));
  EXPECT_EQ(LayerListLids(folder), (std::vector<int>{0, 1, 2, 4, 5, 7, 16, 18, 19}));
  EXPECT_EQ(RowCount(folder, "FT"), 1);
  EXPECT_EQ(RowCount(folder, "Intersections"), 0);
  // Only layer 0 is made now, with the cadastre templates and its semantic database.
  EXPECT_TRUE(fs::exists(folder + "000/Layer.bin"));
  EXPECT_FALSE(fs::exists(folder + "001"));
  EXPECT_EQ(RowCount(folder + "000/", "UO"), RowCount((program_ / "UO/000/").string(), "UO"));
  EXPECT_TRUE(db::Database::open(folder + "000/SemanticData/")->tableExists("IMOTI"));
  ASSERT_EQ(config_->Maps.size(), 1u);
  EXPECT_EQ(config_->Maps[0]->Path, folder);
  EXPECT_TRUE(fs::exists(config_->FileName()));

  // Closed and opened again: the same map, its current layer, no question asked.
  ASSERT_TRUE(manager_->CloseDocument(false));
  messages_.clear();
  CMapDocument& again = OpenMap(folder);
  EXPECT_TRUE(again.Opened());
  EXPECT_EQ(again.Name, "Тестова карта");
  EXPECT_EQ(again.CurrentLID(), 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MapDocumentTest, MissingAttributesAreRefusedBeforeAnythingIsMade) {
  CMapDocument* document = manager_->NewDocument();
  document->EKNM = 68134;
  EXPECT_THROW(document->Create(nullptr), EMapDocument);
  EXPECT_TRUE(MapFolders().empty());
}

// A map document whose default layers fail at a chosen step, after layer 0 exists.
class FailingDocument : public _CAppMapDocument {
public:
  using _CAppMapDocument::_CAppMapDocument;
  void CreateDefaultLayers(const TLayerCreatePrms* prms) override {
    _CAppMapDocument::CreateDefaultLayers(prms);
    throw Exception("диск пълен");
  }
};

TEST_F(MapDocumentTest, FailedCreationLeavesNoFolderAndNoKnownMap) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<std::unique_ptr<CMapDocument>()> make;
    const char* message;
  };
  auto plain = [this] { return std::make_unique<_CAppMapDocument>(*config_, manager_.get()); };
  const Case cases[] = {
      {"maps root is a file", [this] { std::ofstream(dir_ / "maps") << "x"; }, plain,
       "Грешка при създаването на директория"},
      {"no templates", [this] { fs::remove_all(program_ / "UO"); }, plain, "Грешка при копиране на таблицата UO"},
      {"failure after layer 0", [] {}, [this] { return std::make_unique<FailingDocument>(*config_, manager_.get()); },
       "диск пълен"},
      {"configuration cannot be written", [this] { fs::create_directories(config_->FileName()); }, plain,
       "Грешка при запис на конфигурацията."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "maps");
    fs::remove_all(config_->FileName());
    c.arrange();
    auto document = c.make();
    document->Init();
    document->Name = "Карта";
    document->EKNM = 100;
    try {
      document->Create(nullptr);
      ADD_FAILURE() << "created";
    } catch (const EMapDocument& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(document->Opened());
    if (fs::is_directory(dir_ / "maps")) {
      EXPECT_TRUE(MapFolders().empty());
    }
    EXPECT_TRUE(config_->Maps.empty());
    if (!fs::exists(program_ / "UO")) {
      ASSERT_GT(CopyFolder(ExecutableFolder() / "UO", program_ / "UO", "*"), 0);
    }
  }
}

TEST_F(MapDocumentTest, DamagedMapIsRefusedAndNotOpenedHalf) {
  const std::string folder = NewMap().Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::function<void()> repair;
    const char* message;
  };
  const std::string tvm = ReadBytes(folder + "Map.tvm");
  const std::string layerBin = ReadBytes(folder + "000/Layer.bin");
  const Case cases[] = {
      {"attribute file cut off", [&] { std::ofstream(folder + "Map.tvm") << tvm.substr(0, tvm.size() / 2); },
       [&] { std::ofstream(folder + "Map.tvm", std::ios::binary) << tvm; }, "Map.tvm"},
      {"layer file of layer 0 damaged", [&] { std::ofstream(folder + "000/Layer.bin") << "x"; },
       [&] { std::ofstream(folder + "000/Layer.bin", std::ios::binary) << layerBin; }, "Кадастър действителен"},
      {"layer record table gone", [&] { db::Query(db::Database::open(folder + "000/"), "DROP TABLE LR").exec(); },
       [] {}, "Кадастър действителен"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    CMapDocument* document = manager_->NewDocument();
    try {
      document->Open(folder);
      ADD_FAILURE() << "opened";
    } catch (const EMapDocument& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(document->Opened());
    EXPECT_EQ(document->Map.Layers->Count(), 0);
    EXPECT_EQ(document->CurrentLayer, nullptr);
    ASSERT_TRUE(manager_->CloseDocument(true));
    c.repair();
  }
}

// A map document that kills its own program at one step of making a map.
class KilledDocument : public _CAppMapDocument {
public:
  KilledDocument(CConfig& config, CreationStep at) : _CAppMapDocument(config, nullptr), at_(at) {}
  static constexpr CreationStep kSteps[] = {CreationStep::LayerMade, CreationStep::Built, CreationStep::Placed};
  static constexpr CreationStep kInsideLayer = CreationStep::LayerDatabaseMade;

protected:
  void CreationStepReached(CreationStep step) override {
    if (step == at_) kill(getpid(), SIGKILL);
  }

private:
  CreationStep at_;
};

TEST_F(MapDocumentTest, CreationKilledAtAnyStepLeavesNoHalfMap) {
  for (std::size_t step = 0; step < std::size(KilledDocument::kSteps); ++step) {
    SCOPED_TRACE(step);
    fs::remove_all(dir_ / "maps");
    fs::remove_all(config_->FileName());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KilledDocument document(*config_, KilledDocument::kSteps[step]);
      document.Init();
      document.Name = "Карта";
      document.EKNM = 100;
      document.Create(nullptr);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed at the step";

    // Whatever is left under the maps root: a folder being built is refused, any other opens
    // whole; the configuration knows no map.
    const std::vector<fs::path> folders = MapFolders();
    ASSERT_EQ(folders.size(), 1u);
    const bool building = folders[0].extension() == CMapDocument::kBuildFolderSuffix;
    EXPECT_EQ(building, KilledDocument::kSteps[step] != KilledDocument::kSteps[2]);
    CMapDocument* document = manager_->NewDocument();
    try {
      document->Open(folders[0].string());
      EXPECT_FALSE(building) << "a folder being built opened";
      EXPECT_NE(document->Map.GetLayer(0), nullptr);
    } catch (const EMapDocument& e) {
      EXPECT_TRUE(building) << e.Message();
      EXPECT_NE(e.Message().find("не е завършило"), std::string::npos) << e.Message();
    }
    ASSERT_TRUE(manager_->CloseDocument(true));
    CConfig written(program_);
    written.Load();
    EXPECT_TRUE(written.Maps.empty());
  }
}

// A layer made on first use, the program killed after the layer's own database and before its
// semantic one: the map opens as if the layer were never made, and makes it whole when asked.
TEST_F(MapDocumentTest, ALayerKilledHalfMadeIsGoneWhenTheMapOpens) {
  std::string folder;
  {
    CMapDocument& map = NewMap();
    folder = map.Path;
    ASSERT_TRUE(manager_->CloseDocument(true));
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KilledDocument document(*config_, KilledDocument::kInsideLayer);
    document.Init();
    document.Open(folder);
    document.GetLayer(1, true);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed inside the layer";
  ASSERT_TRUE(fs::exists(folder + "001/Layer.bin"));
  ASSERT_FALSE(fs::exists(folder + "001/SemanticData/tables.sqlite"));

  CMapDocument& map = OpenMap(folder);
  EXPECT_TRUE(map.Opened());
  EXPECT_EQ(map.Map.GetLayer(1), nullptr);
  EXPECT_FALSE(fs::exists(folder + "001"));
  ASSERT_NE(map.GetLayer(1, true), nullptr);
  EXPECT_TRUE(fs::exists(folder + "001/SemanticData/tables.sqlite"));
  EXPECT_FALSE(fs::exists(folder + "001/" + CMapDocument::kLayerIncompleteMarker));
  ASSERT_TRUE(manager_->CloseDocument(true));
  EXPECT_TRUE(OpenMap(folder).Map.GetLayer(1) != nullptr);
  ASSERT_TRUE(manager_->CloseDocument(true));
}

TEST_F(MapDocumentTest, DamagedLayerFoldersAreRefusedNamingTheLayer) {
  std::string folder;
  {
    CMapDocument& map = NewMap();
    folder = map.Path;
    answers_ = {MessageBoxes::IDYES};
    ASSERT_TRUE(map.SetCurrentLayer(1, false));
    ASSERT_TRUE(map.BeginRedaction({0, 0, 1000, 1000}));
    PlaceLine(*map.CurrentLayer, {10, 10}, {500, 500});
    ASSERT_TRUE(map.ApplyRedaction());
    ASSERT_TRUE(map.SetCurrentLayer(0, true));
    ASSERT_TRUE(manager_->CloseDocument(true));
  }
  const fs::path pristine = dir_ / "pristine";
  fs::copy(folder, pristine, fs::copy_options::recursive);
  const std::string first = "000/SemanticData/tables.sqlite", history = "001/SemanticData/tables.sqlite";
  const std::string semantic = "Семантичната БД на слоя 'Кадастър действителен'";
  const std::string historySemantic = "Семантичната БД на слоя 'Кадастър стар (история)'";
  const std::string historyLayer = "Слоят 'Кадастър стар (история)'";
  auto olderAttributes = [&] {
    // The attribute file of an older version: no list of made layers, layer 1 current.
    CMapDocAttributes attributes;
    attributes.Path = folder;
    attributes.LoadAttributes();
    attributes.UsedLayers.clear();
    attributes.SaveAttributes(1);
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> parts;  // of the refusal; none: the map opens whole
  };
  const Case cases[] = {
      {"healthy", [] {}, {}},
      {"garbage table file",
       [&] { std::ofstream(folder + first) << "това не е база данни"; },
       {semantic, "не може да бъде прочетен"}},
      {"zeroed table file",
       [&] { std::ofstream(folder + history, std::ios::binary) << std::string(fs::file_size(folder + history), '\0'); },
       {historySemantic, "липсва таблицата"}},  // the engine reads a zeroed file as an empty one
      {"table file gone", [&] { fs::remove(folder + history); }, {historySemantic, "липсва файлът"}},
      {"register table gone",
       [&] { db::Query(db::Database::open(folder + "001/SemanticData/"), "DROP TABLE IMOTI").exec(); },
       {historySemantic, "липсва таблицата IMOTI"}},
      {"semantic folder gone",
       [&] { fs::remove_all(folder + "001/SemanticData"); },
       {historySemantic, "липсва папката"}},
      {"garbage PAD table file",
       [&] { std::ofstream(folder + "000/SemanticData/PAD/tables.sqlite") << "това не е база данни"; },
       {"PAD базата данни на слоя 'Кадастър действителен'", "не може да бъде прочетен"}},
      {"PAD table gone",
       [&] { db::Query(db::Database::open(folder + "000/SemanticData/PAD/"), "DROP TABLE PERSONS").exec(); },
       {"PAD базата данни", "липсва таблицата PERSONS"}},
      {"garbage layer table file",
       [&] { std::ofstream(folder + "001/tables.sqlite") << "това не е база данни"; },
       {historyLayer}},
      {"used layer folder gone", [&] { fs::remove_all(folder + "001"); }, {historyLayer, "липсва папката на слоя"}},
      {"older attribute file, current layer folder gone",
       [&] {
         olderAttributes();
         fs::remove_all(folder + "001");
       },
       {historyLayer, "липсва папката на слоя"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::copy(pristine, folder, fs::copy_options::recursive);
    c.damage();
    CMapDocument* document = manager_->NewDocument();
    try {
      document->Open(folder);
      EXPECT_TRUE(c.parts.empty()) << "opened";
      TLayer* history = document->Map.GetLayer(1);
      EXPECT_TRUE(history && history->Get_CH()->GetPrimitivesCount() == 1) << "layer 1 and its chain";
      EXPECT_EQ(document->Map.GetLayer(2), nullptr) << "a layer not used so far";
    } catch (const EMapDocument& e) {
      EXPECT_FALSE(c.parts.empty()) << e.Message();
      for (const std::string& part : c.parts) EXPECT_NE(e.Message().find(part), std::string::npos) << e.Message();
      EXPECT_FALSE(document->Opened());
      EXPECT_EQ(document->Map.Layers->Count(), 0);
    }
    ASSERT_TRUE(manager_->CloseDocument(true));
  }
}

// Every file under the folder with its bytes: what a refused open must leave as it was.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return files;
}

// A table that lost, renamed or retyped a field, a missing table and a missing table file, in the
// map's own tables, in a layer's and in its register: each refused naming the file, the table and
// the field, the map left closed and every file as it was.
TEST_F(MapDocumentTest, DamagedTablesAreRefusedNamingTheFileTheTableAndTheField) {
  const std::string folder = NewMap().Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  const fs::path pristine = dir_ / "pristine";
  fs::copy(folder, pristine, fs::copy_options::recursive);
  const std::string map = folder, layer = folder + "000/", cadastre = folder + "000/SemanticData/";
  const std::string retype = "UPDATE sqlite_master SET sql = replace(sql, ";
  struct Case {
    const char* what;
    std::string folder, sql;  // run on the table file of the folder; none: the file is removed
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"register field dropped", cadastre, "ALTER TABLE IMOTI DROP COLUMN COMMENT", {"IMOTI", "\"COMMENT\""}},
      {"register field renamed",
       cadastre,
       "ALTER TABLE IMOTI RENAME COLUMN COMMENT TO REMARK",
       {"IMOTI", "\"COMMENT\""}},
      {"register field renamed to nothing",
       cadastre,
       "ALTER TABLE IMOTI RENAME COLUMN FULLADDR TO \"\"",
       {"IMOTI", "\"FULLADDR\""}},
      {"register field retyped",
       cadastre,
       retype + "'\"GRAREA\" FLOAT', '\"GRAREA\" VARCHAR(10)') WHERE name = 'IMOTI'",
       {"IMOTI", "\"GRAREA\"", "String", "Float"}},
      {"register table gone", cadastre, "DROP TABLE IMOTI", {"IMOTI"}},
      {"register file gone", cadastre, "", {}},
      {"kind field dropped", layer, "ALTER TABLE CH DROP COLUMN CHPGinfo", {"CH", "\"CHPGinfo\""}},
      {"kind field renamed", layer, "ALTER TABLE CH RENAME COLUMN CHtype TO CHkind", {"CH", "\"CHtype\""}},
      {"kind field retyped",
       layer,
       retype + "'\"CHtype\" SMALLINT', '\"CHtype\" FLOAT') WHERE name = 'CH'",
       {"CH", "\"CHtype\"", "Float", "SmallInt"}},
      {"kind table gone", layer, "DROP TABLE CH", {"CH"}},
      {"layer record field renamed", layer, "ALTER TABLE LR RENAME COLUMN Scale TO Scales", {"LR", "\"Scale\""}},
      {"class field dropped", layer, "ALTER TABLE UO DROP COLUMN LabelsMask", {"UO", "\"LabelsMask\""}},
      {"layer file gone", layer, "", {}},
      {"layer list field renamed", map, "ALTER TABLE MP RENAME COLUMN Path TO Folder", {"MP", "\"Path\""}},
      {"layer list gone", map, "DROP TABLE MP", {"MP"}},
      {"map file gone", map, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::copy(pristine, folder, fs::copy_options::recursive);
    const std::string file = c.folder + "tables.sqlite";
    if (c.sql.empty())
      fs::remove(file);
    else
      ProgramSql(c.folder, c.sql);
    const auto before = FolderBytes(folder);
    CMapDocument* document = manager_->NewDocument();
    try {
      document->Open(folder);
      ADD_FAILURE() << "opened";
    } catch (const EMapDocument& e) {
      EXPECT_NE(e.Message().find(file), std::string::npos) << e.Message();
      for (const std::string& part : c.parts) EXPECT_NE(e.Message().find(part), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(document->Opened());
    EXPECT_EQ(document->Map.Layers->Count(), 0);
    ASSERT_TRUE(manager_->CloseDocument(true));
    EXPECT_TRUE(FolderBytes(folder) == before) << "the refused open wrote nothing";
  }
}

TEST_F(MapDocumentTest, LayersAreMadeOnFirstUseWithTheUsersConsent) {
  CMapDocument& map = NewMap();
  // Kinds without a semantic database are not supported.
  EXPECT_THROW(map.GetLayer(3, true), EMapDocument);
  EXPECT_FALSE(map.SetCurrentLayer(3, false));
  EXPECT_TRUE(Said("Този тип слой не се поддържа"));

  // The drawings are internal: asked by the user, refused; asked quietly, made.
  EXPECT_EQ(map.GetLayer(16, false), nullptr);
  EXPECT_TRUE(Said("Този слой е само за вътрешно ползване от програмата"));
  EXPECT_NE(map.GetLayer(16, true), nullptr);

  // No to the question keeps no current layer held and gives false; yes makes the layer.
  answers_ = {MessageBoxes::IDNO};
  EXPECT_FALSE(map.SetCurrentLayer(1, false));
  EXPECT_FALSE(fs::exists(map.Path + "001"));
  answers_ = {MessageBoxes::IDYES};
  EXPECT_TRUE(map.SetCurrentLayer(1, false));
  EXPECT_EQ(map.CurrentLID(), 1);
  EXPECT_TRUE(fs::exists(map.Path + "001/SemanticData"));
  EXPECT_EQ(RowCount(map.Path + "001/", "UO"), RowCount((program_ / "UO/001/").string(), "UO"));

  // The current layer cannot be cleared; an unknown one clears nothing.
  EXPECT_THROW(map.ClearLayer(1), EMapDocument);
  EXPECT_NO_THROW(map.ClearLayer(12));
}

TEST_F(MapDocumentTest, ALayerFolderHoldingDataIsNeverMadeAnew) {
  CMapDocument& map = NewMap();
  // A layer 2 whose folder holds a layer the map list did not open (copied in by hand).
  fs::copy(map.Path + "000", map.Path + "002", fs::copy_options::recursive);
  try {
    map.CreateKindLayer(2, nullptr);
    ADD_FAILURE() << "made anew";
  } catch (const EMapDocument& e) {
    EXPECT_NE(e.Message().find("вече има данни"), std::string::npos);
  }
  EXPECT_TRUE(fs::exists(map.Path + "002/Layer.bin"));
}

TEST_F(MapDocumentTest, TemporaryLayersTakeTheNextIdsAndGoWithTheDocument) {
  CMapDocument& map = NewMap();
  TLayer* first = map.CreateLayer("Етаж 1", "000/1_1", -1, 20, nullptr, nullptr, true, true);
  TLayer* second = map.CreateLayer("Етаж 2", "000/1_2", -1, 20, std::make_unique<CSDBase_Cap>(), nullptr, true, true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->LID, 20);
  EXPECT_EQ(second->LID, 21);
  EXPECT_EQ(map.TempLayers, (std::vector<int>{20, 21}));
  EXPECT_TRUE(fs::exists(map.Path + "000/1_2/SemanticData"));
  // The floor-scheme template: its classes, not the cadastre's.
  EXPECT_EQ(RowCount(map.Path + "000/1_1/", "UO"), RowCount((program_ / "UO/020/").string(), "UO"));

  // A folder left over from an earlier session is replaced; an explicit id past the array grows it.
  fs::create_directories(map.Path + "000/1_3");
  std::ofstream(map.Path + "000/1_3/stale") << "x";
  TLayer* third = map.CreateLayer("Етаж 3", "000/1_3", 24, 20, nullptr, nullptr, true, true);
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(fs::exists(map.Path + "000/1_3/stale"));
  EXPECT_EQ(third->LID, 24);
  TLayer* fourth = map.CreateLayer("Етаж 4", "000/1_4", -1, 20, nullptr, nullptr, true, true);
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(fourth->LID, 25) << "the next id is past the one given";

  // Leaving the map from a temporary layer first goes back to a standard layer.
  ASSERT_TRUE(map.SetCurrentLayer(21, true));
  EXPECT_TRUE(map.CanClose());
  EXPECT_EQ(map.CurrentLID(), 0);
  const std::string folder = map.Path;
  ASSERT_TRUE(manager_->CloseDocument(false));
  EXPECT_FALSE(fs::exists(folder + "000/1_1"));
  EXPECT_FALSE(fs::exists(folder + "000/1_2"));
  EXPECT_FALSE(fs::exists(folder + "000/1_3"));
  EXPECT_FALSE(fs::exists(folder + "000/1_4"));
  EXPECT_TRUE(fs::exists(folder + "000/Layer.bin"));
}

TEST_F(MapDocumentTest, RedactionsAreReportedToEveryView) {
  CMapDocument& map = NewMap();
  RecordingView a(*manager_, CDocViewBase::kMapView, "a", journal_);
  RecordingView b(*manager_, CDocViewBase::kCadastreView, "b", journal_);
  manager_->AddView(&a);
  manager_->AddView(&b);
  journal_.clear();
  ASSERT_TRUE(map.BeginRedaction({0, 0, 100, 100}));
  EXPECT_TRUE(map.ApplyRedaction());
  ASSERT_TRUE(map.BeginRedaction({0, 0, 100, 100}));
  EXPECT_TRUE(map.CancelRedaction());
  EXPECT_EQ(journal_, (std::vector<std::string>{"frame disable", "a redaction 0", "b redaction 0", "frame enable",
                                                "frame disable", "a redaction 1", "b redaction 1", "frame enable",
                                                "frame disable", "a redaction 0", "b redaction 0", "frame enable",
                                                "frame disable", "a redaction 2", "b redaction 2", "frame enable"}));
  // A redaction that cannot begin is shown and not reported.
  ASSERT_TRUE(map.BeginRedaction({0, 0, 100, 100}));
  journal_.clear();
  EXPECT_FALSE(map.BeginRedaction({0, 0, 100, 100}));
  EXPECT_TRUE(Said("Грешка при започване на редакция в слоя: "));
  EXPECT_TRUE(journal_.empty());
  manager_->Views.clear();
}

TEST_F(MapDocumentTest, SavingAndGoingOnKeepsTheAreaAndTextOfTheRedaction) {
  CMapDocument& map = NewMap();
  TLayer& layer = *map.CurrentLayer;
  // A redaction begun with a text of its own, as the upgrade's.
  const TQuadWindow quad = TLayer::WindToQuad({0, 0, 100, 100});
  layer.BeginRedaction(quad, "Обновяване на обект");
  PlaceLine(layer, {10, 10}, {50, 50});
  RecordingView view(*manager_, CDocViewBase::kMapView, "v", journal_);
  manager_->AddView(&view);
  journal_.clear();

  ASSERT_TRUE(map.ApplyAndContinueRedaction());
  EXPECT_EQ(journal_, (std::vector<std::string>{"frame disable", "v redaction 1", "frame enable", "frame disable",
                                                "v redaction 0", "frame enable"}));
  ASSERT_TRUE(layer.Get_InRedaction());
  EXPECT_EQ(layer.Get_RedactionAbstract(), "Обновяване на обект");
  const TQuadWindow again = layer.Get_RedactionQuad();
  EXPECT_EQ(std::tie(again.XMin, again.YMin, again.XMax, again.YMax),
            std::tie(quad.XMin, quad.YMin, quad.XMax, quad.YMax));
  // The edit was saved: cancelling the redaction that follows keeps it.
  ASSERT_TRUE(map.CancelRedaction());
  EXPECT_EQ(layer.Get_CH()->GetPrimitivesCount(), 1);
  manager_->Views.clear();
}

TEST_F(MapDocumentTest, LeavingWithAnEditThatCannotBeSavedKeepsTheMapOpen) {
  CMapDocument& map = NewMap();
  ASSERT_TRUE(map.BeginRedaction({0, 0, 1000, 1000}));
  PlaceLine(*map.CurrentLayer, {10, 10}, {500, 500});
  // The commit of the redaction fails in the database, as on a full disk.
  db::Query(map.CurrentLayer->Get_Database(),
            "CREATE TRIGGER full BEFORE UPDATE ON CH BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
      .exec();

  answers_ = {MessageBoxes::IDYES};
  EXPECT_FALSE(manager_->CloseDocument(false));
  EXPECT_TRUE(Said("В момента се намирате в режим на редакция"));
  EXPECT_TRUE(Said("Грешка при запис на редакция в слоя: "));
  EXPECT_TRUE(Said("disk is full"));
  ASSERT_TRUE(manager_->Document);
  EXPECT_TRUE(map.Opened());
  EXPECT_TRUE(map.CurrentLayer->Get_InRedaction());
  EXPECT_EQ(map.CurrentLayer->Get_CH()->GetPrimitivesCount(), 1) << "the edit is still there";

  // Cancel keeps it too; with the disk free again Yes saves it and the map closes.
  answers_ = {MessageBoxes::IDCANCEL};
  EXPECT_FALSE(manager_->CloseDocument(false));
  db::Query(map.CurrentLayer->Get_Database(), "DROP TRIGGER full").exec();
  const std::string folder = map.Path;
  answers_ = {MessageBoxes::IDYES};
  EXPECT_TRUE(manager_->CloseDocument(false));
  CMapDocument& again = OpenMap(folder);
  EXPECT_EQ(again.CurrentLayer->Get_CH()->GetPrimitivesCount(), 1);
}

}  // namespace map_document_test
