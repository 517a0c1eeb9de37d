// Writes through table cursors: the stored form of each field type, required fields and ranges,
// key violations, autoinc, blobs and the pending row after a failed post.
#include <gtest/gtest.h>

#include <functional>

#include "db_fixture.h"
#include "platform/db/blob_stream.h"
#include "platform/db/connection.h"
#include "platform/db/cut_texts.h"
#include "platform/db/db_error.h"

using db::FieldType;
using db::Table;
using db::Value;

namespace write_test {

class WriteTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    db_->createTable("Persons",
                     {{"ID", FieldType::AutoInc},
                      {"Person", FieldType::String, 6, true},
                      {"Name", FieldType::String, 5},
                      {"Small", FieldType::SmallInt},
                      {"Big", FieldType::Integer},
                      {"Flag", FieldType::Boolean},
                      {"Born", FieldType::Date},
                      {"Seen", FieldType::DateTime},
                      {"Labels", FieldType::Bytes, 4},
                      {"Data", FieldType::Blob},
                      {"Notes", FieldType::Memo}},
                     {{"", {"ID"}, true, true}, {"PersonUnique", {"Person"}, false, true}});
  }
};

// A cut text is recorded with its row once the row is posted; a cancelled row, a text set again
// to one that fits and a text that fits leave nothing.
TEST_F(WriteTest, CutTextsAreRecordedWithTheirRowsWhenPosted) {
  Table t(db_, "Persons");
  t.open();
  const auto add = [&](const char* person, const char* name) {
    t.append();
    t.fieldByName("Person").setString(person);
    t.fieldByName("Name").setString(name);
  };
  add("1", "Иванов");
  t.post();  // cut while nothing records
  db::CutTexts cuts;
  add("2", "Петров");
  t.cancel();
  add("3", "Стоянов");
  t.fieldByName("Name").setString("Иван");
  t.post();
  add("1234567", "Димитров");  // both fields cut
  t.post();
  const std::int64_t row = t.fieldByName("ID").asInt();
  t.edit();
  t.fieldByName("Name").setString("Георгиев");
  t.post();
  const std::vector<db::CutTexts::Cut> taken = cuts.Take();
  ASSERT_EQ(taken.size(), 3u);
  const db::CutTexts::Cut expected[] = {{"Persons", "Person", 6, row, "1234567"},
                                        {"Persons", "Name", 5, row, "Димитров"},
                                        {"Persons", "Name", 5, row, "Георгиев"}};
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].table, expected[i].table) << i;
    EXPECT_EQ(taken[i].field, expected[i].field) << i;
    EXPECT_EQ(taken[i].size, expected[i].size) << i;
    EXPECT_EQ(taken[i].row, expected[i].row) << i;
    EXPECT_EQ(taken[i].value, expected[i].value) << i;
  }
  EXPECT_TRUE(cuts.Take().empty());
}

