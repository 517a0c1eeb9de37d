// The regulation database: its tables and what its contours answer to the map document's hooks.
#include "app/core/semantic/regulation/sd_regulacia.h"

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/sd_polygon_plan_impl.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "app/core/semantic/regulation/regulation_overlay.h"
#include "app/core/semantic/regulation/regulation_tables.h"
#include "app/core/semantic/regulation/regulation_windows.h"
#include "platform/db/query.h"

namespace {

// View indexes and decorations of a contour's number label by its polygon type.
struct ConturLook {
  int polygonType;
  unsigned viewIndex;
  int decoration;  // kKeepDecoration: as it came
};
// Lies outside the range of the unsigned decoration value, so it cannot be mistaken for a real
// decoration.
constexpr int kKeepDecoration = -1;
// A plot's label carries the numbers of the properties assigned to it.
constexpr unsigned char kWithProperties = 4, kBlockDecoration = 1;
// A plot, type 2, gets view index 63 and decoration 4, while a building plot gets index 69 and
// keeps the decoration it came with. A type absent from this table leaves both values as the
// caller passed them.
constexpr ConturLook kConturLooks[] = {{CSDRegulacia::kBuildingPlot, 69, kKeepDecoration},
                                       {CSDRegulacia::kPlot, 63, kWithProperties},
                                       {CSDRegulacia::kBlock, 62, kBlockDecoration},
                                       {CSDRegulacia::kNoContur, 13, kKeepDecoration}};
constexpr const char* kNoConturText = "?.?.?.?";

// ";<building>" or ";<property>" for each property assigned to the contour, in the order of its
// assignments; a property that cannot be read ends the list there.
std::string assignedNumbers(CSDRegulacia& regulation, std::int32_t conturId) {
  // Property numbers live in the cadastre's database, reached through the overlay link; without it
  // the label is the contour's number alone.
  CSDCadaster* cadastre = semantic::cadastreOf(regulation.MapLink());
  if (!cadastre) return {};
  std::string numbers;
  try {
    const auto assignments = regulation.Otrejdania().QueryOtrejdaniaOfContur(conturId);
    for (; !assignments->eof(); assignments->next()) {
      TSDImotBaseData n;
      cadastre->Imoti().GetImotBase(static_cast<std::int32_t>(assignments->fieldByName("cad_id").asInt()), n);
      // The building number wins over the property number: identn 7 with identi 12 adds ";7",
      // identn 0 with identi 12 adds ";12", and both 0 add nothing.
      if (n.identn != 0)
        numbers += ";" + std::to_string(n.identn);
      else if (n.identi != 0)
        numbers += ";" + std::to_string(n.identi);
    }
  } catch (const std::exception&) {
    // A label shows what could be read; the contour's number stands in any case.
  }
  return numbers;
}

}  // namespace

// --- the contours' part of the hooks -------------------------------------------------------------

using Plan = CSDPolygonPlan<CSDRegulacia, CSDRegConturi, RegulationWindows>;

// This and the following specializations are the contour-specific steps that the shared polygon
// plan calls. They must stand before the explicit instantiation below, which would otherwise
// instantiate the general versions.
template <>
bool Plan::findPolygon(std::int32_t grId, std::int32_t& id) {
  return polygons_.FindConturByGrId(grId, id);
}

template <>
void Plan::updatePolygonArea(std::int32_t id, double area) {
  polygons_.UpdateConturArea(id, area);
}

template <>
std::string Plan::polygonName(std::int32_t grId) {
  std::int32_t id = 0;
  TSDRegConturiData contur;
  return polygons_.GetConturByGrId(grId, id, contur) ? FormatRegKvPar(contur) : std::string();
}

template <>
void Plan::polygonLabel(const CadastrePrimitive& p, unsigned& viewIndex, unsigned char& decoration, std::string& text) {
  // The look depends on the polygon type alone and is set before the contour is searched for, so a
  // polygon without a contour still gets its view index beside the placeholder text.
  for (const ConturLook& look : kConturLooks) {
    if (look.polygonType != p.polygonType) continue;
    viewIndex = look.viewIndex;
    if (look.decoration != kKeepDecoration) decoration = static_cast<unsigned char>(look.decoration);
  }
  std::int32_t id = 0;
  TSDRegConturiData contur;
  if (!polygons_.GetConturByGrId(p.info, id, contur)) {
    text = kNoConturText;
    return;
  }
  text = FormatRegKvPar(contur);
  // The test is on the decoration and not on the type, so a polygon that keeps its incoming
  // decoration is also given property numbers if that value is 4. Two assigned properties numbered
  // 7 and 9 add ";7;9".
  if (decoration == kWithProperties) text += assignedNumbers(self(), id);
}

