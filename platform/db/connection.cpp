// Opening, configuring and sharing the connection of a folder; transactions and table locks.
#include "platform/db/connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>

#include "platform/db/cyrillic_collation.h"
#include "platform/db/db_error.h"
#include "platform/db/group_journals.h"
#include "platform/db/memory_temp_files.h"
#include "platform/db/statement.h"
#include "platform/db/table_schema.h"

namespace db {

namespace {

// Transaction numbers are the process's, not the connection's: what a register kept for one
// transaction must not pass for a later one on a connection opened since with the same count.
std::uint64_t nextTransactionNumber() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

int gBusyTimeout = 10000;

// Never destroyed: a connection that a static store of the program holds closes at the exit, after
// the statics of this unit, and takes itself out of the registry then.
std::map<std::string, std::weak_ptr<Connection>>& registry() {
  static auto* connections = new std::map<std::string, std::weak_ptr<Connection>>;
  return *connections;
}

std::string keyOf(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), ec);
  if (ec) p = std::filesystem::absolute(folder).lexically_normal();
  std::string key = p.string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The byte of a table in the lock file: a 40-bit FNV-1a hash of its lower-case name.
off_t lockOffset(const std::string& lowerName) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : lowerName) h = (h ^ c) * 1099511628211ull;
  return static_cast<off_t>(h & ((1ull << 40) - 1));
}

[[noreturn]] void locked(const std::string& table) { throwEngineError(engine_code::kLocked, table); }

constexpr const char* kTempInMemory = "PRAGMA temp_store=MEMORY";
constexpr const char* kTempInFiles = "PRAGMA temp_store=FILE";

}  // namespace

void Connection::setBusyTimeout(int milliseconds) { gBusyTimeout = milliseconds; }

std::shared_ptr<Connection> Connection::forFolder(const std::filesystem::path& folder) {
  const std::string key = keyOf(folder);
  auto& all = registry();
  if (auto existing = all[key].lock()) return existing;
  auto created = std::make_shared<Connection>(key);
  all[key] = created;
  return created;
}

std::vector<std::shared_ptr<Connection>> Connection::openUnder(const std::filesystem::path& folder) {
  const std::string root = keyOf(folder);
  std::vector<std::shared_ptr<Connection>> found;
  for (auto& [key, weak] : registry()) {
    auto c = weak.lock();
    if (c && (key == root || key.rfind(root + "/", 0) == 0)) found.push_back(std::move(c));
  }
  return found;
}

void Connection::schemaChangedAt(const std::filesystem::path& folder) {
  for (const auto& c : openUnder(folder))
    if (c->folder() == folder) c->schemaChanged();
}

Connection::Connection(std::filesystem::path folder) : folder_(std::move(folder)) {}

Connection::~Connection() {
  control_.clear();  // finalized before the close, which would otherwise wait for them
  const bool open = depth_ > 0 || stranded_;
  if (db_) {
    if (open) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
  if (lockFd_ >= 0) ::close(lockFd_);
  auto& all = registry();
  const auto it = all.find(folder_.string());
  if (it != all.end() && it->second.expired()) all.erase(it);
}

bool Connection::fileExists() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(file(), ec);
}

sqlite3* Connection::openFile(int flags) {
  // A commit group killed half-way is rolled back before anything of the file is read.
  group_journals::recoverAt(folder_, schemaChangedAt);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file().c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, memoryTempVfs());
  if (rc != SQLITE_OK) {
    const std::string context = file().string();
    struct Closer {
      sqlite3* db;
      ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    throwSqliteError(db, rc, context);
  }
  // SQLite opens a file read-only when its read-write open failed for any reason; a file and folder
  // that may be written failed for the disk, and a connection kept read-only would refuse every
  // write after the disk came back.
  if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(db, "main") == 1 && ::access(file().c_str(), W_OK) == 0 &&
      ::access(folder_.c_str(), W_OK | X_OK) == 0) {
    sqlite3_close_v2(db);
    throw DbWriteError(write_failure::Cause::InputOutput, file().string());
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, gBusyTimeout);
  try {
    registerTextFunctions(db);
    // A read-only folder keeps its journal mode; the default is the rollback journal anyway.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // A page cache of 32 MB. A 100 000-contour layer (about 120 MB of tables, indexes and box
    // indexes) does not fit in it, yet its import took the same time with a cache of 400 MB: more
    // buys nothing. The temporary tables of a statement stay in memory (begin() says where
    // statement journals go).
    for (const char* pragma :
         {"PRAGMA synchronous=FULL", "PRAGMA case_sensitive_like=ON", "PRAGMA cache_size=-32768", kTempInMemory}) {
      const int prc = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
      if (prc != SQLITE_OK) throwSqliteError(db, prc, file().string());
    }
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  return db;
}

