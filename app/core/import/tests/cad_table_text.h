// The text of a table block of a CAD file, its structure taken from the format's own table
// definitions, so that a test writes only its rows.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "formatbank/cad_tables.h"

namespace import_test {

// "TABLE <name>", its field lines, the rows as "D <row>" and "END_TABLE".
inline std::string CadTable(std::span<const formatbank::CadTableDef> tables, const std::string& name,
                            const std::vector<std::string>& rows) {
  const std::vector<std::string> lines = formatbank::CadTemplateLines(tables);
  std::string text = "TABLE " + name + "\n";
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind(name + "=", 0) != 0) ++at;
  if (at == lines.size()) throw std::invalid_argument("no table " + name);
  for (++at; at < lines.size() && !lines[at].empty(); ++at) text += lines[at] + "\n";
  text += "\n";
  for (const std::string& row : rows) text += "D " + row + "\n";
  return text + "END_TABLE\n";
}

}  // namespace import_test
