// A file's table row through its column map into register records: each rule from the file's
// value into the register's, the reader's missing values as empty ones, the members the map does
// not carry by value left as they were, and the faults of a row or a map that do not agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/import/mapped_record.h"
#include "app/core/import/table_records.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "formatbank/cad2_tables.h"
#include "formatbank/cad3_tables.h"
#include "formatbank/cad4_tables.h"
#include "formatbank/date_time.h"
#include "formatbank/zem_tables.h"
#include "utils/mik.h"
#include "utils/missing_values.h"

namespace mapped_record_test {

using mapped_record::FileRow;
using mapped_record::TableAt;

const column_maps::TableMap& Zem(int table) { return TableAt(column_maps::ZemMap(), formatbank::ZemTables(), table); }
const column_maps::TableMap& Cad3(int table) {
  return TableAt(column_maps::Cad3Map(), formatbank::Cad3Tables(), table);
}

double Day(int year, int month, int day) { return formatbank::EncodeDate(year, month, day)->value; }

TEST(MappedRecord, TheReadersMissingValuesAreEmpty) {
  EXPECT_TRUE(mapped_record::FileValue(kMissingInt).isNull());
  EXPECT_TRUE(mapped_record::FileValue(std::int64_t{kMissingInt}).isNull());
  EXPECT_TRUE(mapped_record::FileValue(kMissingReal).isNull());
  EXPECT_TRUE(mapped_record::FileValue(formatbank::kNullDate).isNull());
  EXPECT_TRUE(mapped_record::FileValue(PartVals::StateVal<bool>()).isNull());
  EXPECT_EQ(0, mapped_record::FileValue(0).asInt());
  EXPECT_EQ(12345678901LL, mapped_record::FileValue(std::int64_t{12345678901LL}).asInt());
  EXPECT_EQ(2.5, mapped_record::FileValue(2.5).asDouble());
  EXPECT_EQ("", mapped_record::FileValue(std::string()).asString());
  EXPECT_FALSE(mapped_record::FileValue(PartVals::StateVal<bool>(false)).isNull());
  EXPECT_EQ(Day(2001, 2, 3), mapped_record::FileValue(formatbank::TDateTime{Day(2001, 2, 3)}).asDouble());
}

// A ZEM building row: the same values, a code, and the year of a date.
TEST(MappedRecord, ABuildingRowTakesEachColumnByItsRule) {
  const struct {
    int constr, func, god, et, et1;
    std::int32_t wantConstr, wantFunc;
    double wantGod;
    std::int32_t wantEt, wantEt1;
  } cases[] = {
      {2, 7, 1990, 4, 1, 2, 7, Day(1990, 1, 1), 4, 1},
      // Empty columns are the values a null register column reads as.
      {kMissingInt, kMissingInt, kMissingInt, kMissingInt, kMissingInt, 0, 0, 0, 0, 0},
      // The code 0 is none; a year 0 or one no date has is none.
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {1, 1, 10000, -1, 2, 1, 1, 0, -1, 2},
  };
  for (const auto& c : cases) {
    TSDImotSgradaData r;
    r.legal = 9;  // not of the table: stays
    r.addrnum = "5";
    FileRow(Zem(formatbank::zemSGRADI), 1, 2, 3, c.constr, c.func, c.god, c.et, c.et1)
        .Fill(semantic::imotBuildingColumns(), r)
        .Fill(semantic::imotCommonColumns(), r);
    EXPECT_EQ(c.wantConstr, r.constr) << c.constr;
    EXPECT_EQ(c.wantFunc, r.func) << c.func;
    EXPECT_EQ(c.wantGod, r.god) << c.god;
    EXPECT_EQ(c.wantEt, r.et) << c.et;
    EXPECT_EQ(c.wantEt1, r.et1) << c.et1;
    EXPECT_EQ(9, r.legal);
    EXPECT_EQ("5", r.addrnum) << "the table carries no address";
    // The number is the format's own.
    EXPECT_EQ(0, r.identm);
  }
}

// A ZEM property row: MIK texts, decares and the codes of a land property.
TEST(MappedRecord, APropertyRowConvertsItsTextsAndArea) {
  TSDImotPozemlenData r;
  r.addrblok = "Б";
  const FileRow file(Zem(formatbank::zemIMOTI), 7, 1, 2, 0, 3, kMissingInt, 5, 12, WinToMik("12А"), WinToMik("стар"),
                     1.25);
  file.Fill(semantic::imotCommonColumns(), r).Fill(semantic::imotLandColumns(), r);
  EXPECT_EQ("12А", r.addrnum);
  EXPECT_EQ("стар", r.oldident);
  EXPECT_DOUBLE_EQ(1250.0, r.docarea);
  EXPECT_EQ(3, r.vidt);
  EXPECT_EQ(0, r.ntp);
  EXPECT_EQ("Б", r.addrblok) << "no column of the table";
  EXPECT_EQ(0, r.vids) << "the kind of ownership is the format's own";
  EXPECT_EQ(12, file["NULIC"].asInt());
  EXPECT_TRUE(file["NTP"].isNull());
}

// A ZEM land row: a flag that states a value either way, and days that stay empty when missing.
TEST(MappedRecord, ALandRowKeepsAFalseFlagAndEmptyDays) {
  const struct {
    bool vavod;
    formatbank::TDateTime registered;
    bool wantDay;
  } cases[] = {{true, {Day(2004, 5, 6)}, true}, {false, formatbank::kNullDate, false}};
  for (const auto& c : cases) {
    TSDImotPozemlenData r;
    r.regdate = OptionalDate(1.0);
    FileRow(Zem(formatbank::zemZEMIMOTI), 1, 2, 0, 3, kMissingInt, std::string("4"), std::string(), c.vavod,
            c.registered, formatbank::kNullDate, kMissingReal, kMissingReal, std::string(), std::string(), kMissingInt,
            std::string("2"))
        .Fill(semantic::imotLandColumns(), r)
        .Fill(semantic::imotCommonColumns(), r);
    EXPECT_EQ(3, r.kat);
    EXPECT_EQ(0, r.wtype);
    ASSERT_FALSE(r.vavod.IsEmpty());
    EXPECT_EQ(c.vavod, r.vavod.Value());
    EXPECT_EQ(c.wantDay, !r.regdate.IsEmpty());
    if (c.wantDay) {
      EXPECT_EQ(c.registered.value, r.regdate.Value());
    }
    EXPECT_TRUE(r.enddate.IsEmpty());
    EXPECT_EQ(0, r.zakon) << "ZAKON is the format's own";
  }
}

// A CAD3 object row: a text of the file in MIK into the note, the area as it stands.
TEST(MappedRecord, AnObjectRowFillsTheObjectAndItsAddress) {
  TSDImotApData r;
  r.comment = "стара";
  FileRow(Cad3(formatbank::cad3APARTS), std::string("1.2.3.4"), 11, 3, WinToMik("7"), WinToMik("Б"), WinToMik("А"),
          std::string("2"), WinToMik("15"), 64.5, 2, WinToMik("бележка"), kMissingInt)
      .Fill(semantic::imotObjectColumns(), r)
      .Fill(semantic::imotCommonColumns(), r);
  EXPECT_EQ(11, r.prednaz);
  EXPECT_EQ(2, r.bret);
  EXPECT_EQ("7|Б|А|15|бележка", r.addrnum + "|" + r.addrblok + "|" + r.addrvhod + "|" + r.addrap + "|" + r.comment);
  EXPECT_DOUBLE_EQ(64.5, r.docarea);
}

// A CAD2 contour row: the numbers of the contour, and an empty one as 0 rather than the reader's
// missing integer.
TEST(MappedRecord, AContourRowTakesItsNumbers) {
  TSDRegConturiData r;
  r.comment = "х";
  FileRow(TableAt(column_maps::Cad2Map(), formatbank::Cad2Tables(), formatbank::cad2REGCONTURI),
          std::int64_t{12345678901LL}, 1, kMissingInt, 3, 4, 12)
      .Fill(semantic::regConturColumns(), r);
  EXPECT_EQ("1|0|3|4", std::to_string(r.otr) + "|" + std::to_string(r.nzastr) + "|" + std::to_string(r.hzastr) + "|" +
                           std::to_string(r.codmer));
  EXPECT_EQ(0, r.regzap) << "the order is a link the format resolves";
  EXPECT_EQ(0, r.regnum) << "the number is the format's own";
  EXPECT_EQ("х", r.comment);
}

// A ZEM owner row: its texts in MIK, its settlement and floor as the register holds them.
TEST(MappedRecord, AnOwnerRowTakesItsAddress) {
  const struct {
    int ekatte;
    const char* floor;
    const char* wantEkatte;
    std::int32_t wantFloor;
  } cases[] = {{68134, "3", "68134", 3}, {0, " 12 ", "", 12}, {kMissingInt, "партер", "", 0}, {5, "", "5", 0}};
  for (const auto& c : cases) {
    TSDPersonData r;
    r.tel = "02 1";
    FileRow(Zem(formatbank::zemPERSONS), WinToMik("7001011234"), WinToMik("Иван"), 100,
            table_records::SettlementText(c.ekatte), 1000, 7, WinToMik("5А"), WinToMik("Б"), WinToMik("В"),
            table_records::Floor(WinToMik(c.floor)), WinToMik("9"), true, 2, WinToMik("в1"), WinToMik("ул. Витоша 5"))
        .Fill(semantic::personColumns(), r);
    EXPECT_EQ(c.wantEkatte, r.eknm) << c.ekatte;
    EXPECT_EQ(c.wantFloor, r.addret) << c.floor;
    EXPECT_EQ("7001011234|Иван|5А|Б|В|9|в1|ул. Витоша 5", r.person + "|" + r.name + "|" + r.addrnum + "|" + r.addrblok +
                                                              "|" + r.addrvhod + "|" + r.addrap + "|" + r.vnum + "|" +
                                                              r.fulladdr);
    EXPECT_EQ(1000, r.zip);
    EXPECT_EQ(2, r.subtype);
    EXPECT_TRUE(r.dead);
    EXPECT_EQ(0, r.ulic) << "the street is a link the format resolves";
    EXPECT_EQ("02 1", r.tel) << "no column of the table";
  }
}

const column_maps::TableMap& Cad4(int table) {
  return TableAt(column_maps::Cad4Map(), formatbank::Cad4Tables(), table);
}

// Where two columns of a row carry one register column, the first gives it, empty or not: the
// second is the format's copy (an order's BEG_DATE of its DATAZAP, a right's END_DATE of its SROK).
TEST(MappedRecord, TheFirstOfTwoColumnsOfOneRegisterColumnGivesIt) {
  const struct {
    formatbank::TDateTime date, begin;
    double want;
  } cases[] = {{{Day(2001, 2, 3)}, {Day(2005, 1, 1)}, Day(2001, 2, 3)},
               {formatbank::kNullDate, {Day(2005, 1, 1)}, 0},
               {{Day(2001, 2, 3)}, formatbank::kNullDate, Day(2001, 2, 3)}};
  for (const auto& c : cases) {
    TSDCadZapovedData order;
    order.zapdate = 1;  // of the table: rewritten
    FileRow(Cad4(formatbank::cad4ZAPOVEDI), 7, WinToMik("З-7"), c.date, kMissingInt, c.begin, formatbank::kNullDate)
        .Fill(semantic::zapovedColumns(), order);
    EXPECT_EQ(c.want, order.zapdate) << c.date.value << " " << c.begin.value;
    EXPECT_EQ("З-7", order.zapnum);
  }
}

// The columns a row holds a value in that the map does not carry: a blank text or a missing number
// is nothing held.
TEST(MappedRecord, TheColumnsNotCarriedThatHoldAValueAreNamed) {
  const struct {
    std::string partida;
    int godcad, godreg;
    std::vector<std::string> held;
  } cases[] = {{"12/3", 2005, kMissingInt, {"PARTIDA", "GODCAD"}},
               {" ", 2005, 2006, {"GODCAD", "GODREG"}},
               {"", kMissingInt, kMissingInt, {}},
               {"", 0, kMissingInt, {"GODCAD"}}};
  for (const auto& c : cases) {
    const FileRow row(Cad4(formatbank::cad4POZEMLIMOTI), "1.1", 1, 1, 10, 2100, 2100, kMissingInt, c.partida,
                      kMissingInt, "", PartVals::StateVal<int>(), "", c.godcad, c.godreg, kMissingInt, 1, 3, 1,
                      PartVals::StateVal<bool>(true), formatbank::kNullDate, formatbank::kNullDate);
    std::vector<std::string> held;
    for (const column_maps::ColumnRow* column : row.HeldNotCarried()) held.push_back(column->field->name);
    EXPECT_EQ(c.held, held) << "'" << c.partida << "' " << c.godcad << " " << c.godreg;
  }
}

TEST(MappedRecord, ARowOfAnotherLengthThanItsTableIsAFault) {
  EXPECT_THROW(FileRow(Zem(formatbank::zemSGRADI), 1, 2, 3), std::logic_error);
  EXPECT_THROW(FileRow(Zem(formatbank::zemSGRADI), 1, 2, 3, 4, 5, 6, 7, 8, 9), std::logic_error);
}

// Every map stands in its format's table order, so a table is found by its place.
TEST(MappedRecord, EveryMapHoldsItsFormatsTablesInOrder) {
  const struct {
    const column_maps::FormatMap& map;
    std::span<const formatbank::CadTableDef> tables;
  } formats[] = {{column_maps::ZemMap(), formatbank::ZemTables()},
                 {column_maps::Cad2Map(), formatbank::Cad2Tables()},
                 {column_maps::Cad3Map(), formatbank::Cad3Tables()},
                 {column_maps::Cad4Map(), formatbank::Cad4Tables()}};
  for (const auto& f : formats) {
    ASSERT_EQ(f.tables.size(), f.map.tables.size()) << f.map.name;
    for (std::size_t i = 0; i < f.tables.size(); ++i)
      EXPECT_EQ(&f.tables[i], TableAt(f.map, f.tables, static_cast<int>(i)).table) << f.map.name << " " << i;
    EXPECT_THROW(TableAt(f.map, f.tables, static_cast<int>(f.tables.size())), std::logic_error) << f.map.name;
    // A table list the map was not made from.
    EXPECT_THROW(TableAt(f.map, f.tables.subspan(1), 0), std::logic_error) << f.map.name;
  }
}

}  // namespace mapped_record_test