TEST_F(WriteTest, StoredFormOfEachType) {
  Table t(db_, "Persons");
  t.open();
  t.append();
  t.fieldByName("Person").setString("1");
  t.fieldByName("Name").setString("Иванов");  // cut to 5 characters, not bytes
  t.fieldByName("Small").setString(" 12 ");   // text to number
  t.fieldByName("Flag").setBool(true);
  t.fieldByName("Born").setDate(45000.75);  // the time is dropped
  t.fieldByName("Seen").setDate(45000.5);
  t.fieldByName("Labels").setBytes(std::string("ab", 2));
  t.post();
  struct Case {
    const char* field;
    std::string text;
  } cases[] = {
      {"ID", "1"},       {"Name", "Ивано"},   {"Small", "12"}, {"Flag", "1"},
      {"Born", "45000"}, {"Seen", "45000.5"}, {"Big", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(t.fieldByName(c.field).asString(), c.text) << c.field;
  EXPECT_EQ(t.fieldByName("Labels").asBytes(), std::string("ab\0\0", 4));
  EXPECT_EQ(t.fieldByName("Born").displayText(), "15.03.2023");
  EXPECT_EQ(t.fieldByName("Seen").displayText(), "15.03.2023 12:00:00");
  EXPECT_EQ(t.fieldByName("Flag").displayText(), "Да");
  EXPECT_TRUE(db::Value(std::string("Да")).asBool()) << "the text shown reads back";
  EXPECT_FALSE(db::Value(std::string("Не")).asBool());
  // Null bytes read as zeros of the field size; null text as "".
  t.edit();
  t.fieldByName("Labels").clear();
  t.fieldByName("Name").setString("");
  t.post();
  EXPECT_EQ(t.fieldByName("Labels").asBytes(), std::string(4, '\0'));
  EXPECT_TRUE(t.fieldByName("Name").isNull());
}

TEST_F(WriteTest, BadValuesAreRefusedWithoutWriting) {
  Table t(db_, "Persons");
  t.open();
  struct Case {
    const char* field;
    Value value;
    db::DbErrorKind kind;
  } cases[] = {
      {"Small", 32768, db::DbErrorKind::OutOfRange},
      {"Small", -32769, db::DbErrorKind::OutOfRange},
      {"Big", 2147483648LL, db::DbErrorKind::OutOfRange},
      {"Big", "12a", db::DbErrorKind::NotANumber},
      {"ID", 5, db::DbErrorKind::ReadOnly},
  };
  t.append();
  for (const Case& c : cases) {
    try {
      t.fieldByName(c.field).set(c.value);
      ADD_FAILURE() << c.field << " accepted";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.field;
    }
  }
  t.fieldByName("Small").setInt(-32768);
  EXPECT_EQ(t.fieldByName("Small").asInt(), -32768);
  // Person is required: the post fails and the row stays pending.
  try {
    t.post();
    ADD_FAILURE() << "post without a required field";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::DbErrorKind::RequiredField);
  }
  EXPECT_EQ(t.state(), db::DataSetState::Insert);
  t.fieldByName("Person").setString("7");
  t.post();
  EXPECT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.fieldByName("Small").asInt(), -32768);
}

TEST_F(WriteTest, DuplicateKeyRaises9729AndKeepsThePendingRow) {
  Table t(db_, "Persons");
  t.open();
  addRow(t, {Value(), "100"});
  addRow(t, {Value(), "200"});
  t.append();
  t.fieldByName("Person").setString("100");
  try {
    t.post();
    ADD_FAILURE() << "duplicate accepted";
  } catch (const db::DbKeyViolation& e) {
    EXPECT_EQ(e.firstCode(), 9729);
    EXPECT_EQ(e.HelpContext(), 9729);
    EXPECT_EQ(e.entries().front().category(), 38);
    EXPECT_NE(e.entries().front().context.find("Persons"), std::string::npos);
  }
  EXPECT_EQ(t.state(), db::DataSetState::Insert);
  EXPECT_EQ(t.fieldByName("Person").asString(), "100");
  t.fieldByName("Person").setString("300");
  t.post();
  // An edit onto an existing key fails too and changes nothing; the cursor stays usable.
  ASSERT_TRUE(t.locate({"Person"}, {"300"}));
  t.edit();
  t.fieldByName("Person").setString("200");
  EXPECT_THROW(t.post(), db::DbKeyViolation);
  t.cancel();
  EXPECT_EQ(column(t, "Person"), (std::vector<std::string>{"100", "200", "300"}));
}

TEST_F(WriteTest, AutoIncIsReadableAfterPostAndNeverReused) {
  Table t(db_, "Persons");
  t.open();
  addRow(t, {Value(), "1"});
  addRow(t, {Value(), "2"});
  EXPECT_EQ(t.fieldByName("ID").asInt(), 2);
  t.deleteRow();
  db_->emptyTable("Persons");
  t.refresh();
  addRow(t, {Value(), "3"});
  EXPECT_EQ(t.fieldByName("ID").asInt(), 3);
}

