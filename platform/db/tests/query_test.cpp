// Queries: bound named parameters, snapshots, column names and types, statements that change rows,
// and transactions that span cursors and statements.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "db_fixture.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using db::FieldType;
using db::Query;
using db::Table;
using db::Value;

namespace query_test {

// Every test starts from the same three rows, whose IDs 1, 2 and 3 come from the order of
// insertion. Two rows share EKNM 100 and one has 200, and many expected counts rest on that split,
// so a row added here changes results all through the file.
class QueryTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // The second index is unique on EKNM and Name together: rows may share an EKNM only while
    // their names differ. The duplicate-key test depends on it.
    db_->createTable("Imoti",
                     {{"ID", FieldType::AutoInc},
                      {"EKNM", FieldType::Integer},
                      {"Name", FieldType::String, 30},
                      {"RegDate", FieldType::Date},
                      {"Plan", FieldType::Blob}},
                     {{"", {"ID"}, true, true}, {"ImotiUnique", {"EKNM", "Name"}, false, true}});
    Table t(db_, "Imoti");
    t.open();
    // Dates are stored as day numbers: 45000.0 is the 15.03.2023 that the snapshot test expects as
    // display text.
    addRow(t, {Value(), 100, "Петров", 45000.0, Value::bytes("xy")});
    addRow(t, {Value(), 100, "иванов", 45001.0});
    addRow(t, {Value(), 200, "Ivanov'; DROP TABLE Imoti; --"});
  }
};

TEST_F(QueryTest, ParametersAreBoundNeverPasted) {
  Query q(db_, "SELECT * FROM Imoti WHERE Name = :n");
  // The value equals the third row's name, quote included. Pasted into the text, the quote would
  // end the literal after Ivanov; bound, it matches exactly one row.
  q.param("n") = "Ivanov'; DROP TABLE Imoti; --";
  q.open();
  EXPECT_EQ(q.recordCount(), 1);
  q.close();
  // A leading colon and another letter case reach the same parameter, so this replaces the earlier
  // value. As pasted text the OR would match all three rows instead of none.
  q.param(":N") = "x' OR '1'='1";
  q.open();
  EXPECT_EQ(q.recordCount(), 0);
  EXPECT_TRUE(db_->tableExists("Imoti"));
}

TEST_F(QueryTest, MissingParameterIsAnError) {
  Query q(db_, "SELECT * FROM Imoti WHERE EKNM = :e AND Name = :n;");
  q.param("e") = 100;
  EXPECT_THROW(q.open(), db::DbError);
  // A null that was set counts as given, unlike a parameter never set. Name = NULL is not true for
  // any row in SQL, so the query opens empty instead of throwing.
  q.param("n") = Value();
  q.open();
  EXPECT_EQ(q.recordCount(), 0);
}

TEST_F(QueryTest, SnapshotWithColumnsByNameAndOriginTypes) {
  // Two columns share the name AddrEt, the first a text and the second an integer, so the type
  // check below also shows which one a lookup finds. Top is computed and has no table column to
  // take a type from.
  Query q(db_,
          "SELECT i.ID, i.Name AS AddrEt, i.EKNM AS AddrEt, i.RegDate, i.Plan, MAX(i.EKNM) OVER () AS Top "
          "FROM Imoti i ORDER BY i.ID");
  q.open();
  ASSERT_EQ(q.fieldCount(), 6);
  EXPECT_EQ(q.fieldByName("addret").position(), 1);  // the first of duplicates
  EXPECT_EQ(q.fieldByName("RegDate").type(), FieldType::Date);
  EXPECT_EQ(q.fieldByName("AddrEt").type(), FieldType::String);
  EXPECT_EQ(q.fieldByName("Top").type(), FieldType::Integer);
  EXPECT_EQ(q.fieldByName("RegDate").displayText(), "15.03.2023");
  EXPECT_EQ(q.fieldByName("Plan").asBytes(), "xy");
  // A snapshot: later writes do not show until reopened.
  Query del(db_, "DELETE FROM Imoti WHERE EKNM = :e");
  del.param("e") = 100;
  EXPECT_EQ(del.exec(), 2);
  EXPECT_EQ(q.recordCount(), 3);
  // Positions count from 0, so 2 is the third row, ID 3.
  ASSERT_TRUE(q.moveTo(2));
  EXPECT_EQ(q.fieldByName("ID").asInt(), 3);
  // The statement runs again here: the two rows with EKNM 100 are gone and only ID 3 is left.
  q.refresh();
  EXPECT_EQ(q.recordCount(), 1);
  EXPECT_FALSE(q.canModify());
  EXPECT_THROW(q.field(0).setInt(1), db::DbError);
}

