// Adding and rewriting the rows of ULIC.
#include "app/core/semantic/pad/sd_pad_ulici.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Adds and rewrites streets through one column table, and lists them for callers. The ID that
// AddUlica returns is the value other tables refer to as ulic_id, and is distinct from the
// street's code.
std::int32_t CSDPadUlici::AddUlica(const TSDPadUlicaData& data) {
  return AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padUlicaColumns(), data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нова улица с код %d: %s", data.CODE, inner);
                },
                &Raise<ESDPadUlicaKeyViolation>);
}

// The row is chosen by id, so the code in data is just another column to write and may change.
void CSDPadUlici::EditUlica(std::int32_t id, const TSDPadUlicaData& data) {
  EditRow(
      id, [&](db::Table& t) { semantic::writeRow(t, semantic::padUlicaColumns(), data); },
      semantic::format("Не е намерена улица с ID = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на улица id = %d: %s", id, inner); },
      &Raise<ESDPadUlicaKeyViolation>);
}

// The rows come in no set order, as the statement has no ORDER BY.
std::unique_ptr<db::Query> CSDPadUlici::QueryUlici() { return OpenQuery("SELECT id, code, type, name FROM ULIC", {}); }
