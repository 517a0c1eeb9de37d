// Packing result rows and reading their values back.
#include "platform/db/result_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace db {

namespace {

template <class T>
T read(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
const char* readNumber(const char* p, Value* into) {
  if (into) {
    if constexpr (std::is_floating_point_v<T>)
      into->assignDouble(read<T>(p));
    else
      into->assignInt(read<T>(p));
  }
  return p + sizeof(T);
}

constexpr std::size_t kBlockSize = 64 * 1024;

template <class T>
bool fits(std::int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

}  // namespace

void ResultRows::reset(int columns) {
  blocks_.clear();
  columns_ = columns;
  next_ = nullptr;
  blockFree_ = 0;
  rowStart_.clear();
  decodedRow_ = -1;
}

// Two passes over the columns: their types and sizes, then the values written straight into the
// block. The column values are read through sqlite3_value, one call into the statement a column.
void ResultRows::append(sqlite3_stmt* statement) {
  columnValues_.resize(static_cast<std::size_t>(columns_));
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
  const auto put = [&p](auto v) {
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
  };
  for (int col = 0; col < columns_; ++col) {
    const auto [v, type] = columnValues_[static_cast<std::size_t>(col)];
    Tag tag = Null;
    switch (type) {
      case SQLITE_INTEGER: {
        const std::int64_t i = sqlite3_value_int64(v);
        if (fits<std::int8_t>(i)) {
          tag = Int8;
          put(static_cast<std::int8_t>(i));
        } else if (fits<std::int16_t>(i)) {
          tag = Int16;
          put(static_cast<std::int16_t>(i));
        } else if (fits<std::int32_t>(i)) {
          tag = Int32;
          put(static_cast<std::int32_t>(i));
        } else {
          tag = Int64;
          put(i);
        }
        break;
      }
      case SQLITE_FLOAT:
        tag = Double;
        put(sqlite3_value_double(v));
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const bool text = type == SQLITE_TEXT;
        tag = text ? Text : Bytes;
        const void* data = text ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
        const auto bytes = static_cast<std::uint32_t>(sqlite3_value_bytes(v));
        put(bytes);
        if (bytes > 0) std::memcpy(p, data, bytes);
        p += bytes;
        break;
      }
      default: break;
    }
    start[col] = static_cast<char>(tag);
  }
  const auto used = static_cast<std::size_t>(p - start);
  rowStart_.push_back(start);
  next_ += used;
  blockFree_ -= used;
}

const char* ResultRows::readValue(char tag, const char* p, Value* into) {
  switch (static_cast<Tag>(tag)) {
    case Null:
      if (into) into->assignNull();
      return p;
    case Int8: return readNumber<std::int8_t>(p, into);
    case Int16: return readNumber<std::int16_t>(p, into);
    case Int32: return readNumber<std::int32_t>(p, into);
    case Int64: return readNumber<std::int64_t>(p, into);
    case Double: return readNumber<double>(p, into);
    case Text:
    case Bytes: {
      const auto size = read<std::uint32_t>(p);
      const std::string_view content(p + sizeof size, size);
      if (into && tag == Text) into->assignText(content);
      if (into && tag == Bytes) into->assignBytes(content);
      return p + sizeof size + size;
    }
  }
  return p;
}

void ResultRows::decode(int row) const {
  if (decodedRow_ == row) return;
  const char* base = rowStart_[static_cast<std::size_t>(row)];
  decoded_.resize(static_cast<std::size_t>(columns_));
  const char* p = base + columns_;
  for (std::size_t col = 0; col < decoded_.size(); ++col) {
    decoded_[col] = static_cast<std::size_t>(p - base);
    p = readValue(base[col], p, nullptr);
  }
  decodedRow_ = row;
}

Value::Kind ResultRows::kind(int row, int column) const {
  switch (static_cast<Tag>(rowStart_[static_cast<std::size_t>(row)][column])) {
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

void ResultRows::readInto(int row, int column, Value& into) const {
  decode(row);
  const char* base = rowStart_[static_cast<std::size_t>(row)];
  readValue(base[column], base + decoded_[static_cast<std::size_t>(column)], &into);
}

}  // namespace db
