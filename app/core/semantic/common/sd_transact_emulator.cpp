// The redaction log of a register table and its end-of-redaction walk.
#include "app/core/semantic/common/sd_transact_emulator.h"

#include "app/core/semantic/common/redaction_journal.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

// Keeps the inserts and the deletions asked for in two lists, mirrored in the owner's journal when
// there is an owner. LogInsert, LogDelete and InsertLogged all meet in log(); WalkLogs later goes
// through both lists, has the rows that did not survive deleted and empties the lists. The owner
// is called at both ends of this object's life, to register and to unregister it.
CSDTransactEmulator::CSDTransactEmulator(TransactLogOwner* owner, std::string table, int primitiveKind)
    : owner_(owner), table_(std::move(table)), primitiveKind_(primitiveKind) {
  if (owner_ != nullptr) owner_->RegisterEmulator(this);
}

CSDTransactEmulator::~CSDTransactEmulator() {
  if (owner_ != nullptr) owner_->UnregisterEmulator(this);
}

int CSDTransactEmulator::log(std::vector<TSDTransactData>& to, semantic::LogKind kind, const TSDTransactData& entry,
                             LogWrite write) {
  // Only inserts can be declined, with -1 as the index; a deletion is logged whatever LogsRows
  // says.
  if (kind == semantic::LogKind::Insert && owner_ != nullptr && !owner_->LogsRows()) return -1;
  // On disk first: an entry that only memory knows is lost with the process.
  if (owner_ != nullptr) {
    const semantic::JournalEntry line{kind, table_, entry.ID, entry.GrId, entry.Kind};
    if (write == LogWrite::BeforeCommit)
      owner_->Journal().appendBeforeCommit(line);
    else
      owner_->Journal().append(line, write == LogWrite::Durable);
  }
  // Reached only when the journal took the line, so a failed write leaves the list unchanged. The
  // first entry gets index 0.
  to.push_back(entry);
  return static_cast<int>(to.size()) - 1;
}

int CSDTransactEmulator::LogInsert(const TSDTransactData& entry, bool durable) {
  return log(insertLog_, semantic::LogKind::Insert, entry, durable ? LogWrite::Durable : LogWrite::Now);
}

int CSDTransactEmulator::LogDelete(const TSDTransactData& entry, bool durable) {
  return log(deleteLog_, semantic::LogKind::Delete, entry, durable ? LogWrite::Durable : LogWrite::Now);
}

int CSDTransactEmulator::InsertLogged(db::Database& database, const std::function<TSDTransactData()>& post,
                                      bool durable) {
  // Outside the try: when begin itself fails there is nothing to roll back.
  database.begin();
  // Stays -1 until an entry is in the list, and also when log() declines it, so the handler
  // removes only an entry that this call added.
  int index = -1;
  try {
    const TSDTransactData entry = post();
    // Without a disk sync the line may wait for the commit of the row, which writes it first.
    index = log(insertLog_, semantic::LogKind::Insert, entry, durable ? LogWrite::Durable : LogWrite::BeforeCommit);
    database.commit();
    return index;
  } catch (...) {
    // The journal line stays; DeleteLoggedRow finds no row of that primitive under the ID.
    if (index >= 0) insertLog_.pop_back();
    database.rollback();
    throw;
  }
}

bool CSDTransactEmulator::FindLoggedRow(db::Table& table, const TSDTransactData& entry) {
  // The field is read only once the key has put the table on a row. With ID 7 logged for primitive
  // 40 and since reused for primitive 52, this gives false and the new row stays.
  return table.findKey({entry.ID}) && table.fieldByName("GR_ID").asInt() == entry.GrId;
}

bool CSDTransactEmulator::DeleteLoggedRow(db::Table& table, const TSDTransactData& entry) {
  if (!FindLoggedRow(table, entry)) return false;
  table.deleteRow();
  return true;
}

void CSDTransactEmulator::walk(std::vector<TSDTransactData>& log, semantic::LogKind kind, db::Table& table,
                               const PrimitiveExists& exists,
                               const std::function<void(const TSDTransactData&, const std::exception&)>& onFailure) {
  for (const TSDTransactData& entry : log) {
    if (SkipsEntry(entry)) continue;
    try {
      if (!Survives(entry, exists)) DeleteLoggedEntry(table, entry);
    } catch (const std::exception& error) {
      // A failure may leave the table in the middle of an edit; cancelling it lets the next entry
      // search again.
      if (table.state() != db::DataSetState::Browse && table.isOpen()) table.cancel();
      onFailure(entry, error);
    }
  }
  // Entries whose failure was reported without raising are dropped too: they are not tried again.
  log.clear();
  log.shrink_to_fit();
  if (owner_ != nullptr) owner_->Journal().cleared(kind, table_);
}

void CSDTransactEmulator::WalkLogs(
    db::Table& table, const PrimitiveExists& exists,
    const std::function<void(const TSDTransactData&, const std::exception&)>& onFailure) {
  // FindLoggedRow searches by ID, so the primary order must be set before either walk.
  table.setIndexName("");
  walk(insertLog_, semantic::LogKind::Insert, table, exists, onFailure);
  walk(deleteLog_, semantic::LogKind::Delete, table, exists, onFailure);
}
