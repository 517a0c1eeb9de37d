// Database handles: aliases, lazy connection, schema operations and transactions.
#include "platform/db/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

#include "platform/db/connection.h"
#include "platform/db/cyrillic_collation.h"
#include "platform/db/data_set.h"
#include "platform/db/db_error.h"
#include "platform/db/filter_expression.h"
#include "platform/db/statement.h"
#include "platform/db/table_schema.h"

namespace db {

namespace {

std::map<std::string, std::filesystem::path>& aliases() {
  static std::map<std::string, std::filesystem::path> all;
  return all;
}

std::string aliasKey(const std::string& alias) {
  std::string key = alias;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

std::shared_ptr<const TableSchema> requireSchema(Connection& c, std::string_view table) {
  c.handle();  // a missing file is kNoDatabase rather than a missing table
  auto schema = c.schema(table);
  if (!schema) throwEngineError(engine_code::kNoSuchTable, std::string(table));
  return schema;
}

// Runs `work` in a transaction of its own (a savepoint inside an open one).
template <class Work>
void atomically(Connection& c, Work&& work) {
  c.begin();
  try {
    work();
  } catch (...) {
    try {
      c.rollback();
    } catch (...) {
    }
    throw;
  }
  c.commit();
}

// The triggers of a box index go with the table, its R*Tree does not.
void dropTable(Connection& c, const std::string& table) {
  std::string sql = "DROP TABLE ";
  appendIdentifier(sql, table);
  c.execute(sql);
  sql = "DROP TABLE IF EXISTS ";
  appendIdentifier(sql, boxIndexName(table));
  c.execute(sql);
}

void createBoxIn(Connection& c, const std::string& table, const std::vector<FieldDef>& fields,
                 const std::array<int, 4>& positions, int keyPosition) {
  for (const std::string& sql : createBoxIndexSql(table, fields, positions, keyPosition)) c.execute(sql);
}

void createIn(Connection& c, const std::string& table, const std::vector<FieldDef>& fields,
              const std::vector<IndexDef>& indexes) {
  c.execute(createTableSql(table, fields));
  for (const IndexDef& index : indexes) {
    const std::string sql = createIndexSql(table, fields, index);
    if (!sql.empty()) c.execute(sql);
  }
}

}  // namespace

std::string tableNameOf(std::string_view name) {
  if (name.size() > 3 && sameName(name.substr(name.size() - 3), ".db")) name.remove_suffix(3);
  return std::string(name);
}

void Database::defineAlias(const std::string& alias, const std::filesystem::path& folder) {
  aliases()[aliasKey(alias)] = folder;
}

void Database::removeAlias(const std::string& alias) { aliases().erase(aliasKey(alias)); }

std::optional<std::filesystem::path> Database::aliasFolder(const std::string& alias) {
  const auto it = aliases().find(aliasKey(alias));
  if (it == aliases().end()) return std::nullopt;
  return it->second;
}

void Database::setBusyTimeout(int milliseconds) { Connection::setBusyTimeout(milliseconds); }

std::shared_ptr<Database> Database::open(const std::string& aliasOrFolder) {
  return std::shared_ptr<Database>(new Database(aliasOrFolder));
}

Database::Database(std::string name) : name_(std::move(name)) {}

Database::~Database() { disconnect(); }

std::filesystem::path Database::folder() const {
  if (connection_) return connection_->folder();
  if (auto f = aliasFolder(name_)) return *f;
  return name_;
}

Connection& Database::connection() {
  if (!connection_) connection_ = Connection::forFolder(folder());
  return *connection_;
}

std::shared_ptr<Connection> Database::sharedConnection() {
  connection();
  return connection_;
}

void Database::attach(DataSet* dataSet) {
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end()) dataSets_.push_back(dataSet);
}

void Database::detach(DataSet* dataSet) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

void Database::disconnect() {
  while (!dataSets_.empty()) {
    DataSet* ds = dataSets_.back();
    ds->close();
    detach(ds);  // close detaches; a data set that failed to close must not loop
  }
  if (connection_) {
    while (ownTransactions_ > 0 && connection_->transactionDepth() > 0) {
      try {
        connection_->rollback();
      } catch (...) {
      }
      --ownTransactions_;
    }
    ownTransactions_ = 0;
  }
  connection_.reset();
}

bool Database::tableExists(std::string_view table) { return connection().schema(tableNameOf(table)) != nullptr; }

std::vector<std::string> Database::tableNames() {
  std::vector<std::string> names;
  Connection& c = connection();
  if (!c.isOpen() && !c.fileExists()) return names;
  Statement s(c,
              "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
              "AND instr(name, '$') = 0");  // box indexes and their tables
  while (s.step()) names.push_back(s.column(0).asString());
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return compareText(a, b) < 0; });
  return names;
}

