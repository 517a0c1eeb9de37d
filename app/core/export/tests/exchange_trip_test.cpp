// Trips of another program's file through the import and the export the dialogs run: the file's
// codes of its rows are its own numbering, and what the rows name comes back whole, with nothing
// said lost that is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/export/export_run.h"
#include "app/core/export/tests/export_said.h"
#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/tests/scripted_progress.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/cad4_writer.h"
#include "platform/db/query.h"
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
    const export_said::Mark before = export_said::MarkOf(lists_);
    TImportFiltersEx filters;
    CCAD4Import(file, &progress_, &sink_, doc_, kCadastreLid, &filters, true, false, true, false).Execute();
    return export_said::Said(lists_, before);
  }
  std::vector<std::string> Export(ExportKind kind, const std::string& file) {
    ExportRequest request;
    request.Kind = kind;
    request.File = file;
    request.TargetLid = kCadastreLid;
    const export_said::Mark before = export_said::MarkOf(lists_);
    EXPECT_TRUE(RunExport(request, *doc_, &progress_, &sink_, [] { return TDateTime{46188.5}; }));
    return export_said::Said(lists_, before);
  }
  std::vector<std::string> Rows(const std::string& sql) const {
    return import_test::Rows(doc_->RegisterOf(kCadastreLid)->Database, sql);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // The file of another program: two properties whose rights, restriction and easement name its
  // documents 17 and 18, the second named first, and the second property under its order 40.
  std::string WriteOtherProgramsFile() const {
    const std::string file = Path("other.cad");
    TCAD4Writer w(file, nullptr, nullptr);
    cad4_contour_map::WriteHeader(w, kEkatte);
    cad4_contour_map::WritePropertyLayer(w, 2);
    for (int i = 0; i < 2; ++i)
      w.PutPOZEMLIMOTI(cad4_contour_map::Ident(i), 1, 1, 10, 2100, 2100, kMissingInt, "", kMissingInt, "", "", "",
                       kMissingInt, kMissingInt, i == 1 ? 40 : kMissingInt, 1, 3, 1, true, kBegin, kNullDate);
    w.PutPRAVA("1.1", 1, "8001010001", 18, 1, 1, 100, kMissingInt, 3, kNullDate, "", false, kBegin, kNullDate,
               kNullDate);
    w.PutPRAVA("1.2", 1, "8001010001", 17, 1, 1, 100, kMissingInt, 3, kNullDate, "", false, kBegin, kNullDate,
               kNullDate);
    w.PutPERSONS("8001010001", 1, WinToMik("Иван"), "BG", kMissingInt, "", "", "", false, "", "", kBegin, kNullDate);
    w.PutOGRPIMO("1.2", 2, 17, 18, 1, kBegin, kNullDate);
    w.PutSERVITUTI("1.1", "1.2", 1, 12.5, 2, 18, kBegin, kNullDate);
    w.PutDOCS(17, 5, WinToMik("Н-17"), kBegin, "", "", "", kMissingInt, kBegin, kNullDate);
    w.PutDOCS(18, 5, WinToMik("Н-18"), kBegin, "", "", "", kMissingInt, kBegin, kNullDate);
    w.PutZAPOVEDI(40, "40-1", kBegin, kMissingInt, kBegin, kNullDate);
    return file;
  }
  // A file imported into the open map, which keeps what it has.
  void ImportInto(const std::string& file) {
    TImportFiltersEx filters;
    CCAD4Import(file, &progress_, &sink_, doc_, kCadastreLid, &filters, true, false, false, false).Execute();
  }
  CSDCadaster& Cadastre() const { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }
  // The map of another program's file, with documents and an order entered in the program beside
  // its own: a document with an issuer, a plain one (kind 9, written without day and issuer) and an
  // order, named by a restriction and the first property.
  void MapOfBothKinds() {
    ImportCad4(WriteOtherProgramsFile(), "Първа");
    CSDCadaster& cadastre = Cadastre();
    const std::int32_t issuer = cadastre.Izdateli().AddRechnik({kEkatte, 7, "", "Общината"});
    TSDDocData deed;
    deed.eknm = kEkatte;
    deed.doctype = 5;
    deed.docnum = "А-1";
    deed.docdate = 44100;
    deed.regdate = 44100;
    deed.izdatel = issuer;
    deed.comment = "въведен на ръка";
    const std::int32_t entered = cadastre.Docs().AddDoc(deed);
    TSDDocData plain;
    plain.eknm = kEkatte;
    plain.doctype = 9;
    plain.docnum = "Б-2";
    plain.docdate = 44200;
    const std::int32_t ending = cadastre.Docs().AddDoc(plain);
    TSDCadZapovedData order;
    order.eknm = kEkatte;
    order.zapnum = "З-7";
    order.zapdate = 44300;
    const std::int32_t ordered = cadastre.Zapovedi().AddZapoved(order);
    const std::string first = import_test::One(cadastre.Database, "SELECT ID FROM IMOTI WHERE IDENTI = 1");
    TSDOgrData restriction;
    restriction.imot_id = std::stoi(first);
    restriction.ogrtype = OptionalInt(4);
    restriction.regdate = OptionalDate(44100);
    restriction.regdoc = entered;
    restriction.enddoc = ending;
    cadastre.Ogr().AddOgr(restriction);
    db::Query(cadastre.Database, "UPDATE IMOTI SET REGDOC = " + std::to_string(ordered) + " WHERE ID = " + first)
        .exec();
    // What the file has no place for in a right: its term, number, kind of data, ending document and origin.
    db::Query(cadastre.Database, "UPDATE PRAVA SET SROK = 46000, VNUM = 'в1', DATATYPE = 2, PROIZHOD = 1, ENDDOC = " +
                                     std::to_string(ending) + " WHERE IMOT_ID = " + first)
        .exec();
  }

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

// Each row that names an order, with the order's number.
const char* const kOrderUses =
    "SELECT i.IDENTI || ' ' || z.ZAPNUM FROM IMOTI i JOIN Zapovedi z ON z.ID = i.REGDOC ORDER BY 1";

// Another program numbers its documents 17 and 18, the second named first: the export numbers them
// itself, every row names its document by that number, and no column of a document is said lost.
TEST_F(ExchangeTripTest, AnotherProgramsDocumentCodesAreItsNumberingNotALoss) {
  ImportCad4(WriteOtherProgramsFile(), "Първа");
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

// The map's own export imported into it again: the file's codes number its rows afresh, yet each
// document and order, entered in the program or from another program's file, is met where it
// stands, kept as it is, and still named by every row that named it; a right met again keeps what
// the file has no place for.
TEST_F(ExchangeTripTest, OwnExportImportedAgainMeetsTheMapsDocumentsAndOrders) {
  MapOfBothKinds();
  const std::vector<std::string> documents = Rows("SELECT * FROM DOCS ORDER BY ID");
  const std::vector<std::string> orders = Rows("SELECT * FROM Zapovedi ORDER BY ID");
  const std::vector<std::string> uses = Rows(kDocumentUses);
  const std::vector<std::string> ordered = Rows(kOrderUses);
  const std::vector<std::string> rights = Rows("SELECT * FROM PRAVA ORDER BY ID");
  ASSERT_EQ((std::vector<std::string>{"1 З-7", "2 40-1"}), ordered);

  Export(ExportKind::CAD4, Path("own.cad"));
  ImportInto(Path("own.cad"));
  EXPECT_EQ(documents, Rows("SELECT * FROM DOCS ORDER BY ID"));
  EXPECT_EQ(orders, Rows("SELECT * FROM Zapovedi ORDER BY ID"));
  EXPECT_EQ(uses, Rows(kDocumentUses));
  EXPECT_EQ(ordered, Rows(kOrderUses));
  EXPECT_EQ(rights, Rows("SELECT * FROM PRAVA ORDER BY ID"));
}

// The same with a regulation plan, whose own order the export writes beside the cadastre's: it is
// met too, and a second import meets every order the first one wrote, in both registers.
TEST_F(ExchangeTripTest, OwnExportImportedAgainMeetsTheRegulationsOrders) {
  MapOfBothKinds();
  ASSERT_TRUE(doc_->GetLayer(kRegulationLid, true));
  const auto& database = doc_->RegisterOf<CSDRegulacia>(kRegulationLid)->Database;
  TSDZapovedData order;
  order.eknm = kEkatte;
  order.docnum = "Р-3";
  order.regdate = 44400;
  doc_->RegisterOf<CSDRegulacia>(kRegulationLid)->Zapovedi().AddZapoved(order);
  const char* const planned = "SELECT * FROM DOCS WHERE DOCNUM = 'Р-3'";
  const std::vector<std::string> held = import_test::Rows(database, planned);
  ASSERT_EQ(1u, held.size());

  Export(ExportKind::CAD4, Path("own.cad"));
  ImportInto(Path("own.cad"));
  EXPECT_EQ(held, import_test::Rows(database, planned));
  const std::vector<std::string> orders = Rows("SELECT * FROM Zapovedi ORDER BY ID");
  const std::vector<std::string> plan = import_test::Rows(database, "SELECT * FROM DOCS ORDER BY ID");
  ImportInto(Path("own.cad"));
  EXPECT_EQ(orders, Rows("SELECT * FROM Zapovedi ORDER BY ID"));
  EXPECT_EQ(plan, import_test::Rows(database, "SELECT * FROM DOCS ORDER BY ID"));
}

// The export imported into another map, whose documents and order have the numbers of the file's:
// its rows are not taken for the file's, whether their codes are those the file gives or their
// settlement is another.
struct OtherMapCase {
  const char* Name;
  int Ekatte;
  double Shift;  // of the days of the other map's rows
};

void PrintTo(const OtherMapCase& other, std::ostream* out) { *out << other.Name; }

class OtherMapTest : public ExchangeTripTest, public ::testing::WithParamInterface<OtherMapCase> {};

TEST_P(OtherMapTest, OwnExportLeavesTheDocumentsOfAnotherMapAlone) {
  const OtherMapCase& other = GetParam();
  MapOfBothKinds();
  const std::vector<std::string> uses = Rows(kDocumentUses);
  Export(ExportKind::CAD4, Path("own.cad"));

  doc_ = &NewMap("Втора", other.Ekatte);
  ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  CSDCadaster& cadastre = Cadastre();
  int code = 0;
  std::string held;  // the ids of the map's documents
  for (const char* number : {"Н-17", "Н-18", "А-1", "Б-2"}) {
    TSDDocData d;
    d.eknm = other.Ekatte;
    d.doccod = ++code;
    d.doctype = 5;
    d.docnum = number;
    d.docdate = 44000 + other.Shift;  // the day of the file's documents, kBegin, shifted
    d.regdate = d.docdate;
    held += (held.empty() ? "" : ", ") + std::to_string(cadastre.Docs().AddDoc(d));
  }
  TSDCadZapovedData order;
  order.eknm = other.Ekatte;
  order.zapcode = 1;
  order.zapnum = "З-7";
  order.zapdate = 44300 + other.Shift;
  const std::int32_t ordered = cadastre.Zapovedi().AddZapoved(order);
  const std::vector<std::string> documents = Rows("SELECT * FROM DOCS ORDER BY ID");
  const std::vector<std::string> orders = Rows("SELECT * FROM Zapovedi ORDER BY ID");

  ImportInto(Path("own.cad"));
  const std::vector<std::string> after = Rows("SELECT * FROM DOCS ORDER BY ID");
  EXPECT_EQ(documents,
            std::vector<std::string>(after.begin(), after.begin() + std::min(after.size(), documents.size())));
  const std::vector<std::string> ordersAfter = Rows("SELECT * FROM Zapovedi ORDER BY ID");
  EXPECT_EQ(orders, std::vector<std::string>(ordersAfter.begin(),
                                             ordersAfter.begin() + std::min(ordersAfter.size(), orders.size())));
  // The rows of the file name documents and orders of their own, those of the first map.
  EXPECT_EQ(
      std::vector<std::string>{},
      Rows("SELECT 'документ ' || x.ID FROM (SELECT REGDOC AS ID FROM PRAVA UNION ALL SELECT REGDOC FROM OGR"
           " UNION ALL SELECT ENDDOC FROM OGR UNION ALL SELECT REGDOC FROM SERVITUTI) x WHERE x.ID IN (" +
           held + ") UNION ALL SELECT 'заповед ' || REGDOC FROM IMOTI WHERE REGDOC = " + std::to_string(ordered)));
  if (other.Ekatte == kEkatte) {
    EXPECT_EQ(uses, Rows(kDocumentUses));
  }
}

const OtherMapCase kOtherMaps[] = {
    {"SameSettlementOtherDays", kEkatte, 10},
    {"AnotherSettlement", 10135, 0},
};

INSTANTIATE_TEST_SUITE_P(Maps, OtherMapTest, ::testing::ValuesIn(kOtherMaps),
                         [](const ::testing::TestParamInfo<OtherMapCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace exchange_trip_test
