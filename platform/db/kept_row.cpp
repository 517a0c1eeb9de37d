// Packing of kept rows in the packed values' format: per field its tag, then 8 bytes of a number
// or a 4-byte length and the bytes of a text.
#include "platform/db/kept_row.h"

#include "platform/db/packed_value.h"

namespace db {

namespace {

using namespace packed_value;

void append(std::string& out, Tag tag, const void* bytes, std::size_t size) {
  out += tag;
  out.append(static_cast<const char*>(bytes), size);
}

// The value at p into `into`, unless that is null; returns where the next one begins.
const char* next(const char* p, Value* into) { return read(*p, p + 1, into); }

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
      packed_ += Null;  // unreadBlobs() tells it from a null
      continue;
    }
    switch (v.kind()) {
      case Value::Kind::Null: packed_ += Null; break;
      case Value::Kind::Int: {
        const std::int64_t n = v.asInt();
        append(packed_, Int64, &n, sizeof n);
        break;
      }
      case Value::Kind::Double: {
        const double d = v.asDouble();
        append(packed_, Double, &d, sizeof d);
        break;
      }
      case Value::Kind::Text:
      case Value::Kind::Bytes: {
        const auto size = static_cast<std::uint32_t>(v.rawText().size());
        append(packed_, v.kind() == Value::Kind::Text ? Text : Bytes, &size, sizeof size);
        packed_ += v.rawText();
        break;
      }
    }
  }
}

Value KeptRow::field(int position) const {
  Value v;
  if (position < 0 || position >= fields_) return v;
  const char* p = packed_.data();
  for (int i = 0; i < position; ++i) p = next(p, nullptr);
  next(p, &v);
  return v;
}

void KeptRow::readInto(std::vector<Value>& into) const {
  into.resize(static_cast<std::size_t>(fields_));
  const char* p = packed_.data();
  for (Value& v : into) p = next(p, &v);
}

}  // namespace db
