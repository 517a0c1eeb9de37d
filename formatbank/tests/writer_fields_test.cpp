// The writers of every format against the readers' own field declarations: a fixture fills every
// field of every table with the widest value its declaration allows, the widest negative one and
// one with decimals; it is read through the format's reader into the format's writer, and what the
// writer wrote is read again. Neither read may say a word, and every field must come back as the
// first read took it. The visibility lists of RGO, which have no tables, are held to the same: the
// widest station and point numbers of every point type come back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formatbank/base_rgo_writer.h"
#include "formatbank/cad2_tables.h"
#include "formatbank/cad3_tables.h"
#include "formatbank/cad4_tables.h"
#include "formatbank/date_time.h"
#include "formatbank/tests/cad2_copier.h"
#include "formatbank/tests/cad3_copier.h"
#include "formatbank/tests/cad4_copier.h"
#include "formatbank/tests/cad_copier.h"
#include "formatbank/tests/point_recorders.h"
#include "formatbank/tests/test_files.h"
#include "formatbank/tests/zem_replay.h"
#include "formatbank/zem_tables.h"
#include "utils/mik.h"

namespace formatbank {
namespace writer_fields_test {

using Lines = std::vector<std::string>;

constexpr int kRows = 3;
constexpr TDateTime kDate{45000};  // 15.03.2023

// The text of a field in row `row` of the fixture: the widest positive value the field holds,
// the widest negative one, and a small one with the field's decimals.
std::string FieldText(const TableFieldDef& f, int row) {
  const auto nines = [](int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), '9'); };
  switch (f.kind) {
    case ValueKind::Integer: {
      // A field of ten digits and fewer reaches the callbacks in 32 bits, whose largest value
      // stands for a missing one.
      const bool wide = f.length > 10;
      if (row == 0) return wide || f.length < 10 ? nines(f.length) : std::to_string(INT_MAX - 1);
      if (row == 1) return f.length >= 2 ? "-" + nines(wide ? f.length - 1 : std::min(f.length - 1, 9)) : "0";
      return "7";
    }
    case ValueKind::Real: {
      // The whole part, the point and the decimals; the readers count the point also where
      // there are no decimals.
      const int whole = f.length - f.decimals - 1;
      const std::string fraction = f.decimals > 0 ? "." + nines(f.decimals) : "";
      if (row == 0) return nines(whole) + fraction;
      if (row == 1 && whole >= 2) return "-" + nines(whole - 1) + fraction;
      return f.decimals > 0 ? "0." + std::string(static_cast<std::size_t>(f.decimals - 1), '0') + "5" : "1";
    }
    case ValueKind::Text:
      return row == 0 ? "\"" + std::string(std::min<std::size_t>(f.length, 9), '7') + "\"" : "\"1\"";
    case ValueKind::Date: return FormatDate(kDate);
    case ValueKind::DateTime: return FormatDateTime(TDateTime{kDate.value + 0.5});
    case ValueKind::Boolean: return row == 1 ? "F" : "T";
    case ValueKind::RawText: return "1";
  }
  return {};
}

// The table blocks of the fixture, through the writer's own structure lines.
template <class Writer>
void WriteTables(Writer& w, std::span<const CadTableDef> tables) {
  for (const CadTableDef& t : tables) {
    w.StartTable(t.name);
    w.WriteLn("");
    for (int row = 0; row < kRows; ++row) {
      std::string line = "D ";
      for (std::size_t i = 0; i < t.count; ++i) line += (i ? "," : "") + FieldText(t.fields[i], row);
      w.WriteLn(line);
    }
    w.WriteLn("END_TABLE");
    w.WriteLn("");
  }
}

