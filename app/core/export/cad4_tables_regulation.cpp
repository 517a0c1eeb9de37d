// The regulation tables of the CAD4 table pass: REGCONTURI, PRIMESTA and OTREGDANE, and the
// regulation orders and issuers, which join the ZAPOVEDI and IZDATELI blocks of the cadastre.
// Regulation order codes follow every cadastre order code; an order whose number the cadastre
// has already is the cadastre's.
#include <string>

#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad4_export.h"
#include "app/core/export/cad4_table_pass.h"
#include "app/core/export/mapped_row.h"
#include "app/core/export/plain_tables.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/core/semantic/regulation/sd_otrejdania.h"
#include "app/core/semantic/regulation/sd_pri_mesta.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_reg_rechnik.h"
#include "app/core/semantic/regulation/sd_reg_zapovedi.h"
#include "formatbank/cad4_tables.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/mik.h"

using namespace cad4_tables;

namespace {

// The identifier of a contour, in the form of the graphic records.
std::string ContourIdent(const TSDRegConturiData& contour) {
  std::string id;
  export_rules::RegContourId(contour.regnum, contour.regkv, contour.regpar, id);
  return id;
}

}  // namespace

CSDRegulacia* CCAD4Export::RegulationTables() { return plain_tables::OpenRegulation(*Document); }

void CCAD4Export::NumberRegulationOrders(Cad4TablePass& pass, CSDRegulacia& regulation) {
  db::Table& rows = KeyedTable(regulation.Zapovedi());
  for (bool row = rows.first(); row; row = rows.next()) {
    const std::int32_t id = RowId(rows);
    TSDZapovedData order;
    semantic::readRow(rows, semantic::regZapovedColumns(), order);
    const auto [first, added] = pass.OrderNumbers.try_emplace(order.docnum, id + pass.CadastreOrders);
    pass.RegOrderCodes[id] = first->second;
  }
}

void CCAD4Export::ReachRegulation(Cad4TablePass& pass, CSDRegulacia& regulation) {
  if (!WindowMode) return;
  // The contours of the polygons written, and those that places and assignments of the written
  // properties name.
  db::Table& contours = KeyedTable(regulation.Conturi());
  for (bool row = contours.first(); row; row = contours.next()) {
    TSDRegConturiData c;
    semantic::readRow(contours, semantic::regConturLinkColumns(), c);
    if (Listed(ExportedRegContours, kRegulationLid, c.gr_id)) pass.RegContourRefs.Add(RowId(contours));
  }
  const LayerExportFlags* actual = GetLayerFlags(CSDCadaster::kActualCadastre);
  if (actual && actual->Export) {
    plain_tables::ForEachPlacedProperty(regulation, [&](std::int32_t contour, std::int32_t property) {
      if (pass.PropertyRefs.Contains({CSDCadaster::kActualCadastre, property})) pass.RegContourRefs.Add(contour);
    });
  }
  pass.RegContourRefs.Sort();
  for (bool row = contours.first(); row; row = contours.next()) {
    TSDRegConturiData c;
    semantic::readRow(contours, semantic::regConturColumns(), c);
    if (pass.RegContourRefs.Contains(RowId(contours))) pass.RegOrderRefs.Add(c.regzap);
  }
  pass.RegOrderRefs.Sort();
}

void CCAD4Export::ExportRegulationOrders(Cad4TablePass& pass, CSDRegulacia& regulation,
                                         const std::unordered_set<std::int32_t>& referenced) {
  const TDateTime now = Now();
  const column_maps::TableMap& map = column_maps::Cad4Map().Table("ZAPOVEDI");
  db::Table& rows = KeyedTable(regulation.Zapovedi());
  for (bool row = rows.first(); row; row = rows.next()) {
    const std::int32_t code = RowId(rows) + pass.CadastreOrders;
    TSDZapovedData order;
    semantic::readRow(rows, semantic::regZapovedColumns(), order);
    semantic::readRow(rows, semantic::regOrderDocumentColumns(), order);
    if (pass.WrittenOrderNumbers.count(order.docnum)) continue;
    if (WindowMode && !referenced.count(code)) continue;
    const std::optional<std::int32_t> issuer =
        DictionaryCode(pass.PublisherCodes, regulation.Izdateli(), kRegulationLid, order.izdatel);
    mapped_row::MappedRow file(map);
    file.Fill(semantic::regZapovedColumns(), order, rows)
        .Fill(semantic::regOrderDocumentColumns(), order, rows)
        .Set("CODZAP", code)
        .Set("IZDATEL", issuer ? db::Value(*issuer) : db::Value());
    // An order of no known day is dated on the day of the export.
    if (order.regdate == 0) file.Set("DATAZAP", now);
    if (file["BEG_DATE"].isNull()) file.Set("BEG_DATE", now);
    PutMapped(formatbank::cad4ZAPOVEDI, file);
    pass.WrittenOrderNumbers.insert(order.docnum);
    if (WindowMode) pass.RegPublisherRefs.Add(order.izdatel);
    // What an order holds as a document, and the code the user gave it, which the file has no
    // place for but where it is the code written.
    if (order.doccod == code) order.doccod = 0;
    mapped_row::CountNotCarried(pass.NotCarried, map, semantic::regZapovedColumns(), order, rows,
                                "DOCS на регулацията");
    mapped_row::CountNotCarried(pass.NotCarried, map, semantic::regOrderDocumentColumns(), order, rows,
                                "DOCS на регулацията");
  }
  SayNotCarried(pass.NotCarried, kRegulationLid);
}

