// The orders table of a regulation database.
#include "app/core/semantic/regulation/sd_reg_zapovedi.h"

#include "app/core/semantic/regulation/regulation_columns.h"
#include "platform/db/table.h"

std::int32_t CSDRegZapovedi::AddZapoved(const TSDZapovedData& d) {
  Open();
  try {
    return AppendRow([&](db::Table& t) { semantic::writeRow(t, semantic::regZapovedColumns(), d); });
  } catch (const std::exception& error) {
    // A taken order number gets its own exception type; every other failure is wrapped with the
    // order's number in front.
    if (semantic::isKeyViolation(error)) throw ESDZapovedKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при добавяне на нова заповед %s: ", d.docnum.c_str()),
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDRegZapovedi::GetZapoved(std::int32_t id, TSDZapovedData& d) {
  Open();
  try {
    Table().setIndexName("");
    if (!Table().findKey({id})) throw ESemanticData::Fmt("Не е намерена заповед с ID = %d", id);
    semantic::readRow(Table(), semantic::regZapovedColumns(), d);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данните за заповед с ID = %d: ", id));
  }
}

void CSDRegZapovedi::EditZapoved(std::int32_t id, const TSDZapovedData& d, bool keepNulls) {
  Open();
  db::Table& t = Table();
  try {
    // The index is set before the search so that findKey compares `id` with row IDs, whatever
    // index was used last.
    t.setIndexName("");
    if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерена заповед с ID = %d", id);
    t.edit();
    semantic::writeRow(t, semantic::regZapovedColumns(), d, keepNulls);
    t.post();
  } catch (...) {
    // A missing order throws before edit() is called, so only an edit really begun is cancelled.
    if (t.state() == db::DataSetState::Edit) t.cancel();
    semantic::rethrowWrapped(semantic::format("Грешка при редактиране на заповед номер %d: ", id),
                             semantic::SemanticFailure::Wrapped);
  }
}

// Callers store the result as the order's ID. With ID 0 and an order it is the ID of the new row;
// with ID 7 the row is rewritten and 7 comes back; without an order even 0 comes back unchanged.
std::int32_t CSDRegZapovedi::SaveZapoved(std::int32_t id, const std::optional<TSDZapovedData>& order) {
  if (!order) return id;
  if (id == 0) return AddZapoved(*order);
  EditZapoved(id, *order, true);
  return id;
}

// Run it with the ID SaveZapoved returned, since a new order has no ID before that. Without an
// order the contour keeps its date even if `orderId` differs from the one it had.
void AssignOrder(TSDRegConturiData& contour, std::int32_t orderId, const std::optional<TSDZapovedData>& order) {
  contour.regzap = orderId;
  if (order) contour.regdate = order->regdate;
}
