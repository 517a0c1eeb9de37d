// Keyset navigation over SQLite: every read is "the next rows of the view after this key, in index
// order", so a cursor needs no open statement between calls (an open read would hold the file's
// shared lock and block other workstations' commits) and sees each write at its next positioning.
#include "platform/db/table_cursor.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "platform/db/connection.h"
#include "platform/db/cyrillic_collation.h"
#include "platform/db/db_error.h"
#include "platform/db/filter_expression.h"

namespace db {

namespace {

constexpr int kMaxBatch = 2048;
// Reads of at least this many rows from a key are split at the key's first field (see readRows).
constexpr int kSplitFrom = 256;
// A box that holds at most this many rows is read through the R*Tree.
constexpr int kFewInBox = 512;
// ... and when its range holds more than this many times as many: a row found through the tree costs
// a few times one read along the index.
constexpr int kRangeOverBox = 3;
// How many boxes of one shape follow a plan before their rows are counted again.
constexpr int kPlanUses = 64;

bool isBlob(FieldType t) { return t == FieldType::Blob || t == FieldType::Memo; }

// " AND ..." terms that only test the rows found another way: the unary plus keeps every column in
// them from choosing an index, and SQLite from splitting their ORs into index reads.
std::string testOnly(const std::string& terms) { return terms.empty() ? terms : " AND +(1" + terms + ")"; }

std::string sqlName(std::string_view name) {
  std::string s;
  appendIdentifier(s, name);
  return s;
}

}  // namespace

const Value TableCursor::kNoValue;

TableCursor::TableCursor(TableFilters& owner, std::shared_ptr<Connection> connection,
                         std::shared_ptr<const TableSchema> schema)
    : owner_(owner), connection_(std::move(connection)), schema_(std::move(schema)) {
  tableSql_ = sqlName(schema_->name);
  rowidSql_ = tableSql_ + ".rowid";
  blobBits_.assign(schema_->fields.size(), 0);
  int blobs = 0;
  for (std::size_t i = 0; i < schema_->fields.size(); ++i) {
    // Blobs are read on first use; past the 64 bits of a row's mask they come with the row.
    if (isBlob(schema_->fields[i].type) && blobs < 64) {
      blobBits_[i] = 1ull << blobs++;
      allBlobBits_ |= blobBits_[i];
      continue;
    }
    selected_.push_back(static_cast<int>(i));
  }
  setBlobsWithRows(0);
  setIndex(schema_->primary());
}

void TableCursor::setBlobsWithRows(std::uint64_t bits) {
  blobsWithRows_ = bits & allBlobBits_;
  read_ = selected_;
  for (std::size_t i = 0; i < blobBits_.size(); ++i)
    if (blobBits_[i] & blobsWithRows_) read_.push_back(static_cast<int>(i));
  selectList_ = rowidSql_;
  for (int pos : read_) selectList_ += ", " + sqlName(schema_->fields[static_cast<std::size_t>(pos)].name);
  invalidate();
}

Statement& TableCursor::statement(const std::string& sql) {
  auto& slot = statements_[sql];
  if (!slot) slot = std::make_unique<Statement>(*connection_, sql, schema_->name);
  return *slot;
}

void TableCursor::setIndex(const IndexInfo* index) {
  index_ = index;
  orderPositions_.clear();
  orderColumns_.clear();
  auto addColumn = [&](int pos, bool foldCase) {
    if (std::find(orderPositions_.begin(), orderPositions_.end(), pos) != orderPositions_.end()) return;
    const FieldDef& f = schema_->fields[static_cast<std::size_t>(pos)];
    std::string expr = sqlName(f.name);
    if (foldCase && isText(f.type)) expr += std::string(" COLLATE ") + kNoCaseCollation;
    orderPositions_.push_back(pos);
    orderColumns_.push_back({expr, f.required || f.type == FieldType::AutoInc});
  };
  if (index) {
    for (int pos : index->positions) addColumn(pos, index->def.caseInsensitive);
    keyFields_ = orderPositions_.size();
    // Ties of a non-unique index follow the primary key; a row-id primary is the row id below.
    const IndexInfo* primary = schema_->primary();
    const bool unique = index->def.unique || index->def.primary;
    if (!unique && primary && !primary->physicalName.empty())
      for (int pos : primary->positions) addColumn(pos, primary->def.caseInsensitive);
  } else {
    keyFields_ = 0;
  }
  orderColumns_.push_back({rowidSql_, true});
  orderAsc_ = " ORDER BY ";
  orderDesc_ = " ORDER BY ";
  for (std::size_t i = 0; i < orderColumns_.size(); ++i) {
    orderAsc_ += (i ? ", " : "") + orderColumns_[i].expr;
    orderDesc_ += (i ? ", " : "") + orderColumns_[i].expr + " DESC";
  }
  clearRange();
}

void TableCursor::setFilterSql(const FilterExpression* filter) {
  filter_ = {};
  filterPositions_.clear();
  if (filter) {
    filter_.sql = " AND ";
    filter->appendSql(schema_->fields, filter_.sql, filter_.params);
    filterPositions_ = filter->fieldPositions(schema_->fields);
  }
  invalidate();
  count_ = -1, keysetStamp_ = ~0ull;
}

void TableCursor::setRange(std::vector<Value> low, std::vector<Value> high, bool highExclusive, const Box* within) {
  if (within && !schema_->box)
    throw DbError(DbErrorKind::UnknownIndex, "Таблицата " + schema_->name + " няма индекс по правоъгълник");
  if (low.size() > keyFields_ || high.size() > keyFields_)
    throw DbError(DbErrorKind::BadArgument, "Границите на обхвата имат повече стойности от полетата на индекса");
  for (std::size_t i = 0; i < low.size(); ++i) low[i] = keyValue(orderPositions_[i], low[i]);
  for (std::size_t i = 0; i < high.size(); ++i) high[i] = keyValue(orderPositions_[i], high[i]);
  rangeLow_ = {}, rangeHigh_ = {};
  appendKeyCompare(rangeLow_.sql, rangeLow_.params, orderColumns_, low, KeyCompare::GreaterEqual);
  // A lower end keeps nulls of the first field out already (they sort first), so the upper end
  // may bound that field plainly and SQLite stops its index scan there.
  std::vector<KeyColumn> upper = orderColumns_;
  if (!low.empty() && !low[0].isNull()) upper[0].notNull = true;
  appendKeyCompare(rangeHigh_.sql, rangeHigh_.params, upper, high,
                   highExclusive ? KeyCompare::Less : KeyCompare::LessEqual);
  rangeBox_.reset();
  if (within) rangeBox_ = *within, boxThroughTree_ = fewRowsIn(*within);
  invalidate();
  count_ = -1, keysetStamp_ = ~0ull;
}

void TableCursor::clearRange() {
  rangeLow_ = {}, rangeHigh_ = {};
  rangeBox_.reset();
  invalidate();
  count_ = -1, keysetStamp_ = ~0ull;
}

void TableCursor::appendView(std::string& sql, std::vector<Value>& params, const Key* from, Dir dir,
                             const Condition* fixed) const {
  for (const Condition* c : {&rangeLow_, &rangeHigh_}) {
    if (from && c == (dir == Dir::Forward ? &rangeLow_ : &rangeHigh_)) continue;
    sql += c->sql;
    params.insert(params.end(), c->params.begin(), c->params.end());
  }
  if (rangeBox_ && !(fixed && fixed->rangeOnly))
    appendBoxCondition(sql, params, schema_->fields, *schema_->box, *rangeBox_, readsByTree(fixed));
  sql += readsByTree(fixed) ? testOnly(filter_.sql) : filter_.sql;
  params.insert(params.end(), filter_.params.begin(), filter_.params.end());
}

std::string TableCursor::fromView(std::vector<Value>& params, const Condition* fixed) const {
  if (!readsByTree(fixed)) return " FROM " + tableSql_;
  return " FROM " + boxJoinSql(tableSql_, schema_->fields, *schema_->box, *rangeBox_, params);
}

// Where the tree finds the rows, the key bound of a walk and the filter only test them: SQLite
// would otherwise seek by their bounds ("Info>0", "XMin = ?" of the key) and read the rest of the
// range, which grows with the layer, where the box holds a few rows.
bool TableCursor::readsByTree(const Condition* fixed) const {
  return rangeBox_ && boxThroughTree_ && !(fixed && (fixed->rangeOnly || fixed->pinsRow));
}

// The R*Tree pays where the box holds few rows and the range many more: the box's rows are then
// found, sorted and tested in less than a walk of the range. Otherwise the index read from a key
// with the box tested on each row reads hardly more rows than pass, and a walk that goes on after a
// write does not pay for the whole box again. Only the cost depends on this, never the rows, so a
// plan counted once serves boxes and ranges of about the same size for a while: the counts cost
// as much as a small search itself.
bool TableCursor::fewRowsIn(const Box& box) {
  std::uint32_t shape = 0;
  const bool numeric = rangeLow_.params.size() == 1 && rangeHigh_.params.size() == 1 &&
                       rangeLow_.params[0].kind() == Value::Kind::Int &&
                       rangeHigh_.params[0].kind() == Value::Kind::Int;
  if (numeric) {
    auto size = [](std::int64_t low, std::int64_t high) {
      if (high <= low) return 0u;
      return static_cast<std::uint32_t>(
          std::bit_width(static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low)));
    };
    shape = size(box.xMin, box.xMax) | size(box.yMin, box.yMax) << 7 |
            size(rangeLow_.params[0].asInt(), rangeHigh_.params[0].asInt()) << 14;
    const auto known = boxPlans_.find(shape);
    if (known != boxPlans_.end() && known->second.usesLeft-- > 0) return known->second.throughTree;
  }
  std::vector<Value> range = rangeLow_.params;
  range.insert(range.end(), rangeHigh_.params.begin(), rangeHigh_.params.end());
  auto count = [&](const std::string& rows, std::vector<Value> params, int limit) {
    params.emplace_back(limit);
    Statement& s = statement("SELECT count(*) FROM (" + rows + " LIMIT ?)");
    StatementUse use(s);
    s.bindAll(params);
    s.step();
    return s.columnInt(0);
  };
  std::vector<Value> params;
  const std::string tree = boxTreeSql(schema_->fields, *schema_->box, box, params);
  const std::int64_t inBox = count(tree, params, kFewInBox + 1);
  const bool throughTree =
      inBox <= kFewInBox && count("SELECT 1 FROM " + tableSql_ + " WHERE 1" + rangeLow_.sql + rangeHigh_.sql, range,
                                  static_cast<int>(kRangeOverBox * inBox + 1)) > kRangeOverBox * inBox;
  if (numeric) boxPlans_[shape] = {throughTree, kPlanUses};
  return throughTree;
}

