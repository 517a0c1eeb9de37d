// TMapCommonDB: the map-wide table "Intersections" of the polygon-intersection view, in the map
// folder under the alias "Trv200X_MapCommonDB". The map document creates it with a new map and
// opens it with every map; the intersection view fills and reads it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shapecore/polygon_overlay.h"

namespace db {
class DataSet;
class Database;
class Query;
class Table;
}  // namespace db
class CConfig;
class CSDBase;
class TMap;

class TMapCommonDB {
public:
  static constexpr const char* kAlias = "Trv200X_MapCommonDB";
  static constexpr const char* kTable = "Intersections";

  TMapCommonDB();
  ~TMapCommonDB();
  TMapCommonDB(const TMapCommonDB&) = delete;
  TMapCommonDB& operator=(const TMapCommonDB&) = delete;

  // Makes the table anew in the folder (stored intersections are lost), then disconnects.
  void CreateTables(const std::string& folder);
  // Makes the table anew in that database, inside the caller's transaction when one is open.
  static void CreateTable(db::Database& database);
  void OpenTables(const std::string& folder);
  void Close();

  db::Table* Intersections() const { return table_.get(); }

  // Overlays the polygons of the first layer inside the window with every polygon of the second
  // and puts the pairs sharing at least the configuration's MinIntersectionArea in place of every
  // stored row of that ordered pair of layers; the rows of the pair are then open in Results().
  // EMapDocument for a layer the map lacks (nothing deleted) and for a failed store (the pair's
  // rows as they were).
  void Intersect(TMap& map, const CConfig& config, const TUWindow& window, int firstLid, int secondLid);
  // The storing step of Intersect: the pair's rows replaced by those of the overlay, in one
  // transaction.
  void StoreOverlay(int firstLid, int secondLid, const TLocalArray<PlgIntersPrms_cl, 1>& overlay, double minArea);
  // The rows of the last overlaid pair; null before the first overlay.
  db::Query* Results() const { return results_.get(); }

  // The texts of a result row's fields: a polygon by the name the database of its layer gives it
  // (the first layer for "FirstPGInfo", else the second), an area with three decimals.
  static std::string PGInfoGetText(const std::function<CSDBase*(int lid)>& registerOf, db::DataSet& row,
                                   const std::string& field);
  static std::string AreaGetText(double area);

private:
  void SetDatabasePath(const std::string& folder);

  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Table> table_;
  std::unique_ptr<db::Query> results_;
};
