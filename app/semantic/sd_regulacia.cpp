// The regulation database: its tables and the hooks of the map document.
#include "app/semantic/sd_regulacia.h"

#include "app/semantic/cadastre_structure.h"
#include "app/semantic/regulation_number.h"
#include "app/semantic/regulation_tables.h"
#include "app/semantic/regulation_windows.h"

namespace {

// View indexes and decorations of a contour's number label by its polygon type.
struct ConturLook {
  int polygonType;
  unsigned viewIndex;
  int decoration;  // kKeepDecoration: as it came
};
constexpr int kKeepDecoration = -1;
// A plot's label carries the numbers of the properties assigned to it.
constexpr unsigned char kWithProperties = 4, kBlockDecoration = 1;
constexpr ConturLook kConturLooks[] = {{CSDRegulacia::kBuildingPlot, 69, kKeepDecoration},
                                       {CSDRegulacia::kPlot, 63, kWithProperties},
                                       {CSDRegulacia::kBlock, 62, kBlockDecoration},
                                       {CSDRegulacia::kNoContur, 13, kKeepDecoration}};
constexpr const char* kNoConturText = "?.?.?.?";

}  // namespace

CSDRegulacia::CSDRegulacia(CSDReportServicesImp* reportServices, CadastreMapLink* map)
    : CSDBase(kRegulation, reportServices), conturi_(this, map), geosets_(this, map) {}

CSDRegulacia::~CSDRegulacia() { Close(); }

void CSDRegulacia::closeTables() {
  conturi_.Close();
  geosets_.Close();
}

void CSDRegulacia::Close() {
  closeTables();
  CSDBase::Close();
}

void CSDRegulacia::CreateNew() { semantic::createTables(Folder, semantic::regulationTables()); }

void CSDRegulacia::CheckStructure(const std::string& folder) {
  // The check holds each table exclusively: this object's own cursors must not hold them.
  closeTables();
  semantic::checkStructure(folder, semantic::regulationTables());
}

std::vector<std::string> CSDRegulacia::RequiredTables() const {
  return semantic::requiredTableNames(semantic::regulationTables());
}

// --- hooks of the map document -------------------------------------------------------------------

void CSDRegulacia::GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position,
                                unsigned& viewIndex, unsigned char& alignment, double& rotation,
                                unsigned char& decoration, std::string& text) {
  CSDBase::GetLabelText(primitive, labelType, position, viewIndex, alignment, rotation, decoration, text);
  LabelText(CadastrePrimitive::Of(primitive), labelType, viewIndex, decoration, text);
}

void CSDRegulacia::LabelText(const CadastrePrimitive& p, unsigned char labelType, unsigned& viewIndex,
                             unsigned char& decoration, std::string& text) {
  text.clear();
  // Labels made during an import carry no text.
  if (ImportMode || labelType != kNumberLabel) return;
  if (p.kind == prim_kind::GeoPoint) {
    geosets_.PointLabel(p, viewIndex, decoration, text);
    return;
  }
  if (p.kind != prim_kind::Polygon) return;
  for (const ConturLook& look : kConturLooks) {
    if (look.polygonType != p.polygonType) continue;
    viewIndex = look.viewIndex;
    if (look.decoration != kKeepDecoration) decoration = static_cast<unsigned char>(look.decoration);
  }
  std::int32_t id = 0;
  TSDRegConturiData contur;
  text = conturi_.GetConturByGrId(p.info, id, contur) ? FormatRegKvPar(contur) : kNoConturText;
}

void CSDRegulacia::UpdateArea(int info, double area) {
  std::int32_t id = 0;
  if (conturi_.FindConturByGrId(info, id)) conturi_.UpdateConturArea(id, area);
}

void CSDRegulacia::OnPrimitiveCreated(TPrimitive* primitive) { PrimitiveCreated(CadastrePrimitive::Of(primitive)); }

void CSDRegulacia::PrimitiveCreated(const CadastrePrimitive& p) {
  if (p.kind == prim_kind::GeoPoint) geosets_.AddRowForNewPoint(p.info);
}

bool CSDRegulacia::CreateDataForPrimitive(TPrimitive* primitive) {
  return CreateData(CadastrePrimitive::Of(primitive));
}

bool CSDRegulacia::CreateData(const CadastrePrimitive& p) {
  if (windows_ == nullptr) return true;
  if (p.kind == prim_kind::Polygon) return p.polygonType == kNoContur || windows_->EnterContur(*this, p);
  if (p.kind == prim_kind::GeoPoint) return windows_->EnterGeoset(*this, p, Number);
  return true;
}

bool CSDRegulacia::FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) {
  return geosets_.FindPointByNumber(userIndex, number, position);
}

std::string CSDRegulacia::GetPrimitiveName(int primitiveKind, int info) {
  if (primitiveKind == prim_kind::Polygon) {
    std::int32_t id = 0;
    TSDRegConturiData contur;
    return conturi_.GetConturByGrId(info, id, contur) ? FormatRegKvPar(contur) : std::string();
  }
  if (primitiveKind == prim_kind::GeoPoint) return geosets_.PointNumber(info).value_or("");
  return {};
}

bool CSDRegulacia::ShowData(TPrimitive* primitive) { return Show(CadastrePrimitive::Of(primitive)); }

bool CSDRegulacia::Show(const CadastrePrimitive& p) {
  if (p.kind != prim_kind::Polygon || windows_ == nullptr) return false;
  std::int32_t id = 0;
  if (!conturi_.FindConturByGrId(p.info, id)) return false;
  windows_->ShowContur(*this, id);
  return true;
}

QWidget* CSDRegulacia::GetEditorForm(TPrimitive* primitive, QWidget* current) {
  return EditorForm(CadastrePrimitive::Of(primitive), current);
}

QWidget* CSDRegulacia::EditorForm(const CadastrePrimitive& p, QWidget* current) {
  if (p.kind != prim_kind::GeoPoint || windows_ == nullptr) return nullptr;
  return windows_->GeosetEditor(*this, p, Number, current);
}

void CSDRegulacia::EndTransaction(const PrimitiveExists& exists) {
  conturi_.EndTransaction(exists);
  geosets_.EndTransaction(exists);
}