TableCursor::Key TableCursor::keyOf(const Row& row) const {
  Key key;
  key.reserve(orderPositions_.size() + 1);
  for (int pos : orderPositions_) key.push_back(row.values[static_cast<std::size_t>(pos)]);
  key.emplace_back(row.rowid);
  return key;
}

void TableCursor::readRows(Dir dir, const Condition& fixed, const Key* from, int limit, RowBatch& out) {
  out.clear();
  const KeyCompare past = dir == Dir::Forward ? KeyCompare::Greater : KeyCompare::Less;
  if (!from || from->size() < 2 || limit < kSplitFrom) {
    readPart(dir, fixed, from, limit, out, [&](std::string& sql, std::vector<Value>& params) {
      if (from) appendKeyCompare(sql, params, orderColumns_, *from, past);
    });
    return;
  }
  // A long read from a key goes in two parts: the rows that tie with the key on the first order
  // column, then the rows past that value. SQLite's seek consumes a bound on the first column
  // alone, where a row value over the whole key would be compared again at every row read.
  const std::span<const Value> key(*from), head = key.first(1);
  readPart(dir, fixed, from, limit, out, [&](std::string& sql, std::vector<Value>& params) {
    appendKeyEquals(sql, params, orderColumns_, head);
    appendKeyCompare(sql, params, std::span(orderColumns_).subspan(1), key.subspan(1), past);
  });
  if (out.rows() < limit)
    readPart(dir, fixed, from, limit - out.rows(), out, [&](std::string& sql, std::vector<Value>& params) {
      appendKeyCompare(sql, params, orderColumns_, head, past);
    });
}

