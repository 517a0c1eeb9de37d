// The properties table of a cadastre database: records, numbers and the cascades of a change.
#include "app/core/semantic/cadastre/sd_imoti.h"

#include <cmath>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/label_refresh.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

using ImotNumber::GetImotKind;
using semantic::atomically;
using semantic::readRow;
using semantic::writeRow;

// Areas closer than this count as equal in numberChanges, so noise from floating-point storage
// causes no update: 120.50001 against 120.5 is no change, 120.51 is one.
constexpr double kAreaTolerance = 0.0001;
// Fits only queries that read IMOTI without an alias; the joined ones spell the order out with
// theirs. The leading space lets it follow a WHERE clause directly.
constexpr const char* kNumberOrder = " ORDER BY EKNM, IDENTM, IDENTI, IDENTN, IDENTA";

std::int32_t toInt32(const db::Field& f) { return static_cast<std::int32_t>(f.asInt()); }

std::string numberText(const TSDImotBaseData& n) {
  return semantic::format("%d.%d.%d.%d", n.identm, n.identi, n.identn, n.identa);
}

// The area is not compared, which is how changeNumber tells a move to another number from a change
// of area alone.
bool sameParts(const TSDImotBaseData& a, const TSDImotBaseData& b) {
  return a.eknm == b.eknm && a.identm == b.identm && a.identi == b.identi && a.identn == b.identn &&
         a.identa == b.identa;
}

// The number with the polygon's area.
void readNumber(db::DataSet& row, TSDImotBaseData& n) {
  readRow(row, semantic::imotNumberColumns(), n);
  readRow(row, semantic::imotAreaColumns(), n);
}

// The common part, then the columns of the kind; a number of another kind is refused.
template <class Record>
void readKind(CSDImoti& imoti, std::int32_t id, Record& d, const semantic::Columns<Record>& columns,
              std::uint8_t kind) {
  // GetImotCommon leaves the cursor on the row, so the columns of the kind are read from that same
  // row without a second search.
  imoti.GetImotCommon(id, d);
  try {
    readRow(imoti.Table(), columns, d);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данните за имот с ID = %d: ", id));
  }
  // Stands outside the try block so that the exception keeps its own type. The record is already
  // filled by then; a caller that catches this must not use it.
  if (GetImotKind(d) != kind) throw ESDImotInvalidNumber(d);
}

}  // namespace

ESDImotInvalidNumber::ESDImotInvalidNumber(const TSDImotBaseData& n)
    : ESemanticData("Неправилен номер на имот: " + numberText(n)) {}

// The map may be null: insertRow then keeps the area as given, DeleteImot skips the regulation
// links and RenumberDistrict throws.
CSDImoti::CSDImoti(CSDBase* owner, CadastreMapLink* map)
    : CSDCadBase(owner, "IMOTI"), CSDTransactEmulator(owner, "IMOTI", kPolygonKind), map_(map) {}

// --- positioning and records -----------------------------------------------------------------------

void CSDImoti::positionOn(std::int32_t id) {
  // Leaves the cursor on the row with this ID under the primary index, or throws when there is
  // none. Methods that read or edit fields through Table() rely on it.
  db::Table& t = Table();
  db::Connection& connection = Owner()->Database->connection();
  // Inside one transaction with no write of this process since the cursor read the row, the row
  // under it is the table's: a statement, a post or a rollback would have bumped the stamp.
  const std::uint64_t transaction = connection.transactionNumber();
  // The stamp alone is not enough: a search such as FindImotByNumber moves the cursor without
  // writing anything. The index, state, eof and ID tests catch that. With no transaction open the
  // number is 0 and the row is searched again.
  if (transaction != 0 && positioned_.id == id && positioned_.transaction == transaction &&
      positioned_.stamp == connection.writeStamp() && t.indexName().empty() && t.state() == db::DataSetState::Browse &&
      !t.eof() && toInt32(t.fieldByName("ID")) == id)
    return;
  // Else searched: a statement of this table may have changed the row under the cursor. The
  // primary index is set only when another is: setting it again would read the row once more.
  positioned_ = {};
  if (!t.indexName().empty()) t.setIndexName("");
  // The remembered position was cleared before this search, so a search that throws leaves no
  // stale position for the next call to accept.
  if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерен имот с ID = %d", id);
  positioned_ = {id, transaction, connection.writeStamp()};
}

void CSDImoti::readCommon(TSDImotCommonData& d) {
  readNumber(Table(), d);
  readRow(Table(), semantic::imotCommonColumns(), d);
}

void CSDImoti::writeCommon(const TSDImotCommonData& d) {
  // The number changes through ChangeImotNumber only: it moves the rows under it too.
  writeRow(Table(), semantic::imotAreaColumns(), d, keepNulls_);
  writeRow(Table(), semantic::imotCommonColumns(), d, keepNulls_);
}

// Gives no promise about the cursor: an answer from the run's copy never touches Table(). Code
// that goes on to edit the row has to call positionOn itself, as editRow does.
void CSDImoti::GetImotBase(std::int32_t id, TSDImotBaseData& d, std::int32_t* grId) {
  Open();
  // A row of the run's own is answered as the table would: the number's parts and the area.
  if (const RunRows::Numbered* kept = runNumber(id)) {
    const TSDImotBaseData& n = kept->number;
    // Copied part by part; the pgtype of the caller's record is not touched on this path.
    d.eknm = n.eknm, d.identm = n.identm, d.identi = n.identi, d.identn = n.identn, d.identa = n.identa;
    d.grarea = n.grarea;
    if (grId != nullptr) *grId = kept->grId;
    return;
  }
  try {
    positionOn(id);
    readNumber(Table(), d);
    if (grId != nullptr) *grId = toInt32(Table().fieldByName("GR_ID"));
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данните за имот с ID = %d: ", id));
  }
}