TEST_F(WriteTest, PostWritesOnlyTheFieldsSetDuringTheEdit) {
  Table a(db_, "Persons"), b(db_, "Persons");
  a.open();
  addRow(a, {Value(), "1", "old"});
  b.open();
  a.edit();
  a.fieldByName("Small").setInt(5);
  b.edit();
  b.fieldByName("Name").setString("new");
  b.post();
  a.post();
  a.refresh();
  EXPECT_EQ(a.fieldByName("Name").asString(), "new");
  EXPECT_EQ(a.fieldByName("Small").asInt(), 5);
}

// A new version of a row: the copy gets the edited fields and the row's own (a blob unread by
// the cursor too) with the marked fields as they were; the row keeps its values but the mark. A
// copy that cannot be stored leaves both rows as they were, in a transaction of the caller or not.
TEST_F(WriteTest, EditCopyInsertsTheEditedVersionAndMarksTheRowBothOrNeither) {
  const std::string blob(100000, 'b');
  {
    Table t(db_, "Persons");
    t.open();
    addRow(t, {Value(), "1", "Ann", 3, Value(), Value(), Value(), Value(), Value(), Value::bytes(blob)});
    addRow(t, {Value(), "2", "Eve"});
  }
  Table t(db_, "Persons");
  t.open();
  ASSERT_TRUE(t.locate({"Person"}, {"1"}));
  t.editCopy({{t.fieldByName("Person").position(), Value("1old")}});
  EXPECT_EQ(t.fieldByName("Person").asString(), "1");
  t.fieldByName("Name").setString("Bob");
  t.post();
  EXPECT_EQ(t.fieldByName("ID").asInt(), 3);  // the copy is current
  EXPECT_EQ(t.fieldByName("Person").asString(), "1");
  EXPECT_EQ(t.fieldByName("Data").asBytes(), blob);
  EXPECT_EQ(column(t, "Person"), (std::vector<std::string>{"1old", "2", "1"}));
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"Ann", "Eve", "Bob"}));
  EXPECT_EQ(column(t, "Small"), (std::vector<std::string>{"3", "", "3"}));

  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
    if (inTransaction) db_->begin();
    ASSERT_TRUE(t.locate({"Person"}, {"1"}));
    t.editCopy({{t.fieldByName("Person").position(), Value("1new")}});
    t.fieldByName("Person").setString("2");  // the copy would take a key that is in use
    EXPECT_THROW(t.post(), db::DbKeyViolation);
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    t.cancel();
    if (inTransaction) db_->commit();
    EXPECT_EQ(column(t, "Person"), (std::vector<std::string>{"1old", "2", "1"}));
    EXPECT_EQ(t.recordCount(), 3);
  }
}

