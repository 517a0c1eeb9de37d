// The floor-scheme table of the cadastre database.
#include "app/core/semantic/floors/sd_floors.h"

#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/optional_field.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/floors/floors_prompts.h"
#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "layerstore/day_number.h"
#include "layerstore/transaction.h"
#include "platform/db/blob_stream.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/memory_stream.h"

namespace {

// Keeps the floor schemes of buildings as rows of one table and moves their graphics in and out of
// a blob column. Lookups by ID and graphics writes share a single table cursor: PositionOn moves
// it, GetFloorGraphForWrite leaves the row in edit mode, and Post or Cancel must end that before
// the table serves another row. Lists and deletions run through separate queries. AddFloor,
// AddBuildingContour, DeleteFloorsOfSgrada and CopyFloorGraph wrap their writes in a transaction,
// and an exception on the way skips its Commit.
constexpr const char* kGraphColumn = "FL_Graph";
constexpr const char* kMissingFloor = "Не е намерена етажна схема с ID = %d";

}  // namespace

// `map` and `imoti` are kept and not owned, so both must outlive this object.
CSDFloors::CSDFloors(CSDBase* owner, CadastreMapLink* map, CSDImoti& imoti)
    : CSDCadBase(owner, "Floors"), map_(map), imoti_(imoti) {}

// The table object is shared by the methods here, so its filter and index are reset before each
// use; a filter left on could hide the very row that findKey looks for.
void CSDFloors::OpenUnfiltered() {
  Open();
  Table().setFiltered(false);
  Table().setIndexName("");
}

// The format must hold exactly one %d, which receives the ID. On return the cursor stands on the
// row, and field access that follows relies on it.
void CSDFloors::PositionOn(std::int32_t id, const char* missingFormat) {
  OpenUnfiltered();
  if (!Table().findKey({id})) throw ESemanticData::Fmt(missingFormat, id);
}

// Needs the table in insert or edit state, which AppendRow and EditFloor provide. The row's own ID
// and FL_Graph are not written here, so an edit leaves the graphics alone.
void CSDFloors::WriteRow(const TSDFloorData& data) {
  db::Table& t = Table();
  t.fieldByName("FL_ImotID").setInt(data.ImotID);
  t.fieldByName("FL_Etaj").setInt(data.Etaj);
  t.fieldByName("FL_Name").setString(data.Name);
  semantic::setOptional(t.fieldByName("FL_BegDate"), data.BegDate);
  semantic::setOptional(t.fieldByName("FL_EndDate"), data.EndDate);
}

std::int32_t CSDFloors::AddFloor(const TSDFloorData& data, bool dontAsk, bool makeContour) {
  // Asked before anything is written: the row and its outline go in together.
  const bool contour = !dontAsk && prompts_ ? prompts_->AskYesNo(kContourQuestion, kContourCaption) : makeContour;
  // The question has been answered by now, so no dialog holds the transaction open.
  OpenUnfiltered();
  TTransaction transaction(*Owner()->Database);
  std::int32_t id = 0;
  try {
    // The new ID is kept outside the try block because the outline is written to that same row
    // afterwards.
    id = AppendRow([&](db::Table&) { WriteRow(data); });
  } catch (const std::exception& error) {
    // A key violation gets its own type so that callers can tell a floor that already has a scheme
    // from other failures, which are wrapped with a message.
    if (semantic::isKeyViolation(error)) throw ESDFloorsKeyViolation();
    semantic::rethrowWrapped("Грешка при добавяне на етажна схема за имот: ");
  }
  // The result is not checked: when no outline can be had, WriteContour returns false and the row
  // is still committed without graphics. An exception from it skips the Commit.
  if (contour) WriteContour(id, data.ImotID);
  transaction.Commit();
  return id;
}

void CSDFloors::GetFloor(std::int32_t id, TSDFloorData& data) {
  // A missing row raises here, before any field of `data` has been changed.
  PositionOn(id, kMissingFloor);
  db::Table& t = Table();
  data.ID = id;
  data.ImotID = static_cast<std::int32_t>(t.fieldByName("FL_ImotID").asInt());
  data.Etaj = static_cast<std::int32_t>(t.fieldByName("FL_Etaj").asInt());
  data.Name = t.fieldByName("FL_Name").asString();
  semantic::readOptional(t.fieldByName("FL_BegDate"), data.BegDate);
  semantic::readOptional(t.fieldByName("FL_EndDate"), data.EndDate);
}

