// An exchange judged from the first file: a file generated from the format's column maps, with a
// value in every column of every table, is imported into a new map as the import dialog runs it
// and exported again as the export dialog runs it. Every column a map row carries comes back with
// the file's value (a link as the row it names); every column the map does not carry is said by
// the import or the export; nothing else differs and nothing else is said. The export of that map
// imported again and exported gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/exchange/tests/fixture_files.h"
#include "app/core/export/export_run.h"
#include "app/core/export/tests/first_file_run.h"
#include "app/core/import/cad2_import.h"
#include "app/core/import/cad3_import.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/tests/said_lines.h"
#include "app/core/import/tests/scripted_progress.h"
#include "app/core/import/zem_import.h"
#include "app/tests/shell/map_document_fixture.h"

namespace first_file_trip_test {

using column_maps::ColumnRow;
using column_maps::Rule;
using fixture_files::FileTables;

using first_file_run::kTrips;

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ClfText() { return Text(TRV_CLF_TEXT); }

// How a format column is judged.
enum class Judged { ByValue, Link, NotCarried, Own };

Judged JudgeOf(const column_maps::TableMap& map, const formatbank::TableFieldDef& f) {
  const std::vector<const ColumnRow*> rows = map.Rows(f.name);
  if (!rows.empty() &&
      std::all_of(rows.begin(), rows.end(), [](const ColumnRow* r) { return r->rule == Rule::NotCarried; }))
    return Judged::NotCarried;
  if (f.key != 0 && f.reference != nullptr) return Judged::Link;
  // A document named by its number is that number.
  for (const ColumnRow* r : rows)
    if (column_maps::ByValue(*r) && !r->column.empty()) return Judged::ByValue;
  for (const ColumnRow* r : rows)
    if (r->rule == Rule::Link) return Judged::Link;
  return Judged::Own;
}

// Whether the map carries the column for some rows only: it has a row besides that takes the
// value from the layer or does not carry it.
bool Partly(const column_maps::TableMap& map, const formatbank::TableFieldDef& f) {
  const std::vector<const ColumnRow*> rows = map.Rows(f.name);
  return std::any_of(rows.begin(), rows.end(),
                     [](const ColumnRow* r) { return r->rule == Rule::Layer || r->rule == Rule::NotCarried; });
}

// The key column of a table, if it has one.
int KeyOf(const formatbank::CadTableDef& table) {
  for (std::size_t i = 0; i < table.count; ++i)
    if (table.fields[i].key == 1) return static_cast<int>(i);
  return -1;
}

// A file's tables with every link to a row the format numbers itself put as that row's values:
// two files that number their rows apart compare alike.
class Resolved {
public:
  Resolved(const column_maps::FormatMap& map, const FileTables& tables) : map_(map), tables_(tables) {}

  // The row as compared: its judged columns, links resolved.
  std::vector<std::string> Row(const column_maps::TableMap& table, const std::vector<std::string>& row) const {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < table.table->count; ++i) {
      const formatbank::TableFieldDef& f = table.table->fields[i];
      // A number is the same with the blanks the writer puts before it.
      std::string v = i < row.size() ? row[i] : std::string();
      v.erase(0, v.find_first_not_of(' '));
      const Judged judged = JudgeOf(table, f);
      // A part of the key the register holds (a property's number by its parts) is the row's
      // value; a code the file numbers itself is not.
      const std::vector<const ColumnRow*> rows = table.Rows(f.name);
      const bool held = f.key == 1 && std::any_of(rows.begin(), rows.end(), [](const ColumnRow* r) {
                          return column_maps::ByValue(*r) && !r->column.empty();
                        });
      if (judged == Judged::Link && f.reference != nullptr && Numbered(f.reference))
        values.push_back(Content(f.reference, v));
      else if (held)
        values.push_back(v);
      else if (judged == Judged::Own && static_cast<int>(i) != KeyOf(*table.table))
        values.push_back({});
      else if (judged == Judged::Own && Numbered(table.table->name))
        values.push_back({});
      else
        values.push_back(v);
    }
    return values;
  }

private:
  // Whether the table's key is a code the format numbers (its text identifiers stay as they are).
  bool Numbered(std::string_view name) const {
    for (const column_maps::TableMap& t : map_.tables)
      if (t.table->name == name) {
        const int key = KeyOf(*t.table);
        return key >= 0 && t.table->fields[key].kind == formatbank::ValueKind::Integer &&
               JudgeOf(t, t.table->fields[key]) == Judged::Own;
      }
    return false;
  }
  // The judged values of the row of `table` whose key is `code`, the links of it as written.
  std::string Content(std::string_view name, const std::string& code) const {
    if (code.empty() || code == " ") return {};
    const column_maps::TableMap* table = nullptr;
    for (const column_maps::TableMap& t : map_.tables)
      if (t.table->name == name) table = &t;
    const auto rows = tables_.find(std::string(name));
    if (table == nullptr || rows == tables_.end()) return "(" + code + " of no row)";
    const int key = KeyOf(*table->table);
    for (const std::vector<std::string>& row : rows->second) {
      if (key < 0 || static_cast<std::size_t>(key) >= row.size() || row[static_cast<std::size_t>(key)] != code)
        continue;
      std::string content = "{";
      for (std::size_t i = 0; i < table->table->count && i < row.size(); ++i)
        if (static_cast<int>(i) != key && JudgeOf(*table, table->table->fields[i]) == Judged::ByValue &&
            !Partly(*table, table->table->fields[i]))
          content += std::string(table->table->fields[i].name) + "=" + row[i] + ";";
      return content + "}";
    }
    return "(" + code + " of no row)";
  }

