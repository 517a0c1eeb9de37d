// The map-wide intersections table.
#include "app/shell/document/map_common_db.h"

#include "platform/db/database.h"
#include "platform/db/table.h"

// Creates and opens the map's intersections table through one fixed alias. Creating and opening
// both pass through SetDatabasePath, which closes what was open before it points the alias at the
// new folder, so an object serves one folder at a time.
TMapCommonDB::TMapCommonDB() = default;

TMapCommonDB::~TMapCommonDB() { Close(); }

void TMapCommonDB::SetDatabasePath(const std::string& folder) {
  Close();
  db::Database::defineAlias(kAlias, folder);
  database_ = db::Database::open(kAlias);
}

void TMapCommonDB::Close() {
  // The table goes first, before the connection it was opened on.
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
  // IUNIQUE spans the four columns that together name the two polygons of an intersection.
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
