// Packing of kept rows: a tag byte per field, then 8 bytes of a number or a 4-byte length and the
// bytes of a text.
#include "platform/db/kept_row.h"

#include "platform/db/packed_value.h"

namespace db {

namespace {

enum Tag : char { Null, Int, Double, Text, Bytes, Blob };

template <class T>
void put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

using packed_value::take;

// The value at p into `into` (null for a blob left out); returns where the next one begins.
const char* read(const char* p, Value* into) {
  switch (static_cast<Tag>(*p++)) {
    case Null:
    case Blob:
      if (into) into->assignNull();
      return p;
    case Int: {
      const auto v = take<std::int64_t>(p);
      if (into) *into = Value(v);
      return p;
    }
    case Double: {
      const auto v = take<double>(p);
      if (into) *into = Value(v);
      return p;
    }
    case Text:
    case Bytes: {
      const bool text = p[-1] == Text;
      const auto n = take<std::uint32_t>(p);
      if (into) {
        if (text)
          into->assignText({p, n});
        else
          into->assignBytes({p, n});
      }
      return p + n;
    }
  }
  return p;
}

}  // namespace

KeptRow::KeptRow(std::int64_t rowid, const std::vector<Value>& values, const std::vector<std::uint64_t>& blobBits,
                 std::uint64_t unread)
    : rowid_(rowid), fields_(static_cast<int>(values.size())) {
  std::size_t size = values.size() * (1 + sizeof(std::int64_t));
  for (const Value& v : values) size += v.rawText().size();
  packed_.reserve(size);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    if (i < blobBits.size() && (blobBits[i] & unread) != 0) {
      unread_ |= blobBits[i];
      packed_ += Blob;
      continue;
    }
    switch (v.kind()) {
      case Value::Kind::Null: packed_ += Null; break;
      case Value::Kind::Int:
        packed_ += Int;
        put(packed_, v.asInt());
        break;
      case Value::Kind::Double:
        packed_ += Double;
        put(packed_, v.asDouble());
        break;
      case Value::Kind::Text:
      case Value::Kind::Bytes:
        packed_ += v.kind() == Value::Kind::Text ? Text : Bytes;
        put(packed_, static_cast<std::uint32_t>(v.rawText().size()));
        packed_ += v.rawText();
        break;
    }
  }
}

Value KeptRow::field(int position) const {
  Value v;
  if (position < 0 || position >= fields_) return v;
  const char* p = packed_.data();
  for (int i = 0; i < position; ++i) p = read(p, nullptr);
  read(p, &v);
  return v;
}

void KeptRow::readInto(std::vector<Value>& into) const {
  into.resize(static_cast<std::size_t>(fields_));
  const char* p = packed_.data();
  for (Value& v : into) p = read(p, &v);
}

}  // namespace db