template <class KeyBound>
void TableCursor::readPart(Dir dir, const Condition& fixed, const Key* from, int limit, RowBatch& out,
                           KeyBound&& keyBound) {
  std::vector<Value> params;
  params.reserve(rangeLow_.params.size() + rangeHigh_.params.size() + filter_.params.size() + fixed.params.size() +
                 orderColumns_.size() + 1);
  std::string sql = "SELECT " + selectList_ + fromView(params, &fixed) + " WHERE 1";
  // The key bound and the search come first: of two bounds on the index's first field SQLite seeks
  // by the first written, and the filter's ("Info>0") would make every step scan from the start.
  std::string bound;
  keyBound(bound, params);
  sql += readsByTree(&fixed) ? testOnly(bound) : bound;
  sql += fixed.sql;
  params.insert(params.end(), fixed.params.begin(), fixed.params.end());
  appendView(sql, params, from, dir, &fixed);
  sql += dir == Dir::Forward ? orderAsc_ : orderDesc_;
  sql += " LIMIT ?";
  params.emplace_back(limit);
  Statement& s = statement(sql);
  StatementUse use(s);
  s.bindAll(params);
  while (s.step()) out.append(s.raw(), static_cast<int>(read_.size()));
}

void TableCursor::takeRow(const RowBatch& rows, int index, Row& row) {
  row.values.resize(schema_->fields.size());
  row.unloaded = allBlobBits_ & ~blobsWithRows_;
  row.rowid = rows.read(index, read_, row.values.data());
}

