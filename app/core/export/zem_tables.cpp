// The register tables of the ZEM export, in this order: IMOTI, PERSONS, ZEMIMOTI, DOCS,
// SOBSTVENOST, RESTRICTIONS, DOGOVORI, SERV, OGR, MESTNOSTI, ULIC, IZDATELI, SGRADI: the rows that
// name owners and documents follow theirs, and the file numbers its documents by their place. Each
// right goes to the table of its kind. In window mode each step writes only the rows that the
// written polygons reach, and a code a row names is one the file defines. A row that names a row
// its register lacks writes empty columns for it and says so in the error list.
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/plain_tables.h"
#include "app/core/export/zem_export.h"
#include "app/core/import/zem_import_rules.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"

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
  db::Table& rights = KeyedTable(pass.Cadastre.Prava(), "PRAVAUNIQUE");
  for (bool row = rights.first(); row; row = rights.next()) {
    TSDPravoData right;
    semantic::readRow(rights, semantic::pravoColumns(), right);
    first.try_emplace(static_cast<std::int32_t>(right.imot_id), right.vids);
  }
  rights.setIndexName("");
  return first;
}

// The table of the file whose import gives a right's type back: a restriction's TYPE is read as
// the types 11 to 14 (a blank as 0), a contract's type is its document's kind, and every row of
// SOBSTVENOST is an ownership, where a right of any other type goes with its type said.
enum class RightTable : std::uint8_t { Ownership, Restriction, Contract };
constexpr const char* kRightTables[] = {"SOBSTVENOST", "RESTRICTIONS", "DOGOVORI"};

RightTable TableOf(const TSDPravoData& right, PlainTablePass::Document document) {
  if (zem_rules::RestrictionTypeCode(right.pravotype)) return RightTable::Restriction;
  if (document) {
    TSDDocData filed;
    semantic::readRow(*document, semantic::docColumns(), filed);
    if (zem_rules::ContractType(filed.doctype) == right.pravotype) return RightTable::Contract;
  }
  return RightTable::Ownership;
}

// The row with the documents it names by their numbers in the file; one the register lacks (no
// number) stays as it is.
mapped_row::MappedRow& Renumbered(mapped_row::MappedRow& row, const std::map<std::int64_t, std::int32_t>& numbers) {
  const formatbank::CadTableDef& table = *row.Map().table;
  for (std::size_t i = 0; i < table.count; ++i) {
    const std::string_view field = table.fields[i].name;
    if (field != "DOCCOD" && field != "DOCCOD1") continue;
    const db::Value& id = row[field];
    if (id.isNull()) continue;
    if (const auto at = numbers.find(id.asInt()); at != numbers.end()) row.Set(field, at->second);
  }
  return row;
}

