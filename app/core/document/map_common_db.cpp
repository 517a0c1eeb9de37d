// The map-wide intersections table.
#include "app/core/document/map_common_db.h"

#include <cstdio>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/semantic/common/sd_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/transaction.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

constexpr const char* kPairRows =
    "SELECT * FROM Intersections WHERE FirstLayer = :FirstLID AND SecondLayer = :SecondLID";
constexpr const char* kPairClear =
    "DELETE FROM Intersections WHERE FirstLayer = :FirstLID AND SecondLayer = :SecondLID";
// The window search takes the polygons that lie in the window or cross its edge.
constexpr int kWindowSearch = 1;

void BindPair(db::Query& query, int firstLid, int secondLid) {
  query.param("FirstLID") = firstLid;
  query.param("SecondLID") = secondLid;
}

}  // namespace

TMapCommonDB::TMapCommonDB() = default;

TMapCommonDB::~TMapCommonDB() { Close(); }

void TMapCommonDB::Intersect(TMap& map, const CConfig& config, const TUWindow& window, int firstLid, int secondLid) {
  TLayer* first = map.GetLayer(firstLid);
  TLayer* second = map.GetLayer(secondLid);
  if (!first || !second)
    throw EMapDocument::Format("Някой от кодовете на сроевете е невалиден. Първи = %u, Втори = %u",
                               static_cast<unsigned>(firstLid), static_cast<unsigned>(secondLid));
  TLocalArray<PlgIntersPrms_cl, 1> overlay;
  PG_QuadIntersection(first->Get_PG(), &window, nullptr, kWindowSearch, second->Get_PG(), nullptr, &overlay);
  StoreOverlay(firstLid, secondLid, overlay, config.MinIntersectionArea);
  if (results_) results_->close();
  results_ = std::make_unique<db::Query>(database_, kPairRows);
  BindPair(*results_, firstLid, secondLid);
  results_->open();
}

void TMapCommonDB::StoreOverlay(int firstLid, int secondLid, const TLocalArray<PlgIntersPrms_cl, 1>& overlay,
                                double minArea) {
  if (!table_) throw EMapDocument("Таблицата на сеченията не е отворена.");
  try {
    TTransaction transaction(*database_);
    db::Query clear(database_, kPairClear);
    BindPair(clear, firstLid, secondLid);
    clear.exec();
    for (int i = 0; i < overlay.Count(); ++i) {
      const PlgIntersPrms_cl& polygon = overlay[i];
      for (int j = 0; j < polygon.Intersections.Count(); ++j) {
        const PlgIntersPrms_st& part = polygon.Intersections[j];
        if (part.Area < minArea) continue;
        table_->append();
        table_->fieldByName("FirstLayer").setInt(firstLid);
        table_->fieldByName("FirstPGInfo").setInt(polygon.Info);
        table_->fieldByName("SecondLayer").setInt(secondLid);
        table_->fieldByName("SecondPGInfo").setInt(part.Info);
        table_->fieldByName("InterArea").setFloat(part.Area);
        table_->post();
      }
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    if (table_->state() == db::DataSetState::Insert) table_->cancel();
    throw EMapDocument(std::string("Грешка при запис на сеченията: ") + e.what());
  }
}

std::string TMapCommonDB::PGInfoGetText(const std::function<CSDBase*(int lid)>& registerOf, db::DataSet& row,
                                        const std::string& field) {
  const int lid = static_cast<int>(row.fieldByName(field == "FirstPGInfo" ? "FirstLayer" : "SecondLayer").asInt());
  CSDBase* sd = registerOf(lid);
  return sd ? sd->GetPrimitiveName(prim_kind::Polygon, static_cast<int>(row.fieldByName(field).asInt()))
            : std::string();
}

std::string TMapCommonDB::AreaGetText(double area) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", area);
  return text;
}

void TMapCommonDB::SetDatabasePath(const std::string& folder) {
  Close();
  db::Database::defineAlias(kAlias, folder);
  database_ = db::Database::open(kAlias);
}

void TMapCommonDB::Close() {
  results_.reset();
  table_.reset();
  if (database_) database_->disconnect();
  database_.reset();
}

void TMapCommonDB::CreateTables(const std::string& folder) {
  SetDatabasePath(folder);
  CreateTable(*database_);
  Close();
}

void TMapCommonDB::CreateTable(db::Database& database) {
  using db::FieldType;
  database.createTable(kTable,
                       {{"ID", FieldType::AutoInc},
                        {"FirstLayer", FieldType::Integer},
                        {"FirstPGInfo", FieldType::Integer},
                        {"SecondLayer", FieldType::Integer},
                        {"SecondPGInfo", FieldType::Integer},
                        {"InterArea", FieldType::Float}},
                       {{"", {"ID"}, true, true},
                        {"IUNIQUE", {"FirstLayer", "FirstPGInfo", "SecondLayer", "SecondPGInfo"}, false, true}});
}

void TMapCommonDB::OpenTables(const std::string& folder) {
  SetDatabasePath(folder);
  table_ = std::make_unique<db::Table>(database_, kTable);
  table_->open();
}
