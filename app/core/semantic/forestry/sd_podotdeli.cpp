// The sub-compartments table of a forestry database.
#include "app/core/semantic/forestry/sd_podotdeli.h"

#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/label_refresh.h"
#include "app/core/semantic/common/polygon_rows.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// Reads and writes sub-compartment rows through one shared table object, whose index and current
// record carry over from call to call, so a method positions it before touching fields. A single
// column list serves reading and writing; the area update is a GetPodotdel followed by an
// EditPodotdel. Edits and deletions run inside semantic::atomically, and numbers with a blank part
// get a duplicate check of their own before a write. EndTransaction closes a redaction by walking
// the logged rows.
constexpr const char* kByPolygon = "GR_PODOTDEL";

// The dotted form for error messages: DL "5", OTDEL 12 and PODOTDEL "a" give "5.12.a", where
// FormatPodotdelNumber gives "5 12 a".
std::string numberText(const TSDPodotdelData& d) {
  return semantic::format("%s.%d.%s", d.DL.c_str(), d.OTDEL, d.PODOTDEL.c_str());
}

}  // namespace

std::string FormatPodotdelNumber(const TSDPodotdelData& d) {
  return d.DL + " " + std::to_string(d.OTDEL) + " " + d.PODOTDEL;
}

namespace semantic {

const Columns<TSDPodotdelData>& podotdelColumns() {
  using D = TSDPodotdelData;
  // A record field without an entry here would be neither loaded nor saved, and nothing would
  // report it.
  static const Columns<D> columns = {column("DL", &D::DL),
                                     column("OTDEL", &D::OTDEL),
                                     column("PODOTDEL", &D::PODOTDEL),
                                     column("VT", &D::VT),
                                     column("VIDGORA", &D::VIDGORA),
                                     column("VIDPOD", &D::VIDPOD),
                                     column("PROIZHOD", &D::PROIZHOD),
                                     column("PREDNA", &D::PREDNA),
                                     column("DVID", &D::DVID),
                                     column("WASR", &D::WASR),
                                     column("WISO", &D::WISO),
                                     column("DIAM", &D::DIAM),
                                     column("ZAPAS", &D::ZAPAS),
                                     column("DOCAREA", &D::DOCAREA),
                                     column("grarea", &D::grarea),
                                     column("REGDATE", &D::REGDATE),
                                     column("ENDDATE", &D::ENDDATE)};
  return columns;
}

}  // namespace semantic

CSDPodotdeli::CSDPodotdeli(CSDBase* owner, CadastreMapLink* map)
    : CSDLesoBase(owner, "PODOTDELI"), CSDTransactEmulator(owner, "PODOTDELI", kPolygonKind), map_(map) {}

void CSDPodotdeli::positionOn(std::int32_t id) {
  // Set on each call, because a FindPodotdelByGrId that failed halfway can leave the polygon index
  // selected, and findKey would then compare the ID with GR_ID.
  Table().setIndexName("");
  if (!Table().findKey({id})) throw ESemanticData::Fmt("Не е намерен подотдел с ID = %d", id);
}

std::int32_t CSDPodotdeli::AddPodotdel(const TSDPodotdelData& d, std::int32_t grId) {
  return semantic::addPolygonRow(
      *this, *this, map_, {"GR_ID", "grarea", d.grarea, grId},
      [&](db::Table& t) {
        // The new row has no ID yet, so 0 is passed and there is no row of its own to leave out.
        refuseTakenNumber(d, 0);
        semantic::writeRow(t, semantic::podotdelColumns(), d);
      },
      [] { throw ESDPodotdelKeyViolation(); },
      [&] {
        return semantic::format("Грешка при добавяне на нов подотдел номер %s за полигон %d: ", numberText(d).c_str(),
                                grId);
      });
}

void CSDPodotdeli::GetPodotdel(std::int32_t id, TSDPodotdelData& d, std::int32_t* grId) {
  Open();
  try {
    positionOn(id);
    semantic::readRow(Table(), semantic::podotdelColumns(), d);
    if (grId != nullptr) *grId = static_cast<std::int32_t>(Table().fieldByName("GR_ID").asInt());
  } catch (const ESemanticData&) {
    // Keeps the "not found" message of positionOn; other failures get the general text below.
    throw;
  } catch (const std::exception&) {
    throw ESemanticData::Fmt("Грешка при извличане на данните за подотдел с ID = %d", id);
  }
}

void CSDPodotdeli::EditPodotdel(std::int32_t id, const TSDPodotdelData& d, bool refreshLabel, bool keepNulls) {
  Open();
  db::Table& t = Table();
  // Stands outside the try, so a missing row is reported in positionOn's own words and not as a
  // failed edit.
  positionOn(id);
  try {
    // The duplicate check and the post share one transaction, so no other write can take the
    // number between them.
    semantic::atomically(*Owner()->Database, [&] {
      refuseTakenNumber(d, id);
      t.edit();
      semantic::writeRow(t, semantic::podotdelColumns(), d, keepNulls);
      t.post();
    });
  } catch (const std::exception& error) {
    // A failure after edit() can leave the shared table in the edit state; cancelling drops the
    // half-written record before the next call uses the table.
    if (t.state() == db::DataSetState::Edit) t.cancel();
    // A duplicate shows in two ways: as the unique index's violation at the post, or as the
    // exception of refuseTakenNumber for a number with a blank part. Callers get the same
    // exception type for both.
    if (semantic::isKeyViolation(error) || dynamic_cast<const ESDPodotdelKeyViolation*>(&error) != nullptr)
      throw ESDPodotdelKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при редактиране на пототдел номер %s: ", numberText(d).c_str()),
                             semantic::SemanticFailure::Wrapped);
  }
  // Reached only after the write has succeeded. GR_ID is not among the written columns, so it
  // still names the row's polygon.
  if (refreshLabel)
    semantic::refreshLabelsQuietly(*Owner(), map_, kPolygonKind,
                                   static_cast<std::int32_t>(t.fieldByName("GR_ID").asInt()));
}

