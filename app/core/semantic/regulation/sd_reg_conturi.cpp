// The contours table of a regulation database.
#include "app/core/semantic/regulation/sd_reg_conturi.h"

#include <vector>

#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/label_refresh.h"
#include "app/core/semantic/common/polygon_rows.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// Names the index on gr_id that FindConturByGrId searches by; the lookups by ID set their own
// index first.
constexpr const char* kByPolygon = "IX_GrRegContur";

}  // namespace

CSDRegConturi::CSDRegConturi(CSDBase* owner, CadastreMapLink* map)
    : CSDRegBase(owner, "RegConturi"), CSDTransactEmulator(owner, "RegConturi", kPolygonKind), map_(map) {}

// GetContur and EditContur both position the table through here, so a missing ID raises the same
// error in both before any field is read or written.
void CSDRegConturi::seek(std::int32_t id) {
  db::Table& t = Table();
  // The index belongs to the shared table object and FindConturByGrId changes it, so it is set
  // again before each search by ID; findKey would otherwise compare the ID with polygon numbers.
  t.setIndexName("");
  if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерен регулационнен контур с ID = %d", id);
}

// Only regConturColumns are written from the record. The link columns, which EditContur does
// write, are left out, because the link to the polygon comes from `grId`.
std::int32_t CSDRegConturi::AddContur(const TSDRegConturiData& d, std::int32_t grId) {
  return semantic::addPolygonRow(
      *this, *this, map_, {"gr_id", "grarea", d.grarea, grId},
      [&](db::Table& t) { semantic::writeRow(t, semantic::regConturColumns(), d); },
      [] { throw ESDRegconturiKeyViolation(); },
      [&] {
        // The text is built inside a function, so it costs nothing unless addPolygonRow asks for
        // it.
        return semantic::format("Грешка при добавяне на нов регулационнен контур %d.%d.%d.%d за полигон %d: ", d.regnum,
                                d.regkv, d.regpar, d.regnn, grId);
      });
}

// Two column sets fill one record: the contour's own fields and its links. EditContur writes the
// same two sets, so a record read here can be changed in one field and written back whole.
void CSDRegConturi::GetContur(std::int32_t id, TSDRegConturiData& d) {
  Open();
  try {
    seek(id);
    semantic::readRow(Table(), semantic::regConturColumns(), d);
    semantic::readRow(Table(), semantic::regConturLinkColumns(), d);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данните за имот с ID = %d: ", id));
  }
}

// The row is found, put in edit state, filled from both column sets and posted. The caller must
// pass a complete record, as with GetContur followed by a change, because fields left at their
// defaults are written too.
void CSDRegConturi::EditContur(std::int32_t id, const TSDRegConturiData& d, bool refreshLabel, bool keepNulls) {
  db::Table& t = Table();
  try {
    Open();
    seek(id);
    t.edit();
    semantic::writeRow(t, semantic::regConturColumns(), d, keepNulls);
    semantic::writeRow(t, semantic::regConturLinkColumns(), d, keepNulls);
    t.post();
  } catch (const std::exception& error) {
    // The search can fail before edit() is reached, so the state is checked first; cancelling
    // drops the half-written row and frees the table for the next caller.
    if (t.state() == db::DataSetState::Edit) t.cancel();
    // This test comes before the wrapping so that callers can still tell a taken number or polygon
    // from other failures by its type.
    if (semantic::isKeyViolation(error)) throw ESDRegconturiKeyViolation();
    semantic::rethrowWrapped(
        semantic::format("Грешка при редактиране на имот номер %d.%d.%d.%d: ", d.regnum, d.regkv, d.regpar, d.regnn),
        semantic::SemanticFailure::Wrapped);
  }
  // The refresh stands outside the try block: the row is already posted here, and a label problem
  // must not be reported as a failed edit. It uses the gr_id just written, so a contour moved to
  // another polygon refreshes the new one.
  if (refreshLabel) semantic::refreshLabelsQuietly(*Owner(), map_, kPolygonKind, d.gr_id);
}

void CSDRegConturi::UpdateConturArea(std::int32_t id, double area) {
  try {
    // The whole record is read first because EditContur rewrites every field; passing only the
    // area would wipe the rest. Null columns stay null, and no label refresh is asked for.
    TSDRegConturiData d;
    GetContur(id, d);
    d.grarea = area;
    EditContur(id, d, false, true);
  } catch (...) {
    semantic::rethrowWrapped("Грешка при актуализиране на площ в текстовата база данни: ",
                             semantic::SemanticFailure::Wrapped);
  }
}

bool CSDRegConturi::FindConturByGrId(std::int32_t grId, std::int32_t& id) {
  id = 0;
  try {
    Open();
    db::Table& t = Table();
    t.setIndexName(kByPolygon);
    const bool found = t.findKey({grId});
    // The ID is taken while the table still stands on the found row; after that the index is put
    // back for the searches by ID.
    if (found) id = static_cast<std::int32_t>(t.fieldByName("ID").asInt());
    t.setIndexName("");
    return found;
  } catch (const std::exception&) {
    // A contour that cannot be read is not there for the caller.
    return false;
  }
}