// Goes to the table even for rows the run has kept, because the copy holds only the number, the
// area and the polygon. The cursor stays on the row, which readKind depends on.
void CSDImoti::GetImotCommon(std::int32_t id, TSDImotCommonData& d) {
  Open();
  try {
    positionOn(id);
    readCommon(d);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при извличане на данните за имот с ID = %d: ", id));
  }
}

void CSDImoti::GetImotPozemlen(std::int32_t id, TSDImotPozemlenData& d) {
  readKind(*this, id, d, semantic::imotLandColumns(), ImotNumber::kLand);
}

void CSDImoti::GetImotSgrada(std::int32_t id, TSDImotSgradaData& d) {
  readKind(*this, id, d, semantic::imotBuildingColumns(), ImotNumber::kBuilding);
}

void CSDImoti::GetImotAp(std::int32_t id, TSDImotApData& d) {
  readKind(*this, id, d, semantic::imotObjectColumns(), ImotNumber::kSelfContained);
}

// Returns the rows kept for the current import transaction, or null when the copy must not be
// used: outside an import run, without a transaction, or inside a savepoint. Only a call with
// adding set creates the copy.
CSDImoti::RunRows* CSDImoti::runRows(bool adding) {
  CSDBase& owner = *Owner();
  if (!owner.ImportRows || !owner.Database) return nullptr;
  db::Connection& connection = owner.Database->connection();
  // Only at the run's own level: a savepoint above it may still be rolled back on its own.
  if (connection.transactionDepth() != 1) return nullptr;
  const std::uint64_t transaction = connection.transactionNumber();
  if (transaction == 0) return nullptr;
  // The copy is tied to its transaction number, so one left by an earlier transaction is ignored
  // here without having to be cleared when that transaction ends.
  if (runRows_.transaction == transaction) return &runRows_;
  if (!adding) return nullptr;
  // Replaces what an earlier transaction left, then records the polygons IMOTI already knows.
  // keepRunRow gets here after its row is posted, so the polygon of the first kept row is among
  // them, and FindImotByGrId asks the table for it.
  runRows_ = RunRows{transaction, {}, {}, {}};
  for (const std::int64_t grId :
       semantic::selectInts(*owner.Database, "SELECT DISTINCT GR_ID FROM IMOTI WHERE GR_ID IS NOT NULL"))
    runRows_.before.insert(static_cast<std::int32_t>(grId));
  return &runRows_;
}

// Must be called only after the row was posted, as AddImot does. Every kept row gets its number
// stored, but an object gets no polygon entry, in line with FindImotByGrId, which never answers
// with an object.
void CSDImoti::keepRunRow(std::int32_t grId, std::int32_t id, std::uint8_t kind, const TSDImotBaseData& written) {
  RunRows* run = runRows(true);
  if (!run) return;
  // If rows 10 and 11 are added for a new polygon 5, both numbers are kept but the polygon stays
  // with 10, because try_emplace does not overwrite.
  run->numbers.insert_or_assign(id, RunRows::Numbered{written, grId});
  // The first row of a polygon is the one the table's index finds first.
  if (kind != ImotNumber::kSelfContained && !run->before.contains(grId)) run->added.try_emplace(grId, id);
}

// The pointer reaches into the run's own map: use it before anything adds, changes or drops a kept
// row.
const CSDImoti::RunRows::Numbered* CSDImoti::runNumber(std::int32_t id) {
  const RunRows* run = runRows(false);
  if (!run) return nullptr;
  const auto found = run->numbers.find(id);
  return found != run->numbers.end() ? &found->second : nullptr;
}

void CSDImoti::forgetRunRow(std::int32_t grId, std::int32_t id) {
  // Whatever the level: a row deleted inside a savepoint is gone for the run's level too, and one
  // that comes back with a rollback is found in the table.
  if (const auto found = runRows_.added.find(grId); found != runRows_.added.end() && found->second == id)
    runRows_.added.erase(found);
  // The number is dropped even when the polygon's entry belongs to another row and therefore
  // stays.
  runRows_.numbers.erase(id);
}

// Asks the run's copy first, then the table through its polygon index. Go by the result and not by
// id: for a polygon whose row turns out to be an object, id is set although the answer is false.
bool CSDImoti::FindImotByGrId(std::int32_t grId, std::int32_t& id) {
  Open();
  if (const RunRows* run = runRows(false)) {
    // A hit needs no check of the kind, since keepRunRow enters no objects here. A miss proves
    // nothing: the polygon may have been in the table before the run, so the search goes on there.
    if (const auto found = run->added.find(grId); found != run->added.end()) {
      id = found->second;
      return true;
    }
  }
  try {
    db::Table& t = Table();
    t.setIndexName("GR_IMOT");
    const bool found = t.findKey({grId});
    TSDImotBaseData n;
    if (found) {
      // Number and ID are read while the cursor still stands on the found row, before the index is
      // switched back. Other methods search by ID and need the primary index.
      readRow(t, semantic::imotNumberColumns(), n);
      id = toInt32(t.fieldByName("ID"));
    }
    t.setIndexName("");
    return found && GetImotKind(n) != ImotNumber::kSelfContained;
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при търсене на имот за полигон %d: ", grId));
  }
}

// All five parts must match; the area plays no role. When nothing is found id keeps the value it
// had.
bool CSDImoti::FindImotByNumber(const TSDImotBaseData& n, std::int32_t& id) {
  Open();
  try {
    db::Table& t = Table();
    t.setIndexName("IMOTIUNIQUE");
    const bool found = t.findKey({n.eknm, n.identm, n.identi, n.identn, n.identa});
    if (found) id = toInt32(t.fieldByName("ID"));
    t.setIndexName("");
    return found;
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при търсене на имот номер %s: ", numberText(n).c_str()));
  }
}

