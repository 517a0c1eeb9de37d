// CMapCadastreLink: what the map document answers to the cadastre database of one layer: the area
// of a polygon, whether and where a geodetic point stands, the layer's redaction, the refresh of
// the labels of a polygon or a point, and the map's EKATTE code. Each cadastre database has the
// link of its own layer, so that a register never reads the polygons of another layer that happens
// to be current.
#pragma once

#include <functional>

#include "app/core/semantic/common/cadastre_map_link.h"

class CMapDocAttributes;
class CSDBase;
class TLayer;
class TMap;

class CMapCadastreLink : public CadastreMapLink {
public:
  // The document's map and attributes, which outlive the link; `semanticOf` gives the document's
  // semantic database of a layer (null when it has none).
  CMapCadastreLink(TMap& map, const CMapDocAttributes& attributes, int lid,
                   std::function<CSDBase*(int lid)> semanticOf = {})
      : map_(map), attributes_(attributes), lid_(lid), semanticOf_(std::move(semanticOf)) {}

  std::optional<double> PolygonArea(int info) override;
  std::vector<TUPoint> FormedPolygonOutline(int info) override;
  bool InRedaction() override;
  // Raises EMapDocument when the polygon is missing; a failure of the refresh leaves none of it.
  void RegenerateLabels(int info) override;
  bool PointExists(int info) override;
  void RegeneratePointLabels(int info) override;
  std::int32_t MapEkatte() override;
  bool FindGeoPoint(int info, int& userIndex, TUPoint& position) override;
  // For the actual cadastre, when the map's regulation plan is open; its failure passes on.
  void DeleteRegulationLinks(std::int32_t imotId) override;

private:
  // The layer while the map has it open and it has the table of that kind; null otherwise.
  TLayer* LayerWith(const char* table) const;
  void RefreshLabelsOf(int kind, int info);

  TMap& map_;
  const CMapDocAttributes& attributes_;
  const int lid_;
  std::function<CSDBase*(int lid)> semanticOf_;
};
