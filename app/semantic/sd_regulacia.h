// The semantic database of the regulation-plan layer (layer 4): its contours and geodetic points,
// the creation and upgrade of its tables, and the map document's hooks: labels of contour polygons
// and points, area changes, new primitives, data entry, point search, names, showing and editing
// data. Every hook has a form on what it reads of the primitive (CadastrePrimitive); the windows it
// opens come through RegulationWindows.
#pragma once

#include <string>
#include <vector>

#include "app/semantic/cadastre_primitive.h"
#include "app/semantic/sd_base.h"
#include "app/semantic/sd_geosets.h"
#include "app/semantic/sd_reg_conturi.h"

class CadastreMapLink;
class RegulationWindows;

// The regulation plan's points behave as the cadastre's, on its own database and layer.
using CSDRegGeosets = CSDGeosets;

class CSDRegulacia : public CSDBase {
public:
  static constexpr unsigned char kNumberLabel = 2;
  // Polygon types of the regulation layer; a polygon of kNoContur needs no contour.
  static constexpr int kBuildingPlot = 1, kPlot = 2, kBlock = 3, kNoContur = 4;

  // `map` answers for the regulation layer; it may be null (no polygons known: no areas, no labels
  // refreshed, no point positions).
  explicit CSDRegulacia(CSDReportServicesImp* reportServices, CadastreMapLink* map = nullptr);
  ~CSDRegulacia() override;

  void Close() override;
  void CreateNew() override;
  void CheckStructure(const std::string& folder) override;
  std::vector<std::string> RequiredTables() const override;

  void GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position, unsigned& viewIndex,
                    unsigned char& alignment, double& rotation, unsigned char& decoration, std::string& text) override;
  void UpdateArea(int info, double area) override;
  void OnPrimitiveCreated(TPrimitive* primitive) override;
  bool CreateDataForPrimitive(TPrimitive* primitive) override;
  bool FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) override;
  std::string GetPrimitiveName(int primitiveKind, int info) override;
  bool ShowData(TPrimitive* primitive) override;
  QWidget* GetEditorForm(TPrimitive* primitive, QWidget* current) override;

  // The hooks on what they read of a primitive.
  void LabelText(const CadastrePrimitive& p, unsigned char labelType, unsigned& viewIndex, unsigned char& decoration,
                 std::string& text);
  void PrimitiveCreated(const CadastrePrimitive& p);
  bool CreateData(const CadastrePrimitive& p);
  bool Show(const CadastrePrimitive& p);
  QWidget* EditorForm(const CadastrePrimitive& p, QWidget* current);

  // The end of a redaction of the layer, contours first, then points: rows added for primitives
  // that did not survive, and rows whose deletion was asked for, go.
  void EndTransaction(const PrimitiveExists& exists);

  void SetWindows(RegulationWindows* windows) { windows_ = windows; }

  CSDRegConturi& Conturi() { return conturi_; }
  CSDRegGeosets& Geosets() { return geosets_; }

private:
  void closeTables();

  RegulationWindows* windows_ = nullptr;
  CSDRegConturi conturi_;
  CSDRegGeosets geosets_;
};
