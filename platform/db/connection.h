// The one SQLite connection of the process on a database folder, shared by every handle on that
// folder: rollback journal, synchronous=FULL and a busy timeout (workstations share map folders over
// the network, which WAL does not allow), our collations and case functions, the transaction depth,
// the cached table structures and the table locks of exclusive opens.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/statement.h"

struct sqlite3;

namespace db {

struct TableSchema;

class Connection final : public StatementConnection {
public:
  static std::shared_ptr<Connection> forFolder(const std::filesystem::path& folder);
  // The connections of the process whose folder is `folder` or lies under it.
  static std::vector<std::shared_ptr<Connection>> openUnder(const std::filesystem::path& folder);
  // Every connection of the process on exactly that folder re-reads its schema.
  static void schemaChangedAt(const std::filesystem::path& folder);
  static void setBusyTimeout(int milliseconds);  // for connections opened afterwards

  explicit Connection(std::filesystem::path folder);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path file() const { return folder_ / "tables.sqlite"; }
  bool fileExists() const;
  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() override;            // opens the existing table file; kNoDatabase when it is missing
  sqlite3* createHandle();               // creates the table file in an existing folder
  void execute(const std::string& sql);  // a statement without values

  // Bumped by every write of this process, so cursors drop rows read before it.
  std::uint64_t writeStamp() const { return writeStamp_; }
  void noteWrite() { ++writeStamp_; }

  // The structure of a table, re-read after any schema change, also by another process; nullptr
  // when the table does not exist.
  std::shared_ptr<const TableSchema> schema(std::string_view table);
  void schemaChanged();

  void begin();
  void commit();
  void rollback();
  int transactionDepth() const { return depth_; }
  // A transaction SQLite ended by itself (after a full disk, an input/output failure, memory run
  // out, ...) or in which a write of that kind failed, inside a savepoint too, is broken until its
  // owner's rollback of the outermost level: every statement, savepoint and commit on the
  // connection fails with the first error, so that nothing runs in autocommit behind the caller's
  // back and no row after the failure is kept.
  // A rollback that itself failed (for memory, for the disk) leaves SQLite's transaction behind:
  // the connection stays broken and tries the rollback again before each statement.
  bool broken() const { return static_cast<bool>(broken_); }
  void throwIfBroken();
  // Asked by every statement before it steps: throwIfBroken, at the cost of a test while nothing
  // failed.
  void checkUsable() override {
    if (unusable()) throwIfBroken();
  }
  // Raises the error of a failed call on the handle (throwSqliteError, statement.h) and tells the
  // open transaction of it: a failure after which SQLite ended the transaction, or a write the disk
  // or memory refused, breaks it.
  [[noreturn]] void fail(int rc, const std::string& context) override;
  // A commit group took back this folder's commit: the journal it made hot again is rolled back
  // before the connection's next use, also where the disk failed the first try.
  void recoverBeforeUse();
  // That rollback now when it waits (a transaction still open leaves it to SQLite's next read of the
  // hot journal); throws, and keeps waiting, where the disk fails it.
  void recover();
  // Work to finish before the outermost commit makes this connection's writes durable (the lines
  // a redaction log holds back), one per owner; null work removes the owner's. A failure of the
  // work fails the commit, whose transaction stays open for the caller's rollback.
  void setBeforeCommit(const void* owner, std::function<void()> work);
  // The read transaction of a read scope (read_scope.h): BEGIN DEFERRED and a first read, which
  // takes the file's shared lock, only when no transaction is open; true when this call began it.
  // endRead ends it, and nothing when a write ended it already.
  bool beginRead();
  void endRead() noexcept;
  // The number of the open outermost transaction (of a write or of a read scope), 0 when none is
  // open. Another workstation's commit shows to this connection only between two transactions, so
  // what one of them read stays true while its number is the same.
  std::uint64_t transactionNumber() const;

  // Shared locks for opens, exclusive ones for exclusive opens, held across processes by
  // open-file-description locks on a side file, one byte per table. kLocked when refused.
  void acquireTable(const std::string& table, bool exclusive);
  void releaseTable(const std::string& table, bool exclusive);
  // Fails with kLocked while any cursor (of any process) other than this process's exclusive
  // one has the table open; used before a table is dropped or replaced.
  void checkReplaceable(const std::string& table);

private:
  void noteFailure(bool writeFailure, const std::exception_ptr& error) noexcept;
  void markBroken(std::exception_ptr error, int depth) noexcept;
  void clearBroken() noexcept;
  bool unusable() const { return broken_ || stranded_ || recover_; }
  sqlite3* openFile(int flags);
  // BEGIN, COMMIT and the savepoints of each depth, prepared once: one operation of the layer opens
  // and ends several of them. The schema version query, asked at every open, is kept there too.
  void runControl(const std::string& sql);
  int lockFile();
  bool setLock(const std::string& table, short type);

  std::filesystem::path folder_;
  sqlite3* db_ = nullptr;
  std::uint64_t writeStamp_ = 0;
  std::int64_t schemaVersion_ = -1;
  std::map<std::string, std::shared_ptr<const TableSchema>> schemas_;
  std::map<std::string, std::unique_ptr<Statement>> control_;
  int depth_ = 0;
  std::exception_ptr broken_;       // the first error of a broken transaction
  int brokenDepth_ = 0;             // the level whose rollback mends it: 1, or 0 while stranded
  bool stranded_ = false;           // SQLite holds a transaction whose rollback failed
  bool recover_ = false;            // a group's taking back waits for the next use
  bool reading_ = false;            // a read scope's transaction was begun and not ended through endRead
  std::uint64_t transactions_ = 0;  // the process's number of the last outermost transaction begun
  int lockFd_ = -1;
  struct TableLock {
    int shared = 0;
    bool exclusive = false;
  };
  std::map<std::string, TableLock> locks_;
  std::map<const void*, std::function<void()>> beforeCommit_;
};

}  // namespace db
