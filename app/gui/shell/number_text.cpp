// Numbers typed into the shell's dialogs.
#include "app/gui/shell/number_text.h"

#include <charconv>
#include <cmath>

#include "utils/trimmed.h"

namespace {

// from_chars reads the whole text or nothing; it knows no locale, so "," is never a decimal point.
template <typename Number>
std::optional<Number> ReadWholeText(std::string_view text) {
  std::string_view s = trimmed(text);
  if (s.starts_with('+')) s.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ReadDecimal(std::string_view text) {
  const std::optional<double> value = ReadWholeText<double>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<int> ReadWhole(std::string_view text) { return ReadWholeText<int>(text); }

std::string DecimalText(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}
