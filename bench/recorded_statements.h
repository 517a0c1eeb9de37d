// The raw-SQLite anchor of an operation of the table layer: the statements the operation runs,
// recorded with their bound values while it runs once, then prepared once on the same connection,
// bound the same (literals in the text would give SQLite other plans) and run by plain SQLite calls
// inside one read transaction, every column of every row read. What the operation costs above that
// is the layer's own: locking, preparing, building and copying.
#pragma once

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class RecordedStatements {
public:
  // Runs `work` once on the connection `db` and keeps the statements it steps, with their values;
  // the transaction control of the layer (its read transaction's first read too) is left out, the
  // anchor has its own.
  template <class Work>
  RecordedStatements(sqlite3* db, Work&& work) : db_(db) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &RecordedStatements::Trace, this);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    for (const auto& [sql, expanded] : texts_) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) std::abort();
      BindAsExpanded(s, sql, expanded);
      statements_.push_back(s);
    }
    begin_ = Prepare("BEGIN");
    commit_ = Prepare("COMMIT");
  }
  ~RecordedStatements() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
  }
  RecordedStatements(const RecordedStatements&) = delete;
  RecordedStatements& operator=(const RecordedStatements&) = delete;

  int count() const { return static_cast<int>(statements_.size()); }

  // A value bound to a statement: null, an integer, a double, a text or bytes.
  struct Bound {
    enum class Kind { Null, Int, Double, Text, Bytes } kind = Kind::Null;
    long long whole = 0;
    double real = 0;
    std::string bytes;
  };
  // SQLite has no call that gives a statement's bound values back: they are read from its
  // expanded text, where each '?' of the text stands as a literal (NULL, a number, a quoted text or
  // x'..' bytes; a double always with its point or exponent).
  static std::vector<Bound> ValuesOfExpanded(const std::string& sql, const std::string& expanded) {
    std::vector<Bound> values;
    std::size_t j = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
      if (sql[i] == '\'' || sql[i] == '"') {  // quoted in both alike
        const char quote = sql[i];
        std::size_t end = sql.find(quote, i + 1);
        while (end + 1 < sql.size() && sql[end + 1] == quote) end = sql.find(quote, end + 2);
        j += end - i, i = end;
        ++j;
        continue;
      }
      if (sql[i] != '?') {
        ++j;
        continue;
      }
      while (i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) ++i;
      Bound& v = values.emplace_back();
      const char* at = expanded.c_str() + j;
      if (std::strncmp(at, "NULL", 4) == 0) {
        j += 4;
      } else if (*at == '\'' || (at[0] == 'x' && at[1] == '\'')) {
        const bool bytes = *at == 'x';
        std::string value;
        std::size_t k = j + (bytes ? 2 : 1);
        for (; k < expanded.size(); ++k) {
          if (expanded[k] == '\'' && (k + 1 >= expanded.size() || expanded[k + 1] != '\'')) break;
          if (expanded[k] == '\'') ++k;
          value += expanded[k];
        }
        j = k + 1;
        if (bytes) {
          v.kind = Bound::Kind::Bytes;
          for (std::size_t h = 0; h + 1 < value.size(); h += 2)
            v.bytes += static_cast<char>(std::stoi(value.substr(h, 2), nullptr, 16));
        } else {
          v.kind = Bound::Kind::Text;
          v.bytes = std::move(value);
        }
      } else {
        char* end = nullptr;
        v.whole = std::strtoll(at, &end, 10);
        v.kind = Bound::Kind::Int;
        if (*end == '.' || *end == 'e' || *end == 'E') v.kind = Bound::Kind::Double, v.real = std::strtod(at, &end);
        j += static_cast<std::size_t>(end - at);
      }
    }
    return values;
  }
  static void Bind(sqlite3_stmt* s, const std::vector<Bound>& values) {
    for (int index = 1; const Bound& v : values) {
      switch (v.kind) {
        case Bound::Kind::Null: sqlite3_bind_null(s, index); break;
        case Bound::Kind::Int: sqlite3_bind_int64(s, index, v.whole); break;
        case Bound::Kind::Double: sqlite3_bind_double(s, index, v.real); break;
        case Bound::Kind::Text:
          sqlite3_bind_text(s, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
          break;
        case Bound::Kind::Bytes:
          sqlite3_bind_blob(s, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
          break;
      }
      ++index;
    }
  }
  // As the layer reads a column: by its type, texts and blobs by their bytes.
  static double Read(sqlite3_stmt* s, int i) {
    sqlite3_value* v = sqlite3_column_value(s, i);
    switch (sqlite3_value_type(v)) {
      case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
      case SQLITE_FLOAT: return sqlite3_value_double(v);
      case SQLITE_TEXT: return static_cast<double>(sqlite3_value_text(v)[0] + sqlite3_value_bytes(v));
      case SQLITE_BLOB: return static_cast<double>(sqlite3_value_bytes(v));
      default: return 0;
    }
  }

  // The statements in one read transaction; returns a sum of what was read.
  double run() const {
    Step(begin_);
    double sum = 0;
    for (sqlite3_stmt* s : statements_) {
      while (sqlite3_step(s) == SQLITE_ROW)
        for (int i = 0, n = sqlite3_column_count(s); i < n; ++i) sum += Read(s, i);
      sqlite3_reset(s);
    }
    Step(commit_);
    return sum;
  }

private:
  static int Trace(unsigned, void* self, void* statement, void*) {
    auto* me = static_cast<RecordedStatements*>(self);
    auto* s = static_cast<sqlite3_stmt*>(statement);
    const std::string text = sqlite3_sql(s);
    for (const char* control : {"BEGIN", "COMMIT", "SAVEPOINT", "RELEASE", "ROLLBACK", "PRAGMA schema_version", "--"})
      if (text.rfind(control, 0) == 0) return 0;
    char* expanded = sqlite3_expanded_sql(s);
    me->texts_.emplace_back(text, expanded);
    sqlite3_free(expanded);
    return 0;
  }
  static void BindAsExpanded(sqlite3_stmt* s, const std::string& sql, const std::string& expanded) {
    Bind(s, ValuesOfExpanded(sql, expanded));
  }
  sqlite3_stmt* Prepare(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
    return s;
  }
  static void Step(sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) std::abort();
    sqlite3_reset(s);
  }
  sqlite3* db_;
  std::vector<std::pair<std::string, std::string>> texts_;  // as prepared, and with the values put in
  std::vector<sqlite3_stmt*> statements_;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
};
