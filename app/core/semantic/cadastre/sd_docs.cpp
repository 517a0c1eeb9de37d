// The documents table of a cadastre database.
#include "app/core/semantic/cadastre/sd_docs.h"

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/doc_question.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// Documents no right, easement or restriction names, as registration or end document.
constexpr const char* kUnusedDocs =
    "SELECT d.* FROM DOCS d"
    " LEFT JOIN OGR o1 ON o1.REGDOC = d.ID LEFT JOIN OGR o2 ON o2.ENDDOC = d.ID"
    " LEFT JOIN SERVITUTI s1 ON s1.REGDOC = d.ID LEFT JOIN SERVITUTI s2 ON s2.ENDDOC = d.ID"
    " LEFT JOIN PRAVA p1 ON p1.REGDOC = d.ID LEFT JOIN PRAVA p2 ON p2.ENDDOC = d.ID"
    " WHERE o1.ID IS NULL AND o2.ID IS NULL AND s1.ID IS NULL AND s2.ID IS NULL AND p1.ID IS NULL AND p2.ID IS NULL";

std::string notFound(std::int32_t id) { return semantic::format("Не е намарен документ с id = %d", id); }

}  // namespace

CSDDocs::CSDDocs(CSDBase* owner) : CSDCadBase(owner, "DOCS"), CSDTransactEmulator(owner, "DOCS", kNoPrimitive) {}

// Besides checking that the document exists, this moves the table's cursor to it. The edit, read
// or delete that follows acts on that row, so nothing may move the cursor in between. The table
// must be open already.
void CSDDocs::findDoc(std::int32_t id) {
  if (!Table().findKey({id})) throw ESemanticData(notFound(id));
}

std::int32_t CSDDocs::AddDoc(const TSDDocData& data) {
  Open();
  try {
    std::int32_t id = 0;
    // The id is known only once the row is appended, so the callback stores it for the return
    // value and also puts it into the log entry, with zeros for the primitive's part. In import
    // mode no entry is logged, so EndTransaction will not consider such a document for removal.
    InsertLogged(
        *Owner()->Database,
        [&] {
          id = AppendRow([&](db::Table& t) { semantic::writeRow(t, semantic::docColumns(), data); });
          return TSDTransactData{id, 0, 0};
        },
        !Owner()->ImportMode);
    return id;
  } catch (...) {
    semantic::rethrowWrapped("Грешка при добавяне на нов документ: ", semantic::SemanticFailure::Wrapped);
  }
}

