// Prepared statements and the mapping of SQLite result codes to the engine's error codes.
#include "platform/db/statement.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include "platform/db/db_error.h"

namespace db {

// The failures of a write the engine could not make, worded as utils/write_failure.h words them;
// SQLite's own words never reach the user for them.
bool isWriteFailure(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_NOMEM;
}

int failureCode(sqlite3* db, int rc) {
  return db && (rc & 0xFF) == SQLITE_ERROR && isWriteFailure(sqlite3_errcode(db)) ? sqlite3_extended_errcode(db) : rc;
}

namespace {

write_failure::Cause causeOf(int rc, int sysErr) {
  if ((rc & 0xFF) == SQLITE_FULL) return write_failure::Cause::DiskFull;
  if ((rc & 0xFF) == SQLITE_NOMEM || rc == SQLITE_IOERR_NOMEM) return write_failure::Cause::NoMemory;
  // The errno is that of the VFS's last failed call, which need not be the write: a missing file
  // it looked for says nothing of the write, which failed for the disk.
  const write_failure::Cause cause = write_failure::CauseOf(sysErr);
  const bool saysNothing = cause == write_failure::Cause::NoFolder || cause == write_failure::Cause::Other;
  return saysNothing ? write_failure::Cause::InputOutput : cause;
}

std::string fileOf(sqlite3* db, const std::string& context) {
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  return file && *file ? std::string(file) : context;
}

// Whether the file system of the file's folder has no room for a new file: no block or no entry
// left to an ordinary user.
bool noRoomBeside(const std::string& file) {
  struct statvfs space {};
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty() || ::statvfs(folder.c_str(), &space) != 0) return false;
  return space.f_bavail == 0 || (space.f_files > 0 && space.f_favail == 0);
}

// Whether the file system of the file's folder is mounted read-only.
bool readOnlyBeside(const std::string& file) {
  struct statvfs space {};
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return !folder.empty() && ::statvfs(folder.c_str(), &space) == 0 && (space.f_flag & ST_RDONLY) != 0;
}

// The one table of the failures a user reads as a sentence naming the file and its cause, never
// as SQLite's or the C library's words: Other for those that keep the engine's code and text.
write_failure::Cause sentenceOf(int rc, int sysErr, const std::string& file) {
  using write_failure::Cause;
  if (sysErr == EMFILE || sysErr == ENFILE) return Cause::Other;  // closing tables helps (kTooManyOpenFiles)
  switch (rc & 0xFF) {
    case SQLITE_IOERR:
      if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ)
        return sysErr == ENOMEM ? Cause::NoMemory : Cause::ReadFailure;
      return causeOf(rc, sysErr);
    case SQLITE_FULL:
    case SQLITE_NOMEM: return causeOf(rc, sysErr);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Cause::Damaged;
    case SQLITE_READONLY:
      if (sysErr == EROFS || readOnlyBeside(file)) return Cause::ReadOnly;
      // SQLite opens a file read-only when the read-write open failed for any reason: one that the
      // file and its folder would let be written failed for the disk.
      if (::access(file.c_str(), W_OK) != 0 ||
          ::access(std::filesystem::path(file).parent_path().c_str(), W_OK | X_OK) != 0)
        return Cause::ReadOnlyPlace;
      return Cause::InputOutput;
    case SQLITE_PERM:
    case SQLITE_AUTH: return Cause::Denied;
    case SQLITE_CANTOPEN:
      // A file (a journal too) that could not be made for a full disk is no missing database. SQLite
      // tries a read-only open after the failed one, whose errno it keeps: the file system is asked.
      if (write_failure::CauseOf(sysErr) == Cause::DiskFull || noRoomBeside(file)) return Cause::DiskFull;
      if (sysErr == EACCES || sysErr == EPERM) return Cause::Denied;
      if (::access(file.c_str(), F_OK) != 0) return Cause::Other;  // a missing database
      if (sysErr == EROFS || readOnlyBeside(file)) return Cause::ReadOnly;
      // The file is there: it or its journal could not be opened for the disk. SQLite's read-only
      // try after the failed open keeps the errno of that try, which says nothing of the failure.
      return Cause::InputOutput;
    default: return Cause::Other;
  }
}

}  // namespace

