// FloorsSketch: the sketch of a building ("Скица на сграда"): the chosen floor schemes, turned by
// one angle round the building's centre and set into the cells of a grid, each with the
// building's outline and the floor's name, the apartments shown by their units' numbers, drawn
// into the drawings layer in place of what it held, optionally with a title frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/semantic/floors/floor_skica_params.h"
#include "utils/coordinates.h"
#include "utils/transform_helpers.h"

class CSDCadaster;
class FloorsPrompts;
class TLayer;
class TMap;
namespace db {
class Query;
}

// What the sketch needs of the map document.
class FloorsSketchSite {
public:
  virtual ~FloorsSketchSite() = default;
  virtual TMap& Map() = 0;
  // The drawings layer, made when it was never used; null when it cannot be had.
  virtual TLayer* DrawingsLayer() = 0;
  // The map's user attributes "Фирма" and "Рег.НомерФирма".
  virtual std::string Firm() = 0;
  virtual std::string FirmRegistration() = 0;
  // Redraws the drawings layer and brings its extent into the active map view.
  virtual void ShowDrawings(TLayer& drawings) = 0;
};

// A direction in grads (400 a turn, clockwise from north) as a mathematical angle in radians,
// brought into the open interval (-2π, 2π) by whole turns.
double GradsToMathAngle(double grads);

class FloorsSketch {
public:
  // Classes of the drawings layer.
  static constexpr int kOutlineClass = 188, kFloorNameClass = 50, kUnitNumberClass = 8;
  static constexpr const char* kRedactionTitle = "Скица на етажни схеми";

  FloorsSketch(CSDCadaster& cadastre, FloorsSketchSite& site, FloorsPrompts& prompts);

  // The whole sketch with its dialog and messages. ESemanticData "Няма етажни схеми за тази
  // сграда" when the building's schemes cannot be listed; a failure while drawing raises with the
  // drawings layer as it was.
  void Draw(std::int32_t buildingId);

private:
  struct Building;
  struct Cell;
  bool AskParams(const std::vector<std::string>& names, FloorSkicaParams& params);
  bool ReadBuilding(std::int32_t buildingId, Building& building);
  void DrawFloors(TLayer& drawings, const Building& building, const FloorSkicaParams& params, db::Query& floors);
  void DrawFrame(TLayer& drawings, const Building& building, const FloorSkicaParams& params);

  CSDCadaster& cadastre_;
  FloorsSketchSite& site_;
  FloorsPrompts& prompts_;
};

// The sketch of the building's schemes in the drawings layer, with its dialog and messages through
// the prompts the cadastre's floor schemes were given; ESemanticData "Скица на сграда се прави само
// от кадастъра." when they were given none.
void SketchBuilding(CSDCadaster& cadastre, std::int32_t buildingId, FloorsSketchSite& site);
