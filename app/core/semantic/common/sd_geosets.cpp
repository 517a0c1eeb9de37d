// The geodetic points table of a semantic database.
#include "app/core/semantic/common/sd_geosets.h"

#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/label_refresh.h"
#include "app/core/semantic/common/sd_base.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// View indexes of the number label by the point's object class.
constexpr int kTriangulationClass = 15, kTriangulationClass2 = 29, kSurveyPointClass = 23;
constexpr unsigned kTriangulationView = 67, kSurveyPointView = 3;
constexpr unsigned char kPointDecoration = 2;

}  // namespace

namespace semantic {

// Built once, on the first call, and shared afterwards. FindGeosetByGrId selects the GR_GEOSET
// index by name, so the two must change together.
const TableDef& geosetsTable() {
  using namespace def;
  static const TableDef table =
      def::table("GEOSETS",
                 {id(), alpha("NOMER", kGeosetNumberWidth), date("POSTR"), logical("IZRAVNENA"), integer("GR_ID", true),
                  number("MX"), number("MY"), number("MH"), integer("MST"), integer("MSG"), integer("SGN"),
                  logical("CEN"), alpha("ONO", 30), alpha("DESCR", 80)},
                 {primary(), index("GR_GEOSET", "GR_ID", true)});
  return table;
}

// One list serves both writeRow and readRow, so a column added here is saved and loaded alike. ID
// and GR_ID are left out on purpose of the row's identity: AddGeoset sets GR_ID itself, and
// EditGeoset cannot move a row to another point.
const Columns<TSDGeosetData>& geosetColumns() {
  using D = TSDGeosetData;
  // Accuracies and codes that stand for "none", whatever wrote them, read as empty.
  static const Columns<D> columns = {column("NOMER", &D::nomer),
                                     column("DESCR", &D::descr),
                                     nullFor("POSTR", &D::postr, 0.0),
                                     column("IZRAVNENA", &D::izravnena),
                                     optionalUnless("MX", &D::mx, kNoAccuracy),
                                     optionalUnless("MY", &D::my, kNoAccuracy),
                                     optionalUnless("MH", &D::mh, kNoAccuracy),
                                     optionalUnless("MST", &D::mst, kNoCode),
                                     optionalUnless("MSG", &D::msg, kNoCode),
                                     optionalUnless("SGN", &D::sgn, kNoCode),
                                     column("CEN", &D::cen),
                                     column("ONO", &D::ono)};
  return columns;
}

}  // namespace semantic

CSDGeosets::CSDGeosets(CSDBase* owner, CadastreMapLink* map)
    : CSDCadBase(owner, "GEOSETS"), CSDTransactEmulator(owner, "GEOSETS", kPointKind), map_(map) {}

std::int32_t CSDGeosets::AddGeoset(const TSDGeosetData& d, std::int32_t grId) {
  Open();
  std::int32_t id = 0;
  // Imports log too, without a disk sync: a point of a cancelled import must not stay behind.
  const bool durable = !Owner()->ImportMode;
  try {
    // The row is written inside the callback because the log entry needs the ID that only the
    // posted row has. The outer id receives the same value for the caller.
    InsertLogged(
        *Owner()->Database,
        [&] {
          id = AppendRow([&](db::Table& t) {
            semantic::writeRow(t, semantic::geosetColumns(), d);
            t.fieldByName("GR_ID").setInt(grId);
          });
          return TSDTransactData{id, grId, 0};
        },
        durable);
  } catch (const std::exception& error) {
    // A duplicate key keeps its own exception type, so a caller can tell it from other failures,
    // which are wrapped with the sheet and number.
    if (semantic::isKeyViolation(error)) throw ESDGeosetKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при добавяне на геод. точка на лист %s номер %s: ",
                                              d.mapsheet.c_str(), d.nomer.c_str()),
                             semantic::SemanticFailure::Wrapped);
  }
  // Runs outside the try, so trouble with labels is not reported as a failed insert.
  semantic::refreshLabelsQuietly(*Owner(), map_, kPointKind, grId);
  return id;
}

void CSDGeosets::EditGeoset(std::int32_t id, const TSDGeosetData& d) {
  Open();
  db::Table& t = Table();
  // findKey searches the current index, so the index is set before the search. With GR_GEOSET
  // still selected, id 12 would be compared with GR_ID instead of ID.
  t.setIndexName("");
  if (!t.findKey({id})) throw ESemanticData::Fmt("Не е намерен геод. точка с id = %d", id);
  try {
    t.edit();
    semantic::writeRow(t, semantic::geosetColumns(), d);
    t.post();
  } catch (const std::exception& error) {
    t.cancel();
    if (semantic::isKeyViolation(error)) throw ESDGeosetKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при редактиране на геод. точка на лист %s номер %s: ",
                                              d.mapsheet.c_str(), d.nomer.c_str()),
                             semantic::SemanticFailure::Wrapped);
  }
  // The caller passes only the row's ID; the primitive to relabel is read from the row just
  // posted, which is still current.
  semantic::refreshLabelsQuietly(*Owner(), map_, kPointKind, static_cast<std::int32_t>(t.fieldByName("GR_ID").asInt()));
}

