// The documents, orders, nomenclatures and addresses of the CAD4 table pass: DOCS, ZAPOVEDI, ULIC,
// MESTNOSTI, IZDATELI and ADDRESS. Each code is written once, and a code no row of the file
// defines is written empty.
#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/export/cad4_export.h"
#include "app/export/cad4_table_pass.h"
#include "platform/db/query.h"
#include "utils/mik.h"

using namespace cad4_tables;

namespace {

// The EKATTE code with at least five digits: the field holds five characters, and a blank before
// them would be cut off the last digit.
std::string EkatteText(std::int32_t code) {
  // The precision pads with zeros, so 702 becomes "00702" and 68134 stays as it is; sixteen
  // characters hold any 32-bit value with its sign.
  char text[16];
  std::snprintf(text, sizeof text, "%.5d", code);
  return text;
}

// A document's code, book and note have no column.
constexpr table_fields::NotCarriedColumns::Lost kDocumentLost[] = {{"DOCCOD"}, {"DOCBOOK"}, {"COMMENT"}};

}  // namespace

// Writes DOCS, then ZAPOVEDI. In window mode both passes add their issuers to pass.PublisherRefs,
// by which ExportNomenclatureTables filters IZDATELI, so this method has to run before that one.
void CCAD4Export::ExportDocumentTables(Cad4TablePass& pass, CSDRegulacia* regulation) {
  const TDateTime now = Now();
  const auto issuer = [&](CSDCadaster& cadastre, db::DataSet& row) {
    return DictionaryCode(pass.PublisherCodes, cadastre.Izdateli(), CurrentLID, Int(row, "IZDATEL"));
  };

  TableStep("DOCS");
  if (WindowMode) pass.DocumentRefs.Sort();
  // The rows in the order of their codes, as the next export of the imported file writes them.
  struct DocumentRow {
    std::int32_t Code, Type;
    std::string Number, Volume, Registry, CaseFile;
    formatbank::TDateTime Date, Registered;
    std::int32_t Issuer;
  };
  // Rows are gathered from every layer before the first is written, because the order by code runs
  // across layers; writing inside the loop would sort by ID within one layer at a time.
  std::vector<DocumentRow> documents;
  ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    cadastre.Docs().Open();
    db::Query rows(cadastre.Database, "SELECT * FROM DOCS ORDER BY ID");
    rows.open();
    for (bool row = rows.first(); row; row = rows.next()) {
      const std::int32_t id = Int(rows, "ID");
      // The key pairs the layer with the ID, as an ID alone may occur in several layers.
      if (WindowMode && !pass.DocumentRefs.Contains({CurrentLID, id})) continue;
      const std::optional<std::int32_t> code = issuer(cadastre, rows);
      const std::int32_t type = Int(rows, "DOCTYPE");
      // Types 0 and 9 get the empty date and the missing issuer even where the row has both fields
      // filled.
      const bool plain = type == 0 || type == 9;  // without date and issuer
      const TDateTime registered = Date(rows, "REGDATE");
      documents.push_back({pass.DocumentCode(CurrentLID, id), type, Mik(rows, "DOCNUM"), Mik(rows, "DOCTOM"),
                           Mik(rows, "DOCREG"), Mik(rows, "DOCDELO"),
                           plain ? kEmptyDate : FileDate(Date(rows, "DOCDATE")),
                           FileDate(export_rules::OutputBirthDate(&flags, registered == 0 ? now : registered)),
                           plain || !code ? formatbank::kMissingInt : *code});
      // IZDATELI is filtered only in window mode, so a whole-map run notes no publishers.
      if (WindowMode) pass.PublisherRefs.Add({CurrentLID, Int(rows, "IZDATEL")});
      pass.NotCarried.Count(rows, "DOCS", kDocumentLost);
    }
    cadastre.Docs().Close();
    SayNotCarried(pass);
  });
  std::sort(documents.begin(), documents.end(),
            [](const DocumentRow& a, const DocumentRow& b) { return a.Code < b.Code; });
  for (const DocumentRow& d : documents)
    PutDOCS(d.Code, d.Type, d.Number, d.Date, d.Volume, d.Registry, d.CaseFile, d.Issuer, d.Registered, kEmptyDate);

  TableStep("ZAPOVEDI");
  // The codes the written rows refer to; each is that of the first order of its number.
  std::unordered_set<std::int32_t> referenced;
  // In a whole-map run the set stays empty and the loop below does not ask it. A reference that
  // has no code in the maps is passed over.
  if (WindowMode) {
    pass.OrderRefs.Sort();
    for (const CAD4ExportTableValue& ref : pass.OrderRefs.Keys())
      if (const auto at = pass.OrderCodes.find(ref); at != pass.OrderCodes.end()) referenced.insert(at->second);
    for (const std::int32_t ref : pass.RegOrderRefs.Keys())
      if (const auto at = pass.RegOrderCodes.find(ref); at != pass.RegOrderCodes.end()) referenced.insert(at->second);
  }
  ForEachTableLayer([&](int k, const LayerExportFlags& flags, CSDCadaster& cadastre) {
    cadastre.Zapovedi().Open();
    db::Query rows(cadastre.Database, "SELECT * FROM Zapovedi ORDER BY ID");
    rows.open();
    for (bool row = rows.first(); row; row = rows.next()) {
      // The layer's offset moves the ID into the numbering of the file: ID 7 under an offset of
      // 1000 is written as 1007. The set of referenced codes uses the same numbering.
      const std::int32_t code = Int(rows, "ID") + OrderOffsets[static_cast<std::size_t>(k)];
      std::string number = Text(rows, "ZAPNUM");
      if (pass.WrittenOrderNumbers.count(number)) continue;
      // Skipped before its number is recorded, so an order nobody refers to does not block a later
      // one of the same number.
      if (WindowMode && !referenced.count(code)) continue;
      const std::optional<std::int32_t> publisher = issuer(cadastre, rows);
      // IsNull is asked instead of comparing with 0, so a stored zero date stays zero and only a
      // null one becomes the time of the run.
      const TDateTime date = IsNull(rows, "ZAPDATE") ? now : Date(rows, "ZAPDATE");
      PutZAPOVEDI(code, WinToMik(number), FileDate(date), publisher.value_or(formatbank::kMissingInt),
                  FileDate(export_rules::OutputBirthDate(&flags, date)), kEmptyDate);
      pass.WrittenOrderNumbers.insert(std::move(number));
      if (WindowMode) pass.PublisherRefs.Add({CurrentLID, Int(rows, "IZDATEL")});
    }
    cadastre.Zapovedi().Close();
  });
  if (regulation) ExportRegulationOrders(pass, *regulation, referenced);
}

