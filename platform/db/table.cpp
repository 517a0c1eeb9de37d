// Table cursors: open and close, index, range and search, the edit states and the events around them.
#include "platform/db/table.h"

#include <cmath>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/cut_texts.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/filter_expression.h"
#include "platform/db/table_cursor.h"

namespace db {

namespace {

using Dir = TableCursor::Dir;

// Rows read by first() and last(): enough for a window search to need few re-reads, few enough for
// a cursor that only looks at its first row.
constexpr int kFirstBatch = 64;
// Rows read when a range is set: a range is mostly a window search, walked to its end.
constexpr int kRangeBatch = 512;

// The value a field stores: numbers range-checked, texts cut to the field size, "" as null.
Value storedValue(const FieldDef& f, const Value& v) {
  if (v.isNull()) return v;
  auto checkRange = [&](std::int64_t x, std::int64_t lo, std::int64_t hi) {
    if (x < lo || x > hi)
      throw DbError(DbErrorKind::OutOfRange,
                    "Стойността " + std::to_string(x) + " е извън допустимия обхват на полето \"" + f.name + "\"");
    return Value(x);
  };
  switch (f.type) {
    case FieldType::AutoInc:
    case FieldType::Integer: return checkRange(v.asInt(), INT32_MIN, INT32_MAX);
    case FieldType::SmallInt: return checkRange(v.asInt(), -32768, 32767);
    case FieldType::Float: return Value(v.asDouble());
    case FieldType::Boolean: return Value(v.asBool() ? 1 : 0);
    case FieldType::Date: return Value(std::floor(v.asDouble()));
    case FieldType::DateTime: return Value(v.asDouble());
    case FieldType::String: {
      std::string text = v.asString();
      // Cut to `size` characters, never inside a UTF-8 sequence.
      std::size_t chars = 0, i = 0;
      while (i < text.size() && chars < static_cast<std::size_t>(f.size)) {
        ++i, ++chars;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
      }
      text.resize(i);
      return text.empty() ? Value() : Value(std::move(text));
    }
    case FieldType::Bytes: {
      std::string bytes = v.rawText().empty() ? v.asString() : v.rawText();
      if (bytes.empty()) return Value();
      bytes.resize(static_cast<std::size_t>(f.size), '\0');
      return Value::bytes(std::move(bytes));
    }
    case FieldType::Blob: {
      const std::string& bytes =
          v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Bytes ? v.rawText() : v.asString();
      return bytes.empty() ? Value() : Value::bytes(bytes);
    }
    case FieldType::Memo: {
      std::string text = v.asString();
      return text.empty() ? Value() : Value(std::move(text));
    }
  }
  return v;
}

}  // namespace

Table::Table(std::shared_ptr<Database> database, std::string tableName)
    : database_(std::move(database)), tableName_(tableNameOf(tableName)) {}

Table::~Table() { close(); }

void Table::setDatabase(std::shared_ptr<Database> database) {
  if (isOpen()) throw DbError(DbErrorKind::WrongState, "Таблицата трябва да е затворена");
  database_ = std::move(database);
}

void Table::setTableName(std::string tableName) {
  if (isOpen()) throw DbError(DbErrorKind::WrongState, "Таблицата трябва да е затворена");
  tableName_ = tableNameOf(tableName);
}

void Table::setReadOnly(bool readOnly) {
  if (isOpen()) throw DbError(DbErrorKind::WrongState, "Таблицата трябва да е затворена");
  readOnly_ = readOnly;
}

void Table::setExclusive(bool exclusive) {
  if (isOpen()) throw DbError(DbErrorKind::WrongState, "Таблицата трябва да е затворена");
  exclusive_ = exclusive;
}

namespace {

// Navigation posts a pending edit first, as the desktop engine did.
void checkBrowse(Table& t) {
  if (t.state() == DataSetState::Edit || t.state() == DataSetState::Insert) t.post();
}

}  // namespace

namespace {

const IndexInfo* findIndex(const TableSchema& schema, const std::string& name, const std::string& fieldList) {
  if (!fieldList.empty()) {
    if (const IndexInfo* i = schema.indexByFields(splitFieldList(fieldList))) return i;
    throw DbError(DbErrorKind::UnknownIndex,
                  "Таблицата " + schema.name + " няма индекс по полетата \"" + fieldList + "\"");
  }
  if (const IndexInfo* i = schema.indexByName(name)) return i;
  if (name.empty()) return nullptr;  // no primary index: insertion order
  throw DbError(DbErrorKind::UnknownIndex, "Таблицата " + schema.name + " няма индекс \"" + name + "\"");
}

}  // namespace

void Table::setIndexName(const std::string& name) {
  if (isOpen()) {
    const IndexInfo* index = findIndex(cursor_->schema(), name, {});
    checkBrowse(*this);
    indexName_ = name, indexFieldList_.clear();
    fireBeforeScroll();
    const bool had = cursor_->onRow();
    const std::int64_t row = cursor_->current().rowid;
    cursor_->setIndex(index);
    if (!(had && cursor_->goToRow(row, true))) return (void)first();
    setPosition(false, false, -1, row);
    fireAfterScroll();
    return;
  }
  indexName_ = name, indexFieldList_.clear();
}

void Table::setIndexFields(const std::string& fieldList) {
  if (splitFieldList(fieldList).empty()) return setIndexName("");
  if (isOpen()) {
    const IndexInfo* index = findIndex(cursor_->schema(), {}, fieldList);
    setIndexName(index->def.name);
    indexFieldList_ = fieldList;
    return;
  }
  indexFieldList_ = fieldList, indexName_.clear();
}

std::vector<std::string> Table::indexFields() const {
  if (cursor_ && cursor_->index()) return cursor_->index()->def.fields;
  return splitFieldList(indexFieldList_);
}

void Table::doOpen() {
  if (!database_) throw DbError(DbErrorKind::WrongState, "Таблицата няма база данни");
  Connection& c = database_->connection();
  c.handle();
  auto schema = c.schema(tableName_);
  if (!schema) throwEngineError(engine_code::kNoSuchTable, tableName_ + " (" + c.folder().string() + ")");
  const IndexInfo* index = findIndex(*schema, indexName_, indexFieldList_);
  c.acquireTable(schema->name, exclusive_);
  try {
    auto cursor = std::make_unique<Cursor>(static_cast<TableFilters&>(*this), database_->sharedConnection(), schema);
    cursor->setIndex(index);
    setFieldDefs(schema->fields);
    cursor->setFilterSql(activeFilter());
    cursor_ = std::move(cursor);
  } catch (...) {
    c.releaseTable(schema->name, exclusive_);
    throw;
  }
  database_->attach(this);
  setState(DataSetState::Browse);
  first();
}

void Table::doClose() {
  if (state() == DataSetState::Edit || state() == DataSetState::Insert) cancel();
  if (cursor_) {
    cursor_->connection().releaseTable(cursor_->schema().name, exclusive_);
    cursor_.reset();
  }
  database_->detach(this);
}

void Table::filterChanged() {
  cursor_->setFilterSql(activeFilter());
  first();
}

// The current row is looked up by its id; no row of the view is read past.
void Table::filterReplaced() {
  checkBrowse(*this);
  cursor_->setFilterSql(activeFilter());
  const std::int64_t row = bookmark().row;
  fireBeforeScroll();
  if (row >= 0 && cursor_->goToRow(row, true)) {
    setPosition(false, false, -1, row);
  } else {
    cursor_->setOffRow();
    setPosition(true, false, -1, -1);
  }
  fireAfterScroll();
}

bool Table::first() { return seekEnd(true, kFirstBatch); }

bool Table::last() { return seekEnd(false, kFirstBatch); }

bool Table::seekEnd(bool fromStart, int batch) {
  requireOpen();
  checkBrowse(*this);
  fireBeforeScroll();
  if (cursor_->seek(fromStart ? Dir::Forward : Dir::Backward, {}, nullptr, batch)) {
    setPosition(false, false, fromStart ? 0 : -1, cursor_->current().rowid);
  } else {
    cursor_->setOffRow();
    setPosition(true, true, -1, -1);
  }
  fireAfterScroll();
  return !eof();
}

bool Table::next() {
  requireOpen();
  checkBrowse(*this);
  if (eof()) return false;
  if (!cursor_->onRow()) return first();  // after a failed prior the first row is still current
  fireBeforeScroll();
  if (cursor_->step(Dir::Forward)) {
    setPosition(false, false, recNo() >= 0 ? recNo() + 1 : -1, cursor_->current().rowid);
    fireAfterScroll();
    return true;
  }
  setPosition(false, true, recNo(), bookmark().row);
  return false;
}

bool Table::prior() {
  requireOpen();
  checkBrowse(*this);
  if (bof()) return false;
  if (!cursor_->onRow()) return last();  // after a failed next the last row is still current
  fireBeforeScroll();
  if (cursor_->step(Dir::Backward)) {
    setPosition(false, false, recNo() > 0 ? recNo() - 1 : -1, cursor_->current().rowid);
    fireAfterScroll();
    return true;
  }
  setPosition(true, false, recNo(), bookmark().row);
  return false;
}

int Table::recordCount() {
  requireOpen();
  return cursor_->count();
}

bool Table::moveTo(int ordinal) {
  requireOpen();
  checkBrowse(*this);
  const auto& keys = cursor_->keyset();
  if (ordinal < 0 || ordinal >= static_cast<int>(keys.size())) return false;
  const std::int64_t row = keys[static_cast<std::size_t>(ordinal)];
  fireBeforeScroll();
  if (!cursor_->goToRow(row, false)) return false;
  setPosition(false, false, ordinal, row);
  fireAfterScroll();
  return true;
}

bool Table::gotoBookmark(const Bookmark& mark) {
  requireOpen();
  checkBrowse(*this);
  if (!mark.valid()) return false;
  // Read first, so that a vanished row leaves the cursor where it was.
  if (!cursor_->probe(Dir::Forward, Cursor::rowIs(mark.row), nullptr, 1)) return false;
  fireBeforeScroll();
  cursor_->adopt();
  setPosition(false, false, -1, mark.row);
  fireAfterScroll();
  return true;
}

void Table::refresh() {
  requireOpen();
  checkBrowse(*this);
  cursor_->invalidate();
  cursor_->connection().noteWrite();  // drop counts and keysets read before
  const bool had = cursor_->onRow() && !eof() && !bof();
  const std::int64_t row = cursor_->current().rowid;
  fireBeforeScroll();
  if (had && cursor_->goToRow(row, true)) {
    setPosition(false, false, -1, row);
    fireAfterScroll();
  } else {
    first();
  }
  notify(DataSetEvent::DataChanged);
}

bool Table::findKey(const std::vector<Value>& values) {
  requireOpen();
  checkBrowse(*this);
  const Cursor::Condition where = cursor_->keyEquals(values);
  if (!cursor_->probe(Dir::Forward, where, nullptr, 1)) return false;
  fireBeforeScroll();
  cursor_->adopt();
  setPosition(false, false, -1, cursor_->current().rowid);
  fireAfterScroll();
  return true;
}

bool Table::findNearest(const std::vector<Value>& values) {
  requireOpen();
  checkBrowse(*this);
  const Cursor::Condition where = cursor_->keyAtLeast(values);
  fireBeforeScroll();
  if (cursor_->seek(Dir::Forward, where, nullptr, 1)) {
    setPosition(false, false, -1, cursor_->current().rowid);
  } else {
    cursor_->setOffRow();
    setPosition(false, true, -1, -1);
  }
  fireAfterScroll();
  return !eof();
}

void Table::setRange(const std::vector<Value>& low, const std::vector<Value>& high, bool highExclusive) {
  requireOpen();
  checkBrowse(*this);
  cursor_->setRange(low, high, highExclusive, nullptr);
  seekEnd(true, kRangeBatch);
}

void Table::setRange(const std::vector<Value>& low, const std::vector<Value>& high, const Box& within) {
  requireOpen();
  checkBrowse(*this);
  cursor_->setRange(low, high, false, &within);
  seekEnd(true, kRangeBatch);
}

bool Table::hasRange() const { return cursor_ && cursor_->hasRange(); }

bool Table::hasBoxIndex() const { return cursor_ && cursor_->schema().box.has_value(); }

void Table::cancelRange() {
  requireOpen();
  checkBrowse(*this);
  cursor_->clearRange();
  // Mostly the end of a search: the cursor is placed, but seldom walked from there.
  seekEnd(true, 1);
}

void Table::releaseRange() {
  requireOpen();
  checkBrowse(*this);
  cursor_->clearRange();
  setPosition(bof(), eof(), -1, bookmark().row);  // the ordinal was the range's
}

bool Table::locate(const std::vector<std::string>& fields, const std::vector<Value>& values) {
  requireOpen();
  checkBrowse(*this);
  if (fields.size() != values.size() || fields.empty())
    throw DbError(DbErrorKind::BadArgument, "Броят на полетата и на стойностите за търсене се различава");
  std::vector<int> positions;
  for (const std::string& name : fields) positions.push_back(fieldByName(name).position());
  const Cursor::Condition where = cursor_->fieldsEqual(positions, values);
  if (!cursor_->probe(Dir::Forward, where, nullptr, 1)) return false;
  fireBeforeScroll();
  cursor_->adopt();
  setPosition(false, false, -1, cursor_->current().rowid);
  fireAfterScroll();
  return true;
}

std::vector<Value> Table::aggregate(const std::vector<std::pair<Aggregate, std::string>>& terms) {
  requireOpen();
  return cursor_->aggregate(terms);
}

bool Table::canModify() const { return isOpen() && !readOnly_; }

const Value& Table::fieldValue(int position) {
  // A walk reads every field of every row: browsing goes straight to the cursor.
  if (state() == DataSetState::Browse && cursor_) [[likely]]
    return cursor_->value(position);
  static const Value null;
  if (!cursor_) return null;
  if ((state() == DataSetState::Edit || state() == DataSetState::Insert) && !cursor_->readingCandidate()) {
    const auto& pending = pending_[static_cast<std::size_t>(position)];
    if (pending) return *pending;
    if (state() == DataSetState::Insert) return null;
  }
  return cursor_->value(position);
}

void Table::setFieldValue(int position, const Value& value) {
  if (state() != DataSetState::Edit && state() != DataSetState::Insert)
    throw DbError(DbErrorKind::WrongState, "Записът не се редактира: полето \"" +
                                               fieldDefs()[static_cast<std::size_t>(position)].name +
                                               "\" не може да се промени");
  const FieldDef& f = fieldDefs()[static_cast<std::size_t>(position)];
  if (f.type == FieldType::AutoInc)
    throw DbError(DbErrorKind::ReadOnly, "Полето \"" + f.name + "\" се номерира автоматично");
  pending_[static_cast<std::size_t>(position)] = storedValue(f, value);
  std::erase_if(pendingCuts_, [&](const auto& cut) { return cut.first == position; });
  if (f.type == FieldType::String && CutTexts::Current() != nullptr) {
    const Value& stored = *pending_[static_cast<std::size_t>(position)];
    std::string given = value.asString();
    if ((stored.isNull() ? 0 : stored.asString().size()) < given.size())
      pendingCuts_.emplace_back(position, std::move(given));
  }
  notify(DataSetEvent::DataChanged);
}

namespace {

void requireWritable(const Table& t) {
  if (t.readOnly()) throw DbError(DbErrorKind::ReadOnly, "Таблицата " + t.tableName() + " е отворена само за четене");
}

}  // namespace

void Table::append() {
  requireOpen();
  checkBrowse(*this);
  requireWritable(*this);
  fireBeforeScroll();
  pending_.assign(fieldDefs().size(), std::nullopt);
  copyMark_.clear();
  pendingCuts_.clear();
  setState(DataSetState::Insert);
}

void Table::edit() {
  requireOpen();
  if (state() == DataSetState::Edit || state() == DataSetState::Insert) return;
  requireWritable(*this);
  if (eof() && bof()) throw DbError(DbErrorKind::WrongState, "Няма текущ запис за редактиране");
  // Edit the row as it is now, not as it was read.
  if (!cursor_->currentUnchanged() && !cursor_->goToRow(cursor_->current().rowid, false))
    throw DbError(DbErrorKind::NoBookmark, "Записът е изтрит от друг потребител");
  pending_.assign(fieldDefs().size(), std::nullopt);
  copyMark_.clear();
  pendingCuts_.clear();
  setState(DataSetState::Edit);
}

void Table::editCopy(std::vector<std::pair<int, Value>> mark) {
  if (state() == DataSetState::Edit || state() == DataSetState::Insert)
    throw DbError(DbErrorKind::WrongState, "Записът вече се редактира");
  edit();
  for (auto& [position, value] : mark) value = storedValue(fieldDefs()[static_cast<std::size_t>(position)], value);
  copyMark_ = std::move(mark);
}

void Table::readBlobsWithRows(const std::vector<int>& positions) {
  requireOpen();
  std::uint64_t bits = 0;
  for (int position : positions) {
    const std::uint64_t bit = position >= 0 && position < fieldCount() ? cursor_->blobBit(position) : 0;
    if (!bit) throw DbError(DbErrorKind::BadArgument, "Полето не е двоично");
    bits |= bit;
  }
  cursor_->setBlobsWithRows(bits);
}

KeptRow Table::keep() {
  requireOpen();
  return cursor_->keep();
}

bool Table::editCopyOf(const KeptRow& row, std::vector<std::pair<int, Value>> mark) {
  requireOpen();
  if (state() == DataSetState::Edit || state() == DataSetState::Insert)
    throw DbError(DbErrorKind::WrongState, "Записът вече се редактира");
  requireWritable(*this);
  // The mark and the copy are written apart: only a transaction keeps them both or neither.
  if (cursor_->connection().transactionDepth() == 0 || hasRange()) return false;
  for (auto& [position, value] : mark) {
    const FieldDef& f = fieldDefs()[static_cast<std::size_t>(position)];
    // Cancel writes the mark back from the row as kept, which may not hold a blob.
    if (f.type == FieldType::Blob || f.type == FieldType::Memo)
      throw DbError(DbErrorKind::BadArgument, "Полето \"" + f.name + "\" е двоично и не може да отбележи копие");
    value = storedValue(f, value);
  }
  // Before the mark: a handler that fails then leaves nothing written. A row not as kept leaves
  // the cursor where it was, and the events pair as around any move.
  fireBeforeScroll();
  const bool marked = cursor_->markKept(row, mark);
  if (marked) {
    cursor_->adoptKept();
    setPosition(false, false, -1, row.rowid());
  }
  fireAfterScroll();
  if (!marked) return false;
  pending_.assign(fieldDefs().size(), std::nullopt);
  pendingCuts_.clear();
  copyMark_ = std::move(mark);
  markWritten_ = true;
  setState(DataSetState::Edit);
  return true;
}

void Table::post() {
  requireOpen();
  if (state() != DataSetState::Edit && state() != DataSetState::Insert) return;
  if (beforePost) beforePost(*this);
  const bool inserting = state() == DataSetState::Insert;
  for (std::size_t i = 0; i < fieldDefs().size(); ++i) {
    const FieldDef& f = fieldDefs()[i];
    if (!f.required || f.type == FieldType::AutoInc) continue;
    const bool empty =
        pending_[i] ? pending_[i]->isNull() : (inserting || cursor_->value(static_cast<int>(i)).isNull());
    if (empty) throw DbError(DbErrorKind::RequiredField, "Полето \"" + f.name + "\" трябва да има стойност");
  }
  const std::int64_t before = cursor_->current().rowid;
  if (inserting)
    cursor_->insert(pending_);
  else if (!copyMark_.empty()) {
    try {
      cursor_->insertCopy(pending_, copyMark_, markWritten_);
    } catch (...) {
      markWritten_ = false;  // written back
      throw;
    }
    markWritten_ = false;
  } else
    cursor_->update(pending_);
  pending_.clear();
  copyMark_.clear();
  setState(DataSetState::Browse);
  const std::int64_t posted = cursor_->onRow() ? cursor_->current().rowid : 0;
  if (CutTexts* record = CutTexts::Current())
    for (auto& [position, given] : pendingCuts_) {
      const FieldDef& f = fieldDefs()[static_cast<std::size_t>(position)];
      record->Add({tableName(), f.name, f.size, posted, std::move(given)});
    }
  pendingCuts_.clear();
  if (cursor_->onRow())
    setPosition(false, false, -1, cursor_->current().rowid);
  else
    setPosition(false, true, -1, -1);
  if (cursor_->current().rowid != before || !cursor_->onRow()) fireAfterScroll();
  notify(DataSetEvent::DataChanged);
  if (afterPost) afterPost(*this);
}

void Table::cancel() {
  if (state() != DataSetState::Edit && state() != DataSetState::Insert) return;
  if (markWritten_) {
    markWritten_ = false;
    try {
      cursor_->unmark(copyMark_);
    } catch (...) {
      // Cancel runs where a failure is being handled: the engine failing here fails the caller's
      // transaction too, whose rollback takes the mark back.
    }
  }
  pending_.clear();
  copyMark_.clear();
  pendingCuts_.clear();
  setState(DataSetState::Browse);
  notify(DataSetEvent::DataChanged);
}

void Table::deleteRow() {
  requireBrowse();
  requireWritable(*this);
  if (eof() && bof()) throw DbError(DbErrorKind::WrongState, "Няма текущ запис за изтриване");
  if (beforeDelete) beforeDelete(*this);
  fireBeforeScroll();
  cursor_->remove();
  if (cursor_->onRow())
    setPosition(false, false, -1, cursor_->current().rowid);
  else
    setPosition(false, true, -1, -1);
  fireAfterScroll();
  notify(DataSetEvent::DataChanged);
  if (afterDelete) afterDelete(*this);
}

}  // namespace db
