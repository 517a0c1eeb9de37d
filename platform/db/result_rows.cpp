// Packing result rows and reading their values back.
#include "platform/db/result_rows.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/db/packed_value.h"

namespace db {

namespace {

// Packs each result row into large blocks, one tag byte per column followed by the values, and
// unpacks single cells on demand. append writes a row and notes its start; readInto has decode
// find where the row's values begin, then reads the one asked for. reset comes before the first
// append, since it sets the column count.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void ResultRows::reset(int columns) {
  blocks_.clear();
  columns_ = columns;
  next_ = nullptr;
  blockFree_ = 0;
  rowStart_.clear();
  // Otherwise row 0 of a new result could be read with the offsets of the old row 0.
  decodedRow_ = -1;
}

// Two passes over the columns: their types and sizes, then the values written straight into the
// block. The column values are read through sqlite3_value, one call into the statement a column.
void ResultRows::append(sqlite3_stmt* statement) {
  columnValues_.resize(static_cast<std::size_t>(columns_));
  // An upper bound, with 8 bytes for a number whatever its size: the row 5, NULL, 'abc' counts 3 +
  // 8 + 0 + 7 = 18 bytes here and then uses 3 + 1 + 0 + 7 = 11.
  std::size_t size = static_cast<std::size_t>(columns_);
  for (int col = 0; col < columns_; ++col) {
    sqlite3_value* v = sqlite3_column_value(statement, col);
    const int type = sqlite3_value_type(v);
    columnValues_[static_cast<std::size_t>(col)] = {v, type};
    switch (type) {
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: size += 8; break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: size += sizeof(std::uint32_t) + static_cast<std::size_t>(sqlite3_value_bytes(v)); break;
      default: break;
    }
  }
  if (size > blockFree_) {
    const std::size_t bytes = std::max(kBlockSize, size);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    next_ = blocks_.back().get();
    blockFree_ = bytes;
  }
  char* const start = next_;
  char* p = start + columns_;
  for (int col = 0; col < columns_; ++col) {
    const auto [v, type] = columnValues_[static_cast<std::size_t>(col)];
    start[col] = packed_value::pack(p, v, type);
  }
  const auto used = static_cast<std::size_t>(p - start);
  rowStart_.push_back(start);
  next_ += used;
  blockFree_ -= used;
}

// Values differ in length, so each offset follows from the values before it: 5, NULL, 'abc' gives
// 3, 4 and 4, the null taking no bytes.
void ResultRows::decode(int row) const {
  if (decodedRow_ == row) return;
  const char* base = rowStart_[static_cast<std::size_t>(row)];
  decoded_.resize(static_cast<std::size_t>(columns_));
  const char* p = base + columns_;
  for (std::size_t col = 0; col < decoded_.size(); ++col) {
    decoded_[col] = static_cast<std::size_t>(p - base);
    p = packed_value::read(base[col], p, nullptr);
  }
  decodedRow_ = row;
}

// The tag alone answers this, so scanning a column for its type decodes no row.
Value::Kind ResultRows::kind(int row, int column) const {
  using enum packed_value::Tag;
  switch (static_cast<packed_value::Tag>(rowStart_[static_cast<std::size_t>(row)][column])) {
    case Null: break;
    case Int8:
    case Int16:
    case Int32:
    case Int64: return Value::Kind::Int;
    case Double: return Value::Kind::Double;
    case Text: return Value::Kind::Text;
    case Bytes: return Value::Kind::Bytes;
  }
  return Value::Kind::Null;
}

Value ResultRows::value(int row, int column) const {
  Value v;
  readInto(row, column, v);
  return v;
}

// Row and column must be in range: nothing here checks them.
void ResultRows::readInto(int row, int column, Value& into) const {
  decode(row);
  const char* base = rowStart_[static_cast<std::size_t>(row)];
  packed_value::read(base[column], base + decoded_[static_cast<std::size_t>(column)], &into);
}

}  // namespace db
