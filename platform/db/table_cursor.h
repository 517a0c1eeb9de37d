// TableCursor, the inside of a Table: how the active index, range and filter become SQL, and how rows are read in
// keyset batches from the current row's key, so that every positioning sees the table as it is now.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/box_index.h"
#include "platform/db/kept_row.h"
#include "platform/db/key_condition.h"
#include "platform/db/row_batch.h"
#include "platform/db/statement.h"
#include "platform/db/table_schema.h"
#include "platform/db/table_view.h"

namespace db {

class Connection;

class TableCursor {
public:
  struct Row {
    std::int64_t rowid = -1;
    std::vector<Value> values;   // blob fields are loaded on first use
    std::uint64_t unloaded = 0;  // blob bits (blobBits_) of fields not read yet
  };
  struct Condition {
    std::string sql;  // " AND ..." terms
    std::vector<Value> params;
    bool pinsRow = false;    // holds for one row at most, found through an index
    bool rangeOnly = false;  // the range's box does not apply: positioning after a write
  };
  static Condition rowIs(std::int64_t rowid, bool rangeOnly = false) {
    return {" AND rowid = ?", {Value(rowid)}, true, rangeOnly};
  }
  enum class Dir { Forward, Backward };

  TableCursor(TableFilters& owner, std::shared_ptr<Connection> connection, std::shared_ptr<const TableSchema> schema);

  // The active index: nullptr for insertion order. Rebuilds the ORDER BY and the key columns.
  void setIndex(const IndexInfo* index);
  const IndexInfo* index() const { return index_; }
  void setFilterSql(const FilterExpression* filter);
  void setRange(std::vector<Value> low, std::vector<Value> high, bool highExclusive, const Box* within);
  void clearRange();
  bool hasRange() const { return !rangeLow_.sql.empty() || !rangeHigh_.sql.empty() || rangeBox_.has_value(); }

  using Key = std::vector<Value>;  // the order fields of a row, then its row id
  // Goes to the first row of the view in `dir` that meets `fixed` and lies after the key `from`
  // (strictly, in `dir` order), the first row at all when from is null. False when there is none
  // (the current row is then unchanged).
  bool seek(Dir dir, const Condition& fixed, const Key* from, int limit);
  // The same search without moving: adopt() then makes the row found current. Lets callers fire
  // before-scroll only when the cursor is really about to move.
  bool probe(Dir dir, const Condition& fixed, const Key* from, int limit);
  void adopt();
  bool readingCandidate() const { return candidate_ != nullptr; }
  // The next row in `dir` from the current one: read ahead when nothing was written since, else
  // re-read from the current key in batches that grow while the walk goes on.
  bool step(Dir dir);
  bool goToRow(std::int64_t rowid, bool inView);
  void invalidate() { dropBatch(); }
  // The blobs (by their bits in Row::unloaded) read with every row instead of on first use.
  void setBlobsWithRows(std::uint64_t bits);
  std::uint64_t blobBit(int position) const { return blobBits_[static_cast<std::size_t>(position)]; }

  Condition keyEquals(const std::vector<Value>& values) const;
  Condition keyAtLeast(const std::vector<Value>& values) const;
  Condition fieldsEqual(const std::vector<int>& positions, const std::vector<Value>& values) const;

  int count();
  std::vector<std::int64_t>& keyset();
  std::vector<Value> aggregate(const std::vector<std::pair<TableAggregate, std::string>>& terms);

  // Reads a field of the current row (or of the candidate inside the filter callback).
  const Value& value(int position) {
    if (candidate_) [[unlikely]]
      return valueOf(*candidate_, position);
    return onRow_ ? valueOf(current_, position) : kNoValue;
  }
  Value keyValue(int position, const Value& v) const;  // a search value in the field's stored form

  // Writes; positions the cursor as the class comment of Table says.
  void insert(const std::vector<std::optional<Value>>& values);
  void update(const std::vector<std::optional<Value>>& values);
  // Table::editCopy's post: `mark` on the current row, and a copy of it with `values` inserted.
  // The values go into the copy the cursor keeps once both are written; a failed write leaves them.
  // With the mark written already (markKept), a copy that cannot be stored writes it back.
  void insertCopy(std::vector<std::optional<Value>>& values, const std::vector<std::pair<int, Value>>& mark,
                  bool markWritten = false);
  KeptRow keep() const {
    return onRow_ ? KeptRow(current_.rowid, current_.values, blobBits_, current_.unloaded) : KeptRow();
  }
  // Table::editCopyOf: writes `mark` on the kept row where its fields are all still as kept,
  // false when it is not, or not in the view as far as the cursor tells without the engine; then
  // adoptKept makes it current.
  bool markKept(const KeptRow& kept, const std::vector<std::pair<int, Value>>& mark);
  void adoptKept();
  // The fields of `mark` written back as the current row has them.
  void unmark(const std::vector<std::pair<int, Value>>& mark);
  void remove();

