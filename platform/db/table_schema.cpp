// Declared column types, qualified index names and reading them back from the table file.
#include "platform/db/table_schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/db/cyrillic_collation.h"
#include "platform/db/db_error.h"
#include "platform/db/filter_expression.h"
#include "platform/db/statement.h"

namespace db {

namespace {

// Turns field and index definitions into SQL text and reads them back from what SQLite stores. The
// two directions must agree: a type name that columnSql writes is recognised by
// fieldFromDeclaration, and the name that qualifiedIndexName builds is taken apart again by
// readTableSchema, so one side can't change without the other. The SQL builders do no checks of
// their own, so checkDefinition has to accept a definition before they are given it.
// readTableSchema puts the primary index first, which the lookups in TableSchema depend on. Stored
// structures that don't fit are refused with an exception that names the table.
std::string upper(std::string_view s) {
  std::string out(s);
  // The cast keeps bytes above 127, as in UTF-8 text, from reaching toupper as negative numbers,
  // for which its behaviour is undefined.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The number after the first parenthesis: "VARCHAR(40)" gives 40, since atoi stops at the closing
// one. Without a parenthesis the size is 0.
int sizeIn(const std::string& decl) {
  const auto open = decl.find('(');
  return open == std::string::npos ? 0 : std::atoi(decl.c_str() + open + 1);
}

// A stored structure this layer cannot have written: refused, naming the file and the table.
[[noreturn]] void damagedSchema(std::string_view file, std::string_view table, const std::string& what) {
  throwEngineError(engine_code::kSchema, "Повредена структура на таблицата \"" + std::string(table) + "\" във файла '" +
                                             std::string(file) + "': " + what);
}

[[noreturn]] void damagedSchema(sqlite3* db, const std::string& table, const std::string& what) {
  // SQLite may return null here, and a string_view can't be built from null, so the message then
  // shows an empty file name.
  const char* file = sqlite3_db_filename(db, "main");
  damagedSchema(file ? file : "", table, what);
}

// The name of the index's nth column as its CREATE INDEX text spells it (the layer quotes every
// name it writes there); "?" where the text holds no quoted name at that place.
std::string indexedName(StatementConnection& c, const std::string& physical, std::size_t nth) {
  Statement s(c, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", physical);
  s.bind(1, Value(physical));
  // An index that isn't found leaves the text empty, and the function ends with "?".
  const std::string sql = s.step() ? s.column(0).asString() : std::string();
  // The column list follows the table's name: the last opening parenthesis outside quotes.
  std::size_t open = std::string::npos;
  // A doubled quote inside a name flips this twice, so the scan is still inside the name after it.
  bool quoted = false;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] == '"') quoted = !quoted;
    if (!quoted && sql[i] == '(') open = i;
  }
  if (open == std::string::npos) return "?";
  std::size_t term = 0;
  for (std::size_t i = open + 1; i < sql.size(); ++i) {
    // Only commas between terms are counted, because the inner loop runs past a whole quoted name,
    // commas included. For ("a,b", "c") the name "c" is therefore term 1.
    if (sql[i] == ',') ++term;
    if (sql[i] != '"') continue;
    std::string name;
    for (++i; i < sql.size(); ++i) {
      // A quote followed by another quote is an escaped one: the pair is skipped by one and a
      // single quote goes into the name, so "a""b" reads as a"b.
      if (sql[i] == '"' && (i + 1 >= sql.size() || sql[i + 1] != '"')) break;
      if (sql[i] == '"') ++i;
      name += sql[i];
    }
    if (term == nth) return name;
    // The rest of the term (a collation) holds no quoted name.
  }
  return "?";
}

}  // namespace

// Exact names are tried before the substring tests, and the order decides: "SMALLINT" would
// otherwise match "INT" and become Integer. A plain "BLOB" and whatever matches nothing keep the
// initial Blob type, while "BLOB(16)" becomes Bytes of size 16. AutoInc never comes from here, as
// its declared type is just INTEGER; readTableSchema tells it apart.
FieldDef fieldFromDeclaration(std::string name, const std::string& declared, bool notNull) {
  const std::string d = upper(declared);
  FieldDef f{std::move(name), FieldType::Blob, 0, notNull};
  if (d == "SMALLINT")
    f.type = FieldType::SmallInt;
  else if (d == "INTEGER")
    f.type = FieldType::Integer;
  else if (d == "FLOAT")
    f.type = FieldType::Float;
  else if (d == "BOOLEAN")
    f.type = FieldType::Boolean;
  else if (d == "DATE")
    f.type = FieldType::Date;
  else if (d == "TIMESTAMP")
    f.type = FieldType::DateTime;
  else if (d.rfind("VARCHAR", 0) == 0)
    f.type = FieldType::String, f.size = sizeIn(d);
  else if (d.rfind("BLOB(", 0) == 0)
    f.type = FieldType::Bytes, f.size = sizeIn(d);
  else if (d == "MEMO BLOB")
    f.type = FieldType::Memo;
  // Tables made by other means: SQLite's affinity rules decide.
  else if (d.find("INT") != std::string::npos)
    f.type = FieldType::Integer;
  else if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos)
    f.type = FieldType::String;
  else if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
           d.find("DOUB") != std::string::npos)
    f.type = FieldType::Float;
  return f;
}

