// A database: one folder whose tables live in one SQLite file, "tables.sqlite", reached by folder
// path or by a process-wide alias. Every handle on one folder shares one connection of the process,
// so transactions, exclusive opens and visibility are per folder. A handle connects lazily: opening
// one creates nothing and succeeds for a missing folder; the first use of a table then fails with an
// engine error. The table file is created only by createTable and copyTable.
//
// Names of tables, fields and indexes are case-insensitive; a ".db" suffix of a table name in any
// case is dropped ("RegOtrejdania.DB" is the table RegOtrejdania).
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/field_def.h"
#include "platform/db/value.h"

namespace db {

class Connection;
class DataSet;

class Database : public std::enable_shared_from_this<Database> {
public:
  // Binds (or re-points) a process-wide alias to a folder; handles already connected keep their
  // folder until they disconnect.
  static void defineAlias(const std::string& alias, const std::filesystem::path& folder);
  static void removeAlias(const std::string& alias);
  static std::optional<std::filesystem::path> aliasFolder(const std::string& alias);

  // A handle on an alias (when one of that name is defined) or else on a folder path.
  static std::shared_ptr<Database> open(const std::string& aliasOrFolder);
  // How long a write waits for another process's lock before it fails with kLocked (default 10 s);
  // applies to connections opened afterwards.
  static void setBusyTimeout(int milliseconds);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The folder of this handle; an alias is resolved again after each disconnect.
  std::filesystem::path folder() const;
  const std::string& name() const { return name_; }

  // Closes the tables and queries opened through this handle (others stay open) and leaves the
  // folder's connection; the last handle to leave closes it, leaving no journal behind. An open
  // transaction of this handle is rolled back first.
  void disconnect();
  bool connected() const { return connection_ != nullptr; }

  // --- schema --------------------------------------------------------------------------------------
  bool tableExists(std::string_view table);                 // false also when the folder or its file is missing
  std::vector<std::string> tableNames();                    // sorted case-insensitively
  std::vector<FieldDef> fieldDefs(std::string_view table);  // in creation order
  std::vector<IndexDef> indexDefs(std::string_view table);  // primary first, then by name

  enum class CreateMode { Replace, FailIfExists };
  // Creates a table (and the table file when needed; the folder must exist). Replace drops an
  // existing table first, which fails while a cursor of any process has it open.
  void createTable(std::string_view table, const std::vector<FieldDef>& fields, const std::vector<IndexDef>& indexes,
                   CreateMode mode = CreateMode::Replace);
  // Appends a field when no field of that name exists (returns false then, whatever its type) and
  // fills every old row with `fill`. Only String, SmallInt, Integer, Boolean, Float, Date and
  // DateTime fields, never required.
  bool addField(std::string_view table, const FieldDef& field, const Value& fill = {});
  // Gives a text field of the table `size` characters where it holds fewer (returns false when it
  // holds as many or more, or is no text field). The rows stay as they are: only the declared size
  // changes, which no stored value depends on.
  bool widenField(std::string_view table, std::string_view field, int size);
  // Adds an index to a table that may hold rows; duplicates under a unique index raise 9729.
  void addIndex(std::string_view table, const IndexDef& index);
  // The box index of box_index.h over four integer fields (xMin, yMin, xMax, yMax), filled from the
  // rows there; nothing when the table has one already. With an integer `key`, one rectangle per
  // key value (the union of its rows'); without, one per row.
  void addBoxIndex(std::string_view table, const std::array<std::string, 4>& fields, const std::string& key = {});
  void emptyTable(std::string_view table);         // autoinc counters keep running
  void regenerateIndexes(std::string_view table);  // rebuilds every index of the table
  void pack();                                     // compacts the whole table file
  // Copies fields, indexes (the box index too) and rows of `table` from src to dst under the same name, replacing a
  // table there and creating dst's table file when needed. A missing source raises kNoSuchTable.
  static void copyTable(Database& src, std::string_view table, Database& dst);

  // --- transactions --------------------------------------------------------------------------------
  // Cursor posts and statements of this folder take part; a begin inside a transaction makes a
  // savepoint that the matching commit or rollback ends. After a rollback every cursor re-reads at
  // its next positioning. Outside transactions each post, delete and statement commits at once.
  void begin();
  void commit();
  void rollback();
  bool inTransaction() const;

  // Makes every open database at or under `folder` self-contained on disk, so that its files can be
  // copied: fails with kLocked while one of them is inside a transaction.
  static void checkpointUnder(const std::filesystem::path& folder);

  // --- for the data sets of this layer -----------------------------------------------------------
  Connection& connection();  // connects when needed
  std::shared_ptr<Connection> sharedConnection();
  void attach(DataSet* dataSet);
  void detach(DataSet* dataSet);

private:
  explicit Database(std::string name);
  std::string name_;
  std::shared_ptr<Connection> connection_;
  std::vector<DataSet*> dataSets_;
  int ownTransactions_ = 0;  // levels begun through this handle, undone at disconnect
};

// "RegOtrejdania.DB" -> "RegOtrejdania".
std::string tableNameOf(std::string_view name);

}  // namespace db
