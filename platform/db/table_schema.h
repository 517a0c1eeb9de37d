// The structure of one table as stored in the table file, and the SQL that creates it. The logical
// field type lives in the declared column type (SMALLINT, INTEGER, FLOAT, BOOLEAN, DATE, TIMESTAMP,
// VARCHAR(n), BLOB(n), BLOB, MEMO BLOB), spelled so that SQLite's affinity converts no text or bytes.
// Index names are qualified by the table, since several tables of one file share index names:
// "<table>$<flags>$<name>" with flags p (primary), u (unique), c (case-insensitive).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/box_index.h"
#include "platform/db/field_def.h"

namespace db {

class StatementConnection;

struct IndexInfo {
  IndexDef def;
  std::vector<int> positions;  // field positions in key order
  std::string physicalName;    // empty: the autoinc field, which is the row id itself
};

struct TableSchema {
  std::string name;  // as stored
  std::vector<FieldDef> fields;
  std::vector<IndexInfo> indexes;  // the primary first
  int autoIncPosition = -1;
  std::optional<BoxIndexInfo> box;  // the R*Tree of box_index.h, when the table has one

  const IndexInfo* primary() const;
  const IndexInfo* indexByName(std::string_view name) const;  // "" = primary
  const IndexInfo* indexByFields(const std::vector<std::string>& fields) const;
};

// Reads a table's structure on the connection; nullptr when the table does not exist.
std::shared_ptr<const TableSchema> readTableSchema(StatementConnection& c, std::string_view table);

// Refuses (kSchema) a stored table that lacks a field of the definition its program writes it by,
// holds it under another name or of another type, or, for a table read by field positions
// (`inOrder`), at another place: the message names the file, the table and the field. Fields the
// file has beyond the definition are left to it.
void checkStoredFields(const std::string& file, std::string_view table, const std::vector<FieldDef>& stored,
                       const std::vector<FieldDef>& defined, bool inOrder);

// Checks a definition (names, types, sizes, index fields) and raises kSchema for a bad one.
void checkDefinition(std::string_view table, const std::vector<FieldDef>& fields, const std::vector<IndexDef>& indexes);
// The field of a declared column type; types this layer did not write follow SQLite's affinity.
FieldDef fieldFromDeclaration(std::string name, const std::string& declared, bool notNull);
std::string createTableSql(std::string_view table, const std::vector<FieldDef>& fields);
std::string columnSql(const FieldDef& field);
// Empty when the index is the autoinc field's own row id.
std::string createIndexSql(std::string_view table, const std::vector<FieldDef>& fields, const IndexDef& index);

}  // namespace db
