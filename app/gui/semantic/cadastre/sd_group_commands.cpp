// The register-wide commands of the semantic-data window, over the cadastre database's tables.
#include "app/gui/semantic/cadastre/sd_group_commands.h"

#include <map>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/next_code_counter.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "formkit/progress_mngr_base.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace sdcmd {

namespace {

db::Database& DatabaseOf(CSDCadaster& cadaster) {
  cadaster.Imoti().Open();
  return *cadaster.Database;
}

std::string Text(db::Query& q, const char* column) {
  db::Field& f = q.fieldByName(column);
  return f.isNull() ? std::string() : f.asString();
}

std::int64_t Int(db::Query& q, const char* column) {
  db::Field& f = q.fieldByName(column);
  return f.isNull() ? 0 : f.asInt();
}

// The progress of one run: a stop raises Stopped, which rolls the run's transaction back.
class Run {
public:
  Run(TProgressMngrBase* progress, const char* caption, int count) : progress_(progress) {
    if (!progress_) return;
    progress_->SetCaption(caption);
    progress_->SetInterval(0, count);
    progress_->Show();
  }
  ~Run() {
    if (progress_) progress_->Hide();
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  void Done(int count) {
    if (!progress_) return;
    progress_->SetProgress(count);
    if (progress_->IsStopped()) throw Stopped();
  }

private:
  TProgressMngrBase* progress_;
};

}  // namespace

int MergeDuplicateStreets(CSDCadaster& cadaster) {
  db::Database& database = DatabaseOf(cadaster);
  return semantic::atomically(database, [&] {
    std::map<StreetKey, std::int64_t> kept;
    std::vector<std::pair<std::int64_t, std::int64_t>> replaced;  // removed street, street that stays
    {
      auto streets = semantic::openSelect(database, "SELECT ID, Prefix, Name, Eknm, Grao FROM Ulici ORDER BY ID");
      for (streets->first(); !streets->eof(); streets->next()) {
        const std::int64_t id = Int(*streets, "ID");
        StreetKey key{Text(*streets, "Prefix"), Text(*streets, "Name"), Int(*streets, "Eknm"), Text(*streets, "Grao")};
        const auto [at, first] = kept.emplace(std::move(key), id);
        if (!first) replaced.emplace_back(id, at->second);
      }
    }
    for (const auto& [gone, stays] : replaced) {
      const semantic::SqlParams params{{"gone", gone}, {"stays", stays}};
      semantic::execSql(database, "UPDATE Persons SET Ulic = :stays WHERE Ulic = :gone", params);
      semantic::execSql(database, "UPDATE IMOTI SET ULIC = :stays WHERE ULIC = :gone", params);
      semantic::execSql(database, "DELETE FROM Ulici WHERE ID = :gone", {{"gone", gone}});
    }
    return static_cast<int>(replaced.size());
  });
}

std::optional<std::int32_t> OwnershipKindOf(const std::vector<RightKind>& rights) {
  if (rights.empty()) return std::nullopt;
  bool physical = false, other = false;
  for (const RightKind& right : rights) (right.subtype == 1 ? physical : other) = true;
  if (physical && other) return kMixedOwnership;
  return rights.front().vids;
}

int CopyVidsToImoti(CSDCadaster& cadaster, TProgressMngrBase* progress) {
  db::Database& database = DatabaseOf(cadaster);
  const std::vector<std::int64_t> ids = semantic::selectInts(database, "SELECT ID FROM IMOTI ORDER BY ID");
  Run run(progress, "Вид собственост", static_cast<int>(ids.size()));
  return semantic::atomically(database, [&] {
    int written = 0, done = 0;
    for (const std::int64_t id : ids) {
      std::vector<RightKind> rights;
      auto q = cadaster.Prava().QueryPravaOfImot(static_cast<std::uint32_t>(id));
      for (q->first(); !q->eof(); q->next())
        rights.push_back(
            {static_cast<std::int32_t>(Int(*q, "VidSobstvenost")), static_cast<std::int32_t>(Int(*q, "SubType"))});
      if (const std::optional<std::int32_t> kind = OwnershipKindOf(rights)) {
        semantic::execSql(database, "UPDATE IMOTI SET VIDS = :vids WHERE ID = :id", {{"vids", *kind}, {"id", id}});
        ++written;
      }
      run.Done(++done);
    }
    return written;
  });
}

int GenerateOwnerStreets(CSDCadaster& cadaster, TProgressMngrBase* progress, int* made) {
  db::Database& database = DatabaseOf(cadaster);
  cadaster.Persons().Open();
  const int owners = static_cast<int>(semantic::selectInts(database, "SELECT COUNT(*) FROM Persons").front());
  semantic::NextCodeCounter& codes = semantic::NextCodeCounter::Of(database, "Ulici", "CodUlic");
  Run run(progress, "Генериране на улици", owners);
  int moved = 0, streetsMade = 0;
  try {
    semantic::atomically(database, [&] {
      // The owners whose street lies elsewhere, read before any write so that new streets do not
      // join the walk.
      struct Move {
        std::int64_t owner, eknm;
        StreetKey street;
      };
      std::vector<std::optional<Move>> walk;
      {
        auto q = semantic::openSelect(database,
                                      "SELECT p.ID AS ID, p.Eknm AS OwnEknm, u.Prefix AS Prefix, u.Name AS Name,"
                                      " u.Eknm AS Eknm, u.Grao AS Grao FROM Persons p LEFT JOIN Ulici u"
                                      " ON u.ID = p.Ulic AND p.Ulic <> 0 ORDER BY p.ID");
        for (q->first(); !q->eof(); q->next()) {
          const bool elsewhere = !q->fieldByName("Name").isNull() && Int(*q, "Eknm") != Int(*q, "OwnEknm");
          if (!elsewhere) {
            walk.emplace_back();
            continue;
          }
          walk.push_back(Move{Int(*q, "ID"), Int(*q, "OwnEknm"),
                              StreetKey{Text(*q, "Prefix"), Text(*q, "Name"), Int(*q, "OwnEknm"), Text(*q, "Grao")}});
        }
      }
      int done = 0;
      for (const std::optional<Move>& move : walk) {
        if (move) {
          const auto& [prefix, name, eknm, grao] = move->street;
          const semantic::SqlParams key{{"prefix", prefix}, {"name", name}, {"eknm", eknm}, {"grao", grao}};
          const std::vector<std::int64_t> equal = semantic::selectInts(
              database,
              "SELECT ID FROM Ulici WHERE IFNULL(Prefix, '') = IFNULL(:prefix, '') AND Name = :name AND Eknm = :eknm"
              " AND IFNULL(Grao, '') = IFNULL(:grao, '') ORDER BY ID LIMIT 1",
              key);
          std::int64_t street = equal.empty() ? 0 : equal.front();
          if (!street) {
            street = codes.InsertWithNextCode(database, [&, eknm = eknm](std::int32_t code) {
              semantic::SqlParams row = key;
              row.emplace_back("code", code);
              semantic::execSql(database,
                                "INSERT INTO Ulici (Prefix, Name, Eknm, CodUlic, Grao) VALUES"
                                " (NULLIF(:prefix, ''), :name, :eknm, :code, NULLIF(:grao, ''))",
                                row);
              return static_cast<std::int32_t>(
                  semantic::selectInts(database, "SELECT ID FROM Ulici WHERE Eknm = :eknm AND CodUlic = :code",
                                       {{"eknm", eknm}, {"code", code}})
                      .front());
            });
            ++streetsMade;
          }
          semantic::execSql(database, "UPDATE Persons SET Ulic = :street WHERE ID = :id",
                            {{"street", street}, {"id", move->owner}});
          ++moved;
        }
        run.Done(++done);
      }
    });
  } catch (...) {
    // The codes handed out inside the run went with it.
    codes.Reset();
    throw;
  }
  if (made) *made = streetsMade;
  return moved;
}

std::string DeletedText(int count) {
  if (count == 0) return "Не са изтрити записи";
  if (count == 1) return "Изтрит 1 запис";
  return "Изтрити " + std::to_string(count) + " записа";
}

}  // namespace sdcmd
