// SQL statements with named parameters; SELECT results kept as read-only snapshots.
#include "platform/db/query.h"

#include <sqlite3.h>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/filter_expression.h"
#include "platform/db/result_rows.h"
#include "platform/db/statement.h"
#include "platform/db/table_schema.h"

namespace db {

// Runs one SQL statement with named parameters and serves its rows to the data set interface. exec
// prepares or reuses the statement, binds the parameters and copies the rows into `rows`; doOpen
// derives the field definitions from them, and filterChanged builds `view`, the row numbers that
// pass the filter. Navigation moves `position` through the view, and fieldValue goes from there to
// the packed row. With rows 1 and 3 passing, view is {1, 3} and ordinal 1 reads row 3.
struct Query::Snapshot {
  std::unique_ptr<Statement> statement;
  std::weak_ptr<Connection> preparedOn;
  std::string preparedSql;

  ResultRows rows;
  std::vector<int> view;     // rows passing the filter, in result order
  int position = -1;         // index into view
  int candidate = -1;        // row read by the filter callback
  std::vector<Value> cells;  // the values read last, one per column, so that reads give references
};

namespace {

std::string_view bareName(std::string_view name) {
  if (!name.empty() && (name.front() == ':' || name.front() == '@' || name.front() == '$')) name.remove_prefix(1);
  return name;
}

FieldType typeOfKind(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Int: return FieldType::Integer;
    case Value::Kind::Double: return FieldType::Float;
    case Value::Kind::Text: return FieldType::String;
    default: return FieldType::Blob;
  }
}

}  // namespace

Query::Query(std::shared_ptr<Database> database, std::string sql)
    : database_(std::move(database)), sql_(std::move(sql)), snapshot_(std::make_unique<Snapshot>()) {}

// Closing belongs here: once this destructor ends snapshot_ is gone, and a virtual call from the
// base class would no longer reach doClose.
Query::~Query() {
  close();
  if (database_) database_->detach(this);
}

void Query::setSql(std::string sql) {
  close();
  sql_ = std::move(sql);
}

// The reference points into params_: naming a new parameter may move the vector's storage, so
// assign through it before the next call.
Value& Query::param(std::string_view name) {
  const std::string_view bare = bareName(name);
  for (auto& [n, v] : params_)
    if (sameName(n, bare)) return v;
  return params_.emplace_back(std::string(bare), Value()).second;
}

void Query::clearParams() { params_.clear(); }

int Query::exec() {
  if (!database_) throw DbError(DbErrorKind::WrongState, "Заявката няма база данни");
  Connection& c = database_->connection();
  auto shared = database_->sharedConnection();
  Snapshot& s = *snapshot_;
  // A prepared statement belongs to one connection and one text, so a change of either prepares
  // anew. A connection that is gone locks to null and counts as changed.
  if (!s.statement || s.preparedSql != sql_ || s.preparedOn.lock() != shared) {
    s.statement.reset();
    s.statement = std::make_unique<Statement>(c, sql_, c.folder().string());
    s.preparedSql = sql_;
    s.preparedOn = shared;
  }
  Statement& st = *s.statement;
  StatementUse use(st);
  const int count = sqlite3_bind_parameter_count(st.raw());
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(st.raw(), i);
    if (!name) throw DbError(DbErrorKind::BadArgument, "Заявката има безименен параметър: " + sql_);
    const std::string_view bare = bareName(name);
    const Value* value = nullptr;
    for (const auto& [n, v] : params_)
      if (sameName(n, bare)) value = &v;
    if (!value) throw DbError(DbErrorKind::BadArgument, "Параметърът :" + std::string(bare) + " няма стойност");
    st.bind(i, *value);
  }
  if (sqlite3_stmt_readonly(st.raw())) {
    // A SELECT: keep every row.
    s.rows.reset(st.columnCount());
    while (st.step()) s.rows.append(st.raw());
    return 0;
  }
  const int changed = st.run();
  c.noteWrite();
  return changed;
}

