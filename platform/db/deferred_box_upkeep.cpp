// The box indexes of a run of inserts kept at its end, with the connection's triggers off meanwhile.
#include <sqlite3.h>

#include "platform/db/box_index.h"
#include "platform/db/connection.h"
#include "platform/db/filter_expression.h"
#include "platform/db/statement.h"
#include "platform/db/table_schema.h"

namespace db {

DeferredBoxUpkeep::DeferredBoxUpkeep(Connection& connection, const std::vector<std::string>& tables)
    : connection_(connection), db_(connection.handle()) {
  int on = 0;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &on);
  if (!on) return;
  // The connection's triggers go off together: only where all of them keep box indexes.
  {
    Statement others(connection_, "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND NOT (name LIKE '%$s$Box$_')");
    if (others.step()) return;
  }
  for (const std::string& table : tables) {
    const auto schema = connection.schema(table);
    if (!schema || !schema->box) continue;
    std::string sql = "SELECT max(rowid) FROM ";
    appendIdentifier(sql, schema->name);
    Statement last(connection_, sql);
    last.step();
    pending_.push_back({schema, last.columnIsNull(0) ? 0 : last.columnInt(0)});
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &on);
  off_ = true;
}

DeferredBoxUpkeep::~DeferredBoxUpkeep() { triggersOn(); }

void DeferredBoxUpkeep::triggersOn() noexcept {
  if (!off_) return;
  int on = 0;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, &on);
  off_ = false;
}

void DeferredBoxUpkeep::finish() {
  if (!off_) return;
  triggersOn();
  for (const Pending& p : pending_) {
    Statement refill(connection_, refillBoxIndexSql(p.schema->name, p.schema->fields, *p.schema->box));
    refill.bind(1, Value(p.afterRow));
    refill.step();
  }
  pending_.clear();
}

}  // namespace db