void CSDFloors::EditFloor(std::int32_t id, const TSDFloorData& data) {
  PositionOn(id, "Не е намерено етажна схема с ID = %d");
  db::Table& t = Table();
  // PositionOn stays outside the try block, so a missing ID raises its own message without being
  // wrapped.
  try {
    t.edit();
    WriteRow(data);
    t.post();
  } catch (const std::exception& error) {
    // A failure may come before the row entered edit mode or after; only a row still being changed
    // is cancelled. Doing it before the rethrow leaves the shared table ready for the next call.
    if (t.state() != db::DataSetState::Browse) t.cancel();
    if (semantic::isKeyViolation(error)) throw ESDFloorsKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при модифициране на етажна схема с ID = %d: ", id));
  }
}

// The number of rows deleted is not checked, so an ID without a row passes quietly.
void CSDFloors::DeleteFloor(std::int32_t id) {
  OpenUnfiltered();
  try {
    db::Query& q = Query();
    q.setSql("DELETE FROM Floors WHERE id = :id");
    q.param("id") = id;
    q.exec();
  } catch (const std::exception&) {
    semantic::rethrowWrapped(semantic::format("Грешка при изтриване на етажна схема с ID = %d: ", id),
                             semantic::SemanticFailure::Wrapped);
  }
}

// The IDs are collected first and the query is destroyed at the end of its block, so no cursor is
// open over the rows while they are deleted. A failing DeleteFloor raises out of the loop before
// Commit.
void CSDFloors::DeleteFloorsOfSgrada(std::int32_t imotId) {
  OpenUnfiltered();
  std::vector<std::int32_t> ids;
  {
    db::Query rows(Owner()->Database, "SELECT id, FL_imotID FROM Floors WHERE FL_imotID = :imot");
    rows.param("imot") = imotId;
    rows.open();
    for (bool row = rows.first(); row; row = rows.next())
      ids.push_back(static_cast<std::int32_t>(rows.field(0).asInt()));
  }
  TTransaction transaction(*Owner()->Database);
  for (const std::int32_t id : ids) DeleteFloor(id);
  transaction.Commit();
}

