// The values of the generated files and their layouts.
#include "app/core/exchange/tests/fixture_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "formatbank/base_cad_zem_writer.h"
#include "formatbank/cad2_writer.h"
#include "formatbank/cad3_writer.h"
#include "formatbank/cad4_writer.h"
#include "formatbank/cad_table_row.h"
#include "formatbank/pad4_tables.h"
#include "formatbank/zem_writer.h"
#include "utils/calendar.h"
#include "utils/cp1251.h"
#include "utils/missing_values.h"

namespace fixture_files {

const TableRows& Fixture::Table(std::string_view name) const {
  for (const TableRows& t : tables)
    if (t.map->table->name == name) return t;
  throw std::logic_error("no table " + std::string(name));
}

namespace {

using column_maps::ColumnRow;
using column_maps::Rule;
using formatbank::TableFieldDef;
using formatbank::ValueKind;

// The classifier type of each coded register column, as the register sheets choose its codes.
int ClassifierType(std::string_view column) {
  static const std::pair<const char*, int> kTypes[] = {
      {"VIDT", 1},    {"NTP", 2},   {"WTYPE", 3},    {"ZAKON", 4},     {"CONSTR", 5},    {"FUNC", 6},
      {"PREDNAZ", 7}, {"VIDS", 12}, {"NTP_n14", 13}, {"VidT_n14", 14}, {"FUNC_n14", 15},
  };
  for (const auto& [name, type] : kTypes)
    if (column == name) return type;
  // A code of the format's own classifier (a document's kind): the field's values.
  return 0;
}

// The codes of each classifier type, in the order the text lists them.
std::map<int, std::vector<int>> Codes(const std::string& clf) {
  std::map<int, std::vector<int>> codes;
  std::istringstream in(clf);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int type = 0, code = 0;
    if (fields >> type >> code) codes[type].push_back(code);
  }
  return codes;
}

// A text of Cyrillic letters of at most `length` characters, the last the row's digit.
std::string CyrillicText(int length, int row) {
  static const char32_t kLetters[] = U"Бяло поле";
  std::string text;
  const int letters = std::max(0, std::min<int>(length - 1, static_cast<int>(std::size(kLetters)) - 1));
  for (int i = 0; i < letters; ++i) cp1251::detail::appendUtf8(text, kLetters[i]);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text + std::to_string(row + 1);
}

// A day of the row: days of the past, each column and row its own; an end or a term comes ten
// years after every beginning.
double DayOf(std::string_view name, std::size_t column, int row) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const bool end = upper.find("END") != std::string::npos || upper.find("SROK") != std::string::npos;
  return static_cast<double>(calendar::DayOfDate({end ? 2008 : 1998, 3, 1})) + 31.0 * static_cast<double>(column) +
         7.0 * row;
}

// A number of the column and row, of two digits at most, told apart from the other columns'.
int ColumnNumber(std::size_t column, int row) { return 10 * static_cast<int>(column % 9 + 1) + row; }

// The register's value of a row by its rule, for row `row` of the table; with `apart`, each column
// its own value, so that a column taken for another shows.
db::Value RegisterValue(const ColumnRow& rule, std::size_t column, int row,
                        const std::map<int, std::vector<int>>& codes, bool apart) {
  const TableFieldDef& f = *rule.field;
  // A classified column a format holds as it stands holds a code of the classifier too.
  const int type = ClassifierType(rule.column.name());
  const auto at = codes.find(type);
  const bool held = rule.rule == Rule::Same && at != codes.end();
  switch (held ? Rule::Code : rule.rule) {
    case Rule::Code: {
      if (type == 0) break;
      if (at == codes.end() || at->second.empty())
        throw std::logic_error("no codes for " + std::string(rule.column.name()));
      // A code that fits the field, another each row.
      std::vector<int> fitting;
      for (int code : at->second)
        if (std::to_string(code).size() <= static_cast<std::size_t>(f.length)) fitting.push_back(code);
      if (fitting.empty()) throw std::logic_error("no code fits " + std::string(f.name));
      return db::Value(fitting.at(static_cast<std::size_t>(row + 1) % fitting.size()));
    }
    case Rule::YearOfDate: return db::Value(static_cast<double>(calendar::DayOfDate({1961 + row, 1, 1})));
    case Rule::MikText:
      if (apart && f.length >= 4)
        return db::Value(CyrillicText(f.length - 2, row) + std::to_string(ColumnNumber(column, 0)));
      return db::Value(CyrillicText(f.length, row));
    case Rule::RomanNumeral: return db::Value(14 + row);
    case Rule::Decares: return db::Value(1250.0 + 10 * row);
    default: break;
  }
  // A settlement's code is the file's settlement.
  std::string name(rule.column.name());
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name == "eknm" || name == "ekatte")
    return f.kind == ValueKind::Text ? db::Value(std::to_string(kEkatte)) : db::Value(kEkatte);
  switch (f.kind) {
    case ValueKind::Integer:
      if (apart && f.key != 2 && f.length >= 2) return db::Value(ColumnNumber(column, row));
      return db::Value(f.key == 2 ? 1 + row : 3 + row);
    case ValueKind::Real: return db::Value((f.decimals > 0 ? 12.5 + row : 12.0 + row) + (apart ? column : 0));
    case ValueKind::Date:
    case ValueKind::DateTime: return db::Value(DayOf(f.name, column, row));
    case ValueKind::Boolean: return db::Value(row == 0);
    default: return db::Value(std::to_string(3 + row));
  }
}

