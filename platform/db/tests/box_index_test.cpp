// Box indexes: a range narrowed to a box keeps exactly the rows of the range whose rectangle meets the
// box, in the order of the active index, whichever way the cursor reads it, and the R*Tree follows
// every write: the cursor's, a statement's and another connection's. Every case runs on both forms
// of the index, a rectangle per row (as tables made before keys have it) and one per key.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "box_index_checks.h"
#include "db_fixture.h"
#include "platform/db/box_index.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using db::Box;
using db::FieldType;
using db::Table;
using db::Value;

namespace box_index_test {

constexpr int kSide = 30;  // a grid of 30 x 30 cells of 10 units: more rows than a box reads by tree

class BoxIndexTest : public DbTest, public ::testing::WithParamInterface<std::string> {
protected:
  void SetUp() override {
    DbTest::SetUp();
    db_->createTable("CH",
                     {{"XMin", FieldType::Integer},
                      {"YMin", FieldType::Integer},
                      {"XMax", FieldType::Integer},
                      {"YMax", FieldType::Integer},
                      {"Info", FieldType::Integer},
                      {"RID", FieldType::SmallInt},
                      {"Name", FieldType::String, 20}},
                     {{"PrimaryKey", {"XMin", "YMin", "XMax", "YMax", "Info", "RID"}, true, true},
                      {"SecondKey", {"Info", "RID"}, false, true}});
    db_->addBoxIndex("CH", {"XMin", "YMin", "XMax", "YMax"}, GetParam());
  }

  // A grid of 7 x 7 squares, every third one a second version (RID 1).
  void fillGrid() {
    Table t(db_, "CH");
    t.open();
    db_->begin();
    for (int i = 0; i < kSide * kSide; ++i) {
      const int x = i % kSide * 10, y = i / kSide * 10;
      addRow(t, {x, y, x + 7, y + 7, i + 1, i % 3 == 0 ? 1 : 0, "g" + std::to_string(i + 1)});
    }
    db_->commit();
  }

  // The rows of the whole XMin range [low, high] that pass the filter, with the box test done here.
  static std::vector<std::string> expected(Table& t, int low, int high, const Box& b) {
    std::vector<std::string> out;
    t.setRange({low}, {high});
    for (t.first(); !t.eof(); t.next()) {
      auto v = [&](int pos) { return static_cast<int>(t.field(pos).asInt()); };
      const int x0 = std::min(v(0), v(2)), x1 = std::max(v(0), v(2));
      const int y0 = std::min(v(1), v(3)), y1 = std::max(v(1), v(3));
      if (x1 >= b.xMin && x0 <= b.xMax && y1 >= b.yMin && y0 <= b.yMax) out.push_back(t.fieldByName("Name").asString());
    }
    t.cancelRange();
    return out;
  }

