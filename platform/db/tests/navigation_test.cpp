// Navigation of table cursors: order, composite-index ranges and searches, index switches,
// bookmarks, filters, rows that leave the view while a walk goes on, and the observers of a cursor.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "db_fixture.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using db::FieldType;
using db::Table;
using db::Value;

namespace navigation_test {

class NavigationTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    db_->createTable("CH",
                     {{"XMin", FieldType::Float},
                      {"YMin", FieldType::Float},
                      {"XMax", FieldType::Float},
                      {"YMax", FieldType::Float},
                      {"Info", FieldType::Integer},
                      {"RID", FieldType::SmallInt},
                      {"Name", FieldType::String, 20}},
                     {{"PrimaryKey", {"XMin", "YMin", "XMax", "YMax", "Info", "RID"}, true, true},
                      {"SecondKey", {"Info", "RID"}, false, true}});
    Table t(db_, "CH");
    t.open();
    // Info 1..6 with XMin descending, so that the two indexes give different orders.
    const double xs[] = {60, 50, 40, 30, 20, 10};
    for (int i = 0; i < 6; ++i) addRow(t, {xs[i], 0.0, xs[i] + 5, 5.0, i + 1, 0, "n" + std::to_string(i + 1)});
    addRow(t, {10.0, 0.0, 12.0, 5.0, 6, 3, "n6v3"});  // a second version of Info 6
  }
};

TEST_F(NavigationTest, WalksInTheOrderOfTheActiveIndex) {
  Table t(db_, "CH");
  t.open();
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"n6v3", "n6", "n5", "n4", "n3", "n2", "n1"}));
  t.setIndexName("SecondKey");
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"n1", "n2", "n3", "n4", "n5", "n6", "n6v3"}));
  // Backwards from the end gives the reverse order; prior before the first row sets bof.
  std::vector<std::string> back;
  for (t.last(); !t.bof(); t.prior()) back.push_back(t.fieldByName("Name").asString());
  EXPECT_EQ(back, (std::vector<std::string>{"n6v3", "n6", "n5", "n4", "n3", "n2", "n1"}));
  EXPECT_EQ(t.recordCount(), 7);
  // Past either end the end row stays current, and the way back starts from it.
  t.last();
  EXPECT_FALSE(t.next());
  EXPECT_TRUE(t.eof());
  ASSERT_TRUE(t.prior());
  EXPECT_EQ(t.fieldByName("Name").asString(), "n6");
  t.first();
  EXPECT_FALSE(t.prior());
  ASSERT_TRUE(t.next());
  EXPECT_EQ(t.fieldByName("Name").asString(), "n2");
}

TEST_F(NavigationTest, FindKeyExactAndPrefixLeavesTheCursorOnAMiss) {
  Table t(db_, "CH");
  t.setIndexFields("Info; RID");
  t.open();
  ASSERT_TRUE(t.findKey({6}));  // prefix: the smallest RID
  EXPECT_EQ(t.fieldByName("RID").asInt(), 0);
  ASSERT_TRUE(t.findKey({6, 3}));
  EXPECT_EQ(t.fieldByName("Name").asString(), "n6v3");
  EXPECT_FALSE(t.findKey({6, 4}));
  EXPECT_EQ(t.fieldByName("Name").asString(), "n6v3");
  EXPECT_FALSE(t.eof());
  // A walk goes on from the found row through the whole table, not only the matching rows.
  ASSERT_TRUE(t.findKey({2}));
  ASSERT_TRUE(t.next());
  EXPECT_EQ(t.fieldByName("Info").asInt(), 3);
}

TEST_F(NavigationTest, FindNearestTakesTheFirstKeyNotBelow) {
  Table t(db_, "CH");
  t.open();
  struct Case {
    std::vector<Value> key;
    const char* name;  // nullptr: eof
  } cases[] = {
      {{25.0}, "n4"},
      {{30.0}, "n4"},
      {{10.0, 0.0, 12.0}, "n6v3"},
      {{10.0, 0.0, 13.0}, "n6"},
      {{10.0, 0.0, 16.0}, "n5"},
      {{0.0}, "n6v3"},
      {{61.0}, nullptr},
  };
  for (const Case& c : cases) {
    const bool found = t.findNearest(c.key);
    if (!c.name) {
      EXPECT_FALSE(found);
      EXPECT_TRUE(t.eof());
    } else {
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(t.fieldByName("Name").asString(), c.name);
    }
  }
}