  const column_maps::FormatMap& map_;
  const FileTables& tables_;
};

// The number of equal values of two compared rows.
std::size_t Alike(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t alike = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) alike += a[i] == b[i] ? 1 : 0;
  return alike;
}

bool Empty(const std::string& value) { return value.find_first_not_of(" \"") == std::string::npos; }

// Whether a column not carried is written empty, or with the value the format fills it with.
bool Unwritten(const column_maps::TableMap& map, const formatbank::TableFieldDef& f, const std::string& value) {
  if (Empty(value)) return true;
  const std::vector<const ColumnRow*> rows = map.Rows(f.name);
  if (std::none_of(rows.begin(), rows.end(), [](const ColumnRow* r) { return r->filled; })) return false;
  std::string number = value;
  std::erase(number, '"');
  char* end = nullptr;
  return std::strtod(number.c_str(), &end) == 0 && *end == '\0';
}

// The point records of a file by number: the values after the coordinates (the height, the
// classes and the accuracies, with the markers of none) and the text.
std::map<std::string, std::vector<std::string>> Points(const std::string& path) {
  std::map<std::string, std::vector<std::string>> points;
  std::istringstream lines(Text(path));
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("P ")) continue;
    std::istringstream fields(line);
    std::vector<std::string> tokens;
    for (std::string token; fields >> token;) tokens.push_back(token);
    if (tokens.size() < 16) continue;
    points[tokens[2]] = {tokens.begin() + 5, tokens.begin() + 16};
  }
  return points;
}

using FirstFileTripTest = first_file_run::FirstFileRunTest;

// Whether a line of the error lists names the file column, or the register column of its map row,
// as not carried.
bool Names(const std::string& line, const column_maps::TableMap& table, const formatbank::TableFieldDef& f) {
  const std::string file = std::string("Таблица ") + table.table->name;
  if (line.starts_with(file + ":") || line.starts_with(file + ", колона " + f.name + ":")) return true;
  for (const ColumnRow* r : table.Rows(f.name))
    if (r->registerTable && !r->column.empty() &&
        line.starts_with(std::string("Таблица ") + r->registerTable + ", колона " + std::string(r->column.name()) +
                         ":"))
      return true;
  return false;
}