void TableCursor::readRow(const Statement& s, Row& row) const {
  row.rowid = s.columnInt(0);
  row.values.resize(schema_->fields.size());
  row.unloaded = allBlobBits_ & ~blobsWithRows_;
  for (std::size_t i = 0; i < read_.size(); ++i)
    s.readColumn(static_cast<int>(i + 1), row.values[static_cast<std::size_t>(read_[i])]);
}

bool TableCursor::passesCallback(Row& row) {
  if (!owner_.hasRowCallback()) return true;
  candidate_ = &row;
  struct Reset {
    Row*& r;
    ~Reset() { r = nullptr; }
  } reset{candidate_};
  return owner_.rowCallbackAccepts();
}

bool TableCursor::probe(Dir dir, const Condition& fixed, const Key* from, int limit) {
  std::optional<Key> after;
  if (from) after = *from;
  batchLimit_ = limit;
  if (owner_.hasRowCallback()) limit = std::max(limit, 32);
  for (;;) {
    readRows(dir, fixed, after ? &*after : nullptr, limit, probedBatch_);
    const int read = probedBatch_.rows();
    for (int i = 0; i < read; ++i) {
      takeRow(probedBatch_, i, scratch_);
      if (!passesCallback(scratch_)) continue;
      std::swap(probed_, scratch_);
      probedDir_ = dir;
      // The rest is read ahead for a walk; not after a search, whose condition does not hold for
      // the rows that follow, nor after a read that left the range's box out.
      probedNext_ = fixed.sql.empty() && !fixed.rangeOnly ? i + 1 : read;
      return true;
    }
    if (read < limit) return false;
    after = keyOf(scratch_);  // the last row read
    limit = std::min(limit * 2, kMaxBatch);
  }
}

void TableCursor::adopt() {
  std::swap(current_, probed_);
  currentStamp_ = connection_->writeStamp();
  onRow_ = true;
  std::swap(batch_, probedBatch_);
  batchNext_ = probedNext_;
  batchDir_ = probedDir_;
  batchStamp_ = connection_->writeStamp();
}

bool TableCursor::seek(Dir dir, const Condition& fixed, const Key* from, int limit) {
  if (!probe(dir, fixed, from, limit)) return false;
  adopt();
  return true;
}

bool TableCursor::nextInBatch(Dir dir) {
  if (batchDir_ != dir || batchStamp_ != connection_->writeStamp()) dropBatch();
  while (batchNext_ < batch_.rows()) {
    takeRow(batch_, batchNext_++, scratch_);
    if (passesCallback(scratch_)) {
      std::swap(current_, scratch_);
      currentStamp_ = connection_->writeStamp();
      onRow_ = true;
      return true;
    }
  }
  return false;
}

bool TableCursor::step(Dir dir) {
  if (nextInBatch(dir)) return true;
  if (!onRow_) return false;
  const Key from = keyOf(current_);
  return seek(dir, {}, &from, std::min(batchLimit_ * 8, kMaxBatch));
}

bool TableCursor::currentUnchanged() const {
  return onRow_ && connection_->transactionDepth() > 0 && currentStamp_ == connection_->writeStamp();
}