// Callers must go by the result and not by `id`: when the contour is found but its data cannot be
// read, the answer is false although `id` already holds its ID. Only ESemanticData is turned into
// false; other exceptions pass on.
bool CSDRegConturi::GetConturByGrId(std::int32_t grId, std::int32_t& id, TSDRegConturiData& d) {
  if (!FindConturByGrId(grId, id)) return false;
  try {
    GetContur(id, d);
    return true;
  } catch (const ESemanticData&) {
    return false;
  }
}

void CSDRegConturi::MoveOrderDate(std::int32_t order, double from, double to) {
  Open();
  // The IDs are collected before the first edit, because each edit changes regdate, the very
  // column the query selects by. The inner block also ends the query before the table is written.
  std::vector<std::int32_t> dated;
  {
    // Dates are compared for exact equality, so `from` must be the stored value, as RewriteOrder
    // takes it from the order's row. With `from` 100 and `to` 200, a contour dated 100 moves to
    // 200 and one dated 150 stays.
    db::Query rows(Owner()->Database, "SELECT ID FROM RegConturi WHERE regzap = :order AND regdate = :from");
    rows.param("order") = db::Value(static_cast<long long>(order));
    rows.param("from") = db::Value(from);
    rows.open();
    for (bool row = rows.first(); row; row = rows.next())
      dated.push_back(static_cast<std::int32_t>(rows.field(0).asInt()));
  }
  for (const std::int32_t id : dated) {
    TSDRegConturiData contour;
    GetContur(id, contour);
    contour.regdate = to;
    EditContur(id, contour, false, true);
  }
}

std::unique_ptr<db::Query> CSDRegConturi::QueryConturiByNumber(const TSDRegConturiData& n) {
  std::string sql = "SELECT * FROM RegConturi WHERE eknm = :eknm AND regnum = :regnum";
  semantic::SqlParams params = {{"eknm", n.eknm}, {"regnum", n.regnum}};
  // Parts left 0 match any value.
  for (const auto& [name, value] :
       {std::pair<const char*, std::int32_t>{"regkv", n.regkv}, {"regpar", n.regpar}, {"regnn", n.regnn}}) {
    // With regkv 12, regpar 0 and regnn 3 the condition gains " AND regkv = :regkv AND regnn =
    // :regnn". The column names come from the fixed list above and the values travel as
    // parameters, so each added condition needs its matching entry in `params`.
    if (value == 0) continue;
    sql += semantic::format(" AND %s = :%s", name, name);
    params.emplace_back(name, value);
  }
  sql += " ORDER BY eknm, regnum, regkv, regpar, regnn";
  try {
    Open();
    auto query = std::make_unique<db::Query>(Owner()->Database, sql);
    for (const auto& [name, value] : params) query->param(name) = value;
    query->open();
    return query;
  } catch (const std::exception&) {
    // The search shows nothing rather than fail the window that asked.
    return nullptr;
  }
}

void CSDRegConturi::RequestDeleteContur(std::int32_t id) {
  Open();
  try {
    Table().setIndexName("");
    if (!Table().findKey({id}))
      throw ESemanticData::Fmt("Изтриване на несъществуващ регулационен контур с ID = %d", id);
    // The polygon is read from the row itself, so the log entry pairs the contour with the polygon
    // it has now and the caller needs to know only the ID.
    const auto grId = static_cast<std::int32_t>(Table().fieldByName("gr_id").asInt());
    LogDelete({id, grId, 0}, !Owner()->ImportMode);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при заявка за изтриване на имот с ID = %d: ", id));
  }
}

// The rows go by SQL in one atomic step, so a failure in any of the three statements leaves the
// contour and its dependants as they were. An ID without rows deletes nothing and raises no error.
void CSDRegConturi::DeleteContur(std::int32_t id) {
  Open();
  db::Database& database = *Owner()->Database;
  semantic::atomically(database, [&] {
    for (const char* sql : {"DELETE FROM RegConturi WHERE ID = :id", "DELETE FROM RegOtrejdania WHERE reg_id = :id",
                            "DELETE FROM RegPriMesta WHERE reg_id = :id"})
      semantic::execSql(database, sql, {{"id", id}});
  });
  // The deletions bypassed the open table object, which must be refreshed before it is searched
  // again.
  Table().refresh();
}

// False means that the logged row was not found and nothing was deleted; otherwise the contour
// goes with its dependants through DeleteContur.
bool CSDRegConturi::DeleteLoggedEntry(db::Table& table, const TSDTransactData& entry) {
  if (!FindLoggedRow(table, entry)) return false;
  DeleteContur(entry.ID);
  return true;
}

void CSDRegConturi::EndTransaction(const PrimitiveExists& exists) {
  Open();
  WalkLogs(Table(), exists, [](const TSDTransactData& entry, const std::exception&) {
    semantic::rethrowWrapped(
        semantic::format("Грешка при изтриване на семантичните данни за регулационен контур %d с полигон %d: ",
                         entry.ID, entry.GrId),
        semantic::SemanticFailure::Wrapped);
  });
}

void CSDRegConturi::RefreshConturLabel(std::int32_t grId) {
  semantic::refreshLabels(*Owner(), map_, kPolygonKind, grId);
}
