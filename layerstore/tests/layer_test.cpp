// The layer: its folder and tables as created, quads of windows, the extent, the class tables read
// from "UO.db" and the kind objects it hands out.
#include <gtest/gtest.h>

#include <filesystem>

#include "layer_fixture.h"
#include "layerstore/history.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_class.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/table.h"

using db::FieldType;

namespace layer_test {

using namespace layer_test;

// One expected column. The size counts just for String and Bytes columns, so the 0 given with the
// other types is never compared.
struct FieldShape {
  const char* name;
  FieldType type;
  int size;
};

// Compares a table's columns with the expected list position by position, so a column moved within
// its table fails just like a wrong one. A differing count ends this helper before the loop can
// index past the shorter list, but the test that called it goes on.
void ExpectFields(db::Database& database, const char* table,
                  const std::vector<FieldShape>& expected) {
  const std::vector<db::FieldDef> defs = database.fieldDefs(table);
  ASSERT_EQ(expected.size(), defs.size()) << table;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    EXPECT_EQ(expected[i].name, defs[i].name) << table << " field " << i;
    EXPECT_EQ(expected[i].type, defs[i].type) << table << " field " << i;
    if (expected[i].type == FieldType::String || expected[i].type == FieldType::Bytes) {
      EXPECT_EQ(expected[i].size, defs[i].size) << table << " field " << i;
    }
    // No column may be required in the tables checked here, so a row can be posted with some of
    // its fields unset.
    EXPECT_FALSE(defs[i].required) << table << " field " << i;
  }
}

// The twelve columns that CH, ND and PG share, in stored order. A kind's own columns therefore
// start at position 12.
const std::vector<FieldShape> kCommon = {
    {"XMin", FieldType::Integer, 0},       {"YMin", FieldType::Integer, 0},
    {"XMax", FieldType::Integer, 0},       {"YMax", FieldType::Integer, 0},
    {"Info", FieldType::Integer, 0},       {"RID", FieldType::SmallInt, 0},
    {"BirthDate", FieldType::Integer, 0},  {"BirthHSinfo", FieldType::Integer, 0},
    {"DeathDate", FieldType::Integer, 0},  {"DeathHSinfo", FieldType::Integer, 0},
    {"UserIndex", FieldType::SmallInt, 0}, {"Labels", FieldType::Bytes, 32}};

// Copies the common columns and appends the kind's own after them. The order matters because
// ExpectFields compares by position.
std::vector<FieldShape> WithCommon(std::vector<FieldShape> kind) {
  std::vector<FieldShape> all = kCommon;
  all.insert(all.end(), kind.begin(), kind.end());
  return all;
}

// Expects exactly two indexes. The primary key starts with the window's four sides and ends with
// Info and RID; the second is unique on Info and RID alone, so that pair identifies a row whatever
// its window is.
void ExpectCommonIndexes(db::Database& database, const char* table) {
  const std::vector<db::IndexDef> indexes = database.indexDefs(table);
  ASSERT_EQ(2u, indexes.size()) << table;
  EXPECT_EQ("PrimaryKey", indexes[0].name);
  EXPECT_TRUE(indexes[0].primary);
  EXPECT_EQ((std::vector<std::string>{"XMin", "YMin", "XMax", "YMax", "Info", "RID"}),
            indexes[0].fields);
  EXPECT_EQ("SecondKey", indexes[1].name);
  EXPECT_TRUE(indexes[1].unique);
  EXPECT_FALSE(indexes[1].primary);
  EXPECT_EQ((std::vector<std::string>{"Info", "RID"}), indexes[1].fields);
}

class LayerTest : public LayerFixture {};

