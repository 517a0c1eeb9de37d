// The register tables of the ZEM export, in the order of the format: IMOTI, SOBSTVENOST, PERSONS,
// ZEMIMOTI, SERV, OGR, DOCS, MESTNOSTI, ULIC, IZDATELI, SGRADI. In window mode each step writes only
// the rows that the written polygons reach, and a code a row names is one the file defines. A row
// that names a row its register lacks writes empty columns for it and says so in the error list.
#include <map>
#include <string>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/plain_tables.h"
#include "app/core/export/zem_export.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "platform/db/query.h"

using namespace plain_tables;

namespace {

constexpr int kZemDigits = ExportTraits<formatbank::TZemWriter>::kNumberDigits;

// The kind of a document in the file: kinds 1 to 90 are shifted by 10.
std::string DocumentKind(std::int32_t kind) { return std::to_string(kind >= 1 && kind <= 90 ? kind + 10 : kind); }

// ZAKON as the import reads it back: a blank is the law 1, "2" the law 2, and any other text
// leaves the map's value, so that no law is written as nothing. Another law is written as its
// number, which the import cannot take.
std::string LawText(std::int32_t law) {
  if (law == 0) return {};
  if (law == 1) return " ";
  return std::to_string(law);
}

// The register columns that have no place in the file. A land property's own columns are its
// IMOTI and ZEMIMOTI rows, a building's its IMOTI and SGRADI rows; a self-contained object has no
// row of its own, only its number in the rights.
using Lost = PlainTablePass::Lost;
// What neither a land property nor a building writes, then what each writes but the other.
constexpr Lost kZemPropertyLost[] = {{"DATATYPE"}, {"REGDOC"},   {"ENDDOC"}, {"ADDRBLOK"}, {"ADDRVHOD"}, {"ADDRET"},
                                     {"ADDRAP"},   {"FULLADDR"}, {"NNTYPE"}, {"PROIZHOD"}, {"COMMENT"}};
constexpr Lost kZemLandLost[] = {
    {"VidT_n14", "VIDT по нар. №14"}, {"NTP_n14", "NTP по нар. №14"}, {"KVARTAL"}, {"PARCEL"}};
constexpr Lost kZemBuildingLost[] = {
    {"FUNC_n14", "FUNC по нар. №14"}, {"BRPOM"}, {"LEGAL"}, {"LEGALZAP"}, {"MESTNOST"}, {"REGDATE"}, {"ENDDATE"}};

// The kind of ownership of each property's first right in the order of the unique index.
std::map<std::int32_t, std::int32_t> FirstRightKinds(PlainTablePass& pass) {
  std::map<std::int32_t, std::int32_t> first;
  db::Query rights(pass.Cadastre.Database, "SELECT IMOT_ID, VIDS FROM PRAVA ORDER BY IMOT_ID, PERSON_ID, REGDOC");
  rights.open();
  for (bool row = rights.first(); row; row = rights.next())
    first.try_emplace(Int(rights, "IMOT_ID"), Int(rights, "VIDS"));
  return first;
}

}  // namespace

void CZEMExport::ExportProperties(PlainTablePass& pass) {
  TableStep("IMOTI");
  const std::map<std::int32_t, std::int32_t> firstRight = FirstRightKinds(pass);
  const column_maps::TableMap& map = column_maps::ZemMap().Table("IMOTI");
  pass.Properties(kPropertyRows, kZemDigits, [&](db::DataSet& row, const PropertyParts& p) {
    TSDImotPozemlenData property;
    mapped_row::MappedRow file =
        StoredRow(map, row, property, Empty::Missing, semantic::imotCommonColumns(), semantic::imotLandColumns());
    const auto right = firstRight.find(Int(row, "ID"));
    // The import gives the property, and each of its rights, the kind of ownership of the row; an
    // area of 0 it reads as none.
    const std::int32_t vids = right == firstRight.end() ? 0 : right->second;
    file.Set("IDENT", p.Number).Set("IDENTM", p.M).Set("IDENTI", p.I).Set("IDENTN", p.N);
    file.Set("VIDS", right == firstRight.end() ? formatbank::kMissingInt : right->second)
        .Set("NULIC", OrMissing(pass.Street(property.ulic)));
    if (property.docarea == 0) file.Set("DOCAREA", {});
    PutMapped(file);
    pass.NotCarried(property.vids != vids, "IMOTI", "VIDS");
    pass.NotCarried(row, "IMOTI", kZemPropertyLost);
    pass.NotCarried(row, "IMOTI", p.N == 0 ? std::span<const Lost>(kZemLandLost) : kZemBuildingLost);
    if (WindowMode) {
      pass.ExportedProperties.Add(Int(row, "ID"));
      pass.UsedStreets.Add(property.ulic);
    }
  });
  pass.ExportedProperties.Sort();
  pass.Properties(kObjectRows, kZemDigits, [&](db::DataSet& row, const PropertyParts&) {
    pass.NotCarried(row, "IMOTI", column_maps::ZemMap().Table("SOBSTVENOST"));
  });
}

