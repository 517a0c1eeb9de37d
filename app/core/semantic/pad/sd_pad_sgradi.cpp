// Adding and rewriting the rows of SGRADI.
#include "app/core/semantic/pad/sd_pad_sgradi.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "platform/db/table.h"

// Adds and rewrites buildings through one column table, with engine failures turned into this
// table's own messages. A duplicate key raises the same exception from either path, so callers can
// handle both alike.
std::int32_t CSDPadSgradi::AddSgrada(const TSDPadSgradaData& data) {
  return AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padSgradaColumns(), data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нова сграда с код %d: %s", data.CODE, inner);
                },
                &Raise<ESDPadSgradaKeyViolation>);
}

// An id with no row raises ESemanticData with the not-found text; no row is added in its place.
void CSDPadSgradi::EditSgrada(std::int32_t id, const TSDPadSgradaData& data) {
  EditRow(
      id, [&](db::Table& t) { semantic::writeRow(t, semantic::padSgradaColumns(), data); },
      semantic::format("Не е намерена сграда с ID = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на сграда с id = %d: %s", id, inner); },
      &Raise<ESDPadSgradaKeyViolation>);
}
