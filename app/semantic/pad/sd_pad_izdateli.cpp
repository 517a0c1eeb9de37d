// Adding and rewriting the rows of IZDATELI.
#include "app/semantic/pad/sd_pad_izdateli.h"

#include "platform/db/table.h"

// Copies an issuer's code and name into an IZDATELI row, for adding and editing alike. Both
// operations pass the same key violation handler, so callers meet one exception type whichever way
// a conflict arises.
void CSDPadIzdateli::write(db::Table& t, const TSDPadIzdatelData& data) {
  t.fieldByName("CODE").setInt(data.CODE);
  SetText(t, "NAME", data.NAME);
}

std::int32_t CSDPadIzdateli::AddIzdatel(const TSDPadIzdatelData& data) {
  return AddRow([&](db::Table& t) { write(t, data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нов издател с код %d: %s", data.CODE, inner);
                },
                &Raise<ESDPadIzdatelKeyViolation>);
}

// The not-found text is formatted on every call, before EditRow runs; the failure text is built
// only when its callback is invoked.
void CSDPadIzdateli::EditIzdatel(std::int32_t id, const TSDPadIzdatelData& data) {
  EditRow(
      id, [&](db::Table& t) { write(t, data); }, semantic::format("Не е намерен издател с ID = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на издател с id = %d: %s", id, inner); },
      &Raise<ESDPadIzdatelKeyViolation>);
}
