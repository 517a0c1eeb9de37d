// The numbers of geodetic points through the ZEM, CAD4, KOR and KPT imports into a new map: the register
// keeps each number as the file gives it, and a number longer than its column is said, not cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/point_imports.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/tests/zem_text.h"
#include "app/core/import/zem_import.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/cad4_writer.h"
#include "utils/missing_values.h"

namespace point_number_test {

using namespace shell_test;

constexpr int kEkatte = 68134;

struct NumberCase {
  int number;
  // The register's number; empty for none.
  const char* kept;
  bool said;
  // The number of a point the file names by its type code and number (KOR, KPT), where 0 is a
  // number too.
  const char* named;
};

const NumberCase kNumbers[] = {
    {234567, "234567", false, "234567"},
    {1234567, "1234567", false, "1234567"},
    {1000000, "1000000", false, "1000000"},
    {2000005, "2000005", false, "2000005"},
    // The largest a file holds: the next is the mark of no number.
    {2147483646, "2147483646", false, "2147483646"},
    {-999999999, "-999999999", false, "-999999999"},
    // Eleven characters: more than the register's column keeps.
    {std::numeric_limits<int>::min(), "", true, ""},
    {-1000000000, "", true, ""},
    {0, "", false, "0"},
};

// The point of the case's row, apart from the others so that none is taken for another.
double PointX(std::size_t row) { return 1000 + 100.0 * static_cast<double>(row); }

std::string ZemFile() {
  std::string body;
  for (std::size_t i = 0; i < std::size(kNumbers); ++i)
    body += "P 1 " + std::to_string(kNumbers[i].number) + " 2000 " + std::to_string(PointX(i)) + " 10.5 1 2\n";
  return zem_text::Header(kEkatte) + zem_text::Block("CADASTER", body);
}

void WriteCad4(const std::string& path) {
  formatbank::TCAD4Writer w(path, nullptr, nullptr);
  cad4_contour_map::WriteHeader(w, kEkatte);
  w.StartLAYER("CADASTER");
  for (std::size_t i = 0; i < std::size(kNumbers); ++i)
    w.PutPOINT(1, kNumbers[i].number, PointX(i), 2000, 10.5, 1, kMissingReal, kMissingReal, 2, kMissingReal,
               kMissingInt, kMissingInt, kMissingInt, 0, "", formatbank::TDateTime{37000}, formatbank::kNullDate);
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.EndControl();
}

// The point lines of a KOR or KPT file: the name (a type code, a hyphen before a negative number,
// the number), then `values` between the first coordinate and the second.
std::string NamedLines(const std::string& values, const std::string& rest) {
  std::string body;
  for (std::size_t i = 0; i < std::size(kNumbers); ++i)
    body += "TT" + std::string(kNumbers[i].number < 0 ? "-" : "") + std::to_string(kNumbers[i].number) + values +
            "2000 " + std::to_string(PointX(i)) + rest + "\n";
  return body;
}

std::string Warning(int number) {
  return "Номерът на геодезична точка " + std::to_string(number) +
         " е по-дълъг от 10 знака: точката е записана без номер.";
}

class PointNumberTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Импорт", kEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  }
  template <class TImport>
  void Import(const std::string& path) {
    TImport import(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false, true, false);
    import.Execute();
  }
  // The register's numbers in the order of the file's points, and whether each was said.
  void ExpectNumbers(bool named = false) {
    const std::vector<std::string> kept =
        import_test::Rows(doc_->RegisterOf(kCadastreLid)->Database,
                          "SELECT COALESCE(NOMER, '') FROM GEOSETS WHERE GR_ID <> 0 ORDER BY GR_ID");
    ASSERT_EQ(std::size(kNumbers), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const NumberCase& c = kNumbers[i];
      EXPECT_EQ(named ? c.named : c.kept, kept[i]) << c.number;
      const auto& said = lists_.GraphErrors;
      const auto count =
          std::count_if(said.begin(), said.end(), [&](const TGraphError& e) { return e.text == Warning(c.number); });
      EXPECT_EQ(c.said ? 1 : 0, count) << c.number;
    }
  }

  CMapDocument* doc_ = nullptr;
  import_test::ScriptedProgress progress_;
  TImportFiltersEx filters_;
  TImportErrorLists lists_{"points"};
  CErrorMngrImpl sink_{lists_};
};

TEST_F(PointNumberTest, ZemKeepsEveryNumberTheRegisterHolds) {
  Import<CZEMImport>(import_test::WriteFile(dir_, "points.zem", ZemFile()));
  ExpectNumbers();
}

TEST_F(PointNumberTest, Cad4KeepsEveryNumberTheRegisterHolds) {
  const std::string path = (dir_ / "points.cad").string();
  WriteCad4(path);
  Import<CCAD4Import>(path);
  ExpectNumbers();
}

TEST_F(PointNumberTest, KorKeepsEveryNumberTheRegisterHolds) {
  CKORImport import(
      import_test::WriteFile(dir_, "points.kor", "Точки\nPAR KORSYS 2\nNo Y X\n" + NamedLines(" 1 ", " 3 10.5")),
      &progress_, &sink_, doc_, kCadastreLid);
  import.Execute();
  ExpectNumbers(true);
}

TEST_F(PointNumberTest, KptKeepsEveryNumberTheRegisterHolds) {
  CKPTImport import(import_test::WriteFile(dir_, "points.kpt", "Точки\n" + NamedLines(" ", " 10.5")), &progress_,
                    &sink_, doc_, kCadastreLid);
  import.Execute();
  ExpectNumbers(true);
}

}  // namespace point_number_test