sqlite3* Connection::handle() {
  if (!db_) {
    if (!fileExists()) throwEngineError(engine_code::kNoDatabase, file().string());
    db_ = openFile(SQLITE_OPEN_READWRITE);
  }
  return db_;
}

sqlite3* Connection::createHandle() {
  if (!db_) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) throwEngineError(engine_code::kNoDatabase, folder_.string());
    db_ = openFile(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  }
  return db_;
}

void Connection::execute(const std::string& sql) {
  throwIfBroken();
  endRead();
  const int rc = sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(sqlite3_extended_errcode(db_), folder_.string());
}

std::shared_ptr<const TableSchema> Connection::schema(std::string_view table) {
  if (!db_ && !fileExists()) return nullptr;
  auto& version = control_["PRAGMA schema_version"];
  if (!version) version = std::make_unique<Statement>(*this, "PRAGMA schema_version", folder_.string());
  std::int64_t v = 0;
  {
    StatementUse use(*version);
    version->step();
    v = version->columnInt(0);
  }
  if (v != schemaVersion_) schemas_.clear(), schemaVersion_ = v;
  const std::string key = lower(table);
  auto it = schemas_.find(key);
  if (it == schemas_.end()) it = schemas_.emplace(key, readTableSchema(*this, table)).first;
  return it->second;
}

void Connection::schemaChanged() {
  schemas_.clear();
  schemaVersion_ = -1;
  noteWrite();
}

void Connection::runControl(const std::string& sql) {
  auto& slot = control_[sql];
  if (!slot) slot = std::make_unique<Statement>(*this, sql, folder_.string());
  StatementUse use(*slot);
  slot->run();
}

void Connection::begin() {
  if (depth_ > 0) {
    throwIfBroken();
    runControl("SAVEPOINT trv_" + std::to_string(depth_));
    ++depth_;
    return;
  }
  // Rows read before the transaction may have been changed by another workstation since; a read
  // transaction cannot become a write one that waits for other workstations' locks.
  endRead(), noteWrite();
  // A write transaction takes the kind of its statement journal from temp_store at its start.
  // SQLite's in-memory kind is walked from its start whenever a statement inside a savepoint ends,
  // so that in a long savepoint every write would cost in proportion to all the pages it changed;
  // the file kind spills into the memory files of the VFS, which cost nothing of the kind.
  // Temporary tables stay in memory: on files each statement that sorts would set up a page cache.
  runControl(kTempInFiles);
  try {
    runControl("BEGIN IMMEDIATE");
  } catch (...) {
    runControl(kTempInMemory);
    throw;
  }
  ++depth_;
  transactions_ = nextTransactionNumber();
  try {
    runControl(kTempInMemory);
  } catch (...) {
    // A transaction this call cannot hand over is taken back, not left open behind depth 0.
    --depth_;
    clearBroken();
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(db_)) {
      markBroken(std::current_exception(), 0);
      stranded_ = true;
    }
    throw;
  }
}

void Connection::setBeforeCommit(const void* owner, std::function<void()> work) {
  if (work)
    beforeCommit_[owner] = std::move(work);
  else
    beforeCommit_.erase(owner);
}

void Connection::commit() {
  if (depth_ == 0) throw DbError(DbErrorKind::WrongState, "Няма започната транзакция");
  throwIfBroken();
  if (depth_ == 1)
    for (const auto& [owner, work] : beforeCommit_) work();
  runControl(depth_ == 1 ? "COMMIT" : "RELEASE trv_" + std::to_string(depth_ - 1));
  --depth_;
}

