// The scanner of a record's fields on its first line, shared by the readers of every format:
// the definitions of TBaseReader::TakeCommonFields and of the taking of a scanned value as the
// current token, included where they are used. Internal to the library.
#pragma once

#include <string_view>
#include <type_traits>

#include "formatbank/base_reader.h"
#include "formatbank/text_scan.h"

namespace formatbank {

namespace scan {

// Where the scan of a record's first line stands.
struct FieldScan {
  const char* p;
  const char* end;
  const char* last;  // the last field read
  const char* stop;  // its end
  TokenValue v;      // its value, for a real; an integer's is made at the end
  Symbol s = symEmpty;
  int integer = 0;
  int digitCount = 0;
  int count = 0;
};

// Reads one field as GetSymbol cuts a plain number: it ends at the separator, and what follows
// is trimmed. True also when the line has run out: the fields left stay unread.
template <class T>
[[gnu::always_inline]] inline bool TakeField(FieldScan& f, RealShape& shape, T& field) {
  if (f.p == f.end) return true;
  f.last = f.p;
  if constexpr (std::is_same_v<T, int>) {
    f.stop = ScanBlockInt(f.p, f.integer, f.digitCount);
    f.s = symInteger;
  } else {
    f.stop = ScanBlockReal(f.p, f.end, f.v, f.s, shape);
  }
  if (f.stop == nullptr || (f.stop != f.end && *f.stop != ' ')) return false;
  if constexpr (std::is_same_v<T, int>)
    field = f.integer;
  else
    field = f.v.real;
  ++f.count;
  f.p = f.stop == f.end ? f.end : f.stop + 1;
  while (f.p < f.end && IsBlank(*f.p)) ++f.p;
  return true;
}

}  // namespace scan

[[gnu::always_inline]] inline void TBaseReader::SetScannedToken(const char* begin, const char* stop, Symbol symbol) {
  token_ = std::string_view(begin, static_cast<std::size_t>(stop - begin));
  symbol_ = symbol;
  column_ = static_cast<int>(begin - line_.data()) + 1;
  newLine_ = false;
}

template <class... Fields>
bool TBaseReader::TakeCommonFields(int& read, Fields&... fields) {
  // Fields are set as they are read: when the general path reads the line after all, it sets
  // each of them again up to where this stopped.
  if (!fastRecords_ || separator_ != " ") return false;
  scan::FieldScan f{rest_.data(), rest_.data() + rest_.size(), nullptr, nullptr, {}};
  if (!(scan::TakeField(f, realShape_, fields) && ...)) return false;
  if (f.count > 0) {
    SetScannedToken(f.last, f.stop, f.s);
    value_ = f.s == symInteger ? scan::IntegerValue(f.integer, f.digitCount) : f.v;
  }
  rest_ = std::string_view(f.p, static_cast<std::size_t>(f.end - f.p));
  read += f.count;
  return true;
}

}  // namespace formatbank