// Works on the layer the fixture has already made at path_. Column order, types, text sizes and
// the length of the layer file are all fixed here, so a change to the stored layout has to change
// this test too.
TEST_F(LayerTest, CreatesTheFolderAndItsTablesExactly) {
  auto database = db::Database::open(path_);
  EXPECT_EQ(1880, std::filesystem::file_size(folder_ / "Layer.bin"));
  ExpectFields(*database, "LR",
               {{"XMin", FieldType::Float, 0},
                {"YMin", FieldType::Float, 0},
                {"XMax", FieldType::Float, 0},
                {"YMax", FieldType::Float, 0},
                {"Scale", FieldType::Integer, 0},
                {"DistanceEps", FieldType::Float, 0},
                {"ColinearEps", FieldType::Float, 0},
                {"ScanXdpi", FieldType::SmallInt, 0},
                {"ScanYdpi", FieldType::SmallInt, 0},
                {"ColorBits", FieldType::SmallInt, 0},
                {"Palette", FieldType::Blob, 0}});
  // The layer's own record table carries no index at all, unlike the kind tables below.
  EXPECT_TRUE(database->indexDefs("LR").empty());
  ExpectFields(*database, "HS",
               {{"Info", FieldType::Integer, 0},
                {"DateTime", FieldType::DateTime, 0},
                {"BornObjectsCount", FieldType::Integer, 0},
                {"BornObjects", FieldType::Blob, 0},
                {"DeadObjectsCount", FieldType::Integer, 0},
                {"DeadObjects", FieldType::Blob, 0},
                {"User", FieldType::String, 80},
                {"Abstract", FieldType::String, 80}});
  ExpectFields(*database, "CH",
               WithCommon({{"CHtype", FieldType::SmallInt, 0},
                           {"CHNDfirstInfo", FieldType::Integer, 0},
                           {"CHNDlastInfo", FieldType::Integer, 0},
                           {"CHnumPnts", FieldType::SmallInt, 0},
                           {"CHpoints", FieldType::Blob, 0},
                           {"CHpointsInfos", FieldType::Blob, 0},
                           {"CHPGinfo", FieldType::Bytes, 48}}));
  ExpectFields(*database, "ND",
               WithCommon({{"NDx", FieldType::Float, 0},
                           {"NDy", FieldType::Float, 0},
                           {"NDnumCH", FieldType::SmallInt, 0},
                           {"NDchains", FieldType::Blob, 0}}));
  ExpectFields(*database, "PG",
               WithCommon({{"PGx", FieldType::Float, 0},
                           {"PGy", FieldType::Float, 0},
                           {"PGarea", FieldType::Float, 0},
                           {"PGfullArea", FieldType::Float, 0},
                           {"PGtype", FieldType::SmallInt, 0},
                           {"PGsurrPGinfo", FieldType::Integer, 0},
                           {"PGnumNested", FieldType::SmallInt, 0},
                           {"PGNested", FieldType::Blob, 0},
                           {"PGnumChains", FieldType::SmallInt, 0},
                           {"PGChains", FieldType::Blob, 0}}));
  for (const char* table : {"CH", "ND", "PG"}) ExpectCommonIndexes(*database, table);
  // A kind that was not asked for gets no table: CH, ND and PG exist here, SB does not.
  EXPECT_FALSE(database->tableExists("SB"));
}

