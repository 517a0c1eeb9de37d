// Filter texts: the grammar, its errors, and that a table (in SQL) and a query result (row by row)
// select the same rows for the same text.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "platform/db/db_error.h"
#include "platform/db/filter_expression.h"
#include "platform/db/query.h"

using db::FieldType;
using db::Table;
using db::Value;

namespace filter_test {

class FilterTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    db_->createTable("TX",
                     {{"Info", FieldType::Integer},
                      {"RID", FieldType::SmallInt},
                      {"BirthDate", FieldType::Integer},
                      {"DeathDate", FieldType::Integer},
                      {"TXconObjType", FieldType::SmallInt},
                      {"Name", FieldType::String, 10}},
                     {{"SecondKey", {"Info", "RID"}, true, true}});
    Table t(db_, "TX");
    t.open();
    const int alive = 11274306;
    addRow(t, {1, 0, 100, alive, 0, "a"});
    addRow(t, {2, 0, 100, 150, 1, "b"});     // dead at 150
    addRow(t, {3, -5, 120, alive, 1, "c"});  // changed in session 5
    addRow(t, {3, 0, 100, alive, 0, ""});    // its committed version
    addRow(t, {4, 5, 100, alive, 2, "d'e"});
    addRow(t, {-1, 0, 0, 0, 0, "neg"});
  }

  std::vector<std::string> tableRows(const std::string& filter) {
    Table t(db_, "TX");
    t.open();
    t.setFilter(filter);
    t.setFiltered(true);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(t.fieldByName("Info").asString() + "/" + t.fieldByName("RID").asString());
    return out;
  }

  std::vector<std::string> queryRows(const std::string& filter) {
    db::Query q(db_, "SELECT * FROM TX ORDER BY Info, RID");
    q.open();
    q.setFilter(filter);
    q.setFiltered(true);
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next())
      out.push_back(q.fieldByName("Info").asString() + "/" + q.fieldByName("RID").asString());
    return out;
  }
};

TEST_F(FilterTest, TableAndQuerySelectTheSameRows) {
  struct Case {
    const char* filter;
    std::vector<std::string> rows;
  } cases[] = {
      {"Info>0 AND(RID=-5 OR(RID>=0 AND RID<>5))AND BirthDate<=130 AND DeathDate>130", {"1/0", "2/0", "3/-5", "3/0"}},
      {"Info>0 AND RID>=0 AND BirthDate<=200 AND DeathDate>200", {"1/0", "3/0", "4/5"}},
      {"(TXconObjType > 0) AND (Info>0 AND RID>=0)", {"2/0", "4/5"}},
      {"(TXconObjType = 0)", {"-1/0", "1/0", "3/0"}},
      {"RID=-5", {"3/-5"}},
      {"Name = 'd''e'", {"4/5"}},
      {"Name = ''", {"3/0"}},
      {"Name <> NULL and info < 3", {"-1/0", "1/0", "2/0"}},
      {"NOT (Info = 3) AND NOT Info < 0", {"1/0", "2/0", "4/5"}},
      {"Info = 2.0 OR Name > 'c'", {"-1/0", "2/0", "4/5"}},
      {"[Info] >= 4", {"4/5"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tableRows(c.filter), c.rows) << c.filter;
    EXPECT_EQ(queryRows(c.filter), c.rows) << c.filter;
  }
}

TEST_F(FilterTest, BadTextsAreRefusedAndChangeNothing) {
  const char* bad[] = {"Info >",    "Info = 'open", "(Info = 1",    "Info = 1)",
                       "Info 1",    "= 1",          "Info = 1 AND", "Info = 1; DROP TABLE TX",
                       "Info == 1", "[Info = 1"};
  Table t(db_, "TX");
  t.open();
  t.setFilter("RID=-5");
  t.setFiltered(true);
  for (const char* text : bad) {
    try {
      t.setFilter(text);
      ADD_FAILURE() << text;
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.kind(), db::DbErrorKind::FilterSyntax) << text;
    }
  }
  EXPECT_EQ(t.filter(), "RID=-5");
  EXPECT_EQ(t.recordCount(), 1);
  EXPECT_TRUE(db_->tableExists("TX"));
}

TEST_F(FilterTest, UnknownFieldIsReported) {
  Table t(db_, "TX");
  t.open();
  t.setFilter("Nope = 1");
  try {
    t.setFiltered(true);
    ADD_FAILURE() << "unknown field accepted";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::DbErrorKind::UnknownField);
  }
  // The refused switch leaves the settings as they were, and the rows with them.
  EXPECT_FALSE(t.filtered());
  EXPECT_EQ(t.recordCount(), 6);
  t.setFilter("Info > 2");
  t.setFiltered(true);
  EXPECT_THROW(t.setFilter("Nope = 1"), db::DbError);
  EXPECT_EQ(t.filter(), "Info > 2");
  EXPECT_EQ(t.recordCount(), 3);
}

// A replaced filter reads no row but the current one: it stays on it where it passes, else the
// cursor stands before the first row of the new view.
TEST_F(FilterTest, AReplacedFilterKeepsThePassingRowOrStandsBeforeTheFirst) {
  Table t(db_, "TX");
  t.open();
  t.setFilter("TXconObjType = 0");
  t.setFiltered(true);
  const auto row = [&] { return t.fieldByName("Info").asString() + "/" + t.fieldByName("RID").asString(); };
  while (row() != "3/0") ASSERT_TRUE(t.next());
  int scrolls = 0;
  t.afterScroll = [&](db::DataSet&) { ++scrolls; };
  t.replaceFilter("TXconObjType >= 0 AND Info > 1");
  EXPECT_EQ("3/0", row());
  EXPECT_FALSE(t.bof() || t.eof());
  EXPECT_EQ(1, scrolls);
  EXPECT_EQ(4, t.recordCount());

  t.replaceFilter("TXconObjType > 0");
  EXPECT_TRUE(t.bof());
  EXPECT_FALSE(t.eof());
  EXPECT_FALSE(t.prior());
  std::vector<std::string> rows;
  while (t.next()) rows.push_back(row());
  EXPECT_EQ((std::vector<std::string>{"2/0", "3/-5", "4/5"}), rows);
  EXPECT_EQ("TXconObjType > 0", t.filter());
  EXPECT_THROW(t.replaceFilter("Info >"), db::DbError);
  EXPECT_EQ("TXconObjType > 0", t.filter());
}

TEST_F(FilterTest, FilterSurvivesCloseAndOpen) {
  Table t(db_, "TX");
  t.setFilter("Info > 2");
  t.setFiltered(true);
  t.open();
  EXPECT_EQ(t.recordCount(), 3);
  t.close();
  t.open();
  EXPECT_EQ(t.recordCount(), 3);
}

}  // namespace filter_test
