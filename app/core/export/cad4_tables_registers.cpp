// The documents, orders, nomenclatures and addresses of the CAD4 table pass: DOCS, ZAPOVEDI, ULIC,
// MESTNOSTI, IZDATELI and ADDRESS. Each code is written once, and a code no row of the file
// defines is written empty.
#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad4_export.h"
#include "app/core/export/cad4_table_pass.h"
#include "app/core/export/export_rules.h"
#include "app/core/export/mapped_row.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "formatbank/cad4_tables.h"
#include "platform/db/query.h"
#include "utils/mik.h"

using namespace cad4_tables;

namespace {

// The EKATTE code with at least five digits: the field holds five characters, and a blank before
// them would be cut off the last digit.
std::string EkatteText(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%.5d", code);
  return text;
}

}  // namespace

void CCAD4Export::ExportDocumentTables(Cad4TablePass& pass, CSDRegulacia* regulation) {
  const TDateTime now = Now();
  const column_maps::TableMap& documentMap = column_maps::Cad4Map().Table("DOCS");

  TableStep("DOCS");
  if (WindowMode) pass.DocumentRefs.Sort();
  // The rows in the order of their codes, as the next export of the imported file writes them.
  struct DocumentRow {
    std::int32_t Code;
    mapped_row::MappedRow File;
  };
  std::vector<DocumentRow> documents;
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    // In the order of their ids, the primary index's.
    db::Table& rows = KeyedTable(cadastre.Docs());
    for (bool row = rows.first(); row; row = rows.next()) {
      const std::int32_t id = RowId(rows);
      if (WindowMode && !pass.DocumentRefs.Contains({CurrentLID, id})) continue;
      TSDDocData d;
      semantic::readRow(rows, semantic::docColumns(), d);
      const std::optional<std::int32_t> code =
          DictionaryCode(pass.PublisherCodes, cadastre.Izdateli(), CurrentLID, d.izdatel);
      const bool plain = d.doctype == 0 || d.doctype == 9;  // without date and issuer
      const std::int32_t number = pass.DocumentCode(CurrentLID, id);
      mapped_row::MappedRow file(documentMap);
      file.Fill(semantic::docColumns(), d, rows)
          .Set("DOCCOD", number)
          .Set("DOCIZD", plain || !code ? db::Value() : db::Value(*code))
          .Set("BEG_DATE", export_rules::OutputBirthDate(&flags, d.regdate == 0 ? now : d.regdate));
      if (plain) file.Set("DOCDATE", db::Value());
      documents.push_back({number, std::move(file)});
      if (WindowMode) pass.PublisherRefs.Add({CurrentLID, d.izdatel});
      mapped_row::CountNotCarried(pass.NotCarried, documentMap, semantic::docColumns(), d, rows, "DOCS");
    }
    cadastre.Docs().Close();
    SayNotCarried(pass);
  });
  std::sort(documents.begin(), documents.end(),
            [](const DocumentRow& a, const DocumentRow& b) { return a.Code < b.Code; });
  for (const DocumentRow& d : documents) PutMapped(formatbank::cad4DOCS, d.File);
  ExportOrderTable(pass, regulation);
}

void CCAD4Export::ExportOrderTable(Cad4TablePass& pass, CSDRegulacia* regulation) {
  const TDateTime now = Now();
  const column_maps::TableMap& orderMap = column_maps::Cad4Map().Table("ZAPOVEDI");
  TableStep("ZAPOVEDI");
  // The codes the written rows refer to; each is that of the first order of its number.
  std::unordered_set<std::int32_t> referenced;
  if (WindowMode) {
    pass.OrderRefs.Sort();
    for (const CAD4ExportTableValue& ref : pass.OrderRefs.Keys())
      if (const auto at = pass.OrderCodes.find(ref); at != pass.OrderCodes.end()) referenced.insert(at->second);
    for (const std::int32_t ref : pass.RegOrderRefs.Keys())
      if (const auto at = pass.RegOrderCodes.find(ref); at != pass.RegOrderCodes.end()) referenced.insert(at->second);
  }
  ForEachTableLayer([&](int k, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    db::Table& rows = KeyedTable(cadastre.Zapovedi());
    for (bool row = rows.first(); row; row = rows.next()) {
      const std::int32_t code = RowId(rows) + OrderOffsets[static_cast<std::size_t>(k)];
      TSDCadZapovedData z;
      semantic::readRow(rows, semantic::zapovedColumns(), z);
      if (pass.WrittenOrderNumbers.count(z.zapnum)) continue;
      if (WindowMode && !referenced.count(code)) continue;
      const std::optional<std::int32_t> publisher =
          DictionaryCode(pass.PublisherCodes, cadastre.Izdateli(), CurrentLID, z.izdatel);
      const TDateTime date = z.zapdate == 0 ? now : z.zapdate;
      mapped_row::MappedRow file(orderMap);
      file.Fill(semantic::zapovedColumns(), z, rows)
          .Set("CODZAP", code)
          .Set("DATAZAP", date)
          .Set("IZDATEL", publisher ? db::Value(*publisher) : db::Value())
          .Set("BEG_DATE", export_rules::OutputBirthDate(&flags, date));
      PutMapped(formatbank::cad4ZAPOVEDI, file);
      pass.WrittenOrderNumbers.insert(z.zapnum);
      if (WindowMode) pass.PublisherRefs.Add({CurrentLID, z.izdatel});
      mapped_row::CountNotCarried(pass.NotCarried, orderMap, semantic::zapovedColumns(), z, rows, "Zapovedi");
    }
    cadastre.Zapovedi().Close();
    SayNotCarried(pass);
  });
  if (regulation) ExportRegulationOrders(pass, *regulation, referenced);
}

