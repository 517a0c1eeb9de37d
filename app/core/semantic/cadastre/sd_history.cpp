// The property history table of a cadastre database.
#include "app/core/semantic/cadastre/sd_history.h"

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/common/sd_base.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Links two properties in HISTORY by deleting the row stored for the same pair and appending the
// new one, all in one transaction. The pair is ordered: adding 5 and 8 removes a row 5, 8 but not
// a row 8, 5. The new ID is read from the posted row before the commit. On failure a pending
// insert is cancelled before the rollback, and a key violation leaves as its own exception type.
std::int32_t CSDHistory::AddHistory(const TSDHistoryData& data) {
  Open();
  db::Database& database = *Owner()->Database;
  db::Table& t = Table();
  database.begin();
  try {
    db::Query drop(Owner()->Database, "DELETE FROM HISTORY WHERE IMOT_ID1 = :a AND IMOT_ID2 = :b");
    drop.param("a") = data.imot_id1;
    drop.param("b") = data.imot_id2;
    drop.exec();
    t.append();
    semantic::writeRow(t, semantic::historyColumns(), data);
    semantic::writeRow(t, semantic::historyDayColumns(), data);
    t.post();
    const auto id = static_cast<std::int32_t>(t.fieldByName("ID").asInt());
    database.commit();
    return id;
  } catch (const std::exception& error) {
    if (t.state() == db::DataSetState::Insert) t.cancel();
    database.rollback();
    if (semantic::isKeyViolation(error)) throw ESDHistoryKeyViolation();
    semantic::rethrowWrapped("Грешка при добавяне на нов исторически запис: ", semantic::SemanticFailure::Wrapped);
  }
}