// The list is emptied first, so it holds nothing old even when the property is missing or is not
// land. The check of the kind stays outside the try block to keep its exception type.
void CSDImoti::GetSgradiOfImot(std::int32_t id, std::vector<std::int32_t>& buildings) {
  buildings.clear();
  TSDImotBaseData n;
  GetImotBase(id, n);
  if (GetImotKind(n) != ImotNumber::kLand) throw ESDImotInvalidNumber(n);
  try {
    for (std::int64_t b : semantic::selectInts(*Owner()->Database,
                                               "SELECT ID FROM IMOTI WHERE EKNM = :e AND IDENTM = :m AND IDENTI = :i"
                                               " AND IDENTN <> 0 AND IDENTA = 0 ORDER BY ID",
                                               {{"e", n.eknm}, {"m", n.identm}, {"i", n.identi}}))
      buildings.push_back(static_cast<std::int32_t>(b));
  } catch (...) {
    semantic::rethrowWrapped("Грешка при търсенето на сградите: ", semantic::SemanticFailure::Wrapped);
  }
}

// Works on whatever row the cursor stands on and does not move it; a closed, empty or exhausted
// table throws.
std::uint8_t CSDImoti::GetCurrentImotKind() {
  db::Table& t = Table();
  if (!t.isOpen() || t.eof() || t.isEmpty()) throw ESemanticData("Няма текущ запис");
  TSDImotBaseData n;
  readRow(t, semantic::imotNumberColumns(), n);
  return GetImotKind(n);
}

std::optional<TSDImotBaseData> CSDImoti::GetParentNumber(const TSDImotBaseData& n) {
  TSDImotBaseData parent = n;
  parent.grarea = 0;
  if (n.identa != 0)
    parent.identa = 0;
  else if (n.identn != 0)
    parent.identn = 0;
  else if (n.identi != 0)
    parent.identi = 0;
  else
    return std::nullopt;
  return parent;
}

// Fills only fields that are still 0 or empty, so values already set win over the parent's. The
// record changes only after both lookups have succeeded; with a false result it is as it came.
// True means a parent was read, even if nothing was missing.
bool CSDImoti::InheritParentAddress(TSDImotCommonData& d) {
  const auto parentNumber = GetParentNumber(d);
  if (!parentNumber) return false;
  try {
    std::int32_t parentId = 0;
    if (!FindImotByNumber(*parentNumber, parentId)) return false;
    TSDImotCommonData parent;
    GetImotCommon(parentId, parent);
    if (d.mestnost == 0) d.mestnost = parent.mestnost;
    if (d.ulic == 0) d.ulic = parent.ulic;
    if (d.addrnum.empty()) d.addrnum = parent.addrnum;
    // The parent of an object is its building, so block and entrance carry over. For a building or
    // a land property they are left as they are.
    if (d.identa != 0) {
      if (d.addrblok.empty()) d.addrblok = parent.addrblok;
      if (d.addrvhod.empty()) d.addrvhod = parent.addrvhod;
    }
    if (d.vids == 0) d.vids = parent.vids;
    return true;
  } catch (const ESemanticData&) {
    // A parent that cannot be read is treated like no parent: the address is an extra and must not
    // make AddImot fail.
    return false;
  }
}

// Copies every right of the parent, one level up only, to this property. Without a parent number
// or a parent row it does nothing and reports nothing.
void CSDImoti::CopyPravaFromParent(std::int32_t id, CSDPrava& prava, CSDDocs& docs) {
  TSDImotBaseData n;
  GetImotBase(id, n);
  const auto parentNumber = GetParentNumber(n);
  std::int32_t parentId = 0;
  if (!parentNumber || !FindImotByNumber(*parentNumber, parentId)) return;
  // One unit for all rights: when AddPravo refuses one of them, the rights and documents copied
  // before it are undone too.
  atomically(*Owner()->Database, [&] {
    const auto rights = prava.QueryPravaOfImot(static_cast<std::uint32_t>(parentId));
    for (rights->first(); !rights->eof(); rights->next()) {
      TSDPravoData right;
      prava.GetPravo(toInt32(rights->fieldByName("id")), right);
      right.imot_id = static_cast<std::uint32_t>(id);
      right.docarea.Clear();
      TSDDocData document;
      docs.GetDoc(right.regdoc, document);
      // The copied right points to a newly added registration document instead of the parent's.
      // AddDoc runs once for each right, also where two rights name the same document.
      right.regdoc = docs.AddDoc(document);
      // The end document stays the parent's: it ended the right there too. Co-owners of the parent
      // are co-owners of the copy; a conflict or parts above one are refused.
      prava.AddPravo(right, CSDPrava::Accept(CSDPrava::kCoOwnership));
    }
  });
}

// --- adding ------------------------------------------------------------------------------------

std::int32_t CSDImoti::insertRow(const TSDImotCommonData& d, std::int32_t grId, std::uint8_t kind,
                                 TSDImotBaseData& written) {
  // Stores number, area and polygon only; the other fields of the record are not written here.
  // Errors are left to AddImot, which cancels the pending insert.
  db::Table& t = Table();
  t.append();
  writeRow(t, semantic::imotNumberColumns(), d);
  writeRow(t, semantic::imotAreaColumns(), d);
  t.fieldByName("GR_ID").setInt(grId);
  // Reports back what the row now holds, including an area taken from the polygon below, so that
  // the run's copy matches the table and not just the record passed in.
  written = d;
  written.pgtype = 0;
  // The area the record brings is kept; only a record without one takes its polygon's.
  if (d.grarea == 0 && !Owner()->ImportMode && map_ != nullptr && kind != ImotNumber::kSelfContained) {
    if (const auto area = map_->PolygonArea(grId)) {
      t.fieldByName("GRAREA").setFloat(*area);
      written.grarea = *area;
    }
  }
  t.post();
  return toInt32(t.fieldByName("ID"));
}