std::string ValueText(const Variant& v) {
  struct Show {
    std::string operator()(std::monostate) const { return "?"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const {
      char s[64];
      std::snprintf(s, sizeof s, "%.17g", d);
      return s;
    }
    std::string operator()(const std::string& s) const { return '"' + s + '"'; }
    std::string operator()(bool b) const { return b ? "T" : "F"; }
    std::string operator()(TDateTime d) const { return FormatDateTime(d); }
  };
  return std::visit(Show{}, v);
}

// A copier that also notes every row as its reader took it, field by field, and every error.
template <class Copier>
class Capturing : public Copier {
public:
  using Copier::Copier;
  Lines rows;
  Lines problems;

protected:
  void PreProcessTable(const std::string& name) override {
    table_ = name;
    Copier::PreProcessTable(name);
  }
  void PutTableData(int line) override {
    std::string row = table_ + ":";
    for (const TableElement& e : this->tableElements_) row += ' ' + e.name + '=' + ValueText(e.value);
    rows.push_back(row);
    Copier::PutTableData(line);
  }
  void PutError(int code, int line, int column, int severity) override {
    problems.push_back(std::to_string(code) + ' ' + std::to_string(line) + ':' + std::to_string(column) + '/' +
                       std::to_string(severity));
  }

private:
  std::string table_;
};

// The two reads: the fixture into the writer, and what the writer wrote.
struct Reads {
  Lines fixtureRows, fixtureProblems, writtenRows, writtenProblems;
};

template <class Copier>
void ReadInto(const std::string& from, const std::string& to, Lines& rows, Lines& problems) {
  Capturing<Copier> copier(from, to);
  copier.Execute();
  rows = copier.rows;
  problems = copier.problems;
}

template <class Writer, class Copier, class Header>
Reads CopyTables(const char* name, std::span<const CadTableDef> tables, Header header) {
  const std::string fixture = test::TempPath(std::string(name) + "_fixture");
  {
    Writer w(fixture, nullptr, nullptr);
    header(w);
    WriteTables(w, tables);
  }
  Reads r;
  const std::string written = test::TempPath(std::string(name) + "_written");
  ReadInto<Copier>(fixture, written, r.fixtureRows, r.fixtureProblems);
  ReadInto<Copier>(written, test::TempPath(std::string(name) + "_again"), r.writtenRows, r.writtenProblems);
  return r;
}

// A file of tables needs its header and a layer of one point with its control block before them.
template <class Writer>
void OnePointLayer(Writer& w) {
  w.StartLAYER("CADASTER");
  w.PutPOINT(1, 1, 10, 20, 0, 0, 0);
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMPOINTS(1);
  w.EndControl();
}

template <class Writer>
void CadHeader(Writer& w, double version) {
  test::WriteHeaderItems(w, version);
  w.PutCOORDTYPE(1, "BGS2005");
  w.EndHEADER();
  OnePointLayer(w);
}

Reads Cad2() {
  return CopyTables<TCAD2Writer, test::Cad2Copier>("cad2", Cad2Tables(), [](TCAD2Writer& w) { CadHeader(w, 2); });
}

Reads Cad3() {
  return CopyTables<TCAD3Writer, test::Cad3Copier>("cad3", Cad3Tables(), [](TCAD3Writer& w) { CadHeader(w, 3); });
}

Reads Cad4() {
  return CopyTables<TCAD4Writer, test::Cad4Copier>("cad4", Cad4Tables(), [](TCAD4Writer& w) {
    test::WriteHeaderItems(w, 4);
    w.PutCOORDTYPE(1, "BGS2005", "K3");
    w.PutCONTENTS("ALLK");
    w.PutCOMMENT("");
    w.EndHEADER();
    w.StartLAYER("CADASTER");
    w.PutPOINT(1, 1, 10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", kDate, kNullDate);
    w.EndLAYER();
    w.StartControl("CADASTER");
    w.PutNUMPOINTS(1);
    w.EndControl();
  });
}

Reads Zem() {
  return CopyTables<TZemWriter, test::ZemReplay>("zem", ZemTables(), [](TZemWriter& w) {
    w.StartHEADER();
    w.PutVERSION(2);
    w.PutEKNM(68134);
    test::WriteMapItems(w);
    w.PutSCALE(1000);
    w.PutPLANDATE(kDate);
    w.PutPLANNOMER("1");
    w.PutPLANSIGN("1");
    w.PutCOORDTYPE(1, "BGS2005");
    w.EndHEADER();
    OnePointLayer(w);
  });
}

// RGO: the widest numbers, of every type of the writer's table, as stations and as points seen,
// with every pair of flags; the rows are those of the reader's recording.
Reads Rgo() {
  const int types[] = {2, 9, 10, 12, 15, 21, 24, 25};
  const unsigned numbers[] = {0, 7, INT_MAX};
  const std::string path = test::TempPath("fields.rgo");
  Reads r;
  {
    TBaseRGOWriter w(path, nullptr, nullptr);
    w.PutHEADER("68134");
    for (const int type : types)
      for (const unsigned number : numbers) {
        std::vector<RGOVisPnt> seen;
        for (const int other : types)
          for (int flags = 0; flags < 4; ++flags)
            seen.push_back(RGOVisPnt{static_cast<int>(number), other, (flags & 1) != 0, (flags & 2) != 0});
        w.PutPOINT(number, type, seen);
        r.fixtureRows.push_back(test::RgoRecorder::Station(static_cast<int>(number), type, seen));
      }
  }
  const auto run = test::RunOn<test::RgoRecorder>(path);
  for (const std::string& e : run.events)
    if (e.starts_with("S ")) r.writtenRows.push_back(e);
  r.writtenProblems = run.errors;
  return r;
}

struct FormatCase {
  const char* name;
  std::function<Reads()> run;
  std::size_t rows;  // the rows of the fixture: every table of the format, or every station
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

std::size_t TableRows(std::span<const CadTableDef> tables) { return tables.size() * kRows; }

class WriterFieldsTest : public testing::TestWithParam<FormatCase> {};

TEST_P(WriterFieldsTest, EveryFieldComesBackAsItsDeclarationHoldsIt) {
  const Reads r = GetParam().run();
  // The fixture itself fits every declaration and every structure, CAD4's IMOTKATEG, whose key
  // names its table, included.
  Lines codes;
  for (const std::string& problem : r.fixtureProblems) codes.push_back(problem.substr(0, problem.find(' ')));
  EXPECT_EQ(codes, Lines{});
  EXPECT_EQ(r.fixtureRows.size(), GetParam().rows);
  // What the writer wrote draws no word of its own from the reader and gives back every value.
  EXPECT_EQ(r.writtenProblems, r.fixtureProblems);
  ASSERT_EQ(r.writtenRows.size(), r.fixtureRows.size());
  for (std::size_t i = 0; i < r.fixtureRows.size(); ++i) EXPECT_EQ(r.writtenRows[i], r.fixtureRows[i]);
}

INSTANTIATE_TEST_SUITE_P(Formats, WriterFieldsTest,
                         testing::Values(FormatCase{"CAD2", Cad2, TableRows(Cad2Tables())},
                                         FormatCase{"CAD3", Cad3, TableRows(Cad3Tables())},
                                         FormatCase{"CAD4", Cad4, TableRows(Cad4Tables())},
                                         FormatCase{"ZEM", Zem, TableRows(ZemTables())}, FormatCase{"RGO", Rgo, 24}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A value its field cannot hold is written as the field holds it, and the writer names it, with
// the rows, for the export's error list.
struct UnfitCase {
  const char* name;
  std::function<void(TZemWriter&)> write;
  std::string row;  // the last row written
  Lines losses;
  friend void PrintTo(const UnfitCase& c, std::ostream* os) { *os << c.name; }
};

class UnfitValueTest : public testing::TestWithParam<UnfitCase> {};

TEST_P(UnfitValueTest, IsWrittenAsItsFieldHoldsItAndNamed) {
  TZemWriter w(test::TempPath("unfit.zem"), nullptr, nullptr);
  GetParam().write(w);
  EXPECT_EQ(w.Lines().back(), GetParam().row);
  EXPECT_EQ(w.FieldLosses().Texts(), GetParam().losses);
  w.Discard();
}

std::string Repeated(const std::string& text, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += text;
  return s;
}

void Persons(TZemWriter& w, int nstate, int nulic, const std::string& name) {
  w.PutPERSONS("1", name, nstate, kMissingInt, kMissingInt, nulic, "", "", "", "", "", false, kMissingInt, "", "");
}
void Ownership(TZemWriter& w, double doci2) {
  w.PutSOBSTVENOST(1, 2, 0, 0, "1", kMissingInt, 1, doci2, kMissingReal, "", "", "", kNullDate, kNullDate);
}

const UnfitCase kUnfitCases[] = {
    {"WidestValuesFit",
     [](TZemWriter& w) {
       Persons(w, 99, -9999, std::string(35, 'A'));
       Ownership(w, 999.99);
     },
     "D 1,2,0,0,\"1\", ,1,999.99, ,\"\",\"\",\"\", , ",
     {}},
    {"TooWideNumbersAreLeftEmpty",
     [](TZemWriter& w) {
       Persons(w, 100, 1, "");
       Persons(w, -10, -99999, "");
     },
     "D \"1\",\"\", ,, , ,\"\",\"\",\"\",\"\",\"\",F, ,\"\",\"\"",
     {"Таблица PERSONS, колона NSTATE (S 2): стойността на 2 реда е по-голяма от допустимата за полето и не е изведена",
      "Таблица PERSONS, колона NULIC (L 5): стойността на 1 ред е по-голяма от допустимата за полето и не е изведена"}},
    {"MoreDecimalsAreRounded",
     [](TZemWriter& w) {
       Ownership(w, 1.004);
       Ownership(w, 1.5);
     },
     "D 1,2,0,0,\"1\", ,1,1.50, ,\"\",\"\",\"\", , ",
     {"Таблица SOBSTVENOST, колона DOCI2 (N 6 2): стойността на 1 ред има повече знаци след десетичната точка от "
      "полето и е закръглена"}},
    {"AWholePartTooWideIsLeftEmpty",
     [](TZemWriter& w) { Ownership(w, 1000); },
     "D 1,2,0,0,\"1\", ,1, , ,\"\",\"\",\"\", , ",
     {"Таблица SOBSTVENOST, колона DOCI2 (N 6 2): стойността на 1 ред е по-голяма от допустимата за полето и не е "
      "изведена"}},
    {"LongerTextsAreCutByCharacters",
     [](TZemWriter& w) { Persons(w, kMissingInt, kMissingInt, Repeated("Я", 36)); },
     "D \"1\",\"" + Repeated("Я", 35) + "\", ,, , ,\"\",\"\",\"\",\"\",\"\",F, ,\"\",\"\"",
     {"Таблица PERSONS, колона NAME (C 35): текстът на 1 ред е по-дълъг от полето и е съкратен"}},
    // Rows are counted per table: the changed text stands in the second row of PERSONS.
    {"TextsMikCannotHoldAreNamedWithTheirRow",
     [](TZemWriter& w) {
       Persons(w, kMissingInt, kMissingInt, WinToMik("акт № 12"));
       Ownership(w, 1);
       Persons(w, kMissingInt, kMissingInt, WinToMik("„x“"));
     },
     "D \"1\",\"\\\"x\\\"\", ,, , ,\"\",\"\",\"\",\"\",\"\",F, ,\"\",\"\"",
     {"Таблица PERSONS, колона NAME (C 35), ред 2: текстът \"„x“\" съдържа знаци, които кодовата таблица MIK "
      "няма, и е изведен с най-близките им"}},
};

INSTANTIATE_TEST_SUITE_P(Values, UnfitValueTest, testing::ValuesIn(kUnfitCases),
                         [](const testing::TestParamInfo<UnfitCase>& info) { return std::string(info.param.name); });

// A real rounded to its field's decimals: a half away from zero, and a decimal as written, not as
// binary holds it. DOCI2 is N 6 2, DOCAREA N 8 3.
struct RoundingCase {
  double doci2, docarea;
  const char* written;  // the two fields of the row
};

const RoundingCase kRoundingCases[] = {
    {3.125, 3.1255, "3.13,3.126"},      // exact halves in binary: printf gives the even 3.12
    {-3.125, -3.1255, "-3.13,-3.126"},  // a half away from zero below it too
    {2.675, 1.0005, "2.68,1.001"},      // held as 2.67499999... and 1.000499...
    {-2.675, -1.0005, "-2.68,-1.001"},  //
    {1.005, 0.0005, "1.01,0.001"},      // held as 1.00499999...
    {2.674, 2.6744, "2.67,2.674"},      // below a half
    {2.6751, 2.67451, "2.68,2.675"},    // above one
    {0.125, 1234.0625, "0.13,1234.063"},     {-0.001, -0.0004, "0.00,0.000"},  // nothing left: no sign
    {999.994, 9999.9994, "999.99,9999.999"},
};

TEST(FieldRounding, AHalfGoesAwayFromZeroAndADecimalRoundsAsWritten) {
  for (const RoundingCase& c : kRoundingCases) {
    TZemWriter w(test::TempPath("rounding.zem"), nullptr, nullptr);
    w.PutSOBSTVENOST(1, 2, 0, 0, "1", kMissingInt, 1, c.doci2, c.docarea, "", "", "", kNullDate, kNullDate);
    const std::string row = w.Lines().back();
    EXPECT_EQ("D 1,2,0,0,\"1\", ,1," + std::string(c.written) + ",\"\",\"\",\"\", , ", row) << c.doci2;
    w.Discard();
  }
}

TEST(FieldRounding, AValueThatRoundsPastItsFieldIsLeftEmpty) {
  TZemWriter w(test::TempPath("rounding.zem"), nullptr, nullptr);
  w.PutSOBSTVENOST(1, 2, 0, 0, "1", kMissingInt, 1, 999.995, kMissingReal, "", "", "", kNullDate, kNullDate);
  EXPECT_EQ("D 1,2,0,0,\"1\", ,1, , ,\"\",\"\",\"\", , ", w.Lines().back());
  EXPECT_EQ(Lines{"Таблица SOBSTVENOST, колона DOCI2 (N 6 2): стойността на 1 ред е по-голяма от допустимата за полето "
                  "и не е изведена"},
            w.FieldLosses().Texts());
  w.Discard();
}

// A changed text is said at its row of its table, counted per table; a count of rows is of no one row.
TEST(FieldLossWarnings, NameTheirTableAndTheRowOfAChangedText) {
  static constexpr TableFieldDef kName{"NAME", 'C', 10, 0, 0, nullptr, ValueKind::Text, false};
  static constexpr TableFieldDef kArea{"AREA", 'N', 6, 2, 0, nullptr, ValueKind::Real, false};
  TFieldLosses losses;
  losses.StartRow("IMOTI");
  losses.StartRow("PERSONS");
  losses.StartRow("IMOTI");
  losses.AddReplaced("IMOTI", kName, "x");
  losses.Add("IMOTI", kArea, Unfit::TooWide);
  losses.StartRow("PERSONS");
  losses.AddReplaced("PERSONS", kName, "y");
  std::vector<std::pair<std::string, int>> said;
  for (const TFieldLosses::Said& s : losses.Warnings()) said.emplace_back(s.table, s.row);
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"IMOTI", 2}, {"IMOTI", 0}, {"PERSONS", 2}}), said);
  std::vector<std::string> texts;
  for (const TFieldLosses::Said& s : losses.Warnings()) texts.push_back(s.text);
  EXPECT_EQ(losses.Texts(), texts);
  EXPECT_TRUE(texts.front().starts_with("Таблица IMOTI, колона NAME (C 10), ред 2: ")) << texts.front();
}

}  // namespace writer_fields_test
}  // namespace formatbank
