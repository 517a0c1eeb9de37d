// The semantic database of the forestry-plan layer (layer 7): its sub-compartments and geodetic
// points tables, their creation and upgrade, and the map document's hooks: labels of
// sub-compartment polygons and points, area changes, data entry for new primitives, point search,
// names, showing and editing data. Every hook has a form on what it reads of the primitive
// (CadastrePrimitive); the windows it opens come through LesoWindows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/common/sd_geosets.h"
#include "app/core/semantic/common/sd_polygon_plan.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"

class CadastreMapLink;
class LesoWindows;

// The forestry layer's points table: the points table of every database that keeps points, on the
// forestry database and its layer.
using CSDLesoGeosets = CSDGeosets;

class CSDLeso : public CSDPolygonPlan<CSDLeso, CSDPodotdeli, LesoWindows> {
public:
  // Polygon types of the forestry layer.
  static constexpr int kSubCompartment = 2, kCompartment = 3, kWithoutData = 4;

  explicit CSDLeso(CSDReportServicesImp* reportServices, CadastreMapLink* map = nullptr);

  void CreateNew() override;
  // The tables are closed first: the check holds each exclusively.
  void CheckStructure(const std::string& folder) override;
  // The sub-compartments; an older folder may lack the points, which the upgrade makes.
  std::vector<semantic::TableDef> RequiredTableDefs() const override;

  CSDPodotdeli& Podotdeli() { return polygons_; }
};
