// TLayerstoreRepair: the table operations of the layer-database repair on one layer folder: the
// rows that sessions of stopped workstations left in the kind tables, the indexes of the layer's
// and its semantic data's tables, packing, and the object counters behind the largest Infos.
// RepairSessions is the whole repair of sessions: rows first, in one transaction, then the slots.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
class Database;
class Query;
}  // namespace db

class TLayerstoreRepair {
public:
  TLayerstoreRepair();
  ~TLayerstoreRepair();
  TLayerstoreRepair(const TLayerstoreRepair&) = delete;
  TLayerstoreRepair& operator=(const TLayerstoreRepair&) = delete;

  void SetDatabase(const std::string& folder);
  // In the kind tables with RID clean-up, in one transaction: the working rows of the sessions
  // deleted and the rows they took into edit given back. The slots given, or with none every
  // session but the live ones.
  void ClearSessions(const std::vector<int>* chosen, const std::vector<int>& liveSlots);
  // The nine tables of the layer, each opened exclusively.
  void RegenerateIndexes();
  // Every table of another folder (the semantic data), each opened exclusively.
  static void RegenerateFolderIndexes(const std::string& folder);
  // The whole table file compacted at once.
  void Pack();
  // For kind k = 1..8, numbers are drawn from the layer's counter until one exceeds the largest
  // Info of the kind's table plus 1; processMessages runs after each table's query.
  void RepairCounters(const std::function<void()>& processMessages);

  // The text of a database error as the repair shows it: "  ERROR " and the engine's text, then
  // the engine's context lines indented.
  static std::string ErrorText(const std::exception& e);

private:
  std::string folder_;
  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Query> query_;
};

// Clears the sessions of the slots (none given: of all workstations) but never a live one: the
// rows in one transaction, then, once it committed, the slots in "Layer.bin". "Layer.bin" is
// opened for writing first, so that a file that cannot be written changes nothing.
void RepairSessions(const std::string& folder, const std::vector<int>* chosen);