  bool onRow() const { return onRow_; }
  // The current row as the file holds it: read inside the transaction, which keeps other
  // workstations' writes out, and nothing of this process written since.
  bool currentUnchanged() const;
  Row& current() { return current_; }
  void setOffRow() { onRow_ = false; }
  std::size_t keyFieldCount() const { return keyFields_; }
  const TableSchema& schema() const { return *schema_; }
  Connection& connection() { return *connection_; }

private:
  Statement& statement(const std::string& sql);
  // Rows are read packed and made a Row one at a time, into storage a walk keeps.
  void readRows(Dir dir, const Condition& fixed, const Key* from, int limit, RowBatch& out);
  // One statement of a read: `keyBound` writes the condition on the key, the view follows.
  template <class KeyBound>
  void readPart(Dir dir, const Condition& fixed, const Key* from, int limit, RowBatch& out, KeyBound&& keyBound);
  void takeRow(const RowBatch& rows, int index, Row& row);
  void readRow(const Statement& s, Row& row) const;  // the statement's row, into the storage of `row`
  void dropBatch() { batchNext_ = batch_.rows(); }
  bool fewRowsIn(const Box& box);
  bool readsByTree(const Condition* fixed) const;
  // " FROM ...": the table, or the rows of the range's box found through the R*Tree; its values go
  // first into `params`.
  std::string fromView(std::vector<Value>& params, const Condition* fixed = nullptr) const;
  // The range and the filter text. A walk that goes on from a row of the view leaves out the range
  // end behind it: the key bound implies it, and without it SQLite seeks from the key, not from
  // the range start again.
  // A box of the range is read through the R*Tree, unless the condition pins one row anyway.
  void appendView(std::string& sql, std::vector<Value>& params, const Key* from = nullptr, Dir dir = Dir::Forward,
                  const Condition* fixed = nullptr) const;
  bool nextInBatch(Dir dir);
  const Value& valueOf(Row& row, int position) {
    const auto at = static_cast<std::size_t>(position);
    if (row.unloaded & blobBits_[at]) loadBlob(row, position);
    return row.values[at];
  }
  static const Value kNoValue;  // what fields read off the rows
  bool passesCallback(Row& row);
  Key keyOf(const Row& row) const;
  void loadBlob(Row& row, int position);
  void positionAfterWrite(const std::vector<Value>& oldKey, std::int64_t rowid);
  // Whether a written row is in the view, decided without the engine; `known` false when only
  // the engine can tell (a range is set).
  bool inViewLocally(Row& row, bool& known);
  // The INSERT ('i'), UPDATE ('u'), UPDATE where every field read with a row and the blobs of
  // `guardedBlobs` are as bound after the row id ('g'), or copy of the current row ('c': INSERT
  // ... SELECT) of the fields set (not null), prepared once per set of fields.
  Statement& writeStatement(char kind, const std::vector<const Value*>& values, std::uint64_t guardedBlobs);
  // The fields a guarded update compares, in their binding order: every field read with a row, then
  // the blobs of `guardedBlobs`.
  template <class F>
  void forGuarded(std::uint64_t guardedBlobs, F&& f) const {
    for (int pos : selected_) f(static_cast<std::size_t>(pos));
    if (guardedBlobs != 0)
      for (std::size_t i = 0; i < blobBits_.size(); ++i)
        if (blobBits_[i] & guardedBlobs) f(i);
  }
  // Runs it with the values bound in place and, for an update or a copy that reads the row, the
  // row id after them; a guarded update ('g') binds the fields of `asRead` last, with the blobs it
  // holds. Returns the rows changed.
  int runWrite(char kind, const std::vector<const Value*>& values, std::int64_t rowid = -1,
               const Row* asRead = nullptr);
  void adoptWritten(Row&& row, const std::vector<Value>& oldKey, std::int64_t fallbackRowid);

  TableFilters& owner_;
  std::shared_ptr<Connection> connection_;
  std::shared_ptr<const TableSchema> schema_;
  const IndexInfo* index_ = nullptr;
  std::vector<int> orderPositions_;      // index fields, then tie-breaks; the row id follows
  std::vector<KeyColumn> orderColumns_;  // with the row id last
  std::size_t keyFields_ = 0;
  std::string orderAsc_, orderDesc_;
  std::string selectList_;
  std::vector<int> selected_;            // every field but the blobs: what a guarded update compares
  std::vector<std::uint64_t> blobBits_;  // per field: its bit in Row::unloaded, 0 when read with the row
  std::uint64_t allBlobBits_ = 0;
  std::uint64_t blobsWithRows_ = 0;  // blobs read with the rows all the same
  std::vector<int> read_;            // field positions read with each row: selected_, then those blobs
  std::string tableSql_;             // the quoted table name
  std::string rowidSql_;             // its row id, also where the R*Tree is joined

  Condition rangeLow_, rangeHigh_;
  std::optional<Box> rangeBox_;
  bool boxThroughTree_ = false;  // whether reads of the range's box go through the R*Tree
  struct BoxPlan {
    bool throughTree = false;
    int usesLeft = 0;
  };
  std::unordered_map<std::uint32_t, BoxPlan> boxPlans_;  // by the shape of box and range
  Condition filter_;
  std::vector<int> filterPositions_;  // of the fields the filter names, for rows tested here

  Row current_;
  std::uint64_t currentStamp_ = ~0ull;  // the write stamp when current_ was read or written
  bool onRow_ = false;
  Row* candidate_ = nullptr;
  Row probed_;
  RowBatch probedBatch_;  // the rows read by the last probe
  int probedNext_ = 0;
  Dir probedDir_ = Dir::Forward;

  RowBatch batch_;  // rows after (or before) the current one, from batchNext_ on
  int batchNext_ = 0;
  Row scratch_;  // the row being tested, swapped with current_ when it passes
  Dir batchDir_ = Dir::Forward;
  std::uint64_t batchStamp_ = 0;
  int batchLimit_ = 16;

  std::vector<std::int64_t> keyset_;
  RowBatch keysetRows_;  // read for the callback: a handler may count the rows while a probe waits
  std::uint64_t keysetStamp_ = ~0ull;
  int count_ = -1;
  std::uint64_t countStamp_ = ~0ull;

  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
  std::unordered_map<std::string, std::unique_ptr<Statement>> writes_;
  std::string writeKey_;                                   // of writes_, kept for its storage
  std::array<std::vector<const Value*>, 3> writeScratch_;  // the value lists of a write, kept for their storage
};

}  // namespace db
