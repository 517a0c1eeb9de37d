// Conversions of field values between numbers and text.
#include "platform/db/value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/db/db_error.h"
#include "utils/trimmed.h"

namespace db {

namespace {

// Turns what a Value holds into integers, floating point, flags and text, and refills a value in
// place. The header's asInt() and asDouble() answer directly when the kind already fits and
// otherwise come to convertToInt() and convertToDouble(), which hand text to the two parsers here.
// Blank text counts as zero in both parsers. Text that is no number, and bytes asked for a number,
// end in the one DbError raised here, which quotes the text as it was given, untrimmed.
[[noreturn]] void notANumber(std::string_view text) {
  throw DbError(DbErrorKind::NotANumber, "\"" + std::string(text) + "\" не е число");
}

double parseDouble(std::string_view text) {
  const std::string_view s = trimmed(text);
  if (s.empty()) return 0.0;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) notANumber(text);
  return v;
}

std::int64_t parseInt(std::string_view text) {
  const std::string_view s = trimmed(text);
  if (s.empty()) return 0;
  std::int64_t v = 0;
  // from_chars accepts a leading '-' but no '+', so the '+' is stepped over: "+12" gives 12.
  const char* begin = s.data() + (s.front() == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
  if (ec == std::errc() && end == s.data() + s.size()) return v;
  // "12.0" and "1e3" are integers written as decimals.
  const double d = parseDouble(text);
  // Fractions are refused, not rounded: "12.5" raises, "1e3" gives 1000. NaN differs from its own
  // floor, and infinity exceeds the bound, which also keeps the cast below inside the 64-bit
  // range.
  if (d != std::floor(d) || std::fabs(d) > 9.2e18) notANumber(text);
  return static_cast<std::int64_t>(d);
}

}  // namespace

Value Value::bytes(std::string content) {
  Value v;
  v.data_ = ByteString{std::move(content)};
  return v;
}

void Value::assignText(std::string_view text) {
  if (auto* held = std::get_if<std::string>(&data_))
    held->assign(text);
  else
    data_.emplace<std::string>(text);
}

void Value::assignBytes(std::string_view bytes) {
  if (auto* held = std::get_if<ByteString>(&data_))
    held->data.assign(bytes);
  else
    data_.emplace<ByteString>(ByteString{std::string(bytes)});
}

std::int64_t Value::convertToInt() const {
  switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Int: return std::get<std::int64_t>(data_);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, while the text "2.5" raises in
    // parseInt().
    case Kind::Double: return static_cast<std::int64_t>(std::llround(std::get<double>(data_)));
    case Kind::Text: return parseInt(std::get<std::string>(data_));
    case Kind::Bytes: notANumber(std::get<ByteString>(data_).data);
  }
  return 0;
}

double Value::convertToDouble() const {
  switch (kind()) {
    case Kind::Null: return 0.0;
    case Kind::Int: return static_cast<double>(std::get<std::int64_t>(data_));
    case Kind::Double: return std::get<double>(data_);
    case Kind::Text: return parseDouble(std::get<std::string>(data_));
    case Kind::Bytes: notANumber(std::get<ByteString>(data_).data);
  }
  return 0.0;
}

bool Value::asBool() const {
  if (kind() == Kind::Text) {
    const std::string_view s = trimmed(std::get<std::string>(data_));
    // The texts a grid shows for a flag read back as the flag.
    if (s == "True" || s == "true" || s == "TRUE" || s == "Да") return true;
    if (s == "False" || s == "false" || s == "FALSE" || s == "Не" || s.empty()) return false;
  }
  // Other text is judged by its number, "0.0" false and "2" true; bytes raise here.
  return asDouble() != 0.0;
}

std::string Value::asString() const {
  switch (kind()) {
    case Kind::Null: return {};
    case Kind::Int: return std::to_string(std::get<std::int64_t>(data_));
    case Kind::Double: return formatDouble(std::get<double>(data_));
    case Kind::Text: return std::get<std::string>(data_);
    case Kind::Bytes: return std::get<ByteString>(data_).data;
  }
  return {};
}

const std::string& Value::rawText() const {
  // Static, so that the reference handed out for the other kinds outlives the call.
  static const std::string empty;
  if (kind() == Kind::Text) return std::get<std::string>(data_);
  if (kind() == Kind::Bytes) return std::get<ByteString>(data_).data;
  return empty;
}

std::string formatDouble(double v) {
  char buf[64];
  // Without a format to_chars picks the shortest form, so 12.0 gives "12" and 0.1 gives "0.1"; the
  // buffer has ample room for it.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

}  // namespace db