TEST_F(NavigationTest, RangesOnThePrefixOfACompositeIndex) {
  Table t(db_, "CH");
  t.open();
  struct Case {
    std::vector<Value> low, high;
    bool highExclusive;
    std::vector<std::string> names;
  } cases[] = {
      {{20.0}, {40.0}, false, {"n5", "n4", "n3"}},
      {{10.0}, {10.0}, false, {"n6v3", "n6"}},
      {{20.0}, {40.0}, true, {"n5", "n4"}},
      {{45.0}, {}, false, {"n2", "n1"}},                        // no upper end
      {{10.0, 0.0, 12.0}, {10.0, 0.0, 12.0}, false, {"n6v3"}},  // whole prefix equal
      {{41.0}, {49.0}, false, {}},
  };
  for (const Case& c : cases) {
    t.setRange(c.low, c.high, c.highExclusive);
    EXPECT_EQ(column(t, "Name"), c.names);
    EXPECT_EQ(t.recordCount(), static_cast<int>(c.names.size()));
  }
  t.cancelRange();
  EXPECT_EQ(t.recordCount(), 7);
}

// A search ends by releasing its range in place: the row it stopped on stays current (or the end
// it reached stays the end), and the moves after it walk the whole view, past the range's rows.
TEST_F(NavigationTest, AReleasedRangeKeepsThePlaceAndTheMovesAfterItSeeTheWholeView) {
  struct Case {
    int steps;                        // moves into the range [20, 45] (n5, n4, n3) before the release
    const char* current;              // after the release; null at the end
    std::vector<std::string> onward;  // next() from there
    std::vector<std::string> back;    // prior() from there
  } cases[] = {
      {1, "n4", {"n3", "n2", "n1"}, {"n5", "n6", "n6v3"}},
      {0, "n5", {"n4", "n3", "n2", "n1"}, {"n6", "n6v3"}},
      {3, nullptr, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Table t(db_, "CH");
    t.open();
    t.setRange({20.0}, {45.0});
    for (int i = 0; i < c.steps; ++i) t.next();
    t.releaseRange();
    EXPECT_FALSE(t.hasRange());
    EXPECT_EQ(t.recNo(), -1);  // its place in the range says nothing of the whole view
    EXPECT_EQ(t.recordCount(), 7);
    if (!c.current) {
      EXPECT_TRUE(t.eof());
      EXPECT_FALSE(t.next());
      ASSERT_TRUE(t.first());
      EXPECT_EQ(t.fieldByName("Name").asString(), "n6v3");
      continue;
    }
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.fieldByName("Name").asString(), c.current);
    std::vector<std::string> onward, back;
    while (t.next()) onward.push_back(t.fieldByName("Name").asString());
    EXPECT_EQ(onward, c.onward);
    t.setRange({20.0}, {45.0});
    for (int i = 0; i < c.steps; ++i) t.next();
    t.releaseRange();
    while (t.prior()) back.push_back(t.fieldByName("Name").asString());
    EXPECT_EQ(back, c.back);
  }
}

TEST_F(NavigationTest, RangeThenNearestIsTheWindowSearchStart) {
  Table t(db_, "CH");
  t.open();
  t.setRange({15.0}, {45.0});
  ASSERT_TRUE(t.findNearest({30.0}));
  EXPECT_EQ(t.fieldByName("Name").asString(), "n4");
  // Search outside the range finds nothing in it.
  EXPECT_FALSE(t.findKey({60.0}));
}

TEST_F(NavigationTest, IndexSwitchKeepsTheCurrentRowAndCancelsTheRange) {
  Table t(db_, "CH");
  t.open();
  t.setRange({20.0}, {40.0});
  ASSERT_TRUE(t.findKey({30.0}));
  t.setIndexName("SecondKey");
  EXPECT_EQ(t.fieldByName("Name").asString(), "n4");
  ASSERT_TRUE(t.next());
  EXPECT_EQ(t.fieldByName("Name").asString(), "n5");
  EXPECT_EQ(t.recordCount(), 7);
  EXPECT_THROW(t.setIndexName("NoSuchKey"), db::DbError);
  EXPECT_EQ(t.fieldByName("Name").asString(), "n5");
}

