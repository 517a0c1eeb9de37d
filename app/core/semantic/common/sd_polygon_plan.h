// The semantic database of a plan layer whose polygons each have a row of one table (the regulation
// contours, the forestry sub-compartments) beside the geodetic points: what such a database answers
// alike to the map document's hooks, written once. Each plan's unit defines the parts that are its
// own (the polygon hooks below) and instantiates its plan from sd_polygon_plan_impl.h; no other unit
// needs the definitions.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/sd_geosets.h"
#include "layerstore/prim_kind.h"

class CadastreMapLink;

// `PlanDatabase` is the plan's own class, the one its windows are given.
template <class PlanDatabase, class PolygonTable, class PlanWindows>
class CSDPolygonPlan : public CSDBase {
public:
  static constexpr unsigned char kNumberLabel = 2;

  ~CSDPolygonPlan() override;

  void Close() override;

  void GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position, unsigned& viewIndex,
                    unsigned char& alignment, double& rotation, unsigned char& decoration, std::string& text) override;
  void UpdateArea(int info, double area) override;
  bool CreateDataForPrimitive(TPrimitive* primitive) override;
  bool FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) override;
  std::string GetPrimitiveName(int primitiveKind, int info) override;
  bool ShowData(TPrimitive* primitive) override;
  QWidget* GetEditorForm(TPrimitive* primitive, QWidget* current) override;

  // The hooks on what they read of a primitive.
  void LabelText(const CadastrePrimitive& p, unsigned char labelType, unsigned& viewIndex, unsigned char& decoration,
                 std::string& text);
  bool CreateData(const CadastrePrimitive& p);
  bool Show(const CadastrePrimitive& p);
  QWidget* EditorForm(const CadastrePrimitive& p, QWidget* current);

  // The end of a redaction of the layer, polygons first, then points: each table drops the rows
  // its log of the redaction says go (added for primitives that did not survive, asked to go).
  void EndTransaction(const PrimitiveExists& exists);

  void SetWindows(PlanWindows* windows) { windows_ = windows; }

  CSDGeosets& Geosets() { return geosets_; }
  // What answers for the layer's polygons and the map's EKATTE; may be null.
  CadastreMapLink* Map() const { return map_; }

protected:
  // `map` answers for the layer; it may be null (no polygons known: no areas, no labels refreshed,
  // no point positions).
  CSDPolygonPlan(int kind, CSDReportServicesImp* reportServices, CadastreMapLink* map);

  // The structure check holds each table exclusively: this object's own cursors must not hold them.
  void closeTables();

  PlanWindows* windows_ = nullptr;
  PolygonTable polygons_;
  CSDGeosets geosets_;
  CadastreMapLink* map_;

private:
  PlanDatabase& self() { return static_cast<PlanDatabase&>(*this); }

  // The plan's own parts. The row of the polygon with that Info; false when it has none.
  bool findPolygon(std::int32_t grId, std::int32_t& id);
  void updatePolygonArea(std::int32_t id, double area);
  // The number of the polygon's row; empty when it has none.
  std::string polygonName(std::int32_t grId);
  // The number label of a polygon: its view index, decoration and text.
  void polygonLabel(const CadastrePrimitive& p, unsigned& viewIndex, unsigned char& decoration, std::string& text);
  // The data entry for a new polygon (windows are set); false when it was cancelled.
  bool enterPolygon(const CadastrePrimitive& p);
  // Shows the row in the plan's window (windows are set).
  void showPolygon(std::int32_t id);
};