// A new version of a row kept from an earlier read, without reading it again: the mark is written
// at once where the row is still as kept (a blob the cursor had not read is not compared: the copy
// reads it from the row; one it had read is kept, compared and copied), the copy at the post; a
// row changed or gone since, or no transaction, gives false with nothing written and the scroll
// events paired; cancel and a copy that cannot be stored write the mark back.
TEST_F(WriteTest, EditCopyOfAKeptRowWritesTheMarkAtOnceWhileTheRowIsAsKept) {
  enum class Then { Post, Cancel, PostTakenKey };
  struct Case {
    const char* what;
    std::function<void(Table&)> meddle;  // by another cursor between keep and editCopyOf
    bool inTransaction;
    bool taken;
    Then then;
    std::vector<std::string> persons, names, data;  // of the rows afterwards
    bool blobRead = false;                          // before the row was kept
  };
  const std::string blob(100000, 'b');
  auto change = [](const char* field, Value v) {
    return [=](Table& o) {
      ASSERT_TRUE(o.locate({"Person"}, {"1"}));
      o.edit();
      o.fieldByName(field).set(v);
      o.post();
    };
  };
  const std::vector<std::string> before{"1", "2"}, beforeNames{"Ann", "Eve"}, beforeData{blob, ""};
  const Case cases[] = {
      {"as kept", nullptr, true, true, Then::Post, {"1old", "2", "1"}, {"Ann", "Eve", "Bob"}, {blob, "", blob}},
      {"a blob changed",
       change("Data", Value::bytes("new")),
       true,
       true,
       Then::Post,
       {"1old", "2", "1"},
       {"Ann", "Eve", "Bob"},
       {"new", "", "new"}},
      {"a blob read and kept",
       nullptr,
       true,
       true,
       Then::Post,
       {"1old", "2", "1"},
       {"Ann", "Eve", "Bob"},
       {blob, "", blob},
       true},
      {"a blob read and kept changed",
       change("Data", Value::bytes("new")),
       true,
       false,
       Then::Post,
       before,
       beforeNames,
       {"new", ""},
       true},
      {"a field changed", change("Small", Value(9)), true, false, Then::Post, before, beforeNames, beforeData},
      {"a text changed", change("Name", Value("Zoe")), true, false, Then::Post, before, {"Zoe", "Eve"}, beforeData},
      {"gone",
       [](Table& o) {
         ASSERT_TRUE(o.locate({"Person"}, {"1"}));
         o.deleteRow();
       },
       true,
       false,
       Then::Post,
       {"2"},
       {"Eve"},
       {""}},
      {"outside a transaction", nullptr, false, false, Then::Post, before, beforeNames, beforeData},
      {"cancelled", nullptr, true, true, Then::Cancel, before, beforeNames, beforeData},
      {"copy not stored", nullptr, true, true, Then::PostTakenKey, before, beforeNames, beforeData},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Kept" + std::to_string(++n);
    db_->createTable(name,
                     {{"ID", FieldType::AutoInc},
                      {"Person", FieldType::String, 6, true},
                      {"Name", FieldType::String, 5},
                      {"Small", FieldType::SmallInt},
                      {"Data", FieldType::Blob}},
                     {{"", {"ID"}, true, true}, {"PersonUnique", {"Person"}, false, true}});
    Table t(db_, name), other(db_, name);
    t.open();
    other.open();
    addRow(t, {Value(), "1", "Ann", 3, Value::bytes(blob)});
    addRow(t, {Value(), "2", "Eve"});
    ASSERT_TRUE(t.locate({"Person"}, {"1"}));
    if (c.blobRead) {
      EXPECT_EQ(t.fieldByName("Data").asBytes(), blob);
    }
    const db::KeptRow kept = t.keep();
    t.last();
    if (c.meddle) c.meddle(other);
    if (c.inTransaction) db_->begin();
    const int person = t.fieldByName("Person").position();
    int befores = 0, afters = 0;
    t.beforeScroll = [&](db::DataSet&) { ++befores; };
    t.afterScroll = [&](db::DataSet&) { ++afters; };
    ASSERT_EQ(t.editCopyOf(kept, {{person, Value("1old")}}), c.taken);
    EXPECT_EQ(befores, afters);
    t.beforeScroll = t.afterScroll = nullptr;
    if (c.taken) {
      EXPECT_EQ(t.state(), db::DataSetState::Edit);
      EXPECT_EQ(t.fieldByName("Person").asString(), "1");  // the copy's, as kept
      EXPECT_EQ(other.recordCount(), 2);
      t.fieldByName("Name").setString("Bob");
      if (c.then == Then::PostTakenKey) {
        t.fieldByName("Person").setString("2");
        EXPECT_THROW(t.post(), db::DbKeyViolation);
        EXPECT_EQ(t.state(), db::DataSetState::Edit);
      }
      if (c.then == Then::Post) {
        t.post();
        EXPECT_EQ(t.fieldByName("Name").asString(), "Bob");  // the copy is current
      } else {
        t.cancel();
      }
    } else {
      EXPECT_EQ(t.state(), db::DataSetState::Browse);
      EXPECT_EQ(t.fieldByName("Person").asString(), "2");  // where it was
    }
    if (c.inTransaction) db_->commit();
    EXPECT_EQ(column(other, "Person"), c.persons);
    EXPECT_EQ(column(other, "Name"), c.names);
    EXPECT_EQ(column(other, "Data"), c.data);
  }
}

