// The log of the rows of one register table that were added, or whose deletion was asked for,
// during a redaction of the layer; at the end of the redaction the rows whose primitive did not
// survive are deleted. Every entry is also written to the database's redaction journal, so that a
// redaction cut short by the death of the program is cleaned up at the next open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace db {
class Database;
class Table;
}  // namespace db

namespace semantic {
class RedactionJournal;
enum class LogKind : char;
}  // namespace semantic
class CSDTransactEmulator;

// One logged row: its ID, the Info of its primitive and a byte of sub-kind (the properties table
// keeps the kind of the cadastral number there; 2, a self-contained object, has no primitive).
struct TSDTransactData {
  std::int32_t ID = 0;
  std::int32_t GrId = 0;
  std::uint8_t Kind = 0;
};

// Whether the primitive of a kind (code of the layer database) with that Info exists in the layer.
using PrimitiveExists = std::function<bool(int primitiveKind, int info)>;

// What an emulator registers with: the semantic database whose redaction journal it writes and
// whose end of redaction walks its logs.
class TransactLogOwner {
public:
  virtual semantic::RedactionJournal& Journal() = 0;
  virtual void RegisterEmulator(CSDTransactEmulator* emulator) = 0;
  virtual void UnregisterEmulator(CSDTransactEmulator* emulator) = 0;
  // False while the rows added are not a redaction's (an import's, which its own transaction
  // keeps or takes back whole): their inserts are then neither logged nor journalled.
  virtual bool LogsRows() const { return true; }

protected:
  ~TransactLogOwner() = default;
};

class CSDTransactEmulator {
public:
  // Registers with the owner's redaction journal (none when owner is null: memory only). The
  // owner must outlive the emulator.
  CSDTransactEmulator(TransactLogOwner* owner, std::string table, int primitiveKind);
  virtual ~CSDTransactEmulator();
  CSDTransactEmulator(const CSDTransactEmulator&) = delete;
  CSDTransactEmulator& operator=(const CSDTransactEmulator&) = delete;

  // Appends a copy of the entry; returns its index. `durable` as RedactionJournal::append.
  int LogInsert(const TSDTransactData& entry, bool durable = true);
  int LogDelete(const TSDTransactData& entry, bool durable = true);

  // Adds a row and logs it in one transaction of `database`, the log line on disk before the
  // commit (without `durable`, written by the commit itself: that of an import's own transaction
  // around many rows), so that no committed row escapes the log. `post` writes the row and gives its entry.
  // On failure everything is rolled back and the failure passes on.
  int InsertLogged(db::Database& database, const std::function<TSDTransactData()>& post, bool durable = true);

  virtual void EndTransaction(const PrimitiveExists& exists) = 0;
  // Entries the end of a redaction passes over (the properties table: self-contained objects).
  virtual bool SkipsEntry(const TSDTransactData& entry) const { return false; }
  // Whether the row of an entry still has what it rests on: by default its primitive.
  virtual bool Survives(const TSDTransactData& entry, const PrimitiveExists& exists) {
    return exists(primitiveKind_, entry.GrId);
  }
  // Deletes the row of an entry whose primitive is gone; the properties table deletes what hangs
  // on it too. True when a row went.
  virtual bool DeleteLoggedEntry(db::Table& table, const TSDTransactData& entry) {
    return DeleteLoggedRow(table, entry);
  }

  const std::vector<TSDTransactData>& InsertLog() const { return insertLog_; }
  const std::vector<TSDTransactData>& DeleteLog() const { return deleteLog_; }
  const std::string& TableName() const { return table_; }
  int PrimitiveKind() const { return primitiveKind_; }

  // Deletes the row `entry.ID` of `table` when it still belongs to the primitive `entry.GrId`
  // (field GR_ID); true when a row went. An ID freed by a rolled-back insert may be handed out
  // again, so a logged ID alone does not name the row.
  static bool DeleteLoggedRow(db::Table& table, const TSDTransactData& entry);
  // Puts `table` on the row of the entry; false when there is none or it belongs to another
  // primitive now.
  static bool FindLoggedRow(db::Table& table, const TSDTransactData& entry);

protected:
  // The end-of-redaction walk over the insert log, then the delete log, on `table` in primary
  // order: rows of entries not skipped (SkipsEntry) that did not survive (Survives) are deleted.
  // A failure goes to `onFailure`; when that raises, the walk stops there and the log being walked
  // (and the delete log after it) keeps its entries. A log walked to its end is emptied.
  void WalkLogs(db::Table& table, const PrimitiveExists& exists,
                const std::function<void(const TSDTransactData&, const std::exception&)>& onFailure);

private:
  // How a log line goes to the journal: synced, written, or held back until the next commit.
  enum class LogWrite { Durable, Now, BeforeCommit };
  int log(std::vector<TSDTransactData>& to, semantic::LogKind kind, const TSDTransactData& entry, LogWrite write);
  void walk(std::vector<TSDTransactData>& log, semantic::LogKind kind, db::Table& table, const PrimitiveExists& exists,
            const std::function<void(const TSDTransactData&, const std::exception&)>& onFailure);

  TransactLogOwner* owner_;
  std::string table_;
  int primitiveKind_;
  std::vector<TSDTransactData> insertLog_;
  std::vector<TSDTransactData> deleteLog_;
};