TEST_F(NavigationTest, FiltersApplyToEveryAccess) {
  Table t(db_, "CH");
  t.setIndexName("SecondKey");
  t.open();
  t.setFilter("Info>0 AND(RID=-3 OR(RID>=0 AND RID<>3))");
  t.setFiltered(true);
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"n1", "n2", "n3", "n4", "n5", "n6"}));
  EXPECT_EQ(t.recordCount(), 6);
  EXPECT_FALSE(t.findKey({6, 3}));
  EXPECT_FALSE(t.locate({"Name"}, {"n6v3"}));
  // Text and callback together.
  t.setFilterCallback([](db::DataSet& d) { return d.fieldByName("Info").asInt() % 2 == 0; });
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"n2", "n4", "n6"}));
  EXPECT_EQ(t.recordCount(), 3);
  ASSERT_TRUE(t.moveTo(2));
  EXPECT_EQ(t.fieldByName("Name").asString(), "n6");
  t.setFiltered(false);
  EXPECT_EQ(t.recordCount(), 7);
}

TEST_F(NavigationTest, BookmarksSurviveKeyChangesAndFailOnVanishedRows) {
  Table t(db_, "CH");
  t.open();
  ASSERT_TRUE(t.locate({"Name"}, {"n3"}));
  const db::Bookmark mark = t.bookmark();
  t.edit();
  t.fieldByName("XMin").setFloat(99);
  t.post();
  t.first();
  ASSERT_TRUE(t.gotoBookmark(mark));
  EXPECT_EQ(t.fieldByName("Name").asString(), "n3");
  t.deleteRow();
  t.first();
  EXPECT_FALSE(t.gotoBookmark(mark));
  EXPECT_EQ(t.fieldByName("Name").asString(), "n6v3");  // did not move
}

TEST_F(NavigationTest, PostedRowThatLeavesTheRangeGivesWayToItsSuccessor) {
  Table t(db_, "CH");
  t.open();
  t.setRange({10.0}, {40.0});
  // Move every row out of the range while walking it: each post leaves the follower current.
  std::vector<std::string> seen;
  t.first();
  while (!t.eof()) {
    seen.push_back(t.fieldByName("Name").asString());
    t.edit();
    t.fieldByName("XMin").setFloat(100 + t.fieldByName("XMin").asFloat());
    t.post();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"n6v3", "n6", "n5", "n4", "n3"}));
  EXPECT_EQ(t.recordCount(), 0);
}

// A posted row is tested against the filter where it lands, without the engine when no range is
// set: the filter names its fields in another case and order than the table has them. Each case
// edits its own row; its successor in the index is the next Info.
TEST_F(NavigationTest, PostedRowsAreTestedAgainstTheFilterWhereTheyLand) {
  struct Case {
    const char* what;
    int info;
    bool copy;         // a new version: the row keeps its values, marked RID 3
    const char* name;  // set on the edited row or the copy
    int rid;
    const char* current;
    int currentRid;
  };
  const Case cases[] = {
      {"edit that stays", 1, false, "kept", 0, "kept", 0},     {"edit whose name leaves", 2, false, "gone", 0, "n3", 0},
      {"edit whose mark leaves", 3, false, "n3", -3, "n4", 0}, {"copy that stays", 4, true, "copy", 0, "copy", 0},
      {"copy that leaves", 5, true, "n5", -3, "n5", 3},
  };
  Table t(db_, "CH");
  t.setIndexName("SecondKey");
  t.open();
  t.setFilter("rid >= 0 AND name <> 'gone'");
  t.setFiltered(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(t.findKey({c.info, 0}));
    if (c.copy)
      t.editCopy({{t.fieldByName("RID").position(), Value(3)}});
    else
      t.edit();
    t.fieldByName("Name").setString(c.name);
    t.fieldByName("RID").setInt(c.rid);
    t.post();
    EXPECT_EQ(t.fieldByName("Name").asString(), c.current);
    EXPECT_EQ(t.fieldByName("RID").asInt(), c.currentRid);
  }
}

TEST_F(NavigationTest, PostedRowStaysCurrentAtItsNewPlace) {
  Table t(db_, "CH");
  t.open();
  ASSERT_TRUE(t.locate({"Name"}, {"n1"}));  // XMin 60, the last
  t.edit();
  t.fieldByName("XMin").setFloat(1);
  t.post();
  EXPECT_EQ(t.fieldByName("Name").asString(), "n1");
  EXPECT_FALSE(t.prior());  // now the first row
  EXPECT_TRUE(t.bof());
}

