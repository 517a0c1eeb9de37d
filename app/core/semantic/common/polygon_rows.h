// The addition of a row to a register whose rows are tied to polygons of its layer (the forestry
// sub-compartments, the regulation contours), as each of them adds one: the record's columns, the
// polygon's Info and area, the entry of the redaction log written in the same transaction, then the
// polygon's labels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CadastreMapLink;
class CSDCadBase;
class CSDTransactEmulator;
namespace db {
class Table;
}

namespace semantic {

struct PolygonRow {
  const char* grIdColumn;
  const char* areaColumn;
  double givenArea;  // stored when not 0; else, outside an import, the polygon's area; else blank
  std::int32_t grId;
};

// Adds the row and gives its ID. It is logged for the end of the redaction during an import too,
// without a disk sync then (a row of a cancelled import must not stay behind). A key violation of
// any unique index calls `raiseKeyViolation`; another failure raises ESemanticData
// "<failurePrefix()><inner message>"; the row is not added then. A failed label refresh leaves the
// row.
std::int32_t addPolygonRow(CSDCadBase& table, CSDTransactEmulator& log, CadastreMapLink* map, const PolygonRow& row,
                           const std::function<void(db::Table&)>& writeRecord,
                           const std::function<void()>& raiseKeyViolation,
                           const std::function<std::string()>& failurePrefix);

}  // namespace semantic
