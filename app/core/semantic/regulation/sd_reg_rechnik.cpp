// The dictionaries of a regulation database.
#include "app/core/semantic/regulation/sd_reg_rechnik.h"

#include "app/core/semantic/regulation/regulation_columns.h"

std::int32_t CSDRegRechnik::GetUsageCount(std::uint32_t id) { return hasTable() ? CSDRechnik::GetUsageCount(id) : 0; }

void CSDRegRechnik::OpenList() {
  if (hasTable()) CSDRechnik::OpenList();
}

// Issuers use this database's own column set; the kinds without a table fall back to the base's
// columns, so a valid reference is returned for them too.
const semantic::Columns<TSDRechnikData>& CSDRegRechnik::RowColumns() const {
  return hasTable() ? semantic::regIssuerColumns() : CSDRechnik::RowColumns();
}
