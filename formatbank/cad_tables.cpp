// Table lookup, expected structures and writer templates of the CAD dialects.
#include "formatbank/cad_tables.h"

#include <algorithm>
#include <utility>

namespace formatbank {

namespace {

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string StructureLine(const TableFieldDef& f) {
  std::string line = "F " + Padded(f.name, 14) + Padded(std::string(1, f.type), 4) +
                     Padded(std::to_string(f.length), 4) + Padded(std::to_string(f.decimals), 4) +
                     Padded(f.key ? std::to_string(f.key) : std::string(), 4);
  if (f.reference) line += f.reference;
  return line;
}

}  // namespace

int CadTableIndex(std::span<const CadTableDef> tables, std::string_view name) {
  for (std::size_t i = 0; i < tables.size(); ++i)
    if (name == tables[i].name) return static_cast<int>(i);
  return -1;
}

std::vector<TableElement> CadTableStructure(const CadTableDef& table) {
  std::vector<TableElement> elements;
  elements.reserve(table.count);
  for (std::size_t i = 0; i < table.count; ++i) {
    TableElement e = MakeTableElement(table.fields[i]);
    // Identifiers of eleven digits and more do not fit 32 bits: they are handed on whole.
    e.wide = e.kind == ValueKind::Integer && e.length > 10;
    elements.push_back(std::move(e));
  }
  return elements;
}

std::vector<std::string> CadTemplateLines(std::span<const CadTableDef> tables) {
  std::vector<std::string> lines;
  for (const CadTableDef& t : tables) {
    lines.push_back(std::string(t.name) + '=' + std::to_string(t.count));
    for (std::size_t i = 0; i < t.count; ++i) lines.push_back(StructureLine(t.fields[i]));
    lines.emplace_back();
  }
  return lines;
}

std::size_t CadMaxFields(std::span<const CadTableDef> tables) {
  std::size_t n = 0;
  for (const CadTableDef& t : tables) n = std::max(n, t.count);
  return n;
}

}  // namespace formatbank
