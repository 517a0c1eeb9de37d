// Finding a table among the definitions of a database.
#include "app/core/semantic/common/table_def.h"

#include <strings.h>

#include <stdexcept>

namespace semantic {

// Picks definitions out of a list: tableNamed compares lengths, then letters in any case, and
// returns a reference that lives only as long as the caller's vector, while requiredTables hands
// out copies.
const TableDef& tableNamed(const std::vector<TableDef>& tables, std::string_view name) {
  for (const TableDef& t : tables)
    if (t.name.size() == name.size() && strncasecmp(t.name.data(), name.data(), name.size()) == 0) return t;
  throw std::out_of_range("no table " + std::string(name));
}

std::vector<TableDef> requiredTables(const std::vector<TableDef>& tables) {
  std::vector<TableDef> required;
  for (const TableDef& table : tables)
    if (!table.createdByUpgrade) required.push_back(table);
  return required;
}

}  // namespace semantic
