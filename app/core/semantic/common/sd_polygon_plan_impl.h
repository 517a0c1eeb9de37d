// The definitions of the plan databases' common hooks, for the unit of each plan, which defines its
// own polygon hooks and instantiates its plan here once.
#pragma once

#include "app/core/semantic/common/sd_polygon_plan.h"

// Sorts each request about a primitive by its kind: polygons go to hooks that each plan defines
// itself, geopoints to geosets_ or the windows, and a request that does not apply gets a neutral
// answer. Entry points that take a TPrimitive turn it into a CadastrePrimitive and pass it to a
// twin that works on that value. windows_ may be null, so the methods here test it before they
// call it. Both tables receive the plan while it is still being built, when the derived part does
// not exist yet.
template <class D, class T, class W>
CSDPolygonPlan<D, T, W>::CSDPolygonPlan(int kind, CSDReportServicesImp* reportServices, CadastreMapLink* map)
    : CSDBase(kind, reportServices), polygons_(this, map), geosets_(this, map), map_(map) {}

template <class D, class T, class W>
CSDPolygonPlan<D, T, W>::~CSDPolygonPlan() {
  // A call made from a destructor does not reach an override in the derived plan, whose part is
  // already gone; whatever that part must close, it closes in its own destructor.
  Close();
}

template <class D, class T, class W>
void CSDPolygonPlan<D, T, W>::closeTables() {
  polygons_.Close();
  geosets_.Close();
}

template <class D, class T, class W>
void CSDPolygonPlan<D, T, W>::Close() {
  // The tables close first, while what the base holds is still open.
  closeTables();
  CSDBase::Close();
}

template <class D, class T, class W>
void CSDPolygonPlan<D, T, W>::GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position,
                                           unsigned& viewIndex, unsigned char& alignment, double& rotation,
                                           unsigned char& decoration, std::string& text) {
  // The base fills the outputs first. During an import its values stand; otherwise LabelText
  // clears the text and may replace viewIndex and decoration.
  CSDBase::GetLabelText(primitive, labelType, position, viewIndex, alignment, rotation, decoration, text);
  // Labels made during an import carry no text: the primitive need not be read.
  if (ImportMode) return;
  LabelText(CadastrePrimitive::Of(primitive), labelType, viewIndex, decoration, text);
}

template <class D, class T, class W>
void CSDPolygonPlan<D, T, W>::LabelText(const CadastrePrimitive& p, unsigned char labelType, unsigned& viewIndex,
                                        unsigned char& decoration, std::string& text) {
  // Cleared before the tests, so a primitive without a label gives an empty text rather than the
  // caller's old one. ImportMode is tested here too, which keeps the rule for a direct call.
  text.clear();
  if (ImportMode || labelType != kNumberLabel) return;
  if (p.kind == prim_kind::GeoPoint) {
    geosets_.PointLabel(p, viewIndex, decoration, text);
    return;
  }
  if (p.kind != prim_kind::Polygon) return;
  polygonLabel(p, viewIndex, decoration, text);
}

template <class D, class T, class W>
void CSDPolygonPlan<D, T, W>::UpdateArea(int info, double area) {
  std::int32_t id = 0;
  // `info` names the primitive, not the row: a polygon without a row is passed over silently.
  if (findPolygon(info, id)) updatePolygonArea(id, area);
}

template <class D, class T, class W>
bool CSDPolygonPlan<D, T, W>::CreateDataForPrimitive(TPrimitive* primitive) {
  return CreateData(CadastrePrimitive::Of(primitive));
}

template <class D, class T, class W>
bool CSDPolygonPlan<D, T, W>::CreateData(const CadastrePrimitive& p) {
  // Having no windows counts as success: no data is entered, and the caller sees the same result
  // as for a kind that carries none.
  if (windows_ == nullptr) return true;
  if (p.kind == prim_kind::Polygon) return enterPolygon(p);
  if (p.kind == prim_kind::GeoPoint) return windows_->EnterGeoset(self(), p, Number);
  return true;
}

template <class D, class T, class W>
bool CSDPolygonPlan<D, T, W>::FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) {
  return geosets_.FindPointByNumber(userIndex, number, position);
}

template <class D, class T, class W>
std::string CSDPolygonPlan<D, T, W>::GetPrimitiveName(int primitiveKind, int info) {
  if (primitiveKind == prim_kind::Polygon) return polygonName(info);
  if (primitiveKind == prim_kind::GeoPoint) return geosets_.PointNumber(info).value_or("");
  return {};
}

template <class D, class T, class W>
bool CSDPolygonPlan<D, T, W>::ShowData(TPrimitive* primitive) {
  return Show(CadastrePrimitive::Of(primitive));
}

template <class D, class T, class W>
bool CSDPolygonPlan<D, T, W>::Show(const CadastrePrimitive& p) {
  if (p.kind != prim_kind::Polygon || windows_ == nullptr) return false;
  std::int32_t id = 0;
  // False also tells the caller that the polygon has no row to show.
  if (!findPolygon(p.info, id)) return false;
  showPolygon(id);
  return true;
}

template <class D, class T, class W>
QWidget* CSDPolygonPlan<D, T, W>::GetEditorForm(TPrimitive* primitive, QWidget* current) {
  return EditorForm(CadastrePrimitive::Of(primitive), current);
}

template <class D, class T, class W>
QWidget* CSDPolygonPlan<D, T, W>::EditorForm(const CadastrePrimitive& p, QWidget* current) {
  if (p.kind != prim_kind::GeoPoint || windows_ == nullptr) return nullptr;
  return windows_->GeosetEditor(self(), p, Number, current);
}

template <class D, class T, class W>
void CSDPolygonPlan<D, T, W>::EndTransaction(const PrimitiveExists& exists) {
  // If the polygon table raises here, the geoset table's walk does not run.
  polygons_.EndTransaction(exists);
  geosets_.EndTransaction(exists);
}