namespace {

// The flags travel in the name because the reader gets them from nowhere else. A unique,
// case-insensitive index ByName on table T is stored as T$uc$ByName, and one without flags as
// T$$ByName.
std::string qualifiedIndexName(std::string_view table, const IndexDef& index) {
  std::string flags;
  if (index.primary) flags += 'p';
  if (index.unique) flags += 'u';
  if (index.caseInsensitive) flags += 'c';
  return std::string(table) + "$" + flags + "$" + index.name;
}

// Uses the same engine code as damagedSchema, but is for a definition handed in by the caller, so
// there is no file to name.
[[noreturn]] void badDefinition(std::string_view table, const std::string& what) {
  throwEngineError(engine_code::kSchema, what + " (" + std::string(table) + ")");
}

}  // namespace

// Looking at the front is enough because readTableSchema moves a primary index there. The pointer
// goes into the vector and lasts only as long as the schema and its index list stay as they are.
const IndexInfo* TableSchema::primary() const {
  return !indexes.empty() && indexes.front().def.primary ? &indexes.front() : nullptr;
}

// An empty name asks for the primary index, whatever that one is called, and gives null when the
// table has none.
const IndexInfo* TableSchema::indexByName(std::string_view name) const {
  if (name.empty()) return primary();
  for (const IndexInfo& i : indexes)
    if (sameName(i.def.name, name)) return &i;
  return nullptr;
}

// The fields must match in number and order, so a search for A does not find an index on A, B.
// When several indexes fit, the first wins, which puts the primary one ahead.
const IndexInfo* TableSchema::indexByFields(const std::vector<std::string>& names) const {
  for (const IndexInfo& i : indexes) {
    if (i.def.fields.size() != names.size()) continue;
    if (std::equal(names.begin(), names.end(), i.def.fields.begin(),
                   [](const auto& a, const auto& b) { return sameName(a, b); }))
      return &i;
  }
  return nullptr;
}

std::string columnSql(const FieldDef& f) {
  std::string sql;
  appendIdentifier(sql, f.name);
  switch (f.type) {
    // Returns at once, so NOT NULL is never added here; readTableSchema likewise clears `required`
    // for this field.
    case FieldType::AutoInc: return sql + " INTEGER PRIMARY KEY AUTOINCREMENT";
    case FieldType::SmallInt: sql += " SMALLINT"; break;
    case FieldType::Integer: sql += " INTEGER"; break;
    case FieldType::Float: sql += " FLOAT"; break;
    case FieldType::Boolean: sql += " BOOLEAN"; break;
    case FieldType::Date: sql += " DATE"; break;
    case FieldType::DateTime: sql += " TIMESTAMP"; break;
    case FieldType::String: sql += " VARCHAR(" + std::to_string(f.size) + ") COLLATE " + kTextCollation; break;
    case FieldType::Bytes: sql += " BLOB(" + std::to_string(f.size) + ")"; break;
    case FieldType::Blob: sql += " BLOB"; break;
    case FieldType::Memo: sql += " MEMO BLOB"; break;
  }
  if (f.required) sql += " NOT NULL";
  return sql;
}

// Compares names and types only, not sizes or NOT NULL, and lets the stored table have extra
// fields. With stored A, B, C and defined A, C the check passes, unless inOrder is set: then C is
// found at place 3 instead of 2 and is refused.
void checkStoredFields(const std::string& file, std::string_view table, const std::vector<FieldDef>& stored,
                       const std::vector<FieldDef>& defined, bool inOrder) {
  for (std::size_t i = 0; i < defined.size(); ++i) {
    const FieldDef& want = defined[i];
    const int at = findFieldPosition(stored, want.name);
    const std::string field = "полето \"" + want.name + "\"";
    if (at < 0) damagedSchema(file, table, "липсва " + field);
    if (stored[at].type != want.type)
      damagedSchema(file, table,
                    field + " е от тип " + fieldTypeName(stored[at].type) + " вместо " + fieldTypeName(want.type));
    if (inOrder && at != static_cast<int>(i))
      damagedSchema(file, table,
                    field + " стои на място " + std::to_string(at + 1) + " вместо " + std::to_string(i + 1));
  }
}

