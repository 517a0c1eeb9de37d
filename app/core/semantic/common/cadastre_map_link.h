// What the properties and geodetic points tables ask of the map document they serve: the
// polygons and points of the current layer, its redaction and labels, the map's EKATTE code and the regulation plan's
// links. The map document implements it; tests give a small one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "utils/coordinates.h"

class CadastreMapLink {
public:
  virtual ~CadastreMapLink() = default;
  // The area of the polygon with that Info in the current layer; empty when there is none.
  virtual std::optional<double> PolygonArea(int info) = 0;
  virtual bool InRedaction() = 0;
  // Regenerates the labels of the polygon within an update group of the layer; raises on failure.
  virtual void RegenerateLabels(int info) = 0;
  // Whether the current layer has a live geodetic point with that Info.
  virtual bool PointExists(int info) { return false; }
  // Regenerates the labels of the geodetic point within an update group of the layer; raises on
  // failure.
  virtual void RegeneratePointLabels(int info) {}
  // The outline points of the formed polygon with that Info in the database's layer; empty when it
  // is missing or not formed.
  virtual std::vector<TUPoint> FormedPolygonOutline(int info) { return {}; }
  // The EKATTE code of the map (its attributes).
  virtual std::int32_t MapEkatte() = 0;
  // Deletes the property's assignments to regulation contours and places to be added, when the
  // map has a regulation plan; failures are the map's to ignore.
  virtual void DeleteRegulationLinks(std::int32_t imotId) {}
  // The object class and position of the geodetic point with that Info in the current layer;
  // false when there is none.
  virtual bool FindGeoPoint(int info, int& userIndex, TUPoint& position) { return false; }
};
