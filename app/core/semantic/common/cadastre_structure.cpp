// The creation and upgrade of the tables of a semantic database.
#include "app/core/semantic/common/cadastre_structure.h"

#include <strings.h>
#include <filesystem>

#include "app/core/base/helpers/table_fields.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/common/table_def.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace semantic {
namespace {

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The upgrade's own rule for the field, or null.
const UpgradeRule* upgradeRule(const TableDef& table, const std::string& field) {
  for (const UpgradeRule& rule : table.upgrade)
    if (sameName(rule.field, field)) return &rule;
  return nullptr;
}

void addMissingIndex(db::Database& database, const TableDef& table, const db::IndexDef& index) {
  try {
    database.addIndex(table.name, index);
  } catch (const std::exception& error) {
    if (!table.repeatsKeepPlainIndex || !index.unique || !isKeyViolation(error)) throw;
    db::IndexDef plain = index;
    plain.unique = false;
    database.addIndex(table.name, plain);
  }
}

// Brings one existing table to its definition while holding it exclusively. A missing column
// comes with the upgrade's size and fill; the counter and the blobs are never added. A text column
// narrower than its definition is widened, so that the texts the exchange files hold fit it, but
// one the upgrade adds at a size of its own keeps that.
void upgradeTable(db::Database& database, db::Table& lock, const TableDef& table) {
  // Closed: the lock holds the table open.
  db::Table columns(database.shared_from_this(), table.name);
  for (const db::FieldDef& field : table.fields) {
    const UpgradeRule* rule = upgradeRule(table, field.name);
    const int size = rule && rule->size != 0 ? rule->size : field.size;
    EnsureTableField(columns, field.name, field.type, size, false, rule ? rule->fill : db::Value());
    if (field.type == db::FieldType::String && !(rule && rule->size != 0))
      database.widenField(table.name, field.name, size);
  }
  const auto existing = database.indexDefs(table.name);
  for (const db::IndexDef& index : table.indexes) {
    if (index.primary) continue;
    bool present = false;
    for (const db::IndexDef& e : existing) present = present || sameName(e.name, index.name);
    if (!present) addMissingIndex(database, table, index);
  }
}

}  // namespace

void checkTable(db::Database& database, const TableDef& table, bool createMissing) {
  db::Table lock(database.shared_from_this(), table.name);
  lock.setExclusive(true);
  if (createMissing && !database.tableExists(table.name)) {
    database.createTable(table.name, table.fields, table.indexes, db::Database::CreateMode::FailIfExists);
    return;
  }
  lock.open();
  // A table is upgraded whole or not at all, with one sync of the disk.
  database.begin();
  try {
    upgradeTable(database, lock, table);
    database.commit();
  } catch (...) {
    database.rollback();
    lock.close();
    throw;
  }
  lock.close();
}

void createTables(const std::string& folder, const std::vector<TableDef>& tables) {
  try {
    std::filesystem::create_directories(folder);
    auto database = db::Database::open(folder);
    // The table file first, empty, so that every table is made in one transaction: all of them or
    // none, with one sync of the disk.
    database->connection().createHandle();
    atomically(*database, [&] {
      for (const TableDef& table : tables) checkTable(*database, table, true);
    });
  } catch (...) {
    rethrowWrapped(format("Грешка при създаване на нова семантична БД '%s': ", folder.c_str()));
  }
}

void checkStructure(const std::string& folder, const std::vector<TableDef>& tables) {
  auto database = db::Database::open(folder);
  for (const TableDef& table : tables) {
    if (!table.createdByUpgrade || database->tableExists(table.name)) {
      checkTable(*database, table, false);
      continue;
    }
    try {
      checkTable(*database, table, true);
    } catch (...) {
      const std::string& caption = table.caption.empty() ? table.name : table.caption;
      rethrowWrapped(format("Грешка при създаване на таблица %s. БД '%s': ", caption.c_str(), folder.c_str()));
    }
  }
}

}  // namespace semantic