void CZEMExport::ExportOwnership(PlainTablePass& pass) {
  TableStep("SOBSTVENOST");
  const std::map<std::int32_t, std::int32_t> firstRight = FirstRightKinds(pass);
  const column_maps::TableMap& rights = column_maps::ZemMap().Table("SOBSTVENOST");
  pass.Rights(kZemDigits, [&](db::DataSet& right, const PropertyParts& p, const std::string& person,
                              PlainTablePass::Document document) {
    TSDPravoData record;
    mapped_row::MappedRow file = StoredRow(rights, right, record, Empty::Missing, semantic::pravoColumns());
    file.Set("IDENTM", p.M).Set("IDENTI", p.I).Set("IDENTN", p.N).Set("NOBEKT", p.A).Set("PERSON", person);
    // The kinds of the data and of the acquisition are texts of their numbers, 0 for none.
    file.Set("DOCCOD", document ? record.regdoc : formatbank::kMissingInt)
        .Set("DATATYPE", std::to_string(record.datatype))
        .Set("PTYPE", std::to_string(record.pridobivane.IsEmpty() ? 0 : record.pridobivane.Value()));
    PutMapped(file);
    // The import makes every right of the file an ownership of the property's kind.
    pass.NotCarried(record.pravotype > 1, "PRAVA", "PRAVOTYPE");
    const auto kind = firstRight.find(static_cast<std::int32_t>(record.imot_id));
    pass.NotCarried(kind != firstRight.end() && record.vids != kind->second, "PRAVA", "VIDS");
    pass.NotCarried(right, "PRAVA", rights, {"PRAVOTYPE", "VIDS"});
  });
  TableStep("PERSONS");
  pass.Owners([&](db::DataSet& owner) {
    // NSTATE is a country's number, which two digits cannot hold, and which the import does not
    // read: it is left empty.
    PutPERSONS(Mik(owner, "Person"), Mik(owner, "Name"), formatbank::kMissingInt, Int(owner, "Eknm"),
               IntOrMissing(owner, "Zip"), OrMissing(pass.Street(Int(owner, "Ulic"))), Mik(owner, "AddrNum"),
               Mik(owner, "AddrBlok"), Mik(owner, "AddrVhod"), Decimal(owner, "AddrEt"), Mik(owner, "AddrAp"),
               owner.fieldByName("Dead").asBool(), IntOrMissing(owner, "SubType"), Mik(owner, "Vnum"),
               Mik(owner, "FullAddr"));
    pass.NotCarried(owner, "Persons", column_maps::ZemMap().Table("PERSONS"));
  });
}

void CZEMExport::ExportLand(PlainTablePass& pass) {
  TableStep("ZEMIMOTI");
  int otherLaws = 0;
  pass.Properties(kLandRows, kZemDigits, [&](db::DataSet& row, const PropertyParts& p) {
    const std::int32_t law = Int(row, "ZAKON");
    otherLaws += law != 0 && law != 1 && law != 2;
    const std::optional<std::int32_t> locality = pass.Locality(Int(row, "MESTNOST"));
    PutZEMIMOTI(p.M, p.I, p.N, IntOrMissing(row, "KAT"), IntOrMissing(row, "WTYPE"),
                locality ? std::to_string(*locality) : std::string(), std::string(), row.fieldByName("VAVOD").asBool(),
                DateOf(row, "REGDATE"), DateOf(row, "ENDDATE"), 0.0, 0.0, " ", " ", 0, LawText(law));
    if (WindowMode) pass.UsedLocalities.Add(Int(row, "MESTNOST"));
  });
  if (otherLaws > 0)
    Warn(TargetLID, "Таблица ZEMIMOTI, колона ZAKON: законът на " + std::to_string(otherLaws) +
                        (otherLaws == 1 ? " ред" : " реда") + " не е 1 или 2 и не може да бъде прочетен обратно");
}

