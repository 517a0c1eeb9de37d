// The regulation tables of the CAD2 export: REGCONTURI, PRIMESTA, OTREGDANE and ZAPOVEDI. In
// window mode the contours written are those whose polygon was written and those that a place or
// an assignment of a written property names, so that no row names a contour the file lacks; the
// orders are those the written contours name.
#include <string>

#include "app/core/export/cad2_export.h"
#include "app/core/export/plain_tables.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/core/semantic/regulation/sd_otrejdania.h"
#include "app/core/semantic/regulation/sd_pri_mesta.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_reg_rechnik.h"
#include "app/core/semantic/regulation/sd_reg_zapovedi.h"

using namespace plain_tables;

namespace {

constexpr int kCad2RegulationDigits = ExportTraits<formatbank::TCAD2Writer>::kNumberDigits;
constexpr int kContourDigits = ExportTraits<formatbank::TCAD2Writer>::kRegNumberDigits;

std::int64_t ContourNumber(const TSDRegConturiData& c) {
  return export_rules::WrittenRegContourNumber(c.regnum, c.regkv, c.regpar, c.regnn, kContourDigits);
}
std::int64_t ContourNumber(db::DataSet& row) {
  TSDRegConturiData contour;
  semantic::readRow(row, semantic::regConturColumns(), contour);
  return ContourNumber(contour);
}

// What the regulation tables leave out of the plan's rows and of the orders (which go with their
// number, date of registration and issuer).
using RegulationLost = PlainTablePass::Lost;
constexpr RegulationLost kContourLost[] = {{"regdate"}, {"enddate"}, {"endzap"}, {"comment"}};
constexpr RegulationLost kOrderLost[] = {{"DOCTYPE"}, {"DOCDATE"}, {"DOCTOM"}, {"DOCDELO"},
                                         {"DOCREG"},  {"DOCBOOK"}, {"COMMENT"}};

}  // namespace

void CCAD2Export::ExportRegulation(PlainTablePass& pass, CSDRegulacia& regulation) {
  // The contours of the polygons written and those the places and assignments of the written
  // properties name.
  const KeySet contours = WindowMode ? WindowPlanContours(pass, regulation) : KeySet();
  db::Table& orders = KeyedTable(regulation.Zapovedi());
  ExportPlanContours(pass, regulation, contours, orders);
  ExportPlanRows(pass, regulation);
  ExportPlanOrders(pass, regulation);
  regulation.Zapovedi().Close();
  regulation.Conturi().Close();
}

KeySet CCAD2Export::WindowPlanContours(PlainTablePass& pass, CSDRegulacia& regulation) {
  KeySet contours;
  db::Table& drawn = WalkedTable(regulation.Conturi());
  for (bool row = drawn.first(); row; row = drawn.next()) {
    TSDRegConturiData contour;
    semantic::readRow(drawn, semantic::regConturLinkColumns(), contour);
    if (Listed(ExportedRegContours, kRegulationLid, contour.gr_id)) contours.Add(Int(drawn, "ID"));
  }
  // The contours the places and assignments of the written properties name.
  const auto named = [&](std::int32_t contour, std::int32_t property) {
    if (pass.ExportedProperties.Contains(property)) contours.Add(contour);
  };
  db::Table& places = WalkedTable(regulation.PriMesta());
  for (bool row = places.first(); row; row = places.next()) {
    TSDPriMestoData place;
    semantic::readRow(places, semantic::priMestoColumns(), place);
    named(place.reg_id, place.cad_id);
  }
  db::Table& assignments = WalkedTable(regulation.Otrejdania());
  for (bool row = assignments.first(); row; row = assignments.next()) {
    TSDOtrejdaneData assignment;
    semantic::readRow(assignments, semantic::otrejdaneColumns(), assignment);
    named(assignment.reg_id, assignment.cad_id);
  }
  contours.Sort();
  return contours;
}

void CCAD2Export::ExportPlanContours(PlainTablePass& pass, CSDRegulacia& regulation, const KeySet& contours,
                                     db::Table& orders) {
  const column_maps::FormatMap& map = column_maps::Cad2Map();
  TableStep("REGCONTURI");
  db::Table& rows = WalkedTable(regulation.Conturi());
  for (bool row = rows.first(); row; row = rows.next(), Step(0, {})) {
    const std::int32_t id = Int(rows, "ID");
    if (WindowMode && !contours.Contains(id)) continue;
    // A contour without an order, or whose order is gone, names none.
    const std::int32_t order = Int(rows, "regzap");
    const bool ordered = order != 0 && pass.Find(orders, order, RowName("Контур", id), "заповед");
    // A contour's empty measures are the file's zeros.
    TSDRegConturiData contour;
    mapped_row::MappedRow file =
        StoredRow(map.Table("REGCONTURI"), rows, contour, Empty::Zero, semantic::regConturColumns());
    PutMapped(file.Set("PIDENT", ContourNumber(contour)).Set("CODZAP", ordered ? order : formatbank::kMissingInt));
    pass.NotCarried(rows, "RegConturi", kContourLost);
    if (!WindowMode) continue;
    pass.ExportedPlanContours.Add(id);
    if (ordered) pass.UsedOrders.Add(order);
  }
  pass.ExportedPlanContours.Sort();
  pass.UsedOrders.Sort();
}