void checkDefinition(std::string_view table, const std::vector<FieldDef>& fields,
                     const std::vector<IndexDef>& indexes) {
  // The dollar sign separates the parts of a stored index name, so a table name holding one would
  // make that name ambiguous.
  if (table.empty() || table.find('$') != std::string_view::npos) badDefinition(table, "Невалидно име на таблица");
  if (fields.empty()) badDefinition(table, "Таблицата няма полета");
  int autoIncs = 0, primaries = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    if (f.name.empty()) badDefinition(table, "Поле без име");
    // A repeated name is found at its first occurrence, so the later field sees a position other
    // than its own.
    if (findFieldPosition(fields, f.name) != static_cast<int>(i))
      badDefinition(table, "Повторено поле \"" + f.name + "\"");
    if (f.type == FieldType::AutoInc) ++autoIncs;
    if ((f.type == FieldType::String || f.type == FieldType::Bytes) && f.size <= 0)
      badDefinition(table, "Полето \"" + f.name + "\" няма размер");
  }
  if (autoIncs > 1) badDefinition(table, "Повече от едно автоматично номерирано поле");
  for (const IndexDef& index : indexes) {
    if (index.primary) ++primaries;
    if (index.fields.empty()) badDefinition(table, "Индексът \"" + index.name + "\" няма полета");
    // createIndexSql uses the position of each index field as a subscript without testing it, so a
    // missing field has to be stopped here.
    for (const std::string& name : index.fields)
      if (findFieldPosition(fields, name) < 0)
        badDefinition(table, "Индексът \"" + index.name + "\" сочи липсващо поле \"" + name + "\"");
  }
  if (primaries > 1) badDefinition(table, "Повече от един първичен индекс");
}