TEST_F(NavigationTest, DeletingInAWalkVisitsEveryRowOnce) {
  Table t(db_, "CH");
  t.open();
  t.setFilter("Info>3");
  t.setFiltered(true);
  int deleted = 0;
  while (!t.isEmpty()) {
    t.first();
    t.deleteRow();
    ++deleted;
  }
  EXPECT_EQ(deleted, 4);
  t.setFiltered(false);
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"n3", "n2", "n1"}));
  // The successor is current after a delete; eof after the last.
  t.first();
  t.deleteRow();
  EXPECT_EQ(t.fieldByName("Name").asString(), "n2");
  t.last();
  t.deleteRow();
  EXPECT_TRUE(t.eof());
}

TEST_F(NavigationTest, WritesOfAnotherCursorShowAtTheNextMove) {
  Table walker(db_, "CH"), writer(db_, "CH");
  walker.setIndexName("SecondKey");
  walker.open();
  writer.open();
  ASSERT_TRUE(walker.findKey({2}));
  ASSERT_TRUE(writer.locate({"Name"}, {"n3"}));
  writer.deleteRow();
  ASSERT_TRUE(walker.next());
  EXPECT_EQ(walker.fieldByName("Name").asString(), "n4");
  addRow(writer, {70.0, 0.0, 75.0, 5.0, 7, 0, "n7"});
  walker.last();
  EXPECT_EQ(walker.fieldByName("Name").asString(), "n7");
}

TEST_F(NavigationTest, BeforeScrollComesBeforeEveryMove) {
  Table t(db_, "CH");
  t.open();
  std::vector<std::string> log;
  t.beforeScroll = [&](db::DataSet& d) { log.push_back(d.eof() ? "eof" : d.fieldByName("Name").asString()); };
  t.next();
  t.findKey({30.0});
  t.append();
  t.cancel();
  t.close();
  EXPECT_EQ(log, (std::vector<std::string>{"n6v3", "n6", "n4", "n4"}));
}

TEST_F(NavigationTest, BlankKeyFieldsSortFirstInEveryDirectionAndRange) {
  db_->createTable("Sparse", {{"A", FieldType::Integer}, {"B", FieldType::Integer}, {"Tag", FieldType::String, 8}},
                   {{"AB", {"A", "B"}, false, false}});
  Table t(db_, "Sparse");
  t.setIndexName("AB");
  t.open();
  addRow(t, {1, 2, "1/2"});
  addRow(t, {Value(), 1, "-/1"});
  addRow(t, {2, Value(), "2/-"});
  addRow(t, {Value(), Value(), "-/-"});
  addRow(t, {1, Value(), "1/-"});
  EXPECT_EQ(column(t, "Tag"), (std::vector<std::string>{"-/-", "-/1", "1/-", "1/2", "2/-"}));
  std::vector<std::string> back;
  for (t.last(); !t.bof(); t.prior()) back.push_back(t.fieldByName("Tag").asString());
  EXPECT_EQ(back, (std::vector<std::string>{"2/-", "1/2", "1/-", "-/1", "-/-"}));
  struct Case {
    std::vector<Value> low, high;
    std::vector<std::string> tags;
  } cases[] = {
      {{1}, {1}, {"1/-", "1/2"}},
      {{}, {1, 1}, {"-/-", "-/1", "1/-"}},
      {{Value()}, {Value()}, {"-/-", "-/1"}},
      {{1, Value()}, {2, Value()}, {"1/-", "1/2", "2/-"}},
  };
  for (const Case& c : cases) {
    t.setRange(c.low, c.high);
    EXPECT_EQ(column(t, "Tag"), c.tags);
  }
  t.cancelRange();
  ASSERT_TRUE(t.findNearest({1}));
  EXPECT_EQ(t.fieldByName("Tag").asString(), "1/-");
  ASSERT_TRUE(t.findKey({Value(), 1}));
  EXPECT_EQ(t.fieldByName("Tag").asString(), "-/1");
  ASSERT_TRUE(t.prior());
  EXPECT_EQ(t.fieldByName("Tag").asString(), "-/-");
}

