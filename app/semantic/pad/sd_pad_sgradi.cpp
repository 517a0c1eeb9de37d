// Adding and rewriting the rows of SGRADI.
#include "app/semantic/pad/sd_pad_sgradi.h"

#include "platform/db/table.h"

// Copies a building record into an SGRADI row, through one callback shared by adding and editing.
// The code and the owning property's id are set directly, the remaining fields through
// SetOptional.
void CSDPadSgradi::write(db::Table& t, const TSDPadSgradaData& data) {
  t.fieldByName("CODE").setInt(data.CODE);
  t.fieldByName("IMOT_ID").setInt(data.IMOT_ID);
  SetOptional(t, "NOMER", data.NOMER);
  SetOptional(t, "ET", data.ET);
  SetOptional(t, "ET1", data.ET1);
}

std::int32_t CSDPadSgradi::AddSgrada(const TSDPadSgradaData& data) {
  return AddRow([&](db::Table& t) { write(t, data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нова сграда с код %d: %s", data.CODE, inner);
                },
                &Raise<ESDPadSgradaKeyViolation>);
}

// IMOT_ID is rewritten too, so a record with a different property id moves the building to that
// property.
void CSDPadSgradi::EditSgrada(std::int32_t id, const TSDPadSgradaData& data) {
  EditRow(
      id, [&](db::Table& t) { write(t, data); }, semantic::format("Не е намерена сграда с ID = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на сграда с id = %d: %s", id, inner); },
      &Raise<ESDPadSgradaKeyViolation>);
}