bool TableCursor::goToRow(std::int64_t rowid, bool inView) {
  if (inView) return seek(Dir::Forward, rowIs(rowid), nullptr, 1);
  // Outside the view (bookmark of a keyset, re-read before edit): no range, no filter.
  std::string sql = "SELECT " + selectList_ + " FROM " + tableSql_ + " WHERE rowid = ?";
  Statement& s = statement(sql);
  StatementUse use(s);
  s.bind(1, Value(rowid));
  if (!s.step()) return false;
  readRow(s, current_);
  currentStamp_ = connection_->writeStamp();
  onRow_ = true;
  dropBatch();
  return true;
}

TableCursor::Condition TableCursor::keyEquals(const std::vector<Value>& values) const {
  if (values.size() > keyFields_)
    throw DbError(DbErrorKind::BadArgument, "Ключът има повече стойности от полетата на индекса");
  Condition c;
  std::vector<Value> key;
  for (std::size_t i = 0; i < values.size(); ++i) key.push_back(keyValue(orderPositions_[i], values[i]));
  appendKeyEquals(c.sql, c.params, orderColumns_, key);
  c.pinsRow = index_ && (index_->def.unique || index_->def.primary) && values.size() == index_->positions.size();
  return c;
}

TableCursor::Condition TableCursor::keyAtLeast(const std::vector<Value>& values) const {
  if (values.size() > keyFields_)
    throw DbError(DbErrorKind::BadArgument, "Ключът има повече стойности от полетата на индекса");
  Condition c;
  std::vector<Value> key;
  for (std::size_t i = 0; i < values.size(); ++i) key.push_back(keyValue(orderPositions_[i], values[i]));
  appendKeyCompare(c.sql, c.params, orderColumns_, key, KeyCompare::GreaterEqual);
  return c;
}

TableCursor::Condition TableCursor::fieldsEqual(const std::vector<int>& positions,
                                                const std::vector<Value>& values) const {
  Condition c;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const Value v = keyValue(positions[i], values[i]);
    // Exact equality: text fields compare by their own collation, whose equality is binary.
    const std::string column = sqlName(schema_->fields[static_cast<std::size_t>(positions[i])].name);
    if (v.isNull()) {
      c.sql += " AND " + column + " IS NULL";
    } else {
      c.sql += " AND " + column + " = ?";
      c.params.push_back(v);
    }
  }
  return c;
}

int TableCursor::count() {
  if (count_ >= 0 && countStamp_ == connection_->writeStamp()) return count_;
  if (owner_.hasRowCallback()) {
    count_ = static_cast<int>(keyset().size());
  } else {
    std::vector<Value> params;
    std::string sql = "SELECT COUNT(*)" + fromView(params) + " WHERE 1";
    appendView(sql, params);
    Statement& s = statement(sql);
    StatementUse use(s);
    s.bindAll(params);
    s.step();
    count_ = static_cast<int>(s.columnInt(0));
  }
  countStamp_ = connection_->writeStamp();
  return count_;
}

std::vector<std::int64_t>& TableCursor::keyset() {
  if (keysetStamp_ == connection_->writeStamp()) return keyset_;
  keyset_.clear();
  if (owner_.hasRowCallback()) {
    std::optional<Key> after;
    for (;;) {
      readRows(Dir::Forward, {}, after ? &*after : nullptr, kMaxBatch, keysetRows_);
      for (int i = 0; i < keysetRows_.rows(); ++i) {
        takeRow(keysetRows_, i, scratch_);
        if (passesCallback(scratch_)) keyset_.push_back(scratch_.rowid);
      }
      if (keysetRows_.rows() < kMaxBatch) break;
      after = keyOf(scratch_);  // the last row read
    }
  } else {
    std::vector<Value> params;
    std::string sql = "SELECT " + rowidSql_ + fromView(params) + " WHERE 1";
    appendView(sql, params);
    Statement& s = statement(sql + orderAsc_);
    StatementUse use(s);
    s.bindAll(params);
    while (s.step()) keyset_.push_back(s.columnInt(0));
  }
  keysetStamp_ = connection_->writeStamp();
  return keyset_;
}

