// Writing and scanning the values of the bundle INI files. The scanners read at most eleven
// characters of a token (a sign and the hexadecimal "$" of the original conversion counted) and pass
// over the rest of a longer run.
#include "viewkit/bundle_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "utils/exception.h"

namespace BundleText {
namespace {

constexpr std::size_t kMaxTokenChars = 11;

// Pen styles of the hatch families are written in hexadecimal and read back the same way.
std::string Hex(std::uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}
std::string Hex(std::int32_t v) { return Hex(static_cast<std::uint32_t>(v)); }

std::string Fixed(double v) {
  char b[400];
  const auto [end, ec] = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(b, end) : std::string("0.00");
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<std::int32_t> Hex() { return Integer(16); }
  std::optional<std::int32_t> Decimal() { return Integer(10); }

  std::optional<double> Number() {
    SkipBlanks();
    std::string token = Sign();
    if (!At(IsDigit)) return std::nullopt;
    Run(IsDigit, token);
    if (pos_ + 1 < text_.size() && (text_[pos_] == '.' || text_[pos_] == ',') && IsDigit(text_[pos_ + 1])) {
      token += '.';
      ++pos_;
      Run(IsDigit, token);
    }
    token.resize(std::min(token.size(), kMaxTokenChars));
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    double value = 0;
    std::from_chars(first, token.data() + token.size(), value);
    return value;
  }

private:
  std::optional<std::int32_t> Integer(int base) {
    SkipBlanks();
    const std::string sign = Sign();
    auto digit = base == 16 ? IsHexDigit : IsDigit;
    if (!At(digit)) return std::nullopt;
    std::string digits;
    Run(digit, digits);
    // The original conversion saw sign + "$" + digits, eleven characters at most.
    const std::size_t room = kMaxTokenChars - sign.size() - (base == 16 ? 1 : 0);
    digits.resize(std::min(digits.size(), room));
    unsigned long long magnitude = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // Hexadecimal spells any 32-bit pattern; decimal the signed range.
    const unsigned long long limit = base == 16 ? 0xFFFFFFFFull : (sign == "-" ? 0x80000000ull : 0x7FFFFFFFull);
    if (magnitude > limit)
      throw Exception("Числото \"" + sign + digits + "\" в стойността \"" + std::string(text_) +
                      "\" не е цяло число от 32 бита");
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(sign == "-" ? 0u - bits : bits);
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }
  std::string Sign() {
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) return std::string(1, text_[pos_++]);
    return {};
  }
  bool At(bool (*accept)(char)) const { return pos_ < text_.size() && accept(text_[pos_]); }
  void Run(bool (*accept)(char), std::string& token) {
    while (At(accept)) token += text_[pos_++];
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

template <class T, class V>
bool Take(const std::optional<V>& read, T& field) {
  if (!read) return false;
  field = static_cast<T>(*read);
  return true;
}

}  // namespace

std::string Format(const TLineBundle& b) {
  return Hex(b.Style) + ' ' + Fixed(b.Width) + ' ' + Hex(b.Colors[0]) + ' ' + Hex(b.Colors[1]) + ' ' + Hex(b.Colors[2]);
}

std::string Format(const TTextBundle& b) { return Fixed(b.Height) + ' ' + Hex(b.Color) + ' ' + Hex(b.Flags); }

// Counts outside the arrays are written as far as the arrays go.
std::string Format(const TSymbolBundle& b) {
  std::string s = Fixed(b.Size);
  for (int k = 0; k < std::clamp(b.Count, 0, 3); ++k) s += ' ' + std::to_string(b.Codes[k]) + ' ' + Hex(b.Colors[k]);
  return s;
}

std::string Format(const TPolygonBundle& b) {
  std::string s = Hex(b.Style) + ' ' + Hex(b.Color);
  for (int k = 0; k < std::clamp(b.HatchCount, 0, 2); ++k)
    s += ' ' + Hex(b.HatchPenStyles[k]) + ' ' + Hex(b.HatchColors[k]) + ' ' + Fixed(b.HatchAngles[k]) + ' ' +
         Fixed(b.HatchOffsets[k]) + ' ' + Fixed(b.HatchSpacings[k]);
  return s;
}

void Parse(std::string_view text, TLineBundle& out) {
  out = {};
  Scanner s(text);
  if (!Take(s.Hex(), out.Style) || !Take(s.Number(), out.Width)) return;
  for (std::uint32_t& color : out.Colors)
    if (!Take(s.Hex(), color)) return;
}

void Parse(std::string_view text, TTextBundle& out) {
  out = {};
  Scanner s(text);
  if (Take(s.Number(), out.Height) && Take(s.Hex(), out.Color)) Take(s.Hex(), out.Flags);
}

void Parse(std::string_view text, TSymbolBundle& out) {
  out = {};
  Scanner s(text);
  if (!Take(s.Number(), out.Size)) return;
  for (int k = 0; k < 3; ++k) {
    if (!Take(s.Decimal(), out.Codes[k]) || !Take(s.Hex(), out.Colors[k])) return;
    out.Count = k + 1;
  }
}

void Parse(std::string_view text, TPolygonBundle& out) {
  out = {};
  Scanner s(text);
  if (!Take(s.Hex(), out.Style) || !Take(s.Hex(), out.Color)) return;
  for (int k = 0; k < 2; ++k) {
    if (!Take(s.Hex(), out.HatchPenStyles[k]) || !Take(s.Hex(), out.HatchColors[k]) ||
        !Take(s.Number(), out.HatchAngles[k]) || !Take(s.Number(), out.HatchOffsets[k]) ||
        !Take(s.Number(), out.HatchSpacings[k]))
      return;
    out.HatchCount = k + 1;
  }
}

}  // namespace BundleText