// Each colour takes four palette bytes, so 16 colours give 4 bits and 16 * 4 = 64 bytes. A count
// of 0 means a 24 bit raster with no palette.
TEST_F(LayerTest, StoresTheRecordAndPaletteByColourCount) {
  struct Case {
    int colors;
    int bits;
    std::size_t paletteBytes;
  };
  for (const Case c : {Case{0, 24, 0}, Case{2, 1, 8}, Case{16, 4, 64}, Case{256, 8, 1024}}) {
    // Every case gets a folder of its own below the fixture's layer, so the layers of the cases do
    // not meet.
    const std::string path = path_ + "colors" + std::to_string(c.colors) + "/";
    // The palette pointer is null even where the colour count is not 0. The record still has to
    // hold a palette of full length, which the size check below proves.
    TLayer::CreateLayerDatabase(path.c_str(), {1, 2, 3, 4}, 2000, 0.01, 0.02, {254, 127}, c.colors,
                                nullptr, 0, nullptr, kThreeKinds);
    // The user object table is made by a call of its own, even when it has no rows, before the
    // layer is opened.
    TUserObjects::CreateTable(path.c_str(), 0, nullptr);
    db::Table record(db::Database::open(path), "LR");
    record.open();
    EXPECT_EQ(1, record.recordCount());
    // Field 10 is Palette, the last of the eleven columns of LR.
    EXPECT_EQ(c.paletteBytes, record.field(10).value().rawText().size()) << c.colors;
    record.close();
    TLayer layer(path.c_str(), 0);
    EXPECT_EQ(c.bits, layer.Get_RasterColorBits());
    EXPECT_EQ(static_cast<int>(c.paletteBytes / 4), layer.Get_RasterColorsCount());
    // The palette pointer is null for 24 bits alone; with 1, 4 or 8 bits a caller may index it up
    // to the colour count.
    EXPECT_EQ(c.bits == 24, layer.Get_RasterColorPalettePtr() == nullptr);
    EXPECT_EQ(2000, layer.Get_Scale());
    EXPECT_DOUBLE_EQ(0.02, layer.Get_ColinearEps());
    double x, y;
    layer.Get_RasterPixelSize(x, y);
    // Ground size of one pixel: the scale divided by the dots per inch, times 0.0254 metres per
    // inch. 2000 / 254 * 0.0254 gives 0.2 across, and half the resolution down gives 0.4.
    EXPECT_DOUBLE_EQ(2000.0 / 254 * 0.0254, x);
    EXPECT_DOUBLE_EQ(2000.0 / 127 * 0.0254, y);
  }
}

