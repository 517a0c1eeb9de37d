// Packing the rows a cursor reads ahead and reading them back.
#include "platform/db/row_batch.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "platform/db/packed_value.h"

namespace db {

namespace {

// Packs rows into one growing buffer: the row id, then a tag and a value per field. append writes
// at the end and read walks a row from its start; starts_ holds offsets, not pointers, because
// reserve may move the buffer. clear keeps the buffer for the next batch.
constexpr std::size_t kFirstCapacity = 64 * 1024;
using packed_value::kMostPerNumber;

}  // namespace

void RowBatch::clear() {
  used_ = 0;
  starts_.clear();
}

// Growth copies only what lies before `at` and frees the old buffer, so callers must go on from
// the returned pointer.
char* RowBatch::reserve(char* at, std::size_t bytes) {
  const auto offset = static_cast<std::size_t>(at - data_.get());
  if (offset + bytes <= capacity_) return at;
  const std::size_t capacity = std::max({kFirstCapacity, 2 * capacity_, offset + bytes});
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (offset > 0) std::memcpy(data.get(), data_.get(), offset);
  data_ = std::move(data);
  capacity_ = capacity;
  return data_.get() + offset;
}

// One pass: room for a row of numbers is made first, a text or bytes value makes its own.
void RowBatch::append(sqlite3_stmt* statement, int fields) {
  starts_.push_back(used_);
  char* p = reserve(data_.get() + used_, sizeof(std::int64_t) + kMostPerNumber * static_cast<std::size_t>(fields));
  packed_value::put(p, static_cast<std::int64_t>(sqlite3_column_int64(statement, 0)));
  for (int col = 1; col <= fields; ++col) {
    sqlite3_value* v = sqlite3_column_value(statement, col);
    const int type = sqlite3_value_type(v);
    // The request includes room for the numbers still to come: a text of 100 bytes in field 2 of 3
    // asks for 1 + 4 + 100 + 9 = 114, so a number never needs a check.
    if (type == SQLITE_TEXT || type == SQLITE_BLOB)
      p = reserve(p, 1 + sizeof(std::uint32_t) + static_cast<std::size_t>(sqlite3_value_bytes(v)) +
                         kMostPerNumber * static_cast<std::size_t>(fields - col));
    char* const tag = p++;
    *tag = packed_value::pack(p, v, type);
  }
  used_ = static_cast<std::size_t>(p - data_.get());
}

std::int64_t RowBatch::read(int row, const std::vector<int>& positions, Value* values) const {
  const char* p = data_.get() + starts_[static_cast<std::size_t>(row)];
  const auto rowid = packed_value::take<std::int64_t>(p);
  // A field is found only by reading those before it, so positions must follow the appended order
  // from the first field.
  for (int position : positions) {
    const char tag = *p++;
    p = packed_value::read(tag, p, &values[position]);
  }
  return rowid;
}

}  // namespace db
