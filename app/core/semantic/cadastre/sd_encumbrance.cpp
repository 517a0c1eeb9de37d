// The common rows of restrictions and easements.
#include "app/core/semantic/cadastre/sd_encumbrance.h"

#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// The write callback fills the new row, so restrictions and easements share this path and differ
// in their columns and in texts_. A duplicate key is reported through throwKeyViolation before the
// general wrapping.
std::int32_t CSDEncumbrance::addRow(const std::function<void(db::Table&)>& write) {
  Open();
  try {
    return AppendRow(write);
  } catch (const std::exception& error) {
    if (semantic::isKeyViolation(error)) throwKeyViolation();
    semantic::rethrowWrapped(texts_.addFailed, semantic::SemanticFailure::Wrapped);
  }
}

void CSDEncumbrance::editRow(std::int32_t id, const std::function<void(db::Table&)>& write) {
  Open();
  db::Table& t = Table();
  // The cursor is shared and another index may be set on it; the unnamed one is selected so that
  // findKey compares the id with the table's key.
  t.setIndexName("");
  if (!t.findKey({id})) throw ESemanticData::Fmt(texts_.notFoundOnEdit, id);
  try {
    t.edit();
    write(t);
    t.post();
  } catch (const std::exception& error) {
    t.cancel();
    if (semantic::isKeyViolation(error)) throwKeyViolation();
    semantic::rethrowWrapped(semantic::format(texts_.editFailed, id), semantic::SemanticFailure::Wrapped);
  }
}

// Returns the shared cursor placed on the row, not a copy. The caller must read its fields before
// another call on this object moves the cursor.
db::Table& CSDEncumbrance::rowToRead(std::int32_t id) {
  Open();
  db::Table& t = Table();
  t.setIndexName("");
  if (!t.findKey({id})) throw ESemanticData::Fmt(texts_.notFoundOnRead, id);
  return t;
}

// Must run inside a transaction of the caller. The document ids are read first because they vanish
// with the row. If row 5 names documents 7 and 9, and 7 also serves another row, then after the
// delete 7 still has one use and stays, while 9 has none and goes.
void CSDEncumbrance::deleteWithDocuments(std::int32_t id) {
  db::Database& database = *Owner()->Database;
  const semantic::SqlParams row = {{"id", id}};
  const auto documents =
      semantic::selectInts(database, "SELECT REGDOC, ENDDOC FROM " + TableName() + " WHERE ID = :id", row);
  // No deleted row means the id does not exist; the exception makes the surrounding transaction
  // fail.
  if (semantic::execSql(database, "DELETE FROM " + TableName() + " WHERE ID = :id", row) == 0)
    throw ESemanticData::Fmt(texts_.notFoundOnEdit, id);
  // Counted after the row went: what it alone used goes with it.
  CSDDocs::DeleteUnused(database, documents);
}

void CSDEncumbrance::deleteRow(std::int32_t id) {
  Open();
  try {
    semantic::atomically(*Owner()->Database, [&] { deleteWithDocuments(id); });
  } catch (...) {
    semantic::rethrowWrapped(semantic::format(texts_.deleteFailed, id), semantic::SemanticFailure::Wrapped);
  }
  // The deletes ran as SQL beside the cursor, so it is refreshed, and only after the transaction
  // has succeeded.
  Table().refresh();
}

// One transaction covers all rows of the property, so a failure at the third also brings back the
// first two. The column name goes into the statement as text and must be a constant of the
// program; the property id is bound.
void CSDEncumbrance::deleteRowsOf(const char* column, std::int32_t imotId) {
  Open();
  db::Database& database = *Owner()->Database;
  std::int32_t current = 0;
  try {
    semantic::atomically(database, [&] {
      for (std::int64_t id :
           semantic::selectInts(database, "SELECT ID FROM " + TableName() + " WHERE " + column + " = :imot ORDER BY ID",
                                {{"imot", imotId}})) {
        // Kept outside the callback so that the error message can name the row that failed; it is
        // still 0 when the search for the ids itself fails.
        current = static_cast<std::int32_t>(id);
        deleteWithDocuments(current);
      }
    });
  } catch (...) {
    semantic::rethrowWrapped(semantic::format(texts_.deleteFailed, current), semantic::SemanticFailure::Wrapped);
  }
  Table().refresh();
}

std::unique_ptr<db::Query> CSDEncumbrance::listOf(const char* columns, std::int32_t imotId) {
  try {
    Open();
    // The inner join leaves out a row whose registration document does not exist. Both tables have
    // an ID column, so names in columns need the prefix of their table. Rows with equal dates are
    // ordered by ID, which keeps the list stable.
    auto query = std::make_unique<db::Query>(
        Owner()->Database, std::string("SELECT ") + columns + ", d.DOCTYPE AS regdoctype FROM " + TableName() +
                               " t JOIN DOCS d ON d.ID = t.REGDOC WHERE t.IMOT_ID = :imot ORDER BY t.REGDATE, t.ID");
    query->param("imot") = imotId;
    query->open();
    return query;
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при търсене на данните на имот с ID = %d: ", imotId),
                             semantic::SemanticFailure::Wrapped);
  }
}