// Writes three dictionaries through one routine. In window mode the reference lists decide which
// rows appear, so whatever adds to them has to run first.
void CCAD4Export::ExportNomenclatureTables(Cad4TablePass& pass, CSDRegulacia* regulation) {
  const TDateTime now = Now();
  // One dictionary of every table layer, in the order of EKATTE and code, each code once.
  const auto table = [&](const char* progress, const char* dictionary, const char* codeColumn,
                         CSDRechnik& (CSDCadaster::*of)(), CAD4TableKeys& refs, bool filtered,
                         CAD4WrittenCodes& written, auto write) {
    TableStep(progress);
    if (filtered) refs.Sort();
    ForEachTableLayer([&](int, const LayerExportFlags& flags, CSDCadaster& cadastre) {
      (cadastre.*of)().Open();
      // The order decides which row stands for a repeated code: if both pass the filter, code 15
      // under EKATTE 10135 comes before code 15 under 68134 of the same layer, and the later one
      // is dropped.
      db::Query rows(cadastre.Database, std::string("SELECT * FROM ") + dictionary + " ORDER BY Eknm, " + codeColumn);
      rows.open();
      const formatbank::TDateTime birth = FileDate(export_rules::OutputBirthDate(&flags, now));
      for (bool row = rows.first(); row; row = rows.next()) {
        const std::int32_t code = Int(rows, codeColumn);
        if (written.count(code)) continue;
        // The filter looks at the row's ID, the duplicate test at its code. If rows 4 and 9 share
        // code 15 and only 9 is referred to, row 4 is passed over without marking the code and row
        // 9 is written.
        if (filtered && !refs.Contains({CurrentLID, Int(rows, "ID")})) continue;
        write(rows, code, birth);
        written.insert(code);
      }
      (cadastre.*of)().Close();
    });
  };
  // Streets are filtered by reference even in a whole-map export; the two tables below are
  // filtered only for a window.
  table("ULICI", "Ulici", "CodUlic", &CSDCadaster::Ulici, pass.StreetRefs, true, pass.WrittenStreets,
        [&](db::DataSet& row, std::int32_t code, formatbank::TDateTime birth) {
          PutULIC(code, Mik(row, "Prefix"), Mik(row, "Name"), EkatteText(Int(row, "Eknm")), Mik(row, "Grao"), birth,
                  kEmptyDate);
        });
  table("MESTNOSTI", "Mestnosti", "CodMest", &CSDCadaster::Mestnosti, pass.LocalityRefs, WindowMode,
        pass.WrittenLocalities, [&](db::DataSet& row, std::int32_t code, formatbank::TDateTime birth) {
          PutMESTNOSTI(code, Mik(row, "Name"), birth, kEmptyDate);
        });
  table("IZDATELI", "Izdateli", "CodIzd", &CSDCadaster::Izdateli, pass.PublisherRefs, WindowMode,
        pass.WrittenPublishers, [&](db::DataSet& row, std::int32_t code, formatbank::TDateTime birth) {
          PutIZDATELI(code, Mik(row, "Name"), birth, kEmptyDate);
        });
  if (regulation) ExportRegulationIssuers(pass, *regulation);
}

void CCAD4Export::ExportAddressTable(Cad4TablePass& pass) {
  TableStep("ADDRESS");
  const formatbank::TDateTime now = FileDate(Now());
  const auto orMissing = [](std::int32_t value) { return value == 0 ? formatbank::kMissingInt : value; };
  // An entry without a begin date starts at the time of the run, while an end date of 0 is passed
  // on as the zero date.
  for (const CExportAddressData& a : pass.Addresses.Entries())
    // A street the dictionary lacks has no code to name.
    PutADDRESS(a.code, orMissing(a.postCode), orMissing(a.streetCode), WinToMik(a.number), WinToMik(a.subNumber),
               WinToMik(a.block), WinToMik(a.entrance), a.beginDate == 0 ? now : FileDate(a.beginDate),
               FileDate(a.endDate));
}
