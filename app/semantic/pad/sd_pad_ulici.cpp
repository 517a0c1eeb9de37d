// Adding and rewriting the rows of ULIC.
#include "app/semantic/pad/sd_pad_ulici.h"

#include "platform/db/query.h"
#include "platform/db/table.h"

// Writes street records into ULIC and reads the streets back as a list. Adding and editing share
// this field copy and the same key violation type, so a column added here is covered by both.
void CSDPadUlici::write(db::Table& t, const TSDPadUlicaData& data) {
  t.fieldByName("CODE").setInt(data.CODE);
  SetText(t, "TYPE", data.TYPE);
  SetText(t, "NAME", data.NAME);
  SetText(t, "EKATTE", data.EKATTE);
  SetText(t, "GRAO", data.GRAO);
}

std::int32_t CSDPadUlici::AddUlica(const TSDPadUlicaData& data) {
  return AddRow([&](db::Table& t) { write(t, data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нова улица с код %d: %s", data.CODE, inner);
                },
                &Raise<ESDPadUlicaKeyViolation>);
}

void CSDPadUlici::EditUlica(std::int32_t id, const TSDPadUlicaData& data) {
  EditRow(
      id, [&](db::Table& t) { write(t, data); }, semantic::format("Не е намерена улица с ID = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на улица id = %d: %s", id, inner); },
      &Raise<ESDPadUlicaKeyViolation>);
}

// The caller owns the opened query. There is no ORDER BY, so row order is not guaranteed, and
// EKATTE and GRAO are not among the selected columns.
std::unique_ptr<db::Query> CSDPadUlici::QueryUlici() { return OpenQuery("SELECT id, code, type, name FROM ULIC", {}); }