// A value of the file for a column that carries no register value; a code of a text column is a
// number. With `apart`, each column its own value.
db::Value FileValue(const TableFieldDef& f, std::size_t column, int row,
                    column_maps::Form form = column_maps::Form::Declared, bool apart = false) {
  if (form == column_maps::Form::QuotedCode) return db::Value(5 + row);
  switch (f.kind) {
    case ValueKind::Integer: return db::Value(f.key == 2 ? 1 + row : 5 + row);
    case ValueKind::Real: return db::Value((f.decimals > 0 ? 7.5 + row : 7.0 + row) + (apart ? column : 0));
    case ValueKind::Date:
    case ValueKind::DateTime: return db::Value(DayOf(f.name, column, row));
    case ValueKind::Boolean: return db::Value(true);
    default: return db::Value(CyrillicText(f.length, row));
  }
}

// Where a link the table declares no reference for points: the table and column of the row it
// names, and how many rows further on than the linking row; no table for a value of the format's
// own (an issuer named by his name). A link to some rows of its table only names those of `span`
// rows from `first` (all when 0).
struct Target {
  const char* table;
  const char* field;
  int shift = 0;
  int first = 0;
  int span = 0;
};

// The format's own identifiers and links.
struct Layout {
  const char* format;
  // The identifier of row `row` of a table keyed by a text or a number the format forms; empty for
  // a number of the table's own.
  std::string (*ident)(std::string_view table, int row);
  // The row a link of the format points to.
  Target (*link)(std::string_view table, std::string_view field);
  // The rows of a table.
  int (*rows)(std::string_view table) = nullptr;
  // A value the format's reader needs in its place (a class, a layer type, a place apart from the
  // other records), or one a row leaves out; the generated value stays where it changes nothing.
  void (*shape)(std::string_view table, std::string_view field, int row, db::Value& value) = nullptr;
  // Whether every column gets a value of its own (the formats whose fixtures came later).
  bool apart = false;
  // Whether a column of row `row` names a row of another table by a part of that row's key, and
  // which.
  bool (*part)(std::string_view table, std::string_view field, int row, Target& target) = nullptr;
  // Whether row `row` leaves a link empty, as a register's row without what it names.
  bool (*unlinked)(std::string_view table, std::string_view field, int row) = nullptr;
};

// The identifiers of the CAD files (CAD4 and CAD3 alike): land properties of district 100 with
// their buildings and objects, owners by their personal numbers, sub-compartments by the numbers
// of their polygons, regulation contours of block 12.3.
std::string CadIdent(std::string_view table, int row) {
  const std::string land = "100." + std::to_string(25 + row);
  if (table == "POZEMLIMOTI" || table == "POZEML_IMOTI") return land;
  if (table == "SGRADI") return land + ".1";
  if (table == "APARTS") return land + ".1.1";
  if (table == "PERSONS") return std::to_string(7001011234LL + 1010000LL * row);
  if (table == "PODOTDELI") return std::to_string(row + 1);
  if (table == "REGCONTURI") return "12.3." + std::to_string(4 + row);
  return {};
}

// The numbers of the CAD2 files: land properties 1.2 and 1.3, then their buildings 1.2.1 and 1.3.1,
// as district, property and building packed; regulation contours 12.3.4 and 12.3.5 packed as
// number, block, parcel and part; owners by their personal numbers.
std::string Cad2Ident(std::string_view table, int row) {
  const long long land = 1000200 + 100LL * (row % 2);
  if (table == "IMOTI") return std::to_string(row < 2 ? land : land + 1);
  if (table == "SGRADI") return std::to_string(land + 1);
  if (table == "REGCONTURI") return std::to_string(1200030400LL + 100LL * row);
  if (table == "PERSONS") return CadIdent(table, row);
  return {};
}

int Cad2Rows(std::string_view table) { return table == "IMOTI" ? 2 * kRows : kRows; }

Target Cad2Link(std::string_view table, std::string_view field) {
  if (field == "IDENT1" || field == "IDENT2" || field == "IDENT" || field == "IIDENT")
    return {"IMOTI", "IDENT", field == "IDENT2" ? 1 : 0};
  if (field == "PIDENT") return {"REGCONTURI", "PIDENT"};
  if (field == "IZDATEL") return {nullptr, nullptr};
  throw std::logic_error("CAD2 has no link " + std::string(table) + "." + std::string(field));
}

Target Cad4Link(std::string_view table, std::string_view field) {
  if (field == "SPERSON") return {"PERSONS", "PERSON", 1};
  if (field == "LEGALDOC") return {"DOCS", "DOCNOM"};
  if (field == "PIDENT" && table != "REGCONTURI") return {"REGCONTURI", "PIDENT"};
  if (table == "PRAVA" && field == "IDENT") return {"POZEMLIMOTI", "IDENT"};
  throw std::logic_error("CAD4 has no link " + std::string(table) + "." + std::string(field));
}

// The second owner has no address.
bool Cad4Unlinked(std::string_view table, std::string_view field, int row) {
  return table == "PERSONS" && field == "ADDRCODE" && row == 1;
}

Target Cad3Link(std::string_view table, std::string_view field) {
  if (field == "SPERSON") return {"PERSONS", "PERSON", 1};
  if (field == "IDENT1" || field == "IDENT2" || (table == "PRAVA" && field == "IDENT"))
    return {"POZEML_IMOTI", "IDENT", field == "IDENT2" ? 1 : 0};
  // A building's legalising document is a right's document, named by its number.
  if (field == "LEGALDATA") return {"PRAVA", "DOCNOM"};
  throw std::logic_error("CAD3 has no link " + std::string(table) + "." + std::string(field));
}

