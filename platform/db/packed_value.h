// One SQLite value packed into bytes, as query results and the rows a table cursor reads ahead
// keep them: a type tag beside it, an integer in as few bytes as hold it, a double, or a 4-byte
// length and the bytes of a text or blob. Inline: both pack and read back row after row.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#include "platform/db/value.h"

namespace db::packed_value {

enum Tag : char { Null, Int8, Int16, Int32, Int64, Double, Text, Bytes };

// A number and its tag take at most this much.
constexpr std::size_t kMostPerNumber = 1 + sizeof(std::int64_t);

template <class T>
void put(char*& p, T v) {
  std::memcpy(p, &v, sizeof v);
  p += sizeof v;
}

template <class T>
T take(const char*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

template <class T>
bool fits(std::int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

template <class T>
const char* readNumber(const char* p, Value* into) {
  const auto v = take<T>(p);
  if (into) {
    if constexpr (std::is_floating_point_v<T>)
      into->assignDouble(v);
    else
      into->assignInt(v);
  }
  return p;
}

// Writes `v`, of SQLite type `type`, at p, where the caller made room for it; p moves past it.
// Returns its tag, which the caller keeps where it reads it from.
inline Tag pack(char*& p, sqlite3_value* v, int type) {
  switch (type) {
    case SQLITE_INTEGER: {
      const std::int64_t i = sqlite3_value_int64(v);
      if (fits<std::int8_t>(i)) {
        put(p, static_cast<std::int8_t>(i));
        return Int8;
      }
      if (fits<std::int16_t>(i)) {
        put(p, static_cast<std::int16_t>(i));
        return Int16;
      }
      if (fits<std::int32_t>(i)) {
        put(p, static_cast<std::int32_t>(i));
        return Int32;
      }
      put(p, i);
      return Int64;
    }
    case SQLITE_FLOAT: put(p, sqlite3_value_double(v)); return Double;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const bool text = type == SQLITE_TEXT;
      const void* data = text ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
      const auto bytes = static_cast<std::uint32_t>(sqlite3_value_bytes(v));
      put(p, bytes);
      if (bytes > 0) std::memcpy(p, data, bytes);
      p += bytes;
      return text ? Text : Bytes;
    }
    default: return Null;
  }
}

// The value of tag `tag` at p, read into `into` unless that is null; returns where the next begins.
inline const char* read(char tag, const char* p, Value* into) {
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
      const auto size = take<std::uint32_t>(p);
      const std::string_view content(p, size);
      if (into && tag == Text) into->assignText(content);
      if (into && tag == Bytes) into->assignBytes(content);
      return p + size;
    }
  }
  return p;
}

}  // namespace db::packed_value