constexpr const char* kTermInYears = "срокът на ограничението е в цели години от вписването (SROK)";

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
  // The rights are written after their owners and documents, whom the import registers at their
  // first mention: both come back in the order of their rows. Each table is one block.
  std::vector<mapped_row::MappedRow> ownerships, restrictions, contracts;
  pass.Rights(kZemDigits, [&](db::DataSet& right, const PropertyParts& p, const std::string& person,
                              PlainTablePass::Document document) {
    TSDPravoData record;
    semantic::readRow(right, semantic::pravoColumns(), record);
    const RightTable table = TableOf(record, document);
    const column_maps::TableMap& map = column_maps::ZemMap().Table(kRightTables[static_cast<int>(table)]);
    mapped_row::MappedRow file = StoredRow(map, right, record, Empty::Missing, semantic::pravoColumns());
    file.Set("IDENTM", p.M).Set("IDENTI", p.I).Set("IDENTN", p.N).Set("NOBEKT", p.A).Set("PERSON", person);
    file.Set("DOCCOD", document ? record.regdoc : formatbank::kMissingInt);
    // The import refuses a right without a registration day: one of no known day is born on the
    // day of the export.
    if (record.regdate == 0) file.Set("REGDATE", Now());
    pass.NotCarried(record.regdate == 0, "PRAVA", "REGDATE", kBornOnExportDay);
    switch (table) {
      case RightTable::Ownership:
        // The kinds of the data and of the acquisition are texts of their numbers, 0 for none.
        file.Set("DATATYPE", std::to_string(record.datatype))
            .Set("PTYPE", std::to_string(record.pridobivane.IsEmpty() ? 0 : record.pridobivane.Value()));
        ownerships.push_back(std::move(file));
        // The import makes every row of the table an ownership.
        pass.NotCarried(record.pravotype != 1, "PRAVA", "PRAVOTYPE");
        break;
      case RightTable::Restriction: {
        const std::optional<std::string> term =
            zem_rules::TermOfEnd(formatbank::TDateTime{record.regdate}, record.enddate);
        file.Set("TYPE", *zem_rules::RestrictionTypeCode(record.pravotype)).Set("SROK", term.value_or(""));
        pass.NotCarried(!term, "PRAVA", "ENDDATE", kTermInYears);
        restrictions.push_back(std::move(file));
        break;
      }
      case RightTable::Contract: contracts.push_back(std::move(file)); break;
    }
    // The import gives every right the kind of ownership of its property's row.
    const auto kind = firstRight.find(static_cast<std::int32_t>(record.imot_id));
    pass.NotCarried(kind != firstRight.end() && record.vids != kind->second, "PRAVA", "VIDS");
    pass.NotCarried(right, "PRAVA", map, {"PRAVOTYPE", "VIDS"});
  });
  TableStep("PERSONS");
  const column_maps::TableMap& owners = column_maps::ZemMap().Table("PERSONS");
  pass.Owners([&](db::DataSet& owner) {
    // NSTATE is a country's number, which two digits cannot hold, and which the import does not
    // read: it is left empty.
    TSDPersonData person;
    mapped_row::MappedRow file = StoredRow(owners, owner, person, Empty::Missing, semantic::personColumns());
    // No settlement, floor or mark of death is the file's zero, which the import reads as none.
    file.Set("ADDEKNM", person.eknm.empty() ? db::Value(0) : db::Value(person.eknm))
        .Set("ADDRET", person.addret)
        .Set("FLAG", person.dead);
    PutMapped(file.Set("NULIC", OrMissing(pass.Street(person.ulic))));
    pass.NotCarried(owner, "Persons", owners);
  });
  for (std::vector<mapped_row::MappedRow>* rows : {&ownerships, &restrictions, &contracts})
    documentRows_.insert(documentRows_.end(), std::make_move_iterator(rows->begin()),
                         std::make_move_iterator(rows->end()));
}

void CZEMExport::ExportLand(PlainTablePass& pass) {
  TableStep("ZEMIMOTI");
  int otherLaws = 0;
  const column_maps::TableMap& map = column_maps::ZemMap().Table("ZEMIMOTI");
  pass.Properties(kLandRows, kZemDigits, [&](db::DataSet& row, const PropertyParts& p) {
    TSDImotPozemlenData land;
    mapped_row::MappedRow file =
        StoredRow(map, row, land, Empty::Missing, semantic::imotCommonColumns(), semantic::imotLandColumns());
    otherLaws += land.zakon != 0 && land.zakon != 1 && land.zakon != 2;
    const std::optional<std::int32_t> locality = pass.Locality(land.mestnost);
    file.Set("IDENTM", p.M).Set("IDENTI", p.I).Set("IDENTN", p.N);
    file.Set("MESTNOST", locality ? db::Value(*locality) : db::Value()).Set("ZAKON", LawText(land.zakon));
    file.Set("VAVOD", land.vavod.IsEmpty() ? false : land.vavod.Value());
    PutMapped(file);
    if (WindowMode) pass.UsedLocalities.Add(land.mestnost);
  });
  if (otherLaws > 0)
    WarnTable(TargetLID, "Таблица ZEMIMOTI, колона ZAKON: законът на " + std::to_string(otherLaws) +
                             (otherLaws == 1 ? " ред" : " реда") + " не е 1 или 2 и не може да бъде прочетен обратно");
}

