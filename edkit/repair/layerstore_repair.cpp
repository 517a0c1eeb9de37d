// The table operations of the layer repair over the table layer.
#include "edkit/repair/layerstore_repair.h"

#include <algorithm>

#include "edkit/repair/layer_bin_file.h"
#include "edkit/repair/sql_query.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/transaction.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/exception.h"

namespace {

// The tables of a layer folder in the order the repair handles them, with what applies to each;
// the first eight are the kind tables 1 to 8.
struct TRepairTable {
  const char* name;
  // False keeps a table out of ClearSessions, while its indexes are still regenerated.
  bool ridCleanUp;
};
constexpr TRepairTable kTables[] = {{"CH", true}, {"ND", true}, {"PG", true}, {"SB", true}, {"TX", true},
                                    {"GS", true}, {"RS", true}, {"IX", true}, {"UO", false}};
// Kind k is kTables[k - 1]. The ninth entry has no kind number, so loops over the kinds must stop
// at this count.
constexpr int kKindTables = 8;

// A session in slot s marks its working rows with RID -(s + 1) and the rows it took into edit
// with s + 1.
int WorkingRid(int slot) { return -(slot + 1); }
// The added 1 keeps slot 0 apart from RID 0, the value of a row nobody holds: slot 0 uses -1 and
// 1, slot 31 uses -32 and 32.
int TakenRid(int slot) { return slot + 1; }

std::string WithSeparator(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// Runs body, turning a database error into the repair's text.
template <class F>
void AsDatabaseError(F&& body) {
  // Only database errors are translated; an Exception raised inside body passes through with its
  // own text.
  try {
    body();
  } catch (const db::DbError& e) {
    throw Exception(TLayerstoreRepair::ErrorText(e));
  }
}

// The table is opened exclusively first and stays so while its indexes are rebuilt. Exclusive mode
// must be set before open to apply to it.
void RegenerateExclusively(const std::shared_ptr<db::Database>& database, const std::string& table) {
  AsDatabaseError([&] {
    db::Table exclusive(database, table);
    exclusive.setExclusive(true);
    exclusive.open();
    database->regenerateIndexes(table);
    exclusive.close();
  });
}

// ":l0, :l1, ..." with the RIDs bound: the rows of live sessions stay.
std::string LiveClause(CSQLQuery& q, const std::vector<int>& rids) {
  // An empty list must give no clause, since "NOT IN ()" is not valid SQL; the statement then
  // covers every row of its sign. For {-1, -4} the clause is " AND RID NOT IN (:l0, :l1)".
  if (rids.empty()) return {};
  std::string clause = " AND RID NOT IN (";
  for (std::size_t i = 0; i < rids.size(); ++i) {
    const std::string name = "l" + std::to_string(i);
    clause += (i ? ", :" : ":") + name;
    q.Param(name) = db::Value(rids[i]);
  }
  return clause + ")";
}

// One statement on the borrowed query: `statement` binds its values and gives its text.
void Execute(db::Query& query, const std::function<std::string(CSQLQuery&)>& statement) {
  CSQLQuery q(query);
  // The query is shared by all statements, so values bound for the last one are dropped before the
  // new ones are bound. A shorter list of live sessions would otherwise leave old names behind.
  query.clearParams();
  q.Run(statement(q));
  q.Execute();
}

}  // namespace

TLayerstoreRepair::TLayerstoreRepair() = default;
TLayerstoreRepair::~TLayerstoreRepair() = default;

// Has to come before the other operations, except the static ones. The old query goes before its
// database is replaced, and if opening fails no query on the former folder remains.
void TLayerstoreRepair::SetDatabase(const std::string& folder) {
  folder_ = WithSeparator(folder);
  query_.reset();
  database_ = db::Database::open(folder_);
  query_ = std::make_unique<db::Query>(database_);
}

std::string TLayerstoreRepair::ErrorText(const std::exception& e) {
  const auto* engine = dynamic_cast<const db::DbEngineError*>(&e);
  // Without engine entries the exception's own message is all there is to show.
  if (!engine || engine->entries().empty()) return std::string("  ERROR ") + e.what();
  std::string text = "  ERROR " + engine->entries().front().text;
  for (const db::EngineEntry& entry : engine->entries()) {
    std::size_t start = 0;
    while (start <= entry.context.size()) {
      // With no further newline find gives npos, which min cuts to the length; start then passes
      // the end and the loop stops. The context "a\n\nb" adds the lines a and b, the empty one
      // being skipped.
      const std::size_t end = std::min(entry.context.find('\n', start), entry.context.size());
      if (end > start) text += "\n    " + entry.context.substr(start, end - start);
      start = end + 1;
    }
  }
  return text;
}

// A null chosenSlots means all sessions but the live ones. With a list, liveSlots is not
// consulted, so the caller must have taken live slots out, as RepairSessions does.
void TLayerstoreRepair::ClearSessions(const std::vector<int>* chosenSlots, const std::vector<int>& liveSlots) {
  AsDatabaseError([&] {
    // One transaction spans all tables, so an error in a later one leaves before Commit and no
    // table is committed half repaired.
    TTransaction transaction(*database_);
    for (int k = 0; k < kKindTables; ++k) {
      const std::string table = kTables[k].name;
      if (!kTables[k].ridCleanUp || !database_->tableExists(table)) continue;
      if (chosenSlots) {
        for (int s : *chosenSlots) {
          // For slot 3 this deletes the rows with RID -4, its unfinished work, and the next
          // statement sets RID 4 back to 0, which frees the rows it had taken into edit.
          Execute(*query_, [&](CSQLQuery& q) {
            q.Param("rid") = db::Value(WorkingRid(s));
            return "DELETE FROM " + table + " WHERE RID = :rid";
          });
          Execute(*query_, [&](CSQLQuery& q) {
            q.Param("rid") = db::Value(TakenRid(s));
            return "UPDATE " + table + " SET RID = 0 WHERE RID = :rid";
          });
        }
        continue;
      }
      // Here the statements go by sign, not by slot, and so also catch RIDs that belong to no
      // listed session. With slots 0 and 5 live, the rows -1 and -6 are kept from the delete, and
      // 1 and 6 from the update.
      std::vector<int> working, taken;
      for (int s : liveSlots) {
        working.push_back(WorkingRid(s));
        taken.push_back(TakenRid(s));
      }
      Execute(*query_,
              [&](CSQLQuery& q) { return "DELETE FROM " + table + " WHERE RID < 0" + LiveClause(q, working); });
      Execute(*query_,
              [&](CSQLQuery& q) { return "UPDATE " + table + " SET RID = 0 WHERE RID > 0" + LiveClause(q, taken); });
    }
    transaction.Commit();
  });
}

void TLayerstoreRepair::RegenerateIndexes() {
  // A failure stops the loop; tables before it keep their new indexes.
  for (const TRepairTable& t : kTables)
    if (database_->tableExists(t.name)) RegenerateExclusively(database_, t.name);
}

// Takes whatever tables the folder has, unlike the fixed list for a layer.
void TLayerstoreRepair::RegenerateFolderIndexes(const std::string& folder) {
  const std::shared_ptr<db::Database> database = db::Database::open(WithSeparator(folder));
  std::vector<std::string> tables;
  AsDatabaseError([&] { tables = database->tableNames(); });
  for (const std::string& table : tables) RegenerateExclusively(database, table);
}

void TLayerstoreRepair::Pack() {
  AsDatabaseError([&] { database_->pack(); });
}

// Brings each kind's counter past the largest Info in its table, so that new objects do not get a
// number already in use.
void TLayerstoreRepair::RepairCounters(const std::function<void()>& processMessages) {
  TLayerInfoFile info(folder_.c_str());
  for (int k = 1; k <= kKindTables; ++k) {
    const std::string table = kTables[k - 1].name;
    if (!database_->tableExists(table)) continue;
    long long largest = 0;
    AsDatabaseError([&] {
      CSQLQuery q(*query_);
      q.Run("SELECT MAX(Info) AS Largest FROM " + table);
      q.Execute();
      // MAX over an empty table gives one row with a null, so largest stays 0.
      if (q.Query().first() && !q.Query().field(0).isNull()) largest = q.Query().field(0).asInt();
    });
    // Called once for each table found, to let the caller's window handle its events during a long
    // run.
    if (processMessages) processMessages();
    int drawn = 0;
    do {
      // Numbers are drawn and thrown away until one exceeds largest + 1: with largest 120 the loop
      // ends at the first number from 122 up. A counter already beyond that loses a single number.
      info.NextInfo(k, drawn);
    } while (drawn <= largest + 1);
  }
}

void RepairSessions(const std::string& folder, const std::vector<int>* chosenSlots) {
  TLayerBinFile file(folder, TLayerBinFile::kReadWrite);
  std::vector<int> live, chosen, all;
  // Who is live is read from the file now and not taken from the caller, whose list may be older:
  // a chosen slot that has become live since is dropped.
  for (const TLayerClient& c : file.Clients())
    if (c.live) live.push_back(c.slot);
  const auto isLive = [&](int s) { return std::find(live.begin(), live.end(), s) != live.end(); };
  if (chosenSlots)
    std::copy_if(chosenSlots->begin(), chosenSlots->end(), std::back_inserter(chosen),
                 [&](int s) { return !isLive(s); });
  // Unused slots are included, so leftovers in their records are zeroed as well.
  for (int s = 0; s < TLayerInfoFile::kSessionCount; ++s)
    if (!isLive(s)) all.push_back(s);
  TLayerstoreRepair repair;
  repair.SetDatabase(folder);
  // The tables come before the slots. If they fail, the exception leaves the slots marked in use,
  // so the sessions are still listed and the repair can be run again.
  repair.ClearSessions(chosenSlots ? &chosen : nullptr, live);
  file.ClearSlots(chosenSlots ? chosen : all);
}