  std::vector<std::string> inBox(int low, int high, const Box& b) {
    Table t(db_, "CH");
    t.open();
    t.setRange({low}, {high}, b);
    return column(t, "Name");
  }
};

TEST_P(BoxIndexTest, RangeWithBoxKeepsTheRowsMeetingItInIndexOrder) {
  fillGrid();
  Table t(db_, "CH");
  t.setFilter("RID = 0");
  t.setFiltered(true);
  t.open();
  Table plain(db_, "CH");
  plain.setFilter("RID = 0");
  plain.setFiltered(true);
  plain.open();
  const struct Case {
    int low, high;
    Box box;
  } cases[] = {
      {40, 75, {45, 45, 75, 75}},         // a few cells, borders touching
      {-100, 400, {-50, -50, 400, 400}},  // the whole grid: read along the index
      {0, 290, {3, 100, 150, 290}},       // a box of several hundred rows
      {100, 120, {200, 0, 300, 300}},     // the range and the box do not meet
      {0, 0, {0, 0, 0, 0}},               // one corner point
  };
  for (const Case& c : cases) {
    const std::vector<std::string> want = expected(plain, c.low, c.high, c.box);
    t.setRange({c.low}, {c.high}, c.box);
    EXPECT_EQ(column(t, "Name"), want) << c.low << ".." << c.high;
    EXPECT_EQ(t.recordCount(), static_cast<int>(want.size()));
    EXPECT_EQ(t.aggregate({{Table::Aggregate::Count, "Name"}}).at(0).asInt(), static_cast<std::int64_t>(want.size()));
    // A callback filter counts and walks the rows of the box one by one.
    t.setFilterCallback([](db::DataSet& d) { return d.fieldByName("Info").asInt() % 2 == 1; });
    std::vector<std::string> odd;
    for (const std::string& name : want)
      if (std::stoi(name.substr(1)) % 2 == 1) odd.push_back(name);
    EXPECT_EQ(column(t, "Name"), odd);
    EXPECT_EQ(t.recordCount(), static_cast<int>(odd.size()));
    t.setFilterCallback(nullptr);
    std::vector<std::string> back;
    for (t.last(); !t.bof(); t.prior()) back.push_back(t.fieldByName("Name").asString());
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, want);
    if (want.empty()) continue;
    // Searches and steps after writes stay inside range and box.
    const std::string middle = want[want.size() / 2];
    ASSERT_TRUE(t.locate({"Name"}, {middle}));
    const std::vector<Value> key{t.field(0).value(), t.field(1).value(), t.field(2).value(),
                                 t.field(3).value(), t.field(4).value(), t.field(5).value()};
    t.edit();
    t.fieldByName("Name").setString(middle);  // a write that keeps the row where it is
    t.post();
    ASSERT_TRUE(t.findKey(key));
    EXPECT_EQ(t.fieldByName("Name").asString(), middle);
    const auto at = std::find(want.begin(), want.end(), middle) - want.begin();
    if (at + 1 < static_cast<long>(want.size())) {
      ASSERT_TRUE(t.next());
      EXPECT_EQ(t.fieldByName("Name").asString(), want[static_cast<std::size_t>(at) + 1]);
    }
    EXPECT_FALSE(t.findKey({c.high + 1}));
  }
}

TEST_P(BoxIndexTest, TheRectangleTakesCornersInEitherOrderAndNullAsZero) {
  Table t(db_, "CH");
  t.open();
  addRow(t, {50, 0, 40, 5, 1, 0, "swapped"});
  addRow(t, {10, Value(), 12, Value(), 2, 0, "no y"});
  addRow(t, {20, 20, 30, 30, 3, 0, "square"});
  // Far away: a range over them too holds many more rows than any box below, and is read by tree.
  for (int i = 0; i < 20; ++i) addRow(t, {500 + i, 500, 501 + i, 501, 10 + i, 0, "far"});
  const struct Case {
    Box box;
    std::vector<std::string> names;
  } cases[] = {
      {{41, 0, 45, 5}, {"swapped"}},
      {{51, 0, 60, 5}, {}},
      {{0, 0, 20, 0}, {"no y"}},
      {{0, 1, 20, 5}, {}},
      {{30, 0, 100, 100}, {"square", "swapped"}},
      {{30, 31, 100, 100}, {}},
  };
  for (const Case& c : cases)
    for (const auto& [low, high] : {std::pair{-1000, 1000}, std::pair{-10, 100}})
      EXPECT_EQ(inBox(low, high, c.box), c.names) << c.box.xMin << "," << c.box.yMin << " in " << low << ".." << high;
}

// A box read by tree costs the same however many rows its range holds, also under a filter with
// bounds of its own (as a layer's on Info and RID, whose ORs SQLite could split into index reads
// of the whole range). Counted in pages a search for one row fetches in a column of rows that all
// share its XMin, as the column grows fortyfold.
TEST_P(BoxIndexTest, ABoxReadByTreeCostsTheSameInALongerRange) {
  Table t(db_, "CH");
  t.setFilter("Info > 0 AND (RID = 0 OR (RID >= 1 AND RID <> 5))");
  t.setFiltered(true);
  t.open();
  sqlite3* handle = db_->connection().handle();
  // Pages fetched, from the cache or the file, since the last call.
  auto pagesFetched = [&] {
    int total = 0;
    for (int op : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS}) {
      int current = 0, highest = 0;
      sqlite3_db_status(handle, op, &current, &highest, 1);
      total += current;
    }
    return total;
  };
  auto searchFirst = [&] {
    pagesFetched();
    t.setRange({0}, {0}, Box{0, 0, 7, 7});
    EXPECT_EQ(column(t, "Name"), std::vector<std::string>{"c1"});
    return pagesFetched();
  };
  int made = 0;
  auto growTo = [&](int rows) {
    db_->begin();
    for (; made < rows; ++made)
      addRow(t, {0, made * 10, 7, made * 10 + 7, made + 1, 0, "c" + std::to_string(made + 1)});
    db_->commit();
  };
  constexpr int kShort = 200, kLong = 40 * kShort;
  growTo(kShort);
  const int shortRange = searchFirst();
  growTo(kLong);
  const int longRange = searchFirst();
  // A read of the whole range would fetch many times the pages.
  EXPECT_GT(shortRange, 0);
  EXPECT_LE(longRange, 2 * shortRange) << shortRange;
}

