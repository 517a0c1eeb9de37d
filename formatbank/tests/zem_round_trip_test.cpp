// Whole ZEM files: an export's sequence of writer calls against a golden file, and write -> read ->
// write giving the same bytes, so that nothing is lost or changed on the way through a file.
#include <gtest/gtest.h>

#include "formatbank/date_time.h"
#include "formatbank/tests/test_files.h"
#include "formatbank/tests/zem_replay.h"
#include "formatbank/tests/zem_run.h"
#include "formatbank/zem_writer.h"

namespace formatbank {
namespace zem_round_trip_test {

const int M = kMissingInt;
const double R = kMissingReal;

TDateTime Date(int d, int m, int y) { return *EncodeDate(y, m, d); }

// The calls of an export in file order, with the awkward values a map carries.
void WriteExport(const std::string& path) {
  TZemWriter w(path, nullptr, nullptr);
  w.StartHEADER();
  w.PutVERSION(2);
  w.PutEKNM(68134);
  w.PutNAME("Карта на с. Лозен");
  w.PutPROGRAM("ТРВ 2004");
  w.PutDATE(Date(15, 12, 2026));
  w.PutSCALE(1000);
  w.PutFIRM("Фирма \"Геодезия\" ООД");
  w.PutREFERENCE(8512345.678, 4512345.125);
  w.PutWINDOW(8500000, 4500000, 8600000.5, 4600000.25);
  w.PutPLANDATE(Date(1, 3, 1999));
  w.PutPLANNOMER("12/3-А");
  w.PutPLANSIGN("ПС 7");
  w.PutCOORDTYPE(1, "Координатна система 1970");
  w.EndHEADER();

  w.StartLAYER("CADASTER");
  w.PutPOINT(101, 2, 8512000.125, 4512000.5, 550.25, 1, M);
  w.PutPOINT(102, 2, -1.5, 0, R, M, M);
  const LinePoint line[] = {{1, 8512000.125, 4512000.5, 3},
                            {2, 8512010, 4512020, M},
                            {3, 8512030.5, 4512040, 1},
                            {4, 8512050, 4512060, 2},
                            {5, 8512070, 4512080, 0}};
  w.PutLINE(7, 1, 0, R, line, 5);
  w.PutLINE(8, 1, 0, 2.5, line, 1);
  w.PutSIGN(20, 31, 8512100, 4512100, 0, 45);
  const int ids[] = {7, 8, 9, 10, 11, 12, 13};
  w.PutCONTUR(1, 33, 8512005, 4512005, ids, 7);
  w.PutCONTUR(2, M, 8512006, 4512006, ids, 2);
  w.PutTEXT(5, 1, 8512001, 4512001, 1.5, "Текст с \"кавички\" и \\ черта", "", "", "", M);
  w.PutTEXT(6, 1, 8512002, 4512002, R, "", "C", "A-1", "опашка", 12);
  w.PutTEXT(7, 1, 8512003, 4512003, R, "", "", "", "", M);
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMPOINTS(2);
  w.PutNUMLINES(2);
  w.PutNUMSYMBOLS(1);
  w.PutNUMCONTURS(2);
  w.PutNUMTEXTS(3);
  w.PutCONTURAREA(1, 1234.5);
  w.PutCONTURAREA(2, R);
  w.PutCONTURNESTED(1, ids, 3);
  w.PutCONTURSURROUND(2, 1);
  w.EndControl();

  w.StartLAYER("LESO");
  w.EndLAYER();
  w.StartControl("LESO");
  w.PutNUMPOINTS(0);
  w.EndControl();

  w.PutULIC(1, "ул.", "Витоша");
  w.PutIMOTI(12345678, 1, 2, 3, 1, M, 4, 1, "12А", "", 1234.567);
  w.PutIMOTI(12345679, 1, 2, 4, M, M, M, M, "", "", R);
  w.PutPERSONS("8001011234", "Иван Петров", 1, 68134, M, 1, "5", "", "", "", "", true, 2, "", "");
  w.PutDOCS(1, "АКТ", "12", Date(2, 2, 2002), "I", "", "", 7, kNullDate);
  w.PutIZDATELI(7, "Нотариус");
  w.PutZEMIMOTI(1, 2, 3, 3, 1, "0001", "ABC", false, Date(1, 1, 2000), kNullDate, 1500.5, R, "Д", "", M, "Н");
}

TEST(ZemRoundTripTest, ExportMatchesTheGoldenFile) {
  const std::string path = test::TempPath("export.zem");
  WriteExport(path);
  EXPECT_EQ(test::ReadBytes(path), test::ReadBytes(test::DataPath("export.zem")));
}

TEST(ZemRoundTripTest, GoldenFileReadsWithoutErrors) {
  const test::ZemRun run = test::ReadZemFile(test::DataPath("export.zem"));
  // A missing contour area comes back as missing; every real has the decimals its field declares.
  EXPECT_TRUE(run.errors.empty()) << testing::PrintToString(run.errors);
  EXPECT_EQ(test::Only(run.events, {"CONTUR_AREA", "CONTUR_NESTED"}),
            (std::vector<std::string>{"CONTUR_AREA 1 1234.5 \"CADASTER\"", "CONTUR_AREA 2 ? \"CADASTER\"",
                                      "CONTUR_NESTED 1 [7 8 9] \"CADASTER\""}));
}

class ZemRewriteTest : public testing::TestWithParam<const char*> {};

TEST_P(ZemRewriteTest, WriteReadWriteGivesTheSameBytes) {
  const std::string first = test::TempPath(std::string("first_") + GetParam());
  const std::string second = test::TempPath(std::string("second_") + GetParam());
  test::Replay(test::DataPath(GetParam()), first);
  test::Replay(first, second);
  const std::string bytes = test::ReadBytes(first);
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(test::ReadBytes(second), bytes);
}

// The golden export comes back byte for byte; the file of all tables after one rewrite.
INSTANTIATE_TEST_SUITE_P(Files, ZemRewriteTest, testing::Values("export.zem", "all_tables.zem"));

// Each integer code of a text field must be written in quotes, or the reader rejects the value;
// each real with the decimals of its field, or the reader says it is too large.
TEST(ZemRoundTripTest, RewrittenTablesReadBackWithoutErrors) {
  const std::string path = test::TempPath("rewritten_all_tables.zem");
  test::Replay(test::DataPath("all_tables.zem"), path);
  const test::ZemRun run = test::ReadZemFile(path);
  EXPECT_FALSE(run.events.empty());
  EXPECT_TRUE(run.errors.empty()) << testing::PrintToString(run.errors);
}

TEST(ZemRoundTripTest, GoldenExportIsReadBackUnchanged) {
  const std::string path = test::TempPath("replayed.zem");
  test::Replay(test::DataPath("export.zem"), path);
  EXPECT_EQ(test::ReadBytes(path), test::ReadBytes(test::DataPath("export.zem")));
}

}  // namespace zem_round_trip_test
}  // namespace formatbank
