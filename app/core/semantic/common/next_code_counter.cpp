// The shared next-code counters of the numbered registers.
#include "app/core/semantic/common/next_code_counter.h"

#include <filesystem>
#include <map>
#include <memory>

#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace semantic {
namespace {

// Another workstation may take a code between our read and our post many times in a row only
// while it adds rows as fast as we do; each retry reads its latest code, so few are ever needed.
constexpr int kMaxAttempts = 1000;

using CounterKey = std::pair<std::string, std::string>;  // folder, table in upper case

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

NextCodeCounter::NextCodeCounter(std::string table, std::string column)
    : table_(std::move(table)), column_(std::move(column)) {}

NextCodeCounter& NextCodeCounter::Of(db::Database& database, const std::string& table, const std::string& column) {
  // The counters live as long as the process: a module made later for the same folder counts on.
  static std::map<CounterKey, std::unique_ptr<NextCodeCounter>> counters;
  const std::string folder = std::filesystem::weakly_canonical(database.folder()).string();
  auto& counter = counters[{folder, upper(table)}];
  if (!counter) counter.reset(new NextCodeCounter(table, column));
  return *counter;
}

std::int32_t NextCodeCounter::largestCode(db::Database& database) const {
  // Table and column names are program constants.
  db::Query q(database.shared_from_this(), "SELECT MAX(" + column_ + ") AS MaxCode FROM " + table_);
  q.open();
  return static_cast<std::int32_t>(q.field(0).asInt());
}

std::int32_t NextCodeCounter::Next(db::Database& database) {
  if (last_ == 0) last_ = largestCode(database);
  return ++last_;
}

std::int32_t NextCodeCounter::InsertWithNextCode(db::Database& database,
                                                 const std::function<std::int32_t(std::int32_t code)>& post) {
  for (int attempt = 1;; ++attempt) {
    const std::int32_t code = Next(database);
    try {
      const std::int32_t id = post(code);
      ContinueFrom(code);
      return id;
    } catch (const std::exception& error) {
      if (!isKeyViolation(error) || attempt == kMaxAttempts) throw;
      Reset();
    }
  }
}

}  // namespace semantic
