// The semantic database of the forestry-plan layer (layer 7): its sub-compartments and geodetic
// points tables, their creation and upgrade, and the map document's hooks: labels of
// sub-compartment polygons and points, area changes, data entry for new primitives, point search,
// names, showing and editing data. Every hook has a form on what it reads of the primitive
// (CadastrePrimitive); the windows it opens come through LesoWindows.
#pragma once

#include <string>
#include <vector>

#include "app/semantic/cadastre_primitive.h"
#include "app/semantic/sd_base.h"
#include "app/semantic/sd_geosets.h"
#include "app/semantic/sd_podotdeli.h"

class CadastreMapLink;
class LesoWindows;

// The forestry layer's points table: the points table of every database that keeps points, on the
// forestry database and its layer.
using CSDLesoGeosets = CSDGeosets;

class CSDLeso : public CSDBase {
public:
  static constexpr unsigned char kNumberLabel = 2;
  // Polygon types of the forestry layer.
  static constexpr int kSubCompartment = 2, kCompartment = 3, kWithoutData = 4;

  // `map` answers for the forestry layer; it may be null (no polygons known: no areas, no labels
  // refreshed, no point positions).
  explicit CSDLeso(CSDReportServicesImp* reportServices, CadastreMapLink* map = nullptr);
  ~CSDLeso() override;

  void Close() override;
  void CreateNew() override;
  // The tables are closed first: the check holds each exclusively.
  void CheckStructure(const std::string& folder) override;
  // The sub-compartments; an older folder may lack the points, which the upgrade makes.
  std::vector<std::string> RequiredTables() const override;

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

  // The end of a redaction of the layer, sub-compartments first, then points: rows added for
  // primitives that did not survive go.
  void EndTransaction(const PrimitiveExists& exists);

  void SetWindows(LesoWindows* windows) { windows_ = windows; }

  CSDPodotdeli& Podotdeli() { return podotdeli_; }
  CSDLesoGeosets& Geosets() { return geosets_; }

private:
  void closeTables();

  LesoWindows* windows_ = nullptr;
  CSDPodotdeli podotdeli_;
  CSDLesoGeosets geosets_;
};
