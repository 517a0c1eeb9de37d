// The next free code of a register whose rows are numbered by a code column (streets, localities,
// issuers of documents). There is one counter per table of a database folder, shared by every
// module of the process that hands out codes there, so two modules never give out the same code.
// Between processes (workstations sharing the folder) the table's unique index on (EKATTE, code)
// decides: a code another one took meanwhile fails the insert with a key violation, and
// InsertWithNextCode reads the table again and takes the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace db {
class Database;
}

namespace semantic {

class NextCodeCounter {
public:
  // The counter of `column` of `table` in the folder of `database`; made at first use.
  static NextCodeCounter& Of(db::Database& database, const std::string& table, const std::string& column);

  // The largest code of the table plus 1 on first use and after Reset, else the last code plus 1.
  std::int32_t Next(db::Database& database);
  // The next call reads the table again (after a row was written by any other way).
  void Reset() { last_ = 0; }
  // Counting goes on from `code` (the code handed out last).
  void ContinueFrom(std::int32_t code) { last_ = code; }

  // Posts a row with the next free code: `post(code)` writes and posts it and gives the row's ID
  // (it must leave nothing pending when it fails). A key violation makes it read the table again and
  // try the following code; other failures pass on. Counting goes on from the code posted.
  std::int32_t InsertWithNextCode(db::Database& database, const std::function<std::int32_t(std::int32_t code)>& post);

private:
  NextCodeCounter(std::string table, std::string column);
  std::int32_t largestCode(db::Database& database) const;

  std::string table_;
  std::string column_;
  std::int32_t last_ = 0;  // 0: not read yet
};

}  // namespace semantic
