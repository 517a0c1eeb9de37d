// TLayer's editing session: reserving the quad, commit of the working rows into committed rows with
// the history record, rollback, and the other ends. A commit and a rollback each run in one
// transaction over all kind tables and the history table, so they happen whole or not at all.
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "layerstore/history.h"
#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/map.h"
#include "layerstore/primitive.h"
#include "layerstore/primitive_class.h"
#include "layerstore/transaction.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/exception.h"

namespace {

std::string LoginName() {
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) return entry->pw_name;
  if (const char* user = getenv("USER")) return user;
  return {};
}

std::string QuotedTableName(int k) {
  return '"' + db::tableNameOf(c_PrimitiveClass[k].Get_PrimitiveTableName()) + '"';
}

// Runs a statement on the layer's database with the session's numbers bound.
void Exec(const std::shared_ptr<db::Database>& database, const std::string& sql, int n, int h = 0) {
  db::Query query(database, sql);
  const auto bind = [&](const char* name, int value) {
    if (sql.find(name) != std::string::npos) query.param(name) = value;
  };
  bind(":n", n);
  bind(":m", -n);
  bind(":h", h);
  query.exec();
}

std::string BlobOf(const std::vector<THistoryObjectRecord>& list) {
  if (list.empty()) return {};
  return std::string(reinterpret_cast<const char*>(list.data()),
                     list.size() * sizeof(THistoryObjectRecord));
}

}  // namespace

void TLayer::BeginRedaction(const TQuadWindow q, const char* abstract) {
  // A second session on one layer object would leave the first one's slot taken for good.
  if (inRedaction_) layer_error::Throw(layer_error::kRedactionRefused);
  int session = 0;
  if (!infoFile_->BeginRedaction(q, session)) {
    // A session that is not open keeps its quad until the repair frees it: the user is told whose.
    const std::string holder = infoFile_->DeadHolder(q);
    if (holder.empty()) layer_error::Throw(layer_error::kRedactionRefused);
    throw Exception("Редакцията е отказана: областта ѝ е заета от " + holder +
                        ", която не е отворена; освободете я с \"Поправка на БД...\" в \"За тази "
                        "карта\"",
                    layer_error::kRedactionRefused);
  }
  int h = 0;
  try {
    infoFile_->NextHSinfo(h);
  } catch (...) {
    infoFile_->EndRedaction(session);  // the slot would stay taken with no session to end it
    throw;
  }
  session_ = session;
  hsInfo_ = h;
  quad_ = q;
  abstract_ = abstract ? abstract : "";
  touched_.fill(0);
  sessionMaxDx_.fill(-1);
  negativeInfo_ = 0;
  inRedaction_ = true;
  RefilterKinds();
}

void TLayer::RefilterKinds() {
  for (int k = 1; k <= kTableKinds; ++k) {
    if (!kinds_[k]) continue;
    if (k == 3) {
      // The polygon object keeps cursors of its own: it is opened afresh on next use.
      ClosePrimTable(k);
    } else {
      kinds_[k]->SetFilter();
    }
  }
}

void TLayer::Table_Commit(int k, std::vector<THistoryObjectRecord>& born,
                          std::vector<THistoryObjectRecord>& dead) {
  if (sessionMaxDx_[k] >= 0) StoreMaxDx(k, sessionMaxDx_[k]);
  if (DirectWrite) return;
  const std::string t = QuotedTableName(k);
  const int n = session_, h = hsInfo_;
  // The taken committed rows give way to their working copies; undo images go.
  Exec(database_, "DELETE FROM " + t + " WHERE RID=:n OR (RID=:m AND Info<0)", n);
  // Objects created and deleted under the same history number leave nothing.
  Exec(database_, "DELETE FROM " + t + " WHERE RID=:m AND BirthHSinfo=:h AND DeathHSinfo=:h", n, h);
  if (history_ || KeepHistory) {
    db::Query rows(database_, "SELECT Info, BirthHSinfo, DeathHSinfo FROM " + t +
                                  " WHERE RID=:m ORDER BY XMin, YMin, XMax, YMax, Info, RID");
    rows.param("m") = -n;
    rows.open();
    for (bool row = rows.first(); row; row = rows.next()) {
      const THistoryObjectRecord record{static_cast<std::int16_t>(k), 0,
                                        static_cast<std::int32_t>(rows.field(0).asInt())};
      if (rows.field(1).asInt() == h) born.push_back(record);
      if (rows.field(2).asInt() == h) dead.push_back(record);
    }
  } else {
    Exec(database_, "DELETE FROM " + t + " WHERE RID=:m AND DeathHSinfo=:h", n, h);
  }
  Exec(database_, "UPDATE " + t + " SET RID=0 WHERE RID=:m", n);
}

