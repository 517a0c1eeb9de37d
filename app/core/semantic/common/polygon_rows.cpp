// Rows of the registers tied to polygons.
#include "app/core/semantic/common/polygon_rows.h"

#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/label_refresh.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "layerstore/prim_kind.h"
#include "platform/db/table.h"

namespace semantic {

std::int32_t addPolygonRow(CSDCadBase& table, CSDTransactEmulator& log, CadastreMapLink* map, const PolygonRow& row,
                           const std::function<void(db::Table&)>& writeRecord,
                           const std::function<void()>& raiseKeyViolation,
                           const std::function<std::string()>& failurePrefix) {
  table.Open();
  CSDBase& owner = *table.Owner();
  const bool importing = owner.ImportMode;
  std::int32_t id = 0;
  try {
    log.InsertLogged(
        *owner.Database,
        [&] {
          id = table.AppendRow([&](db::Table& t) {
            writeRecord(t);
            t.fieldByName(row.grIdColumn).setInt(row.grId);
            const auto area = row.givenArea != 0            ? std::optional(row.givenArea)
                              : importing || map == nullptr ? std::nullopt
                                                            : map->PolygonArea(row.grId);
            if (area)
              t.fieldByName(row.areaColumn).setFloat(*area);
            else
              t.fieldByName(row.areaColumn).clear();
          });
          return TSDTransactData{id, row.grId, 0};
        },
        !importing);
  } catch (const std::exception& error) {
    if (isKeyViolation(error)) raiseKeyViolation();
    rethrowWrapped(failurePrefix());
  }
  refreshLabelsQuietly(owner, map, prim_kind::Polygon, row.grId);
  return id;
}

}  // namespace semantic
