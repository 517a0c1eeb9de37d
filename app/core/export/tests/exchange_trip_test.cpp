// Trips of another program's file through the import and the export the dialogs run: the file's
// codes of its rows are its own numbering, and what the rows name comes back whole, with nothing
// said lost that is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/export/export_run.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/tests/scripted_progress.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/cad4_writer.h"
#include "utils/mik.h"

namespace exchange_trip_test {

using formatbank::kNullDate;
using formatbank::TCAD4Writer;

constexpr int kEkatte = cad4_contour_map::kEkatte;
const formatbank::TDateTime kBegin{44000};

class ExchangeTripTest : public shell_test::MapDocumentTest {
protected:
  std::vector<std::string> ImportCad4(const std::string& file, const char* mapName) {
    doc_ = &NewMap(mapName, kEkatte);
    EXPECT_TRUE(doc_->GetLayer(kCadastreLid, true));
    const std::size_t before = Said().size();
    TImportFiltersEx filters;
    CCAD4Import(file, &progress_, &sink_, doc_, kCadastreLid, &filters, true, false, true, false).Execute();
    return From(before);
  }
  std::vector<std::string> Export(ExportKind kind, const std::string& file) {
    ExportRequest request;
    request.Kind = kind;
    request.File = file;
    request.TargetLid = kCadastreLid;
    const std::size_t before = Said().size();
    EXPECT_TRUE(RunExport(request, *doc_, &progress_, &sink_, [] { return TDateTime{46188.5}; }));
    return From(before);
  }
  std::vector<std::string> Said() const {
    std::vector<std::string> said;
    for (std::int32_t i = 0; i < lists_.SemErrors.Count(); ++i) said.push_back(lists_.SemErrors[i].text);
    for (std::int32_t i = 0; i < lists_.GraphErrors.Count(); ++i) said.push_back(lists_.GraphErrors[i].text);
    return said;
  }
  std::vector<std::string> From(std::size_t before) const {
    const std::vector<std::string> said = Said();
    return {said.begin() + static_cast<std::ptrdiff_t>(before), said.end()};
  }
  std::vector<std::string> Rows(const std::string& sql) const {
    return import_test::Rows(doc_->RegisterOf(kCadastreLid)->Database, sql);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  CMapDocument* doc_ = nullptr;
  import_test::ScriptedProgress progress_;
  TImportErrorLists lists_{"trip"};
  CErrorMngrImpl sink_{lists_};
};

// Each row that names a document, with the number of the document it names.
const char* const kDocumentUses =
    "SELECT 'право ' || i.IDENTI || ' ' || d.DOCNUM FROM PRAVA x JOIN IMOTI i ON i.ID = x.IMOT_ID"
    " JOIN DOCS d ON d.ID = x.REGDOC"
    " UNION ALL SELECT 'ограничение ' || i.IDENTI || ' ' || d.DOCNUM || ' ' || IFNULL(e.DOCNUM, '-') FROM OGR x"
    " JOIN IMOTI i ON i.ID = x.IMOT_ID JOIN DOCS d ON d.ID = x.REGDOC LEFT JOIN DOCS e ON e.ID = x.ENDDOC"
    " UNION ALL SELECT 'сервитут ' || i.IDENTI || ' ' || d.DOCNUM FROM SERVITUTI x JOIN IMOTI i ON i.ID = x.IMOT_ID"
    " JOIN DOCS d ON d.ID = x.REGDOC ORDER BY 1";

// Another program numbers its documents 17 and 18, the second named first: the export numbers them
// itself, every row names its document by that number, and no column of a document is said lost.
TEST_F(ExchangeTripTest, AnotherProgramsDocumentCodesAreItsNumberingNotALoss) {
  const std::string first = Path("other.cad");
  {
    TCAD4Writer w(first, nullptr, nullptr);
    cad4_contour_map::WriteHeader(w, kEkatte);
    cad4_contour_map::WritePropertyLayer(w, 2);
    for (int i = 0; i < 2; ++i)
      w.PutPOZEMLIMOTI(cad4_contour_map::Ident(i), 1, 1, 10, 2100, 2100, kMissingInt, "", kMissingInt, "", "", "",
                       kMissingInt, kMissingInt, kMissingInt, 1, 3, 1, true, kBegin, kNullDate);
    w.PutPRAVA("1.1", 1, "8001010001", 18, 1, 1, 100, kMissingInt, 3, kNullDate, "", false, kBegin, kNullDate,
               kNullDate);
    w.PutPRAVA("1.2", 1, "8001010001", 17, 1, 1, 100, kMissingInt, 3, kNullDate, "", false, kBegin, kNullDate,
               kNullDate);
    w.PutPERSONS("8001010001", 1, WinToMik("Иван"), "BG", kMissingInt, "", "", "", false, "", "", kBegin, kNullDate);
    w.PutOGRPIMO("1.2", 2, 17, 18, 1, kBegin, kNullDate);
    w.PutSERVITUTI("1.1", "1.2", 1, 12.5, 2, 18, kBegin, kNullDate);
    w.PutDOCS(17, 5, WinToMik("Н-17"), kBegin, "", "", "", kMissingInt, kBegin, kNullDate);
    w.PutDOCS(18, 5, WinToMik("Н-18"), kBegin, "", "", "", kMissingInt, kBegin, kNullDate);
  }
  ImportCad4(first, "Първа");
  const std::vector<std::string> uses = Rows(kDocumentUses);
  ASSERT_EQ(4u, uses.size());
  // The import keeps the codes the file gave; the export numbers the documents by their rows.
  EXPECT_EQ((std::vector<std::string>{"Н-17|17", "Н-18|18"}), Rows("SELECT DOCNUM, DOCCOD FROM DOCS ORDER BY DOCNUM"));
  const std::vector<std::string> numbers = Rows("SELECT DOCNUM, ID FROM DOCS ORDER BY DOCNUM");

  const std::vector<std::string> said = Export(ExportKind::CAD4, Path("exported.cad"));
  for (const std::string& line : said) EXPECT_EQ(std::string::npos, line.find("Таблица DOCS")) << line;

  ImportCad4(Path("exported.cad"), "Втора");
  EXPECT_EQ(uses, Rows(kDocumentUses));
  EXPECT_EQ(numbers, Rows("SELECT DOCNUM, DOCCOD FROM DOCS ORDER BY DOCNUM"));
}

}  // namespace exchange_trip_test
