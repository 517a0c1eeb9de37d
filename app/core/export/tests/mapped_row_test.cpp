// The forms the column maps give a format column where its declaration alone does not say it: a
// text column's integer code in quotes, a blank for none and for one too wide; an EKATTE code as a
// blank and five digits at least, nothing for none, from a number or from the register's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/mapped_row.h"
#include "formatbank/field_fit.h"
#include "formatbank/writer_output.h"

namespace mapped_row_test {

using column_maps::Form;

struct Case {
  const char* name;
  formatbank::TableFieldDef field;
  Form form;
  db::Value value;
  const char* written;
  bool lost;
};

const formatbank::TableFieldDef kCode{"TYPE", 'C', 2, 0, 2, nullptr, formatbank::ValueKind::Text, false};
const formatbank::TableFieldDef kEkatte{"ADDEKNM", 'L', 5, 0, 2, nullptr, formatbank::ValueKind::Integer, false};

const Case kCases[] = {
    {"a quoted code", kCode, Form::QuotedCode, db::Value(5), "\"5\"", false},
    {"no quoted code", kCode, Form::QuotedCode, db::Value(), " ", false},
    {"a quoted code too wide", kCode, Form::QuotedCode, db::Value(123), " ", true},
    {"the same code as text", kCode, Form::Declared, db::Value(5), "\"5\"", false},
    {"no text", kCode, Form::Declared, db::Value(), "\"\"", false},
    {"an EKATTE held as text", kEkatte, Form::Eknm, db::Value("68134"), " 68134", false},
    {"a short EKATTE", kEkatte, Form::Eknm, db::Value(7), " 00007", false},
    {"the EKATTE 0", kEkatte, Form::Eknm, db::Value(0), " 00000", false},
    {"no EKATTE", kEkatte, Form::Eknm, db::Value(), "", false},
    {"an empty EKATTE text", kEkatte, Form::Eknm, db::Value(""), "", false},
    {"an EKATTE too wide", kEkatte, Form::Eknm, db::Value(1234567), " ", true},
};

TEST(MappedRowTest, EachFormWritesItsColumnsValue) {
  formatbank::TWriterOutput blank;
  blank.emplace_back();
  const std::string end(blank.Pending());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const formatbank::CadTableDef table{"T", &c.field, 1};
    column_maps::TableMap map{&table, {}};
    column_maps::ColumnRow row;
    row.field = &c.field;
    row.rule = column_maps::Rule::Own;
    row.form = c.form;
    map.rows.push_back(row);
    mapped_row::MappedRow file(map);
    file.Set(c.field.name, c.value);
    formatbank::TWriterOutput out;
    formatbank::TFieldLosses losses;
    mapped_row::WriteCells(out, losses, table, file.Cells());
    EXPECT_EQ("D " + std::string(c.written) + end, out.Pending());
    EXPECT_EQ(c.lost, !losses.Empty());
  }
}

}  // namespace mapped_row_test
