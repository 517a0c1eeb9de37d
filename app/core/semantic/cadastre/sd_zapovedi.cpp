// The orders table of a cadastre database.
#include "app/core/semantic/cadastre/sd_zapovedi.h"

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

std::int32_t CSDZapovedi::AddZapoved(const TSDCadZapovedData& data) {
  Open();
  try {
    return AppendRow([&](db::Table& t) { semantic::writeRow(t, semantic::zapovedColumns(), data); });
  } catch (const std::exception& error) {
    if (semantic::isKeyViolation(error)) throw ESDCadZapovedKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при добавяне на нова заповед %s: ", data.zapnum.c_str()),
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDZapovedi::ReadCurrentZapoved(TSDCadZapovedData& d) {
  semantic::readRow(Table(), semantic::zapovedColumns(), d);
}

void CSDZapovedi::GetZapoved(std::int32_t id, TSDCadZapovedData& data) {
  Open();
  try {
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
    if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерена заповед с ID = %d", id);
    t.edit();
    semantic::writeRow(t, semantic::zapovedColumns(), data);
    t.post();
  } catch (...) {
    if (t.state() == db::DataSetState::Edit) t.cancel();
    semantic::rethrowWrapped(semantic::format("Грешка при редактиране на заповед номер %d: ", id),
                             semantic::SemanticFailure::Wrapped);
  }
}

std::uint8_t CSDZapovedi::IsZapovedShared(std::uint32_t id) {
  Open();
  try {
    db::Query q(Owner()->Database, "SELECT COUNT(*) AS N FROM IMOTI WHERE REGDOC = :id");
    q.param("id") = static_cast<std::int64_t>(id);
    q.open();
    return semantic::shareCountOf(q.field(0).asInt());
  } catch (...) {
    semantic::rethrowWrapped("Грешка при проверка на използването на заповед: ", semantic::SemanticFailure::Wrapped);
  }
}

std::int32_t CSDZapovedi::UpdateZapoved(std::int32_t id, const TSDCadZapovedData& data) {
  try {
    return semantic::updateShared(
        static_cast<semantic::ShareCount>(IsZapovedShared(static_cast<std::uint32_t>(id))), ask_, kSharedCaption,
        kSharedQuestion, id, [&] { EditZapoved(id, data); }, [&] { return AddZapoved(data); });
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при обновяване на данните за заповед с id = %d: ", id));
  }
}