TEST_F(NavigationTest, AggregatesOverTheView) {
  Table t(db_, "CH");
  t.open();
  t.setFilter("RID = 0");
  t.setFiltered(true);
  t.setRange({20.0}, {});
  const auto v = t.aggregate({{Table::Aggregate::Min, "XMin"},
                              {Table::Aggregate::Max, "XMax"},
                              {Table::Aggregate::Count, ""},
                              {Table::Aggregate::Sum, "Info"}});
  EXPECT_EQ(v[0].asDouble(), 20.0);
  EXPECT_EQ(v[1].asDouble(), 65.0);
  EXPECT_EQ(v[2].asInt(), 5);
  EXPECT_EQ(v[3].asInt(), 1 + 2 + 3 + 4 + 5);
  EXPECT_THROW(t.aggregate({{Table::Aggregate::Min, "Nope"}}), db::DbError);
}

class Recorder : public db::DataSetObserver {
public:
  void dataSetEvent(db::DataSet&, db::DataSetEvent e) override { events.push_back(e); }
  void dataSetDestroyed(db::DataSet& d) override {
    ++destroyed;
    if (onDestroyed) onDestroyed(d);
  }
  std::vector<db::DataSetEvent> events;
  int destroyed = 0;
  std::function<void(db::DataSet&)> onDestroyed;
};

// Widgets often outlive the data set they show; the data set tells those still bound to it when
// it goes, each once, also when one of them unbinds another on the way.
TEST_F(NavigationTest, ObserversStillBoundAreToldWhenTheDataSetGoes) {
  for (const bool query : {false, true}) {
    Recorder bound, unbound, unboundOnTheWay, first;
    {
      std::unique_ptr<db::DataSet> d;
      if (query)
        d = std::make_unique<db::Query>(db_, "SELECT * FROM CH");
      else
        d = std::make_unique<Table>(db_, "CH");
      d->open();
      for (Recorder* r : {&unboundOnTheWay, &bound, &unbound, &first}) d->addObserver(r);
      d->removeObserver(&unbound);
      first.onDestroyed = [&](db::DataSet& going) { going.removeObserver(&unboundOnTheWay); };
    }
    EXPECT_EQ(bound.destroyed, 1) << query;
    EXPECT_EQ(first.destroyed, 1) << query;
    EXPECT_EQ(unbound.destroyed, 0) << query;
    EXPECT_EQ(unboundOnTheWay.destroyed, 0) << query;
  }
}

TEST_F(NavigationTest, DisabledControlsGetOneChangeAtTheOutermostEnable) {
  Table t(db_, "CH");
  t.open();
  Recorder r;
  t.addObserver(&r);
  t.disableControls();
  t.disableControls();
  t.next();
  t.edit();
  t.fieldByName("Name").setString("x");
  t.post();
  t.enableControls();
  EXPECT_TRUE(r.events.empty());
  t.enableControls();
  EXPECT_EQ(r.events, (std::vector<db::DataSetEvent>{db::DataSetEvent::DataChanged}));
  r.events.clear();
  t.next();
  EXPECT_EQ(r.events, (std::vector<db::DataSetEvent>{db::DataSetEvent::Scrolled}));
  t.removeObserver(&r);
}

TEST_F(NavigationTest, BeforeDeleteAndBeforePostMayAbort) {
  Table t(db_, "CH");
  t.open();
  t.beforeDelete = [](db::DataSet&) { throw std::runtime_error("kept"); };
  EXPECT_THROW(t.deleteRow(), std::runtime_error);
  EXPECT_EQ(t.recordCount(), 7);
  t.beforePost = [](db::DataSet& d) {
    if (d.fieldByName("Name").asString().empty()) throw std::runtime_error("no name");
  };
  t.edit();
  t.fieldByName("Name").setString("");
  EXPECT_THROW(t.post(), std::runtime_error);
  EXPECT_EQ(t.state(), db::DataSetState::Edit);
  t.cancel();
  EXPECT_EQ(t.fieldByName("Name").asString(), "n6v3");
}

TEST_F(NavigationTest, TablesWithoutIndexKeepInsertionOrder) {
  db_->createTable("MP", {{"Name", FieldType::String, 10}}, {});
  Table t(db_, "MP.db");
  t.open();
  for (const char* n : {"c", "a", "b"}) addRow(t, {n});
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"c", "a", "b"}));
}

// Walks long enough to go through several read-ahead batches, over keys whose first field ties
// across the batch ends and whose fields are often blank; the rows are kept here too, in the order
// the index gives: blanks first, ties by insertion.
class LongWalkTest : public DbTest {
protected:
  struct Row {
    std::optional<int> a, b;
    int n = 0;  // also the insertion order
  };
  static constexpr int kRows = 3000;