// The identifiers of the PAD4 rows: above 32 bits and within the field's ten digits, each table
// its own, their low halves (the rows' codes) apart too.
std::string Pad4Ident(std::string_view table, int row) {
  const int index = formatbank::Pad4TableIndex(table);
  return std::to_string((std::int64_t{1} << 32) + 1000 * (index + 1) + row);
}

Target Pad4Link(std::string_view table, std::string_view field) {
  static const std::pair<const char*, const char*> kLinks[] = {
      {"NULIC", "ULIC"},    {"DOCIZD", "IZDATELI"}, {"ADDRCODE", "ADDRESS"}, {"IMOT", "IMOTI"},
      {"SGRADA", "SGRADI"}, {"APART", "APARTS"},    {"PERSON", "PERSONS"},
  };
  for (const auto& [name, target] : kLinks)
    if (field == name) return {target, "ID"};
  throw std::logic_error("PAD4 has no link " + std::string(table) + "." + std::string(field));
}

std::string NoIdent(std::string_view, int) { return {}; }

Target NoLink(std::string_view table, std::string_view field) {
  throw std::logic_error("a point file has no link " + std::string(table) + "." + std::string(field));
}

// The records of the point files: the first point with its accuracies, the second without; a
// property's marker and a plan contour's; a geodetic point with both dates and one with its birth
// alone. Each record lies apart from the others, alive today; a marker inside the square the file
// draws round it.
void PointShape(std::string_view table, std::string_view field, int row, db::Value& value) {
  const bool marker = table == "MARKER";
  const double across = 200.0 * row + (table == "V" ? 2000 : table == "GEO" ? 4000 : table == "T" ? 6000 : 0);
  if (field == "X") value = db::Value(1050.0 + across);
  if (field == "Y") value = db::Value(marker ? 2050.0 : 2030.0 + row);
  // The type codes TT and PT, and the Q97 codes of those classes.
  if (field == "TYPE") value = db::Value(row == 0 ? 2 : 12);
  if (field == "CODE" && table == "GEO") value = db::Value(row == 0 ? 6 : 21);
  if (field == "SIGNCLASS" || field == "POINTCLASS") value = db::Value(1 + row);
  if (field == "HEIGHTCLASS") value = db::Value(3 + row);
  // The cadastre's layer type, then (for the second marker) the regulation's.
  if (field == "LAYER") value = db::Value(marker && row == 1 ? 13 : 1);
  if (field == "KIND") value = db::Value(1 + row);
  if (marker && field == "DISTRICT") value = db::Value(12 + row);
  if (marker && field == "PROPERTY") value = db::Value(34 + row);
  if (marker && field == "BUILDING") value = db::Value(row);
  if (field == "DEATH")
    value =
        table == "GEO" && row == 1 ? db::Value() : db::Value(static_cast<double>(calendar::DayOfDate({2099, 5, 4})));
  if (row == 1 && (field == "MX" || field == "MY" || field == "MH" || field == "NINTH")) value = db::Value();
}

// The ZEM files number a property by its parts (district, property, building) in every table but
// IMOTI, which packs them too: land properties 1.2 and 1.3, then their buildings 1.2.1 and 1.3.1.
// Owners by their personal numbers, localities and issuers by codes of numbers.
constexpr int kZemDistrict = 1;
int ZemProperty(int row) { return 2 + row % kRows; }
int ZemBuilding(int row) { return row < kRows ? 0 : 1; }

std::string ZemIdent(std::string_view table, int row) {
  if (table == "IMOTI") return std::to_string(1000000LL * kZemDistrict + 100LL * ZemProperty(row) + ZemBuilding(row));
  if (table == "PERSONS") return CadIdent(table, row);
  if (table == "MESTNOSTI") return std::to_string(3 + row);
  if (table == "IZDATELI") return std::to_string(7 + row);
  if (table == "DOCTYPE") return std::to_string(1 + row);
  return {};
}

// The rights of the land properties, and one of an object of the first building, which the file
// names by its number in the building.
int ZemRows(std::string_view table) {
  if (table == "IMOTI") return 2 * kRows;
  return table == "SOBSTVENOST" ? kRows + 1 : kRows;
}
bool ZemObjectRight(std::string_view table, int row) { return table == "SOBSTVENOST" && row == kRows; }

db::Value ZemOwn(std::string_view table, std::string_view field, int row) {
  if (table == "IMOTI") {
    if (field == "IDENTM") return db::Value(kZemDistrict);
    if (field == "IDENTI") return db::Value(ZemProperty(row));
    if (field == "IDENTN") return db::Value(ZemBuilding(row));
  }
  // A right of the property itself, but the object's.
  if (field == "NOBEKT") return db::Value(ZemObjectRight(table, row) ? 1 : 0);
  // The kinds of a lease and of a use, which a contract's type is read from.
  if (table == "DOCS" && field == "DOCVID") return db::Value(std::to_string(501 + row % 2));
  // The law 2, which the file writes as its number.
  if (table == "ZEMIMOTI" && field == "ZAKON") return db::Value(std::string("2"));
  // The states a restriction's row knows.
  if (table == "OGR" && field == "STATUS") return db::Value(std::to_string(1 + row % 2));
  return {};
}