std::vector<Value> TableCursor::aggregate(const std::vector<std::pair<TableAggregate, std::string>>& terms) {
  if (terms.empty()) return {};
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const int pos = findFieldPosition(schema_->fields, terms[i].second);
    if (pos < 0 && terms[i].first != TableAggregate::Count)
      throw DbError(DbErrorKind::UnknownField, "Полето \"" + terms[i].second + "\" не съществува");
    static constexpr const char* kNames[] = {"MIN", "MAX", "SUM", "COUNT"};
    sql += std::string(i ? ", " : "") + kNames[static_cast<int>(terms[i].first)] + "(" +
           (pos < 0 ? std::string("*") : sqlName(schema_->fields[static_cast<std::size_t>(pos)].name)) + ")";
  }
  std::vector<Value> params;
  sql += fromView(params) + " WHERE 1";
  appendView(sql, params);
  Statement& s = statement(sql);
  StatementUse use(s);
  s.bindAll(params);
  s.step();
  std::vector<Value> out;
  for (std::size_t i = 0; i < terms.size(); ++i) out.push_back(s.column(static_cast<int>(i)));
  return out;
}

void TableCursor::loadBlob(Row& row, int position) {
  const std::string sql = "SELECT " + sqlName(schema_->fields[static_cast<std::size_t>(position)].name) + " FROM " +
                          tableSql_ + " WHERE rowid = ?";
  Statement& s = statement(sql);
  StatementUse use(s);
  s.bind(1, Value(row.rowid));
  Value v = s.step() ? s.column(0) : Value();
  if (schema_->fields[static_cast<std::size_t>(position)].type == FieldType::Memo && v.kind() == Value::Kind::Bytes)
    v = Value(v.rawText());
  row.values[static_cast<std::size_t>(position)] = std::move(v);
  row.unloaded &= ~blobBits_[static_cast<std::size_t>(position)];
}

Value TableCursor::keyValue(int position, const Value& v) const {
  if (v.isNull()) return v;
  switch (schema_->fields[static_cast<std::size_t>(position)].type) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
      return v.kind() == Value::Kind::Double && v.asDouble() != std::floor(v.asDouble()) ? v : Value(v.asInt());
    case FieldType::Boolean: return Value(v.asBool() ? 1 : 0);
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::DateTime: return Value(v.asDouble());
    case FieldType::String:
    case FieldType::Memo: return v.asString().empty() ? Value() : Value(v.asString());
    case FieldType::Bytes:
    case FieldType::Blob: return Value::bytes(v.rawText());
  }
  return v;
}

void TableCursor::positionAfterWrite(const std::vector<Value>& oldKey, std::int64_t rowid) {
  if (rowid >= 0 && seek(Dir::Forward, rowIs(rowid, true), nullptr, 1)) return;
  onRow_ = false;
  // The row that followed the old place, found from the old key. One row: a walk that writes as it
  // goes drops anything read ahead at its next write.
  if (!oldKey.empty()) seek(Dir::Forward, {{}, {}, false, true}, &oldKey, 1);
}

bool TableCursor::inViewLocally(Row& row, bool& known) {
  // A range needs the engine's collations; the filter text and the callback are evaluated here.
  known = rangeLow_.sql.empty() && rangeHigh_.sql.empty();
  if (!known) return false;
  if (const FilterExpression* filter = owner_.filterText())
    if (!filter->accepts(filterPositions_, row.values)) return false;
  return passesCallback(row);
}