void CCAD4Export::ExportRegulationIssuers(Cad4TablePass& pass, CSDRegulacia& regulation) {
  const TDateTime now = Now();
  const column_maps::TableMap& map = column_maps::Cad4Map().Table("IZDATELI");
  if (WindowMode) pass.RegPublisherRefs.Sort();
  db::Table& rows = KeyedTable(regulation.Izdateli());
  ForEachInCodeOrder(rows, semantic::regIssuerColumns(), [&](const TSDRechnikData& entry) {
    if (pass.WrittenPublishers.count(entry.code)) return;
    if (WindowMode && !pass.RegPublisherRefs.Contains(RowId(rows))) return;
    mapped_row::MappedRow file(map);
    file.Fill(semantic::regIssuerColumns(), entry, rows).Set("DOCIZD", entry.code).Set("BEG_DATE", now);
    PutMapped(formatbank::cad4IZDATELI, file);
    pass.WrittenPublishers.insert(entry.code);
  });
  regulation.Izdateli().Close();
}

void CCAD4Export::ExportRegulationContours(Cad4TablePass& pass, CSDRegulacia& regulation) {
  const TDateTime now = Now();
  const column_maps::TableMap& contourMap = column_maps::Cad4Map().Table("REGCONTURI");
  TableStep("REGCONTURI");
  db::Table& rows = KeyedTable(regulation.Conturi());
  for (bool row = rows.first(); row; row = rows.next()) {
    if (WindowMode && !pass.RegContourRefs.Contains(RowId(rows))) continue;
    TSDRegConturiData c;
    semantic::readRow(rows, semantic::regConturColumns(), c);
    semantic::readRow(rows, semantic::regConturEndColumns(), c);
    const auto code = pass.RegOrderCodes.find(c.regzap);
    if (c.regzap != 0 && code == pass.RegOrderCodes.end())
      WarnTable(kRegulationLid,
                "Контур " + ContourIdent(c) + ": заповед с ID = " + std::to_string(c.regzap) + " не съществува");
    mapped_row::MappedRow file(contourMap);
    file.Fill(semantic::regConturColumns(), c, rows)
        .Set("PIDENT", ContourIdent(c))
        .Set("CODZAP", code == pass.RegOrderCodes.end() ? db::Value() : db::Value(code->second))
        .Set("BEG_DATE", c.regdate == 0 ? now : c.regdate);
    PutMapped(formatbank::cad4REGCONTURI, file);
    mapped_row::CountNotCarried(pass.NotCarried, contourMap, semantic::regConturColumns(), c, rows, "RegConturi");
    mapped_row::CountNotCarried(pass.NotCarried, contourMap, semantic::regConturEndColumns(), c, rows, "RegConturi");
  }
  SayNotCarried(pass.NotCarried, kRegulationLid);
}

void CCAD4Export::RegulationIdents(mapped_row::MappedRow& file, const char* propertyField, RegulationPair pair,
                                   std::int32_t regId, std::int32_t cadId, const std::string& name) {
  if (pair.contours.findKey({regId})) {
    TSDRegConturiData c;
    semantic::readRow(pair.contours, semantic::regConturColumns(), c);
    file.Set("PIDENT", ContourIdent(c));
  } else {
    WarnTable(kRegulationLid, name + ": контур с ID = " + std::to_string(regId) + " не съществува");
  }
  if (pair.imoti.findKey({cadId})) {
    TSDImotBaseData number;
    semantic::readRow(pair.imoti, semantic::imotNumberColumns(), number);
    file.Set(propertyField, export_rules::MakeContourId(number.identm, number.identi, number.identn, 0));
  } else {
    WarnTable(kRegulationLid, name + ": имот с ID = " + std::to_string(cadId) + " не съществува");
  }
}