std::vector<FieldDef> Database::fieldDefs(std::string_view table) {
  return requireSchema(connection(), tableNameOf(table))->fields;
}

std::vector<IndexDef> Database::indexDefs(std::string_view table) {
  std::vector<IndexDef> defs;
  for (const IndexInfo& i : requireSchema(connection(), tableNameOf(table))->indexes) defs.push_back(i.def);
  return defs;
}

void Database::createTable(std::string_view tableName, const std::vector<FieldDef>& fields,
                           const std::vector<IndexDef>& indexes, CreateMode mode) {
  const std::string table = tableNameOf(tableName);
  checkDefinition(table, fields, indexes);
  Connection& c = connection();
  c.createHandle();
  atomically(c, [&] {
    if (auto existing = c.schema(table)) {
      if (mode == CreateMode::FailIfExists)
        throwEngineError(engine_code::kSchema, "Таблицата вече съществува (" + existing->name + ")");
      c.checkReplaceable(table);
      dropTable(c, existing->name);
    }
    createIn(c, table, fields, indexes);
  });
  c.schemaChanged();
}

bool Database::addField(std::string_view tableName, const FieldDef& field, const Value& fill) {
  const std::string table = tableNameOf(tableName);
  Connection& c = connection();
  const auto schema = requireSchema(c, table);
  if (findFieldPosition(schema->fields, field.name) >= 0) return false;
  switch (field.type) {
    case FieldType::String:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::DateTime: break;
    default:
      throw DbError(
          DbErrorKind::BadArgument,
          std::string("Към съществуваща таблица не може да се добави поле от тип ") + fieldTypeName(field.type));
  }
  FieldDef def = field;
  def.required = false;
  checkDefinition(table, {def}, {});
  atomically(c, [&] {
    std::string sql = "ALTER TABLE ";
    appendIdentifier(sql, schema->name);
    c.execute(sql + " ADD COLUMN " + columnSql(def));
    if (!fill.isNull()) {
      sql = "UPDATE ";
      appendIdentifier(sql, schema->name);
      sql += " SET ";
      appendIdentifier(sql, def.name);
      Statement update(c, sql + " = ?", schema->name);
      update.bind(1, fill);
      update.run();
    }
  });
  c.schemaChanged();
  return true;
}