void CSDDocs::EditDoc(std::int32_t id, const TSDDocData& data) {
  Open();
  // Searched outside the try block: a missing document raises its own message without the editing
  // prefix, and no edit is pending that would need cancelling.
  findDoc(id);
  db::Table& t = Table();
  try {
    t.edit();
    semantic::writeRow(t, semantic::docColumns(), data);
    t.post();
  } catch (...) {
    // The failure may come before the table enters edit mode or after it has left it, so the state
    // is tested first.
    if (t.state() == db::DataSetState::Edit) t.cancel();
    semantic::rethrowWrapped(semantic::format("Грешка при редактиране на документ с id = %d: ", id),
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDDocs::GetDoc(std::int32_t id, TSDDocData& d) {
  Open();
  try {
    findDoc(id);
    semantic::readRow(Table(), semantic::docColumns(), d);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данните за документ с id = %d: ", id));
  }
}

// Deletes without counting uses, unlike DeleteUnused; a caller that cannot rule out further uses
// has to count them first.
void CSDDocs::DeleteDoc(std::int32_t id) {
  Open();
  try {
    findDoc(id);
    Table().deleteRow();
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данните за документ с id = %d: ", id));
  }
}

// Counts rows, not mentions: a right both registered and ended by document 7 counts once. With one
// easement also ended by 7 and no restriction naming it, the sum is 1 + 1 + 0 = 2, which
// IsDocShared reports as shared.
long long CSDDocs::UseCount(db::Database& database, std::int32_t id) {
  db::Query q(database.shared_from_this(),
              "SELECT (SELECT COUNT(*) FROM PRAVA WHERE REGDOC = :id OR ENDDOC = :id)"
              " + (SELECT COUNT(*) FROM SERVITUTI WHERE REGDOC = :id OR ENDDOC = :id)"
              " + (SELECT COUNT(*) FROM OGR WHERE REGDOC = :id OR ENDDOC = :id) AS N");
  q.param("id") = id;
  q.open();
  return q.field(0).asInt();
}

// The rows that used these documents must be gone or changed before the call, as each count is
// taken from the database just before the delete. A repeated id is harmless: its second delete
// matches no row.
void CSDDocs::DeleteUnused(db::Database& database, const std::vector<std::int64_t>& ids) {
  for (std::int64_t doc : ids)
    if (doc != 0 && UseCount(database, static_cast<std::int32_t>(doc)) == 0)
      semantic::execSql(database, "DELETE FROM DOCS WHERE ID = :id", {{"id", doc}});
}

std::uint8_t CSDDocs::IsDocShared(std::uint32_t id) {
  Open();
  try {
    return semantic::shareCountOf(UseCount(*Owner()->Database, static_cast<std::int32_t>(id)));
  } catch (...) {
    semantic::rethrowWrapped("Грешка при проверка на използването на документ: ", semantic::SemanticFailure::Wrapped);
  }
}

// The two callbacks are the two ways to save: change this document for all its users, or add a
// copy. A copy has a new id, so the caller must store the returned id in its own row and not
// assume the old one.
std::int32_t CSDDocs::UpdateDoc(std::int32_t id, const TSDDocData& data) {
  try {
    return semantic::updateShared(
        static_cast<semantic::ShareCount>(IsDocShared(static_cast<std::uint32_t>(id))), ask_,
        semantic::kSharedDocCaption, semantic::kSharedDocQuestion, id, [&] { EditDoc(id, data); },
        [&] { return AddDoc(data); });
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при обновяване на данните за документ с id = %d: ", id));
  }
}

std::unique_ptr<db::Query> CSDDocs::QueryUnusedDocs() {
  Open();
  // An unused document finds no partner in any of the six joins, so it comes out exactly once. The
  // query is returned open and belongs to the caller.
  auto query = std::make_unique<db::Query>(Owner()->Database, kUnusedDocs);
  query->open();
  return query;
}

int CSDDocs::DeleteUnusedDocs() {
  Open();
  // Built on the same SELECT as QueryUnusedDocs, so the documents deleted are those that query
  // would list at this moment.
  db::Query q(Owner()->Database, std::string("DELETE FROM DOCS WHERE ID IN (SELECT ID FROM (") + kUnusedDocs + "))");
  const int deleted = q.exec();
  // The statement deleted rows without going through the table's cursor, which therefore has to be
  // refreshed.
  Table().refresh();
  return deleted;
}

// --- end of a redaction ----------------------------------------------------------------------------

void CSDDocs::EndTransaction(const PrimitiveExists& exists) {
  Open();
  // The handler rethrows the exception being handled, so the first failing entry ends the walk and
  // reaches the caller. A bare throw works only while an exception is being handled.
  WalkLogs(Table(), exists, [](const TSDTransactData&, const std::exception&) { throw; });
}

bool CSDDocs::Survives(const TSDTransactData& entry, const PrimitiveExists&) {
  return UseCount(*Owner()->Database, entry.ID) > 0;
}

// False means the document was already gone, for instance removed by DeleteUnused together with
// the restriction or easement that used it.
bool CSDDocs::DeleteLoggedEntry(db::Table& table, const TSDTransactData& entry) {
  if (!table.findKey({entry.ID})) return false;
  table.deleteRow();
  return true;
}
