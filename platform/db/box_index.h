// The box index of a table: an R*Tree beside it that holds each row's rectangle, made of four integer
// fields, so that a window search reads the rows in the window and not a whole strip of the table.
// Triggers keep it, so statements and other processes' writes keep it too. It orders nothing and is
// not one of the table's indexes. A row's rectangle has its corners in either order and null as 0.
// With a key field the tree holds one rectangle per key, the union of its rows' (the versions of
// one object), and a search tests each row of a key found; tables made before keep one per row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

struct sqlite3;

namespace db {

class Connection;
struct FieldDef;
struct TableSchema;

// A window: rows whose rectangle meets it, borders included, are inside.
struct Box {
  std::int32_t xMin, yMin, xMax, yMax;
  friend bool operator==(const Box&, const Box&) = default;
};

struct BoxIndexInfo {
  std::array<int, 4> positions;  // of xMin, yMin, xMax, yMax
  std::string physicalName;
  int keyPosition = -1;  // of the key field, -1 for a rectangle per row
};

// "<table>$s$Box": '$' never occurs in a table name.
std::string boxIndexName(std::string_view table);

// Statements that create the box index of `table` over the named fields (xMin, yMin, xMax, yMax),
// keyed by the field at `keyPosition` (-1: by row), its triggers, and fill it from the rows already
// there; safe to repeat.
std::vector<std::string> createBoxIndexSql(std::string_view table, const std::vector<FieldDef>& fields,
                                           const std::array<int, 4>& positions, int keyPosition);

// The statement that brings the box index of `table` up to date with its rows whose row id is
// above its one value, inserted while the connection's triggers were off.
std::string refillBoxIndexSql(std::string_view table, const std::vector<FieldDef>& fields, const BoxIndexInfo& index);
// The entries that statement writes, as rows of the tree (its id, then xMin, xMax, yMin, yMax).
std::string boxEntriesSql(std::string_view table, const std::vector<FieldDef>& fields, const BoxIndexInfo& index);

// A run of inserts into the named tables whose box indexes are kept at its end, one statement a
// table (an empty tree is built whole, packed, node by node), and not by their triggers row by
// row, which cost several times the rows themselves: the
// connection's triggers are off in between. Only where every trigger of the file keeps a box index;
// otherwise, or while the triggers are off already, the scope does nothing. Between the two the
// caller only inserts, into those tables alone, and no search through their trees is to find the
// new rows, which the trees do not hold yet; the rows take row ids above those of the rows before,
// as SQLite gives them. Another connection keeps its triggers.
class DeferredBoxUpkeep {
public:
  DeferredBoxUpkeep(Connection& connection, const std::vector<std::string>& tables);
  // The triggers back on, without the trees' upkeep: for a run whose transaction is rolled back.
  ~DeferredBoxUpkeep();
  DeferredBoxUpkeep(const DeferredBoxUpkeep&) = delete;
  DeferredBoxUpkeep& operator=(const DeferredBoxUpkeep&) = delete;

  // The triggers back on and the trees given the rows inserted.
  void finish();
  bool deferred() const { return off_; }

private:
  void triggersOn() noexcept;
  struct Pending {
    std::shared_ptr<const TableSchema> schema;
    std::int64_t afterRow;
  };
  Connection& connection_;
  sqlite3* db_;
  bool off_ = false;
  std::vector<Pending> pending_;
};

// "SELECT <row id> FROM <tree> WHERE ..." of the rows whose rectangle meets `box`.
std::string boxTreeSql(const std::vector<FieldDef>& fields, const BoxIndexInfo& index, const Box& box,
                       std::vector<Value>& params);
// The rows of `table` (quoted) whose key or row id the tree holds in `box`, as the text after FROM:
// the tree drives the read and each entry finds its rows through the table's index on the key, so
// no list of the entries is built first. The table's columns stay unqualified, its row id is
// "<table>".rowid.
std::string boxJoinSql(const std::string& table, const std::vector<FieldDef>& fields, const BoxIndexInfo& index,
                       const Box& box, std::vector<Value>& params);
// " AND ..." keeping the rows whose rectangle meets `box`. After boxJoinSql only the rows of a key
// are tested, on their own rectangles; otherwise the test of each row the statement reads.
void appendBoxCondition(std::string& sql, std::vector<Value>& params, const std::vector<FieldDef>& fields,
                        const BoxIndexInfo& index, const Box& box, bool joined);

}  // namespace db