void ZemShape(std::string_view table, std::string_view field, int row, db::Value& value) {
  if (db::Value own = ZemOwn(table, field, row); !own.isNull()) value = std::move(own);
}

// A column of a property's number part names that part of an IMOTI row: a building's, a
// restriction's and an object's right's of a building, any other of a land property; the second
// property of two, and a contract's, the next one, so that no two rights share their property,
// owner and document.
bool ZemPart(std::string_view table, std::string_view field, int row, Target& target) {
  if (table == "IMOTI" || !field.starts_with("IDENT") || field.size() < 6) return false;
  static const char* const kParts[] = {"IDENTM", "IDENTI", "IDENTN"};
  for (const char* part : kParts)
    if (field.substr(0, 6) == part) {
      const bool next = (field.size() > 6 && field[6] == '2') || table == "DOGOVORI";
      const bool building = table == "SGRADI" || table == "RESTRICTIONS" || ZemObjectRight(table, row);
      target = {"IMOTI", part, next ? 1 : 0, building ? kRows : 0, kRows};
      return true;
    }
  return false;
}

Target ZemLink(std::string_view table, std::string_view field) {
  throw std::logic_error("ZEM has no link " + std::string(table) + "." + std::string(field));
}

const Layout kLayouts[] = {
    {"CAD4", &CadIdent, &Cad4Link, nullptr, nullptr, false, nullptr, &Cad4Unlinked},
    {"CAD3", &CadIdent, &Cad3Link},
    {"CAD2", &Cad2Ident, &Cad2Link, &Cad2Rows},
    {"PAD4", &Pad4Ident, &Pad4Link, nullptr, nullptr, true},
    {"KOR", &NoIdent, &NoLink, nullptr, &PointShape, true},
    {"KPT", &NoIdent, &NoLink, nullptr, &PointShape, true},
    {"Q97", &NoIdent, &NoLink, nullptr, &PointShape, true},
    {"ZEM", &ZemIdent, &ZemLink, &ZemRows, &ZemShape, false, &ZemPart},
};

const Layout& LayoutOf(const column_maps::FormatMap& map) {
  for (const Layout& l : kLayouts)
    if (std::string_view(l.format) == map.name) return l;
  throw std::logic_error(std::string("no file layout of ") + map.name);
}

// The map rows of a format column that say how its value is filled: the first by a value rule,
// else the first of any rule.
const ColumnRow* Governing(const column_maps::TableMap& map, std::string_view field) {
  const std::vector<const ColumnRow*> rows = map.Rows(field);
  for (const ColumnRow* row : rows)
    if (column_maps::ByValue(*row) && !row->column.empty()) return row;
  return rows.empty() ? nullptr : rows.front();
}

// A column that names a row of another table and has no value of its own (a document named by its
// number is filled as that number).
bool IsLink(const column_maps::TableMap& map, std::string_view field) {
  const std::vector<const ColumnRow*> rows = map.Rows(field);
  const bool byValue = std::any_of(rows.begin(), rows.end(),
                                   [](const ColumnRow* r) { return column_maps::ByValue(*r) && !r->column.empty(); });
  return !byValue && std::any_of(rows.begin(), rows.end(), [](const ColumnRow* r) { return r->rule == Rule::Link; });
}

bool HasTable(const column_maps::FormatMap& map, std::string_view name) {
  return std::any_of(map.tables.begin(), map.tables.end(),
                     [&](const column_maps::TableMap& t) { return t.table->name == name; });
}

}  // namespace

bool LeftUnlinked(const column_maps::FormatMap& map, std::string_view table, std::string_view field, int row) {
  const Layout& layout = LayoutOf(map);
  return layout.unlinked && layout.unlinked(table, field, row);
}

