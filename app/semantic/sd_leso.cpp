// The forestry database: its tables and the hooks of the map document.
#include "app/semantic/sd_leso.h"

#include "app/semantic/leso_structure.h"
#include "app/semantic/leso_windows.h"
#include "app/semantic/semantic_error.h"

namespace {

// Connects the forestry tables to the map document. The hooks that receive a TPrimitive turn it
// into a CadastrePrimitive and pass it to a second form that does the work; polygons are then
// answered from podotdeli_ and points from geosets_. Windows are optional: until SetWindows is
// called, CreateData accepts the primitive, Show returns false and EditorForm returns null.
constexpr unsigned kSubCompartmentView = 501, kCompartmentView = 503;
constexpr unsigned char kPolygonDecoration = 2;

}  // namespace

CSDLeso::CSDLeso(CSDReportServicesImp* reportServices, CadastreMapLink* map)
    : CSDBase(kForestry, reportServices), podotdeli_(this, map), geosets_(this, map) {}

// Closes here, while podotdeli_ and geosets_ still exist; by the time the base destructor runs
// they are gone.
CSDLeso::~CSDLeso() { Close(); }

// --- open, close, create, upgrade ----------------------------------------------------------------

void CSDLeso::closeTables() {
  podotdeli_.Close();
  geosets_.Close();
}

void CSDLeso::Close() {
  // The tables are closed before the base class closes the database they belong to.
  closeTables();
  CSDBase::Close();
}

void CSDLeso::CreateNew() { semantic::createForestryTables(Folder); }

void CSDLeso::CheckStructure(const std::string& folder) {
  closeTables();
  semantic::checkForestryStructure(folder);
}

std::vector<std::string> CSDLeso::RequiredTables() const { return {semantic::forestryTables().front().name}; }

// --- hooks of the map document -------------------------------------------------------------------

void CSDLeso::GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position, unsigned& viewIndex,
                           unsigned char& alignment, double& rotation, unsigned char& decoration, std::string& text) {
  CSDBase::GetLabelText(primitive, labelType, position, viewIndex, alignment, rotation, decoration, text);
  // During an import the text from the base class stands. Otherwise LabelText clears it and builds
  // its own.
  if (ImportMode) return;
  LabelText(CadastrePrimitive::Of(primitive), labelType, viewIndex, decoration, text);
}

void CSDLeso::LabelText(const CadastrePrimitive& p, unsigned char labelType, unsigned& viewIndex,
                        unsigned char& decoration, std::string& text) {
  // Cleared first, so other label types and other kinds of primitive end with an empty text.
  text.clear();
  if (ImportMode || labelType != kNumberLabel) return;
  if (p.kind == prim_kind::GeoPoint) {
    geosets_.PointLabel(p, viewIndex, decoration, text);
    return;
  }
  if (p.kind != prim_kind::Polygon) return;
  // Polygons of another type keep the view index they came with, but still get the decoration
  // below.
  if (p.polygonType == kSubCompartment)
    viewIndex = kSubCompartmentView;
  else if (p.polygonType == kCompartment)
    viewIndex = kCompartmentView;
  decoration = kPolygonDecoration;
  std::int32_t id = 0;
  TSDPodotdelData row;
  if (!podotdeli_.FindPodotdelByGrId(p.info, id, &row)) {
    // A visible placeholder marks a polygon that has no row yet.
    text = "x.x.x.x";
    return;
  }
  // The area comes from the primitive, not from the row. With an area of 3.5, a sub-compartment
  // whose PODOTDEL is "a" reads "a;3.50", and a compartment with OTDEL 12 reads "12;3.50". Other
  // polygon types stay without text even when they have a row.
  const std::string area = semantic::format("%.2f", p.area);
  if (p.polygonType == kSubCompartment)
    text = row.PODOTDEL + ";" + area;
  else if (p.polygonType == kCompartment)
    text = std::to_string(row.OTDEL) + ";" + area;
}

void CSDLeso::UpdateArea(int info, double area) {
  std::int32_t id = 0;
  // A polygon without a row is passed over silently, since there is no area to update.
  if (podotdeli_.FindPodotdelByGrId(info, id)) podotdeli_.UpdatePodotdelArea(id, area);
}

bool CSDLeso::CreateDataForPrimitive(TPrimitive* primitive) { return CreateData(CadastrePrimitive::Of(primitive)); }

bool CSDLeso::CreateData(const CadastrePrimitive& p) {
  if (windows_ == nullptr) return true;
  // A polygon of type kWithoutData is accepted without opening a window; for the others the
  // window's answer decides.
  if (p.kind == prim_kind::Polygon) return p.polygonType == kWithoutData || windows_->EnterPodotdel(*this, p);
  if (p.kind == prim_kind::GeoPoint) return windows_->EnterGeoset(*this, p, Number);
  return true;
}

bool CSDLeso::FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) {
  return geosets_.FindPointByNumber(userIndex, number, position);
}

std::string CSDLeso::GetPrimitiveName(int primitiveKind, int info) {
  if (primitiveKind == prim_kind::Polygon) {
    std::int32_t id = 0;
    TSDPodotdelData row;
    return podotdeli_.FindPodotdelByGrId(info, id, &row) ? FormatPodotdelNumber(row) : std::string();
  }
  // A point without a number gives "", the same answer as a polygon without a row.
  if (primitiveKind == prim_kind::GeoPoint) return geosets_.PointNumber(info).value_or("");
  return {};
}

bool CSDLeso::ShowData(TPrimitive* primitive) { return Show(CadastrePrimitive::Of(primitive)); }

bool CSDLeso::Show(const CadastrePrimitive& p) {
  // Only polygons are shown this way; points are served by EditorForm, which in turn refuses
  // polygons.
  if (p.kind != prim_kind::Polygon || windows_ == nullptr) return false;
  std::int32_t id = 0;
  if (!podotdeli_.FindPodotdelByGrId(p.info, id)) return false;
  windows_->ShowPodotdel(*this, id);
  return true;
}

QWidget* CSDLeso::GetEditorForm(TPrimitive* primitive, QWidget* current) {
  return EditorForm(CadastrePrimitive::Of(primitive), current);
}

QWidget* CSDLeso::EditorForm(const CadastrePrimitive& p, QWidget* current) {
  if (p.kind != prim_kind::GeoPoint || windows_ == nullptr) return nullptr;
  return windows_->GeosetEditor(*this, p, Number, current);
}

void CSDLeso::EndTransaction(const PrimitiveExists& exists) {
  podotdeli_.EndTransaction(exists);
  geosets_.EndTransaction(exists);
}
