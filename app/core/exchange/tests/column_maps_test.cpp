// The column maps of the exchange formats: every column of a format's tables has a row, every
// register column a format exchanges is named by one, the rows stand on columns that exist, and
// each rule gives a value back the way it took it.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/forestry/leso_structure.h"
#include "app/core/semantic/pad/pad_tables.h"
#include "app/core/semantic/regulation/regulation_tables.h"
#include "formatbank/cad1_tables.h"
#include "formatbank/cad2_tables.h"
#include "formatbank/cad3_tables.h"
#include "formatbank/cad4_tables.h"
#include "formatbank/pad4_tables.h"
#include "formatbank/zem_tables.h"
#include "utils/calendar.h"
#include "utils/mik.h"

namespace column_maps_test {

using column_maps::ColumnRow;
using column_maps::FormatMap;
using column_maps::Rule;

struct Format {
  const char* name;
  const FormatMap& (*map)();
  std::span<const formatbank::CadTableDef> (*tables)();
};

const Format kFormats[] = {
    {"CAD4", column_maps::Cad4Map, formatbank::Cad4Tables}, {"CAD3", column_maps::Cad3Map, formatbank::Cad3Tables},
    {"CAD2", column_maps::Cad2Map, formatbank::Cad2Tables}, {"ZEM", column_maps::ZemMap, formatbank::ZemTables},
    {"CAD1", column_maps::Cad1Map, formatbank::Cad1Tables}, {"PAD4", column_maps::Pad4Map, formatbank::Pad4Tables},
    {"KOR", column_maps::KorMap, column_maps::KorRecords},  {"KPT", column_maps::KptMap, column_maps::KptRecords},
    {"Q97", column_maps::Q97Map, column_maps::Q97Records},
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class ColumnMapsTest : public ::testing::TestWithParam<Format> {};

TEST_P(ColumnMapsTest, EachTableOfTheFormatHasItsMapInTableOrder) {
  const FormatMap& map = GetParam().map();
  const std::span<const formatbank::CadTableDef> tables = GetParam().tables();
  ASSERT_EQ(map.tables.size(), tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(map.tables[i].table, &tables[i]) << tables[i].name;
}

TEST_P(ColumnMapsTest, EveryFormatColumnHasARowOfItsTable) {
  for (const column_maps::TableMap& table : GetParam().map().tables) {
    std::set<const formatbank::TableFieldDef*> mapped;
    for (const ColumnRow& row : table.rows) {
      if (row.field == nullptr) continue;
      // A row stands on a column of its own table.
      EXPECT_GE(row.field, table.table->fields) << table.table->name << "." << row.field->name;
      EXPECT_LT(row.field, table.table->fields + table.table->count) << table.table->name << "." << row.field->name;
      mapped.insert(row.field);
    }
    for (std::size_t i = 0; i < table.table->count; ++i)
      EXPECT_TRUE(mapped.count(&table.table->fields[i])) << table.table->name << "." << table.table->fields[i].name;
  }
}

TEST_P(ColumnMapsTest, EveryRegisterColumnExchangedIsNamedByARow) {
  const FormatMap& map = GetParam().map();
  std::set<std::pair<const void*, std::string>> named;
  for (const column_maps::TableMap& table : map.tables)
    for (const ColumnRow& row : table.rows)
      if (!row.column.empty()) named.insert({row.column.table(), std::string(row.column.name())});
  ASSERT_FALSE(map.exchanged.empty());
  for (const column_maps::RegisterTable& registerTable : map.exchanged)
    for (std::string_view column : registerTable.columns)
      EXPECT_TRUE(named.count({registerTable.table, std::string(column)}))
          << GetParam().name << ": " << registerTable.name << "." << column;
}

TEST_P(ColumnMapsTest, EveryRowSaysWhereItsValueGoes) {
  for (const column_maps::TableMap& table : GetParam().map().tables)
    for (const ColumnRow& row : table.rows) {
      const std::string where = std::string(table.table->name) + "." + (row.field ? row.field->name : "-") + " <- " +
                                (row.registerTable ? row.registerTable : "-") + "." + std::string(row.column.name());
      // A row joins two columns, or says of one what becomes of it.
      EXPECT_TRUE(row.field || !row.column.empty() || row.unmodelled) << where;
      if (!row.column.empty() || row.unmodelled) {
        EXPECT_NE(row.registerTable, nullptr) << where;
      }
      // A value without a register column is the format's own, the layer's, lost, or read from a
      // column of the register's table by name.
      const bool ownSide = row.rule == Rule::Own || row.rule == Rule::Layer || row.rule == Rule::NotCarried;
      if (row.column.empty() && !ownSide) {
        EXPECT_NE(row.unmodelled, nullptr) << where;
      }
      // A classifier is named for codes only.
      if (row.classifier != column_maps::Classifier::None) {
        EXPECT_EQ(row.rule, Rule::Code) << where;
      }
    }
}

TEST_P(ColumnMapsTest, NoRowIsWrittenTwice) {
  for (const column_maps::TableMap& table : GetParam().map().tables) {
    std::set<std::pair<const formatbank::TableFieldDef*, std::pair<const void*, std::size_t>>> seen;
    for (const ColumnRow& row : table.rows) {
      if (row.column.empty()) continue;
      EXPECT_TRUE(seen.insert({row.field, {row.column.table(), row.column.index()}}).second)
          << table.table->name << "." << (row.field ? row.field->name : "-") << " <- " << row.column.name();
    }
  }
}

// The definition of a register column a row names, by the register's name in the map; null for a
// register the databases do not list.
const db::FieldDef* RegisterField(const FormatMap& map, const ColumnRow& row) {
  const auto registerTable =
      std::find_if(map.exchanged.begin(), map.exchanged.end(),
                   [&](const column_maps::RegisterTable& r) { return r.table == row.column.table(); });
  if (registerTable == map.exchanged.end()) return nullptr;
  for (const auto* tables : {&semantic::cadastreTables(), &semantic::regulationTables(), &semantic::forestryTables(),
                             &semantic::padTables()})
    for (const semantic::TableDef& table : *tables) {
      if (strcasecmp(table.name.c_str(), registerTable->name) != 0) continue;
      for (const db::FieldDef& field : table.fields)
        if (strcasecmp(field.name.c_str(), std::string(row.column.name()).c_str()) == 0) return &field;
    }
  return nullptr;
}

// A text the format holds fits the register column that takes it: the import never cuts one that
// the file holds whole.
TEST_P(ColumnMapsTest, EveryTextTheFileHoldsFitsItsRegisterColumn) {
  const FormatMap& map = GetParam().map();
  for (const column_maps::TableMap& table : map.tables)
    for (const ColumnRow& row : table.rows) {
      if (row.field == nullptr || row.column.empty() || row.field->kind != formatbank::ValueKind::Text ||
          (row.rule != Rule::Same && row.rule != Rule::MikText))
        continue;
      const db::FieldDef* field = RegisterField(map, row);
      if (field == nullptr || field->type != db::FieldType::String) continue;
      EXPECT_GE(field->size, row.field->length)
          << table.table->name << "." << row.field->name << " (" << row.field->length << ") -> " << row.column.name()
          << " (" << field->size << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ColumnMapsTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// The register column a row names is the one its record is read by.
TEST(ColumnMapRows, ARowsRegisterColumnIsTheColumnOfItsRegistersTable) {
  const column_maps::TableMap& docs = column_maps::Cad4Map().Table("DOCS");
  ASSERT_EQ(docs.Rows("DOCNOM").size(), 1u);
  const ColumnRow& number = *docs.Rows("DOCNOM").front();
  const semantic::Column<TSDDocData>& column = number.column.of<TSDDocData>();
  EXPECT_EQ(&column, &semantic::docColumns()[3]);
  EXPECT_EQ(column.name, "DOCNUM");
  // A column read as another register's is refused.
  EXPECT_THROW(number.column.of<TSDPersonData>(), std::logic_error);
  EXPECT_THROW(docs.FieldIndex("NOSUCH"), std::logic_error);
}

// A rule both ways: the register's value gives the file's, and the file's gives the register's back;
// a one-way case is a value the file has one form for.
struct RuleCase {
  const char* name;
  Rule rule;
  db::Value registerValue, fileValue;
  bool bothWays = true;
};

double Day(int year, int month, int day) { return static_cast<double>(calendar::DayOfDate({year, month, day})); }

std::vector<RuleCase> RuleCases() {
  return {
      {"same number", Rule::Same, db::Value(17), db::Value(17)},
      {"same text", Rule::Same, db::Value("ул. 1"), db::Value("ул. 1")},
      {"same empty", Rule::Same, db::Value(), db::Value()},
      {"code", Rule::Code, db::Value(2), db::Value(2)},
      {"code none is empty", Rule::Code, db::Value(0), db::Value(), false},
      {"code empty", Rule::Code, db::Value(), db::Value()},
      {"year of its first day", Rule::YearOfDate, db::Value(Day(1987, 1, 1)), db::Value(1987)},
      {"year of a later day", Rule::YearOfDate, db::Value(Day(1987, 6, 30) + 0.5), db::Value(1987), false},
      {"year of no day", Rule::YearOfDate, db::Value(0.0), db::Value(), false},
      {"year empty", Rule::YearOfDate, db::Value(), db::Value()},
      {"text in the file's code page", Rule::MikText, db::Value("Дом ж"), db::Value(WinToMik("Дом ж"))},
      {"text empty", Rule::MikText, db::Value(), db::Value()},
      {"roman numeral", Rule::RomanNumeral, db::Value(14), db::Value("XIV")},
      {"roman none", Rule::RomanNumeral, db::Value(0), db::Value(), false},
      {"decares", Rule::Decares, db::Value(1500.0), db::Value(1.5)},
      {"decares empty", Rule::Decares, db::Value(), db::Value()},
      {"not carried", Rule::NotCarried, db::Value(5), db::Value(), false},
      {"own value as it stands", Rule::Own, db::Value(3), db::Value(3)},
      {"link as it stands", Rule::Link, db::Value(9), db::Value(9)},
  };
}

TEST(ColumnMapRules, EachRuleGivesTheValueBackTheWayItTookIt) {
  for (const RuleCase& c : RuleCases()) {
    ColumnRow row;
    row.rule = c.rule;
    EXPECT_EQ(column_maps::ToFile(row, c.registerValue), c.fileValue) << c.name;
    if (c.bothWays) {
      EXPECT_EQ(column_maps::FromFile(row, c.fileValue), c.registerValue) << c.name;
    }
  }
  // A year the file gives that no day has is no day: 0 and years beyond the calendar's.
  for (const int year : {0, -5, 10000}) {
    ColumnRow row;
    row.rule = Rule::YearOfDate;
    EXPECT_EQ(column_maps::FromFile(row, db::Value(year)), db::Value()) << year;
  }
  // What the file cannot carry comes back empty, whatever the file holds.
  ColumnRow lost;
  lost.rule = Rule::NotCarried;
  EXPECT_EQ(column_maps::FromFile(lost, db::Value(5)), db::Value());
}

// The rules a translation applies by the row alone; the others are the format's own.
TEST(ColumnMapRules, TheValueRulesAreTheOnesATranslationAppliesAlone) {
  const std::pair<Rule, bool> cases[] = {
      {Rule::Same, true},         {Rule::Code, true},        {Rule::YearOfDate, true}, {Rule::MikText, true},
      {Rule::RomanNumeral, true}, {Rule::Decares, true},     {Rule::Own, false},       {Rule::Link, false},
      {Rule::Layer, false},       {Rule::NotCarried, false},
  };
  for (const auto& [rule, byValue] : cases) {
    ColumnRow row;
    row.rule = rule;
    EXPECT_EQ(byValue, column_maps::ByValue(row)) << static_cast<int>(rule);
  }
}

}  // namespace column_maps_test