std::string createTableSql(std::string_view table, const std::vector<FieldDef>& fields) {
  std::string sql = "CREATE TABLE ";
  appendIdentifier(sql, table);
  sql += " (";
  for (std::size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + columnSql(fields[i]);
  return sql + ")";
}

std::string createIndexSql(std::string_view table, const std::vector<FieldDef>& fields, const IndexDef& index) {
  // A primary index is created as a unique one even when its unique flag is not set.
  const bool unique = index.primary || index.unique;
  if (index.primary && index.fields.size() == 1) {
    const int pos = findFieldPosition(fields, index.fields.front());
    // INTEGER PRIMARY KEY already makes this field the row id, so no index is needed. The empty
    // string tells the caller there is no statement to run.
    if (pos >= 0 && fields[pos].type == FieldType::AutoInc) return {};
  }
  std::string sql = unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  appendIdentifier(sql, qualifiedIndexName(table, index));
  sql += " ON ";
  appendIdentifier(sql, table);
  sql += " (";
  for (std::size_t i = 0; i < index.fields.size(); ++i) {
    const FieldDef& f = fields[findFieldPosition(fields, index.fields[i])];
    if (i) sql += ", ";
    appendIdentifier(sql, f.name);
    // Other field types ignore the flag. Without it a text field is indexed under the collation
    // declared for its column.
    if (index.caseInsensitive && isText(f.type)) sql += std::string(" COLLATE ") + kNoCaseCollation;
  }
  return sql + ")";
}

// Returns null when there is no such table, and throws when an index of this layer has no fields
// or names a missing one.
std::shared_ptr<const TableSchema> readTableSchema(StatementConnection& c, std::string_view table) {
  sqlite3* db = c.handle();
  auto schema = std::make_shared<TableSchema>();
  {
    Statement s(c, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                std::string(table));
    s.bind(1, Value(table));
    if (!s.step()) return nullptr;
    // The lookup ignores case, but the later comparisons with tbl_name are exact, so the stored
    // spelling is used from here on.
    schema->name = s.column(0).asString();
    const std::string sql = upper(s.column(1).asString());
    bool autoInc = sql.find("AUTOINCREMENT") != std::string::npos;
    Statement cols(c, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", schema->name);
    cols.bind(1, Value(schema->name));
    while (cols.step()) {
      FieldDef f = fieldFromDeclaration(cols.column(0).asString(), cols.column(1).asString(), cols.columnInt(2) != 0);
      // Both signs are needed: the keyword says the table has such a field, and pk of 1 says which
      // one it is.
      if (autoInc && cols.columnInt(3) == 1 && f.type == FieldType::Integer) {
        f.type = FieldType::AutoInc, f.required = false;
        // Set before the field is appended, when the size is still this field's own position.
        schema->autoIncPosition = static_cast<int>(schema->fields.size());
      }
      schema->fields.push_back(std::move(f));
    }
  }
  const std::string prefix = schema->name + "$";
  Statement list(c, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? ORDER BY name", schema->name);
  list.bind(1, Value(schema->name));
  while (list.step()) {
    const std::string physical = list.column(0).asString();
    if (physical.size() <= prefix.size() || !sameName(std::string_view(physical).substr(0, prefix.size()), prefix))
      continue;  // SQLite's own or foreign indexes
    // The search starts after the prefix and stops at the next dollar sign, so an index name may
    // itself hold one. In Orders$pu$ByDate the prefix takes 7 characters, the sign is found at 9,
    // the flags are "pu" and the name is "ByDate".
    const auto flagsEnd = physical.find('$', prefix.size());
    if (flagsEnd == std::string::npos) continue;
    const std::string flags = physical.substr(prefix.size(), flagsEnd - prefix.size());
    IndexInfo info;
    info.physicalName = physical;
    info.def.name = physical.substr(flagsEnd + 1);
    info.def.primary = flags.find('p') != std::string::npos;
    info.def.unique = flags.find('u') != std::string::npos;
    info.def.caseInsensitive = flags.find('c') != std::string::npos;
    Statement cols(c, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", schema->name);
    cols.bind(1, Value(physical));
    // Columns come in index order, and `fields` and `positions` grow together. The number of
    // fields already taken is thus the zero-based place that indexedName is asked for.
    while (cols.step()) {
      // A column the table lost reads as an expression, which has no name: the index's own text
      // names the field it was made on.
      info.def.fields.push_back(cols.columnIsNull(0) ? indexedName(c, physical, info.def.fields.size())
                                                     : cols.column(0).asString());
      info.positions.push_back(findFieldPosition(schema->fields, info.def.fields.back()));
      // A damaged file may name a column its table no longer has; every cursor would read past its row.
      if (info.positions.back() < 0)
        damagedSchema(db, schema->name,
                      "индексът \"" + info.def.name + "\" сочи липсващо поле \"" + info.def.fields.back() + "\"");
    }
    if (info.positions.empty()) damagedSchema(db, schema->name, "индексът \"" + info.def.name + "\" няма полета");
    // Going to the front is what lets primary() look at one element only.
    if (info.def.primary)
      schema->indexes.insert(schema->indexes.begin(), std::move(info));
    else
      schema->indexes.push_back(std::move(info));
  }
  {
    Statement box(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", schema->name);
    box.bind(1, Value(boxIndexName(schema->name)));
    if (box.step()) {
      BoxIndexInfo info{{-1, -1, -1, -1}, box.column(0).asString()};
      // Its columns: the row id ("$row") or the key field, then xMin, xMax, yMin, yMax.
      Statement cols(c, "SELECT name FROM pragma_table_info(?) ORDER BY cid", schema->name);
      cols.bind(1, Value(info.physicalName));
      // The first column is taken apart from the four bounds. A name other than "$row" must be a
      // field of the table, or the box index is not used.
      bool known = cols.step();
      if (known && cols.column(0).asString() != "$row") {
        info.keyPosition = findFieldPosition(schema->fields, cols.column(0).asString());
        known = info.keyPosition >= 0;
      }
      // The columns come as xMin, xMax, yMin, yMax but are kept as xMin, yMin, xMax, yMax, so the
      // second column goes to slot 2 and the third to slot 1.
      static constexpr int kSlot[] = {0, 2, 1, 3};
      for (int i = 0; cols.step() && i < 4; ++i)
        info.positions[kSlot[i]] = findFieldPosition(schema->fields, cols.column(0).asString());
      // Bounds not found stay negative, and the box is then left unset. Unlike a broken index,
      // this does not refuse the table.
      if (known && std::none_of(info.positions.begin(), info.positions.end(), [](int p) { return p < 0; }))
        schema->box = info;
    }
  }
  // createIndexSql writes nothing for this index, so it can't be found in the file and is added
  // here, with an empty physical name. An empty name given to indexByName then finds it.
  if (schema->autoIncPosition >= 0 && !schema->primary()) {
    // The unnamed primary index on the autoinc field is the row id itself.
    const FieldDef& f = schema->fields[schema->autoIncPosition];
    schema->indexes.insert(schema->indexes.begin(),
                           IndexInfo{IndexDef{"", {f.name}, true, true, false}, {schema->autoIncPosition}, {}});
  }
  // The query sorted by physical name, where the flags come before the index name: T$$Zone
  // precedes T$u$Area. Sorting again by the plain name puts Area first, and starting after the
  // primary index keeps that one in front.
  std::sort(schema->indexes.begin() + (schema->primary() ? 1 : 0), schema->indexes.end(),
            [](const IndexInfo& a, const IndexInfo& b) { return compareTextNoCase(a.def.name, b.def.name) < 0; });
  return schema;
}

}  // namespace db