template <>
bool Plan::enterPolygon(const CadastrePrimitive& p) {
  // For kNoContur the result is true at once and no window opens; for the other types it is
  // whatever the entry window answers.
  return p.polygonType == CSDRegulacia::kNoContur || windows_->EnterContur(self(), p);
}

template <>
void Plan::showPolygon(std::int32_t id) {
  windows_->ShowContur(self(), id);
}

template class CSDPolygonPlan<CSDRegulacia, CSDRegConturi, RegulationWindows>;

// --- the database -----------------------------------------------------------------------------

CSDRegulacia::CSDRegulacia(CSDReportServicesImp* reportServices, CadastreMapLink* map, RegulationMapLink* overlays)
    : CSDPolygonPlan(kRegulation, reportServices, map),
      overlays_(overlays),
      otrejdania_(this, *this),
      priMesta_(this, *this),
      zapovedi_(this),
      mestnosti_(this, CSDRechnik::kLocalities),
      ulici_(this, CSDRechnik::kStreets),
      izdateli_(this, CSDRechnik::kIssuers) {}

// The registers are members and are destroyed before the base class, so they are closed here while
// they still exist.
CSDRegulacia::~CSDRegulacia() { closeRegisters(); }

// Covers only the tables this class adds; contours and points are closed by the base. A new
// register must be added to this list, or Close and CheckStructure would leave it open.
void CSDRegulacia::closeRegisters() {
  for (CSDRegBase* table :
       std::initializer_list<CSDRegBase*>{&otrejdania_, &priMesta_, &zapovedi_, &mestnosti_, &ulici_, &izdateli_})
    table->Close();
}

void CSDRegulacia::Close() {
  closeRegisters();
  CSDPolygonPlan::Close();
}

void CSDRegulacia::DeleteImotLinks(std::int32_t imotId) {
  otrejdania_.Open();
  // Both deletions run transactions of their own, which become savepoints inside this one, so a
  // failure in the second also undoes the first.
  semantic::atomically(*Database, [&] {
    otrejdania_.DeleteOtrejdaniaOfImot(imotId);
    priMesta_.DeletePriMestaOfImot(imotId);
  });
}

void CSDRegulacia::RewriteOrder(std::int32_t id, const TSDZapovedData& order) {
  // The old date must be read before the order is rewritten, since it is what identifies the
  // contours that took their date from this order.
  TSDZapovedData held;
  zapovedi_.GetZapoved(id, held);
  semantic::atomically(*Database, [&] {
    zapovedi_.EditZapoved(id, order, true);
    // If the order goes from date 100 to 200, its contours dated 100 become 200 and those with
    // another date stay. A new date of 0 or an unchanged one skips the step.
    if (order.regdate != 0 && order.regdate != held.regdate) Conturi().MoveOrderDate(id, held.regdate, order.regdate);
  });
}

void CSDRegulacia::CreateNew() { semantic::createTables(Folder, semantic::regulationTables()); }

void CSDRegulacia::CheckStructure(const std::string& folder) {
  // All of this object's tables are closed before the check so that it does not work on files
  // still held open here.
  closeRegisters();
  closeTables();
  semantic::checkStructure(folder, semantic::regulationTables());
}

std::vector<semantic::TableDef> CSDRegulacia::RequiredTableDefs() const {
  return semantic::requiredTables(semantic::regulationTables());
}

void CSDRegulacia::OnPrimitiveCreated(TPrimitive* primitive) { PrimitiveCreated(CadastrePrimitive::Of(primitive)); }

void CSDRegulacia::PrimitiveCreated(const CadastrePrimitive& p) {
  // Only geodetic points get a row on creation. A contour needs its number first, so its row comes
  // through AddContur.
  if (p.kind == prim_kind::GeoPoint) geosets_.AddRowForNewPoint(p.info);
}