void CZEMExport::ExportEasements(PlainTablePass& pass) {
  TableStep("SERVITUTI");
  pass.Easements(kZemDigits, [&](db::DataSet& row, const PropertyParts& p1, const PropertyParts& p2,
                                 PlainTablePass::Document document) {
    // No document is written as 0; one the register lacks is left empty.
    const std::int32_t regdoc = Int(row, "REGDOC");
    PutSERV(p1.M, p1.I, p1.N, p2.M, p2.I, p2.N, Int(row, "SERVTYPE"), Real(row, "AREA"), RealOrMissing(row, "WIDTH"),
            document || regdoc == 0 ? regdoc : formatbank::kMissingInt, DateOf(row, "REGDATE"));
    pass.NotCarried(row, "SERVITUTI", column_maps::ZemMap().Table("SERV"));
  });
  TableStep("OGR");
  // A restriction's documents go by their codes, which the file defines: none is written empty.
  db::Table& docs = KeyedTable(pass.Cadastre.Docs());
  pass.Restrictions(kZemDigits, [&](db::DataSet& row, const PropertyParts& p) {
    const std::string name = RowName("Ограничение", Int(row, "ID"));
    const auto code = [&](const char* column) {
      const std::int32_t id = Int(row, column);
      return pass.DocumentOf(docs, id, name) ? id : formatbank::kMissingInt;
    };
    // STATUS is read back as empty for 0, "1" or "2"; another is written as its number.
    const std::int32_t status = Int(row, "STATUS");
    PutOGR(p.M, p.I, p.N, IntOrMissing(row, "OGRTYPE"), code("REGDOC"), code("ENDDOC"),
           status == 0 ? std::string() : std::to_string(status), DateOf(row, "REGDATE"), DateOf(row, "ENDDATE"));
    pass.NotCarried(status < 0 || status > 2, "OGR", "STATUS");
  });
  pass.Cadastre.Docs().Close();
  pass.ExportedDocuments.Sort();
}

void CZEMExport::ExportDocuments(PlainTablePass& pass) {
  TableStep("DOCS");
  db::Query rows(pass.Cadastre.Database, "SELECT * FROM DOCS ORDER BY ID");
  rows.open();
  for (bool row = rows.first(); row; row = rows.next(), Step(0, {})) {
    if (WindowMode && !pass.ExportedDocuments.Contains(Int(rows, "ID"))) continue;
    const std::optional<std::int32_t> issuer = pass.Publisher(Int(rows, "IZDATEL"));
    PutDOCS(Int(rows, "ID"), DocumentKind(Int(rows, "DOCTYPE")), Mik(rows, "DOCNUM"), DateOf(rows, "DOCDATE"),
            Mik(rows, "DOCTOM"), Mik(rows, "DOCREG"), Mik(rows, "DOCDELO"), OrMissing(issuer), DateOf(rows, "REGDATE"));
    pass.NotCarried(rows, "DOCS", column_maps::ZemMap().Table("DOCS"));
    if (WindowMode) pass.UsedPublishers.Add(Int(rows, "IZDATEL"));
  }
  pass.UsedPublishers.Sort();
}

void CZEMExport::ExportNomenclature(PlainTablePass& pass) {
  // Every row of a table, of every settlement in it, or in window mode those used; each code once.
  const column_maps::FormatMap& map = column_maps::ZemMap();
  ExportDictionary(pass, "MESTNOSTI", kLocalities, map.Table("MESTNOSTI"));
  ExportDictionary(pass, "ULIC", kStreets, map.Table("ULIC"));
  ExportDictionary(pass, "IZDATELI", kIssuers, map.Table("IZDATELI"));
}

void CZEMExport::ExportBuildings(PlainTablePass& pass) {
  TableStep("SGRADI");
  const column_maps::TableMap& map = column_maps::ZemMap().Table("SGRADI");
  const semantic::Columns<TSDImotSgradaData>& columns = semantic::imotBuildingColumns();
  pass.Properties(kBuildingRows, kZemDigits, [&](db::DataSet& row, const PropertyParts& p) {
    TSDImotSgradaData building;
    semantic::readRow(row, columns, building);
    mapped_row::MappedRow file(map);
    file.FillAsStored(columns, building, row).Set("IDENTM", p.M).Set("IDENTI", p.I).Set("IDENTN", p.N);
    PutMapped(file);
  });
}
