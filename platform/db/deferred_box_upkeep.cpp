// The box indexes of a run of inserts kept at its end, with the connection's triggers off meanwhile.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/box_index.h"
#include "platform/db/connection.h"
#include "platform/db/filter_expression.h"
#include "platform/db/statement.h"
#include "platform/db/table_schema.h"

namespace db {

namespace {

// One entry of an R*Tree: a row's or a key's id, or a child node's number, and its rectangle.
struct TreeCell {
  std::int64_t id;
  std::int32_t xMin, xMax, yMin, yMax;
};

std::string shadowName(const std::string& tree, const char* suffix) {
  std::string name;
  appendIdentifier(name, tree + suffix);
  return name;
}

// SQLite's R*Tree stores a node as a blob of the tree's node size: the tree's depth (in the root
// only) and the number of cells, two bytes each, then each cell's id (8 bytes) and its four ends
// (4 bytes each), every number big-endian.
constexpr std::size_t kNodeHead = 4, kCellBytes = 24;

void putBigEndian(unsigned char* at, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) at[i] = static_cast<unsigned char>(v & 0xFF);
}

// Sort-tile-recursive packing of one level: the cells in vertical slices by their centres' x, each
// slice by y, cut into nodes of `fanout` cells.
std::vector<std::vector<TreeCell>> packLevel(std::vector<TreeCell> cells, std::size_t fanout) {
  const auto centre = [](std::int32_t a, std::int32_t b) { return std::int64_t{a} + b; };
  const std::size_t nodes = (cells.size() + fanout - 1) / fanout;
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
  const std::size_t perSlice = slices * fanout;
  std::sort(cells.begin(), cells.end(),
            [&](const TreeCell& a, const TreeCell& b) { return centre(a.xMin, a.xMax) < centre(b.xMin, b.xMax); });
  std::vector<std::vector<TreeCell>> out;
  for (std::size_t start = 0; start < cells.size(); start += perSlice) {
    const auto first = cells.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = cells.begin() + static_cast<std::ptrdiff_t>(std::min(cells.size(), start + perSlice));
    std::sort(first, last,
              [&](const TreeCell& a, const TreeCell& b) { return centre(a.yMin, a.yMax) < centre(b.yMin, b.yMax); });
    for (auto node = first; node < last;
         node += static_cast<std::ptrdiff_t>(std::min<std::size_t>(fanout, last - node)))
      out.emplace_back(node, node + static_cast<std::ptrdiff_t>(std::min<std::size_t>(fanout, last - node)));
  }
  return out;
}

// The node size of an empty tree whose shadow tables are of the form known here; 0 otherwise.
std::size_t emptyTreeNodeSize(Connection& c, const std::string& nodeTable, const std::string& rowTable,
                              const std::string& parentTable) {
  Statement root(c, "SELECT length(data), hex(substr(data, 1, 4)), (SELECT count(*) FROM " + nodeTable +
                        "), EXISTS (SELECT 1 FROM " + rowTable + "), EXISTS (SELECT 1 FROM " + parentTable + ") FROM " +
                        nodeTable + " WHERE nodeno = 1");
  if (!root.step() || root.columnInt(2) != 1 || root.columnInt(3) != 0 || root.columnInt(4) != 0 ||
      root.column(1).asString() != "00000000")
    return 0;
  const auto nodeSize = static_cast<std::size_t>(root.columnInt(0));
  return nodeSize < kNodeHead + 2 * kCellBytes ? 0 : nodeSize;
}

// The entries of the rows after `afterRow`; false where one is not a whole 32-bit box.
bool readEntries(Connection& c, const std::string& entriesSql, std::int64_t afterRow, std::vector<TreeCell>& cells) {
  Statement entries(c, entriesSql);
  entries.bind(1, Value(afterRow));
  while (entries.step()) {
    for (int i = 0; i < 5; ++i)
      if (sqlite3_column_type(entries.raw(), i) != SQLITE_INTEGER) return false;
    std::int64_t v[5];
    for (int i = 0; i < 5; ++i) v[i] = entries.columnInt(i);
    for (int i = 1; i < 5; ++i)
      if (v[i] < INT32_MIN || v[i] > INT32_MAX) return false;
    if (v[1] > v[2] || v[3] > v[4]) return false;
    cells.push_back({v[0], static_cast<std::int32_t>(v[1]), static_cast<std::int32_t>(v[2]),
                     static_cast<std::int32_t>(v[3]), static_cast<std::int32_t>(v[4])});
  }
  return true;
}

// A tree packed from its leaves up: each level's nodes and their numbers; the root, the last level,
// is node 1, the others are numbered from 2.
struct PackedTree {
  std::vector<std::vector<std::vector<TreeCell>>> levels;
  std::vector<std::vector<std::int64_t>> numbers;
};

PackedTree packTree(std::vector<TreeCell> cells, std::size_t fanout) {
  PackedTree tree{{packLevel(std::move(cells), fanout)}, {}};
  std::int64_t next = 2;
  while (true) {
    const auto& level = tree.levels.back();
    std::vector<std::int64_t> ids;
    if (level.size() == 1) {
      ids.push_back(1);
      tree.numbers.push_back(std::move(ids));
      return tree;
    }
    std::vector<TreeCell> parents;
    for (const auto& node : level) {
      TreeCell box{next, node[0].xMin, node[0].xMax, node[0].yMin, node[0].yMax};
      for (const TreeCell& cell : node)
        box = {next, std::min(box.xMin, cell.xMin), std::max(box.xMax, cell.xMax), std::min(box.yMin, cell.yMin),
               std::max(box.yMax, cell.yMax)};
      ids.push_back(next++);
      parents.push_back(box);
    }
    tree.numbers.push_back(std::move(ids));
    tree.levels.push_back(packLevel(std::move(parents), fanout));
  }
}

// The packed tree into the shadow tables: each node's blob, each leaf cell's row and each inner
// cell's child under their node.
void writeTree(Connection& c, const PackedTree& tree, std::size_t nodeSize, const std::string& nodeTable,
               const std::string& rowTable, const std::string& parentTable) {
  Statement writeRoot(c, "UPDATE " + nodeTable + " SET data = ?1 WHERE nodeno = 1");
  Statement writeNode(c, "INSERT INTO " + nodeTable + " (nodeno, data) VALUES (?1, ?2)");
  Statement writeRow(c, "INSERT INTO " + rowTable + " (rowid, nodeno) VALUES (?1, ?2)");
  Statement writeParent(c, "INSERT INTO " + parentTable + " (nodeno, parentnode) VALUES (?1, ?2)");
  std::vector<unsigned char> blob(nodeSize);
  const int depth = static_cast<int>(tree.levels.size()) - 1;
  for (int height = 0; height <= depth; ++height) {
    const auto& level = tree.levels[static_cast<std::size_t>(height)];
    for (std::size_t n = 0; n < level.size(); ++n) {
      const auto& node = level[n];
      const std::int64_t number = tree.numbers[static_cast<std::size_t>(height)][n];
      std::fill(blob.begin(), blob.end(), 0);
      if (number == 1) putBigEndian(blob.data(), static_cast<std::uint64_t>(depth), 2);
      putBigEndian(blob.data() + 2, node.size(), 2);
      unsigned char* at = blob.data() + kNodeHead;
      for (const TreeCell& cell : node) {
        putBigEndian(at, static_cast<std::uint64_t>(cell.id), 8);
        const std::int32_t ends[] = {cell.xMin, cell.xMax, cell.yMin, cell.yMax};
        for (int i = 0; i < 4; ++i) putBigEndian(at + 8 + 4 * i, static_cast<std::uint32_t>(ends[i]), 4);
        at += kCellBytes;
        // A leaf's cells name their rows' node, an inner node's cells their children's parent.
        Statement& link = height == 0 ? writeRow : writeParent;
        link.bind(1, Value(cell.id));
        link.bind(2, Value(number));
        link.run();
        link.reset();
      }
      Statement& write = number == 1 ? writeRoot : writeNode;
      if (number != 1) sqlite3_bind_int64(write.raw(), 1, number);
      sqlite3_bind_blob(write.raw(), number == 1 ? 1 : 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
      write.run();
      write.reset();
    }
  }
}

// The entries into an empty tree, written as its nodes: packed full, they cost a fraction of the
// inserts one by one, which choose a leaf, split and reinsert for every row. False, nothing
// written, where the tree holds anything or its shadow tables are not of the form known here
// (then the caller inserts the entries).
bool buildEmptyTree(Connection& c, const std::string& tree, const std::string& entriesSql, std::int64_t afterRow) {
  int defensive = 0;
  sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
  if (defensive) return false;
  const std::string nodeTable = shadowName(tree, "_node"), rowTable = shadowName(tree, "_rowid"),
                    parentTable = shadowName(tree, "_parent");
  const std::size_t nodeSize = emptyTreeNodeSize(c, nodeTable, rowTable, parentTable);
  if (nodeSize == 0) return false;
  std::vector<TreeCell> cells;
  if (!readEntries(c, entriesSql, afterRow, cells)) return false;
  if (cells.empty()) return true;
  const std::size_t fanout = (nodeSize - kNodeHead) / kCellBytes;
  writeTree(c, packTree(std::move(cells), fanout), nodeSize, nodeTable, rowTable, parentTable);
  return true;
}

}  // namespace

DeferredBoxUpkeep::DeferredBoxUpkeep(Connection& connection, const std::vector<std::string>& tables)
    : connection_(connection), db_(connection.handle()) {
  int on = 0;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &on);
  if (!on) return;
  // The connection's triggers go off together: only where all of them keep box indexes.
  {
    Statement others(connection_, "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND NOT (name LIKE '%$s$Box$_')");
    if (others.step()) return;
  }
  for (const std::string& table : tables) {
    const auto schema = connection.schema(table);
    if (!schema || !schema->box) continue;
    std::string sql = "SELECT max(rowid) FROM ";
    appendIdentifier(sql, schema->name);
    Statement last(connection_, sql);
    last.step();
    pending_.push_back({schema, last.columnIsNull(0) ? 0 : last.columnInt(0)});
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &on);
  off_ = true;
}

DeferredBoxUpkeep::~DeferredBoxUpkeep() { triggersOn(); }

void DeferredBoxUpkeep::triggersOn() noexcept {
  if (!off_) return;
  int on = 0;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, &on);
  off_ = false;
}

void DeferredBoxUpkeep::finish() {
  if (!off_) return;
  triggersOn();
  for (const Pending& p : pending_) {
    if (buildEmptyTree(connection_, p.schema->box->physicalName,
                       boxEntriesSql(p.schema->name, p.schema->fields, *p.schema->box), p.afterRow))
      continue;
    Statement refill(connection_, refillBoxIndexSql(p.schema->name, p.schema->fields, *p.schema->box));
    refill.bind(1, Value(p.afterRow));
    refill.step();
  }
  pending_.clear();
}

}  // namespace db