TEST_P(BoxIndexTest, EveryWriteKeepsTheBoxIndex) {
  const Box left{0, 0, 10, 10}, right{100, 0, 110, 10};
  Table t(db_, "CH");
  t.open();
  addRow(t, {1, 1, 2, 2, 1, 0, "a"});
  addRow(t, {3, 3, 4, 4, 2, 0, "b"});
  EXPECT_EQ(inBox(-1000, 1000, left), (std::vector<std::string>{"a", "b"}));
  // The cursor moves a row.
  ASSERT_TRUE(t.locate({"Name"}, {"a"}));
  t.edit();
  t.fieldByName("XMin").setInt(101);
  t.fieldByName("XMax").setInt(102);
  t.post();
  EXPECT_EQ(inBox(-1000, 1000, right), (std::vector<std::string>{"a"}));
  // A statement moves one, another connection (as another workstation) one more.
  db::Query move(db_, "UPDATE CH SET XMin = 105, XMax = 106 WHERE Name = 'b'");
  EXPECT_EQ(move.exec(), 1);
  EXPECT_EQ(inBox(-1000, 1000, left), std::vector<std::string>{});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / "tables.sqlite").c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "UPDATE CH SET XMin = 5, XMax = 6 WHERE Info = 1", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(inBox(-1000, 1000, left), (std::vector<std::string>{"a"}));
  // Deletes by cursor and by emptying.
  ASSERT_TRUE(t.locate({"Name"}, {"a"}));
  t.deleteRow();
  EXPECT_EQ(inBox(-1000, 1000, left), std::vector<std::string>{});
  db_->emptyTable("CH");
  EXPECT_EQ(inBox(-1000, 1000, right), std::vector<std::string>{});
  db::Query count(db_, "SELECT COUNT(*) FROM \"CH$s$Box\"");
  count.open();
  EXPECT_EQ(count.field(0).asInt(), 0);
}

// Versions of one object share a key. Each is found by its own rectangle, never by its key's union,
// and the index stays the table's through writes that grow, keep, shrink and move the union.
TEST_P(BoxIndexTest, VersionsOfAKeyAreFoundEachByItsOwnRectangle) {
  Table t(db_, "CH");
  t.open();
  // Far away in the same strip: the searches below read by tree.
  for (int i = 0; i < 20; ++i) addRow(t, {500 + i, 500, 501 + i, 501, 100 + i, 0, "far"});
  auto write = [&](const std::string& sql) { EXPECT_EQ(db::Query(db_, sql).exec(), 1) << sql; };
  auto set = [&](const std::string& name, const std::vector<std::pair<const char*, Value>>& values) {
    ASSERT_TRUE(t.locate({"Name"}, {name}));
    t.edit();
    for (const auto& [field, value] : values) t.fieldByName(field).set(value);
    t.post();
  };
  const struct Step {
    const char* what;
    std::function<void()> write;
  } steps[] = {
      {"first version",
       [&] {
         addRow(t, {10, 10, 20, 20, 1, 0, "a0"});
       }},
      {"a version in the same place",
       [&] {
         addRow(t, {10, 10, 20, 20, 1, 1, "a1"});
       }},
      {"one only taller",
       [&] {
         addRow(t, {10, 10, 20, 30, 1, 4, "a4"});
       }},
      {"a larger one",
       [&] {
         addRow(t, {0, 0, 40, 40, 1, 2, "a2"});
       }},
      {"one far off",
       [&] {
         addRow(t, {100, 100, 110, 110, 1, 3, "a3"});
       }},
      {"the far one comes back",
       [&] {
         set("a3", {{"XMin", 30}, {"YMin", 30}, {"XMax", 35}, {"YMax", 35}});
       }},
      {"the larger one leaves its key",
       [&] {
         set("a2", {{"Info", 2}});
       }},
      {"a write that keeps the rectangle",
       [&] {
         set("a1", {{"XMin", 10}, {"Name", "a1"}});
       }},
      {"a held version goes", [&] { write("DELETE FROM CH WHERE Name = 'a0'"); }},
      {"the one holding the union goes", [&] { write("DELETE FROM CH WHERE Name = 'a3'"); }},
      {"a statement moves the last", [&] { write("UPDATE CH SET XMin = 60, XMax = 70 WHERE Name = 'a1'"); }},
      {"the key's last row goes", [&] { write("DELETE FROM CH WHERE Info = 2"); }},
  };
  const Box boxes[] = {{0, 0, 40, 40},       {25, 25, 28, 28}, {45, 45, 90, 90},
                       {100, 100, 200, 200}, {5, 5, 12, 12},   {12, 25, 14, 27}};
  Table plain(db_, "CH");
  plain.open();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.write();
    EXPECT_EQ(0, db_test::BoxIndexMismatches(folder_.string(), "CH"));
    for (const Box& b : boxes) EXPECT_EQ(inBox(-1000, 1000, b), expected(plain, -1000, 1000, b)) << b.xMin;
  }
}

