// The semantic database of the regulation-plan layer (layer 4): its contours and geodetic points,
// the creation and upgrade of its tables, and the map document's hooks: labels of contour polygons
// and points, area changes, new primitives, data entry, point search, names, showing and editing
// data. Every hook has a form on what it reads of the primitive (CadastrePrimitive); the windows it
// opens come through RegulationWindows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/common/sd_geosets.h"
#include "app/core/semantic/common/sd_polygon_plan.h"
#include "app/core/semantic/regulation/regulation_parts.h"
#include "app/core/semantic/regulation/sd_otrejdania.h"
#include "app/core/semantic/regulation/sd_pri_mesta.h"
#include "app/core/semantic/regulation/sd_reg_clf.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_reg_rechnik.h"
#include "app/core/semantic/regulation/sd_reg_zapovedi.h"

class CadastreMapLink;
class RegulationMapLink;
class RegulationWindows;

// The regulation plan's points behave as the cadastre's, on its own database and layer.
using CSDRegGeosets = CSDGeosets;

class CSDRegulacia : public CSDPolygonPlan<CSDRegulacia, CSDRegConturi, RegulationWindows>, public RegulationParts {
public:
  // Polygon types of the regulation layer; a polygon of kNoContur needs no contour.
  static constexpr int kBuildingPlot = 1, kPlot = 2, kBlock = 3, kNoContur = 4;

  // `map` answers for the regulation layer, `overlays` for the layers the assignments are derived
  // from; either may be null (no polygons known).
  explicit CSDRegulacia(CSDReportServicesImp* reportServices, CadastreMapLink* map = nullptr,
                        RegulationMapLink* overlays = nullptr);
  ~CSDRegulacia() override;

  void Close() override;
  void CreateNew() override;
  void CheckStructure(const std::string& folder) override;
  std::vector<semantic::TableDef> RequiredTableDefs() const override;

  // A new point gets its empty row at once.
  void OnPrimitiveCreated(TPrimitive* primitive) override;
  void PrimitiveCreated(const CadastrePrimitive& p);

  // The cadastral property's assignments and places to be added go, in one transaction.
  void DeleteImotLinks(std::int32_t imotId);
  // The order `id` rewritten from a file's row that holds no dates of the contours, keeping its
  // nulls: the contours that carried its date, the date by which they came into being, take the
  // new one in the same transaction. An order without a date leaves them theirs.
  void RewriteOrder(std::int32_t id, const TSDZapovedData& order);

  CSDRegConturi& Conturi() override { return polygons_; }
  CSDOtrejdania& Otrejdania() { return otrejdania_; }
  CSDPriMesta& PriMesta() override { return priMesta_; }
  CSDRegZapovedi& Zapovedi() { return zapovedi_; }
  CSDRegRechnik& Mestnosti() { return mestnosti_; }
  CSDRegRechnik& Ulici() { return ulici_; }
  CSDRegRechnik& Izdateli() { return izdateli_; }
  CSDRegClf& Clf() { return clf_; }
  RegulationMapLink* MapLink() const override { return overlays_; }

private:
  void closeRegisters();

  RegulationMapLink* overlays_;
  CSDOtrejdania otrejdania_;
  CSDPriMesta priMesta_;
  CSDRegZapovedi zapovedi_;
  CSDRegRechnik mestnosti_;
  CSDRegRechnik ulici_;
  CSDRegRechnik izdateli_;
  CSDRegClf clf_;
};