  void SetUp() override {
    DbTest::SetUp();
    db_->createTable("Grid", {{"A", FieldType::Integer}, {"B", FieldType::Integer}, {"N", FieldType::Integer}},
                     {{"AB", {"A", "B"}, false, false}});
    Table t(db_, "Grid");
    t.open();
    db_->begin();
    for (int n = 0; n < kRows; ++n)
      add(t,
          {n % 7 == 0 ? std::nullopt : std::optional(n * 37 % 5), n % 3 == 0 ? std::nullopt : std::optional(n % 11)});
    db_->commit();
  }

  void add(Table& t, Row row) {
    row.n = static_cast<int>(rows_.size());
    addRow(t, {row.a ? Value(*row.a) : Value(), row.b ? Value(*row.b) : Value(), row.n});
    rows_.push_back(row);
  }
  static bool before(const Row& x, const Row& y) {
    auto rank = [](const Row& r) {
      return std::tuple(r.a.has_value(), r.a.value_or(0), r.b.has_value(), r.b.value_or(0), r.n);
    };
    return rank(x) < rank(y);
  }
  std::vector<int> expected(const std::function<bool(const Row&)>& inView) const {
    std::vector<Row> sorted;
    for (const Row& r : rows_)
      if (r.n >= 0 && inView(r)) sorted.push_back(r);
    std::sort(sorted.begin(), sorted.end(), before);
    std::vector<int> out;
    for (const Row& r : sorted) out.push_back(r.n);
    return out;
  }
  // Bounded, so that a walk that goes round in circles fails instead of running on.
  std::vector<int> walk(Table& t, bool forward) const {
    std::vector<int> out;
    for (forward ? t.first() : t.last(); !(forward ? t.eof() : t.bof()) && out.size() <= rows_.size();
         forward ? t.next() : t.prior())
      out.push_back(static_cast<int>(t.fieldByName("N").asInt()));
    return out;
  }

  std::vector<Row> rows_;  // n < 0: deleted
};

TEST_F(LongWalkTest, WalksMatchTheIndexOrderBothWaysAndInARange) {
  Table t(db_, "Grid");
  t.setIndexName("AB");
  t.open();
  const auto all = [](const Row&) { return true; };
  EXPECT_EQ(walk(t, true), expected(all));
  std::vector<int> back = expected(all);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(walk(t, false), back);
  // The ends of a range and a filter on the second field, both ways.
  t.setRange({1}, {3});
  t.setFilter("B>2");
  t.setFiltered(true);
  const auto inRange = [](const Row& r) { return r.a && *r.a >= 1 && *r.a <= 3 && r.b && *r.b > 2; };
  EXPECT_EQ(walk(t, true), expected(inRange));
  back = expected(inRange);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(walk(t, false), back);
}

TEST_F(LongWalkTest, WritesBetweenBatchesShowInTheRestOfTheWalk) {
  Table walker(db_, "Grid"), writer(db_, "Grid");
  walker.setIndexName("AB");
  walker.open();
  writer.open();
  const auto all = [](const Row&) { return true; };
  const auto current = [&] { return static_cast<int>(walker.fieldByName("N").asInt()); };
  std::vector<int> order = expected(all);
  std::size_t here = 0;  // the current row's place in `order`
  int walked = 0;
  // Another cursor writes when the walk stands on the last row of the first batch, the first of
  // the second, the last of the second and inside the third: the row two places on goes, a tie of
  // the current row on both fields comes ahead and a row before every key behind.
  walker.first();
  for (int stop : {63, 64, 575, 600, 2700}) {
    for (; walked < stop; ++walked, ++here) {
      ASSERT_EQ(current(), order[here]);
      ASSERT_TRUE(walker.next());
    }
    ASSERT_EQ(current(), order[here]);
    const Row row = rows_[static_cast<std::size_t>(current())];
    ASSERT_TRUE(writer.locate({"N"}, {order[here + 2]}));
    writer.deleteRow();
    rows_[static_cast<std::size_t>(order[here + 2])].n = -1;
    add(writer, {row.a, row.b, 0});
    add(writer, {std::nullopt, std::nullopt, 0});
    order = expected(all);
    here = static_cast<std::size_t>(std::find(order.begin(), order.end(), row.n) - order.begin());
  }
  for (; !walker.eof() && here < order.size(); walker.next(), ++here) ASSERT_EQ(current(), order[here]);
  EXPECT_TRUE(walker.eof());
  EXPECT_EQ(here, order.size());
}

