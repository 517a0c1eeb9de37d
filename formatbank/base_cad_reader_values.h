// The reading of a record's first line value by value: the common values, a plain number or a
// date up to a blank or the line's end, are read where they stand by the scanner of the value's
// kind, inline in the record's reader; any other goes through GetSymbol, which cuts and classifies
// it the same way. Internal to the library.
#pragma once

#include <string>
#include <type_traits>

#include "formatbank/base_cad_reader.h"
#include "formatbank/common_fields.h"
#include "formatbank/text_scan.h"

namespace formatbank {

[[gnu::always_inline]] inline bool TBaseCADReader::TakeValue(const char* stop, Symbol symbol) {
  const char* const begin = rest_.data();
  const char* const end = begin + rest_.size();
  if (stop == nullptr || (stop != end && *stop != ' ') || separator_.size() != 1 || separator_[0] != ' ') return false;
  SetScannedToken(begin, stop, symbol);
  // The rest of a line ends before a blank already.
  const char* p = stop;
  while (p != end && scan::IsBlank(*p)) ++p;
  rest_ = std::string_view(p, static_cast<std::size_t>(end - p));
  return true;
}

[[gnu::always_inline]] inline bool TBaseCADReader::LineValue(int& value) {
  int digits;
  if (!TakeValue(scan::ScanBlockInt(rest_.data(), value, digits), symInteger)) {
    ReadInt(value);
    return true;
  }
  value_ = scan::IntegerValue(value, digits);
  return true;
}

[[gnu::always_inline]] inline bool TBaseCADReader::LineValue(double& value) {
  RealShape& shape = fieldsRead_ <= kLineShapes ? lineShapes_[fieldsRead_ - 1] : realShape_;
  TokenValue v;
  Symbol s = symEmpty;
  if (!TakeValue(scan::ScanBlockReal(rest_.data(), rest_.data() + rest_.size(), v, s, shape), s)) {
    ReadNumber(value);
    return true;
  }
  value_ = v;
  value = v.real;
  return true;
}

[[gnu::always_inline]] inline bool TBaseCADReader::LineValue(TDateTime& value) {
  const char* const p = rest_.data();
  int zero, digits;
  // The empty date, 0, is as common as a date.
  if (TakeValue(scan::ScanBlockInt(p, zero, digits), symInteger)) {
    value_ = scan::IntegerValue(zero, digits);
    ReadDate(value, true);
  } else if (TDateTime date; TakeValue(scan::ScanCommonDate(p, p + rest_.size(), date, dateMemo_), symDate)) {
    value_ = TokenValue{};
    value_.date = date;
    value = date;
  } else {
    ReadDate(value, false);
  }
  return true;
}

template <class... Fields>
bool TBaseCADReader::LineValues(Fields&... fields) {
  // Every record read the general way: each value cut and classified by GetSymbol. Chosen once
  // for the line: a test for each value slowed the scanners down.
  if (!fastRecords_) [[unlikely]] {
    auto general = [this](auto& field) {
      using Field = std::remove_reference_t<decltype(field)>;
      if (rest_.empty()) return false;
      if constexpr (std::is_same_v<Field, std::string>) {
        return LineToken(field);
      } else {
        ++fieldsRead_;
        if constexpr (std::is_same_v<Field, int>)
          ReadInt(field);
        else if constexpr (std::is_same_v<Field, double>)
          ReadNumber(field);
        else
          ReadDate(field, false);
        return true;
      }
    };
    return (general(fields) && ...);
  }
  // Inlined too, so that the values of a line are read in one piece of code.
  auto one = [this](auto& field) __attribute__((always_inline)) {
    if (rest_.empty()) return false;
    if constexpr (!std::is_same_v<std::remove_reference_t<decltype(field)>, std::string>) ++fieldsRead_;
    return LineValue(field);
  };
  return (one(fields) && ...);
}

}  // namespace formatbank