void CSDPodotdeli::refuseTakenNumber(const TSDPodotdelData& d, std::int32_t ownId) {
  // The unique index passes over numbers with a blank part: a blank text is stored as an empty
  // column, which the engine never takes for equal to another. Such a number is looked for within
  // the write's transaction, which keeps other workstations' writes out until it ends.
  if (!d.DL.empty() && !d.PODOTDEL.empty()) return;
  // Leaving out ownId lets a row be saved again under its unchanged number. With DL "1" and
  // PODOTDEL "a" the query is not run; with an empty DL it is.
  const auto taken = semantic::selectInts(
      *Owner()->Database,
      "SELECT ID FROM PODOTDELI WHERE DL IS :dl AND OTDEL = :otdel AND PODOTDEL IS :podotdel AND ID <> :id",
      {{"dl", d.DL}, {"otdel", d.OTDEL}, {"podotdel", d.PODOTDEL}, {"id", ownId}});
  if (!taken.empty()) throw ESDPodotdelKeyViolation();
}

bool CSDPodotdeli::FindPodotdelByGrId(std::int32_t grId, std::int32_t& id, TSDPodotdelData* d) {
  try {
    Open();
    db::Table& t = Table();
    t.setIndexName(kByPolygon);
    const bool found = t.findKey({grId});
    if (found) {
      id = static_cast<std::int32_t>(t.fieldByName("ID").asInt());
      if (d != nullptr) semantic::readRow(t, semantic::podotdelColumns(), *d);
    }
    // Drops the polygon index again, so that it does not stay selected on the shared table.
    t.setIndexName("");
    return found;
  } catch (const std::exception&) {
    // Answered as "none": a label, a name or a window then shows the polygon without its row.
    return false;
  }
}

void CSDPodotdeli::UpdatePodotdelArea(std::int32_t id, double area) {
  try {
    TSDPodotdelData d;
    GetPodotdel(id, d);
    d.grarea = area;
    // The whole record goes back with only grarea changed. The label is not refreshed, and
    // keepNulls stops columns that were null from being filled by this rewrite.
    EditPodotdel(id, d, false, true);
  } catch (...) {
    semantic::rethrowWrapped("Грешка при актуализиране на площ в текстовата база данни: ",
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDPodotdeli::DeletePodotdel(std::int32_t id) {
  try {
    Open();
    db::Database& database = *Owner()->Database;
    semantic::atomically(database, [&] {
      semantic::execSql(database, "DELETE FROM PODOTDELI WHERE ID = :id", {{"id", id}});
    });
    // The row was deleted by SQL, past the open table, which has to be refreshed to take notice of
    // it.
    Table().refresh();
  } catch (const std::exception&) {
    throw ESemanticData::Fmt("Грешка при изтриване на подотдел с ID = %d", id);
  }
}

std::unique_ptr<db::Query> CSDPodotdeli::QueryPodotdeli(const TSDPodotdelData& criteria) {
  try {
    Open();
    // IS: an empty DL is a blank column, which "=" never matches.
    std::string sql = "SELECT * FROM PODOTDELI WHERE DL IS :dl";
    // OTDEL 0 and an empty PODOTDEL mean "any". A DL with OTDEL 0 and PODOTDEL "a" thus lists
    // every "a" of that DL, whatever its OTDEL.
    if (criteria.OTDEL != 0) sql += " AND OTDEL = :otdel";
    if (!criteria.PODOTDEL.empty()) sql += " AND PODOTDEL = :podotdel";
    auto query = std::make_unique<db::Query>(Owner()->Database, sql + " ORDER BY DL, OTDEL, PODOTDEL");
    query->param("dl") = criteria.DL;
    // The conditions repeat those that built the SQL, so a parameter is set only when the text
    // contains it.
    if (criteria.OTDEL != 0) query->param("otdel") = criteria.OTDEL;
    if (!criteria.PODOTDEL.empty()) query->param("podotdel") = criteria.PODOTDEL;
    query->open();
    return query;
  } catch (const std::exception&) {
    // The caller's list stays empty.
    return nullptr;
  }
}

void CSDPodotdeli::EndTransaction(const PrimitiveExists& exists) {
  Open();
  // The handler replaces the original error with one that names the row's ID, and by throwing it
  // ends the walk at that entry.
  WalkLogs(Table(), exists, [](const TSDTransactData& entry, const std::exception&) {
    throw ESemanticData::Fmt("Грешка при изтриване на подотдел с ID = %d", entry.ID);
  });
}

void CSDPodotdeli::RefreshPodotdelLabel(std::int32_t grId) {
  // Calls refreshLabels directly, not the quiet variant that EditPodotdel uses after a save.
  semantic::refreshLabels(*Owner(), map_, kPolygonKind, grId);
}