TEST_F(LongWalkTest, ValuesOfEveryKindAndLengthComeBackWholeFromTheReadAhead) {
  db_->createTable("Mixed",
                   {{"N", FieldType::Integer},
                    {"S", FieldType::String, 200000},
                    {"I", FieldType::Integer},
                    {"F", FieldType::Float},
                    {"B", FieldType::Bytes, 6}},
                   {{"", {"N"}, true, true}});
  // Integers of every width, texts longer than twice the first buffer of a batch, blanks.
  const std::int64_t ints[] = {0,          -128,          127,          128,          -32769,
                               2147483647, -2147483648LL, 2147483648LL, 5000000000LL, INT64_MIN};
  auto intOf = [&](int n) { return n % 11 == 10 ? Value() : Value(ints[n % 10]); };
  auto textOf = [](int n) { return std::string(n % 50 == 7 ? 150000 + n : n % 13, static_cast<char>('a' + n % 26)); };
  auto bytesOf = [](int n) { return std::string("\0x\0", 3) + std::to_string(n % 100); };
  constexpr int kMixed = 700;
  Table t(db_, "Mixed");
  t.open();
  db_->begin();
  for (int n = 0; n < kMixed; ++n)
    addRow(t, {n, textOf(n), n % 10 < 7 ? intOf(n) : Value(), n % 4 == 3 ? Value() : Value(n * 0.1), Value()});
  // Wider than the field allows through a row, but SQL stores them.
  db::Query wide(db_, "UPDATE Mixed SET I = :i WHERE N % 10 = :k AND N % 11 <> 10");
  for (int k : {7, 8, 9}) {
    wide.param("i") = ints[k];
    wide.param("k") = k;
    wide.exec();
  }
  db::Query bytes(db_, "UPDATE Mixed SET B = :b WHERE N = :n");
  for (int n = 0; n < kMixed; n += 3) {
    bytes.param("b") = Value::bytes(bytesOf(n));
    bytes.param("n") = n;
    bytes.exec();
  }
  db_->commit();
  t.refresh();
  for (bool forward : {true, false}) {
    int seen = 0;
    for (forward ? t.first() : t.last(); !(forward ? t.eof() : t.bof()) && seen <= kMixed;
         forward ? t.next() : t.prior(), ++seen) {
      const int n = static_cast<int>(t.fieldByName("N").asInt());
      ASSERT_EQ(n, forward ? seen : kMixed - 1 - seen);
      EXPECT_EQ(t.fieldByName("I").value(), intOf(n)) << n;
      EXPECT_EQ(t.fieldByName("F").value(), n % 4 == 3 ? Value() : Value(n * 0.1)) << n;
      EXPECT_EQ(t.fieldByName("S").asString(), textOf(n)) << n;
      EXPECT_EQ(t.fieldByName("B").asBytes(),
                n % 3 ? std::string(6, '\0') : bytesOf(n) + std::string(6 - bytesOf(n).size(), '\0'))
          << n;
    }
    EXPECT_EQ(seen, kMixed);
  }
}

// Blobs read with the rows of a walk instead of by a statement each: rows of null, empty, small and
// big blobs (past the first room of a batch), a field after them, and walks in both directions.
class BlobWalkTest : public DbTest {
protected:
  static constexpr int kRows = 40;
  static constexpr int kPoints = 2, kChains = 3;

  static std::string pointsOf(int id) {
    switch (id % 5) {
      case 0: return {};
      case 1: return std::string();
      case 2: return "p" + std::to_string(id);
      case 3: return std::string(200000 + id, static_cast<char>('a' + id % 26));
      default: return std::string(3000, static_cast<char>(id));
    }
  }
  static std::string chainsOf(int id) {
    std::string c;
    for (int i = 0; i < id; ++i) c += "c" + std::to_string(id);
    return c;
  }

  void SetUp() override {
    DbTest::SetUp();
    db_->createTable("PT",
                     {{"ID", FieldType::AutoInc},
                      {"Name", FieldType::String, 20},
                      {"Points", FieldType::Blob},
                      {"Chains", FieldType::Blob},
                      {"Tail", FieldType::Integer}},
                     {{"", {"ID"}, true, true}});
    Table t(db_, "PT");
    t.open();
    for (int id = 1; id <= kRows; ++id)
      addRow(t, {Value(), "n" + std::to_string(id), id % 5 == 0 ? Value() : Value::bytes(pointsOf(id)),
                 Value::bytes(chainsOf(id)), id * 7});
  }