Fixture Fill(const column_maps::FormatMap& map, const std::string& clf) {
  const Layout& layout = LayoutOf(map);
  const std::map<int, std::vector<int>> codes = Codes(clf);
  Fixture fixture{&map, {}};
  // The keys and the values first, the links then, once every row they name has its key.
  struct Pending {
    std::size_t table, field;
    int row;
    Target target;
  };
  std::vector<Pending> links;
  std::map<std::tuple<const void*, std::size_t, int>, db::Value> registerValues;
  for (std::size_t t = 0; t < map.tables.size(); ++t) {
    const column_maps::TableMap& table = map.tables[t];
    TableRows rows{&table, {}};
    std::map<std::string, int> references;  // the links to each table so far, each a row further
    const int count = layout.rows ? layout.rows(table.table->name) : kRows;
    for (int r = 0; r < count; ++r) {
      std::vector<db::Value> values(table.table->count);
      references.clear();
      for (std::size_t i = 0; i < table.table->count; ++i) {
        const TableFieldDef& f = table.table->fields[i];
        if (Target part; layout.part && layout.part(table.table->name, f.name, r, part)) {
          links.push_back({t, i, r, part});
          continue;
        }
        // A reference that names its table; PAD4's name none, their map rows say where they point.
        if (f.reference != nullptr && f.key != 0 && HasTable(map, f.reference)) {
          const int shift = references[f.reference]++;
          links.push_back({t, i, r, {f.reference, nullptr, shift}});
          continue;
        }
        if (IsLink(table, f.name)) {
          links.push_back({t, i, r, layout.link(table.table->name, f.name)});
          continue;
        }
        const ColumnRow* rule = Governing(table, f.name);
        const std::string ident = f.key == 1 ? layout.ident(table.table->name, r) : std::string();
        if (f.key == 1 && f.kind == ValueKind::Text) {
          if (ident.empty()) throw std::logic_error(std::string("no identifier of ") + table.table->name);
          values[i] = db::Value(ident);
        } else if (f.key == 1) {
          values[i] = db::Value(ident.empty() ? std::int64_t{11 + r} : std::int64_t{std::stoll(ident)});
        } else if (rule != nullptr && column_maps::ByValue(*rule) && !rule->column.empty()) {
          // Two columns of the file that carry one register column carry one value.
          const auto [held, added] =
              registerValues.try_emplace({rule->column.table(), rule->column.index(), r}, db::Value());
          if (added) held->second = RegisterValue(*rule, i, r, codes, layout.apart);
          values[i] = column_maps::ToFile(*rule, held->second);
        } else
          values[i] = FileValue(f, i, r, table.FormOf(i), layout.apart);
        if (layout.shape) layout.shape(table.table->name, f.name, r, values[i]);
      }
      rows.rows.push_back(std::move(values));
    }
    fixture.tables.push_back(std::move(rows));
  }
  for (const Pending& p : links) {
    const TableFieldDef& linking = fixture.tables[p.table].map->table->fields[p.field];
    if (LeftUnlinked(map, fixture.tables[p.table].map->table->name, linking.name, p.row)) continue;
    if (p.target.table == nullptr) {
      fixture.tables[p.table].rows[static_cast<std::size_t>(p.row)][p.field] = FileValue(linking, p.field, p.row);
      continue;
    }
    const auto target = std::find_if(fixture.tables.begin(), fixture.tables.end(), [&](const TableRows& t) {
      return t.map->table->name == std::string_view(p.target.table);
    });
    if (target == fixture.tables.end()) {
      // A table the format does not have (CAD3's districts name orders of no table of its own).
      fixture.tables[p.table].rows[static_cast<std::size_t>(p.row)][p.field] = FileValue(linking, p.field, p.row);
      continue;
    }
    std::size_t field = 0;
    if (p.target.field != nullptr) {
      field = target->map->FieldIndex(p.target.field);
    } else {
      // The referenced table's key; its first column where it declares none.
      while (field < target->map->table->count && target->map->table->fields[field].key != 1) ++field;
      if (field == target->map->table->count) field = 0;
    }
    const int span = p.target.span > 0 ? p.target.span : static_cast<int>(target->rows.size());
    const std::size_t row = static_cast<std::size_t>(p.target.first + (p.row + p.target.shift) % span);
    fixture.tables[p.table].rows[static_cast<std::size_t>(p.row)][p.field] = target->rows[row][field];
  }
  return fixture;
}

namespace {

// The writer of a format with its table rows opened to the generator.
template <class Writer>
class RowWriter : public Writer {
public:
  using Writer::Writer;
  void Rows(const TableRows& table) {
    const formatbank::CadTableDef& def = *table.map->table;
    for (const std::vector<db::Value>& row : table.rows) {
      this->OpenTable(def.name);
      formatbank::cad_row::Entry out(this->lines_);
      out.Text("D ");
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) out.Char(',');
        Put(out, def.fields[i], row[i]);
      }
      out.EndLine();
    }
  }

private:
  static void Put(formatbank::cad_row::Entry& out, const TableFieldDef& f, const db::Value& v) {
    namespace cad_row = formatbank::cad_row;
    switch (f.kind) {
      case ValueKind::Integer: cad_row::Field(out, f, v.isNull() ? std::int64_t{kMissingInt} : v.asInt()); return;
      case ValueKind::Real: cad_row::Field(out, f, v.isNull() ? kMissingReal : v.asDouble()); return;
      case ValueKind::Date:
      case ValueKind::DateTime: cad_row::Field(out, f, formatbank::TDateTime{v.isNull() ? 0.0 : v.asDouble()}); return;
      case ValueKind::Boolean:
        cad_row::Field(out, f, v.isNull() ? PartVals::StateVal<bool>() : PartVals::StateVal<bool>(v.asBool()));
        return;
      default: cad_row::Field(out, f, v.isNull() ? std::string() : v.asString()); return;
    }
  }
};

// The text keys of a table's rows.
std::vector<std::string> Keys(const Fixture& fixture, std::string_view table) {
  std::vector<std::string> keys;
  for (const TableRows& t : fixture.tables)
    if (t.map->table->name == table)
      for (const std::vector<db::Value>& row : t.rows) keys.push_back(row[0].asString());
  return keys;
}

constexpr formatbank::TDateTime kBirth{36000};

// A closed line round the square with its lower left corner at (x, y), and the contour in it.
void Cad4Square(formatbank::TCAD4Writer& w, int& line, int type, const std::string& ident, double x, double y,
                double side) {
  using formatbank::CAD4LinePoint;
  const CAD4LinePoint ring[] = {{1, x, y, 0, 0, 0},
                                {2, x + side, y, 0, 0, 0},
                                {3, x + side, y + side, 0, 0, 0},
                                {4, x, y + side, 0, 0, 0},
                                {1, x, y, 0, 0, 0}};
  ++line;
  w.PutLINE(0, line, 2, kBirth, formatbank::kNullDate, 4 * side, ring, 5);
  w.PutCONTUR(type, ident, x + side / 2, y + side / 2, kBirth, formatbank::kNullDate, &line, 1);
}

// The end of a layer block and its control block, which the readers ask for.
void EndLayer(formatbank::TBaseCadZemWriter& w, const char* name) {
  w.EndLAYER();
  w.StartControl(name);
  w.EndControl();
}