void Connection::rollback() {
  if (depth_ == 0) throw DbError(DbErrorKind::WrongState, "Няма започната транзакция");
  // Cursors re-read at their next positioning, whatever the outcome.
  noteWrite();
  schemas_.clear(), schemaVersion_ = -1;
  const int level = depth_--;
  // SQLite may have ended the whole transaction already (e.g. after a full disk): then no level of
  // it has anything left to undo. The statements of the layer are not used here: a broken
  // connection refuses them.
  int rc = SQLITE_OK;
  if (db_ && !sqlite3_get_autocommit(db_)) {
    const std::string sp = "trv_" + std::to_string(level - 1);
    const std::string sql = level == 1 ? std::string("ROLLBACK") : "ROLLBACK TO " + sp + "; RELEASE " + sp;
    rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  if (broken_ && !stranded_ && level <= brokenDepth_) clearBroken();
  if (rc == SQLITE_OK) return;
  try {
    throwSqliteError(db_, sqlite3_extended_errcode(db_), folder_.string());
  } catch (...) {
    // What is left of the transaction is unknown: the outer levels stay broken until theirs, and
    // a transaction SQLite still holds after the outermost is rolled back again before any use.
    if (depth_ > 0 && !broken_) markBroken(std::current_exception(), 1);
    if (depth_ == 0 && !sqlite3_get_autocommit(db_)) {
      markBroken(std::current_exception(), 0);
      stranded_ = true;
    }
    throw;
  }
}

void Connection::throwIfBroken() {
  recover();
  if (stranded_ && sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK) {
    stranded_ = false;
    clearBroken();
  }
  if (broken_) std::rethrow_exception(broken_);
}

void Connection::recover() {
  if (recover_) {
    recover_ = false;
    try {
      group_journals::recoverAt(folder_, schemaChangedAt);
      // The read that makes SQLite roll the hot journal back.
      if (db_ && depth_ == 0 && !reading_ &&
          sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqliteError(db_, sqlite3_extended_errcode(db_), folder_.string());
    } catch (...) {
      recover_ = true;
      throw;
    }
    schemaChanged();
  }
}

void Connection::recoverBeforeUse() { recover_ = true; }

void Connection::fail(int rc, const std::string& context) {
  const int code = failureCode(db_, rc);
  try {
    throwSqliteError(db_, code, context);
  } catch (const DbWriteError&) {
    noteFailure(true, std::current_exception());
    throw;
  } catch (...) {
    noteFailure(isWriteFailure(code), std::current_exception());
    throw;
  }
}

void Connection::noteFailure(bool writeFailure, const std::exception_ptr& error) noexcept {
  if (!db_ || depth_ == 0 || broken_) return;
  // A write that failed for the disk or memory breaks the whole transaction even where SQLite
  // took back only the statement: what follows would be kept without the row that failed.
  if (sqlite3_get_autocommit(db_) != 0 || writeFailure) markBroken(error, 1);
}

void Connection::markBroken(std::exception_ptr error, int depth) noexcept {
  broken_ = std::move(error);
  brokenDepth_ = depth;
}

void Connection::clearBroken() noexcept {
  stranded_ = false;
  broken_ = nullptr;
  brokenDepth_ = 0;
}

bool Connection::beginRead() {
  if (depth_ > 0 || reading_ || (!db_ && !fileExists())) return false;
  runControl("BEGIN DEFERRED");
  reading_ = true;
  transactions_ = nextTransactionNumber();
  try {
    runControl("PRAGMA schema_version");
  } catch (...) {
    endRead();
    throw;
  }
  return true;
}

std::uint64_t Connection::transactionNumber() const {
  // SQLite ends a transaction by itself after some failures (a full disk): from there each
  // statement is a transaction of its own.
  const bool open = (depth_ > 0 || reading_) && db_ && !sqlite3_get_autocommit(db_);
  return open ? transactions_ : 0;
}

void Connection::endRead() noexcept {
  if (!reading_) return;
  reading_ = false;
  // A write inside the scope may have ended the transaction already (Statement::run).
  if (sqlite3_get_autocommit(db_)) return;
  try {
    runControl("COMMIT");
  } catch (...) {
    // Nothing was written: only the shared lock is left to drop.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

int Connection::lockFile() {
  if (lockFd_ < 0) {
    const std::string path = (folder_ / "tables.lock").string();
    lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A read-only program folder: shared opens go on without a lock, exclusive ones fail.
    if (lockFd_ < 0) lockFd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  return lockFd_;
}

bool Connection::setLock(const std::string& lowerName, short type) {
  const int fd = lockFile();
  if (fd < 0) return type != F_WRLCK;
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = lockOffset(lowerName);
  lock.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  // A lock file we may only read cannot hold a read lock either: let shared opens go on.
  return errno == EBADF && type == F_RDLCK;
}

void Connection::acquireTable(const std::string& table, bool exclusive) {
  const std::string key = lower(table);
  TableLock& held = locks_[key];
  if (held.exclusive || (exclusive && held.shared > 0)) locked(table);
  if (exclusive) {
    if (!setLock(key, F_WRLCK)) locked(table);
    held.exclusive = true;
  } else {
    if (held.shared == 0 && !setLock(key, F_RDLCK)) {
      locks_.erase(key);
      locked(table);
    }
    ++held.shared;
  }
}

void Connection::releaseTable(const std::string& table, bool exclusive) {
  const auto it = locks_.find(lower(table));
  if (it == locks_.end()) return;
  if (exclusive)
    it->second.exclusive = false;
  else if (it->second.shared > 0)
    --it->second.shared;
  if (!it->second.exclusive && it->second.shared == 0) {
    setLock(it->first, F_UNLCK);
    locks_.erase(it);
  }
}

void Connection::checkReplaceable(const std::string& table) {
  const std::string key = lower(table);
  const auto it = locks_.find(key);
  if (it != locks_.end()) {
    if (it->second.shared > 0) locked(table);
    return;  // held exclusively by this process
  }
  if (lockFile() < 0) return;
  if (!setLock(key, F_WRLCK)) locked(table);
  setLock(key, F_UNLCK);
}

}  // namespace db