bool Database::widenField(std::string_view tableName, std::string_view field, int size) {
  const std::string table = tableNameOf(tableName);
  Connection& c = connection();
  const auto schema = requireSchema(c, table);
  const int position = findFieldPosition(schema->fields, field);
  if (position < 0)
    throwEngineError(engine_code::kSchema, "Полето \"" + std::string(field) + "\" липсва (" + table + ")");
  const FieldDef& old = schema->fields[static_cast<std::size_t>(position)];
  if (old.type != FieldType::String || old.size >= size) return false;
  FieldDef wider = old;
  wider.size = size;
  // SQLite keeps a column's declared type only in the text that made the table: the text is
  // rewritten, and the schema's version raised so that every connection reads it again.
  const std::string before = columnSql(old), after = columnSql(wider);
  sqlite3* handle = c.handle();
  int defensive = 0;
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
  if (defensive) sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
  try {
    atomically(c, [&] {
      std::string sql;
      std::int64_t version = 0;
      {
        Statement read(c, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", table);
        read.bind(1, Value(schema->name));
        if (read.step()) sql = read.column(0).asString();
        Statement current(c, "PRAGMA schema_version", table);
        current.step();
        version = current.columnInt(0);
      }
      const std::size_t at = sql.find(before);
      if (at == std::string::npos)
        throwEngineError(engine_code::kSchema, "Полето \"" + old.name + "\" не може да бъде разширено (" + table + ")");
      sql.replace(at, before.size(), after);
      c.execute("PRAGMA writable_schema = ON");
      {
        Statement write(c, "UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?", table);
        write.bind(1, Value(sql));
        write.bind(2, Value(schema->name));
        write.run();
      }
      c.execute("PRAGMA schema_version = " + std::to_string(version + 1));
      c.execute("PRAGMA writable_schema = OFF");
    });
  } catch (...) {
    if (defensive) sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    c.execute("PRAGMA writable_schema = OFF");
    throw;
  }
  if (defensive) sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  c.schemaChanged();
  return true;
}

void Database::addIndex(std::string_view tableName, const IndexDef& index) {
  const std::string table = tableNameOf(tableName);
  Connection& c = connection();
  const auto schema = requireSchema(c, table);
  checkDefinition(schema->name, schema->fields, {index});
  if (index.primary && schema->primary())
    throwEngineError(engine_code::kSchema, "Таблицата вече има първичен индекс (" + schema->name + ")");
  if (schema->indexByName(index.name) && !index.name.empty())
    throwEngineError(engine_code::kSchema, "Индексът \"" + index.name + "\" вече съществува (" + schema->name + ")");
  const std::string sql = createIndexSql(schema->name, schema->fields, index);
  if (!sql.empty()) c.execute(sql);
  c.schemaChanged();
}

void Database::addBoxIndex(std::string_view tableName, const std::array<std::string, 4>& fields,
                           const std::string& key) {
  const std::string table = tableNameOf(tableName);
  Connection& c = connection();
  const auto schema = requireSchema(c, table);
  if (schema->box) return;
  auto integerField = [&](const std::string& name) {
    const int position = findFieldPosition(schema->fields, name);
    const FieldType type = position < 0 ? FieldType::Blob : schema->fields[static_cast<std::size_t>(position)].type;
    if (type != FieldType::Integer && type != FieldType::SmallInt)
      throwEngineError(engine_code::kSchema, "Индексът по правоъгълник сочи поле \"" + name +
                                                 "\", което не е цяло число (" + schema->name + ")");
    return position;
  };
  std::array<int, 4> positions{};
  for (std::size_t i = 0; i < fields.size(); ++i) positions[i] = integerField(fields[i]);
  const int keyPosition = key.empty() ? -1 : integerField(key);
  atomically(c, [&] { createBoxIn(c, schema->name, schema->fields, positions, keyPosition); });
  c.schemaChanged();
}

void Database::emptyTable(std::string_view tableName) {
  Connection& c = connection();
  const auto schema = requireSchema(c, tableNameOf(tableName));
  std::string sql = "DELETE FROM ";
  appendIdentifier(sql, schema->name);
  c.execute(sql);
  c.noteWrite();
}

void Database::regenerateIndexes(std::string_view tableName) {
  Connection& c = connection();
  const auto schema = requireSchema(c, tableNameOf(tableName));
  std::string sql = "REINDEX ";
  appendIdentifier(sql, schema->name);
  c.execute(sql);
}

void Database::pack() {
  Connection& c = connection();
  if (c.transactionDepth() > 0)
    throw DbError(DbErrorKind::WrongState, "Базата данни не може да се уплътни по време на транзакция");
  c.execute("VACUUM");
  c.noteWrite();
}

void Database::copyTable(Database& src, std::string_view tableName, Database& dst) {
  Connection& from = src.connection();
  Connection& to = dst.connection();
  if (&from == &to) throw DbError(DbErrorKind::BadArgument, "Таблица не може да се копира върху себе си");
  const auto schema = requireSchema(from, tableNameOf(tableName));
  std::vector<IndexDef> indexes;
  for (const IndexInfo& i : schema->indexes) indexes.push_back(i.def);
  to.createHandle();
  atomically(to, [&] {
    if (auto existing = to.schema(schema->name)) {
      to.checkReplaceable(schema->name);
      dropTable(to, existing->name);
    }
    createIn(to, schema->name, schema->fields, indexes);
    if (schema->box) createBoxIn(to, schema->name, schema->fields, schema->box->positions, schema->box->keyPosition);
    std::string select = "SELECT ", insert = "INSERT INTO ";
    appendIdentifier(insert, schema->name);
    insert += " VALUES (";
    for (std::size_t i = 0; i < schema->fields.size(); ++i) {
      if (i) select += ", ", insert += ", ";
      appendIdentifier(select, schema->fields[i].name);
      insert += '?';
    }
    select += " FROM ";
    appendIdentifier(select, schema->name);
    select += " ORDER BY rowid";
    Statement read(from, select, schema->name);
    Statement write(to, insert + ")", schema->name);
    while (read.step()) {
      for (int i = 0; i < read.columnCount(); ++i) write.bind(i + 1, read.column(i));
      write.run();
      write.reset();
    }
  });
  to.schemaChanged();
}

void Database::begin() {
  connection().begin();
  ++ownTransactions_;
}

void Database::commit() {
  connection().commit();
  if (ownTransactions_ > 0) --ownTransactions_;
  connection_->noteWrite();
}

void Database::rollback() {
  if (ownTransactions_ > 0) --ownTransactions_;
  connection().rollback();
}

bool Database::inTransaction() const { return connection_ && connection_->transactionDepth() > 0; }

void Database::checkpointUnder(const std::filesystem::path& folder) {
  for (const auto& c : Connection::openUnder(folder)) {
    if (c->transactionDepth() > 0 || (c->isOpen() && !sqlite3_get_autocommit(c->handle())))
      throwEngineError(engine_code::kLocked, c->folder().string());
  }
}

}  // namespace db
