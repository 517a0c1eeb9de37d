// The geodetic points table of a cadastre database.
#include "app/semantic/sd_geosets.h"

#include "app/semantic/cadastre_map_link.h"
#include "app/semantic/optional_field.h"
#include "app/semantic/sd_base.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// Keeps the rows of the geodetic points, each tied to a map point by GR_ID, and has the point's
// label redrawn after an add or an edit. Edits are written at once; additions are also logged and
// deletions only logged, and EndTransaction settles both by asking which primitives still exist.
// When a row is read, an accuracy or code column that holds its marker value comes out empty, just
// like a null one.
template <class T>
void readUnlessMarker(const db::Field& f, PartVals::StateVal<T>& v, T marker) {
  semantic::readOptional(f, v);
  if (!v.IsEmpty() && v.Get() == marker) v.Clear();
}

}  // namespace

CSDGeosets::CSDGeosets(CSDBase* owner, CadastreMapLink* map)
    : CSDCadBase(owner, "GEOSETS"), CSDTransactEmulator(owner, "GEOSETS", kPointKind), map_(map) {}

void CSDGeosets::writeColumns(const TSDGeosetData& d) {
  using semantic::setOptional;
  db::Table& t = Table();
  t.fieldByName("NOMER").setString(d.nomer);
  t.fieldByName("DESCR").setString(d.descr);
  // Date 0 means no date and is stored as null; GetGeoset reads the column back with asDate.
  if (d.postr != 0)
    t.fieldByName("POSTR").setDate(d.postr);
  else
    t.fieldByName("POSTR").clear();
  t.fieldByName("IZRAVNENA").setBool(d.izravnena);
  setOptional(t.fieldByName("MX"), d.mx);
  setOptional(t.fieldByName("MY"), d.my);
  setOptional(t.fieldByName("MH"), d.mh);
  setOptional(t.fieldByName("MST"), d.mst);
  setOptional(t.fieldByName("MSG"), d.msg);
  setOptional(t.fieldByName("SGN"), d.sgn);
  t.fieldByName("CEN").setBool(d.cen);
  t.fieldByName("ONO").setString(d.ono);
}

std::int32_t CSDGeosets::AddGeoset(const TSDGeosetData& d, std::int32_t grId) {
  Open();
  std::int32_t id = 0;
  // Imports log too, without a disk sync: a point of a cancelled import must not stay behind.
  const bool durable = !Owner()->ImportMode;
  try {
    InsertLogged(
        *Owner()->Database,
        [&] {
          // AppendRow returns the new ID, which the log entry needs beside grId and which the
          // caller gets at the end.
          id = AppendRow([&](db::Table& t) {
            writeColumns(d);
            // GR_ID is set here and not in writeColumns, so an edit cannot move a row to another
            // point.
            t.fieldByName("GR_ID").setInt(grId);
          });
          return TSDTransactData{id, grId, 0};
        },
        durable);
  } catch (const std::exception& error) {
    if (semantic::isKeyViolation(error)) throw ESDGeosetKeyViolation();
    // The map sheet serves only these messages: writeColumns stores it in no column and GetGeoset
    // does not fill it.
    throw ESemanticData::Fmt("Грешка при добавяне на геод. точка на лист %s номер %s: %s", d.mapsheet.c_str(),
                             d.nomer.c_str(), error.what());
  }
  refreshQuietly(grId);
  return id;
}

void CSDGeosets::EditGeoset(std::int32_t id, const TSDGeosetData& d) {
  Open();
  db::Table& t = Table();
  // The empty name selects the index on ID, which the findKey below relies on.
  t.setIndexName("");
  if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерен геод. точка с id = %d", id);
  try {
    t.edit();
    writeColumns(d);
    t.post();
  } catch (const std::exception& error) {
    // Takes the shared table out of edit mode, so that the half-written row is dropped and the
    // next call finds the table usable.
    t.cancel();
    if (semantic::isKeyViolation(error)) throw ESDGeosetKeyViolation();
    throw ESemanticData::Fmt("Грешка при редактиране на геод. точка на лист %s номер %s: %s", d.mapsheet.c_str(),
                             d.nomer.c_str(), error.what());
  }
  // The caller gives only the row's ID, so the point to redraw is read from the row itself.
  refreshQuietly(static_cast<std::int32_t>(t.fieldByName("GR_ID").asInt()));
}

