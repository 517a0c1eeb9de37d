// The forestry database: its tables and what its sub-compartments answer to the map document's
// hooks.
#include "app/core/semantic/forestry/sd_leso.h"

#include "app/core/semantic/common/sd_polygon_plan_impl.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/forestry/leso_structure.h"
#include "app/core/semantic/forestry/leso_windows.h"

namespace {

// Fills in the shared polygon plan for sub-compartments and gives the database its tables. The
// plan's hooks find a polygon's row in polygons_ by the polygon's Info, then build a name or label
// from it, while data entry and display go on to windows_. CSDLeso itself adds the creation, the
// structure check and the list of required tables, all taken from forestryTables().
constexpr unsigned kSubCompartmentView = 501, kCompartmentView = 503;
constexpr unsigned char kPolygonDecoration = 2;
constexpr const char* kNoRowText = "x.x.x.x";

}  // namespace

// --- the sub-compartments' part of the hooks -----------------------------------------------------

using Plan = CSDPolygonPlan<CSDLeso, CSDPodotdeli, LesoWindows>;

template <>
bool Plan::findPolygon(std::int32_t grId, std::int32_t& id) {
  return polygons_.FindPodotdelByGrId(grId, id);
}

template <>
void Plan::updatePolygonArea(std::int32_t id, double area) {
  polygons_.UpdatePodotdelArea(id, area);
}

template <>
std::string Plan::polygonName(std::int32_t grId) {
  std::int32_t id = 0;
  TSDPodotdelData row;
  // A polygon without a row has an empty name, unlike its label, which shows kNoRowText.
  return polygons_.FindPodotdelByGrId(grId, id, &row) ? FormatPodotdelNumber(row) : std::string();
}

template <>
void Plan::polygonLabel(const CadastrePrimitive& p, unsigned& viewIndex, unsigned char& decoration, std::string& text) {
  // For a type that is neither of these two, viewIndex keeps the value the caller gave it.
  if (p.polygonType == CSDLeso::kSubCompartment)
    viewIndex = kSubCompartmentView;
  else if (p.polygonType == CSDLeso::kCompartment)
    viewIndex = kCompartmentView;
  // Set before the lookup, so a polygon without a row gets the decoration as well.
  decoration = kPolygonDecoration;
  std::int32_t id = 0;
  TSDPodotdelData row;
  if (!polygons_.FindPodotdelByGrId(p.info, id, &row)) {
    text = kNoRowText;
    return;
  }
  // The area is the polygon's own, not the stored grarea. With p.area 1.234, PODOTDEL "a" and
  // OTDEL 12, a sub-compartment reads "a;1.23" and a compartment "12;1.23".
  const std::string area = semantic::format("%.2f", p.area);
  if (p.polygonType == CSDLeso::kSubCompartment)
    text = row.PODOTDEL + ";" + area;
  else if (p.polygonType == CSDLeso::kCompartment)
    text = std::to_string(row.OTDEL) + ";" + area;
}

template <>
bool Plan::enterPolygon(const CadastrePrimitive& p) {
  // The type without data answers true before the dialog is reached; for the others the answer is
  // the dialog's.
  return p.polygonType == CSDLeso::kWithoutData || windows_->EnterPodotdel(self(), p);
}

template <>
void Plan::showPolygon(std::int32_t id) {
  windows_->ShowPodotdel(self(), id);
}

// Must stay below the specialisations: C++ does not allow a member to be specialised after it has
// been instantiated.
template class CSDPolygonPlan<CSDLeso, CSDPodotdeli, LesoWindows>;

// --- the database -----------------------------------------------------------------------------

CSDLeso::CSDLeso(CSDReportServicesImp* reportServices, CadastreMapLink* map)
    : CSDPolygonPlan(kForestry, reportServices, map) {}

void CSDLeso::CreateNew() { semantic::createForestryTables(Folder); }

void CSDLeso::CheckStructure(const std::string& folder) {
  closeTables();
  semantic::checkForestryStructure(folder);
}

// Relies on PODOTDELI being the first entry of forestryTables().
std::vector<semantic::TableDef> CSDLeso::RequiredTableDefs() const { return {semantic::forestryTables().front()}; }