bool CCAD4Export::RegulationRowWritten(Cad4TablePass& pass, std::int32_t regId, std::int32_t cadId) const {
  return !WindowMode || pass.PropertyRefs.Contains({CSDCadaster::kActualCadastre, cadId}) ||
         pass.RegContourRefs.Contains(regId);
}

void CCAD4Export::ExportRegulationTables(Cad4TablePass& pass, CSDRegulacia& regulation) {
  ExportRegulationContours(pass, regulation);
  // The places and assignments name the properties of the actual cadastre.
  const LayerExportFlags* actual = GetLayerFlags(CSDCadaster::kActualCadastre);
  auto* cadastre = Document->RegisterOf<CSDCadaster>(CSDCadaster::kActualCadastre);
  if (!actual || !actual->Export || !cadastre) {
    regulation.Conturi().Close();
    return;
  }
  const RegulationPair pair{KeyedTable(regulation.Conturi()), KeyedTable(cadastre->Imoti())};
  ExportPlaces(pass, regulation, pair);
  ExportAssignments(pass, regulation, pair);
  regulation.Otrejdania().Close();
  regulation.PriMesta().Close();
  regulation.Conturi().Close();
}

void CCAD4Export::ExportPlaces(Cad4TablePass& pass, CSDRegulacia& regulation, RegulationPair pair) {
  const TDateTime now = Now();
  TableStep("PRIMESTA");
  const column_maps::TableMap& placeMap = column_maps::Cad4Map().Table("PRIMESTA");
  db::Table& places = KeyedTable(regulation.PriMesta());
  int documented = 0;
  for (bool row = places.first(); row; row = places.next()) {
    TSDPriMestoData p;
    semantic::readRow(places, semantic::priMestoColumns(), p);
    if (!RegulationRowWritten(pass, p.reg_id, p.cad_id)) continue;
    mapped_row::MappedRow file(placeMap);
    file.Fill(semantic::priMestoColumns(), p, places).Set("BEG_DATE", now);
    RegulationIdents(file, "IIDENT", pair, p.reg_id, p.cad_id, RowName("Място", RowId(places)));
    // The file's DOCCOD of a place is always empty: its document is said, not dropped.
    if (p.doc_id != 0) ++documented;
    PutMapped(formatbank::cad4PRIMESTA, file);
    mapped_row::CountNotCarried(pass.NotCarried, placeMap, semantic::priMestoColumns(), p, places, "RegPriMesta");
  }
  if (documented > 0)
    WarnTable(kRegulationLid, "Таблица RegPriMesta, колона doc_id: не е изведена във файла в " +
                                  std::to_string(documented) + (documented == 1 ? " ред" : " реда"));
  SayNotCarried(pass.NotCarried, kRegulationLid);
}

void CCAD4Export::ExportAssignments(Cad4TablePass& pass, CSDRegulacia& regulation, RegulationPair pair) {
  const TDateTime now = Now();
  TableStep("OTREGDANE");
  const column_maps::TableMap& assignmentMap = column_maps::Cad4Map().Table("OTREGDANE");
  db::Table& assigned = KeyedTable(regulation.Otrejdania());
  for (bool row = assigned.first(); row; row = assigned.next()) {
    TSDOtrejdaneData a;
    semantic::readRow(assigned, semantic::otrejdaneColumns(), a);
    if (!RegulationRowWritten(pass, a.reg_id, a.cad_id)) continue;
    mapped_row::MappedRow file(assignmentMap);
    file.Fill(semantic::otrejdaneColumns(), a, assigned).Set("BEG_DATE", now);
    RegulationIdents(file, "IDENT", pair, a.reg_id, a.cad_id, RowName("Отреждане", RowId(assigned)));
    PutMapped(formatbank::cad4OTREGDANE, file);
    mapped_row::CountNotCarried(pass.NotCarried, assignmentMap, semantic::otrejdaneColumns(), a, assigned,
                                "RegOtrejdania");
  }
  SayNotCarried(pass.NotCarried, kRegulationLid);
}