// The caller owns the opened query. A standard exception at any step, opening the table included,
// gives null, so the result must be tested before use.
std::unique_ptr<db::Query> CSDFloors::QueryFloorsOfSgrada(std::int32_t imotId) {
  try {
    OpenUnfiltered();
    auto q = std::make_unique<db::Query>(
        Owner()->Database,
        "SELECT ID, FL_ImotID AS ImotID, FL_Etaj AS Etaj, FL_Name AS Name, FL_BegDate AS Begdate, "
        "FL_EndDate AS Enddate, FL_Graph FROM Floors WHERE FL_ImotID = :imot ORDER BY FL_BegDate");
    q->param("imot") = imotId;
    q->open();
    return q;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The inner join drops schemes whose building row is gone; QueryFloorsWithoutSgrada lists those.
// Null on failure here too.
std::unique_ptr<db::Query> CSDFloors::QueryAllFloors() {
  try {
    OpenUnfiltered();
    auto q = std::make_unique<db::Query>(
        Owner()->Database,
        "SELECT Floors.ID AS FID, FL_etaj, FL_Name, Imoti.ID AS ImotID, identm, identi, identn, et, et1 "
        "FROM Floors JOIN Imoti ON Floors.FL_ImotID = Imoti.ID "
        "GROUP BY Floors.ID, FL_etaj, FL_Name, Imoti.ID, identm, identi, identn, et, et1 "
        "ORDER BY identm, identi, identn, FL_etaj, Floors.ID, FL_Name, Imoti.ID, et, et1");
    q->open();
    return q;
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<db::Query> CSDFloors::QueryFloorsWithoutSgrada() {
  try {
    OpenUnfiltered();
    auto q = std::make_unique<db::Query>(Owner()->Database,
                                         "SELECT Floors.ID AS FID, FL_ImotID AS ImotID, FL_etaj FROM Floors "
                                         "WHERE NOT EXISTS (SELECT 1 FROM Imoti WHERE Imoti.ID = Floors.FL_ImotID) "
                                         "ORDER BY FL_ImotID, FL_etaj, Floors.ID");
    q->open();
    return q;
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<db::BlobStream> CSDFloors::GetFloorGraph(std::int32_t id, db::DataSet* dataset) {
  // With a dataset the ID is ignored and the table cursor stays where it is, which suits walking a
  // query that selects FL_Graph.
  if (dataset) return std::make_unique<db::BlobStream>(dataset->fieldByName(kGraphColumn), db::BlobMode::Read);
  PositionOn(id, kMissingFloor);
  return std::make_unique<db::BlobStream>(Table().fieldByName(kGraphColumn), db::BlobMode::Read);
}

// A missing ID raises, while a failure to enter edit mode or open the stream cancels the edit and
// returns null. Callers have to handle both.
std::unique_ptr<db::BlobStream> CSDFloors::GetFloorGraphForWrite(std::int32_t id) {
  PositionOn(id, kMissingFloor);
  try {
    Table().edit();
    return std::make_unique<db::BlobStream>(Table().fieldByName(kGraphColumn), db::BlobMode::Replace);
  } catch (const std::exception&) {
    Cancel();
    return nullptr;
  }
}

// Turns an exception into false and drops its text; the row is not cancelled here, so the caller
// does that.
bool CSDFloors::Post() {
  try {
    Table().post();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CSDFloors::Cancel() {
  try {
    Table().cancel();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// WriteContour opens no transaction of its own, which lets AddFloor run it inside the one that
// also covers the new row.
bool CSDFloors::AddBuildingContour(std::int32_t floorId, std::int32_t imotId) {
  OpenUnfiltered();
  TTransaction transaction(*Owner()->Database);
  const bool written = WriteContour(floorId, imotId);
  transaction.Commit();
  return written;
}

bool CSDFloors::WriteContour(std::int32_t floorId, std::int32_t imotId) {
  if (!map_) return false;
  TSDImotBaseData building;
  std::int32_t grId = 0;
  try {
    // The building and its outline are fetched before the blob is opened, so each false return
    // leaves the scheme's graphics untouched. Only ESemanticData counts as no building; other
    // exceptions pass through.
    imoti_.GetImotBase(imotId, building, &grId);
  } catch (const ESemanticData&) {
    return false;
  }
  const std::vector<TUPoint> outline = map_->FormedPolygonOutline(grId);
  if (outline.empty()) return false;

  CCommonPrimitiveData header;
  header.Kind = stream_kind::Chain;
  header.UserIndex = kContourUserIndex;
  header.BirthDate = day_number::Now();
  CChainData chain;
  chain.ChainType = kContourChainType;
  chain.SetPoints(outline.data(), nullptr, static_cast<int>(outline.size()));

  std::unique_ptr<db::BlobStream> blob = GetFloorGraphForWrite(floorId);
  if (!blob) throw ESemanticData::Fmt("Грешка при запис на графиката на етажна схема с ID = %d", floorId);
  BlobPrimitiveStream stream(*blob);
  try {
    if (!CLayerStreamer::WriteRecord(&stream, header, chain))
      throw ESemanticData::Fmt("Грешка при запис на графиката на етажна схема с ID = %d", floorId);
    // The stream is finished before the row is posted, since the post is what stores the edited
    // row.
    blob->finish();
    Table().post();
  } catch (...) {
    // Cancel swallows its own exceptions, so the bare throw still passes on the original one.
    Cancel();
    throw;
  }
  return true;
}

bool CSDFloors::CopyFloorGraph(std::int32_t sourceId, const std::vector<std::int32_t>& targetIds) {
  TMemoryStream copy;
  {
    std::unique_ptr<db::BlobStream> source = GetFloorGraph(sourceId);
    std::string bytes(source->size(), '\0');
    source->read(bytes.data(), bytes.size());
    // The source is held in memory and its stream closed with this block, because opening a target
    // moves the same table cursor to another row.
    copy.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
  // The records to copy once, in memory: everything but the polygons, whose links to units stay
  // with their own floor.
  TMemoryStream kept;
  MemoryPrimitiveStream from(copy), into(kept);
  // No link callbacks are needed: the polygons, which carry the links, are skipped below.
  CLayerStreamer cursor({}, {});
  if (!cursor.CheckStream(&from)) throw ESemanticData::Fmt("Повредена графика на етажна схема с ID = %d", sourceId);
  for (bool ok = cursor.ReadFirst(&from); ok; ok = cursor.ReadNext())
    if (cursor.Header().Kind != stream_kind::Polygon)
      CLayerStreamer::WriteRecord(&into, cursor.Header(), *cursor.Current());
  // Tested before any target is opened, since writing an empty result would wipe their graphics.
  if (kept.Size() == 0) return false;

  TTransaction transaction(*Owner()->Database);
  // Each target is posted in turn, but the Commit comes only after the last one; a failure on the
  // third of five raises before it.
  for (const std::int32_t target : targetIds) {
    std::unique_ptr<db::BlobStream> blob = GetFloorGraphForWrite(target);
    if (!blob) throw ESemanticData::Fmt("Грешка при запис на графиката на етажна схема с ID = %d", target);
    try {
      blob->write(kept.Memory(), static_cast<std::size_t>(kept.Size()));
      blob->finish();
      Table().post();
    } catch (...) {
      Cancel();
      semantic::rethrowWrapped(
          semantic::format("Грешка при копиране на етажна схема с ID = %d в схема с ID = %d: ", sourceId, target));
    }
  }
  transaction.Commit();
  return true;
}
