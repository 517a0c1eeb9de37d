// TMapCommonDB: the map-wide table "Intersections" of the polygon-intersection view, in the map
// folder under the alias "Trv200X_MapCommonDB". The map document creates it with a new map and
// opens it with every map; the intersection view fills and reads it.
#pragma once

#include <memory>
#include <string>

namespace db {
class Database;
class Table;
}  // namespace db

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

private:
  void SetDatabasePath(const std::string& folder);

  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Table> table_;
};