// The colour count has to be checked ahead of any work on disk. If the folder were made first, a
// refused call would leave a half-made layer behind, which the last check would find.
TEST_F(LayerTest, RefusesAnUnsupportedColourCountBeforeCreatingAnything) {
  const std::string path = path_ + "bad/";
  EXPECT_EQ(layer_error::kUnsupportedColors, ErrorCode([&] {
              TLayer::CreateLayerDatabase(path.c_str(), {0, 0, 1, 1}, 1, 0, 0, {1, 1}, 255, nullptr,
                                          0, nullptr, 0xFF);
            }));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The expected quads come from cutting each side toward zero and then stepping outward: a minimum
// of zero or less goes down by one, a maximum above zero goes up by one. So 2.0 as a maximum
// becomes 3 and -3.0 as a minimum becomes -4, while 5.0 as a minimum stays 5 and 0.0 as a maximum
// stays 0. A single point such as (5, 5) still gets a quad with an area, {5, 5, 6, 6}.
TEST_F(LayerTest, WindToQuadCoversTheWindow) {
  struct Case {
    TUWindow w;
    TQuadWindow q;
  };
  const Case cases[] = {
      {{0.5, -0.5, 2.0, 3.5}, {0, -1, 3, 4}},       {{-3.0, 0.0, -1.5, 0.0}, {-4, -1, -1, 0}},
      {{5.0, 5.0, 5.0, 5.0}, {5, 5, 6, 6}},         {{-0.25, -7.75, 0.25, -7.25}, {-1, -8, 1, -7}},
      {{10.5, 20.2, 10.5, 20.2}, {10, 20, 11, 21}},
  };
  for (const Case& c : cases) {
    const TQuadWindow q = TLayer::WindToQuad(c.w);
    EXPECT_EQ(c.q.XMin, q.XMin) << c.w.XMin;
    EXPECT_EQ(c.q.YMin, q.YMin) << c.w.YMin;
    EXPECT_EQ(c.q.XMax, q.XMax) << c.w.XMax;
    EXPECT_EQ(c.q.YMax, q.YMax) << c.w.YMax;
  }
}

// The new window is cut toward zero before it is united, so -10.7 gives -10 and 2000.2 gives 2000,
// slightly inside the window passed in. The other two sides, 0 and 1000, are those the layer had,
// since 5.5 and 20.9 lie within them.
TEST_F(LayerTest, UpdateWindowUnitesOnWholeNumbers) {
  layer_->UpdateWindow({-10.7, 5.5, 20.9, 2000.2});
  const TUWindow w = layer_->Get_Window();
  EXPECT_EQ(-10, w.XMin);
  EXPECT_EQ(0, w.YMin);
  EXPECT_EQ(1000, w.XMax);
  EXPECT_EQ(2000, w.YMax);
}

// With no objects the recalculated window is the special empty extent, not the window given at
// creation. Reopening shows that the value was stored and not just held in memory.
TEST_F(LayerTest, RecalcWindowOfEmptyTablesGivesTheEmptyExtentAndCloseWritesIt) {
  layer_->RecalcWindow();
  EXPECT_TRUE(TLayer::IsEmptyExtent(layer_->Get_Window()));
  Reopen(0);
  EXPECT_TRUE(TLayer::IsEmptyExtent(layer_->Get_Window()));
}

TEST_F(LayerTest, RecalcWindowUnitesTheKindExtents) {
  // Both objects are inserted between BeginRedaction and ApplyRedaction, and both lie inside the
  // window the redaction is opened for.
  layer_->BeginRedaction({-100, -100, 100, 100}, "");
  TPrimitiveND* node = layer_->Get_ND();
  node->InsertRecord();
  // The node gets a position and no window of its own, and its position alone must reach the
  // extent.
  node->Set_Pos({-50.5, 3.2});
  node->PostRecord(true, true);
  TPrimitiveCH* chain = layer_->Get_CH();
  chain->InsertRecord();
  chain->Set_Window({10.2, 20.2, 30.5, 40.5});
  chain->PostRecord(true, true);
  layer_->ApplyRedaction();
  // Here the sides are rounded outward, unlike in UpdateWindow: -50.5 becomes -51 and 3.2 becomes
  // 3, both from the node, while the chain's 30.5 and 40.5 become 31 and 41.
  layer_->RecalcWindow();
  const TUWindow w = layer_->Get_Window();
  EXPECT_EQ(-51, w.XMin);
  EXPECT_EQ(3, w.YMin);
  EXPECT_EQ(31, w.XMax);
  EXPECT_EQ(41, w.YMax);
}

TEST_F(LayerTest, ReadsTheClassTablesFromTheUserObjects) {
  // Each row starts with the primitive type, the user index and the view index, followed by the
  // text the default class is taken from. The row for type 16 with index 1023 sits at the upper
  // end of both ranges.
  const TUserObjectPrms classes[] = {{1, 5, 7, "12;3", 0, 3, 0, "first"},
                                     {1, 6, 8, "ab", 0, 0, 0, "second"},
                                     {16, 1023, 9, "4", 0, 0, 0, "last"},
                                     // A group row, which is no class, stands beside them.
                                     {201, 1, 0, "1", 0, 0, 0, "group"}};
  TUserObjects::CreateTable(path_.c_str(), 4, classes);
  // The layer reads its class tables when it opens, so the new rows show only after it is opened
  // again.
  Reopen(0);
  TUserObjects& uo = *layer_->Get_UO();
  // FindFirst leaves the object standing on the row it found, and the getters that follow read
  // that row.
  ASSERT_TRUE(uo.FindFirst(201));
  EXPECT_EQ(201, uo.Get_PrimitiveType());
  EXPECT_EQ(1, uo.Get_UserIndex());
  EXPECT_EQ("group", uo.Get_Name());
  EXPECT_EQ(7, layer_->Get_ViewIndex(1, 5));
  // The number ahead of the semicolon in "12;3" gives class 12. The text "ab", which starts with
  // no number, gives 2.
  EXPECT_EQ(12, layer_->Get_DefClass(1, 5));
  EXPECT_EQ(2, layer_->Get_DefClass(1, 6));
  EXPECT_EQ(9, layer_->Get_ViewIndex(16, 1023));
  // A pair within range that has no row gives 0 and raises no error.
  EXPECT_EQ(0, layer_->Get_ViewIndex(2, 5));
  // The limits are inclusive at 1023 for the index and 16 for the type: both worked together
  // above, while 1024 or type 17 raises the range error.
  EXPECT_EQ(layer_error::kUserIndexRange, ErrorCode([&] { layer_->Get_ViewIndex(1, 1024); }));
  EXPECT_EQ(layer_error::kUserIndexRange, ErrorCode([&] { layer_->Get_DefClass(17, 0); }));
}

// Get_Prim and the named getters must return the same object, so a record begun through one is the
// record seen through the other. A kind outside 0 to 8 gives a null pointer or an empty name, so
// callers have to check before use.
TEST_F(LayerTest, HandsOutOneObjectPerKind) {
  EXPECT_EQ(layer_->Get_CH(), layer_->Get_Prim(1));
  EXPECT_EQ(layer_->Get_ND(), layer_->Get_Prim(2));
  EXPECT_EQ(layer_->Get_PG(), layer_->Get_Prim(3));
  EXPECT_EQ(1, layer_->Get_Prim(1)->Get_PrimitiveType());
  EXPECT_EQ(nullptr, layer_->Get_Prim(9));
  EXPECT_EQ(nullptr, layer_->Get_Prim(-1));
  EXPECT_EQ("Верига", Get_PrimitiveName(1));
  EXPECT_EQ("Етикет", Get_PrimitiveName(0));
  EXPECT_EQ("Картинка", Get_PrimitiveName(8));
  EXPECT_EQ("", Get_PrimitiveName(9));
}

TEST_F(LayerTest, PaletteWriteBackReachesTheRecord) {
  const std::string path = path_ + "pal/";
  TLayer::CreateLayerDatabase(path.c_str(), {0, 0, 1, 1}, 1, 0, 0, {1, 1}, 2, nullptr, 0, nullptr,
                              kThreeKinds);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  {
    TLayer layer(path.c_str(), 0);
    // Writing through the pointer changes only the palette in memory. The update call stores it,
    // and the end of this block closes the layer so that the next one has to read from disk.
    layer.Get_RasterColorPalettePtr()[1] = {1, 2, 3, 0};
    layer.UpdateRasterColorPalette();
  }
  TLayer layer(path.c_str(), 0);
  // A palette entry holds blue, green, red in that order, while the colour number has red in its
  // lowest byte. {1, 2, 3, 0} therefore reads back as 3 + 512 + 65536 = 66051.
  EXPECT_EQ(3u + 2u * 256 + 1u * 65536, layer.Get_RasterColors(1));
  // With raster tiles in the layer its palette stays as it is.
  auto database = db::Database::open(path);
  // One Info column and one row are enough for the layer to count as having tiles.
  database->createTable("RS", {{"Info", db::FieldType::Integer}}, {});
  db::Table tiles(database, "RS");
  tiles.open();
  tiles.append();
  tiles.field(0).setInt(1);
  tiles.post();
  layer.Get_RasterColorPalettePtr()[1] = {9, 9, 9, 0};
  try {
    layer.UpdateRasterColorPalette();
    ADD_FAILURE() << "the palette of a layer with tiles was replaced";
  } catch (const Exception& e) {
    EXPECT_STREQ("Cant update layer palette!!!", e.what());
  }
  db::Table record(database, "LR");
  record.open();
  // Entry 1 starts at byte 4, so byte 5 is its green value. It is still 2 from the first write; a
  // 9 would mean that the refused update had reached the record.
  EXPECT_EQ(2, static_cast<unsigned char>(record.field(10).value().rawText()[5]));
}

}  // namespace layer_test
