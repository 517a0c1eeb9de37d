// Packing the rows a cursor reads ahead and reading them back.
#include "platform/db/row_batch.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace db {

namespace {

enum Tag : char { Null, Int8, Int16, Int32, Int64, Double, Text, Bytes };

constexpr std::size_t kFirstCapacity = 64 * 1024;
constexpr std::size_t kMostPerNumber = 1 + sizeof(std::int64_t);

template <class T>
char* put(char* p, T v) {
  std::memcpy(p, &v, sizeof v);
  return p + sizeof v;
}

template <class T>
T get(const char*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

template <class T>
bool fits(std::int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

}  // namespace

void RowBatch::clear() {
  used_ = 0;
  starts_.clear();
}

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
  p = put(p, static_cast<std::int64_t>(sqlite3_column_int64(statement, 0)));
  for (int col = 1; col <= fields; ++col) {
    sqlite3_value* v = sqlite3_column_value(statement, col);
    const int type = sqlite3_value_type(v);
    switch (type) {
      case SQLITE_INTEGER: {
        const std::int64_t i = sqlite3_value_int64(v);
        if (fits<std::int8_t>(i)) {
          *p++ = Int8;
          p = put(p, static_cast<std::int8_t>(i));
        } else if (fits<std::int16_t>(i)) {
          *p++ = Int16;
          p = put(p, static_cast<std::int16_t>(i));
        } else if (fits<std::int32_t>(i)) {
          *p++ = Int32;
          p = put(p, static_cast<std::int32_t>(i));
        } else {
          *p++ = Int64;
          p = put(p, i);
        }
        break;
      }
      case SQLITE_FLOAT:
        *p++ = Double;
        p = put(p, sqlite3_value_double(v));
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const bool text = type == SQLITE_TEXT;
        const void* data = text ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
        const auto bytes = static_cast<std::uint32_t>(sqlite3_value_bytes(v));
        p = reserve(p, 1 + sizeof bytes + bytes + kMostPerNumber * static_cast<std::size_t>(fields - col));
        *p++ = text ? Text : Bytes;
        p = put(p, bytes);
        if (bytes > 0) std::memcpy(p, data, bytes);
        p += bytes;
        break;
      }
      default: *p++ = Null;
    }
  }
  used_ = static_cast<std::size_t>(p - data_.get());
}

std::int64_t RowBatch::read(int row, const std::vector<int>& positions, Value* values) const {
  const char* p = data_.get() + starts_[static_cast<std::size_t>(row)];
  const auto rowid = get<std::int64_t>(p);
  for (int position : positions) {
    Value& v = values[position];
    const auto tag = static_cast<Tag>(*p++);
    switch (tag) {
      case Null: v.assignNull(); break;
      case Int8: v.assignInt(get<std::int8_t>(p)); break;
      case Int16: v.assignInt(get<std::int16_t>(p)); break;
      case Int32: v.assignInt(get<std::int32_t>(p)); break;
      case Int64: v.assignInt(get<std::int64_t>(p)); break;
      case Double: v.assignDouble(get<double>(p)); break;
      case Text:
      case Bytes: {
        const auto bytes = get<std::uint32_t>(p);
        if (tag == Text)
          v.assignText(std::string_view(p, bytes));
        else
          v.assignBytes(std::string_view(p, bytes));
        p += bytes;
        break;
      }
    }
  }
  return rowid;
}

}  // namespace db
