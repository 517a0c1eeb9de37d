// Packing result rows and reading their values back.
#include "platform/db/result_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace db {

namespace {

template <class T>
T read(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr std::size_t kBlockSize = 64 * 1024;

template <class T>
bool fits(std::int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

}  // namespace

void ResultRows::reset(int columns) {
  columns_ = columns;
  blocks_.clear();
  next_ = nullptr;
  blockFree_ = 0;
  rowStart_.clear();
  decodedRow_ = -1;
}

template <class T>
void ResultRows::put(T v) {
  char raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  row_.append(raw, sizeof v);
}

void ResultRows::putText(const void* data, int size) {
  put(static_cast<std::uint32_t>(size));
  if (size > 0) row_.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

void ResultRows::append(sqlite3_stmt* statement) {
  row_.assign(static_cast<std::size_t>(columns_), static_cast<char>(Null));
  for (int col = 0; col < columns_; ++col) {
    Tag tag = Null;
    switch (sqlite3_column_type(statement, col)) {
      case SQLITE_INTEGER: {
        const std::int64_t v = sqlite3_column_int64(statement, col);
        if (fits<std::int8_t>(v)) {
          tag = Int8;
          put(static_cast<std::int8_t>(v));
        } else if (fits<std::int16_t>(v)) {
          tag = Int16;
          put(static_cast<std::int16_t>(v));
        } else if (fits<std::int32_t>(v)) {
          tag = Int32;
          put(static_cast<std::int32_t>(v));
        } else {
          tag = Int64;
          put(v);
        }
        break;
      }
      case SQLITE_FLOAT:
        tag = Double;
        put(sqlite3_column_double(statement, col));
        break;
      case SQLITE_TEXT:
        tag = Text;
        putText(sqlite3_column_text(statement, col), sqlite3_column_bytes(statement, col));
        break;
      case SQLITE_BLOB:
        tag = Bytes;
        putText(sqlite3_column_blob(statement, col), sqlite3_column_bytes(statement, col));
        break;
      default: break;
    }
    row_[static_cast<std::size_t>(col)] = static_cast<char>(tag);
  }
  if (row_.size() > blockFree_) {
    blockFree_ = std::max(kBlockSize, row_.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockFree_));
    next_ = blocks_.back().get();
  }
  if (!row_.empty()) std::memcpy(next_, row_.data(), row_.size());
  rowStart_.push_back(next_);
  next_ += row_.size();
  blockFree_ -= row_.size();
}

void ResultRows::decode(int row) const {
  if (decodedRow_ == row) return;
  const char* base = rowStart_[static_cast<std::size_t>(row)];
  decoded_.resize(static_cast<std::size_t>(columns_));
  std::size_t at = static_cast<std::size_t>(columns_);
  for (std::size_t col = 0; col < decoded_.size(); ++col) {
    decoded_[col] = at;
    switch (static_cast<Tag>(base[col])) {
      case Null: break;
      case Int8: at += 1; break;
      case Int16: at += 2; break;
      case Int32: at += 4; break;
      case Int64:
      case Double: at += 8; break;
      case Text:
      case Bytes: at += sizeof(std::uint32_t) + read<std::uint32_t>(base + at); break;
    }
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
  const char* p = base + decoded_[static_cast<std::size_t>(column)];
  const auto text = [p] { return std::string_view(p + sizeof(std::uint32_t), read<std::uint32_t>(p)); };
  switch (static_cast<Tag>(base[column])) {
    case Null: into.assignNull(); break;
    case Int8: into.assignInt(read<std::int8_t>(p)); break;
    case Int16: into.assignInt(read<std::int16_t>(p)); break;
    case Int32: into.assignInt(read<std::int32_t>(p)); break;
    case Int64: into.assignInt(read<std::int64_t>(p)); break;
    case Double: into.assignDouble(read<double>(p)); break;
    case Text: into.assignText(text()); break;
    case Bytes: into.assignBytes(text()); break;
  }
}

}  // namespace db
