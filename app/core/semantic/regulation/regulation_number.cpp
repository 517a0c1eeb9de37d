// Contour numbers between their packed, dotted and short forms.
#include "app/core/semantic/regulation/regulation_number.h"

#include <array>
#include <cctype>
#include <limits>

#include "app/core/base/helpers/roman_numerals.h"
#include "app/core/semantic/common/semantic_error.h"

namespace {

constexpr std::int64_t kNumScale = 100000000, kKvScale = 10000, kParScale = 100;
constexpr std::size_t kMaxDigits = 9;  // nine digits always fit a 32-bit number
constexpr std::size_t kParts = 4;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The run of digits at `at`, moving past it; false when it is empty or too long.
bool readNumber(std::string_view text, std::size_t& at, std::int32_t& value) {
  const std::size_t start = at;
  value = 0;
  // Past the digits a number may hold the rest is only counted, never added up.
  while (at < text.size() && isDigit(text[at])) {
    if (at - start < kMaxDigits) value = value * 10 + (text[at] - '0');
    ++at;
  }
  const std::size_t digits = at - start;
  return digits > 0 && digits <= kMaxDigits;
}

}  // namespace

bool SplitRegConturCode(std::int64_t code, std::int32_t& regnum, std::int32_t& regkv, std::int32_t& regpar,
                        std::int32_t& regnn) {
  const std::int64_t num = code / kNumScale;
  const std::int64_t rest = code % kNumScale;
  if (num < std::numeric_limits<std::int32_t>::min() || num > std::numeric_limits<std::int32_t>::max()) return false;
  regnum = static_cast<std::int32_t>(num);
  regkv = static_cast<std::int32_t>(rest / kKvScale);
  regpar = static_cast<std::int32_t>(rest % kKvScale / kParScale);
  regnn = static_cast<std::int32_t>(rest % kParScale);
  return true;
}

bool ParseRegConturNumber(std::string_view text, std::int32_t& regnum, std::int32_t& regkv, std::int32_t& regpar,
                          std::int32_t& regnn) {
  regnum = regkv = regpar = regnn = 0;
  std::size_t at = 0;
  while (at < text.size() && !isDigit(text[at])) ++at;
  if (at == text.size()) return false;
  std::array<std::int32_t, kParts> parts{};
  for (std::size_t k = 0; k < kParts; ++k) {
    if (k > 0) {
      at = text.find('.', at);
      if (at == std::string_view::npos) break;
      ++at;
    }
    if (!readNumber(text, at, parts[k])) return false;
  }
  regnum = parts[0], regkv = parts[1], regpar = parts[2], regnn = parts[3];
  // A short form names the block, or the block and the plot.
  if (regpar == 0 && regkv != 0) {
    regpar = regkv, regkv = regnum, regnum = 0;
  } else if (regkv == 0) {
    regkv = regnum, regnum = 0;
  }
  return true;
}

std::string FormatRegKvPar(const TSDRegConturiData& contur) {
  if (contur.regpar == 0) return std::to_string(contur.regkv);
  return semantic::format("%d.%s", contur.regkv, IntToRoman(contur.regpar).c_str());
}
