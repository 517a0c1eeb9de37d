// Adding and rewriting the rows of PERSONS.
#include "app/core/semantic/pad/sd_pad_persons.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "app/core/semantic/pad/pad_owner_filter.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Adds and rewrites persons, and lists them either plainly or with their addresses. The writes
// share one column table and put the person's EGNBSTAT into the failure text, so that a failed row
// can be told from the others. The queries go through OpenQuery, so a failed statement gives null
// and callers must check for it.
std::int32_t CSDPadPersons::AddPerson(const TSDPadPersonData& data) {
  return AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padPersonColumns(), data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нов собственик с код %d и ЕГН/БУЛСТАТ %s: %s",
                                          data.CODE, data.EGNBSTAT.c_str(), inner);
                },
                &Raise<ESDPadPersonKeyViolation>);
}

// The row is found by id alone; the EGNBSTAT in the failure text is the new value from data, which
// may differ from the one stored in the row.
void CSDPadPersons::EditPerson(std::int32_t id, const TSDPadPersonData& data) {
  EditRow(
      id, [&](db::Table& t) { semantic::writeRow(t, semantic::padPersonColumns(), data); },
      semantic::format("Не е намерен собственик с ID = %d", id),
      [&](const char* inner) {
        return semantic::format("Грешка при редактиране на собственик с id = %d и ЕГН/БУЛСТАТ %s: %s", id,
                                data.EGNBSTAT.c_str(), inner);
      },
      &Raise<ESDPadPersonKeyViolation>);
}

// No ORDER BY is given, so callers must not rely on the order of the rows.
std::unique_ptr<db::Query> CSDPadPersons::QueryPersons() {
  return OpenQuery("SELECT id, code, egnbstat, name FROM PERSONS", {});
}

// Both joins are LEFT, so without filters a person with no address is still listed, with null
// address and street columns. The order runs from quarter down to floor and apartment columns.
std::unique_ptr<db::Query> CSDPadPersons::QueryPersonsByAddress(const pad::OptionalInt& person,
                                                                const pad::OptionalInt& street,
                                                                const std::string& number,
                                                                const std::string& entrance) {
  pad::Params params;
  // Fills params along with the conditions, so it must run before OpenQuery binds them. The alias
  // a is the one ADDRESS has in the statement below, which has no WHERE of its own; the joined
  // conditions therefore bring it.
  const auto conditions = pad::addressConditions(person, street, number, entrance, false, "a", params);
  return OpenQuery(
      "SELECT p.egnbstat AS EgnBStat, p.subtype AS SubType, p.name AS Name, p.nstate AS NState, "
      "p.addret AS AddrEt, p.addrap AS AddrAp, p.addrall AS AddrFull, u.type AS UlicaPrefix, "
      "u.name AS UlicaName, u.ekatte AS Ekatte, u.grao AS UlicaGrao, a.addrnum AS AddrNum, "
      "a.addrwh AS AddrVhod, a.mahala AS Mahala "
      "FROM PERSONS p LEFT JOIN ADDRESS a ON p.addr_id = a.id LEFT JOIN ULIC u ON a.ulic_id = u.id" +
          pad::joinConditions(conditions, " WHERE ") +
          " ORDER BY a.mahala, u.name, a.addrnum, a.addrwh, p.addret, p.addrap",
      params);
}
