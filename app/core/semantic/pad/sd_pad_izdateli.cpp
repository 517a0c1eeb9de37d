// Adding and rewriting the rows of IZDATELI.
#include "app/core/semantic/pad/sd_pad_izdateli.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "platform/db/table.h"

// Adds and rewrites document issuers, both through one column table and one key-violation
// exception. The failure text names the issuer's code here, because a new row has no ID yet.
std::int32_t CSDPadIzdateli::AddIzdatel(const TSDPadIzdatelData& data) {
  return AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padIzdatelColumns(), data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нов издател с код %d: %s", data.CODE, inner);
                },
                &Raise<ESDPadIzdatelKeyViolation>);
}

// EditRow may use the current row without a search when it already has this ID. The not-found text
// is formatted on every call, the failure text only when an engine error needs it.
void CSDPadIzdateli::EditIzdatel(std::int32_t id, const TSDPadIzdatelData& data) {
  EditRow(
      id, [&](db::Table& t) { semantic::writeRow(t, semantic::padIzdatelColumns(), data); },
      semantic::format("Не е намерен издател с ID = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на издател с id = %d: %s", id, inner); },
      &Raise<ESDPadIzdatelKeyViolation>);
}