TEST_F(QueryTest, SnapshotGivesBackEveryValueExactly) {
  // One row per value, a text after it, read from the last row back and the later column first,
  // so that a wrong length of any value shows in its neighbours.
  struct Case {
    const char* sql;
    // The integers sit at the edges of signed widths: -128 fits one byte and -129 does not, 32768
    // is just past two bytes, -2147483649 just past four, and the last two are the 64-bit limits.
    Value value;
  } cases[] = {
      {"NULL", Value()},
      {"''", Value("")},  // an empty text is not null
      {"x''", Value::bytes("")},
      {"x'00ff0041'", Value::bytes(std::string("\0\xff\0A", 4))},
      {"CAST(x'610062' AS TEXT)", Value(std::string("a\0b", 3))},
      {"'Петров'", Value("Петров")},
      {"'д''Артанян, улица \"Цар Симеон\" № 12'", Value("д'Артанян, улица \"Цар Симеон\" № 12")},
      {"0", Value(0)},
      {"-128", Value(-128)},
      {"-129", Value(-129)},
      {"32768", Value(32768)},
      {"-2147483649", Value(std::int64_t{-2147483649})},
      {"9223372036854775807", Value(std::numeric_limits<std::int64_t>::max())},
      {"-9223372036854775807 - 1", Value(std::numeric_limits<std::int64_t>::min())},
      {"0.1", Value(0.1)},
      {"2.0", Value(2.0)},  // stays a double
      {"-1.7976931348623157e308", Value(-1.7976931348623157e308)},
  };
  std::string sql;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    sql += (i ? " UNION ALL " : "") + std::string("SELECT ") + cases[i].sql + " AS V, " + std::to_string(i) +
           " AS N, 'след' AS T";
  // Rows are paired with cases by position alone, so the order by N is what makes the comparison
  // valid.
  Query q(db_, sql + " ORDER BY N");
  q.open();
  ASSERT_EQ(q.recordCount(), static_cast<int>(std::size(cases)));
  // Starts one past the end and is lowered before use, so the last row meets the last case. Ending
  // at 0 proves that the backward walk visited each row once.
  int i = static_cast<int>(std::size(cases));
  for (q.last(); !q.bof(); q.prior()) {
    const Case& c = cases[--i];
    EXPECT_EQ(q.fieldValue(2), Value("след")) << c.sql;
    EXPECT_EQ(q.fieldValue(0), c.value) << c.sql;
    EXPECT_EQ(q.fieldValue(1), Value(i)) << c.sql;
  }
  EXPECT_EQ(i, 0);
}

TEST_F(QueryTest, ManyRowsOfEveryLengthComeBackWhole) {
  // Texts of 0..299 characters, one of 100 000 among them, the row number before and after.
  Query q(db_,
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000),"
          " l(i, len) AS (SELECT i, CASE WHEN i = 1500 THEN 100000 ELSE i % 300 END FROM n)"
          " SELECT i AS A, substr(hex(zeroblob(len)), 1, len) AS T, -i AS B FROM l ORDER BY i");
  q.open();
  ASSERT_EQ(q.recordCount(), 3000);
  int i = 0;
  for (q.first(); !q.eof(); q.next()) {
    ++i;
    // Repeats the CASE of the SQL: row 299 has 299 characters, row 300 has none, and row 1500,
    // which the remainder would also leave empty, has 100000.
    const std::size_t length = i == 1500 ? 100000 : static_cast<std::size_t>(i % 300);
    ASSERT_EQ(q.fieldValue(2), Value(-i));
    ASSERT_EQ(q.fieldValue(1), length ? Value(std::string(length, '0')) : Value("")) << i;
    ASSERT_EQ(q.fieldValue(0), Value(i));
  }
  EXPECT_EQ(i, 3000);
}

TEST_F(QueryTest, NavigationOfTheSnapshotMatchesTables) {
  Query q(db_, "SELECT ID FROM Imoti ORDER BY ID DESC");
  q.open();
  std::vector<std::int64_t> seen;
  for (q.last(); !q.bof(); q.prior()) seen.push_back(q.field(0).asInt());
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
  ASSERT_TRUE(q.next());  // from bof the first row was current
  EXPECT_EQ(q.field(0).asInt(), 2);
  q.last();
  // A failed step past the end leaves the last row, ID 1, current, so the following prior lands on
  // ID 2 and not on ID 1 again.
  EXPECT_FALSE(q.next());
  ASSERT_TRUE(q.prior());
  EXPECT_EQ(q.field(0).asInt(), 2);
  const db::Bookmark mark = q.bookmark();
  q.first();
  ASSERT_TRUE(q.gotoBookmark(mark));
  EXPECT_EQ(q.field(0).asInt(), 2);
  // Record numbers count from 0 too: ID 2 is the middle of 3, 2, 1.
  EXPECT_EQ(q.recNo(), 1);
}