void Query::doOpen() {
  Snapshot& s = *snapshot_;
  exec();
  if (!sqlite3_stmt_readonly(s.statement->raw()))
    throw DbError(DbErrorKind::BadArgument, "Заявката не връща записи: " + sql_);
  std::vector<FieldDef> defs;
  for (int col = 0; col < s.rows.columns(); ++col) {
    const char* name = sqlite3_column_name(s.statement->raw(), col);
    const char* declared = sqlite3_column_decltype(s.statement->raw(), col);
    FieldDef def;
    if (declared) {
      def = fieldFromDeclaration(name ? name : "", declared, false);
    } else {
      def.name = name ? name : "";
      // An expression such as COUNT(*) has no declared type, so the first value that is not null
      // decides: NULL, then 2.5 makes the field Float. With no such value it stays Integer.
      def.type = FieldType::Integer;
      for (int row = 0; row < s.rows.rows(); ++row)
        if (s.rows.kind(row, col) != Value::Kind::Null) {
          def.type = typeOfKind(s.rows.kind(row, col));
          break;
        }
    }
    defs.push_back(std::move(def));
  }
  setFieldDefs(std::move(defs));
  database_->attach(this);
  // The state comes before the filter: filterChanged ends in first, which requires an open data
  // set.
  setState(DataSetState::Browse);
  filterChanged();
}

// Drops the rows but not the prepared statement, which the next open with the same text and
// connection uses again.
void Query::doClose() {
  snapshot_->rows.reset(0);
  snapshot_->view.clear();
  snapshot_->position = -1;
  if (database_) database_->detach(this);
}

void Query::filterChanged() {
  Snapshot& s = *snapshot_;
  s.view.clear();
  s.view.reserve(static_cast<std::size_t>(s.rows.rows()));
  const FilterExpression* filter = activeFilter();
  for (int row = 0; row < s.rows.rows(); ++row) {
    if (filter && !filter->accepts(fieldDefs(), [&](int col) { return s.rows.value(row, col); })) continue;
    if (hasCallback()) {
      // The callback reads the row under test through fieldValue, which prefers candidate to the
      // current position. The guard clears it also when the callback throws; left set, later reads
      // would keep giving this row.
      s.candidate = row;
      struct Reset {
        int& c;
        ~Reset() { c = -1; }
      } reset{s.candidate};
      if (!callbackAccepts()) continue;
    }
    s.view.push_back(row);
  }
  first();
}

// An ordinal outside the view changes nothing and fires no scroll event; first, last, next and
// prior rely on that refusal to find the ends.
bool Query::moveTo(int ordinal) {
  requireOpen();
  Snapshot& s = *snapshot_;
  if (ordinal < 0 || ordinal >= static_cast<int>(s.view.size())) return false;
  fireBeforeScroll();
  s.position = ordinal;
  setPosition(false, false, ordinal, s.view[static_cast<std::size_t>(ordinal)]);
  fireAfterScroll();
  return true;
}

bool Query::first() {
  requireOpen();
  if (moveTo(0)) return true;
  snapshot_->position = -1;
  setPosition(true, true, -1, -1);
  return false;
}

bool Query::last() {
  requireOpen();
  if (moveTo(static_cast<int>(snapshot_->view.size()) - 1)) return true;
  setPosition(true, true, -1, -1);
  return false;
}

bool Query::next() {
  requireOpen();
  if (eof()) return false;
  if (snapshot_->position < 0) return first();
  if (moveTo(snapshot_->position + 1)) return true;
  // The cursor stays on the last record and only the end flag is set: of three records position
  // stays 2, and prior then goes to 1.
  setPosition(false, true, recNo(), bookmark().row);
  return false;
}

bool Query::prior() {
  requireOpen();
  if (bof()) return false;
  if (snapshot_->position < 0) return last();
  if (moveTo(snapshot_->position - 1)) return true;
  setPosition(true, false, recNo(), bookmark().row);
  return false;
}

int Query::recordCount() {
  requireOpen();
  return static_cast<int>(snapshot_->view.size());
}

// A bookmark holds the row number in the whole result, not the ordinal, so it survives a change of
// filter; a row now filtered out is not found.
bool Query::gotoBookmark(const Bookmark& mark) {
  requireOpen();
  const auto& view = snapshot_->view;
  for (std::size_t i = 0; i < view.size(); ++i)
    if (view[i] == mark.row) return moveTo(static_cast<int>(i));
  return false;
}

void Query::refresh() {
  requireOpen();
  close();
  open();
  notify(DataSetEvent::DataChanged);
}

// The reference is to the column's one cell: reading the same column on another row overwrites it,
// so copy the value to compare two records. Without a current row, or for a position outside the
// columns, the result is null.
const Value& Query::fieldValue(int position) {
  static const Value null;
  Snapshot& s = *snapshot_;
  const int row =
      s.candidate >= 0 ? s.candidate : (s.position >= 0 ? s.view[static_cast<std::size_t>(s.position)] : -1);
  if (row < 0 || position < 0 || position >= s.rows.columns()) return null;
  s.cells.resize(static_cast<std::size_t>(s.rows.columns()));
  Value& cell = s.cells[static_cast<std::size_t>(position)];
  s.rows.readInto(row, position, cell);
  return cell;
}

}  // namespace db