Statement& TableCursor::writeStatement(char kind, const std::vector<const Value*>& values, std::uint64_t guardedBlobs) {
  writeKey_.assign(1, kind);
  int set = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    writeKey_ += values[i] ? '1' : (blobBits_[i] & guardedBlobs) ? 'g' : '0';
    set += values[i] ? 1 : 0;
  }
  const auto known = writes_.find(writeKey_);
  if (known != writes_.end()) return *known->second;
  std::string sql;
  if (kind == 'c') {
    // Values as bound; a blob the cursor has not read comes from the row itself, read inside the
    // statement (an INSERT ... SELECT from its own table would go through a temporary table).
    const std::string source = "?" + std::to_string(set + 1);
    std::string columns, picks;
    int bound = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (static_cast<int>(i) == schema_->autoIncPosition) continue;
      const std::string column = sqlName(schema_->fields[i].name);
      columns += (columns.empty() ? "" : ", ") + column;
      picks += (picks.empty() ? "" : ", ") +
               (values[i] ? "?" + std::to_string(++bound)
                          : "(SELECT " + column + " FROM " + tableSql_ + " WHERE rowid = " + source + ")");
    }
    sql = "INSERT INTO " + tableSql_ + " (" + columns + ") VALUES (" + picks + ")";
  } else if (kind == 'i') {
    std::string columns, marks;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!values[i]) continue;
      columns += (columns.empty() ? "" : ", ") + sqlName(schema_->fields[i].name);
      marks += marks.empty() ? "?" : ", ?";
    }
    sql = columns.empty() ? "INSERT INTO " + tableSql_ + " DEFAULT VALUES"
                          : "INSERT INTO " + tableSql_ + " (" + columns + ") VALUES (" + marks + ")";
  } else {
    std::string sets;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (values[i]) sets += (sets.empty() ? "" : ", ") + sqlName(schema_->fields[i].name) + " = ?";
    sql = "UPDATE " + tableSql_ + " SET " + sets + " WHERE rowid = ?";
    // The unary + keeps the guard's terms out of index use: an index over the fields set, found
    // through them, would make SQLite collect the rows first in a temporary table.
    if (kind == 'g')
      forGuarded(guardedBlobs,
                 [&](std::size_t pos) { sql += " AND +" + sqlName(schema_->fields[pos].name) + " IS ?"; });
  }
  // Prepared before it is kept: a statement that failed to prepare leaves no empty entry behind.
  auto prepared = std::make_unique<Statement>(*connection_, sql, schema_->name);
  return *(writes_[writeKey_] = std::move(prepared));
}

int TableCursor::runWrite(char kind, const std::vector<const Value*>& values, std::int64_t rowid, const Row* asRead) {
  const std::uint64_t guardedBlobs = asRead ? allBlobBits_ & ~asRead->unloaded : 0;
  Statement& s = writeStatement(kind, values, guardedBlobs);
  StatementUse use(s);
  int at = 0;
  for (const Value* v : values)
    if (v) s.bindInPlace(++at, *v);
  if (rowid >= 0) s.bind(++at, Value(rowid));
  if (asRead) forGuarded(guardedBlobs, [&](std::size_t pos) { s.bindInPlace(++at, asRead->values[pos]); });
  return s.run();
}

namespace {

// The values set, by position, into `set`; null for a field not set.
void setValuesInto(const std::vector<std::optional<Value>>& values, std::vector<const Value*>& set) {
  set.assign(values.size(), nullptr);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i]) set[i] = &*values[i];
}

}  // namespace

void TableCursor::adoptWritten(Row&& row, const std::vector<Value>& oldKey, std::int64_t fallbackRowid) {
  connection_->noteWrite();
  bool known = false;
  if (inViewLocally(row, known)) {
    current_ = std::move(row);
    currentStamp_ = connection_->writeStamp();
    onRow_ = true;
    dropBatch();
    return;
  }
  if (!known && seek(Dir::Forward, rowIs(row.rowid, true), nullptr, 1)) return;
  positionAfterWrite(oldKey, fallbackRowid);
}

void TableCursor::insert(const std::vector<std::optional<Value>>& values) {
  setValuesInto(values, writeScratch_[0]);
  runWrite('i', writeScratch_[0]);
  // No column has a default: the new row is what was set, the autoinc field being the row id.
  Row row;
  row.rowid = sqlite3_last_insert_rowid(connection_->handle());
  row.values.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i]) row.values[i] = *values[i];
  if (schema_->autoIncPosition >= 0) row.values[static_cast<std::size_t>(schema_->autoIncPosition)] = Value(row.rowid);
  // Not in the view: the cursor stays where it was.
  const std::vector<Value> oldKey = onRow_ ? keyOf(current_) : std::vector<Value>{};
  adoptWritten(std::move(row), oldKey, oldKey.empty() ? -1 : current_.rowid);
}

void TableCursor::update(const std::vector<std::optional<Value>>& values) {
  const std::vector<Value> oldKey = keyOf(current_);
  if (std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); })) {
    setValuesInto(values, writeScratch_[0]);
    runWrite('u', writeScratch_[0], current_.rowid);
  }
  Row row = current_;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i]) row.values[i] = *values[i], row.unloaded &= ~blobBits_[i];
  adoptWritten(std::move(row), oldKey, -1);
}

