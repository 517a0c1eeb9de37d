// The errors of the table layer. DbError is a misuse or a value the layer refuses (a required field
// left empty, a number out of range, an unknown field, a wrong state); DbEngineError is a failure of
// the storage engine, with numbered entries in the desktop engine's style (code = category * 256 +
// sub-code), so that callers keep telling a key violation (9729) or "too many open files" apart.
#pragma once

#include <string>
#include <vector>

#include "utils/exception.h"
#include "utils/write_failure.h"

namespace db {

// Codes of the engine entries; the first two are the ones callers test for.
namespace engine_code {
inline constexpr int kKeyViolation = 9729;       // category 38, sub-code 1
inline constexpr int kTooManyOpenFiles = 11012;  // category 43, sub-code 4
inline constexpr int kLocked = 10241;            // busy beyond the timeout, or open exclusively elsewhere
inline constexpr int kNoDatabase = 8449;         // the folder or its table file is missing
inline constexpr int kNoSuchTable = 8450;
inline constexpr int kSchema = 8451;  // unknown field or index in a definition, bad definition
inline constexpr int kReadOnlyDatabase = 8452;
inline constexpr int kIo = 8453;       // disk full, corrupt file, other input/output failure
inline constexpr int kGeneral = 8454;  // any other engine failure
}  // namespace engine_code

// Non-engine failures, so that callers can tell them apart without parsing texts.
enum class DbErrorKind {
  RequiredField,  // a required field is empty at post
  OutOfRange,     // a number outside its field type
  UnknownField,
  UnknownIndex,
  WrongState,  // e.g. a setter outside edit/insert, navigation on a closed data set
  ReadOnly,
  NotANumber,  // text that does not read as a number
  FilterSyntax,
  BadArgument,
  NoBookmark,  // goto a row that no longer exists
};

class DbError : public Exception {
public:
  DbError(DbErrorKind kind, std::string message) : Exception(std::move(message)), kind_(kind) {}
  DbErrorKind kind() const { return kind_; }

protected:
  struct EngineTag {};
  DbError(EngineTag, std::string message, int code) : Exception(std::move(message), code) {}

private:
  DbErrorKind kind_ = DbErrorKind::BadArgument;
};

struct EngineEntry {
  int code = 0;
  std::string text;     // our text of the code
  std::string context;  // SQLite's message, table or file name
  int category() const { return code >> 8; }
  int subCode() const { return code & 0xFF; }
};

// The help context is the first entry's code.
class DbEngineError : public DbError {
public:
  explicit DbEngineError(std::vector<EngineEntry> entries);
  const std::vector<EngineEntry>& entries() const { return entries_; }
  int firstCode() const { return entries_.empty() ? 0 : entries_.front().code; }

private:
  std::vector<EngineEntry> entries_;
};

// A duplicate on the primary or a unique index (code 9729); the table is left unchanged.
class DbKeyViolation : public DbEngineError {
public:
  explicit DbKeyViolation(std::string context);
};

// A write the engine could not make (a full disk, an input/output failure, a refused or read-only
// file, memory run out): code kIo in its one entry, whose text is the sentence of
// utils/write_failure.h naming the file, never the engine's own words; no help context, so that
// handlers that word a numbered error by its code keep the sentence. A transaction it happens in is broken until
// rolled back (connection.h).
class DbWriteError : public DbEngineError {
public:
  DbWriteError(write_failure::Cause cause, const std::string& file);
  write_failure::Cause cause() const { return cause_; }

private:
  write_failure::Cause cause_;
};

// Throws the engine error of one entry with our text for the code (DbKeyViolation for 9729).
[[noreturn]] void throwEngineError(int code, std::string context);

}  // namespace db
