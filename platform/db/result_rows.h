// The rows of a query result, packed one after another: per row a type byte for each column, then
// the values that are not null (integers in as few bytes as hold them, texts and bytes with their
// length). A report of ten thousand rows by forty columns, most of them null, takes a tenth of the
// memory a value per cell would, and memory the system has to hand out page by page is the cost of
// a large result. Values are made when a cell is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/value.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

class ResultRows {
public:
  void reset(int columns);               // drops every row and its memory
  void append(sqlite3_stmt* statement);  // the statement's current row, every column

  int columns() const { return columns_; }
  int rows() const { return static_cast<int>(rowStart_.size()); }
  Value::Kind kind(int row, int column) const;
  Value value(int row, int column) const;
  void readInto(int row, int column, Value& into) const;  // the same, reusing the storage of `into`

private:
  void decode(int row) const;

  int columns_ = 0;
  // Rows are packed into blocks that never move once written, so that a growing result is not
  // copied over and over; a row larger than a block gets one of its own.
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;       // where the next row goes in the last block
  std::size_t blockFree_ = 0;  // bytes left there
  std::vector<const char*> rowStart_;
  std::vector<std::pair<sqlite3_value*, int>> columnValues_;  // with their types, of the row being packed
  // Where each value of the last row read begins, so that reading a whole row stays linear.
  mutable int decodedRow_ = -1;
  mutable std::vector<std::size_t> decoded_;
};

}  // namespace db