void CCAD2Export::ExportPlanRows(PlainTablePass& pass, CSDRegulacia& regulation) {
  const column_maps::FormatMap& map = column_maps::Cad2Map();
  const std::int64_t missing = formatbank::kMissingInt;
  CSDCadaster& cadastre = pass.Cadastre;
  db::Table& plan = KeyedTable(regulation.Conturi());
  db::Table& imoti = KeyedTable(cadastre.Imoti());
  // The number of a row's contour, none (and said) when the plan lacks it.
  const auto contourOf = [&](db::DataSet& row, const std::string& name) {
    return pass.Find(plan, Int(row, "reg_id"), name, "контур") ? ContourNumber(plan) : missing;
  };
  const auto written = [&](db::DataSet& row) {
    return !WindowMode || pass.ExportedProperties.Contains(Int(row, "cad_id")) ||
           pass.ExportedPlanContours.Contains(Int(row, "reg_id"));
  };

  TableStep("PRIMESTA");
  {
    db::Table& rows = WalkedTable(regulation.PriMesta());
    db::Table& docs = KeyedTable(cadastre.Docs());
    for (bool row = rows.first(); row; row = rows.next(), Step(0, {})) {
      if (!written(rows)) continue;
      const std::string name = RowName("Място", Int(rows, "ID"));
      const std::int64_t contour = contourOf(rows, name);
      const std::int32_t property = pass.Property(imoti, Int(rows, "cad_id"), name, kCad2RegulationDigits).Number;
      TSDPriMestoData place;
      mapped_row::MappedRow file =
          StoredRow(map.Table("PRIMESTA"), rows, place, Empty::Zero, semantic::priMestoColumns());
      const bool document = place.doc_id != 0 && pass.Find(docs, place.doc_id, name, "документ");
      const TSDDocData filed = FillDocument(file, document ? &docs : nullptr);
      PutMapped(file.Set("PIDENT", contour)
                    .Set("IIDENT", property)
                    .Set("IZDATEL", document ? IssuerText(cadastre.Izdateli(), filed.izdatel) : std::string()));
      pass.NotCarried(rows, "RegPriMesta", map.Table("PRIMESTA"));
      pass.NotCarried(document ? &docs : nullptr, kEasementDocLost);
    }
    regulation.PriMesta().Close();
    cadastre.Docs().Close();
  }

  TableStep("OTREGDANE");
  {
    db::Table& rows = WalkedTable(regulation.Otrejdania());
    for (bool row = rows.first(); row; row = rows.next(), Step(0, {})) {
      if (!written(rows)) continue;
      const std::string name = RowName("Отреждане", Int(rows, "ID"));
      const std::int64_t contour = contourOf(rows, name);
      const std::int32_t property = pass.Property(imoti, Int(rows, "cad_id"), name, kCad2RegulationDigits).Number;
      PutMapped(mapped_row::MappedRow(map.Table("OTREGDANE")).Set("PIDENT", contour).Set("IDENT", property));
      pass.NotCarried(rows, "RegOtrejdania", map.Table("OTREGDANE"));
    }
    regulation.Otrejdania().Close();
  }
}

void CCAD2Export::ExportPlanOrders(PlainTablePass& pass, CSDRegulacia& regulation) {
  const column_maps::FormatMap& map = column_maps::Cad2Map();
  TableStep("ZAPOVEDI");
  ForEachUsed(WalkedTable(regulation.Zapovedi()), pass.UsedOrders, WindowMode, [&](db::DataSet& row) {
    TSDZapovedData order;
    mapped_row::MappedRow file =
        StoredRow(map.Table("ZAPOVEDI"), row, order, Empty::Missing, semantic::regZapovedColumns());
    PutMapped(file.Set("CODZAP", Int(row, "ID")).Set("IZDATEL", IssuerText(regulation.Izdateli(), order.izdatel)));
    pass.NotCarried(row, "DOCS на регулацията", kOrderLost);
  });
}