namespace {

// The widths a session's commit stores before its rows go back when the rows do not become
// lasting; inside a run (an import) the run gives them back with its own.
class TCommitWidths {
public:
  TCommitWidths(TLayerInfoFile& file, int session) : file_(file), own_(!file.Marked()) {
    if (own_) file_.Mark(session);
  }
  ~TCommitWidths() {
    if (!own_) return;
    try {
      file_.GiveBack();
    } catch (...) {
      // The widths stay raised: a search reaches a little farther, and misses nothing.
    }
  }
  // Before the rows commit: the numbers the session drew and the widths it raised are on the disk.
  // Inside a run the run's commit makes them lasting.
  void Sync() {
    if (own_) file_.Sync();
  }
  void Keep() {
    if (own_) file_.Keep();
    own_ = false;
  }
  TCommitWidths(const TCommitWidths&) = delete;
  TCommitWidths& operator=(const TCommitWidths&) = delete;

private:
  TLayerInfoFile& file_;
  bool own_;
};

}  // namespace

void TLayer::DoCommitRedaction() {
  const std::string user = LoginName();
  std::vector<THistoryObjectRecord> born, dead;
  TCommitWidths widths(*infoFile_, session_);
  TTransaction transaction(*database_);
  for (int k = 1; k <= kTableKinds; ++k)
    if (touched_[k]) Table_Commit(k, born, dead);
  if (history_ || KeepHistory) {
    db::Table hs(database_, "HS");
    hs.open();
    hs.append();
    hs.field(hs_field::Info).setInt(hsInfo_);
    hs.field(hs_field::DateTime).setDate(day_number::Now());
    hs.field(hs_field::BornObjectsCount).setInt(static_cast<std::int64_t>(born.size()));
    hs.field(hs_field::BornObjects).setBytes(BlobOf(born));
    hs.field(hs_field::DeadObjectsCount).setInt(static_cast<std::int64_t>(dead.size()));
    hs.field(hs_field::DeadObjects).setBytes(BlobOf(dead));
    hs.field(hs_field::User).setString(user);
    hs.field(hs_field::Abstract).setString(abstract_);
    hs.post();
  }
  widths.Sync();
  transaction.Commit();
  widths.Keep();
  ClearUndo();
  for (int k = 1; k <= kTableKinds; ++k)
    if (touched_[k]) KindChanged(k);
}

void TLayer::EndSession() {
  // The session is over whether or not its slot could be freed: the file frees a slot left
  // behind at its next reservation.
  inRedaction_ = false;
  RefilterKinds();
  infoFile_->EndRedaction(session_);
}

std::string TLayer::ApplyRedaction() {
  DoCommitRedaction();
  try {
    EndSession();
  } catch (const std::exception& e) {
    // The rows are committed: a slot that cannot be freed now does not undo the redaction. The file
    // frees it at its next reservation, or when it closes, or the refusal names it.
    std::string failure = e.what();
    if (Map && Map->OnReleaseFailed)
      Map->OnReleaseFailed(*this, failure, !database_->inTransaction());
    return failure;
  }
  return {};
}

void TLayer::CommitRedaction() {
  DoCommitRedaction();
  infoFile_->NextHSinfo(hsInfo_);
}

namespace {

// The session's working rows go; the committed rows it took into its edit are free again.
void DropWorkingRows(const std::shared_ptr<db::Database>& database, int k, int session) {
  const std::string t = QuotedTableName(k);
  Exec(database, "DELETE FROM " + t + " WHERE RID=:m", session);
  Exec(database, "UPDATE " + t + " SET RID=0 WHERE RID=:n", session);
}

}  // namespace

void TLayer::Table_Rollback(int k) {
  if (DirectWrite) return;
  DropWorkingRows(database_, k, session_);
}

void TLayer::RollBackDeadSession(int session) {
  TTransaction transaction(*database_);
  for (int k = 1; k <= kTableKinds; ++k)
    if (HasPrimitiveClass(k) &&
        database_->tableExists(c_PrimitiveClass[k].Get_PrimitiveTableName()))
      DropWorkingRows(database_, k, session);
  transaction.Commit();
}

void TLayer::CancelRedaction() {
  TTransaction transaction(*database_);
  for (int k = 1; k <= kTableKinds; ++k)
    if (touched_[k]) Table_Rollback(k);
  transaction.Commit();
  ClearUndo();
  for (int k = 1; k <= kTableKinds; ++k)
    if (touched_[k]) KindChanged(k);
  EndSession();
}

void TLayer::ProceedRedaction() {
  infoFile_->EndRedaction(session_);
  inRedaction_ = false;
}

void TLayer::Get_UsedQuads(TLocalArray<TQuadWindow, 0>& quads) {
  infoFile_->GetUsedQuads(inRedaction_ ? session_ : 0, quads);
}