bool CSDGeosets::GetGeoset(std::int32_t id, TSDGeosetData& d) {
  Open();
  db::Table& t = Table();
  t.setIndexName("");
  if (!t.findKey({id})) return false;
  semantic::readRow(t, semantic::geosetColumns(), d);
  return true;
}

// Leaves id untouched when there is no row, and puts the index back on either outcome so that
// later searches by ID are not run on GR_ID.
bool CSDGeosets::FindGeosetByGrId(std::int32_t grId, std::int32_t& id) {
  Open();
  db::Table& t = Table();
  t.setIndexName("GR_GEOSET");
  const bool found = t.findKey({grId});
  if (found) id = static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  t.setIndexName("");
  return found;
}

// Gives the caller a query of its own rather than the shared Query(), so other operations on this
// object do not disturb the caller's walk through the rows. The number is bound as a parameter,
// and ordering by ID makes the first match repeatable.
std::unique_ptr<db::Query> CSDGeosets::QueryGeosetsByNomer(const std::string& nomer) {
  try {
    Open();
    auto query = std::make_unique<db::Query>(Owner()->Database, "SELECT * FROM GEOSETS WHERE NOMER = :n ORDER BY ID");
    query->param("n") = nomer;
    query->open();
    return query;
  } catch (...) {
    semantic::rethrowWrapped("Грешка при търсене на геод. точки: ", semantic::SemanticFailure::Wrapped);
  }
}

// The row stays in the table and can still be found until EndTransaction walks the log. Outside an
// import the log entry is asked to be durable.
bool CSDGeosets::RequestDeleteGeoset(std::int32_t grId) {
  std::int32_t id = 0;
  if (!FindGeosetByGrId(grId, id)) return false;
  LogDelete({id, grId, 0}, !Owner()->ImportMode);
  return true;
}

void CSDGeosets::EndTransaction(const PrimitiveExists& exists) {
  // WalkLogs works on this object's own table, so it has to be bound and open first.
  Open();
  WalkLogs(Table(), exists, [](const TSDTransactData& entry, const std::exception& error) {
    semantic::rethrowWrapped(
        semantic::format("Грешка при изтриване на семантичните данни за геод. точка %d с примитив %d: ", entry.ID,
                         entry.GrId),
        semantic::SemanticFailure::Wrapped);
  });
}

void CSDGeosets::RefreshGeosetLabel(std::int32_t grId) { semantic::refreshLabels(*Owner(), map_, kPointKind, grId); }

// For a class other than the three tested, viewIndex keeps the value the caller passed in. Class
// 29 gives view 67 and class 23 gives view 3. A point numbered 105 at height 312.456 is labelled
// "105;312.46".
void CSDGeosets::PointLabel(const CadastrePrimitive& point, unsigned& viewIndex, unsigned char& decoration,
                            std::string& text) {
  if (point.userIndex == kTriangulationClass || point.userIndex == kTriangulationClass2)
    viewIndex = kTriangulationView;
  else if (point.userIndex == kSurveyPointClass)
    viewIndex = kSurveyPointView;
  decoration = kPointDecoration;
  const auto number = PointNumber(point.info);
  text = number ? *number + ";" + semantic::format("%.2f", point.height) : "x;x";
}

std::optional<std::string> CSDGeosets::PointNumber(std::int32_t grId) {
  std::int32_t id = 0;
  TSDGeosetData point;
  // Two steps: GR_ID leads to the row's ID, then the ID to the full row. GetGeoset runs only if
  // the first step set id.
  if (!FindGeosetByGrId(grId, id) || !GetGeoset(id, point)) return std::nullopt;
  return point.nomer;
}

// Several rows may carry the same number, so each is checked against the map until one has the
// wanted class. If number 12 belongs to point 40 of class 23 and point 41 of class 15, a search
// for class 15 passes over 40 and returns the position of 41. Rows whose point the map does not
// find are passed over too.
bool CSDGeosets::FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) {
  if (map_ == nullptr) return false;
  std::unique_ptr<db::Query> rows;
  try {
    rows = QueryGeosetsByNomer(number);
  } catch (const std::exception&) {
    return false;
  }
  for (bool row = rows->first(); row; row = rows->next()) {
    int pointClass = 0;
    TUPoint at{};
    if (map_->FindGeoPoint(static_cast<int>(rows->fieldByName("GR_ID").asInt()), pointClass, at) &&
        pointClass == userIndex) {
      // A null position is allowed when the caller only asks whether the point exists.
      if (position != nullptr) *position = at;
      return true;
    }
  }
  return false;
}

void CSDGeosets::AddRowForNewPoint(std::int32_t grId) {
  std::int32_t id = 0;
  try {
    // Looking first avoids a second row for a point that already has one. Only ESemanticData is
    // swallowed below; other exceptions reach the caller.
    if (!FindGeosetByGrId(grId, id)) AddGeoset({}, grId);
  } catch (const ESemanticData&) {
    // The point stands without its row; the dialog of the point adds it.
  }
}
