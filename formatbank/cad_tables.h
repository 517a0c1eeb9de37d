// The tables of the CAD dialects: a table is a name and its fields in order. Each dialect lists
// its own tables; these helpers look a name up, build the structure the reader expects and the
// template the writer copies into a file, shared by all dialects.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formatbank/table_element.h"

namespace formatbank {

struct CadTableDef {
  const char* name;
  const TableFieldDef* fields;
  std::size_t count;
};

// The index of a table name, compared exactly (case and all); -1 for none.
int CadTableIndex(std::span<const CadTableDef> tables, std::string_view name);
// The structure a reader checks a table block against and fills row by row.
std::vector<TableElement> CadTableStructure(const CadTableDef& table);
// The writer's template: per table the line "NAME=count", its structure lines and an empty line.
// A structure line is "F", the name in 14 columns, the type, width, decimals and key kind in 4
// columns each (blanks for no key) and the referenced table, where the field names one.
std::vector<std::string> CadTemplateLines(std::span<const CadTableDef> tables);
// The largest number of fields of the tables.
std::size_t CadMaxFields(std::span<const CadTableDef> tables);

}  // namespace formatbank