  // Every field of the current row as text, the blobs as their bytes.
  static std::vector<std::string> fields(Table& t) {
    std::vector<std::string> out;
    for (int f = 0; f < t.fieldCount(); ++f)
      out.push_back((t.field(f).isNull() ? "null:" : "") + t.field(f).asString());
    return out;
  }
};

TEST_F(BlobWalkTest, BlobsReadWithTheRowsAreThoseReadAlone) {
  const std::vector<std::vector<int>> withRows{{kPoints}, {kChains}, {kPoints, kChains}};
  for (const auto& blobs : withRows)
    for (bool forward : {true, false}) {
      SCOPED_TRACE(testing::Message() << blobs.size() << " blobs " << (forward ? "forward" : "backward"));
      Table walk(db_, "PT"), alone(db_, "PT");
      walk.open();
      alone.open();
      walk.readBlobsWithRows(blobs);
      int seen = 0;
      for (forward ? walk.first() : walk.last(); !(forward ? walk.eof() : walk.bof());
           forward ? walk.next() : walk.prior(), ++seen) {
        const std::int64_t id = walk.fieldByName("ID").asInt();
        ASSERT_EQ(id, forward ? seen + 1 : kRows - seen);
        ASSERT_TRUE(alone.findKey({id}));
        EXPECT_EQ(fields(walk), fields(alone)) << id;
      }
      EXPECT_EQ(seen, kRows);
    }
}

// A write of this process drops the rows read ahead with their blobs: the walk goes on with the
// rows as written, and a row deleted ahead of it is not visited.
TEST_F(BlobWalkTest, AWriteInsideTheWalkIsSeenByTheRowsAfterIt) {
  Table walk(db_, "PT"), other(db_, "PT");
  walk.open();
  other.open();
  walk.readBlobsWithRows({kPoints, kChains});
  ASSERT_TRUE(walk.first());
  std::vector<std::int64_t> ids;
  for (; !walk.eof(); walk.next()) {
    const std::int64_t id = walk.fieldByName("ID").asInt();
    ids.push_back(id);
    if (id == 10) {
      for (std::int64_t changed : {12, 30}) {
        ASSERT_TRUE(other.findKey({changed}));
        other.edit();
        other.fieldByName("Points").setBytes("new" + std::to_string(changed));
        other.post();
      }
      ASSERT_TRUE(other.findKey({13}));
      other.deleteRow();
    }
    const bool changed = id == 12 || id == 30;
    EXPECT_EQ(walk.fieldByName("Points").asString(), changed ? "new" + std::to_string(id) : pointsOf(id)) << id;
    EXPECT_EQ(walk.fieldByName("Chains").asString(), chainsOf(id)) << id;
  }
  EXPECT_EQ(ids.size(), kRows - 1u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 13), 0);
}

// Another workstation's commit between the read of the rows ahead and the walk's visit does not
// mix into a row: its blob is the one read with its fields.
TEST_F(BlobWalkTest, ARowsBlobIsReadWithItsFields) {
  Table walk(db_, "PT");
  walk.open();
  walk.readBlobsWithRows({kPoints});
  ASSERT_TRUE(walk.first());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / "tables.sqlite").c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "UPDATE PT SET Name = 'moved', Points = x'00' WHERE ID = 8", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  while (walk.fieldByName("ID").asInt() != 8) ASSERT_TRUE(walk.next());
  EXPECT_EQ(walk.fieldByName("Name").asString(), "n8");
  EXPECT_EQ(walk.fieldByName("Points").asString(), pointsOf(8));
  // A fresh read sees the commit, field and blob together.
  walk.refresh();
  ASSERT_TRUE(walk.findKey({8}));
  EXPECT_EQ(walk.fieldByName("Name").asString(), "moved");
  EXPECT_EQ(walk.fieldByName("Points").asString(), std::string(1, '\0'));
}

TEST_F(BlobWalkTest, OnlyBlobsReadOnFirstUseMayComeWithTheRows) {
  Table t(db_, "PT");
  t.open();
  for (int position : {-1, 0, 1, 4, 5}) EXPECT_THROW(t.readBlobsWithRows({position}), db::DbError) << position;
}

}  // namespace navigation_test