// A mark on a blob could not be written back as kept: it is refused before anything is written.
TEST_F(WriteTest, EditCopyOfAKeptRowRefusesAMarkOnABlob) {
  Table t(db_, "Persons");
  t.open();
  addRow(t, {Value(), "1", "Ann", 3, Value(), Value(), Value(), Value(), Value(), Value::bytes("data"), "notes"});
  ASSERT_TRUE(t.locate({"Person"}, {"1"}));
  EXPECT_EQ(t.fieldByName("Data").asBytes(), "data");
  const db::KeptRow kept = t.keep();
  db_->begin();
  for (const char* field : {"Data", "Notes"}) {
    SCOPED_TRACE(field);
    EXPECT_THROW(t.editCopyOf(kept, {{t.fieldByName(field).position(), Value::bytes("x")}}), db::DbError);
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
  }
  db_->commit();
  EXPECT_EQ(t.recordCount(), 1);
  EXPECT_EQ(column(t, "Data"), std::vector<std::string>{"data"});
  EXPECT_EQ(column(t, "Notes"), std::vector<std::string>{"notes"});
}

// A savepoint that changes far more pages than SQLite keeps of a statement journal before it spills
// (64 KB), and a failed post at its end: the post undoes itself only, and the savepoint undoes
// every one of its writes but nothing written before it.
TEST_F(WriteTest, ALongSavepointAndAFailedPostInsideItUndoTheirOwnWritesOnly) {
  constexpr int kRows = 400;
  constexpr std::size_t kBlobBytes = 2048;  // 400 rows: some 200 pages of the table
  const auto blob = [](int row, char version) { return std::string(kBlobBytes, version) + std::to_string(row); };
  const auto versions = [&](Table& t) {
    std::string seen;
    for (t.first(); !t.eof(); t.next()) {
      const std::string data = t.fieldByName("Data").asBytes();
      const int row = std::stoi(t.fieldByName("Person").asString());
      seen += data == blob(row, 'a') ? 'a' : data == blob(row, 'b') ? 'b' : '?';
    }
    return seen;
  };
  for (const bool keepSavepoint : {false, true}) {
    SCOPED_TRACE(keepSavepoint ? "savepoint committed" : "savepoint rolled back");
    db_->emptyTable("Persons");
    Table t(db_, "Persons");
    t.open();
    db_->begin();
    for (int i = 0; i < kRows; ++i) {
      t.append();
      t.fieldByName("Person").setString(std::to_string(i));
      t.fieldByName("Data").setBytes(blob(i, 'a'));
      t.post();
    }
    db_->begin();
    for (t.first(); !t.eof(); t.next()) {
      t.edit();
      t.fieldByName("Data").setBytes(blob(std::stoi(t.fieldByName("Person").asString()), 'b'));
      t.post();
    }
    t.append();
    t.fieldByName("Person").setString("7");
    t.fieldByName("Data").setBytes(blob(7, 'c'));
    EXPECT_THROW(t.post(), db::DbKeyViolation);
    t.cancel();
    EXPECT_EQ(versions(t), std::string(kRows, 'b'));
    if (keepSavepoint)
      db_->commit();
    else
      db_->rollback();
    db_->commit();
    EXPECT_EQ(versions(t), std::string(kRows, keepSavepoint ? 'b' : 'a'));
  }
}