// Both rows with EKNM 100 would become (100, same). The first change alone is allowed and the
// second collides, so the statement fails after part of its work.
TEST_F(QueryTest, UpdateOntoAnExistingKeyRaises9729AndChangesNothing) {
  Query q(db_, "UPDATE Imoti SET Name = :to WHERE EKNM = 100");
  q.param("to") = "same";
  try {
    q.exec();
    ADD_FAILURE() << "duplicate accepted";
  } catch (const db::DbKeyViolation& e) {
    EXPECT_EQ(e.firstCode(), 9729);
  }
  // Both old names must be back, including that of a row changed before the collision.
  Query names(db_, "SELECT Name FROM Imoti WHERE EKNM = 100 ORDER BY ID");
  names.open();
  EXPECT_EQ(column(names, "Name"), (std::vector<std::string>{"Петров", "иванов"}));
}

TEST_F(QueryTest, FiltersOnQueryResults) {
  Query q(db_, "SELECT ID, EKNM, Name FROM Imoti ORDER BY ID");
  q.open();
  q.setFilter("EKNM = 100 AND NOT (Name = 'иванов')");
  q.setFiltered(true);
  EXPECT_EQ(column(q, "Name"), (std::vector<std::string>{"Петров"}));
  // The callback and the expression must both accept a row: the callback passes IDs 2 and 3, the
  // expression 1 and 2, which leaves ID 2.
  q.setFilterCallback([](db::DataSet& d) { return d.fieldByName("ID").asInt() > 1; });
  q.setFilter("EKNM = 100");
  EXPECT_EQ(column(q, "Name"), (std::vector<std::string>{"иванов"}));
}

TEST_F(QueryTest, TransactionSpansCursorsAndStatementsAndRollsBackWhole) {
  Table t(db_, "Imoti");
  t.open();
  db_->begin();
  addRow(t, {Value(), 300, "нов"});
  Query q(db_, "UPDATE Imoti SET EKNM = 999 WHERE EKNM = 100");
  EXPECT_EQ(q.exec(), 2);
  EXPECT_EQ(t.recordCount(), 4);  // reads see own writes
  db_->begin();                   // nested: a savepoint
  addRow(t, {Value(), 400, "вложен"});
  // Undoes only the work since the inner begin: the row with 400 goes, while the row with 300 and
  // the update stay, so the count is 4 again.
  db_->rollback();
  EXPECT_EQ(t.recordCount(), 4);
  // The outer rollback takes back both the cursor's insert and the statement's update; the table,
  // still open, then shows 100, 100, 200.
  db_->rollback();
  EXPECT_FALSE(db_->inTransaction());
  t.first();
  EXPECT_EQ(column(t, "EKNM"), (std::vector<std::string>{"100", "100", "200"}));
  EXPECT_THROW(db_->commit(), db::DbError);
}

TEST_F(QueryTest, LikeIsCaseSensitiveAndUpperMapsCyrillic) {
  struct Case {
    const char* sql;
    std::vector<std::string> names;
  } cases[] = {
      {"SELECT Name FROM Imoti WHERE Name LIKE :p ORDER BY ID", {}},
      {"SELECT Name FROM Imoti WHERE UPPER(Name) LIKE UPPER(:p) ORDER BY ID", {"иванов"}},
  };
  for (const Case& c : cases) {
    Query q(db_, c.sql);
    // The pattern is upper case and the stored name lower case. Plain LIKE finds nothing; with
    // UPPER on both sides иванов becomes ИВАНОВ and matches, the percent sign being unaffected.
    q.param("p") = "ИВАН%";
    q.open();
    EXPECT_EQ(column(q, "Name"), c.names) << c.sql;
  }
  // SQLite's built-in UPPER and LOWER change ASCII letters only, so these results need functions
  // that know Cyrillic. Петров mixes cases, so each direction has letters to change.
  Query upper(db_, "SELECT UPPER(Name) AS U, LOWER(Name) AS L FROM Imoti WHERE ID = 1");
  upper.open();
  EXPECT_EQ(upper.fieldByName("U").asString(), "ПЕТРОВ");
  EXPECT_EQ(upper.fieldByName("L").asString(), "петров");
}

}  // namespace query_test