std::int32_t CSDImoti::AddImot(const TSDImotCommonData& data, std::int32_t grId) {
  Open();
  const std::uint8_t kind = GetImotKind(data);
  if (kind == ImotNumber::kSelfContained) {
    TSDImotBaseData building = data;
    building.identa = 0;
    std::int32_t buildingId = 0;
    if (!FindImotByNumber(building, buildingId)) throw ESDImotInvalidNumber(data);
    grId = 0;  // an object has no polygon of its own
  }
  const bool importing = Owner()->ImportMode;
  std::int32_t id = 0;
  TSDImotBaseData written;
  try {
    // A row of an import run's own is one insert, which no redaction logs: it needs no savepoint.
    if (importing && !Owner()->LogsRows())
      id = insertRow(data, grId, kind, written);
    else
      InsertLogged(
          *Owner()->Database,
          [&] {
            id = insertRow(data, grId, kind, written);
            // The row is read back because insertRow stored no address. The label is not refreshed
            // by this edit, since AddImot does so once at its end. An import skips the inheritance
            // altogether.
            if (kind <= ImotNumber::kSelfContained && !importing) {
              TSDImotCommonData inherited;
              GetImotCommon(id, inherited);
              if (InheritParentAddress(inherited)) EditImotCommon(id, inherited, false);
            }
            return TSDTransactData{id, grId, kind};
          },
          !importing);
  } catch (const std::exception& error) {
    // The failure may have come while the new row was pending or during the edit that follows it.
    // Either state must be cancelled, or the table would stay in it for the next caller.
    const auto state = Table().state();
    if (state == db::DataSetState::Insert || state == db::DataSetState::Edit) Table().cancel();
    if (semantic::isKeyViolation(error)) throw ESDImotKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при добавяне на нов имот номер %d.%d.%d.%d за полигон %d: ",
                                              data.identm, data.identi, data.identn, data.identa, grId));
  }
  // Only after the insert has gone through, so the run never remembers a row that failed. For an
  // object grId is 0 by now.
  keepRunRow(grId, id, kind, written);
  try {
    RefreshImotLabel(grId);
  } catch (const ESemanticData&) {
    // Objects have no polygon, and outside a redaction no label can change: the row stands.
  }
  return id;
}

// --- changing ----------------------------------------------------------------------------------

void CSDImoti::ChangeImotNumber(std::int32_t id, const TSDImotBaseData& n, bool refreshLabel) {
  // Reads the present number first, because changeNumber needs it to find the rows that move
  // along. Methods that have already read it call changeNumber directly and save this lookup.
  TSDImotBaseData old;
  std::int32_t grId = 0;
  GetImotBase(id, old, &grId);
  changeNumber(id, old, grId, n, refreshLabel);
}

bool CSDImoti::numberChanges(const TSDImotBaseData& old, const TSDImotBaseData& n) {
  return !sameParts(old, n) || std::fabs(old.grarea - n.grarea) >= kAreaTolerance;
}

// The one place where the parts of a single property's number change. It expects old and grId to
// be what the row holds now: the land and building updates select their rows by the old number and
// not by ID.
void CSDImoti::changeNumber(std::int32_t id, const TSDImotBaseData& old, std::int32_t grId, const TSDImotBaseData& n,
                            bool refreshLabel) {
  if (!numberChanges(old, n)) return;
  const std::uint8_t kind = GetImotKind(old);
  if (GetImotKind(n) != kind) throw ESemanticData("Новият кадастрален номер не съответства на типа на имота");
  db::Database& database = *Owner()->Database;
  const bool moves = !sameParts(old, n);
  // The run's copy follows an area written at the run's own level; any other change drops it (a
  // number moves the rows under it too), and the table answers.
  const bool runLevel = database.connection().transactionDepth() == 1;
  const auto area = [&] {
    semantic::execSql(database, "UPDATE IMOTI SET GRAREA = :a WHERE ID = :id", {{"a", n.grarea}, {"id", id}});
  };
  // Acts on the level that was current before atomically opened its own, which is why runLevel is
  // worked out ahead of that call.
  const auto written = [&] {
    const auto kept = runRows_.numbers.find(id);
    if (kept == runRows_.numbers.end()) return;
    if (runLevel)
      kept->second.number.grarea = n.grarea;
    else
      runRows_.numbers.erase(kept);
  };
  // A land or building update renumbers rows whose IDs are not known here, so all kept numbers go,
  // and before the statement runs. From then on the table answers, whether or not the update
  // succeeds.
  if (moves) runRows_.numbers.clear();
  try {
    // The area alone is one statement, whole by itself: no savepoint (the import sets every
    // property's area so).
    if (!moves && !refreshLabel) {
      area();
      return written();
    }
    atomically(database, [&] {
      // With unchanged parts the kind is replaced by the invalid one, so the switch falls to its
      // default and only the area and the label remain to be done.
      switch (moves ? kind : std::uint8_t{ImotNumber::kInvalid}) {
        case ImotNumber::kLand:
          semantic::execSql(
              database,
              "UPDATE IMOTI SET EKNM = :ne, IDENTM = :nm, IDENTI = :ni WHERE EKNM = :e AND IDENTM = :m AND IDENTI = :i",
              {{"ne", n.eknm},
               {"nm", n.identm},
               {"ni", n.identi},
               {"e", old.eknm},
               {"m", old.identm},
               {"i", old.identi}});
          break;
        case ImotNumber::kBuilding:
          if (n.eknm != old.eknm) throw ESemanticData("Сградата не може да си променя ЕКНМ.");
          semantic::execSql(database,
                            "UPDATE IMOTI SET IDENTM = :nm, IDENTI = :ni, IDENTN = :nn"
                            " WHERE EKNM = :e AND IDENTM = :m AND IDENTI = :i AND IDENTN = :n",
                            {{"nm", n.identm},
                             {"ni", n.identi},
                             {"nn", n.identn},
                             {"e", old.eknm},
                             {"m", old.identm},
                             {"i", old.identi},
                             {"n", old.identn}});
          break;
        case ImotNumber::kSelfContained:
          // An object stays in its building; only its last part may differ. Nothing lies under it,
          // so one row selected by ID is enough.
          if (n.eknm != old.eknm || n.identm != old.identm || n.identi != old.identi || n.identn != old.identn)
            throw ESemanticData("Апартамента не може да си променя ЕКНМ, района, имота или сградата.");
          semantic::execSql(database, "UPDATE IMOTI SET IDENTA = :na WHERE ID = :id", {{"na", n.identa}, {"id", id}});
          break;
        default: break;  // the parts stay; a district or an EKATTE code alone keeps its parts
      }
      // Goes by ID: the rows that moved along keep their own areas.
      area();
      // Inside the same unit as the number, so an exception from the refresh fails the whole
      // change.
      if (refreshLabel) RefreshImotLabel(grId);
    });
    written();
  } catch (const std::exception& error) {
    // After a failure the copy of this row is dropped rather than trusted to match, and the next
    // read goes to the table.
    runRows_.numbers.erase(id);
    if (semantic::isKeyViolation(error)) throw ESDImotKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при редактиране на имот номер %s: ", numberText(n).c_str()));
  }
}