TEST_F(WriteTest, BlobsOfZeroBytesAndOfTenMegabytes) {
  Table t(db_, "Persons");
  t.open();
  const std::size_t sizes[] = {0, 1, 10u << 20};
  int n = 0;
  for (std::size_t size : sizes) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131) ^ (i >> 9));
    t.append();
    t.fieldByName("Person").setString(std::to_string(++n));
    {
      db::BlobStream out(t.fieldByName("Data"), db::BlobMode::Replace);
      // In pieces, as a file copy writes them.
      for (std::size_t at = 0; at < size; at += 65536)
        out.write(content.data() + at, std::min<std::size_t>(65536, size - at));
    }
    t.post();
    t.first();
    ASSERT_TRUE(t.locate({"Person"}, {std::to_string(n)}));
    db::BlobStream in(t.fieldByName("Data"), db::BlobMode::Read);
    ASSERT_EQ(in.size(), size);
    std::string back(size, '\0');
    EXPECT_EQ(in.read(back.data(), size), size);
    EXPECT_TRUE(back == content);
    in.seek(0);  // rewindable
    char first = 0;
    EXPECT_EQ(in.read(&first, 1), size ? 1u : 0u);
    EXPECT_EQ(t.fieldByName("Data").isNull(), size == 0);
  }
}

TEST_F(WriteTest, WriteStreamOutsideAnEditIsRefusedAtOnce) {
  Table t(db_, "Persons");
  t.open();
  addRow(t, {Value(), "1"});
  EXPECT_THROW(db::BlobStream(t.fieldByName("Data"), db::BlobMode::Replace), db::DbError);
  // A stream written and then cancelled changes nothing.
  t.edit();
  {
    db::BlobStream out(t.fieldByName("Data"), db::BlobMode::Replace);
    out.write("abc", 3);
  }
  EXPECT_EQ(t.fieldByName("Data").asBytes(), "abc");
  t.cancel();
  EXPECT_TRUE(t.fieldByName("Data").isNull());
}

TEST_F(WriteTest, MemoReadsAndWritesText) {
  Table t(db_, "Persons");
  t.open();
  t.append();
  t.fieldByName("Person").setString("1");
  t.fieldByName("Notes").setString("бележка 12");
  t.post();
  t.refresh();
  EXPECT_EQ(t.fieldByName("Notes").asString(), "бележка 12");
}

TEST_F(WriteTest, ReadOnlyCursorRefusesWrites) {
  Table t(db_, "Persons");
  t.setReadOnly(true);
  t.open();
  EXPECT_FALSE(t.canModify());
  EXPECT_THROW(t.append(), db::DbError);
}

TEST_F(WriteTest, SettersOutsideEditAreRefused) {
  Table t(db_, "Persons");
  t.open();
  addRow(t, {Value(), "1"});
  EXPECT_THROW(t.fieldByName("Name").setString("x"), db::DbError);
  EXPECT_THROW(t.fieldByName("Nope"), db::DbError);
  EXPECT_THROW(t.field(11), db::DbError);
}

// Work bound to the commit runs before the outermost commit only, sees the transaction's rows, and
// when it fails the commit fails with it and the rows stay undone.
TEST_F(WriteTest, WorkBeforeCommitRunsAtTheOutermostCommitAndCanRefuseIt) {
  Table t(db_, "Persons");
  t.open();
  std::vector<int> seen;  // rows the work saw, one entry per run
  bool refuse = false;
  db::Connection& connection = db_->connection();
  const int owner = 0;
  connection.setBeforeCommit(&owner, [&] {
    seen.push_back(t.recordCount());
    if (refuse) throw std::runtime_error("refused");
  });
  db_->begin();
  t.append();
  t.fieldByName("Person").setString("1");
  t.post();
  db_->begin();  // a savepoint: its end is no commit
  db_->commit();
  EXPECT_TRUE(seen.empty());
  db_->commit();
  EXPECT_EQ(seen, std::vector<int>{1});

  refuse = true;
  db_->begin();
  t.append();
  t.fieldByName("Person").setString("2");
  t.post();
  EXPECT_THROW(db_->commit(), std::runtime_error);
  EXPECT_TRUE(db_->inTransaction());
  db_->rollback();
  EXPECT_EQ(t.recordCount(), 1);

  // Removed, it runs no more.
  connection.setBeforeCommit(&owner, nullptr);
  db_->begin();
  db_->commit();
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace write_test
