// Checking a table of the layer store against its definition.
#include "layerstore/stored_table.h"

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"
#include "platform/db/table_schema.h"

namespace stored_table {

void Check(db::Table& stored, const std::vector<db::FieldDef>& fields) {
  db::Database& database = stored.database();
  const std::string& table = stored.tableName();
  db::Connection& connection = database.connection();
  const std::string file = connection.file().string();
  // A missing file is told as such (naming it), not as a table missing from it.
  if (!connection.fileExists()) db::throwEngineError(db::engine_code::kNoDatabase, file);
  if (!database.tableExists(table))
    db::throwEngineError(db::engine_code::kNoSuchTable,
                         "\"" + table + "\" във файла '" + file + "'");
  db::checkStoredFields(file, table, database.fieldDefs(table), fields, true);
}

void OpenChecked(db::Table& table, const std::vector<db::FieldDef>& fields) {
  Check(table, fields);
  table.open();
}

}  // namespace stored_table
