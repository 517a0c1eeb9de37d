// A cursor over one table: its own active index, range, filter and position, several per table.
// Rows are read in keyset batches in the order of the active index (a table without index keeps
// insertion order) and no statement stays open between calls, so no read lock blocks another
// workstation. Writes of this process (any cursor or statement) drop the rows read ahead, so they
// show at the next move; another process's commit shows at the next search, first/last, range,
// refresh, or when a walk reads its next batch. Blob fields are loaded on first use, never when the
// cursor moves, unless they are read with the rows (readBlobsWithRows).
//
// Rows leaving the view: after a post the posted row is current at its place when it is still in the
// view, else the row that followed it at its old place (or eof); after deleteRow the successor is
// current (or eof). A failed post keeps the pending row and the state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/box_index.h"
#include "platform/db/data_set.h"
#include "platform/db/kept_row.h"
#include "platform/db/table_view.h"

namespace db {

class Database;
class TableCursor;

class Table : public DataSet, private TableFilters {
public:
  Table(std::shared_ptr<Database> database, std::string tableName);
  ~Table() override;

  // A closed table may be re-targeted.
  void setDatabase(std::shared_ptr<Database> database);
  void setTableName(std::string tableName);
  const std::string& tableName() const { return tableName_; }
  Database& database() const { return *database_; }

  void setReadOnly(bool readOnly);  // before open
  bool readOnly() const { return readOnly_; }
  // Before open: the open then fails while any cursor of this or another process has the table
  // open, and other opens fail while this one is open.
  void setExclusive(bool exclusive);
  bool exclusive() const { return exclusive_; }

  // The active index by name ("" = primary) or by its field list ("Info;RID"); on an open cursor the
  // current row stays current and the range is cancelled; the filter stays. DbError UnknownIndex.
  void setIndexName(const std::string& name);
  void setIndexFields(const std::string& fieldList);
  const std::string& indexName() const { return indexName_; }
  std::vector<std::string> indexFields() const;  // of the active index once open

  // Key searches on the active index (full or prefix key), honouring range and filter. A miss of
  // findKey leaves the cursor where it was; findNearest goes to the first row whose key is >= values
  // (prefix compare), else eof.
  bool findKey(const std::vector<Value>& values);
  bool findNearest(const std::vector<Value>& values);
  // Limits the view to keys in [low, high] (prefix keys, whole-key order); high excluded when
  // highExclusive; an empty high has no upper end. The cursor goes to the first row of the range.
  void setRange(const std::vector<Value>& low, const std::vector<Value>& high, bool highExclusive = false);
  // The range further limited to rows whose rectangle meets `within` (box_index.h); the order stays
  // that of the active index. Moves, searches and counts see only those rows; the cursor's own
  // writes are placed by the range alone (a written row still in the range stays current, else its
  // successor in the range), as without the box, and a move from there goes to the next row in the
  // box. DbError UnknownIndex when the table has no box index.
  void setRange(const std::vector<Value>& low, const std::vector<Value>& high, const Box& within);
  bool hasBoxIndex() const;  // once open
  bool hasRange() const;
  void cancelRange();
  // The range cancelled where a search ends, without a read: the current row (or the end the walk
  // reached) stays, and the next move reads the view without the range. Placing the cursor on the
  // view's first row, as cancelRange does, reads the whole table under a filter few rows meet.
  void releaseRange();
  // The blob fields at `positions` (none by default) come with each row read, in its statement:
  // for a walk that wants them from every row, where a statement each would cost more than the row.
  // Rows read ahead are read again. DbError BadArgument for a position that is not a blob read on
  // first use.
  void readBlobsWithRows(const std::vector<int>& positions);
  // First row of the view, in the current order, whose fields equal the values exactly.
  bool locate(const std::vector<std::string>& fields, const std::vector<Value>& values);

  // Aggregates over the view (range and filter text; not the callback) in one scan.
  using Aggregate = TableAggregate;
  std::vector<Value> aggregate(const std::vector<std::pair<Aggregate, std::string>>& terms);

  // Writes. append starts an all-null row that goes to its key place at post; edit changes the
  // current row; post writes only the fields set since edit/append.
  void append();
  void edit();
  // Edits a new version of the current row: post inserts it as a row of its own (the fields set
  // since, the others as the row has them, the fields of `mark` as they were) and writes `mark`
  // to the row itself, both or neither; the new row is then current. Versioned tables keep the
  // version before a change so in two writes.
  void editCopy(std::vector<std::pair<int, Value>> mark);
  // The current row's fields for editCopyOf later, the blobs not read yet left out.
  KeptRow keep();
  // editCopy of a kept row without reading it again, inside a transaction: the mark is written at
  // once where the row's fields (and the blobs kept) are all still as kept, and the row becomes
  // current as kept. False, with nothing written and the cursor where it was, outside a
  // transaction, with a range set, for a row that is not in the view or not as kept any more. The
  // post then inserts the copy; cancel, or a copy that cannot be stored, writes the mark back.
  // DbError BadArgument for a mark on a blob.
  bool editCopyOf(const KeptRow& row, std::vector<std::pair<int, Value>> mark);
  void post();
  void cancel();
  void deleteRow();

  // DataSet
  bool first() override;
  bool last() override;
  bool next() override;
  bool prior() override;
  int recordCount() override;
  bool moveTo(int ordinal) override;
  bool gotoBookmark(const Bookmark& mark) override;
  void refresh() override;
  bool canModify() const override;
  const Value& fieldValue(int position) override;
  void setFieldValue(int position, const Value& value) override;

private:
  using Cursor = TableCursor;

  void doOpen() override;
  void doClose() override;
  void filterChanged() override;
  void filterReplaced() override;
  bool seekEnd(bool fromStart, int batch);  // first() and last(); `batch` rows read ahead
  const FilterExpression* filterText() const override { return activeFilter(); }
  bool hasRowCallback() const override { return hasCallback(); }
  bool rowCallbackAccepts() override { return callbackAccepts(); }

  std::shared_ptr<Database> database_;
  std::string tableName_;
  std::string indexName_;
  std::string indexFieldList_;  // set by setIndexFields, else empty
  bool readOnly_ = false;
  bool exclusive_ = false;
  std::unique_ptr<Cursor> cursor_;
  std::vector<std::optional<Value>> pending_;    // fields set since edit or append
  std::vector<std::pair<int, Value>> copyMark_;  // of editCopy: the post inserts a copy
  bool markWritten_ = false;                     // by editCopyOf
  // The texts set since edit or append that their field cuts, as given, while a CutTexts lives.
  std::vector<std::pair<int, std::string>> pendingCuts_;
};

}  // namespace db
