// The CAD4 tables: rows checked against the expected structures and delivered to their typed
// callbacks, the faults of values, rows, structures and blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatbank/cad4_tables.h"
#include "formatbank/tests/cad4_recorder.h"

namespace formatbank {
namespace cad4_tables_test {

using test::ReadCad4;
using Lines = std::vector<std::string>;

const char* const kHead =
    "HEADER\nVERSION 4\nEKATTE 1\nNAME n\nPROGRAM p\nDATE 1.1.2000\nFIRM f\nREFERENCE 1 2\nWINDOW 1 2 3 4\n"
    "COORDTYPE 1,S\nCONTENTS ALLK\nCOMMENT c\nEND_HEADER\nLAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\n"
    "END_CONTROL\n";
constexpr int kHeadLines = 17;

// A table block as the writer declares it, with its rows.
std::string Block(const std::string& name, const std::string& rows) {
  std::string text = "TABLE " + name + '\n';
  const std::vector<std::string> lines = CadTemplateLines(Cad4Tables());
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(name + '=', 0) == 0)
      for (std::size_t k = i + 1; k < lines.size() && !lines[k].empty(); ++k) text += lines[k] + '\n';
  return text + rows + "END_TABLE\n";
}

// The table events and the errors of a file of these blocks.
struct TableRun {
  Lines events;
  Lines errors;
};

TableRun ReadTables(const std::string& blocks) {
  const test::Cad4Run run = ReadCad4(kHead + blocks);
  TableRun out{{}, run.errors};
  bool in = false;
  for (const std::string& e : run.events) {
    if (in && e != "PostProcess") out.events.push_back(e);
    if (e.rfind("PostProcessControl", 0) == 0) in = true;
  }
  return out;
}

std::string Line(int blockLine) { return std::to_string(kHeadLines + blockLine); }

TEST(Cad4TablesTest, RowsAndTheirValues) {
  struct Case {
    std::string blocks;
    Lines events;
    Lines errors;
  };
  const std::string poz = "\"1.2\",1,2,3,4,5,6,\"P\",7,\"N\",\"K\",\"PC\",1998,1999,8,9,10,1,";
  const Case cases[] = {
      // The trailing comma stands for the missing END_DATE; the row's line is counted from 0.
      {Block("MESTNOSTI", "D 12,\"Ливада\",1.1.2000,\n"),
       {"PreProcessTable \"MESTNOSTI\"", "MESTNOSTI 12 \"Ливада\" 01.01.2000 null @22",
        "PostProcessTable \"MESTNOSTI\""},
       {}},
      // A year of five digits is the last year, though the date before it has the same first text.
      {Block("MESTNOSTI", "D 1,\"A\",1.1.2000,1.1.20001\nD 2,\"B\",01.01.2000,1.1.123456789012\n"),
       {"PreProcessTable \"MESTNOSTI\"", "MESTNOSTI 1 \"A\" 01.01.2000 01.01.9999 @22",
        "MESTNOSTI 2 \"B\" 01.01.2000 01.01.9999 @23", "PostProcessTable \"MESTNOSTI\""},
       {}},
      {Block("MESTNOSTI", "D 3,\"C\",123456789012.1.2000,\n"),
       {"PreProcessTable \"MESTNOSTI\"", "MESTNOSTI 3 \"C\" null null @22", "PostProcessTable \"MESTNOSTI\""},
       {"103 23:9/1"}},
      // A year is 30 December of that year.
      {Block("MESTNOSTI", "D 1,\"A\",1998,0.0.0\n"),
       {"PreProcessTable \"MESTNOSTI\"", "MESTNOSTI 1 \"A\" 30.12.1998 null @22", "PostProcessTable \"MESTNOSTI\""},
       {}},
      {Block("POZEMLIMOTI", "D " + poz + "T,1.1.2000,\nD " + poz + "F,,\nD " + poz + ",,\nD " + poz + "Y,,\n"),
       {"PreProcessTable \"POZEMLIMOTI\"",
        "POZEMLIMOTI \"1.2\" 1 2 3 4 5 6 \"P\" 7 \"N\" \"K\" \"PC\" 1998 1999 8 9 10 1 T 01.01.2000 null @39",
        "POZEMLIMOTI \"1.2\" 1 2 3 4 5 6 \"P\" 7 \"N\" \"K\" \"PC\" 1998 1999 8 9 10 1 F null null @40",
        // An empty or refused flag is not stated.
        "POZEMLIMOTI \"1.2\" 1 2 3 4 5 6 \"P\" 7 \"N\" \"K\" \"PC\" 1998 1999 8 9 10 1 ? null null @41",
        "POZEMLIMOTI \"1.2\" 1 2 3 4 5 6 \"P\" 7 \"N\" \"K\" \"PC\" 1998 1999 8 9 10 1 ? null null @42",
        "PostProcessTable \"POZEMLIMOTI\""},
       {"103 " + Line(26) + ":59/1"}},
      // An unquoted key text is kept; a word in an integer key rejects the row.
      {Block("POZEMLIMOTI", "D 15,1,2,3,4,5,6,\"P\",7,\"N\",\"K\",\"PC\",1998,1999,8,9,10,1,T,,\n"),
       {"PreProcessTable \"POZEMLIMOTI\"",
        "POZEMLIMOTI \"15\" 1 2 3 4 5 6 \"P\" 7 \"N\" \"K\" \"PC\" 1998 1999 8 9 10 1 T null null @39",
        "PostProcessTable \"POZEMLIMOTI\""},
       {"123 " + Line(23) + ":3/1"}},
      {Block("MESTNOSTI", "D x,\"A\",,\n"),
       {"PreProcessTable \"MESTNOSTI\"", "PostProcessTable \"MESTNOSTI\""},
       {"103 " + Line(6) + ":3/1", "136 " + Line(6) + ":3/2"}},
      // Twenty values without a trailing comma.
      {Block("POZEMLIMOTI", "D " + poz.substr(0, poz.size() - 1) + ",T\n"),
       {"PreProcessTable \"POZEMLIMOTI\"", "PostProcessTable \"POZEMLIMOTI\""},
       {"103 " + Line(23) + ":59/2", "139 " + Line(23) + ":0/2"}},
      // An empty key is no fault.
      {Block("MESTNOSTI", "D ,\"A\",,\n"),
       {"PreProcessTable \"MESTNOSTI\"", "MESTNOSTI ? \"A\" null null @22", "PostProcessTable \"MESTNOSTI\""},
       {}},
      // Eight digits and the counted point exceed N 8 3; the value is kept.
      {Block("PRAVA", "D \"1\",1,\"P\",2,3,12345678,1.5,4,5,1.1.2000,\"D\",T,,,1.1.2000 10:20\n"),
       {"PreProcessTable \"PRAVA\"",
        "PRAVA \"1\" 1 \"P\" 2 3 12345678 1.5 4 5 01.01.2000 \"D\" T null null 01.01.2000 @33",
        "PostProcessTable \"PRAVA\""},
       {"106 " + Line(17) + ":17/1"}},
      // An identifier beyond 32 bits keeps its value.
      {Block("PRIMESTA", "D 98765432101,\"A\",\"B\",1,2,,\n"),
       {"PreProcessTable \"PRIMESTA\"", "PRIMESTA 98765432101 \"A\" \"B\" 1 2 null null @25",
        "PostProcessTable \"PRIMESTA\""},
       {}},
      // The written IMOTKATEG structure names its key's table: read as the template gives it.
      {Block("IMOTKATEG", "D \"1\",2,3,4.5,,\n"),
       {"PreProcessTable \"IMOTKATEG\"", "IMOTKATEG \"1\" 2 3 4.5 null null @24", "PostProcessTable \"IMOTKATEG\""},
       {}},
      // Three decimals where one is declared.
      {Block("PODOTDELI", "D \"1\",\"A\",1,\"B\",1,1,1,1,1,1,1,1,1,1,12.125,,\n"),
       {"PreProcessTable \"PODOTDELI\"", "PODOTDELI \"1\" \"A\" 1 \"B\" 1 1 1 1 1 1 1 1 1 1 12.125 null null @35",
        "PostProcessTable \"PODOTDELI\""},
       {"106 " + Line(19) + ":37/1"}},
  };
  for (const Case& c : cases) {
    const TableRun run = ReadTables(c.blocks);
    EXPECT_EQ(run.events, c.events) << c.blocks;
    EXPECT_EQ(run.errors, c.errors) << c.blocks;
  }
}

TEST(Cad4TablesTest, BlocksAndStructures) {
  struct Case {
    std::string blocks;
    Lines events;
    Lines errors;
  };
  const Case cases[] = {
      // Names are compared exactly; the skipped block still ends with PostProcessTable.
      {"TABLE mestnosti\nF MESTNOST S 4 0 1\nD 1,\"A\",,\nEND_TABLE\n" + Block("MESTNOSTI", ""),
       {"PostProcessTable \"mestnosti\"", "PreProcessTable \"MESTNOSTI\"", "PostProcessTable \"MESTNOSTI\""},
       {"134 " + Line(1) + ":7/2"}},
      // A wider field than expected is reported; rows are read with the expected width.
      {"TABLE MESTNOSTI\nF MESTNOST S 4 0 1\nF NAME C 25 0\nF BEG_DATE D 10 0\nF END_DATE D 10 0\n"
       "D 1,\"Твърде дълго име на местност\",,\nEND_TABLE\n",
       {"PreProcessTable \"MESTNOSTI\"", "MESTNOSTI 1 \"Твърде дълго име на местност\" null null @22",
        "PostProcessTable \"MESTNOSTI\""},
       {"133 " + Line(3) + ":10/1", "106 " + Line(6) + ":5/1"}},
      // A table without END_TABLE: the layer after it is skipped up to the end of the file.
      {"TABLE MESTNOSTI\nF MESTNOST S 4 0 1\nF NAME C 20 0\nF BEG_DATE D 10 0\nF END_DATE D 10 0\n"
       "D 1,\"A\",,\nLAYER CADASTER\n",
       {"PreProcessTable \"MESTNOSTI\"", "MESTNOSTI 1 \"A\" null null @22"},
       {"105 " + Line(7) + ":1/1", "105 " + Line(7) + ":7/1", "137 " + Line(8) + ":1/1"}},
  };
  for (const Case& c : cases) {
    const TableRun run = ReadTables(c.blocks);
    EXPECT_EQ(run.events, c.events) << c.blocks;
    EXPECT_EQ(run.errors, c.errors) << c.blocks;
  }
}

}  // namespace cad4_tables_test
}  // namespace formatbank
