// Label refresh of the register rows' primitives.
#include "app/core/semantic/common/label_refresh.h"

#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "layerstore/prim_kind.h"

namespace semantic {

void refreshLabels(const CSDBase& owner, CadastreMapLink* map, int primitiveKind, int grId) {
  if (owner.ImportMode) return;
  const bool point = primitiveKind == prim_kind::GeoPoint;
  const bool exists = map != nullptr && (point ? map->PointExists(grId) : map->PolygonArea(grId).has_value());
  if (!exists) throw ESemanticData("Грешка при опресняване на етикети.");
  if (!map->InRedaction())
    throw ESemanticData(point ? "Етикетът за тази геод. точка не може да бъде обновен автоматично."
                              : "Етикетът за този контур не може да бъде обновен автоматично.");
  try {
    if (point)
      map->RegeneratePointLabels(grId);
    else
      map->RegenerateLabels(grId);
  } catch (const std::exception&) {
    throw ESemanticData("Грешка при опресняване на етикети.");
  }
}

void refreshLabelsQuietly(const CSDBase& owner, CadastreMapLink* map, int primitiveKind, int grId) {
  try {
    refreshLabels(owner, map, primitiveKind, grId);
  } catch (const ESemanticData&) {
    // The row stands; its label follows at the next regeneration of the layer's labels.
  }
}

}  // namespace semantic
