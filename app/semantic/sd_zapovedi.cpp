// The orders table of a cadastre database.
#include "app/semantic/sd_zapovedi.h"

#include "app/semantic/sd_base.h"
#include "app/semantic/semantic_error.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Keeps the orders as rows of one table and turns failures of the table layer into semantic-data
// exceptions. AddZapoved and EditZapoved both write through writeColumns, and ReadCurrentZapoved
// copies the same columns back from the row that findKey made current, so a new column has to go
// into both. UpdateZapoved counts the properties that name the order and hands updateShared two
// ways to save: change the row in place or add another one.
void CSDZapovedi::writeColumns(const TSDCadZapovedData& d) {
  db::Table& t = Table();
  t.fieldByName("EKNM").setInt(d.eknm);
  t.fieldByName("ZAPCODE").setInt(d.zapcode);
  t.fieldByName("ZAPNUM").setString(d.zapnum);
  t.fieldByName("ZAPDATE").setDate(d.zapdate);
  t.fieldByName("IZDATEL").setInt(d.izdatel);
  // An empty end date is stored as a null column, since Get on an empty value throws.
  // ReadCurrentZapoved turns the null back into an empty value.
  if (d.enddate.IsEmpty())
    t.fieldByName("ENDDATE").clear();
  else
    t.fieldByName("ENDDATE").setDate(d.enddate.Get());
}

std::int32_t CSDZapovedi::AddZapoved(const TSDCadZapovedData& data) {
  Open();
  try {
    return AppendRow([&](db::Table&) { writeColumns(data); });
  } catch (const std::exception& error) {
    // A key violation gets its own exception type, so that a caller can tell a duplicate from
    // other failures; the rest carry the order number and the inner message.
    if (semantic::isKeyViolation(error)) throw ESDCadZapovedKeyViolation();
    throw ESemanticData::Fmt("Грешка при добавяне на новa заповед %s: %s", data.zapnum.c_str(), error.what());
  }
}

void CSDZapovedi::ReadCurrentZapoved(TSDCadZapovedData& d) {
  db::Table& t = Table();
  d.eknm = static_cast<std::int32_t>(t.fieldByName("EKNM").asInt());
  d.zapcode = static_cast<std::int32_t>(t.fieldByName("ZAPCODE").asInt());
  d.zapnum = t.fieldByName("ZAPNUM").asString();
  d.zapdate = t.fieldByName("ZAPDATE").asDate();
  d.izdatel = static_cast<std::int32_t>(t.fieldByName("IZDATEL").asInt());
  if (t.fieldByName("ENDDATE").isNull())
    d.enddate.Clear();
  else
    d.enddate.Set(t.fieldByName("ENDDATE").asDate());
}

void CSDZapovedi::GetZapoved(std::int32_t id, TSDCadZapovedData& data) {
  Open();
  try {
    // The not-found error is thrown inside the try on purpose of its text: rethrowWrapped passes
    // an ESemanticData on unchanged, so the prefix below is not put before it.
    if (!Table().findKey({id})) throw ESemanticData::Fmt("Не е намерена заповед с ID = %d", id);
    ReadCurrentZapoved(data);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данните за заповед с ID = %d: ", id));
  }
}

void CSDZapovedi::EditZapoved(std::int32_t id, const TSDCadZapovedData& data) {
  Open();
  db::Table& t = Table();
  try {
    if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намеренa заповед с ID = %d", id);
    t.edit();
    writeColumns(data);
    t.post();
  } catch (const std::exception& error) {
    // A failure after edit() leaves the row in edit state, and it has to be cancelled before the
    // error goes out. A failed findKey comes here with no edit begun.
    if (t.state() == db::DataSetState::Edit) t.cancel();
    throw ESemanticData::Fmt("Грешка при редактиране на заповед номер %d: %s", id, error.what());
  }
}

std::uint8_t CSDZapovedi::IsZapovedShared(std::uint32_t id) {
  Open();
  try {
    // Use is counted by the properties whose REGDOC names the order.
    db::Query q(Owner()->Database, "SELECT COUNT(*) AS N FROM IMOTI WHERE REGDOC = :id");
    q.param("id") = static_cast<std::int64_t>(id);
    q.open();
    return semantic::shareCountOf(q.field(0).asInt());
  } catch (const std::exception& error) {
    throw ESemanticData::Fmt("Грешка при проверка на използването на заповед: %s", error.what());
  }
}

std::int32_t CSDZapovedi::UpdateZapoved(std::int32_t id, const TSDCadZapovedData& data) {
  try {
    // The first action keeps the id and changes the order for each property that names it; the
    // second leaves the stored row alone and gives the id of a new one.
    return semantic::updateShared(
        static_cast<semantic::ShareCount>(IsZapovedShared(static_cast<std::uint32_t>(id))), ask_,
        "Оновяване на заповед",
        "Тази заповед се използва на повече от едно място.   Желаете ли да се обнови навсякъде ?", id,
        [&] { EditZapoved(id, data); }, [&] { return AddZapoved(data); });
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при обновяване на данните за заповед с id = %d: ", id));
  }
}