// The header of a CAD file of the settlement, of the dialect's version.
template <class Writer>
void CadHeader(Writer& w, double version) {
  w.StartHEADER();
  w.PutVERSION(version);
  // A ZEM file names its settlement by EKNM.
  if constexpr (std::is_same_v<Writer, RowWriter<formatbank::TZemWriter>>)
    w.PutEKNM(kEkatte);
  else
    w.PutEKATTE(kEkatte);
  w.PutNAME("Карта");
  w.PutPROGRAM("fixture");
  w.PutDATE(formatbank::TDateTime{45000});
  w.PutFIRM("Фирма");
  w.PutREFERENCE(0, 0);
  w.PutWINDOW(0, 0, 10000, 10000);
}

// A closed line round a square and its contour in a writer of lines without days (CAD3, CAD2),
// the contour named as the writer names it (a text, a number).
template <class Writer, class Id>
void PlainSquare(Writer& w, int& line, int type, const Id& id, double x, double y, double side) {
  const formatbank::LinePoint ring[] = {
      {1, x, y, 0}, {2, x + side, y, 0}, {3, x + side, y + side, 0}, {4, x, y + side, 0}, {1, x, y, 0}};
  ++line;
  w.PutLINE(0, line, 2, 4 * side, ring, 5);
  w.PutCONTUR(type, id, x + side / 2, y + side / 2, &line, 1);
}

// The CADASTER layer of the properties of a file that names them by their numbers: each land
// property a 100 m square in its slot, each building a 30 m one inside its land's; `of` gives a
// property row's whether it is a building and its slot.
template <class Writer, class Of>
void NumberedCadaster(Writer& w, int& line, const TableRows& properties, Of&& of) {
  w.StartLAYER("CADASTER");
  for (const std::vector<db::Value>& property : properties.rows) {
    const auto [building, slot] = of(property);
    const double x = 1000 + 200.0 * slot;
    if (building)
      PlainSquare(w, line, 1, property[0].asInt(), x + 10, 2010, 30);
    else
      PlainSquare(w, line, 2, property[0].asInt(), x, 2000, 100);
  }
  EndLayer(w, "CADASTER");
}

void WriteCad3(const Fixture& fixture, const std::string& path) {
  RowWriter<formatbank::TCAD3Writer> w(path, nullptr, nullptr);
  CadHeader(w, 3);
  w.PutCOORDTYPE(1970, "BGS2005");
  w.EndHEADER();
  int line = 0;
  const std::vector<std::string> land = Keys(fixture, "POZEML_IMOTI"), buildings = Keys(fixture, "SGRADI"),
                                 objects = Keys(fixture, "APARTS");
  const auto square = [&](int type, const std::string& ident, double x, double y, double side) {
    PlainSquare(w, line, type, ident, x, y, side);
  };
  w.StartLAYER("CADASTER");
  for (std::size_t i = 0; i < land.size(); ++i) square(2, land[i], 1000 + 200.0 * i, 2000, 100);
  for (std::size_t i = 0; i < buildings.size(); ++i) square(1, buildings[i], 1010 + 200.0 * i, 2010, 30);
  EndLayer(w, "CADASTER");
  w.StartLAYER("SHEMI");
  for (std::size_t i = 0; i < objects.size() && i < buildings.size(); ++i) {
    w.PutETAJ(buildings[i], 1);
    square(2, objects[i], 1012 + 200.0 * i, 2012, 10);
    w.PutENDET();
  }
  EndLayer(w, "SHEMI");
  for (const TableRows& table : fixture.tables) w.Rows(table);
  w.WriteFile();
}

void WriteCad2(const Fixture& fixture, const std::string& path) {
  RowWriter<formatbank::TCAD2Writer> w(path, nullptr, nullptr);
  CadHeader(w, 2);
  w.PutCOORDTYPE(1970, "BGS2005");
  w.EndHEADER();
  int line = 0;
  const auto square = [&](int type, std::int64_t number, double x, double y, double side) {
    PlainSquare(w, line, type, number, x, y, side);
  };
  // The land properties first, each building inside its own.
  NumberedCadaster(w, line, fixture.Table("IMOTI"), [](const std::vector<db::Value>& property) {
    const std::int64_t number = property[0].asInt();
    return std::pair(number % 100 != 0, static_cast<double>(number / 100 % 10));
  });
  w.StartLAYER("REGPLAN");
  const std::vector<std::vector<db::Value>>& contours = fixture.Table("REGCONTURI").rows;
  for (std::size_t i = 0; i < contours.size(); ++i) square(2, contours[i][0].asInt(), 1000 + 200.0 * i, 3000, 100);
  EndLayer(w, "REGPLAN");
  for (const TableRows& table : fixture.tables) w.Rows(table);
  w.WriteFile();
}

