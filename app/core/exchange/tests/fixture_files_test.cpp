// The files generated from the column maps, read back as the format's file holds them: every table
// of the map has its rows, every column a value, every link the key of a row of its table, and a
// coded column a code the shipped classifier lists.
#include "app/core/exchange/tests/fixture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fixture_files_test {

using namespace fixture_files;

std::string ClfText() {
  std::ifstream in(TRV_CLF_TEXT, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A field's text without its quotes and blanks.
std::string Bare(std::string text) {
  std::erase(text, '"');
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The codes of each classifier type of the shipped text.
std::map<int, std::set<std::string>> Codes(const std::string& clf) {
  std::map<int, std::set<std::string>> codes;
  std::istringstream in(clf);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    int type = 0;
    std::string code;
    if (line.empty() || line[0] == '#' || !(fields >> type >> code)) continue;
    codes[type].insert(code);
  }
  return codes;
}

struct FormatCase {
  const char* Name;
  const column_maps::FormatMap& (*Map)();
};
void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.Name; }

class FixtureFilesTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FixtureFilesTest, EveryColumnOfEveryTableHoldsAValidValue) {
  const column_maps::FormatMap& map = GetParam().Map();
  const std::string clf = ClfText();
  ASSERT_FALSE(clf.empty());
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (std::string("fixture_files_") + GetParam().Name + ".txt");
  const Fixture fixture = Fill(map, clf);
  Write(fixture, path.string());
  const FileTables tables = ReadTables(path.string());
  std::filesystem::remove(path);

  // The keys of each table, for the links.
  std::map<std::string, std::set<std::string>> keys;
  for (const column_maps::TableMap& table : map.tables)
    for (std::size_t i = 0; i < table.table->count; ++i)
      if (table.table->fields[i].key == 1 && tables.count(table.table->name))
        for (const std::vector<std::string>& row : tables.at(table.table->name)) keys[table.table->name].insert(row[i]);

  const std::map<int, std::set<std::string>> codes = Codes(clf);
  // The land classifications by the ordinances, as the register sheets choose them.
  const std::map<std::string, int> kTypes = {{"VIDT", 1},     {"NTP", 2},       {"FUNC", 6},
                                             {"NTP_n14", 13}, {"VidT_n14", 14}, {"FUNC_n14", 15}};
  for (const column_maps::TableMap& table : map.tables) {
    const std::string name = table.table->name;
    ASSERT_TRUE(tables.count(name)) << name;
    const auto& rows = tables.at(name);
    EXPECT_EQ(fixture.Table(name).rows.size(), rows.size()) << name;
    EXPECT_LE(static_cast<std::size_t>(kRows), rows.size()) << name;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(table.table->count, rows[r].size()) << name << " row " << r + 1;
      for (std::size_t i = 0; i < table.table->count; ++i) {
        const formatbank::TableFieldDef& f = table.table->fields[i];
        const std::string value = Bare(rows[r][i]);
        if (LeftUnlinked(map, name, f.name, static_cast<int>(r))) {
          EXPECT_TRUE(value.empty()) << name << " row " << r + 1 << " column " << f.name << " names a row";
          continue;
        }
        EXPECT_FALSE(value.empty()) << name << " row " << r + 1 << " column " << f.name;
        if (f.key == 3 && f.reference && keys.count(f.reference)) {
          EXPECT_TRUE(keys.at(f.reference).count(rows[r][i]))
              << name << "." << f.name << " names no row of " << f.reference << ": " << rows[r][i];
        }
        for (const column_maps::ColumnRow* rule : table.Rows(f.name))
          if (rule->classifier != column_maps::Classifier::None) {
            const int type = kTypes.at(std::string(rule->column.name()));
            EXPECT_TRUE(codes.at(type).count(value)) << name << "." << f.name << ": " << value;
          }
      }
    }
  }
}

// A format that names a row by the parts of its key in columns of their own: each table's parts
// (with the suffix of the first or the second row they name) are those of a row of the table.
struct SplitKey {
  const column_maps::FormatMap& (*Map)();
  const char* Table;
  std::vector<std::string> Parts;
  std::vector<std::string> Suffixes;
};
const SplitKey kSplitKeys[] = {
    {&column_maps::ZemMap, "IMOTI", {"IDENTM", "IDENTI", "IDENTN"}, {"", "1", "2"}},
};

TEST(FixtureFiles, EveryKeyInPartsNamesARowOfItsTable) {
  for (const SplitKey& key : kSplitKeys) {
    const Fixture fixture = Fill(key.Map(), ClfText());
    const TableRows& named = fixture.Table(key.Table);
    int links = 0;
    for (const TableRows& table : fixture.tables) {
      if (table.map->table == named.map->table) continue;
      for (const std::string& suffix : key.Suffixes) {
        // The parts this table has, by their columns here and in the named table.
        std::vector<std::pair<std::size_t, std::size_t>> parts;
        for (const std::string& part : key.Parts)
          for (std::size_t i = 0; i < table.map->table->count; ++i)
            if (table.map->table->fields[i].name == part + suffix) parts.emplace_back(i, named.map->FieldIndex(part));
        if (parts.empty()) continue;
        for (const std::vector<db::Value>& row : table.rows) {
          ++links;
          const bool found = std::any_of(named.rows.begin(), named.rows.end(), [&](const std::vector<db::Value>& r) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const auto& p) { return row[p.first].asString() == r[p.second].asString(); });
          });
          EXPECT_TRUE(found) << table.map->table->name << suffix << " names no row of " << key.Table;
        }
      }
    }
    EXPECT_GT(links, 0) << key.Table;
  }
}

const FormatCase kFormats[] = {
    {"CAD4", &column_maps::Cad4Map}, {"CAD3", &column_maps::Cad3Map}, {"CAD2", &column_maps::Cad2Map},
    {"PAD4", &column_maps::Pad4Map}, {"ZEM", &column_maps::ZemMap},
};
INSTANTIATE_TEST_SUITE_P(Formats, FixtureFilesTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.Name); });

}  // namespace fixture_files_test