// A run of inserts whose box index is kept at its end: the tree is not written meanwhile, and then
// holds what the triggers would have made of the same rows, a new version of a key that grows its
// union and corners in either order and null included; the triggers keep every write after it.
// A file with a trigger of another kind keeps its triggers on through such a run.
TEST_P(BoxIndexTest, ARunOfInsertsKeepsTheBoxIndexAtItsEnd) {
  fillGrid();
  db::Query entries(db_, "SELECT COUNT(*) FROM \"CH$s$Box\"");
  const auto treeEntries = [&] {
    entries.open();
    const auto n = entries.field(0).asInt();
    entries.close();
    return n;
  };
  const auto before = treeEntries();
  Table t(db_, "CH");
  t.open();
  db_->begin();
  {
    db::DeferredBoxUpkeep boxes(db_->connection(), {"CH"});
    EXPECT_TRUE(boxes.deferred());
    addRow(t, {0, 0, 500, 500, 5, 1, "grows key 5"});
    addRow(t, {900, 900, 880, 870, 5000, 0, "reversed"});
    addRow(t, {Value(), 3, 4, Value(), 5001, 0, "null"});
    EXPECT_EQ(treeEntries(), before);
    boxes.finish();
  }
  EXPECT_EQ(0, db_test::BoxIndexMismatches(folder_.string(), "CH"));
  addRow(t, {1000, 1000, 1001, 1001, 5002, 0, "after"});
  db_->commit();
  EXPECT_EQ(0, db_test::BoxIndexMismatches(folder_.string(), "CH"));
  EXPECT_EQ(inBox(-10000, 10000, Box{885, 875, 886, 876}), std::vector<std::string>{"reversed"});

  db::Query(db_, "CREATE TABLE Log (Info INTEGER)").exec();
  db::Query(db_, "CREATE TRIGGER Logged AFTER INSERT ON CH BEGIN INSERT INTO Log VALUES (new.Info); END").exec();
  db_->begin();
  {
    db::DeferredBoxUpkeep boxes(db_->connection(), {"CH"});
    EXPECT_FALSE(boxes.deferred());
    addRow(t, {2000, 2000, 2001, 2001, 5003, 0, "logged"});
    boxes.finish();
  }
  db_->commit();
  EXPECT_EQ(0, db_test::BoxIndexMismatches(folder_.string(), "CH"));
  db::Query logged(db_, "SELECT COUNT(*) FROM Log");
  logged.open();
  EXPECT_EQ(logged.field(0).asInt(), 1);
}