void throwSqliteError(sqlite3* db, int given, const std::string& context) {
  const int rc = failureCode(db, given);
  const int sysErr = db ? sqlite3_system_errno(db) : 0;
  const std::string file = fileOf(db, context);
  if (const write_failure::Cause cause = sentenceOf(rc, sysErr, file); cause != write_failure::Cause::Other)
    throw DbWriteError(cause, file);
  const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const std::string where = context.empty() ? message : message + " (" + context + ")";
  int code = engine_code::kGeneral;
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) code = engine_code::kKeyViolation;
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: throwEngineError(engine_code::kLocked, file);
    case SQLITE_CANTOPEN:
      if (sysErr == EMFILE || sysErr == ENFILE) {
        code = engine_code::kTooManyOpenFiles;
        break;
      }
      // A missing file or folder: the file names it, SQLite's words add nothing.
      throwEngineError(engine_code::kNoDatabase, file);
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_NOTADB:
    case SQLITE_READONLY:  // the files the process may not open any more
      code = engine_code::kTooManyOpenFiles;
      break;
    case SQLITE_ERROR:
      if (message.rfind("no such table", 0) == 0)
        code = engine_code::kNoSuchTable;
      else if (message.rfind("no such column", 0) == 0 || message.find("already exists") != std::string::npos)
        code = engine_code::kSchema;
      break;
    default: break;
  }
  throwEngineError(code, where);
}

Statement::Statement(StatementConnection& connection, const std::string& sql, std::string context)
    : connection_(connection), db_(connection.handle()), context_(std::move(context)) {
  const char* tail = nullptr;
  const int rc =
      sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT, &stmt_, &tail);
  if (rc != SQLITE_OK) fail(rc);
  // One statement per text; a trailing ';' is allowed.
  while (tail && *tail && (*tail == ';' || std::strchr(" \t\r\n", *tail))) ++tail;
  if (!stmt_ || (tail && *tail)) {
    sqlite3_finalize(stmt_);
    throw DbError(DbErrorKind::BadArgument, "Заявката трябва да съдържа точно един оператор: " + sql);
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::fail(int rc) const {
  connection_.fail(rc, context_);
  // The interface promises never to return; an implementation that did would go on with a failed step.
  std::terminate();
}

void Statement::bind(int index, const Value& v) { bind(index, v, true); }

void Statement::bindInPlace(int index, const Value& v) { bind(index, v, false); }

void Statement::bind(int index, const Value& v, bool copy) {
  const sqlite3_destructor_type keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
  int rc = SQLITE_OK;
  switch (v.kind()) {
    case Value::Kind::Null: rc = sqlite3_bind_null(stmt_, index); break;
    case Value::Kind::Int: rc = sqlite3_bind_int64(stmt_, index, v.asInt()); break;
    case Value::Kind::Double: rc = sqlite3_bind_double(stmt_, index, v.asDouble()); break;
    case Value::Kind::Text:
      rc = v.rawText().empty()
               ? sqlite3_bind_null(stmt_, index)
               : sqlite3_bind_text(stmt_, index, v.rawText().data(), static_cast<int>(v.rawText().size()), keep);
      break;
    case Value::Kind::Bytes:
      rc = v.rawText().empty() ? sqlite3_bind_null(stmt_, index)
                               : sqlite3_bind_blob64(stmt_, index, v.rawText().data(), v.rawText().size(), keep);
      break;
  }
  if (rc != SQLITE_OK) fail(rc);
}

void Statement::bindAll(const std::vector<Value>& values, int first) {
  for (std::size_t i = 0; i < values.size(); ++i) bind(first + static_cast<int>(i), values[i]);
}

bool Statement::step() {
  connection_.checkUsable();
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const int extended = sqlite3_extended_errcode(db_);
  sqlite3_reset(stmt_);
  fail(extended ? extended : rc);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::run() {
  // A write inside a read scope's transaction (read_scope.h) ends that transaction first: a write
  // that upgrades a read transaction fails at once while another workstation writes, where a write
  // of its own waits for the busy timeout. Only a read scope leaves a deferred transaction that has
  // read and not written.
  if (!sqlite3_stmt_readonly(stmt_) && !sqlite3_get_autocommit(db_) &&
      sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_READ) {
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
  }
  while (step()) {
  }
  return sqlite3_changes(db_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

Value Statement::column(int i) const {
  Value v;
  readColumn(i, v);
  return v;
}

// Through the column's sqlite3_value: one call into the statement, where the type and then the
// value asked of the statement would be two.
void Statement::readColumn(int i, Value& into) const {
  sqlite3_value* v = sqlite3_column_value(stmt_, i);
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: into.assignInt(sqlite3_value_int64(v)); break;
    case SQLITE_FLOAT: into.assignDouble(sqlite3_value_double(v)); break;
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      into.assignText({p, static_cast<std::size_t>(sqlite3_value_bytes(v))});
      break;
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      const auto n = static_cast<std::size_t>(sqlite3_value_bytes(v));
      into.assignBytes(n ? std::string_view(p, n) : std::string_view());
      break;
    }
    default: into.assignNull();
  }
}

std::int64_t Statement::columnInt(int i) const { return sqlite3_column_int64(stmt_, i); }
bool Statement::columnIsNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

}  // namespace db