bool CSDGeosets::GetGeoset(std::int32_t id, TSDGeosetData& d) {
  Open();
  db::Table& t = Table();
  t.setIndexName("");
  // Without a row, d keeps whatever the caller had in it.
  if (!t.findKey({id})) return false;
  d.nomer = t.fieldByName("NOMER").asString();
  d.descr = t.fieldByName("DESCR").asString();
  d.ono = t.fieldByName("ONO").asString();
  d.postr = t.fieldByName("POSTR").asDate();
  d.izravnena = t.fieldByName("IZRAVNENA").asBool();
  d.cen = t.fieldByName("CEN").asBool();
  readUnlessMarker(t.fieldByName("MX"), d.mx, kNoAccuracy);
  readUnlessMarker(t.fieldByName("MY"), d.my, kNoAccuracy);
  readUnlessMarker(t.fieldByName("MH"), d.mh, kNoAccuracy);
  readUnlessMarker(t.fieldByName("MST"), d.mst, kNoCode);
  readUnlessMarker(t.fieldByName("MSG"), d.msg, kNoCode);
  readUnlessMarker(t.fieldByName("SGN"), d.sgn, kNoCode);
  return true;
}

bool CSDGeosets::FindGeosetByGrId(std::int32_t grId, std::int32_t& id) {
  Open();
  db::Table& t = Table();
  // Searches by GR_ID for this one lookup. The ID is read while the cursor is on the found row,
  // and the index is then set back whether or not there was one.
  t.setIndexName("GR_GEOSET");
  const bool found = t.findKey({grId});
  if (found) id = static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  t.setIndexName("");
  return found;
}

std::unique_ptr<db::Query> CSDGeosets::QueryGeosetsByNomer(const std::string& nomer) {
  try {
    Open();
    auto query = std::make_unique<db::Query>(Owner()->Database, "SELECT * FROM GEOSETS WHERE NOMER = :n ORDER BY ID");
    query->param("n") = nomer;
    query->open();
    // The caller owns the open query; a number that no point has gives an empty result, not an
    // error.
    return query;
  } catch (const std::exception& error) {
    throw ESemanticData::Fmt("Грешка при търсене на геод. точки: %s", error.what());
  }
}

bool CSDGeosets::RequestDeleteGeoset(std::int32_t grId) {
  std::int32_t id = 0;
  if (!FindGeosetByGrId(grId, id)) return false;
  // The row stays in the table and can still be read until EndTransaction walks the log.
  LogDelete({id, grId, 0}, !Owner()->ImportMode);
  return true;
}

void CSDGeosets::EndTransaction(const PrimitiveExists& exists) {
  Open();
  WalkLogs(Table(), exists, [](const TSDTransactData& entry, const std::exception& error) {
    throw ESemanticData::Fmt("Грешка при изтриване на семантичните данни за геод. точка %d с примитив %d: %s", entry.ID,
                             entry.GrId, error.what());
  });
}

void CSDGeosets::RefreshGeosetLabel(std::int32_t grId) {
  // An import skips the redraw without an error. After that, a missing map or point is reported
  // before the state of the redaction is looked at.
  if (Owner()->ImportMode) return;
  if (map_ == nullptr || !map_->PointExists(grId)) throw ESemanticData("Грешка при опресняване на етикети.");
  if (!map_->InRedaction()) throw ESemanticData("Етикетът за тази геод. точка не може да бъде обновен автоматично.");
  try {
    map_->RegeneratePointLabels(grId);
  } catch (const std::exception&) {
    throw ESemanticData("Грешка при опресняване на етикети.");
  }
}

void CSDGeosets::refreshQuietly(std::int32_t grId) {
  try {
    // The row is already posted here, so a label that cannot be redrawn must not make the add or
    // edit look failed.
    RefreshGeosetLabel(grId);
  } catch (const ESemanticData&) {
    // Outside a redaction no label can change: the row stands all the same.
  }
}