void WriteCad4(const Fixture& fixture, const std::string& path) {
  RowWriter<formatbank::TCAD4Writer> w(path, nullptr, nullptr);
  CadHeader(w, 4);
  w.PutCOORDTYPE(1970, "BGS2005", "");
  w.PutCONTENTS("ALLK");
  w.PutCOMMENT("");
  w.EndHEADER();
  int line = 0;
  // Each land property a 100 m square, its building a 30 m one inside, the building's object a
  // polygon of its floor.
  const std::vector<std::string> land = Keys(fixture, "POZEMLIMOTI"), buildings = Keys(fixture, "SGRADI"),
                                 objects = Keys(fixture, "APARTS");
  w.StartLAYER("CADASTER");
  for (std::size_t i = 0; i < land.size(); ++i) Cad4Square(w, line, 2, land[i], 1000 + 200.0 * i, 2000, 100);
  for (std::size_t i = 0; i < buildings.size(); ++i) Cad4Square(w, line, 1, buildings[i], 1010 + 200.0 * i, 2010, 30);
  // A geodetic point with its accuracies, and one nobody measured: none of them. Their numbers
  // are of seven digits and the largest a file holds.
  w.PutPOINT(1, 1234567, 1100, 2100, 10.5, 1, 0.01, 0.02, 2, 0.03, 4, 5, 1, 1, "", kBirth, formatbank::kNullDate);
  w.PutPOINT(1, 2147483646, 1150, 2100, 11.5, 1, kMissingReal, kMissingReal, 2, kMissingReal, kMissingInt, kMissingInt,
             kMissingInt, 0, "", kBirth, formatbank::kNullDate);
  EndLayer(w, "CADASTER");
  w.StartLAYER("REGPLAN");
  const std::vector<std::string> contours = Keys(fixture, "REGCONTURI");
  for (std::size_t i = 0; i < contours.size(); ++i) Cad4Square(w, line, 2, contours[i], 1000 + 200.0 * i, 3000, 100);
  EndLayer(w, "REGPLAN");
  w.StartLAYER("LESO");
  const std::vector<std::string> forest = Keys(fixture, "PODOTDELI");
  for (std::size_t i = 0; i < forest.size(); ++i) Cad4Square(w, line, 2, forest[i], 5000 + 200.0 * i, 2000, 100);
  EndLayer(w, "LESO");
  w.StartLAYER("SHEMI");
  for (std::size_t i = 0; i < objects.size() && i < buildings.size(); ++i) {
    w.PutETAJ(buildings[i], 1);
    Cad4Square(w, line, 2, objects[i], 1012 + 200.0 * i, 2012, 10);
    w.PutENDET();
  }
  EndLayer(w, "SHEMI");
  for (const TableRows& table : fixture.tables) w.Rows(table);
  w.WriteFile();
}

void WriteZem(const Fixture& fixture, const std::string& path) {
  RowWriter<formatbank::TZemWriter> w(path, nullptr, nullptr);
  CadHeader(w, 2);
  w.PutSCALE(1000);
  w.PutPLANDATE(formatbank::TDateTime{36000});
  w.PutPLANNOMER("12/3");
  w.PutPLANSIGN("ПР 7");
  w.PutCOORDTYPE(1970, "BGS2005");
  w.EndHEADER();
  int line = 0;
  // A property's slot its number (IDENTI), a building one of a building number (IDENTN); the
  // sub-compartments apart.
  NumberedCadaster(w, line, fixture.Table("IMOTI"), [](const std::vector<db::Value>& property) {
    return std::pair(property[3].asInt() != 0, static_cast<double>(property[2].asInt()));
  });
  w.StartLAYER("LESO");
  const std::vector<std::vector<db::Value>>& forest = fixture.Table("PODOTDELI").rows;
  for (std::size_t i = 0; i < forest.size(); ++i)
    PlainSquare(w, line, 2, forest[i][0].asInt(), 5000 + 200.0 * static_cast<double>(i), 2000, 100);
  EndLayer(w, "LESO");
  for (const TableRows& table : fixture.tables) w.Rows(table);
  w.WriteFile();
}

// The PAD4 writer: the CAD writer's header and table blocks over the PAD4 tables.
class Pad4Writer : public formatbank::TBaseCadZemWriter {
public:
  explicit Pad4Writer(const std::string& path) : TBaseCadZemWriter(path, nullptr, nullptr) {
    UseCadTables(formatbank::Pad4Tables());
  }
};

void WritePad4(const Fixture& fixture, const std::string& path) {
  RowWriter<Pad4Writer> w(path);
  w.StartHEADER();
  w.PutVERSION(4);
  w.PutEKATTE(kEkatte);
  w.PutNAME("Регистър");
  w.PutPROGRAM("fixture");
  w.PutDATE(formatbank::TDateTime{45000});
  w.EndHEADER();
  for (const TableRows& table : fixture.tables) w.Rows(table);
  w.WriteFile();
}

// A value of a point record as its line holds it: a real with three decimals, a day as
// dd.mm.yyyy, the reader's mark of none for an empty real inside the line.
std::string PointToken(const TableFieldDef& f, const db::Value& v) {
  if (f.kind == ValueKind::Date) {
    if (v.isNull()) return "01.01.0001";  // the format's empty date
    const calendar::CivilDate d = calendar::DateOfDay(static_cast<std::int64_t>(v.asDouble()));
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day, d.month, d.year);
    return text;
  }
  if (f.kind == ValueKind::Real)
    return formatbank::TBaseCadZemWriter::FixedReal(v.isNull() ? kMissingReal : v.asDouble());
  return std::to_string(v.isNull() ? std::int64_t{kMissingInt} : v.asInt());
}

