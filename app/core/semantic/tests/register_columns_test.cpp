// The column tables of the cadastre's and the PAD database's registers against the tables they fill:
// every column of a register's table is carried by exactly one of its mappings or named here as one
// that no record carries, and a row read into a record and written back gives the same values,
// column by column.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/pad/pad_columns.h"
#include "app/core/semantic/pad/pad_tables.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"

namespace register_columns_test {

// One column table of a register, with its record type hidden: `copy` reads the row `from` stands on
// into a record and writes the record into the pending row of `to`.
struct Mapping {
  std::vector<std::string> columns;
  std::function<void(db::Table& from, db::Table& to)> copy;
};

template <class Record>
Mapping mapping(const semantic::Columns<Record>& columns) {
  Mapping m;
  for (const semantic::Column<Record>& c : columns) m.columns.emplace_back(c.name);
  m.copy = [&columns](db::Table& from, db::Table& to) {
    Record record;
    semantic::readRow(from, columns, record);
    semantic::writeRow(to, columns, record);
  };
  return m;
}

struct Register {
  const semantic::TableDef& table;
  std::vector<Mapping> mappings;
  // The key, the links a register sets itself, and the columns only other programs or the exchange
  // formats fill.
  std::set<std::string> outsideRecords;
};

const semantic::TableDef& padTable(const std::string& name) {
  for (const semantic::TableDef& t : semantic::padTables())
    if (t.name == name) return t;
  throw std::out_of_range("no PAD table " + name);
}

std::vector<Register> registers() {
  using namespace semantic;
  return {
      {cadastreTable("IMOTI"),
       {mapping(imotNumberColumns()), mapping(imotAreaColumns()), mapping(imotCommonColumns()),
        mapping(imotLandColumns()), mapping(imotBuildingColumns()), mapping(imotObjectColumns())},
       {"ID", "GR_ID", "ENDDOC", "FULLADDR", "DATATYPE", "NNTYPE", "PROIZHOD", "FLINE"}},
      {cadastreTable("DOCS"), {mapping(docColumns())}, {"ID", "FLINE"}},
      {cadastreTable("OGR"), {mapping(ogrColumns())}, {"ID", "FLINE"}},
      {cadastreTable("SERVITUTI"), {mapping(servitutColumns())}, {"ID", "FLINE"}},
      {cadastreTable("Persons"), {mapping(personColumns())}, {"ID"}},
      {cadastreTable("PRAVA"), {mapping(pravoColumns())}, {"ID", "FLINE"}},
      {cadastreTable("GEOSETS"), {mapping(geosetColumns())}, {"ID", "GR_ID"}},
      {cadastreTable("Zapovedi"), {mapping(zapovedColumns())}, {"ID"}},
      {cadastreTable("HISTORY"), {mapping(historyColumns()), mapping(historyDayColumns())}, {"ID", "REGDOC", "ZEN"}},
      {cadastreTable("Mestnosti"), {mapping(localityColumns())}, {"ID"}},
      {cadastreTable("Ulici"), {mapping(streetColumns())}, {"ID"}},
      {cadastreTable("Izdateli"), {mapping(issuerColumns())}, {"ID"}},
      {padTable("IZDATELI"), {mapping(padIzdatelColumns())}, {"ID"}},
      {padTable("ULIC"), {mapping(padUlicaColumns())}, {"ID"}},
      {padTable("ADDRESS"), {mapping(padAddressColumns())}, {"ID"}},
      {padTable("IMOTI"), {mapping(padImotColumns())}, {"ID"}},
      {padTable("SGRADI"), {mapping(padSgradaColumns())}, {"ID"}},
      {padTable("APARTS"), {mapping(padApartColumns())}, {"ID"}},
      {padTable("PERSONS"), {mapping(padPersonColumns())}, {"ID"}},
      {padTable("IM_OWN"), {mapping(padImOwnerColumns())}, {}},
      {padTable("AP_OWN"), {mapping(padApOwnerColumns())}, {}},
  };
}

// A value of the column's type that no other column of the row has and no "none" marker is.
db::Value distinctValue(const db::FieldDef& field, int position) {
  switch (field.type) {
    case db::FieldType::Boolean: return db::Value(true);
    case db::FieldType::Float: return db::Value(100 + position + 0.25);
    case db::FieldType::Date: return db::Value(40000.0 + position);
    case db::FieldType::String:
      return field.size < 3 ? db::Value(std::string(1, static_cast<char>('a' + position)))
                            : db::Value("v" + std::to_string(position));
    default: return db::Value(100 + position);
  }
}

class RegisterColumnsTest : public SemanticTest {};

TEST_F(RegisterColumnsTest, EveryColumnOfARegisterIsMappedOnceOrNamedAsOutsideTheRecords) {
  for (const Register& r : registers()) {
    SCOPED_TRACE(r.table.name);
    std::map<std::string, int> mapped;
    for (const Mapping& m : r.mappings)
      for (const std::string& c : m.columns) ++mapped[c];
    for (const db::FieldDef& field : r.table.fields) {
      const bool outside = r.outsideRecords.count(field.name) > 0;
      EXPECT_EQ(mapped[field.name] + (outside ? 1 : 0), 1) << field.name;
      mapped.erase(field.name);
    }
    for (const auto& [name, count] : mapped) ADD_FAILURE() << name << ": no column of the table";
  }
}

TEST_F(RegisterColumnsTest, ARowReadIntoItsRecordAndWrittenBackIsTheSameRow) {
  int made = 0;
  for (const Register& r : registers()) {
    SCOPED_TRACE(r.table.name);
    // A database of its own: the PAD tables share names with the cadastre's.
    const std::string dir = folder(std::to_string(++made));
    std::filesystem::create_directories(dir);
    auto database = db::Database::open(dir);
    database->connection().createHandle();
    semantic::checkTable(*database, r.table, true);
    const auto& fields = r.table.fields;
    db::Table from(database, r.table.name);
    from.open();
    from.append();
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
      if (fields[i].type != db::FieldType::AutoInc) from.fieldByName(fields[i].name).set(distinctValue(fields[i], i));
    from.post();
    for (const Mapping& m : r.mappings) {
      db::Table to(database, r.table.name);
      to.open();
      to.append();
      m.copy(from, to);
      for (const std::string& c : m.columns) {
        EXPECT_FALSE(to.fieldByName(c).isNull()) << c;
        EXPECT_EQ(to.fieldByName(c).displayText(), from.fieldByName(c).displayText()) << c;
      }
      to.cancel();
    }
  }
}

}  // namespace register_columns_test