// A run into a table whose tree is empty: the tree built at its end is a sound R*Tree of every row
// (corners in either order, null, both ends of the integers, negative, one point), every search
// finds what the rows' own test finds, and the triggers go on keeping it through every write.
TEST_P(BoxIndexTest, AnEmptyTreeIsBuiltWholeAtTheEndOfARun) {
  const auto sound = [&] {
    db::Query check(db_, "SELECT rtreecheck('CH$s$Box')");
    check.open();
    return check.field(0).asString();
  };
  std::mt19937 random(11);
  const auto coordinate = [&](int spread) { return static_cast<int>(random() % (2 * spread)) - spread; };
  Table t(db_, "CH");
  t.open();
  db_->begin();
  {
    db::DeferredBoxUpkeep boxes(db_->connection(), {"CH"});
    EXPECT_TRUE(boxes.deferred());
    addRow(t, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, 0, "everything"});
    addRow(t, {Value(), 7, 9, Value(), 2, 0, "null"});
    addRow(t, {40, 40, 40, 40, 3, 0, "point"});
    for (int i = 4; i <= 6000; ++i) {
      const int x = coordinate(100000), y = coordinate(100000), w = coordinate(300), h = coordinate(300);
      // Versions of some keys, each with a rectangle of its own.
      addRow(t, {x, y, x + w, y + h, i % 7 == 0 ? i - 1 : i, i % 7 == 0 ? 1 : 0, "r" + std::to_string(i)});
    }
    boxes.finish();
  }
  db_->commit();
  EXPECT_EQ("ok", sound());
  EXPECT_EQ(0, db_test::BoxIndexMismatches(folder_.string(), "CH"));
  std::vector<Box> boxes{{-5, -5, 5, 5}, {40, 40, 40, 40}, {8, 0, 8, 0}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
  for (int i = 0; i < 40; ++i) {
    const int x = coordinate(100000), y = coordinate(100000);
    boxes.push_back({x, y, x + static_cast<int>(random() % 5000), y + static_cast<int>(random() % 5000)});
  }
  const auto searched = [&] {
    for (const Box& b : boxes)
      EXPECT_EQ(inBox(INT32_MIN, INT32_MAX, b), expected(t, INT32_MIN, INT32_MAX, b)) << b.xMin;
  };
  searched();
  // Writes after it go through the triggers into the built tree.
  db_->begin();
  db::Query(db_, "UPDATE CH SET XMin = XMin + 37, YMax = YMax - 11 WHERE Info % 5 = 0").exec();
  db::Query(db_, "DELETE FROM CH WHERE Info % 11 = 0").exec();
  for (int i = 0; i < 500; ++i)
    addRow(t, {coordinate(50), coordinate(50), coordinate(50), coordinate(50), 7000 + i, 0, "n"});
  db_->commit();
  EXPECT_EQ("ok", sound());
  EXPECT_EQ(0, db_test::BoxIndexMismatches(folder_.string(), "CH"));
  searched();
}

TEST_P(BoxIndexTest, TheBoxIndexIsNoTableNorIndexOfItsOwn) {
  EXPECT_EQ(db_->tableNames(), (std::vector<std::string>{"CH"}));
  EXPECT_EQ(db_->indexDefs("CH").size(), 2u);
  db_->addBoxIndex("CH", {"XMin", "YMin", "XMax", "YMax"}, "Info");  // there already: nothing happens
  Table t(db_, "CH");
  t.open();
  EXPECT_TRUE(t.hasBoxIndex());
  addRow(t, {1, 1, 2, 2, 1, 0, "a"});
  t.close();

  // A copy takes it along; a table made again over the old name starts without it.
  char pattern[] = "/tmp/trvdb-XXXXXX";
  const std::filesystem::path other = mkdtemp(pattern);
  {
    auto dst = db::Database::open(other.string());
    db::Database::copyTable(*db_, "CH", *dst);
    Table copy(dst, "CH");
    copy.open();
    EXPECT_TRUE(copy.hasBoxIndex());
    copy.setRange({0}, {10}, Box{0, 0, 5, 5});
    EXPECT_EQ(column(copy, "Name"), (std::vector<std::string>{"a"}));
  }
  std::filesystem::remove_all(other);
  db_->createTable("CH", {{"XMin", FieldType::Integer}, {"Name", FieldType::String, 20}}, {});
  t.open();
  EXPECT_FALSE(t.hasBoxIndex());
  EXPECT_EQ(db_->tableNames(), (std::vector<std::string>{"CH"}));
  try {
    t.setRange({0}, {1}, Box{0, 0, 1, 1});
    FAIL() << "a box range without a box index";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::DbErrorKind::UnknownIndex);
  }
  t.close();
  try {
    db_->addBoxIndex("CH", {"XMin", "Name", "XMin", "Name"});
    FAIL() << "a box index over a text field";
  } catch (const db::DbEngineError& e) {
    EXPECT_EQ(e.firstCode(), db::engine_code::kSchema);
  }
}

INSTANTIATE_TEST_SUITE_P(PerRowAndPerKey, BoxIndexTest, ::testing::Values("", "Info"),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return p.param.empty() ? "PerRow" : "PerKey";
                         });

}  // namespace box_index_test