// The line of a record: its letter (or name) and the values of `fields` in that order; the
// trailing empty values left out, an empty pair of dates too.
std::string RecordLine(const std::string& head, const TableRows& table, const std::vector<db::Value>& row,
                       std::initializer_list<const char*> fields) {
  std::vector<std::string> tokens;
  std::size_t kept = 0;
  for (const char* name : fields) {
    const std::size_t i = table.map->FieldIndex(name);
    const TableFieldDef& f = table.map->table->fields[i];
    if (f.kind == ValueKind::Date && std::string_view(name) == "BIRTH") {
      const db::Value& death = row[table.map->FieldIndex("DEATH")];
      if (row[i].isNull() && death.isNull()) continue;
    }
    if (f.kind == ValueKind::Date && std::string_view(name) == "DEATH" &&
        row[table.map->FieldIndex("BIRTH")].isNull() && row[i].isNull())
      continue;
    tokens.push_back(PointToken(f, row[i]));
    if (!row[i].isNull()) kept = tokens.size();
  }
  tokens.resize(kept);
  std::string line = head;
  for (const std::string& t : tokens) line += " " + t;
  return line + "\r\n";
}

// The type code of a point's name: the two of the generated types.
std::string TypeCode(const db::Value& type) { return type.asInt() == 12 ? "PT" : "TT"; }

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << cp1251::encode(text);
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// A KOR or KPT file: its head, then a line a point: its name (the type code, a hyphen, the number)
// and the values of `fields`.
void WritePointList(const Fixture& fixture, const std::string& path, const std::string& head,
                    std::initializer_list<const char*> fields) {
  std::string text = head;
  const TableRows& points = fixture.tables.front();
  for (const std::vector<db::Value>& row : points.rows)
    text += RecordLine(TypeCode(row[points.map->FieldIndex("TYPE")]) + "-" +
                           std::to_string(row[points.map->FieldIndex("NUMBER")].asInt()),
                       points, row, fields);
  WriteText(path, text);
}

// A closed line round the square of side 100 centred on (x, y), of the layer type and line class
// that bound a contour of its layer; the file holds y first.
std::string Q97Square(double x, double y, int layerType) {
  std::string text = "L 1 10 " + std::string(layerType == 1 ? "2" : "1") + " 0 " + std::to_string(layerType) + " 0\r\n";
  const double corners[][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, -50}};
  for (const auto& c : corners)
    text += formatbank::TBaseCadZemWriter::FixedReal(y + c[1]) + " " +
            formatbank::TBaseCadZemWriter::FixedReal(x + c[0]) + "\r\n";
  return text;
}

void WriteQ97(const Fixture& fixture, const std::string& path) {
  std::string text;
  const TableRows& markers = fixture.Table("MARKER");
  for (const std::vector<db::Value>& row : markers.rows) {
    text += Q97Square(row[markers.map->FieldIndex("X")].asDouble(), row[markers.map->FieldIndex("Y")].asDouble(),
                      static_cast<int>(row[markers.map->FieldIndex("LAYER")].asInt()));
    text += RecordLine("M", markers, row,
                       {"PREFIX", "DISTRICT", "PROPERTY", "BUILDING", "KIND", "Y", "X", "BIRTH", "DEATH", "LAYER"});
  }
  const TableRows& single = fixture.Table("V");
  for (const std::vector<db::Value>& row : single.rows)
    text += RecordLine("V", single, row, {"NUMBER", "CODE", "Y", "X", "BIRTH", "DEATH", "LAYER"});
  const TableRows& geodetic = fixture.Table("GEO");
  for (const std::vector<db::Value>& row : geodetic.rows)
    text += RecordLine(
        "G", geodetic, row,
        {"NUMBER", "CODE", "POINTCLASS", "HEIGHTCLASS", "Y", "X", "H", "MX", "MY", "MH", "BIRTH", "DEATH", "LAYER"});
  const TableRows& terrain = fixture.Table("T");
  for (const std::vector<db::Value>& row : terrain.rows)
    text += RecordLine("T", terrain, row, {"NUMBER", "Y", "X", "H", "BIRTH", "DEATH", "LAYER"});
  WriteText(path, text);
}

// The fields of a row line after "D ": split at the commas outside quotes.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

}  // namespace

void Write(const Fixture& fixture, const std::string& path) {
  if (std::string_view(fixture.map->name) == "CAD4") return WriteCad4(fixture, path);
  if (std::string_view(fixture.map->name) == "CAD3") return WriteCad3(fixture, path);
  if (std::string_view(fixture.map->name) == "CAD2") return WriteCad2(fixture, path);
  if (std::string_view(fixture.map->name) == "PAD4") return WritePad4(fixture, path);
  if (std::string_view(fixture.map->name) == "KOR")
    return WritePointList(fixture, path, "Points\r\nPAR KORSYS 2\r\nNo Y X\r\n",
                          {"SIGNCLASS", "Y", "X", "HEIGHTCLASS", "H", "MX", "MY", "NINTH", "MH"});
  if (std::string_view(fixture.map->name) == "KPT") return WritePointList(fixture, path, "Points\r\n", {"Y", "X", "H"});
  if (std::string_view(fixture.map->name) == "Q97") return WriteQ97(fixture, path);
  if (std::string_view(fixture.map->name) == "ZEM") return WriteZem(fixture, path);
  throw std::logic_error(std::string("no file layout of ") + fixture.map->name);
}

FileTables ReadTables(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text = cp1251::decode(std::string(std::istreambuf_iterator<char>(in), {}));
  FileTables tables;
  std::string table;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("TABLE ")) {
      table = line.substr(6);
      tables[table];
    } else if (line == "END_TABLE") {
      table.clear();
    } else if (!table.empty() && line.starts_with("D ")) {
      tables[table].push_back(Fields(std::string_view(line).substr(2)));
    }
  }
  return tables;
}

}  // namespace fixture_files
