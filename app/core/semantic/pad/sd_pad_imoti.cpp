// Adding and rewriting the rows of IMOTI.
#include "app/core/semantic/pad/sd_pad_imoti.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "app/core/semantic/pad/pad_owner_filter.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Adds and rewrites property rows, and builds the owner list for reports. Both writes use the same
// column table, so a new column reaches additions and edits alike. Both owner queries share one
// statement and differ only in the conditions and parameters passed to it.
std::int32_t CSDPadImoti::AddImot(const TSDPadImotData& data) {
  return AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padImotColumns(), data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нов имот с код %d: %s", data.CODE, inner);
                },
                &Raise<ESDPadImotKeyViolation>);
}

// The final true makes EditRow search the primary index for the ID even when that row is already
// current, unlike the edits of the other PAD tables here.
void CSDPadImoti::EditImot(std::int32_t id, const TSDPadImotData& data) {
  EditRow(
      id, [&](db::Table& t) { semantic::writeRow(t, semantic::padImotColumns(), data); },
      semantic::format("Не е намерен имот с id = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на имот с id = %d: %s", id, inner); },
      &Raise<ESDPadImotKeyViolation>, true);
}

namespace {

// PERSONS and IM_OWN are tied by the WHERE clause, so a property without an ownership gives no
// row, while the LEFT JOINs keep one lacking an address, street or issuer. Since WHERE is already
// in use, conditions must be empty or begin with AND.
std::string ownersStatement(const std::string& conditions) {
  return std::string("SELECT ") + pad::kOwnerColumns +
         ", i.docid1 AS IdealCh, i.docid2 AS IdealZn, i.beg_date AS BegDate, " + pad::kDocumentColumns +
         " FROM IMOTI im LEFT JOIN ADDRESS addr ON im.address_id = addr.id LEFT JOIN ULIC u ON u.id = addr.ulic_id"
         " LEFT JOIN IZDATELI izd ON izd.id = im.docizd_id, PERSONS p, IM_OWN i"
         " WHERE i.imot_id = im.id AND i.person_id = p.id" +
         conditions + " ORDER BY addr.mahala, u.name, addr.addrnum, addr.addrwh";
}

}  // namespace

std::unique_ptr<db::Query> CSDPadImoti::QueryOwnersReport() { return OpenQuery(ownersStatement({}), {}); }

// The alias addr must match the one ADDRESS has in ownersStatement.
std::unique_ptr<db::Query> CSDPadImoti::QueryOwners(const pad::OptionalInt& person, const pad::OptionalInt& street,
                                                    const std::string& number, const std::string& entrance) {
  pad::Params params;
  const auto conditions = pad::addressConditions(person, street, number, entrance, true, "addr", params);
  return OpenQuery(ownersStatement(pad::joinConditions(conditions, " AND ")), params);
}