void CZEMExport::ExportEasements(PlainTablePass& pass) {
  TableStep("SERVITUTI");
  const column_maps::TableMap& easements = column_maps::ZemMap().Table("SERV");
  pass.Easements(kZemDigits, [&](db::DataSet& row, const PropertyParts& p1, const PropertyParts& p2,
                                 PlainTablePass::Document document) {
    TSDDocData filed;
    mapped_row::MappedRow file = EasementRow(easements, row, document, filed);
    // No document is written as 0; one the register lacks is left empty.
    const std::int32_t regdoc = Int(row, "REGDOC");
    file.Set("IDENTM1", p1.M).Set("IDENTI1", p1.I).Set("IDENTN1", p1.N);
    file.Set("IDENTM2", p2.M).Set("IDENTI2", p2.I).Set("IDENTN2", p2.N);
    documentRows_.push_back(file.Set("DOCCOD", document || regdoc == 0 ? regdoc : formatbank::kMissingInt));
    pass.NotCarried(row, "SERVITUTI", easements);
  });
  TableStep("OGR");
  // A restriction's documents go by their codes, which the file defines: none is written empty.
  const column_maps::TableMap& restrictions = column_maps::ZemMap().Table("OGR");
  db::Table& docs = KeyedTable(pass.Cadastre.Docs());
  pass.Restrictions(kZemDigits, [&](db::DataSet& row, const PropertyParts& p) {
    TSDOgrData restriction;
    mapped_row::MappedRow file = StoredRow(restrictions, row, restriction, Empty::Missing, semantic::ogrColumns());
    const std::string name = RowName("Ограничение", Int(row, "ID"));
    const auto code = [&](std::int32_t id) { return pass.DocumentOf(docs, id, name) ? id : formatbank::kMissingInt; };
    // STATUS is read back as empty for 0, "1" or "2"; another is written as its number.
    const std::int32_t status = restriction.status.IsEmpty() ? 0 : restriction.status.Value();
    file.Set("IDENTM", p.M).Set("IDENTI", p.I).Set("IDENTN", p.N);
    file.Set("DOCCOD", code(restriction.regdoc)).Set("DOCCOD1", code(restriction.enddoc));
    documentRows_.push_back(file.Set("STATUS", status == 0 ? std::string() : std::to_string(status)));
    pass.NotCarried(status < 0 || status > 2, "OGR", "STATUS");
  });
  pass.Cadastre.Docs().Close();
  pass.ExportedDocuments.Sort();
}

void CZEMExport::ExportDocuments(PlainTablePass& pass) {
  TableStep("DOCS");
  const column_maps::TableMap& map = column_maps::ZemMap().Table("DOCS");
  // In the order of their ids, the primary index's, each numbered by its place.
  std::map<std::int64_t, std::int32_t> numbers;
  db::Table& rows = KeyedTable(pass.Cadastre.Docs());
  for (bool row = rows.first(); row; row = rows.next(), Step(0, {})) {
    TSDDocData document;
    mapped_row::MappedRow file = StoredRow(map, rows, document, Empty::Missing, semantic::docColumns());
    const std::int32_t id = Int(rows, "ID");
    if (WindowMode && !pass.ExportedDocuments.Contains(id)) continue;
    const std::int32_t number = static_cast<std::int32_t>(numbers.size()) + 1;
    numbers.emplace(id, number);
    file.Set("DOCCOD", number).Set("DOCVID", DocumentKind(document.doctype));
    PutMapped(file.Set("DOCIZD", OrMissing(pass.Publisher(document.izdatel))));
    pass.NotCarried(rows, "DOCS", map);
    if (WindowMode) pass.UsedPublishers.Add(document.izdatel);
  }
  pass.Cadastre.Docs().Close();
  pass.UsedPublishers.Sort();
  for (mapped_row::MappedRow& row : documentRows_) PutMapped(Renumbered(row, numbers));
  documentRows_.clear();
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
