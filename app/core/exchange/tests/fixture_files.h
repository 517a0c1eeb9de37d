// Files of the exchange formats made from their column maps, for the tests that judge an exchange
// from the first file: every table of the map gets a few rows, and every column a value that is
// valid for its rule and type (a classifier's code, a year, a text of Cyrillic letters, decares, a
// key or a link to a row of the linked table, the parts of a key a format splits over several
// columns those of one row). A column mapped tomorrow is filled the same way without a change
// here. The file has what the rows need around them: a header, and the polygons that the property,
// regulation and forest rows name.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "platform/db/value.h"

namespace fixture_files {

// The rows each table gets, but where the format needs more (the land properties and the buildings
// of the numbered files share a table).
inline constexpr int kRows = 2;
// The settlement the files are of.
inline constexpr int kEkatte = 68134;

// The rows of one table: one value per format column, in the table's order, as the file holds it
// (a register value turned by its column's rule).
struct TableRows {
  const column_maps::TableMap* map = nullptr;
  std::vector<std::vector<db::Value>> rows;
};

struct Fixture {
  const column_maps::FormatMap* map = nullptr;
  std::vector<TableRows> tables;
  const TableRows& Table(std::string_view name) const;
};

// The rows of every table of the map. `clf` is the shipped classifier text, one "type<TAB>code<TAB>
// text" a line, from which the codes are taken.
Fixture Fill(const column_maps::FormatMap& map, const std::string& clf);

// Whether row `row` of a table leaves its link column `field` empty: a register row without what
// it names, as an owner without an address.
bool LeftUnlinked(const column_maps::FormatMap& map, std::string_view table, std::string_view field, int row);

// Writes the fixture as a file of its format; a format the generator has no layout for throws.
void Write(const Fixture& fixture, const std::string& path);

// The table rows of an exchange file as it holds them: per table, per row, the text of each field
// (in UTF-8, quotes and blanks as written).
using FileTables = std::map<std::string, std::vector<std::vector<std::string>>>;
FileTables ReadTables(const std::string& path);

}  // namespace fixture_files
