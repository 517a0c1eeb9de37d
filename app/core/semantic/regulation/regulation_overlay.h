// The overlay of a regulation contour's polygon with the polygons of the cadastre layer, and the
// land property of a cadastral polygon: what the assignments and the places to be added are
// derived from. The layers and the cadastre database come from the map (RegulationMapLink).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/semantic/cadastre/imot_records.h"
#include "utils/coordinates.h"

class CSDCadaster;
class RegulationMapLink;
class TPrimitivePG;
struct PlgIntersPrms_st;

namespace semantic {

// One polygon of the cadastre layer and the area it shares with the contour polygon.
struct OverlayPiece {
  int info = 0;
  double area = 0;
};

// A cadastral polygon's property when it is a land property: its row and number.
struct LandProperty {
  std::int32_t id = 0;
  TSDImotBaseData number;
};

// The map's cadastre database (layer 0); null when the map has none.
CSDCadaster* cadastreOf(RegulationMapLink* link);
// Empty when the polygon has no property row or its property is a building, a unit, a district or
// an invalid number; a row that cannot be read raises.
std::optional<LandProperty> landPropertyOf(CSDCadaster& cadastre, int info);

class RegulationOverlay {
public:
  // Empty when the map lacks the regulation layer, the cadastre layer or the cadastre database.
  static std::optional<RegulationOverlay> Of(RegulationMapLink* link);
  ~RegulationOverlay();
  RegulationOverlay(RegulationOverlay&&) noexcept;
  RegulationOverlay& operator=(RegulationOverlay&&) noexcept;

  // The cadastral polygons of the contour polygon's type, not enclosed in another, that share
  // area with it, one piece each (a nested polygon's area counted to itself, not to the one around
  // it); false when the regulation layer has no polygon `conturInfo`.
  bool Overlay(int conturInfo, std::vector<OverlayPiece>& pieces);
  // The regulation layer's polygons meeting the window, in search order.
  std::vector<int> ContoursInWindow(const TUWindow& window);
  // The area of the contour polygon of the last Overlay.
  double ConturArea() const { return conturArea_; }
  // The area of a cadastral polygon; empty when the layer has none.
  std::optional<double> CadastralArea(int info);
  CSDCadaster& Cadastre() { return *cadastre_; }

private:
  RegulationOverlay(CSDCadaster* cadastre, TPrimitivePG* contours, TPrimitivePG* parcels);

  CSDCadaster* cadastre_;
  // Cursors of our own: the caller may stand on a row of the layers' shared ones.
  struct Cursors;
  std::unique_ptr<Cursors> cursors_;
  double conturArea_ = 0;
};

}  // namespace semantic