TEST_P(FirstFileTripTest, EveryColumnComesBackOrIsSaidAndTheSecondTripIsTheSame) {
  const column_maps::FormatMap& map = GetParam().Map();
  const fixture_files::Fixture fixture = fixture_files::Fill(map, ClfText());
  const std::string first = Path("first"), exported = Path("exported"), again = Path("again");
  fixture_files::Write(fixture, first);
  if (const char* keep = std::getenv("TRV_KEEP_FIRST_FILE"))
    std::filesystem::copy_file(first, keep, std::filesystem::copy_options::overwrite_existing);
  const FileTables given = fixture_files::ReadTables(first);

  std::vector<std::string> said = Import(first);
  const std::vector<std::string> exportSaid = Export(exported);
  said.insert(said.end(), exportSaid.begin(), exportSaid.end());
  const FileTables back = fixture_files::ReadTables(exported);
  const Resolved givenRows(map, given), backRows(map, back);

  std::set<std::string> explained;
  for (const column_maps::TableMap& table : map.tables) {
    const std::string name = table.table->name;
    const auto givenTable = given.find(name);
    ASSERT_NE(givenTable, given.end()) << name << " is not in the generated file";
    ASSERT_EQ(fixture.Table(name).rows.size(), givenTable->second.size()) << name;
    std::vector<std::vector<std::string>> backTable;
    if (const auto at = back.find(name); at != back.end())
      for (const std::vector<std::string>& row : at->second) backTable.push_back(backRows.Row(table, row));
    std::vector<bool> matched(backTable.size());
    for (std::size_t r = 0; r < givenTable->second.size(); ++r) {
      const std::vector<std::string> want = givenRows.Row(table, givenTable->second[r]);
      // The exported row most like it.
      std::size_t best = backTable.size();
      for (std::size_t b = 0; b < backTable.size(); ++b)
        if (best == backTable.size() || Alike(want, backTable[b]) > Alike(want, backTable[best])) best = b;
      if (best < backTable.size()) matched[best] = true;
      for (std::size_t i = 0; i < table.table->count; ++i) {
        const formatbank::TableFieldDef& f = table.table->fields[i];
        const std::string got = best < backTable.size() ? backTable[best][i] : std::string();
        const Judged judged = JudgeOf(table, f);
        // What is said of a column the map carries for some rows only is said of those rows.
        if (Partly(table, f))
          for (const std::string& l : said)
            if (Names(l, table, f)) explained.insert(l);
        if (judged == Judged::NotCarried) {
          const bool told =
              std::any_of(said.begin(), said.end(), [&](const std::string& l) { return Names(l, table, f); });
          for (const std::string& l : said)
            if (Names(l, table, f)) explained.insert(l);
          EXPECT_TRUE(told) << name << " row " << r + 1 << " column " << f.name
                            << ": the map does not carry it and nothing says so";
          EXPECT_TRUE(Unwritten(table, f, got)) << name << " row " << r + 1 << " column " << f.name
                                                << ": the map does not carry it, yet it is written: " << got;
          continue;
        }
        if (want[i] == got) continue;
        // A column the map carries for some rows only differs where the import or the export says so.
        const bool told = std::any_of(said.begin(), said.end(), [&](const std::string& l) {
          return Names(l, table, f) && explained.insert(l).second | true;
        });
        if (told) continue;
        ADD_FAILURE() << name << " row " << r + 1 << " column " << f.name << ": the file had " << want[i]
                      << ", the export has " << got
                      << (best < backTable.size() ? "" : " (the table has no row in the export)");
      }
      // Another row of the export like it but in those columns is the same row told apart by them.
      for (std::size_t b = 0; b < backTable.size(); ++b) {
        bool same = true;
        for (std::size_t i = 0; i < table.table->count && same; ++i)
          same = Partly(table, table.table->fields[i]) ||
                 JudgeOf(table, table.table->fields[i]) == Judged::NotCarried || want[i] == backTable[b][i];
        if (same) matched[b] = true;
      }
    }
    for (std::size_t b = 0; b < backTable.size(); ++b)
      EXPECT_TRUE(matched[b]) << name
                              << ": a row the first file does not have: " << ::testing::PrintToString(backTable[b]);
  }
  // The register columns the map names as not carried, said by the export.
  for (const column_maps::TableMap& table : map.tables)
    for (const ColumnRow* row : table.NotCarriedColumns()) {
      if (row->registerTable == nullptr) continue;
      const std::string column = row->label        ? row->label
                                 : row->unmodelled ? row->unmodelled
                                                   : std::string(row->column.name());
      for (const std::string& line : said)
        if (line.starts_with(std::string("Таблица ") + row->registerTable + ", колона " + column + ":"))
          explained.insert(line);
    }
  for (const std::string& line : said)
    EXPECT_TRUE(explained.count(line)) << "said of no column the map leaves behind: " << line;
  if (HasFailure())
    for (const std::string& line : said) std::cout << "said: " << line << "\n";

  // A point's values come back, an accuracy nobody gave as none.
  EXPECT_EQ(Points(first), Points(exported)) << "the points";

  // Export, import, export: the same bytes, and of the program's own file nothing is said that the
  // first export did not say.
  std::vector<std::string> second = Import(exported);
  const std::vector<std::string> secondExport = Export(again);
  second.insert(second.end(), secondExport.begin(), secondExport.end());
  for (const std::string& line : second)
    EXPECT_NE(exportSaid.end(), std::find(exportSaid.begin(), exportSaid.end(), line))
        << "said of the exported file: " << line;
  EXPECT_EQ(Text(exported), Text(again)) << "the export of the exported file imported again differs";
}

INSTANTIATE_TEST_SUITE_P(Formats, FirstFileTripTest, ::testing::ValuesIn(kTrips),
                         [](const ::testing::TestParamInfo<first_file_run::TripCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace first_file_trip_test
