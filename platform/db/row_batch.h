// The rows a table cursor reads ahead, packed one after another in one buffer that the cursor keeps
// from batch to batch: per row the row id, then per field a type byte and the value (integers in as
// few bytes as hold them). A batch of two thousand rows then stays in the processor's cache, where
// a value object per field would take seven times the memory, and rows are written and read back in
// one pass each.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/value.h"

struct sqlite3_stmt;

namespace db {

class RowBatch {
public:
  void clear();
  int rows() const { return static_cast<int>(starts_.size()); }
  // The statement's current row: column 0 is the row id, columns 1..fields the fields.
  void append(sqlite3_stmt* statement, int fields);
  // The fields of row `row` go to values[positions[i]], in the order they were appended; returns
  // the row id.
  std::int64_t read(int row, const std::vector<int>& positions, Value* values) const;

private:
  char* reserve(char* at, std::size_t bytes);  // room for `bytes` more from `at`; where `at` is now

  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0, used_ = 0;
  std::vector<std::size_t> starts_;
};

}  // namespace db