// Puts the row into edit, lets the callback fill the fields and posts once. The callback must not
// move the cursor or post. The number passed in serves only the error message.
template <class Write>
void CSDImoti::editRow(std::int32_t id, const TSDImotBaseData& number, Write&& write) {
  db::Table& t = Table();
  try {
    // Needed even when the caller has just read the row: the answer may have come from the run's
    // copy, and an UPDATE by changeNumber makes the cursor's row out of date.
    positionOn(id);
    t.edit();
    write();
    t.post();
  } catch (...) {
    // Without this a failed write would leave the table in edit state with half of the new values
    // pending.
    if (t.state() == db::DataSetState::Edit) t.cancel();
    semantic::rethrowWrapped(semantic::format("Грешка при редактиране на имот номер %s: ", numberText(number).c_str()),
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDImoti::EditImotCommon(std::int32_t id, const TSDImotCommonData& d, bool refreshLabel) {
  Open();
  editWithNumber(id, d, refreshLabel, [&] { writeCommon(d); });
}

// Changes the number first and the other columns after it, as one unit: a number already taken is
// refused before those columns are touched, and a failure of either step undoes both. When neither
// number nor area changes, refreshLabel has no effect.
template <class Write>
void CSDImoti::editWithNumber(std::int32_t id, const TSDImotCommonData& d, bool refreshLabel, Write&& write) {
  TSDImotBaseData old;
  std::int32_t grId = 0;
  GetImotBase(id, old, &grId);
  // With the number as it was, the row's one write is whole by itself.
  if (!numberChanges(old, d)) return editRow(id, d, write);
  atomically(*Owner()->Database, [&] {
    changeNumber(id, old, grId, d, refreshLabel);
    editRow(id, d, write);
  });
}

// Checks the kind of the new number against the method called; changeNumber then compares it with
// the kind of the stored row. Together they keep, for example, building columns from being written
// to a land row.
template <class Write>
void CSDImoti::editKind(std::int32_t id, const TSDImotCommonData& d, std::uint8_t kind, bool refreshLabel,
                        Write&& writeKind) {
  if (GetImotKind(d) != kind) throw ESDImotInvalidNumber(d);
  Open();
  // The common and the kind's columns in one write of the row.
  editWithNumber(id, d, refreshLabel, [&] {
    writeCommon(d);
    writeKind();
  });
}

void CSDImoti::EditImotPozemlen(std::int32_t id, const TSDImotPozemlenData& d, bool refreshLabel) {
  editKind(id, d, ImotNumber::kLand, refreshLabel,
           [&] { writeRow(Table(), semantic::imotLandColumns(), d, keepNulls_); });
}

void CSDImoti::EditImotSgrada(std::int32_t id, const TSDImotSgradaData& d, bool refreshLabel) {
  editKind(id, d, ImotNumber::kBuilding, refreshLabel,
           [&] { writeRow(Table(), semantic::imotBuildingColumns(), d, keepNulls_); });
}

void CSDImoti::EditImotAp(std::int32_t id, const TSDImotApData& d, bool refreshLabel) {
  editKind(id, d, ImotNumber::kSelfContained, refreshLabel,
           [&] { writeRow(Table(), semantic::imotObjectColumns(), d, keepNulls_); });
}

// Passes the old number back with just the area replaced, so changeNumber takes its short path of
// a single UPDATE. A difference below kAreaTolerance writes nothing.
void CSDImoti::SetImotArea(std::int32_t id, double area) {
  try {
    TSDImotBaseData old;
    std::int32_t grId = 0;
    GetImotBase(id, old, &grId);
    TSDImotBaseData n = old;
    n.grarea = area;
    changeNumber(id, old, grId, n, false);
  } catch (...) {
    semantic::rethrowWrapped("Грешка при актуализиране на площ в текстовата база данни: ",
                             semantic::SemanticFailure::Wrapped);
  }
}

// Moves every row of a district in one statement, limited to the EKATTE code of the open map,
// which is why it cannot work without one.
void CSDImoti::RenumberDistrict(std::uint32_t oldDistrict, std::uint32_t newDistrict) {
  if (oldDistrict == newDistrict) return;
  Open();
  try {
    if (map_ == nullptr) throw ESemanticData("няма отворена карта");
    // Any kept number may belong to the district, so none is retained.
    runRows_.numbers.clear();
    semantic::execSql(*Owner()->Database, "UPDATE IMOTI SET IDENTM = :n WHERE EKNM = :e AND IDENTM = :o",
                      {{"n", newDistrict}, {"e", map_->MapEkatte()}, {"o", oldDistrict}});
  } catch (const std::exception& error) {
    if (semantic::isKeyViolation(error))
      throw ESemanticData::Fmt("Грешка при преномериране на район %u: Има застъпващи се номера на имоти.", oldDistrict);
    semantic::rethrowWrapped(semantic::format("Грешка при преномериране на район %u: ", oldDistrict),
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDImoti::RefreshImotLabel(std::int32_t grId) {
  semantic::refreshLabels(*Owner(), map_, prim_kind::Polygon, grId);
}

// --- deleting ----------------------------------------------------------------------------------

void CSDImoti::RequestDeleteImot(std::int32_t id) {
  Open();
  try {
    // The search must run on the primary index: under any other one findKey would compare the ID
    // with a different column.
    Table().setIndexName("");
    if (!Table().findKey({id})) throw ESemanticData::Fmt("Изтриване на несъществуващ имот с ID = %d", id);
    TSDImotBaseData n;
    std::int32_t grId = 0;
    GetImotBase(id, n, &grId);
    LogDelete({id, grId, GetImotKind(n)}, !Owner()->ImportMode);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при заявка за изтриване на имот с ID = %d: ", id));
  }
}

// Deletes at once through DeleteImot where RequestDeleteImot only logs. Any other kind is refused,
// since land and buildings have polygons of their own.
void CSDImoti::DeleteApartment(std::int32_t id) {
  Open();
  try {
    Table().setIndexName("");
    if (!Table().findKey({id})) throw ESemanticData::Fmt("Изтриване на несъществуващ имот с ID = %d", id);
    TSDImotBaseData n;
    GetImotBase(id, n);
    if (GetImotKind(n) != ImotNumber::kSelfContained)
      throw ESemanticData::Fmt("Не може да се изтрие имот с ID = %d", id);
    DeleteImot(id);
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при заявка за изтриване на имот с ID = %d: ", id));
  }
}

// Has to run inside one transaction, which DeleteImot provides: it works through many separate
// statements, and stopping halfway would leave rights or documents without their property.
void CSDImoti::deleteCascade(std::int32_t id) {
  db::Database& database = *Owner()->Database;
  TSDImotBaseData n;
  std::int32_t grId = 0;
  // Number and polygon are read while the row still exists. They may come from the run's copy, so
  // that copy is forgotten only afterwards.
  GetImotBase(id, n, &grId);
  forgetRunRow(grId, id);
  // A building goes with its objects; a land property's buildings have polygons of their own.
  std::vector<std::int64_t> rows = {id};
  if (GetImotKind(n) == ImotNumber::kBuilding)
    rows = semantic::selectInts(database,
                                "SELECT ID FROM IMOTI WHERE EKNM = :e AND IDENTM = :m AND IDENTI = :i AND IDENTN = :n",
                                {{"e", n.eknm}, {"m", n.identm}, {"i", n.identi}, {"n", n.identn}});
  // Documents are gathered over all rows and handled last. One shared by a building and its object
  // still counts as used until the rows of both are gone.
  std::vector<std::int64_t> documents;
  for (std::int64_t row : rows) {
    const std::vector<std::pair<std::string, db::Value>> p = {{"id", row}};
    // The document IDs have to be read before the deletes below remove the rows that name them.
    for (const char* select :
         {"SELECT REGDOC, ENDDOC FROM PRAVA WHERE IMOT_ID = :id", "SELECT REGDOC, ENDDOC FROM OGR WHERE IMOT_ID = :id",
          "SELECT REGDOC, ENDDOC FROM SERVITUTI WHERE IMOT_ID = :id OR IMOT_ID1 = :id"}) {
      const auto docs = semantic::selectInts(database, select, p);
      documents.insert(documents.end(), docs.begin(), docs.end());
    }
    // Nothing is left that names the deleted row.
    for (const char* remove :
         {"DELETE FROM PRAVA WHERE IMOT_ID = :id", "DELETE FROM OGR WHERE IMOT_ID = :id",
          "DELETE FROM SERVITUTI WHERE IMOT_ID = :id OR IMOT_ID1 = :id", "DELETE FROM Floors WHERE FL_ImotID = :id",
          "DELETE FROM HISTORY WHERE IMOT_ID1 = :id OR IMOT_ID2 = :id", "DELETE FROM IMOTI WHERE ID = :id"})
      semantic::execSql(database, remove, p);
  }
  CSDDocs::DeleteUnused(database, documents);
}

void CSDImoti::DeleteImot(std::int32_t id) {
  Open();
  try {
    // All deletions succeed together or none does, whether the property is a single row or a
    // building with its objects.
    atomically(*Owner()->Database, [&] { deleteCascade(id); });
  } catch (const db::DbWriteError& e) {
    // A disk or memory that failed is named with its file: the user has to know why, and it is no
    // fault of the property.
    throw ESemanticData::Fmt("Грешка при изтриване на имот с ID = %d: %s", id, e.what());
  } catch (const std::exception&) {
    throw ESemanticData::Fmt("Грешка при изтриване на имот с ID = %d", id);
  }
  // The rows were removed by SQL statements and not through this table object, whose cursor may
  // still show one of them.
  Table().refresh();
  // Runs after the deletion is complete, so a failure here cannot bring the property back.
  if (Owner()->Number == 0 && map_ != nullptr) {
    try {
      map_->DeleteRegulationLinks(id);
    } catch (const std::exception&) {
      // The regulation plan is another database; its links are cleaned there.
    }
  }
}

// AddImot logs objects too, with polygon 0, so there is no primitive on the map to compare them
// with.
bool CSDImoti::SkipsEntry(const TSDTransactData& entry) const { return entry.Kind == ImotNumber::kSelfContained; }

// False means that no row matches the entry. A failed deletion is not turned into false but thrown
// on to the caller.
bool CSDImoti::DeleteLoggedEntry(db::Table& table, const TSDTransactData& entry) {
  if (!FindLoggedRow(table, entry)) return false;
  DeleteImot(entry.ID);
  return true;
}

void CSDImoti::EndTransaction(const PrimitiveExists& exists) {
  Open();
  // The bare throw passes on the exception being handled, so the callback works only when called
  // from within a catch block. The first entry that fails ends the walk.
  WalkLogs(Table(), exists, [](const TSDTransactData&, const std::exception&) { throw; });
}

// --- searches ----------------------------------------------------------------------------------

std::unique_ptr<db::Query> CSDImoti::search(std::string sql,
                                            const std::vector<std::pair<std::string, db::Value>>& params) {
  // Values are bound by name, so each name in params must appear in the SQL text. The query is
  // returned already open and belongs to the caller.
  try {
    Open();
    auto query = std::make_unique<db::Query>(Owner()->Database, std::move(sql));
    for (const auto& [name, value] : params) query->param(name) = value;
    query->open();
    return query;
  } catch (...) {
    semantic::rethrowWrapped("Грешка при търсене на имоти: ", semantic::SemanticFailure::Wrapped);
  }
}

// The outer join gives NULL for a property without rights, and only those rows pass the filter, so
// no property is listed twice.
std::unique_ptr<db::Query> CSDImoti::QueryImotiWithoutPrava() {
  return search(
      "SELECT i.* FROM IMOTI i LEFT JOIN PRAVA p ON p.IMOT_ID = i.ID WHERE p.IMOT_ID IS NULL"
      " ORDER BY i.EKNM, i.IDENTM, i.IDENTI, i.IDENTN, i.IDENTA",
      {});
}

std::unique_ptr<db::Query> CSDImoti::QueryImotiWithoutUlica() {
  return search(std::string("SELECT * FROM IMOTI WHERE ULIC IS NULL OR ULIC = 0") + kNumberOrder, {});
}

std::unique_ptr<db::Query> CSDImoti::QueryImotiWithoutMestnost() {
  return search(std::string("SELECT * FROM IMOTI WHERE MESTNOST IS NULL OR MESTNOST = 0") + kNumberOrder, {});
}

std::unique_ptr<db::Query> CSDImoti::QueryImotiByNumber(const TSDImotBaseData& n) {
  std::string sql = "SELECT * FROM IMOTI WHERE EKNM = :e AND IDENTM = :m";
  std::vector<std::pair<std::string, db::Value>> params = {{"e", n.eknm}, {"m", n.identm}};
  const std::pair<const char*, std::int32_t> parts[] = {
      {"IDENTI", n.identi}, {"IDENTN", n.identn}, {"IDENTA", n.identa}};
  for (const auto& [column, value] : parts) {
    if (value == 0) continue;
    // The column name doubles as the parameter name, so condition and bound value cannot drift
    // apart.
    sql += std::string(" AND ") + column + " = :" + column;
    params.emplace_back(column, value);
  }
  return search(sql + kNumberOrder, params);
}

// Without addrnum the number is not a condition at all. Street 0 needs no parameter, so "u" is
// bound only when the SQL text contains it.
std::unique_ptr<db::Query> CSDImoti::QueryImotiByAddress(std::int32_t street,
                                                         const std::optional<std::string>& addrnum) {
  // No street is kept as 0 by some writers and as NULL by others: both mean none.
  std::string sql =
      street == 0 ? "SELECT * FROM IMOTI WHERE (ULIC IS NULL OR ULIC = 0)" : "SELECT * FROM IMOTI WHERE ULIC = :u";
  std::vector<std::pair<std::string, db::Value>> params;
  if (street != 0) params.emplace_back("u", street);
  if (addrnum) {
    sql += " AND ADDRNUM = :n";
    params.emplace_back("n", *addrnum);
  }
  return search(sql + kNumberOrder, params);
}

// DISTINCT is needed because a person with two rights in one property would otherwise get that
// property twice.
std::unique_ptr<db::Query> CSDImoti::QueryImotiOfPerson(std::int32_t personId) {
  return search(
      "SELECT DISTINCT i.* FROM IMOTI i, PRAVA p WHERE p.IMOT_ID = i.ID AND p.PERSON_ID = :p"
      " ORDER BY i.EKNM, i.IDENTM, i.IDENTI, i.IDENTN, i.IDENTA",
      {{"p", personId}});
}

// The escape clause lets the pattern carry a literal percent sign or underscore. No order is
// requested, so callers must not count on one.
std::unique_ptr<db::Query> CSDImoti::QueryImotiByOldIdent(const std::string& text) {
  return search("SELECT * FROM IMOTI WHERE OLDIDENT LIKE :t ESCAPE '\\'", {{"t", semantic::containsPattern(text)}});
}

// Returns null, not an empty query, when the number is that of an object; callers have to test for
// it.
std::unique_ptr<db::Query> CSDImoti::QueryApartsOfSgrada(const TSDImotBaseData& n) {
  if (GetImotKind(n) == ImotNumber::kSelfContained) return nullptr;
  return search(std::string("SELECT * FROM IMOTI WHERE EKNM = :e AND IDENTM = :m AND IDENTI = :i AND IDENTN = :n"
                            " AND IDENTA <> 0") +
                    kNumberOrder,
                {{"e", n.eknm}, {"m", n.identm}, {"i", n.identi}, {"n", n.identn}});
}

// Row a supplies the number and b the objects that share it. The kind of a is not checked: the ID
// of an object lists all objects of its building, itself included.
std::unique_ptr<db::Query> CSDImoti::QueryApartsOfSgradaById(std::int32_t buildingId) {
  return search(
      "SELECT b.* FROM IMOTI a, IMOTI b WHERE a.ID = :id AND b.EKNM = a.EKNM AND b.IDENTM = a.IDENTM"
      " AND b.IDENTI = a.IDENTI AND b.IDENTN = a.IDENTN AND b.IDENTA <> 0"
      " ORDER BY b.EKNM, b.IDENTM, b.IDENTI, b.IDENTN, b.IDENTA",
      {{"id", buildingId}});
}

// Lists one row for each right: a property with three rights appears three times, one without any
// appears once with the right, owner and document columns NULL. Rows whose IDENTI is 0 or NULL are
// left out.
std::unique_ptr<db::Query> CSDImoti::QueryImotiRange(bool validToday, const TSDImotBaseData* lower,
                                                     TSDImotBaseData* upper, double today) {
  std::string sql =
      "SELECT i.ID, i.IDENTM AS Identm, i.IDENTI AS Identi, i.IDENTN AS Identn, i.IDENTA AS Identa,"
      " i.OLDIDENT AS OldIdent, i.DOCAREA AS DocArea, i.GRAREA AS GrArea, i.ET AS Et, i.ET1 AS Et1,"
      " i.ADDRET AS AddrEt, i.FUNC AS Func, i.FUNC_n14 AS func_n14, i.VIDT AS vidt, i.VidT_n14 AS vidt_n14,"
      " i.NTP AS NTP, i.NTP_n14 AS NTP_n14, i.MESTNOST AS Mestnost, i.ULIC AS Ulic, i.ADDRNUM AS AddrNum,"
      " i.ADDRBLOK AS AddrBlok, i.ADDRVHOD AS AddrVhod, i.ADDRET AS AddrEt, i.ADDRAP AS AddrAp,"
      " i.PREDNAZ AS Prednaz, i.BRET AS Bret, p.PERSON_ID AS Person_id, o.Name AS OwnerName,"
      " o.Person AS OwnerEgn, d.DOCTYPE AS DocType, z.Name AS IzdName, d.DOCNUM AS DocNum, d.DOCDATE AS DocDate,"
      " d.DOCTOM AS DocTom, d.DOCDELO AS DocDelo, d.DOCREG AS DocReg, d.DOCBOOK AS DocBook, p.ID AS PRAVA_ID,"
      " p.PRAVOTYPE AS PravoType, p.SROK AS Srok, p.PROJ AS Proj, p.VIDS AS Vids, p.CHPART AS IdealCh,"
      " p.ZNPART AS IdealZn"
      " FROM IMOTI i LEFT JOIN PRAVA p ON p.IMOT_ID = i.ID LEFT JOIN Persons o ON o.ID = p.PERSON_ID"
      " LEFT JOIN DOCS d ON d.ID = p.REGDOC LEFT JOIN Izdateli z ON z.ID = d.IZDATEL"
      " WHERE i.IDENTI IS NOT NULL AND i.IDENTI <> 0";
  std::vector<std::pair<std::string, db::Value>> params;
  // Both limits are inclusive: a right ending today still counts. A property whose rights have all
  // ended drops out of the list altogether instead of appearing as one without rights.
  if (validToday) {
    // A right without an end date, or without a start, is open on that side.
    sql +=
        " AND (p.ID IS NULL OR (COALESCE(p.PROJ, 0) = 0 AND (p.ENDDATE IS NULL OR p.ENDDATE >= :today)"
        " AND (p.REGDATE IS NULL OR p.REGDATE <= :today)))";
    params.emplace_back("today", today);
  }
  auto bound = [&](const char* op, const char* prefix, const TSDImotBaseData& n) {
    sql += std::string(" AND (i.IDENTM, i.IDENTI, i.IDENTN, i.IDENTA) ") + op + " (:" + prefix + "m, :" + prefix +
           "i, :" + prefix + "n, :" + prefix + "a)";
    params.emplace_back(std::string(prefix) + "m", n.identm);
    params.emplace_back(std::string(prefix) + "i", n.identi);
    params.emplace_back(std::string(prefix) + "n", n.identn);
    params.emplace_back(std::string(prefix) + "a", n.identa);
  };
  if (lower != nullptr) bound(">=", "lo", *lower);
  if (upper != nullptr) {
    // Changes the caller's number in place, so pass a copy if the original is still needed. The
    // raised number serves as an exclusive limit, hence the "<" below against the ">=" above.
    ImotNumber::RaiseImotNumberEnd(upper->identm, upper->identi, upper->identn, upper->identa);
    bound("<", "up", *upper);
  }
  return search(sql + " ORDER BY i.IDENTM, i.IDENTI, i.IDENTN, i.IDENTA", params);
}