void CCAD4Export::ExportNomenclatureTables(Cad4TablePass& pass, CSDRegulacia* regulation) {
  const TDateTime now = Now();
  using Dictionary = semantic::Columns<TSDRechnikData>;
  // One dictionary of every table layer, in the order of EKATTE and code, each code once.
  const auto table = [&](const char* progress, formatbank::Cad4Table fileTable, const char* dictionary,
                         const char* kind, CSDRechnik& (CSDCadaster::*of)(), const Dictionary& columns,
                         CAD4TableKeys& refs, bool filtered, CAD4WrittenCodes& written, auto own) {
    TableStep(progress);
    // The entries this step wrote, so that a second one under their code is said when it differs.
    std::unordered_map<std::int32_t, TSDRechnikData> firsts;
    if (filtered) refs.Sort();
    const column_maps::TableMap& map = column_maps::Cad4Map().tables[fileTable];
    ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
      db::Table& rows = KeyedTable((cadastre.*of)());
      const TDateTime birth = export_rules::OutputBirthDate(&flags, now);
      ForEachInCodeOrder(rows, columns, [&](const TSDRechnikData& entry) {
        if (filtered && !refs.Contains({CurrentLID, RowId(rows)})) return;
        if (written.count(entry.code)) {
          const auto first = firsts.find(entry.code);
          if (first != firsts.end())
            if (const auto clash = export_rules::DictionaryClash(kind, first->second, entry))
              WarnTable(CurrentLID, *clash);
          return;
        }
        mapped_row::MappedRow file(map);
        file.Fill(columns, entry, rows).FillOutside(rows).Set(map.table->fields[0].name, entry.code);
        file.Set("BEG_DATE", birth);
        own(file, entry);
        PutMapped(fileTable, file);
        mapped_row::CountNotCarried(pass.NotCarried, map, columns, entry, rows, dictionary);
        written.insert(entry.code);
        firsts.emplace(entry.code, entry);
      });
      (cadastre.*of)().Close();
    });
    SayNotCarried(pass);
  };
  const auto none = [](mapped_row::MappedRow&, const TSDRechnikData&) {};
  table("ULICI", formatbank::cad4ULIC, "Ulici", "Улица", &CSDCadaster::Ulici, semantic::streetColumns(),
        pass.StreetRefs, true, pass.WrittenStreets,
        [](mapped_row::MappedRow& file, const TSDRechnikData& entry) { file.Set("EKATTE", EkatteText(entry.eknm)); });
  table("MESTNOSTI", formatbank::cad4MESTNOSTI, "Mestnosti", "Местност", &CSDCadaster::Mestnosti,
        semantic::localityColumns(), pass.LocalityRefs, WindowMode, pass.WrittenLocalities, none);
  table("IZDATELI", formatbank::cad4IZDATELI, "Izdateli", "Издател", &CSDCadaster::Izdateli, semantic::issuerColumns(),
        pass.PublisherRefs, WindowMode, pass.WrittenPublishers, none);
  if (regulation) ExportRegulationIssuers(pass, *regulation);
}

void CCAD4Export::ExportAddressTable(Cad4TablePass& pass) {
  TableStep("ADDRESS");
  const formatbank::TDateTime now = FileDate(Now());
  const auto orMissing = [](std::int32_t value) { return value == 0 ? formatbank::kMissingInt : value; };
  for (const CExportAddressData& a : pass.Addresses.Entries())
    // A street the dictionary lacks has no code to name.
    PutADDRESS(a.code, orMissing(a.postCode), orMissing(a.streetCode), WinToMik(a.number), WinToMik(a.subNumber),
               WinToMik(a.block), WinToMik(a.entrance), a.beginDate == 0 ? now : FileDate(a.beginDate),
               FileDate(a.endDate));
}
