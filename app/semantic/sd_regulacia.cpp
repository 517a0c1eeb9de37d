// The regulation database: its tables and what its contours answer to the map document's hooks.
#include "app/semantic/sd_regulacia.h"

#include "app/semantic/cadastre_structure.h"
#include "app/semantic/regulation_number.h"
#include "app/semantic/regulation_tables.h"
#include "app/semantic/regulation_windows.h"
#include "app/semantic/sd_polygon_plan_impl.h"

namespace {

// View indexes and decorations of a contour's number label by its polygon type.
struct ConturLook {
  int polygonType;
  unsigned viewIndex;
  int decoration;  // kKeepDecoration: as it came
};
// Lies outside the range of unsigned char, so no real decoration can be mistaken for it.
constexpr int kKeepDecoration = -1;
// A plot's label carries the numbers of the properties assigned to it.
constexpr unsigned char kWithProperties = 4, kBlockDecoration = 1;
// One entry per polygon type: a kPlot gets view 63 and decoration 4, while a kBuildingPlot gets
// view 69 and keeps its decoration.
constexpr ConturLook kConturLooks[] = {{CSDRegulacia::kBuildingPlot, 69, kKeepDecoration},
                                       {CSDRegulacia::kPlot, 63, kWithProperties},
                                       {CSDRegulacia::kBlock, 62, kBlockDecoration},
                                       {CSDRegulacia::kNoContur, 13, kKeepDecoration}};
constexpr const char* kNoConturText = "?.?.?.?";

}  // namespace

// --- the contours' part of the hooks -------------------------------------------------------------

using Plan = CSDPolygonPlan<CSDRegulacia, CSDRegConturi, RegulationWindows>;

// This and the following specializations supply the steps of the shared polygon plan that depend
// on contours. They must stay above the explicit instantiation further down, because a member
// cannot be specialized once it has been instantiated.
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
  // A polygon without a contour has an empty name, whereas its label shows kNoConturText.
  return polygons_.GetConturByGrId(grId, id, contur) ? FormatRegKvPar(contur) : std::string();
}

template <>
void Plan::polygonLabel(const CadastrePrimitive& p, unsigned& viewIndex, unsigned char& decoration, std::string& text) {
  for (const ConturLook& look : kConturLooks) {
    // A type missing from the table leaves view index and decoration as they came; the text below
    // is set in either case.
    if (look.polygonType != p.polygonType) continue;
    viewIndex = look.viewIndex;
    if (look.decoration != kKeepDecoration) decoration = static_cast<unsigned char>(look.decoration);
  }
  std::int32_t id = 0;
  TSDRegConturiData contur;
  text = polygons_.GetConturByGrId(p.info, id, contur) ? FormatRegKvPar(contur) : kNoConturText;
}

template <>
bool Plan::enterPolygon(const CadastrePrimitive& p) {
  // The type is tested first, so a kNoContur polygon is accepted without opening a window.
  return p.polygonType == CSDRegulacia::kNoContur || windows_->EnterContur(self(), p);
}

template <>
void Plan::showPolygon(std::int32_t id) {
  windows_->ShowContur(self(), id);
}

// Generates the members of the plan here, where the implementation header is included, so that
// other sources can link to them.
template class CSDPolygonPlan<CSDRegulacia, CSDRegConturi, RegulationWindows>;

// --- the database -----------------------------------------------------------------------------

CSDRegulacia::CSDRegulacia(CSDReportServicesImp* reportServices, CadastreMapLink* map)
    : CSDPolygonPlan(kRegulation, reportServices, map) {}

// Creation, check and the list of required tables all start from regulationTables(), so a change
// to the definitions there reaches all three.
void CSDRegulacia::CreateNew() { semantic::createTables(Folder, semantic::regulationTables()); }

void CSDRegulacia::CheckStructure(const std::string& folder) {
  // The database's own tables are closed first, so that the check does not find them in use here.
  closeTables();
  semantic::checkStructure(folder, semantic::regulationTables());
}

std::vector<std::string> CSDRegulacia::RequiredTables() const {
  return semantic::requiredTableNames(semantic::regulationTables());
}

void CSDRegulacia::OnPrimitiveCreated(TPrimitive* primitive) { PrimitiveCreated(CadastrePrimitive::Of(primitive)); }

void CSDRegulacia::PrimitiveCreated(const CadastrePrimitive& p) {
  // A new point gets its row at once, without a window; a polygon gets its contour later, through
  // enterPolygon.
  if (p.kind == prim_kind::GeoPoint) geosets_.AddRowForNewPoint(p.info);
}