bool TableCursor::markKept(const KeptRow& kept, const std::vector<std::pair<int, Value>>& mark) {
  if (kept.empty() || kept.fieldCount() != static_cast<int>(schema_->fields.size())) return false;
  probed_.rowid = kept.rowid();
  kept.readInto(probed_.values);
  probed_.unloaded = kept.unreadBlobs();
  bool known = false;
  if (!inViewLocally(probed_, known)) return false;
  std::vector<const Value*>& marked = writeScratch_[0];
  marked.assign(schema_->fields.size(), nullptr);
  for (const auto& [position, value] : mark) marked[static_cast<std::size_t>(position)] = &value;
  if (runWrite('g', marked, probed_.rowid, &probed_) == 0) return false;
  connection_->noteWrite();
  return true;
}

void TableCursor::adoptKept() {
  std::swap(current_, probed_);
  currentStamp_ = connection_->writeStamp();
  onRow_ = true;
  dropBatch();
}

void TableCursor::unmark(const std::vector<std::pair<int, Value>>& mark) {
  std::vector<const Value*>& unmarked = writeScratch_[0];
  unmarked.assign(schema_->fields.size(), nullptr);
  for (const auto& [position, value] : mark)
    unmarked[static_cast<std::size_t>(position)] = &current_.values[static_cast<std::size_t>(position)];
  connection_->noteWrite();
  runWrite('u', unmarked, current_.rowid);
}

void TableCursor::insertCopy(std::vector<std::optional<Value>>& values, const std::vector<std::pair<int, Value>>& mark,
                             bool markWritten) {
  const std::int64_t source = current_.rowid;
  const std::vector<Value> oldKey = keyOf(current_);
  auto& [copy, marked, unmarked] = writeScratch_;
  setValuesInto(values, copy);
  marked.assign(values.size(), nullptr);
  unmarked.assign(values.size(), nullptr);
  for (const auto& [position, value] : mark) {
    const auto at = static_cast<std::size_t>(position);
    if (current_.unloaded & blobBits_[at]) loadBlob(current_, position);
    marked[at] = &value;
    unmarked[at] = &current_.values[at];
  }
  // The blobs the cursor has not read go over unread; the statement then names the row.
  std::uint64_t unread = 0;
  for (std::size_t i = 0; i < copy.size(); ++i) {
    if (copy[i] || static_cast<int>(i) == schema_->autoIncPosition) continue;
    if (current_.unloaded & blobBits_[i])
      unread |= blobBits_[i];
    else
      copy[i] = &current_.values[i];
  }
  // The mark goes first: it may free the key the copy takes. Outside a transaction both writes get
  // one; inside one a failed copy takes its mark back, which costs far less than a savepoint
  // around every versioned row. SQLite may have rolled the whole transaction back already.
  const bool own = !markWritten && connection_->transactionDepth() == 0;
  if (own) connection_->begin();
  try {
    if (!markWritten) runWrite('u', marked, source);
    try {
      runWrite('c', copy, unread != 0 ? source : -1);
    } catch (...) {
      if (!own && !sqlite3_get_autocommit(connection_->handle())) {
        try {
          runWrite('u', unmarked, source);
        } catch (...) {
          // The failure of the copy is the one to report.
        }
      }
      throw;
    }
    if (own) connection_->commit();
  } catch (...) {
    connection_->noteWrite();
    if (own) {
      try {
        connection_->rollback();
      } catch (...) {
      }
    }
    throw;
  }
  // The copy is the current row with the fields set; the source is read again where it is wanted.
  Row row = std::move(current_);
  row.rowid = sqlite3_last_insert_rowid(connection_->handle());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i]) row.values[i] = std::move(*values[i]), row.unloaded &= ~blobBits_[i];
  if (schema_->autoIncPosition >= 0) row.values[static_cast<std::size_t>(schema_->autoIncPosition)] = Value(row.rowid);
  adoptWritten(std::move(row), oldKey, source);
}

void TableCursor::remove() {
  const std::vector<Value> oldKey = keyOf(current_);
  Statement& s = statement("DELETE FROM " + tableSql_ + " WHERE rowid = ?");
  {
    StatementUse use(s);
    s.bind(1, Value(current_.rowid));
    s.run();
  }
  connection_->noteWrite();
  positionAfterWrite(oldKey, -1);
}

}  // namespace db
